// Our physics tick against a raw Box2D world with the same bodies, stepped
// the same number of times (600 ticks of 0.02 s, the two worlds in turn).
// Each tick every ball is steered toward the arena's centre at 1 unit/s, so
// the crowd keeps pressing. Our tick is the engine's whole physics step:
// scene sync, Box2D step, pose write-back and contact bookkeeping.
// After the table, one line per N gives both times and their ratio.
//
//   build/bench_physics_bench
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RawBox2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace {

constexpr int kTicks = 600;
constexpr float kW = 40, kH = 24, kR = 0.3f;

struct Box {
  float cx, cy, w, h;
};
// Four walls and eight obstacles, as in the chase workload.
const std::vector<Box> kBoxes = {
    {-0.5f, 12, 1, 26}, {40.5f, 12, 1, 26}, {20, -0.5f, 42, 1}, {20, 24.5f, 42, 1},
    {6, 4, 4, 2},       {34, 4, 4, 2},      {6, 20, 4, 2},      {34, 20, 4, 2},
    {20, 12, 4, 3},     {11, 12, 2, 6},     {29, 12, 2, 6},     {20, 20.75f, 8, 1.5f},
};

// Ball start points: a fixed grid-free scatter (same for both worlds).
std::vector<b2Vec2> Spawns(int n) {
  std::vector<b2Vec2> out;
  uint32_t s = 12345;
  auto next = [&] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s / 4294967296.0);
  };
  while (static_cast<int>(out.size()) < n) {
    float x = kR + next() * (kW - 2 * kR), y = kR + next() * (kH - 2 * kR);
    bool inside = false;
    for (size_t i = 4; i < kBoxes.size(); ++i) {
      const Box& b = kBoxes[i];
      inside |= std::fabs(x - b.cx) < b.w / 2 + kR && std::fabs(y - b.cy) < b.h / 2 + kR;
    }
    if (!inside) out.push_back({x, y});
  }
  return out;
}

b2Vec2 Steer(b2Vec2 p) {
  b2Vec2 d(20 - p.x, 12 - p.y);
  float l = d.Length();
  return l > 1e-4f ? b2Vec2(d.x / l, d.y / l) : b2Vec2(0, 0);
}

// Our world: walls and balls as scene objects with colliders and bodies.
struct EngineWorld {
  fh::Engine engine{[] {
    fh::EngineOptions o;
    o.headless = true;
    return o;
  }()};
  std::vector<fh::Rigidbody2D*> balls;
  fh::PhysicsSystem* physics = nullptr;
  explicit EngineWorld(int n) {
    for (const Box& b : kBoxes) {
      fh::GameObject* o = fh::Scene::Create("Wall");
      o->transform().localPosition = fh::Vec3(b.cx, b.cy, 0);
      o->AddComponent<fh::BoxCollider2D>()->size = {b.w, b.h};
    }
    for (b2Vec2 p : Spawns(n)) {
      fh::GameObject* o = fh::Scene::Create("Ball");
      o->transform().localPosition = fh::Vec3(p.x, p.y, 0);
      balls.push_back(o->AddComponent<fh::Rigidbody2D>());
      o->AddComponent<fh::CircleCollider2D>()->radius = kR;
    }
    physics = engine.GetSystem<fh::PhysicsSystem>();
  }
  void Tick() {
    for (fh::Rigidbody2D* rb : balls) {
      fh::Vec3 p = rb->transform().position();
      b2Vec2 v = Steer({p.x, p.y});
      rb->setVelocity({v.x, v.y});
    }
    physics->PhysicsStep(fh::Time::kFixedStep);
  }
};

// The same bodies in a plain Box2D world with the engine's settings.
struct RawWorld {
  b2World world{b2Vec2(0, 0)};
  std::vector<b2Body*> balls;
  explicit RawWorld(int n) {
    raw::Configure(world);
    for (const Box& b : kBoxes) raw::AddBox(world, {b.cx, b.cy}, b.w, b.h);
    for (b2Vec2 p : Spawns(n)) balls.push_back(raw::AddBall(world, p, kR));
  }
  void Tick() {
    for (b2Body* b : balls) b->SetLinearVelocity(Steer(b->GetPosition()));
    world.Step(fh::Time::kFixedStep, 8, 3);
  }
};

using Clock = std::chrono::steady_clock;

// Both worlds tick in turn within one run, so that a busy machine slows both
// alike; the time reported is ours, the counters give both and the ratio.
void BM_PhysicsTickVsRawBox2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EngineWorld ours(n);
  RawWorld raw(n);
  double oursSec = 0, rawSec = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours.Tick();
    auto t1 = Clock::now();
    raw.Tick();
    auto t2 = Clock::now();
    oursSec += std::chrono::duration<double>(t1 - t0).count();
    rawSec += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double ticks = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = oursSec / ticks * 1e3;
  state.counters["raw_box2d_ms"] = rawSec / ticks * 1e3;
  state.counters["ratio"] = rawSec > 0 ? oursSec / rawSec : 0;
  state.counters["touching_pairs"] = static_cast<double>(ours.physics->touchingPairCount());
}

BENCHMARK(BM_PhysicsTickVsRawBox2D)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(3000)
    ->Iterations(kTicks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Prints one plain line per N after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::vector<std::string> lines;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      std::string name = r.benchmark_name();
      std::string arg = name.substr(name.find('/') + 1);
      arg = arg.substr(0, arg.find('/'));
      auto c = [&](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      char buf[160];
      std::snprintf(buf, sizeof buf, "N=%s engine_ms=%.3f raw_box2d_ms=%.3f ratio=%.3f", arg.c_str(), c("engine_ms"),
                    c("raw_box2d_ms"), c("ratio"));
      lines.push_back(buf);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (auto& l : reporter.lines) std::printf("%s\n", l.c_str());
  benchmark::Shutdown();
  return 0;
}
