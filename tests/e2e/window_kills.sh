#!/usr/bin/env bash
# The real program killed (SIGKILL) at a random point of its own changes, driven by real keys:
# "Apply!" on Multiple Files (new times and Hidden), "Change Times" (an hour later) and "Undo
# Last Change" of such an Apply!, on 10,000 files (so that kills land in the middle), as root and as nobody, on the local
# disk and on ext4 with 128-byte inodes (no birth times, times clamped to 2038). The next start
# is answered "Put Back" and "Finish the Change" by turns; then every file must be wholly as it
# was before the change or wholly as the change leaves it, and the journal gone.
# Usage: window_kills.sh <program>
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

source "$here/../../scripts/virtual-display.sh"

fail() { echo "FAIL: $*"; exit 1; }
count=10000
chmod 711 "$work" # nobody reaches its home inside

# The ext4 volume with small inodes, in a loop image of its own; left out where it cannot be made.
small_inodes=
if command -v mkfs.ext4 >/dev/null && truncate -s 256M "$work/small.img" &&
    mkfs.ext4 -q -I 128 "$work/small.img" >/dev/null 2>&1 && mkdir "$work/small" &&
    mount -o loop "$work/small.img" "$work/small" 2>/dev/null; then
    small_inodes="$work/small"
    chmod 711 "$small_inodes"
else
    echo "ext4 with 128-byte inodes left out: the loop image could not be made or mounted"
fi
finish() {
    # A failure's exit runs this under errexit: the killed program's status must not end it
    # before the volume is unmounted.
    [ -z "${app_pid:-}" ] || { kill -9 "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
    app_pid=
    [ -n "$small_inodes" ] && umount "$small_inodes"
    stop_virtual_display
}
trap finish EXIT

start_virtual_display

# What each user runs the program as, and the environment it starts in.
as_user() {
    if [ "$user" = root ]; then echo env; else echo setpriv --reuid="$user" --regid=nogroup --clear-groups; fi
}
# start_as_user [launch]: starts the program (only until its window shows with "launch").
start_as_user() {
    "${1:-start}_quorvane" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config" \
        XDG_STATE_HOME= LANG=C.UTF-8 LC_ALL=C.UTF-8 $(as_user) "$program"
}
facts() { /usr/bin/python3 "$here/entry_facts.py" facts "$home/Desktop"; }
journal_left() { compgen -G "$home/.local/state/quorvane/*" >/dev/null; }
now_us() { echo "${EPOCHREALTIME/./}"; }
# Waits (without a process per look) until the journal is there, or is gone with "gone"; fails
# after ten seconds.
wait_for_journal() {
    local until=$((${EPOCHREALTIME/./} + 10000000))
    while if [ "${1:-}" = gone ]; then journal_left; else ! journal_left; fi; do
        [ "${EPOCHREALTIME/./}" -lt "$until" ] || return 1
    done
}
new_home() {
    rm -rf "$home"
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    /usr/bin/python3 "$here/entry_facts.py" make "$home/Desktop" "$count" \
        "$([ "$user" = root ] || echo "$user")"
    [ "$user" = root ] || chown -R "$user:nogroup" "$home"
}
# wait_until_done FACTS: waits until the files differ from FACTS, stop changing and no journal is
# left: the action has ended.
wait_until_done() {
    local was now
    was=$1
    for _ in $(seq 120); do
        sleep 0.25
        now=$(facts)
        [ "$now" != "$1" ] && [ "$now" = "$was" ] && ! journal_left && return 0
        was=$now
    done
    fail "$case: the action did not end"
}
select_all() {
    xdotool mousemove --window "$window" 282 47 click 1 # the second file, not an edit of the first
    sleep 0.3
    xdotool key ctrl+a
    sleep 0.5
}
# prepare_ACTION: the keys up to the one that begins the writing, which is $last_key; gives the
# files as the action finds them in $from.
prepare_apply() {
    select_all
    click_in_window 606 26 # the "Multiple Files" tab
    click_in_window 730 345 # "Hidden" (the first file is read-only, so not "Normal File")
    click_in_window 656 373 # "Apply!", which asks first
    from=$(facts)
    last_key=Return
}
prepare_shift() {
    select_all
    xdotool key ctrl+t
    sleep 1
    xdotool key alt+f Tab Tab ctrl+a type 1 # the hours of the offset
    from=$(facts)
    last_key=Return
}
prepare_undo() {
    prepare_apply
    xdotool key "$last_key"
    wait_until_done "$from"
    xdotool key Escape
    xdotool mousemove --window "$window" 282 47 click 1 # out of the editor, into the list
    sleep 0.3
    from=$(facts)
    last_key=ctrl+z
}

# action, user, volume ("local" or "small-inodes")
cases=(
    "apply root local" "shift root local" "undo root local"
    "apply nobody local" "shift nobody local" "undo nobody local"
    "apply root small-inodes" "undo nobody small-inodes"
)
declare -A to_of span_of
kills=0 cut_short=0 half=0 answer=0
for case in "${cases[@]}"; do
    read -r action user volume <<<"$case"
    if [ "$volume" = small-inodes ]; then
        [ -n "$small_inodes" ] || continue
        home="$small_inodes/home-$user"
    else
        home="$work/home-$user"
    fi
    # The files after the whole action, and how long its journal stands (the time in which a
    # kill cuts it short), from one run uncut on each volume, the same for every user. The undo
    # of an Apply! ends with the files made afresh, in about the time the Apply! takes.
    ref=${action/undo/apply}-$volume
    if [ -z "${to_of[$ref]:-}" ]; then
        new_home
        start_as_user
        "prepare_$action"
        xdotool key "$last_key"
        wait_for_journal || fail "$case: no journal was written"
        journal_us=$(now_us)
        wait_for_journal gone || fail "$case: the journal stayed"
        span_of[$ref]=$(($(now_us) - journal_us))
        wait_until_done "$from"
        to_of[$ref]=$(facts)
        kill -9 "$app_pid"
        wait "$app_pid" 2>/dev/null || true
        app_pid=
    fi
    span_us=${span_of[$ref]}
    new_home
    if [ "$action" = undo ]; then to=$(facts); else to=${to_of[$ref]}; fi
    start_as_user
    "prepare_$action"
    xdotool key "$last_key"
    # Killed at a random point of the time the uncut run's journal stood, from when this
    # run's journal is there.
    wait_for_journal || true
    delay=$(((RANDOM * 32768 + RANDOM) % span_us))
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -9 "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    kills=$((kills + 1))
    if journal_left; then
        cut_short=$((cut_short + 1))
        # Put Back is the default button; Tab reaches Finish the Change, Space presses it.
        if ((answer++ % 2)); then keys="Tab space"; else keys="Return"; fi
        start_as_user launch
        wait_for_box || fail "$case: no offer to put back came"
        offer=$box
        xdotool key --clearmodifiers $keys
        wait_for_box "$offer" || fail "$case ($keys): no report came"
        xdotool key --clearmodifiers Return # the report
        wait_for_no_box || fail "$case ($keys): the report did not close"
        exit_through_button || fail "$case: the program did not end as asked"
        ! journal_left || fail "$case ($keys): the journal is still there"
    else
        keys="none"
    fi
    now=$(facts)
    mixed=$(comm -23 <(echo "$now") <(printf '%s\n%s\n' "$from" "$to" | sort -u) | wc -l)
    half=$((half + mixed))
    echo "$case, killed after $((delay / 1000)) of $((span_us / 1000)) ms ($keys): $(comm -12 <(echo "$now") <(echo "$from") | wc -l) files as before," \
        "$(comm -12 <(echo "$now") <(echo "$to") | wc -l) as after, $mixed neither"
    [ "$mixed" = 0 ] || fail "$case ($keys): $mixed files neither before nor after, such as" \
        "$(comm -23 <(echo "$now") <(printf '%s\n%s\n' "$from" "$to" | sort -u) | head -n 2 | tr '\n' ';')"
done
[ "$cut_short" -gt 0 ] || fail "no kill came in the middle of a change"
echo "PASS: $kills kills, $cut_short in the middle of a change; $half files half-changed after the next start"
