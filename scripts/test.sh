#!/usr/bin/env bash
# Builds Kettrix and runs every test stage: the suites, the same suites under AddressSanitizer and
# UndefinedBehaviorSanitizer, clang-tidy, short fuzz runs, a Release build, the suites on a plain
# clone with no ../shared, and the Debian package installed and run. Every stage runs whatever an
# earlier one found; each reports its result, and one closing line "N passed, N failed, N
# skipped" sums them all (a stage that only builds is counted apart, as built). Exits non-zero
# when anything failed.
# Usage: test.sh [STAGE...]   (default: every stage in $stages, in that order)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The build's and ctest's parallelism; KETTRIX_JOBS is the engine's worker count, which the
# tests set themselves where it matters.
export KETTRIX_TEST_JOBS=${KETTRIX_TEST_JOBS:-$(nproc)}
jobs=$KETTRIX_TEST_JOBS
fuzz_seconds=${KETTRIX_FUZZ_SECONDS:-20}
# Warnings are errors here, not in a user's plain cmake.
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

# A stage is a function stage_<name>; add one by writing it and naming it here.
stages=(suites sanitizers tsan tidy fuzz release clone package)

# bootstrap <build dir> [cmake options...]: packages of both sets, configure, build.
bootstrap() {
    local dir=$1
    shift
    KETTRIX_BUILD_DIR=$dir "$root/scripts/bootstrap.sh" --deps program,tests "$@"
}

suites() {
    ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

stage_suites() {
    bootstrap "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETTRIX_TESTS=ON \
        -DKETTRIX_BENCH=ON "$werror" && suites "$root/build"
}

stage_sanitizers() {
    bootstrap "$root/build-asan" -DKETTRIX_SANITIZE=ON -DKETTRIX_TESTS=ON -DKETTRIX_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Debug "$werror" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 suites "$root/build-asan"
}

# The engine's suite under ThreadSanitizer: its workers read and scan modules ahead of the
# analysis.
stage_tsan() {
    KETTRIX_TARGET=engine_tests bootstrap "$root/build-tsan" -DKETTRIX_TSAN=ON -DKETTRIX_TESTS=ON \
        -DKETTRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" &&
        TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" -L '^engine$' \
            --output-on-failure -j "$jobs"
}

# clang-tidy over the project's own sources (scripts/tidy.sh), from the compile commands of a Clang
# Debug configure (its assertions tell the analyzer what holds): nothing is built, the include
# roots are made while configuring.
stage_tidy() {
    local dir=$root/build-tidy
    KETTRIX_NO_BUILD=1 "$root/scripts/bootstrap.sh" --deps program,tests &&
        CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DKETTRIX_TESTS=ON -DKETTRIX_BENCH=ON >/dev/null || return 1
    if JOBS=$jobs "$root/scripts/tidy.sh" "$dir"; then
        echo "tidy ok: no findings"
    else
        echo "tidy failed: findings above"
        return 1
    fi
}

stage_fuzz() {
    KETTRIX_TARGET=fuzzers CC=clang CXX=clang++ bootstrap "$root/build-fuzz" -DKETTRIX_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" &&
        "$root/tests/fuzz/run.sh" "$root/build-fuzz/bin" "$fuzz_seconds"
}

# GCC Release of everything, installed to /usr as a distribution configures it: built, not run,
# it catches what only the optimiser warns about, and the package stage packs it.
release_build() {
    bootstrap "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DKETTRIX_TESTS=ON -DKETTRIX_BENCH=ON "$werror"
}

stage_release() {
    release_build
}

# The Debian package, from the Release build (the tests install nothing, so it packs only what a
# user's build installs; after the release stage the build is already done), installed into a
# scratch root and run from there.
stage_package() {
    local dir=$root/build-release
    release_build &&
        rm -f "$dir"/kettrix_*.deb && (cd "$dir" && cpack -G DEB) &&
        "$root/tests/package/check.sh" "$dir"/kettrix_*.deb "$dir"
}

# The committed tree (with uncommitted changes of tracked files) as a plain clone sees it, in a
# folder with no ../shared next to it, built as Clang Release: the suites need nothing else.
# A build that passed is removed (it takes about 2 GB); a failed one stays for a look.
stage_clone() {
    local base=$root/build-clone commit
    commit=$(git -C "$root" stash create)
    commit=${commit:-$(git -C "$root" rev-parse HEAD)} || return 1
    if [ ! -d "$base/kettrix/.git" ]; then
        git clone -q --shared --no-checkout "$root" "$base/kettrix" || return 1
    fi
    [ ! -e "$base/shared" ] || { echo "clone: $base/shared must not exist"; return 1; }
    git -C "$base/kettrix" checkout -q --force --detach "$commit" &&
        git -C "$base/kettrix" clean -q -fdx &&
        echo "clone of $commit in $base/kettrix, no ../shared" &&
        CC=clang CXX=clang++ KETTRIX_BUILD_DIR=$base/build \
            "$base/kettrix/scripts/bootstrap.sh" --deps program,tests -DCMAKE_BUILD_TYPE=Release \
            -DKETTRIX_TESTS=ON -DKETTRIX_BENCH=ON "$werror" &&
        suites "$base/build" &&
        { rm -rf "$base/build"; echo "clone: passed; its build folder removed"; }
}

# count <log> <rc>: prints "passed failed skipped" for one stage. Each test of a CTest summary
# counts (a test CTest lists as "(Skipped)" counts as skipped, not passed), and each line "fuzz
# ok:"/"package ok:"/"tidy ok:" (or "failed:"). A stage with none of these ran no tests: "built"
# when it succeeded, one failure when not.
count() {
    local log=$1 rc=$2 passed failed skipped
    passed=$(grep -oE '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" |
        awk '{p += $NF - $4} END {print p + 0}')
    failed=$(grep -oE '[0-9]+ tests failed out of' "$log" | awk '{f += $1} END {print f + 0}')
    skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
    passed=$((passed - skipped + $(grep -cE '^(fuzz|package|tidy) ok:' "$log")))
    failed=$((failed + $(grep -cE '^(fuzz|package|tidy) failed:' "$log")))
    if [ "$passed" -eq 0 ] && [ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]; then
        if [ "$rc" -eq 0 ]; then
            echo built
            return
        fi
        failed=1
    elif [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ]; then
        failed=1 # it broke after its tests passed (a later build, a missing summary)
    fi
    echo "$passed $failed $skipped"
}

[ $# -gt 0 ] && stages=("$@")
for stage in "${stages[@]}"; do
    if ! declare -F "stage_$stage" >/dev/null; then
        echo "test.sh: no stage '$stage' (stages: ${stages[*]})" >&2
        exit 2
    fi
done

# Sets cpu_now to the CPU seconds (user and system) of every process this script has waited for:
# a stage's share tells what it needs of a machine with fewer cores than this one. `times` runs in
# this shell, as a subshell would see only its own children.
read_cpu_seconds() {
    times >"$times_file"
    cpu_now=$(awk 'NR == 2 {
        for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
        printf "%d", total }' "$times_file")
}

log=$(mktemp)
times_file=$(mktemp)
trap 'rm -f "$log" "$times_file"' EXIT
total_passed=0
total_failed=0
total_skipped=0
built=0
results=()
for stage in "${stages[@]}"; do
    echo "== $stage"
    start=$SECONDS
    read_cpu_seconds
    cpu_start=$cpu_now
    "stage_$stage" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    read_cpu_seconds
    took="$((SECONDS - start))s, $((cpu_now - cpu_start))s CPU"
    read -r passed failed skipped < <(count "$log" "$rc")
    if [ "$passed" = built ]; then
        built=$((built + 1))
        results+=("$(printf '%-12s %-6s %s' "$stage" built "$took")")
        echo "== $stage: built"
        continue
    fi
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    total_skipped=$((total_skipped + skipped))
    verdict=ok
    [ "$failed" -gt 0 ] && verdict=FAILED
    results+=("$(printf '%-12s %-6s %4d passed, %d failed, %d skipped, %s' "$stage" "$verdict" \
        "$passed" "$failed" "$skipped" "$took")")
    echo "== $stage: $verdict"
done

echo "== results"
printf '%s\n' "${results[@]}"
closing="$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$built" -eq 0 ] || closing+="; $built built only"
echo "$closing"
[ "$total_failed" -eq 0 ]
