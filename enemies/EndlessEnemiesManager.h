#pragma once
// Wave controller of the endless mode. Two work as a pair: the first
// (isFirstScript) counts the waves and spawns from wave 1; the second spawns
// from wave 3 on and follows the first's wave number. A wave spawns for a
// fixed length (80, 90, then 100 s), then waits until every enemy spawned
// for it has been removed; whichever manager advances shows the banner.
// The spawn interval drops by a fixed step per wave, down to a floor.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

class EndlessEnemiesManager : public Behaviour {
 public:
  static float publicWaveFloat;  // current wave, published every frame tick

  // Spawn intervals: first values, the step per wave and the floors.
  static constexpr float kFirstInterval = 0.7f, kSecondInterval = 1;
  static constexpr float kIntervalStep = 0.04f;
  static constexpr float kFirstFloor = 0.65f, kSecondFloor = 0.8f;

  TemplateRef enemy;
  Vec2 spawnArea;             // half-width and half-height, centred on the origin
  float spawnTimer = 0;       // seconds between two spawns
  Ref<GameObject> player;
  float timer = 0;            // seconds left until the next spawn
  float waveTimer = 0;        // spawning time spent in the current wave
  bool isFirstScript = false;
  bool active = false;
  float wave = 1;
  Ref<Text> WaveText;
  Ref<Animator> textAnim;
  float waveDuration = 0;
  Ref<EndlessEnemiesManager> endlessEnemiesManager;  // the other manager of the pair
  std::vector<Ref<GameObject>> spawnedEnemies;
  bool timerActive = true;    // spawning and counting wave time
  Ref<GameLanguage> gameLanguage;

  void ShowWave();
  void SpawnEnemy();
  void WavePlus();
  void CleanUpEmptyEnemies();

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<EndlessEnemiesManager>& t);
};

}  // namespace fh
