#!/usr/bin/env bash
# Installs the library into a fresh prefix and builds programs against it from
# outside the tree: C and C++ through pkg-config, and a CMake project through
# find_package. Arguments: the program, the build directory, the source directory.
set -eu
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for f in bin/kelp6000 include/kelp6000/kelp6000.h lib/libkelp6000.a lib/pkgconfig/kelp6000.pc \
    lib/cmake/kelp6000/kelp6000Config.cmake; do
    [ -e "$prefix/$f" ] || { echo "FAIL: $f is not installed"; exit 1; }
done

# Uses the image library, the built-in assets and the display with SDL's
# window-less driver, so every part of the link line is needed.
cat >"$work/use.c" <<'C'
#include <kelp6000/kelp6000.h>
#include <stdio.h>

int main(void)
{
    Image *img = img_create();
    img_resize(img, 256, 256);
    img_put_pixel(img, 3, 4, 0x123456);
    Display *d = sdldpy_create();
    sdldpy_present(d, img);
    int ok = img_get_pixel(img, 3, 4) == 0x123456 && sine_length == 1024 && d && d->width == 256 &&
             sdldpy_check(d) == d;
    sdldpy_destroy(&d);
    img_free(&img);
    puts(ok ? "library works" : "library broken");
    return ok ? 0 : 1;
}
C
cp "$work/use.c" "$work/use.cpp"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export SDL_VIDEODRIVER=dummy
cc -std=c99 -Wall -Werror "$work/use.c" $(pkg-config --cflags --libs kelp6000) -o "$work/use_c"
"$work/use_c"
c++ -std=c++20 -Wall -Werror "$work/use.cpp" $(pkg-config --cflags --libs kelp6000) -o "$work/use_cpp"
"$work/use_cpp"

mkdir "$work/consumer"
cp "$work/use.c" "$work/consumer/use.c"
cat >"$work/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer C CXX)
find_package(kelp6000 REQUIRED)
add_executable(use use.c)
target_link_libraries(use PRIVATE kelp6000::kelp6000)
CMAKE
cmake -S "$work/consumer" -B "$work/consumer/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/consumer.log"
cmake --build "$work/consumer/build" >>"$work/consumer.log"
"$work/consumer/build/use"
echo "installed library builds and runs from C, C++ and CMake"
