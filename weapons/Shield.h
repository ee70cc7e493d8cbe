#pragma once
// The Warrior's shield: the aiming instance (notCollider true) turns toward
// the closest enemy; every instance plays its block animation ("save") when
// an enemy runs into it or an enemy projectile enters it. What the tag
// "Shield" does to enemies and projectiles is theirs to decide.
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"

namespace fh {

class Shield : public Behaviour {
 public:
  float speed = 10;            // turn rate
  float rotationModifier = 0;  // degrees subtracted from the aim angle
  bool notCollider = false;    // only an instance with this set aims

  void OnStart() override;
  void OnTick() override;
  void OnCollisionBegin(const Contact& c) override;
  void OnTriggerBegin(const Contact& c) override;

  static void Describe(TypeBuilder<Shield>& t);

 private:
  Ref<GameObject> closestEnemy_;
  Ref<Animator> anim_;
};

}  // namespace fh
