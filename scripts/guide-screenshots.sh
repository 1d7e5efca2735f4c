#!/usr/bin/env bash
# Takes the user guide's pictures of each tab from the real program on a virtual display, on
# a demo desktop that it makes in a scratch folder. Re-run it whenever the window changes.
# Usage: scripts/guide-screenshots.sh <program> [out-dir]   (default: docs/guide)
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "${2:-$(dirname "$0")/../docs/guide}")
mkdir -p "$out"

source "$(dirname "$0")/virtual-display.sh"

make_demo_desktop
# The originals of two of the files the Change Times pictures work on; the third is a folder.
mkdir -p "$work/originals/photo.png"
for name in budget.xls main.cpp; do
    head -c 2500 /dev/zero >"$work/originals/$name"
done
touch -d "2019-03-02 08:15:00.250" "$work/originals/budget.xls"
touch -d "2018-11-20 17:42:09.500" "$work/originals/main.cpp"
start_virtual_display
start_quorvane "${demo_env[@]}" "$program"

shoot() {
    import -window "$window" "$out/$1"
    echo "saved $out/$1"
}

click_in_window 282 47 # budget.xls, the second file of the list
shoot single-file.png

click_in_window 606 26         # the "Multiple Files" tab
click_in_window 282 107 ctrl   # main.cpp, added to the selection
click_in_window 282 147 ctrl   # photo.png
shoot multiple-files.png

# "Change Times..." for the three selected files, shifted by one hour and a half.
xdotool key ctrl+t
sleep 1
dialog=$(timeout 10 xdotool search --sync --name '^Change Times$' | head -n 1)
shoot_dialog() {
    sleep 1
    import -window "$dialog" "$out/$1"
    echo "saved $out/$1"
}
xdotool key --delay 300 alt+f Tab Tab Up Tab 3 0
shoot_dialog change-times.png
# The other ways on the same files: the date taken (none of them holds one), the creation time
# copied from the modified time, and the times of budget.xls typed as the reference file.
xdotool key --delay 300 alt+d
shoot_dialog change-times-date-taken.png
xdotool key --delay 300 alt+o alt+m alt+c
shoot_dialog change-times-copy.png
xdotool key --delay 300 alt+c alt+m alt+r Tab
xdotool type --delay 20 "$work/home/Desktop/budget.xls"
shoot_dialog change-times-reference.png
# Each file the times of its original, of the same name in another folder.
xdotool key --delay 300 alt+h Tab
xdotool type --delay 20 "$work/originals"
shoot_dialog change-times-matching.png
xdotool key Escape

click_in_window 684 26         # the "Folders" tab
click_in_window 66 98          # the Photos folder in the tree
shoot folders.png

# The dates in the names of a phone's pictures, a chat app's video and a screenshot, put in the
# Photos folder the list now shows; all of them selected.
for name in IMG_20210314_101112.jpg PXL_20250711_154426209.mp4 VID-20220121-WA0001.mp4 \
    Screenshot_2023-04-15-14-30-22.png; do
    head -c 2500 /dev/zero >"$work/home/Desktop/Photos/$name"
done
sleep 2
click_in_window 282 27
xdotool key ctrl+a ctrl+t
sleep 1
dialog=$(timeout 10 xdotool search --sync --name '^Change Times$' | head -n 1)
xdotool key --delay 300 alt+n
shoot_dialog change-times-file-name.png
xdotool key Escape

# "Change Times..." on a folder of the tree (Ctrl+T there): the Projects folder with two folders
# below, its files and folders shifted by an hour, the folders taking the newest inside.
projects="$work/home/Desktop/Projects"
mkdir -p "$projects/site/images" "$projects/tools"
for name in plan.txt site/index.html site/style.css site/images/logo.png tools/build.sh; do
    head -c 1200 /dev/zero >"$projects/$name"
done
touch -d "2024-02-10 09:15:00" "$projects"/plan.txt "$projects"/site/* "$projects"/tools/*
touch -d "2024-02-12 17:40:00" "$projects/site/images/logo.png"
click_in_window 66 116         # the Projects folder in the tree
xdotool key ctrl+t
sleep 1
dialog=$(timeout 10 xdotool search --sync --name '^Change Times$' | head -n 1)
xdotool key --delay 300 alt+i alt+t alt+g Down alt+f Tab Tab Up
shoot_dialog change-times-tree.png
xdotool key Escape

