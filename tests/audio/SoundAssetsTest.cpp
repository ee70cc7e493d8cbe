#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/Audio.h"
#include "tools/sound/Sounds.h"

namespace fh {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const fs::path kSounds = fs::path(FH_SOURCE_ASSETS) / "sounds";

// The committed files are what tools/sound/make_sounds.sh makes. Samples may
// differ by one step of rounding where a compiler evaluates the maths a
// little differently; anything more means the files were not regenerated.
TEST(SoundAssets, GeneratorReproducesTheCommittedFiles) {
  for (const auto& s : synth::SoundBank()) {
    std::string made = synth::MakeWav(s);
    std::string disk = ReadFile(kSounds / s.file);
    ASSERT_EQ(disk.size(), made.size()) << s.file << ": run tools/sound/make_sounds.sh";
    ASSERT_EQ(disk.substr(0, 44), made.substr(0, 44)) << s.file;
    int worst = 0;
    for (size_t i = 44; i + 1 < disk.size(); i += 2) {
      int a = int16_t(uint8_t(disk[i]) | uint8_t(disk[i + 1]) << 8);
      int b = int16_t(uint8_t(made[i]) | uint8_t(made[i + 1]) << 8);
      worst = std::max(worst, std::abs(a - b));
    }
    EXPECT_LE(worst, 1) << s.file << ": run tools/sound/make_sounds.sh";
  }
}

// Every file in assets/sounds is generated, short (the music excepted) and
// readable by the engine.
TEST(SoundAssets, EveryFileIsAGeneratedShortMonoWav) {
  std::set<std::string> generated;
  for (const auto& s : synth::SoundBank()) generated.insert(s.file);
  int files = 0;
  for (auto& entry : fs::directory_iterator(kSounds)) {
    std::string name = entry.path().filename().string();
    ++files;
    EXPECT_TRUE(generated.count(name)) << name << " is not made by tools/sound";
    std::string bytes = ReadFile(entry.path());
    float seconds = WavDuration(bytes, name);
    if (name == "music_loop.wav") {
      EXPECT_GE(seconds, 16);
      EXPECT_LE(seconds, 30);
    } else {
      EXPECT_GT(seconds, 0.03f) << name;
      EXPECT_LE(seconds, 2.0f) << name;
    }
  }
  EXPECT_EQ(files, int(generated.size()));
}

}  // namespace
}  // namespace fh
