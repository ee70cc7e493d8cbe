#pragma once
// The run's coin tally. Its behaviour arrives with the adverts; the shared
// count of coins collected in the current run lives here already.
#include "engine/core/Behaviour.h"

namespace fh {

class PickupCoin : public Behaviour {
 public:
  static int pickUpCoinAmount;
  static void Describe(TypeBuilder<PickupCoin>& t);
};

}  // namespace fh
