#!/usr/bin/env bash
# Installs the Debian packages a machine lacks, then configures and builds into $KETTRIX_BUILD_DIR
# (default build/). Usage: bootstrap.sh [--deps SETS] [cmake options...]
# SETS is a comma-separated choice of the package sets in scripts/deps/: "program" (what the
# program needs to build and run, the default) and "tests" (what the tests and benchmarks add).
# KETTRIX_TARGET builds one target (and what it needs) instead of everything; KETTRIX_NO_BUILD=1
# stops after the packages.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

sets=program
if [ "${1:-}" = --deps ]; then
    sets=$2
    shift 2
fi

lists=()
for set in ${sets//,/ }; do
    if [ ! -d "$root/scripts/deps/$set" ]; then
        echo "bootstrap.sh: no package set '$set' (choose from: $(ls "$root/scripts/deps" | xargs))" >&2
        exit 2
    fi
    lists+=("$root/scripts/deps/$set"/*.txt)
done

missing=()
for package in $(sed 's/#.*//' "${lists[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

# Another apt (unattended upgrades on a fresh machine, often) holds these while it works.
wait_for_package_lock() {
    local limit=${KETTRIX_LOCK_WAIT:-900} waited=0
    local locks='^/var/lib/(dpkg/lock|dpkg/lock-frontend|apt/lists/lock)$'
    while lslocks -n -o PATH 2>/dev/null | grep -qE "$locks"; do
        if [ $((waited % 30)) -eq 0 ]; then
            echo "Another package manager is running; waiting for it (${waited}s of at most ${limit}s)"
        fi
        if [ "$waited" -ge "$limit" ]; then
            echo "bootstrap.sh: the package lock is still held after ${limit}s; try again later" >&2
            exit 1
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some Debian packages are missing. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
    echo "Installing (${sets}): ${missing[*]}"
    # The lock check and apt-get are not atomic: apt-get also waits a while if it lost a race.
    apt_options=(-o DPkg::Lock::Timeout=120 -qq)
    wait_for_package_lock
    apt-get "${apt_options[@]}" update
    wait_for_package_lock
    DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y \
        "${missing[@]}" >/dev/null
fi

[ "${KETTRIX_NO_BUILD:-0}" = 1 ] && exit 0
build_dir=${KETTRIX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" ${KETTRIX_TEST_JOBS:+--parallel "$KETTRIX_TEST_JOBS"} \
    ${KETTRIX_TARGET:+--target "$KETTRIX_TARGET"}
