#!/usr/bin/env bash
# Builds Quorvane and runs every test: the Linux build under CTest, then the Windows
# build of the file services under Wine. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

# What testing needs on top of building and running, installed only when missing.
bash scripts/install-deps.sh test

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

status=0
if [ -x scripts/test-windows.sh ]; then
    scripts/test-windows.sh || status=$?
fi
bash scripts/fuzz.sh || status=$?
(cd "$build" && ctest --output-on-failure --timeout 600) || status=$?
exit $status
