// Movement under the joystick, the turning rules of each hero, the Cyborg's
// gun picture and the camera.
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "hero/CamScript.h"
#include "tests/hero/HeroFixture.h"
#include "weapons/CyborgGun.h"
#include "weapons/Spear.h"
#include "weapons/Sword.h"

namespace fh {
namespace {

using test::HeroTest;

// The reference is used without a null check, so callers must know it is set; ExpectAt asserts
// that first.
Vec3 Pos(const Ref<GameObject>& o) { return o->transform().position(); }
bool Flip(const PlayerScript& p) { return p.spriteRenderer->flipX; }

// Compares world positions in x and y only, so a different depth does not matter. The assertion
// for an unset reference leaves just this helper and the calling test goes on, which is why
// `where` names the case in every message.
void ExpectAt(const Ref<GameObject>& what, const Ref<GameObject>& anchor, const char* where) {
  ASSERT_TRUE(what && anchor) << where;
  EXPECT_NEAR(Pos(what).x, Pos(anchor).x, 1e-5) << where;
  EXPECT_NEAR(Pos(what).y, Pos(anchor).y, 1e-5) << where;
}

// Only the x position matters to the tests. They assign the object to a weapon's static
// closestEnemy themselves, which fixes the side of the target.
GameObject* Enemy(float x) {
  GameObject* e = Scene::Create("Enemy");
  e->transform().localPosition = Vec3(x, 0, 0);
  return e;
}

TEST_F(HeroTest, AnyPushMovesAtFullLevelSpeedAndReleaseStopsAtOnce) {
  // The pushes have lengths 0.05, 0.02, 0.05, about 1.41 and 1, yet each must give the same speed:
  // only the direction of the stick counts.
  const Vec2 pushes[] = {{0.05f, 0}, {0, -0.02f}, {-0.03f, 0.04f}, {1, 1}, {-1, 0}};
  for (Vec2 push : pushes) {
    Boot();
    Load();
    PlayerScript& p = Place("enchanter");
    Frames(1);  // start and the first level values: speed 2 at level 1
    ASSERT_FLOAT_EQ(p.speed, 2.0f);
    Vec3 start = p.transform().position();
    Joystick(push.x, push.y);
    Frames(10);
    Vec3 moved = p.transform().position() - start;
    float len = push.length();
    EXPECT_NEAR(p.rb->velocity().length(), 2.0f, 1e-4) << push.x << "," << push.y;
    // Expected distance is speed times time along the unit direction. For the push (-0.03, 0.04)
    // the length is 0.05, so x is 20 * kStep * -0.6 = -12 * kStep and y is 16 * kStep.
    EXPECT_NEAR(moved.x, 2.0f * 10 * kStep * push.x / len, 1e-3) << push.x << "," << push.y;
    EXPECT_NEAR(moved.y, 2.0f * 10 * kStep * push.y / len, 1e-3) << push.x << "," << push.y;

    Release();
    // A single frame must bring the velocity to exactly zero, and the five frames after it must
    // add no drift.
    Frames(1);
    EXPECT_EQ(p.rb->velocity(), Vec2(0, 0));
    Vec3 stopped = p.transform().position();
    Frames(5);
    EXPECT_EQ(p.transform().position(), stopped);
  }
}

TEST_F(HeroTest, StraightUpOrDownKeepsPictureAndFacing) {
  for (const char* hero : {"warrior", "spearman", "enchanter", "cyborg"}) {
    Boot();
    Load();
    PlayerScript& p = Place(hero);
    Frames(1);
    // The left push first brings the hero into the mirrored state, so a vertical push that reset
    // the picture or the facing would show. Note that isleft is false after a push to the left.
    Joystick(-1, 0);
    Frames(2);
    ASSERT_TRUE(Flip(p)) << hero;
    ASSERT_FALSE(PlayerScript::isleft) << hero;
    for (Vec2 v : {Vec2(0, 1), Vec2(0, -1)}) {
      Joystick(v.x, v.y);
      Frames(5);
      EXPECT_TRUE(Flip(p)) << hero;
      EXPECT_FALSE(PlayerScript::isleft) << hero;
    }
  }
}

// With positionRotate the whole object turns through the sign of its x scale. The hand and shield
// keep their own local values, because the mirrored parent already carries them to the other side.
TEST_F(HeroTest, PositionRotateMirrorsTheObjectAndLeavesFacingAlone) {
  Load();
  PlayerScript& p = Place("warrior");
  p.positionRotate = true;
  Frames(1);
  // Without positionRotate a push to the right sets isleft to true, so starting from false makes
  // the later check able to fail.
  PlayerScript::isleft = false;
  Vec3 hand = p.gunHolder->transform().localPosition;
  Vec3 shieldScale = p.Shield->transform().localScale;

  Joystick(-1, 0);
  Frames(2);
  EXPECT_EQ(p.transform().localScale, Vec3(-1, 1, 1));
  Joystick(1, 0);
  Frames(2);
  EXPECT_EQ(p.transform().localScale, Vec3(1, 1, 1));
  EXPECT_FALSE(PlayerScript::isleft);
  EXPECT_FALSE(Flip(p));
  EXPECT_EQ(p.gunHolder->transform().localPosition, hand);
  EXPECT_EQ(p.Shield->transform().localScale, shieldScale);
}

// The three heroes use opposite anchors for the same direction: facing left puts the warrior's
// hand at the right anchor, but the spearman's and the cyborg's at the left one. The warrior's
// sword goes to the side opposite its hand, and its shield is mirrored through its x scale.
TEST_F(HeroTest, WarriorHoldsItsHandOnTheOtherSideFromSpearmanAndCyborg) {
  Load();
  PlayerScript& w = Place("warrior");
  Frames(1);
  Joystick(-1, 0);
  Frames(1);
  EXPECT_TRUE(Flip(w));
  EXPECT_FALSE(PlayerScript::isleft);
  ExpectAt(w.gunHolder, w.gunPositionRight, "warrior facing left: hand at the right anchor");
  ExpectAt(w.swordHolder, w.swordPositionLeft, "warrior facing left: sword at the left anchor");
  EXPECT_EQ(w.Shield->transform().localScale, Vec3(1, 1, 1));
  Joystick(1, 0);
  Frames(1);
  EXPECT_FALSE(Flip(w));
  EXPECT_TRUE(PlayerScript::isleft);
  ExpectAt(w.gunHolder, w.gunPositionLeft, "warrior facing right: hand at the left anchor");
  ExpectAt(w.swordHolder, w.swordPositionRight, "warrior facing right: sword at the right anchor");
  EXPECT_EQ(w.Shield->transform().localScale, Vec3(-1, 1, 1));

  Boot();
  Load();
  PlayerScript& s = Place("spearman");
  Frames(1);
  Joystick(-1, 0);
  Frames(1);
  ExpectAt(s.gunHolder, s.gunPositionLeft, "spearman facing left");
  EXPECT_TRUE(s.spearSprite->flipX);
  Joystick(1, 0);
  Frames(1);
  ExpectAt(s.gunHolder, s.gunPositionRight, "spearman facing right");
  EXPECT_FALSE(s.spearSprite->flipX);

  Boot();
  Load();
  PlayerScript& c = Place("cyborg");
  Frames(1);
  Joystick(-1, 0);
  Frames(2);  // the frame tick after the turn places the hand
  ExpectAt(c.gunHolder, c.gunPositionLeft, "cyborg facing left");
  Joystick(1, 0);
  Frames(2);
  ExpectAt(c.gunHolder, c.gunPositionRight, "cyborg facing right");
}

// In the warrior, spearman and cyborg parts the stick points right while the target is on the
// left, so movement and target disagree and the result shows which one decides. The attack is
// simulated by setting the weapon's static isAttack and closestEnemy directly.
TEST_F(HeroTest, AttackingWeaponTurnsTheHeroToItsTargetInsteadOfTheMovement) {
  // Warrior: moving right while the sword strikes an enemy on the left.
  Load();
  PlayerScript& w = Place("warrior");
  Frames(1);
  Joystick(-1, 0);
  Frames(1);
  ASSERT_FALSE(PlayerScript::isleft);
  // Moving right would normally bring the hand to the left anchor, so an unchanged local position
  // proves that the anchor switch is held back during the strike.
  Vec3 hand = w.gunHolder->transform().localPosition;  // at the right anchor
  GameObject* left = Enemy(-5);
  Sword::isAttack = true;
  Sword::closestEnemy = left;
  Joystick(1, 0);
  Frames(3);
  EXPECT_TRUE(PlayerScript::isleft) << "isleft follows the movement";
  EXPECT_TRUE(Flip(w)) << "the picture faces the sword's target";
  EXPECT_EQ(w.gunHolder->transform().localPosition, hand) << "anchors stay while the sword strikes";
  // The hero has taken over the sword's target as its own closestEnemy.
  EXPECT_EQ(w.closestEnemy.get(), left);

  // Spearman: an enemy on the left mirrors the hero but not the spear.
  Boot();
  Load();
  PlayerScript& s = Place("spearman");
  Frames(1);
  Joystick(-1, 0);
  Frames(1);
  ASSERT_TRUE(s.spearSprite->flipX);
  // The move to the left left the spear picture flipped and the hand at the left anchor. The
  // attack on the left then clears the spear's flip but leaves the hand alone.
  Vec3 spearHand = s.gunHolder->transform().localPosition;  // at the left anchor
  Spear::isAttack = true;
  Spear::closestEnemy = Enemy(-5);
  Joystick(1, 0);
  Frames(3);
  EXPECT_TRUE(Flip(s));
  EXPECT_FALSE(s.spearSprite->flipX);
  EXPECT_EQ(s.gunHolder->transform().localPosition, spearHand) << "the hand stays where it was";
  // and an enemy on the right brings the hand to the right anchor
  Spear::closestEnemy = Enemy(50);
  // At x = 50 the enemy stays to the right of the hero despite the few frames it has walked that
  // way.
  Frames(1);
  EXPECT_FALSE(Flip(s));
  ExpectAt(s.gunHolder, s.gunPositionRight, "spearman attacking to the right");

  // Cyborg: faces the gun's target; the gun picture follows the mirror.
  Boot();
  Load();
  PlayerScript& c = Place("cyborg");
  Frames(1);
  CyborgGun::isAttack = true;
  CyborgGun::closestEnemy = Enemy(-5);
  Joystick(1, 0);
  Frames(2);
  EXPECT_TRUE(Flip(c));
  EXPECT_TRUE(c.cyborgGunSprite->flipY);
  ExpectAt(c.gunHolder, c.gunPositionLeft, "cyborg aiming left");
  // Only isAttack is cleared; closestEnemy still points to the enemy on the left. The turn to the
  // right therefore shows that a remembered target has no effect without an attack.
  CyborgGun::isAttack = false;
  Frames(2);
  EXPECT_FALSE(Flip(c)) << "no attack: the movement turns it again";
  EXPECT_FALSE(c.cyborgGunSprite->flipY);

  // The Enchanter never turns towards enemies.
  Boot();
  Load();
  PlayerScript& e = Place("enchanter");
  Frames(1);
  Sword::isAttack = Spear::isAttack = CyborgGun::isAttack = true;
  // All three weapons report an attack on the same enemy to the left, so whichever one this hero
  // might listen to would flip the picture.
  Sword::closestEnemy = Spear::closestEnemy = CyborgGun::closestEnemy = Enemy(-5);
  Joystick(1, 0);
  Frames(2);
  EXPECT_FALSE(Flip(e));
}

TEST_F(HeroTest, MenuHeroNeverMoves) {
  Load();
  PlayerScript& p = Place("warrior", Vec3(1, 1, 0));
  // Cleared before the first frame, so the hero never runs a frame as a playing one. moveX must
  // stay 0 too, not just the position.
  p.inGame = false;
  Frames(1);
  Joystick(1, 1);
  Frames(10);
  EXPECT_EQ(p.transform().position(), Vec3(1, 1, 0));
  EXPECT_EQ(p.moveX, 0);
  EXPECT_FALSE(Flip(p));
}

TEST_F(HeroTest, CameraWaitsForTheHeroThenFollowsItExactly) {
  Load();
  GameObject* cam = Scene::FindActive("Main Camera");
  Frames(3);
  EXPECT_EQ(cam->transform().position(), Vec3(4, 5, -10)) << "no hero yet";

  PlayerScript& p = Place("cyborg", Vec3(-2, 1, 0));
  Frames(1);
  // One frame is enough to jump to the hero's x and y, while the camera keeps its own z of -10.
  EXPECT_EQ(cam->transform().position(), Vec3(-2, 1, -10));
  Joystick(0.6f, -0.8f);
  Frames(7);
  Vec3 h = p.transform().position();
  // The exact comparison allows neither smoothing nor lag: a camera updated before the hero's step
  // would trail by one frame of movement.
  EXPECT_EQ(cam->transform().position(), Vec3(h.x, h.y, -10));
  // The test never assigns the target; the camera has to find the hero on its own.
  EXPECT_EQ(cam->GetComponent<CamScript>()->target.get(), &p.gameObject());
}

}  // namespace
}  // namespace fh
