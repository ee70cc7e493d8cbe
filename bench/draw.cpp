// What the drawing costs on the CPU before SDL gets it: the render
// service's list of the sprites in view, each with its world pose, sorted
// into drawing order (RenderSystem::DrawList, the list Draw walks). In the
// "boss" scene with its arena (the floor, walls and grass are sprites of
// their own) and N resting pickups scattered over it, as after a few waves.
#include <benchmark/benchmark.h>

#include "app/Headless.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "enemies/EnemiesManager.h"
#include "progress/Names.h"

namespace fh {
namespace {

void BM_DrawListWithRestingPickups(benchmark::State& state) {
  Registry::Get().ResetShared();
  EngineOptions o;
  o.headless = true;
  Engine e(o);
  e.LoadSceneNow(names::boss);
  e.RunFrame(1.0f / 60);
  for (GameObject* obj : Scene::Objects())
    if (auto* m = obj->GetComponent<EnemiesManager>()) m->enabled = false;
  uint32_t seed = 4242;
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0f; };
  const char* kinds[] = {"templates/pickups/orb", "templates/pickups/orb", "templates/pickups/coin",
                         "templates/pickups/chest"};
  for (int i = 0; i < state.range(0); ++i)
    Scene::Instantiate(TemplateRef{kinds[i % 4]}, Vec3(-14.5f + next() * 29, -7.5f + next() * 15, 0), 0);
  for (int i = 0; i < 120; ++i) e.RunFrame(1.0f / 60);  // the pickups come to rest
  RenderSystem* rs = e.GetSystem<RenderSystem>();
  size_t drawn = 0;
  for (auto _ : state) {
    auto list = rs->DrawList(16.0f / 9);
    drawn = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_DrawListWithRestingPickups)->Arg(0)->Arg(500)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fh

BENCHMARK_MAIN();
