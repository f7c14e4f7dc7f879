#!/usr/bin/env bash
# Times the engine per regime against its bare biquads, and Kelvane's LV2 bundle against two peer
# LV2 effects, then prints ns per stereo frame and both ratios; then how many instances of each one
# core runs, loaded together and run round-robin as a host runs a session.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
KELVANE_BUILD_TYPE=Release kelvane_configure_and_build

# The peer and instance runs find LV2 bundles in the standard folders only: install the fresh build there.
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/Kelvane.lv2"
cp -R "$KELVANE_BUILD/Kelvane_artefacts/Release/LV2/Kelvane.lv2" "$HOME/.lv2/"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$KELVANE_BUILD/tools/kelvane-bench" --benchmark_min_time=0.3 --benchmark_out="$out/engine.json" --benchmark_out_format=json
"$KELVANE_BUILD/tools/kelvane-peer-bench" --benchmark_min_time=0.3 --benchmark_out="$out/peers.json" --benchmark_out_format=json
# Each case loads its instances and lets their tails die once, then times: a short minimum is enough.
"$KELVANE_BUILD/tools/kelvane-instances-bench" --benchmark_min_time=0.2 --benchmark_out="$out/instances.json" --benchmark_out_format=json
python3 "$KELVANE_ROOT/scripts/bench_summary.py" "$out/engine.json" "$out/peers.json" "$out/instances.json"
