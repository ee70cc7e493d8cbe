// libFuzzer target: bytes as a scenario file. Any input must either load or
// be refused with a DataError; nothing else may escape or crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fh_fuzz_scenario_" + std::to_string(getpid()) + ".json")).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    fh::Scenario s = fh::LoadScenario(path);
  } catch (const fh::DataError&) {
  }
  return 0;
}
