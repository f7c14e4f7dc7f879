#!/usr/bin/env bash
# Builds the Debian package (build/kelvane_VERSION_ARCH.deb): the VST3 and LV2 plug-ins in the
# system-wide folders, the standalone application and the tools in /usr/bin, and a desktop entry.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
kelvane_configure_and_build
(cd "$KELVANE_BUILD" && cpack -G DEB >/dev/null)
ls "$KELVANE_BUILD"/kelvane_*.deb
