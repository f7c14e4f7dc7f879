#!/usr/bin/env bash
# Fuzzes the readers of outside input: the state blob a host hands back (kelvane-fuzz-state),
# the preference files (kelvane-fuzz-settings), the user presets file with the edits a save makes
# to it (kelvane-fuzz-presets) and kelvane-render's checks of WAV, AIFF and FLAC inputs
# (kelvane-fuzz-wav, -aiff, -flac). Built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz (cached).
#
#   scripts/fuzz.sh              long run: 10,000,000 inputs per target
#   scripts/fuzz.sh --runs N     N inputs per target
#   scripts/fuzz.sh --smoke      a short bounded run per target, as scripts/test.sh does
#
# Each run starts from the seeds in tests/fuzz/corpus/<target> and keeps what it learns in
# build-fuzz/corpus/<target>. A finding stops the run with its input in build-fuzz/findings/;
# turn it into a fixture test before fixing it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fuzz_build="${KELVANE_FUZZ_BUILD:-$KELVANE_ROOT/build-fuzz}"
smoke_seconds="${KELVANE_FUZZ_SMOKE_SECONDS:-20}"
limits=(-runs=10000000)

case "${1:-}" in
    --smoke) limits=(-max_total_time="$smoke_seconds") ;;
    --runs) limits=(-runs="${2:?--runs needs a number}") ;;
    "") ;;
    *) echo "usage: scripts/fuzz.sh [--smoke | --runs N]" >&2; exit 2 ;;
esac

"$KELVANE_ROOT/scripts/install-deps.sh"

cmake -S "$KELVANE_ROOT" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKELVANE_BUILD_FUZZERS=ON -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_BENCHMARKS=OFF >/dev/null
targets=(state settings presets wav aiff flac)
cmake --build "$fuzz_build" -j "$(kelvane_jobs)" --target "${targets[@]/#/kelvane-fuzz-}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$fuzz_build/findings"

for target in "${targets[@]}"; do
    corpus="$fuzz_build/corpus/$target"
    mkdir -p "$corpus"
    log="$fuzz_build/fuzz-$target.log"
    echo "kelvane: fuzzing $target (${limits[*]})"
    # An input that takes ten seconds is a hang, and a finding like any other.
    if ! "$fuzz_build/tests/fuzz/kelvane-fuzz-$target" "${limits[@]}" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$fuzz_build/findings/$target-" \
            "$corpus" "$KELVANE_ROOT/tests/fuzz/corpus/$target" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "kelvane: the $target fuzzer found a fault; its input is in $fuzz_build/findings/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "kelvane: $target: ${runs:-?} inputs, no finding"
done
