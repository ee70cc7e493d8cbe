#pragma once
// The advert back end of the web build: the HTML5 game ad-placement API
// (adBreak / adConfig) of the page's host, reached through web/library.js.
// The advert service uses it in place of its simulated network when the
// page has that API; elsewhere, and on the desktop, Available() is false.
//
// The page answers with PageEvent codes (AdService::PageEvent): a rewarded
// advert is loaded when the API offers it (beforeReward), rewarded after
// adViewed only, closed after adBreakDone; an interstitial counts as loaded
// at once (the API decides at the break whether one shows) and fails to
// show when the break ends without one. While an advert is up the page runs
// no game frames and holds the sound.
#include <string>

namespace fh::webads {

enum PageEvent { kLoaded = 0, kFailedToLoad, kOpening, kFailedToShow, kEarnedReward, kClosed };

bool Available();
void Request(int id, bool rewarded, const std::string& unitId);
void Show(int id);
void Forget(int id);

}  // namespace fh::webads
