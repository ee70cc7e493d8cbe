// How hits feel: the hero's flash and the device's rumble come a few times
// a second however often the hero is hurt, weapon hits float their damage
// over the enemy, and a new player is told once about the double tap.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "enemies/EnemyScript.h"
#include "hero/Feel.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"
#include "weapons/Sword.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 50;  // one physics tick per frame

struct GameRun {
  Engine engine{test::HeadlessOptions()};
  explicit GameRun(int hero) {
    engine.store().SetInt("characterInt", hero);
    engine.store().SetInt("enchantress22222", 1);
    engine.store().SetInt("spearman22222", 1);
    engine.LoadSceneNow("boss");
    Frames(3);
  }
  void Frames(int n) { test::Frames(engine, n, kDt); }
  PlayerScript& hero() { return *PlayerScript::instance; }
};

// A hero touched by an enemy is hurt on every physics tick: all the damage
// counts, but the picture flashes and the device rumbles a few times a second.
TEST(Feel, ContinuousContactFlashesAndRumblesAFewTimesASecond) {
  GameRun r(1);
  r.Frames(20);  // past the refill a quarter second after the start
  PlayerScript& p = r.hero();
  auto* platform = r.engine.GetSystem<PlatformSystem>();
  const int rumblesBefore = platform->rumbleCount();
  const float before = p.health;
  int flashes = 0;
  for (int i = 0; i < 50; ++i) {  // one second
    p.TakeDamage();
    const bool wasHit = p.anim->currentState() == "hit";
    const double t = p.anim->stateTime();
    r.Frames(1);
    if (p.anim->currentState() == "hit" && (!wasHit || p.anim->stateTime() < t)) ++flashes;
  }
  EXPECT_FLOAT_EQ(p.health, before - 50 * p.takeEnemyDamage) << "every hit still costs health";
  EXPECT_EQ(p.anim->triggerCount("hit"), 50);
  EXPECT_GE(flashes, 2);
  EXPECT_LE(flashes, 3);
  EXPECT_EQ(Device::vibrateCount(), 50);
  const int rumbles = platform->rumbleCount() - rumblesBefore;
  EXPECT_GE(rumbles, 2);
  EXPECT_LE(rumbles, 4);

  // After a pause, the next single hit flashes at once.
  r.Frames(50);
  ASSERT_NE(p.anim->currentState(), "hit");
  p.TakeDamage();
  r.Frames(1);
  EXPECT_EQ(p.anim->currentState(), "hit");
}

GameObject* NumberLayer() {
  for (GameObject* o : Scene::Objects())
    if (o->name == "Damage Numbers") return o;
  return nullptr;
}
std::vector<Text*> Numbers() {
  std::vector<Text*> out;
  for (Transform* t : NumberLayer()->transform().children())
    if (!t->gameObject().removed()) out.push_back(t->gameObject().GetComponent<Text>());
  return out;
}

TEST(Feel, WeaponHitsFloatTheirDamageOverTheEnemyAndFade) {
  GameRun r(1);
  GameObject* enemy = Scene::Instantiate(TemplateRef{"templates/enemies/enemy_melee"}, Vec3(3, 2, 0), 0);
  r.Frames(2);
  GameObject* sword = Scene::Create("Sword hitbox");
  sword->SetActive(false);
  sword->tag = "Sword";
  sword->AddComponent<Sword>()->enemyDamage = 12.5f;
  Contact c;
  c.other = sword;
  c.isTrigger = true;
  enemy->GetComponent<EnemyScript>()->OnTriggerBegin(c);

  auto shown = Numbers();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->text, "12.5");
  // It stands over the enemy: reference pixels from the screen's centre,
  // at the camera's scale (the layer scales by the screen's height).
  auto* cam = Scene::FindObjectOf<Camera>();
  const float perUnit = 360 / cam->halfHeight;
  const Vec3 cp = cam->transform().position();
  auto* rect = shown[0]->gameObject().GetComponent<RectTransform>();
  EXPECT_NEAR(rect->anchoredPosition.x, (3 - cp.x) * perUnit, 0.3f * perUnit);
  EXPECT_NEAR(rect->anchoredPosition.y, (2.7f - cp.y) * perUnit, 0.05f * perUnit);
  const float y0 = rect->anchoredPosition.y;
  r.Frames(15);
  EXPECT_GT(rect->anchoredPosition.y, y0 + 10) << "it rises";
  r.Frames(25);
  EXPECT_TRUE(Numbers().empty()) << "gone after its lifetime";
}

TEST(Feel, DamageLabels) {
  struct Case { float amount; const char* label; };
  const Case cases[] = {{12, "12"}, {12.5f, "12.5"}, {0.5f, "0.5"}, {2.96f, "3"}, {100, "100"}};
  for (const Case& c : cases) EXPECT_EQ(DamageNumbers::Label(c.amount), c.label) << c.amount;
}

bool HintShown() {
  for (GameObject* o : Scene::Objects())
    if (o->name == "Double Tap Hint") return o->activeInHierarchy();
  return false;
}

void Tap(Engine& e) {
  Input::state().pointer = Vec2(900, 300);
  Input::state().pressed = Input::state().held = true;
  e.RunFrame(kDt);
  Input::state().held = false;
  Input::state().released = true;
  e.RunFrame(kDt);
}

TEST(Feel, DoubleTapHintShowsOnceWhenTheAbilityIsFirstChargedAndGoesWhenItFires) {
  {
    GameRun r(3);
    PlayerScript& p = r.hero();
    EXPECT_FALSE(HintShown());
    p.enchanterDiscTimerCount = p.enchanterDiscTimer - 0.1f;
    r.Frames(3);
    EXPECT_FALSE(HintShown()) << "still charging";
    r.Frames(5);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(r.engine.store().GetInt(DoubleTapHint::kShownKey), 1);
    Tap(r.engine);
    Tap(r.engine);
    ASSERT_LT(p.enchanterDiscTimerCount, 1) << "the disc fired";
    r.Frames(1);
    EXPECT_FALSE(HintShown());
    // Charged again in the same run: no second hint.
    p.enchanterDiscTimerCount = p.enchanterDiscTimer + 1;
    r.Frames(5);
    EXPECT_FALSE(HintShown());
  }
  // A later run, with the key stored: never again. The Warrior never needs it.
  struct Case { int hero; bool stored; };
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    Engine e(test::HeadlessOptions());
    e.store().SetInt("characterInt", c.hero);
    e.store().SetInt("spearman22222", 1);
    if (c.stored) e.store().SetInt(DoubleTapHint::kShownKey, 1);
    e.LoadSceneNow("boss");
    test::Frames(e, 3, kDt);
    PlayerScript& p = *PlayerScript::instance;
    p.spearmanTimerCount = p.spearmanTimer + 1;
    p.shieldTimerCount = 0;
    test::Frames(e, 30, kDt);
    EXPECT_FALSE(HintShown()) << c.hero;
  }
}

TEST(Feel, HintReadsInTurkish) {
  Engine e(test::HeadlessOptions());
  e.store().SetInt("characterInt", 2);
  e.store().SetInt("spearman22222", 1);
  e.store().SetString("GameLanguage", "tr");
  e.LoadSceneNow("boss");
  test::Frames(e, 3, kDt);
  PlayerScript::instance->spearmanTimerCount = 100;
  test::Frames(e, 3, kDt);
  ASSERT_TRUE(HintShown());
  auto* text = Scene::FindActive("Double Tap Hint Text")->GetComponent<Text>();
  EXPECT_EQ(text->text, "Yetene\u011fini kullanmak i\u00e7in \u00e7ift dokun");
}

}  // namespace
}  // namespace fh
