#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS (default 600) from a seed corpus: the game's data files,
# docs/SCRIPTS.md's script actions and demo, a few real stores, a tiny font and the system's DejaVu
# Sans (recordings start from nothing: any bytes make a session). Prints one line per target:
# executions, coverage (edges) and features; fails on the first crash, hang or sanitizer report
# (the input is kept in build/fuzz/findings).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/fuzz}
seconds=${2:-600}
work=$build/fuzz-work
rm -rf "$work"
mkdir -p "$work" "$build/findings"

# Seeds: each data file behind the byte that picks it (the fuzzer's first byte).
mkdir -p "$work/seeds/data"
i=0
for f in gameplay track menus ads; do
  { printf "\\x$(printf %02x $i)"; cat "data/$f.json"; } > "$work/seeds/data/$f"
  i=$((i + 1))
done
mkdir -p "$work/seeds/script"
cp tests/fuzz/seeds/script/* data/demo.txt "$work/seeds/script/"
DASHLINE_FUZZ_SEEDS="$work/seeds/store" "$build/tests/fuzz/fuzz_store"
DASHLINE_FUZZ_SEEDS="$work/seeds/dlrun" "$build/tests/fuzz/fuzz_dlrun"
mkdir -p "$work/seeds/font" "$work/seeds/recording"
cp tests/fuzz/seeds/font/* "$work/seeds/font/"
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ -f "$dejavu" ]; then cp "$dejavu" "$work/seeds/font/"; fi

status=0
for target in data_reader script store recording font dlrun; do
  # A recording's stored strings and typed text run to a few kilobytes.
  extra=()
  if [ "$target" = recording ]; then extra=(-max_len=16384); fi
  seeds=$work/seeds/${target%_reader}
  mkdir -p "$work/corpus/$target"
  log=$work/$target.log
  if ! (cd "$build/findings" &&
        "../tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 "${extra[@]}" "../fuzz-work/corpus/$target" "../fuzz-work/seeds/${target%_reader}" \
          > "../fuzz-work/$target.log" 2>&1); then
    echo "fuzz_$target: FAILED (see $log and $build/findings)"
    tail -n 30 "$log"
    status=1
    continue
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<< "$last")
  echo "fuzz_$target: $runs executions in ${seconds} s, coverage $cov edges, $ft features, corpus $corp, no crash"
done
exit $status
