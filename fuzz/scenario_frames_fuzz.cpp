// libFuzzer target: bytes as a scenario file, played headless in a fresh
// engine for up to 20 frames (its presets, scene, frame time and steps).
// Any input must either run or be refused with a DataError; nothing else may
// escape, crash or hang. Dumps go to /dev/null, never to a path of the input.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Headless.h"
#include "app/Options.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fh_fuzz_scenario_frames_" + std::to_string(getpid()) + ".json"))
          .string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fh::Scenario scenario;
  try {
    scenario = fh::LoadScenario(path);
  } catch (const fh::DataError&) {
    return 0;
  }
  for (fh::ScenarioStep& s : scenario.steps) {
    if (s.kind != "dump") continue;
    if (s.data.is_string()) s.data = "/dev/null";
    else s.data["path"] = "/dev/null";
  }
  fh::Options options;
  options.headless = true;
  options.frames = std::min(scenario.frames >= 0 ? scenario.frames : 20, 20);
  options.framesGiven = true;
  fh::EngineOptions eo;
  eo.headless = true;
  try {
    fh::Engine engine(eo);  // in-memory store
    fh::PresetSettings(engine, scenario.settings, path);
    engine.LoadSceneNow(scenario.scene.empty() ? "Menu" : scenario.scene);
    fh::RunHeadless(engine, options, scenario);
  } catch (const fh::DataError&) {
  }
  return 0;
}
