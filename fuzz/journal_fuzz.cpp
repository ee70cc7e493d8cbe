// libFuzzer target: bytes as a run journal. Any input must either parse or
// be refused with a DataError; nothing else may escape or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/journal/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    fh::Journal j = fh::Journal::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const fh::DataError&) {
  }
  return 0;
}
