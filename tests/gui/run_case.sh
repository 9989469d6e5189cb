#!/usr/bin/env bash
# One GUI case inside a fresh Xvfb (started by xvfb-run): a window manager for title bars, then
# the case's program (gui_dialog, gui_main, ...); screenshots, clicks and key presses as a user
# would give them. Screenshots of a window's client area are compared with the reference
# pictures in tests/gui/golden (see golden.sh); KETTRIX_UPDATE_GOLDEN=1 makes them the new
# references instead. A case name ending in ".bare" runs the same case with no window manager at
# all; its pictures carry "-bare".
#   run_case.sh <program> <kettrix tool> <shots folder> <case name> <program arguments...>
# A case that starts a second instance runs gui_bringforward from beside the program.
set -euo pipefail
program=$1 tool=$2 shots=$3 name=$4
shift 4
second_start=$(dirname "$program")/gui_bringforward
bare=
if [[ $name == *.bare ]]; then
    bare=-bare
    name=${name%.bare}
fi
shots=$shots${bare:+/bare}
mkdir -p "$shots"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=golden.sh
. "$here/golden.sh"
# shellcheck source=window_manager.sh
. "$here/window_manager.sh"
export LC_ALL=C.UTF-8

# The machine of the sample tree, with its HyperLink list built: the program's main window and
# its help file come from there.
export KETTRIX_PREFIX=$work/prefix
"$tool" machine >/dev/null
"$tool" rebuild >/dev/null 2>&1

if [ -z "$bare" ]; then
    start_window_manager "gui case $name" "$work/wm"
else
    for _ in $(seq 100); do
        xprop -root >/dev/null 2>&1 && break
        sleep 0.1
    done
    xprop -root >/dev/null 2>&1 || exit 97
fi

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
    grep -q "$1" "$work/out" || fail "no '$1' from $(basename "$program")"
}

# A loaded display now and then refuses a connection for a moment: the search is tried again
# until the deadline.
window=
deadline=$((SECONDS + 40))
while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
    window=$(timeout $((deadline - SECONDS)) xdotool search --sync --onlyvisible --class kettrix \
        2>/dev/null | head -1) || sleep 0.2
done
[ -n "$window" ] || {
    xprop -root >/dev/null 2>&1 || exit 97 # the display went away: xvfb_case.sh tries another
    fail "no window appeared"
}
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
    [ -n "$bare" ] && return 0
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
    if [ -n "$bare" ]; then
        : # no window manager: the caption and the frame are ours, in the picture
    elif [ "$name" = dialog-107 ]; then
        xprop -id "$window" _MOTIF_WM_HINTS | grep -qE '= 0x[0-9a-f]*[2367abef], 0x[0-9a-f]+, 0x0,' ||
            fail "no Motif hints asking for no decorations"
        [ "$extents" = "0, 0, 0, 0" ] || fail "the window manager framed it: $extents"
    else
        top=$(echo "$extents" | cut -d, -f3)
        [ "${top:-0}" -gt 10 ] || fail "no title bar: frame $extents"
        # The progress dialog has no system menu: the window manager offers moving alone.
        if [ "$name" = dialog-106 ]; then
            xprop -id "$window" _MOTIF_WM_HINTS | grep -q '= 0x3, 0x4, 0xa,' ||
                fail "the window manager may close or minimise the progress dialog"
        fi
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
    wait "$pid" || fail "$(basename "$program") failed"
    ;;
menu-keys)
    # Alt+D opens "Datei" on its first item; Escape closes the popup and leaves "Datei"
    # highlighted, a second Escape leaves the menu, and neither reaches the window. F10 only
    # highlights "Datei", Down opens it, a click outside closes it; Alt+H opens "HyperLinks";
    # Alt+B is "&Beenden".
    wait_for_line '^ready' 10
    key alt+d
    golden menu-datei "$window"
    key Escape
    golden menu-title "$window"
    key Escape
    golden main-window "$window"
    alive
    key F10
    golden menu-title "$window"
    key Down
    golden menu-datei "$window"
    read -r _ x y h < <(grep '^ready' "$work/out")
    click 20 300 "$h"   # below the lists, on no control
    golden main-window "$window"
    alive
    key alt+h
    golden menu-hyperlinks "$window"
    key Escape Escape
    golden main-window "$window"
    key alt+b
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q '^result 1$' "$work/out" || fail "Alt+B did not end the window through Beenden"
    ;;
main-space)
    # Space on the focused push button presses it: Shift+Tab three times is "&Beenden".
    wait_for_line '^ready' 10
    key shift+Tab shift+Tab shift+Tab space
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q '^result 1$' "$work/out" || fail "Space did not press Beenden"
    ;;
list-long)
    # End shows the last of 32,764 modules on the bottom row, the rows above it filled: 48
    # pixels above the horizontal bar hold three whole rows, so the top row is 32,761.
    wait_for_line '^ready' 30
    golden list-long "$window"
    key End
    golden list-long-end "$window"
    key Escape
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q '^selected 32763 top 32761 of 32764$' "$work/out" ||
        fail "End left the list at $(grep '^selected' "$work/out")"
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
    # A letter selects the next module that starts with it: all of them start with C.
    key Home c
    golden list-second "$window"
    # Tab leaves the list for "Wird benutzt von", which shows its caret on the first row with
    # nothing selected; Shift+Tab comes back: End is the file list's again.
    key Tab
    golden list-tab "$window"
    key shift+Tab End Escape
    wait "$pid" || fail "$(basename "$program") failed"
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
help-small)
    # On a 640x480 screen the help window stays inside it, frame and scroll bar too.
    # The window manager's frame comes a moment after the window.
    wait_for_line '^ready' 10
    read -r left right top bottom < <(frame_extents | tr -d ,) || true # none when bare
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    inside() {
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ $((X - ${left:-0})) -ge 0 ] && [ $((Y - ${top:-0})) -ge 0 ] &&
            [ $((X + WIDTH + ${right:-0})) -le "$screen_width" ] &&
            [ $((Y + HEIGHT + ${bottom:-0})) -le "$screen_height" ]
    }
    for _ in $(seq 50); do
        inside && break
        sleep 0.1
    done
    inside || fail "${WIDTH}x${HEIGHT} at $X,$Y (frame $left $right $top $bottom) leaves the screen"
    golden "$name" "$window"
    kill "$pid"
    ;;
fileinfo-keys)
    # "Datei Informationen" over the main window keeps the keyboard wherever the pointer is:
    # Alt+H does not open the main window's menu behind it, Escape closes the dialog.
    wait_for_line '^ready' 10
    for _ in $(seq 100); do
        [ "$(xdotool search --onlyvisible --class kettrix | wc -l)" -ge 2 ] && break
        sleep 0.1
    done
    # The program opens it with no owner: the main window is the taller of the two.
    owner=$(for w in $(xdotool search --onlyvisible --class kettrix); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$HEIGHT $w"
    done | sort -n | tail -1 | cut -d' ' -f2)
    eval "$(xdotool getwindowgeometry --shell "$owner")"
    xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20))
    [ -n "$bare" ] && golden fileinfo-over-main "$owner"
    xdotool key alt+h
    [ -n "$bare" ] && golden fileinfo-over-main "$owner"
    alive
    xdotool key Escape
    wait_for_line '^result' 10
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q '^result 2$' "$work/out" || fail "Escape did not cancel the dialog"
    ;;
modal-keys)
    # The question over the main window keeps the keyboard, wherever the pointer is: "n" is
    # "&Nein" with the pointer on the main window.
    owner=$(xdotool search --onlyvisible --class kettrix | while read -r w; do
        xprop -id "$w" WM_TRANSIENT_FOR | grep -q 'window id' || echo "$w"; done | head -1)
    for _ in $(seq 100); do
        [ "$(xdotool search --onlyvisible --class kettrix | wc -l)" -ge 2 ] && break
        sleep 0.1
    done
    eval "$(xdotool getwindowgeometry --shell "$owner")"
    xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20))
    # Both captions of ours: the question's active, the main window's not.
    [ -n "$bare" ] && golden messagebox-over-main "$owner"
    xdotool key n
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q "answer 7" "$work/out" || fail "n did not answer Nein"
    ;;
messagebox-close)
    # Alt+F4 closes a box with OK alone as OK; with no window manager Alt+Space shows our
    # system menu first.
    if [ -n "$bare" ]; then
        key alt+space
        golden messagebox-sysmenu "$window"
        key Escape
        golden messagebox-stop "$window"
    fi
    key alt+F4
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q "answer 1" "$work/out" || fail "Alt+F4 did not answer OK"
    ;;
messagebox-escape)
    # Escape is OK in a box with OK alone.
    key Escape
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q "answer 1" "$work/out" || fail "Escape did not answer OK"
    ;;
messagebox-keys)
    # A question has no answer for Escape; Tab moves to "Nein" and Space presses it.
    key Escape
    alive
    key Tab space
    wait "$pid" || fail "$(basename "$program") failed"
    grep -q "answer 7" "$work/out" || fail "Tab and Space did not answer Nein"
    ;;
messagebox-*)
    shot "$name"
    golden "$name" "$window"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
    sleep 0.2
    xdotool click 1 key Return
    wait "$pid" || fail "$(basename "$program") failed"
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
    "$second_start" "Kettrix v1.0" >"$work/second" || fail "second start found nothing"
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
    "$second_start" "Kettrix v1.0" >"$work/second" || fail "second start found nothing"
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
