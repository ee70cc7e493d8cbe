#pragma once
// A thrown spear: turns toward the closest enemy once when it starts, flies
// straight ahead and vanishes on hitting an enemy or after 3.5 seconds. It
// holds no damage; a thrown spear hurts only when its object is tagged
// "Spear" and carries a Spear behaviour as well.
#include "engine/core/Behaviour.h"

namespace fh {

class SpearBullet : public Behaviour {
 public:
  float speed = 999;           // turn factor of the one aim step: frame time x speed
  float moveSpeed = 8;         // flight speed, world units per second
  float rotationModifier = 0;  // degrees subtracted from the aim angle

  void OnStart() override;
  void OnTick() override;
  void OnTriggerBegin(const Contact& c) override;

  static void Describe(TypeBuilder<SpearBullet>& t);

 private:
  Ref<GameObject> closestEnemy_;
};

}  // namespace fh
