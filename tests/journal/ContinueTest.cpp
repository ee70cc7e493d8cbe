// A run cut short (the process killed or closed in the middle of it) is
// continued from the title: played again from the store's journal and
// handed over paused, in the state an uninterrupted run has at that frame,
// and nothing is counted twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "tests/core/ScenarioRun.h"

namespace fh::test {
namespace {

namespace fs = std::filesystem;

int Status(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The world the simulation carries: every object that is not part of a
// canvas (the pause panel of the continued run is), by id, with the bodies'
// positions and motion. The continued run is dumped in its paused first
// frame, which already reads the player's empty hand and runs on unscaled
// time, so what the game recomputes from them even at time scale 0 (facing,
// aim, animator triggers, a sound's playing) is not compared.
nlohmann::json World(const nlohmann::json& dump) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& o : dump["objects"]) {
    if (DumpComponent(o, "RectTransform") || DumpComponent(o, "Canvas")) continue;
    nlohmann::json w = {{"name", o["name"]}, {"active", o["active"]}};
    if (const nlohmann::json* body = DumpComponent(o, "Rigidbody2D")) {
      w["position"] = o["position"];
      w["body"] = *body;
    }
    out[std::to_string(o["id"].get<long long>())] = w;
  }
  return out;
}

bool Shown(const nlohmann::json& dump, const std::string& name) {
  const nlohmann::json* o = DumpObject(dump, name);
  return o && (*o)["active"] == true;
}

class Continue : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProcessFolder("continue");
    // On the title: press "continue", then let one frame run.
    std::ofstream(dir / "continue.json")
        << R"({"frames": 3, "steps": [{"frame": 2, "press": "Continue Button"}, {"frame": 3, "dump": "continued.json"}]})";
    std::ofstream(dir / "owned.json") << R"({"settings": {"spearman22222": 1, "enchantress22222": 1}})";
  }
  std::string Game(const std::string& args) {
    return "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 3 " + args + " 2>> stderr.txt";
  }
  fs::path dir;
};

// Kill points fall at random, so a run continued at any frame is checked,
// in both scenes and with the heroes in turn. FH_CONTINUE_KILLS sets how many (a few
// in the suite; 20 by hand).
TEST_F(Continue, AKilledRunContinuesPausedWhereAnUninterruptedOneStandsInBothScenes) {
  std::mt19937 pick(26);
  const char* heroes[] = {"warrior", "spearman", "enchanter", "cyborg"};
  const char* env = std::getenv("FH_CONTINUE_KILLS");
  const int kills = env ? std::max(1, std::atoi(env)) : 4;
  int checked = 0;
  for (int i = 0; i < kills; ++i) {
    const std::string mode = i % 2 ? "endless" : "standard";
    const std::string bot = "--bot --bot-mode " + mode + " --bot-hero " + heroes[(i / 2) % 4] +
                            " --scenario owned.json ";
    const double killAfter = std::uniform_real_distribution<double>(0.4, 2.0)(pick);
    SCOPED_TRACE(mode + " " + heroes[(i / 2) % 4] + ", killed after " + std::to_string(killAfter) + " s");
    fs::remove_all(dir / "p");
    fs::remove_all(dir / "q");
    fs::remove(dir / "continued.json");
    // A long run, killed with SIGKILL at a random moment.
    Status("cd '" + dir.string() + "' && timeout -s KILL " + std::to_string(killAfter) + " " + FH_BINARY +
           " --headless --seed 3 " + bot + "--frames 200000 --profile p > /dev/null 2>&1");
    ASSERT_EQ(Status(Game("--profile p --scenario continue.json")), 0);
    const nlohmann::json c = ReadDump(dir / "continued.json");
    ASSERT_FALSE(c.is_null());
    if (c["scene"] == "Menu") continue;  // killed before the run began: nothing to continue
    ++checked;
    EXPECT_TRUE(Shown(c, "Pause Panel")) << "handed over paused";
    EXPECT_EQ(c["timeScale"], 0);
    const nlohmann::json* music = DumpObject(c, "music");
    ASSERT_TRUE(music);
    EXPECT_EQ((*DumpComponent(*music, "AudioSource"))["heard"], true) << "the replay's silent music plays again";

    // The same run, uninterrupted, up to the frame the continued one stands at.
    const long long frame = c["frame"].get<long long>() - 1;
    ASSERT_EQ(Status(Game(bot + "--profile q --frames " + std::to_string(frame) + " --dump straight.json")), 0);
    const nlohmann::json u = ReadDump(dir / "straight.json");
    ASSERT_EQ(u["frame"], frame);
    EXPECT_EQ(u["time"], c["time"]);
    const nlohmann::json a = World(u), b = World(c);
    const nlohmann::json diff = nlohmann::json::diff(a, b);
    EXPECT_TRUE(diff.empty()) << diff.dump().substr(0, 600);
  }
  EXPECT_GE(checked, kills - kills / 4) << "most kills land in the run";
}

// close -> continue -> menu gives the balance of one uninterrupted run, and
// the title then offers no "continue".
TEST_F(Continue, CloseContinueMenuCountsTheRunsCoinsOnce) {
  // The Warrior standing still dies with coins picked up; the game then
  // closes on the death screen, its advert up.
  std::ofstream(dir / "die.json")
      << R"({"scene": "boss", "frames": 20000, "settings": {"characterInt": 1, "coinAmount": 40}})";
  std::ofstream(dir / "die_menu.json")
      << R"({"scene": "boss", "frames": 20002, "settings": {"characterInt": 1, "coinAmount": 40},)"
      << R"( "steps": [{"frame": 20001, "ads": "close"}, {"frame": 20002, "press": "Death Menu Button"}]})";
  std::ofstream(dir / "continue_menu.json")
      << R"({"frames": 6, "steps": [{"frame": 2, "press": "Continue Button"}, {"frame": 3, "ads": "close"},)"
      << R"( {"frame": 4, "press": "Death Menu Button"}, {"frame": 6, "dump": "after.json"}]})";
  fs::remove_all(dir / "p");
  fs::remove_all(dir / "q");
  ASSERT_EQ(Status(Game("--profile q --scenario die_menu.json --dump straight.json")), 0);
  const nlohmann::json u = ReadDump(dir / "straight.json");
  ASSERT_EQ(u["scene"], "Menu");
  const int balance = u["settings"]["coinAmount"];
  ASSERT_GT(balance, 40) << "the run's coins were banked";

  ASSERT_EQ(Status(Game("--profile p --scenario die.json --dump closed.json")), 0);  // the game closes on the death screen
  ASSERT_EQ(Status(Game("--profile p --scenario continue_menu.json")), 0);
  const nlohmann::json after = ReadDump(dir / "after.json");
  EXPECT_EQ(after["scene"], "Menu");
  EXPECT_EQ(after["settings"]["coinAmount"], balance);
  EXPECT_FALSE(Shown(after, "Continue Button")) << "the run has ended";
}

}  // namespace
}  // namespace fh::test
