// The page's side of the game: the module's settings before dashline.js runs, start-up timings,
// the service worker. The address's query becomes the game's options: `?seed=5&trace` is
// `--seed 5 --trace` (see src/app/web_main.cpp).
(function () {
  'use strict';
  var status = document.getElementById('status');
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, name) {
    args.push('--' + name);
    if (value !== '') args.push(value);
  });

  // What tests and the curious read: start-up times (ms since navigation), the frames shown,
  // and the trace lines when ?trace is given.
  var times = { runtimeReady: null, firstFrame: null };
  var trace = [];
  window.dashline = { times: times, trace: trace, frames: [] };

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (text) {
      if (text.charAt(0) === '{') trace.push(text);
      else console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    setStatus: function (text) {
      if (times.firstFrame === null) status.textContent = text || 'Loading…';
    },
    onRuntimeInitialized: function () {
      times.runtimeReady = performance.now();
    },
    // Called by the window after each frame is handed to the browser.
    dashlineFrameShown: function (now) {
      if (times.firstFrame === null) {
        times.firstFrame = now;
        status.remove();
      }
      var frames = window.dashline.frames;
      if (frames.length < 20000) frames.push(now);
    },
    onAbort: function (what) {
      status.textContent = 'The game stopped: ' + what;
    },
  };

  // Offline after the first visit.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('service worker: ' + e);
      });
    });
  }
})();
