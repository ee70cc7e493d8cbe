/*
 * Fires single projectiles at a hero and checks their flight, their hit and how they end: by
 * contact, by age or by leaving the view. Shot builds one in code, Frames and Seconds advance the
 * engine, and a Ref to the object turns empty once it is removed. The shot takes its direction
 * from where the hero stands at its start, so the hero must be placed first.
 */
#include "enemies/EnemyBullet.h"
#include "engine/render/Render.h"
#include "tests/enemies/EnemyFixture.h"

namespace fh::test {
namespace {

using EnemyProjectile = EnemyTest;

// A projectile as its template builds it: a kinematic body with a trigger.
EnemyBullet& Shot(Vec3 at) {
  GameObject* o = Scene::Create("Shot");
  o->SetActive(false);
  o->tag = "EnemyBullet";
  o->transform().setPosition(at);
  o->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
  auto* c = o->AddComponent<CircleCollider2D>();
  c->radius = 0.14f;
  c->isTrigger = true;
  o->AddComponent<SpriteRenderer>()->sprite = "enemy_bullet";
  auto* b = o->AddComponent<EnemyBullet>();
  o->SetActive(true);
  return *b;
}

TEST_F(EnemyProjectile, FliesStraightAtWhereTheHeroWasWithASpeedOfThreeToFive) {
  PlayerScript& hero = Hero({3, 4});
  Frames(1);
  EnemyBullet& b = Shot({0, 0});
  Frames(1);
  EXPECT_TRUE(b.speed == 3 || b.speed == 4 || b.speed == 5) << b.speed;
  // The hero at (3, 4) is 5 units away, so the unit direction is (0.6, 0.8).
  EXPECT_FLOAT_EQ(b.direction.x, 0.6f);
  EXPECT_FLOAT_EQ(b.direction.y, 0.8f);
  hero.transform().setPosition({-3, 0});  // the projectile does not follow
  Vec3 from = b.transform().position();
  Seconds(0.2f);
  Vec3 moved = b.transform().position() - from;
  EXPECT_NEAR(moved.x, 0.6f * b.speed * 0.2f, 1e-3f);
  EXPECT_NEAR(moved.y, 0.8f * b.speed * 0.2f, 1e-3f);
}

TEST_F(EnemyProjectile, BornOnTheHeroItHasNoDirectionAndExpiresAfterThreeAndAHalfSeconds) {
  // A hero without a body, so that nothing touches the projectile.
  GameObject* h = Scene::Create("Hero");
  h->tag = "Player";
  h->transform().setPosition({1, 1});
  h->AddComponent<PlayerScript>()->maxhealth = 100;
  Frames(1);
  EnemyBullet& b = Shot({1, 1});
  Frames(1);
  EXPECT_EQ(b.direction, Vec3());
  Ref<GameObject> shot = &b.gameObject();
  // One frame plus these 170 make 3.42 s, just short of the limit; the 0.2 s below carry it past
  // 3.5 s.
  Seconds(3.4f);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->transform().position(), Vec3(1, 1, 0));
  Seconds(0.2f);
  EXPECT_FALSE(shot);
}

TEST_F(EnemyProjectile, HitsTheHeroOnceAndGoes) {
  PlayerScript& hero = Hero({2, 0}, 7);
  Seconds(0.3f);
  Ref<GameObject> shot = &Shot({0, 0}).gameObject();
  Seconds(1.5f);
  EXPECT_FALSE(shot);
  // 100 less one hit of 7; a second contact would leave 86.
  EXPECT_EQ(hero.health, 93);
}

TEST_F(EnemyProjectile, TheShieldStopsItWithoutDamage) {
  PlayerScript& hero = Hero({2, 0}, 7);
  GameObject* shield = Scene::Create("Shield", &hero.transform());
  shield->tag = "Shield";
  // In world space the shield's near face is at x = 1.1 and the hero's capsule begins at 1.7, so
  // the shot meets the shield first.
  shield->transform().localPosition = Vec3(-0.8f, 0, 0);
  auto* box = shield->AddComponent<BoxCollider2D>();
  box->size = Vec2(0.2f, 1.5f);
  box->isTrigger = true;
  Seconds(0.3f);
  Ref<GameObject> shot = &Shot({0, 0}).gameObject();
  Seconds(1.5f);
  EXPECT_FALSE(shot);
  EXPECT_EQ(hero.health, 100);
}

TEST_F(EnemyProjectile, LeavingTheCameraViewRemovesIt) {
  GameObject* cam = Scene::Create("Camera");
  cam->AddComponent<Camera>()->halfHeight = 5;
  // Too far off for the shot to reach within the second and be removed by a hit instead.
  Hero({30, 0});
  Frames(1);
  Ref<GameObject> shot = &Shot({8, 0}).gameObject();  // the view ends near x = 8.9
  Seconds(1);
  EXPECT_FALSE(shot) << "gone well before its 3.5 s";
}

}  // namespace
}  // namespace fh::test
