#!/usr/bin/env bash
# Starts Quorvane on a virtual display, on a demo desktop of sample files that it makes in a
# scratch folder (never the user's own home), selects one file and saves a screenshot.
# Usage: scripts/screenshot.sh <program> <out.png>
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")

source "$(dirname "$0")/virtual-display.sh"

make_demo_desktop
start_virtual_display
start_quorvane "${demo_env[@]}" "$program"
click_in_window 282 47 # the second file of the list
import -window "$window" "$out"
echo "Screenshot of the Quorvane window on a demo folder saved to $out"
