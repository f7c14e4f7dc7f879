#!/usr/bin/env bash
# The slow check, run by hand: the main test program under valgrind's memcheck. (The sanitizer
# builds run with every scripts/test.sh.)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
kelvane_configure_and_build

# The sine-sweep tests are left to the normal run: under memcheck they take many minutes.
valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite \
    "$KELVANE_BUILD/tests/kelvane-tests" --gtest_filter='-*AgreesWithMeasuredSines*:Spark.*:DangerRegime.*'
