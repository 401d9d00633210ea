// The web settings store's JavaScript half (see prefs_web.cpp), run before the program: every
// record of the "dashline" IndexedDB database is read into memory before main() starts, and each
// commit is one IndexedDB transaction.
//
// The page loads this file on its own, ahead of the game's script, so that the database is read
// while the game downloads and the WebGL context is made; the node build has it as its pre-js.
// Either way main() waits for the reading (a run dependency) only if it is not done by then, and
// never longer than kAnswerMs: a database that does not answer is given up on.
//
// Other pages of the game (tabs) commit to the same database. Each store keeps a commit counter,
// the record [store, 0]; every commit reads it in its own readwrite transaction, which IndexedDB
// runs alone on the object store. When it is not the counter this page last saw, another page has
// committed something this one has not heard of: the store's records are read again in that
// transaction, and the page's own writes not yet on the database go over them, a count's (a
// balance's) as the change it made, added to the stored count. After each commit
// the page tells the others (a BroadcastChannel): they take the writes into their copy at once.
// The copy's `version` counts every change to it, so the C++ half sees what changed before it
// writes (see WebPrefs::Refresh).
var Module = typeof Module != 'undefined' ? Module : {};
(function () {
  // A page's test may wait less.
  var kAnswerMs = Module['dashlinePrefsAnswerMs'] || 4000;
  var prefs = {
    db: null,
    error: null,
    stores: new Map(),
    failure: null,
    // Why progress cannot be kept (told to the player once, see warn), or null.
    unsaved: null,
  };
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
  // A store's copy: its entries, the number of changes made to them, the database's commit
  // counter as last seen, and this page's batches not yet on the database.
  function storeOf(name) {
    var s = prefs.stores.get(name);
    if (!s) {
      s = { entries: new Map(), version: 0, seen: 0, inFlight: [] };
      prefs.stores.set(name, s);
    }
    return s;
  }
  function apply(s, ops) {
    ops.forEach(function (op) {
      if (op === null) s.entries.clear();
      else s.entries.set(op[0], [op[1], op[2]]);
    });
  }
  // The store's entries as the database holds them, with this page's batches on top.
  function retake(s, records) {
    s.entries = new Map();
    records.forEach(function (r) {
      if (r && typeof r.key === 'string') s.entries.set(r.key, [r.type, fromStored(r.type, r.value)]);
    });
    s.inFlight.forEach(function (ops) {
      apply(s, ops);
    });
    s.version++;
  }
  function range(name) {
    // Every key [name, k] (k a string, or the counter 0) lies between [name] and [name, []].
    return IDBKeyRange.bound([name], [name, []]);
  }
  function counterOf(record) {
    return record && typeof record.version === 'number' ? record.version : 0;
  }

  // The player hears once that progress cannot be kept (the page shows it: web/shell.js).
  function warn(why) {
    if (prefs.unsaved !== null) return;
    prefs.unsaved = why;
    if (typeof console !== 'undefined') console.warn('dashline: progress cannot be saved: ' + why);
    var tell = Module['dashlineUnsaved'];
    if (typeof tell === 'function') tell(why);
  }
  prefs.warn = warn;

  prefs.entries = function (name) {
    var out = [];
    storeOf(name).entries.forEach(function (v, k) {
      out.push([k, v[0], v[1]]);
    });
    return out;
  };

  prefs.version = function (name) {
    return storeOf(name).version;
  };

  // Other pages' commits.
  var channel = null;
  function listen() {
    if (typeof BroadcastChannel !== 'function') return;
    try {
      channel = new BroadcastChannel('dashline-prefs');
    } catch (e) {
      return;
    }
    // Under node, a channel alone does not keep the program running.
    if (typeof channel.unref === 'function') channel.unref();
    channel.onmessage = function (event) {
      var m = event.data;
      if (!m || typeof m.name !== 'string' || !prefs.stores.has(m.name)) return;
      var s = storeOf(m.name);
      if (m.counter <= s.seen) return;  // taken already, by a commit that read it
      // This page's own batches on the way were made from a copy without it: their transaction
      // finds the counter moved, and takes it there (counts added, see merge).
      if (s.inFlight.length > 0) return;
      if (m.counter === s.seen + 1) {
        // The next commit after the last one seen.
        s.seen = m.counter;
        apply(s, m.ops);
        s.version++;
        return;
      }
      // Some were missed: the store is read again.
      reread(m.name);
    };
  }
  function reread(name) {
    if (!prefs.db) return;
    var s = storeOf(name);
    try {
      var tx = prefs.db.transaction('prefs', 'readonly');
      var all = tx.objectStore('prefs').getAll(range(name));
      all.onsuccess = function () {
        var records = all.result;
        var counter = 0;
        records.forEach(function (r) {
          if (r && r.key === 0) counter = counterOf(r);
        });
        // A batch made since goes with the reading of its own transaction.
        if (counter <= s.seen || s.inFlight.length > 0) return;
        s.seen = counter;
        retake(s, records);
      };
    } catch (e) {
      // The next commit reads the store again anyway.
    }
  }

  // A count's op ([key, 0, value, 1]: a balance) carries what it changed the count by, so that
  // a commit that finds another page's change to the same count adds to it (see merge).
  function noteChanges(s, ops) {
    var now = new Map();
    ops.forEach(function (op) {
      if (op === null) {
        now = null;
        return;
      }
      var before = now && now.has(op[0]) ? now.get(op[0]) : s.entries.get(op[0]);
      if (now) now.set(op[0], [op[1], op[2]]);
      if (op[3] === 1 && op[1] === 0 && before && before[0] === 0) op[4] = op[2] - before[1];
      else op.length = 3;
    });
  }
  // The batch over the database's records as they are now: each count's change is added to the
  // stored count (kept from 0 to the largest int), every other entry written as it is.
  function merge(ops, records) {
    var stored = new Map();
    records.forEach(function (r) {
      if (r && typeof r.key === 'string') stored.set(r.key, [r.type, r.value]);
    });
    ops.forEach(function (op, i) {
      if (op === null) {
        stored.clear();
        return;
      }
      var was = stored.get(op[0]);
      if (op.length === 5 && was && was[0] === 0) {
        var sum = Math.min(2147483647, Math.max(0, was[1] + op[4]));
        ops[i] = [op[0], 0, sum, 1, op[4]];
      }
      stored.set(op[0], [ops[i][1], ops[i][2]]);
    });
  }

  prefs.commit = function (name, ops) {
    // The page's own copy first: it stays right for this page even when the database says no.
    var s = storeOf(name);
    noteChanges(s, ops);
    apply(s, ops);
    s.version++;
    if (!prefs.db) {
      prefs.failure = prefs.error || 'IndexedDB is not available';
      return s.version;
    }
    s.inFlight.push(ops);
    var done = function () {
      var i = s.inFlight.indexOf(ops);
      if (i >= 0) s.inFlight.splice(i, 1);
    };
    var tx;
    var counter = 0;
    try {
      tx = prefs.db.transaction('prefs', 'readwrite');
      var os = tx.objectStore('prefs');
      var write = function () {
        ops.forEach(function (op) {
          if (op === null) os.delete(range(name));
          else os.put({ store: name, key: op[0], type: op[1], value: toStored(op[1], op[2]) });
        });
        counter = s.seen + 1;
        os.put({ store: name, key: 0, version: counter });
        s.seen = counter;
        // Sooner on disk: a tab closed right after a commit keeps it.
        if (typeof tx.commit === 'function') tx.commit();
      };
      var get = os.get([name, 0]);
      get.onsuccess = function () {
        var stored = counterOf(get.result);
        if (stored === s.seen) {
          write();
          return;
        }
        // Another page committed meanwhile and this one has not heard yet: what it wrote is
        // taken first, in this transaction, so that nothing is written from a stale copy but
        // this batch's own entries.
        var all = os.getAll(range(name));
        all.onsuccess = function () {
          s.seen = stored;
          merge(ops, all.result);
          retake(s, all.result);
          write();
        };
      };
    } catch (e) {
      // A request that throws aborts the transaction: none of the batch is written.
      done();
      if (tx) {
        try {
          tx.abort();
        } catch (ignored) {
        }
      }
      prefs.failure = String(e && e.message ? e.message : e);
      warn(prefs.failure);
      return s.version;
    }
    tx.onabort = function () {
      done();
      prefs.failure = tx.error && tx.error.message ? tx.error.message : 'the transaction was aborted';
      warn(prefs.failure);
    };
    tx.oncomplete = function () {
      done();
      prefs.failure = null;
      if (channel) channel.postMessage({ name: name, counter: counter, ops: ops });
    };
    return s.version;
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
  var timer = null;
  function done() {
    if (loaded) return;
    loaded = true;
    if (timer !== null) clearTimeout(timer);
    if (prefs.error) warn(prefs.error);
    if (waiting) removeRunDependency('dashline-prefs');
  }
  var fail = function (what, e) {
    if (loaded) return;
    prefs.error = what + (e && e.message ? ' (' + e.message + ')' : '');
    done();
  };

  // Asks the browser not to clear the database when space runs short; it may say no.
  function keep() {
    var storage = typeof navigator !== 'undefined' && navigator.storage;
    if (!storage || typeof storage.persist !== 'function') return;
    storage.persist().then(function (granted) {
      prefs.persisted = granted;
    }, function () {
      prefs.persisted = false;
    });
  }

  // A database that reads but cannot be written (its quota used up) keeps nothing either: one
  // write of what it holds tells, before the game starts on it.
  function probe(db) {
    var tx;
    try {
      tx = db.transaction('prefs', 'readwrite');
      var os = tx.objectStore('prefs');
      prefs.stores.forEach(function (s, name) {
        os.put({ store: name, key: 0, version: s.seen });
      });
      os.put({ store: '', key: 0, version: 0 });
    } catch (e) {
      fail('IndexedDB refused a write', e);
      return;
    }
    tx.onabort = function () {
      db.close();
      fail('IndexedDB refused a write', tx.error);
    };
    tx.oncomplete = function () {
      if (loaded) return;
      prefs.db = db;
      listen();
      keep();
      done();
    };
  }

  function load() {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      prefs.error = 'IndexedDB is not available';
      done();
      return;
    }
    if (typeof setTimeout === 'function') {
      timer = setTimeout(function () {
        fail('IndexedDB did not answer');
      }, kAnswerMs);
    }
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
      if (loaded) {
        // Too late: the game runs on a store in memory by now.
        db.close();
        return;
      }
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
        if (loaded) return;
        all.result.forEach(function (r) {
          if (!r || typeof r.store !== 'string') return;
          var s = storeOf(r.store);
          if (typeof r.key === 'string') s.entries.set(r.key, [r.type, fromStored(r.type, r.value)]);
          else if (r.key === 0) s.seen = counterOf(r);
        });
        // Another page may close the database to upgrade it: this one lets go.
        db.onversionchange = function () {
          db.close();
          prefs.db = null;
          prefs.error = 'another page of the game closed the database';
        };
        probe(db);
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
