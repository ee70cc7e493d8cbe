// The real game binary, headless, on tests/scenarios/bot_menu_* and
// attract_*: the bot leaves the menu through its buttons, and the attract
// mode's demo comes up after the idle time, goes at a tap and leaves the
// player's store as it was, in memory and on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRun {
  fs::path dir;
  int status = -1;
  GameRun(const std::string& scenario, const std::string& flags) {
    dir = fs::path(testing::TempDir()) / ("fh_" + scenario);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / (scenario + ".json");
    const std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile " + flags +
                            " --scenario '" + file.string() + "' --dump end.json 2> stderr.txt";
    const int rc = std::system(cmd.c_str());
    if (WIFEXITED(rc)) status = WEXITSTATUS(rc);
  }
  json Dump(const std::string& name) const {
    std::ifstream in(dir / (name + ".json"));
    return json::parse(in);
  }
  // `fourheroes settings get KEY` on the run's profile: what reached the disk.
  std::string OnDisk(const std::string& key) const {
    const std::string cmd = std::string(FH_BINARY) + " settings get " + key + " --profile '" + (dir / "profile").string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
};

bool Active(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return o["active"].get<bool>();
  return false;
}

TEST(BotMenuScenario, TheBotOpensTheModesPanelAndPicksItsHero) {
  GameRun r("bot_menu_endless", "--bot --bot-mode endless --bot-hero enchanter");
  ASSERT_EQ(r.status, 0) << "see " << (r.dir / "stderr.txt");
  const json panel = r.Dump("01_panel");
  EXPECT_EQ(panel["scene"], "Menu");
  EXPECT_TRUE(Active(panel, "Endless Panel")) << "its first press opened the endless panel";
  const json end = r.Dump("end");
  EXPECT_EQ(end["scene"], "endless");
  EXPECT_EQ(end["settings"]["characterInt"], 3) << "the Enchanter's select button";
}

TEST(AttractScenario, IdleMenuPlaysADemoThatATapEndsAndThatLeavesNoProgress) {
  GameRun r("attract_idle_touch", "--attract");
  ASSERT_EQ(r.status, 0) << "see " << (r.dir / "stderr.txt");
  const json preset = {{"coinAmount", 777}, {"warriorLevel", 3}, {"warriorXP", 12},
                       {"warriorXPMax", 140}, {"characterInt", 4}, {"GameLanguage", "tr"}};

  const json idle = r.Dump("01_idle");
  EXPECT_EQ(idle["scene"], "Menu");
  EXPECT_FALSE(idle["attract"]["demo"].get<bool>()) << "19 s idle: not yet";

  const json demo = r.Dump("02_demo");
  EXPECT_TRUE(demo["attract"]["demo"].get<bool>());
  EXPECT_EQ(demo["scene"], "boss");
  EXPECT_TRUE(Active(demo, "Demo Overlay"));
  EXPECT_GT(demo["attract"]["lastDemo"]["kills"].get<int>(), 0) << "the bot plays";
  EXPECT_EQ(demo["settings"]["characterInt"], 1) << "the demo's choice lands in its own copy of the store";

  const json back = r.Dump("03_back");
  EXPECT_EQ(back["scene"], "Menu") << "one frame after the tap";
  EXPECT_FALSE(back["attract"]["demo"].get<bool>());
  EXPECT_FALSE(Active(back, "Demo Overlay"));
  for (auto& [key, value] : preset.items()) {
    EXPECT_EQ(back["settings"][key], value) << key;
    EXPECT_EQ(r.OnDisk(key), value.is_string() ? value.get<std::string>() : value.dump()) << key << " on disk";
  }
}

// A panel open on the title is the player reading, not idle; the tap that
// ends a demo lands nowhere (here on the standard mode's button).
TEST(AttractScenario, OnlyTheBareTitleIsIdleAndTheTapThatEndsADemoPressesNothing) {
  GameRun r("attract_panel_open", "--attract");
  ASSERT_EQ(r.status, 0) << "see " << (r.dir / "stderr.txt");
  const json panel = r.Dump("01_panel");
  EXPECT_FALSE(panel["attract"]["demo"].get<bool>()) << "25 s with the settings open";
  EXPECT_TRUE(Active(panel, "Settings Panel"));
  const json demo = r.Dump("02_demo");
  EXPECT_TRUE(demo["attract"]["demo"].get<bool>()) << "20 s of the bare title after the panel closed";
  const json back = r.Dump("03_back");
  EXPECT_EQ(back["scene"], "Menu");
  EXPECT_FALSE(back["attract"]["demo"].get<bool>());
  EXPECT_FALSE(Active(back, "Standard Panel")) << "the tap under which the standard button lay";
}

TEST(AttractScenario, WatchTheBotStartsADemoWhenIdleDemosAreOff) {
  GameRun r("attract_watch_button", "--attract --attract-idle 0");
  ASSERT_EQ(r.status, 0) << "see " << (r.dir / "stderr.txt");
  EXPECT_TRUE(r.Dump("01_demo")["attract"]["demo"].get<bool>());
}

// "watch last run": offered once a run has ended, it plays that run's
// journal on a copy of the store under "REPLAY", and a tap brings the
// title back with the player's store as it was.
TEST(AttractScenario, WatchLastRunReplaysTheEndedRunOnACopyAndATapEndsIt) {
  GameRun r("attract_watch_last_run", "--attract --attract-idle 0");
  ASSERT_EQ(r.status, 0) << "see " << (r.dir / "stderr.txt");
  EXPECT_FALSE(Active(r.Dump("01_title"), "Watch Last Button")) << "no run has ended yet";
  const json run = r.Dump("02_run");
  ASSERT_EQ(run["scene"], "endless");

  const json menu = r.Dump("03_menu");
  ASSERT_EQ(menu["scene"], "Menu");
  EXPECT_TRUE(Active(menu, "Watch Last Button")) << "the run ended through the death screen's menu button";

  const json replay = r.Dump("04_replay");
  EXPECT_TRUE(replay["attract"]["replay"].get<bool>());
  EXPECT_EQ(replay["scene"], "endless");
  EXPECT_TRUE(Active(replay, "Replay Overlay"));
  // The player's music volume was set to 0.25 after the run; the replay's
  // store starts as the run's did.
  EXPECT_EQ(replay["settings"]["musicVolume"], run["settings"]["musicVolume"]) << "the store as the run started";

  const json back = r.Dump("05_back");
  EXPECT_EQ(back["scene"], "Menu") << "a tap ends it";
  EXPECT_FALSE(back["attract"]["replay"].get<bool>());
  EXPECT_FALSE(Active(back, "Replay Overlay"));
  EXPECT_TRUE(Active(back, "Watch Last Button")) << "the last run can be watched again";
  EXPECT_EQ(back["settings"]["musicVolume"].get<float>(), 0.25f) << "the replay wrote only into its copy";
  EXPECT_EQ(r.OnDisk("musicVolume"), "0.25");
  json others = back["settings"], before = menu["settings"];
  others.erase("musicVolume");
  before.erase("musicVolume");
  EXPECT_EQ(others, before);
}

}  // namespace
