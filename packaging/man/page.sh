#!/bin/sh
# page.sh <page.1.gz> <help2man arguments...>: a man page by help2man, marked as UTF-8 (the
# programs' texts are) and compressed as Debian installs man pages.
set -eu
page=${1%.gz}
shift
help2man --output="$page.part" "$@"
{
    echo "'\\\" -*- coding: UTF-8 -*-"
    cat "$page.part"
} >"$page"
rm -f "$page.part"
gzip -9nf "$page"
