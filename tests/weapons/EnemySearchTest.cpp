#include <gtest/gtest.h>

#include "weapons/EnemySearch.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

TEST(EnemySearch, ClosestOverThreeAxesFirstListedWinsATie) {
  Engine e(test::HeadlessOptions());
  GameObject* a = test::MakeEnemy("a", {2, 0, 0});
  GameObject* b = test::MakeEnemy("b", {0, 2, 0});   // same distance, listed later
  GameObject* c = test::MakeEnemy("c", {0, 0, 1.9f});  // closest, but only through z
  GameObject* hidden = test::MakeEnemy("hidden", {0.1f, 0, 0});
  hidden->SetActive(false);
  GameObject* notEnemy = Scene::Create("rock");
  notEnemy->transform().localPosition = {0.2f, 0, 0};

  Ref<GameObject> result;
  FindClosestEnemy({0, 0, 0}, SearchKind::Fresh, result);
  EXPECT_EQ(result.get(), c) << "z counts in the distance";

  Scene::Remove(c);
  FindClosestEnemy({0, 0, 0}, SearchKind::Fresh, result);
  EXPECT_EQ(result.get(), a) << "a tie goes to the first listed";
  (void)b;
}

TEST(EnemySearch, KeptSearchKeepsItsResultFreshOneClearsIt) {
  Engine e(test::HeadlessOptions());
  GameObject* a = test::MakeEnemy("a", {1, 0, 0});
  Ref<GameObject> kept, fresh;
  FindClosestEnemy({}, SearchKind::Kept, kept);
  FindClosestEnemy({}, SearchKind::Fresh, fresh);
  ASSERT_EQ(kept.get(), a);
  ASSERT_EQ(fresh.get(), a);

  // An enemy that went inactive leaves the listing; both kinds differ now.
  a->SetActive(false);
  FindClosestEnemy({}, SearchKind::Kept, kept);
  FindClosestEnemy({}, SearchKind::Fresh, fresh);
  EXPECT_EQ(kept.get(), a) << "no enemy listed: the kept result survives";
  EXPECT_EQ(fresh.get(), nullptr);

  // A new enemy anywhere replaces the kept one, however far.
  GameObject* far = test::MakeEnemy("far", {100, 0, 0});
  FindClosestEnemy({}, SearchKind::Kept, kept);
  EXPECT_EQ(kept.get(), far);
}

TEST(AimStep, TurnsTheRightAxisTowardTheTargetBySlerpFactor) {
  Engine e(test::HeadlessOptions());
  struct Case { float start; Vec3 target; float modifier; float factor; float expect; };
  const Case cases[] = {
      {0, {1, 1, 5}, 0, 1, 45},          // z plays no part in the aim
      {0, {0, 3, 0}, 0, 999.0f / 60, 90},  // a factor above 1 faces the target exactly
      {30, {0, 3, 0}, 0, 0, 30},          // factor 0: unchanged
      {30, {0, 3, 0}, 0, -2, 30},         // clamped to 0
      {0, {0, 3, 0}, 0, 0.5f, 45},        // half of the remaining turn
      {170, {-1, -0.17632698f, 0}, 0, 0.5f, 180},  // the shorter way round, across 180
      {0, {-1, 0, 0}, 90, 1, 90},         // minus rotationModifier
      {0, {1, 0, 0}, 360, 1, 0},          // 360 faces like 0
  };
  for (const Case& c : cases) {
    GameObject* o = Scene::Create("aimer");
    o->transform().localRotation = c.start;
    AimStep(o->transform(), c.target, c.modifier, c.factor);
    EXPECT_NEAR(test::AngleDiff(o->transform().rotation(), c.expect), 0, 1e-3)
        << "start " << c.start << " factor " << c.factor << " modifier " << c.modifier;
  }
}

TEST(AimStep, UsesWorldPosesUnderAParent) {
  Engine e(test::HeadlessOptions());
  GameObject* holder = Scene::Create("holder");
  holder->transform().localPosition = {5, 5, 0};
  holder->transform().localRotation = 90;
  GameObject* weapon = Scene::Create("weapon", &holder->transform());
  weapon->transform().localPosition = {1, 0, 0};  // world (5, 6)
  AimStep(weapon->transform(), {5, 10, 0}, 0, 1);
  EXPECT_NEAR(test::AngleDiff(weapon->transform().rotation(), 90), 0, 1e-3);
  MoveAlongRight(weapon->transform(), 2);
  EXPECT_NEAR(weapon->transform().position().x, 5, 1e-4);
  EXPECT_NEAR(weapon->transform().position().y, 8, 1e-4);
}

}  // namespace
}  // namespace fh
