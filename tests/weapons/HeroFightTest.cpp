// Plays wave 1 of the real "boss" scene with each hero on a scripted walk and
// watches its weapon work: kills (enemies removed after their death step),
// the hero's health over time and, for the Cyborg, the gun's cycle of
// magazine, throw and replacement. Each run leaves its record as JSON in the
// test's temporary folder (weapons_fight_<hero>.json) for a closer look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "enemies/EnemyScript.h"
#include "engine/core/Input.h"
#include "hero/PlayerScript.h"
#include "weapons/CyborgGun.h"
#include "weapons/CyborgGunHolder.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

float kRadius = 3.5f;

struct FightRecord {
  int spawned = 0, kills = 0;
  bool died = false;
  json health = json::array();     // [time, health] every second
  json gunCycle = json::array();   // Cyborg: events with their game time
};

// Circles the arena's middle at a fixed radius, as a player keeps a crowd
// behind and beside them: the joystick points along the circle, pulled back
// onto it when the hero drifts off.
Vec2 Walk(Vec3 hero) {
  Vec2 p(hero.x, hero.y);
  float r = p.length();
  if (r < 0.01f) return {1, 0};
  Vec2 radial = p * (1.0f / r);
  Vec2 tangent(-radial.y, radial.x);
  Vec2 d = tangent + radial * ((kRadius - r) * 0.8f);
  float len = d.length();
  return d * (1.0f / len);
}

FightRecord Fight(int hero, float seconds, unsigned seed = 1) {
  EngineOptions options = test::HeadlessOptions();
  options.seed = seed;
  Engine e(options);
  e.store().SetInt("characterInt", hero);
  e.LoadSceneNow("boss");
  Input::State& in = Input::state();
  in.hasJoystickOverride = true;

  FightRecord r;
  std::set<uint64_t> seen, dying;
  std::set<uint64_t> guns;
  bool wasThrown = false;
  int lastHealthSecond = -1;
  const float dt = 1.0f / 60;
  for (int frame = 0; frame < static_cast<int>(seconds / dt); ++frame) {
    if (PlayerScript* ps = PlayerScript::instance.get()) in.joystickOverride = Walk(ps->transform().position());
    e.RunFrame(dt);

    std::set<uint64_t> alive;
    for (GameObject* o : Scene::FindAllWithTag("enemy")) {
      auto* es = o->GetComponent<EnemyScript>();
      if (!es) continue;
      alive.insert(o->id());
      if (seen.insert(o->id()).second) ++r.spawned;
      if (es->dying()) dying.insert(o->id());
    }
    for (auto it = dying.begin(); it != dying.end();) {
      if (!alive.count(*it)) { ++r.kills; it = dying.erase(it); } else ++it;
    }

    PlayerScript* ps = PlayerScript::instance.get();
    if (ps && static_cast<int>(Time::time()) != lastHealthSecond) {
      lastHealthSecond = static_cast<int>(Time::time());
      r.health.push_back({Time::time(), ps->health});
      if (std::getenv("FH_TRACE")) {
        Vec3 hp = ps->transform().position();
        int near = 0;
        for (GameObject* o : Scene::FindAllWithTag("enemy")) near += Distance(o->transform().position(), hp) < 1.2f;
        std::printf("    t=%4.1f hero (%5.2f,%5.2f) hp %5.1f alive %zu near %d kills %d\n", Time::time(), hp.x, hp.y,
                    ps->health, alive.size(), near, r.kills);
      }
    }
    if (PlayerScript::death) { r.died = true; break; }

    if (hero == 4) {
      for (GameObject* o : Scene::Objects()) {
        auto* g = o->removed() ? nullptr : o->GetComponent<CyborgGun>();
        if (g && guns.insert(o->id()).second) r.gunCycle.push_back({{"t", Time::time()}, {"event", "new gun"}});
      }
      if (CyborgGun::throwingGun && !wasThrown) r.gunCycle.push_back({{"t", Time::time()}, {"event", "thrown"}});
      wasThrown = CyborgGun::throwingGun;
    }
  }
  in.hasJoystickOverride = false;
  for (GameObject* o : Scene::Objects())
    if (auto* a = o->GetComponent<Animator>())
      for (const char* tr : {"attack", "attack1", "attack2", "shoot", "hit"})
        if (a->triggerCount(tr) && o->tag != "enemy") std::printf("  %s %s=%d\n", o->name.c_str(), tr, a->triggerCount(tr));
  int hits = 0;
  for (GameObject* o : Scene::FindAllWithTag("enemy"))
    if (auto* a = o->GetComponent<Animator>()) hits += a->triggerCount("hit");
  std::printf("  hits on live enemies %d\n", hits);
  return r;
}

TEST(HeroFight, EachHeroClearsAGoodPartOfWaveOne) {
  if (const char* r = std::getenv("FH_RADIUS")) kRadius = std::atof(r);
  struct Case { int hero; const char* name; int minKills; };
  const Case cases[] = {{1, "warrior", 20}, {2, "spearman", 20}, {3, "enchanter", 20}, {4, "cyborg", 20}};
  for (const Case& c : cases) {
    unsigned seed = std::getenv("FH_SEED") ? std::atoi(std::getenv("FH_SEED")) : 1;
    FightRecord r = Fight(c.hero, 60, seed);
    json out = {{"hero", c.name}, {"spawned", r.spawned}, {"kills", r.kills}, {"died", r.died},
                {"health", r.health}, {"gunCycle", r.gunCycle}};
    std::ofstream(std::filesystem::path(testing::TempDir()) / (std::string("weapons_fight_") + c.name + ".json"))
        << out.dump(1);
    std::printf("%s: spawned %d, kills %d, died %d, health end %s\n", c.name, r.spawned, r.kills, r.died,
                r.health.empty() ? "-" : r.health.back().dump().c_str());
    EXPECT_GE(r.kills, c.minKills) << c.name;
  }
}

}  // namespace
}  // namespace fh
