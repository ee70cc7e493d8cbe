#include "pickups/CoinCounterScript.h"

namespace fh {

int CoinCounterScript::coinAmount = 0;

void CoinCounterScript::Describe(TypeBuilder<CoinCounterScript>& t) {
  t.shared("coinAmount", &CoinCounterScript::coinAmount);
}

FH_REGISTER(CoinCounterScript)

}  // namespace fh
