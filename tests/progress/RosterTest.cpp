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
#include "hero/PlayerScript.h"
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

// The progress keys are the stored format: a player's saved levels are
// found under exactly these names.
TEST(Roster, ProgressKeysAndPanelWordsAreTheStoredOnes) {
  struct Case { int index; const char* xp; const char* xpMax; const char* level; const char* panelWord; };
  const Case cases[] = {
      {1, "warriorXP", "warriorXPMax", "warriorLevel", "warrior"},
      {2, "spearmanXP22", "spearmanXPMax22", "spearmanLevel22", "spearman"},
      {3, "enchanterXP", "enchanterXPMax", "enchanterLevel", "enchantress"},
      {4, "cyborgXP2", "cyborgXPMax2", "cyborgLevel2", "cyborg"},
  };
  for (const Case& c : cases) {
    const HeroEntry* h = HeroByIndex(c.index);
    ASSERT_TRUE(h) << c.index;
    EXPECT_STREQ(h->xpKey, c.xp);
    EXPECT_STREQ(h->xpMaxKey, c.xpMax);
    EXPECT_STREQ(h->levelKey, c.level);
    EXPECT_STREQ(h->panelWord, c.panelWord);
  }
}

// With more than one hero flag set, the first in the order Warrior,
// Enchanter, Cyborg, Spearman names the hero (the panel shows that one).
TEST(Roster, TheFirstHeroFlagSetNamesTheHero) {
  struct Case { bool warrior, enchanter, cyborg, spearman; int index; };
  const Case cases[] = {
      {false, false, false, false, 0}, {true, false, false, false, 1}, {false, false, false, true, 2},
      {false, true, false, false, 3},  {false, false, true, false, 4}, {false, true, true, true, 3},
      {false, false, true, true, 4},   {true, true, true, true, 1},
  };
  for (const Case& c : cases) {
    PlayerScript p;
    p.isWarrior = c.warrior, p.isEnchanter = c.enchanter, p.isCyborg = c.cyborg, p.isSpearman = c.spearman;
    const HeroEntry* h = p.hero();
    EXPECT_EQ(h ? h->index : 0, c.index) << c.warrior << c.enchanter << c.cyborg << c.spearman;
  }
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
