/*
 * Drives a rewarded advert from request to reward for the classes derived from it, which supply
 * the unit id and the reward. OnStart connects the handlers and makes the first request; closing
 * or a failed load leads to the next one.
 */
#include "pickups/RewardedAdPlacement.h"

namespace fh {

std::string adunits::Get(const char* key, const char* fallback) { return Settings::GetString(key, fallback); }

void RewardedAdPlacement::OnStart() {
  rewardedAd = Advert::CreateRewarded(UnitId());
  Advert::Events& on = rewardedAd.events();
  on.loaded = [this] { HandleRewardedAdLoaded(); };
  on.failedToLoad = [this](const std::string& d) { HandleRewardedAdFailedToLoad(d); };
  on.opening = [this] { HandleRewardedAdOpening(); };
  on.failedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
  on.earnedReward = [this] { HandleUserEarnedReward(); };
  on.closed = [this] { HandleRewardedAdClosed(); };
  // Requested last, so the handlers are in place before any result can arrive.
  rewardedAd.Request();
}

void RewardedAdPlacement::ShowRewardedAd() {
  // A press while no advert is loaded does nothing.
  if (rewardedAd.IsLoaded()) rewardedAd.Show();
}

void RewardedAdPlacement::HandleRewardedAdLoaded() { Log::Info("Rewarded ad loaded."); }

void RewardedAdPlacement::HandleRewardedAdFailedToLoad(const std::string& details) {
  Log::Error("Rewarded ad failed to load: " + details);
  // If the new request fails too, this handler runs again, so retries go on without a limit.
  StartRoutine(*this, WaitForRewardedAd());
}

void RewardedAdPlacement::HandleRewardedAdOpening() { Log::Info("Rewarded ad opened."); }

void RewardedAdPlacement::HandleRewardedAdFailedToShow(const std::string& message) {
  Log::Info("Rewarded ad failed to show: " + message);
}

void RewardedAdPlacement::HandleRewardedAdClosed() {
  Log::Info("Rewarded ad closed.");
  rewardedAd.Request();
}

Routine RewardedAdPlacement::WaitForRewardedAd() {
  co_await WaitSeconds(kRetrySeconds);
  rewardedAd.Request();
}

}  // namespace fh
