// The web build in a real browser: headless chromium with a phone's touch
// screen in landscape. Taps the menu's buttons where the game lays them
// out, drags the floating joystick, and reloads the page to check that
// the progress stored in the browser survives; then the phone page itself:
// drawn at the pixel ratio, paced by time, in the player's language,
// installable and offline, awake during a run, and the host's adverts.
//
//   FH_WEB_SITE   the built site (default build-web/site)
//   CHROMIUM      the browser (default /usr/bin/chromium)
//   FH_WEB_SHOTS  prefix of the screenshots (default /tmp/web-)
//   FH_WEB_MEASURE=1  also plays to wave 3 and reports frames per second, and
//                     the frame times under 4x CPU throttling at wave 5 and
//                     30 minutes into the endless run (minutes to reach)
// Run by tests/web/run.sh.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const SITE = path.resolve(process.env.FH_WEB_SITE || 'build-web/site');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const SHOTS = process.env.FH_WEB_SHOTS || '/tmp/web-';
// A common phone held sideways.
const PHONE = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
// Served in place of a file's contents when set (a new build's service worker).
const overrides = {};

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    if (overrides[name]) res.end(overrides[name](fs.readFileSync(file, 'utf8')));
    else fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, arg, what, ms = 30000) {
  try {
    await page.waitForFunction(fn, { timeout: ms, polling: 100 }, arg);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}: ${e.message}`);
  }
}

// The game's own view of itself, through the page's query function.
async function query(page, what) {
  return page.evaluate((w) => Module.fhQuery(w), what);
}

// Widget rectangle (window pixels) to page coordinates (CSS pixels).
async function toPage(page, rect) {
  const ui = await query(page, 'ui');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const sx = box.w / ui.screen[0], sy = box.h / ui.screen[1];
  return { x: box.x + (rect[0] + rect[2] / 2) * sx, y: box.y + (rect[1] + rect[3] / 2) * sy, sx, sy };
}

function hero(dump) {
  return dump.objects.find((o) => o.active && o.components.some((c) => c.type === 'PlayerScript'));
}

// Looks at a screenshot: how many distinct colours, and how much of it is
// not the page's plain background.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
      if (Math.abs(d[i] - 0x10) + Math.abs(d[i + 1] - 0x14) + Math.abs(d[i + 2] - 0x18) > 24) lit++;
    }
    return { colours: colours.size, lit: lit / (d.length / 4 / 7), width: c.width, height: c.height };
  }, png.toString('base64'));
}

async function shot(page, name) {
  const png = await page.screenshot({ path: `${SHOTS}${name}.png` });
  return pictureStats(page, Buffer.from(png));
}

// One finger on the screen: a tap at page coordinates.
async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await page.touchscreen.touchEnd();
}

// Walks the menu to a standard run, whatever the menu's layout: at each
// screen it taps the button that leads on (a hero's choose or play button
// before the run's own), and taps again while the menu has not answered
// (its buttons may still be coming in).
async function startRun(page) {
  const prefer = [/warrior.*(standard|choose|play)/i, /^(choose|play|start)\b/i, /^standard/i];
  for (let step = 0; step < 6; step++) {
    const dump = await query(page, 'dump');
    if (dump.scene !== 'Menu' && hero(dump)) return dump;
    const ui = await query(page, 'ui');
    const buttons = ui.widgets.filter((w) => w.kind === 'button');
    let pick = null;
    for (const re of prefer) if (!pick) pick = buttons.find((b) => re.test(b.name));
    assert.ok(pick, `no button leads to a run; shown: ${buttons.map((b) => b.name).join(', ')}`);
    const p = await toPage(page, pick.rect);
    const before = JSON.stringify([dump.scene, ui.widgets.map((w) => w.name)]);
    let answered = false;
    for (let attempt = 0; attempt < 5 && !answered; attempt++) {
      await tap(page, p.x, p.y);
      answered = await page.waitForFunction((b) => {
        const now = JSON.stringify([Module.fhQuery('dump').scene, Module.fhQuery('ui').widgets.map((w) => w.name)]);
        return now !== b;
      }, { timeout: 3000, polling: 100 }, before).then(() => true, () => false);
    }
    assert.ok(answered, `the menu did not answer taps on "${pick.name}"`);
    await sleep(500);
  }
  throw new Error('the menu never started a run');
}

let server, browser, page, url;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fh-web-profile-'));

test.before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `${SITE}/index.html: build it with bash scripts/web.sh`);
  server = await serve(SITE);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    // The measured moments take minutes to reach.
    protocolTimeout: 1800000,
    // Chromium refuses to start as root without --no-sandbox.
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  page = await browser.newPage();
  await page.setViewport(PHONE);
  page.setDefaultNavigationTimeout(120000);
  page.on('console', (m) => { if (m.type() === 'error' && !/status of 404/.test(m.text())) console.log('page: ' + m.text()); });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(profile, { recursive: true, force: true });
});

test('the page opens on the menu, filling the phone screen', async () => {
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the first frames', 60000);
  const startup = await page.evaluate(() => Module.fhFirstFrameMs);
  console.log(`web: first frame ${Math.round(startup)} ms after navigation (${Date.now() - t0} ms wall)`);
  const dump = await query(page, 'dump');
  assert.equal(dump.scene, 'Menu');
  const ui = await query(page, 'ui');
  // The game's window is the whole page, in landscape, drawn at the
  // screen's pixel ratio.
  assert.deepEqual(ui.screen, [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor]);
  assert.ok(ui.widgets.some((w) => w.kind === 'button'), 'the menu shows buttons');
  await sleep(500);
  const pic = await shot(page, 'menu');
  assert.ok(pic.colours > 40 && pic.lit > 0.3, `the menu is drawn (${JSON.stringify(pic)})`);
});

test('taps on the menu start a run, and a drag on the joystick moves the hero', async () => {
  const dump = await startRun(page);
  // The browser lets sound start only after a touch: the page resumed it then.
  await waitFor(page, () => Module.fhAudio() && Module.fhAudio().state === 'running',
    null, 'the sound to start after the first tap', 5000);
  const ui = await query(page, 'ui');
  const stick = ui.widgets.find((w) => w.kind === 'joystick');
  assert.ok(stick, 'the game scene has the floating joystick');
  await sleep(1000);
  const start = hero(await query(page, 'dump')).position;

  // Thumb down in the joystick's area, pushed right, held for a second.
  const p = await toPage(page, [stick.rect[0], stick.rect[1] + stick.rect[3] / 2, stick.rect[3] / 2, 0]);
  await page.touchscreen.touchStart(p.x, p.y);
  for (let i = 1; i <= 6; i++) {
    await page.touchscreen.touchMove(p.x + i * 12, p.y);
    await sleep(30);
  }
  await sleep(1200);
  const pushed = hero(await query(page, 'dump')).position;
  await page.touchscreen.touchEnd();
  assert.ok(pushed[0] - start[0] > 0.5, `the hero walked right: ${start} -> ${pushed}`);
  assert.ok(Math.abs(pushed[1] - start[1]) < (pushed[0] - start[0]) / 2, `mostly right: ${start} -> ${pushed}`);
  const pic = await shot(page, 'fight');
  assert.ok(pic.colours > 40, `the game scene is drawn (${JSON.stringify(pic)})`);
  console.log(`web: run started in scene "${dump.scene}"`);
});

test('a second finger does not take the joystick from the thumb', async () => {
  const ui = await query(page, 'ui');
  const stick = ui.widgets.find((w) => w.kind === 'joystick');
  const p = await toPage(page, [stick.rect[0], stick.rect[1] + stick.rect[3] / 2, stick.rect[3] / 2, 0]);
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const thumb = (x) => ({ x, y: p.y, id: 1 });
  const before = hero(await query(page, 'dump')).position;
  await touch('touchStart', [thumb(p.x)]);
  for (let i = 1; i <= 6; i++) {
    await touch('touchMove', [thumb(p.x - i * 12)]);
    await sleep(30);
  }
  // A second finger lands and lifts far to the right while the thumb holds.
  const far = { x: PHONE.width - 60, y: 60, id: 2 };
  await touch('touchStart', [thumb(p.x - 72), far]);
  await sleep(80);
  await touch('touchEnd', [thumb(p.x - 72)]);
  await sleep(1000);
  const after = hero(await query(page, 'dump')).position;
  await touch('touchEnd', []);
  await cdp.detach();
  assert.ok(before[0] - after[0] > 0.5, `the hero kept walking left: ${before} -> ${after}`);
});

test('keys move the hero too (WASD and arrows)', async () => {
  for (const [key, axis, sign] of [['KeyW', 1, 1], ['ArrowLeft', 0, -1]]) {
    const before = hero(await query(page, 'dump')).position;
    await page.keyboard.down(key);
    await sleep(800);
    const after = hero(await query(page, 'dump')).position;
    await page.keyboard.up(key);
    assert.ok((after[axis] - before[axis]) * sign > 0.3, `${key} moves the hero: ${before} -> ${after}`);
  }
});

// Values that no fresh start writes: coins and a level of the Warrior.
const SAVED = { coinAmount: 1234, warriorLevel: 4 };

// Writes SAVED through the game, hides the page (switching apps stores the
// folder once more), reloads it and returns what the game then reads.
async function saveAndReload(page) {
  assert.equal(await page.evaluate((s) => Module.fhPreset(s), SAVED), '');
  await waitFor(page, (s) => Object.entries(s).every(([k, v]) => Module.fhQuery('dump').settings[k] === v), SAVED,
    'the game to store the preset values');
  await sleep(300);
  const syncs = await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    return Module.fhSyncs;
  });
  // Given time to finish; whether it stored anything is what the reload shows.
  await page.waitForFunction((n) => Module.fhSyncs > n || Module.fhSyncFailed, { timeout: 5000, polling: 100 }, syncs)
    .catch(() => {});
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the reloaded page', 60000);
  const dump = await query(page, 'dump');
  const read = {};
  for (const k of Object.keys(SAVED)) read[k] = dump.settings[k];
  return read;
}

test('a hidden page pauses the run, which comes back paused', async () => {
  const setVisibility = (state) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  assert.notEqual((await query(page, 'dump')).scene, 'Menu', 'in a run');
  await setVisibility('hidden');
  await sleep(500);
  const hidden = await query(page, 'dump');
  await sleep(500);
  assert.equal((await query(page, 'dump')).time, hidden.time, 'no game time passes while the page is hidden');
  await setVisibility('visible');
  await sleep(800);
  const back = await query(page, 'dump');
  const panel = back.objects.find((o) => o.name === 'Pause Panel');
  assert.ok(panel && panel.active, 'the pause panel is open');
  assert.equal(back.timeScale, 0, 'the game came back paused');
});

test('progress stored in the browser survives a reload', async () => {
  const read = await saveAndReload(page);
  assert.deepEqual(read, SAVED, 'the stored coins and level came back after the reload');
});

// The check above must be able to fail: with the browser's storage refused,
// the same steps come back without the values.
test('without the browser storage the values do not survive (the check can fail)', async () => {
  const ctx = await browser.createBrowserContext();
  const p = await ctx.newPage();
  await p.setViewport(PHONE);
  await p.evaluateOnNewDocument(() => {
    // IndexedDB that never opens: the save folder cannot be stored.
    indexedDB.open = function () {
      const req = { result: null, error: new DOMException('refused by the test', 'UnknownError') };
      setTimeout(() => { if (req.onerror) req.onerror({ target: req, preventDefault() {} }); }, 0);
      return req;
    };
  });
  try {
    await p.goto(url, { waitUntil: 'load' });
    await waitFor(p, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the first frames', 60000);
    const read = await saveAndReload(p);
    assert.notDeepEqual(read, SAVED, `without storage the values must be lost: ${JSON.stringify(read)}`);
  } finally {
    await ctx.close();
  }
});

// The save folder's files in memory, whole (a consistent copy: no frame
// runs during the call).
function folderFiles() {
  return Module.FS.readdir('/saves').filter((n) => (Module.FS.stat(`/saves/${n}`).mode & 61440) === 32768)
    .map((n) => ({ path: `/saves/${n}`, bytes: Array.from(Module.FS.readFile(`/saves/${n}`)) }));
}

// During a run the store's files reach megabytes and change at every frame:
// a sync writes what changed, not the folder, and a reload still finds the
// store whole (SQLite would keep a damaged one aside as broken).
test('a sync during a run writes only what changed, and the folder comes back whole', async () => {
  const ctx = await browser.createBrowserContext();
  const p = await ctx.newPage();
  await p.setViewport(PHONE);
  try {
    await p.goto(`${url}?bot&bot-hero=cyborg&ahead=90`, { waitUntil: 'load' });
    await waitFor(p, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the run 90 s in', 300000);
    const s0 = await p.evaluate(() => Module.fhSyncs);
    await waitFor(p, (n) => Module.fhSyncs >= n + 2, s0, 'two syncs', 10000);
    const m = await p.evaluate(() => ({ synced: Module.fhSyncBytes,
      folder: Module.FS.readdir('/saves').filter((n) => n[0] !== '.').reduce((sum, n) => sum + Module.FS.stat(`/saves/${n}`).size, 0) }));
    console.log(`web: a sync 90 s into a run wrote ${m.synced} of the folder's ${m.folder} bytes`);
    assert.ok(m.folder > 1e6, `the run's store is large enough to tell (${m.folder} bytes)`);
    assert.ok(m.synced > 0 && m.synced < m.folder / 4, `a sync writes what changed: ${m.synced} of ${m.folder} bytes`);
    assert.deepEqual(await saveAndReload(p), SAVED, 'the values came back after the reload');
    const names = await p.evaluate(() => Module.FS.readdir('/saves'));
    assert.ok(!names.some((n) => /broken/.test(n)), `nothing kept aside as broken: ${names.join(', ')}`);
  } finally {
    await ctx.close();
  }
});

// Saves of the build before, kept by IDBFS (one record of each file's whole
// contents in the database named after the folder), are read at the first
// start and moved to the new storage; the old database then goes.
test('progress stored by the previous build comes back, and moves over', async () => {
  const ctx = await browser.createBrowserContext();
  try {
    let p = await ctx.newPage();
    await p.setViewport(PHONE);
    await p.goto(url, { waitUntil: 'load' });
    await waitFor(p, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the first frames', 60000);
    assert.equal(await p.evaluate((s) => Module.fhPreset(s), SAVED), '');
    const files = await p.evaluate(`(${folderFiles})()`);
    await p.close();
    // The older build's storage, with only those files, on the same origin.
    p = await ctx.newPage();
    await p.goto(`${url}manifest.webmanifest`);
    await p.evaluate(async (files) => {
      const done = (req) => new Promise((ok, fail) => { req.onsuccess = () => ok(req.result); req.onerror = () => fail(req.error); });
      await done(indexedDB.deleteDatabase('fourheroes-saves'));
      const open = indexedDB.open('/saves', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      const db = await done(open);
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 16895 }, '/saves');
      for (const f of files) tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(f.bytes) }, f.path);
      await new Promise((ok) => { tx.oncomplete = ok; });
      db.close();
    }, files);
    await p.goto(url, { waitUntil: 'load' });
    await waitFor(p, () => typeof Module !== 'undefined' && Module.fhFrames > 5 && Module.fhSyncs > 0, null, 'the first sync', 60000);
    const dump = await query(p, 'dump');
    for (const k of Object.keys(SAVED)) assert.equal(dump.settings[k], SAVED[k], `${k} came from the older storage`);
    await waitFor(p, async () => !(await indexedDB.databases()).some((d) => d.name === '/saves'), null, 'the older storage to go', 10000);
    // And from the new storage at the next start.
    await p.reload({ waitUntil: 'load' });
    await waitFor(p, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the reloaded page', 60000);
    const again = await query(p, 'dump');
    for (const k of Object.keys(SAVED)) assert.equal(again.settings[k], SAVED[k], `${k} after the move`);
  } finally {
    await ctx.close();
  }
});

test('frames per second at wave 3', { skip: process.env.FH_WEB_MEASURE !== '1' }, async () => {
  // Measured, not asserted: reported for the record.
  await startRun(page);
  const deadline = Date.now() + 240000;
  let wave = 0;
  while (Date.now() < deadline) {
    const d = await query(page, 'dump');
    for (const o of d.objects)
      for (const c of o.components)
        for (const k of ['wave', 'waveIndex', 'currentWave'])
          if (typeof c[k] === 'number') wave = Math.max(wave, c[k]);
    if (wave >= 3) break;
    await sleep(1000);
  }
  const f0 = await page.evaluate(() => Module.fhFrames);
  await sleep(5000);
  const f1 = await page.evaluate(() => Module.fhFrames);
  const stats = await query(page, 'stats');
  // The browser's own ceiling on this machine: an empty page's animation frames.
  const blank = await browser.newPage();
  await blank.setViewport(PHONE);
  const ceiling = await blank.evaluate(() => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => (++n, performance.now() - t0 < 3000 ? requestAnimationFrame(tick) : done(n / 3));
    requestAnimationFrame(tick);
  }));
  await blank.close();
  console.log(`web: an empty page gets ${ceiling.toFixed(1)} animation frames per second here`);
  console.log(`web: wave ${wave}: ${((f1 - f0) / 5).toFixed(1)} frames per second; per frame ` +
    `${stats.updateMs.toFixed(1)} ms update, ${stats.presentMs.toFixed(1)} ms present`);
  await shot(page, 'wave3');
});

// ---- the phone page: sharp, paced, in the player's language, installable,
// offline, awake while playing

async function tapButton(page, name) {
  const ui = await query(page, 'ui');
  const b = ui.widgets.find((w) => w.kind === 'button' && w.name === name);
  assert.ok(b, `no "${name}" button; shown: ${ui.widgets.map((w) => w.name).join(', ')}`);
  const p = await toPage(page, b.rect);
  await tap(page, p.x, p.y);
}

// Hurts the hero until it falls (the enemies would take minutes).
async function die(page, dump) {
  const name = hero(dump).name;
  await page.evaluate((n) => { for (let i = 0; i < 400; i++) Module.fhQuery(`call:${n}/TakeDamage`); }, name);
}

async function canvasSize(page) {
  return page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
}

async function openMenu(page) {
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the first frames', 60000);
}

test('the page draws at the screen\'s pixel ratio (capped at 2) and follows a resize', async () => {
  await openMenu(page);
  assert.deepEqual(await canvasSize(page), [1688, 780]);
  // A browser tab is closed by the browser: the title offers no quit.
  const names = (await query(page, 'ui')).widgets.map((w) => w.name);
  assert.ok(names.includes('Settings Button') && !names.includes('Quit Button'), `menu buttons: ${names}`);
  // Turned and on a 3x screen: the layout follows, the ratio stays at 2.
  for (const [view, size] of [[{ ...PHONE, width: 700, height: 330, deviceScaleFactor: 3 }, [1400, 660]],
                              [PHONE, [1688, 780]]]) {
    await page.setViewport(view);
    await waitFor(page, (s) => { const c = document.getElementById('canvas'); return c.width === s[0] && c.height === s[1]; },
      size, `a ${size} canvas`, 5000);
    await waitFor(page, (s) => Module.fhQuery('ui').screen.join() === s.join(), size, 'the game to lay out the new size', 5000);
  }
  // Taps still land where the buttons are drawn (window and pixel
  // coordinates differ by the ratio).
  await tapButton(page, 'Settings Button');
  await waitFor(page, () => Module.fhQuery('ui').widgets.some((w) => w.name === 'Turkish'), null, 'the settings panel', 5000);
  await page.keyboard.press('Escape');
});

test('the death screen\'s text is sharp at 1:1', async () => {
  await die(page, await startRun(page));
  await waitFor(page, () => Module.fhQuery('ui').widgets.some((w) => w.name === 'Revive Button'), null,
    'the death screen', 10000);
  // The house interstitial comes first: its close button shows after 3 s.
  if ((await query(page, 'dump')).ads.onScreen) {
    await sleep(3500);
    const [w, h] = (await query(page, 'ui')).screen;
    const u = Math.min(w / 1280, h / 720);
    const p = await toPage(page, [w - 88 * u, 24 * u, 64 * u, 64 * u]);
    await tap(page, p.x, p.y);
    await waitFor(page, () => !Module.fhQuery('dump').ads.onScreen, null, 'the advert to close', 5000);
  }
  await sleep(1000);
  const ui = await query(page, 'ui');
  const b = ui.widgets.find((w) => w.name === 'Revive Button');
  // A crop of the screen's pixels, one CSS pixel = two screen pixels.
  const r = b.rect;
  const clip = { x: r[0] / 2, y: r[1] / 2, width: r[2] / 2, height: r[3] / 2 };
  const png = await page.screenshot({ path: `${SHOTS}death-crop.png`, clip, captureBeyondViewport: false });
  await page.screenshot({ path: `${SHOTS}death.png` });
  // Sharp text has hard edges: many neighbouring pixels differ a lot.
  const edges = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let hard = 0;
    for (let i = 4; i < d.length; i += 4) if (Math.abs(d[i] - d[i - 4]) + Math.abs(d[i + 1] - d[i - 3]) > 200) hard++;
    return { hard, width: c.width };
  }, Buffer.from(png).toString('base64'));
  assert.ok(Math.abs(edges.width - r[2]) <= 2, `the crop has the screen's own pixels (${edges.width} for ${r[2]})`);
  assert.ok(edges.hard > 20, `the label has hard edges (${JSON.stringify(edges)})`);
});

// Replaces the page's animation frames with a display of the given rate.
function fakeDisplay(hz) {
  const period = 1000 / hz;
  let queue = [];
  window.requestAnimationFrame = (cb) => { queue.push(cb); return queue.length; };
  window.cancelAnimationFrame = () => {};
  window.fhRefreshes = 0;
  const t0 = performance.now();
  // Refreshes on a fixed grid; one that a slow frame overran is missed,
  // as on a real display.
  let slot = 0;
  const tick = () => {
    window.fhRefreshes++;
    const q = queue;
    queue = [];
    const now = performance.now();
    for (const cb of q) cb(now);
    const after = performance.now() - t0;
    slot = Math.max(slot + 1, Math.floor(after / period) + 1);
    setTimeout(tick, slot * period - after);
  };
  setTimeout(tick, period);
}

test('game frames are paced by time: 60 (or the cap of 30) a second on a 120 Hz display', async (t) => {
  const fast = await browser.newPage();
  // A small window: the frames must cost less than a refresh for the count to mean anything.
  await fast.setViewport({ ...PHONE, width: 427, height: 240, deviceScaleFactor: 1 });
  await fast.evaluateOnNewDocument(fakeDisplay, 120);
  await openMenu(fast);
  const measure = () => fast.evaluate(() => new Promise((done) => {
    const f0 = Module.fhFrames, r0 = window.fhRefreshes, t0 = performance.now();
    setTimeout(() => {
      const s = (performance.now() - t0) / 1000;
      done({ fps: (Module.fhFrames - f0) / s, hz: (window.fhRefreshes - r0) / s });
    }, 4000);
  }));
  // The player's frame cap setting (back to 60 afterwards: the store is shared).
  for (const cap of [60, 30, 60]) {
    assert.equal(await fast.evaluate((c) => Module.fhPreset({ fpsCap: c }), cap), '');
    await sleep(500);
    const m = await measure();
    console.log(`web: ${m.hz.toFixed(1)} Hz display, cap ${cap}: ${m.fps.toFixed(1)} game frames a second`);
    assert.ok(m.fps < cap * 1.05, `never more than ${cap} frames a second: ${m.fps.toFixed(1)}`);
    if (m.hz < 100) {
      t.diagnostic(`this machine refreshed the faked display at ${m.hz.toFixed(1)} Hz only: the pace is not checked`);
      continue;
    }
    assert.ok(Math.abs(m.fps - cap) < cap * 0.08, `${cap} frames a second at 120 Hz: ${m.fps.toFixed(1)}`);
  }
  await fast.close();
});

test('the screen stays on during a run, not while paused or hidden', async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.grantPermissions', { permissions: ['wakeLockScreen'], origin: url.replace(/\/$/, '') }).catch(() => {});
  await cdp.detach();
  await openMenu(page);
  assert.equal(await page.evaluate(() => Module.fhScreenKeptOn()), false, 'not on the menu');
  await startRun(page);
  await waitFor(page, () => Module.fhScreenKeptOn(), null, 'the wake lock in a run', 5000);
  await page.keyboard.press('Escape');  // the pause button
  await waitFor(page, () => !Module.fhScreenKeptOn(), null, 'the lock to go with the pause', 5000);
  await page.keyboard.press('Escape');  // the pause panel's closing button
  await waitFor(page, () => Module.fhScreenKeptOn(), null, 'the lock back after the pause', 5000);
});

test('the page speaks the player\'s language, on a backdrop', async () => {
  const notice = () => page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('status'));
    return { text: document.getElementById('message').textContent, lang: document.documentElement.lang,
             backdrop: s.backgroundColor };
  });
  await openMenu(page);
  await tapButton(page, 'Settings Button');
  await waitFor(page, () => Module.fhQuery('ui').widgets.some((w) => w.name === 'Turkish'), null, 'the settings panel', 5000);
  await tapButton(page, 'Turkish');
  await waitFor(page, () => document.documentElement.lang === 'tr', null, 'the page to hear the choice', 5000);
  // The next visit's loading screen is in Turkish before the game has started.
  await page.reload({ waitUntil: 'domcontentloaded' });
  const loading = await notice();
  assert.equal(loading.text, 'Four Heroes yükleniyor…');
  assert.match(loading.backdrop, /rgba\(16, 20, 24, 0\.9/);
  await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the game', 60000);
  // The page's own end and error notices, with a way back into the game.
  await page.evaluate(() => Module.fhStopped(0));
  assert.deepEqual((await notice()).text, 'Oynadığın için teşekkürler.');
  assert.equal(await page.$eval('#action', (b) => !b.hidden && b.textContent), 'Yeniden oyna');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#action')]);
  await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the game again', 60000);
  await tapButton(page, 'Settings Button');
  await waitFor(page, () => Module.fhQuery('ui').widgets.some((w) => w.name === 'English'), null, 'the settings panel', 5000);
  await tapButton(page, 'English');
  await waitFor(page, () => document.documentElement.lang === 'en', null, 'English again', 5000);
  await page.keyboard.press('Escape');
});

test('the page is installable and plays offline after one visit; a new build replaces the old', async () => {
  await openMenu(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'chromium would install it');
  const { errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
  await cdp.detach();

  const cached = () => page.evaluate(async () => {
    const out = {};
    for (const k of await caches.keys()) out[k] = (await (await caches.open(k)).keys()).length;
    return out;
  });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, () => caches.keys().then((k) => k.length === 1), null, 'the build in the cache', 30000);
  const first = await cached();
  assert.equal(Object.values(first)[0], 7, `the whole build is cached: ${JSON.stringify(first)}`);

  // Network off: the reload starts the game from the cache, and a run plays.
  await page.setOfflineMode(true);
  try {
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the offline start', 60000);
    await startRun(page);
    const before = hero(await query(page, 'dump')).position;
    await page.keyboard.down('KeyD');
    await sleep(800);
    await page.keyboard.up('KeyD');
    const after = hero(await query(page, 'dump')).position;
    assert.ok(after[0] - before[0] > 0.3, `the hero walks offline: ${before} -> ${after}`);
  } finally {
    await page.setOfflineMode(false);
  }

  // A new build: its worker fills a cache of its own, takes over once the
  // page has all its files, and the old build's cache goes.
  overrides['sw.js'] = (text) => text.replace(/const BUILD = '[^']*'/, "const BUILD = 'next-build'");
  try {
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => caches.keys().then((k) => k.join() === 'fourheroes-next-build'), null,
      'the new build\'s cache alone', 30000);
  } finally {
    delete overrides['sw.js'];
  }
});

test('what the page weighs, and how soon it starts with a warm cache', async () => {
  // Reported, not asserted: the figures go into the README.
  const zlib = require('node:zlib');
  let raw = 0, gz = 0;
  const rows = [];
  for (const f of ['index.html', 'fourheroes.js', 'fourheroes.wasm', 'fourheroes.data', 'sw.js', 'manifest.webmanifest']) {
    const b = fs.readFileSync(path.join(SITE, f));
    const z = zlib.gzipSync(b, { level: 9 }).length;
    raw += b.length;
    gz += z;
    rows.push(`${f} ${(b.length / 1e6).toFixed(2)} MB (${(z / 1e6).toFixed(2)} gzipped)`);
  }
  console.log(`web: ${rows.join(', ')}; total ${(raw / 1e6).toFixed(2)} MB, ${(gz / 1e6).toFixed(2)} MB gzipped`);
  const starts = [];
  for (let i = 0; i < 3; i++) {
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 0, null, 'the first frame', 60000);
    starts.push(Math.round(await page.evaluate(() => Module.fhFirstFrameMs)));
  }
  console.log(`web: first frame ${starts.join(', ')} ms after navigation (warm cache)`);
});

test('adverts come from the host\'s ad-placement API when the page has one', async () => {
  const adPage = await browser.newPage();
  await adPage.setViewport(PHONE);
  await adPage.evaluateOnNewDocument(() => sessionStorage.setItem('fhStandIn', 'fail'));
  await adPage.evaluateOnNewDocument(fs.readFileSync(path.join(__dirname, 'ad-standin.js'), 'utf8'));
  const ads = async () => (await query(adPage, 'dump')).ads;
  const unit = async (name) => (await ads()).placements[name] || {};
  const frozen = async () => {  // no game frame runs while the advert is up
    await waitFor(adPage, () => fhStandIn.showing, null, 'an advert on the page', 60000);
    const f0 = await adPage.evaluate(() => Module.fhFrames);
    await sleep(400);
    const f1 = await adPage.evaluate(() => Module.fhFrames);
    assert.equal(f1, f0, 'the game waits while the advert shows');
    await waitFor(adPage, () => !fhStandIn.showing && Module.fhFrames > 0, null, 'the advert to end', 10000);
  };
  try {
    await openMenu(adPage);
    assert.equal((await ads()).network, 'page');
    // Failed: the revive advert's request finds none.
    await startRun(adPage);
    await waitFor(adPage, () => (Module.fhQuery('dump').ads.placements['house-revive'] || {}).failures > 0, null,
      'the failed request', 10000);
    // Loaded: the game asks again later, and now the host offers one.
    await adPage.evaluate(() => { fhStandIn.mode = 'watch'; });
    await waitFor(adPage, () => (Module.fhQuery('dump').ads.placements['house-revive'] || {}).loads > 0, null,
      'the advert to load on a retry', 60000);
    // The interstitial shows when the hero dies.
    await die(adPage, await query(adPage, 'dump'));
    await waitFor(adPage, () => fhStandIn.log.includes('break next house-interstitial'), null, 'the death', 10000);
    await frozen();
    await waitFor(adPage, () => Module.fhQuery('ui').widgets.some((w) => w.name === 'Revive Button'), null,
      'the revive button', 10000);
    // Dismissed early: no reward, still dead.
    await adPage.evaluate(() => { fhStandIn.mode = 'dismiss'; });
    await tapButton(adPage, 'Revive Button');
    await frozen();
    await sleep(300);
    let revive = await unit('house-revive');
    assert.equal(revive.rewards, 0, 'no reward for a dismissed advert');
    assert.ok(revive.closes >= 1);
    // Watched: the reward (a revive) follows adViewed.
    await adPage.evaluate(() => { fhStandIn.mode = 'watch'; });
    await waitFor(adPage, () => Module.fhQuery('dump').ads.placements['house-revive'].loads > 1, null, 'a new advert', 30000);
    await tapButton(adPage, 'Revive Button');
    await frozen();
    await waitFor(adPage, () => Module.fhQuery('dump').ads.placements['house-revive'].rewards === 1, null, 'the reward', 5000);
    const log = await adPage.evaluate(() => fhStandIn.log);
    assert.ok(log.lastIndexOf('adViewed') > log.lastIndexOf('beforeAd'), log.join(', '));
    await waitFor(adPage, () => !Module.fhQuery('ui').widgets.some((w) => w.name === 'Revive Button'), null,
      'the hero back (the death screen gone)', 10000);
  } finally {
    await adPage.close();
  }
});

// The page can start late in a run: the bot plays ahead without drawing.
test('the address starts the bot ahead in a run, drawn only from there', async () => {
  const p = await browser.newPage();
  try {
    await p.setViewport(PHONE);
    await p.goto(`${url}?bot&bot-hero=cyborg&ahead=30`, { waitUntil: 'load' });
    await waitFor(p, () => typeof Module !== 'undefined' && Module.fhFrames > 0, null, 'the first drawn frame', 120000);
    const drawn = await p.evaluate(() => Module.fhFrames);
    const d = await query(p, 'dump');
    assert.notEqual(d.scene, 'Menu', 'the bot is in a run');
    assert.ok(d.time >= 25, `30 s played before the first drawn frame (game time ${d.time})`);
    assert.ok(drawn < 60, `drawn from there on only (${drawn} frames drawn)`);
    assert.ok(d.bot && d.bot.wave >= 1, 'the bot\'s report is in the dump');
    const s = await query(p, 'stats');
    for (const k of ['beforeMs', 'updateMs', 'drawMs', 'presentMs']) assert.equal(typeof s[k], 'number', k);
  } finally {
    await p.close();
  }
});

test('frame times under 4x CPU throttling at the heaviest moments', { skip: process.env.FH_WEB_MEASURE !== '1' }, async () => {
  // Measured, not asserted: a mid-range phone's CPU, as DevTools emulates
  // it, at wave 5 of the standard run and 30 minutes into the endless run
  // (the bot plays there first, undrawn).
  for (const at of ['ahead=wave5', 'bot-mode=endless&ahead=1800']) {
    const slow = await browser.newPage();
    await slow.setViewport(PHONE);
    await slow.goto(`${url}?bot&bot-hero=cyborg&${at}`, { waitUntil: 'load' });
    await waitFor(slow, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the moment', 1800000);
    const cdp = await slow.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await sleep(3000);
    for (let i = 0; i < 3; i++) {
      const f0 = await slow.evaluate(() => Module.fhFrames);
      await sleep(5000);
      const f1 = await slow.evaluate(() => Module.fhFrames);
      const s = await query(slow, 'stats');
      const d = await query(slow, 'dump');
      console.log(`web: 4x throttled, ${at} (${d.objects.length} objects, ${Math.round(d.time)} s): ` +
        `${((f1 - f0) / 5).toFixed(1)} frames a second; per frame ${s.beforeMs.toFixed(1)} ms bot, ` +
        `${s.updateMs.toFixed(1)} ms update, ${s.drawMs.toFixed(1)} ms draw, ${s.presentMs.toFixed(1)} ms present`);
    }
    await cdp.detach();
    await slow.close();
  }
});

// The run's coins when the page goes on the death screen: a phone may end a
// hidden page at any time, so they are banked then, and once only.
test('a run\'s coins survive a reload on the death screen, counted once', async () => {
  const call = (what) => page.evaluate((w) => Module.fhQuery('call:' + w), what);
  const balanceOf = (d) => d.settings.coinAmount || 0;
  let dump = await startRun(page);
  const before = balanceOf(dump);
  const name = hero(dump).name;
  // Stand and fight until a coin has been picked up (the Warrior's sword
  // kills what comes near; coins fall at its feet), then fall.
  const deadline = Date.now() + 120000;
  while (Date.now() < deadline && (await query(page, 'dump')).shared.PickupCoin.pickUpCoinAmount === 0) await sleep(1000);
  for (let i = 0; i < 400 && !(await query(page, 'dump')).shared.PlayerScript.death; i++) {
    assert.ok(await call(`${name}/TakeDamage`), `${name} takes damage`);
  }
  await sleep(500);
  dump = await query(page, 'dump');
  assert.ok(dump.shared.PlayerScript.death, 'the hero fell');
  const coins = dump.shared.PickupCoin.pickUpCoinAmount;
  console.log(`web: ${coins} coins in the run at its death`);
  await shot(page, 'death');

  // Hidden and shown again (another app for a moment): banked once.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor(page, (n) => Module.fhQuery('dump').settings.coinAmount === n, before + coins, 'the banked coins', 5000);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, () => typeof Module !== 'undefined' && Module.fhFrames > 5, null, 'the reloaded page', 60000);
  dump = await query(page, 'dump');
  assert.equal(dump.scene, 'Menu');
  assert.equal(balanceOf(dump), before + coins, 'the run\'s coins once, after the reload');
});

// The progress panel's code, as the engine writes it: for a code of our own
// that is whole but holds a value out of range.
function progressCode(values) {
  const json = Buffer.from(JSON.stringify(values));
  let crc = ~0;
  for (const b of json) {
    crc ^= b;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return `FH1-${json.toString('base64url')}-${((~crc) >>> 0).toString(16).padStart(8, '0')}`;
}

// The player carries the progress to another browser through the menu's
// progress panel: a download there, an upload here, confirmed; refused codes
// say why in the player's language and change nothing.
test('the progress goes to another browser as a file or a code, only once confirmed', async () => {
  const panel = (p) => p.evaluate(() => ({
    open: !document.getElementById('saves').hidden,
    say: document.getElementById('saves-say').textContent,
    confirm: !document.getElementById('saves-confirm').hidden,
  }));
  const openPanel = async (p) => {
    await waitFor(p, () => !document.getElementById('saves-open').hidden, null, 'the progress button on the menu', 10000);
    await p.tap('#saves-open');
    assert.ok((await panel(p)).open, 'the panel opened');
  };
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'fh-web-downloads-'));
  const ctx = await browser.createBrowserContext();
  try {
    await openMenu(page);
    assert.equal(await page.evaluate(() => Module.fhPreset({ coinAmount: 321, warriorLevel: 3, GameLanguage: 'en' })), '');
    await openPanel(page);
    const code = await page.$eval('#saves-code', (t) => t.value);
    assert.match(code, /^FH1-[\w-]+-[0-9a-f]{8}$/);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.tap('#saves-download');
    const file = path.join(downloads, 'fourheroes-progress.txt');
    for (let i = 0; i < 50 && !fs.existsSync(file); i++) await sleep(100);
    await cdp.detach();
    assert.equal(fs.readFileSync(file, 'utf8').trim(), code, 'the downloaded file holds the code');
    await page.tap('#saves-close');
    assert.equal((await panel(page)).open, false);

    // A fresh browser with its own storage, the player speaking Turkish.
    const p = await ctx.newPage();
    await p.setViewport(PHONE);
    await openMenu(p);
    assert.equal(await p.evaluate(() => Module.fhPreset({ GameLanguage: 'tr', coinAmount: 5 })), '');
    await openPanel(p);
    const fresh = await query(p, 'settings');
    const flip = (c) => c.slice(0, 10) + (c[10] === 'A' ? 'B' : 'A') + c.slice(11);
    const refused = [
      [flip(code), 'Bu kod bozuk: yeniden, eksiksiz kopyala.'],
      [code.replace(/^FH1-/, 'FH2-'), 'Bu kod oyunun daha yeni bir sürümünden: içe aktarmak için oyunu güncelle.'],
      [progressCode({ warriorLevel: 99 }), 'Bu kodda oyunun izin vermediği bir değer var.'],
      [progressCode({ coinAmount: -4 }), 'Bu kodda oyunun izin vermediği bir değer var.'],
      ['hello', 'Bu bir ilerleme kodu değil (FH1- ile başlar).'],
    ];
    for (const [bad, why] of refused) {
      await p.$eval('#saves-code', (t, v) => { t.value = v; }, bad);
      await p.tap('#saves-import');
      assert.deepEqual(await panel(p), { open: true, say: why, confirm: false }, `refused: ${bad}`);
    }
    assert.deepEqual(await query(p, 'settings'), fresh, 'refused codes changed nothing');

    // The downloaded file, uploaded: asked first; cancelled, nothing changes.
    const input = await p.$('#saves-file');
    await input.uploadFile(file);
    await waitFor(p, () => !document.getElementById('saves-confirm').hidden, null, 'the question before replacing', 5000);
    assert.equal((await panel(p)).say, 'Bu, bu tarayıcıdaki ilerlemenin yerine geçer. Değiştirilsin mi?');
    await p.tap('#saves-cancel');
    assert.deepEqual(await query(p, 'settings'), fresh, 'a cancelled import changed nothing');
    await input.uploadFile(file);
    await waitFor(p, () => !document.getElementById('saves-confirm').hidden, null, 'the question again', 5000);
    await p.tap('#saves-replace');
    // Replaced, in the code's language, and the menu shows the new balance.
    assert.deepEqual(await panel(p), { open: true, say: 'Progress imported.', confirm: false });
    await sleep(500);  // frames of the reloaded menu: nothing writes the old values back
    const d = await query(p, 'dump');
    assert.equal(d.scene, 'Menu');
    assert.equal(d.settings.coinAmount, 321);
    assert.equal(d.settings.warriorLevel, 3);
    assert.equal(await p.evaluate(() => Module.fhProgress.code()), code, 'the same progress as the first browser');
    await shot(p, 'progress-panel');
  } finally {
    await ctx.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});
