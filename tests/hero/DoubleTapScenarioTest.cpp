// Runs the real game binary on the real "boss" scene with the scenarios
// tests/scenarios/hero_double_tap_*.json: taps on the screen while the
// ability charges, a tap once charged, another 0.33 s later and a third
// 0.1 s after that. Only the last pair is a double tap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

const json* Named(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}
const json* Component(const json& o, const std::string& type) {
  for (const json& c : o["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(DoubleTapScenario, TapsOnTheScreenFireTheChargedAbilityOnlyAsADoubleTap) {
  struct Case { const char* file; const char* hero; const char* count; };
  const Case cases[] = {{"enchanter", "Enchanter", "enchanterDiscTimerCount"},
                        {"spearman", "Spearman", "spearmanTimerCount"}};
  for (const Case& c : cases) {
    fs::path dir = fs::path(testing::TempDir()) / (std::string("fh_double_tap_") + c.file);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path scenario = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / (std::string("hero_double_tap_") + c.file + ".json");
    std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile --scenario '" +
                      scenario.string() + "' --dump end.json 2> stderr.txt";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << c.file << ": see " << (dir / "stderr.txt");

    json armed = ReadJson(dir / "armed.json"), fired = ReadJson(dir / "fired.json");
    const json* before = Named(armed, c.hero);
    const json* after = Named(fired, c.hero);
    ASSERT_TRUE(before && after) << c.file;
    EXPECT_GE((*Component(*before, "PlayerScript"))[c.count].get<float>(), 9) << c.file << ": charged, not fired";
    EXPECT_LT((*Component(*after, "PlayerScript"))[c.count].get<float>(), 0.1f) << c.file << ": fired";
    // The first-run hint stands while the charged ability waits, and goes when it fires.
    EXPECT_TRUE((*Named(armed, "Double Tap Hint"))["active"].get<bool>()) << c.file;
    EXPECT_FALSE((*Named(fired, "Double Tap Hint"))["active"].get<bool>()) << c.file;
    EXPECT_EQ(fired["settings"]["doubleTapHintShown"], 1);
    if (std::string(c.file) == "enchanter") {
      EXPECT_FALSE((*Named(armed, "Disc"))["active"].get<bool>());
      EXPECT_TRUE((*Named(fired, "Disc"))["active"].get<bool>());
      EXPECT_FALSE((*Named(ReadJson(dir / "over.json"), "Disc"))["active"].get<bool>()) << "gone 4 s later";
    } else {
      EXPECT_EQ((*Component(*before, "Animator"))["triggers"]["spin"], 0);
      EXPECT_EQ((*Component(*after, "Animator"))["triggers"]["spin"], 1);
    }
  }
}

}  // namespace
