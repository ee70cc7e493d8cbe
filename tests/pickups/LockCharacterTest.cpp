/*
 * Builds a small shop by hand and checks how lockCharacter sells the two heroes. An Engine must
 * exist before a Shop is made, and one frame has to run before a purchase, since that tick takes
 * up the stored flags and writes the prices. A purchase then changes the static flags and the
 * shared coin balance, and the following tick switches the views. The flags outlive a single
 * engine, so the tests also check what a new one makes of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/lockCharacter.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// The shop as the menu holds it: both heroes' locked and unlocked views and
// the two price labels.
struct Shop {
  // Plain pointers into the current scene. Shop frees nothing and is declared after its Engine, so
  // it goes first.
  lockCharacter* lock = nullptr;
  GameObject *lockedE, *unlockedE, *lockedS, *unlockedS;
  Text *priceE, *priceS;

  Shop() {
    lockedE = Scene::Create("Enchanter Locked");
    unlockedE = Scene::Create("Enchanter Unlocked");
    lockedS = Scene::Create("Spearman Locked");
    unlockedS = Scene::Create("Spearman Unlocked");
    priceE = Scene::Create("Enchanter Price")->AddComponent<Text>();
    priceS = Scene::Create("Spearman Price")->AddComponent<Text>();
    // A marker text: a label that still reads this was not written by the component.
    priceE->text = priceS->text = "as placed";
    // The references are filled in before any frame runs, so the component's first tick finds them
    // set.
    lock = Scene::Create("Shop")->AddComponent<lockCharacter>();
    lock->lockEnchantress = lockedE;
    lock->unlockEnchantress = unlockedE;
    lock->lockSpearman = lockedS;
    lock->unlockSpearman = unlockedS;
    lock->enchantressPriceText = priceE;
    lock->spearmanPriceText = priceS;
  }
};

TEST(LockCharacter, FirstStartShowsBothHeroesLockedWithTheirPrices) {
  Engine e(HeadlessOptions());
  Shop shop;
  e.RunFrame(1.0f / 60);
  EXPECT_TRUE(shop.lockedE->activeSelf());
  EXPECT_FALSE(shop.unlockedE->activeSelf());
  EXPECT_TRUE(shop.lockedS->activeSelf());
  EXPECT_FALSE(shop.unlockedS->activeSelf());
  EXPECT_EQ(shop.priceE->text, "750");  // beside a coin: the number alone, in either language
  EXPECT_EQ(shop.priceS->text, "1000");
  // The default of -1 tells a key never written from a stored 0.
  EXPECT_EQ(e.store().GetInt("enchantress22222", -1), 0);
  EXPECT_EQ(e.store().GetInt("spearman22222", -1), 0);
}

TEST(LockCharacter, APurchaseNeedsTheWholePriceAndIsMadeOnce) {
  struct Case { int balance; std::string op; int enchantress, spearman, left; };
  // For each hero the exact price and one coin less, then a surplus: 1800 - 1000 leaves 800.
  const Case cases[] = {
      {750, "BuyEnchantress", 1, 0, 0},
      {749, "BuyEnchantress", 0, 0, 749},
      {1000, "BuySpearman", 0, 1, 0},
      {999, "BuySpearman", 0, 0, 999},
      {1800, "BuySpearman", 0, 1, 800},
  };
  for (const Case& c : cases) {
    // Every case begins with a new engine and shop. The second expects enchantress 0 right after
    // the first bought her, so the flag must not carry over.
    Engine e(HeadlessOptions());
    Shop shop;
    e.RunFrame(1.0f / 60);
    CoinCounterScript::coinAmount = c.balance;
    ASSERT_TRUE(CallOperation(shop.lock->gameObject(), c.op));
    EXPECT_EQ(lockCharacter::enchantress, c.enchantress) << c.balance << " " << c.op;
    EXPECT_EQ(lockCharacter::spearman, c.spearman) << c.balance << " " << c.op;
    EXPECT_EQ(CoinCounterScript::coinAmount, c.left) << c.balance << " " << c.op;
  }

  // After the Spearman, 0 coins buy no Enchanter; a bought hero is not sold again.
  Engine e(HeadlessOptions());
  Shop shop;
  e.RunFrame(1.0f / 60);
  // 1000 coins pay for the Spearman exactly, and the 0 left are short of the Enchanter's 750.
  CoinCounterScript::coinAmount = 1000;
  shop.lock->BuySpearman();
  shop.lock->BuyEnchantress();
  EXPECT_EQ(lockCharacter::enchantress, 0);
  CoinCounterScript::coinAmount = 5000;
  shop.lock->BuySpearman();
  EXPECT_EQ(CoinCounterScript::coinAmount, 5000);
  EXPECT_EQ(lockCharacter::spearman, 1);
}

TEST(LockCharacter, ViewsSwitchOnTheNextTickAndStayAfterAProgramRestart) {
  const std::string profile = ::testing::TempDir() + "/lock_character_profile";
  std::filesystem::remove_all(profile);
  {
    // The inner block ends the first engine before the second one opens the same profile.
    EngineOptions o = HeadlessOptions();
    o.profileDir = profile;
    Engine e(o);
    Shop shop;
    e.RunFrame(1.0f / 60);
    shop.priceE->text = "sold";  // a bought hero's text is left as it is
    CoinCounterScript::coinAmount = 750;
    shop.lock->BuyEnchantress();
    EXPECT_TRUE(shop.lockedE->activeSelf()) << "not before the next tick";
    e.RunFrame(1.0f / 60);
    EXPECT_FALSE(shop.lockedE->activeSelf());
    EXPECT_TRUE(shop.unlockedE->activeSelf());
    EXPECT_EQ(shop.priceE->text, "sold");
    EXPECT_TRUE(shop.lockedS->activeSelf());
  }
  // Clears the static flags, so the 1 expected below can come only from the profile on disk.
  Registry::Get().ResetShared();  // a new process
  EngineOptions o = HeadlessOptions();
  o.profileDir = profile;
  Engine e(o);
  Shop shop;
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(lockCharacter::enchantress, 1);
  EXPECT_FALSE(shop.lockedE->activeSelf());
  EXPECT_TRUE(shop.unlockedE->activeSelf());
  EXPECT_EQ(shop.priceE->text, "as placed");
  EXPECT_EQ(shop.priceS->text, "1000");
  std::filesystem::remove_all(profile);
}

TEST(LockCharacter, AStoredFlagOtherThanZeroOrOneLeavesTheViewsAsPlaced) {
  Engine e(HeadlessOptions());
  // Stored before the shop's first tick, which is when the flag is read.
  e.store().SetInt("spearman22222", 7);
  Shop shop;
  // The views now look like those of a locked hero, so they alone could not tell 7 from 0. The
  // price label does: for 0 it would read "1000".
  shop.unlockedS->SetActive(false);
  e.RunFrame(1.0f / 60);
  EXPECT_TRUE(shop.lockedS->activeSelf());
  EXPECT_FALSE(shop.unlockedS->activeSelf());
  EXPECT_EQ(shop.priceS->text, "as placed");
  EXPECT_EQ(e.store().GetInt("spearman22222", 0), 7);
}

}  // namespace
}  // namespace fh::test
