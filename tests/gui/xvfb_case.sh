#!/usr/bin/env bash
# Runs one GUI script in a fresh Xvfb of its own. Runs of the suite side by side (other build
# trees on the same machine) can take a display number at the same moment; a script that finds
# its display unusable says so with exit code 97 and is started again on another display. The
# display's authority file lives in the working folder (the build tree), where no cleaning of
# /tmp removes it under a running case.
# The screen is 800x600 unless KETTRIX_GUI_SCREEN names another size.
#   xvfb_case.sh <script> <arguments...>
private=$(mktemp -d "$PWD/.xvfb.XXXXXX")
trap 'rm -rf "$private"' EXIT
rc=1
for _ in 1 2 3; do
    display=$((200 + RANDOM % 700))
    xvfb-run -a -n "$display" -f "$private/Xauthority" \
        -s "-screen 0 ${KETTRIX_GUI_SCREEN:-800x600}x24 -dpi 96 -nolisten tcp" "$@"
    rc=$?
    [ "$rc" = 97 ] || break
    echo "display :$display was not usable; once more on another" >&2
done
exit "$rc"
