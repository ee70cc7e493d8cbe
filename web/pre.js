// The page side of the web build, joined to the game's script: the save
// folder on the browser's storage (IndexedDB, block by block), synced at
// most once a second while the game writes the settings store, and at once
// when the page is hidden; the game's files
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
  Module['fhSyncs'] = 0;  // and the bytes the last one wrote: fhSyncBytes

  // The save folder lives in memory and is kept in IndexedDB block by
  // block: a sync writes only the blocks written since the last one. During
  // a run the store (with the run's journal) changes at every frame, and
  // its files reach megabytes (the write-ahead log alone grows to about
  // 4 MB before SQLite folds it into the database): copying each changed
  // file whole held the page's thread for a few frames at each sync.
  var kBlock = 16384, kDb = 'fourheroes-saves';
  var db = null;
  // The folder's files as the last sync left them in the browser's
  // storage ({mtime, size} by path), and what was written since, by path:
  // {whole: true} or {blocks: {index: true}}.
  var kept = {}, changed = {};
  function mark(path, from, to) {
    if (typeof path !== 'string' || path.indexOf(SAVES + '/') !== 0) return;
    if (isStore(path)) dirty = true;
    var c = changed[path] || (changed[path] = { whole: false, blocks: {} });
    if (from === undefined) c.whole = true;
    else for (var i = Math.floor(from / kBlock); i * kBlock < to; i++) c.blocks[i] = true;
  }
  function isStore(path) { return path.indexOf(SAVES + '/settings.db') === 0; }
  function files() {
    return FS.readdir(SAVES).map(function (name) { return SAVES + '/' + name; })
      .filter(function (path) { return FS.isFile(FS.stat(path).mode); });
  }
  // Puts into the transaction the blocks written since the last sync (the
  // whole file when one changed where the hooks below did not see it, as
  // its time or size tells), and removes what the folder no longer has.
  // Returns the folder as it will be stored.
  function storeChanges(tx) {
    var meta = tx.objectStore('files'), blocks = tx.objectStore('blocks');
    var taken = changed, now = {}, bytes = 0;
    changed = {};
    files().forEach(function (path) {
      var st = FS.stat(path), was = kept[path], c = taken[path];
      now[path] = { mtime: st.mtime.getTime(), size: st.size };
      if (was && !c && was.mtime === now[path].mtime && was.size === st.size) return;
      var whole = !was || !c || c.whole, n = Math.ceil(st.size / kBlock);
      var stream = FS.open(path, 'r');
      try {
        for (var i = 0; i < n; i++) {
          if (!whole && !c.blocks[i]) continue;
          var data = new Uint8Array(Math.min(kBlock, st.size - i * kBlock));
          FS.read(stream, data, 0, data.length, i * kBlock);
          blocks.put(data, [path, i]);
          bytes += data.length;
        }
      } finally {
        FS.close(stream);
      }
      blocks.delete(IDBKeyRange.bound([path, n], [path, Infinity]));
      // Quoted: stored records outlive the build that names their fields.
      meta.put({ 'size': st.size }, path);
    });
    Object.keys(kept).forEach(function (path) {
      if (now[path]) return;
      meta.delete(path);
      blocks.delete(IDBKeyRange.bound([path, 0], [path, Infinity]));
    });
    return { now: now, taken: taken, bytes: bytes };
  }

  // A sync writes what changed since the last, all in one transaction; while
  // the game writes, at most one a second; a page being hidden (which the
  // browser may then end) syncs at once.
  var kSyncGap = 1000, lastSync = -Infinity, soon = 0, migrated = false;
  function sync() {
    if (soon) { clearTimeout(soon); soon = 0; }
    if (syncing) { again = true; return; }
    syncing = true;
    dirty = false;
    lastSync = performance.now();
    var done = function (err, folder) {
      syncing = false;
      if (err) {
        // What this sync took is written again, whole, by the next.
        if (folder) Object.keys(folder.taken).forEach(function (path) { mark(path); });
        if (!Module['fhSyncFailed']) console.error('fourheroes: progress could not be stored: ' + err);
        Module['fhSyncFailed'] = true;
      } else {
        kept = folder.now;
        Module['fhSyncs']++;
        Module['fhSyncBytes'] = folder.bytes;
        if (migrated) {
          migrated = false;
          indexedDB.deleteDatabase(SAVES);
        }
      }
      stored();
      if (again) { again = false; sync(); } else if (dirty) syncSoon();
    };
    var tx, folder;
    try {
      if (!db) throw new Error('the browser\'s storage could not be opened');
      tx = db.transaction(['files', 'blocks'], 'readwrite');
      folder = storeChanges(tx);
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) {}
      done(e, folder);
      return;
    }
    tx.oncomplete = function () { done(null, folder); };
    tx.onabort = function () { done(tx.error || 'aborted', folder); };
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

  // Reads the folder back from the browser's storage; on the first start
  // after an update, from where the build before kept it (IDBFS's database
  // named after the folder: one record of each file's whole contents),
  // which the first sync then replaces.
  function load(done) {
    var req;
    var fail = function (e) {
      console.error('fourheroes: stored progress could not be read: ' + ((e && e.message) || e));
      done();
    };
    try {
      req = indexedDB.open(kDb, 1);
    } catch (e) {
      return fail(e);
    }
    req.onupgradeneeded = function () {
      req.result.createObjectStore('files');
      req.result.createObjectStore('blocks');
    };
    req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); fail(req.error); };
    req.onsuccess = function () {
      db = req.result;
      var tx = db.transaction(['files', 'blocks']), sizes = {}, parts = [];
      tx.objectStore('files').openCursor().onsuccess = function (e) {
        var cur = e.target.result;
        if (cur) { sizes[cur.key] = cur.value['size']; cur.continue(); }
      };
      tx.objectStore('blocks').openCursor().onsuccess = function (e) {
        var cur = e.target.result;
        if (cur) { parts.push([cur.key[0], cur.key[1], cur.value]); cur.continue(); }
      };
      tx.onabort = function () { fail(tx.error); };
      tx.oncomplete = function () {
        var paths = Object.keys(sizes);
        if (!paths.length) return loadOlder(done);
        var data = {};
        paths.forEach(function (path) { data[path] = new Uint8Array(sizes[path]); });
        parts.forEach(function (p) { if (data[p[0]]) data[p[0]].set(p[2].subarray(0, Math.max(0, sizes[p[0]] - p[1] * kBlock)), p[1] * kBlock); });
        paths.forEach(function (path) {
          FS.writeFile(path, data[path], { canOwn: true });
          var st = FS.stat(path);
          kept[path] = { mtime: st.mtime.getTime(), size: st.size };
        });
        // A failed delete of the older copy is tried again.
        indexedDB.deleteDatabase(SAVES);
        done();
      };
    };
  }
  function loadOlder(done) {
    var req;
    try {
      req = indexedDB.open(SAVES);
    } catch (e) {
      return done();
    }
    // None there: leave none behind.
    req.onupgradeneeded = function () { req.transaction.abort(); };
    req.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); done(); };
    req.onsuccess = function () {
      var old = req.result;
      var finish = function () { old.close(); done(); };
      try {
        var tx = old.transaction(['FILE_DATA']);
        tx.objectStore('FILE_DATA').openCursor().onsuccess = function (e) {
          var cur = e.target.result;
          if (!cur) return;
          var path = String(cur.key), contents = cur.value && cur.value['contents'];
          if (contents && path.indexOf(SAVES + '/') === 0 && path.indexOf('/', SAVES.length + 1) < 0) {
            FS.writeFile(path, new Uint8Array(contents));
            changed[path] = { whole: true, blocks: {} };
            migrated = dirty = true;
          }
          cur.continue();
        };
        tx.oncomplete = finish;
        tx.onabort = finish;
      } catch (e) {
        finish();
      }
    };
  }

  // The file system's operation op, marking what it writes in the folder.
  function watched(op, marks) {
    return function () {
      var a = arguments, before = marks.before ? marks.before(a) : undefined;
      var r = op.apply(FS, a);
      marks(a, r, before);
      return r;
    };
  }
  function pathOf(p) { return typeof p === 'string' ? p : p && FS.getPath(p); }
  function sizeOf(path) { try { return FS.stat(path).size; } catch (e) { return 0; } }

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
    addRunDependency('fh-saves');
    load(function () {
      // From here on, what the game writes in the folder is marked for the
      // next sync (a write without a position writes where the stream was).
      FS.write = watched(FS.write, function (a, n) {
        var at = typeof a[4] === 'number' ? a[4] : a[0].position - n;
        mark(a[0].path, at, at + n);
      });
      var truncated = function (path, len, before) { mark(path, Math.min(before, len), Math.max(before, len) + 1); };
      var ftruncate = function (a, r, before) { var s = FS.getStream(a[0]); if (s) truncated(s.path, a[1], before); };
      ftruncate.before = function (a) { var s = FS.getStream(a[0]); return s ? sizeOf(s.path) : 0; };
      FS.ftruncate = watched(FS.ftruncate, ftruncate);
      var truncate = function (a, r, before) { truncated(pathOf(a[0]), a[1], before); };
      truncate.before = function (a) { return sizeOf(pathOf(a[0])); };
      FS.truncate = watched(FS.truncate, truncate);
      FS.unlink = watched(FS.unlink, function (a) { mark(a[0]); });
      FS.rename = watched(FS.rename, function (a) { mark(a[0]); mark(a[1]); });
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
