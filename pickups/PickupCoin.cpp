#include "pickups/PickupCoin.h"

namespace fh {

int PickupCoin::pickUpCoinAmount = 0;

void PickupCoin::Describe(TypeBuilder<PickupCoin>& t) {
  t.shared("pickUpCoinAmount", &PickupCoin::pickUpCoinAmount);
}

FH_REGISTER(PickupCoin)

}  // namespace fh
