/*
 * Checks the sword's strike cycle, its turning and its idle pose, then the shield's turning and
 * its reaction to contacts. The sword tests move one enemy in and out of range and count animator
 * triggers after an exact number of frames. In range the sword turns and counts down to the next
 * strike; out of range it resets its rotation and picks an idle pose; with no target it does
 * neither. PlayerScript::isleft and Sword::isAttack are static, so they are shared by the sword
 * instances.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "hero/PlayerScript.h"
#include "weapons/Shield.h"
#include "weapons/Sword.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 32;  // exact in binary, so countdowns land on 0

// The tests unpack this with structured bindings, which go by position: swapping the two fields
// would swap the names at each use.
struct SwordFixture {
  Sword* sword;
  Animator* anim;
};

SwordFixture MakeSword(float range = 2, float fireRate = 4 * kDt) {
  SwordFixture f;
  f.sword = test::MakeAimingWeapon<Sword>("Sword", range, fireRate, &f.anim);
  return f;
}

// One strike per fireRate of in-range time: "attack1" alone, then "attack2"
// and "attack3" together, then "attack1" again.
TEST(Sword, StrikeCycleAndCountdownOnlyInRange) {
  Engine e(test::HeadlessOptions());
  auto [sword, anim] = MakeSword(2, 4 * kDt);
  GameObject* enemy = test::MakeEnemy("enemy", {1.5f, 0, 0});

  auto counts = [&, &anim = anim] {  // clang 14: no captured bindings
    return std::vector<int>{anim->triggerCount("attack1"), anim->triggerCount("attack2"),
                            anim->triggerCount("attack3")};
  };
  for (int i = 0; i < 3; ++i) e.RunFrame(kDt);
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0})) << "3/4 of fireRate in range";
  e.RunFrame(kDt);
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0})) << "first strike after fireRate";
  EXPECT_FLOAT_EQ(sword->attackCount, 2);
  EXPECT_TRUE(Sword::isAttack);

  for (int i = 0; i < 3; ++i) e.RunFrame(kDt);
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
  e.RunFrame(kDt);
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1})) << "attack2 and attack3 in one tick";
  EXPECT_FLOAT_EQ(sword->attackCount, 1);

  // Out of range the countdown stands still; back in range it resumes.
  for (int i = 0; i < 2; ++i) e.RunFrame(kDt);  // half of the next countdown
  enemy->transform().localPosition = {5, 0, 0};
  // Two of the four countdown frames are used up before the enemy leaves, and these 50 count for
  // nothing. Back in range, the first frame is the third of the four and gives no strike; the
  // second completes them. A countdown that kept running would strike on the first.
  for (int i = 0; i < 50; ++i) e.RunFrame(kDt);
  EXPECT_FALSE(Sword::isAttack);
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));
  enemy->transform().localPosition = {2, 0, 0};  // exactly at range is in range
  e.RunFrame(kDt);
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));
  e.RunFrame(kDt);
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 1})) << "resumed from where it stopped";
  EXPECT_TRUE(Sword::isAttack);
}

TEST(Sword, OutOfRangeResetsRotationAndSetsIdleByFacing) {
  Engine e(test::HeadlessOptions());
  auto [sword, anim] = MakeSword(2);
  sword->transform().localRotation = 40;
  GameObject* enemy = test::MakeEnemy("enemy", {0, 3, 0});
  // While no enemy is in range this flag picks the pose: true sets "idle" and clears "leftIdle",
  // false does the opposite.
  PlayerScript::isleft = true;
  e.RunFrame(kDt);
  EXPECT_FLOAT_EQ(sword->transform().rotation(), 0);
  EXPECT_TRUE(anim->GetBool("idle"));
  EXPECT_FALSE(anim->GetBool("leftIdle"));
  EXPECT_FLOAT_EQ(sword->distanceToPlayer, 3);
  PlayerScript::isleft = false;
  e.RunFrame(kDt);
  EXPECT_FALSE(anim->GetBool("idle"));
  EXPECT_TRUE(anim->GetBool("leftIdle"));

  // In range the booleans keep their values while the sword turns.
  enemy->transform().localPosition = {0, 1, 0};
  // The flag now asks for "idle", yet "leftIdle" stays set from the frame before, because the
  // booleans are written only out of range.
  PlayerScript::isleft = true;
  e.RunFrame(kDt);
  EXPECT_TRUE(anim->GetBool("leftIdle"));
  // The target is at 90 degrees and the factor is 10 / 32 = 0.3125, so one frame turns the sword
  // from 0 to 28.125 degrees.
  EXPECT_NEAR(sword->transform().rotation(), 90 * kDt * 10, 1e-3) << "factor frame time x speed";
}

TEST(Sword, NoStrikesWithoutShouldShootAndNothingAtTimeScaleZero) {
  Engine e(test::HeadlessOptions());
  auto [sword, anim] = MakeSword(2, 2 * kDt);
  sword->shouldShoot = false;
  test::MakeEnemy("enemy", {0, 1, 0});
  for (int i = 0; i < 20; ++i) e.RunFrame(kDt);
  EXPECT_TRUE(Sword::isAttack);
  EXPECT_EQ(anim->triggerCount("attack1"), 0);
  EXPECT_GT(sword->transform().rotation(), 80);

  // Strikes are allowed again and the rotation is put back to 0, so only the zero time scale can
  // hold the sword still. The 50 frames would otherwise be time for 25 strikes.
  sword->shouldShoot = true;
  sword->transform().localRotation = 0;
  Time::setTimeScale(0);
  for (int i = 0; i < 50; ++i) e.RunFrame(kDt);
  EXPECT_FLOAT_EQ(sword->transform().rotation(), 0) << "no turn while frozen";
  EXPECT_EQ(anim->triggerCount("attack1"), 0) << "no countdown while frozen";
}

TEST(Sword, HitboxNeverSearchesAndLostTargetFreezesTheTick) {
  Engine e(test::HeadlessOptions());
  GameObject* hb = Scene::Create("hitbox");
  auto* hitbox = hb->AddComponent<Sword>();  // notCollider false
  hitbox->range = 100;
  auto [sword, anim] = MakeSword(2, kDt);
  GameObject* enemy = test::MakeEnemy("enemy", {1, 0, 0});
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack1"), 1);
  EXPECT_FLOAT_EQ(hitbox->distanceToPlayer, 0) << "the hitbox instance never measures";

  // The target is removed: the tick stops before the range test.
  Scene::Remove(enemy);
  // 33 degrees is neither the 0 of the out-of-range reset nor the direction of the removed enemy,
  // which was also 0, so either branch running would show up as a changed rotation.
  sword->transform().localRotation = 33;
  for (int i = 0; i < 10; ++i) e.RunFrame(kDt);
  EXPECT_TRUE(Sword::isAttack) << "keeps its value with no target";
  EXPECT_FLOAT_EQ(sword->transform().rotation(), 33);
  // The strike after "attack1" would fire "attack2", so the sum is what reveals a further strike;
  // "attack1" alone would stay at 1.
  EXPECT_EQ(anim->triggerCount("attack1") + anim->triggerCount("attack2"), 1);
}

TEST(Shield, FreshSearchTurnsAndContactsSetSave) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Scene::Create("Shield");
  o->tag = "Shield";
  auto* anim = o->AddComponent<Animator>();
  auto* shield = o->AddComponent<Shield>();
  shield->notCollider = true;
  shield->speed = 1000;
  GameObject* enemy = test::MakeEnemy("enemy", {0, -2, 0});
  e.RunFrame(kDt);
  EXPECT_NEAR(test::AngleDiff(o->transform().rotation(), -90), 0, 1e-3);
  Scene::Remove(enemy);
  e.RunFrame(kDt);
  EXPECT_NEAR(test::AngleDiff(o->transform().rotation(), -90), 0, 1e-3) << "no target keeps the rotation";

  // A solid enemy body runs into the shield; an enemy projectile enters it.
  auto* body = o->AddComponent<Rigidbody2D>();
  body->bodyType = BodyType::Kinematic;
  o->AddComponent<BoxCollider2D>()->size = {1, 1};
  GameObject* runner = test::MakeEnemy("runner", {3, 0, 0});
  runner->AddComponent<Rigidbody2D>();
  runner->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
  GameObject* bullet = Scene::Create("bullet");
  bullet->tag = "EnemyBullet";
  bullet->transform().localPosition = {-3, 0, 0};
  bullet->AddComponent<Rigidbody2D>();
  bullet->AddComponent<CircleCollider2D>()->isTrigger = true;
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("save"), 0);
  // The shield's box reaches 0.5 from its centre and the runner's 0.4, so at a distance of 0.8
  // they overlap by 0.1. The runner's collider is solid and the bullet's is a trigger, so the two
  // steps cover both kinds of contact.
  runner->transform().localPosition = {0.8f, 0, 0};
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("save"), 1) << "an enemy running into the shield";
  bullet->transform().localPosition = {-0.6f, 0, 0};
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("save"), 2) << "an enemy projectile entering it";
}

}  // namespace
}  // namespace fh
