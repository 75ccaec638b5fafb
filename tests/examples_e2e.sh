#!/usr/bin/env bash
# Builds the examples against the installed library as a user would, through pkg-config
# and through CMake's find_package (examples/CMakeLists.txt), runs each without a screen
# and compares what it writes with the committed output in examples/pictures: pictures
# (kept as PNG, compared as the PPM they decode to) and the sound and music examples'
# WAV files, byte for byte. Arguments: the program (unused), the build directory, the source
# directory. With KELP_UPDATE_EXAMPLES=1 the committed output is written anew instead.
set -eu
build=$(realpath "$2")
source=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig LD_LIBRARY_PATH=$prefix/lib
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

examples="pictures raster_bars scroller distortion sine_bars window_loop sound music"
# Of these, the ones that draw a picture, and the ones that write a WAV file.
drawers="pictures raster_bars scroller distortion sine_bars window_loop sound"
sounds="sound music"
for name in $examples; do
    file=$source/examples/$name.c
    lines=$(wc -l <"$file")
    [ "$lines" -lt 100 ] || fail "$name.c has $lines lines"
    head -2 "$file" | sed -n '1{/^\/\* /!q1};2{/\*\/$/!q1}' || fail "$name.c does not open with a two-line comment"
    cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$file" $(pkg-config --cflags --libs kelp6000) \
        -o "$work/$name" || fail "$name does not build with pkg-config"
done
cmake -S "$source/examples" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" ||
    { cat "$work/cmake.log"; fail "the examples' CMake project does not configure"; }
cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log"; fail "the examples' CMake project does not build"; }

# Each example's command line; the window loop is the one built by CMake, and stops
# itself after 50 frames.
cd "$work"
./pictures "$source/demo/art/logo_gold.ppm" pictures.ppm
./raster_bars raster_bars.ppm
./scroller scroller.ppm
./distortion distortion.ppm
./sine_bars sine_bars.ppm
cmake/window_loop 50 window_loop.ppm
./sound sound.wav sound.ppm
./music music.wav

expected=$source/examples/pictures
for name in $drawers; do
    if [ "${KELP_UPDATE_EXAMPLES:-0}" = 1 ]; then
        pnmtopng -compression 9 "$name.ppm" >"$expected/$name.png"
        continue
    fi
    pngtopnm "$expected/$name.png" >"$name.expected.ppm"
    cmp "$name.ppm" "$name.expected.ppm" || fail "$name wrote another picture than $expected/$name.png"
done
if [ "${KELP_UPDATE_EXAMPLES:-0}" = 1 ]; then
    for name in $sounds; do cp $name.wav "$expected/$name.wav"; done
    echo "examples' output written anew in $expected"
    exit 0
fi
for name in $sounds; do
    cmp $name.wav "$expected/$name.wav" || fail "$name wrote another WAV file than $expected/$name.wav"
done
echo "$(echo $examples | wc -w) examples build (pkg-config and CMake), run and write their committed output"
