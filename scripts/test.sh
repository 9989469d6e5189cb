#!/usr/bin/env bash
# Builds Kettrix and runs every test: the suites, the same suites under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${KETTRIX_FUZZ_SECONDS:-20}

echo "== build and test"
KETTRIX_BUILD_DIR=$root/build "$root/scripts/bootstrap.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== sanitizers (ASan + UBSan)"
KETTRIX_BUILD_DIR=$root/build-asan "$root/scripts/bootstrap.sh" -DKETTRIX_SANITIZE=ON \
    -DKETTRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

if [ -f "$root/tests/fuzz/CMakeLists.txt" ]; then
    echo "== fuzz targets, ${fuzz_seconds}s each"
    KETTRIX_BUILD_DIR=$root/build-fuzz CC=clang CXX=clang++ "$root/scripts/bootstrap.sh" \
        -DKETTRIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "$root/tests/fuzz/run.sh" "$root/build-fuzz/bin" "$fuzz_seconds"
fi
