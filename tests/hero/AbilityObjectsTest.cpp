// The ability objects of the shipped hero templates: the Enchanter's disc
// and the Warrior's shield wind-up must exist, start hidden and do their
// job once the ability fires.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "enemies/EnemyScript.h"
#include "hero/PlayerScript.h"
#include "weapons/Wand.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 60;

// The scene owns the hero; the reference is good only while the hero stays in it. The template
// must carry a PlayerScript, as the result is not checked.
PlayerScript& PlaceHero(const char* tmpl) {
  GameObject* o = Scene::Instantiate(TemplateRef{std::string("templates/heroes/") + tmpl}, Vec3{0, 0, 0}, 0);
  return *o->GetComponent<PlayerScript>();
}

// The press lasts exactly one frame, so frames run after it count as released.
void Tap(Engine& e) {
  Input::state().pressed = true;
  e.RunFrame(kDt);
  Input::state().pressed = false;
}

TEST(HeroAbilityObjects, EnchanterDiscStartsHiddenAndHurtsEnemiesAroundTheHeroWhenFired) {
  Engine e(test::HeadlessOptions());
  PlayerScript& hero = PlaceHero("hero_enchanter");
  // The wand stays quiet so that only the disc can hurt the enemy.
  for (GameObject* o : Scene::Objects())
    if (Wand* w = o->GetComponent<Wand>()) w->enabled = false;
  GameObject* enemy = Scene::Instantiate(TemplateRef{"templates/enemies/enemy_melee"}, Vec3{0, 1.4f, 0}, 0);
  Ref<EnemyScript> es = enemy->GetComponent<EnemyScript>();
  // Enough health to outlast the disc's hits, so that the loss can be measured on a living enemy.
  es->maxhealth = 1000;
  test::Frames(e, 2, kDt);

  ASSERT_TRUE(hero.disc) << "the Enchanter's template names its disc";
  EXPECT_FALSE(hero.disc->activeSelf());
  float before = es->health;
  test::Frames(e, 60, kDt);
  EXPECT_FLOAT_EQ(es->health, before) << "nothing hurts the enemy before the disc fires";

  // Fills the charge at once instead of playing through it. The two taps then fall two frames
  // apart, about 0.03 s, well inside the double-tap time.
  hero.enchanterDiscTimerCount = hero.enchanterDiscTimer;
  Tap(e);
  e.RunFrame(kDt);
  Tap(e);
  ASSERT_TRUE(hero.disc->activeSelf());
  // The disc stays up for about 4 s: damage is checked after 3.5 s, and its disappearance a second
  // later, at about 4.5 s.
  test::Frames(e, static_cast<int>(3.5f / kDt), kDt);
  ASSERT_TRUE(es);
  EXPECT_LT(es->health, before) << "the disc hurts an enemy standing next to the hero";
  test::Frames(e, static_cast<int>(1.0f / kDt), kDt);
  EXPECT_FALSE(hero.disc->activeSelf());
  // The input state is shared by the whole process, so it is reset for the tests that follow.
  Input::state() = Input::State{};
}

TEST(HeroAbilityObjects, WarriorShieldWindsUpBeforeTheCircleShieldComes) {
  Engine e(test::HeadlessOptions());
  PlayerScript& hero = PlaceHero("hero_warrior");
  test::Frames(e, 2, kDt);
  ASSERT_TRUE(hero.shieldAnim) << "the Warrior's template names its wind-up animation";
  ASSERT_TRUE(hero.CircleShield);
  // Remembered rather than named, so the test does not depend on what the template calls its idle
  // state.
  std::string resting = hero.shieldAnim->currentState();

  // Ends the cooldown at once. Three frames, 0.05 s, fall inside the 0.3 s wind-up; the further
  // 0.4 s below goes past its end.
  hero.shieldTimerCount = 0;
  test::Frames(e, 3, kDt);
  EXPECT_TRUE(hero.shieldAnim->GetBool("active"));
  EXPECT_NE(hero.shieldAnim->currentState(), resting) << "the wind-up plays while \"active\" is set";
  EXPECT_FALSE(hero.CircleShield->activeSelf());

  test::Frames(e, static_cast<int>(0.4f / kDt), kDt);
  EXPECT_FALSE(hero.shieldAnim->GetBool("active"));
  EXPECT_EQ(hero.shieldAnim->currentState(), resting) << "the wind-up ends when the shield comes";
  EXPECT_TRUE(hero.CircleShield->activeSelf());
}

}  // namespace
}  // namespace fh
