#include "pickups/PickupCoin.h"

#include <string>

#include "hero/PlayerScript.h"
#include "pickups/CoinCounterScript.h"
#include "progress/Keys.h"

namespace fh {

int PickupCoin::pickUpCoinAmount = 0;
int PickupCoin::bankedCoins = 0;
bool PickupCoin::doubled = false;

std::string PickupCoin::UnitId() const {
  return adunits::Get(adunits::coinDoublingKey, adunits::coinDoublingDefault);
}

void PickupCoin::OnStart() {
  pickUpCoinAmount = 0;
  bankedCoins = 0;
  doubled = false;
  RewardedAdPlacement::OnStart();
}

void PickupCoin::HandleUserEarnedReward() {
  if (RewardedAdButtonn) RewardedAdButtonn->SetActive(false);
  if (doubled) return;  // the other end screen's advert: one doubling a run
  pickUpCoinAmount *= 2;
  doubled = true;
  adLoaded = true;
}

void PickupCoin::BankRunCoins() {
  CoinCounterScript::coinAmount += pickUpCoinAmount - bankedCoins;
  bankedCoins = pickUpCoinAmount;
  Settings::SetInt(keys::coinAmount, CoinCounterScript::coinAmount);
}

namespace {
// The death screen or the finish panel is up.
bool EndScreenShown() {
  if (PlayerScript::death) return true;
  GameObject* panel = Scene::FindActive("FinishPanel");
  Canvas* c = panel ? panel->GetComponent<Canvas>() : nullptr;
  return c && c->enabled;
}
}  // namespace

// As the menu buttons would: those of the end screens and the pause panel
// all bank the run's coins.
void PickupCoin::OnLeaving() { BankRunCoins(); }

void PickupCoin::OnTick() {
  if (coinText) coinText->text = std::to_string(pickUpCoinAmount);
  if (RewardedAdButtonn) RewardedAdButtonn->SetActive(pickUpCoinAmount > 0 && !doubled);
  // The doubled coins keep the end screens frozen; a revived hero plays on.
  if (adLoaded && EndScreenShown()) Time::setTimeScale(0);
}

void PickupCoin::Describe(TypeBuilder<PickupCoin>& t) {
  t.shared("pickUpCoinAmount", &PickupCoin::pickUpCoinAmount)
      .shared("bankedCoins", &PickupCoin::bankedCoins)
      .shared("doubled", &PickupCoin::doubled)
      .field("coinText", &PickupCoin::coinText)
      .field("RewardedAdButtonn", &PickupCoin::RewardedAdButtonn)
      .state("adLoaded", [](const PickupCoin& p) { return json(p.adLoaded); })
      .state("rewardedAd", [](const PickupCoin& p) { return json(p.rewardedAd.unitId()); })
      .op("RewardedAdButton", &PickupCoin::RewardedAdButton);
}

FH_REGISTER(PickupCoin)

}  // namespace fh
