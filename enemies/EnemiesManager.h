#pragma once
// Wave controller of the standard mode. Two work as a pair: the first
// (isFirstScript) counts the waves, shows the banner and brings in the boss
// at wave 6; the second wakes at wave 3, spawns its own enemy beside the
// first and follows the first's wave number. A wave spawns for a fixed
// length, then waits until every enemy spawned for it has been removed.
#include <string>

#include "enemies/WaveFields.h"
#include "engine/core/Behaviour.h"

namespace fh {

class EnemiesManager : public Behaviour, public WaveFields {
 public:
  static float publicWaveFloat;  // current wave, published every frame tick

  // The wave that brings the boss and ends the ordinary waves.
  static constexpr float kBossWave = 6;

  // Besides the shared WaveFields:
  bool waveActive = true;     // start actions of the current wave still to do
  Ref<GameObject> bossSpawnPoint;
  TemplateRef Boss;
  bool hasSpawned = false;    // this manager brought the boss in
  Ref<EnemiesManager> enemiesManager;  // the other manager of the pair

  void ShowWave();
  void SpawnEnemy();
  void WavePlus();
  void CleanUpEmptyEnemies();

  void OnStart() override;
  void OnTick() override;

  // Shared with the endless mode's managers.
  // Copies `enemy` at a uniformly drawn point of the rectangle of half-size
  // `area` about the world origin, with the template's own rotation, and
  // hands it the hero to chase.
  static GameObject* SpawnInRectangle(const TemplateRef& enemy, Vec2 area, GameObject& hero);
  // "Wave N" for "en", "dalga N" for "tr", empty for any other language.
  static std::string WaveBannerText(const std::string& language, float wave);

  static void Describe(TypeBuilder<EnemiesManager>& t);

 private:
  // Writes a banner text and plays the banner.
  void Banner(const std::string& text);
};

}  // namespace fh
