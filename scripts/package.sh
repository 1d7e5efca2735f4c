#!/usr/bin/env bash
# Builds the Debian package from a Release build without tests and benchmarks.
# Usage: scripts/package.sh [build-dir]   (default: build-package); the .deb lands there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

bash scripts/install-deps.sh package
# Debian's hardening flags, all of them (stack protector, fortified functions, read-only
# relocations bound at start-up); the Release options come after them and keep -O3. Given as
# cache entries, so that they also reach a build folder configured before.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB)
