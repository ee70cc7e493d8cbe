// The real game's frame cost, headless, with the autopilot playing.
//
//   build/bench_game                 every hero in the "boss" scene at wave 5, then endless
//   build/bench_game boss            the boss-scene lines only
//   build/bench_game boss Warrior    one hero's line
//   build/bench_game endless         the endless lines only (every hero)
//   build/bench_game endless Cyborg  one hero's endless lines
//   build/bench_game pile            what a resting pickup costs per frame
// FH_BENCH_CENSUS=1 also prints, after each measurement, the live top-level
// objects by name (what a long run piles up).
// Under valgrind --tool=callgrind --instr-atstart=no
// --toggle-collect='fh::Engine::RunFrame*' only the measured frames are
// counted (the autopilot's own thinking left out), one dump per measurement:
// instruction counts that the load of the machine does not change.
//
// boss: a level-10 hero of each kind in the "boss" scene, moved on to wave 5
//   (both spawners running, as after four waves), with the loot of a whole run
//   lying where enemies die (orbs, coins, chests scattered over the arena).
//   After 30 s of play, 600 frames of 1/60 s are measured.
// endless: the "endless" scene with each level-10 hero, played to 5 and to
//   30 minutes of game time; 600 frames are measured at each. Then the crowd
//   is cut back to its size at 5 minutes (the enemies nearest the hero kept)
//   and 60 frames are measured, five times over: the cost of what the run
//   piled up over time, apart from the crowd, which the waves grow (tougher
//   enemies).
// pile: the "boss" scene with the Warrior standing still and no spawner
//   running, first bare, then with 2,000 resting orbs, 2,000 resting chests
//   and 2,000 fresh coins dropped away from the hero; 600 frames each. Prints
//   the frame, the extra cost of one resting pickup and the heap bytes one
//   takes (the loot of a long endless run is mostly such piles).
// One line per hero and scene:
//   hero=NAME scene=boss wave=5 frame_cpu_ms=X enemies=N pickups=M
// frame_cpu_ms is the mean process CPU time of one frame (worker threads
// included); enemies and pickups are counted at the end of the measurement.
// The hero's health is topped up before every frame so that a death does not
// stop the game halfway through the measurement.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(x)
#endif

#include "autopilot/Bot.h"
#include "app/Headless.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "enemies/EnemiesManager.h"
#include "hero/PlayerScript.h"
#include "progress/Heroes.h"
#include "progress/Names.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 60;

double CpuMs() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}


struct Lcg {
  uint32_t state = 4242;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state / 4294967296.0);
  }
};

json LevelTen(int characterInt) {
  return json{{"characterInt", characterInt}, {"warriorLevel", 10},  {"spearmanLevel22", 10},
              {"enchanterLevel", 10},         {"cyborgLevel2", 10}};
}

// A run's loot up to wave 5, where enemies died: scattered over the arena in
// small heaps.
void DropLoot() {
  struct Kind {
    const char* tmpl;
    int count;
  };
  const Kind kinds[] = {{"templates/pickups/orb", 890}, {"templates/pickups/coin", 250}, {"templates/pickups/chest", 50}};
  Lcg lcg;
  for (const Kind& k : kinds)
    for (int i = 0; i < k.count; ++i) {
      float x = -14.5f + lcg.Next() * 29, y = -7.5f + lcg.Next() * 15;
      x += (lcg.Next() - 0.5f) * 0.6f;
      Scene::Instantiate(TemplateRef{k.tmpl}, Vec3(x, y, 0), 0);
    }
}

size_t CountPickups() {
  size_t n = 0;
  for (GameObject* o : Scene::Objects()) {
    if (o->removed() || o->transform().parent()) continue;
    if (o->name == "Exp Orb" || o->name == "Coin" || o->name == "Chest") ++n;
  }
  return n;
}

void KeepHeroAlive() {
  if (PlayerScript* p = PlayerScript::instance.get()) p->health = std::max(p->health, p->maxhealth);
}

// Removes the enemies beyond the keep nearest to the hero.
void KeepNearestEnemies(size_t keep) {
  std::vector<GameObject*> enemies = Scene::FindAllWithTag("enemy");
  if (enemies.size() <= keep) return;
  PlayerScript* hero = PlayerScript::instance.get();
  const Vec3 at = hero ? hero->transform().position() : Vec3();
  auto dist = [&](GameObject* o) { return Distance(o->transform().position(), at); };
  std::stable_sort(enemies.begin(), enemies.end(), [&](GameObject* a, GameObject* b) { return dist(a) < dist(b); });
  for (size_t i = keep; i < enemies.size(); ++i) Scene::Remove(enemies[i]);
}

void Frames(Engine& e, Bot& bot, int n) {
  for (int i = 0; i < n; ++i) {
    KeepHeroAlive();
    bot.BeforeFrame(e);
    e.RunFrame(kDt);
  }
}

// label names the callgrind dump of these frames.
double Measure(Engine& e, Bot& bot, int n, const std::string& label) {
  double total = 0;
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < n; ++i) {
    KeepHeroAlive();
    bot.BeforeFrame(e);
    double t0 = CpuMs();
    e.RunFrame(kDt);
    total += CpuMs() - t0;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  CALLGRIND_DUMP_STATS_AT(label.c_str());
  return total / n;
}

void Census(const std::string& label) {
  if (!std::getenv("FH_BENCH_CENSUS")) return;
  std::map<std::string, int> byName;
  size_t all = 0;
  for (GameObject* o : Scene::Objects()) {
    if (o->removed()) continue;
    ++all;
    if (!o->transform().parent()) ++byName[o->name];
  }
  std::printf("census %s objects=%zu", label.c_str(), all);
  if (auto* ps = Engine::Current().GetSystem<PhysicsSystem>())
    std::printf(" bodies=%zu colliders=%zu touching_pairs=%zu", ps->bodyCount(), ps->liveColliderCount(),
                ps->touchingPairCount());
  for (auto& [name, n] : byName)
    if (n > 1) std::printf(" \"%s\"=%d", name.c_str(), n);
  std::printf("\n");
  std::fflush(stdout);
}

void Print(const char* hero, const char* scene, const std::string& when, double ms) {
  std::printf("hero=%s scene=%s %s frame_cpu_ms=%.3f enemies=%zu pickups=%zu\n", hero, scene, when.c_str(), ms,
              Scene::FindAllWithTag("enemy").size(), CountPickups());
  std::fflush(stdout);
}

void Boss(const HeroEntry& h) {
  EngineOptions o;
  o.headless = true;
  Engine e(o);
  PresetSettings(e, LevelTen(h.index), "bench_game");
  e.LoadSceneNow(names::boss);
  Bot bot({"stop", 1000, {}});
  Frames(e, bot, 2);  // the hero and the spawners start
  for (GameObject* obj : Scene::Objects())
    if (auto* m = obj->GetComponent<EnemiesManager>()) {
      m->wave = 5;
      m->waveTimer = 0;
      m->waveActive = true;
      m->active = true;
    }
  DropLoot();
  Frames(e, bot, 30 * 60);
  double ms = Measure(e, bot, 600, std::string("boss-") + h.name);
  Print(h.name, "boss", "wave=5", ms);
  Census(std::string("boss ") + h.name);
}

void Endless(const HeroEntry& h) {
  EngineOptions o;
  o.headless = true;
  Engine e(o);
  PresetSettings(e, LevelTen(h.index), "bench_game");
  e.LoadSceneNow(names::endless);
  Bot bot({"stop", 1000, {}});
  Frames(e, bot, 5 * 3600 - 600);
  double at5 = Measure(e, bot, 600, std::string("endless5-") + h.name);
  Print(h.name, "endless", "minutes=5", at5);
  Census(std::string("endless5 ") + h.name);
  const size_t crowdAt5 = Scene::FindAllWithTag("enemy").size();
  Frames(e, bot, 25 * 3600 - 600);
  double at30 = Measure(e, bot, 600, std::string("endless30-") + h.name);
  Print(h.name, "endless", "minutes=30", at30);
  Census(std::string("endless30 ") + h.name);
  // The run's state at 30 minutes with the crowd cut back to its size at 5
  // (the enemies nearest the hero kept): what the run piled up over time,
  // apart from a crowd that the waves' rules grow. Cut back five times, a
  // second of frames each, as the waves keep spawning.
  double same = 0;
  for (int round = 0; round < 5; ++round) {
    KeepNearestEnemies(crowdAt5);
    Frames(e, bot, 2);  // the cut enemies leave the scene, unmeasured
    same += Measure(e, bot, 60, std::string("endless30-crowd5-") + h.name) / 5;
  }
  Print(h.name, "endless", "minutes=30 crowd=as_at_5", same);
  std::printf("hero=%s endless_30_over_5=%.2f same_crowd_30_over_5=%.2f\n", h.name, at5 > 0 ? at30 / at5 : 0.0,
              at5 > 0 ? same / at5 : 0.0);
}

size_t HeapBytes() { return mallinfo2().uordblks; }

// The frame of a still scene (the hero alone, the wave managers off) with a
// pile of `count` copies of one pickup; with none it is the bare frame that
// the piles are measured against.
double Pile(const char* tmpl, const char* kind, int count, double bareMs) {
  EngineOptions o;
  o.headless = true;
  Engine e(o);
  PresetSettings(e, LevelTen(1), "bench_game");
  e.LoadSceneNow(names::boss);
  e.RunFrame(kDt);
  for (GameObject* obj : Scene::Objects())
    if (auto* m = obj->GetComponent<EnemiesManager>()) m->enabled = false;
  e.RunFrame(kDt);
  size_t before = HeapBytes();
  Lcg lcg;
  for (int i = 0; i < count;) {
    float x = -14.5f + lcg.Next() * 29, y = -7.5f + lcg.Next() * 15;
    if (x * x + y * y < 9) continue;  // clear of the hero at the origin
    Scene::Instantiate(TemplateRef{tmpl}, Vec3(x, y, 0), 0);
    ++i;
  }
  e.RunFrame(kDt);
  size_t bytes = HeapBytes() - before;
  for (int i = 0; i < 60; ++i) e.RunFrame(kDt);
  double total = 0;
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < 600; ++i) {
    KeepHeroAlive();
    double t0 = CpuMs();
    e.RunFrame(kDt);
    total += CpuMs() - t0;
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  CALLGRIND_DUMP_STATS_AT((std::string("pile-") + kind).c_str());
  double ms = total / 600;
  if (count == 0)
    std::printf("scene=boss pile=none frame_cpu_ms=%.4f\n", ms);
  else
    std::printf("scene=boss pile=%s count=%d frame_cpu_ms=%.4f ns_per_pickup=%.1f bytes_per_pickup=%zu\n", kind,
                count, ms, (ms - bareMs) * 1e6 / count, bytes / count);
  std::fflush(stdout);
  return ms;
}

void Piles() {
  double bare = Pile("", "none", 0, 0);
  Pile("templates/pickups/orb", "orb", 2000, bare);
  Pile("templates/pickups/chest", "chest", 2000, bare);
  Pile("templates/pickups/coin", "coin", 2000, bare);
}

}  // namespace
}  // namespace fh

int main(int argc, char** argv) {
  bool boss = true, endless = true, pile = false;
  std::string only;  // one hero's name, or all
  if (argc > 1) {
    std::string a = argv[1];
    if (a == "boss") endless = false;
    else if (a == "endless") boss = false;
    else if (a == "pile") boss = endless = false, pile = true;
    else {
      std::fprintf(stderr, "usage: %s [boss|endless [HERO]|pile]\n", argv[0]);
      return 2;
    }
    if (argc > 2) only = argv[2];
  }
  try {
    if (boss)
      for (const fh::HeroEntry& h : fh::kHeroRoster)
        if (only.empty() || only == h.name) fh::Boss(h);
    if (endless)
      for (const fh::HeroEntry& h : fh::kHeroRoster)
        if (only.empty() || only == h.name) fh::Endless(h);
    if (pile) fh::Piles();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "bench_game: %s\n", ex.what());
    return 1;
  }
  return 0;
}
