// The autopilot on the menu and the attract mode, in-process on the real
// scenes: the bot starts runs through the menu's buttons, a demo starts
// after the menu sits idle and ends at the player's first press, and a demo
// leaves the player's store and adverts as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "autopilot/Attract.h"
#include "autopilot/Bot.h"
#include "autopilot/BotMenu.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "tests/core/ScenarioRun.h"
#include "hero/PlayerScript.h"
#include "progress/CaharacterSelectManager.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

// Each test builds a headless Engine on the real scenes, writes the store values the case depends
// on, loads the Menu and then steps fixed 1/60 s frames. Before every frame the Bot or the Attract
// object gets its BeforeFrame call, where it acts on the state the previous frame left. Plain bot
// tests hold the engine on the stack; the attract tests share a fixture that keeps the store in a
// folder, so its contents can be read back after the engine is gone. Hero state and input are
// global, so only one engine is alive at a time.
constexpr float kDt = 1.0f / 60;

// Runs frames with the bot until the scene is no longer `scene` (at most n).
int FramesUntilSceneLeaves(Engine& e, Bot& bot, const std::string& scene, int n) {
  // The scene is checked before each frame, so the result is the number of frames already run, and
  // 0 if another scene was active from the start. A change made by the nth frame itself is not
  // seen and gives -1.
  for (int f = 0; f < n; ++f) {
    if (e.activeScene() != scene) return f;
    bot.BeforeFrame(e);
    e.RunFrame(kDt);
  }
  return -1;
}

// Parses "fourheroes ARGS..." as the command line would.
bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
  std::vector<std::string> words{"fourheroes"};
  // All words are in place before any pointer is taken: argv points into these strings, and a
  // later insertion could move them.
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

void KillHero() {
  // Both conditions are tested again before each hit, since a hit may set the death flag. With no
  // hero, or with the flag already set, nothing happens; the 500 bounds the loop if damage does
  // not get through.
  for (int i = 0; i < 500 && PlayerScript::instance && !PlayerScript::death; ++i) PlayerScript::instance->TakeDamage();
}

TEST(BotMenu, StartsTheToldModeWithTheToldHeroThroughTheMenuButtons) {
  struct Case {
    const char* mode;
    int hero;
    bool spearmanBought;
    const char* scene;
    // The hero expected in play, which differs from the one asked for when that one is not owned
    // or none was told.
    int played;
  };
  const Case cases[] = {
      {"standard", 4, false, "boss", 4},
      {"endless", 2, true, "endless", 2},
      {"standard", 2, false, "boss", 1},  // not bought: the Warrior
      {"endless", 0, false, "endless", 4},  // none told: the stored choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " hero " + std::to_string(c.hero));
    Engine e(test::HeadlessOptions());
    // Both values go in before the menu loads. The stored choice is 4 in every case, so the third
    // row's result of 1 shows a fallback to the Warrior and not to the stored hero.
    e.store().SetInt("spearman22222", c.spearmanBought ? 1 : 0);
    e.store().SetInt("characterInt", 4);
    e.LoadSceneNow("Menu");
    BotOptions o;
    o.menu = {c.mode, c.hero};
    Bot bot(o);
    // 400 frames are a little under 7 s of game time.
    ASSERT_GE(FramesUntilSceneLeaves(e, bot, "Menu", 400), 0) << "the bot never left the menu";
    EXPECT_EQ(e.activeScene(), c.scene);
    EXPECT_EQ(CaharacterSelectManager::characterInt, c.played);
    // Two presses: the mode's button, then the hero's select button.
    EXPECT_EQ(e.store().GetInt("characterInt"), c.played);
  }
}

TEST(BotMenu, ThenMenuLoopsGameMenuGame) {
  Engine e(test::HeadlessOptions());
  e.LoadSceneNow("Menu");
  BotOptions o;
  o.then = "menu";
  o.revives = 0;
  o.menu = {"standard", 1};
  Bot bot(o);
  std::vector<std::string> scenes{e.activeScene()};
  // Scenes are recorded only when they change, and the loop stops at the fourth entry. The 3000
  // frames, 50 s, are just the upper bound.
  for (int f = 0; f < 3000 && scenes.size() < 4; ++f) {
    // Once every 120 frames, 2 s of game time, so the bot has frames in between to deal with the
    // death screen.
    if (e.activeScene() == "boss" && f % 120 == 119) KillHero();
    bot.BeforeFrame(e);
    e.RunFrame(kDt);
    if (e.activeScene() != scenes.back()) scenes.push_back(e.activeScene());
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "boss", "Menu", "boss"}));
  // Only the first run has ended here; the second counts as soon as its scene is up.
  EXPECT_EQ(bot.Report()["runs"], 2);
}

TEST(BotMenu, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Mode and hero are compared only when parsing succeeds; refused rows leave them blank.
    const char* mode;
    int hero;
  };
  const Case cases[] = {
      {{"--bot"}, true, "standard", 0},
      {{"--bot", "--bot-mode", "endless", "--bot-hero", "spearman"}, true, "endless", 2},
      {{"--bot", "--bot-hero", "4"}, true, "standard", 4},
      {{"--bot-mode", "boss"}, false, "", 0},
      {{"--bot-hero", "knight"}, false, "", 0},
      {{"--bot-hero", "5"}, false, "", 0},
      {{"--attract-idle", "-1"}, false, "", 0},
      {{"--attract-idle", "soon"}, false, "", 0},
      {{"--attract", "--bot"}, false, "", 0},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    const bool ok = Parse(c.args, o, error);
    EXPECT_EQ(ok, c.ok) << c.args.back() << ": " << error;
    // A refused command line must also say why, and there are no options worth comparing after it.
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    const BotOptions b = BotOptionsFrom(o);
    EXPECT_EQ(b.menu.mode, c.mode);
    EXPECT_EQ(b.menu.hero, c.hero);
  }
}

// --ahead: seconds of frames, or with the bot a wave to play to.
TEST(BotMenu, AheadOnTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    float seconds;
    int wave;
  };
  const Case cases[] = {
      {{"--ahead", "90"}, true, 90, 0},
      {{"--bot", "--ahead", "wave5"}, true, 0, 5},
      {{"--ahead", "wave5"}, false, 0, 0},  // only the bot plays to a wave
      {{"--bot", "--ahead", "wave2.5"}, false, 0, 0},
      {{"--bot", "--ahead", "wave"}, false, 0, 0},
      {{"--ahead", "-3"}, false, 0, 0},
      {{"--ahead", "soon"}, false, 0, 0},
      {{"--headless", "--ahead", "10"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), c.ok) << c.args.back() << ": " << error;
    if (!c.ok) continue;
    EXPECT_EQ(o.aheadSeconds, c.seconds) << c.args.back();
    EXPECT_EQ(o.aheadWave, c.wave) << c.args.back();
  }
}

// ---------------------------------------------------------------- attract mode

struct AttractFixture : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<Engine> e;
  std::unique_ptr<Attract> attract;

  void SetUp() override {
    // A folder per process keeps parallel cases from sharing one store.
    dir = test::ProcessFolder("attract_store");  // ctest runs the cases side by side
    EngineOptions o = test::HeadlessOptions();
    o.profileDir = dir.string();
    e = std::make_unique<Engine>(o);
    SettingsStore& s = e->store();
    s.SetInt("coinAmount", 777);
    s.SetInt("warriorLevel", 3);
    s.SetInt("warriorXP", 12);
    s.SetInt("warriorXPMax", 140);
    s.SetInt("characterInt", 4);
    s.SetString("GameLanguage", "en");
    // The values must be on disk before any demo runs, because one test reads them back from
    // there.
    s.Commit();
    e->LoadSceneNow("Menu");
    // 20 s of idling start a demo, and 180 s is the longest one may last.
    attract = std::make_unique<Attract>(AttractOptions{20, 180});
  }
  void TearDown() override {
    // Attract goes before the engine it works on, and the folder is removed only after the engine
    // has let go of its store.
    attract.reset();
    e.reset();
    std::filesystem::remove_all(dir);
  }
  void Run(float seconds, const std::function<void()>& each = {}) {
    // Adding 0.5 rounds to the nearest frame, so a division landing just under a whole number
    // loses none: Run(kDt) is exactly one frame and Run(0.1f) is six.
    for (int f = 0; f < static_cast<int>(seconds / kDt + 0.5f); ++f) {
      if (each) each();
      attract->BeforeFrame(*e);
      e->RunFrame(kDt);
    }
  }
  // Only the press count changes, with no position; the next BeforeFrame is the first to notice
  // it.
  void Touch() { ++Input::state().userPresses; }
  bool OverlayUp() const { return Scene::FindActive(Attract::kOverlayName) != nullptr; }
};

TEST_F(AttractFixture, IdleMenuStartsADemoAndATouchEndsItAtOnce) {
  Run(19.5f);
  EXPECT_FALSE(attract->demoRunning());
  Run(1);
  ASSERT_TRUE(attract->demoRunning());
  Run(5);
  EXPECT_EQ(e->activeScene(), "boss") << "the bot pressed its way into the standard mode";
  EXPECT_TRUE(OverlayUp());
  Touch();
  // BeforeFrame is called without RunFrame, which proves that the demo ends and the menu returns
  // inside this one call.
  attract->BeforeFrame(*e);
  EXPECT_FALSE(attract->demoRunning());
  EXPECT_EQ(e->activeScene(), "Menu") << "back on the menu before the next frame";
  Run(0.5f);
  EXPECT_FALSE(OverlayUp());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(AttractFixture, PressesKeepTheMenuAwake) {
  Run(15);
  Touch();
  Run(15);
  EXPECT_FALSE(attract->demoRunning()) << "only 15 s idle since the press";
  // 15 + 6 = 21 s since the press, just past the 20 s limit.
  Run(6);
  EXPECT_TRUE(attract->demoRunning());
}

TEST_F(AttractFixture, DemosCycleThroughTheOwnedHeroes) {
  // Hero 3 is marked as bought while hero 2 is not, so the cycle passes over 2 and wraps from 4 to
  // 1.
  e->store().SetInt("enchantress22222", 1);
  std::vector<int> heroes;
  for (int i = 0; i < 4; ++i) {
    Run(21);
    heroes.push_back(attract->Report()["hero"]);
    Touch();
    // A few frames let the touch end the demo, so the next 21 s of idling start from the menu.
    Run(0.1f);
  }
  EXPECT_EQ(heroes, (std::vector<int>{1, 3, 4, 1}));
}

TEST_F(AttractFixture, ADemoLeavesTheStoreAndTheAdvertsAsTheyWere) {
  Run(1);
  const auto before = e->store().values();
  // The demo plays, dies (an interstitial would come up) and ends by itself.
  Run(20);
  ASSERT_TRUE(attract->demoRunning());
  // At most 60 s, far below the 180 s limit, so the demo has to end because of the death and not
  // because its time ran out.
  for (int f = 0; f < 60 * 60 && attract->demoRunning(); ++f)
    Run(kDt, [] {
      // Waiting until the clock passes 50 s gives the bot time to earn kills first, which the
      // report checks below.
      if (Engine::Current().activeScene() == "boss" && Time::time() > 50) KillHero();
    });
  EXPECT_FALSE(attract->demoRunning());
  EXPECT_EQ(attract->Report()["demos"], 1);
  const json demo = attract->Report()["lastDemo"];
  EXPECT_GT(demo["kills"].get<int>(), 0) << "the demo did play and earn";
  EXPECT_EQ(demo["deaths"], 1);
  EXPECT_EQ(e->activeScene(), "Menu");
  EXPECT_EQ(e->store().values(), before);
  const json ads = e->Dump()["ads"]["placements"];
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(ads.empty()) << "the run asked for its adverts";
  for (auto& [unit, c] : ads.items()) {
    EXPECT_EQ(c["shows"], 0) << unit;
    EXPECT_EQ(c["rewards"], 0) << unit;
  }
  EXPECT_FALSE(AdService::Current()->suspended()) << "adverts come again";
  // And on disk.
  attract.reset();
  // The engine is released before the folder is opened again, so the values come from disk and not
  // from its live store. TearDown then resets pointers that are already null, which does no harm.
  e.reset();
  SettingsStore disk(dir.string());
  EXPECT_EQ(disk.GetInt("coinAmount"), 777);
  EXPECT_EQ(disk.GetInt("warriorLevel"), 3);
  EXPECT_EQ(disk.GetInt("warriorXP"), 12);
  EXPECT_EQ(disk.GetInt("characterInt"), 4);
}

TEST_F(AttractFixture, ALongDemoGoesBackToTheMenuByItself) {
  // The demo starts at about 20 s, so it is 1 s old after the first Run, 11 s after the second and
  // past its 15 s limit after the third.
  attract = std::make_unique<Attract>(AttractOptions{20, 15});
  Run(21);
  ASSERT_TRUE(attract->demoRunning());
  Run(10);
  EXPECT_EQ(e->activeScene(), "boss");
  Run(5);
  EXPECT_FALSE(attract->demoRunning());
  EXPECT_EQ(e->activeScene(), "Menu");
}

TEST_F(AttractFixture, WatchTheBotButtonStartsTheDemoAtOnce) {
  Run(1);
  GameObject* b = Scene::FindActive("Watch Button");
  ASSERT_TRUE(b);
  // The button is pressed directly, and only about 1 s has gone by, so idling cannot be what
  // starts this demo.
  b->GetComponent<Button>()->Press();
  Run(0.1f);
  EXPECT_TRUE(attract->demoRunning());
}

}  // namespace
}  // namespace fh
