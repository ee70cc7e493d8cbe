// The page side of the web build, joined to the game's script: the save
// folder on the browser's storage (IndexedDB), synced at most once a second
// while the game writes the settings store, and at once when the page is
// hidden; the game's files
// and the options the address carries; the start-up and frame counters
// that the page and its test read; the drawing's pixel ratio; the screen
// wake lock during a run; the host's adverts.
// The build minifies this with closure, which renames every property it
// sees written with a dot: what the page, the runtime, the browser or the
// host's advert script read by name is written quoted (Module['fhFrames']).
(function () {
  var SAVES = '/saves';
  var dirty = false, syncing = false, again = false;
  Module['fhFrames'] = 0;
  Module['fhSyncs'] = 0;

  // A sync copies every changed file of the folder whole, and during a run
  // the store (with the run's journal) changes at every frame: syncing after
  // each frame took more of a phone's frame than the game itself. So while
  // the game writes, at most one sync a second; a page being hidden (which
  // the browser may then end) syncs at once.
  var kSyncGap = 1000, lastSync = -Infinity, soon = 0;
  function sync() {
    if (soon) { clearTimeout(soon); soon = 0; }
    if (syncing) { again = true; return; }
    syncing = true;
    dirty = false;
    lastSync = performance.now();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        Module['fhSyncFailed'] = true;
        console.error('fourheroes: progress could not be stored: ' + err);
      } else Module['fhSyncs']++;
      stored();
      if (again) { again = false; sync(); } else if (dirty) syncSoon();
    });
  }
  // The page learns what the store now holds (its language).
  function stored() {
    if (Module['fhStored']) { try { Module['fhStored'](Module['fhQuery']('settings')); } catch (e) {} }
  }
  function syncSoon() {
    if (syncing || soon) return;  // the waiting one takes this change, the running one looks again at its end
    stored();  // the page's words follow a new language at once, not a second later
    var wait = lastSync + kSyncGap - performance.now();
    if (wait <= 0) sync();
    else soon = setTimeout(function () { soon = 0; if (dirty) sync(); }, wait);
  }
  // The file system's operation op, marking the folder when it touches the store.
  function watched(op, pathOf) {
    return function () {
      var r = op.apply(FS, arguments);
      if (isStore(pathOf(arguments))) dirty = true;
      return r;
    };
  }
  function isStore(path) { return typeof path === 'string' && path.indexOf(SAVES + '/settings.db') === 0; }

  // The page's address may carry some of the game's options, to start at a
  // given moment (the browser test, a bug report): ?scene=endless&bot&bot-hero=cyborg&seed=3;
  // ahead=SECONDS or ahead=waveN plays that far before the first drawn frame.
  var OPTIONS = ['scene', 'seed', 'ads', 'bot', 'bot-mode', 'bot-hero', 'bot-then', 'attract-idle', 'ahead'];
  Module['arguments'] = Module['arguments'] || ['--profile', SAVES];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (OPTIONS.indexOf(key) < 0) return;
    Module['arguments'].push('--' + key);
    if (value !== '') Module['arguments'].push(value);
  });
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    ENV['FH_ASSETS_DIR'] = '/assets';
    // The packed sounds' last block is padded: play only their true length.
    ENV['SDL_WAVE_FACT_CHUNK'] = 'truncate';
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    addRunDependency('fh-saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('fourheroes: stored progress could not be read: ' + err);
      // Any change to the store's files marks the folder for the next sync.
      FS.write = watched(FS.write, function (a) { return a[0].path; });
      FS.ftruncate = watched(FS.ftruncate, function (a) { var s = FS.getStream(a[0]); return s && s.path; });
      FS.truncate = watched(FS.truncate, function (a) { return a[0]; });
      FS.unlink = watched(FS.unlink, function (a) { return a[0]; });
      FS.rename = watched(FS.rename, function (a) { return isStore(a[0]) ? a[0] : a[1]; });
      removeRunDependency('fh-saves');
    });
  });
  // Runs after every game frame: the frame's commit has been written by then.
  Module['fhFrameDone'] = function (keepScreenOn) {
    if (keepScreenOn !== wake.wanted) {
      wake.wanted = keepScreenOn;
      wake.refused = false;
      updateWake();
    }
    if (Module['fhFrames']++ === 0) {
      Module['fhFirstFrameMs'] = performance.now();
      if (Module['fhOnFirstFrame']) Module['fhOnFirstFrame']();
    }
    if (dirty) syncSoon();
  };

  // The screen stays on while a run is played: a screen wake lock, let go
  // when the run is paused or left, and when the page is hidden (where the
  // browser lets go of it anyway); taken again when the page shows.
  var wake = { wanted: false, lock: null, asking: false, refused: false };
  function updateWake() {
    var want = wake.wanted && document.visibilityState === 'visible';
    if (want && !wake.lock && !wake.asking && !wake.refused && navigator['wakeLock']) {
      wake.asking = true;
      navigator['wakeLock']['request']('screen').then(function (lock) {
        wake.asking = false;
        wake.lock = lock;
        lock.addEventListener('release', function () { if (wake.lock === lock) wake.lock = null; });
        updateWake();  // no longer wanted while it was being asked for
      }, function (err) {
        wake.asking = false;
        wake.refused = true;  // asked again when the run or the page's visibility changes
        console.log('fourheroes: the screen may dim: ' + err.message);
      });
    } else if (!want && wake.lock) {
      var lock = wake.lock;
      wake.lock = null;
      lock['release']();
    }
  }
  Module['fhScreenKeptOn'] = function () { return !!wake.lock; };
  // SDL's sound output (its AudioContext), once it has opened one.
  function audio() { return Module['SDL2'] && Module['SDL2'].audioContext; }
  Module['fhAudio'] = audio;

  // Adverts from the HTML5 game ad-placement API of the page's host
  // (adBreak / adConfig), when the host provides it (engine/ads/WebAds.h):
  // the advert unit id is the placement's name. While an advert is up the
  // game runs no frames and its sound is held.
  var LOADED = 0, FAILED_TO_LOAD = 1, OPENING = 2, FAILED_TO_SHOW = 3, REWARD = 4, CLOSED = 5;
  var ads = {}, adsConfigured = false;
  function answer(id, what, text) {
    if (ads[id]) Module['ccall']('fh_web_ad_event', null, ['number', 'number', 'string'], [id, what, text || '']);
  }
  function hold(on) {
    Module['fhAds'].showing = on;
    var ctx = audio();
    if (ctx) { if (on) ctx.suspend(); else ctx.resume(); }
  }
  // The callbacks of one break of advert `id`.
  function breakOf(id, ad, type) {
    return {
      'type': type, 'name': ad.unit,
      'beforeAd': function () { ad.shown = true; hold(true); answer(id, OPENING); },
      'afterAd': function () { hold(false); },
      'beforeReward': function (showAdFn) { ad.showAd = showAdFn; answer(id, LOADED); },
      'adDismissed': function () {},  // closed early: no reward, CLOSED follows
      'adViewed': function () { answer(id, REWARD); },
      'adBreakDone': function (info) {
        var status = (info && info['breakStatus']) || 'unknown';
        if (Module['fhAds'].showing && ad.shown) hold(false);
        if (ad.shown) answer(id, CLOSED);
        else if (ad.asked) answer(id, FAILED_TO_SHOW, status);
        else if (!ad.showAd) answer(id, FAILED_TO_LOAD, status);
        ad.showAd = null;  // an offer not taken lapses with its break
        ad.done = true;
      }
    };
  }
  Module['fhAds'] = {
    showing: false,
    available: function () {
      var ok = typeof window['adBreak'] === 'function' && typeof window['adConfig'] === 'function';
      if (ok && !adsConfigured) {
        adsConfigured = true;
        window['adConfig']({ 'preloadAdBreaks': 'on', 'sound': 'on' });
      }
      return ok;
    },
    request: function (id, rewarded, unit) {
      var ad = ads[id] = { rewarded: rewarded, unit: unit, showAd: null, shown: false, asked: false, done: false };
      // An interstitial is offered at its break: ready at once.
      if (!rewarded) setTimeout(function () { answer(id, LOADED); }, 0);
      else window['adBreak'](breakOf(id, ad, 'reward'));
    },
    show: function (id) {
      var ad = ads[id];
      if (!ad) return;
      if (!ad.rewarded) {
        ad.asked = true;
        ad.shown = false;
        window['adBreak'](breakOf(id, ad, 'next'));
      } else if (ad.showAd && !ad.done) {
        ad.asked = true;
        ad.showAd();
      } else {
        answer(id, FAILED_TO_SHOW, 'the advert is no longer offered');
      }
    },
    forget: function (id) { delete ads[id]; }
  };
  // Drawing pixels per CSS pixel: the screen's own ratio, so that text and
  // sprites are as sharp as the screen, within a cap where a phone's GPU
  // would pay for pixels nobody sees: at most 2, and at most kMaxPixels in
  // the whole canvas (a 3x phone or a large tablet draws about a
  // 2560x1440 screen's worth; every frame redraws the whole canvas).
  var kMaxRatio = 2, kMaxPixels = 2560 * 1440;
  Module['fhPixelRatio'] = function () {
    var r = Math.min(window.devicePixelRatio || 1, kMaxRatio);
    var box = Module['canvas'] && Module['canvas'].getBoundingClientRect();
    var area = box ? box.width * box.height : 0;
    if (area > 0 && area * r * r > kMaxPixels) r = Math.sqrt(kMaxPixels / area);
    return Math.max(1, r);
  };
  // The running game's state dump ("dump") or laid-out widgets ("ui").
  Module['fhQuery'] = function (what) {
    return JSON.parse(Module['ccall']('fh_web_query', 'string', ['string'], [what]));
  };
  // Presets stored values ({"key": value}) and loads the scene again, as a
  // start would read them; returns "" or what was wrong.
  Module['fhPreset'] = function (settings) {
    return Module['ccall']('fh_web_preset', 'string', ['string'], [JSON.stringify(settings)]);
  };
  // The player's progress as a code (engine/store/ProgressCode.h):
  // exported, checked, or imported (which loads the scene again). check and
  // take return {ok} or {ok: false, kind, error}; a refused code changes
  // nothing.
  Module['fhProgress'] = {
    'code': function () { return Module['ccall']('fh_web_progress_export', 'string', [], []); },
    'check': function (code) { return readCode(code, 0); },
    'take': function (code) { return readCode(code, 1); }
  };
  function readCode(code, apply) {
    return JSON.parse(Module['ccall']('fh_web_progress_import', 'string', ['string', 'number'], [code, apply]));
  }
  // A hidden page may be ended without warning: the game keeps what must
  // not be lost (the run's coins), then the store is synced.
  function leaving() {
    if (Module['fhFrames'] > 0) Module['ccall']('fh_web_leaving', null, [], []);
    sync();
  }
  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    if (Module['calledRun']) Module['ccall']('fh_web_page_hidden', null, ['number'], [hidden ? 1 : 0]);
    if (hidden) leaving();
    wake.refused = false;
    updateWake();
  });
  window.addEventListener('pagehide', leaving);
})();
