// The chase workload: N enemies with bodies chasing a hero that walks a
// circle around eight obstacles, plus one weapon's closest-enemy search per
// tick, run twice side by side: through the engine's own components, and
// raw, the same bodies, agents and queries driven straight on Box2D and
// Detour (the same mesh, built once by the engine's builder before the
// clock starts). The two take their ticks in turn, so a busy machine slows
// both alike.
//
//   build/bench_chase                    both modes, N = 100, 500, 2000, 3000
//   build/bench_chase 500                both modes, one N
//   build/bench_chase replan 500 3000    one mode, some N
// Modes:
//   replan    every enemy plans a full path to the hero on every tick (the
//             workload as written, the same work as other engines are given);
//   corridor  the game's own agents: each keeps its Detour corridor, follows
//             the moving hero with it and plans a full path every 50 ticks.
// Prints one line per mode and N: milliseconds per tick through the engine
// (mean, median, 95th percentile over 600 ticks after 60 warm-up ticks), the
// enemies' mean distance to the hero at the start and at the end, the
// touching pairs of colliders at the end; then the raw run's median, mean,
// distance and pairs, and the engine's median over the raw one.
#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/RawBox2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshImpl.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace fh {

constexpr float kArenaW = 40, kArenaH = 24, kR = 0.3f;
constexpr Vec2 kCentre{20, 12};
constexpr float kSpeed = 1;  // the enemies' speed, reached at once
struct Rect {
  float left, top, w, h;
};
constexpr Rect kObstacles[] = {{4, 3, 4, 2},      {32, 3, 4, 2}, {4, 19, 4, 2}, {32, 19, 4, 2},
                               {18, 10.5f, 4, 3}, {10, 9, 2, 6}, {28, 9, 2, 6}, {16, 20, 8, 1.5f}};
constexpr Rect kWalls[] = {{-1, -1, 1, kArenaH + 2},
                           {kArenaW, -1, 1, kArenaH + 2},
                           {-1, -1, kArenaW + 2, 1},
                           {-1, kArenaH, kArenaW + 2, 1}};

Vec2 CentreOf(const Rect& r) { return {r.left + r.w / 2, r.top + r.h / 2}; }

// The target walks a circle of radius 6 at 2 units/s.
Vec2 HeroAt(double angle) {
  return {kCentre.x + 6 * static_cast<float>(std::cos(angle)), kCentre.y + 6 * static_cast<float>(std::sin(angle))};
}
constexpr double kHeroTurn = 2.0 / 6.0;  // radians per second

class ChaseHero : public Behaviour {
 public:
  double angle = 0;
  void OnPhysicsTick() override {
    angle += kHeroTurn * Time::fixedDeltaTime();
    const Vec2 p = HeroAt(angle);
    transform().localPosition = Vec3(p.x, p.y, 0);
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

std::vector<Vec2> Spawns(int n) {
  Lcg lcg;
  std::vector<Vec2> out;
  while (static_cast<int>(out.size()) < n) {
    const float x = kR + static_cast<float>(lcg.Next()) * (kArenaW - 2 * kR);
    const float y = kR + static_cast<float>(lcg.Next()) * (kArenaH - 2 * kR);
    if (!InsideGrownObstacle(x, y)) out.push_back({x, y});
  }
  return out;
}

double MeanDistance(const std::vector<Vec2>& enemies, Vec2 hero) {
  double sum = 0;
  for (Vec2 p : enemies) sum += (p - hero).length();
  return enemies.empty() ? 0 : sum / enemies.size();
}

enum class Mode { Replan, Corridor };
int ReplanInterval(Mode m) { return m == Mode::Replan ? 1 : 50; }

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
  void Box(const char* name, const Rect& r, bool obstacle) {
    auto* b = Add(name, "", CentreOf(r))->AddComponent<BoxCollider2D>();
    b->size = {r.w, r.h};
    b->navObstacle = obstacle;
  }
};

// The workload through the engine's scene, components and services.
struct EngineChase {
  Engine e{[] {
    EngineOptions options;
    options.headless = true;
    return options;
  }()};
  GameObject* hero = nullptr;
  std::vector<GameObject*> enemies;

  EngineChase(Mode mode, int n) {
    e.GetSystem<NavigationSystem>()->replanInterval = ReplanInterval(mode);
    Builder b;
    hero = b.Add("Hero", "Player", HeroAt(0));
    hero->AddComponent<ChaseHero>();
    auto* surface = b.Add("Arena", "", {0, 0})->AddComponent<NavSurface>();
    surface->min = {0, 0};
    surface->max = {kArenaW, kArenaH};
    surface->agentRadius = kR;
    for (const Rect& r : kWalls) b.Box("Wall", r, false);
    for (const Rect& r : kObstacles) b.Box("Obstacle", r, true);
    for (Vec2 at : Spawns(n)) {
      GameObject* o = b.Add("Enemy", "enemy", at);
      o->AddComponent<Rigidbody2D>();
      o->AddComponent<CircleCollider2D>()->radius = kR;
      auto* agent = o->AddComponent<NavAgent>();
      agent->speed = kSpeed;
      agent->acceleration = 0;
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
  }
  // One frame of this length runs exactly one physics tick.
  void Tick() { e.RunFrame(Time::kFixedStep); }
  double Distance() const {
    std::vector<Vec2> at;
    for (GameObject* o : enemies) at.push_back(o->transform().position().xy());
    return MeanDistance(at, hero->transform().position().xy());
  }
  size_t TouchingPairs() { return e.GetSystem<PhysicsSystem>()->touchingPairCount(); }
};

// The same workload on a plain Box2D world and Detour's query and path
// corridors: what a program using the two libraries directly does per tick.
struct RawChase {
  struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  struct Agent {
    b2Body* body;
    dtPathCorridor corridor;
    bool planned = false;
    float request[3] = {0, 0, 0};
    unsigned phase;
  };
  Mode mode;
  b2World world{b2Vec2(0, 0)};
  std::unique_ptr<NavMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query{dtAllocNavMeshQuery()};
  dtQueryFilter filter;
  float extents[3] = {kArenaW + 1, 2, kArenaH + 1};
  std::vector<std::unique_ptr<Agent>> agents;
  double heroAngle = 0;
  Vec2 hero = HeroAt(0);
  b2Body* closest = nullptr;
  long long tick = 0;

  RawChase(Mode m, int n) : mode(m) {
    raw::Configure(world);
    NavMeshInput in;
    in.min = {0, 0};
    in.max = {kArenaW, kArenaH};
    in.agentRadius = kR;
    for (const Rect& r : kObstacles)
      in.obstacles.push_back({{r.left, r.top}, {r.left + r.w, r.top}, {r.left + r.w, r.top + r.h}, {r.left, r.top + r.h}});
    std::string error;
    mesh = NavMesh::Build(in, error);
    if (!mesh || !query || dtStatusFailed(query->init(mesh->impl().mesh.get(), 4096))) {
      std::fprintf(stderr, "cannot build the raw chase's mesh: %s\n", error.c_str());
      std::exit(1);
    }
    for (const Rect& r : kWalls) raw::AddBox(world, {CentreOf(r).x, CentreOf(r).y}, r.w, r.h);
    for (const Rect& r : kObstacles) raw::AddBox(world, {CentreOf(r).x, CentreOf(r).y}, r.w, r.h);
    for (Vec2 at : Spawns(n)) {
      auto a = std::make_unique<Agent>();
      a->body = raw::AddBall(world, {at.x, at.y}, kR);
      a->corridor.init(256);
      a->phase = static_cast<unsigned>(agents.size());
      agents.push_back(std::move(a));
    }
  }

  dtPolyRef Nearest(const float* p, float* out) const {
    dtPolyRef ref = 0;
    query->findNearestPoly(p, extents, &filter, &ref, out);
    return ref;
  }

  void Tick() {
    const float dt = Time::kFixedStep;
    heroAngle += kHeroTurn * dt;
    hero = HeroAt(heroAngle);
    float best = 1e30f;
    for (auto& a : agents) {
      const b2Vec2 p = a->body->GetPosition();
      const float d = std::hypot(p.x - hero.x, p.y - hero.y);
      if (d < best) {
        best = d;
        closest = a->body;
      }
    }
    world.Step(dt, 8, 3);

    tick++;
    float goal[3] = {hero.x, 0, hero.y}, target[3];
    const dtPolyRef targetRef = Nearest(goal, target);
    for (auto& a : agents) {
      dtPathCorridor& cor = a->corridor;
      const b2Vec2 bp = a->body->GetPosition();
      float pos[3] = {bp.x, 0, bp.y};
      if (!cor.getPathCount()) {
        float np[3];
        cor.reset(Nearest(pos, np), np);
      } else if (!dtVequal(pos, cor.getPos())) {
        cor.movePosition(pos, query.get(), &filter);
        const float lost = 2 * kR + 0.5f;
        if (dtVdist2DSqr(cor.getPos(), pos) > lost * lost) {
          float np[3];
          cor.reset(Nearest(pos, np), np);
          a->planned = false;
        }
      }
      bool replan = !a->planned || (tick + a->phase) % ReplanInterval(mode) == 0;
      if (!replan && !dtVequal(target, a->request)) {
        cor.moveTargetPosition(target, query.get(), &filter);
        if (dtVdist2DSqr(cor.getTarget(), target) > 1e-6f) replan = true;
        else dtVcopy(a->request, target);
      }
      if (replan) {
        dtPolyRef path[255];
        int n = 0;
        query->findPath(cor.getFirstPoly(), targetRef, cor.getPos(), target, &filter, path, &n, 255);
        if (n > 0) {
          float end[3];
          dtVcopy(end, target);
          if (path[n - 1] != targetRef) query->closestPointOnPoly(path[n - 1], target, end, nullptr);
          cor.setCorridor(end, path, n);
        }
        dtVcopy(a->request, target);
        a->planned = true;
      }
      float corners[4 * 3];
      unsigned char flags[4];
      dtPolyRef polys[4];
      const int nc = cor.findCorners(corners, flags, polys, 4, query.get(), &filter);
      if (nc > 1 && (tick + a->phase) % 4 == 0) cor.optimizePathVisibility(&corners[3], 30 * kR, query.get(), &filter);
      // Toward the next corner, and back onto the mesh when pushed off it.
      b2Vec2 v(0, 0);
      if (nc > 0) {
        b2Vec2 dir(corners[0] - pos[0], corners[2] - pos[2]);
        const float len = dir.Length();
        if (len > 1e-6f) v = (kSpeed / len) * dir;
      }
      b2Vec2 back(cor.getPos()[0] - pos[0], cor.getPos()[2] - pos[2]);
      const float off = back.Length();
      if (off > 1e-3f) {
        v += (std::min(kSpeed, off / 0.25f) / off) * back;
        const float l = v.Length();
        if (l > kSpeed) v *= kSpeed / l;
      }
      a->body->SetLinearVelocity(v);
    }
  }
  double Distance() const {
    std::vector<Vec2> at;
    for (auto& a : agents) at.push_back({a->body->GetPosition().x, a->body->GetPosition().y});
    return MeanDistance(at, hero);
  }
  size_t TouchingPairs() { return raw::TouchingPairs(world); }
};

struct Stats {
  std::vector<double> ms;
  void Add(double v) { ms.push_back(v); }
  double Mean() const {
    double sum = 0;
    for (double v : ms) sum += v;
    return ms.empty() ? 0 : sum / ms.size();
  }
  double Quantile(double q) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<size_t>(std::ceil(q * sorted.size())) - 1];
  }
  double Median() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t h = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[h] : (sorted[h - 1] + sorted[h]) / 2;
  }
};

void Run(Mode mode, int n) {
  EngineChase engine(mode, n);
  RawChase raw(mode, n);
  const double distStart = engine.Distance();
  for (int i = 0; i < 60; ++i) {
    engine.Tick();
    raw.Tick();
  }
  using Clock = std::chrono::steady_clock;
  Stats ours, theirs;
  for (int i = 0; i < 600; ++i) {
    const auto t0 = Clock::now();
    engine.Tick();
    const auto t1 = Clock::now();
    raw.Tick();
    const auto t2 = Clock::now();
    ours.Add(std::chrono::duration<double, std::milli>(t1 - t0).count());
    theirs.Add(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::printf(
      "mode=%s N=%d mean_ms=%.3f median_ms=%.3f p95_ms=%.3f mean_dist_start=%.3f mean_dist_end=%.3f "
      "touching_pairs_end=%zu raw_median_ms=%.3f raw_mean_ms=%.3f raw_mean_dist_end=%.3f raw_touching_pairs_end=%zu "
      "engine_over_raw=%.3f\n",
      mode == Mode::Replan ? "replan" : "corridor", n, ours.Mean(), ours.Median(), ours.Quantile(0.95), distStart,
      engine.Distance(), engine.TouchingPairs(), theirs.Median(), theirs.Mean(), raw.Distance(), raw.TouchingPairs(),
      ours.Median() / theirs.Median());
  std::fflush(stdout);
}

}  // namespace
}  // namespace fh

int main(int argc, char** argv) {
  using fh::Mode;
  std::vector<int> ns;
  std::vector<Mode> modes;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
      std::fprintf(stderr, "usage: %s [replan|corridor] [N ...]   (N: number of enemies, a positive whole number)\n",
                   argv[0]);
      return 2;
    }
    ns.push_back(static_cast<int>(n));
  }
  if (ns.empty()) ns = {100, 500, 2000, 3000};
  if (modes.empty()) modes = {Mode::Replan, Mode::Corridor};
  for (Mode m : modes)
    for (int n : ns) fh::Run(m, n);
  return 0;
}
