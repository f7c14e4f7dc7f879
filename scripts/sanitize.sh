#!/usr/bin/env bash
# The slow checks, run by hand: the engine's thread test under ThreadSanitizer (its own build in
# build-tsan) and the main test program under valgrind's memcheck.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
kelvane_configure_and_build

tsan="$KELVANE_ROOT/build-tsan"
cmake -S "$KELVANE_ROOT" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$tsan" -j "$(kelvane_jobs)" --target kelvane-tests
TSAN_OPTIONS=halt_on_error=1 "$tsan/tests/kelvane-tests" --gtest_filter='EngineThreads.*:Curve.*'

# The sine-sweep tests are left to the normal run: under memcheck they take many minutes.
valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite \
    "$KELVANE_BUILD/tests/kelvane-tests" --gtest_filter='-*AgreesWithMeasuredSines*:Spark.*:DangerRegime.*'
