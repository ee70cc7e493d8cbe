/*
 * The single search and turn happen at start; from then on each tick only advances along the right
 * axis, so the flight does not follow a moving enemy.
 */
#include "weapons/SpearBullet.h"

#include "weapons/EnemySearch.h"
#include "progress/Tags.h"

namespace fh {

void SpearBullet::Describe(TypeBuilder<SpearBullet>& t) {
  t.field("speed", &SpearBullet::speed)
      .field("moveSpeed", &SpearBullet::moveSpeed)
      .field("rotationModifier", &SpearBullet::rotationModifier);
}

void SpearBullet::OnStart() {
  FindClosestEnemy(transform().position(), SearchKind::Fresh, closestEnemy_);
  GameObject* target = closestEnemy_.get();
  if (!target) {
    Scene::Remove(&gameObject());
    return;
  }
  // AimStep clamps the factor to 1: at speed 999 a 0.016 second frame gives about 16, an exact
  // aim.
  AimStep(transform(), target->transform().position(), rotationModifier, Time::deltaTime() * speed);
  closestEnemy_.reset();
}

void SpearBullet::OnTick() {
  MoveAlongRight(transform(), moveSpeed * Time::deltaTime());
  Scene::Remove(&gameObject(), 3.5f);  // asked every tick: the first request decides
}

void SpearBullet::OnTriggerBegin(const Contact& c) {
  if (c.tag() == tags::enemy) Scene::Remove(&gameObject());
}

FH_REGISTER(SpearBullet)

}  // namespace fh
