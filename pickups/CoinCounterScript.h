#pragma once
// The coin balance: loaded from the store when it starts, written back on
// every frame tick and shown on `coinText`. With `coin` set it only stores
// (the game scenes hold one, so that coins added by the end-of-run buttons
// reach the store before the next scene loads the balance).
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class CoinCounterScript : public Behaviour {
 public:
  static int coinAmount;  // copy of "coinAmount"
  Ref<Text> coinText;
  bool coin = false;      // store only, show nothing

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<CoinCounterScript>& t);
};

}  // namespace fh
