#pragma once
// The Cyborg's gun.
#include "engine/core/Behaviour.h"

namespace fh {

class CyborgGun : public Behaviour {
 public:
  static bool isAttack;                // the gun aims at an enemy in range
  static Ref<GameObject> closestEnemy; // the enemy the gun tracks
  static bool throwingGun;             // a thrown gun is under way

  static void Describe(TypeBuilder<CyborgGun>& t);
};

}  // namespace fh
