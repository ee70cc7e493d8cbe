#pragma once
// The Warrior's sword.
#include "engine/core/Behaviour.h"

namespace fh {

class Sword : public Behaviour {
 public:
  static bool isAttack;                // an enemy is within range
  static Ref<GameObject> closestEnemy; // the enemy the sword tracks

  static void Describe(TypeBuilder<Sword>& t);
};

}  // namespace fh
