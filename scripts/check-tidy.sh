#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own sources and headers, as
# the clang build BUILD_DIR (default build-clang) compiles them; fails on any finding.
# Usage: scripts/check-tidy.sh [BUILD_DIR]; TIDY_JOBS (default: every processor) runs that many
# at once.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-clang}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy.sh: no $build/compile_commands.json; build with clang first" >&2
    exit 2
fi
# The project's top-level folders, a new one included; not the build folders' generated sources
# (moc, resources) nor GoogleTest's.
folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name 'build*' ! -name out ! -name '.*' \
    -printf '%f\n' | sort | paste -sd '|')
ours="^$PWD/($folders)/"
log=$build/clang-tidy.log
# It colours its output whatever it is written to: the log is kept plain.
if run-clang-tidy -p "$build" -j "${TIDY_JOBS:-$(nproc)}" -quiet -header-filter="$ours" "$ours" \
    2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log"; then
    echo "clang-tidy: no finding"
else
    grep -A4 -E '(warning|error):' "$log" || tail -n 30 "$log"
    echo "clang-tidy: FAILED (the whole output is in $log)"
    exit 1
fi
