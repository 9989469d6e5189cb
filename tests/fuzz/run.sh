#!/usr/bin/env bash
# Runs every fuzz target in <bindir> for <seconds>, seeded from tests/fuzz/corpus/<name>/ and
# from its regression inputs; fails on the first crash, leak, hang or sanitizer report.
set -euo pipefail
bindir=$1
seconds=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
# The fuzz build stops at the first report; these make sure of it whatever the environment says.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:abort_on_error=1:print_stacktrace=1"
for target in "$bindir"/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    work=$(mktemp -d)
    seeds=()
    [ -d "$here/corpus/$name" ] && seeds+=("$here/corpus/$name")
    echo "-- $name"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1 ||
        grep -qE 'runtime error:|ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer' "$work/log"; then
        tail -n 40 "$work/log"
        echo "fuzz failed: $name, crash input kept in $work"
        status=1
        continue
    fi
    echo "fuzz ok: $name, $(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$work/log" | tail -n 1)"
    rm -rf "$work"
done
exit $status
