#!/usr/bin/env bash
# Starts Quorvane on a virtual display, waits until it is ready and saves a screenshot.
# Usage: scripts/screenshot.sh <program> <out.png> [desktop folder]
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
desktop=${3:-}

runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

# Xvfb picks a free display number and tells it on fd 3.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

env XDG_RUNTIME_DIR="$runtime" ${desktop:+XDG_DESKTOP_DIR="$desktop"} "$program" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
sleep 2 # the list fills and the status bar says "Ready"
import -window "$window" "$out"
echo "Screenshot of the Quorvane window saved to $out"
