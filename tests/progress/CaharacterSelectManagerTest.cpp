/*
 * Checks that the stored characterInt decides which hero appears in a game scene, and that the
 * menu's operations set it. The first test writes the index to the store and loads the scene; the
 * second calls an operation in the menu and follows the index through the static, the scene load
 * and the store to the placed hero. Heroes are recognised by the Player tag and compared by name.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/store/SettingsStore.h"
#include "progress/CaharacterSelectManager.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

const std::string kFixtures = FH_TEST_FIXTURES "/progress";

std::vector<std::string> Heroes() {
  std::vector<std::string> names;
  for (GameObject* o : Scene::FindAllWithTag("Player")) names.push_back(o->name);
  return names;
}

TEST(CharacterChoice, StoredIndexPlacesThatHeroAtTheSpawnPoint) {
  struct Case { std::optional<int> stored; std::vector<std::string> placed; };
  const Case cases[] = {
      {std::nullopt, {"Hero 1"}},  // empty store: the Warrior
      {1, {"Hero 1"}}, {2, {"Hero 2"}},
      {3, {"Hero 3"}},             // 3 is the Enchanter's template, not the Spearman's
      {4, {"Hero 4"}},
      {0, {}}, {5, {}}, {-1, {}},  // outside 1..4: no hero
  };
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions(kFixtures));
    // The index is stored before the scene loads, so the manager finds it when it starts; an empty
    // optional leaves the key missing.
    if (c.stored) e.store().SetInt("characterInt", *c.stored);
    e.LoadSceneNow("boss");
    e.RunFrame(1.0f / 60);
    // -99 only labels the empty store in the failure message.
    EXPECT_EQ(Heroes(), c.placed) << "stored " << c.stored.value_or(-99);
    // Rows without a hero skip this, since there is no element 0 to read.
    if (!c.placed.empty()) {
      Transform& t = Scene::FindAllWithTag("Player")[0]->transform();
      EXPECT_FLOAT_EQ(t.position().x, 3);
      EXPECT_FLOAT_EQ(t.position().y, -2);
      EXPECT_FLOAT_EQ(t.rotation(), 15);
    }
  }
}

TEST(CharacterChoice, MenuChoiceReachesTheGameSceneThroughTheStore) {
  struct Case { const char* op; int index; const char* scene; const char* hero; };
  const Case cases[] = {
      {"WarriorStandart", 1, "boss", "Hero 1"},   {"SpearmanStandart", 2, "boss", "Hero 2"},
      {"EnchanterStandart", 3, "boss", "Hero 3"}, {"CyborgStandart", 4, "boss", "Hero 4"},
      {"WarriorEndless", 1, "endless", "Hero 1"}, {"SpearmanEndless", 2, "endless", "Hero 2"},
      {"EnchanterEndless", 3, "endless", "Hero 3"}, {"CyborgEndless", 4, "endless", "Hero 4"},
  };
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions(kFixtures));
    e.LoadSceneNow("Menu");
    e.RunFrame(1.0f / 60);
    EXPECT_TRUE(Heroes().empty()) << "the menu's manager places nothing";
    ASSERT_TRUE(CallOperation(*Scene::FindActive("Select"), c.op));
    EXPECT_EQ(CaharacterSelectManager::characterInt, c.index);
    e.RunFrame(1.0f / 60);  // the menu's tick writes the index; the load follows
    EXPECT_EQ(Scene::ActiveName(), c.scene) << c.op;
    // The scene has only just changed; its manager places the hero in this further frame.
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(Heroes(), std::vector<std::string>{c.hero}) << c.op;
    EXPECT_EQ(e.store().GetInt("characterInt", 0), c.index);
  }
}

}  // namespace
}  // namespace fh
