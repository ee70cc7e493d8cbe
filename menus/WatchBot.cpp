/*
 * Raises a shared flag on a press and starts nothing itself, while each tick hides the button as
 * long as the title's panels report one open.
 */
#include "menus/WatchBot.h"

namespace fh {

bool WatchBot::requested = false;

void WatchBot::watchBot() {
  requested = true;
  if (buttonClick) buttonClick->Play();
}

void WatchBot::OnTick() {
  if (!button) return;
  // Searched again on each tick until found.
  if (!panels_) panels_ = Scene::FindObjectOf<Buttons>();
  button->SetActive(!(panels_ && panels_->PanelOpen()));
}

void WatchBot::Describe(TypeBuilder<WatchBot>& t) {
  t.shared("requested", &WatchBot::requested)
      .field("buttonClick", &WatchBot::buttonClick)
      .field("button", &WatchBot::button)
      .op("watchBot", &WatchBot::watchBot);
}

FH_REGISTER(WatchBot)

}  // namespace fh
