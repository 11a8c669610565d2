#!/bin/sh
# links_none_of.sh PROGRAM LIBRARY...: fails, naming them, when the program needs any of
# the libraries at run time (Qt6Widgets stands for libQt6Widgets.so.6).
set -eu
program=$1
shift
pattern="^lib($(echo "$@" | tr ' ' '|'))\."
found=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -E "$pattern" || true)
if [ -n "$found" ]; then
    echo "$program links:" $found
    exit 1
fi
echo "$program links none of: $*"
