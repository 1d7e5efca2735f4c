#!/usr/bin/env bash
# The Windows build under Wine on a virtual display, driven by real mouse and key input, as the
# Linux build is in apply_end_to_end.sh: the window shows, titled "Quorvane", at the layout's
# size; "Open Selected File" opens a file in the program registered for it; a file on the
# shell's Desktop, selected, shows its own times; five years off its modified date, "Hidden", a
# new name and "Apply!" change it, as Linux sees it;
# "Exit" asks, and "Yes" ends the program with status 0.
# Usage: windows_end_to_end.sh <quorvane.exe>   (in $WINEPREFIX, with no Wine server running)
set -euo pipefail
program=$(realpath "$1")

source "$(dirname "$0")/../../scripts/virtual-display.sh"

# Wine and Linux in one time zone: the window shows the file's date as Linux states it.
export TZ=UTC
desktop="$work/Desktop"
mkdir -p "$desktop"
file="$desktop/e2e.txt"
echo "content" >"$file"
touch -d "2011-06-15 10:20:30" "$file"
# Wine's Notepad is the program registered for settings files.
echo "[quorvane]" >"$desktop/notes.ini"

start_virtual_display
start_quorvane_under_wine "$desktop" "$program"

fail() { echo "FAIL: $*"; exit 1; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.4; }

# With no window manager, Wine leaves the title bar to one and shows the client area. Qt counts
# Wine's 23-pixel caption in the window and makes the client area the rest of the layout's
# 840 x 536.
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "840x513" ] || fail "the client area is $size, not 840x513"

# "Open Selected File" starts the program the shell has for the file: Notepad shows it.
click 282 45 # notes.ini, second row of the list
click 656 402 # "Open Selected File"
notepad=$(timeout 20 xdotool search --sync --onlyvisible --name '^notes.ini - Notepad$' | head -n 1)
[ -n "$notepad" ] || fail "Open Selected File showed no Notepad with notes.ini"
xdotool windowclose "$notepad"
for _ in $(seq 40); do xdotool search --onlyvisible --name Notepad >/dev/null || break; sleep 0.25; done

click 282 27 # e2e.txt, first row of the list
sleep 1
# The panel's times are the file's own: after five years off the modified date's year (the
# date's last part), Linux reads back 2006 with the month, day and time kept.
click 620 79 # the name box
xdotool key ctrl+a type renamed
click 675 276 # the "Last Modified Time" date
xdotool key End Down Down Down Down Down
click 515 325 # "Normal File" off, which enables the radio buttons
click 730 345 # "Hidden"
click 656 373 # "Apply!"
sleep 1

renamed="$desktop/renamed.txt"
[ -f "$renamed" ] || fail "no renamed.txt; the folder holds: $(ls -A "$desktop")"
[ ! -e "$file" ] || fail "e2e.txt is still there"
[ "$(cat "$renamed")" = "content" ] || fail "the content changed"
modified=$(date -u -r "$renamed" '+%F %T')
[ "$modified" = "2006-06-15 10:20:30" ] || fail "modified $modified, not 2006-06-15 10:20:30"
# Wine keeps hidden in the same extended attribute as Samba and the Linux build.
attrib=$(getfattr --only-values -n user.DOSATTRIB "$renamed" 2>/dev/null | tr -d '\0')
[ "$attrib" = "0x2" ] || fail "user.DOSATTRIB is '$attrib', not 0x2"

# Leave as a user does: "Exit", then "Yes" on "Are You Sure?".
click 700 477 # "Exit"
timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' >/dev/null ||
    fail "Exit asked nothing"
xdotool key y
for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app_pid" 2>/dev/null && fail "the program is still running after Exit and Yes"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the program ended with status $status; its output: $(cat "$work/quorvane.log")"
echo "PASS: 840x513 client area; Notepad opened notes.ini; renamed.txt is hidden, modified" \
    "2006-06-15 10:20:30, content intact; Exit asked and ended the program with status 0"
