// The game's own enemy, drop and wave assets load and hang together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "enemies/EnemiesManager.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyScript.h"
#include "engine/core/Engine.h"
#include "hero/PlayerScript.h"
#include "pickups/Exp.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// An animator without a controller, or a controller without that parameter, answers false instead
// of crashing: each && step guards the dereference after it. A parameter of the right name but
// another type also fails.
bool HasTrigger(const Animator& a, const std::string& name) {
  const AnimController* c = a.controller();
  return c && c->parameter(name) && c->parameter(name)->type == AnimParamType::Trigger;
}

// No frame is run here, so whatever is checked has to be in place as soon as Instantiate returns.
TEST(EnemyAssets, EnemyTemplatesCarryWhatTheirBehaviourNeeds) {
  Engine e(HeadlessOptions());
  struct Case { const char* path; bool ranged; EnemyScript::WaveTable table; };
  const Case cases[] = {
      {"templates/enemies/enemy_melee", false, EnemyScript::WaveTable::Standard},
      {"templates/enemies/enemy_ranged", true, EnemyScript::WaveTable::Standard},
      {"templates/enemies/enemy_melee_endless", false, EnemyScript::WaveTable::Endless},
      {"templates/enemies/enemy_ranged_endless", true, EnemyScript::WaveTable::Endless},
  };
  for (const Case& c : cases) {
    GameObject* o = Scene::Instantiate(TemplateRef{c.path}, Vec3(), 0);
    auto* es = o->GetComponent<EnemyScript>();
    ASSERT_NE(es, nullptr) << c.path;
    EXPECT_EQ(o->tag, "enemy") << c.path;
    EXPECT_EQ(es->shouldShoot, c.ranged) << c.path;
    EXPECT_EQ(es->waveTable, c.table) << c.path;
    EXPECT_TRUE(es->bc && es->rb && es->agent && es->anim && es->spriteRenderer) << c.path << ": taken at creation";
    // An enemy shows its facing by mirroring its sprite, so the navigation agent must not turn the
    // object.
    EXPECT_FALSE(es->agent->updateRotation);
    for (const char* t : {"attack", "hit", "death"}) EXPECT_TRUE(HasTrigger(*es->anim, t)) << c.path << " " << t;
    EXPECT_GT(es->deathClip.length(), 0) << c.path;
    EXPECT_FALSE(es->Exp.empty());
    EXPECT_TRUE(es->coinSpawnPoint);
    EXPECT_FALSE(es->itemsToDrop.empty());
    EXPECT_FALSE(es->itemsToDropChest.empty());
    if (c.ranged) {
      EXPECT_TRUE(es->firePoint);
      GameObject* b = Scene::Instantiate(es->bullet, Vec3(), 0);
      EXPECT_EQ(b->tag, "EnemyBullet");
      EXPECT_NE(b->GetComponent<EnemyBullet>(), nullptr);
      // The comparison is strict because an enemy standing at exactly shootRange does not fire.
      EXPECT_LT(es->agent->stoppingDistance, es->shootRange) << "it stops where it can shoot";
    }
  }
  // The orb and the boss reward share the Exp component and differ in its enemy flag.
  GameObject* orb = Scene::Instantiate(TemplateRef{"templates/pickups/orb"}, Vec3(), 0);
  ASSERT_NE(orb->GetComponent<Exp>(), nullptr);
  EXPECT_TRUE(orb->GetComponent<Exp>()->enemy);
  GameObject* reward = Scene::Instantiate(TemplateRef{"templates/pickups/boss_reward"}, Vec3(), 0);
  EXPECT_FALSE(reward->GetComponent<Exp>()->enemy);
}

// Weapons aim at an enemy's origin and the navigation mesh keeps that origin
// clear of obstacles by the arena's clearance: every enemy's colliders are
// centred on its origin, and no solid body reaches past the clearance (or it
// grinds against obstacle corners).
TEST(EnemyAssets, EnemyBodiesAreCentredAndFitTheArenaClearance) {
  Engine e(HeadlessOptions());
  GameObject* arena = Scene::Instantiate(TemplateRef{"templates/arena"}, Vec3(), 0);
  const float clearance = arena->GetComponent<NavSurface>()->agentRadius;
  float largest = 0;
  for (const char* name : {"enemy_melee", "enemy_ranged", "enemy_melee_endless", "enemy_ranged_endless", "boss"}) {
    SCOPED_TRACE(name);
    GameObject* o = Scene::Instantiate(TemplateRef{std::string("templates/enemies/") + name}, Vec3(), 0);
    int solid = 0;
    for (const auto& c : o->components()) {
      auto* col = dynamic_cast<Collider2D*>(c.get());
      if (!col) continue;
      EXPECT_FLOAT_EQ(col->offset.x, 0);
      EXPECT_FLOAT_EQ(col->offset.y, 0);
      // Triggers must be centred too, but they do not push against obstacles, so they count
      // neither as the solid body nor towards the reach.
      if (col->isTrigger) continue;
      ++solid;
      float reach = 0;
      // A box reaches farthest at its corners, half its diagonal from the centre: 0.6 by 0.7 gives
      // 0.5 * 0.922 = 0.461.
      if (auto* box = dynamic_cast<BoxCollider2D*>(col)) reach = 0.5f * std::hypot(box->size.x, box->size.y);
      if (auto* circle = dynamic_cast<CircleCollider2D*>(col)) reach = circle->radius;
      EXPECT_LE(reach, clearance);
      largest = std::max(largest, reach);
    }
    EXPECT_EQ(solid, 1) << "one solid body";
  }
  // Together with the check in the loop this holds the clearance from both sides: if largest were
  // 0.46, the clearance would have to lie from 0.46 up to just under 0.56.
  EXPECT_LT(clearance - largest, 0.1f) << "the clearance fits the largest body, not much more";
}

TEST(EnemyAssets, TheBossSceneHoldsThePairTheBannerAndTheHiddenFinishPanel) {
  Engine e(HeadlessOptions());
  e.LoadSceneNow("boss");
  e.RunFrame(1.0f / 60);
  std::vector<EnemiesManager*> managers;
  for (GameObject* o : Scene::Objects())
    if (auto* m = o->GetComponent<EnemiesManager>()) managers.push_back(m);
  // Stops here on a wrong count, since the indexing below would run past the vector. The scene has
  // to list the starting manager first, because the vector follows the order of Scene::Objects.
  ASSERT_EQ(managers.size(), 2u);
  EnemiesManager& first = *managers[0];
  EnemiesManager& second = *managers[1];
  EXPECT_TRUE(first.isFirstScript && first.active);
  EXPECT_TRUE(!second.isFirstScript && !second.active);
  EXPECT_EQ(first.enemiesManager.get(), &second);
  EXPECT_EQ(second.enemiesManager.get(), &first);
  EXPECT_EQ(first.WaveText->text, "Wave 1");
  EXPECT_TRUE(HasTrigger(*first.textAnim, "WaveShow"));
  EXPECT_FALSE(first.Boss.empty());
  // Checked first because two empty references would compare equal below.
  ASSERT_TRUE(GameLanguage::gl);
  EXPECT_EQ(first.gameLanguage.get(), GameLanguage::gl.get());
  GameObject* panel = Scene::FindActive("FinishPanel");
  ASSERT_NE(panel, nullptr);
  // The panel is hidden through its Canvas while its object stays active, which is why FindActive
  // can find it.
  EXPECT_FALSE(panel->GetComponent<Canvas>()->enabled);
  // The spawn rectangle lies inside the walkable arena.
  auto* surface = Scene::FindObjectOf<NavSurface>();
  ASSERT_NE(surface, nullptr);
  // spawnArea holds half sizes around the origin: an x of 4 stands for -4 to 4, so both signs are
  // compared with the surface's bounds.
  for (EnemiesManager* m : managers) {
    EXPECT_LT(m->spawnArea.x, surface->max.x);
    EXPECT_LT(m->spawnArea.y, surface->max.y);
    EXPECT_GT(-m->spawnArea.x, surface->min.x);
    EXPECT_GT(-m->spawnArea.y, surface->min.y);
  }
}

}  // namespace
}  // namespace fh::test
