#!/bin/bash
# Fills the sysroot of the 64-bit Windows cross build with static libraries: SDL 1.2 built
# from Debian's own source package, the version the native build links, and GoogleTest
# from the sources Debian installs in /usr/src/googletest. Apt works on a source list, a
# state and a cache of its own inside the build tree, so the build machine's apt
# configuration is left as it is. Each library is built once for its version.
#
# Usage: mingw-sysroot.sh BUILD_DIR   (fills BUILD_DIR/sysroot)
#
# SDL's Windows entry point normally sends standard output and error into files beside
# the program; it is built without that, so the programs write to the console they were
# started from. Its functions are not marked for export, which a static library's
# programs would otherwise do.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(realpath -m "$1")
host=x86_64-w64-mingw32
root=$build/sysroot
mkdir -p "$root"

# Runs a build step quietly; on failure shows the end of its log.
step() {
    local log=$1
    shift
    "$@" > "$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
}

sdl_version=$(dpkg-query -W -f='${source:Version}' libsdl1.2-dev)
sdl_options=(--host=$host --prefix="$root" --disable-shared --enable-static --disable-stdio-redirect
             CC=$host-gcc-posix CPPFLAGS=-DDECLSPEC=)
sdl_build="$sdl_version ${sdl_options[*]}"
if [ "$(cat "$root/.sdl" 2>/dev/null)" != "$sdl_build" ]; then
    start=$SECONDS
    state=$build/sdl-apt
    work=$build/sdl-source
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    mkdir -p "$state/lists/partial" "$state/archives/partial"
    cat > "$state/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
    apt_options=(-o Dir::Etc::sourcelist="$state/sources.list" -o Dir::Etc::sourceparts=/dev/null
                 -o Dir::State="$state" -o Dir::State::Lists="$state/lists"
                 -o Dir::State::status="$state/status" -o Dir::Cache="$state"
                 -o Dir::Cache::archives="$state/archives" -o Debug::NoLocking=1
                 -o APT::Sandbox::User="$(id -un)")
    : > "$state/status"
    apt-get "${apt_options[@]}" -qq update
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get "${apt_options[@]}" -qq source "libsdl1.2=$sdl_version" > /dev/null)
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
    cd "$source_dir"
    step configure.log ./configure "${sdl_options[@]}"
    step make.log make -j"${JOBS:-2}"
    step install.log make install
    cd "$build"
    rm -rf "$work"
    echo "$sdl_build" > "$root/.sdl"
    echo "sysroot: SDL $sdl_version built in $((SECONDS - start)) s"
fi

gtest_version=$(dpkg-query -W -f='${Version}' googletest)
if [ "$(cat "$root/.gtest" 2>/dev/null)" != "$gtest_version" ]; then
    start=$SECONDS
    work=$build/gtest-build
    rm -rf "$work"
    step "$build/gtest.log" cmake -S /usr/src/googletest -B "$work" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$host-gcc-posix \
        -DCMAKE_CXX_COMPILER=$host-g++-posix -DCMAKE_INSTALL_PREFIX="$root"
    step "$build/gtest.log" cmake --build "$work" -j "${JOBS:-2}"
    step "$build/gtest.log" cmake --install "$work"
    rm -rf "$work" "$build/gtest.log"
    echo "$gtest_version" > "$root/.gtest"
    echo "sysroot: GoogleTest $gtest_version built in $((SECONDS - start)) s"
fi
