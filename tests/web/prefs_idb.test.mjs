// The web store's IndexedDB half (src/platform/prefs_web.js) on an in-memory IndexedDB: what one
// page load commits, the next one reads; a batch is one transaction; other records are left
// alone. Each "page load" runs the script afresh in a context of its own over the same database.
// Run with: node --test tests/web/prefs_idb.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, 'node_modules', 'x.js'));
const { IDBFactory, IDBKeyRange } = require('fake-indexeddb');
const script = readFileSync(join(here, '../../src/platform/prefs_web.js'), 'utf8');

// Runs prefs_web.js and at once the runtime's preRun, as the node build does; resolves with its
// store object once the run dependency it took (the reading is not done yet) is released.
function loadPage(indexedDB, module = {}) {
  return new Promise((resolve) => {
    let pending = 0;
    const Module = module;
    const context = {
      Module,
      indexedDB,
      IDBKeyRange,
      BroadcastChannel,
      setTimeout,
      clearTimeout,
      console: { warn() {} },
      addRunDependency: () => pending++,
      removeRunDependency: () => {
        if (--pending === 0) resolve(Module.dashlinePrefs);
      },
    };
    vm.runInNewContext(script, context);
    for (const run of Module.preRun) run();
    if (pending === 0) resolve(Module.dashlinePrefs);
  });
}

// As the page loads it: prefs_web.js runs before the game's script, so the runtime may come only
// after the settings are read. Resolves with its store object and the run dependencies it took
// once the runtime's preRun has run, the reading having finished before.
async function loadPageBeforeRuntime(indexedDB) {
  const Module = {};
  let taken = 0;
  let released = 0;
  const context = {
    Module,
    indexedDB,
    IDBKeyRange,
    addRunDependency: () => taken++,
    removeRunDependency: () => released++,
  };
  vm.runInNewContext(script, context);
  // Turns of the event loop (no clock): the in-memory database answers within a few.
  for (let turn = 0; turn < 1000 && !Module.dashlinePrefs.db; turn++) {
    await new Promise((resolve) => setImmediate(resolve));
  }
  for (const run of Module.preRun) run();
  return { prefs: Module.dashlinePrefs, taken, released };
}

// Resolves once every transaction committed so far is on the database: IndexedDB runs a later
// transaction on the same store after the earlier ones.
function settled(prefs) {
  return new Promise((resolve, reject) => {
    const tx = prefs.db.transaction('prefs', 'readonly');
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
  });
}

// As the C++ side gets them: through JSON (and out of the script's own realm).
const entriesOf = (prefs, name) => JSON.parse(JSON.stringify(prefs.entries(name)));
const bitsOf = (f) => new Int32Array(new Float32Array([f]).buffer)[0];

test('what one page load commits, the next reads back exactly', async () => {
  const db = new IDBFactory();
  const first = await loadPage(db);
  assert.equal(first.error, null);
  assert.deepEqual(entriesOf(first, '/dashline/prefs.db'), []);
  first.commit('/dashline/prefs.db', [
    ['Coins', 0, 2147483647],
    ['Best Score', 0, -2147483648],
    ['Speed', 1, bitsOf(0.1)],
    ['nan', 1, bitsOf(NaN)],
    ['minus zero', 1, bitsOf(-0)],
    ['name', 2, 'fr\u00fch \u2713 a\u0000b'],
  ]);
  first.commit('/dashline/prefs.db', [['Coins', 0, 5]]);
  await settled(first);

  const second = await loadPage(db);
  const read = new Map(entriesOf(second, '/dashline/prefs.db').map(([k, t, v]) => [k, [t, v]]));
  assert.deepEqual(read.get('Coins'), [0, 5]);
  assert.deepEqual(read.get('Best Score'), [0, -2147483648]);
  assert.deepEqual(read.get('Speed'), [1, bitsOf(0.1)]);
  assert.deepEqual(read.get('nan'), [1, bitsOf(NaN)]);
  assert.deepEqual(read.get('minus zero'), [1, bitsOf(-0)]);
  assert.deepEqual(read.get('name'), [2, 'fr\u00fch \u2713 a\u0000b']);
  assert.equal(read.size, 6);
});

test('settings read before the runtime starts hold main() back not at all', async () => {
  const db = new IDBFactory();
  const first = await loadPage(db);
  first.commit('/dashline/prefs.db', [['Coins', 0, 12]]);
  await settled(first);
  // A dependency taken now would never be released: main() would not run.
  const { prefs, taken, released } = await loadPageBeforeRuntime(db);
  assert.equal(prefs.error, null);
  assert.deepEqual({ taken, released }, { taken: 0, released: 0 });
  assert.deepEqual(entriesOf(prefs, '/dashline/prefs.db'), [['Coins', 0, 12]]);
});

test('a batch is one transaction in write order; a reset touches no other store', async () => {
  const db = new IDBFactory();
  const page = await loadPage(db);
  page.commit('/a', [['Coins', 0, 1], ['gems', 0, 2]]);
  page.commit('/b', [['Coins', 0, 9]]);
  // A reset then the keys written afresh, as `prefs reset` does it.
  page.commit('/a', [['Coins', 0, 3], null, ['Hover Board', 0, 1]]);
  await settled(page);
  const next = await loadPage(db);
  assert.deepEqual(entriesOf(next, '/a'), [['Hover Board', 0, 1]]);
  assert.deepEqual(entriesOf(next, '/b'), [['Coins', 0, 9]]);
  // The page's own view agrees with the database's.
  assert.deepEqual(entriesOf(page, '/a'), entriesOf(next, '/a'));
});

test('records that are not settings are skipped on load and left in place', async () => {
  const db = new IDBFactory();
  const page = await loadPage(db);
  await new Promise((resolve) => {
    const tx = page.db.transaction('prefs', 'readwrite');
    tx.objectStore('prefs').put({ store: '/a', key: 'Coins', type: 0, value: 4 });
    tx.objectStore('prefs').put({ store: 7, key: 'odd', junk: true });
    tx.oncomplete = resolve;
  });
  const next = await loadPage(db);
  assert.deepEqual(entriesOf(next, '/a'), [['Coins', 0, 4]]);
  // Beside them, each store's commit counter (key 0).
  const kept = await new Promise((resolve) => {
    const r = next.db.transaction('prefs').objectStore('prefs').getAll();
    r.onsuccess = () => resolve(r.result.filter((x) => x.key !== 0).length);
  });
  assert.equal(kept, 2);
});

test('without IndexedDB the page starts at once and says why', async () => {
  const page = await loadPage(undefined);
  assert.equal(page.db, null);
  assert.match(page.error, /IndexedDB is not available/);
});

test('a commit the database refuses is reported once', async () => {
  const page = await loadPage(new IDBFactory());
  page.db.close();
  page.commit('/a', [['Coins', 0, 1]]);
  const failure = page.takeFailure();
  assert.ok(failure, 'the failure is reported');
  assert.equal(page.takeFailure(), null);
  // The page keeps the value for the rest of its life.
  assert.deepEqual(entriesOf(page, '/a'), [['Coins', 0, 1]]);
});

// Turns of the event loop until `done` holds (no clock: the in-memory database and the channel
// answer within a few).
async function until(done) {
  for (let turn = 0; turn < 1000 && !done(); turn++) {
    await new Promise((resolve) => setImmediate(resolve));
  }
  assert.ok(done(), 'it happened');
}
const valueOf = (prefs, name, key) =>
  new Map(entriesOf(prefs, name).map(([k, , v]) => [k, v])).get(key);

test('two pages: each takes the other\'s commits into its copy, and no commit undoes another', async () => {
  const db = new IDBFactory();
  const store = '/dashline/prefs.db';
  const first = await loadPage(db);
  first.commit(store, [['Coins', 0, 3000], ['Best Score', 0, 484]]);
  await settled(first);
  const a = await loadPage(db);
  const b = await loadPage(db);
  try {
    // A buys a character: B hears of it, and its copy counts a change the C++ half reads again.
    const seen = b.version(store);
    a.commit(store, [['Coins', 0, 500], ['owned.2', 0, 1]]);
    await until(() => b.version(store) !== seen);
    assert.equal(valueOf(b, store, 'Coins'), 500);
    assert.equal(valueOf(b, store, 'owned.2'), 1);

    // Both commit in one turn, each before hearing of the other: the later transaction finds the
    // counter moved, takes the other's entries first and writes only its own batch over them.
    a.commit(store, [['gift.day', 0, 2]]);
    b.commit(store, [['name', 2, 'B']]);
    await settled(a);
    await settled(b);
    const next = await loadPage(db);
    for (const page of [a, b, next]) {
      await until(() => valueOf(page, store, 'gift.day') === 2 && valueOf(page, store, 'name') === 'B');
      assert.equal(valueOf(page, store, 'Coins'), 500);
      assert.equal(valueOf(page, store, 'owned.2'), 1);
      assert.equal(valueOf(page, store, 'Best Score'), 484);
    }
  } finally {
    for (const page of [first, a, b]) page.db.close();
  }
});

// Two pages change the coins in one turn, each from a copy that has not heard of the other: a
// count's commit adds its own change to what the other stored (and stays within 0 and the
// largest int); anything else is written as it is.
test('two pages changing a count at once: both changes are kept', async () => {
  const db = new IDBFactory();
  const store = '/dashline/prefs.db';
  const first = await loadPage(db);
  first.commit(store, [['Coins', 0, 3000], ['gemsCount', 0, 2147483000], ['Best Score', 0, 10]]);
  await settled(first);
  const a = await loadPage(db);
  const b = await loadPage(db);
  try {
    // A buys a character for 2500; B, not knowing, banks a gift of 100 and 1000 gems.
    // Both add gems too, past what an int holds.
    a.commit(store, [['Coins', 0, 500, 1], ['owned.2', 0, 1], ['gemsCount', 0, 2147483500, 1],
      ['Best Score', 0, 20]]);
    b.commit(store, [['Coins', 0, 3100, 1], ['gemsCount', 0, 2147483647, 1],
      ['Best Score', 0, 30]]);
    await settled(a);
    await settled(b);
    const next = await loadPage(db);
    for (const [name, page] of [['a', a], ['b', b], ['a new page', next]]) {
      await until(() => valueOf(page, store, 'Best Score') === 30);
      assert.equal(valueOf(page, store, 'Coins'), 600, name);
      assert.equal(valueOf(page, store, 'owned.2'), 1, name);
      assert.equal(valueOf(page, store, 'gemsCount'), 2147483647, `${name}: kept within an int`);
      assert.equal(valueOf(page, store, 'Best Score'), 30, `${name}: the later write, as written`);
    }
  } finally {
    for (const page of [first, a, b]) page.db.close();
  }
});

// IndexedDB missing, refusing, not answering, or with no room: the game starts, on a store in
// memory, and the page is told once.
test('a database that cannot keep anything is given up on, and the player is told once', async () => {
  const silent = { open: () => ({}) };  // a request that never answers
  const refusing = { open: () => { throw new Error('SecurityError'); } };
  const full = new IDBFactory();
  // No room: every readwrite transaction aborts with the quota's error.
  const realOpen = full.open.bind(full);
  full.open = (...args) => {
    const req = realOpen(...args);
    req.addEventListener('success', () => {
      const database = req.result;
      const realTx = database.transaction.bind(database);
      database.transaction = (names, mode) => {
        const tx = realTx(names, mode);
        if (mode === 'readwrite') {
          const os = tx.objectStore('prefs');
          os.put = () => {
            const e = new Error('QuotaExceededError');
            setImmediate(() => tx.abort());
            return e;
          };
        }
        return tx;
      };
    });
    return req;
  };
  const cases = [
    ['missing', undefined, /IndexedDB is not available/],
    ['refusing', refusing, /refused to open/],
    ['not answering', silent, /did not answer/],
    ['full', full, /refused a write/],
  ];
  for (const [name, factory, why] of cases) {
    const told = [];
    const page = await loadPage(factory, { dashlinePrefsAnswerMs: factory === silent ? 1 : 60000,
      dashlineUnsaved: (w) => told.push(w) });
    assert.equal(page.db, null, name);
    assert.match(page.error, why, name);
    assert.deepEqual(told, [page.error], `${name}: told once`);
    page.commit('/a', [['Coins', 0, 1]]);
    assert.ok(page.takeFailure(), `${name}: a commit says it failed`);
    assert.equal(told.length, 1, `${name}: still once`);
  }
});
