// The run's coins on the end screens of the real "boss" scene: they reach
// the balance once, whether the player leaves by a button or the game ends
// there, and the run offers one doubling between its two end screens.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/PickupCoin.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

namespace fs = std::filesystem;

class RunCoins : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = fs::path(testing::TempDir()) / ("fh_run_coins_" + std::to_string(getpid()));
    fs::remove_all(profile);
    EngineOptions o = HeadlessOptions();
    o.profileDir = profile.string();
    engine.emplace(o);
    engine->GetSystem<AdService>()->network = {AdNetworkOptions::Mode::Load, 0};
    engine->store().SetInt("coinAmount", 100);
    engine->store().SetInt("characterInt", 1);
    engine->store().Commit();
    engine->LoadSceneNow("boss");
    Frames(*engine, 5);
    PickupCoin::pickUpCoinAmount = 15;  // picked up in the run
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(profile);
  }
  void Die() {
    while (!PlayerScript::death) {
      ASSERT_TRUE(CallOperation(Player(), "TakeDamage"));
      Frames(*engine, 1);
    }
    Frames(*engine, 2);
    AdService* ads = engine->GetSystem<AdService>();
    if (ads->cardUp()) ads->CloseCard(false);  // the death's interstitial
    Frames(*engine, 2);
  }
  GameObject& Player() { return *Scene::FindActive("Warrior"); }
  void ShowFinish() {
    Scene::FindActive("FinishPanel")->GetComponent<Canvas>()->enabled = true;
    Time::setTimeScale(0);
    Frames(*engine, 2);
  }
  // What the disk holds: the store as the next start of the game reads it.
  int StoredCoins() {
    SettingsStore disk(profile.string());
    return disk.GetInt("coinAmount", -1);
  }
  bool Press(const std::string& object, const std::string& op) { return CallOperation(*Scene::FindActive(object), op); }
  void WatchAdvert() {
    AdService* ads = engine->GetSystem<AdService>();
    ASSERT_TRUE(ads->cardUp());
    ads->CloseCard(true);
    Frames(*engine, 2);
  }
  bool Shown(const std::string& name) { return Scene::FindActive(name) != nullptr; }

  fs::path profile;
  std::optional<Engine> engine;
};

// The quit button (the window's close and the signal take the same path)
// on each end screen: the coins are on the disk after that frame's commit.
TEST_F(RunCoins, QuittingOnAnEndScreenBanksTheRunsCoinsInThatFramesCommit) {
  struct Case { const char* screen; bool finish; };
  for (const Case& c : {Case{"death screen", false}, Case{"finish panel", true}}) {
    SCOPED_TRACE(c.screen);
    TearDown();
    SetUp();
    if (c.finish) ShowFinish();
    else Die();
    ASSERT_TRUE(Press(c.finish ? "FinishPanel" : "Death Canvas", "ExitButton"));
    engine->RunFrame(1.0f / 60);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->store().pendingCount(), 0u) << "nothing left for a later commit";
    EXPECT_EQ(StoredCoins(), 115);
    engine->Leaving();  // the run loop's own call when it stops
    EXPECT_EQ(StoredCoins(), 115) << "banked once";
  }
}

// The pause panel's menu button banks the run's coins too.
TEST_F(RunCoins, QuittingDuringTheRunBanksAsThePauseMenuWould) {
  ASSERT_TRUE(Press("Death Canvas", "ExitButton"));
  engine->RunFrame(1.0f / 60);
  EXPECT_EQ(StoredCoins(), 115);
}

// A hidden browser page may be ended, or may come back: either way the
// coins count once, a doubling after the hiding included.
TEST_F(RunCoins, CoinsBankedWhenThePageIsHiddenAreNotAddedAgainByTheMenuButton) {
  Die();
  engine->Leaving();
  EXPECT_EQ(StoredCoins(), 115);
  engine->Leaving();
  EXPECT_EQ(StoredCoins(), 115);

  Frames(*engine, 2);
  ASSERT_TRUE(CallOperation(*Scene::FindActive("Coin Doubling"), "RewardedAdButton"));
  WatchAdvert();
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);
  ASSERT_TRUE(Press("Death Canvas", "menu"));
  Frames(*engine, 1);
  EXPECT_EQ(engine->activeScene(), "Menu");
  EXPECT_EQ(CoinCounterScript::coinAmount, 130);
  EXPECT_EQ(StoredCoins(), 130);
}

// Doubled on the death screen, revived, finished: the finish panel offers
// no second doubling, and its advert, were it watched, doubles nothing.
TEST_F(RunCoins, ARunIsDoubledOnceAcrossItsTwoEndScreens) {
  Die();
  ASSERT_TRUE(Shown("Double Coins Button"));
  ASSERT_TRUE(CallOperation(*Scene::FindActive("Coin Doubling"), "RewardedAdButton"));
  WatchAdvert();
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);
  EXPECT_FALSE(Shown("Double Coins Button"));

  ASSERT_TRUE(CallOperation(*Scene::FindActive("Revive Advert"), "RewardedAdButton"));
  WatchAdvert();
  ASSERT_FALSE(PlayerScript::death);
  Time::setTimeScale(1);
  Frames(*engine, 30);
  ShowFinish();
  EXPECT_FALSE(Shown("Finish Double Coins Button")) << "the run was doubled already";

  ASSERT_TRUE(CallOperation(*Scene::FindActive("Finish Coin Doubling"), "RewardedAdButton"));
  if (engine->GetSystem<AdService>()->cardUp()) WatchAdvert();
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);
  ASSERT_TRUE(Press("FinishPanel", "menu"));
  Frames(*engine, 1);
  EXPECT_EQ(StoredCoins(), 130);
}

// The other order: doubled on the finish panel of a run that died and was
// revived without doubling; the death screen's offer stays away too.
TEST_F(RunCoins, DoublingOnTheFinishPanelLeavesTheDeathScreensOfferUnused) {
  ShowFinish();
  ASSERT_TRUE(Shown("Finish Double Coins Button"));
  ASSERT_TRUE(CallOperation(*Scene::FindActive("Finish Coin Doubling"), "RewardedAdButton"));
  WatchAdvert();
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);
  EXPECT_FALSE(Shown("Finish Double Coins Button"));
  EXPECT_FALSE(Shown("Double Coins Button"));
}

// The real binary, killed as a phone kills a swiped-away app: the Warrior
// fights, falls (tests/scenarios/coins_sigterm.json) and the game gets
// SIGTERM on the death screen.
TEST(RunCoinsOnSignal, ATerminatedGameOnTheDeathScreenKeepsTheRunsCoins) {
  const fs::path dir = fs::path(testing::TempDir()) / ("fh_coins_sigterm_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string scenario = (fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / "coins_sigterm.json").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen("stderr.txt", "w", stderr)) _exit(126);
    execl(FH_BINARY, FH_BINARY, "--headless", "--seed", "1", "--profile", "profile", "--scenario", scenario.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  nlohmann::json dead;
  for (int i = 0; i < 1200 && dead.is_null(); ++i) {  // up to two minutes on a slow machine
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(dir / "dead.json");
    if (in) dead = nlohmann::json::parse(in, nullptr, false);
    if (dead.is_discarded()) dead = nullptr;  // still being written
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(dead.is_null()) << "the run never reached its death; see " << dir / "stderr.txt";
  ASSERT_TRUE(dead["shared"]["PlayerScript"]["death"].get<bool>());
  const int coins = dead["shared"]["PickupCoin"]["pickUpCoinAmount"].get<int>();
  ASSERT_GT(coins, 0) << "the scenario needs a coin picked up before the death";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string get = std::string(FH_BINARY) + " settings get coinAmount --profile '" + (dir / "profile").string() + "'";
  FILE* p = popen(get.c_str(), "r");
  int stored = -1;
  if (p && std::fscanf(p, "%d", &stored) != 1) stored = -1;
  if (p) pclose(p);
  EXPECT_EQ(stored, 100 + coins);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace fh::test
