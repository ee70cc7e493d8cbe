// Loading and unloading a scene of many sprites: the time per sprite must
// stay flat from 10^4 to 10^6 (linear growth; the fitted complexity is
// printed as well), since leaving the render service's lists costs no search.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/AssetLoader.h"

namespace fh {
namespace {

namespace fs = std::filesystem;

// An overlay with scenes/sprites.json (n sprites in a row) and an empty scene.
fs::path SpriteScene(long n) {
  fs::path dir = fs::temp_directory_path() / ("fh_bench_unload_" + std::to_string(getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/empty.json") << R"({"objects": []})";
  std::ofstream out(dir / "scenes/sprites.json");
  out << R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "halfHeight": 5}]})";
  for (long i = 0; i < n; ++i)
    out << ",\n{\"name\": \"s" << i << "\", \"position\": [" << (i % 1000) * 0.1 << ", " << (i / 1000) * 0.1
        << ", 0], \"components\": [{\"type\": \"SpriteRenderer\", \"sprite\": \"icon_coin\", \"order\": " << (i % 7)
        << "}]}";
  out << "]}\n";
  return dir;
}

void BM_LoadAndUnloadSprites(benchmark::State& state) {
  const long n = state.range(0);
  const fs::path dir = SpriteScene(n);
  const int limit = AssetLoader::maxObjectsPerLoad;
  AssetLoader::maxObjectsPerLoad = static_cast<int>(n) + 1;
  {
    Registry::Get().ResetShared();
    EngineOptions o;
    o.headless = true;
    o.assetsOverlay = dir.string();
    Engine e(o);
    e.LoadSceneNow("sprites");  // once untimed: the parsed file is cached from then on
    e.LoadSceneNow("empty");
    for (auto _ : state) {
      e.LoadSceneNow("sprites");
      e.RunFrame(1.0f / 60);
      e.LoadSceneNow("empty");
      e.RunFrame(1.0f / 60);
    }
  }
  AssetLoader::maxObjectsPerLoad = limit;
  fs::remove_all(dir);
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadAndUnloadSprites)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fh

BENCHMARK_MAIN();
