#!/usr/bin/env bash
# Runs a window test on a virtual display under a window manager (openbox), on Qt's X11 platform.
# Usage: under-window-manager.sh TEST [ARG...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/virtual-display.sh"
start_virtual_display
start_window_manager
status=0
env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$@" || status=$?
exit "$status"
