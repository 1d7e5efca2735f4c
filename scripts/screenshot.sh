#!/usr/bin/env bash
# Starts Quorvane on a virtual display, waits until it is ready and saves a screenshot.
# Usage: scripts/screenshot.sh <program> <out.png> [--demo]
# With --demo the window starts on a desktop of sample files, with one of them selected
# (the README's picture); otherwise on the user's own desktop.
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
demo=${3:-}

work=$(mktemp -d)
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"

run_env=(XDG_RUNTIME_DIR="$work/runtime")
if [ "$demo" = "--demo" ]; then
    desktop="$work/home/Desktop"
    mkdir -p "$desktop/Photos" "$desktop/Projects" "$desktop/.cache"
    for name in archive.zip budget.xls disk.iso index.html main.cpp notes.txt photo.png \
        report.doc setup.exe song.mp3; do
        head -c 2500 /dev/zero > "$desktop/$name"
    done
    touch -d "2023-05-04 10:11:12.345" "$desktop/budget.xls"
    run_env+=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=C.UTF-8)
fi

# Xvfb picks a free display number and tells it on fd 3.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

env "${run_env[@]}" "$program" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
sleep 2 # the list fills and the status bar says "Ready"
if [ "$demo" = "--demo" ]; then
    xdotool mousemove --window "$window" 282 47 click 1 # the second file of the list
    sleep 1
fi
import -window "$window" "$out"
echo "Screenshot of the Quorvane window saved to $out"
