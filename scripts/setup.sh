#!/usr/bin/env bash
# The one command: installs what is needed, builds every format and tool, installs the VST3 and
# LV2 bundles for the current user, and renders the demo through each factory setting.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$KELVANE_ROOT/scripts/install-deps.sh"
kelvane_configure_and_build

artefacts="$KELVANE_BUILD/Kelvane_artefacts/$KELVANE_BUILD_TYPE"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Kelvane.vst3" "$HOME/.lv2/Kelvane.lv2"
cp -R "$artefacts/VST3/Kelvane.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Kelvane.lv2" "$HOME/.lv2/"
echo "installed $HOME/.vst3/Kelvane.vst3 and $HOME/.lv2/Kelvane.lv2"
echo "standalone: $artefacts/Standalone/Kelvane"

# The demo replaces its own earlier renders on each set-up.
mkdir -p "$KELVANE_ROOT/renders"
"$KELVANE_BUILD/tools/kelvane-demo" --overwrite "$KELVANE_ROOT/renders"
