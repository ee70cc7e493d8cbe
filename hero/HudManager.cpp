/*
 * Finds the hero, then activates the health bar group matching its type on each later tick; no
 * group is ever deactivated here.
 */
#include "hero/HudManager.h"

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

}  // namespace fh
