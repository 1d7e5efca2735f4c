#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks that a desktop finds everything there: the
# program, its menu entry, its icon at every size, the metainfo, the copyright file, the
# changelog, the manual page and the guide with its pictures, and that the metainfo, the entry,
# the program and the icon name each other correctly.
# Usage: installed_tree.sh <build-dir> <appstream-id>
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/quorvane
    share/applications/quorvane.desktop
    share/icons/hicolor/scalable/apps/quorvane.svg
    "share/metainfo/$id.metainfo.xml"
    share/doc/quorvane/copyright
    share/doc/quorvane/changelog.gz
    share/doc/quorvane/guide.md
    share/man/man1/quorvane.1.gz
)
for picture in "$(dirname "$0")"/../../docs/guide/*.png; do
    expected+=("share/doc/quorvane/guide/$(basename "$picture")")
done
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/quorvane.png")
done
status=0
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || { echo "missing after install: $file"; status=1; }
done
for size in 16 32 48 64 128 256; do
    actual=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/quorvane.png")
    [[ $actual == "PNG image data, $size x $size,"* ]] ||
        { echo "the ${size}x${size} icon is $actual"; status=1; }
done
# Only what is listed is installed.
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort |
    comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || { echo "installed but not expected: $extra"; status=1; }

# The menu entry and the metainfo name what was installed.
entry="$prefix/share/applications/quorvane.desktop"
icon=$(sed -n 's/^Icon=//p' "$entry")
program=$(sed -n 's/^Exec=//p' "$entry")
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' \
    "$prefix/share/metainfo/$id.metainfo.xml")
[ -x "$prefix/bin/$program" ] || { echo "the entry starts '$program', not installed"; status=1; }
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] &&
    [ -s "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] ||
    { echo "the entry's icon '$icon' is not installed"; status=1; }
[ -f "$prefix/share/applications/$launchable" ] ||
    { echo "the metainfo launches '$launchable', not installed"; status=1; }

appstreamcli validate-tree --no-net "$prefix" || status=1
exit $status
