#!/usr/bin/env bash
# The Windows installer under Wine: it shows the program's icon; a silent install (/S) puts the
# program, its licence, the uninstaller, a Start menu entry and an entry under "Apps" with the
# installed size in place; the program started from its Start menu entry shows its window on a
# virtual display under a window manager, keeps its fixed frame when one tries to maximise it,
# draws with the same fonts as when started from another drive, and ends through "Exit"; a silent
# uninstall removes it all and leaves the prefix's files and registry as they were before.
# Usage: windows_installer.sh <setup.exe>   (in $WINEPREFIX)
set -euo pipefail
installer=$(realpath "$1")
source "$(dirname "$0")/../../scripts/virtual-display.sh"
scratch="$work/scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*"; exit 1; }

drive_c="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
# Every file of the prefix but the temporary ones, and the registry's machine and user parts
# but Wine's own keys, where it keeps passing state of its own.
snapshot() {
    find "$drive_c" -path "$drive_c/users/*/Temp" -prune -o -print | sort >"$scratch/$1.files"
    local part key
    for part in machine:HKLM user:HKCU; do
        key=${part#*:}'\Software'
        wine reg export "$key" "$(winepath -w "$scratch/export.reg")" /y >/dev/null
        iconv -f UTF-16 -t UTF-8 "$scratch/export.reg" |
            awk '/^\[/ { wine = /\\Software\\Wine[]\\]/ } !wine' >"$scratch/$1.${part%%:*}.reg"
    done
}

# A Wine server of its own for the install, once any earlier one (the end-to-end run's, tied to
# its display) has ended; persistent, so that it does not end between two of the steps.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
# The prefix's fonts as a new Wine prefix has them, Wine's Tahoma not listed among the system's:
# a font of the current drive's folder would then make the starts below differ.
for font in "Tahoma" "Tahoma Bold"; do
    wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /f \
        /v "$font (TrueType)" </dev/null >/dev/null 2>&1 || true
done
snapshot before
wine "$installer" /S </dev/null >"$scratch/install.log" 2>&1 ||
    fail "the silent install ended with status $?: $(tail -n 20 "$scratch/install.log")"
folder="$drive_c/Program Files/Quorvane"
for file in quorvane.exe LICENSE.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in $folder"
done
cmp -s "$folder/LICENSE.txt" "$(dirname "$0")/../../LICENSE" || fail "LICENSE.txt differs"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane.lnk"
[ -f "$shortcut" ] || fail "no Start menu entry for all users"
entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || fail "no uninstall entry"
grep -q 'QuietUninstallString.*uninstall.exe" /S' <<<"$entry" ||
    fail "the uninstall entry has no silent uninstall: $entry"
# The size that the list of installed programs shows: the installed files', in KiB.
estimated=$(($(awk '$1 == "EstimatedSize" { print $3 }' <<<"$entry")))
installed=$(($(find "$folder" -type f -printf '%s+' | sed 's/+$//')))
[ "$((installed / 1024 - estimated))" -ge 0 ] && [ "$((installed / 1024 - estimated))" -le 1 ] ||
    fail "the uninstall entry's size is $estimated KiB, not $((installed / 1024)) KiB"
# The installer shows the program's icon: every image of quorvane.ico is among its resources.
python3 - "$(dirname "$0")/../../packaging/windows/quorvane.ico" "$installer" <<'PY' ||
import struct, sys
icon, installer = (open(name, "rb").read() for name in sys.argv[1:])
count = struct.unpack_from("<H", icon, 4)[0]
for i in range(count):
    size, offset = struct.unpack_from("<II", icon, 6 + 16 * i + 8)
    if icon[offset:offset + size] not in installer:
        sys.exit(1)
PY
    fail "the installer does not carry the program's icon"

# The program as a user starts it: its Start menu entry, opened by the shell, under a window
# manager. The window keeps its fixed frame when the user double-clicks its title bar, as one
# maximises a window. Its fonts are the system's, whatever drive the program was started from:
# the captions and the status bar drawn when it was started from the Start menu (on C:) are
# those drawn when it was started from a folder of the Linux drive.
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# The captions above the tree and the list, and the buttons and status bar below: nothing there
# changes between two starts.
captions() {
    xdotool mousemove 0 0 # no button under the pointer
    sleep 0.5
    import -window "$window" png:- | convert - -crop 470x16+0+0 +repage "$scratch/$1-top.png"
    import -window "$window" png:- | convert - -crop 842x50+0+463 +repage "$scratch/$1-bottom.png"
}
target='C:\Program Files\Quorvane\quorvane.exe'
wineserver -k 2>/dev/null || true
wineserver -w
start_virtual_display
start_window_manager
start_quorvane WINEDEBUG=-all wine start /wait "$(winepath -w "$shortcut")"
frame=$(frame_of "$window")
framed=$(size "$frame")
xdotool mousemove --window "$frame" 300 8 click --repeat 2 --delay 80 1
sleep 1
[ "$(size "$frame")" = "$framed" ] ||
    fail "a double click on the title bar made the $framed window $(size "$frame")"
xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED && fail "the window was maximised"
captions start-menu
exit_through_button
wineserver -w
cd "$scratch"
start_quorvane WINEDEBUG=-all wine "$target"
captions linux-drive
exit_through_button
wineserver -w
for part in top bottom; do
    compare -metric AE "$scratch/start-menu-$part.png" "$scratch/linux-drive-$part.png" \
        null: 2>/dev/null || fail "the $part captions differ between a start from the Start menu" \
        "and one from the Linux drive: the fonts depend on the current drive"
done

# The uninstaller runs from a copy of itself in the temporary folder and returns at once.
wine "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller did not start"
for _ in $(seq 60); do [ -e "$folder" ] || break; sleep 0.5; done
[ ! -e "$folder" ] || fail "the program's folder is still there: $(ls -A "$folder")"
sleep 1 # the uninstaller's copy ends
snapshot after
diff -u "$scratch/before.files" "$scratch/after.files" || fail "files differ after the uninstall"
for part in machine user; do
    diff -u "$scratch/before.$part.reg" "$scratch/after.$part.reg" ||
        fail "the registry ($part) differs after the uninstall"
done
echo "PASS: the silent install put everything in place; the program started from its Start menu" \
    "entry, kept its fixed $framed frame, drew its captions as when started from the Linux drive" \
    "and ended through Exit with status 0; the uninstall left the prefix as it was"
