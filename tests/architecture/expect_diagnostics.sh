#!/bin/sh
# expect_diagnostics.sh COMMAND PATTERN...: the command, run on a file of deliberate faults,
# must fail and name every pattern (one per fault); a fault it lets through fails this
# check. A command that exits 77 (its tool missing) skips it.
set -u
command=$1
shift
output=$(sh -c "$command" 2>&1)
status=$?
if [ "$status" -eq 77 ]; then
    printf '%s\n' "$output"
    exit 77
fi
if [ "$status" -eq 0 ]; then
    echo "passed, though each of these faults should have stopped it: $*"
    exit 1
fi
missing=
for pattern in "$@"; do
    printf '%s\n' "$output" | grep -q -e "$pattern" || missing="$missing $pattern"
done
if [ -n "$missing" ]; then
    printf '%s\n' "$output" | tail -n 40
    echo "not caught:$missing"
    exit 1
fi
echo "each fault caught: $*"
