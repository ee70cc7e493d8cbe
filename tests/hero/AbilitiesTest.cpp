// The Warrior's circle shield cycle, the double tap of the Enchanter's disc
// and the Spearman's spin, and the Cyborg's replacement gun.
#include "engine/animation/Animator.h"
#include "engine/ui/UI.h"
#include "tests/hero/HeroFixture.h"
#include "weapons/CyborgGunHolder.h"

namespace fh {
namespace {

using test::HeroTest;

void Tap() { Input::state().pressed = true; }  // a press that begins in the next frame

TEST_F(HeroTest, CircleShieldComesFifteenSecondsInThenEveryCooldownPlusFiveThree) {
  store().SetInt("warriorLevel", 10);  // cooldown 9 s, but the first count starts from 15
  Load();
  PlayerScript& p = Place("warrior");
  ASSERT_TRUE(p.CircleShield);
  auto up = [&] { return p.CircleShield->activeSelf(); };
  Seconds(15.2f);
  EXPECT_FALSE(up()) << "winding up";
  EXPECT_TRUE(p.shieldRoutineRunning());
  Seconds(0.2f);
  EXPECT_TRUE(up());  // 15.4
  Seconds(4.8f);
  EXPECT_TRUE(up());  // 20.2
  EXPECT_LT(p.shieldTimerCount, 0) << "the count goes on falling while the shield is up";
  Seconds(0.2f);
  EXPECT_FALSE(up());  // 20.4
  EXPECT_FALSE(p.shieldRoutineRunning());
  Seconds(9.1f);
  EXPECT_FALSE(up());  // 29.5
  Seconds(0.2f);
  EXPECT_TRUE(up());  // 29.7: 9 s of cooldown and 0.3 s of wind-up after it went down
}

TEST_F(HeroTest, DiscFiresOnADoubleTapOnceCharged) {
  Load();
  PlayerScript& p = Place("enchanter");
  GameObject* disc = Scene::Create("Disc");
  disc->SetActive(false);
  p.disc = disc;
  auto* bar = Scene::FindActive("enchanter PrograssBar")->GetComponent<Image>();

  // Level 1 charges for 15 s. Taps while charging are not remembered: one
  // just before the charge completes and one just after do not fire.
  Seconds(14.9f);
  ASSERT_FLOAT_EQ(p.enchanterDiscTimer, 15);
  Tap();
  Frames(1);
  Seconds(0.2f);
  Tap();
  Frames(1);
  EXPECT_FALSE(disc->activeSelf());
  EXPECT_GE(bar->fillAmount, 1.0f);

  // Two taps 0.3 s apart do not fire; a third within 0.2 s of the second does.
  Seconds(1);
  Tap();
  Frames(1);
  Seconds(0.3f);
  Tap();
  Frames(1);
  EXPECT_FALSE(disc->activeSelf());
  Seconds(0.1f);
  Tap();
  Frames(1);
  EXPECT_TRUE(disc->activeSelf());
  EXPECT_FLOAT_EQ(p.enchanterDiscTimerCount, 0);
  Frames(1);
  EXPECT_LT(bar->fillAmount, 0.01f) << "the bar restarts from empty";

  Seconds(3.9f);
  EXPECT_TRUE(disc->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(disc->activeSelf());
}

TEST_F(HeroTest, SpinFiresOnADoubleTapAndFrozenTimeStillCountsAsADoubleTap) {
  Load();
  PlayerScript& p = Place("spearman");
  Seconds(15.1f);
  Time::setTimeScale(0);  // game time stands still: any two presses are a double tap
  Tap();
  Frames(1);
  Frames(30);
  Tap();
  Frames(1);
  EXPECT_EQ(p.anim->triggerCount("spin"), 1);
  EXPECT_FLOAT_EQ(p.spearmanTimerCount, 0);
  Frames(60);
  EXPECT_FLOAT_EQ(p.spearmanTimerCount, 0) << "no charge gathers while frozen";
}

TEST_F(HeroTest, CyborgGetsOneNewGunPerThrowAfterOnePointSixSeconds) {
  Load();
  PlayerScript& p = Place("cyborg");
  Frames(1);
  auto guns = [&] {
    int n = 0;
    for (Transform* c : p.gunHolder->transform().children()) n += c->gameObject().name == "Cyborg Gun";
    return n;
  };
  ASSERT_EQ(guns(), 1);
  Scene::Remove(&p.gunHolder->transform().children()[0]->gameObject());  // thrown and gone
  Frames(1);
  CyborgGunHolder::throwingGunCompleted = true;
  Frames(1);
  EXPECT_TRUE(PlayerScript::hasSpawned);
  Seconds(1.5f);
  EXPECT_EQ(guns(), 0);
  Seconds(0.2f);
  EXPECT_EQ(guns(), 1);
  Seconds(3);
  EXPECT_EQ(guns(), 1) << "one gun per throw while the flag stays up";
}

}  // namespace
}  // namespace fh
