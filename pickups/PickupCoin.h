#pragma once
// The run's coins: set to 0 when a run starts, shown on `coinText`, and
// doubled once by a rewarded advert through `RewardedAdButtonn`.
#include "engine/ui/UI.h"
#include "pickups/RewardedAdPlacement.h"

namespace fh {

class PickupCoin : public RewardedAdPlacement {
 public:
  static int pickUpCoinAmount;  // coins collected in the current run
  Ref<Text> coinText;
  Ref<GameObject> RewardedAdButtonn;
  bool adLoaded = false;        // the doubling was granted

  void OnStart() override;
  void OnTick() override;
  void HandleUserEarnedReward() override;

  static void Describe(TypeBuilder<PickupCoin>& t);

 protected:
  std::string UnitId() const override;
};

}  // namespace fh
