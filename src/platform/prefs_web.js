// The web settings store's JavaScript half (see prefs_web.cpp), run before the program: every
// record of the "dashline" IndexedDB database is read into memory before main() starts, and each
// commit is one IndexedDB transaction.
//
// The page loads this file on its own, ahead of the game's script, so that the database is read
// while the game downloads and the WebGL context is made; the node build has it as its pre-js.
// Either way main() waits for the reading (a run dependency) only if it is not done by then.
var Module = typeof Module != 'undefined' ? Module : {};
(function () {
  var prefs = { db: null, error: null, stores: new Map(), failure: null };
  Module['dashlinePrefs'] = prefs;

  // Floats cross to C++ as their bits (JSON has no NaN); IndexedDB keeps them as numbers.
  var bits = new Int32Array(1);
  var single = new Float32Array(bits.buffer);
  function toStored(type, value) {
    if (type !== 1) return value;
    bits[0] = value;
    return single[0];
  }
  function fromStored(type, value) {
    if (type !== 1) return value;
    single[0] = value;
    return bits[0];
  }
  function storeOf(name) {
    var m = prefs.stores.get(name);
    if (!m) {
      m = new Map();
      prefs.stores.set(name, m);
    }
    return m;
  }

  prefs.entries = function (name) {
    var out = [];
    storeOf(name).forEach(function (v, k) {
      out.push([k, v[0], v[1]]);
    });
    return out;
  };

  prefs.commit = function (name, ops) {
    // The page's own copy first: it stays right for this page even when the database says no.
    var m = storeOf(name);
    ops.forEach(function (op) {
      if (op === null) m.clear();
      else m.set(op[0], [op[1], op[2]]);
    });
    var tx;
    try {
      tx = prefs.db.transaction('prefs', 'readwrite');
      var os = tx.objectStore('prefs');
      ops.forEach(function (op) {
        if (op === null) {
          // Every key [name, k] with a string k lies between [name] and [name, []].
          os.delete(IDBKeyRange.bound([name], [name, []]));
        } else {
          os.put({ store: name, key: op[0], type: op[1], value: toStored(op[1], op[2]) });
        }
      });
    } catch (e) {
      // A request that throws aborts the transaction: none of the batch is written.
      if (tx) {
        try {
          tx.abort();
        } catch (ignored) {
        }
      }
      prefs.failure = String(e && e.message ? e.message : e);
      return;
    }
    tx.onabort = function () {
      prefs.failure = tx.error && tx.error.message ? tx.error.message : 'the transaction was aborted';
    };
    tx.oncomplete = function () {
      prefs.failure = null;
    };
    // Sooner on disk: a tab closed right after a commit keeps it.
    if (typeof tx.commit === 'function') tx.commit();
  };

  prefs.takeFailure = function () {
    var f = prefs.failure;
    prefs.failure = null;
    return f;
  };

  // Whether the records are in (or the reason they cannot be is known), and whether main() is
  // held back until they are.
  var loaded = false;
  var waiting = false;
  function done() {
    loaded = true;
    if (waiting) removeRunDependency('dashline-prefs');
  }

  function load() {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      prefs.error = 'IndexedDB is not available';
      done();
      return;
    }
    var fail = function (what, e) {
      prefs.error = what + (e && e.message ? ' (' + e.message + ')' : '');
      done();
    };
    var req;
    try {
      req = indexedDB.open('dashline', 1);
    } catch (e) {
      fail('IndexedDB refused to open the database', e);
      return;
    }
    req.onupgradeneeded = function () {
      req.result.createObjectStore('prefs', { keyPath: ['store', 'key'] });
    };
    req.onerror = function () {
      fail('IndexedDB refused to open the database', req.error);
    };
    req.onsuccess = function () {
      var db = req.result;
      var all;
      try {
        all = db.transaction('prefs', 'readonly').objectStore('prefs').getAll();
      } catch (e) {
        fail('the database has no settings', e);
        return;
      }
      all.onerror = function () {
        fail('the settings could not be read', all.error);
      };
      all.onsuccess = function () {
        all.result.forEach(function (r) {
          if (r && typeof r.store === 'string' && typeof r.key === 'string') {
            storeOf(r.store).set(r.key, [r.type, fromStored(r.type, r.value)]);
          }
        });
        prefs.db = db;
        done();
      };
    };
  }

  // The run dependency can only be taken once the runtime is there (preRun).
  function wait() {
    if (loaded) return;
    waiting = true;
    addRunDependency('dashline-prefs');
  }

  load();
  var pre = Module['preRun'];
  Module['preRun'] = (typeof pre === 'function' ? [pre] : pre || []).concat([wait]);
})();
