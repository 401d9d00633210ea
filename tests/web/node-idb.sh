#!/bin/sh
# Runs a build of the web-node preset under node, with an IndexedDB in memory (fake-indexeddb,
# installed by `npm install` here) standing in for the browser's, so the web store runs as it does
# in a page. ctest uses it as the emulator; the trace comparison runs the game through it.
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/node_modules/fake-indexeddb" ]; then
  echo "node-idb.sh: $here/node_modules/fake-indexeddb is missing (npm install in $here)" >&2
  exit 2
fi
NODE_PATH="$here/node_modules" exec node -r fake-indexeddb/auto "$@"
