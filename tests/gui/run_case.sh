#!/usr/bin/env bash
# One GUI case inside a fresh Xvfb (started by xvfb-run): a window manager for title bars, then
# gui_window; screenshots, clicks and key presses as a user would give them. Screenshots of a
# window's client area are compared with the reference pictures in tests/gui/golden (see
# golden.sh); KETTRIX_UPDATE_GOLDEN=1 makes them the new references instead.
#   run_case.sh <gui_window> <kettrix tool> <shots folder> <case name> <gui_window arguments...>
set -euo pipefail
program=$1 tool=$2 shots=$3 name=$4
shift 4
mkdir -p "$shots"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=golden.sh
. "$here/golden.sh"
export LC_ALL=C.UTF-8

# The machine of the sample tree, with its HyperLink list built: the program's main window and
# its help file come from there.
export KETTRIX_PREFIX=$work/prefix
"$tool" machine >/dev/null
"$tool" rebuild >/dev/null 2>&1

# Windows mapped before the window manager runs would stay unmanaged: wait for it, however
# loaded the machine is.
icewm >"$work/wm" 2>&1 &
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
    echo "gui case $name: the window manager did not start on $DISPLAY" >&2
    cat "$work/wm" >&2
    exit 97 # the display is not usable: xvfb_case.sh tries another
}

"$program" "$@" >"$work/out" 2>"$work/err" &
pid=$!

fail() {
    echo "gui case $name: $*" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
}

wait_for_line() {   # <pattern> <seconds>
    for _ in $(seq $(($2 * 10))); do
        grep -q "$1" "$work/out" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "$1" "$work/out" || fail "no '$1' from gui_window"
}

window=$(timeout 15 xdotool search --sync --onlyvisible --class kettrix | head -1) ||
    fail "no window appeared"
sleep 0.7   # let it draw
eval "$(xdotool getwindowgeometry --shell "$window")"

shot() {   # the window with its frame and a little of the desktop around it
    import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 40))+$((X - 8))+$((Y - 32))" +repage \
        -strip -define png:exclude-chunks=date,time "$shots/$1.png"
}

# --sync would wait for ever when the pointer is already there, as on a second click.
click() {   # <client x> <client y> <client height>: the menu bar sits above the client area
    xdotool mousemove $((X + $1)) $((Y + HEIGHT - $3 + $2))
    sleep 0.2
    xdotool click 1
}

key() {   # <keys...>: pressed one after the other, as a user types them, into the window
    xdotool windowfocus "$window" 2>/dev/null || true
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.3
    done
}

alive() {
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
}

frame_extents() {   # left, right, top, bottom of the window manager's frame
    for _ in $(seq 100); do
        xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '=' && break
        sleep 0.1
    done
    xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //'
}

case "$name" in
dialog-*)
    # The About box (107) has no caption: no title bar, no frame of the window manager's (the
    # Motif hints ask for no decorations); the others have their caption in a title bar.
    extents=$(frame_extents)
    if [ "$name" = dialog-107 ]; then
        xprop -id "$window" _MOTIF_WM_HINTS | grep -qE '= 0x[0-9a-f]*[2367abef], 0x[0-9a-f]+, 0x0,' ||
            fail "no Motif hints asking for no decorations"
        [ "$extents" = "0, 0, 0, 0" ] || fail "the window manager framed it: $extents"
    else
        top=$(echo "$extents" | cut -d, -f3)
        [ "${top:-0}" -gt 10 ] || fail "no title bar: frame $extents"
    fi
    shot "$name"
    golden "$name" "$window"
    kill "$pid"
    ;;
main-window)
    wait_for_line '^ready' 10
    shot "$name"
    golden "$name" "$window"
    [ -n "${KETTRIX_UPDATE_GOLDEN:-}" ] && cp "$shots/$name.png" "$shots/readme-$name.png"
    key Escape
    wait "$pid" || fail "gui_window failed"
    ;;
menu-keys)
    # Alt+D opens "Datei", Escape closes it and the program runs on; F10 opens it again, a click
    # outside closes it; Alt+H opens "HyperLinks"; Alt+B is "&Beenden".
    wait_for_line '^ready' 10
    key alt+d
    golden menu-datei "$window"
    key Escape
    alive
    golden main-window "$window"
    key F10
    golden menu-datei "$window"
    read -r _ x y h < <(grep '^ready' "$work/out")
    click 20 300 "$h"   # below the lists, on no control
    sleep 0.3
    alive
    golden main-window "$window"
    key alt+h
    golden menu-hyperlinks "$window"
    key Escape alt+b
    wait "$pid" || fail "gui_window failed"
    grep -q '^result 1$' "$work/out" || fail "Alt+B did not end the window through Beenden"
    ;;
list-keys)
    # End selects the last module (the sample's USER.EXE, which no module of the list uses and
    # which uses none) and the two lower lists show its users and its imports; Home and the
    # cursor keys move the selection too.
    wait_for_line '^ready' 10
    key End
    golden list-end "$window"
    key Home Down
    golden list-second "$window"
    # Tab leaves the list and Shift+Tab comes back to it: End is the file list's again.
    key Tab shift+Tab End Escape
    wait "$pid" || fail "gui_window failed"
    grep -q '^selected 12 of 13$' "$work/out" || fail "End did not select the last module"
    grep -qx 'used by:' "$work/out" ||
        fail "Wird benutzt von does not show the users of the last module"
    grep -qx 'uses:' "$work/out" || fail "Benutzt selbst does not show the last module's imports"
    ;;
help)
    wait_for_line '^ready' 10
    golden "$name" "$window"
    kill "$pid"
    ;;
messagebox-*)
    shot "$name"
    golden "$name" "$window"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
    sleep 0.2
    xdotool click 1 key Return
    wait "$pid" || fail "gui_window failed"
    expected=$([ "$name" = messagebox-stop ] && echo "answer 1" || echo "answer 6")
    grep -q "$expected" "$work/out" || fail "expected '$expected'"
    ;;
abort-click)
    wait_for_line '^ready' 10
    read -r _ x y h < <(grep '^ready' "$work/out")
    click "$x" "$y" "$h"
    wait "$pid" || fail "the click on Abbruch did not set the cancel flag"
    ;;
disabled-click)
    wait_for_line '^ready' 10
    read -r _ x y h < <(grep '^ready' "$work/out")
    click "$x" "$y" "$h"
    wait_for_line '^enabled' 10
    click "$x" "$y" "$h"
    wait "$pid" || fail "clicks not handled as expected"
    ;;
bring-forward)
    xdotool windowminimize --sync "$window"
    # The window manager records the state a moment after unmapping the window.
    for _ in $(seq 100); do
        xprop -id "$window" WM_STATE | grep -q 'Iconic' && break
        sleep 0.1
    done
    "$program" bringforward "Kettrix v1.0" >"$work/second" || fail "second start found nothing"
    grep -q iconic "$work/second" || fail "the minimised window was not seen as minimised"
    for _ in $(seq 100); do
        xprop -id "$window" WM_STATE | grep -q 'Normal' && break
        sleep 0.1
    done
    xprop -id "$window" WM_STATE | grep -q 'Normal' || fail "the window was not restored"
    shot "$name"
    kill "$pid"
    ;;
bring-forward-popup)
    # The first instance asks a question over its main window; a second start raises both.
    owned() {
        for w in $(xdotool search --onlyvisible --class kettrix); do
            xprop -id "$w" WM_TRANSIENT_FOR | grep -q 'window id' && return 0
        done
        return 1
    }
    for _ in $(seq 100); do
        owned && break
        sleep 0.1
    done
    "$program" bringforward "Kettrix v1.0" >"$work/second" || fail "second start found nothing"
    topmost() {   # the last of the window manager's stacking list, bottom to top
        xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/.*, //'
    }
    for _ in $(seq 100); do   # the window manager restacks asynchronously
        eval "$(xdotool getwindowgeometry --shell "$(topmost)")"
        [ "$HEIGHT" -lt 200 ] && break
        sleep 0.1
    done
    [ "$HEIGHT" -lt 200 ] ||
        fail "the question is not on top (${WIDTH}x${HEIGHT}); second start: $(cat "$work/second")"
    shot "$name"
    kill "$pid"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "gui case $name: ok"
