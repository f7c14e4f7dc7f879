#!/usr/bin/env bash
# Times the engine per regime against its bare biquads, and Kelvane's LV2 bundle against two peer
# LV2 effects, then prints ns per stereo frame and both ratios.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
KELVANE_BUILD_TYPE=Release kelvane_configure_and_build

# The peer run finds LV2 bundles in the standard folders only: install the fresh build there.
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/Kelvane.lv2"
cp -R "$KELVANE_BUILD/Kelvane_artefacts/Release/LV2/Kelvane.lv2" "$HOME/.lv2/"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$KELVANE_BUILD/tools/kelvane-bench" --benchmark_min_time=0.3 --benchmark_out="$out/engine.json" --benchmark_out_format=json
"$KELVANE_BUILD/tools/kelvane-peer-bench" --benchmark_min_time=0.3 --benchmark_out="$out/peers.json" --benchmark_out_format=json
python3 "$KELVANE_ROOT/scripts/bench_summary.py" "$out/engine.json" "$out/peers.json"
