// The real scenes, played in-process: the menu's choice reaches the game scene.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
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

TEST(GameScenes, MenuCardsShowEachHerosStoredLevelAndExperience) {
  Engine e(test::HeadlessOptions());
  e.store().SetInt("cyborgLevel2", 4);
  e.store().SetInt("cyborgXP2", 37);
  e.store().SetInt("cyborgXPMax2", 415);
  e.store().SetInt("warriorXP", 12);
  e.LoadSceneNow("Menu");
  test::Frames(e, 3);
  auto text = [](const char* name) { return Scene::FindActive(name)->GetComponent<Text>()->text; };
  auto bar = [](const char* name) { return Scene::FindActive(name)->GetComponent<Slider>(); };
  EXPECT_EQ(text("Cyborg Level"), "4");
  EXPECT_FLOAT_EQ(bar("Cyborg XP")->value, 37);
  EXPECT_FLOAT_EQ(bar("Cyborg XP")->maxValue, 415);
  EXPECT_EQ(text("Warrior Level"), "1");
  EXPECT_FLOAT_EQ(bar("Warrior XP")->value, 12);
  EXPECT_EQ(text("Cyborg Damage"), "Damage +2");
  // Every hero keeps its own progress in the store.
  EXPECT_EQ(e.store().GetInt("cyborgLevel2", 0), 4);
  EXPECT_EQ(e.store().GetInt("warriorXP", 0), 12);
  EXPECT_EQ(e.store().GetInt("spearmanLevel22", 0), 1);
}

// A player's tap on the menu's Warrior "Standard" button, through the
// pointer rather than a direct press: 1280x720 screen, y down.
TEST(GameScenes, TappingAMenuButtonStartsTheRun) {
  Engine e(test::HeadlessOptions());
  e.LoadSceneNow("Menu");
  test::Frames(e, 2);
  Input::State& in = Input::state();
  in.pointer = Vec2(190, 462);
  in.pressed = in.held = true;
  e.RunFrame(1.0f / 60);
  in.held = false;
  in.released = true;
  test::Frames(e, 3);
  EXPECT_EQ(Scene::ActiveName(), "boss");
  auto heroes = Scene::FindAllWithTag("Player");
  ASSERT_EQ(heroes.size(), 1u);
  EXPECT_EQ(heroes[0]->name, "Warrior");
}

}  // namespace
}  // namespace fh
