/*
 * Carries the advert service's calls to the page's JavaScript, and the page's answers back under
 * the same advert id. Outside an Emscripten build Available is false and the other calls do
 * nothing.
 */
#include "engine/ads/WebAds.h"

#include "engine/ads/AdService.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// web/library.js
extern "C" int fh_web_ads_available();
extern "C" void fh_web_ad_request(int id, int rewarded, const char* unitId);
extern "C" void fh_web_ad_show(int id);
extern "C" void fh_web_ad_forget(int id);

namespace fh::webads {
bool Available() { return fh_web_ads_available() != 0; }
void Request(int id, bool rewarded, const std::string& unitId) { fh_web_ad_request(id, rewarded, unitId.c_str()); }
void Show(int id) { fh_web_ad_show(id); }
void Forget(int id) { fh_web_ad_forget(id); }
}  // namespace fh::webads

// The page's answers (PageEvent codes), queued for the next frame's start.
extern "C" EMSCRIPTEN_KEEPALIVE void fh_web_ad_event(int id, int what, const char* text) {
  // An answer that arrives while no service is current is dropped. Null text becomes "", since a
  // std::string cannot be built from null.
  if (fh::AdService* ads = fh::AdService::Current()) ads->PageEvent(id, what, text ? text : "");
}
#else
namespace fh::webads {
bool Available() { return false; }
void Request(int, bool, const std::string&) {}
void Show(int) {}
void Forget(int) {}
}  // namespace fh::webads
#endif
