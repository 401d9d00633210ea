#!/usr/bin/env bash
# Part of `make bench-server`: how many runs one core verifies a second, for bot runs of about 1, 5
# and 20 minutes: each is played on the day's track, then replayed five times by the service's own
# `replay` command (a process per run, as the verifier starts it), pinned to one core.
# Usage: bench/server_verify.sh BUILD_DIR
set -euo pipefail
build=${1:-build/default}
game=$build/src/app/dashline
server=$build/src/server_app/dashline-server
data=$(cd "$(dirname "$0")/../data" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 0); fi
printf '%-34s %10s %10s %12s %12s\n' "run" "bytes" "played s" "replay ms" "runs/s/core"
for minutes in 1 5 20; do
    dir="$out/$minutes"
    mkdir -p "$dir"
    # The bot's run starts about 12 s after launch; at full skill it seldom crashes.
    "$game" --headless --daily 2027-01-03 --autoplay --autoplay-runs 1 --seconds $((minutes * 60 + 12)) \
        --save "$dir/p.db" --save-run "$dir/run.dlrun" >"$dir/played.txt" 2>&1 || true
    [ -s "$dir/run.dlrun" ] || { echo "no run saved for $minutes min" >&2; continue; }
    times=()
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        "${pin[@]}" "$server" replay --data "$data" <"$dir/run.dlrun" >"$dir/answer.json"
        times+=($((($(date +%s%N) - start) / 1000)))
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    # The attempt runs from the press of Play to the end of the session (or its crash).
    seconds=$(grep -o 'median [0-9.]* s' "$dir/played.txt" | head -1 | awk '$2 > 0 {print $2}')
    seconds=${seconds:-$((minutes * 60))}
    awk -v name="bot, about $minutes min" -v bytes="$(stat -c %s "$dir/run.dlrun")" -v s="$seconds" \
        -v us="$median" 'BEGIN { printf "%-34s %10s %10s %12.1f %12.1f\n", name, bytes, s, us / 1000, 1e6 / us }'
    grep -q '"played":true' "$dir/answer.json" || echo "  (the replay did not play: $(cat "$dir/answer.json"))"
done
