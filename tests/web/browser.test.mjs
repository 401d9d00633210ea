// The site in Debian's chromium (SwiftShader's WebGL 2), driven by playwright-core: a phone-sized
// page at a device pixel ratio of 3 with touch. Start-up times and frame times are printed.
// Run with: node --test tests/web/browser.test.mjs (the site must be built: make web).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createServer, connect } from 'node:net';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const require = createRequire(join(here, 'node_modules', 'x.js'));
const { chromium } = require('playwright-core');

const site = process.env.DASHLINE_SITE || join(source, 'build/web/site');
const chromiumPath = process.env.DASHLINE_CHROMIUM || '/usr/bin/chromium';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
  isMobile: true };
const launchArgs = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const kStore = '/dashline/prefs.db';

let server;
let base;
let browser;

before(async () => {
  server = spawn('python3', [join(source, 'web/serve.py'), site, '--port', '0'],
    { env: { ...process.env, DASHLINE_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolveUrl, reject) => {
    server.stdout.on('data', (d) => {
      const m = /(http:\/\/\S+)/.exec(String(d));
      if (m) resolveUrl(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`serve.py exited with ${code}`)));
  });
  browser = await chromium.launch({ executablePath: chromiumPath, args: launchArgs });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// ---- helpers -------------------------------------------------------------------------------

// Where a point of the 576 x 1024 reference screen (y up) lies on the page, letterboxed as the
// renderer does it.
function pagePoint(viewport, x, y) {
  const scale = Math.min(viewport.width / 576, viewport.height / 1024);
  const ox = (viewport.width - 576 * scale) / 2;
  const oy = (viewport.height - 1024 * scale) / 2;
  return { x: ox + x * scale, y: oy + (1024 - y) * scale };
}

async function openGame(page, query) {
  await page.goto(`${base}/${query ? '?' + query : ''}`);
  await page.waitForFunction(() => window.dashline && window.dashline.times.firstFrame !== null,
    null, { timeout: 30000 });
  return page.evaluate(() => ({ ...window.dashline.times }));
}

async function traceEvents(page, name) {
  const lines = await page.evaluate(() => window.dashline.trace.slice());
  return lines.map((l) => JSON.parse(l)).filter((e) => e.kind === 'event' && e.name === name);
}

async function waitForEvent(page, name, matches, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const found = (await traceEvents(page, name)).find(matches);
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`no ${name} event came within ${timeout} ms`);
    await page.waitForTimeout(100);
  }
}

async function tap(page, x, y) {
  const p = pagePoint(page.viewportSize(), x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// A one-finger swipe from the screen's centre, 200 reference units long, in a few moves.
async function swipe(page, cdp, dx, dy) {
  const from = pagePoint(page.viewportSize(), 288, 400);
  const to = pagePoint(page.viewportSize(), 288 + dx, 400 + dy);
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (const t of [0.3, 0.6, 1]) {
    await page.waitForTimeout(16);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(t) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function audioStates(page) {
  return page.evaluate(() => (window.Module.dashlineAudioContexts || []).map((c) => c.state));
}

function percentile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function median(sorted) {
  const m = sorted.length >> 1;
  return sorted.length % 2 ? sorted[m] : (sorted[m - 1] + sorted[m]) / 2;
}

// From the menu to a run: the play button (adverts off, so no card comes between), tapped once
// the menu has slid in; again if a slow frame rate kept the first tap from landing.
async function play(page) {
  await waitForEvent(page, 'panel', (e) => e.panel === 'MainPanel' && e.shown);
  await page.waitForTimeout(1500);
  // A first start asks for consent (answered "Not now") and shows a tip (its OK).
  const shown = async (name) => (await traceEvents(page, 'panel')).some(
    (e) => e.panel === name && e.shown);
  if (await shown('ConsentDialog')) {
    await tap(page, 378, 367);
    await waitForEvent(page, 'panel', (e) => e.panel === 'ConsentDialog' && !e.shown, 5000);
  }
  if (await shown('firstRunTip')) {
    await tap(page, 493, 57);
    await page.waitForTimeout(800);
  }
  for (let attempt = 0; ; attempt++) {
    await page.waitForTimeout(1500);
    await tap(page, 288, 262);
    try {
      await waitForEvent(page, 'state', (e) => e.to === 'Playing', 8000);
      return;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
}

// Colour statistics of a PNG's regions, worked out by the browser itself.
async function regionColours(page, png, regions) {
  const blank = await page.context().newPage();
  try {
    return await blank.evaluate(async ({ data, regions }) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const out = {};
      for (const [name, r] of Object.entries(regions)) {
        const x = Math.round(r.x * img.width);
        const y = Math.round(r.y * img.height);
        const w = Math.max(1, Math.round(r.w * img.width));
        const h = Math.max(1, Math.round(r.h * img.height));
        const px = g.getImageData(x, y, w, h).data;
        let sr = 0, sg = 0, sb = 0, bright = 0;
        const n = px.length / 4;
        for (let i = 0; i < px.length; i += 4) {
          sr += px[i]; sg += px[i + 1]; sb += px[i + 2];
          if (px[i] > 230 && px[i + 1] > 230 && px[i + 2] > 230) bright++;
        }
        out[name] = { r: sr / n, g: sg / n, b: sb / n, white: bright / n };
      }
      return out;
    }, { data: png.toString('base64'), regions });
  } finally {
    await blank.close();
  }
}

// ---- the scenarios ---------------------------------------------------------------------------

test('a run on a phone: start-up, sound after one tap, four swipes, a picture, pause', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  try {
    // Invulnerable: no crash ends the run before the pause button is tapped.
    const times = await openGame(page, 'trace&trace-every=10&ads=none&invulnerable');
    console.log(`# start-up (first visit): context ${times.context.toFixed(0)} ms, runtime ready ` +
      `${times.runtimeReady.toFixed(0)} ms, first frame ${times.firstFrame.toFixed(0)} ms`);

    // The page makes the WebGL context before the game's script runs (web/shell.js), with the
    // attributes the window asks for, and the wasm and the data are fetched once each: what the
    // page preloads is what the compile and the data request take.
    const early = await page.evaluate(() => ({
      attributes: document.getElementById('canvas').getContext('webgl2').getContextAttributes(),
      fetched: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
    }));
    assert.ok(times.context < times.runtimeReady, JSON.stringify(times));
    const { alpha, depth, stencil, antialias, preserveDrawingBuffer } = early.attributes;
    assert.deepEqual({ alpha, depth, stencil, antialias, preserveDrawingBuffer },
      { alpha: false, depth: true, stencil: false, antialias: true, preserveDrawingBuffer: false });
    for (const file of ['dashline.wasm', 'dashline.data', 'dashline.js']) {
      assert.equal(early.fetched.filter((p) => p.endsWith('/' + file)).length, 1,
        `${file} fetched once: ${JSON.stringify(early.fetched)}`);
    }

    // The drawing buffer: CSS size times the pixel ratio, capped at 2.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    assert.deepEqual(canvas, { w: 780, h: 1688, cssW: 390, cssH: 844 });

    // Sound waits for a gesture; the play button's tap is one. Whether chromium lets a page
    // start sound by itself depends on its flags, so the contexts are put where a phone leaves
    // them first: suspended.
    // The game makes its sound output after the first picture.
    await page.waitForFunction(() => (window.Module.dashlineAudioContexts || []).length > 0, null,
      { timeout: 5000 });
    const before = await audioStates(page);
    await page.evaluate(() => Promise.all(window.Module.dashlineAudioContexts.map((c) => c.suspend())));
    assert.ok((await audioStates(page)).every((s) => s === 'suspended'));
    console.log(`# audio before the first tap: ${before.join(', ')} (then suspended)`);
    await play(page);
    await page.waitForFunction(
      () => window.Module.dashlineAudioContexts.every((c) => c.state === 'running'), null,
      { timeout: 5000 });

    // The countdown, then each swipe gives its command.
    const frameStart = await page.evaluate(() => window.dashline.frames.length);
    const swipes = [['UpSwiped', 0, 200], ['LeftSwiped', -200, 0], ['RightSwiped', 200, 0],
      ['DownSwiped', 0, -200]];
    for (const [op, dx, dy] of swipes) {
      await swipe(page, cdp, dx, dy);
      await waitForEvent(page, 'command', (e) => e.op === op, 5000);
      await page.waitForTimeout(350);
    }

    // Sky between the buildings above the horizon, the track at the bottom left, the HUD's white
    // score at the top right; regions in reference units, as the picture is letterboxed.
    const shot = await page.screenshot();
    if (process.env.DASHLINE_WEB_SHOT) writeFileSync(process.env.DASHLINE_WEB_SHOT, shot);
    const vp = page.viewportSize();
    const region = (x0, y0, x1, y1) => {
      const a = pagePoint(vp, x0, y1);
      const b = pagePoint(vp, x1, y0);
      return { x: a.x / vp.width, y: a.y / vp.height, w: (b.x - a.x) / vp.width,
        h: (b.y - a.y) / vp.height };
    };
    const c = await regionColours(page, shot, {
      sky: region(240, 650, 336, 720),
      track: region(20, 60, 140, 200),
      hud: region(360, 930, 500, 1000),
    });
    console.log(`# picture: ${JSON.stringify(c)}`);
    assert.ok(c.sky.b > c.sky.r + 40 && c.sky.b > 150, `the sky is blue: ${JSON.stringify(c.sky)}`);
    assert.ok(c.track.b < Math.max(c.track.r, c.track.g) && c.track.r + c.track.g > 120,
      `the track is ground, not sky or black: ${JSON.stringify(c.track)}`);
    assert.ok(c.hud.white > 0.01, `the HUD's score shows: ${JSON.stringify(c.hud)}`);

    // The frames of the run so far.
    const frames = await page.evaluate((from) => window.dashline.frames.slice(from), frameStart);
    const steps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    console.log(`# frame time over ${steps.length} frames: p50 ${percentile(steps, 0.5).toFixed(1)} ` +
      `ms, p95 ${percentile(steps, 0.95).toFixed(1)} ms, p99 ${percentile(steps, 0.99).toFixed(1)} ms`);

    // The pause button, top left.
    await tap(page, 52, 972);
    await waitForEvent(page, 'panel', (e) => e.panel === 'pausePanel' && e.shown, 5000);

    // Turned sideways: the canvas follows the page.
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 1688, null,
      { timeout: 5000 });
    const turned = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height };
    });
    assert.deepEqual(turned, { w: 1688, h: 780 });
  } finally {
    await context.close();
  }
});

// A freshly launched browser's very first page, again and again, each time in a chromium of its
// own: the start-up figures of docs/PERFORMANCE.md. Printed, not held to a limit, as they depend
// on the machine and its load. DASHLINE_STARTUP_RUNS sets how many (10; 0 leaves it out).
test('start-up on freshly launched browsers, printed', async (t) => {
  const runs = Number(process.env.DASHLINE_STARTUP_RUNS ?? 10);
  if (!(runs >= 1)) {
    t.skip('DASHLINE_STARTUP_RUNS is 0');
    return;
  }
  const rows = [];
  for (let i = 0; i < runs; i++) {
    const fresh = await chromium.launch({ executablePath: chromiumPath, args: launchArgs });
    try {
      const page = await (await fresh.newContext(phone)).newPage();
      const times = await openGame(page, '');
      assert.ok(times.context < times.runtimeReady && times.runtimeReady < times.firstFrame,
        JSON.stringify(times));
      rows.push(times);
    } finally {
      await fresh.close();
    }
  }
  const figures = (key) => {
    const v = rows.map((r) => r[key]).sort((a, b) => a - b);
    return `min ${v[0].toFixed(0)} / median ${median(v).toFixed(0)} / max ` +
      `${v[v.length - 1].toFixed(0)} ms`;
  };
  console.log(`# start-up, ${runs} freshly launched browsers, first page: context made ` +
    `${figures('context')}; runtime ready ${figures('runtimeReady')}; first frame ` +
    `${figures('firstFrame')}`);
});

test('the page hidden mid-run is a focus loss: the run pauses', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    await openGame(page, 'trace&trace-every=30&ads=none&invulnerable');
    await play(page);
    // What a phone's browser sends when the game's tab goes away (a call, the home screen).
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
    await waitForEvent(page, 'focus', (e) => e.focus === false, 5000);
    await waitForEvent(page, 'panel', (e) => e.panel === 'pausePanel' && e.shown, 5000);
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pageshow')));
    await waitForEvent(page, 'focus', (e) => e.focus === true, 5000);
  } finally {
    await context.close();
  }
});

test('the best score and the coins of a run survive into a new browser', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'dashline-profile-'));
  try {
    let best;
    let coins;
    {
      const context = await chromium.launchPersistentContext(profile,
        { ...phone, executablePath: chromiumPath, args: launchArgs });
      const page = context.pages()[0] || (await context.newPage());
      await openGame(page, 'trace&trace-every=60&ads=none&seed=2');
      await play(page);
      // No input: the runner crashes, the revive offer runs out, the run's coins are banked.
      await waitForEvent(page, 'state', (e) => e.to === 'GameOver', 60000);
      await waitForEvent(page, 'store', (e) => e.key === 'Coins' && e.value > 0, 20000);
      const stored = await page.evaluate(
        (store) => Object.fromEntries(window.Module.dashlinePrefs.entries(store)
          .map(([k, , v]) => [k, v])), kStore);
      best = stored['Best Score'];
      coins = stored['Coins'];
      assert.ok(best > 0, `a best score was stored: ${best}`);
      assert.ok(coins > 0, `coins were banked: ${coins}`);
      await context.close();
    }
    const context = await chromium.launchPersistentContext(profile,
      { ...phone, executablePath: chromiumPath, args: launchArgs });
    try {
      const page = context.pages()[0] || (await context.newPage());
      await openGame(page, '');
      const stored = await page.evaluate(
        (store) => Object.fromEntries(window.Module.dashlinePrefs.entries(store)
          .map(([k, , v]) => [k, v])), kStore);
      assert.equal(stored['Best Score'], best);
      assert.equal(stored['Coins'], coins);
      console.log(`# kept across browsers: best score ${best}, coins ${coins}`);
    } finally {
      await context.close();
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test('after the first visit the game starts offline, from the service worker', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    await openGame(page, '');
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
      }
    });
    await context.setOffline(true);
    const fromWorker = [];
    page.on('response', (r) => {
      if (r.url().endsWith('.wasm') || r.url().endsWith('.data')) fromWorker.push(r.fromServiceWorker());
    });
    const times = await openGame(page, '');
    console.log(`# start-up offline (cached): runtime ready ${times.runtimeReady.toFixed(0)} ms, ` +
      `first frame ${times.firstFrame.toFixed(0)} ms`);
    assert.deepEqual(fromWorker, [true, true]);
  } finally {
    await context.close();
  }
});

// Everything a first visit moves from the server to the browser, counted on the wire by a relay
// between the two: the page, the game and the service worker's copies, whose requests the server
// answers with 304 once the page has the files.
test('a first visit crosses the wire in at most 400 KB', async () => {
  let received = 0;
  const target = new URL(base);
  const relay = createServer((inbound) => {
    const outbound = connect(Number(target.port), target.hostname);
    outbound.on('data', (d) => {
      received += d.length;
    });
    inbound.pipe(outbound);
    outbound.pipe(inbound);
    const close = () => {
      inbound.destroy();
      outbound.destroy();
    };
    inbound.on('error', close);
    outbound.on('error', close);
  });
  await new Promise((r) => relay.listen(0, '127.0.0.1', r));
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    const url = `http://127.0.0.1:${relay.address().port}/`;
    await page.goto(url);
    await page.waitForFunction(() => window.dashline && window.dashline.times.firstFrame !== null,
      null, { timeout: 30000 });
    // Installed: the worker has its copies of every file.
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    console.log(`# first visit over the wire: ${received.toLocaleString('en')} bytes`);
    assert.ok(received <= 400 * 1024, `${received} bytes`);
  } finally {
    await context.close();
    relay.close();
  }
});

// What keeps the game from starting is said plainly, in place of "Loading…"; a database that
// never answers lets it start, and the player hears once that progress is not kept.
test('what keeps the game from starting, or from saving, is said once', async () => {
  const cases = [
    { name: 'no WebGL 2', stuck: /no WebGL 2/,
      init: () => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
        };
      } },
    { name: 'dashline.data missing', stuck: /dashline\.data/, block: 'dashline.data' },
    { name: 'dashline.js missing', stuck: /dashline\.js/, block: 'dashline.js' },
    { name: 'IndexedDB never answers', notice: /Progress can't be saved in this browser/,
      init: () => {
        window.Module = { dashlinePrefsAnswerMs: 300 };
        indexedDB.open = () => ({});
      } },
    { name: 'no room', notice: /Progress can't be saved in this browser/, quota: true },
    { name: 'no IndexedDB', notice: /Progress can't be saved in this browser/,
      init: () => {
        Object.defineProperty(window, 'indexedDB', { value: undefined });
      } },
  ];
  for (const c of cases) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    try {
      if (c.init) await page.addInitScript(c.init);
      if (c.quota) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(base).origin, quotaSize: 1 });
      }
      if (c.block) {
        await page.route(`**/${c.block}`, (route) => route.fulfill({ status: 404, body: 'gone' }));
      }
      await page.goto(`${base}/`);
      if (c.stuck) {
        await page.waitForFunction(() => window.dashline && window.dashline.stuck, null,
          { timeout: 20000 });
        const text = await page.textContent('#status');
        assert.match(text, c.stuck, c.name);
      } else {
        await page.waitForFunction(() => window.dashline && window.dashline.times.firstFrame !== null,
          null, { timeout: 30000 });
        const notices = await page.evaluate(() => window.dashline.notices.slice());
        assert.equal(notices.length, 1, `${c.name}: ${JSON.stringify(notices)}`);
        assert.match(notices[0], c.notice, c.name);
      }
    } finally {
      await context.close();
    }
  }
});

// The player's name: the game's field takes the page's focus into a hidden input (a phone's
// keyboard comes up), the game takes what is typed into it, and Enter ends the editing.
test('a daily run shared in the address plays back in the page and checks its score', async () => {
  // A short daily attempt by the native game: play pressed, then straight on until it hits
  // something; handed over in the fragment as base64url.
  const work = mkdtempSync(join(tmpdir(), 'dashline-shared-'));
  const context = await browser.newContext(phone);
  try {
    const script = join(work, 'start.txt');
    writeFileSync(script, '9.08 press ConsentNo\n9.1 start\n');
    const made = spawnSync(join(source, 'build/default/src/app/dashline'), ['--headless',
      '--daily', '2027-01-03', '--seconds', '30', '--input', script, '--save',
      join(work, 'p.db'), '--save-run', join(work, 'run.dlrun')], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stdout + made.stderr);
    const run = readFileSync(join(work, 'run.dlrun'));
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(`${base}/#run=${run.toString('base64url')}`);
    const deadline = Date.now() + 120000;
    while (!lines.some((l) => l.includes('watched the daily run')) && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 250));
    const said = lines.find((l) => l.includes('watched the daily run')) || lines.join('\n');
    console.log(`# shared run of ${run.length} bytes: ${said}`);
    assert.match(said, /watched the daily run of 2027-01-03 by Player: score \d+, as it claimed/);
  } finally {
    await context.close();
    rmSync(work, { recursive: true, force: true });
  }
});

test('a text field of the game brings up a keyboard and takes what is typed', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    await openGame(page, 'trace&trace-every=60&ads=none');
    await waitForEvent(page, 'panel', (e) => e.panel === 'MainPanel' && e.shown);
    await page.waitForTimeout(1500);
    const shown = async (name) => (await traceEvents(page, 'panel')).some(
      (e) => e.panel === name && e.shown);
    if (await shown('ConsentDialog')) {
      await tap(page, 378, 367);
      await waitForEvent(page, 'panel', (e) => e.panel === 'ConsentDialog' && !e.shown, 5000);
    }
    if (await shown('firstRunTip')) {
      await tap(page, 493, 57);
      await page.waitForTimeout(800);
    }
    const focused = () => page.evaluate(() => document.activeElement &&
      document.activeElement.id === 'dashline-text');
    assert.equal(await focused(), false, 'no keyboard before a field asks for one');
    await tap(page, 288, 142);  // Settings
    await waitForEvent(page, 'panel', (e) => e.panel === 'settingsPanel' && e.shown, 5000);
    await page.waitForTimeout(600);
    await tap(page, 398, 540);  // Edit: the name field takes the keyboard
    await page.waitForFunction(() => document.activeElement &&
      document.activeElement.id === 'dashline-text', null, { timeout: 5000 });
    await page.keyboard.type('Ana');
    await page.waitForFunction(() => window.Module.dashlineTextQueue.length === 0, null,
      { timeout: 5000 });
    assert.equal(await page.inputValue('#dashline-text'), '', 'the game took the letters');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.activeElement.id !== 'dashline-text', null,
      { timeout: 5000 });
  } finally {
    await context.close();
  }
});

// The browser takes the GL context away mid-run and gives it back: the run pauses, the page says
// why, and the game draws again with a renderer made anew (not a black page for ever).
test('a lost WebGL context pauses the run, is told, and the picture comes back with it', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    await openGame(page, 'trace&trace-every=30&ads=none&invulnerable');
    await play(page);
    const brightness = async () => {
      const shot = await page.screenshot();
      const c = await regionColours(page, shot, { all: { x: 0, y: 0, w: 1, h: 1 } });
      return (c.all.r + c.all.g + c.all.b) / 3;
    };
    const before = await brightness();
    await page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      window.dashlineLoser = gl.getExtension('WEBGL_lose_context');
      window.dashlineLoser.loseContext();
    });
    await waitForEvent(page, 'panel', (e) => e.panel === 'pausePanel' && e.shown, 5000);
    assert.match(await page.textContent('#status'), /graphics were lost/);
    const frames = await page.evaluate(() => window.dashline.frames.length);
    await page.evaluate(() => window.dashlineLoser.restoreContext());
    await page.waitForFunction((n) => window.dashline.frames.length > n + 10, frames,
      { timeout: 10000 });
    assert.equal(await page.$('#status'), null, 'the message goes with the loss');
    const after = await brightness();
    console.log(`# picture brightness before the loss ${before.toFixed(0)}, after ${after.toFixed(0)}`);
    assert.ok(after > 40 && after > before * 0.5, `the game draws again: ${after} (was ${before})`);
    const errors = (await traceEvents(page, 'log')).filter((e) => e.level === 'error');
    assert.deepEqual(errors.filter((e) => /render|shader/.test(e.text || '')), []);
  } finally {
    await context.close();
  }
});

// Two tabs of the game: a commit in one reaches the other's copy of the store (its channel), and
// the other's next write is made over it, not over its stale copy.
test('two tabs: a commit in one reaches the other before its next write', async () => {
  const context = await browser.newContext(phone);
  try {
    const a = await context.newPage();
    const b = await context.newPage();
    await openGame(a, 'ads=none');
    await openGame(b, 'ads=none');
    const coins = (page) => page.evaluate((store) => {
      const row = window.Module.dashlinePrefs.entries(store).find(([k]) => k === 'Coins');
      return row ? row[2] : null;
    }, kStore);
    await a.evaluate((store) => window.Module.dashlinePrefs.commit(store, [['Coins', 0, 500, 1]]),
      kStore);
    await b.waitForFunction((store) => window.Module.dashlinePrefs.entries(store)
      .some(([k, , v]) => k === 'Coins' && v === 500), kStore, { timeout: 5000 });
    // B adds 100 to what it now holds; A hears it in turn.
    await b.evaluate((store) => window.Module.dashlinePrefs.commit(store, [['Coins', 0, 600, 1]]),
      kStore);
    await a.waitForFunction((store) => window.Module.dashlinePrefs.entries(store)
      .some(([k, , v]) => k === 'Coins' && v === 600), kStore, { timeout: 5000 });
    assert.deepEqual([await coins(a), await coins(b)], [600, 600]);
  } finally {
    await context.close();
  }
});
