#!/bin/bash
# Prints the GoogleTest filter naming the tests that ctest selects with the options given
# (labels), for the steps that run a test program directly: under an emulator, under
# valgrind, for longer. Fails when nothing is selected, so a misspelt label cannot pass
# a step with no tests run.
# usage: test_filter.sh BUILD_DIR CTEST_OPTION...
set -euo pipefail
build=$1
shift
names=$(cd "$build" && ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -z "$names" ]; then
    echo "test_filter.sh: ctest $* selects no test in $build" >&2
    exit 1
fi
# ctest names a typed test Suite.Name<Type>, GoogleTest Suite/N.Name.
sed 's/^\([^.]*\)\.\([^<]*\)<.*>$/\1\/*.\2/' <<<"$names" | paste -sd:
