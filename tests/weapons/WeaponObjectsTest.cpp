// The weapon objects of the four hero templates, as shipped: each one must
// actually hurt a real enemy standing within its reach, through the tags,
// colliders and animations of its scene data.
#include <gtest/gtest.h>

#include "enemies/BossScript.h"
#include "enemies/EnemyScript.h"
#include "hero/PlayerScript.h"
#include "weapons/CyborgGun.h"
#include "weapons/Wand.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 60;

GameObject* PlaceHero(const char* tmpl) {
  return Scene::Instantiate(TemplateRef{std::string("templates/heroes/") + tmpl}, Vec3{0, 0, 0}, 0);
}

// A real melee enemy with no target: it stands where it is put.
EnemyScript* PlaceEnemy(Vec3 at, float health = 8) {
  GameObject* o = Scene::Instantiate(TemplateRef{"templates/enemies/enemy_melee"}, at, 0);
  auto* es = o->GetComponent<EnemyScript>();
  es->maxhealth = health;
  return es;
}

int Dying(const std::vector<Ref<EnemyScript>>& enemies) {
  int n = 0;
  for (auto& e : enemies) n += (!e || e->dying());
  return n;
}

TEST(WeaponObjects, EachHeroKillsEnemiesAroundItInAFewSeconds) {
  struct Case { const char* hero; std::vector<Vec3> enemies; float seconds; };
  const Case cases[] = {
      // The sword sweeps on every side, the shield's side included.
      {"hero_warrior", {{1.3f, 0, 0}, {-1.0f, 0.2f, 0}, {0.3f, 1.2f, 0}, {0.3f, -1.0f, 0}}, 6},
      {"hero_spearman", {{2.4f, 0, 0}, {-1.9f, 0, 0}, {0.3f, 2.2f, 0}}, 6},
      // Within the wand's reach of 3 at level 1, counted from the hand.
      {"hero_enchanter", {{3.0f, 0, 0}, {-2.3f, 1, 0}, {0, -2.8f, 0}}, 6},
      {"hero_cyborg", {{2.8f, 0, 0}, {-2.0f, 1.5f, 0}, {0, -2.5f, 0}}, 6},
  };
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions());
    PlaceHero(c.hero);
    std::vector<Ref<EnemyScript>> enemies;
    for (Vec3 p : c.enemies) enemies.push_back(PlaceEnemy(p));
    test::Frames(e, static_cast<int>(c.seconds / kDt), kDt);
    EXPECT_EQ(Dying(enemies), static_cast<int>(c.enemies.size())) << c.hero;
    EXPECT_FALSE(PlayerScript::death) << c.hero;
  }
}

TEST(WeaponObjects, ThrownGunBlastHurtsTheEnemyItWasThrownAt) {
  Engine e(test::HeadlessOptions());
  PlaceHero("hero_cyborg");
  Ref<EnemyScript> tough = PlaceEnemy({2.2f, 0, 0}, 1000);
  float before = -1;
  bool thrown = false;
  for (int i = 0; i < 8 * 60; ++i) {
    e.RunFrame(kDt);
    if (!thrown && CyborgGun::throwingGun) {
      thrown = true;
      before = tough->health;
    }
  }
  ASSERT_TRUE(thrown);
  EXPECT_FLOAT_EQ(before, 1000 - 8 * 10) << "every cartridge of the magazine hit";
  EXPECT_LE(tough->health, before - 30) << "the blast's damage";
}

// The thrown gun leaves the hand at its default throw speed of 1.3 units
// per second along its last heading, until the throw clip stops it.
TEST(WeaponObjects, ThrownGunFliesAtTheDefaultThrowSpeed) {
  Engine e(test::HeadlessOptions());
  PlaceHero("hero_cyborg");
  PlaceEnemy({2.2f, 0, 0}, 1000);
  CyborgGun* gun = nullptr;
  for (int i = 0; i < 8 * 60 && !CyborgGun::throwingGun; ++i) e.RunFrame(kDt);
  ASSERT_TRUE(CyborgGun::throwingGun);
  e.RunFrame(kDt);  // the first thrown tick detaches the gun
  for (GameObject* o : Scene::Objects())
    if (auto* g = o->GetComponent<CyborgGun>(); g && !o->removed()) gun = g;
  ASSERT_TRUE(gun);
  ASSERT_EQ(gun->transform().parent(), nullptr);
  Vec3 a = gun->transform().position();
  e.RunFrame(kDt);
  Vec3 b = gun->transform().position();
  EXPECT_NEAR(Distance(a, b), 1.3f * kDt, 1e-4);
}

// No scene throws spears; the template is there for whatever will, and it
// must hurt on its own, through its "Spear" tag and Spear damage.
TEST(WeaponObjects, ThrownSpearTemplateFliesAtTheClosestEnemyAndHurtsIt) {
  Engine e(test::HeadlessOptions());
  Ref<EnemyScript> target = PlaceEnemy({0, 5, 0}, 100);  // reached after its health refresh
  PlaceEnemy({7, 0, 0}, 100);  // farther away: not aimed at
  Ref<GameObject> spear = Scene::Instantiate(TemplateRef{"templates/projectiles/thrown_spear"}, Vec3{}, 0);
  test::Frames(e, 60, kDt);
  EXPECT_FALSE(spear) << "removed on hitting the enemy";
  EXPECT_FLOAT_EQ(target->health, 90);
}

// The Enchanter burns the ground round her: a ring at her feet always, and
// her disc's whole field while it spins. Every ordinary enemy on burning
// ground loses health on each physics tick; the boss ignores it. So she
// holds off a crowd without a shorter boss fight.
TEST(WeaponObjects, EnchanterBurnsEnemiesAroundHerButNotTheBoss) {
  Engine e(test::HeadlessOptions());
  GameObject* hero = PlaceHero("hero_enchanter");
  for (GameObject* o : Scene::Objects())
    if (auto* w = o->GetComponent<Wand>()) w->shouldShoot = false;  // the burning alone
  Ref<EnemyScript> touching = PlaceEnemy({0.75f, 0, 0}, 1000);
  Ref<EnemyScript> near = PlaceEnemy({3.2f, 0, 0}, 1000);  // beyond the disc's blades, in its field
  Ref<EnemyScript> far = PlaceEnemy({0, 4.2f, 0}, 1000);
  GameObject* boss = Scene::Instantiate(TemplateRef{"templates/enemies/boss"}, Vec3{-3.9f, 0, 0}, 0);
  test::Frames(e, 20, kDt);  // past the enemies' health refresh
  const float bossBefore = boss->GetComponent<BossScript>()->health;
  const float touchingBefore = touching->health;

  test::Frames(e, 25, 0.02f);
  EXPECT_NEAR(touching->health, touchingBefore - 25 * 0.5f, 1.0f) << "half a health point each tick";
  EXPECT_FLOAT_EQ(near->health, 1000) << "the disc is not spinning";

  hero->GetComponent<PlayerScript>()->disc->SetActive(true);
  test::Frames(e, 25, 0.02f);
  EXPECT_NEAR(near->health, 1000 - 25 * 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(far->health, 1000) << "outside the field";
  EXPECT_FLOAT_EQ(boss->GetComponent<BossScript>()->health, bossBefore);
}

}  // namespace
}  // namespace fh
