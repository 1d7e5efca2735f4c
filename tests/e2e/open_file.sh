#!/usr/bin/env bash
# "Open Selected File" in the real window on a virtual display (the headless platform opens
# nothing): with no opener on the PATH a box says so; with one, the opener gets the file and no
# box shows; when the opener fails (it ends with a status other than 0, as xdg-open does when the
# file's program cannot start), a box says so. The openers here are scripts that note what they
# were asked to open.
# Usage: open_file.sh <program>
set -euo pipefail
program=$(realpath "$1")

source "$(dirname "$0")/../../scripts/virtual-display.sh"

mkdir -p "$work/home/Desktop" "$work/no-opener" "$work/opener" "$work/failing-opener"
file="$work/home/Desktop/notes.txt"
echo "content" >"$file"
printf '#!/bin/sh\necho "$@" >"%s"\n' "$work/opened" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
printf '#!/bin/sh\necho "$@" >"%s"\nexit 4\n' "$work/opened" >"$work/failing-opener/xdg-open"
chmod +x "$work/failing-opener/xdg-open"

fail() { echo "FAIL: $*"; exit 1; }
windows() { xdotool search --onlyvisible --name '^Quorvane$' | wc -l; }

start_virtual_display
# open_with PATH: starts the window with that PATH, selects the file and presses the button.
open_with() {
    start_quorvane PATH="$1" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        LANG=C.UTF-8 LC_ALL=C.UTF-8 "$program"
    click_in_window 282 27  # the file, first row of the list
    click_in_window 656 402 # "Open Selected File"
}
stop_quorvane() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

open_with "$work/no-opener"
[ "$(windows)" = 2 ] || fail "no box beside the window when no program can open the file"
xdotool key Return
wait_for_no_box || fail "the box did not close on Enter"
stop_quorvane
echo "PASS: with no opener a box says so"

open_with "$work/opener"
[ "$(windows)" = 1 ] || fail "a box showed although the opener started"
[ "$(cat "$work/opened" 2>/dev/null)" = "file://$file" ] ||
    fail "the opener was asked for '$(cat "$work/opened" 2>/dev/null)', not file://$file"
stop_quorvane
echo "PASS: the opener got file://$file and no box showed"

rm -f "$work/opened"
open_with "$work/failing-opener"
[ "$(cat "$work/opened" 2>/dev/null)" = "file://$file" ] || fail "the failing opener was not asked"
[ "$(windows)" = 2 ] || fail "no box said that the opener failed"
stop_quorvane
echo "PASS: a box said that the opener ended with status 4"
