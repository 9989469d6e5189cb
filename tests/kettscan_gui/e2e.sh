#!/usr/bin/env bash
# KETTSCAN end to end on a real display (inside a fresh Xvfb started by xvfb-run), as a user
# would work with it: first start on a fresh machine, the progress dialog, the main window, a
# double click, "Löschen", "HyperLinks aktualisieren", F1, the About box, a second start that
# brings the first forward, and "Beenden". Screenshots go to the shots folder.
#   e2e.sh <bin folder> <shots folder>
set -euo pipefail
bin=$1 shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export KETTRIX_PREFIX=$work/prefix KETTRIX_BACKEND=fltk

fail() {
    echo "kettscan e2e: $*" >&2
    cat "$work/err" 2>/dev/null >&2 || true
    exit 1
}

# A fresh default machine (with its sample tree), and a second fixed drive with enough modules
# that the progress dialog stays long enough to be seen (16,000 modules: a few tenths of a
# second).
"$bin/kettrix" machine >/dev/null
drive_c=$KETTRIX_PREFIX/drive_c
mkdir -p "$work/d/D1"
for f in $(seq 1 400); do
    ln "$drive_c/WINDOWS/NOTIZ.EXE" "$work/d/D1/N$f.EXE"
done
for d in $(seq 2 40); do
    cp -al "$work/d/D1" "$work/d/D$d"
done
sed -i "/^\[drives\]/a D = fixed, $work/d" "$KETTRIX_PREFIX/machine.ini"

# shellcheck source=../gui/window_manager.sh
. "$(dirname "${BASH_SOURCE[0]}")/../gui/window_manager.sh"
start_window_manager "kettscan e2e" "$work/wm"

"$bin/kettscan" >"$work/out" 2>"$work/err" &
pid=$!

# The window with this exact caption, once it is visible.
find_window() {   # <caption> <seconds>
    local id
    for _ in $(seq $(($2 * 10))); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}

shot() {   # <name> <window>: the window with its frame and a little of the desktop around it
    local X Y WIDTH HEIGHT SCREEN WINDOW geometry
    # A picture is for the record only: a window that has closed meanwhile (the progress dialog
    # of a quick rebuild) goes without one.
    geometry=$(xdotool getwindowgeometry --shell "$2" 2>/dev/null) || {
        echo "kettscan e2e: $1: the window closed before its picture" >&2
        return 0
    }
    eval "$geometry"
    import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 40))+$((X - 8))+$((Y - 32))" +repage \
        "$shots/$1.png"
}

# Dialog units to pixels for the dialog font: 4 x units and 8 y units are one base unit.
readonly BASE_X=7 BASE_Y=13 MAIN_CLIENT_HEIGHT=382
click_main() {   # <x> <y> in the main window's dialog units
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + $1 * BASE_X / 4)) $((Y + HEIGHT - MAIN_CLIENT_HEIGHT + $2 * BASE_Y / 8))
    sleep 0.2
    xdotool click "${3:-1}"
}

# True once the command succeeds within the time: the program and the window manager answer
# at their own pace on a loaded machine.
eventually() {   # <seconds> <command...>
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

gone() {   # <caption>: no visible window has it
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

hidden() {   # <window>: the window manager shows it minimised
    xprop -id "$1" _NET_WM_STATE | grep -q HIDDEN
}

in_list() {   # <path>: the module has a record in HYPERLINK.HYP
    "$bin/kettrix" dump >"$work/dump" 2>/dev/null || true
    grep -qF "$1" "$work/dump"
}

press_return() {   # <window>: Return as the window's user presses it
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.2
    xdotool key Return
}

# 1. Message 12 on the fresh machine: Yes.
question=$(find_window "Kettrix v1.0" 15) || fail "no question at first start"
sleep 0.5
shot first-start-question "$question"
press_return "$question"

# 2. The progress dialog while the list is built.
progress=$(find_window "Bitte warten..." 10) || fail "no progress dialog"
sleep 0.3
shot progress-dialog "$progress"

# 3. The main window with the modules.
for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^Bitte warten...\$" >/dev/null 2>&1 || break
    sleep 0.1
done
main=$(find_window "Kettrix v1.0" 30) || fail "no main window"
sleep 1
shot main-window "$main"
in_list 'C:\WINDOWS\SYSTEM\GRAFIK.DLL' || fail "the list lacks the sample's modules"

# 4. A double click on the first file: its header's name and description.
click_main 40 21
sleep 0.1
xdotool click 1
info=$(find_window "Datei Informationen" 10) || fail "no file information dialog"
sleep 0.5
shot file-information "$info"
press_return "$info"
eventually 10 gone "Datei Informationen" || fail "the file information dialog stayed open"

# 5. "Löschen" on the selected first module, C:\PROGRAMM\BUCHHALT\BUCH.EXE, answered Yes.
click_main 211 189
question=
for _ in $(seq 100); do
    question=$(xdotool search --onlyvisible --name "^Kettrix v1.0\$" | grep -v "^$main\$" |
        head -1 || true)
    [ -n "$question" ] && break
    sleep 0.1
done
[ -n "$question" ] || fail "no question before deleting"
sleep 0.3
shot delete-question "$question"
press_return "$question"
eventually 10 test ! -e "$drive_c/PROGRAMM/BUCHHALT/BUCH.EXE" || fail "the module was not deleted"
[ -f "$drive_c/KETTRIX/SAVE/BUCH.EXE" ] || fail "no backup in SAVE"
eventually 10 eval '! in_list BUCH.EXE' || fail "the record of the deleted module stayed"

# 6. "HyperLinks aktualisieren" takes in a new module.
cp "$drive_c/WINDOWS/NOTIZ.EXE" "$drive_c/WINDOWS/NEU.EXE"
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_y=$((Y + (HEIGHT - MAIN_CLIENT_HEIGHT) / 2))
xdotool mousemove $((X + 75)) "$menu_y"
sleep 0.2
xdotool click 1
sleep 0.5
xdotool mousemove $((X + 100)) $((menu_y + 42))
sleep 0.2
xdotool click 1
for _ in $(seq 100); do
    in_list 'C:\WINDOWS\NEU.EXE' && break
    sleep 0.2
done
in_list 'C:\WINDOWS\NEU.EXE' || fail "the update did not take in the new module"
sleep 1
main=$(find_window "Kettrix v1.0" 10) || fail "no main window after the update"

# 7. F1: the help window with the program's help file.
xdotool mousemove $((X + 40)) $((Y + HEIGHT - MAIN_CLIENT_HEIGHT + 33))
xdotool key F1
help=$(find_window "Hilfe - KETTSCAN.HLP" 10) || fail "no help window"
sleep 0.5
shot help "$help"
xdotool windowclose "$help" 2>/dev/null || xdotool key --window "$help" alt+F4

# 8. The About box from "Informationen".
before=$(xdotool search --onlyvisible --class kettrix | sort)
click_main 211 206
about=
for _ in $(seq 100); do
    about=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class kettrix | sort) |
        tail -1)
    [ -n "$about" ] && break
    sleep 0.1
done
[ -n "$about" ] || fail "no About box"
sleep 0.5
shot about-box "$about"
press_return "$about"
sleep 0.5

# 9. A second start while the first is minimised: the first comes back, the second ends.
xdotool windowminimize "$main"
eventually 10 hidden "$main" || fail "the window manager did not minimise"
start=$(date +%s)
"$bin/kettscan" >"$work/out2" 2>"$work/err2" || fail "the second start failed"
[ $(($(date +%s) - start)) -lt 10 ] || fail "the second start did not end at once"
eventually 10 eval '! hidden "$main"' || fail "the first instance stayed minimised"
[ -s "$work/out2" ] && fail "the second start printed something"

# 10. "Beenden": the program ends and saves nothing.
saved=$(md5sum < "$drive_c/KETTRIX/HYPERLIN.HYP")
click_main 211 223
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Beenden did not end the program"
wait "$pid" || fail "the program ended with an error"
[ "$(md5sum < "$drive_c/KETTRIX/HYPERLIN.HYP")" = "$saved" ] || fail "HYPERLINK.HYP changed at exit"
echo "kettscan e2e: passed"
