#!/bin/sh
# Fails, naming them, when the program needs Qt's widgets or printing or the print
# service at run time: a test program without windows links none of them.
set -eu
found=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -E '^lib(Qt6Widgets|Qt6PrintSupport|cups)\.' || true)
if [ -n "$found" ]; then
    echo "$1 links:" $found
    exit 1
fi
echo "$1 links no window library"
