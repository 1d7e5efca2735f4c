#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format says; fails when one is
# not, naming each line that differs. `clang-format -i FILE` lays a file out.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build folders (build*/, out/) hold generated sources; .git holds no C++ of ours.
mapfile -d '' files < <(find . \( -path './build*' -o -path ./out -o -path ./.git \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if clang-format --dry-run --Werror "${files[@]}"; then
    echo "clang-format: ${#files[@]} files as .clang-format lays them out"
else
    echo "clang-format: FAILED; lay each file named above out with clang-format -i FILE"
    exit 1
fi
