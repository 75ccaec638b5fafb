#!/bin/bash
# Fails, naming the files, when a C or C++ file of the tree differs from what its
# .clang-format gives; `make format` rewrites them.
# usage: check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" 2>/dev/null || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted by .clang-format (make format fixes them): ${bad[*]}" >&2
    exit 1
fi
