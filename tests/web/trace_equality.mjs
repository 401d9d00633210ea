// The web build under node against the native binary: the same seed, script and options must
// give the same trace, byte for byte. Prints one row per case and the closing count.
//
// node trace_equality.mjs NATIVE_BINARY WASM_JS [--long]
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const [nativeBinary, wasmJs] = process.argv.slice(2);
const long = process.argv.includes('--long');
if (!nativeBinary || !wasmJs) {
  console.error('usage: node trace_equality.mjs NATIVE_BINARY WASM_JS [--long]');
  process.exit(2);
}

const scripts = {
  demo: join(source, 'data/demo.txt'),
  dodge: join(here, 'scripts/dodge.txt'),
  pause_revive: join(here, 'scripts/pause_revive.txt'),
  menus: join(here, 'scripts/menus.txt'),
  idle: join(here, 'scripts/idle.txt'),
};
// Seeds by script, and a few other options: the advert modes, the bot-free invulnerable run
// that goes far down the track, a coarse frame step.
const cases = [];
for (const seed of [1, 2, 7, 42]) {
  for (const script of ['demo', 'dodge', 'pause_revive', 'menus']) {
    cases.push({ seed, script, seconds: 60, extra: [] });
  }
}
cases.push({ seed: 5, script: 'idle', seconds: 60, extra: ['--ads', 'none'] });
cases.push({ seed: 9, script: 'dodge', seconds: 60, extra: ['--ads', 'no-video'] });
cases.push({ seed: 3, script: 'demo', seconds: 60, extra: ['--frame-step', '0.05'] });
cases.push({ seed: 11, script: 'demo', seconds: long ? 600 : 180, extra: ['--invulnerable'] });
// The daily run: its track comes from the date and the data, the same here as natively.
for (const date of ['2027-01-03', '2027-01-04']) {
  cases.push({ seed: 1, script: 'dodge', seconds: 90, extra: ['--daily', date, '--invulnerable'] });
}


function run(argv, env) {
  const started = process.hrtime.bigint();
  const r = spawnSync(argv[0], argv.slice(1), { env, encoding: 'utf8', maxBuffer: 1 << 26 });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { status: r.status, stdout: r.stdout || '', stderr: r.stderr || '', seconds };
}

const work = mkdtempSync(join(tmpdir(), 'dashline-traces-'));
let passed = 0;
let failed = 0;
const rows = [];
try {
  for (const [i, c] of cases.entries()) {
    const args = (tag) => [
      '--headless', '--seed', String(c.seed), '--seconds', String(c.seconds),
      '--input', scripts[c.script], '--save', join(work, `${tag}${i}`, 'prefs.db'),
      '--trace', join(work, `${tag}${i}.jsonl`),
      // The device clock from a fixed start: the daily reward stores the time it is shown.
      '--clock', '2025-06-01T12:00:00', ...c.extra,
    ];
    const native = run([nativeBinary, ...args('n')], process.env);
    // With an IndexedDB (in memory), so the web store runs as in a browser.
    const wasm = run([join(here, 'node-idb.sh'), wasmJs, ...args('w')], process.env);
    const a = readFileSync(join(work, `n${i}.jsonl`));
    const b = readFileSync(join(work, `w${i}.jsonl`));
    const same = native.status === 0 && wasm.status === 0 && a.equals(b) &&
      native.stdout === wasm.stdout;
    const lines = a.toString().split('\n').filter(Boolean);
    const last = lines.filter((l) => l.includes('"kind":"frame"')).pop();
    const state = last ? JSON.parse(last).state : '-';
    rows.push({
      seed: c.seed, script: c.script + (c.extra.length ? ' ' + c.extra.join(' ') : ''),
      seconds: c.seconds, lines: lines.length, state,
      sha: createHash('sha256').update(a).digest('hex').slice(0, 12),
      nativeS: native.seconds.toFixed(2), wasmS: wasm.seconds.toFixed(2),
      result: same ? 'same' : 'DIFFERENT',
    });
    if (same) {
      passed++;
    } else {
      failed++;
      if (native.status !== 0 || wasm.status !== 0) {
        console.error(`case ${i}: exit ${native.status} native, ${wasm.status} wasm`);
        console.error(wasm.stderr.slice(-2000));
      } else {
        const al = a.toString().split('\n');
        const bl = b.toString().split('\n');
        const at = al.findIndex((l, k) => l !== bl[k]);
        console.error(`case ${i}: first difference at line ${at + 1}`);
        console.error(`  native: ${(al[at] || '').slice(0, 300)}`);
        console.error(`  wasm:   ${(bl[at] || '').slice(0, 300)}`);
      }
    }
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

const header = ['seed', 'script', 'seconds', 'lines', 'end state', 'sha256', 'native s',
  'wasm s', 'trace'];
console.log('| ' + header.join(' | ') + ' |');
console.log('|' + header.map(() => '---').join('|') + '|');
for (const r of rows) {
  console.log(`| ${r.seed} | ${r.script} | ${r.seconds} | ${r.lines} | ${r.state} | ${r.sha} | ` +
    `${r.nativeS} | ${r.wasmS} | ${r.result} |`);
}
console.log(`trace equality: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
