// The end screens of the real game scenes: the run's wave, time and kills,
// and a panel laid out for what it offers (no gap where a used advert
// button was, no empty box on a second death).
#include <gtest/gtest.h>

#include <optional>

#include "autopilot/Sight.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "enemies/EnemiesManager.h"
#include "enemies/EnemyScript.h"
#include "hero/PlayerScript.h"
#include "pickups/PickupCoin.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// Fixture for tests that play a whole scene. The engine is empty until Play is called, and the
// other helpers work on the scene Play loaded, so a test calls Play first and may call it again to
// start over.
class EndScreens : public ::testing::Test {
 protected:
  void Play(const std::string& scene, const std::string& language = "en") {
    engine.reset();  // a fresh game: the hero's death and the run's counts are shared state
    engine.emplace(HeadlessOptions());
    // The advert mode, the hero and the language are all in place before the scene loads, so its
    // first frames already run with them.
    engine->GetSystem<AdService>()->network = {AdNetworkOptions::Mode::Load, 0};
    engine->store().SetInt("characterInt", 1);
    engine->store().SetString("GameLanguage", language);
    engine->LoadSceneNow(scene);
    Frames(*engine, 5);
  }
  void Die() {
    // The blows land with no frame between them and go on after the killing one, so "Warrior" has
    // to stay active and findable throughout the loop.
    for (int i = 0; i < 1000; ++i) CallOperation(*Scene::FindActive("Warrior"), "TakeDamage");
    Frames(*engine, 1);
    ASSERT_TRUE(PlayerScript::death);
    Frames(*engine, 2);
    CloseAdvert(false);  // the death's interstitial
  }
  // With no card up only the two frames pass, so Die can call this after a second death as well,
  // when the scene's one interstitial has already been shown. Rewards are given only on the path
  // where `watched` is true.
  void CloseAdvert(bool watched) {
    if (AdService* ads = engine->GetSystem<AdService>(); ads->cardUp()) ads->CloseCard(watched);
    Frames(*engine, 2);
  }
  // `name` on the death screen, or within the object `under` ("Finish Stats").
  const std::string& TextOf(const std::string& name, const std::string& under = "Death Stats") {
    // The same names occur on the death and the finish panel, so a match counts only if one of its
    // ancestors is `under`. Hidden objects are searched too. The reference returned is the Text's
    // own string, so it is to be used before the scene is replaced.
    for (GameObject* o : Scene::Objects()) {
      if (o->name != name) continue;
      for (Transform* t = o->transform().parent(); t; t = t->parent())
        if (t->gameObject().name == under) return o->GetComponent<Text>()->text;
    }
    // Static, so that the reference outlives the call. The text equals none of the expected ones,
    // so a missing row fails with a readable message.
    static const std::string none = "(missing)";
    return none;
  }
  RectTransform& Rect(const std::string& name) { return *Scene::FindActive(name)->GetComponent<RectTransform>(); }
  // Distance of the upper edge below the parent's top, for a rect anchored there; y grows upwards,
  // hence the minus. With y = -100, height 40 and pivot 0.5 this gives 100 - 20 = 80, and Bottom
  // gives 120. Values compare only between rows of one parent.
  float Top(const std::string& name) { RectTransform& r = Rect(name); return -r.anchoredPosition.y - r.sizeDelta.y * (1 - r.pivot.y); }
  float Bottom(const std::string& name) { return Top(name) + Rect(name).sizeDelta.y; }
  // The rows shown, top to bottom, follow one another at one gap, and the
  // box ends one margin below the last.
  void ExpectStacked(const std::string& box, const std::vector<std::string>& rows) {
    // The first pair sets the gap for all, so at least two rows are needed. A hidden row whose
    // place stayed open shows up as one wider gap, and a listed row must be active to be found at
    // all.
    const float gap = Top(rows[1]) - Bottom(rows[0]);
    EXPECT_GT(gap, 0);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_FLOAT_EQ(Top(rows[i]) - Bottom(rows[i - 1]), gap) << rows[i];
    EXPECT_LT(Rect(box).sizeDelta.y - Bottom(rows.back()), 60) << "no empty box below the last row";
  }

  // Optional, so that Play can end one game and begin another within a single test.
  std::optional<Engine> engine;
};

TEST_F(EndScreens, TheDeathScreenTellsTheWaveTheTimeAndTheKillsInBothLanguages) {
  struct Case { const char* language; const char* wave; const char* time; const char* kills; };
  for (const Case& c : {Case{"en", "wave", "time", "enemies killed"}, Case{"tr", "dalga", "s\u00fcre", "yenilen d\u00fc\u015fman"}}) {
    SCOPED_TRACE(c.language);
    Play("boss", c.language);
    // Play's 5 frames, these 298 and the first of Die make 304, which at 60 a second is about 5.07
    // s and reads 00:05.
    Frames(*engine, 60 * 5 - 2);  // just over five seconds since the scene's first frame, with the death's
    // Set after those frames, so that it replaces whatever was counted during them.
    EnemyScript::kills = 7;
    Die();
    EXPECT_EQ(TextOf("Wave Stat Label"), c.wave);
    EXPECT_EQ(TextOf("Time Stat Label"), c.time);
    EXPECT_EQ(TextOf("Kills Stat Label"), c.kills);
    EXPECT_EQ(TextOf("Wave Stat Value"), "1");
    EXPECT_EQ(TextOf("Time Stat Value"), "00:05");
    EXPECT_EQ(TextOf("Kills Stat Value"), "7");
    // Two seconds more: a clock still running would read 00:07.
    Frames(*engine, 120);
    EXPECT_EQ(TextOf("Time Stat Value"), "00:05") << "the clock stops with the run";
  }
}

TEST_F(EndScreens, KillsCountEachEnemysDeathOnceAndTheEndlessPanelShowsItsClock) {
  Play("endless");
  Frames(*engine, 60 * 3);
  EXPECT_EQ(EnemyScript::kills, 0) << "a run starts with none";
  int struck = 0;
  for (GameObject* e : Scene::FindAllWithTag("enemy"))
    if (e->GetComponent<EnemyScript>() && struck < 2) {
      // Two enemies with two calls each make four calls, yet the count has to end at 2.
      CallOperation(*e, "Death");
      CallOperation(*e, "Death");  // a second blow on the dying enemy
      ++struck;
    }
  ASSERT_EQ(struck, 2) << "the endless run has enemies after 3 s";
  Die();
  EXPECT_EQ(EnemyScript::kills, 2);
  EXPECT_EQ(TextOf("Kills Stat Value"), "2");
  // Compared with the scene's own timer instead of a fixed text, so both have to stop at the same
  // moment.
  EXPECT_EQ(TextOf("Time Stat Value"), Scene::FindActive("Timer Text")->GetComponent<Text>()->text);
}

TEST_F(EndScreens, TheDeathPanelClosesUpOverTheButtonsItNoLongerOffers) {
  Play("boss");
  PickupCoin::pickUpCoinAmount = 12;
  Die();
  const std::vector<std::string> all = {"Death Title", "Death Coins", "Death Stats", "Revive Button",
                                        "Double Coins Button", "Death End Row"};
  ExpectStacked("Death Panel", all);
  // The height with all six rows, kept to show that the box shrinks once a row goes.
  const float full = Rect("Death Panel").sizeDelta.y;

  CallOperation(*Scene::FindActive("Coin Doubling"), "RewardedAdButton");
  CloseAdvert(true);
  ExpectStacked("Death Panel", {"Death Title", "Death Coins", "Death Stats", "Revive Button", "Death End Row"});
  EXPECT_LT(Rect("Death Panel").sizeDelta.y, full);

  CallOperation(*Scene::FindActive("Revive Advert"), "RewardedAdButton");
  CloseAdvert(true);
  ASSERT_FALSE(PlayerScript::death);
  // Death sets the time scale to 0. Setting it here lets the ten frames run at normal speed before
  // the hero is struck down again.
  Time::setTimeScale(1);
  Frames(*engine, 10);
  Die();
  // Both offers were used up in this scene, so four of the six rows remain.
  ExpectStacked("Death Panel", {"Death Title", "Death Coins", "Death Stats", "Death End Row"});
}

// What the shown screens tell the autopilot, as it reads them.
Sight Look() {
  // Each look starts from an empty Sight, so nothing carries over from an earlier one. The buttons
  // in it are plain pointers into the scene and are of no use after the next Play.
  Sight s;
  for (GameObject* o : Scene::Objects())
    if (!o->removed() && o->activeInHierarchy())
      for (auto& c : o->components()) Tell(*c, s);
  return s;
}

// Finds active objects only, so the button's screen must be showing when this is called.
Button* ButtonOf(const std::string& name) { return Scene::FindActive(name)->GetComponent<Button>(); }

TEST_F(EndScreens, EachScreenTellsItsWaysOutAndNoneWhileHidden) {
  Play("boss");
  EXPECT_FALSE(Look().screen.up);
  EXPECT_FALSE(Look().screen.dead);
  ButtonOf("Pause Button")->Press();
  Frames(*engine, 1);
  ASSERT_TRUE(Scene::FindActive("Pause Panel"));
  EXPECT_FALSE(Look().screen.up) << "a paused run has not ended";
  CallOperation(*Scene::FindActive("Pause Canvas"), "resumeGame");
  Frames(*engine, 1);

  Die();
  // Compared by pointer below, so a button of the same kind on the other panel would not pass.
  Sight::Screen death = Look().screen;
  EXPECT_TRUE(death.up && death.dead);
  EXPECT_EQ(death.revive, ButtonOf("Revive Button"));
  EXPECT_EQ(death.restart, ButtonOf("Death Restart Button"));
  EXPECT_EQ(death.menu, ButtonOf("Death Menu Button"));

  CallOperation(*Scene::FindActive("Revive Advert"), "RewardedAdButton");
  CloseAdvert(true);  // revived once: that way out is gone
  Time::setTimeScale(1);
  Frames(*engine, 10);
  EXPECT_FALSE(Look().screen.up);
  Die();
  EXPECT_EQ(Look().screen.revive, nullptr);
  EXPECT_EQ(Look().screen.restart, ButtonOf("Death Restart Button"));

  Play("boss");
  // The panel object is already active and only its Canvas is off, so enabling that shows the
  // screen without a fight against the boss.
  Scene::FindActive("FinishPanel")->GetComponent<Canvas>()->enabled = true;
  Frames(*engine, 1);
  const Sight::Screen finish = Look().screen;
  EXPECT_TRUE(finish.up);
  EXPECT_FALSE(finish.dead);
  EXPECT_EQ(finish.revive, nullptr);
  EXPECT_EQ(finish.restart, ButtonOf("Finish Restart Button"));
  EXPECT_EQ(finish.menu, ButtonOf("Finish Menu Button"));
}

TEST_F(EndScreens, TheFinishPanelShowsTheBossAsTheWaveReached) {
  Play("boss", "tr");
  // Every manager found gets the wave, so the panel reads the same one whichever it asks.
  for (GameObject* o : Scene::Objects())  // the pair of wave managers, at the boss's wave
    if (auto* m = o->GetComponent<EnemiesManager>()) m->wave = EnemiesManager::kBossWave;
  Frames(*engine, 2);
  Scene::FindActive("FinishPanel")->GetComponent<Canvas>()->enabled = true;
  Frames(*engine, 1);
  // The value is a word here, where the death screen's test has "1", and it stays "boss" in
  // Turkish while the label is translated.
  EXPECT_EQ(TextOf("Wave Stat Value", "Finish Stats"), "boss");
  EXPECT_EQ(TextOf("Wave Stat Label", "Finish Stats"), "dalga");
  ExpectStacked("Finish Box", {"Finish Title", "Finish Coins", "Finish Stats", "Finish End Row"});
}

}  // namespace
}  // namespace fh::test
