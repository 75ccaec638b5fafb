#!/usr/bin/env bash
# `make install` and `make uninstall`: installs a build into a prefix, and removes
# exactly the files it put there (CMake's install manifest) and then the folders it
# made, once they are empty; folders that were there before stay.
# Usage: prefix_install.sh install|uninstall BUILD_DIR PREFIX
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 install|uninstall BUILD_DIR PREFIX" >&2; exit 2; }
action=$1
build=$2
prefix=$(realpath -ms "$3")
manifest=$build/install_manifest.txt
made=$build/install_made_dirs.txt

case $action in
install)
    # A first install into a scratch folder tells which folders the real one makes.
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    cmake --install "$build" --prefix "$staging" >/dev/null
    # A second install into the same prefix keeps the folders the first one made.
    {
        [ ! -f "$made" ] || awk -v p="$prefix/" 'index($0, p) == 1' "$made"
        (cd "$staging" && find . -mindepth 1 -type d -printf '%P\n') | while IFS= read -r dir; do
            [ -d "$prefix/$dir" ] || printf '%s\n' "$prefix/$dir"
        done
    } | sort -u >"$made.new"
    cmake --install "$build" --prefix "$prefix"
    mv "$made.new" "$made"
    ;;
uninstall)
    if [ ! -f "$manifest" ]; then
        echo "nothing installed from $build"
        exit 1
    fi
    # CMake ends the manifest without a line feed, which `read` would lose.
    mapfile -t files <"$manifest"
    for file in "${files[@]}"; do
        case $(realpath -ms "$file") in
        "$prefix"/*) ;;
        *)
            echo "the last install from $build did not go to $prefix ($file); nothing removed"
            exit 1
            ;;
        esac
    done
    rm -f -- "${files[@]}"
    # Deepest first: a folder sorts after the folders it is in.
    if [ -f "$made" ]; then
        sort -r "$made" | while IFS= read -r dir; do
            [ ! -d "$dir" ] || rmdir --ignore-fail-on-non-empty "$dir"
        done
    fi
    echo "removed ${#files[@]} files from $prefix"
    rm -f "$manifest" "$made"
    ;;
*)
    echo "unknown action $action" >&2
    exit 2
    ;;
esac
