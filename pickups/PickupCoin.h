#pragma once
// The run's coins: set to 0 when a run starts, shown on `coinText`, and
// doubled by a rewarded advert through `RewardedAdButtonn`. A standard run
// has two of these (the death screen and the finish panel); they share the
// run's coins and its one doubling. The coins join the balance when the
// player leaves the run by a menu or restart button, or when the game ends.
#include "engine/ui/UI.h"
#include "pickups/RewardedAdPlacement.h"

namespace fh {

class PickupCoin : public RewardedAdPlacement {
 public:
  static int pickUpCoinAmount;  // coins collected in the current run
  static int bankedCoins;       // the part of them already in the balance
  static bool doubled;          // the run's one doubling was granted
  Ref<Text> coinText;
  Ref<GameObject> RewardedAdButtonn;
  bool adLoaded = false;        // the doubling was granted

  void OnStart() override;
  void OnTick() override;
  void HandleUserEarnedReward() override;
  // The game ends, or may end: the run's coins are kept.
  void OnLeaving() override;

  // Adds the run's coins that are not in the balance yet, and stores it.
  static void BankRunCoins();

  static void Describe(TypeBuilder<PickupCoin>& t);

 protected:
  std::string UnitId() const override;
};

}  // namespace fh
