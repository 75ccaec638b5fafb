#!/bin/bash
# Runs a GoogleTest program under an emulator command (qemu-user with a CPU model, or
# for another architecture), in the environment the unit tests get from their
# discovery. The tests are split into one shard per job, as an emulated process is slow
# to start and ctest would start one per test. Prints a failed shard's log and the time
# taken; fails when any shard fails.
# usage: emulated_unit_tests.sh JOBS FILTER PROGRAM EMULATOR [ARGUMENT...]
set -u
jobs=$1 filter=$2 program=$(realpath "$3")
shift 3
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GTEST_TOTAL_SHARDS=$jobs
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$SECONDS
pids=()
for ((i = 0; i < jobs; ++i)); do
    GTEST_SHARD_INDEX=$i "$@" "$program" --gtest_filter="$filter" --gtest_brief=1 \
        > "$logs/$i" 2>&1 &
    pids+=($!)
done
status=0
for ((i = 0; i < jobs; ++i)); do
    if ! wait "${pids[i]}"; then
        status=1
        echo "--- shard $i of $jobs failed under $*:"
        grep -v "^qemu-.*: warning:" "$logs/$i"
    fi
done
echo "$(basename "$program") under $*: $((SECONDS - start)) s, $([ $status = 0 ] && echo passed || echo FAILED)"
exit $status
