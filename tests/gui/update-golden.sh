#!/usr/bin/env bash
# Makes the current look the reference: runs the GUI cases with KETTRIX_UPDATE_GOLDEN=1 after
# removing every reference picture, then takes the README's screenshot from the same run.
# Review the pictures (git diff) before committing them.
#   tests/gui/update-golden.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
rm -f "$root"/tests/gui/golden/*.png
mkdir -p "$root/tests/gui/golden"
# One case at a time: cases that show the same picture check it against the first one's.
KETTRIX_UPDATE_GOLDEN=1 ctest --test-dir "$build" -R '^gui\.' --output-on-failure -j1
cp "$build/gui-shots/readme-main-window.png" "$root/docs/screenshots/main-window.png"
echo "references in tests/gui/golden and docs/screenshots/main-window.png updated"
