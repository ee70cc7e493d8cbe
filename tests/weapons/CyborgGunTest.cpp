/*
 * Drives the Cyborg's gun frame by frame through its cycle: filling the magazine, shooting at a
 * fixed interval, leaving the hand and being replaced. The tests build a gun or a whole hero from
 * templates in a headless engine, place an enemy, and compare frame counts or game time with the
 * expected delays. Progress is read from bulletCount, from static flags shared by the gun, its
 * holder and the hero, and from the objects listed in the scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "hero/PlayerScript.h"
#include "weapons/CyborgBullet.h"
#include "weapons/CyborgGun.h"
#include "weapons/CyborgGunHolder.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 32;
const Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1}, kUnset{0.5f, 0.5f, 0.5f, 1};

// The gun is never handed these images, so it has to reach them through their names, Bullet1 to
// Bullet8. They start grey, which lets Marks show '?' for one that the gun has not painted.
std::vector<Image*> MakeCartridges() {
  std::vector<Image*> images;
  for (int i = 1; i <= 8; ++i) {
    auto* img = Scene::Create("Bullet" + std::to_string(i))->AddComponent<Image>();
    img->color = kUnset;
    images.push_back(img);
  }
  return images;
}

// Which cartridge images are black, as a string of 8 marks ("W" or "B").
std::string Marks(const std::vector<Image*>& images) {
  std::string s;
  for (Image* i : images) s += i->color == kBlack ? 'B' : i->color == kWhite ? 'W' : '?';
  return s;
}

std::vector<CyborgGun*> Guns() {
  std::vector<CyborgGun*> out;
  for (GameObject* o : Scene::Objects())
    if (!o->removed())
      if (auto* g = o->GetComponent<CyborgGun>()) out.push_back(g);
  return out;
}

TEST(CyborgGun, FiresTheMagazineFireRateApartAndIsThrown065AfterTheLast) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  auto images = MakeCartridges();
  GameObject* holder = Scene::Create("Holder");
  GameObject* gunObj = Scene::Instantiate(TemplateRef{"templates/cyborg_gun"}, &holder->transform());
  auto* gun = gunObj->GetComponent<CyborgGun>();
  test::MakeEnemy("enemy", {0, 3, 0});  // exactly at range

  int frame = 0;
  auto step = [&] { e.RunFrame(kDt); ++frame; };
  step();
  EXPECT_EQ(Marks(images), "WWWWWWWW") << "a full magazine whitens all eight";
  EXPECT_TRUE(CyborgGun::isAttack);
  // Eight shots, one every fireRate (8 frames): the first once fireRate has run.
  const char* expect[] = {"WWWWWWWB", "WWWWWWBB", "WWWWWBBB", "WWWWBBBB",
                          "WWWBBBBB", "WWBBBBBB", "WBBBBBBB", "BBBBBBBB"};
  int lastShot = 0;
  // The frame that filled the magazine counts towards the first interval, so shot 1 falls on frame
  // 8 and shot 8 on frame 64. The limit of 200 frames keeps a gun that stops firing from hanging
  // the test.
  for (int shot = 0; shot < 8; ++shot) {
    while (gun->bulletCount == 8 - shot && frame < 200) step();
    EXPECT_EQ(frame, 8 * (shot + 1)) << "shot " << shot + 1;
    EXPECT_EQ(Marks(images), expect[shot]) << "shot " << shot + 1;
    EXPECT_EQ(test::Count("CyborgBullet"), shot + 1) << "one projectile per shot";
    EXPECT_EQ(test::Count("Casing"), shot + 1) << "one casing per shot";
    lastShot = frame;
  }
  // The casing keeps its template's rotation; the projectile takes the fire point's.
  for (GameObject* o : Scene::Objects())
    if (o->name == "Casing") {
      EXPECT_FLOAT_EQ(o->transform().rotation(), 25);
    }

  // 0.65 s after the eighth shot the gun leaves the hand.
  float throwAt = lastShot * kDt + 0.65f;
  // With the last shot on frame 64 (2.0 s) the throw is due at 2.65 s. Frame 84 ends at 2.625 s,
  // still too early, so the loop stops there and the next step, ending at 2.65625 s, must raise
  // the flag.
  while ((frame + 1) * kDt < throwAt) {
    step();
    ASSERT_FALSE(CyborgGun::throwingGun) << "frame " << frame;
    ASSERT_EQ(gunObj->transform().parent(), &holder->transform());
  }
  step();
  EXPECT_TRUE(CyborgGun::throwingGun);
  step();
  EXPECT_EQ(gunObj->transform().parent(), nullptr) << "the throw detaches it";
  EXPECT_FALSE(gunObj->removed());
  // Removed a throw-clip length (0.5 s) after the first thrown tick.
  Ref<GameObject> thrown = gunObj;
  // The first thrown tick was frame 86, and 0.5 s is 16 frames: 15 steps reach frame 101 with the
  // gun still present, and frame 102 removes it.
  for (int i = 0; i < 15; ++i) step();
  EXPECT_TRUE(thrown);
  step();
  EXPECT_FALSE(thrown);
}

TEST(CyborgGun, ProjectileFollowsTheFirePointNotTheTarget) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  GameObject* gunObj = Scene::Instantiate(TemplateRef{"templates/cyborg_gun"}, Vec3{}, 0);
  auto* gun = gunObj->GetComponent<CyborgGun>();
  gun->speed = 1;  // turns slowly: far from facing the target at the first shot
  test::MakeEnemy("enemy", {0, 2, 0});
  e.RunFrame(kDt);  // the gun starts with a full magazine
  for (int i = 0; i < 100 && gun->bulletCount == 8; ++i) e.RunFrame(kDt);
  GameObject* bullet = nullptr;
  for (GameObject* o : Scene::Objects())
    if (o->name == "CyborgBullet") bullet = o;
  ASSERT_TRUE(bullet);
  float fired = bullet->transform().rotation();
  EXPECT_NEAR(fired, gunObj->transform().rotation(), 1e-4);
  // The enemy is straight above, at 90 degrees. Without a clear gap between that and the gun's own
  // heading, the check above could not tell which of the two the projectile took.
  EXPECT_LT(fired, 60) << "not yet on the target";
  Vec3 p0 = bullet->transform().position();
  e.RunFrame(0.02f);  // exactly one physics tick
  Vec3 p1 = bullet->transform().position();
  // At 10 units per second one tick of 0.02 s covers 0.2 units, split into x and y by the heading
  // at the shot.
  EXPECT_NEAR(p1.x - p0.x, 10 * 0.02f * std::cos(fired * kDeg2Rad), 1e-4);
  EXPECT_NEAR(p1.y - p0.y, 10 * 0.02f * std::sin(fired * kDeg2Rad), 1e-4);
}

TEST(CyborgGun, ThrownGunFliesTowardXBeyondRangeAndStopsOnResetRotation) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  GameObject* gunObj = Scene::Instantiate(TemplateRef{"templates/cyborg_gun"}, Vec3{}, 0);
  auto* gun = gunObj->GetComponent<CyborgGun>();
  GameObject* enemy = test::MakeEnemy("enemy", {0, 2, 0});
  e.RunFrame(kDt);
  for (int i = 0; i < 200 && gun->bulletCount > 0; ++i) e.RunFrame(kDt);
  enemy->transform().localPosition = {0, 8, 0};  // beyond range
  for (int i = 0; i < 100 && !CyborgGun::throwingGun; ++i) e.RunFrame(kDt);
  ASSERT_TRUE(CyborgGun::throwingGun);
  e.RunFrame(kDt);
  EXPECT_FLOAT_EQ(gunObj->transform().rotation(), 0);
  Vec3 a = gunObj->transform().position();
  e.RunFrame(kDt);
  Vec3 b = gunObj->transform().position();
  EXPECT_NEAR(b.x - a.x, 2 * kDt, 1e-5) << "flies toward +x at firlatmaHizi";
  EXPECT_NEAR(b.y - a.y, 0, 1e-6);
  ASSERT_TRUE(CallOperation(*gunObj, "resetRotation"));
  EXPECT_FLOAT_EQ(gun->firlatmaHizi, 0);
  e.RunFrame(kDt);
  EXPECT_EQ(gunObj->transform().position(), b) << "stopped until its removal";
}

// The whole respawn: hero, holder and gun from a template, as in a game.
TEST(CyborgGun, ExactlyOneNewGun160AfterTheFlightAndFrozenTimeHoldsIt) {
  for (bool freeze : {false, true}) {
    Engine e(test::HeadlessOptions(test::kWeaponFixtures));
    GameObject* hero = Scene::Instantiate(TemplateRef{"templates/cyborg_hero"}, Vec3{}, 0);
    Transform* holder = hero->transform().Find("GunHolder");
    ASSERT_TRUE(holder);
    GameObject* enemy = test::MakeEnemy("enemy", {2.3f, 0, 0});
    std::set<uint64_t> seen;  // object ids: a new gun may reuse a freed address
    double lastShot = -1, completedAt = -1, newGunAt = -1;
    CyborgGun* first = Guns().at(0);
    const uint64_t firstId = first->gameObject().id();
    float frozenFor = 0;
    for (int frame = 0; frame < 400; ++frame) {
      bool hadCompleted = CyborgGunHolder::throwingGunCompleted;
      // The freeze begins halfway through the 1.6 s wait for the new gun and lasts 96 frames, 3 s.
      // Game time stands still meanwhile, so only frozenFor, which adds up frame time, can end it.
      if (freeze && completedAt > 0 && Time::time() > completedAt + 0.8 && frozenFor < 3) {
        Time::setTimeScale(0);
        frozenFor += kDt;
      } else {
        Time::setTimeScale(1);
      }
      e.RunFrame(kDt);
      for (CyborgGun* g : Guns()) {
        uint64_t id = g->gameObject().id();
        if (!seen.count(id) && id != firstId) newGunAt = Time::time();
        seen.insert(id);
      }
      // lastShot is tested first so that the pointer is no longer read once the last shot is seen;
      // that gun is removed later. With the enemy moved away, the new gun has nothing to shoot at
      // and still holds 8 bullets at the end.
      if (lastShot < 0 && first->bulletCount == 0) {
        lastShot = Time::time();
        enemy->transform().localPosition = {20, 0, 0};  // no more targets in range
      }
      if (!hadCompleted && CyborgGunHolder::throwingGunCompleted) completedAt = Time::time();
      ASSERT_LE(Guns().size(), 1u) << "never two guns at once";
    }
    EXPECT_EQ(seen.size(), 2u) << "exactly one new gun";
    ASSERT_GT(lastShot, 0);
    // Both moments are noticed only at the end of a frame, hence the allowance of two frames. With
    // the next check, the new gun comes 1.85 + 1.6 = 3.45 s after the last shot.
    EXPECT_NEAR(completedAt - lastShot, 1.85, 2 * kDt + 1e-4);
    EXPECT_NEAR(newGunAt - completedAt, 1.6, 2 * kDt + 1e-4)
        << "game time only: a freeze holds the wait";
    // The new gun's start routine readied everything for the next throw.
    EXPECT_FALSE(CyborgGun::throwingGun);
    EXPECT_FALSE(CyborgGunHolder::throwingGunCompleted);
    EXPECT_FALSE(CyborgGunHolder::hasSpawned);
    EXPECT_FALSE(PlayerScript::hasSpawned);
    CyborgGun* fresh = Guns().at(0);
    EXPECT_FLOAT_EQ(fresh->bulletCount, 8);
    EXPECT_EQ(fresh->transform().parent(), holder);
    if (freeze) {
      EXPECT_GT(frozenFor, 2.9f);
    }
  }
}

}  // namespace
}  // namespace fh
