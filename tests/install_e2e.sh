#!/usr/bin/env bash
# Installs the library into a fresh prefix and builds programs against it from
# outside the tree: C and C++ through pkg-config, and CMake projects (C and C++, and
# C only) through find_package; with X11's headers, and beside a program's own globals.
# The build directory's library may be static or shared. Then what `make install` and
# `make uninstall` run, into prefixes with a space, made by the install, and on a disk
# that fills up part way. Arguments: the program, the build directory, the source directory.
set -eu
build=$(realpath "$2")
source_dir=$(realpath "$3")
work=$(mktemp -d)
full=
cleanup() {
    [ -z "$full" ] || umount -l "$full"
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

if grep -q '^BUILD_SHARED_LIBS:BOOL=ON' "$build/CMakeCache.txt"; then
    library=lib/libkelp6000.so
    # pkg-config gives no run path; the CMake package's targets do.
    export LD_LIBRARY_PATH=$prefix/lib
else
    library=lib/libkelp6000.a
fi
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
for f in bin/kelp6000 bin/kelp6000-sound include/kelp6000/kelp6000.h include/kelp6000/sine.h \
    $library lib/pkgconfig/kelp6000.pc lib/cmake/kelp6000/kelp6000Config.cmake; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# Private headers, and those only the program uses, stay in the tree; the demo's
# state has a header of its own, which the umbrella header leaves out.
for f in pixel_loops.h reader.h options.h render.h y4m.h; do
    [ ! -e "$prefix/include/kelp6000/$f" ] || fail "$f is installed"
done
[ -e "$prefix/include/kelp6000/demo.h" ] || fail "demo.h is not installed"
! grep -q '"demo.h"' "$prefix/include/kelp6000/kelp6000.h" || fail "kelp6000.h includes demo.h"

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
if [ "$library" = lib/libkelp6000.so ]; then
    ldd "$work/use_c" | grep -q "$prefix/lib/libkelp6000.so" || fail "the C program is not linked to the shared library"
fi
c++ -std=c++20 -Wall -Werror "$work/use.cpp" $(pkg-config --cflags --libs kelp6000) -o "$work/use_cpp"
"$work/use_cpp"

# X11's headers first, then the library's under the switch that prefixes its Display,
# Cursor and Font; and a program whose own globals bear the names of the demo's state.
cp "$source_dir/tests/x11_names.c" "$work/x11_names.cpp"
cc -std=c99 -Wall -Werror "$source_dir/tests/x11_names.c" $(pkg-config --cflags --libs kelp6000 x11) \
    -o "$work/x11_c"
"$work/x11_c"
c++ -std=c++20 -Wall -Werror "$work/x11_names.cpp" $(pkg-config --cflags --libs kelp6000 x11) \
    -o "$work/x11_cpp"
"$work/x11_cpp"
cc -std=c99 -Wall -Werror "$source_dir/tests/own_globals.c" $(pkg-config --cflags --libs kelp6000) \
    -o "$work/own_globals"
"$work/own_globals"

# A project of C and C++, and one of C only, which must bring the C++ runtime along.
for languages in "C CXX" "C"; do
    consumer=$work/consumer-${languages// /-}
    mkdir "$consumer"
    cp "$work/use.c" "$consumer/use.c"
    cat >"$consumer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(consumer $languages)
find_package(kelp6000 REQUIRED)
add_executable(use use.c)
target_link_libraries(use PRIVATE kelp6000::kelp6000)
CMAKE
    cmake -S "$consumer" -B "$consumer/build" -DCMAKE_PREFIX_PATH="$prefix" >"$consumer.log" ||
        { cat "$consumer.log"; fail "CMake project ($languages) does not configure"; }
    cmake --build "$consumer/build" >>"$consumer.log" 2>&1 ||
        { cat "$consumer.log"; fail "CMake project ($languages) does not build"; }
    env -u LD_LIBRARY_PATH "$consumer/build/use"
done
echo "installed $library builds and runs from C, C++, CMake and C-only CMake"

# ---- make install and make uninstall ------------------------------------------------------
prefix_install() { # ACTION PREFIX
    bash "$source_dir/tools/prefix_install.sh" "$1" "$build" "$2" >"$work/prefix_install.log" 2>&1
}
# contents FOLDER: every path in it, one line.
contents() { (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); }

# An install that the prefix's own folder and one above it are made for, with a space
# in the path: it works, and uninstalling removes both folders again.
earlier="$work/made here/my prefix"
prefix_install install "$earlier" || { cat "$work/prefix_install.log"; fail "install into \"$earlier\""; }
[ -x "$earlier/bin/kelp6000" ] || fail "install into a prefix with a space: no bin/kelp6000"

# A disk that fills up part way: a small file system (root), or else a folder of the
# prefix that cannot be written. The install fails; uninstalling then removes what it
# wrote and the folders it made, and still removes the earlier install.
mkdir -p "$work/full"
if [ "$(id -u)" = 0 ]; then
    mount -t tmpfs -o size=512k tmpfs "$work/full" || fail "cannot mount a small file system"
    full=$work/full
    before=
else
    mkdir -p "$work/full/share"
    chmod a-w "$work/full/share"
    before="./share "
fi
if prefix_install install "$work/full"; then
    fail "an install onto a full disk reported success"
fi
[ "$(contents "$work/full")" != "$before" ] ||
    fail "the failed install wrote nothing, so it shows nothing: $(contents "$work/full")"
prefix_install uninstall "$work/full" || { cat "$work/prefix_install.log"; fail "uninstall after a failed install"; }
[ "$(contents "$work/full")" = "$before" ] ||
    fail "uninstall after a failed install left $(contents "$work/full")"
prefix_install uninstall "$earlier" || { cat "$work/prefix_install.log"; fail "uninstall of the earlier install"; }
[ ! -e "$work/made here" ] || fail "uninstall left $(cd "$work" && find "made here")"
# Nothing is left to remove, and saying so is an error.
if prefix_install uninstall "$earlier"; then
    fail "a second uninstall reported success"
fi
# An install by the script's first form, which kept CMake's manifest and a list of the
# folders it made in the build folder, is removed too.
legacy=$work/legacy
mkdir "$legacy"
cmake --install "$build" --prefix "$legacy" >/dev/null
(cd "$legacy" && find . -mindepth 1 -type d -printf "$legacy/%P\n") >"$build/install_made_dirs.txt"
prefix_install uninstall "$legacy" || { cat "$work/prefix_install.log"; fail "uninstall of a first-form install"; }
[ -z "$(contents "$legacy")" ] || fail "uninstall of a first-form install left $(contents "$legacy")"
[ ! -e "$build/install_made_dirs.txt" ] || fail "uninstall of a first-form install kept its list of folders"
echo "make install and uninstall: a prefix with a space, one made by the install, a full disk, a first-form install"
