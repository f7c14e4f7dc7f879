#!/usr/bin/env bash
# Runs the whole test suite, building first (and installing what the build needs) when required,
# then runs it again under the sanitizers. KELVANE_SKIP_SANITIZERS=1 leaves the sanitizers out, for
# a quick check before landing; CI always runs everything.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
kelvane_configure_and_build
ctest --test-dir "$KELVANE_BUILD" --output-on-failure -j "$(kelvane_jobs)" "$@"

if [[ "${KELVANE_SKIP_SANITIZERS:-0}" != 1 ]]; then
    "$KELVANE_ROOT/scripts/test-sanitizers.sh" "$@"
fi

# The state and preference readers under the fuzzer, each for a bounded time (build-fuzz, cached);
# also left out by KELVANE_SKIP_SANITIZERS=1 or KELVANE_SKIP_FUZZ=1.
if [[ "${KELVANE_SKIP_SANITIZERS:-0}" != 1 && "${KELVANE_SKIP_FUZZ:-0}" != 1 ]]; then
    "$KELVANE_ROOT/scripts/fuzz.sh" --smoke
fi
