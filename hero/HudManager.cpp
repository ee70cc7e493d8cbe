#include "hero/HudManager.h"

#include "engine/core/Comfort.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"

namespace fh {

void HudManager::OnTick() {
  // Also true again once a held hero is gone, so a new one is picked up. The tick that looks it up
  // shows nothing yet.
  if (!playerScript) {
    playerScript = PlayerScript::instance;
    return;
  }
  // The first hero flag that is set decides; other groups are left alone.
  Ref<GameObject>* group = playerScript->isWarrior     ? &WarriorHealthBar
                           : playerScript->isEnchanter ? &EnchanterHealthBar
                           : playerScript->isCyborg    ? &CyborgHealthBar
                           : playerScript->isSpearman  ? &SpearmanHealthBar
                                                       : nullptr;
  // A group left unset is skipped.
  if (group && *group) (*group)->SetActive(true);
}

void HudManager::Describe(TypeBuilder<HudManager>& t) {
  using H = HudManager;
  t.field("WarriorHealthBar", &H::WarriorHealthBar)
      .field("EnchanterHealthBar", &H::EnchanterHealthBar)
      .field("CyborgHealthBar", &H::CyborgHealthBar)
      .field("SpearmanHealthBar", &H::SpearmanHealthBar)
      .state("playerScript", [](const H& h) { return FieldTraits<Ref<PlayerScript>>::dump(h.playerScript); });
}

FH_REGISTER(HudManager)

void HudSide::Follow() {
  if (Comfort::leftHanded() == mirrored_) return;
  auto* r = gameObject().GetComponent<RectTransform>();
  if (!r) return;
  const float minX = r->anchorMin.x;
  r->anchorMin.x = 1 - r->anchorMax.x;
  r->anchorMax.x = 1 - minX;
  r->pivot.x = 1 - r->pivot.x;
  r->anchoredPosition.x = -r->anchoredPosition.x;
  // The joystick appears where the thumb lands; only its idle picture moves.
  if (auto* j = gameObject().GetComponent<Joystick>()) j->restPosition.x = 1 - j->restPosition.x;
  mirrored_ = !mirrored_;
}

void HudSide::Describe(TypeBuilder<HudSide>& t) {
  t.state("mirrored", [](const HudSide& h) { return json(h.mirrored()); });
}

FH_REGISTER(HudSide)

}  // namespace fh
