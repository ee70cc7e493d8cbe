#pragma once
// The Spearman's spear.
#include "engine/core/Behaviour.h"

namespace fh {

class Spear : public Behaviour {
 public:
  static bool isAttack;                // an enemy is within range
  static Ref<GameObject> closestEnemy; // the enemy the spear tracks

  static void Describe(TypeBuilder<Spear>& t);
};

}  // namespace fh
