// Runs the real game binary on the real "boss" scene with the scenarios
// tests/scenarios/hero_double_tap_*.json: taps on the screen while the
// ability charges, a tap once charged, another 0.33 s later and a third
// 0.1 s after that. Only the last pair is a double tap.
#include "tests/core/ScenarioRun.h"

namespace fh {
namespace {

using nlohmann::json;
using test::DumpComponent;
using test::DumpObject;

TEST(DoubleTapScenario, TapsOnTheScreenFireTheChargedAbilityOnlyAsADoubleTap) {
  struct Case { const char* file; const char* hero; const char* count; };
  const Case cases[] = {{"enchanter", "Enchanter", "enchanterDiscTimerCount"},
                        {"spearman", "Spearman", "spearmanTimerCount"}};
  for (const Case& c : cases) {
    test::ScenarioRun run(std::string("hero_double_tap_") + c.file);
    ASSERT_TRUE(run.ok()) << c.file << ": see " << run.stderrPath();

    json armed = run.Dump("armed.json"), fired = run.Dump("fired.json");
    const json* before = DumpObject(armed, c.hero);
    const json* after = DumpObject(fired, c.hero);
    ASSERT_TRUE(before && after) << c.file;
    EXPECT_GE((*DumpComponent(*before, "PlayerScript"))[c.count].get<float>(), 9) << c.file << ": charged, not fired";
    EXPECT_LT((*DumpComponent(*after, "PlayerScript"))[c.count].get<float>(), 0.1f) << c.file << ": fired";
    // The first-run hint stands while the charged ability waits, and goes when it fires.
    EXPECT_TRUE((*DumpObject(armed, "Double Tap Hint"))["active"].get<bool>()) << c.file;
    EXPECT_FALSE((*DumpObject(fired, "Double Tap Hint"))["active"].get<bool>()) << c.file;
    EXPECT_EQ(fired["settings"]["doubleTapHintShown"], 1);
    if (std::string(c.file) == "enchanter") {
      EXPECT_FALSE((*DumpObject(armed, "Disc"))["active"].get<bool>());
      EXPECT_TRUE((*DumpObject(fired, "Disc"))["active"].get<bool>());
      EXPECT_FALSE((*DumpObject(run.Dump("over.json"), "Disc"))["active"].get<bool>()) << "gone 4 s later";
    } else {
      EXPECT_EQ((*DumpComponent(*before, "Animator"))["triggers"]["spin"], 0);
      EXPECT_EQ((*DumpComponent(*after, "Animator"))["triggers"]["spin"], 1);
    }
  }
}

}  // namespace
}  // namespace fh
