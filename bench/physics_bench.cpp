// Our physics tick against a raw Box2D world with the same bodies, stepped
// the same number of times (600 ticks of 0.02 s). Each tick every ball is
// steered toward the arena's centre at 1 unit/s, so the crowd keeps pressing.
// After the runs, one line per N gives the ratio of our time to Box2D's.
//
//   build/bench_physics_bench
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

void BM_EnginePhysicsTick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fh::EngineOptions options;
  options.headless = true;
  fh::Engine e(options);
  for (const Box& b : kBoxes) {
    fh::GameObject* o = fh::Scene::Create("Wall");
    o->transform().localPosition = fh::Vec3(b.cx, b.cy, 0);
    o->AddComponent<fh::BoxCollider2D>()->size = {b.w, b.h};
  }
  std::vector<fh::Rigidbody2D*> balls;
  for (b2Vec2 p : Spawns(n)) {
    fh::GameObject* o = fh::Scene::Create("Ball");
    o->transform().localPosition = fh::Vec3(p.x, p.y, 0);
    balls.push_back(o->AddComponent<fh::Rigidbody2D>());
    o->AddComponent<fh::CircleCollider2D>()->radius = kR;
  }
  fh::PhysicsSystem& physics = *e.GetSystem<fh::PhysicsSystem>();
  for (auto _ : state) {
    for (fh::Rigidbody2D* rb : balls) {
      fh::Vec3 p = rb->transform().position();
      b2Vec2 v = Steer({p.x, p.y});
      rb->setVelocity({v.x, v.y});
    }
    physics.PhysicsStep(fh::Time::kFixedStep);
  }
  state.counters["touching_pairs"] = static_cast<double>(physics.touchingPairCount());
}

void BM_RawBox2DStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  b2World world(b2Vec2(0, 0));
  world.SetAllowSleeping(false);
  world.SetContinuousPhysics(false);
  for (const Box& b : kBoxes) {
    b2BodyDef def;
    def.position.Set(b.cx, b.cy);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(b.w / 2, b.h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 0;
    body->CreateFixture(&fd);
  }
  std::vector<b2Body*> balls;
  for (b2Vec2 p : Spawns(n)) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    def.position = p;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = kR;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0;
    body->CreateFixture(&fd);
    b2MassData md{1, b2Vec2(0, 0), 0};
    body->SetMassData(&md);
    balls.push_back(body);
  }
  for (auto _ : state) {
    for (b2Body* b : balls) b->SetLinearVelocity(Steer(b->GetPosition()));
    world.Step(fh::Time::kFixedStep, 8, 3);
  }
}

BENCHMARK(BM_EnginePhysicsTick)->Arg(500)->Arg(2000)->Arg(3000)->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBox2DStep)->Arg(500)->Arg(2000)->Arg(3000)->Iterations(kTicks)->Unit(benchmark::kMillisecond);

// Keeps the per-iteration times so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;  // "Engine/500" -> ms per tick
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      std::string name = r.benchmark_name();
      std::string arg = name.substr(name.find('/') + 1);
      arg = arg.substr(0, arg.find('/'));
      std::string kind = name.find("Engine") != std::string::npos ? "Engine" : "Raw";
      times[kind + "/" + arg] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"500", "2000", "3000"}) {
    auto a = reporter.times.find(std::string("Engine/") + n), b = reporter.times.find(std::string("Raw/") + n);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
    std::printf("N=%s engine_ms=%.3f raw_box2d_ms=%.3f ratio=%.3f\n", n, a->second, b->second, a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
