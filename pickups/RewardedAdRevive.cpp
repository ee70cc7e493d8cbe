/*
 * Supplies the unit id and the reward of the revive to the advert flow in RewardedAdPlacement, and
 * reports the death screen to the autopilot's Sight. The reward only sets shared flags on
 * PlayerScript, which the hero acts on in its own tick.
 */
#include "pickups/RewardedAdRevive.h"

#include "autopilot/Sight.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"

namespace fh {

std::string RewardedAdRevive::UnitId() const { return adunits::Get(adunits::reviveKey, adunits::reviveDefault); }

void RewardedAdRevive::HandleUserEarnedReward() {
  Time::setTimeScale(0);
  PlayerScript::death = false;
  PlayerScript::deaths = true;
  if (reviveButton) reviveButton->SetActive(false);
}

void RewardedAdRevive::Describe(TypeBuilder<RewardedAdRevive>& t) {
  // Its screen (the canvas it lies on) is the death screen; while shown, its
  // revive button is one way out.
  t.tells<Sight>([](const RewardedAdRevive& r, Sight& s) {
    const Canvas* canvas = nullptr;
    // Climbs from this object and stops at the nearest Canvas, which decides whether the screen is
    // up.
    for (const Transform* t = &r.transform(); t && !canvas; t = t->parent()) canvas = t->gameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->enabled) return;
    s.screen.dead = true;
    Button* button = r.reviveButton ? r.reviveButton->GetComponent<Button>() : nullptr;
    // A hidden or disabled button is not offered, so the screen can be reported as dead with no
    // revive.
    if (button && button->interactable && r.reviveButton->activeInHierarchy()) s.screen.revive = button;
  });
  t.field("reviveButton", &RewardedAdRevive::reviveButton)
      .state("rewardedAd", [](const RewardedAdRevive& p) { return json(p.rewardedAd.unitId()); })
      .op("RewardedAdButton", &RewardedAdRevive::RewardedAdButton);
}

FH_REGISTER(RewardedAdRevive)

}  // namespace fh
