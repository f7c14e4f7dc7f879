#!/usr/bin/env bash
# The suite again under the sanitizers, each build in its own folder through the shared compiler
# cache: everything under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan), and the tests
# that run threads against each other under ThreadSanitizer (build-tsan). Any report fails the run.
# Arguments go to ctest for the AddressSanitizer run, as with test.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

asan_build="$KELVANE_ROOT/build-asan"
tsan_build="$KELVANE_ROOT/build-tsan"
suppressions="$KELVANE_ROOT/scripts/sanitizers"

# Optimised lightly, with line tables only: reports name files and lines, the build stays quick.
# NDEBUG as in the release build, so the code under test is the code that ships. The flags reach
# our targets through the build's KELVANE_SANITIZE (see CMakeLists.txt); the global flag variables
# are emptied, in case a folder still holds them from an older configuration.
sanitized_configure() {
    local folder=$1 flags="$2" framework=$3
    cmake -S "$KELVANE_ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKELVANE_BUILD_BENCHMARKS=OFF -DKELVANE_SANITIZE="$flags" -DKELVANE_SANITIZE_FRAMEWORK="$framework" \
        -DCMAKE_C_FLAGS= -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS= \
        -DCMAKE_MODULE_LINKER_FLAGS= >/dev/null
}

# Casting a float that does not fit into an int is undefined too, and -fsanitize=undefined leaves it out.
# JUCE's own FLAC decoder shifts negative samples left (defined since C++20) and its MemoryBlock
# copies zero bytes from a null pointer; both checks are left out so the reports stay ours.
# The code under test is instrumented; JUCE is taken from the release build's cache (AddressSanitizer
# still watches every allocation it makes).
sanitized_configure "$asan_build" "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize=shift-base,nonnull-attribute -fno-sanitize-recover=all" OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
cmake --build "$asan_build" -j "$(kelvane_jobs)"
# The golden renders pin the release build's arithmetic bit for bit; this build is optimised
# differently, and the release run above already checks them. The package test checks the
# package's layout, which the release run checks too; here cpack would spend minutes compressing
# binaries ten times the size.
ctest --test-dir "$asan_build" --output-on-failure -j "$(kelvane_jobs)" -E '^GoldenRenders\.|^package$' "$@"

# ThreadSanitizer must see every lock and atomic: JUCE is instrumented here too.
sanitized_configure "$tsan_build" "-fsanitize=thread" ON
cmake --build "$tsan_build" -j "$(kelvane_jobs)" --target kelvane-thread-tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
    "$tsan_build/tests/kelvane-thread-tests"
