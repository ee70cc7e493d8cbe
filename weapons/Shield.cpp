/*
 * On each tick an aiming instance searches anew and turns part of the way to the result; both
 * contact handlers fire one trigger on the animator fetched at start.
 */
#include "weapons/Shield.h"

#include "weapons/EnemySearch.h"
#include "progress/Tags.h"

namespace fh {

void Shield::Describe(TypeBuilder<Shield>& t) {
  t.field("speed", &Shield::speed)
      .field("rotationModifier", &Shield::rotationModifier)
      .field("notCollider", &Shield::notCollider)
      .state("closestEnemy", [](const Shield& s) { return FieldTraits<Ref<GameObject>>::dump(s.closestEnemy_); });
}

void Shield::OnStart() { anim_ = gameObject().GetComponent<Animator>(); }

void Shield::OnTick() {
  if (!notCollider) return;
  FindClosestEnemy(transform().position(), SearchKind::Fresh, closestEnemy_);
  // With no enemy listed the shield keeps its last rotation. At speed 10, a 0.02 second tick
  // covers 0.2 of the remaining angle.
  if (GameObject* target = closestEnemy_.get())
    AimStep(transform(), target->transform().position(), rotationModifier, Time::deltaTime() * speed);
}

void Shield::OnCollisionBegin(const Contact& c) {
  if (c.tag() == tags::enemy && anim_) anim_->SetTrigger("save");
}

void Shield::OnTriggerBegin(const Contact& c) {
  if (c.tag() == tags::EnemyBullet && anim_) anim_->SetTrigger("save");
}

FH_REGISTER(Shield)

}  // namespace fh
