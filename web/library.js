// JavaScript functions the game calls (engine/platform/Browser.cpp).
mergeInto(LibraryManager.library, {
  // The loop has started or stopped: the page shows or hides its notice.
  // Also brings in the helpers that SDL's browser code calls, which
  // emscripten adds only for its own SDL.
  fh_web_loop_event__deps: ['$autoResumeAudioContext', '$dynCall'],
  fh_web_loop_event: function (stopped, code) {
    if (stopped) { if (Module.fhStopped) Module.fhStopped(code); }
    else if (Module.fhStarted) Module.fhStarted();
  },
});
