// The real enemy templates' colliders: where weapons aim is where enemies are
// hit, a dying enemy still takes hits, and one touch counts once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/EnemiesManager.h"
#include "enemies/EnemyScript.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"
#include "weapons/explosion.h"

namespace fh {
namespace {

GameObject* Spawn(const std::string& tmpl, Vec2 at, float rotation = 0) {
  return Scene::Instantiate(TemplateRef{tmpl}, Vec3(at.x, at.y, 0), rotation);
}

// An enemy that stands where it is put: no target, so it does not walk.
EnemyScript& StandingEnemy(Vec2 at, const char* kind = "enemy_melee") {
  return *Spawn(std::string("templates/enemies/") + kind, at)->GetComponent<EnemyScript>();
}

TEST(EnemyHitbox, TheCyborgHitsAnEnemyRightBesideIt) {
  // 0.6 and 0.7 units from the hero, all round: its gun aims at the enemy's
  // origin, which must be the middle of the enemy's hitbox.
  for (float dist : {0.6f, 0.7f})
    for (int i = 0; i < 8; ++i) {
      const float a = 2 * kPi * i / 8;
      SCOPED_TRACE("enemy " + std::to_string(dist) + " away at " + std::to_string(45 * i) + " degrees");
      Engine e(test::HeadlessOptions());
      EnemiesManager::publicWaveFloat = 1;
      Spawn("templates/heroes/hero_cyborg", {0, 0});
      Ref<GameObject> enemy(&StandingEnemy({dist * std::cos(a), dist * std::sin(a)}).gameObject());
      float health = 1e9f;
      for (int f = 0; f < 90 && enemy; ++f) {
        e.RunFrame(1.0f / 60);
        if (enemy) health = enemy->GetComponent<EnemyScript>()->health;
      }
      EXPECT_LT(health, 8) << "the gun's shots flew past";
    }
}

TEST(EnemyHitbox, ADyingEnemyStillTakesHitsAndOneHitCountsOnce) {
  for (const char* kind : {"enemy_melee", "enemy_ranged"}) {
    SCOPED_TRACE(kind);
    Engine e(test::HeadlessOptions());
    EnemiesManager::publicWaveFloat = 1;
    EnemyScript& alive = StandingEnemy({-3, 0}, kind);
    EnemyScript& dying = StandingEnemy({3, 0}, kind);
    test::Frames(e, 20);  // past the health refresh
    const float full = alive.health;
    dying.health = 0;
    e.RunFrame(1.0f / 60);
    ASSERT_TRUE(dying.dying());

    // One shot each, from the left, at the middle of the enemy.
    Spawn("templates/projectiles/cyborg_bullet", {-4.5f, 0});
    Spawn("templates/projectiles/cyborg_bullet", {1.5f, 0});
    const int hitsBefore = dying.anim->triggerCount("hit");
    test::Frames(e, 15);
    EXPECT_FLOAT_EQ(alive.health, full - 10) << "a shot takes its damage once";
    EXPECT_FLOAT_EQ(dying.health, -10) << "a dying enemy loses health to weapons";
    EXPECT_EQ(dying.anim->triggerCount("hit"), hitsBefore + 1);

    // A damaging area on the floor hurts it on every physics tick.
    GameObject* area = Scene::Create("Red Area");
    area->tag = "redArea";
    area->transform().setPosition(Vec3(3, 0, 0));
    auto* box = area->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->isTrigger = true;
    test::Frames(e, 3, 0.02f);
    EXPECT_LT(dying.health, -10.9f);
    EXPECT_GT(dying.health, -11.6f) << "0.5 per tick, counted once";
  }
}

// A collider on the default layer meets both of an enemy's colliders, the
// solid body and the trigger hurt box; it still counts once.
TEST(EnemyHitbox, AColliderMeetingBothOfAnEnemysCollidersCountsOnce) {
  for (const char* kind : {"enemy_melee", "enemy_ranged"}) {
    SCOPED_TRACE(kind);
    Engine e(test::HeadlessOptions());
    EnemiesManager::publicWaveFloat = 1;
    EnemyScript& enemy = StandingEnemy({0, 0}, kind);
    test::Frames(e, 20);  // past the health refresh
    enemy.health = 100;

    // A damaging area over the whole enemy: 0.5 a physics tick.
    GameObject* area = Scene::Create("Red Area");
    area->tag = "redArea";
    auto* box = area->AddComponent<BoxCollider2D>();
    box->size = {3, 3};
    box->isTrigger = true;
    test::Frames(e, 10, 0.02f);
    EXPECT_FLOAT_EQ(enemy.health, 95) << "ten ticks at 0.5";
    EXPECT_EQ(enemy.anim->triggerCount("hit"), 10);
    Scene::Remove(area);
    test::Frames(e, 1, 0.02f);

    // A blast laid over both colliders is one hit; gone and back, a second.
    GameObject* blast = Scene::Create("Blast");
    blast->tag = "explosion";
    blast->AddComponent<explosion>()->enemyDamage = 7;
    auto* circle = blast->AddComponent<CircleCollider2D>();
    circle->radius = 1.5f;
    circle->isTrigger = true;
    test::Frames(e, 5, 0.02f);
    EXPECT_FLOAT_EQ(enemy.health, 88);
    blast->transform().setPosition(Vec3(10, 0, 0));
    test::Frames(e, 3, 0.02f);
    blast->transform().setPosition(Vec3(0, 0, 0));
    test::Frames(e, 3, 0.02f);
    EXPECT_FLOAT_EQ(enemy.health, 81);
  }
}

TEST(EnemyHitbox, AMeleeEnemyTouchingTheHeroHurtsOncePerTick) {
  Engine e(test::HeadlessOptions());
  EnemiesManager::publicWaveFloat = 1;
  Spawn("templates/arena", {0, 0});
  // Not the Warrior: its shield holds an enemy still short of the hero.
  GameObject* hero = Spawn("templates/heroes/hero_spearman", {0, 0});
  auto* ps = hero->GetComponent<PlayerScript>();
  EnemyScript& enemy = StandingEnemy({1.5f, -0.1f});
  enemy.SetTarget(hero);
  test::Frames(e, 20, 0.02f);
  enemy.health = 1e6f;  // the hero's weapon must not end the test
  test::Frames(e, 150, 0.02f);  // the enemy walks into the hero and leans on it
  ps->health = 100;
  ps->takeEnemyDamage = 1;
  test::Frames(e, 10, 0.02f);
  EXPECT_GE(ps->health, 90) << "at most one contact report a tick";
  EXPECT_LT(ps->health, 100) << "the enemy does touch the hero";
}

TEST(EnemyHitbox, ARangedEnemyWalksIntoASwordsReachAndShootsFromThere) {
  // One that kept its distance out of a melee hero's reach held its wave
  // open for good.
  Engine e(test::HeadlessOptions());
  EnemiesManager::publicWaveFloat = 1;
  Spawn("templates/arena", {0, 0});
  GameObject* hero = Spawn("templates/heroes/hero_cyborg", {0, 0});
  auto* ps = hero->GetComponent<PlayerScript>();
  EnemyScript& enemy = StandingEnemy({4, 0.5f}, "enemy_ranged");
  enemy.SetTarget(hero);
  test::Frames(e, 20);
  enemy.health = 1e6f;  // the hero's gun must not end the test
  const float full = ps->health;
  test::Frames(e, 8 * 60);
  const float d = (enemy.transform().position().xy() - hero->transform().position().xy()).length();
  // The Warrior's blade reaches 1 unit from its centre: the enemy's near edge
  // (0.35 from its centre) must be inside that.
  EXPECT_LT(d, 1.2f);
  EXPECT_GE(enemy.anim->triggerCount("attack"), 2) << "it still shoots";
  EXPECT_LT(ps->health, full) << "and its shots land";
}

}  // namespace
}  // namespace fh
