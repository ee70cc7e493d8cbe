// The run journal: its reader refuses what is damaged, and a recorded run
// replayed headless ends in the same state, object for object.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/journal/Journal.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "pickups/PickupCoin.h"
#include "tests/core/ScenarioRun.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the cut and corrupted journals depend on. A file
// that can't be opened reads as an empty string, not as an error.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// The temporary stream is closed at the end of the statement, so the file is complete before a
// game process is started on it.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string Fixture() { return Read(fs::path(FH_TEST_FIXTURES) / "journal" / "short.journal"); }

// The shell's wait status is reduced to the exit code. Anything but a normal exit becomes -1,
// which matches neither the 0 nor the 2 the tests expect.
int RunGame(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The state a replay must match: the autopilot's report and its own log
// lines are not part of the game (a replay runs without the autopilot).
nlohmann::json GameState(nlohmann::json dump) {
  // The dump was taken by value, so the caller's copy keeps its report and its full log.
  dump.erase("bot");
  nlohmann::json log = nlohmann::json::array();
  // Searching backwards from position 0 can match only at the start, so a line that merely
  // contains "bot: " further on is kept.
  for (const auto& l : dump["log"])
    if (l["text"].get<std::string>().rfind("bot: ", 0) != 0) log.push_back(l);
  dump["log"] = log;
  return dump;
}

// A short description of where two dumps part, for the failure message.
std::string FirstDifference(const nlohmann::json& a, const nlohmann::json& b) {
  // The diff is a JSON Patch, a list of operations that is empty when the dumps are equal. The
  // first one is enough to name the path, and 400 characters keep the message readable.
  const nlohmann::json patch = nlohmann::json::diff(a, b);
  return patch.empty() ? "" : patch[0].dump().substr(0, 400);
}

TEST(JournalReader, ReadsEveryKindOfLine) {
  const Journal j = Journal::Parse(Fixture(), "short.journal");
  EXPECT_EQ(j.build, "dev");
  EXPECT_EQ(j.seed, 3u);
  EXPECT_EQ(j.scene, "boss");
  EXPECT_EQ(j.frames, 400);
  ASSERT_EQ(j.store.size(), 3u);
  ASSERT_EQ(j.events.size(), 10u);
  EXPECT_FLOAT_EQ(j.events[0].dt, 1.0f / 60);
  EXPECT_TRUE(j.events[2].in.hasJoystickOverride);
  EXPECT_EQ(j.events[2].in.joystickOverride.x, 1);
  EXPECT_EQ(j.events[3].away, unsigned(Engine::kAwayWindow));
  EXPECT_EQ(j.events[5].id, 42);
  EXPECT_TRUE(j.events[6].in.pressed);
  EXPECT_EQ(j.events[6].in.pointer.x, 640);
  EXPECT_TRUE(j.events[8].inCard);
  EXPECT_EQ(j.events[8].ad, 2);
  EXPECT_FALSE(j.events[9].inCard);

  // Killed before its end: readable, and known to be unfinished.
  const std::string text = Fixture();
  // Without its end line the journal still parses and reports -1 frames. Refusing such a run is
  // left to the replay, as ABadJournalExitsTwoWithAMessageAndNoDump checks.
  EXPECT_EQ(Journal::Parse(text.substr(0, text.find("end ")), "cut").frames, -1);
}

TEST(JournalReader, RefusesDamagedJournalsNamingTheLine) {
  struct Case { std::string from, to, says; };
  // Each row damages one place in the fixture and names a part of the expected message. For
  // example, "end 100" contradicts the ad event at frame 300, and 1e40 is beyond the range of a
  // float.
  const Case cases[] = {
      {"fourheroes-journal 1", "fourheroes-journal 7", "format version 7; this build reads version 1"},
      {"fourheroes-journal 1", "some other file", "line 1"},
      {"seed 3", "seed -3", "line 3"},
      {"screen 1280 720", "screen 1280", "line 6"},
      {"clock 0 0 0 0 1 1", "clock 0 0 -1 0 1 1", "line 7"},
      {"clock 0 0 0 0 1 1", "clock 0 0 0 0 1 0", "line 7"},
      {"rng 5489 ", "rng 5489 x ", "line 8"},
      {" 624\nstore", " 624 625\nstore", "line 8"},
      {"[[\"characterInt\",\"int\",2]", "[[\"characterInt\",\"int\",2.5]", "line 9"},
      {"[[\"characterInt\"", "[[\"characterInt\"}", "line 9"},
      {"60 in 0 0 0 0 0 0 0 0 1 1 0 1 .", "60 in 0 0 0 0 0 0 0 0 1 1 0 .", "line 12"},
      {"60 in 0 0 0 0 0 0 0 0 1 1 0 1 .", "60 in 0 0 0 0 0 0 0 0 1 nan 0 1 .", "line 12"},
      {"60 in 0 0 0 0 0 0 0 0 1 1 0 1 .", "60 in 0 0 0 2 0 0 0 0 1 1 0 1 .", "line 12"},
      {"90 away 1", "9 away 1", "line 13"},  // frames go forwards
      {"90 away 1", "90 away 8", "line 13"},
      {"121 press 42", "121 press 0", "line 15"},
      {"121 press 42", "121 jump 42", "unknown kind 'jump'"},
      {"300 ad 2 card", "300 ad 3 card", "line 18"},
      {"1 dt 0.0166666675", "1 dt 1e40", "line 10"},
      {"end 400", "end 100", "ends before its last frame"},
      {"end 400", "end 400\n5 dt 0.1", "more after the end line"},
  };
  for (const Case& c : cases) {
    std::string text = Fixture();
    const size_t at = text.find(c.from);
    // Stops the test when the fixture no longer contains the text, since a row that changes
    // nothing would check nothing.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    try {
      Journal::Parse(text, "j");
      ADD_FAILURE() << c.to << ": read without error";
    } catch (const DataError& e) {
      // Only a DataError is accepted here; an exception of another type leaves the block uncaught
      // and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.to << ": " << e.what();
    }
  }
  for (size_t cut : {0, 10, 40, 120}) {  // cut inside the header
    EXPECT_THROW(Journal::Parse(Fixture().substr(0, cut), "j"), DataError) << cut;
  }
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override { dir = ProcessFolder("journal"); }
  // Builds a shell command that enters the test's folder first, so relative names in the arguments
  // and stderr.txt land there. The single > empties stderr.txt on each run, so a message found in
  // it belongs to the latest one.
  std::string Game(const std::string& args) {
    return "cd '" + dir.string() + "' && " + FH_BINARY + " " + args + " 2> stderr.txt";
  }
  fs::path dir;
};

TEST_F(Replay, ABadJournalExitsTwoWithAMessageAndNoDump) {
  ASSERT_EQ(RunGame(Game("--headless --scene boss --frames 30 --record good.journal --profile p")), 0);
  const std::string good = Read(dir / "good.journal");
  struct Case { const char* name; std::string text; const char* says; };
  std::string foreignBuild = good;
  // Inserts without removing anything: 6 is the length of "build ", so "build dev" would become
  // "build old-dev".
  foreignBuild.replace(foreignBuild.find("build ") + 6, 0, "old-");
  // In the first row the search starts at the second to last byte, which skips the final newline
  // and finds the one before it. The cut then drops exactly the last line and leaves the others
  // whole. The second row cuts four bytes from the end and so stops inside that line.
  const Case cases[] = {
      {"cut at a line's end", good.substr(0, good.rfind('\n', good.size() - 2) + 1), "unfinished run"},
      {"cut in a line", good.substr(0, good.size() - 4), "line"},
      {"corrupt", good.substr(0, good.size() / 2) + "\x01\xff garbage\n" + good.substr(good.size() / 2), "line"},
      {"version", "fourheroes-journal 2" + good.substr(good.find('\n')), "format version 2"},
      {"build", foreignBuild, "recorded by build old-"},
      {"empty", "", "cut short"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "bad.journal", c.text);
    // Removes the dump of an earlier case, so its absence afterwards says something about this
    // run.
    fs::remove(dir / "out.json");
    EXPECT_EQ(RunGame(Game("--headless --replay bad.journal --dump out.json")), 2) << c.name;
    EXPECT_NE(Read(dir / "stderr.txt").find(c.says), std::string::npos) << c.name << ": " << Read(dir / "stderr.txt");
    EXPECT_FALSE(fs::exists(dir / "out.json")) << c.name;
  }
  EXPECT_EQ(RunGame(Game("--headless --replay missing.journal")), 2);
}

// The autopilot of each hero in both game scenes, through the menu's own
// buttons: its taps, stick and presses replay to the same end.
TEST_F(Replay, BotRunsOfEachHeroInBothScenesReplayToTheSameDump) {
  // Marks the two heroes as bought, so the autopilot can choose them in the menu.
  WriteFile(dir / "owned.json", R"({"settings": {"spearman22222": 1, "enchantress22222": 1}})");
  for (const std::string mode : {"standard", "endless"}) {
    for (const std::string hero : {"warrior", "spearman", "enchanter", "cyborg"}) {
      SCOPED_TRACE(mode + " " + hero);
      // Clears the files of the previous pass, so a run that writes nothing can't be compared
      // using another hero's dumps.
      for (const char* f : {"run.journal", "recorded.json", "replayed.json"}) fs::remove(dir / f);
      // Each recording starts from a new profile, without the progress and coins of the hero
      // before.
      fs::remove_all(dir / "p");
      ASSERT_EQ(RunGame(Game("--headless --bot --bot-mode " + mode + " --bot-hero " + hero +
                         " --bot-then menu --seed 2 --frames 2400 --profile p --scenario owned.json --record run.journal"
                         " --dump recorded.json")),
                0);
      // The replay gets neither autopilot nor profile nor scenario: input and starting store have
      // to come from the journal.
      ASSERT_EQ(RunGame(Game("--headless --replay run.journal --dump replayed.json")), 0) << Read(dir / "stderr.txt");
      const nlohmann::json a = GameState(ReadDump(dir / "recorded.json")), b = GameState(ReadDump(dir / "replayed.json"));
      ASSERT_FALSE(a.is_null());
      // Two runs stuck in the menu could match as well, so the comparison counts only once a game
      // scene was reached.
      EXPECT_NE(a["scene"], "Menu") << "the bot reached a game scene";
      EXPECT_EQ(a["settings"]["characterInt"], hero == "warrior" ? 1 : hero == "spearman" ? 2 : hero == "enchanter" ? 3 : 4);
      EXPECT_EQ(a["frame"], 2400);
      // Compared inside EXPECT_TRUE so that a failure prints the first difference and not two
      // whole dumps.
      EXPECT_TRUE(a == b) << FirstDifference(a, b);
    }
  }
}

// A player's run with a death, a doubling and a revive whose card stays up
// after its reward, driven by presses and card closes between frames.
TEST_F(Replay, AScriptedRunWithADeathARevivedAndDoubledCoinsReplaysToTheSameDumpAndStore) {
  const fs::path journal = dir / "scripted.journal";
  nlohmann::json recorded;
  {
    Engine engine(HeadlessOptions());
    // The input state is shared by the whole process, so it is reset here to keep what an earlier
    // test left out of the recording.
    Input::state() = Input::State{};
    auto* ads = engine.GetSystem<AdService>();
    ads->network = {AdNetworkOptions::Mode::Load, 30};
    engine.store().SetInt("characterInt", 2);  // the Spearman, bought, standing still
    engine.store().SetInt("spearman22222", 1);
    engine.store().SetInt("coinAmount", 70);
    engine.store().Commit();
    std::string error;
    // Recording starts after the presets are committed and before the scene loads, so the journal
    // can carry the starting store and the run from its first frame.
    ASSERT_TRUE(JournalSystem::Current()->Record(journal.string(), "boss", ads->network.text(), error)) << error;
    engine.LoadSceneNow("boss");
    // A failed ASSERT in here leaves only the lambda: the failure is recorded, but the test itself
    // goes on with its next step.
    auto press = [&](const std::string& name) {
      GameObject* o = Scene::FindActive(name);
      ASSERT_TRUE(o) << name;
      o->GetComponent<Button>()->Press();
    };
    // The hero stands still until enemies kill it. 30000 frames are 500 seconds of game time, a
    // limit that ends the loop if it survives.
    for (int f = 0; f < 30000 && !PlayerScript::death; ++f) engine.RunFrame(1.0f / 60);
    ASSERT_TRUE(PlayerScript::death) << "the hero died";
    Frames(engine, 2);
    // Closed only if it is up, as the death may come without a card; closing with false pays no
    // reward.
    if (ads->cardUp()) ads->CloseCard(false);  // the death's interstitial
    Frames(engine, 40);
    ASSERT_GT(PickupCoin::pickUpCoinAmount, 0) << "coins to double";
    press("Double Coins Button");
    Frames(engine, 60);
    // Closing with true pays the reward in the same step, which the doubling's reward count of 1
    // below confirms.
    ads->CloseCard(true);
    Frames(engine, 40);
    press("Revive Button");
    Frames(engine, 90);
    // Here the reward is paid while the card stays open, and the later close with false must not
    // pay again: the revive's count has to stay at 1.
    ASSERT_TRUE(ads->GrantReward());
    Frames(engine, 120);  // the card stays up after its reward
    ads->CloseCard(false);
    // Ten more seconds of play after the revive, so a replay that went astray around the cards has
    // time to show it in the dump.
    Frames(engine, 600);
    recorded = engine.Dump();
  }
  // A replay refuses an unfinished journal, so the recording has to be complete by now. The engine
  // therefore lives in a block that closes before this line.
  ASSERT_EQ(RunGame(Game("--headless --replay '" + journal.string() + "' --dump replayed.json")), 0) << Read(dir / "stderr.txt");
  const nlohmann::json replayed = ReadDump(dir / "replayed.json");
  EXPECT_EQ(recorded["ads"]["placements"]["house-revive"]["rewards"], 1);
  EXPECT_EQ(recorded["ads"]["placements"]["house-coin-doubling"]["rewards"], 1);
  EXPECT_EQ(recorded["settings"], replayed["settings"]);
  // The dumps are compared whole, without GameState, because no autopilot took part in this run.
  EXPECT_TRUE(recorded == replayed) << FirstDifference(recorded, replayed);
}

}  // namespace
}  // namespace fh::test
