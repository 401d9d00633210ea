#!/usr/bin/env bash
# The daily run's figures (part of `make bench`): the size of a five-minute attempt's .dlrun, the
# time the ghost's re-simulation of it takes at start-up, and what racing a ghost adds to the
# instructions of a live run. Usage: bench/daily.sh BUILD_DIR
set -euo pipefail
build=${1:-build/default}
bin=$build/src/app/dashline
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0); fi
row() { printf '%-46s %14s  %s\n' "$1" "$2" "$3"; }

# Five minutes of running: the bot at full skill does not crash in that time, and its run starts
# about 12 s after launch.
play=(--headless --daily 2027-01-03 --autoplay --seconds 312)
mkdir -p "$out/a" "$out/b" "$out/c" "$out/d"
"$bin" "${play[@]}" --save "$out/a/p.db" --save-run "$out/run.dlrun" >/dev/null 2>&1
row "daily: .dlrun of a 5-minute run" "$(stat -c %s "$out/run.dlrun")" "bytes"

# The re-simulation is what --watch does headless: the best wall time of five, start-up included.
best=""
for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "${pin[@]}" "$bin" --headless --watch "$out/run.dlrun" --save "$out/d/w.db" >/dev/null 2>&1
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
row "daily: ghost re-simulation, 5-minute run" "$best" "ms (a whole --watch)"

if command -v valgrind >/dev/null; then
    total() {  # instructions of one run of the binary: total ARGS
        rm -f "$out"/cg.*
        valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bin" "$@" >/dev/null 2>&1
        awk '/^totals:/ { print $2 }' "$out/cg.out"
    }
    plain=$(total "${play[@]}" --save "$out/b/p.db")
    raced=$(total "${play[@]}" --ghost "$out/run.dlrun" --save "$out/c/p.db")
    resim=$(total --headless --watch "$out/run.dlrun" --save "$out/d/w.db")
    # The live run's share: the raced session less its start-up re-simulation.
    added=$((raced - resim - plain))
    row "daily: a ghost's share of a live run (callgrind)" \
        "$(awk -v a="$added" -v p="$plain" 'BEGIN { printf "%.2f", 100 * a / p }')" "% more instructions"
fi
