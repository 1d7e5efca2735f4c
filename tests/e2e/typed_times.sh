#!/usr/bin/env bash
# A date and a time typed with a real keyboard into the real window, in each locale's own
# format (':' typed as Shift+';', as keyboards give it), then "Apply!": the file's modified time
# is what was typed, with the file's milliseconds kept, and the time sits in the middle of its
# field (the Japanese signs 時, 分 and 秒 come from a taller font than the digits).
# Usage: typed_times.sh <program>
set -euo pipefail
program=$(realpath "$1")

source "$(dirname "$0")/../../scripts/virtual-display.sh"

fail() { echo "FAIL: $*"; exit 1; }
# type_keys TEXT: each ':' as Shift+';', every other character as its own key.
type_keys() {
    local text=$1 i
    for ((i = 0; i < ${#text}; i++)); do
        if [ "${text:i:1}" = : ]; then
            xdotool key shift+semicolon
        else
            xdotool type "${text:i:1}"
        fi
    done
}

start_virtual_display
mkdir -p "$work/home/Desktop"
file="$work/home/Desktop/typed.txt"

# locale, the date as typed, the time as typed, the modified time they make
cases=(
    "C.UTF-8|15 Mar 2021|07:08:09|2021-03-15 07:08:09.123"
    "C.UTF-8|15Mar2021|7:8:9|2021-03-15 07:08:09.123"
    "de_DE.UTF-8|3.4.2021|23:59:58|2021-04-03 23:59:58.123"
    "en_US.UTF-8|3/4/2021|7:08:09|2021-03-04 07:08:09.123"
    "ja_JP.UTF-8|2021/3/5|7:08:09|2021-03-05 07:08:09.123"
)
for case in "${cases[@]}"; do
    IFS='|' read -r locale typed_date typed_time expected <<<"$case"
    echo "content" >"$file"
    touch -d "2019-06-10 10:20:30.123" "$file"
    start_quorvane HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG="$locale" \
        LC_ALL="$locale" TZ=UTC "$program"
    click_in_window 282 27 # the file, first row of the list
    click_in_window 620 275 # the first part of the "Last Modified Time" date
    type_keys "$typed_date"
    click_in_window 503 275 # the first part of its time
    type_keys "$typed_time"
    xdotool key Tab
    click_in_window 656 373 # "Apply!"
    got=$(TZ=UTC stat -c %y "$file" | cut -c1-23)
    [ "$got" = "$expected" ] ||
        fail "$locale: typed '$typed_date' and '$typed_time', the file holds $got, not $expected"
    # The ink of the time within the field, its frame and arrows left out: as much room above
    # as below, to a pixel or two.
    import -window "$window" "$work/shown.png"
    read -r ink_height ink_top < <(convert "$work/shown.png" -crop 80x20+496+266 +repage \
        -threshold 50% -negate -trim -format '%h %Y\n' info:- | tr -d +)
    above=$ink_top
    below=$((20 - ink_top - ink_height))
    [ $((above - below)) -le 2 ] && [ $((below - above)) -le 2 ] ||
        fail "$locale: the time sits $above pixels below the field's top and $below above its bottom"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    echo "PASS: $locale: '$typed_date' and '$typed_time' made $expected"
done
