// JavaScript functions the game calls (engine/platform/Browser.cpp).
mergeInto(LibraryManager.library, {
  // The loop has started or stopped: the page shows or hides its notice.
  // Also brings in the helpers that SDL's browser code calls, which
  // emscripten adds only for its own SDL.
  fh_web_loop_event__deps: ['$autoResumeAudioContext', '$dynCall'],
  fh_web_loop_event: function (stopped, code) {
    if (stopped) { if (Module['fhStopped']) Module['fhStopped'](code); }
    else if (Module['fhStarted']) Module['fhStarted']();
  },
  // A game frame has run (the display may refresh more often than that);
  // keepScreenOn: a run is being played (not paused).
  fh_web_frame_done: function (keepScreenOn) {
    if (Module['fhFrameDone']) Module['fhFrameDone'](!!keepScreenOn);
  },
  // The advert back end (engine/ads/WebAds.h): web/pre.js speaks the host's
  // ad-placement API and answers through fh_web_ad_event.
  fh_web_ads_available: function () { return Module['fhAds'] && Module['fhAds'].available() ? 1 : 0; },
  fh_web_ad_request: function (id, rewarded, unit) { Module['fhAds'].request(id, !!rewarded, UTF8ToString(unit)); },
  fh_web_ad_show: function (id) { Module['fhAds'].show(id); },
  fh_web_ad_forget: function (id) { Module['fhAds'].forget(id); },
  fh_web_ad_showing: function () { return Module['fhAds'] && Module['fhAds'].showing ? 1 : 0; },
  // Pixels per CSS pixel of the game's drawing (SDL's window asks for it
  // when it opens and at each resize): the page's pixelRatio(), the screen's
  // ratio within a cap.
  emscripten_get_device_pixel_ratio: function () {
    return Module['fhPixelRatio'] ? Module['fhPixelRatio']() : (window.devicePixelRatio || 1);
  },
});
