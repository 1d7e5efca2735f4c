#!/usr/bin/env bash
# The Debian package sources that the builds of Qt and exiv2 for Windows fetch source packages
# from, read from sample apt folders as a debootstrap, the Debian installer and a machine with
# deb822 files and other vendors' sources leave them: the deb-src lines of Debian's own sources
# and nothing else, each accepted by apt; with none, one sentence and status 1.
set -euo pipefail
script="$(dirname "$0")/../../scripts/debian-sources.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# check NAME EXPECTED: lists the sources of $apt and compares; EXPECTED empty means none.
check() {
    local out status=0
    out=$("$script" --list "$apt" 2>"$work/err") || status=$?
    if [ -z "$2" ]; then
        if [ "$status" -ne 1 ] || [ -n "$out" ] ||
            ! grep -qx "No Debian package source was found in $apt .*sources.list\." "$work/err" ||
            [ "$(wc -l <"$work/err")" -ne 1 ]; then
            echo "FAIL $1: status $status, out '$out', err '$(cat "$work/err")'"
            failed=1
        fi
        return
    fi
    if [ "$status" -ne 0 ] || [ "$out" != "$2" ]; then
        echo "FAIL $1: status $status, got:"$'\n'"$out"$'\n'"wanted:"$'\n'"$2"$'\n'"$(cat "$work/err")"
        failed=1
        return
    fi
    # apt takes every line.
    echo "$out" >"$work/list"
    mkdir -p "$work/lists/partial"
    if ! apt-cache -o Dir::Etc::SourceList="$work/list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work" policy >/dev/null 2>"$work/err"; then
        echo "FAIL $1: apt refuses the list: $(cat "$work/err")"
        failed=1
    fi
}
fresh() {
    apt="$work/$1"
    mkdir -p "$apt/sources.list.d"
}

fresh debootstrap
echo "deb http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
check debootstrap "deb-src http://deb.debian.org/debian bookworm main"

fresh installer
cat >"$apt/sources.list" <<'LIST'
#deb cdrom:[Debian GNU/Linux 12.4.0 _Bookworm_ - Official amd64 DVD Binary-1 with firmware 20231210-17:57]/ bookworm main

deb cdrom:[Debian GNU/Linux 12.4.0 _Bookworm_ - Official amd64 DVD Binary-1 with firmware 20231210-17:57]/ bookworm contrib main non-free-firmware
deb http://ftp.de.debian.org/debian/ bookworm main non-free-firmware
deb-src http://ftp.de.debian.org/debian/ bookworm main non-free-firmware

deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
# deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware
	deb  http://ftp.de.debian.org/debian/   bookworm-updates  main   # updates
LIST
check installer "deb-src http://ftp.de.debian.org/debian/ bookworm main non-free-firmware
deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb-src http://ftp.de.debian.org/debian/ bookworm-updates main"

fresh deb822-signed
cat >"$apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $keyring
SOURCES
check deb822-signed "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"

# No Signed-By, field names in other cases, values over several lines, a disabled stanza, and a
# mirror of its own signed by Debian in a one-line list of sources.list.d.
fresh deb822-unsigned
cat >"$apt/sources.list.d/debian.sources" <<'SOURCES'
types: deb deb-src
URIS: https://deb.debian.org/debian
suites: bookworm
 bookworm-updates
Components: main contrib

Types: deb
Enabled: no
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
SOURCES
echo "deb [arch=amd64 signed-by=$keyring] http://mirror.example.net/debian bookworm main" \
    >"$apt/sources.list.d/mirror.list"
check deb822-unsigned "deb-src [signed-by=$keyring] http://mirror.example.net/debian bookworm main
deb-src https://deb.debian.org/debian bookworm main contrib
deb-src https://deb.debian.org/debian bookworm-updates main contrib"

# Other vendors' sources only, a Debian one signed by another key, and files apt ignores.
fresh others
echo "deb https://packages.cloud.google.com/apt cloud-sdk-bookworm main" >"$apt/sources.list"
cat >"$apt/sources.list.d/nodesource.sources" <<'SOURCES'
Types: deb
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main
Signed-By: /usr/share/keyrings/nodesource.gpg

Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/nodesource.gpg
SOURCES
echo "deb http://deb.debian.org/debian bookworm main" \
    >"$apt/sources.list.d/debian.list.disabled-by-admin"
check others ""

fresh empty
check empty ""

[ "$failed" = 0 ] && echo "PASS: debootstrap, installer, deb822 with and without Signed-By, other vendors, none"
exit "$failed"
