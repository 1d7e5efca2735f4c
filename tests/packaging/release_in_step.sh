#!/usr/bin/env bash
# The release is the same everywhere it is named: the version CMake builds, the Debian
# changelog's latest entry, the metainfo's latest release (and its date, which the changelog and
# the manual page carry too) and the Windows installer's name in the README; and what the
# latest release brought is told in the changelog, the package description, the metainfo and the
# manual page.
# Usage: release_in_step.sh <version> <source-dir>
set -euo pipefail
version=$1
source=$2
failures=()
fail() { failures+=("$*"); }

changelog="$source/packaging/changelog"
metainfo="$source/packaging/quorvane.metainfo.xml.in"
manual="$source/packaging/quorvane.1.in"
description="$source/packaging/DebianPackage.cmake"

# The changelog's latest entry: its version, its date (YYYY-MM-DD) and its text.
logged=$(sed -n '1s/^quorvane (\([^)]*\)).*/\1/p' "$changelog")
entry=$(sed -n '1,/^ -- /p' "$changelog")
logged_date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' <<<"$entry")" +%F)
# The metainfo's latest release is its first.
release=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
released=$(sed 's/.*version="\([^"]*\)".*/\1/' <<<"$release")
released_date=$(sed 's/.*date="\([^"]*\)".*/\1/' <<<"$release")
manual_date=$(sed -n '1s/^\.TH QUORVANE 1 "\([^"]*\)".*/\1/p' "$manual")

[ "$logged" = "$version" ] || fail "the changelog's latest entry is $logged, CMake builds $version"
[ "$released" = "$version" ] || fail "the metainfo's latest release is $released, CMake builds $version"
[ "$released_date" = "$logged_date" ] ||
    fail "the metainfo's release is dated $released_date, the changelog's entry $logged_date"
[ "$manual_date" = "$logged_date" ] ||
    fail "the manual page is dated $manual_date, the release $logged_date"
grep -q "quorvane-$version-setup\.exe" "$source/README.md" ||
    fail "the README names another Windows installer than quorvane-$version-setup.exe"

# The latest release's text in the metainfo, up to the release before it.
release_text=$(sed -n '/<releases>/,/<\/release>/p' "$metainfo")
for feature in "Change Times" "Undo Last Change" "drag"; do
    for told in "changelog:$entry" "package description:$(cat "$description")" \
        "metainfo:$(cat "$metainfo")" "manual page:$(cat "$manual")"; do
        grep -qi "$feature" <<<"${told#*:}" || fail "the ${told%%:*} does not mention $feature"
    done
done
grep -qi "change times" <<<"$release_text" || fail "the metainfo's latest release tells nothing new"

if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}"
    exit 1
fi
echo "PASS: release $version of $logged_date is named alike everywhere and told of"
