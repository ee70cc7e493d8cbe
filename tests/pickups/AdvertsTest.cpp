// The three advert placements: coin doubling, revive and the interstitial,
// on bare objects and in the real "boss" scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "pickups/Interstitial.h"
#include "pickups/PickupCoin.h"
#include "pickups/RewardedAdRevive.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// Fixture for the advert tests. Each test gets its own headless engine, sets up a placement on an
// inactive object, activates it and then steps frames by hand. Nothing moves between calls to
// Frames, so each frame count is part of what a test asserts.
class Adverts : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.emplace(HeadlessOptions());
    // The input state is static and would otherwise carry over from an earlier test.
    Input::state() = Input::State{};
    ads = engine->GetSystem<AdService>();
    // In this mode an advert is still loading after two frames and ready after about 31, hence the
    // waits of 30 to 40 frames below. A test that wants failures must replace this before it
    // activates its placement.
    ads->network = {AdNetworkOptions::Mode::Load, 30};
  }
  void Frames(int n) { test::Frames(*engine, n); }
  int Logged(const std::string& prefix) const {
    int n = 0;
    // rfind from position 0 matches only at the start of the line, and the resulting bool adds 0
    // or 1.
    for (auto& l : engine->logLines()) n += l.text.rfind(prefix, 0) == 0;
    return n;
  }
  // Returns the component on an object that is still inactive, so the test can fill in its fields
  // or stale static values first. The test must call SetActive(true) itself.
  template <class T> T& Placement(const std::string& name) {
    GameObject* o = Scene::Create(name);
    o->SetActive(false);
    T& t = *o->AddComponent<T>();
    return t;
  }
  GameObject* Shown(const std::string& name) {
    GameObject* o = Scene::Create(name);
    o->SetActive(true);
    return o;
  }

  // Optional so that SetUp can build it. The ads pointer comes from this engine and must be
  // fetched again if the engine is replaced.
  std::optional<Engine> engine;
  AdService* ads = nullptr;
};

TEST_F(Adverts, DoublingIsOfferedWhileThereAreCoinsAndGrantedOnce) {
  PickupCoin& pc = Placement<PickupCoin>("Doubling");
  GameObject* button = Shown("Double Button");
  pc.RewardedAdButtonn = button;
  pc.coinText = Scene::Create("Coins")->AddComponent<Text>();
  PickupCoin::pickUpCoinAmount = 99;  // left over from the last run
  pc.gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 0) << "a run starts with no coins";
  EXPECT_FALSE(button->activeSelf());

  pc.RewardedAdButton();  // nothing loaded yet: nothing happens
  Frames(1);
  EXPECT_FALSE(ads->cardUp());
  Frames(30);
  // Set only after the first frame, because the start of the run resets the count to 0.
  PickupCoin::pickUpCoinAmount = 15;
  Frames(1);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(pc.coinText->text, "15");

  pc.RewardedAdButton();
  ASSERT_TRUE(ads->cardUp());
  // Passing true closes the card with the reward earned. The grant is checked one frame later: 15
  // coins become 30.
  ads->CloseCard(true);
  Frames(1);
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);
  EXPECT_EQ(pc.coinText->text, "30");
  EXPECT_FALSE(button->activeSelf());
  Frames(60);  // a fresh advert loads; the offer does not come back
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(ads->counters(pc.rewardedAd.unitId()).requests, 2) << "a new request after the close";
  EXPECT_EQ(Logged("Rewarded ad loaded."), 2);
  EXPECT_EQ(Logged("Rewarded ad opened."), 1);
  EXPECT_EQ(Logged("Rewarded ad closed."), 1);
}

TEST_F(Adverts, DoubledCoinsHoldTheFreezeOnlyWhileTheHeroIsDeadOrTheFinishIsUp) {
  PickupCoin& pc = Placement<PickupCoin>("Doubling");
  auto* finish = Scene::Create("FinishPanel")->AddComponent<Canvas>();
  finish->enabled = false;
  pc.gameObject().SetActive(true);
  Frames(31);
  PickupCoin::pickUpCoinAmount = 3;
  pc.RewardedAdButton();
  ads->CloseCard(true);
  Frames(1);
  ASSERT_TRUE(pc.adLoaded);

  // The last field is the time scale expected after the case: 1 running, 0 frozen.
  struct Case { bool dead, finished; float held; };
  // The last case repeats the first to show that the freeze lets go again. The scale is set to 1
  // before each case, so a 0 means it was frozen anew.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}, Case{false, false, 1}}) {
    PlayerScript::death = c.dead;
    finish->enabled = c.finished;
    Time::setTimeScale(1);  // a revive or a resume
    Frames(2);
    EXPECT_EQ(Time::timeScale(), c.held) << "dead " << c.dead << ", finished " << c.finished;
  }
}

TEST_F(Adverts, AFailedRewardedLoadRetriesAfterThreeSecondsOfRunningGameTime) {
  ads->network = {AdNetworkOptions::Mode::Fail, 30};
  RewardedAdRevive& r = Placement<RewardedAdRevive>("Revive");
  r.gameObject().SetActive(true);
  Frames(1);
  const std::string unit = r.rewardedAd.unitId();
  EXPECT_EQ(unit, "house-revive");
  Frames(1);  // the failure arrives at the start of frame 2
  EXPECT_EQ(Logged("Rewarded ad failed to load: "), 1);
  EXPECT_TRUE(engine->logLines().back().error);
  Frames(178);  // 2.97 s later
  EXPECT_EQ(ads->counters(unit).requests, 1);
  // That makes 181 frames since the failure, or 3.02 s at 60 frames a second, just past the wait.
  Frames(3);
  EXPECT_EQ(ads->counters(unit).requests, 2);

  // The failure has to arrive before the freeze, so that the retry wait is already running when
  // time stops.
  Frames(2);  // the second failure; then the game freezes
  Time::setTimeScale(0);
  Frames(600);
  EXPECT_EQ(ads->counters(unit).requests, 2) << "the wait stands still at time scale 0";
  Time::setTimeScale(1);
  // Enough for what is left of the three seconds and for the third request to fail as well.
  Frames(181);
  EXPECT_EQ(ads->counters(unit).requests, 3);
  EXPECT_EQ(ads->counters(unit).failures, 3);
}

TEST_F(Adverts, TheInterstitialShowsInTheFrameOfTheDeathAndItsCloseRequestsTheNext) {
  Interstitial& in = Placement<Interstitial>("Interstitial");
  in.gameObject().SetActive(true);
  Frames(40);
  EXPECT_FALSE(ads->cardUp());
  PlayerScript::death = true;
  Frames(1);
  EXPECT_TRUE(ads->cardUp());
  EXPECT_EQ(ads->card().unitId, "house-interstitial");
  EXPECT_EQ(Time::timeScale(), 0);
  // The hero is still dead after the close, so the later show count also proves that a newly
  // loaded advert is not shown for the same death.
  ads->CloseCard(false);
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1) << "nobody here freezes it again";
  EXPECT_EQ(ads->counters("house-interstitial").requests, 2);
  Frames(60);
  EXPECT_EQ(ads->counters("house-interstitial").shows, 1) << "one attempt per scene";
}

TEST_F(Adverts, ASceneStartedWithTheHeroStillDeadShowsNoInterstitial) {
  PlayerScript::death = true;  // left over from the last scene
  Interstitial& in = Placement<Interstitial>("Interstitial");
  in.gameObject().SetActive(true);
  Frames(1);
  // Here adLoaded marks the attempt as spent, not the advert as ready. That is why the advert that
  // finishes loading later stays unshown.
  EXPECT_TRUE(in.adLoaded) << "the attempt was made, while the advert was still loading";
  Frames(100);
  EXPECT_TRUE(in.interstitialAd.IsLoaded());
  EXPECT_FALSE(ads->cardUp());
  EXPECT_EQ(ads->counters("house-interstitial").shows, 0);
}

// The real scene: the death screen's buttons, the revive and the doubling.
TEST_F(Adverts, InTheRealSceneTheReviveBringsTheHeroBackAndItsButtonStaysHidden) {
  engine->LoadSceneNow("boss");
  Frames(40);
  auto* hero = Scene::FindObjectOf<PlayerScript>();
  ASSERT_TRUE(hero);
  PickupCoin::pickUpCoinAmount = 15;
  // Only the health is changed, so the hero's own script has to raise the death flag and the
  // interstitial has to follow within the same frame.
  hero->health = 0;
  Frames(1);
  ASSERT_TRUE(PlayerScript::death);
  ASSERT_TRUE(ads->cardUp()) << "the interstitial of the death";
  GameObject* doubleButton = Scene::FindActive("Double Coins Button");
  ASSERT_TRUE(doubleButton);

  // A rewarded advert asked for while another is on screen fails to show.
  CallOperation(*Scene::FindActive("Coin Doubling"), "RewardedAdButton");
  ads->CloseCard(false);
  Frames(2);
  EXPECT_EQ(Logged("Rewarded ad failed to show: another advert is on screen"), 1);
  EXPECT_EQ(Time::timeScale(), 0) << "the dead hero keeps the game frozen";

  // The failed show did not use up the offer, so the button still doubles 15 to 30.
  doubleButton->GetComponent<Button>()->Press();
  ads->CloseCard(true);
  Frames(1);
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);

  Scene::FindActive("Revive Button")->GetComponent<Button>()->Press();
  ASSERT_TRUE(ads->cardUp());
  ads->CloseCard(true);
  Frames(1);
  EXPECT_FALSE(PlayerScript::death);
  // Health is checked one frame after the death flag clears.
  Frames(1);
  EXPECT_EQ(hero->health, hero->maxhealth);
  EXPECT_GT(hero->health, 0);
  EXPECT_EQ(Time::timeScale(), 1) << "doubled coins do not freeze a revived hero";
  // Keeps running to catch a freeze that returns late, since the coins are still doubled.
  Frames(30);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Scene::FindActive("Revive Button"));

  // The scene was not reloaded, so the revive and the interstitial attempt stay spent and the 30
  // coins are kept.
  hero->health = 0;  // dies again: the death screen without the revive, and no second interstitial
  Frames(2);
  EXPECT_TRUE(PlayerScript::death);
  EXPECT_FALSE(Scene::FindActive("Revive Button"));
  EXPECT_FALSE(ads->cardUp());
  EXPECT_EQ(ads->counters("house-interstitial").shows, 1);
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 30);
}

}  // namespace
}  // namespace fh::test
