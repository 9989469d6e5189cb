# shellcheck shell=bash
# Starts icewm on $DISPLAY and waits until it manages windows: a window mapped before it runs
# would stay unmanaged, however loaded the machine is. Exits 97 when it does not start (the
# display is not usable: xvfb_case.sh tries another).
#   start_window_manager <who, for the message> <log file>
start_window_manager() {
    icewm >"$2" 2>&1 &
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "$1: the window manager did not start on $DISPLAY" >&2
    cat "$2" >&2
    exit 97
}
