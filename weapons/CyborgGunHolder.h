#pragma once
// Times the Cyborg's replacement gun after a throw: 1.2 seconds after a
// thrown gun is under way it reports the flight as over, and the hero
// (PlayerScript::WaitAndNewGun) places a new gun 1.6 seconds after that.
#include "engine/core/Behaviour.h"

namespace fh {

class CyborgGunHolder : public Behaviour {
 public:
  static bool throwingGunCompleted;  // the respawn delay after a throw has passed
  static bool hasSpawned;            // the holder scheduled that moment

  void OnLateTick() override;

  static void Describe(TypeBuilder<CyborgGunHolder>& t);

 private:
  Routine WaitAndSpawnNewGun();
};

}  // namespace fh
