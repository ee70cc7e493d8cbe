// The web build in a real browser: headless chromium with a phone's touch
// screen in landscape. Taps the menu's buttons where the game lays them
// out, drags the floating joystick, and reloads the page to check that
// the progress stored in the browser survives.
//
//   FH_WEB_SITE   the built site (default build-web/site)
//   CHROMIUM      the browser (default /usr/bin/chromium)
//   FH_WEB_SHOTS  prefix of the screenshots (default /tmp/web-)
//   FH_WEB_MEASURE=1  also plays to wave 3 and reports frames per second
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

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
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
    // Chromium refuses to start as root without --no-sandbox.
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  page = await browser.newPage();
  await page.setViewport(PHONE);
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
  // The game's window is the whole page, in landscape.
  assert.deepEqual(ui.screen, [PHONE.width, PHONE.height]);
  assert.ok(ui.widgets.some((w) => w.kind === 'button'), 'the menu shows buttons');
  await sleep(500);
  const pic = await shot(page, 'menu');
  assert.ok(pic.colours > 40 && pic.lit > 0.3, `the menu is drawn (${JSON.stringify(pic)})`);
});

test('taps on the menu start a run, and a drag on the joystick moves the hero', async () => {
  const dump = await startRun(page);
  // The browser lets sound start only after a touch: the page resumed it then.
  await waitFor(page, () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running',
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
