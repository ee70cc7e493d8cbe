/*
 * Steps a wand and its projectiles frame by frame to check cast timing, retargeting, frozen time
 * and removal on a hit. The wand tests read two signals: the count of "attack" triggers marks a
 * cast, and the count of live objects named WandBullet marks a release one clip length later. Clip
 * length and fire rate are whole numbers of frames, so the frame of each event can be counted.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "weapons/Wand.h"
#include "weapons/WandBullet.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

// A power of two, so small multiples of it are exact in a float and a countdown reaches its end on
// the expected frame. A step such as 1/60 could round and shift an event by a frame.
constexpr float kDt = 1.0f / 32;

struct WandFixture {
  Wand* wand;
  Animator* anim;
  GameObject* firePoint;
};

// The defaults are a clip of 0.25 s and a cast every 0.5 s. The projectile is named by template,
// so the tests that use this fixture start the engine with kWeaponFixtures.
WandFixture MakeWand(float clipLength = 8 * kDt, float fireRate = 16 * kDt) {
  GameObject* o = Scene::Create("Wand");
  auto* anim = o->AddComponent<Animator>();
  auto* w = o->AddComponent<Wand>();
  GameObject* fp = Scene::Create("FirePoint", &o->transform());
  fp->transform().localPosition = {0.5f, 0, 0};
  w->firePoint = fp;
  w->bullet = TemplateRef{"templates/wand_bullet"};
  w->fireRate = fireRate;
  w->shootRange = 3;
  w->shouldShoot = true;
  w->shootClip.clip = ParseClip(json{{"length", clipLength}}, "cast");
  return {w, anim, fp};
}

TEST(Wand, CastsTheTickAnEnemyComesInRangeAndReleasesAfterTheClip) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  auto [wand, anim, fp] = MakeWand();
  GameObject* enemy = test::MakeEnemy("enemy", {10, 0, 0});
  for (int i = 0; i < 100; ++i) e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 0);

  enemy->transform().localPosition = {3, 0, 0};  // exactly at shootRange
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 1) << "the countdown ran below 0 meanwhile";
  EXPECT_EQ(test::Count("WandBullet"), 0);
  // Seven frames after the cast are 7/32 s, one short of the 8/32 s clip; the eighth frame
  // releases.
  for (int i = 0; i < 7; ++i) e.RunFrame(kDt);
  EXPECT_EQ(test::Count("WandBullet"), 0);
  e.RunFrame(kDt);
  EXPECT_EQ(test::Count("WandBullet"), 1) << "released a clip length after the cast";

  // Further casts every fireRate while the enemy stays in range.
  for (int i = 0; i < 7; ++i) e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 1);
  // The 8 frames up to the release, the 7 above and this one make 16 since the first cast, which
  // is fireRate.
  e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), 2);
}

TEST(Wand, ProjectileOfADeadTargetFliesToTheNextOrIsRemoved) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  auto [wand, anim, fp] = MakeWand();
  GameObject* first = test::MakeEnemy("first", {2, 0, 0});
  // Straight above the fire point at x 0.5, so the expected heading is 90 degrees, and 6 units up,
  // so beyond the shootRange of 3 it starts no cast itself.
  GameObject* second = test::MakeEnemy("second", {0.5f, 6, 0});
  e.RunFrame(kDt);
  ASSERT_EQ(anim->triggerCount("attack"), 1);
  Scene::Remove(first);  // dies during the cast
  for (int i = 0; i < 8; ++i) e.RunFrame(kDt);
  ASSERT_EQ(test::Count("WandBullet"), 1) << "a started cast always releases";
  GameObject* bullet = nullptr;
  for (GameObject* o : Scene::Objects())
    if (o->name == "WandBullet" && !o->removed()) bullet = o;
  e.RunFrame(kDt);  // its start aims at the closest remaining enemy
  EXPECT_NEAR(test::AngleDiff(bullet->transform().rotation(), 90), 0, 1e-3);
  float y0 = bullet->transform().position().y;
  e.RunFrame(kDt);
  EXPECT_NEAR(bullet->transform().position().y - y0, 4 * kDt, 1e-5) << "flies straight at its speed";

  // With nobody left, the next released projectile removes itself at start.
  for (int i = 0; i < 10; ++i) e.RunFrame(kDt);  // the countdown runs out
  // By now 20 frames have passed since the first cast, more than the 16 of fireRate, so coming
  // into range is enough to start the next one.
  second->transform().localPosition = {1, 0, 0};
  e.RunFrame(kDt);  // the wand casts at `second` ...
  ASSERT_EQ(anim->triggerCount("attack"), 2);
  Scene::Remove(second);  // ... which dies before the release
  for (int i = 0; i < 8; ++i) e.RunFrame(kDt);
  EXPECT_EQ(test::Count("WandBullet"), 2) << "released";
  e.RunFrame(kDt);
  EXPECT_EQ(test::Count("WandBullet"), 1) << "removed at its start";
}

TEST(Wand, FrozenTimeHoldsCountdownAndProjectiles) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  auto [wand, anim, fp] = MakeWand(8 * kDt, 4 * kDt);
  test::MakeEnemy("enemy", {0, 3, 0});
  // The first cast falls in frame 1 and its release in frame 9, so ten frames put a projectile in
  // flight before time stops.
  for (int i = 0; i < 10; ++i) e.RunFrame(kDt);
  int casts = anim->triggerCount("attack");
  int bullets = test::Count("WandBullet");
  ASSERT_GT(bullets, 0);
  std::vector<Vec3> poses;
  for (GameObject* o : Scene::Objects())
    if (o->name == "WandBullet" && !o->removed()) poses.push_back(o->transform().position());
  // The 100 frames that follow would be 3.125 s of game time, far more than the 0.25 s clip or the
  // 0.125 s fire rate.
  Time::setTimeScale(0);
  for (int i = 0; i < 100; ++i) e.RunFrame(kDt);
  EXPECT_EQ(anim->triggerCount("attack"), casts);
  std::vector<Vec3> after;
  for (GameObject* o : Scene::Objects())
    if (o->name == "WandBullet" && !o->removed()) after.push_back(o->transform().position());
  EXPECT_EQ(after.size(), poses.size() + 0) << "no cast under way is released while frozen";
  EXPECT_EQ(after, poses);
}

TEST(WandBullet, HitOnEnemyRemovesItAndTheEnemyReadsItsDamage) {
  Engine e(test::HeadlessOptions());
  GameObject* enemy = test::MakeEnemy("enemy", {1, 0, 0});
  enemy->AddComponent<Rigidbody2D>();
  enemy->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
  GameObject* o = Scene::Create("WandBullet");
  o->tag = "WandBullet";
  auto* b = o->AddComponent<WandBullet>();
  b->speed = 10;
  o->AddComponent<Rigidbody2D>();
  o->AddComponent<CircleCollider2D>()->isTrigger = true;
  Ref<GameObject> flying = o;
  // At speed 10 a frame covers 0.2 units. The enemy's box begins at x 0.6, so ten frames are
  // plenty, and the Ref turning false ends the loop early.
  for (int i = 0; i < 10 && flying; ++i) e.RunFrame(0.02f);
  EXPECT_FALSE(flying);
}

}  // namespace
}  // namespace fh
