#!/usr/bin/env bash
# Builds Kettrix and runs every test: the suites, the same suites under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target. Ends with one line
# "N passed, N failed" over everything that ran.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${KETTRIX_FUZZ_SECONDS:-20}
log=$(mktemp)

summary() {
    local passed failed
    passed=$(grep -oE '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" |
        awk '{p += $NF - $4} END {print p + 0}')
    failed=$(grep -oE '[0-9]+ tests failed out of' "$log" | awk '{f += $1} END {print f + 0}')
    passed=$((passed + $(grep -c '^fuzz ok:' "$log" || true)))
    failed=$((failed + $(grep -c '^fuzz failed:' "$log" || true)))
    echo "$passed passed, $failed failed"
}
trap 'summary; rm -f "$log"' EXIT

echo "== build and test"
KETTRIX_BUILD_DIR=$root/build "$root/scripts/bootstrap.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKETTRIX_TESTS=ON -DKETTRIX_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" | tee -a "$log"

echo "== sanitizers (ASan + UBSan)"
KETTRIX_BUILD_DIR=$root/build-asan "$root/scripts/bootstrap.sh" -DKETTRIX_SANITIZE=ON \
    -DKETTRIX_TESTS=ON -DKETTRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" | tee -a "$log"

if [ -f "$root/tests/fuzz/CMakeLists.txt" ]; then
    echo "== fuzz targets, ${fuzz_seconds}s each"
    KETTRIX_BUILD_DIR=$root/build-fuzz KETTRIX_TARGET=fuzzers CC=clang CXX=clang++ \
        "$root/scripts/bootstrap.sh" \
        -DKETTRIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "$root/tests/fuzz/run.sh" "$root/build-fuzz/bin" "$fuzz_seconds" | tee -a "$log"
fi
