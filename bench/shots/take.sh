#!/usr/bin/env bash
# Screenshots of every screen for docs/, under Xvfb at 576 x 1024: bench/shots/take.sh OUTDIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${DASHLINE:-$here/../../build/default/src/app/dashline}"
out="${1:?output directory}"
mkdir -p "$out"
shoot() {  # script, extra options (quoted), then pairs of time and name
    local script="$1"; shift
    local extra="$1"; shift
    local save; save="$(mktemp -d)"
    local args=()
    while [ $# -gt 0 ]; do args+=(--screenshot-at "$1" "$out/$2.png"); shift 2; done
    local last="${args[-2]}"
    LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 576x1024x24" "$bin" --save "$save/s.db" --seed 7 \
        --input "$here/$script" --ads none --dev $extra "${args[@]}" \
        --seconds "$(awk "BEGIN{print $last + 0.5}")" >/dev/null 2>&1 || true
    rm -rf "$save"
}
shoot menus.txt "" 6.5 loading 11.6 menu 13.5 selection 15.8 daily-reward
shoot run.txt --invulnerable 13.5 run-start 15.0 magnet 17.5 jetpack 21.0 multiplier 23.0 inverso 25.0 hoverboard
shoot crash.txt "" 14.9 crash 16.8 revive 20.4 crash-again 25.0 game-over
shoot store.txt "" 14.5 store
shoot characters.txt "" 12.9 character0 13.9 character1 14.9 character2 15.9 character3 16.9 character4 \
    17.9 character5 18.9 character6 19.9 character7
shoot interface.txt "" 11.9 settings 19.5 pause
