#pragma once
// Wave controller of the endless mode.
#include "engine/core/Behaviour.h"

namespace fh {

class EndlessEnemiesManager : public Behaviour {
 public:
  static float publicWaveFloat;  // current wave, published every frame tick

  static void Describe(TypeBuilder<EndlessEnemiesManager>& t);
};

}  // namespace fh
