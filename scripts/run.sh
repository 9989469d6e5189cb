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
if [ -n "${DISPLAY:-}" ]; then
    exec "$build_dir/bin/kettscan" "$@"
fi
# No display: the same job in the terminal, through the program's own code.
echo "No display: building the HyperLink list with the command-line tool instead of the window."
"$build_dir/bin/kettrix" machine
"$build_dir/bin/kettrix" rebuild
exec "$build_dir/bin/kettrix" dump
