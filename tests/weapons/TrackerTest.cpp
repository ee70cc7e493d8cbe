/*
 * Runs closest-enemy trackers through real engine frames and checks which side's trigger area is
 * live and what the tracker then reports. MakeTracker wires two trigger boxes to one tracker,
 * SolidEnemy supplies bodies for those boxes to touch, and the static PlayerScript::isleft selects
 * the box. Contacts come with physics steps while the target is cleared at frame ticks, so the
 * number and length of frames in each test matter.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "hero/PlayerScript.h"
#include "weapons/ClosestEnemyTracker.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

struct TrackerFixture {
  ClosestEnemyTracker* tracker;
  BoxCollider2D* right;
  BoxCollider2D* left;
};

// With a width of 3 and offsets of 2 and -2, the boxes span x 0.5 to 3.5 and -3.5 to -0.5, leaving
// a gap around the origin.
template <class T>
TrackerFixture MakeTracker() {
  GameObject* o = Scene::Create("Tracker");
  auto* right = o->AddComponent<BoxCollider2D>();
  right->isTrigger = true;
  right->size = {3, 2};
  right->offset = {2, 0};
  auto* left = o->AddComponent<BoxCollider2D>();
  left->isTrigger = true;
  left->size = {3, 2};
  left->offset = {-2, 0};
  auto* t = o->AddComponent<T>();
  t->right = right;
  t->left = left;
  return {t, right, left};
}

GameObject* SolidEnemy(const std::string& name, Vec3 pos) {
  GameObject* e = test::MakeEnemy(name, pos);
  e->AddComponent<Rigidbody2D>();
  e->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
  return e;
}

TEST(Tracker, AreasFollowFacingWithinOneTickAndReportEnemiesInside) {
  Engine e(test::HeadlessOptions());
  auto [tracker, right, left] = MakeTracker<SwordClosestEnemy>();
  GameObject* onLeft = SolidEnemy("onLeft", {-2, 0, 0});
  // While isleft is true the box called right is the live one, so the enemy at x -2 stands in the
  // disabled box.
  PlayerScript::isleft = true;
  e.RunFrame(0.02f);
  EXPECT_TRUE(right->enabled());
  EXPECT_FALSE(left->enabled());
  for (int i = 0; i < 3; ++i) e.RunFrame(0.02f);
  EXPECT_FALSE(tracker->rotateToEnemy) << "the disabled area reports nothing";
  EXPECT_FALSE(tracker->closestEnemy);

  PlayerScript::isleft = false;
  e.RunFrame(0.02f);
  EXPECT_FALSE(right->enabled());
  EXPECT_TRUE(left->enabled()) << "swapped within one tick";
  for (int i = 0; i < 2; ++i) e.RunFrame(0.02f);
  EXPECT_TRUE(tracker->rotateToEnemy);
  EXPECT_EQ(tracker->closestEnemy.get(), onLeft);

  // The enemy leaves: the flag drops and the next frame tick clears the target.
  onLeft->transform().localPosition = {-10, 0, 0};
  for (int i = 0; i < 2; ++i) e.RunFrame(0.02f);
  EXPECT_FALSE(tracker->rotateToEnemy);
  EXPECT_FALSE(tracker->closestEnemy);
}

TEST(Tracker, OneOfTwoLeavingDropsTheFlagUntilTheOtherPersistsAgain) {
  for (int kind = 0; kind < 3; ++kind) {
    Engine e(test::HeadlessOptions());
    TrackerFixture f = kind == 0 ? MakeTracker<SwordClosestEnemy>()
                     : kind == 1 ? MakeTracker<SpearClosestEnemy>()
                                 : MakeTracker<CyborgGunClosestEnemy>();
    PlayerScript::isleft = true;
    // Both bodies fit inside the right box. Distances from the tracker are 1 for near, about 3.04
    // for far and 0.5 for outside.
    GameObject* near = SolidEnemy("near", {1, 0, 0});
    GameObject* far = SolidEnemy("far", {3, 0.5f, 0});
    GameObject* outside = test::MakeEnemy("outside", {0, 0.5f, 0});  // no collider, closest of all
    for (int i = 0; i < 3; ++i) e.RunFrame(0.02f);
    ASSERT_TRUE(f.tracker->rotateToEnemy) << kind;
    EXPECT_EQ(f.tracker->closestEnemy.get(), outside) << "the search covers every enemy, inside or not";

    Scene::Remove(outside);
    near->transform().localPosition = {10, 0, 0};
    // Frames of half a physics step: the end and the other's persist arrive
    // in steps, and a frame tick without a step sits between them.
    bool sawCleared = false;
    // Six frames of 0.01 s make about three physics steps, enough for the flag to drop and be set
    // again.
    for (int i = 0; i < 6; ++i) {
      e.RunFrame(0.01f);
      if (!f.tracker->rotateToEnemy) {
        sawCleared = true;
        EXPECT_FALSE(f.tracker->closestEnemy) << "cleared at a frame tick while the flag is down";
      }
    }
    EXPECT_TRUE(sawCleared) << kind;
    EXPECT_TRUE(f.tracker->rotateToEnemy) << "the remaining enemy's persist sets it again";
    EXPECT_EQ(f.tracker->closestEnemy.get(), far);
  }
}

}  // namespace
}  // namespace fh
