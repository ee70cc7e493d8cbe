/*
 * Raises a static request flag when the button is pressed; the click sound is optional and does
 * not affect the request.
 */
#include "menus/WatchBot.h"

namespace fh {

bool WatchBot::requested = false;

void WatchBot::watchBot() {
  requested = true;
  if (buttonClick) buttonClick->Play();
}

void WatchBot::Describe(TypeBuilder<WatchBot>& t) {
  t.shared("requested", &WatchBot::requested).field("buttonClick", &WatchBot::buttonClick).op("watchBot", &WatchBot::watchBot);
}

FH_REGISTER(WatchBot)

}  // namespace fh
