#pragma once
// The hero-unlock shop of the menu: the Enchanter and the Spearman are
// bought with the coin balance and stay unlocked for good. Keeps the two
// unlock flags in the store, shows each hero's locked or unlocked view and
// writes the prices (beside a coin) on the locked views.
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class lockCharacter : public Behaviour {
 public:
  static int enchantress;  // copy of "enchantress22222": 1 bought, 0 locked
  static int spearman;     // copy of "spearman22222"

  Ref<GameObject> lockEnchantress, lockSpearman;      // locked views
  Ref<GameObject> unlockEnchantress, unlockSpearman;  // unlocked views
  int enchantressPrice = 750;
  int spearmanPrice = 1000;
  Ref<Text> enchantressPriceText, spearmanPriceText;

  // Buys the hero when the balance covers its price. A hero already bought
  // is not sold again: the balance stays as it is.
  void BuyEnchantress();
  void BuySpearman();
  // The buy buttons: the menu's ShopConfirm asks before buying, or says
  // that the balance is too small (without one, the hero is bought at once).
  void AskEnchantress();
  void AskSpearman();

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<lockCharacter>& t);
};

}  // namespace fh
