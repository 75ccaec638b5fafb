#!/usr/bin/env bash
# `make install` and `make uninstall`: installs a build into a prefix, and removes
# exactly the files it put there and then the folders it made (the prefix itself
# among them), once they are empty; folders that were there before stay.
#
# The build keeps a record of each prefix it installed into, written before any
# file is copied: an install that fails part way (a full disk) can still be
# removed, and so can an earlier install into another prefix.
# Usage: prefix_install.sh install|uninstall BUILD_DIR PREFIX
set -euo pipefail
# Byte order: a folder then sorts before the folders inside it, whatever the locale.
export LC_ALL=C
[ $# -eq 3 ] || { echo "usage: $0 install|uninstall BUILD_DIR PREFIX" >&2; exit 2; }
action=$1
build=$2
prefix=$(realpath -ms -- "$3")
# One folder a prefix, named by a digest of its path, so any path (spaces and all) fits.
record=$build/installs/$(printf '%s' "$prefix" | sha256sum | cut -c1-32)
files=$record/files
made=$record/made

case $action in
install)
    # An install into a scratch folder tells which files and folders the real one makes.
    staging=$(mktemp -d)
    trap 'rm -rf "$staging"' EXIT
    cmake --install "$build" --prefix "$staging" >/dev/null
    mkdir -p "$record"
    printf '%s\n' "$prefix" >"$record/prefix"
    # A second install into the same prefix keeps what the first one recorded.
    {
        [ ! -f "$files" ] || cat "$files"
        (cd "$staging" && find . -mindepth 1 ! -type d -printf '%P\n') | while IFS= read -r file; do
            printf '%s\n' "$prefix/$file"
        done
    } | sort -u >"$files.new"
    {
        [ ! -f "$made" ] || cat "$made"
        # The prefix and the folders above it that do not exist yet are made too.
        dir=$prefix
        while [ ! -e "$dir" ]; do
            printf '%s\n' "$dir"
            dir=$(dirname -- "$dir")
        done
        (cd "$staging" && find . -mindepth 1 -type d -printf '%P\n') | while IFS= read -r dir; do
            [ -d "$prefix/$dir" ] || printf '%s\n' "$prefix/$dir"
        done
    } | sort -u >"$made.new"
    mv "$files.new" "$files"
    mv "$made.new" "$made"
    if ! cmake --install "$build" --prefix "$prefix"; then
        echo "the install into $prefix failed part way; \`make uninstall PREFIX=...\` removes what it wrote" >&2
        exit 1
    fi
    ;;
uninstall)
    # An install by this script's first form left only CMake's manifest and the folders
    # it made, beside the build; when it went to this prefix, they become its record.
    manifest=$build/install_manifest.txt
    legacy_made=$build/install_made_dirs.txt
    if [ ! -f "$files" ] && [ -f "$legacy_made" ] && [ -f "$manifest" ] &&
        awk -v p="$prefix/" 'index($0, p) != 1 { other = 1 } END { exit other }' "$manifest"; then
        mkdir -p "$record"
        # CMake ends the manifest without a line feed.
        awk 1 "$manifest" >"$files"
        awk -v p="$prefix/" 'index($0, p) == 1' "$legacy_made" >"$made"
        rm -f -- "$legacy_made"
    fi
    if [ ! -f "$files" ]; then
        echo "nothing installed from $build into $prefix"
        exit 1
    fi
    mapfile -t installed <"$files"
    removed=0
    for file in "${installed[@]}"; do
        # A partial install did not write every file; a link is removed, not followed.
        if [ -e "$file" ] || [ -L "$file" ]; then
            rm -f -- "$file"
            removed=$((removed + 1))
        fi
    done
    # Deepest first: a folder sorts after the folders it is in.
    sort -r "$made" | while IFS= read -r dir; do
        [ ! -d "$dir" ] || rmdir --ignore-fail-on-non-empty -- "$dir"
    done
    echo "removed $removed files from $prefix"
    rm -rf -- "$record"
    ;;
*)
    echo "unknown action $action" >&2
    exit 2
    ;;
esac
