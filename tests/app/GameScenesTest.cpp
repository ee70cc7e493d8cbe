// The real scenes, played in-process: the menu's choice reaches the game scene.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(GameScenes, MenuButtonStartsTheChosenHeroInTheChosenMode) {
  struct Case { const char* button; const char* scene; int index; };
  const Case cases[] = {{"Enchanter Standard", "boss", 3}, {"Cyborg Endless", "endless", 4}};
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions());
    e.LoadSceneNow("Menu");
    test::Frames(e, 2);
    GameObject* b = Scene::FindActive(c.button);
    ASSERT_NE(b, nullptr) << c.button;
    b->GetComponent<Button>()->Press();
    test::Frames(e, 3);
    EXPECT_EQ(Scene::ActiveName(), c.scene);
    EXPECT_EQ(e.store().GetInt("characterInt", 0), c.index);
    auto heroes = Scene::FindAllWithTag("Player");
    ASSERT_EQ(heroes.size(), 1u) << c.button;
    ASSERT_TRUE(PlayerScript::instance);
    EXPECT_EQ(&PlayerScript::instance->gameObject(), heroes[0]);
  }
}

}  // namespace
}  // namespace fh
