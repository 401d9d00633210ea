#!/usr/bin/env bash
# Part of `make bench-server`: how many runs one core verifies a second, for bot runs of about 1, 5
# and 20 minutes: each is played on the day's track, then replayed eleven times by the service's
# own `replay` command (a process per run, as the verifier starts it), pinned to the core that was
# the least busy over a second. Wall and CPU time (user and system) are medians; the first row is
# the command's start-up alone (an empty file: the process, the scene data read, no replay).
# Usage: bench/server_verify.sh BUILD_DIR
set -euo pipefail
build=${1:-build/default}
game=$build/src/app/dashline
server=$build/src/server_app/dashline-server
data=$(cd "$(dirname "$0")/../data" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The quietest core over one second, and how busy it was.
core_use() { awk '/^cpu[0-9]/ { idle = $5 + $6; total = 0; for (i = 2; i <= NF; i++) total += $i; print $1, total, idle }' /proc/stat; }
before=$(core_use)
sleep 1
after=$(core_use)
read -r core busy < <(paste -d' ' <(echo "$before") <(echo "$after") |
    awk '{ t = $5 - $2; i = $6 - $3; printf "%s %d\n", substr($1, 4), (t > 0 ? 100 * (1 - i / t) : 100) }' |
    sort -k2 -n | head -1)
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$core"); fi
echo "replays pinned to core $core (${busy}% busy over the second before); load average $(cut -d' ' -f1-3 /proc/loadavg)"

# Median wall and CPU milliseconds of eleven replays of file $1.
replay_times() {
    local walls=() cpus=() line
    for _ in $(seq 11); do
        line=$( { TIMEFORMAT='%3R %3U %3S'; time "${pin[@]}" "$server" replay --data "$data" <"$1" >"$out/answer.json" 2>/dev/null || true; } 2>&1)
        walls+=("$(awk '{ print $1 * 1000 }' <<<"$line")")
        cpus+=("$(awk '{ print ($2 + $3) * 1000 }' <<<"$line")")
    done
    echo "$(printf '%s\n' "${walls[@]}" | sort -n | sed -n 6p) $(printf '%s\n' "${cpus[@]}" | sort -n | sed -n 6p)"
}

printf '%-34s %10s %10s %12s %12s %12s\n' "run" "bytes" "played s" "replay ms" "cpu ms" "runs/s/core"
: >"$out/empty.dlrun"
read -r wall cpu < <(replay_times "$out/empty.dlrun")
printf '%-34s %10s %10s %12.1f %12.1f %12s\n' "start-up alone (no run)" 0 0 "$wall" "$cpu" "-"
for minutes in 1 5 20; do
    dir="$out/$minutes"
    mkdir -p "$dir"
    # The bot's run starts about 12 s after launch; at full skill it seldom crashes.
    "$game" --headless --daily 2027-01-03 --autoplay --autoplay-runs 1 --seconds $((minutes * 60 + 12)) \
        --save "$dir/p.db" --save-run "$dir/run.dlrun" >"$dir/played.txt" 2>&1 || true
    [ -s "$dir/run.dlrun" ] || { echo "no run saved for $minutes min" >&2; continue; }
    read -r wall cpu < <(replay_times "$dir/run.dlrun")
    # The attempt runs from the press of Play to the end of the session (or its crash).
    seconds=$(grep -o 'median [0-9.]* s' "$dir/played.txt" | head -1 | awk '$2 > 0 {print $2}')
    seconds=${seconds:-$((minutes * 60))}
    printf '%-34s %10s %10s %12.1f %12.1f %12.1f\n' "bot, about $minutes min" "$(stat -c %s "$dir/run.dlrun")" \
        "$seconds" "$wall" "$cpu" "$(awk -v w="$wall" 'BEGIN { print 1000 / w }')"
    grep -q '"played":true' "$out/answer.json" || echo "  (the replay did not play: $(cat "$out/answer.json"))"
done
