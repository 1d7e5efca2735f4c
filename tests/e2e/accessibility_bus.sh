#!/usr/bin/env bash
# The real window on a virtual display with the accessibility bus, read from outside the way a
# screen reader reads it: with the file list's menu open (accessibility_bus.py), or with the
# "Change Times" dialog open (accessibility_change_times.py).
# Usage: accessibility_bus.sh <program> [menu|change-times]; run under dbus-run-session.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$0")

source "$here/../../scripts/virtual-display.sh"

make_demo_desktop
start_virtual_display
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >/dev/null 2>&1 &
bus_pid=$!
trap 'kill $bus_pid 2>/dev/null || true; stop_virtual_display' EXIT
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
    sleep 0.1
done
start_quorvane "${demo_env[@]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program"
click_in_window 282 47 # a file, so that every item of the menu is enabled
if [ "${2:-menu}" = change-times ]; then
    xdotool key ctrl+t
    timeout 10 xdotool search --sync --name '^Change Times$' >/dev/null
    sleep 1
    timeout 30 /usr/bin/python3 "$here/accessibility_change_times.py"
else
    xdotool mousemove --window "$window" 282 47 click 3
    sleep 1
    timeout 30 /usr/bin/python3 "$here/accessibility_bus.py"
fi
