// The page side of the web build, joined to the game's script: the save
// folder on the browser's storage (IndexedDB), synced after each frame that
// wrote the settings store and when the page is hidden; the game's files;
// the start-up and frame counters that the page and its test read.
(function () {
  var SAVES = '/saves';
  var dirty = false, syncing = false, again = false;
  Module.fhFrames = 0;
  Module.fhSyncs = 0;

  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    dirty = false;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        Module.fhSyncFailed = true;
        console.error('fourheroes: progress could not be stored: ' + err);
      } else Module.fhSyncs++;
      if (again || dirty) { again = false; sync(); }
    });
  }
  function watch(name, pathOf) {
    var op = FS[name];
    FS[name] = function () {
      var r = op.apply(FS, arguments);
      if (isStore(pathOf(arguments))) dirty = true;
      return r;
    };
  }
  function isStore(path) { return typeof path === 'string' && path.indexOf(SAVES + '/settings.db') === 0; }

  Module.arguments = Module.arguments || ['--profile', SAVES];
  Module.preRun = [].concat(Module.preRun || [], function () {
    ENV.FH_ASSETS_DIR = '/assets';
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    addRunDependency('fh-saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('fourheroes: stored progress could not be read: ' + err);
      // Any change to the store's files marks the folder for the next sync.
      watch('write', function (a) { return a[0].path; });
      watch('ftruncate', function (a) { var s = FS.getStream(a[0]); return s && s.path; });
      watch('truncate', function (a) { return a[0]; });
      watch('unlink', function (a) { return a[0]; });
      watch('rename', function (a) { return isStore(a[0]) ? a[0] : a[1]; });
      removeRunDependency('fh-saves');
    });
  });
  // Runs after every frame: the frame's commit has been written by then.
  Module.postMainLoop = function () {
    if (Module.fhFrames++ === 0) {
      Module.fhFirstFrameMs = performance.now();
      if (Module.fhOnFirstFrame) Module.fhOnFirstFrame();
    }
    if (dirty) sync();
  };
  Module.fhSyncNow = sync;
  // The running game's state dump ("dump") or laid-out widgets ("ui").
  Module.fhQuery = function (what) {
    return JSON.parse(Module.ccall('fh_web_query', 'string', ['string'], [what]));
  };
  // Presets stored values ({"key": value}) and loads the scene again, as a
  // start would read them; returns "" or what was wrong.
  Module.fhPreset = function (settings) {
    return Module.ccall('fh_web_preset', 'string', ['string'], [JSON.stringify(settings)]);
  };
  // A hidden page may be ended without warning: the game keeps what must
  // not be lost (the run's coins), then the store is synced.
  function leaving() {
    if (Module.fhFrames > 0) Module.ccall('fh_web_leaving', null, [], []);
    sync();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
  window.addEventListener('pagehide', leaving);
})();
