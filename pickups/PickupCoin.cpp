#include "pickups/PickupCoin.h"

#include <string>

#include "autopilot/Sight.h"
#include "hero/PlayerScript.h"
#include "progress/Names.h"

namespace fh {

int PickupCoin::pickUpCoinAmount = 0;

std::string PickupCoin::UnitId() const {
  return adunits::Get(adunits::coinDoublingKey, adunits::coinDoublingDefault);
}

void PickupCoin::OnStart() {
  pickUpCoinAmount = 0;
  RewardedAdPlacement::OnStart();
}

void PickupCoin::HandleUserEarnedReward() {
  pickUpCoinAmount *= 2;
  adLoaded = true;
  if (RewardedAdButtonn) RewardedAdButtonn->SetActive(false);
}

namespace {
// The finish panel is up: its canvas is drawn.
bool FinishPanelShown() {
  GameObject* panel = Scene::FindActive(names::FinishPanel);
  Canvas* c = panel ? panel->GetComponent<Canvas>() : nullptr;
  return c && c->enabled;
}
}  // namespace

void PickupCoin::OnTick() {
  if (coinText) coinText->text = std::to_string(pickUpCoinAmount);
  if (RewardedAdButtonn) RewardedAdButtonn->SetActive(pickUpCoinAmount > 0);
  if (adLoaded) {
    // The doubled coins keep the end screens frozen; a revived hero plays on.
    if (PlayerScript::death || FinishPanelShown()) Time::setTimeScale(0);
    if (RewardedAdButtonn) RewardedAdButtonn->SetActive(false);
  }
}

void PickupCoin::Describe(TypeBuilder<PickupCoin>& t) {
  t.tells<Sight>([](const PickupCoin&, Sight& s) { s.coins = std::max(s.coins, PickupCoin::pickUpCoinAmount); });
  t.shared("pickUpCoinAmount", &PickupCoin::pickUpCoinAmount)
      .field("coinText", &PickupCoin::coinText)
      .field("RewardedAdButtonn", &PickupCoin::RewardedAdButtonn)
      .state("adLoaded", [](const PickupCoin& p) { return json(p.adLoaded); })
      .state("rewardedAd", [](const PickupCoin& p) { return json(p.rewardedAd.unitId()); })
      .op("RewardedAdButton", &PickupCoin::RewardedAdButton);
}

FH_REGISTER(PickupCoin)

}  // namespace fh
