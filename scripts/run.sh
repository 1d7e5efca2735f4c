#!/usr/bin/env bash
# Installs what Quorvane needs on Debian 12, builds it in Release and starts it. Where no
# display is available, it runs the window on a virtual display and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --parallel "$(nproc)" --target quorvane

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build-release/app/quorvane
fi
echo "No display here: starting Quorvane on a virtual display instead."
bash scripts/screenshot.sh build-release/app/quorvane quorvane-screenshot.png
