#!/usr/bin/env bash
# Fetches Debian source packages with apt, through a source list, package lists and cache of its
# own: the machine's apt state is left alone. The source archives are those of the machine's own
# Debian package sources: the same places, suites and components.
# Usage: scripts/debian-sources.sh --list [APT-DIR]      the deb-src lines (APT-DIR: /etc/apt)
#        scripts/debian-sources.sh WORK-DIR PACKAGE...   unpacks the packages in WORK-DIR/src
# A source counts as Debian's when it is signed by Debian's archive key or, naming no key, lies on
# a debian.org server; both the one-line "deb" lists and the deb822 ".sources" files are read.
set -euo pipefail

list_sources() {
    local apt_dir=${1:-/etc/apt} files=()
    local file
    for file in "$apt_dir/sources.list" "$apt_dir"/sources.list.d/*.list \
        "$apt_dir"/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    local lines=""
    if [ ${#files[@]} -gt 0 ]; then
        lines=$(awk '
            function trim(text) { gsub(/^[ \t\n]+|[ \t\n]+$/, "", text); return text }
            # Signed by Debian, or naming no key and on a debian.org server; never a CD.
            function debian(uri, signed) {
                if (uri !~ /^(https?|ftp):\/\//)
                    return 0
                if (signed != "")
                    return signed ~ /^\/[^ \n]*\/debian-archive-[^\/ \n]*\.(gpg|asc)$/
                return uri ~ /^[a-z]+:\/\/([^\/@]*\.)?debian\.org(:[0-9]+)?(\/|$)/
            }
            function emit(uri, suite, components, signed,   line) {
                if (!debian(uri, signed))
                    return
                line = "deb-src" (signed != "" ? " [signed-by=" signed "]" : "") " " uri " " suite
                if (components != "")
                    line = line " " components
                if (!seen[line]++)
                    print line
            }
            # A deb822 stanza ends at an empty line and at the end of its file.
            function flush(   types, uris, suites, u, s, nu, ns) {
                types = " " trim(field["types"]) " "
                if (types ~ / deb(-src)? / && tolower(trim(field["enabled"])) != "no") {
                    nu = split(trim(field["uris"]), uris, /[ \t\n]+/)
                    ns = split(trim(field["suites"]), suites, /[ \t\n]+/)
                    for (u = 1; u <= nu; u++)
                        for (s = 1; s <= ns; s++)
                            emit(uris[u], suites[s], trim(field["components"]),
                                 trim(field["signed-by"]))
                }
                split("", field)
                key = ""
            }
            FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
            deb822 && /^#/ { next }
            deb822 && /^[ \t]*$/ { flush(); next }
            deb822 && /^[ \t]/ { if (key != "") field[key] = field[key] "\n" $0; next }
            deb822 {
                colon = index($0, ":")
                if (colon) {
                    key = tolower(substr($0, 1, colon - 1))
                    field[key] = substr($0, colon + 1)
                }
                next
            }
            # One line: deb [options] uri suite [component...]
            {
                sub(/#.*/, "")
                if ($1 != "deb" && $1 != "deb-src")
                    next
                line = substr($0, index($0, $1) + length($1))
                signed = ""
                if (match(line, /^[ \t]*\[[^]]*\]/)) {
                    options = substr(line, RSTART, RLENGTH)
                    line = substr(line, RSTART + RLENGTH)
                    gsub(/[][]/, " ", options)
                    n = split(options, option, /[ \t]+/)
                    for (i = 1; i <= n; i++)
                        if (tolower(option[i]) ~ /^signed-by=/)
                            signed = substr(option[i], 11)
                }
                n = split(trim(line), word, /[ \t]+/)
                components = ""
                for (i = 3; i <= n; i++)
                    components = components (i > 3 ? " " : "") word[i]
                if (n >= 2)
                    emit(word[1], word[2], components, signed)
            }
            END { flush() }' "${files[@]}")
    fi
    if [ -z "$lines" ]; then
        echo "No Debian package source was found in $apt_dir (a \"deb\" line or a .sources" \
            "entry on a debian.org server or signed by Debian's archive key): add one, such as" \
            "\"deb http://deb.debian.org/debian bookworm main\" to $apt_dir/sources.list." >&2
        return 1
    fi
    echo "$lines"
}

if [ "${1:-}" = --list ]; then
    list_sources "${2:-}"
    exit
fi

work=$1
shift
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
list_sources >"$apt_dir/sources.list"
apt=(apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User="$(id -un)")
"${apt[@]}" -qq update
mkdir -p "$work/src"
cd "$work/src"
"${apt[@]}" -qq source "$@"
