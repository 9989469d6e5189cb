#!/usr/bin/env bash
# Builds Kettrix and runs its main job on the emulated machine ($KETTRIX_PREFIX, default
# ~/.kettrix, created with its default on first use).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KETTRIX_BUILD_DIR:-$root/build}
# A first build leaves the tests out; an existing build keeps the options it has.
if [ -f "$build_dir/CMakeCache.txt" ]; then
    "$root/scripts/bootstrap.sh"
else
    "$root/scripts/bootstrap.sh" -DKETTRIX_TESTS=OFF -DKETTRIX_BENCH=OFF
fi
tool=$build_dir/bin/kettrix
next_steps() {
    cat <<EOF

What to try next: $tool COMMAND, with COMMAND one of
  unused                            libraries that nothing uses
  missing                           modules whose imports are found nowhere
  why 'C:\WINDOWS\SYSTEM\X.DLL'       which modules lead to a library
  delete 'C:\WINDOWS\SYSTEM\X.DLL'    delete it, with a backup in SAVE
  backups                           the backups that delete kept
  restore 'C:\WINDOWS\SYSTEM\X.DLL'   bring a deleted library back
  --help                            every command
EOF
}
if [ -n "${DISPLAY:-}" ]; then
    # Exit status 3: no X server answers on DISPLAY; the tool does the job instead.
    status=0
    "$build_dir/bin/kettscan" "$@" || status=$?
    if [ "$status" -ne 3 ]; then
        if [ "$status" -eq 0 ]; then next_steps; fi
        exit "$status"
    fi
fi
# No display: the same job in the terminal, through the program's own code.
echo "No display: building the HyperLink list with the command-line tool instead of the window."
"$tool" machine
"$tool" rebuild
"$tool" dump
next_steps
