#pragma once
// Times the Cyborg's replacement gun after a throw.
#include "engine/core/Behaviour.h"

namespace fh {

class CyborgGunHolder : public Behaviour {
 public:
  static bool throwingGunCompleted;  // the respawn delay after a throw has passed
  static bool hasSpawned;            // the holder scheduled that moment

  static void Describe(TypeBuilder<CyborgGunHolder>& t);
};

}  // namespace fh
