#pragma once
// The revive by rewarded advert on the death screen: the reward brings the
// dead hero back (on its next frame tick) and hides `reviveButton` for the
// rest of the scene.
#include "pickups/RewardedAdPlacement.h"

namespace fh {

class RewardedAdRevive : public RewardedAdPlacement {
 public:
  Ref<GameObject> reviveButton;

  void HandleUserEarnedReward() override;

  static void Describe(TypeBuilder<RewardedAdRevive>& t);

 protected:
  std::string UnitId() const override;
};

}  // namespace fh
