// The in-run HUD of the real game scenes: the level bar, number and notice,
// the health-bar group of the playing hero and the character panel.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 60;

GameObject* Find(const char* name) { return Scene::FindActive(name); }
template <class T>
T* Widget(const char* name) {
  GameObject* o = Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

// Every object of the scene by name, active or not.
GameObject* AnyNamed(const std::string& name) {
  for (GameObject* o : Scene::Objects())
    if (o->name == name) return o;
  return nullptr;
}
bool Shown(const std::string& name) {
  GameObject* o = AnyNamed(name);
  return o && o->activeInHierarchy();
}

struct GameRun {
  Engine engine{test::HeadlessOptions()};
  GameRun(int hero, const char* scene = "boss", const char* language = "en") {
    engine.store().SetInt("characterInt", hero);
    engine.store().SetString("GameLanguage", language);
    engine.store().SetInt("enchantress22222", 1);
    engine.store().SetInt("spearman22222", 1);
    engine.LoadSceneNow(scene);
  }
  void Frames(int n) { test::Frames(engine, n, kDt); }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
};

TEST(Hud, CyborgAtLevelFourShowsItsProgressFromTheStartOfTheRun) {
  for (const char* scene : {"boss", "endless"}) {
    Engine e(test::HeadlessOptions());
    e.store().SetInt("characterInt", 4);
    e.store().SetInt("cyborgLevel2", 4);
    e.store().SetInt("cyborgXP2", 37);
    e.store().SetInt("cyborgXPMax2", 415);
    e.LoadSceneNow(scene);
    test::Frames(e, 2, kDt);
    auto* bar = Widget<Slider>("Level Slider");
    ASSERT_NE(bar, nullptr) << scene;
    EXPECT_FLOAT_EQ(bar->value, 37) << scene;
    EXPECT_FLOAT_EQ(bar->maxValue, 415) << scene;
    EXPECT_EQ(Widget<Text>("Level Text")->text, "4") << scene;
  }
}

// Which widgets each hero switches on: its health-bar group (HudManager),
// its view, name and ability bar (the character panel), and the bar its
// health shows on.
TEST(Hud, EachHeroGetsOnlyItsOwnBarsViewAndName) {
  struct Case {
    int index;
    const char* group;
    const char* view;
    const char* name;
    const char* ability;  // "" for none
    const char* healthBar;
    float maxHealth;
  };
  const Case cases[] = {
      {1, "Warrior Health Bar", "Warrior View", "warrior", "", "warrior HelathSlider", 150},
      {2, "Spearman Health Bar", "Spearman View", "spearman", "Spearman Ability", "HelathSlider", 100},
      {3, "Enchanter Health Bar", "Enchanter View", "enchantress", "Enchanter Ability", "HelathSlider", 100},
      {4, "Cyborg Health Bar", "Cyborg View", "cyborg", "", "cyborg HelathSlider", 100},
  };
  const char* groups[] = {"Warrior Health Bar", "Spearman Health Bar", "Enchanter Health Bar", "Cyborg Health Bar"};
  const char* views[] = {"Warrior View", "Spearman View", "Enchanter View", "Cyborg View"};
  const char* abilities[] = {"Spearman Ability", "Enchanter Ability"};
  for (const Case& c : cases) {
    GameRun r(c.index);
    for (const char* g : groups) EXPECT_FALSE(Shown(g)) << "before the hero exists: " << g;
    r.Frames(5);
    ASSERT_TRUE(PlayerScript::instance) << c.name;
    for (const char* g : groups) EXPECT_EQ(Shown(g), std::string(g) == c.group) << c.name << ": " << g;
    for (const char* v : views) EXPECT_EQ(Shown(v), std::string(v) == c.view) << c.name << ": " << v;
    for (const char* a : abilities) EXPECT_EQ(Shown(a), std::string(a) == c.ability) << c.name << ": " << a;
    EXPECT_EQ(AnyNamed("Character Name")->GetComponent<Text>()->text, c.name);
    EXPECT_EQ(Widget<Text>("Character Name Label")->text, c.name) << "English shows the panel's name as it is";

    // The hero found its own bar, and shows at most its maximum on it.
    PlayerScript& p = *PlayerScript::instance;
    p.health = 1000;
    r.Frames(1);
    auto* health = Widget<Slider>(c.healthBar);
    ASSERT_NE(health, nullptr) << c.name;
    EXPECT_FLOAT_EQ(health->value, c.maxHealth) << c.name;
    EXPECT_FLOAT_EQ(health->maxValue, c.maxHealth) << c.name;
    p.health = 42;
    r.Frames(1);
    EXPECT_FLOAT_EQ(health->value, 42) << c.name;
    if (c.ability[0]) {
      // The ability bar is found by name once the panel switched it on.
      auto* ring = Widget<Image>(c.index == 3 ? "enchanter PrograssBar" : "spearman PrograssBar");
      ASSERT_NE(ring, nullptr);
      EXPECT_GT(ring->fillAmount, 0) << c.name << ": the charge shows";
    }
  }
}

TEST(Hud, NoHeroNoBarsAndAnEmptyPanel) {
  GameRun r(0);  // an index outside 1..4 places no hero
  r.Frames(10);
  for (const char* g : {"Warrior Health Bar", "Spearman Health Bar", "Enchanter Health Bar", "Cyborg Health Bar",
                        "Warrior View", "Spearman View", "Enchanter View", "Cyborg View", "Spearman Ability",
                        "Enchanter Ability"})
    EXPECT_FALSE(Shown(g)) << g;
  EXPECT_EQ(Widget<Text>("Character Name Label")->text, "");
}

TEST(Hud, PanelNameAndLevelUpNoticeInTurkish) {
  GameRun r(3, "boss", "tr");
  r.Frames(5);
  EXPECT_EQ(AnyNamed("Character Name")->GetComponent<Text>()->text, "enchantress");
  EXPECT_EQ(Widget<Text>("Character Name Label")->text, "b\u00fcy\u00fcc\u00fc");
  EXPECT_EQ(Widget<Text>("Level Up Text")->text, "SEV\u0130YE ATLADIN!");
}

float NoticeAlpha() { return Widget<Text>("Level Up Text")->color.a; }
Animator& Notice() { return *Find("Level Up Text")->GetComponent<Animator>(); }

TEST(Hud, LevelUpNoticePlaysOnceAndTheBarStartsAgain) {
  GameRun r(1);
  r.engine.store().SetInt("warriorXP", 99);
  r.engine.LoadSceneNow("boss");
  r.Frames(5);
  EXPECT_EQ(NoticeAlpha(), 0) << "hidden until a level-up";
  PlayerScript::instance->XpPlus();
  r.Frames(1);
  EXPECT_EQ(PlayerScript::warriorLevel, 2);
  EXPECT_EQ(Notice().triggerCount("ShowLevelUp"), 1);
  r.Frames(1);
  EXPECT_FLOAT_EQ(Widget<Slider>("Level Slider")->value, 0);
  EXPECT_FLOAT_EQ(Widget<Slider>("Level Slider")->maxValue, 225);
  EXPECT_EQ(Widget<Text>("Level Text")->text, "2");
  r.Seconds(0.5f);
  EXPECT_EQ(NoticeAlpha(), 1) << "the notice shows";
  r.Seconds(2);
  EXPECT_EQ(NoticeAlpha(), 0) << "and hides itself";
  EXPECT_EQ(Notice().triggerCount("ShowLevelUp"), 1) << "once";
}

TEST(Hud, AtLevelTenTheBarStaysFullAndTheNoticeNeverPlays) {
  GameRun r(4);
  r.engine.store().SetInt("cyborgLevel2", 10);
  r.engine.store().SetInt("cyborgXP2", 1044);
  r.engine.store().SetInt("cyborgXPMax2", 1045);
  r.engine.LoadSceneNow("boss");
  r.Frames(3);
  for (int i = 0; i < 5; ++i) {
    PlayerScript::instance->XpPlus();
    r.Frames(2);
  }
  auto* bar = Widget<Slider>("Level Slider");
  EXPECT_GE(bar->normalizedValue(), 1.0f);
  EXPECT_EQ(Widget<Text>("Level Text")->text, "10");
  r.Seconds(1);
  EXPECT_EQ(Notice().triggerCount("ShowLevelUp"), 0);
  EXPECT_EQ(NoticeAlpha(), 0);
}

TEST(Hud, DisplayFollowsTheExperienceWhileTheGameIsFrozen) {
  GameRun r(2);
  r.Frames(3);
  Time::setTimeScale(0);
  for (int i = 0; i < 7; ++i) PlayerScript::instance->XpPlus();
  r.Frames(1);
  EXPECT_FLOAT_EQ(Widget<Slider>("Level Slider")->value, 7);
}

}  // namespace
}  // namespace fh

namespace fh {
namespace {

// A player's tap at a screen position (1280x720, y down), released on the
// next frame, as the scenario step "tap" gives it.
void TapAt(Engine& e, Vec2 at) {
  Input::State& in = Input::state();
  in.pointer = at;
  in.pressed = in.held = true;
  e.RunFrame(kDt);
  in.held = false;
  in.released = true;
  e.RunFrame(kDt);
}

// The abilities fired by a double tap in the real game scene: anywhere on
// the screen counts, the joystick's zone too; taps while charging are not
// remembered; the second tap must come within 0.2 s of the first.
TEST(Hud, DoubleTapOnTheScreenFiresTheChargedAbility) {
  struct Case { int index; const char* levelKey; };
  for (const Case c : {Case{3, "enchanterLevel"}, Case{2, "spearmanLevel22"}}) {
    GameRun r(c.index);
    r.engine.store().SetInt(c.levelKey, 10);  // a 9 s charge
    r.engine.LoadSceneNow("boss");
    r.Frames(2);
    PlayerScript& p = *PlayerScript::instance;
    float& count = c.index == 3 ? p.enchanterDiscTimerCount : p.spearmanTimerCount;
    auto fired = [&] {
      return c.index == 3 ? AnyNamed("Disc")->activeInHierarchy() : p.anim->triggerCount("spin") > 0;
    };
    r.Seconds(8.9f);
    TapAt(r.engine, {1000, 200});  // a tap just before the charge is complete ...
    ASSERT_LT(count, 9.0f);
    r.Frames(6);
    TapAt(r.engine, {1000, 200});  // ... and one 0.13 s later, once charged: no double tap
    ASSERT_GE(count, 9.0f);
    EXPECT_FALSE(fired());
    r.Seconds(0.3f);
    TapAt(r.engine, {200, 560});   // 0.33 s later, on the joystick: arms again
    EXPECT_FALSE(fired());
    r.Frames(4);
    TapAt(r.engine, {640, 360});   // 0.1 s later: fires
    EXPECT_TRUE(fired()) << c.index;
    EXPECT_LT(count, 0.1f) << "the charge starts again";
    if (c.index == 3) {
      r.Seconds(4.1f);
      EXPECT_FALSE(fired()) << "the disc goes after 4 s";
    }
  }
}

}  // namespace
}  // namespace fh

namespace fh {
namespace {

// The menu's hero cards: speed and maximum health of each hero's stored
// level, in the chosen language.
TEST(Hud, MenuCardsShowSpeedAndHealthInBothLanguages) {
  struct Case { const char* lang; const char* speed; const char* health; const char* warriorHealth; };
  const Case cases[] = {{"en", "Speed : 2.15", "Health : 110", "Health : 160"},
                        {"tr", "h\u0131z : 2.15", "can : 110", "can : 160"}};
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions());
    e.store().SetString("GameLanguage", c.lang);
    e.store().SetInt("spearmanLevel22", 5);
    e.store().SetInt("warriorLevel", 5);
    e.LoadSceneNow("Menu");
    test::Frames(e, 3, kDt);
    int speeds = 0, healths = 0, warriorHealths = 0;
    for (GameObject* o : Scene::Objects()) {
      Text* t = o->GetComponent<Text>();
      if (!t) continue;
      speeds += t->text == c.speed;
      healths += t->text == c.health;
      warriorHealths += t->text == c.warriorHealth;
    }
    EXPECT_EQ(speeds, 2 * 2) << c.lang << ": the Spearman's and the Warrior's line in both choice panels";
    EXPECT_EQ(healths, 2) << c.lang;
    EXPECT_EQ(warriorHealths, 2) << c.lang;
  }
}

}  // namespace
}  // namespace fh
