#pragma once
// The fields both modes' wave controllers carry (EnemiesManager and
// EndlessEnemiesManager), declared and described once.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Registry.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

struct WaveFields {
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
  bool timerActive = true;    // spawning and counting wave time
  std::vector<Ref<GameObject>> spawnedEnemies;
  Ref<GameLanguage> gameLanguage;
};

// The state dump's list of a manager's enemies still alive, each by name and
// id (the enemies of a wave share their names).
inline json DumpLiveEnemies(const std::vector<Ref<GameObject>>& spawned) {
  json list = json::array();
  for (auto& r : spawned)
    if (r) list.push_back(DumpReference(r.get()));
  return list;
}

// Describes the shared block and the class's published wave number; each
// manager adds its own fields after it.
template <class Manager>
void DescribeWaveFields(TypeBuilder<Manager>& t, float* publicWaveFloat) {
  t.field("enemy", &WaveFields::enemy)
      .field("spawnArea", &WaveFields::spawnArea)
      .field("spawnTimer", &WaveFields::spawnTimer)
      .field("player", &WaveFields::player)
      .field("timer", &WaveFields::timer)
      .field("waveTimer", &WaveFields::waveTimer)
      .field("isFirstScript", &WaveFields::isFirstScript)
      .field("active", &WaveFields::active)
      .field("wave", &WaveFields::wave)
      .shared("publicWaveFloat", publicWaveFloat)
      .field("WaveText", &WaveFields::WaveText)
      .field("textAnim", &WaveFields::textAnim)
      .field("waveDuration", &WaveFields::waveDuration)
      .field("timerActive", &WaveFields::timerActive)
      .state("spawnedEnemies", [](const Manager& m) { return DumpLiveEnemies(m.spawnedEnemies); })
      .field("gameLanguage", &WaveFields::gameLanguage)
      .op("ShowWave", &Manager::ShowWave)
      .op("SpawnEnemy", &Manager::SpawnEnemy)
      .op("WavePlus", &Manager::WavePlus)
      .op("CleanUpEmptyEnemies", &Manager::CleanUpEmptyEnemies);
}

}  // namespace fh
