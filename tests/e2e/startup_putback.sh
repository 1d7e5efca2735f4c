#!/usr/bin/env bash
# The start-up offer in the real program, driven by real keys: a change of 2,000 files is killed
# at a random point (by the kill test's driver, which changes them as "Apply!" does); the program
# is started and the offer answered, in turn "Put Back" and "Finish the Change", and every other
# time the program is killed itself while it acts on the answer and started again. Then every
# file must be wholly as it was or wholly as the change leaves it, and the journal gone.
# Usage: startup_putback.sh <program> <journal_kill_driver>
set -euo pipefail
program=$(realpath "$1")
driver=$(realpath "$2")

source "$(dirname "$0")/../../scripts/virtual-display.sh"

home="$work/home"
files="$home/Desktop/files"
journal="$home/.local/state/quorvane"
mkdir -p "$files"
if ! setfattr -n user.quorvane-probe -v 1 "$files" 2>/dev/null; then
    echo "SKIP: the temporary folder's file system keeps no user extended attributes"
    exit 0
fi
fail() { echo "FAIL: $*"; exit 1; }

# The files afresh, each with times of its own, every third read-only.
make_files() {
    rm -rf "$files"
    mkdir -p "$files"
    (cd "$files" && for i in $(seq -w 0 1999); do echo "$i" >"f$i.txt"; done &&
        for i in $(seq -w 0 1999); do touch -d "@$((1000000000 + 10#$i)).$((10#$i * 4999))" "f$i.txt"; done &&
        chmod 444 f*[036].txt)
}
# Every file's times to the nanosecond, permissions and stored record, one line each.
facts() {
    (cd "$files" && stat -c '%n %.9Y %.9X %a' -- * &&
        getfattr --absolute-names -e hex -n user.DOSATTRIB -- * 2>/dev/null |
        awk '/^# file: / { name = substr($0, 9) } /^user.DOSATTRIB=/ { print name, $0 }' ||
        true) |
        sort
}
# What the driver's change makes of the files: hidden (read-only ones stay read-only), new times.
change() { HOME="$home" XDG_STATE_HOME= "$driver" apply "$files" 2 keep; }

make_files
before=$(facts)
change >/dev/null 2>&1 || [ $? = 4 ] || fail "the whole change failed"
after=$(facts)
[ "$before" != "$after" ] || fail "the change changed nothing"
[ ! -e "$journal" ] || [ -z "$(ls -A "$journal")" ] || fail "a whole change left a journal"

start_virtual_display

# start_and_answer KEYS: starts the program, waits for the offer, sends KEYS; gives the offer's
# box in $offer.
start_and_answer() {
    launch_quorvane HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME= LANG=C.UTF-8 \
        LC_ALL=C.UTF-8 "$program"
    wait_for_box || fail "no offer to put back came"
    offer=$box
    xdotool key --clearmodifiers $1
}

rounds=12 cut_short=0 restarts=0 half=0
for round in $(seq 1 "$rounds"); do
    make_files
    # Killed at a random point once it has begun changing files (it says so on its output);
    # with few descriptors it is journaled in many blocks and takes long enough to be cut short.
    coproc CHANGE {
        ulimit -n 256
        HOME="$home" XDG_STATE_HOME= exec "$driver" apply "$files" 2 keep 2>/dev/null
    }
    driver_pid=$CHANGE_PID
    read -r -t 20 _ <&"${CHANGE[0]}" || true
    sleep "0.0$((RANDOM % 6))"
    kill -9 "$driver_pid" 2>/dev/null || true
    wait "$driver_pid" 2>/dev/null || true
    if [ -z "$(ls -A "$journal" 2>/dev/null)" ]; then
        continue
    fi
    cut_short=$((cut_short + 1))
    # Put Back is the default button; Tab reaches Finish the Change, Space presses it.
    if ((round % 2)); then keys="Return"; else keys="Tab space"; fi
    if ((round % 4 >= 2)); then
        # Killed while it acts on the answer: the next start finds the journal and asks again.
        start_and_answer "$keys"
        sleep "0.0$((RANDOM % 5))"
        kill -9 "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=
        restarts=$((restarts + 1))
    fi
    if [ -n "$(ls -A "$journal" 2>/dev/null)" ]; then
        start_and_answer "$keys"
        wait_for_box "$offer" || fail "round $round ($keys): no report came"
        xdotool key --clearmodifiers Return # the report
        wait_for_no_box || fail "round $round ($keys): the report did not close"
        exit_through_button || fail "round $round: the program did not end as asked"
    fi
    [ -z "$(ls -A "$journal" 2>/dev/null)" ] || fail "round $round: the journal is still there"
    now=$(facts)
    echo "round $round ($keys): $(comm -12 <(echo "$now") <(echo "$before") | wc -l) lines as before, $(comm -12 <(echo "$now") <(echo "$after") | wc -l) as after"
    # Each file's line is its line before or after the change.
    mixed=$(comm -23 <(echo "$now") <(printf '%s\n%s\n' "$before" "$after" | sort -u) | wc -l)
    half=$((half + mixed))
    [ "$mixed" = 0 ] || fail "round $round ($keys): $mixed lines neither before nor after the change, such as $(comm -23 <(echo "$now") <(printf "%s\n%s\n" "$before" "$after" | sort -u) | head -n 3 | tr "\n" ";") (before: $(echo "$before" | head -n 2 | tr "\n" ";"))"
done
[ "$cut_short" -gt 0 ] || fail "no kill came in the middle of the change"
echo "PASS: $rounds kills, $cut_short in the middle of the change, $restarts start-ups killed" \
    "while acting on the answer; $half files half-changed after the next start"
