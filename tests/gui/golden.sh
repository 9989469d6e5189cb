# Compares a window's client area with its reference picture in tests/gui/golden, the way a
# reviewer would look at it: each pixel within 2% of its colour, at most a few pixels off.
# Sourced by run_case.sh, which supplies $here, $shots, $bare and fail.
#   golden <name> <window>
# The window is captured until it matches (it may still be drawing) or a few seconds pass; on a
# mismatch the capture and a difference picture stay in the shots folder. With
# KETTRIX_UPDATE_GOLDEN=1 the first capture that holds still becomes the reference unless this
# update run wrote that reference already (then it must match, as always).
readonly GOLDEN_FUZZ=2% GOLDEN_TOLERANCE=4 GOLDEN_SECONDS=8

capture_client() {   # <window> <file>: the client area as the screen shows it
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -define png:exclude-chunks=date,time "$2"
}

differing_pixels() {   # <a> <b> [diff]: pixels that differ; an error (sizes) counts as many
    local count
    count=$(compare -metric AE -fuzz "$GOLDEN_FUZZ" "$1" "$2" "${3:-null:}" 2>&1 >/dev/null) || true
    [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 999999
}

golden() {
    local name=$1$bare window=$2
    local reference=$here/golden/$name.png capture=$shots/$name-client.png
    local diff=$shots/$name-diff.png previous=$shots/$name-previous.png
    if [ -n "${KETTRIX_UPDATE_GOLDEN:-}" ] && [ ! -f "$reference" ]; then
        sleep 0.5
        capture_client "$window" "$previous"
        for _ in $(seq $((GOLDEN_SECONDS * 4))); do
            sleep 0.25
            capture_client "$window" "$capture"
            [ "$(differing_pixels "$previous" "$capture")" = 0 ] && break
            cp "$capture" "$previous"
        done
        rm -f "$previous"
        cp "$capture" "$reference"
        echo "golden $name: new reference"
        return 0
    fi
    [ -f "$reference" ] || fail "no reference picture $reference (tests/gui/update-golden.sh)"
    local count=999999
    for _ in $(seq $((GOLDEN_SECONDS * 4))); do
        capture_client "$window" "$capture"
        count=$(differing_pixels "$reference" "$capture")
        [ "$count" -le "$GOLDEN_TOLERANCE" ] && { rm -f "$diff"; return 0; }
        sleep 0.25
    done
    differing_pixels "$reference" "$capture" "$diff" >/dev/null
    fail "$name differs from $reference in $count pixels; see $capture and $diff"
}
