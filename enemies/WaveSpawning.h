#pragma once
// What the two modes' wave controllers do alike on each frame tick while
// active: the wave's spawning length (80 s, 90 s, then 100 s from wave 3 on),
// finding the hero to hand to new enemies, the countdown to the next spawn
// and the wave's spawning time, which, once spent, stops spawning and asks
// WavePlus to advance (it waits there until the wave's enemies are gone).
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "hero/PlayerScript.h"

namespace fh {

// Manager: EnemiesManager or EndlessEnemiesManager (their WaveFields).
template <class Manager>
void TickWaveSpawning(Manager& m) {
  const float dt = Time::deltaTime();
  if (m.wave == 1) m.waveDuration = 80;
  else if (m.wave == 2) m.waveDuration = 90;
  else if (m.wave >= 3) m.waveDuration = 100;

  if (!m.player && PlayerScript::instance) m.player = &PlayerScript::instance->gameObject();

  // Spawning needs the hero to hand to the new enemy.
  if (m.timerActive && m.player) {
    m.timer -= dt;
    if (m.timer < 0) {
      m.SpawnEnemy();
      m.timer = m.spawnTimer;
    }
  }
  if (m.timerActive) m.waveTimer += dt;

  if (m.waveTimer >= m.waveDuration) {
    m.timerActive = false;
    m.WavePlus();
  }
}

}  // namespace fh
