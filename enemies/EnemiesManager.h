#pragma once
// Wave controller of the standard mode.
#include "engine/core/Behaviour.h"

namespace fh {

class EnemiesManager : public Behaviour {
 public:
  static float publicWaveFloat;  // current wave, published every frame tick

  static void Describe(TypeBuilder<EnemiesManager>& t);
};

}  // namespace fh
