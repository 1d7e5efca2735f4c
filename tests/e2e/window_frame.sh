#!/usr/bin/env bash
# The real program under a window manager (openbox, frame extents 1,1,20,1): the window's
# outer size, frame included, is 840 x 536 and stays so when the user tries to maximise it, and
# the status bar lies at the bottom of it.
# Usage: window_frame.sh <program>
set -euo pipefail
program=$(realpath "$1")

source "$(dirname "$0")/../../scripts/virtual-display.sh"

mkdir -p "$work/home/Desktop"
start_virtual_display
start_window_manager
start_quorvane HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=C.UTF-8 "$program"

fail() { echo "FAIL: $*"; exit 1; }
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
frame=$(frame_of "$window")
[ "$frame" != "$window" ] || fail "the window manager put no frame around the window"
[ "$(size "$frame")" = "840x536" ] || fail "outer size $(size "$frame"), not 840x536"
# A double click on the title bar, as one maximises a window, leaves the fixed frame alone (the
# Windows build's installer check does the same under Wine).
xdotool mousemove --window "$frame" 300 8 click --repeat 2 --delay 80 1
sleep 1 # nothing must change: the time the window manager takes to act on a double click
[ "$(size "$frame")" = "840x536" ] || fail "a double click on the title bar made it $(size "$frame")"

# The status bar's panel 0 reads "Ready" at the client area's bottom left: its text is dark
# on the bar's light background, in the bottom 22 rows.
client=$(size "$window")
height=${client#*x}
dark_rows() {
    import -window "$window" png:- | convert - -crop "120x$2+0+$1" +repage -colorspace Gray \
        -threshold 40% -format '%[fx:int(h*w*(1-mean))]' info:
}
[ "$(dark_rows $((height - 22)) 22)" -gt 0 ] || fail "no status text at the bottom of $client"
echo "PASS: frame 840x536, client $client, status bar at the bottom"
