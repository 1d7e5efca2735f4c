#!/usr/bin/env bash
# Makes the Windows installer (NSIS) from the Windows build of the window, which
# scripts/test-windows.sh builds once Qt for Windows is at hand (scripts/build-qt-windows.sh).
# Usage: scripts/package-windows.sh [build-dir]   (default: build-win); the installer,
# quorvane-VERSION-setup.exe, lands there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-win}")"

[ -f "$build/app/quorvane.exe" ] || {
    echo "No $build/app/quorvane.exe: build the Windows window first (scripts/test-windows.sh)" >&2
    exit 1
}
"$root/scripts/install-deps.sh" windows-package

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# The installer carries the program without its symbols.
x86_64-w64-mingw32-strip -o "$build/quorvane-stripped.exe" "$build/app/quorvane.exe"
installer="$build/quorvane-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DPROGRAM="$build/quorvane-stripped.exe" \
    -DLICENSE="$root/LICENSE" -DICON="$root/packaging/windows/quorvane.ico" -DOUTFILE="$installer" "$root/packaging/windows/quorvane.nsi"
echo "Windows installer: $installer"
