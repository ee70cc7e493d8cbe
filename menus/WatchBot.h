#pragma once
// The menu's "Watch the bot" button: asks for a demo run, in which the
// autopilot plays a hero while the player watches. The application's attract
// mode carries the request out (it also starts a demo when the title screen
// sits idle) and clears it.
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "menus/Buttons.h"

namespace fh {

class WatchBot : public Behaviour {
 public:
  static bool requested;  // a demo was asked for and has not started yet
  Ref<AudioSource> buttonClick;
  Ref<GameObject> button;  // shown on the bare title only, not beside a panel

  void watchBot();
  void OnTick() override;

  static void Describe(TypeBuilder<WatchBot>& t);

 private:
  Ref<Buttons> panels_;  // the title's, whose panels hide the button
};

}  // namespace fh
