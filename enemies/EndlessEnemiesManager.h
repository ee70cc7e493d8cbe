#pragma once
// Wave controller of the endless mode. Two work as a pair: the first
// (isFirstScript) counts the waves and spawns from wave 1; the second spawns
// from wave 3 on and follows the first's wave number. A wave spawns for a
// fixed length (80, 90, then 100 s), then waits until every enemy spawned
// for it has been removed; whichever manager advances shows the banner.
// The spawn interval drops by a fixed step per wave, down to a floor.
#include "enemies/WaveFields.h"
#include "engine/core/Behaviour.h"

namespace fh {

class EndlessEnemiesManager : public Behaviour, public WaveFields {
 public:
  static float publicWaveFloat;  // current wave, published every frame tick

  // Spawn intervals: first values, the step per wave and the floors.
  static constexpr float kFirstInterval = 0.7f, kSecondInterval = 1;
  static constexpr float kIntervalStep = 0.04f;
  static constexpr float kFirstFloor = 0.65f, kSecondFloor = 0.8f;

  // Besides the shared WaveFields:
  Ref<EndlessEnemiesManager> endlessEnemiesManager;  // the other manager of the pair

  void ShowWave();
  void SpawnEnemy();
  void WavePlus();
  void CleanUpEmptyEnemies();

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<EndlessEnemiesManager>& t);
};

}  // namespace fh
