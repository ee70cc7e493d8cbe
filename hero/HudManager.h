#pragma once
// Switches on the health-bar group of the hero that is playing. The groups
// start inactive; the hero finds its bar by name only once its group is on.
#include "engine/core/Behaviour.h"

namespace fh {

class PlayerScript;

class HudManager : public Behaviour {
 public:
  Ref<GameObject> WarriorHealthBar, EnchanterHealthBar, CyborgHealthBar, SpearmanHealthBar;
  Ref<PlayerScript> playerScript;  // taken from PlayerScript::instance

  void OnTick() override;

  static void Describe(TypeBuilder<HudManager>& t);
};

}  // namespace fh
