#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server has no window manager, and JUCE
# looks some window-manager atoms up without creating them (a window would then be refused), so
# they are interned first; -noreset keeps them when the interning client leaves.
set -euo pipefail

atoms=(WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE
       _NET_WM_PING _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN)

exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash -c '
    for atom in "${@:2}"; do
        xprop -root -f KELVANE_ATOM 32a -set KELVANE_ATOM "$atom"
    done
    xprop -root -remove KELVANE_ATOM
    eval "$1"
' run-with-display "$(printf '%q ' "$@")" "${atoms[@]}"
