/*
 * Builds a parent and a child in a headless engine and compares the child's world pose with
 * hand-worked values. The parent's fields are written directly between reads, so a world pose that
 * did not follow them would fail. The tests also write the world pose back through a mirrored
 * parent, and move the child out of its parent and in again.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldPoseThroughRotatedScaledAndMirroredParents) {
  Engine e(test::HeadlessOptions());
  GameObject* p = Scene::Create("p");
  GameObject* c = Scene::Create("c", &p->transform());
  p->transform().localPosition = {10, 0, -1};
  p->transform().localRotation = 90;
  p->transform().localScale = {2, 2, 1};
  c->transform().localPosition = {1, 0, 0.5f};
  c->transform().localRotation = 10;
  // Scale, then turn, then shift: (1, 0) doubles to (2, 0), turns to (0, 2) and lands at (10, 2);
  // z is -1 + 0.5.
  ExpectNear(c->transform().position(), {10, 2, -0.5f});
  EXPECT_NEAR(c->transform().rotation(), 100, 1e-4f);

  p->transform().localRotation = 0;
  p->transform().localScale = {-1, 1, 1};  // mirrored: x flips, rotation mirrors
  ExpectNear(c->transform().position(), {9, 0, -0.5f});
  EXPECT_NEAR(c->transform().rotation(), -10, 1e-4f);

  c->transform().setPosition({0, 0, 0});
  ExpectNear(c->transform().position(), {0, 0, 0});
  c->transform().setRotation(30);
  EXPECT_NEAR(c->transform().rotation(), 30, 1e-4f);
}

TEST(Transform, DetachingKeepsTheWorldPose) {
  Engine e(test::HeadlessOptions());
  GameObject* p = Scene::Create("p");
  GameObject* c = Scene::Create("c", &p->transform());
  p->transform().localPosition = {3, 4, 0};
  p->transform().localRotation = 45;
  c->transform().localPosition = {1, 1, 0};
  c->transform().localRotation = 5;
  Vec3 before = c->transform().position();
  c->transform().SetParent(nullptr);
  ExpectNear(c->transform().position(), before);
  // 45 from the parent plus its own 5.
  EXPECT_NEAR(c->transform().rotation(), 50, 1e-4f);
  EXPECT_TRUE(p->transform().children().empty());
  c->transform().SetParent(&p->transform());  // and back
  ExpectNear(c->transform().position(), before);
  ExpectNear(c->transform().localPosition, {1, 1, 0});
}

}  // namespace
}  // namespace fh
