// The hero roster against what reads it: the command line's words, the
// shop's prices and ownership, the autopilot's choice of hero, the advert
// card's pictures and the hero templates.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "autopilot/BotMenu.h"
#include "engine/ads/AdCard.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetLoader.h"
#include "pickups/lockCharacter.h"
#include "progress/Heroes.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(Roster, IndexesWordsAndNamesAreUniqueAndWordsPickTheirHero) {
  std::set<int> indexes;
  std::set<std::string> words, names;
  for (const HeroEntry& h : kHeroRoster) {
    EXPECT_TRUE(indexes.insert(h.index).second) << h.name;
    EXPECT_TRUE(words.insert(h.word).second) << h.name;
    EXPECT_TRUE(names.insert(h.name).second) << h.name;
    EXPECT_EQ(BotMenu::HeroFromWord(h.word), h.index) << h.word;
    EXPECT_EQ(BotMenu::HeroFromWord(std::to_string(h.index)), h.index) << h.name;
    EXPECT_EQ(HeroByIndex(h.index), &h);
    // Sold heroes are the ones owned only once bought.
    EXPECT_EQ(h.price > 0, h.ownedKey != nullptr) << h.name;
  }
  for (const char* bad : {"", "Warrior", "0", "5", "knight"}) EXPECT_EQ(BotMenu::HeroFromWord(bad), 0) << bad;
  EXPECT_EQ(BotMenu::HeroWords(), "warrior, spearman, enchanter or cyborg (or 1 to 4)");
}

TEST(Roster, OwnershipFollowsTheStoredKeys) {
  Engine e(test::HeadlessOptions());
  EXPECT_EQ(BotMenu::OwnedHeroes(), (std::vector<int>{1, 4}));
  e.store().SetInt(keys::enchantress, 1);
  EXPECT_EQ(BotMenu::OwnedHeroes(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(BotMenu::HeroToPlay(2), 1) << "not bought: the first hero";
  EXPECT_EQ(BotMenu::HeroToPlay(3), 3);
}

TEST(Roster, TheShopSellsAtTheRostersPrices) {
  lockCharacter shop;
  EXPECT_EQ(shop.spearmanPrice, HeroByIndex(2)->price);
  EXPECT_EQ(shop.enchantressPrice, HeroByIndex(3)->price);
}

// Each hero has its template and its sprites, and the advert card shows
// every hero of the roster, in its order.
TEST(Roster, EveryHeroHasItsTemplateAndTheAdvertCardShowsThemAll) {
  Engine e(test::HeadlessOptions());
  AssetLoader& assets = e.assets();
  BuiltTree card = assets.BuildTemplate("templates/ui/advert_card");
  ASSERT_FALSE(card.order.empty());
  const AdCardContent* content = card.order[0]->GetComponent<AdCardContent>();
  ASSERT_TRUE(content);
  ASSERT_EQ(content->sprites.size(), static_cast<size_t>(kHeroCount));
  for (int i = 0; i < kHeroCount; ++i) {
    const HeroEntry& h = kHeroRoster[i];
    EXPECT_EQ(content->sprites[i], std::string(h.sprite) + "_idle_0");
    EXPECT_TRUE(assets.Exists(std::string("templates/heroes/hero_") + h.sprite + ".json")) << h.name;
  }
}

}  // namespace
}  // namespace fh
