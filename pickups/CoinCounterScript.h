#pragma once
// The coin balance. Its behaviour (load, store, display) arrives with the
// coins; the shared balance lives here already.
#include "engine/core/Behaviour.h"

namespace fh {

class CoinCounterScript : public Behaviour {
 public:
  static int coinAmount;  // copy of "coinAmount"
  static void Describe(TypeBuilder<CoinCounterScript>& t);
};

}  // namespace fh
