// The chase workload: N enemies with bodies re-planning every physics tick
// toward a hero walking a circle around eight obstacles, plus one weapon's
// closest-enemy search per tick, all through the engine's own components.
//
//   build/bench_chase                    both modes, N = 100, 500, 2000, 3000
//   build/bench_chase 500                both modes, one N
//   build/bench_chase replan 500 3000    one mode, some N
//   build/bench_chase threads=1 ...      the agents' path upkeep on one thread
//                                        (default: the engine's, 2 on 2 cores or more)
// Modes:
//   replan    every enemy plans a full path to the hero on every tick (the
//             workload as written, the same work as other engines are given);
//   corridor  the game's own agents: each keeps its Detour corridor, follows
//             the moving hero with it and plans a full path every 50 ticks.
// Prints one line per mode and N: milliseconds per tick (mean, median, 95th
// percentile over 600 ticks after 60 warm-up ticks), the enemies' mean
// distance to the hero at the start and at the end, the touching pairs of
// colliders at the end, and the threads that did share the path upkeep
// (1 for a crowd under 256 agents, which the engine keeps on one thread).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace fh {

constexpr float kArenaW = 40, kArenaH = 24, kR = 0.3f;
constexpr Vec2 kCentre{20, 12};
struct Rect {
  float left, top, w, h;
};
constexpr Rect kObstacles[] = {{4, 3, 4, 2},      {32, 3, 4, 2}, {4, 19, 4, 2}, {32, 19, 4, 2},
                               {18, 10.5f, 4, 3}, {10, 9, 2, 6}, {28, 9, 2, 6}, {16, 20, 8, 1.5f}};

// The target: a point walking a circle of radius 6 at 2 units/s.
class ChaseHero : public Behaviour {
 public:
  double angle = 0;
  void OnPhysicsTick() override {
    angle += 2.0 / 6.0 * Time::fixedDeltaTime();
    transform().localPosition =
        Vec3(kCentre.x + 6 * static_cast<float>(std::cos(angle)), kCentre.y + 6 * static_cast<float>(std::sin(angle)), 0);
  }
  static void Describe(TypeBuilder<ChaseHero>&) {}
};
FH_REGISTER(ChaseHero)

// Each enemy asks for a path to the hero's current position every tick.
class ChaseEnemy : public Behaviour {
 public:
  GameObject* hero = nullptr;
  NavAgent* agent = nullptr;
  void OnPhysicsTick() override { agent->SetDestination(hero->transform().position()); }
  static void Describe(TypeBuilder<ChaseEnemy>&) {}
};
FH_REGISTER(ChaseEnemy)

// One weapon: a linear closest-enemy search over the engine's listing.
class ChaseWeapon : public Behaviour {
 public:
  GameObject* hero = nullptr;
  GameObject* closest = nullptr;
  void OnPhysicsTick() override {
    Vec3 h = hero->transform().position();
    float best = 1e30f;
    closest = nullptr;
    for (GameObject* o : Scene::FindAllWithTag("enemy")) {
      float d = Distance(o->transform().position(), h);
      if (d < best) {
        best = d;
        closest = o;
      }
    }
  }
  static void Describe(TypeBuilder<ChaseWeapon>&) {}
};
FH_REGISTER(ChaseWeapon)

namespace {

struct Lcg {
  uint32_t state = 12345;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return state / 4294967296.0;
  }
};

bool InsideGrownObstacle(float x, float y) {
  for (const Rect& r : kObstacles)
    if (x >= r.left - kR && x < r.left + r.w + kR && y >= r.top - kR && y < r.top + r.h + kR) return true;
  return false;
}

// Objects are built, then adopted into the scene in one go (tags included).
struct Builder {
  std::vector<GameObject*> order;
  std::vector<std::unique_ptr<GameObject>> owned;
  GameObject* Add(const char* name, const char* tag, Vec2 at) {
    owned.push_back(std::make_unique<GameObject>());
    GameObject* o = owned.back().get();
    o->name = name;
    o->tag = tag;
    o->transform().localPosition = Vec3(at.x, at.y, 0);
    order.push_back(o);
    return o;
  }
  void Box(const char* name, Vec2 centre, Vec2 size, bool obstacle) {
    auto* b = Add(name, "", centre)->AddComponent<BoxCollider2D>();
    b->size = size;
    b->navObstacle = obstacle;
  }
};

double MeanDistance(const std::vector<GameObject*>& enemies, const GameObject& hero) {
  double sum = 0;
  Vec3 h = hero.transform().position();
  for (GameObject* o : enemies) sum += Distance(o->transform().position(), h);
  return enemies.empty() ? 0 : sum / enemies.size();
}

enum class Mode { Replan, Corridor };

void Run(Mode mode, int n, int threads) {
  EngineOptions options;
  options.headless = true;
  Engine e(options);
  auto* nav = e.GetSystem<NavigationSystem>();
  nav->replanInterval = mode == Mode::Replan ? 1 : 50;
  if (threads > 0) nav->threads = threads;
  Builder b;
  GameObject* hero = b.Add("Hero", "Player", {kCentre.x + 6, kCentre.y});
  hero->AddComponent<ChaseHero>();
  auto* surface = b.Add("Arena", "", {0, 0})->AddComponent<NavSurface>();
  surface->min = {0, 0};
  surface->max = {kArenaW, kArenaH};
  surface->agentRadius = kR;
  b.Box("WallLeft", {-0.5f, kArenaH / 2}, {1, kArenaH + 2}, false);
  b.Box("WallRight", {kArenaW + 0.5f, kArenaH / 2}, {1, kArenaH + 2}, false);
  b.Box("WallTop", {kArenaW / 2, -0.5f}, {kArenaW + 2, 1}, false);
  b.Box("WallBottom", {kArenaW / 2, kArenaH + 0.5f}, {kArenaW + 2, 1}, false);
  for (const Rect& r : kObstacles) b.Box("Obstacle", {r.left + r.w / 2, r.top + r.h / 2}, {r.w, r.h}, true);

  Lcg lcg;
  std::vector<GameObject*> enemies;
  for (int i = 0; i < n; ++i) {
    float x, y;
    do {
      x = kR + static_cast<float>(lcg.Next()) * (kArenaW - 2 * kR);
      y = kR + static_cast<float>(lcg.Next()) * (kArenaH - 2 * kR);
    } while (InsideGrownObstacle(x, y));
    GameObject* o = b.Add("Enemy", "enemy", {x, y});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->radius = kR;
    auto* agent = o->AddComponent<NavAgent>();
    agent->speed = 1;
    agent->acceleration = 0;  // moves at its speed at once
    agent->radius = kR;
    agent->updateRotation = false;
    agent->updateUpAxis = false;
    auto* chase = o->AddComponent<ChaseEnemy>();
    chase->hero = hero;
    chase->agent = agent;
    enemies.push_back(o);
  }
  b.Add("Weapon", "", {0, 0})->AddComponent<ChaseWeapon>()->hero = hero;
  e.Adopt(b.order, std::move(b.owned));

  const double distStart = MeanDistance(enemies, *hero);
  const float tick = Time::kFixedStep;  // one frame of this length runs exactly one physics tick
  for (int i = 0; i < 60; ++i) e.RunFrame(tick);
  std::vector<double> ms;
  ms.reserve(600);
  for (int i = 0; i < 600; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    e.RunFrame(tick);
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const double distEnd = MeanDistance(enemies, *hero);
  double mean = 0;
  for (double v : ms) mean += v;
  mean /= ms.size();
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double median = (sorted[299] + sorted[300]) / 2;
  const double p95 = sorted[static_cast<size_t>(std::ceil(0.95 * sorted.size())) - 1];
  // Touching body pairs at the end: the crowd's density drives the physics cost.
  const size_t pairs = e.GetSystem<PhysicsSystem>()->touchingPairCount();
  std::printf("mode=%s N=%d mean_ms=%.3f median_ms=%.3f p95_ms=%.3f mean_dist_start=%.3f mean_dist_end=%.3f touching_pairs_end=%zu threads=%d\n",
              mode == Mode::Replan ? "replan" : "corridor", n, mean, median, p95, distStart, distEnd, pairs,
              nav->threadsUsed());
  std::fflush(stdout);
}

}  // namespace
}  // namespace fh

int main(int argc, char** argv) {
  using fh::Mode;
  std::vector<int> ns;
  std::vector<Mode> modes;
  int threads = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("threads=", 0) == 0) {
      char* end = nullptr;
      long t = std::strtol(a.c_str() + 8, &end, 10);
      if (t < 1 || t > 64 || *end) {
        std::fprintf(stderr, "%s: threads must be a whole number from 1 to 64\n", argv[0]);
        return 2;
      }
      threads = static_cast<int>(t);
      continue;
    }
    if (a == "replan") {
      modes.push_back(Mode::Replan);
      continue;
    }
    if (a == "corridor") {
      modes.push_back(Mode::Corridor);
      continue;
    }
    char* end = nullptr;
    long n = std::strtol(argv[i], &end, 10);
    if (n <= 0 || n > 1000000 || *end) {
      std::fprintf(stderr,
                   "usage: %s [replan|corridor] [threads=K] [N ...]   (N: number of enemies, a positive whole number)\n",
                   argv[0]);
      return 2;
    }
    ns.push_back(static_cast<int>(n));
  }
  if (ns.empty()) ns = {100, 500, 2000, 3000};
  if (modes.empty()) modes = {Mode::Replan, Mode::Corridor};
  for (Mode m : modes)
    for (int n : ns) fh::Run(m, n, threads);
  return 0;
}
