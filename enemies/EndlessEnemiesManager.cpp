#include "enemies/EndlessEnemiesManager.h"

namespace fh {

float EndlessEnemiesManager::publicWaveFloat = 0;

void EndlessEnemiesManager::Describe(TypeBuilder<EndlessEnemiesManager>& t) {
  t.shared("publicWaveFloat", &EndlessEnemiesManager::publicWaveFloat);
}

FH_REGISTER(EndlessEnemiesManager)

}  // namespace fh
