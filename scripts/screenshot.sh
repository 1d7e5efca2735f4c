#!/usr/bin/env bash
# Starts Quorvane on a virtual display, on a demo desktop of sample files that it makes in a
# scratch folder (never the user's own home), selects one file and saves a screenshot.
# Usage: scripts/screenshot.sh <program> <out.png> [--window-manager]
# With --window-manager the window is framed by openbox and the picture includes the frame. A
# program ending in .exe is the Windows build, run under Wine.
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
framed=""
for option in "${@:3}"; do
    case $option in
    --window-manager) framed=yes ;;
    --demo) ;; # the demo desktop is always used
    *) echo "unknown option $option" >&2; exit 2 ;;
    esac
done

source "$(dirname "$0")/virtual-display.sh"

make_demo_desktop
start_virtual_display
[ -z "$framed" ] || start_window_manager
if [[ $program == *.exe ]]; then
    # The Windows build (scripts/test-windows.sh), under Wine in its build tree's prefix.
    export WINEPREFIX=${WINEPREFIX:-$(dirname "$program")/../wineprefix}
    start_quorvane_under_wine "$work/home/Desktop" "$program"
else
    start_quorvane "${demo_env[@]}" "$program"
fi
click_in_window 282 47 # the second file of the list
shot=$window
[ -z "$framed" ] || shot=$(frame_of "$window")
import -window "$shot" "$out"
echo "Screenshot of the Quorvane window on a demo folder saved to $out"
