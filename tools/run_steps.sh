#!/bin/bash
# Runs the make targets given, in order, saying how long each took; stops at the first
# that fails.
# usage: run_steps.sh MAKE STEP...
set -euo pipefail
make=$1
shift
start=$SECONDS
for step in "$@"; do
    echo "=== $step"
    from=$SECONDS
    $make --no-print-directory "$step"
    echo "=== $step took $((SECONDS - from)) s"
done
echo "=== all tests passed in $((SECONDS - start)) s"
