#!/usr/bin/env bash
# Builds a static Release libexiv2 for 64-bit Windows, with the expat (XMP) and zlib (PNG) it
# needs, from Debian's own source packages, with mingw-w64, and installs them into a cache
# outside the checkout. Nothing is done when that cache is complete.
# Usage: scripts/build-exiv2-windows.sh [--prefix]
#   --prefix  only prints the folder it is (or would be) installed in, and succeeds only when it
#             is complete there
# Each step's time is printed and kept in the cache's marker, with the packages' versions.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quorvane"
prefix="$cache/exiv2-0.27-mingw"
marker="$prefix/.complete"
work="$cache/exiv2-0.27-mingw-work"
cores=$(nproc)
jobs=$((cores < 6 ? cores : 6))

if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exec test -f "$marker"
fi
if [ -f "$marker" ]; then
    echo "libexiv2 for Windows is ready in $prefix"
    exit 0
fi

"$root/scripts/install-deps.sh" windows-qt
source "$root/scripts/timed-steps.sh"

rm -rf "$work" "$prefix"
# Debian 12's own: the 0.27 series, whose API the program uses.
step "fetching the sources" "$root/scripts/debian-sources.sh" "$work" "exiv2/bookworm" expat zlib
exiv2_source=$(ls -d "$work"/src/exiv2-*/)
expat_source=$(ls -d "$work"/src/expat-*/)
zlib_source=$(ls -d "$work"/src/zlib-*/)
toolchain="$root/cmake/mingw-w64.cmake"
mkdir -p "$prefix/include" "$prefix/lib"

# zlib: the library's own sources, archived statically.
build_zlib() {
    local build="$work/zlib-build" source
    mkdir -p "$build"
    for source in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
        inflate inftrees trees uncompr zutil; do
        x86_64-w64-mingw32-gcc-posix -O2 -c "$zlib_source/$source.c" -o "$build/$source.o"
    done
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libz.a" "$build"/*.o
    cp "$zlib_source/zlib.h" "$zlib_source/zconf.h" "$prefix/include/"
}
step "zlib" build_zlib

# expat: the library's three sources, with the configuration Debian's own build gives them
# (its patches test XML_DTD for 1, which the CMake build leaves empty).
build_expat() {
    local build="$work/expat-build" source
    mkdir -p "$build"
    printf '#define %s\n' "XML_DTD 1" "XML_NS 1" "XML_CONTEXT_BYTES 1024" "BYTEORDER 1234" \
        >"$build/expat_config.h"
    for source in xmlparse xmlrole xmltok; do
        x86_64-w64-mingw32-gcc-posix -O2 -DXML_STATIC -I"$build" \
            -c "$expat_source/expat/lib/$source.c" -o "$build/$source.o"
    done
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libexpat.a" "$build"/*.o
    cp "$expat_source/expat/lib/expat.h" "$expat_source/expat/lib/expat_external.h" \
        "$prefix/include/"
}
step "expat" build_expat

# Debian's choices (BMFF for HEIF and AVIF, video) but no translations, no network reading, no
# command-line program. expat and zlib are found in the cache only: pkg-config sees nothing of
# the Linux system.
build_exiv2() {
    PKG_CONFIG_LIBDIR=/nonexistent cmake -G Ninja -S "$exiv2_source" -B "$work/exiv2-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DEXIV2_ENABLE_BMFF=ON \
        -DEXIV2_ENABLE_VIDEO=ON -DEXIV2_ENABLE_NLS=OFF -DEXIV2_ENABLE_WEBREADY=OFF \
        -DEXIV2_BUILD_SAMPLES=OFF -DEXIV2_BUILD_EXIV2_COMMAND=OFF \
        -DCMAKE_CXX_FLAGS="-DXML_STATIC -Wno-deprecated-declarations" >/dev/null
    nice -n 19 cmake --build "$work/exiv2-build" --parallel "$jobs"
    cmake --install "$work/exiv2-build" >/dev/null
}
step "libexiv2 with $jobs jobs" build_exiv2

# The library's manual pages are not needed.
rm -rf "$prefix/share"
# Written last: an interrupted build leaves no marker and is redone from the start.
{
    echo "libexiv2 for Windows from $(basename "$exiv2_source"), $(basename "$expat_source")" \
        "and $(basename "$zlib_source"), built on $(date -u +%F), $cores cores:"
    printf '  %s\n' "${times[@]}"
} >"$marker"
rm -rf "$work"
echo "libexiv2 for Windows is ready in $prefix ($(du -sh "$prefix" | cut -f1)):"
cat "$marker"
