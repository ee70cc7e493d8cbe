// Runs the real game binary on the "endless" scene for 20 minutes of game
// time (tests/scenarios/endless_20min.json: a level-10 Warrior preset in the
// store, English first, Turkish chosen at minute 10), played by the
// autopilot through the player's own input. Dumps every four minutes show
// the waves going on, the banner in both languages and the clock running.
#include <vector>

#include "tests/core/ScenarioRun.h"

namespace {

using nlohmann::json;
using fh::test::ReadDump;

std::string TextOf(const json& dump, const std::string& object) {
  for (const json& o : dump["objects"])
    if (o["name"] == object)
      for (const json& c : o["components"])
        if (c["type"] == "Text") return c["text"].get<std::string>();
  return "(no " + object + ")";
}

TEST(EndlessRunScenario, TwentyMinutesReachWaveFourWithBannersInBothLanguagesAndARunningClock) {
  const auto dir = fh::test::ProcessFolder("endless_run");
  ASSERT_EQ(std::system(fh::test::ScenarioCommand(dir, "endless_20min", "--bot").c_str()), 0)
      << "see " << (dir / "stderr.txt");

  struct Sample { int minute; float wave; std::string banner, clock; };
  std::vector<Sample> samples;
  for (int minute = 4; minute <= 20; minute += 4) {
    char name[32];
    std::snprintf(name, sizeof name, "endless_%02dmin.json", minute);
    json d = ReadDump(dir / name);
    ASSERT_TRUE(d.is_object()) << name;
    EXPECT_EQ(d["scene"], "endless");
    EXPECT_FALSE(d["shared"]["PlayerScript"]["death"].get<bool>()) << name << ": the hero is alive";
    samples.push_back({minute, d["shared"]["EndlessEnemiesManager"]["publicWaveFloat"].get<float>(),
                       TextOf(d, "Wave Text"), TextOf(d, "Timer Text")});
  }
  bool english = false, turkish = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    // The clock shows the time at the start of the frame: a frame short of the minute.
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:59", s.minute - 1);
    EXPECT_EQ(s.clock, expected) << "minute " << s.minute;
    if (i > 0) {
      EXPECT_GE(s.wave, samples[i - 1].wave);
    }
    const std::string number = std::to_string(static_cast<int>(s.wave));
    if (s.minute < 10) {
      EXPECT_EQ(s.banner, "Wave " + number) << "minute " << s.minute;
      english = true;
    } else if (s.banner.rfind("dalga ", 0) == 0) {
      EXPECT_EQ(s.banner, "dalga " + number) << "minute " << s.minute;
      turkish = true;
    }
  }
  EXPECT_GE(samples.back().wave, 4) << "wave 4 or later by minute 20";
  EXPECT_TRUE(english && turkish) << "a banner in each language";
}

}  // namespace
