#pragma once
// The autopilot (--bot): plays the game as a decent player would, through
// the same input a player has. It reads the scene as the screen shows it:
// the hero, enemies, their shots and pickups tell it what they are (its
// read model, autopilot/Sight.h), the arena's walls it reads itself. Each
// frame it pushes the joystick, taps the screen for the abilities and
// presses the buttons of the death and finish screens. It never changes game state by itself, so
// what it manages a player can manage too. Deterministic for a seed in
// headless runs: it keeps no clock of its own and draws no random numbers.
//
// It is also the balance measure: Report() sums the run up (wave reached,
// time alive, kills, coins, deaths, boss, how long each wave took to clear)
// and headless runs print it in the dump under "bot".
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "autopilot/BotMenu.h"
#include "autopilot/Sight.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace fh {

class Engine;

struct BotOptions {
  // After the revives are used up, or once the boss reward is taken:
  // "stop" ends the run, "restart" and "menu" press those buttons.
  std::string then = "stop";
  int revives = 1;  // how many times to revive by advert
  BotMenuOptions menu;  // on the menu: the mode and the hero to start
};

class Bot {
 public:
  explicit Bot(BotOptions options = {});

  // Reads the scene as the previous frame left it and writes this frame's
  // input (joystick, taps) and button presses. Call just before RunFrame.
  void BeforeFrame(Engine& engine);

  // The run so far (see the top of this file).
  json Report() const;
  // The run is over and `then` is "stop".
  bool finished() const { return finished_; }

  // The last joystick value the bot chose (tests).
  Vec2 lastMove() const { return lastMove_; }

  // A solid obstacle's outline and its bounding box.
  struct Obstacle {
    std::vector<Vec2> outline;
    Vec2 lo, hi;
  };

 private:
  struct Pickup {
    Vec2 p;
    float value;
    Vec2 via;          // where to walk first: p, or a corner round an obstacle in the way
    float detour = 0;  // the rest of the way from via to p
  };
  // What the bot makes of what it sees.
  struct World {
    Sight sight;
    bool hero = false;
    Vec2 pos;
    float speed = 2, health = 1, maxhealth = 1;
    Vec2 min{-15, -8}, max{15, 8};
    std::vector<Obstacle> obstacles;
    std::vector<Sight::Threat> enemies, shots;
    std::vector<Pickup> pickups;
    bool boss = false;
    bool endless = false;     // waves without end: survival first
    float endlessRoom = 5;    // how hard a shooter keeps room to back off in the endless mode
    float reach = 1.5f;       // distance at which the weapon hits
    bool ranged = false;      // the hero shoots: it keeps its distance
    bool discUp = false;      // something round the hero hurts whoever comes close
    bool shortBlade = false;  // the hero hits only close in
    bool shieldUp = false;    // something holds the enemies off the hero
    bool armed = true;        // false while the hero has nothing to hit with: nothing to close in for
    bool blastComing = false; // the empty weapon bursts next to the hero
    bool abilityReady = false;
    bool spawnOver = false;   // the standard wave's spawning is over
    bool hunting = false;     // spawning is over (or few are left): the last enemies hold the wave
    Vec2 crowd;               // where the living enemies stand, on average
  };

  void Observe(World& w);
  void Track(const World& w);
  Vec2 Steer(const World& w);
  float Cost(const World& w, Vec2 p, float t) const;
  bool Blocked(const World& w, Vec2 p) const;
  bool HandleScreens(const World& w);
  void Tap(float x, float y);

  BotOptions options_;
  BotMenu menu_{options_.menu};
  Vec2 lastMove_;
  int tapQueue_ = 0;     // presses still to make for a double tap
  bool tapHeld_ = false;
  int revivesUsed_ = 0;
  int screenWait_ = 0;   // frames to wait before pressing the next button
  double adSince_ = -1;  // unscaled time the advert on screen came up
  bool finished_ = false;
  uint64_t heroId_ = 0;
  std::vector<Obstacle> obstacleCache_;

  // Report.
  float wave_ = 0;
  double firstDeath_ = -1;
  float firstDeathWave_ = -1;
  double time_ = 0;
  int kills_ = 0;
  int coins_ = 0;
  int deaths_ = 0;
  int runs_ = 1;
  bool bossBeaten_ = false;
  bool wasDead_ = false;
  std::set<uint64_t> dying_;
  struct WaveTime {
    float wave;
    double start, end;
    int left = -1;     // enemies alive when spawning ended
    double idle = 0;   // game time after that with no living enemy in the weapon's reach
  };
  std::vector<WaveTime> waves_;
  float minHealth_ = 1e9f;
};

}  // namespace fh
