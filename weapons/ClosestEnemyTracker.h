#pragma once
// Keeps track of whether an enemy is inside a pair of side areas and which
// enemy is closest while one is. The area on the hero's facing side is the
// enabled one. The same behaviour is registered under three names, one per
// weapon: SwordClosestEnemy, SpearClosestEnemy, CyborgGunClosestEnemy.
#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"

namespace fh {

class ClosestEnemyTracker : public Behaviour {
 public:
  Ref<GameObject> closestEnemy;  // closest enemy while rotateToEnemy is set
  bool rotateToEnemy = false;    // an enemy is reported inside the areas
  Ref<BoxCollider2D> right;      // enabled while the hero faces right
  Ref<BoxCollider2D> left;       // enabled while the hero faces left

  void OnTick() override;
  void OnTriggerPersist(const Contact& c) override;
  void OnTriggerEnd(const Contact& c) override;

 protected:
  template <class T>
  static void DescribeTracker(TypeBuilder<T>& t);
};

class SwordClosestEnemy : public ClosestEnemyTracker {
 public:
  static void Describe(TypeBuilder<SwordClosestEnemy>& t);
};
class SpearClosestEnemy : public ClosestEnemyTracker {
 public:
  static void Describe(TypeBuilder<SpearClosestEnemy>& t);
};
class CyborgGunClosestEnemy : public ClosestEnemyTracker {
 public:
  static void Describe(TypeBuilder<CyborgGunClosestEnemy>& t);
};

}  // namespace fh
