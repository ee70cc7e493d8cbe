// Frame cost of the engine core: many behaviours ticking and many routines
// waiting. (The store's per-frame cost is in store_bench.cpp.)
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace fh {

class BenchTicker : public Behaviour {
 public:
  float acc = 0;
  void OnTick() override { acc += Time::deltaTime(); }
  void OnLateTick() override { acc *= 0.999f; }
  void OnPhysicsTick() override { acc += 0.001f; }
  Routine WaitLong() { co_await WaitSeconds(1e9f); }
  static void Describe(TypeBuilder<BenchTicker>& t) { t.field("acc", &BenchTicker::acc); }
};
FH_REGISTER(BenchTicker)

namespace {

void BM_FrameWithBehavioursAndRoutines(benchmark::State& state) {
  Registry::Get().ResetShared();
  EngineOptions o;
  o.headless = true;
  Engine e(o);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* b = Scene::Create("b" + std::to_string(i))->AddComponent<BenchTicker>();
    StartRoutine(*b, b->WaitLong());
  }
  e.RunFrame(1.0f / 60);
  for (auto _ : state) e.RunFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithBehavioursAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fh

BENCHMARK_MAIN();
