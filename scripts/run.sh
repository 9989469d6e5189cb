#!/usr/bin/env bash
# Builds Kettrix and runs its main job on the emulated machine ($KETTRIX_PREFIX, default
# ~/.kettrix, created with its default on first use).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KETTRIX_BUILD_DIR:-$root/build}
"$root/scripts/bootstrap.sh" -DKETTRIX_TESTS=OFF -DKETTRIX_BENCH=OFF
if [ -x "$build_dir/bin/kettscan" ]; then
    exec "$build_dir/bin/kettscan" "$@"
fi
exec "$build_dir/bin/kettrix" machine "$@"
