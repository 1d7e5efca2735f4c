#!/usr/bin/env bash
# Installs what Quorvane needs to build and run on Debian 12, builds it in Release and starts
# it. Where no display is available, it runs the window on a virtual display, on a small demo
# folder that it makes (never your own files), and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=display
bash scripts/install-deps.sh $headless
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCHMARKS=OFF
cmake --build build-release --parallel "$(nproc)" --target quorvane

if [ -z "$headless" ]; then
    exec build-release/app/quorvane
fi
echo "No display here: starting Quorvane on a virtual display, on a demo folder, instead."
bash scripts/screenshot.sh build-release/app/quorvane quorvane-screenshot.png
