/*
 * Keeps the static coin balance and the settings store in step. Other classes change the static
 * and the next tick saves it; OnStart overwrites it from the store, so a change must be saved
 * before then.
 */
#include "pickups/CoinCounterScript.h"

#include <string>

#include "progress/Keys.h"

namespace fh {

int CoinCounterScript::coinAmount = 0;

void CoinCounterScript::OnStart() { coinAmount = Settings::GetInt(keys::coinAmount, 0); }

void CoinCounterScript::OnTick() {
  Settings::SetInt(keys::coinAmount, coinAmount);
  if (!coin && coinText) coinText->text = std::to_string(coinAmount);
}

void CoinCounterScript::Describe(TypeBuilder<CoinCounterScript>& t) {
  t.shared("coinAmount", &CoinCounterScript::coinAmount)
      .field("coinText", &CoinCounterScript::coinText)
      .field("coin", &CoinCounterScript::coin);
}

FH_REGISTER(CoinCounterScript)

}  // namespace fh
