#pragma once
// What the two rewarded-advert placements share (the coin doubling in
// PickupCoin and the revive in RewardedAdRevive): the advert object for the
// placement's unit id, its six handlers with their log lines, a new request
// after each close, and a retry 3 s of game time after a failed load.
#include <string>

#include "engine/ads/Ads.h"
#include "engine/core/Behaviour.h"

namespace fh {

// The advert unit ids: settings keys, and the values used while unset.
namespace adunits {
inline constexpr const char* interstitialKey = "adUnitInterstitial";
inline constexpr const char* coinDoublingKey = "adUnitCoinDoubling";
inline constexpr const char* reviveKey = "adUnitRevive";
inline constexpr const char* interstitialDefault = "house-interstitial";
inline constexpr const char* coinDoublingDefault = "house-coin-doubling";
inline constexpr const char* reviveDefault = "house-revive";
// The stored id, or the default while the key is unset.
std::string Get(const char* key, const char* fallback);
}  // namespace adunits

class RewardedAdPlacement : public Behaviour {
 public:
  static constexpr float kRetrySeconds = 3;

  Advert rewardedAd;

  void OnStart() override;
  void RewardedAdButton() { ShowRewardedAd(); }
  void ShowRewardedAd();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& details);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  virtual void HandleUserEarnedReward() = 0;
  void HandleRewardedAdClosed();
  Routine WaitForRewardedAd();

 protected:
  virtual std::string UnitId() const = 0;
};

}  // namespace fh
