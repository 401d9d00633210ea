#!/usr/bin/env bash
# The web build's tests, after `make build web web-node`:
#   (a) the node build's traces equal the native binary's over a table of seeds and scripts;
#   (b) the unit tests under node (those that start a child process or need a file store are
#       skipped there, each with its reason), and the IndexedDB half of the store;
#   (c) the site in Debian's chromium through playwright-core: touch, pause, sound, the store
#       across browsers, rotation, offline, a picture; with start-up and frame timings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$here"
# playwright-core and fake-indexeddb; no browser is downloaded (Debian's chromium is used).
if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/fake-indexeddb ]; then
  npm install --no-audit --no-fund --loglevel=error
fi
export NODE_PATH=/usr/share/nodejs

echo "== web (a): traces of the node build against the native binary"
node "$here/trace_equality.mjs" "$root/build/default/src/app/dashline" \
  "$root/build/web-node/src/app/dashline.js"

echo "== web (b): unit tests under node"
(cd "$root" && ctest --preset web-node)
node --test "$here/prefs_idb.test.mjs"

echo "== web (c): the site in chromium"
node --test "$here/browser.test.mjs"
