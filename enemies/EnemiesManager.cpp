#include "enemies/EnemiesManager.h"

namespace fh {

float EnemiesManager::publicWaveFloat = 0;

void EnemiesManager::Describe(TypeBuilder<EnemiesManager>& t) {
  t.shared("publicWaveFloat", &EnemiesManager::publicWaveFloat);
}

FH_REGISTER(EnemiesManager)

}  // namespace fh
