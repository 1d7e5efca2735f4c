#!/usr/bin/env bash
# CI's check of the Debian package, on a machine it may change (it installs into /usr):
# builds the .deb, checks it with lintian, installs it with apt-get, validates the installed menu
# entry and metainfo, checks the guide's pictures and the hardening, starts /usr/bin/quorvane on
# a virtual display until its window shows with the installed icon, then purges the package and
# checks that none of its files are left.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
fail() { echo "FAIL: $*" >&2; exit 1; }

bash scripts/install-deps.sh package display
bash scripts/package.sh build-package
deb=$(ls build-package/quorvane_*.deb)
echo "== $deb: $(du -k "$deb" | cut -f1) kB"
dpkg-deb --field "$deb" Package Version Installed-Size Depends Recommends Suggests
# The package is the release that the sources name (tests/packaging/release_in_step.sh checks
# that they agree).
built=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb --field "$deb" Version)" = "$built" ] ||
    fail "the package is version $(dpkg-deb --field "$deb" Version), the sources name $built"
# Debian's own checks of a package: any error fails (warnings and notes are only shown).
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors in $deb"
echo "PASS: lintian reports no errors"

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "./$deb"
files=$(dpkg-query -L quorvane)

desktop-file-validate /usr/share/applications/quorvane.desktop
appstreamcli validate --no-net $(grep "^/usr/share/metainfo/" <<<"$files")
for size in 16x16 32x32 48x48 64x64 128x128 256x256 scalable; do
    ls /usr/share/icons/hicolor/$size/apps/quorvane.* >/dev/null || fail "no $size icon"
done
# The user guide and every picture it shows.
doc=/usr/share/doc/quorvane
[ -s $doc/guide.md ] || fail "no $doc/guide.md"
for picture in $(grep -o '](guide/[^)]*\.png)' $doc/guide.md | sed 's/^](//; s/)$//'); do
    [ -s "$doc/$picture" ] || fail "the guide shows $picture, not installed in $doc"
done
# Built with the hardening flags: relocations bound at start-up, fortified library calls.
grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -d /usr/bin/quorvane)" ||
    fail "quorvane is not linked with -z now"
grep -q '__[a-z]*_chk@' <<<"$(readelf --dyn-syms -W /usr/bin/quorvane)" ||
    fail "quorvane calls no fortified functions (_FORTIFY_SOURCE)"
echo "PASS: the guide with its pictures is installed; quorvane is built hardened"

source "$root/scripts/virtual-display.sh"
make_demo_desktop
start_virtual_display
start_quorvane "${demo_env[@]}" /usr/bin/quorvane
# The drawn icon has four sizes up to 64 pixels; the installed one has a 256-pixel picture.
xprop -id "$window" -notype 32c _NET_WM_ICON | grep -q '^_NET_WM_ICON = .*\b256, 256,' ||
    fail "the window does not show the installed icon"
echo "PASS: /usr/bin/quorvane shows its window with the installed icon"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

$SUDO apt-get -o DPkg::Lock::Timeout=600 purge -y quorvane
! dpkg-query -W quorvane 2>/dev/null || fail "quorvane is still known to dpkg"
left=$(while read -r path; do
    if [ -f "$path" ] || { [ -d "$path" ] && [[ $path == */quorvane ]]; }; then echo "$path"; fi
done <<<"$files")
[ -z "$left" ] || fail "left after purge: $left"
echo "PASS: installed, started and purged; nothing of the package is left"
