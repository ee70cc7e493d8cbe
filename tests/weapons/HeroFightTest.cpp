// Plays the first minute of wave 1 of the real "boss" scene with each hero
// on a scripted walk and watches its weapon work: kills (enemies removed
// after their death step), the hero's health over time and, for the Cyborg,
// the gun's cycle of magazine, throw and replacement. Each run leaves its
// record as JSON in the test's temporary folder (weapons_fight_<hero>.json).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "enemies/EnemyScript.h"
#include "engine/core/Input.h"
#include "hero/PlayerScript.h"
#include "weapons/CyborgGun.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kRadius = 4.5f;

struct FightRecord {
  int spawned = 0, kills = 0;
  double diedAt = -1;
  json health = json::array();    // [game time, health], once a second
  json gunCycle = json::array();  // Cyborg: {"t", "event"}
};

// Circles the arena's middle as a player keeps a crowd behind and beside
// them: along the circle, pulled back onto it when the hero drifts off, with
// a half-second stop every four seconds that lets the crowd catch up.
Vec2 Walk(Vec3 hero, double t) {
  if (std::fmod(t, 4.0) >= 3.5) return {};
  Vec2 p(hero.x, hero.y);
  float r = p.length();
  if (r < 0.01f) return {1, 0};
  Vec2 radial = p * (1.0f / r);
  Vec2 d = Vec2(-radial.y, radial.x) + radial * ((kRadius - r) * 0.8f);
  return d * (1.0f / d.length());
}

FightRecord Fight(int hero, float seconds) {
  Engine e(test::HeadlessOptions());
  e.store().SetInt("characterInt", hero);
  e.LoadSceneNow("boss");
  Input::State& in = Input::state();
  in.hasJoystickOverride = true;

  FightRecord r;
  std::set<uint64_t> seen, dying, guns;
  bool wasThrown = false;
  int lastSecond = -1;
  for (int frame = 0; frame < static_cast<int>(seconds / kDt); ++frame) {
    PlayerScript* ps = PlayerScript::instance.get();
    in.joystickOverride = ps ? Walk(ps->transform().position(), Time::time()) : Vec2();
    e.RunFrame(kDt);

    std::set<uint64_t> alive;
    for (GameObject* o : Scene::FindAllWithTag("enemy")) {
      auto* es = o->GetComponent<EnemyScript>();
      if (!es) continue;
      alive.insert(o->id());
      if (seen.insert(o->id()).second) ++r.spawned;
      if (es->dying()) dying.insert(o->id());
    }
    for (auto it = dying.begin(); it != dying.end();) {
      if (alive.count(*it)) { ++it; continue; }
      ++r.kills;
      it = dying.erase(it);
    }

    ps = PlayerScript::instance.get();
    if (ps && static_cast<int>(Time::time()) != lastSecond) {
      lastSecond = static_cast<int>(Time::time());
      r.health.push_back({Time::time(), ps->health});
    }
    for (GameObject* o : Scene::Objects())
      if (!o->removed() && o->GetComponent<CyborgGun>() && guns.insert(o->id()).second)
        r.gunCycle.push_back({{"t", Time::time()}, {"event", "new gun"}});
    if (CyborgGun::throwingGun && !wasThrown) r.gunCycle.push_back({{"t", Time::time()}, {"event", "thrown"}});
    wasThrown = CyborgGun::throwingGun;
    if (PlayerScript::death) {
      r.diedAt = Time::time();
      break;
    }
  }
  in.hasJoystickOverride = false;
  return r;
}

TEST(HeroFight, EachHeroOnAWalkClearsAGoodPartOfWaveOne) {
  // A fixed walk that never dodges: it measures the weapons, not survival.
  // Whether a hero lives through the waves under real play is the autopilot's
  // measure (BotTest and the boss and endless run scenarios).
  struct Case { int hero; const char* name; float minAlive; int minKills; };
  const Case cases[] = {
      {1, "warrior", 60, 35},    // short reach, tough: kills what comes close
      {2, "spearman", 40, 45},
      {3, "enchanter", 35, 45},
      {4, "cyborg", 0, 25},      // bursts of eight, bare-handed while the new gun comes
  };
  for (const Case& c : cases) {
    FightRecord r = Fight(c.hero, 60);
    json out = {{"hero", c.name}, {"spawned", r.spawned}, {"kills", r.kills}, {"diedAt", r.diedAt},
                {"health", r.health}, {"gunCycle", r.gunCycle}};
    std::ofstream(std::filesystem::path(testing::TempDir()) / (std::string("weapons_fight_") + c.name + ".json"))
        << out.dump(1) << "\n";
    EXPECT_GE(r.kills, c.minKills) << c.name << ": " << r.spawned << " spawned";
    EXPECT_GE(r.kills * 2, r.spawned) << c.name << ": at least half of the enemies that came are dead";
    if (c.minAlive >= 60) {
      EXPECT_LT(r.diedAt, 0) << c.name << " died at " << r.diedAt;
    } else if (c.minAlive > 0 && r.diedAt >= 0) {
      EXPECT_GE(r.diedAt, c.minAlive) << c.name << " died early";
    }
  }
}

TEST(HeroFight, CyborgGetsOneNewGunPerThrowAfterTheRespawnDelay) {
  FightRecord r = Fight(4, 40);
  double lastThrow = -1;
  int throws = 0, newGuns = 0;
  for (const json& ev : r.gunCycle) {
    double t = ev["t"].get<double>();
    if (ev["event"] == "thrown") {
      EXPECT_LT(lastThrow, 0) << "a second throw before a new gun, at " << t;
      lastThrow = t;
      ++throws;
    } else if (t > 0.1) {
      ASSERT_GE(lastThrow, 0) << "a new gun without a throw, at " << t;
      // Thrown 0.65 s after the last shot, new gun 3.45 s after it.
      EXPECT_NEAR(t - lastThrow, 2.8, 3 * kDt) << "at " << t;
      lastThrow = -1;
      ++newGuns;
    }
  }
  EXPECT_GE(throws, 3);
  EXPECT_GE(newGuns, throws - 1);
}

}  // namespace
}  // namespace fh
