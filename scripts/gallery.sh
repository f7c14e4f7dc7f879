#!/usr/bin/env bash
# Paints the README's gallery into docs/gallery with kelvane-snapshot: every look of the unit at
# both window sizes, and the service panel in both standard themes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmake -S "$KELVANE_ROOT" -B "$KELVANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$KELVANE_BUILD_TYPE" >/dev/null
cmake --build "$KELVANE_BUILD" --target kelvane-snapshot

gallery="$KELVANE_ROOT/docs/gallery"
mkdir -p "$gallery"

shot() {
    local name="$1"
    shift
    for size in small large; do
        "$KELVANE_BUILD/tools/kelvane-snapshot" "$gallery/$name-$size.png" --size "$size" "$@"
    done
}

# --time picks a frame: vibration, mist, sparks, pulse and blink are functions of the clock.
shot light --theme light --mode MED --speed 50 --vent 0.8 --duct 0.3 --time 2
shot dark --theme dark --mode HIGH --speed 99 --vent 0.9 --time 2
shot retro --theme retro --mode LOW --speed 60 --vent 0.7 --duct 0.5 --time 2
shot danger --theme light --mode HIGH --speed 150 --vent 1 --duct 0.4 --auto-gain --time 1
shot spark --theme light --mode SPARK --speed 80 --vent 1 --time 2
shot off --theme light --mode HIGH --speed 40 --vent 0.6 --off
shot light-service-panel --theme light --mode MED --speed 60 --vent 0.8 --panel-open
shot dark-service-panel --theme dark --mode HIGH --speed 70 --vent 1 --duct 0.3 --panel-open --hq
# A desktop at 200 %: the Small window in 1120 x 840 pixels.
"$KELVANE_BUILD/tools/kelvane-snapshot" "$gallery/light-small-200.png" --scale 2 --theme light --mode MED --speed 50 \
    --vent 0.8 --duct 0.3 --time 2

# The HQ pictures: what danger mode makes of a 9 kHz sine, without and with HQ.
cmake --build "$KELVANE_BUILD" --target kelvane-spectrum
hq="$KELVANE_ROOT/docs/hq"
mkdir -p "$hq"
for state in off on; do
    flag=()
    [[ "$state" == on ]] && flag=(--hq)
    (cd "$hq" && "$KELVANE_BUILD/tools/kelvane-spectrum" "danger133-9k-hq-$state.png" --sine 9000 --speed 133 \
        --mode HIGH "${flag[@]}" --title "9 kHz sine at 0.5 through danger 133, 48 kHz, HQ $state")
done
