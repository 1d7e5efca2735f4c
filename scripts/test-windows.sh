#!/usr/bin/env bash
# Cross-builds the file services and their tests for Windows and runs the tests under Wine,
# headless. With Qt for Windows at hand (scripts/build-qt-windows.sh), the window is built as well:
# its tests run under Wine too, the real quorvane.exe is driven on a virtual display, and its
# installer is installed and uninstalled.
# Usage: scripts/test-windows.sh [build-dir]   (default: build-win)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-win}")"

# Wine turns file names into bytes through the locale's character set: under the C locale (no
# LANG, as on a fresh system) a name outside ASCII cannot be made. C.UTF-8 always exists.
export LC_ALL=C.UTF-8
# Wine's prefix lives in the build tree, never in the home folder.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No menu entries or file associations of the prefix's programs on the Linux desktop either.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"
export DISPLAY=
mkdir -p "$WINEPREFIX"

# One persistent server for all tests; otherwise every test pays for a start of Wine.
wineserver -p
trap 'wineserver -k || true' EXIT
wine cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
# Windows lists Tahoma among its fonts, where Qt's DirectWrite drawing looks for it; a new Wine
# prefix draws its own Tahoma for GDI but lists it nowhere: it is listed as Windows lists it.
for font in "Tahoma:tahoma" "Tahoma Bold:tahomabd"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /f \
        /v "${font%%:*} (TrueType)" /d "$(winepath -w "/usr/share/wine/fonts/${font#*:}.ttf")" \
        </dev/null >/dev/null 2>&1
done

# libexiv2 for Windows takes under a minute to build: it is built here when it is missing.
"$root/scripts/build-exiv2-windows.sh"
exiv2=$("$root/scripts/build-exiv2-windows.sh" --prefix)

window=""
if qt=$("$root/scripts/build-qt-windows.sh" --prefix); then
    window=yes
    scope=(-DQUORVANE_FS_ONLY=OFF -DCMAKE_PREFIX_PATH="$qt;$exiv2" -DQT_HOST_PATH=/usr
        -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_BENCHMARKS=OFF)
    # The window's tests start on the shell's Desktop, which Wine links to the home folder: an
    # empty folder of the build tree instead.
    mkdir -p "$build/wine-desktop"
    for desktop in "$WINEPREFIX"/drive_c/users/*/Desktop; do
        if [ -L "$desktop" ]; then ln -sfn "$build/wine-desktop" "$desktop"; fi
    done
else
    echo "The Windows window was not built: there is no Qt for Windows in $qt" \
        "(bash scripts/build-qt-windows.sh makes it: 4 minutes with 6 jobs on 15 cores, about 40 on 2)."
    scope=(-DQUORVANE_FS_ONLY=ON -DCMAKE_PREFIX_PATH="$exiv2")
fi
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" "${scope[@]}"
# The machine is shared: as many jobs as it has cores, at most 6.
cores=$(nproc)
cmake --build "$build" --parallel "$((cores < 6 ? cores : 6))"

cd "$build"
ctest --output-on-failure --timeout 300 </dev/null

if [ -n "$window" ]; then
    # The window needs a display: a Wine server of its own, started on it.
    wineserver -k && wineserver -w
    "$root/tests/e2e/windows_end_to_end.sh" "$build/app/quorvane.exe"
    # The installer, installed and uninstalled silently.
    installer=$("$root/scripts/package-windows.sh" "$build" | sed -n 's/^Windows installer: //p')
    "$root/tests/packaging/windows_installer.sh" "$installer"
fi
