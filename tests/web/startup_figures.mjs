// Start-up figures of builds of the site in Debian's chromium (SwiftShader's WebGL 2, the phone
// page of browser.test.mjs), for docs/PERFORMANCE.md. For each run and each site in turn: a
// freshly launched browser's first page; a first visit in a new profile of that browser, the
// first page closed; the same page again offline, from the service worker. The sites take turns
// run by run, so that the machine's load falls on all of them alike.
// Usage: node tests/web/startup_figures.mjs [--runs N] SITE_DIR... (default: build/web/site)
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const require = createRequire(join(here, 'node_modules', 'x.js'));
const { chromium } = require('playwright-core');

const chromiumPath = process.env.DASHLINE_CHROMIUM || '/usr/bin/chromium';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
  isMobile: true };
const launchArgs = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

const args = process.argv.slice(2);
let runs = 10;
const sites = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else sites.push(resolve(args[i]));
}
if (!(runs >= 1)) {
  console.error('startup_figures: --runs wants a whole number from 1');
  process.exit(2);
}
if (sites.length === 0) sites.push(join(source, 'build/web/site'));

function serve(site) {
  const server = spawn('python3', [join(source, 'web/serve.py'), site, '--port', '0'],
    { env: { ...process.env, DASHLINE_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolveUrl, reject) => {
    server.stdout.on('data', (d) => {
      const m = /(http:\/\/\S+)/.exec(String(d));
      if (m) resolveUrl({ server, base: m[1] });
    });
    server.on('exit', (code) => reject(new Error(`serve.py ${site} exited with ${code}`)));
  });
}

async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.dashline && window.dashline.times.firstFrame !== null,
    null, { timeout: 30000 });
  return page.evaluate(() => ({ ...window.dashline.times }));
}

async function oneRun(url) {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: launchArgs });
  try {
    const first = await browser.newContext(phone);
    const fresh = await open(await first.newPage(), url);
    await first.close();
    const second = await browser.newContext(phone);
    const page = await second.newPage();
    const running = await open(page, url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
      }
    });
    await second.setOffline(true);
    const offline = await open(page, url);
    return { fresh, running, offline };
  } finally {
    await browser.close();
  }
}

function figures(rows, key) {
  const v = rows.map((r) => r[key]).sort((a, b) => a - b);
  const m = v.length >> 1;
  const median = v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  return `${v[0].toFixed(0)} / ${median.toFixed(0)} / ${v[v.length - 1].toFixed(0)}`;
}

const served = [];
try {
  for (const site of sites) served.push(await serve(site));
  const results = sites.map(() => ({ fresh: [], running: [], offline: [] }));
  for (let run = 0; run < runs; run++) {
    for (let k = 0; k < sites.length; k++) {
      const r = await oneRun(served[k].base);
      for (const kind of Object.keys(r)) results[k][kind].push(r[kind]);
    }
  }
  const labels = { fresh: "the browser's first page", running: 'browser already running',
    offline: 'again, offline' };
  for (let k = 0; k < sites.length; k++) {
    console.log(`${sites[k]}: ${runs} runs, min / median / max ms since navigation`);
    for (const [kind, label] of Object.entries(labels)) {
      console.log(`  ${label.padEnd(26)} runtime ready ${figures(results[k][kind], 'runtimeReady')}` +
        `   first frame ${figures(results[k][kind], 'firstFrame')}`);
    }
  }
} finally {
  for (const { server } of served) server.kill();
}
