#pragma once
// The interstitial advert shown by itself when the hero dies: one show
// attempt per scene, in the first frame with the hero dead. The attempt is
// made after the frame ticks (the hero is copied into the scene after this
// object, so it ticks later), so that it falls in the frame of the death.
#include <string>

#include "engine/ads/Ads.h"
#include "engine/core/Behaviour.h"

namespace fh {

class Interstitial : public Behaviour {
 public:
  Advert interstitialAd;
  std::string adUnitId;   // empty: the stored setting
  bool adLoaded = false;  // the show attempt of this scene was made

  void OnStart() override;
  void OnLateTick() override;
  void ShowInterstitialAd();
  void HandleOnAdClosed();

  static void Describe(TypeBuilder<Interstitial>& t);
};

}  // namespace fh
