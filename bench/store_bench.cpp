// Cost of the game's per-frame settings writes: every owner of a stored value
// writes it on every frame tick, then the engine commits once per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace {

constexpr int kKeys = 20;

struct Profile {
  std::string dir;
  Profile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fhstore-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    dir = mkdtemp(buf.data()) ? buf.data() : "";
  }
  ~Profile() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

std::vector<std::string> Keys() {
  // The game's real keys and a few more, to make twenty.
  std::vector<std::string> keys = {"characterInt",    "warriorXP",       "warriorXPMax",     "warriorLevel",
                                   "enchanterXP",     "enchanterXPMax",  "enchanterLevel",   "cyborgXP2",
                                   "cyborgXPMax2",    "cyborgLevel2",    "spearmanXP22",     "spearmanXPMax22",
                                   "spearmanLevel22", "coinAmount",      "enchantress22222", "spearman22222",
                                   "GameLanguage",    "musicVolume",     "SFXVolume",        "frameRate"};
  return keys;
}

// `changing` of the twenty keys get a new value every frame.
void Frame(fh::SettingsStore& s, const std::vector<std::string>& keys, int frame, int changing) {
  for (int i = 0; i < kKeys; ++i) {
    int v = i < changing ? frame : i;
    if (i >= 17 && i < 19)
      s.SetFloat(keys[i], static_cast<float>(v));
    else if (i == 16)
      s.SetString(keys[i], i < changing ? std::to_string(frame) : "en");
    else
      s.SetInt(keys[i], v);
  }
  s.Commit();
}

void BM_StoreFrame(benchmark::State& state) {
  int changing = static_cast<int>(state.range(0));
  Profile profile;
  fh::SettingsStore store(profile.dir);
  std::vector<std::string> keys = Keys();
  int frame = 0;
  Frame(store, keys, frame++, kKeys);
  for (auto _ : state) Frame(store, keys, frame++, changing);
  state.SetLabel(std::to_string(changing) + " of 20 keys change per frame");
}
BENCHMARK(BM_StoreFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
