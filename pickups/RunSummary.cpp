/*
 * Marks the run's start and zeroes the kill count, then rewrites the texts on each tick while the
 * end screen is drawn. Current gathers the values from shared state and its argument alone: a
 * clock selects the endless run's wave and time, null the standard run's.
 */
#include "pickups/RunSummary.h"

#include <cmath>

#include "enemies/EndlessEnemiesManager.h"
#include "enemies/EndlessModeTimer.h"
#include "enemies/EnemiesManager.h"
#include "enemies/EnemyScript.h"
#include "menus/GameLanguage.h"

namespace fh {

float RunSummary::runStart = 0;

void RunSummary::OnStart() {
  // The end screens start with their run's scene: its first frame is the
  // run's start. Both screens of a run start in the same frame.
  runStart = Time::time();
  // The count is shared and not tied to one scene, so without this a run would begin with the last
  // one's kills.
  EnemyScript::kills = 0;
  for (Transform* t = &gameObject().transform(); t && !canvas_; t = t->parent()) canvas_ = t->gameObject().GetComponent<Canvas>();
  clock_ = Scene::FindObjectOf<EndlessModeTimer>();
}

RunSummary::Shown RunSummary::Current(const EndlessModeTimer* clock) {
  Shown s;
  const float wave = clock ? EndlessEnemiesManager::publicWaveFloat : EnemiesManager::publicWaveFloat;
  // Waves below 1 show as 1 and fractions round down: 0.4 gives 1 and 7.9 gives 7.
  const long long whole = static_cast<long long>(std::floor(std::max(1.0f, wave)));
  s.wave = !clock && wave >= EnemiesManager::kBossWave ? (GameLanguage::gl ? GameLanguage::gl->Say("boss") : "boss")
                                                       : std::to_string(whole);
  s.time = EndlessModeTimer::Format(clock ? clock->totalTime : Time::time() - runStart);
  s.kills = std::to_string(EnemyScript::kills);
  return s;
}

void RunSummary::OnTick() {
  // If no canvas was found above this object, the texts are written on every tick.
  if (canvas_ && !canvas_->enabled) return;
  const Shown s = Current(clock_.get());
  if (waveText) waveText->text = s.wave;
  if (timeText) timeText->text = s.time;
  if (killsText) killsText->text = s.kills;
}

void RunSummary::Describe(TypeBuilder<RunSummary>& t) {
  t.shared("runStart", &RunSummary::runStart)
      .field("waveText", &RunSummary::waveText)
      .field("timeText", &RunSummary::timeText)
      .field("killsText", &RunSummary::killsText);
}

FH_REGISTER(RunSummary)

}  // namespace fh
