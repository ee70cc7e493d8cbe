/*
 * Sells two heroes for coins, with two static flags as the working copy of what is bought. OnStart
 * reads the flags from the settings store; OnTick writes them back and then redraws the views and
 * prices from them. A press of a buy button goes through an Ask method to the current ShopConfirm,
 * or straight to the matching Buy method when there is none. A purchase changes only the flag and
 * the shared coin balance, so the store and the views follow at the next tick.
 */
#include "pickups/lockCharacter.h"

#include "pickups/CoinCounterScript.h"
#include "pickups/ShopConfirm.h"
#include "progress/Keys.h"

namespace fh {

int lockCharacter::enchantress = 0;
int lockCharacter::spearman = 0;

namespace {

void Buy(int& flag, int price) {
  if (flag > 0) return;  // bought already
  // A balance equal to the price is enough: at a price of 750, 750 coins buy and leave 0, while
  // 749 change nothing.
  if (CoinCounterScript::coinAmount < price) return;
  CoinCounterScript::coinAmount -= price;
  flag = 1;
}

// 1 shows the unlocked view, 0 the locked one; any other value leaves both.
void ApplyViews(int flag, Ref<GameObject>& locked, Ref<GameObject>& unlocked) {
  if (flag != 0 && flag != 1) return;
  if (locked) locked->SetActive(flag == 0);
  if (unlocked) unlocked->SetActive(flag == 1);
}

// Writes the price only while the hero is locked, so a bought hero's text keeps what it last
// showed.
void ShowPrice(int flag, int price, Ref<Text>& text) {
  if (flag <= 0 && text) text->text = std::to_string(price);  // the coin beside it is the unit
}

}  // namespace

void lockCharacter::BuyEnchantress() { Buy(enchantress, enchantressPrice); }
void lockCharacter::BuySpearman() { Buy(spearman, spearmanPrice); }

void lockCharacter::AskEnchantress() {
  if (enchantress > 0) return;
  if (ShopConfirm* c = ShopConfirm::current.get()) c->Ask(*this, true, enchantressPrice, enchantressPriceText.get());
  else BuyEnchantress();
}

void lockCharacter::AskSpearman() {
  if (spearman > 0) return;
  if (ShopConfirm* c = ShopConfirm::current.get()) c->Ask(*this, false, spearmanPrice, spearmanPriceText.get());
  else BuySpearman();
}

// Has to run before the first OnTick: the flags begin at 0, and a tick would store that over a
// saved purchase.
void lockCharacter::OnStart() {
  enchantress = Settings::GetInt(keys::enchantress, 0);
  spearman = Settings::GetInt(keys::spearman, 0);
}

void lockCharacter::OnTick() {
  Settings::SetInt(keys::enchantress, enchantress);
  Settings::SetInt(keys::spearman, spearman);
  ApplyViews(enchantress, lockEnchantress, unlockEnchantress);
  ApplyViews(spearman, lockSpearman, unlockSpearman);
  ShowPrice(enchantress, enchantressPrice, enchantressPriceText);
  ShowPrice(spearman, spearmanPrice, spearmanPriceText);
}

void lockCharacter::Describe(TypeBuilder<lockCharacter>& t) {
  t.shared("enchantress", &lockCharacter::enchantress)
      .shared("spearman", &lockCharacter::spearman)
      .field("lockEnchantress", &lockCharacter::lockEnchantress)
      .field("lockSpearman", &lockCharacter::lockSpearman)
      .field("unlockEnchantress", &lockCharacter::unlockEnchantress)
      .field("unlockSpearman", &lockCharacter::unlockSpearman)
      .field("enchantressPrice", &lockCharacter::enchantressPrice)
      .field("spearmanPrice", &lockCharacter::spearmanPrice)
      .field("enchantressPriceText", &lockCharacter::enchantressPriceText)
      .field("spearmanPriceText", &lockCharacter::spearmanPriceText)
      .op("BuyEnchantress", &lockCharacter::BuyEnchantress)
      .op("BuySpearman", &lockCharacter::BuySpearman)
      .op("AskEnchantress", &lockCharacter::AskEnchantress)
      .op("AskSpearman", &lockCharacter::AskSpearman);
}

FH_REGISTER(lockCharacter)

}  // namespace fh
