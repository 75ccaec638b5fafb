#!/bin/bash
# The soundtrack is made with integer arithmetic only, so every CPU gives the same
# bytes: one cycle as WAV from the native program and from a program run under an
# emulator (another x86-64 model, or another architecture) must be equal.
# usage: same_soundtrack.sh NATIVE_PROGRAM EMULATOR... PROGRAM
set -u
native=$(realpath "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" --render "$work/native.wav" || { echo "FAIL: the native program wrote no soundtrack"; exit 1; }
"$@" --render "$work/emulated.wav" 2> >(grep -v "^qemu-.*: warning:" >&2) ||
    { echo "FAIL: no soundtrack under $*"; exit 1; }
cmp "$work/native.wav" "$work/emulated.wav" || { echo "FAIL: the soundtrack under $* differs"; exit 1; }
echo "one cycle's soundtrack under $*: the native bytes, sha256 $(sha256sum <"$work/native.wav" | cut -d' ' -f1)"
