/*
 * Drives the button operations of small fixture scenes through a headless engine and checks the
 * effects: time scale, coin balance, active scene, shown panels, click sounds and opened web
 * addresses. A test opens a scene, presses operations by name on the "Buttons" object, then reads
 * engine state or static game counters. Effects on time and coins are read right after a press,
 * while a scene change is read only after one more frame.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "menus/Buttons.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/PickupCoin.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

const std::string kFixtures = FH_TEST_FIXTURES "/menus";

// Small stand-ins for the menu and the two game scenes, each with one
// Buttons whose click sound is on the same object.
class ButtonsTest : public ::testing::Test {
 protected:
  void Open(const std::string& scene) {
    engine.LoadSceneNow(scene);
    engine.RunFrame(1.0f / 60);
  }
  // Dereferenced without a check, so a scene with an active "Buttons" object must be open first.
  GameObject& Buttons() { return *Scene::FindActive("Buttons"); }
  int Clicks() { return Buttons().GetComponent<AudioSource>()->playCount(); }
  // A failed ASSERT returns from this helper only; the calling test goes on to its next line.
  void Press(const std::string& op) { ASSERT_TRUE(CallOperation(Buttons(), op)) << op; }
  bool Shown(const std::string& name) { return Scene::FindActive(name) != nullptr; }

  Engine engine{HeadlessOptions(kFixtures)};
};

TEST_F(ButtonsTest, PauseFreezesAndResumeRunsWhateverFrozeTheGame) {
  Open("boss");
  Press("pauseGame");
  EXPECT_TRUE(Shown("Pause Panel"));
  EXPECT_EQ(Time::timeScale(), 0);
  Press("resumeGame");
  EXPECT_FALSE(Shown("Pause Panel"));
  EXPECT_EQ(Time::timeScale(), 1);

  Time::setTimeScale(0);  // a death or the finish, not the pause
  Press("resumeGame");
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(ButtonsTest, RestartReloadsTheRunningModeAndMenuLeavesForTheMenu) {
  // balanceGain is how much of the run's 40 coins should reach the balance: restart and menu bank
  // them (100 becomes 140), the normal variants leave it at 100.
  struct Case { std::string scene, op, loaded; int balanceGain; };
  const Case cases[] = {
      {"endless", "restart", "endless", 40}, {"boss", "restart", "boss", 40},
      {"endless", "normalRestart", "endless", 0}, {"boss", "normalRestart", "boss", 0},
      {"boss", "menu", "Menu", 40}, {"endless", "normalMenu", "Menu", 0},
  };
  for (const Case& c : cases) {
    Open(c.scene);
    CoinCounterScript::coinAmount = 100;
    PickupCoin::pickUpCoinAmount = 40;
    PickupCoin::bankedCoins = 0;  // a new run (these stand-in scenes have no PickupCoin to start one)
    // A marker object: when a restart loads the scene of the same name, the name alone can't show
    // a reload, but the marker's absence does.
    Scene::Create("Old");
    Time::setTimeScale(0);  // pressed on the pause panel or the death screen
    Press(c.op);
    EXPECT_EQ(Time::timeScale(), 1) << c.op;
    EXPECT_EQ(CoinCounterScript::coinAmount, 100 + c.balanceGain) << c.scene << " " << c.op;
    EXPECT_EQ(PickupCoin::pickUpCoinAmount, 40) << "the run's coins are not cleared";
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(engine.activeScene(), c.loaded) << c.scene << " " << c.op;
    EXPECT_FALSE(Shown("Old")) << "the scene starts afresh";
    EXPECT_EQ(Time::timeScale(), 1);
  }
}

TEST_F(ButtonsTest, PanelsOpenSilentlyWhilePauseSettingsAndSceneChangesClick) {
  Open("Menu");
  struct Case { std::string op, panel; bool shown; int clicks; };
  const Case cases[] = {
      {"standart", "Standard Panel", true, 0},       {"standartCharacterPanelClose", "Standard Panel", false, 0},
      {"endless", "Endless Panel", true, 0},         {"endlessCharacterPanelClose", "Endless Panel", false, 0},
      {"marketPanelOpen", "Market Panel", true, 0},  {"marketPanelClose", "Market Panel", false, 0},
      {"settingsOpen", "Settings Panel", true, 1},   {"SettingsClose", "Settings Panel", false, 1},
      {"AddMoney", "", false, 0},
  };
  // The order matters: the cases share one scene without reopening it, so each close acts on the
  // panel its preceding row opened.
  for (const Case& c : cases) {
    const int before = Clicks();
    Press(c.op);
    EXPECT_EQ(Clicks() - before, c.clicks) << c.op;
    if (!c.panel.empty()) {
      EXPECT_EQ(Shown(c.panel), c.shown) << c.op;
    }
  }
  for (const std::string op : {"menu", "normalMenu"}) {
    const int before = Clicks();
    Press(op);
    EXPECT_EQ(Clicks() - before, 1) << op;
    // Lets the scene change finish, so the next press and its count use the newly loaded object.
    engine.RunFrame(1.0f / 60);
  }
  Open("boss");
  // No frame runs between these presses, so the count is still read from the same object after
  // restart has asked for a scene change.
  for (const std::string op : {"pauseGame", "resumeGame", "restart", "normalRestart"}) {
    const int before = Clicks();
    Press(op);
    EXPECT_EQ(Clicks() - before, 1) << op;
  }
}

TEST_F(ButtonsTest, AddMoneyGivesOneHundredFiftyEachPress) {
  Open("Menu");
  CoinCounterScript::coinAmount = 7;
  Press("AddMoney");
  Press("AddMoney");
  // 7 + 2 * 150 = 307.
  EXPECT_EQ(CoinCounterScript::coinAmount, 307);
  EXPECT_FALSE(Shown("Market Panel"));
}

TEST_F(ButtonsTest, StartRunsTimeAndTheFrameRateDropsTheFraction) {
  // Set before the scene opens, so the 1 expected below has to come from opening it.
  Time::setTimeScale(0);
  Open("Menu");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(Application::targetFrameRate(), 59);
}

TEST_F(ButtonsTest, TheCommunityLinkOpensOnlyAsAWebAddress) {
  Open("Menu");
  Press("discord");
  EXPECT_EQ(engine.store().GetString(Buttons::kCommunityLinkKey), Buttons::kDefaultCommunityLink);
  engine.store().SetString(Buttons::kCommunityLinkKey, "file:///etc/passwd");
  Press("discord");
  engine.store().SetString(Buttons::kCommunityLinkKey, "https://chat.example/invite/abc");
  Press("discord");
  auto* platform = PlatformSystem::Current();
  ASSERT_NE(platform, nullptr);
  // Three presses leave two entries: the file address is neither opened nor replaced by the
  // default link.
  EXPECT_EQ(platform->openedURLs(),
            (std::vector<std::string>{Buttons::kDefaultCommunityLink, "https://chat.example/invite/abc"}));
}

}  // namespace
}  // namespace fh::test
