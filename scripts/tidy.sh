#!/bin/sh
# Runs clang-tidy with the repository's .clang-tidy over the program, FGUTIL, the platform and
# the tool, using the compile commands of a configured build folder (default: build).
set -eu
build=${1:-build}
cd "$(dirname "$0")/.."
exec run-clang-tidy -p "$build" -j "${JOBS:-4}" -quiet \
    "$(pwd)/(app|engine|linkdb|module|fgutil|platform|res|tools)/"
