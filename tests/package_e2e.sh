#!/usr/bin/env bash
# The Debian packages from the outside: their contents, lintian, and, as root, both
# installed with dpkg, used (manual page, the programs, a C program and a CMake project
# built against the library) and removed without a trace. Then `make install` and
# `make uninstall` by a user who is not root, into prefixes of their own.
# Arguments: the build directory of `make deb`, the source directory.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d "$build/package-test.XXXXXX")
# The user's home lies where any user can reach it.
home=$(mktemp -d)
installed_here=
cleanup() {
    [ -z "$installed_here" ] || dpkg -r libkelp6000-dev kelp6000 >/dev/null 2>&1 || true
    rm -rf "$work" "$home"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
skip() { echo "SKIP: $*"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
program_deb=$(echo "$build"/kelp6000_"$version"_*.deb)
dev_deb=$(echo "$build"/libkelp6000-dev_"$version"_*.deb)
[ -f "$program_deb" ] && [ -f "$dev_deb" ] || fail "make deb did not make both packages of version $version"

# ---- Contents ----------------------------------------------------------------------------
icons=
for size in 16 32 48 64 128 256; do icons+=" usr/share/icons/hicolor/${size}x$size/apps/kelp6000.png"; done
program_files="usr/bin/kelp6000 usr/bin/kelp6000-sound usr/share/man/man6/kelp6000.6.gz
    usr/share/man/man1/kelp6000-sound.1.gz usr/share/applications/kelp6000.desktop $icons
    usr/share/doc/kelp6000/copyright usr/share/doc/kelp6000/changelog.gz"
dev_files="usr/include/kelp6000/kelp6000.h usr/include/kelp6000/img.h usr/lib/$multiarch/libkelp6000.a
    usr/lib/$multiarch/pkgconfig/kelp6000.pc usr/lib/$multiarch/cmake/kelp6000/kelp6000Config.cmake
    usr/lib/$multiarch/cmake/kelp6000/kelp6000Targets.cmake
    usr/share/doc/libkelp6000-dev/copyright usr/share/doc/libkelp6000-dev/changelog.gz"
for deb in "$program_deb" "$dev_deb"; do
    echo "--- $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Section Depends
    dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | sed 's| \./| |'
done
list() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort; }
list "$program_deb" >"$work/program.list"
list "$dev_deb" >"$work/dev.list"
for f in $program_files; do grep -qx "$f" "$work/program.list" || fail "kelp6000 lacks $f"; done
for f in $dev_files; do grep -qx "$f" "$work/dev.list" || fail "libkelp6000-dev lacks $f"; done
! grep -q '^usr/include\|\.a$\|\.pc$' "$work/program.list" || fail "kelp6000 holds development files"
! grep -q '^usr/bin\|^usr/share/man' "$work/dev.list" || fail "libkelp6000-dev holds programs"
! grep -qv '^usr/' "$work/program.list" "$work/dev.list" || fail "a file lies outside /usr"
! grep -q 'pixel_loops.h\|reader.h' "$work/dev.list" || fail "a private header is packaged"

dpkg-deb -f "$program_deb" Depends | grep -q 'libsdl1.2debian (>= ' ||
    fail "kelp6000 does not depend on SDL through dpkg-shlibdeps"
dpkg-deb -f "$dev_deb" Depends | grep -q 'libsdl1.2-dev' || fail "libkelp6000-dev does not depend on SDL's headers"
for deb in "$program_deb" "$dev_deb"; do
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
done

# The files themselves: the menu entry validates, the icons have their sizes, the manual
# pages render without a warning and carry the version, the changelog's entry is this one.
dpkg-deb -x "$program_deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/kelp6000.desktop" || fail "the menu entry is not valid"
for size in 16 32 48 64 128 256; do
    file "$work/root/usr/share/icons/hicolor/${size}x$size/apps/kelp6000.png" | grep -q "PNG image data, $size x $size," ||
        fail "the ${size}x$size icon is not a $size x $size PNG"
done
for page in man6/kelp6000.6.gz man1/kelp6000-sound.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
    zcat "$work/root/usr/share/man/$page" | grep -q "^\.TH .*\"KELP6000 $version\"" ||
        fail "$page does not name version $version"
done
zcat "$work/root/usr/share/doc/kelp6000/changelog.gz" | head -1 | grep -q "^kelp6000 ($version) " ||
    fail "the packages' changelog does not start with version $version"

# ---- lintian ------------------------------------------------------------------------------
# Errors and warnings fail. Informational tags are shown: the GCC version notes
# (.comment) that CMake's strip leaves in the programs and the static library.
lintian --fail-on error,warning "$program_deb" "$dev_deb" || fail "lintian"
echo "lintian: no errors or warnings"

# ---- Installed with dpkg -------------------------------------------------------------------
if [ "$(id -u)" != 0 ]; then
    skip "installing the packages with dpkg needs root"
elif dpkg-query -W -f='${Status}' kelp6000 libkelp6000-dev 2>/dev/null | grep -q 'ok installed'; then
    skip "kelp6000 or libkelp6000-dev is installed on this machine already; left alone"
else
    # Some minimal images leave manual pages out of every installed package.
    installed_here=yes
    dpkg --path-include='/usr/share/man/*' -i "$program_deb" "$dev_deb" >"$work/dpkg.log" ||
        { cat "$work/dpkg.log"; fail "dpkg -i"; }
    [ "$(man -w kelp6000)" = /usr/share/man/man6/kelp6000.6.gz ] || fail "man -w kelp6000: $(man -w kelp6000 2>&1)"
    [ "$(man -w kelp6000-sound)" = /usr/share/man/man1/kelp6000-sound.1.gz ] || fail "man -w kelp6000-sound"
    [ "$(kelp6000 --version)" = "kelp6000 $version" ] || fail "kelp6000 --version: $(kelp6000 --version 2>&1)"
    # The installed demo finds its libraries and, with no display, says so and exits 2.
    status=0
    env -u DISPLAY -u SDL_VIDEODRIVER kelp6000 2>"$work/demo.err" || status=$?
    [ "$status" = 2 ] && grep -q "no display" "$work/demo.err" ||
        fail "the installed kelp6000 without a display exited $status: $(cat "$work/demo.err")"
    kelp6000-sound --help | grep -q "usage: kelp6000-sound" || fail "kelp6000-sound --help"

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
    int ok = img_get_pixel(img, 3, 4) == 0x123456 && sine_length == 1024 && d && d->width == 256;
    sdldpy_destroy(&d);
    img_free(&img);
    puts(ok ? "library works" : "library broken");
    return ok ? 0 : 1;
}
C
    cc -std=c99 -Wall -Werror "$work/use.c" $(pkg-config --cflags --libs kelp6000) -o "$work/use_c"
    SDL_VIDEODRIVER=dummy "$work/use_c" || fail "the C program built with pkg-config kelp6000"
    mkdir "$work/consumer"
    cp "$work/use.c" "$work/consumer/"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(consumer C)\nfind_package(kelp6000 %s REQUIRED)\n%s\n%s\n' \
        "$version" "add_executable(use use.c)" "target_link_libraries(use PRIVATE kelp6000::kelp6000)" \
        >"$work/consumer/CMakeLists.txt"
    { cmake -S "$work/consumer" -B "$work/consumer/build" && cmake --build "$work/consumer/build"; } \
        >"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "a CMake project using find_package(kelp6000)"; }
    SDL_VIDEODRIVER=dummy "$work/consumer/build/use" || fail "the CMake project's program"

    dpkg -r libkelp6000-dev kelp6000 >"$work/dpkg.log" || { cat "$work/dpkg.log"; fail "dpkg -r"; }
    installed_here=
    for f in $(cat "$work/program.list" "$work/dev.list"); do
        [ ! -e "/$f" ] || fail "/$f is left after dpkg -r"
    done
    for dir in /usr/include/kelp6000 /usr/lib/$multiarch/cmake/kelp6000 /usr/share/doc/kelp6000 \
        /usr/share/doc/libkelp6000-dev; do
        [ ! -e "$dir" ] || fail "$dir is left after dpkg -r"
    done
    ! dpkg-query -W -f='${Status}\n' kelp6000 libkelp6000-dev 2>/dev/null | grep -qv 'not-installed' ||
        fail "dpkg still knows the packages: $(dpkg-query -W -f='${Package} ${Status}\n' kelp6000 libkelp6000-dev)"
    echo "dpkg: installed, used and removed without a trace"
fi

# ---- make install and make uninstall without root --------------------------------------------
# A copy of the tree owned by the user; a `sudo` first on the PATH records any call.
if [ "$(id -u)" = 0 ]; then
    user=nobody
    as_user() { runuser -u "$user" -- "$@"; }
else
    user=$(id -un)
    as_user() { "$@"; }
fi
chmod 755 "$home"
mkdir -p "$home/src" "$home/probe"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$home/src" -xf -
printf '#!/bin/sh\ntouch "%s/sudo-called"\nexit 1\n' "$home" >"$home/probe/sudo"
chmod 755 "$home/probe/sudo"
mkdir -p "$home/local/bin"
echo "not the project's" >"$home/local/bin/mine"
[ "$user" = "$(id -un)" ] || chown -R "$user" "$home"
make_as_user() {
    as_user env HOME="$home" PATH="$home/probe:$PATH" make -C "$home/src" --no-print-directory \
        JOBS="${JOBS:-$(nproc)}" "$@" >>"$home/make.log" 2>&1 || { cat "$home/make.log"; fail "make $* as $user"; }
}
# A prefix with a space in its name, which the install makes and the uninstall removes.
prefix="$home/my k"
make_as_user install PREFIX="$prefix"
[ ! -e "$home/sudo-called" ] || fail "make install tried sudo"
for f in bin/kelp6000 bin/kelp6000-sound share/man/man6/kelp6000.6.gz share/applications/kelp6000.desktop \
    share/icons/hicolor/48x48/apps/kelp6000.png lib/libkelp6000.a lib/pkgconfig/kelp6000.pc include/kelp6000/kelp6000.h; do
    [ -f "$prefix/$f" ] || fail "make install as $user did not install $f"
done
[ "$(man -M "$prefix/share/man" -w kelp6000)" = "$prefix/share/man/man6/kelp6000.6.gz" ] ||
    fail "man does not find the page installed into the prefix"
make_as_user uninstall PREFIX="$prefix"
[ ! -e "$prefix" ] || fail "make uninstall left $(cd "$prefix" && find .)"
# A prefix in use keeps what was there before; installing twice changes nothing.
make_as_user install PREFIX="$home/local"
make_as_user install PREFIX="$home/local"
make_as_user uninstall PREFIX="$home/local"
[ "$(cd "$home/local" && find . | sort | tr '\n' ' ')" = ". ./bin ./bin/mine " ] ||
    fail "make uninstall in a prefix in use left $(cd "$home/local" && find . -mindepth 1)"
echo "make install and make uninstall as $user: the prefixes are as they were"
echo "packages checked"
