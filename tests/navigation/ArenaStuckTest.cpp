// Enemies of the real arena and enemy templates that once stood pressed
// against an obstacle for good, holding their wave open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/BossScript.h"
#include "enemies/EnemiesManager.h"
#include "enemies/EnemyScript.h"
#include "engine/core/Engine.h"
#include "engine/navigation/Navigation.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

struct StuckCase {
  const char* name;
  std::vector<Vec2> enemies;  // where they stand when the chase starts
  Vec2 target;                // the hero, standing still
  float seconds;              // enough to walk round the obstacle
  const char* enemy = "enemy_melee";
  float near = 1.6f;          // "there": within a few bodies of the hero
};

TEST(ArenaStuck, EnemiesPressedAgainstAnObstacleWalkRoundIt) {
  const StuckCase cases[] = {
      // Pressed against the pillar at (5.5, 3) for the rest of a run (seed 2).
      {"pillar", {{6.26f, 3.10f}}, {-0.07f, -0.89f}, 24},
      // A line of enemies queued up behind the crate at (6, -2.5).
      {"crate", {{6.75f, -2.5f}, {7.5f, -2.5f}, {8.25f, -2.5f}, {9.0f, -2.5f}, {9.75f, -2.5f}}, {3, -2.5f}, 24},
      // Against the pillar's bottom edge, the hero straight above it.
      {"pillar from below", {{5.5f, 1.5f}, {5.6f, 0.8f}}, {5.5f, 5.5f}, 16},
      // The boss is the largest body: the mesh's clearance must keep it off
      // every obstacle's corners, or it grinds against them for good.
      {"boss behind the pillar", {{7.2f, 2.4f}}, {3, 2.4f}, 16, "boss", 2.2f},
      {"boss behind the crate", {{7.6f, -2.5f}}, {3.5f, -2.6f}, 16, "boss", 2.2f},
      {"boss above the rock", {{-8, 5.6f}}, {-8.1f, 1.5f}, 16, "boss", 2.2f},
      {"boss below the pillar", {{-5, -5}}, {-5.1f, -0.8f}, 16, "boss", 2.2f},
  };
  for (const StuckCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(test::HeadlessOptions());
    Scene::Instantiate(TemplateRef{"templates/arena"}, Vec3(), 0);
    EnemiesManager::publicWaveFloat = 1;
    GameObject* hero = Scene::Create("Hero");
    hero->transform().setPosition(Vec3(c.target.x, c.target.y, 0));
    std::vector<Ref<GameObject>> enemies;
    for (Vec2 at : c.enemies) {
      GameObject* o =
          Scene::Instantiate(TemplateRef{std::string("templates/enemies/") + c.enemy}, Vec3(at.x, at.y, 0), 0);
      if (auto* es = o->GetComponent<EnemyScript>()) es->SetTarget(hero);
      if (auto* boss = o->GetComponent<BossScript>()) boss->targetDestination = hero;
      enemies.emplace_back(o);
    }
    test::Frames(e, static_cast<int>(c.seconds * 60));
    for (size_t i = 0; i < enemies.size(); ++i) {
      ASSERT_TRUE(enemies[i]) << "enemy " << i;
      // Others crowd round the hero too, so "there" is within a few bodies.
      const float d = (enemies[i]->transform().position().xy() - c.target).length();
      EXPECT_LT(d, c.near) << "enemy " << i << " stands at " << enemies[i]->transform().position().x << ", "
                         << enemies[i]->transform().position().y;
    }
  }
}

}  // namespace
}  // namespace fh
