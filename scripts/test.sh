#!/usr/bin/env bash
# Runs the whole test suite, building first (and installing what the build needs) when required.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
kelvane_configure_and_build
ctest --test-dir "$KELVANE_BUILD" --output-on-failure -j "$(kelvane_jobs)" "$@"
