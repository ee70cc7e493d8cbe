/*
 * Checks when the spear thrusts, where it is held when its picture is mirrored, and how a thrown
 * spear aims, flies and expires. Each test places enemies at chosen distances, runs whole frames
 * and reads the results from the animator's trigger counts, the transforms and the static
 * Spear::isAttack. The distance to the enemy decides between the idle and the attack state.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "weapons/Spear.h"
#include "weapons/SpearBullet.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 32;

Spear* MakeSpear(Animator** animOut, float range = 2, float fireRate = 4 * kDt) {
  return test::MakeAimingWeapon<Spear>("Spear", range, fireRate, animOut);
}

TEST(Spear, CountdownKeepsFallingOutOfRangeSoAReturningEnemyIsHitAtOnce) {
  Engine e(test::HeadlessOptions());
  Animator* anim;
  Spear* spear = MakeSpear(&anim);
  GameObject* enemy = test::MakeEnemy("enemy", {6, 0, 0});
  // These 10 s are 80 times the fireRate of 4 frames, so the countdown has long run out when the
  // enemy arrives. Had it stood still out of range, the thrust would come some frames later.
  for (int i = 0; i < 320; ++i) e.RunFrame(kDt);  // 10 s with an enemy out of range
  EXPECT_EQ(anim->triggerCount("attack"), 0);
  EXPECT_FALSE(Spear::isAttack);
  EXPECT_TRUE(anim->GetBool("idle"));

  enemy->transform().localPosition = {2, 0, 0};  // exactly at range
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 1) << "thrust in the very tick it comes in range";
  EXPECT_TRUE(Spear::isAttack);
  EXPECT_FALSE(anim->GetBool("idle"));
  for (int i = 0; i < 3; ++i) e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 1);
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 2) << "then every fireRate";
  (void)spear;
}

TEST(Spear, MirroredPictureMovesToTheLeftHandPositions) {
  Engine e(test::HeadlessOptions());
  Animator* anim;
  Spear* spear = MakeSpear(&anim);
  auto* sprite = Scene::Create("SpearSprite")->AddComponent<SpriteRenderer>();
  spear->spearSprite = sprite;
  GameObject* idleLeft = Scene::Create("idleLeft");
  idleLeft->transform().localPosition = {-0.5f, 0.1f, 0};
  GameObject* attackLeft = Scene::Create("attackLeft");
  attackLeft->transform().localPosition = {-0.7f, 0.3f, 0};
  spear->spearidlepositionleft = idleLeft;
  spear->spearpositionleft = attackLeft;
  GameObject* enemy = test::MakeEnemy("enemy", {10, 0, 0});

  e.RunFrame(kDt);
  EXPECT_EQ(spear->transform().position(), Vec3(0, 0, 0)) << "not mirrored: not moved";
  sprite->flipX = true;
  e.RunFrame(kDt);
  EXPECT_EQ(spear->transform().position(), idleLeft->transform().position());
  enemy->transform().localPosition = {-1, 0, 0};
  e.RunFrame(kDt);
  EXPECT_EQ(spear->transform().position(), attackLeft->transform().position());
  // Clearing flipX is not expected to bring the spear back. It is put at the origin by hand, so
  // the last check shows only that an unmirrored picture leaves the position alone.
  sprite->flipX = false;
  spear->transform().localPosition = {0, 0, 0};
  e.RunFrame(kDt);
  EXPECT_EQ(spear->transform().position(), Vec3(0, 0, 0));
}

TEST(Spear, HitboxWithMenuOnlyWritesTheText) {
  Engine e(test::HeadlessOptions());
  GameLanguage* lang = test::MakeLanguage("en");
  Text* stat = test::MakeText();
  auto* hitbox = Scene::Create("tip")->AddComponent<Spear>();
  hitbox->menu = true;
  hitbox->DamageStat = stat;
  hitbox->language = lang;
  // The enemy is about 1.4 units away, well inside this range, so a hitbox that did search would
  // set isAttack and closestEnemy and turn.
  hitbox->range = 100;
  test::MakeEnemy("enemy", {1, 1, 0});
  e.RunFrame(kDt);
  EXPECT_EQ(stat->text, "Damage +0");
  EXPECT_FALSE(Spear::isAttack);
  EXPECT_FALSE(Spear::closestEnemy);
  EXPECT_FLOAT_EQ(hitbox->transform().rotation(), 0);
}

TEST(SpearBullet, NoEnemyAtStartRemovesItOtherwiseItFliesAndExpires) {
  Engine e(test::HeadlessOptions());
  Ref<GameObject> lone = Scene::Create("thrown");
  lone->AddComponent<SpearBullet>();
  e.RunFrame(kDt);
  EXPECT_FALSE(lone) << "nothing to throw at: removed before it moves";

  // At 4 units per second for 3.5 s the spear covers about 14 units, so it expires in flight, far
  // short of an enemy 50 units away.
  test::MakeEnemy("enemy", {0, 50, 0});
  GameObject* o = Scene::Create("thrown");
  auto* b = o->AddComponent<SpearBullet>();
  b->speed = 999;
  b->moveSpeed = 4;
  e.RunFrame(kDt);  // start aims (factor 999 x frame time), then the first tick moves
  EXPECT_NEAR(test::AngleDiff(o->transform().rotation(), 90), 0, 1e-3);
  EXPECT_NEAR(o->transform().position().y, 4 * kDt, 1e-5);
  Ref<GameObject> flying = o;
  // 3.5 s are 112 frames after the first tick: 111 of them leave the spear flying and the 112th
  // removes it.
  for (int i = 0; i < 111; ++i) e.RunFrame(kDt);  // 3.5 s after the first tick, minus one frame
  EXPECT_TRUE(flying);
  e.RunFrame(kDt);
  EXPECT_FALSE(flying) << "3.5 s after its first frame tick";
}

}  // namespace
}  // namespace fh
