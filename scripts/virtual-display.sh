# Sourced by the scripts that run the real window on a virtual display.
# Gives: $work (a scratch folder, removed at exit, with a private runtime folder
# $work/runtime), start_virtual_display (sets DISPLAY), start_window_manager (openbox, which
# frames the windows), start_quorvane ENV... PROGRAM (sets $app_pid and $window once the
# window shows; its output goes to $work/quorvane.log), start_quorvane_under_wine for the
# Windows build, exit_through_button (leaves as a user does), frame_of WINDOW, and the clean-up
# of all of it at exit.

work=$(mktemp -d)
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"

stop_virtual_display() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "${wine_desktop:-}" ] && { wineserver -k || true; ln -sfn "$wine_desktop_was" "$wine_desktop"; }
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_virtual_display EXIT

start_virtual_display() {
    # Xvfb picks a free display number and tells it on fd 3.
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    local display
    read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$display"
}

# Starts openbox with its defaults and waits until it manages the display.
start_window_manager() {
    HOME="$work" XDG_CONFIG_HOME="$work/wm-config" openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    exit 1
}

# The window manager's frame around WINDOW: its parent below the root window.
frame_of() {
    local id=$1 parent
    while parent=$(xwininfo -id "$id" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && ! xwininfo -id "$parent" | grep -q '(the root window)'; do
        id=$parent
    done
    echo "$id"
}

# launch_quorvane [VAR=value...] PROGRAM: waits until the window is shown.
launch_quorvane() {
    env XDG_RUNTIME_DIR="$work/runtime" "$@" >"$work/quorvane.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1) || true
    [ -n "$window" ] || { echo "the Quorvane window did not show" >&2; exit 1; }
}

# start_quorvane [VAR=value...] PROGRAM: waits until the window is shown and the list filled.
start_quorvane() {
    launch_quorvane "$@"
    sleep 2 # start-up hands over and the list fills
}

# wait_for_box [OTHER]: waits until a box of the program (a window of its title other than the
# main one and OTHER) shows and has the keyboard; gives it in $box. Fails after 20 seconds.
wait_for_box() {
    local id
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null); do
            if [ "$id" != "$window" ] && [ "$id" != "${1:-}" ] &&
                [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]; then
                box=$id
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# wait_for_no_box: waits until the program's main window is the only one of its title that
# shows. Fails after 20 seconds.
wait_for_no_box() {
    for _ in $(seq 200); do
        [ "$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null)" = "$window" ] && return 0
        sleep 0.1
    done
    return 1
}

# start_quorvane_under_wine DESKTOP PROGRAM.exe: the Windows build under Wine, in $WINEPREFIX, on
# a Wine server of its own that draws on the virtual display. The prefix's Desktop, which Wine
# links to the home folder, is linked to DESKTOP until exit.
start_quorvane_under_wine() {
    wine_desktop=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -name Desktop -type l |
        head -n 1)
    [ -n "$wine_desktop" ] || { echo "no Desktop link in $WINEPREFIX" >&2; exit 1; }
    wine_desktop_was=$(readlink "$wine_desktop")
    ln -sfn "$1" "$wine_desktop"
    wineserver -p || { echo "a Wine server already runs in $WINEPREFIX: end it first" >&2; exit 1; }
    # Wine makes file names from the locale's character set: a UTF-8 one, whatever the caller's.
    start_quorvane WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d" \
        LC_ALL=C.UTF-8 wine "$2"
}

# exit_through_button: "Exit", then "Yes" on "Are You Sure?"; succeeds when the program then ends
# with status 0, else says why and fails.
exit_through_button() {
    xdotool mousemove --window "$window" 700 477 click 1 # "Exit"
    timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' >/dev/null ||
        { echo "FAIL: Exit asked nothing"; return 1; }
    xdotool key y
    for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.25; done
    kill -0 "$app_pid" 2>/dev/null &&
        { echo "FAIL: the program is still running after Exit and Yes"; return 1; }
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" = 0 ] || {
        echo "FAIL: the program ended with status $status; its output: $(cat "$work/quorvane.log")"
        return 1
    }
}

# make_demo_desktop: a home folder in $work with a desktop of sample files and folders (one
# hidden) for pictures of the window; gives demo_env, the environment that starts Quorvane there.
make_demo_desktop() {
    local desktop="$work/home/Desktop"
    mkdir -p "$desktop/Photos" "$desktop/Projects" "$desktop/.cache"
    local name
    for name in archive.zip budget.xls disk.iso index.html main.cpp notes.txt photo.png \
        report.doc setup.exe song.mp3; do
        head -c 2500 /dev/zero >"$desktop/$name"
    done
    touch -d "2023-05-04 10:11:12.345" "$desktop/budget.xls"
    demo_env=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=C.UTF-8 LC_ALL=C.UTF-8)
}

# click_in_window X Y [KEY]: a click at window coordinates, with KEY (e.g. ctrl) held if given.
click_in_window() {
    [ -n "${3:-}" ] && xdotool keydown "$3"
    xdotool mousemove --window "$window" "$1" "$2" click 1
    [ -n "${3:-}" ] && xdotool keyup "$3"
    sleep 1
}
