#!/usr/bin/env bash
# Installs the Debian packages that scripts/deps/*.txt list and a machine lacks, then configures
# and builds into $KETTRIX_BUILD_DIR (default build/). Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing=()
for package in $(sed 's/#.*//' "$root"/scripts/deps/*.txt); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Some Debian packages are missing. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
fi

build_dir=${KETTRIX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
# KETTRIX_TARGET builds one target (and what it needs) instead of everything.
cmake --build "$build_dir" ${KETTRIX_TARGET:+--target "$KETTRIX_TARGET"}
