/*
 * Runs the standard waves: each active tick lets TickWaveSpawning work, carries out the start
 * actions of a new wave once, and sets the spawn interval for the wave number. WavePlus raises
 * that number and sets waveActive, which the next pass through OnTick consumes. Wave 3 wakes the
 * partner manager, and wave 6 brings the boss and puts the manager to rest. The second manager
 * takes over the first's wave at the end of its tick, so it has the right number when it wakes.
 */
#include "enemies/EnemiesManager.h"

#include <cmath>
#include <cstdio>

#include "autopilot/Sight.h"
#include "enemies/EnemyScript.h"
#include "enemies/WaveSpawning.h"
#include "hero/PlayerScript.h"

namespace fh {

float EnemiesManager::publicWaveFloat = 0;

namespace {

std::string WholeNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

void EnemiesManager::OnStart() {
  wave = 1;
  if (isFirstScript) ShowWave();
}

void EnemiesManager::Banner(const std::string& text) {
  if (WaveText) WaveText->text = text;
  if (textAnim) textAnim->SetTrigger("WaveShow");
}

std::string EnemiesManager::WaveBannerText(const std::string& language, float wave) {
  if (language == "en") return "Wave " + WholeNumber(wave);
  if (language == "tr") return "dalga " + WholeNumber(wave);
  return "";
}

void EnemiesManager::ShowWave() {
  if (!isFirstScript || !gameLanguage) return;
  std::string text = WaveBannerText(gameLanguage->currentLanguage, wave);
  if (!text.empty()) Banner(text);
}

void EnemiesManager::OnTick() {
  publicWaveFloat = wave;

  if (active) {
    // While a hero exists, its spawn point replaces the stored one on every active tick; without a
    // hero the stored one stays.
    if (PlayerScript* hero = PlayerScript::instance.get()) bossSpawnPoint = hero->bossSpawnPoint.get();
    TickWaveSpawning(*this);

    // Each branch below clears the flag, so banners and the boss come once per wave and not on
    // every frame.
    if (waveActive) {
      if (wave == 1 || wave == 2 || wave == 4 || wave == 5) {
        ShowWave();
        waveActive = false;
      } else if (wave == 3) {
        const std::string lang = gameLanguage ? gameLanguage->currentLanguage : std::string();
        if (lang == "en") Banner("Wave 3");
        else if (lang == "tr") Banner("dalga 3");
        if (enemiesManager) enemiesManager->active = true;
        waveActive = false;
      } else if (wave == kBossWave) {
        Banner("boss");
        if (isFirstScript && !hasSpawned) {
          if (bossSpawnPoint && !Boss.empty()) {
            Transform& at = bossSpawnPoint->transform();
            Scene::Instantiate(Boss, at.position(), at.rotation());
            hasSpawned = true;
          } else {
            Log::Error("EnemiesManager '" + gameObject().name + "': no boss spawn point or Boss template at wave 6");
          }
        }
        waveActive = false;
      }
    }

    // Written on every active tick, so an interval set elsewhere does not last. Waves without a
    // branch, such as wave 6, keep the interval they had.
    if (isFirstScript) {
      if (wave == 1) spawnTimer = 0.7f;
      else if (wave == 2 || wave == 3) spawnTimer = 0.65f;
      else if (wave == 4) spawnTimer = 0.62f;
      else if (wave == 5) spawnTimer = 0.61f;
    } else {
      if (wave == 3) spawnTimer = 1;
      else if (wave == 4) spawnTimer = 0.9f;
      else if (wave == 5) spawnTimer = 0.85f;
    }

    // Must follow the start actions above, because the boss is brought in during this same tick,
    // while the manager is still active.
    if (wave == kBossWave) active = false;

    CleanUpEmptyEnemies();
  }

  if (!isFirstScript && enemiesManager) wave = enemiesManager->wave;
}

GameObject* EnemiesManager::SpawnInRectangle(const TemplateRef& enemy, Vec2 area, GameObject& hero) {
  // Separate statements fix the order of the two draws, which call arguments would not. An area of
  // (8, 5) gives x from -8 to 8 and y from -5 to 5.
  float x = Random::Range(-area.x, area.x);
  float y = Random::Range(-area.y, area.y);
  GameObject* e = Scene::Instantiate(enemy, Vec3(x, y, 0));
  if (auto* es = e->GetComponent<EnemyScript>()) {
    es->SetTarget(&hero);
    es->playerScript = hero.GetComponent<PlayerScript>();
  }
  return e;
}

void EnemiesManager::SpawnEnemy() {
  if (enemy.empty() || !player) return;
  spawnedEnemies.emplace_back(SpawnInRectangle(enemy, spawnArea, *player));
}

void EnemiesManager::WavePlus() {
  bool clear = spawnedEnemies.empty();
  // From wave 3 the partner's enemies hold the wave open too; without a partner only the own list
  // counts.
  if (wave >= 3) clear = clear && (!enemiesManager || enemiesManager->spawnedEnemies.empty());
  if (!clear) return;
  waveTimer = 0;
  waveActive = true;
  wave = wave + 1;
  timerActive = true;
}

void EnemiesManager::CleanUpEmptyEnemies() {
  std::erase_if(spawnedEnemies, [](const Ref<GameObject>& r) { return !r; });
}

void EnemiesManager::Describe(TypeBuilder<EnemiesManager>& t) {
  // The first of the pair counts the waves; once its spawning is over the
  // enemies left hold the wave open.
  t.tells<Sight>([](const EnemiesManager& m, Sight& s) {
    s.wave = EnemiesManager::publicWaveFloat;
    // Only ever set to true here, so the second manager's report cannot undo what the first one
    // said.
    if (m.isFirstScript && !m.timerActive) s.spawnOver = true;
  });
  DescribeWaveFields(t, &EnemiesManager::publicWaveFloat);
  t.field("waveActive", &EnemiesManager::waveActive)
      .field("bossSpawnPoint", &EnemiesManager::bossSpawnPoint)
      .field("Boss", &EnemiesManager::Boss)
      .field("hasSpawned", &EnemiesManager::hasSpawned)
      .field("enemiesManager", &EnemiesManager::enemiesManager);
}

FH_REGISTER(EnemiesManager)

}  // namespace fh
