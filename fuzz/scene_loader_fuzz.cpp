// libFuzzer target: bytes as a scene file and as a template file, built by
// the loader with every registered component. Any input must either build or
// be refused with a DataError; nothing else may escape or crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/AssetLoader.h"

namespace {

std::filesystem::path Overlay() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("fh_fuzz_scene_" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "scenes");
    std::filesystem::create_directories(d / "templates");
    return d;
  }();
  return dir;
}

fh::Engine& TheEngine() {
  static fh::Engine* engine = [] {
    fh::EngineOptions o;
    o.headless = true;
    o.assetsOverlay = Overlay().string();
    return new fh::Engine(o);  // lives as long as the process: the loader's facades need it
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheEngine();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* file : {"scenes/fuzz.json", "templates/fuzz.json"}) {
    std::ofstream out(Overlay() / file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // A fresh loader per input: nothing parsed before is cached.
  fh::AssetLoader loader(fh::AssetLoader::DefaultBuiltinDir(), Overlay().string());
  try {
    fh::BuiltTree scene = loader.BuildScene("fuzz");
  } catch (const fh::DataError&) {
  }
  try {
    fh::BuiltTree copy = loader.BuildTemplate("templates/fuzz");
  } catch (const fh::DataError&) {
  }
  return 0;
}
