// Plays the real "boss" scene headless for minutes of game time, as a bot
// would: once with the hero standing still (so that the enemies reach it),
// once on a scripted walk. Every ten seconds the state dump is sampled for
// the wave number, the live enemies and the hero's health; when the hero
// dies the bot takes the revive, as a player watching the advert would.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "hero/PlayerScript.h"
#include "weapons/Sword.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

struct Sample {
  double time = 0;
  float wave = 0;
  int enemies = 0;       // living ordinary enemies
  float health = 0, maxhealth = 0;
  bool death = false;
  Vec2 hero;
  std::vector<Vec2> enemyAt;
};

const json* Component(const json& obj, const char* field) {
  for (auto& c : obj["components"])
    if (c.contains(field)) return &c;
  return nullptr;
}

// What the dump says about the run.
Sample Read(const json& dump) {
  Sample s;
  s.time = dump["time"].get<double>();
  s.wave = dump["shared"]["EnemiesManager"]["publicWaveFloat"].get<float>();
  s.death = dump["shared"]["PlayerScript"]["death"].get<bool>();
  for (auto& o : dump["objects"]) {
    if (o["tag"] == "Player") {
      if (const json* ps = Component(o, "takeEnemyDamage")) {
        s.health = (*ps)["health"].get<float>();
        s.maxhealth = (*ps)["maxhealth"].get<float>();
        s.hero = Vec2(o["position"][0].get<float>(), o["position"][1].get<float>());
      }
    } else if (o["tag"] == "enemy") {
      const json* es = Component(o, "shouldShoot");
      if (es && !(*es)["dying"].get<bool>()) {
        ++s.enemies;
        s.enemyAt.emplace_back(o["position"][0].get<float>(), o["position"][1].get<float>());
      }
    }
  }
  return s;
}

struct Playthrough {
  std::vector<Sample> samples;
  int revives = 0;
};

// Plays `seconds` of game time; `joystick` gives the stick for a game time.
// A disarmed hero's sword is put away, so that the crowd can gather.
Playthrough Play(float seconds, const std::function<Vec2(double)>& joystick, const std::string& log,
                 bool disarmed = false) {
  Engine e(HeadlessOptions());
  Input::state() = Input::State{};
  e.LoadSceneNow("boss");
  if (disarmed) {
    e.RunFrame(1.0f / 60);  // the hero is placed when the scene starts
    for (Sword* sword : Scene::FindAllWithTag("Player").at(0)->GetComponentsInChildren<Sword>())
      sword->gameObject().SetActive(false);
  }
  Playthrough run;
  std::ofstream out(log);
  double nextSample = 0;
  long frames = 0;
  while (Time::time() < seconds && frames++ < 200000) {
    Vec2 stick = joystick(Time::time());
    Input::state().hasJoystickOverride = true;
    Input::state().joystickOverride = stick;
    e.RunFrame(1.0f / 60);
    // The player closes each advert at once: the game waits behind its card.
    if (AdService* ads = AdService::Current(); ads && ads->cardUp()) ads->CloseCard(false);
    if (PlayerScript::death && !PlayerScript::deaths) {
      // The revive advert's reward.
      PlayerScript::death = false;
      PlayerScript::deaths = true;
      Time::setTimeScale(0);
      ++run.revives;
    }
    if (Time::time() >= nextSample) {
      nextSample += 10;
      Sample s = Read(e.Dump());
      out << "t " << std::lround(s.time) << "  wave " << s.wave << "  enemies " << s.enemies << "  hero health "
          << s.health << "/" << s.maxhealth << "  at (" << s.hero.x << ", " << s.hero.y << ")\n";
      run.samples.push_back(std::move(s));
    }
  }
  Input::state() = Input::State{};
  return run;
}

float Nearest(const Sample& s) {
  float best = 1e9f;
  for (Vec2 p : s.enemyAt) best = std::min(best, (p - s.hero).length());
  return best;
}

// Smallest distance between two living enemies: bodies keep them apart.
float Closest(const Sample& s) {
  float best = 1e9f;
  for (size_t i = 0; i < s.enemyAt.size(); ++i)
    for (size_t j = i + 1; j < s.enemyAt.size(); ++j) best = std::min(best, (s.enemyAt[i] - s.enemyAt[j]).length());
  return best;
}

void CheckCommon(const Playthrough& run) {
  ASSERT_GE(run.samples.size(), 18u);
  EXPECT_EQ(run.samples.front().wave, 1);
  for (const Sample& s : run.samples) {
    EXPECT_GE(s.wave, 1);
    EXPECT_LE(s.wave, 6);
    if (s.enemyAt.size() > 1) {
      EXPECT_GT(Closest(s), 0.3f) << "enemies stacked at t " << s.time;
    }
  }
  EXPECT_GT(run.samples[1].enemies, 5) << "the first wave spawns from the start";
}

TEST(StandardRun, StandingStillTheEnemiesReachAndSurroundTheHero) {
  Playthrough run =
      Play(180, [](double) { return Vec2(); }, testing::TempDir() + "standard_run_still.txt", /*disarmed=*/true);
  CheckCommon(run);
  const Sample& s = run.samples[1];  // ten seconds in
  EXPECT_TRUE(run.revives > 0 || s.health < s.maxhealth) << "no enemy reached the hero";
  // At some point a crowd stands around the hero, on both sides.
  bool surrounded = false;
  for (const Sample& at : run.samples) {
    int close = 0;
    bool left = false, right = false;
    for (Vec2 p : at.enemyAt)
      if ((p - at.hero).length() < 1.6f) {
        ++close;
        left = left || p.x < at.hero.x;
        right = right || p.x > at.hero.x;
      }
    surrounded = surrounded || (close >= 3 && left && right);
  }
  EXPECT_TRUE(surrounded);
}

TEST(StandardRun, OnAScriptedWalkTheEnemiesFollowTheHero) {
  // A loop around the middle of the arena: right, up, left, down.
  auto walk = [](double t) {
    const Vec2 legs[] = {{1, 0}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {1, 0}};
    return legs[static_cast<int>(t / 2.5) % 6];
  };
  Playthrough run = Play(180, walk, testing::TempDir() + "standard_run_walk.txt");
  CheckCommon(run);
  float travelled = 0;
  for (size_t i = 1; i < run.samples.size(); ++i)
    travelled += (run.samples[i].hero - run.samples[i - 1].hero).length();
  EXPECT_GT(travelled, 20) << "the hero walked";
  // Counted over the samples with enemies alive: a hero that clears a wave
  // quickly leaves samples with nobody to follow.
  int followed = 0, withEnemies = 0;
  for (const Sample& s : run.samples) {
    if (s.enemies == 0) continue;
    ++withEnemies;
    followed += Nearest(s) < 3 ? 1 : 0;
  }
  EXPECT_GT(withEnemies, 0);
  // Melee enemies are slower than the hero: they cut across the loop and
  // gather inside it, close to the hero on part of each lap.
  EXPECT_GE(followed * 5, withEnemies * 2) << "the enemies keep up with the hero";
}

}  // namespace
}  // namespace fh::test
