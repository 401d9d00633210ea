#!/usr/bin/env bash
# `make bench`: runs the benchmarks and prints one table. Usage: bench/run.sh BUILD_DIR
# The headless figures are taken on one core (taskset); instructions per frame come from
# callgrind where valgrind is installed; the window's from Xvfb with llvmpipe on two threads.
set -euo pipefail
build=${1:-build/default}
bench=$build/bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0); fi

# Prints "name value" pairs for one CSV column of Google Benchmark's output.
column() {  # file column
    awk -F, -v want="$2" 'NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == want) c = i } next }
        c && $1 !~ /^$/ { gsub(/"/, "", $1); print $1, $c }' "$1"
}
row() { printf '%-46s %14s  %s\n' "$1" "$2" "$3"; }

echo "Running the benchmarks (this takes a minute) ..." >&2
# One run per kind of row: the CSV reporter wants the same counters in every row of a run.
"${pin[@]}" "$bench/bench_frame" --benchmark_filter='HeadlessFrame(File|Memory)Store' --benchmark_format=csv >"$out/frame.csv" 2>/dev/null
"${pin[@]}" "$bench/bench_frame" --benchmark_filter='WithBot' --benchmark_format=csv >"$out/bot.csv" 2>/dev/null
"${pin[@]}" "$bench/bench_frame" --benchmark_filter='HeadlessFirstFrame' --benchmark_format=csv >"$out/first.csv" 2>/dev/null
"${pin[@]}" "$bench/bench_store" --benchmark_format=csv >"$out/store.csv" 2>/dev/null
"${pin[@]}" "$bench/bench_physics" --benchmark_format=csv >"$out/physics.csv" 2>/dev/null

row "measure" "value" "unit"
row "-------" "-----" "----"
for csv in "$out/frame.csv" "$out/bot.csv"; do
    while read -r name t; do row "${name%%/*} time" "$t" "us/frame"; done < <(column "$csv" cpu_time)
    while read -r name v; do row "${name%%/*} real time" "$(printf '%.0f' "$v")" "x"; done < <(column "$csv" x_realtime)
    while read -r name v; do row "${name%%/*} allocations" "$v" "per frame, warm"; done < <(column "$csv" allocs_per_frame)
done
while read -r name v; do row "${name%%/*}: the bot's part" "$v" "us/frame"; done < <(column "$out/bot.csv" bot_us_per_frame)
while read -r name v; do row "${name%%/*}: the game's part" "$v" "us/frame"; done < <(column "$out/bot.csv" game_us_per_frame)
while read -r name v; do row "${name%%/*}: the game's part, real time" "$(printf '%.0f' "$v")" "x"; done < <(column "$out/bot.csv" x_realtime_without_bot)
while read -r name v; do row "${name%%/*} heap" "$(printf '%.1f' "$v")" "MB"; done < <(column "$out/frame.csv" heap_mb | grep FileStore)
while read -r name v; do row "${name%%/*} objects / pooled" "$v" ""; done < <(paste -d/ <(column "$out/frame.csv" objects | grep FileStore) <(column "$out/frame.csv" pooled | grep FileStore | cut -d' ' -f2))
while read -r name t; do row "${name%%/*}" "$t" "ms"; done < <(column "$out/first.csv" real_time)

if command -v valgrind >/dev/null; then
    # Instructions per frame of `frames` frames after the warm-up: instructions FRAMES [ARGS].
    instructions() {
        rm -f "$out"/cg.*
        valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg.%p" \
            "$bench/bench_frame" --callgrind-frames "$@" >/dev/null 2>&1
        echo $(($(cat "$out"/cg.*.1 2>/dev/null | awk '/^totals:/ { print $2 }') / $1))
    }
    # Minutes 5 to 15 of the run, as the bot's row below.
    row "headless frame, file store (callgrind, 10 min)" "$(instructions 36000)" "instructions/frame"
    # The bot's cost comes in bursts (a plan with no way through searches hard, at every
    # decision), so its frames are counted over the same ten minutes as its timed benchmark.
    row "headless frame played by the bot (callgrind, 10 min)" "$(instructions 36000 --bot)" "instructions/frame"
else
    row "headless frame (callgrind)" "-" "valgrind not installed"
fi

# A five-minute run played by the bot, recorded, then replayed headless from its recording (the
# whole process: start, splash, menu and the run, on the in-memory store the replay keeps), as a
# service checking a submitted run would: CPU time (user + system), min / median / max of five.
"$build/src/app/dashline" --headless --seed 1 --autoplay --seconds 314 --save "$out/played.db" \
    --record "$out/rec.txt" >/dev/null 2>&1
clock=$(sed -n 's/.*--clock \([^ ]*\).*/\1/p' "$out/rec.txt" | head -1)
replays=()
for _ in 1 2 3 4 5; do
    TIMEFORMAT='%3U %3S'
    t=$({ time "${pin[@]}" "$build/src/app/dashline" --headless --seed 1 --data "$(dirname "$0")/../data" \
        --clock "$clock" --input "$out/rec.txt" >/dev/null 2>&1; } 2>&1)
    replays+=("$(echo "$t" | awk '{ printf "%.0f", ($1 + $2) * 1000 }')")
done
sorted=$(printf '%s\n' "${replays[@]}" | sort -n | paste -sd' ')
row "replay of a 5-min bot run, whole process (CPU)" "$(echo "$sorted" | awk '{ print $1 " / " $3 " / " $5 }')" "ms (min / median / max)"

while read -r name t; do row "store ${name%%/*}" "$t" "us"; done < <(column "$out/store.csv" cpu_time | grep -v Read)
while read -r name t; do row "store ${name%%/*}" "$t" "ns"; done < <(column "$out/store.csv" cpu_time | grep Read)
while read -r name t; do row "physics ${name}" "$t" "us/step"; done < <(column "$out/physics.csv" cpu_time)

if command -v xvfb-run >/dev/null; then
    export LP_NUM_THREADS=2
    xvfb=(xvfb-run -a -s "-screen 0 576x1024x24")
    "${xvfb[@]}" "$bench/bench_frame" --benchmark_filter='Window' --benchmark_format=csv \
        >"$out/window.csv" 2>/dev/null || true
    while read -r name t; do row "${name%%/*} (Xvfb, 2 threads)" "$t" "ms"; done < <(column "$out/window.csv" real_time)
    while read -r name v; do row "${name%%/*} heap (with Mesa's)" "$(printf '%.1f' "$v")" "MB"; done < <(column "$out/window.csv" heap_mb | grep WindowFrame)
    # The game itself, pacing its own frames from launch (splash, menu, then a run started with
    # the play button, no adverts): median and 95th percentile, and its peak RSS.
    printf '9.08 press ConsentNo\n9.1 start\n' >"$out/start.txt"
    "${xvfb[@]}" /usr/bin/time -f 'rss %M' "$build/src/app/dashline" --fps-report --invulnerable \
        --ads none --seconds 30 --input "$out/start.txt" --save "$out/save/prefs.db" \
        >"$out/fps.txt" 2>&1 || true
    fps=$(grep 'during play' "$out/fps.txt" | grep -o 'median [0-9.]* ms, 95th percentile [0-9.]* ms' || echo "- -")
    row "window, dashline --fps-report: play median" "$(echo "$fps" | awk '{print $2}')" "ms"
    row "window, dashline --fps-report: play 95th pct" "$(echo "$fps" | awk '{print $6}')" "ms"
    row "window, dashline peak RSS" "$(($(awk '/^rss/ { print $2 }' "$out/fps.txt") / 1024))" "MB"
else
    row "window frame" "-" "xvfb-run not installed"
fi

# The daily run: a five-minute attempt's .dlrun, its re-simulation, a ghost's share of a run.
"$(dirname "$0")/daily.sh" "$build"
