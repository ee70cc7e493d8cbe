/*
 * Publishes the wave number on each frame tick, holds the spawn interval at or above its floor
 * and, while active, lets TickWaveSpawning run the wave. WavePlus moves on only when the
 * spawned-enemy lists are empty, so CleanUpEmptyEnemies must keep dropping the entries of removed
 * enemies. The first manager switches the second on and off by wave, and the second copies the
 * first's wave at the end of its tick, even while idle.
 */
#include "enemies/EndlessEnemiesManager.h"

#include "autopilot/Sight.h"
#include "enemies/EnemiesManager.h"
#include "enemies/WaveSpawning.h"
#include "hero/PlayerScript.h"

namespace fh {

float EndlessEnemiesManager::publicWaveFloat = 0;

void EndlessEnemiesManager::OnStart() {
  wave = 1;
  if (isFirstScript) {
    ShowWave();
    spawnTimer = kFirstInterval;
  } else {
    spawnTimer = kSecondInterval;
  }
}

void EndlessEnemiesManager::ShowWave() {
  if (!gameLanguage) return;
  std::string text = EnemiesManager::WaveBannerText(gameLanguage->currentLanguage, wave);
  if (text.empty()) return;
  if (WaveText) WaveText->text = text;
  if (textAnim) textAnim->SetTrigger("WaveShow");
}

void EndlessEnemiesManager::OnTick() {
  publicWaveFloat = wave;

  // The floor holds even while the manager is idle.
  const float floor = isFirstScript ? kFirstFloor : kSecondFloor;
  // Lifts an interval that WavePlus has stepped too low: the first manager goes from 0.7 to 0.66,
  // then 0.62 becomes 0.65.
  if (spawnTimer <= floor) spawnTimer = floor;

  if (active) {
    TickWaveSpawning(*this);

    if (isFirstScript && endlessEnemiesManager) endlessEnemiesManager->active = wave >= 3;

    CleanUpEmptyEnemies();
  }

  if (!isFirstScript && endlessEnemiesManager) wave = endlessEnemiesManager->wave;
}

void EndlessEnemiesManager::SpawnEnemy() {
  if (enemy.empty() || !player) return;
  spawnedEnemies.emplace_back(EnemiesManager::SpawnInRectangle(enemy, spawnArea, *player));
}

void EndlessEnemiesManager::WavePlus() {
  bool clear;
  // In waves 1 and 2 only the first manager can advance, judged by its own list; from wave 3 both
  // lists must be empty.
  if (wave <= 2) clear = isFirstScript && spawnedEnemies.empty();
  else clear = spawnedEnemies.empty() && (!endlessEnemiesManager || endlessEnemiesManager->spawnedEnemies.empty());
  if (!clear) return;
  wave = wave + 1;
  ShowWave();
  waveTimer = 0;
  timerActive = true;
  spawnTimer = spawnTimer - kIntervalStep;
}

void EndlessEnemiesManager::CleanUpEmptyEnemies() {
  std::erase_if(spawnedEnemies, [](const Ref<GameObject>& r) { return !r; });
}

void EndlessEnemiesManager::Describe(TypeBuilder<EndlessEnemiesManager>& t) {
  // Waves without end: a lull is only a lull.
  t.tells<Sight>([](const EndlessEnemiesManager&, Sight& s) {
    s.wave = EndlessEnemiesManager::publicWaveFloat;
    s.waveToClear = false;
  });
  DescribeWaveFields(t, &EndlessEnemiesManager::publicWaveFloat);
  t.field("endlessEnemiesManager", &EndlessEnemiesManager::endlessEnemiesManager);
}

FH_REGISTER(EndlessEnemiesManager)

}  // namespace fh
