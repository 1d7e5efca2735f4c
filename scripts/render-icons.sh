#!/usr/bin/env bash
# Renders the program icon packaging/quorvane.svg into the checked-in PNGs of the hicolor
# theme and the Windows .ico. Run it after changing the SVG.
# Usage: scripts/render-icons.sh [--check]   (--check: render aside and fail when the
# checked-in files differ from a fresh rendering)
set -euo pipefail
packaging="$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging" && pwd)"
out="$packaging"
if [ "${1:-}" = "--check" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi

sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do
    mkdir -p "$out/icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$packaging/quorvane.svg" \
        -o "$out/icons/${size}x${size}/quorvane.png"
done
# Windows shows 16 to 48 pixels in lists and title bars and 256 in large views.
mkdir -p "$out/windows"
/usr/bin/convert "$out"/icons/{16x16,32x32,48x48,256x256}/quorvane.png \
    -define png:exclude-chunks=date,time "$out/windows/quorvane.ico"

if [ "$out" != "$packaging" ]; then
    cd "$packaging"
    stale() { echo "packaging/$1 is out of date: run scripts/render-icons.sh" >&2; exit 1; }
    for file in icons/*/quorvane.png; do
        cmp -s "$out/$file" "$packaging/$file" || stale "$file"
    done
    # The .ico by its pictures, not its bytes: ImageMagick versions store the same pictures
    # differently (the 256-pixel one as PNG or as a bitmap).
    ico=windows/quorvane.ico
    frames=$(identify -format '%wx%h ' "$ico" 2>/dev/null) || stale "$ico"
    [ "$frames" = "$(identify -format '%wx%h ' "$out/$ico")" ] || stale "$ico"
    for ((i = 0; i < $(wc -w <<<"$frames"); i++)); do
        [ "$(compare -metric AE "$ico[$i]" "$out/$ico[$i]" null: 2>&1)" = 0 ] || stale "$ico"
    done
    echo "The rendered icons match packaging/quorvane.svg."
fi
