#!/usr/bin/env bash
# The Windows build under Wine on a virtual display, driven by real mouse and key input, as the
# Linux build is in apply_end_to_end.sh: the window shows, titled "Quorvane", at the layout's
# size; "Open Selected File" opens a file in the program registered for it; the Properties
# button says that Wine has no such dialog; a file on the
# shell's Desktop, selected, shows its own times; five years off its modified date, "Hidden", a
# new name and "Apply!" change it, as Linux sees it; "System File" on the "Multiple Files" tab
# changes both selected files; "Hidden Folder" on the "Folders" tab changes the folder chosen in
# the tree, and "Undo Last Change" (Ctrl+Z) takes it back; its icon is saved as an .ico file;
# "Exit" asks, and "Yes" ends the program with status 0. Looking changes nothing: the Desktop's
# folders keep their last-access time through start-up, the tree's reads and every "Apply!".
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
# For the "Multiple Files" tab, after those two in the list; a folder for the "Folders" tab.
echo "one" >"$desktop/x1.txt"
echo "two" >"$desktop/x2.txt"
mkdir "$desktop/folder" "$desktop/untouched"
echo "inside" >"$desktop/untouched/inside.txt"
# Last accessed long before their last change, so that every read of them would mark them.
long_ago=$(date -u -d "2001-02-03 12:00:00" +%s)
touch -a -d "@$long_ago" "$desktop/folder" "$desktop/untouched"

start_virtual_display
start_quorvane_under_wine "$desktop" "$program"

fail() { echo "FAIL: $*"; exit 1; }
# kept_access WHEN: each of the Desktop's folders still has its last access of long ago.
kept_access() {
    for folder in "$desktop/folder" "$desktop/untouched"; do
        [ "$(stat -c %X "$folder")" = "$long_ago" ] ||
            fail "$1 moved the last access of $(basename "$folder") to $(date -u -d "@$(stat -c %X "$folder")")"
    done
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.4; }
ctrl_click() { xdotool keydown ctrl; click "$@"; xdotool keyup ctrl; }
# Wine keeps hidden and system in the same extended attribute as Samba and the Linux build.
dos_attrib() { getfattr --only-values -n user.DOSATTRIB "$1" 2>/dev/null | tr -d '\0'; }
# wait_for_box TITLE: the first visible window of that title besides the main one, within ten
# seconds.
wait_for_box() {
    for _ in $(seq 40); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$window" | head -n 1 &&
            return 0
        sleep 0.25
    done
}
# click_until_gone BOX X Y: with no window manager, Wine hands a newly shown box the clicks only
# after a moment and a click of its own, so the button at X Y of BOX is clicked until it goes.
click_until_gone() {
    xdotool mousemove --window "$1" "$2" "$3"
    for _ in $(seq 10); do
        sleep 0.5
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
        xdotool click 1
    done
    fail "the box $(xdotool getwindowname "$1") did not go"
}

# With no window manager, Wine leaves the title bar to one and shows the client area. Qt counts
# the frame Wine gives the fixed dialog border in the window (a 22-pixel caption, and borders of
# -1 pixel that the client area overlaps) and makes the client area the rest of the layout's
# 840 x 536.
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "842x515" ] || fail "the client area is $size, not 842x515"
kept_access "starting on the Desktop"

# "Open Selected File" starts the program the shell has for the file: Notepad shows it.
click 282 45 # notes.ini, second row of the list
click 656 402 # "Open Selected File"
notepad=$(timeout 20 xdotool search --sync --onlyvisible --name '^notes.ini - Notepad$' | head -n 1)
[ -n "$notepad" ] || fail "Open Selected File showed no Notepad with notes.ini"
xdotool windowclose "$notepad"
for _ in $(seq 40); do xdotool search --onlyvisible --name Notepad >/dev/null || break; sleep 0.25; done

# "Open Properties Dialog For Selected File" asks the shell, and Wine has no such dialog: the
# program says so.
click 656 441 # "Open Properties Dialog For Selected File"
told=$(wait_for_box '^Quorvane$')
[ -n "$told" ] || fail "the Properties button neither showed a dialog nor said why"
click_until_gone "$told" 160 46 # "OK" of "No Properties dialog is available."

# "Multiple Files": x1.txt and x2.txt selected, "Normal File" off, "System File", "Apply!", and
# "Yes" on the warning that it changes every selected file.
click 606 26 # the "Multiple Files" tab
click 282 67 # x1.txt, third row
ctrl_click 282 87 # x2.txt, fourth row
click 515 325 # "Normal File" off
click 730 323 # "System File"
click 656 373 # "Apply!"
warning=$(wait_for_box '^Warning$')
[ -n "$warning" ] || fail "Multiple Files applied without a warning"
click_until_gone "$warning" 249 73 # "Yes"
sleep 1
for name in x1.txt x2.txt; do
    [ "$(dos_attrib "$desktop/$name")" = "0x4" ] ||
        fail "$name: user.DOSATTRIB is '$(dos_attrib "$desktop/$name")', not 0x4 (system)"
done
kept_access "Apply! on Multiple Files"

click 520 26 # the "Single File" tab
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
[ "$(dos_attrib "$renamed")" = "0x2" ] ||
    fail "renamed.txt: user.DOSATTRIB is '$(dos_attrib "$renamed")', not 0x2 (hidden)"

# "Folders": the Desktop's folder, below the tree's Desktop, Home and Computer.
click 684 26 # the "Folders" tab
click 66 80 # "folder" in the tree
click 501 349 # "Normal Folder" off
click 725 371 # "Hidden Folder"
click 654 409 # "Apply!"
sleep 1
[ "$(dos_attrib "$desktop/folder")" = "0x2" ] ||
    fail "folder: user.DOSATTRIB is '$(dos_attrib "$desktop/folder")', not 0x2 (hidden)"
kept_access "Apply! on Folders and the tree's reads after it"
# The folder is as the change left it, its last access included, so the change can be undone.
xdotool key ctrl+z
sleep 1
refused=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
[ -z "$refused" ] || fail "Undo Last Change of the folder's change was refused"
[ -z "$(dos_attrib "$desktop/folder")" ] ||
    fail "after Undo Last Change the folder's user.DOSATTRIB is '$(dos_attrib "$desktop/folder")'"
kept_access "Undo Last Change"

# Its icon through "Save Icon To Image File": the typed extension decides the format.
icon="$work/folder.ico"
click 687 104 # "Save Icon To Image File"
[ -n "$(wait_for_box '^Save As$')" ] || fail "Save Icon To Image File showed no dialog"
# The dialog opens under the pointer, its name field taking the keys.
xdotool type "$(winepath -w "$icon" 2>/dev/null)"
xdotool key Return
for _ in $(seq 20); do [ -s "$icon" ] && break; sleep 0.25; done
[ -s "$icon" ] || fail "Save Icon To Image File saved no $icon"
format=$(identify -format '%m %wx%h\n' "$icon" 2>/dev/null | head -n 1)
[[ $format == "ICO "* ]] || fail "the saved icon is not an .ico file: $(file -b "$icon")"

exit_through_button
echo "PASS: 842x515 client area; Notepad opened notes.ini; no Properties dialog, and said; x1.txt and x2.txt are system;" \
    "renamed.txt is hidden, modified 2006-06-15 10:20:30, content intact; the folder was hidden" \
    "and that undone, and its icon saved as an .ico file ($format); the Desktop's folders kept" \
    "their last access; Exit asked and ended the program with status 0"
