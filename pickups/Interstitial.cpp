/*
 * Requests an advert when the scene starts, watches the hero's static death flag after each
 * frame's ticks, and shows the advert on death. Closing it requests the next one and restarts game
 * time.
 */
#include "pickups/Interstitial.h"

#include "hero/PlayerScript.h"
#include "pickups/RewardedAdPlacement.h"

namespace fh {

void Interstitial::OnStart() {
  Ads::Initialize([] {});
  if (adUnitId.empty()) adUnitId = adunits::Get(adunits::interstitialKey, adunits::interstitialDefault);
  interstitialAd = Advert::CreateInterstitial(adUnitId);
  interstitialAd.events().closed = [this] { HandleOnAdClosed(); };
  interstitialAd.Request();
  adLoaded = false;
}

void Interstitial::OnLateTick() {
  if (PlayerScript::death && !adLoaded) {
    ShowInterstitialAd();
    // Set even if no advert was ready, so the attempt is not repeated in later frames.
    adLoaded = true;
  }
}

void Interstitial::ShowInterstitialAd() {
  if (!interstitialAd.IsLoaded()) return;
  interstitialAd.Show();
  adLoaded = true;
  // Holds the game still until HandleOnAdClosed sets the scale to 1.
  Time::setTimeScale(0);
}

void Interstitial::HandleOnAdClosed() {
  interstitialAd.Request();
  Time::setTimeScale(1);
}

void Interstitial::Describe(TypeBuilder<Interstitial>& t) {
  t.field("adUnitId", &Interstitial::adUnitId)
      .state("adLoaded", [](const Interstitial& i) { return json(i.adLoaded); });
}

FH_REGISTER(Interstitial)

}  // namespace fh
