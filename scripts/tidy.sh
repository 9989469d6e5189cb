#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own sources (the program,
# FGUTIL, the platform, what Windows loads, the tools, the tests and the benchmarks), one file per
# job, with the compile commands of a configured build folder (default: build). Prints only the
# findings; exits non-zero when there is one.
# Usage: tidy.sh [build folder]   (JOBS: files at once, default the cores)
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# run-clang-tidy names each file it starts and counts the warnings of system headers it hid;
# its colours are forced on.
findings_only() {
    local noise='^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? generated\.$|Suppressed [0-9]+ warnings)'
    sed -E 's/\x1b\[[0-9;]*m//g' | grep -vE "$noise" || true
}

run-clang-tidy -p "$build" -j "${JOBS:-$(nproc)}" -quiet \
    "^$root/(app|bench|engine|fgutil|linkdb|module|platform|res|tests|tools|winload)/" 2>&1 |
    findings_only
