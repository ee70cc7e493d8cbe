// The camera follows the hero to the arena's walls and corners: wherever it
// stands, the ground covers the whole view, so no empty background shows.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/navigation/Navigation.h"
#include "engine/render/Render.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(ArenaView, GroundCoversTheViewWithTheHeroInEveryCorner) {
  for (const char* scene : {"boss", "endless"}) {
    Engine e(test::HeadlessOptions());
    e.store().SetInt("characterInt", 0);  // no hero: the camera is placed by hand
    e.LoadSceneNow(scene);
    test::Frames(e, 1);
    auto* surface = Scene::FindObjectOf<NavSurface>();
    auto* cam = Scene::FindObjectOf<Camera>();
    ASSERT_TRUE(surface && cam) << scene;

    // The ground: every sprite drawn below the obstacles and characters.
    std::vector<std::pair<Vec2, Vec2>> ground;
    for (GameObject* o : Scene::Objects()) {
      auto* s = o->GetComponent<SpriteRenderer>();
      Vec2 lo, hi;
      if (s && s->order <= -100 && o->activeInHierarchy() && s->WorldBounds(lo, hi)) ground.push_back({lo, hi});
    }
    auto covered = [&](Vec2 p) {
      for (auto& [lo, hi] : ground)
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return true;
      return false;
    };

    // The hero reaches the walkable rectangle's edges (its body stops it a
    // little inside); phones and desktops from 4:3 to 21:9.
    for (float aspect : {4.0f / 3, 16.0f / 9, 21.0f / 9}) {
      for (float cx : {surface->min.x, surface->max.x}) {
        for (float cy : {surface->min.y, surface->max.y}) {
          cam->transform().setPosition(Vec3(cx, cy, -10));
          Vec2 vmin, vmax;
          cam->ViewRect(aspect, vmin, vmax);
          for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
              Vec2 p(vmin.x + (vmax.x - vmin.x) * i / 20, vmin.y + (vmax.y - vmin.y) * j / 20);
              ASSERT_TRUE(covered(p)) << scene << ": nothing at (" << p.x << ", " << p.y << ") with the camera at ("
                                      << cx << ", " << cy << "), aspect " << aspect;
            }
        }
      }
    }
  }
}

}  // namespace
}  // namespace fh
