#!/usr/bin/env bash
# Cross-builds the file services and their tests for Windows and runs the tests under Wine,
# headless. Usage: scripts/test-windows.sh [build-dir]   (default: build-win)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-win}")"

# Wine's prefix lives in the build tree, never in the home folder.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
export DISPLAY=
mkdir -p "$WINEPREFIX"

# One persistent server for all tests; otherwise every test pays for a start of Wine.
wineserver -p
trap 'wineserver -k || true' EXIT
wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DQUORVANE_FS_ONLY=ON
cmake --build "$build"

cd "$build"
ctest --output-on-failure --timeout 300 </dev/null
