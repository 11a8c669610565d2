#!/bin/sh
# clang_tidy.sh BUILD_DIR JOBS FILE...: clang-tidy with the repository's .clang-tidy over the
# files, each as the build compiles it (BUILD_DIR/compile_commands.json); any finding fails.
set -eu
build=$1
jobs=$2
shift 2
if ! command -v clang-tidy >/dev/null 2>&1; then
    echo "clang-tidy is not installed (make deps installs it)"
    exit 77
fi
printf '%s\n' "$@" | xargs -P "$jobs" -n 8 clang-tidy -p "$build" --quiet --warnings-as-errors='*'
