// The page's side of the game: the module's settings before dashline.js runs, an early start of
// the slow parts of start-up, start-up timings, the service worker. The address's query becomes
// the game's options: `?seed=5&trace` is `--seed=5 --trace` (see src/app/web_options.hpp).
(function () {
  'use strict';
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, name) {
    // One argument per field, so that a value is never read as a field of its own.
    args.push('--' + name + (value !== '' ? '=' + value : ''));
  });
  // A shared run rides in the fragment (#run=…, base64url), which never reaches a server.
  if (location.hash.indexOf('#run=') === 0) args.push('--run=' + location.hash.slice(5));

  // What tests and the curious read: start-up times (ms since navigation: the WebGL context
  // made, the runtime ready, the first game frame handed to the browser), the frames shown,
  // and the trace lines when ?trace is given.
  var times = { context: null, runtimeReady: null, firstFrame: null };
  var trace = [];
  window.dashline = { times: times, trace: trace, frames: [], notices: [] };

  // What keeps the game from starting, in place of "Loading…"; the first reason stays.
  var stuck = false;
  function say(text) {
    if (stuck) return;
    stuck = true;
    status.textContent = text;
    if (!status.isConnected) document.body.appendChild(status);
    window.dashline.stuck = text;
  }
  function stopped(what) {
    say('The game stopped: ' + what);
  }
  // A line over the game that goes by itself (or at a tap), for what the player should know
  // while playing on.
  function notice(text) {
    var box = document.createElement('div');
    box.id = 'notice';
    box.textContent = text;
    box.style.cssText = 'position:fixed;left:8px;right:8px;top:8px;padding:10px 12px;' +
      'border-radius:8px;background:rgba(22,32,58,.92);color:#fff;' +
      'font:600 15px/1.3 sans-serif;text-align:center;z-index:2';
    var gone = function () {
      if (box.parentNode) box.parentNode.removeChild(box);
    };
    box.addEventListener('pointerdown', gone);
    setTimeout(gone, 8000);
    document.body.appendChild(box);
    window.dashline.notices.push(text);
  }

  // dashline.js itself (index.html calls this when it cannot be loaded).
  window.dashlineScriptFailed = function () {
    say('The game could not be loaded (dashline.js did not arrive). Check the connection and reload.');
  };
  // The data package's download throws from its request's handler.
  window.addEventListener('error', function (e) {
    var text = String(e && e.message || '');
    if (text.indexOf('dashline.data') >= 0) {
      say('The game\'s data (dashline.data) could not be loaded. Check the connection and reload.');
    }
  });

  // The game's wasm is fetched (index.html preloads it) and compiled from here, before
  // dashline.js has run, so that the compiling overlaps the making of the context below.
  // A server that gives the wasm another type defeats streaming; the bytes then compile whole.
  function compileWasm() {
    var url = 'dashline.wasm';
    var get = function () {
      return fetch(url, { credentials: 'same-origin' });
    };
    var whole = function () {
      return get().then(function (response) {
        if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) {
        return WebAssembly.compile(bytes);
      });
    };
    if (typeof WebAssembly.compileStreaming !== 'function') return whole();
    return WebAssembly.compileStreaming(get()).catch(function (e) {
      console.warn('dashline: streaming compile of ' + url + ' failed (' + e + '); compiling it whole');
      return whole();
    });
  }
  var wasm = compileWasm();

  // prefs_web.js, loaded before this file, has made the module object already.
  var Module = window.Module = window.Module || {};
  Object.assign(Module, {
    canvas: canvas,
    arguments: args,
    instantiateWasm: function (imports, receive) {
      wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (e) {
        console.error('dashline: the game could not be loaded: ' + e);
        stopped('it could not be loaded (' + e + ')');
      });
      // Exports come later, through receive.
      return {};
    },
    print: function (text) {
      if (text.charAt(0) === '{') trace.push(text);
      else console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    // No setStatus: with one, the runtime waits a timeout before main() to show its "Running..."
    // (the page says "Loading…" until the first frame).
    onRuntimeInitialized: function () {
      times.runtimeReady = performance.now();
    },
    // Called by the window after each frame is handed to the browser.
    dashlineFrameShown: function (now) {
      if (times.firstFrame === null) {
        times.firstFrame = now;
        status.remove();
        register();
      }
      var frames = window.dashline.frames;
      if (frames.length < 20000) frames.push(now);
    },
    onAbort: stopped,
  });

  // The WebGL 2 context, made now: a browser's first context can take a quarter of a second
  // (software GL starting up), which the wasm's download and compiling and the reading of the
  // settings (prefs_web.js) go on behind. The window (src/platform/window/html5_window_web.cpp)
  // asks for the canvas's context later and gets this one, so the attributes here are the ones
  // it asks for; and the drawing buffer is already the size it gives the canvas (the CSS size
  // times the device pixel ratio, at most 2), which spares making that buffer twice.
  var ratio = Math.min(window.devicePixelRatio || 1, 2);
  var box = canvas.getBoundingClientRect();
  canvas.width = Math.max(1, Math.round(box.width * ratio));
  canvas.height = Math.max(1, Math.round(box.height * ratio));
  if (canvas.getContext('webgl2', {
    alpha: false, depth: true, stencil: false, antialias: true, premultipliedAlpha: true,
    preserveDrawingBuffer: false, powerPreference: 'default', failIfMajorPerformanceCaveat: false,
  })) {
    times.context = performance.now();
  } else {
    say('This browser cannot show the game: it has no WebGL 2 (or it is turned off).');
  }

  // The settings store (prefs_web.js, before this file) tells once when nothing can be kept.
  var unsaved = function () {
    notice('Progress can\'t be saved in this browser.');
  };
  var prefs = Module['dashlinePrefs'];
  if (prefs && prefs.unsaved !== null) unsaved();
  else Module['dashlineUnsaved'] = unsaved;

  // A lost WebGL context: the run pauses (the window takes it as a focus loss) and the page says
  // so until the browser gives the context back, when the game draws again.
  canvas.addEventListener('webglcontextlost', function () {
    status.textContent = 'The graphics were lost. The game is paused until the browser gives them back.';
    if (!status.isConnected) document.body.appendChild(status);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (!stuck) status.remove();
  });

  // Offline after the first visit. Registered once the game shows its first frame, when every
  // file is in the browser's cache: the worker's copies are then answered with 304s, not sent
  // a second time.
  function register() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('service worker: ' + e);
    });
  }
})();
