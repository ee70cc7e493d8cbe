// The real scenes, played in-process: the menu's choice reaches the game scene.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

// An object of the menu by its path of names ("Standard Panel/Cyborg/XP"),
// shown or not.
GameObject* MenuObject(const std::string& path) {
  GameObject* o = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t cut = path.find('/', start);
    const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    GameObject* next = nullptr;
    if (!o) {
      for (GameObject* g : Scene::Objects())
        if (g->name == part && !g->removed()) next = g;
    } else {
      for (Transform* t : o->transform().children())
        if (t->gameObject().name == part) next = &t->gameObject();
    }
    if (!next) return nullptr;
    o = next;
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return o;
}

TEST(GameScenes, MenuButtonStartsTheChosenHeroInTheChosenMode) {
  struct Case { const char* button; const char* scene; int index; };
  const Case cases[] = {{"Standard Panel/Enchanter/Choose", "boss", 3}, {"Endless Panel/Cyborg/Choose", "endless", 4}};
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions());
    e.store().SetInt("enchantress22222", 1);  // bought
    e.LoadSceneNow("Menu");
    test::Frames(e, 2);
    GameObject* b = MenuObject(c.button);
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
  auto text = [](const std::string& name) { return MenuObject(name)->GetComponent<Text>()->text; };
  auto bar = [](const std::string& name) { return MenuObject(name)->GetComponent<Slider>(); };
  for (const std::string panel : {"Standard Panel/", "Endless Panel/"}) {
    EXPECT_EQ(text(panel + "Cyborg/Level Badge/Level"), "4") << panel;
    EXPECT_FLOAT_EQ(bar(panel + "Cyborg/XP")->value, 37) << panel;
    EXPECT_FLOAT_EQ(bar(panel + "Cyborg/XP")->maxValue, 415) << panel;
    EXPECT_EQ(text(panel + "Warrior/Level Badge/Level"), "1") << panel;
    EXPECT_FLOAT_EQ(bar(panel + "Warrior/XP")->value, 12) << panel;
    EXPECT_EQ(text(panel + "Cyborg/Damage"), "Damage +2") << panel;
  }
  // Every hero keeps its own progress in the store.
  EXPECT_EQ(e.store().GetInt("cyborgLevel2", 0), 4);
  EXPECT_EQ(e.store().GetInt("warriorXP", 0), 12);
  EXPECT_EQ(e.store().GetInt("spearmanLevel22", 0), 1);
}

// A player's taps on the menu's "standard" button and the Warrior's
// "select", through the pointer rather than direct presses: 1280x720
// screen, y down.
TEST(GameScenes, TappingAMenuButtonStartsTheRun) {
  Engine e(test::HeadlessOptions());
  e.LoadSceneNow("Menu");
  test::Frames(e, 2);
  Input::State& in = Input::state();
  auto tap = [&](Vec2 at) {
    in.pointer = at;
    in.pressed = in.held = true;
    e.RunFrame(1.0f / 60);
    in.pressed = in.held = false;
    in.released = true;
    e.RunFrame(1.0f / 60);
    in.released = false;
  };
  tap(Vec2(490, 336));  // "standard" opens the standard mode's heroes
  tap(Vec2(361, 516));  // the Warrior's "select"
  test::Frames(e, 3);
  EXPECT_EQ(Scene::ActiveName(), "boss");
  auto heroes = Scene::FindAllWithTag("Player");
  ASSERT_EQ(heroes.size(), 1u);
  EXPECT_EQ(heroes[0]->name, "Warrior");
}

}  // namespace
}  // namespace fh
