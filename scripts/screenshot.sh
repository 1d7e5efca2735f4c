#!/usr/bin/env bash
# Starts Quorvane on a virtual display, waits until it is ready and saves a screenshot.
# Usage: scripts/screenshot.sh <program> <out.png> [--demo] [--window-manager]
# With --demo the window starts on a desktop of sample files, with one of them selected
# (the README's picture); otherwise on the user's own desktop. With --window-manager the
# window is framed by openbox and the picture includes the frame.
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
demo=""
framed=""
for option in "${@:3}"; do
    case $option in
    --demo) demo=--demo ;;
    --window-manager) framed=yes ;;
    *) echo "unknown option $option" >&2; exit 2 ;;
    esac
done

source "$(dirname "$0")/virtual-display.sh"

run_env=()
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

start_virtual_display
[ -z "$framed" ] || start_window_manager
start_quorvane "${run_env[@]}" "$program"
if [ "$demo" = "--demo" ]; then
    xdotool mousemove --window "$window" 282 47 click 1 # the second file of the list
    sleep 1
fi
shot=$window
[ -z "$framed" ] || shot=$(frame_of "$window")
import -window "$shot" "$out"
echo "Screenshot of the Quorvane window saved to $out"
