#pragma once
// HudManager switches on the health-bar group of the hero that is playing.
// The groups start inactive; the hero finds its bar by name only once its
// group is on.
//
// HudSide puts a HUD widget on the side the player's hand asks for: with
// the leftHanded setting on, its rectangle is mirrored left to right
// (anchors, pivot and offset), so the ability button, the hero panel and
// the pause button swap sides, and the joystick rests on the other side
// while idle; what lies inside keeps its own layout. It follows the setting
// from frame to frame.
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

class HudSide : public Behaviour {
 public:
  void OnCreate() override { Follow(); }
  void OnLateTick() override { Follow(); }
  bool mirrored() const { return mirrored_; }
  static void Describe(TypeBuilder<HudSide>& t);

 private:
  void Follow();
  bool mirrored_ = false;
};

}  // namespace fh
