#!/usr/bin/env bash
# The real program on a virtual display, driven by real mouse and key input: select a file,
# change its modified date, untick "Normal File" and choose "Hidden", type a new name, press
# "Apply!", then look at the file with the system's own tools, and leave through "Exit".
# Usage: apply_end_to_end.sh <program>
set -euo pipefail
program=$(realpath "$1")

source "$(dirname "$0")/../../scripts/virtual-display.sh"

mkdir -p "$work/home/Desktop"
file="$work/home/Desktop/e2e.txt"
echo "content" > "$file"
if ! setfattr -n user.quorvane-probe -v 1 "$file" 2>/dev/null; then
    echo "SKIP: the temporary folder's file system keeps no user extended attributes"
    exit 0
fi
setfattr -x user.quorvane-probe "$file"

start_virtual_display
start_quorvane HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=C.UTF-8 \
    LC_ALL=C.UTF-8 "$program"

click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; sleep 0.3; }

click 282 27      # the file, first row of the list
click 620 79      # the name box
xdotool key ctrl+a type renamed
click 688 276     # the year of the "Last Modified Time" date
xdotool key Down Down Down Down Down
sleep 0.3
click 515 325     # "Normal File" off, which enables the radio buttons
click 730 345     # "Hidden"
click 656 373     # "Apply!"

renamed="$work/home/Desktop/renamed.txt"
fail() { echo "FAIL: $*"; exit 1; }
year_of() { stat -c %y "$1" 2>/dev/null | cut -c1-4; }
attrib_of() { getfattr --only-values -n user.DOSATTRIB "$1" 2>/dev/null | tr -d '\0' | head -c 3; }
wanted_year=$(( $(date +%Y) - 5 ))
# The change is done once the file has its new name, year and bits (the checks say what not).
for _ in $(seq 100); do
    [ "$(year_of "$renamed")" = "$wanted_year" ] && [ "$(attrib_of "$renamed")" = "0x2" ] && break
    sleep 0.1
done
[ -f "$renamed" ] || fail "no renamed.txt; the folder holds: $(ls -A "$work/home/Desktop")"
[ ! -e "$file" ] || fail "e2e.txt is still there"
[ "$(cat "$renamed")" = "content" ] || fail "the content changed"
year=$(year_of "$renamed")
[ "$year" = "$wanted_year" ] || fail "modified year is $year"
attrib=$(attrib_of "$renamed")
[ "$attrib" = "0x2" ] || fail "user.DOSATTRIB starts with '$attrib', not 0x2"

# Leave as a user does: "Exit", then "Yes" on "Are You Sure?". The program must end with
# status 0, which in the sanitizer build also means without a leak.
click 700 477     # "Exit"
xdotool key y
for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app_pid" 2>/dev/null && fail "the program is still running after Exit and Yes"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the program ended with status $status; its output: $(cat "$work/quorvane.log")"
echo "PASS: renamed.txt is hidden, modified in $year, content intact; Exit ended the program"
