// libFuzzer target: bytes as a scene file, then as a template file copied
// into a scene, each loaded into a fresh headless engine that runs 3 frames.
// Faults that only show once behaviours tick (animation speeds, timers,
// physics) are reached here. Any input must either run or be refused with a
// DataError; nothing else may escape, crash or hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"

namespace {

std::filesystem::path Overlay() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("fh_fuzz_frames_" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "scenes");
    std::filesystem::create_directories(d / "templates");
    std::ofstream(d / "scenes/fuzz_copy.json") << R"({"objects": [{"template": "templates/fuzz"}]})";
    return d;
  }();
  return dir;
}

void LoadAndRun(const std::string& scene) {
  fh::EngineOptions o;
  o.headless = true;
  o.assetsOverlay = Overlay().string();
  fh::Engine engine(o);  // fresh per input: no state or cached file carries over
  try {
    engine.LoadSceneNow(scene);
    for (int frame = 0; frame < 3; ++frame) engine.RunFrame(1.0f / 60);
  } catch (const fh::DataError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* file : {"scenes/fuzz.json", "templates/fuzz.json"}) {
    std::ofstream out(Overlay() / file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  LoadAndRun("fuzz");
  LoadAndRun("fuzz_copy");
  return 0;
}
