#pragma once
// The interstitial advert shown by itself when the hero dies: one show
// attempt per scene, on the first frame tick with the hero dead.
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
  void OnTick() override;
  void ShowInterstitialAd();
  void HandleOnAdClosed();

  static void Describe(TypeBuilder<Interstitial>& t);
};

}  // namespace fh
