#!/usr/bin/env bash
# Builds a static Release Qt for 64-bit Windows (Core, Gui, Widgets, Test, the windows and
# offscreen platform plugins) and giflib, from Debian's own source packages, with mingw-w64, and
# installs them into a cache outside the checkout. Nothing is done when that cache is complete.
# Usage: scripts/build-qt-windows.sh [--prefix]
#   --prefix  only prints the folder Qt is (or would be) installed in, and succeeds only when it
#             is complete there
# The Qt build runs at the lowest priority with QUORVANE_QT_JOBS jobs (default: the machine's
# cores, at most 6, since build machines are shared). Each step's time is printed and kept in
# the cache's marker.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
qt_version=6.4.2
qt_package="qt6-base=6.4.2+dfsg-10"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quorvane"
prefix="$cache/qt-$qt_version-mingw"
marker="$prefix/.complete"
work="$cache/qt-$qt_version-mingw-work"
cores=$(nproc)
jobs="${QUORVANE_QT_JOBS:-$((cores < 6 ? cores : 6))}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "QUORVANE_QT_JOBS must be a positive number of jobs, not '$jobs'" >&2
    exit 2
fi

if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exec test -f "$marker"
fi
if [ -f "$marker" ]; then
    echo "Qt for Windows is ready in $prefix"
    exit 0
fi

"$root/scripts/install-deps.sh" windows-qt

source "$root/scripts/timed-steps.sh"

if [ ! -d "$work/src" ] || ! ls -d "$work"/src/qt6-base-* >/dev/null 2>&1 ||
    ! ls -d "$work"/src/giflib-* >/dev/null 2>&1; then
    rm -rf "$work/src"
    step "fetching the sources" "$root/scripts/debian-sources.sh" "$work" "$qt_package" giflib
fi

qt_source=$(ls -d "$work"/src/qt6-base-*/)
gif_source=$(ls -d "$work"/src/giflib-*/)
toolchain="$root/cmake/mingw-w64.cmake"
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"

# giflib: the library's own sources (as its Makefile lists them), archived statically.
build_giflib() {
    local gif_build="$work/giflib-build" source
    rm -rf "$gif_build" && mkdir -p "$gif_build"
    for source in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray \
        quantize; do
        x86_64-w64-mingw32-gcc-posix -O2 -c "$gif_source/$source.c" -o "$gif_build/$source.o"
    done
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libgif.a" "$gif_build"/*.o
    cp "$gif_source/gif_lib.h" "$prefix/include/"
}
step "giflib" build_giflib

# Qt. OpenGL is turned off through its input, which also turns off dynamic GL: with only the
# feature off, the windows plugin still wants the dynamic GL context and does not compile.
# Debian's tarball lacks the Wintab headers, hence no tablet events. Every third-party library is
# Qt's bundled one and pkg-config sees nothing, so nothing of the Linux system leaks in.
qt_build="$work/qtbase-build"
rm -rf "$qt_build"
PKG_CONFIG_LIBDIR=/nonexistent step "configuring Qt" cmake -S "$qt_source" -B "$qt_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
# The machine is shared: the lowest priority.
step "building Qt with $jobs jobs" nice -n 19 cmake --build "$qt_build" --parallel "$jobs"
step "installing Qt" cmake --install "$qt_build"

# Written last: an interrupted build leaves no marker and is redone from the start. The sources
# and the build tree (3 GB) are not needed any more.
{
    echo "Qt $qt_version from $qt_package, built on $(date -u +%F), $cores cores:"
    printf '  %s\n' "${times[@]}"
} >"$marker"
rm -rf "$work"
echo "Qt for Windows is ready in $prefix:"
cat "$marker"
