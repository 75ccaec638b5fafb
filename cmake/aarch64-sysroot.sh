#!/bin/bash
# Fills the sysroot of the aarch64 cross build: Debian's arm64 development packages named,
# and the libraries their programs load at run time, unpacked rather than installed. Apt
# works on a state and a package cache of its own inside the build tree, for arm64 alone,
# so the build machine's packages and architectures are left as they are.
#
# Usage: aarch64-sysroot.sh BUILD_DIR PACKAGE...   (fills BUILD_DIR/sysroot)
#
# The development packages' own dependencies on other development packages (SDL's on the
# headers of its sound and X11 back ends, which pull in Mesa and LLVM) are left out: a
# dynamic link needs only the libraries. So are the packages the cross toolchain brings.
# A second run with the same packages does nothing.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR PACKAGE..." >&2; exit 2; }
build=$(realpath -m "$1")
shift
root=$build/sysroot
state=$build/sysroot-apt
stamp=$root/.packages
toolchain_brings="libc6 libgcc-s1 libstdc++6 gcc-12-base"

if [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "$*" ]; then
    exit 0
fi

mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/debs"
: > "$state/status"
apt_options=(-o APT::Architecture=arm64 -o APT::Architectures::=arm64
             -o Dir::State="$state" -o Dir::State::Lists="$state/lists"
             -o Dir::State::status="$state/status" -o Dir::Cache="$state"
             -o Dir::Cache::archives="$state/archives" -o Debug::NoLocking=1
             -o APT::Sandbox::User="$(id -un)")

apt-get "${apt_options[@]}" -qq update

# Direct dependencies that are not development packages; virtual names (<...>) are
# skipped, their providers are listed beside them.
libraries=$(apt-cache "${apt_options[@]}" depends --no-recommends --no-suggests --no-conflicts \
                --no-breaks --no-replaces --no-enhances "$@" |
            sed -n 's/^ [ |]\(Pre\)\{0,1\}Depends: \([^<][^ :]*\).*/\2/p' | grep -v -- '-dev$' | sort -u)

# The closure as apt resolves it for an empty arm64 system.
closure=$(apt-get "${apt_options[@]}" --simulate --no-install-recommends install $libraries |
          sed -n 's/^Inst \([^ :]*\).*/\1/p')
packages=$(printf '%s\n' "$@" $closure | sort -u | grep -vxF -f <(tr ' ' '\n' <<< "$toolchain_brings"))

rm -rf "$root" "$state/debs"
mkdir -p "$root" "$state/debs"
(cd "$state/debs" && apt-get "${apt_options[@]}" -qq download $packages)
for deb in "$state/debs"/*.deb; do
    dpkg-deb -x "$deb" "$root"
done

{ echo "$*"; echo $packages; } > "$stamp"
echo "sysroot: $(echo $packages | wc -w) packages, $(du -sh "$root" | cut -f1) in $root"
