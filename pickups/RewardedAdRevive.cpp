/*
 * Offers a revive for watching an advert: the reward handler does not call the hero but changes
 * the static flags of PlayerScript.
 */
#include "pickups/RewardedAdRevive.h"

#include "hero/PlayerScript.h"

namespace fh {

std::string RewardedAdRevive::UnitId() const { return adunits::Get(adunits::reviveKey, adunits::reviveDefault); }

void RewardedAdRevive::HandleUserEarnedReward() {
  Time::setTimeScale(0);
  // PickupCoin reads this flag too: once cleared, it no longer freezes the game on account of the
  // death.
  PlayerScript::death = false;
  PlayerScript::deaths = true;
  if (reviveButton) reviveButton->SetActive(false);
}

void RewardedAdRevive::Describe(TypeBuilder<RewardedAdRevive>& t) {
  t.field("reviveButton", &RewardedAdRevive::reviveButton)
      .state("rewardedAd", [](const RewardedAdRevive& p) { return json(p.rewardedAd.unitId()); })
      .op("RewardedAdButton", &RewardedAdRevive::RewardedAdButton);
}

FH_REGISTER(RewardedAdRevive)

}  // namespace fh
