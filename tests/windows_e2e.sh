#!/usr/bin/env bash
# The Windows release under wine, beside the native program: the zip unpacked into an
# empty folder, its programs' command lines, the demo's window under Xvfb driven by real
# key presses, and its renders byte for byte the native program's.
# Arguments: the native program, the native build directory (frame_check, the sound
# tool), the source directory, the Windows build directory (the zip, its wine runner).
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
windows_build=$(realpath "$4")
native=$program
frame_check=$build/frame_check
font_sheet=$source_dir/demo/art/font_sheet_gold.ppm
wine_run=$windows_build/emulate
shopt -s nullglob

# Wine's server and services belong to the prefix; they start afresh on this test's X
# server, whose windows they show, under a window manager (without one, wine's SDL takes
# seconds to close a window), and they end with the test.
export WINEPREFIX=$windows_build/wine
trap 'wineserver -k 2>/dev/null; cleanup' EXIT
wineserver -k 2>/dev/null
start_xvfb
timeout -s KILL 280 openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

# The zip, unpacked into an empty folder: the two programs, the info file and the licence,
# the text files with Windows' line endings.
version=$(sed -n 's/^project(kelp6000 VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
zip=$windows_build/kelp6000-$version-windows-x86_64.zip
release=$work/release
mkdir -p "$release"
unzip -q "$zip" -d "$release" || fail "zip: cannot unpack $zip"
contents=$(cd "$release" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$contents" = "./LICENSE.txt ./README.txt ./kelp6000-sound.exe ./kelp6000.exe " ] ||
    fail "zip: holds $contents"
for text in README.txt LICENSE.txt; do
    [ -s "$release/$text" ] && ! grep -qv $'\r$' "$release/$text" ||
        fail "zip: $text is empty or has a line without CRLF"
done
echo "zip: ${zip##*/} holds $contents"

# win NAME PROGRAM OPTION...: runs a released program under wine in the release folder,
# its output, error and exit status in NAME/out, NAME/err and $status; nat NAME PROGRAM
# OPTION... the same for the native program in NAME/native.
win() {
    local name=$1 exe=$2
    shift 2
    mkdir -p "$work/$name"
    (cd "$release" && timeout -s KILL 300 "$wine_run" "$exe" "$@" >"$work/$name/out" 2>"$work/$name/err" </dev/null)
    status=$?
}
nat() {
    local name=$1 exe=$2
    shift 2
    mkdir -p "$work/$name/native"
    (cd "$work/$name/native" && timeout -s KILL 300 "$exe" "$@" >out 2>err </dev/null)
    status=$?
}
# same NAME STATUS PROGRAM NATIVE OPTION...: both give STATUS and the same text on standard
# output and error, which ends its lines with CRLF on Windows.
same() {
    local name=$1 expected=$2 exe=$3 native_exe=$4 stream
    shift 4
    win "$name" "$exe" "$@"
    [ "$status" = "$expected" ] || fail "$name: exit status $status: $(head -c 300 "$work/$name/err")"
    nat "$name" "$native_exe" "$@"
    for stream in out err; do
        sed 's/$/\r/' "$work/$name/native/$stream" | cmp -s "$work/$name/$stream" - ||
            fail "$name: standard $stream differs: $(tr -d '\r' <"$work/$name/$stream" |
                diff - "$work/$name/native/$stream" | head)"
    done
    echo "$name: exit status $expected, the native program's text"
}
same help 0 kelp6000.exe "$native" --help
same version 0 kelp6000.exe "$native" --version
same bad-option 2 kelp6000.exe "$native" --bogus
same help-value 2 kelp6000.exe "$native" --help=yes
same sound-help 0 kelp6000-sound.exe "$build/kelp6000-sound" --help
same sound-bad 2 kelp6000-sound.exe "$build/kelp6000-sound" --bogus
# The sound tool's files, byte for byte the native tool's: a stereo 24-bit WAV made by sox
# converted to each kind, and described.
sox -n -r 22050 -c 2 -b 24 "$work/tone.wav" synth 0.2 sine 440 sine 660 ||
    fail "sound: sox cannot make a WAV file"
for out in tone.sam tone.raw tone.wav; do
    same "sound-$out" 0 kelp6000-sound.exe "$build/kelp6000-sound" convert "$work/tone.wav" "$out"
    cmp -s "$release/$out" "$work/sound-$out/native/$out" || fail "sound: $out differs from the native one"
    rm "$release/$out"
done
same sound-info 0 kelp6000-sound.exe "$build/kelp6000-sound" info "$work/tone.wav"

# The window: scene 1 shows; "s" captures frames into the release folder, one of which the
# window shows; "8" puts the frame rate in the top left corner; space moves on to scene 2;
# "q" ends the program with status 1, writing nothing to standard output.
program=$work/kelp6000-wine
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine_run" "$release/kelp6000.exe" >"$program"
chmod +x "$program"
run_in=../release
start_demo window
sleep 1 # past the opening fade, which polls no keys
press s
for _ in $(seq 100); do
    captures=("$release"/KELP6000-*.ppm)
    [ ${#captures[@]} -ge 5 ] && break
    sleep 0.05
done
timeout -s KILL 10 import -window "$window" -depth 8 "$work/window/shot.ppm" || fail "window: no screenshot"
hold release 8
sleep 1.5
hold release space
sleep 1
hold release q
status=$(wait_exit window)
[ "$status" = 1 ] || fail "window: \"q\" gave exit status $status: $(head -c 300 "$work/window/err")"
[ ! -s "$work/window/out" ] || fail "window: standard output: $(head -c 200 "$work/window/out")"
captures=("$release"/KELP6000-*.ppm)
[ "$(tr -d '\r' <"$work/window/err")" = "kelp6000: capture started: ${captures[0]##*/}
kelp6000: capture stopped: ${#captures[@]} files written" ] ||
    fail "window: standard error: $(head -c 300 "$work/window/err")"
[ "$("$frame_check" scene "$work/window/shot.ppm")" = 1 ] || fail "window: the screenshot is not scene 1"
shown=
for f in "${captures[@]}"; do
    cmp -s "$f" "$work/window/shot.ppm" && shown=${f##*/}
done
[ -n "$shown" ] || fail "window: the screenshot equals none of the ${#captures[@]} captured frames"
# frame_check's runs: one word per line squeezed into runs, such as "none*12 32*40".
runs() { uniq -c | awk '{ printf "%s%s*%s", (NR > 1 ? " " : ""), $2, $1 }'; }
mapfile -t scene < <("$frame_check" scene "${captures[@]}")
scenes=$(printf '%s\n' "${scene[@]}" | runs)
[[ $scenes =~ ^1\*([0-9]+)\ 2\*[0-9]+$ ]] || fail "window: scenes $scenes"
# The overlay is read over the raster bars, whose rows frame_check knows.
readings=$("$frame_check" overlay "$font_sheet" "${captures[@]:0:BASH_REMATCH[1]}" | runs)
[[ $readings =~ ^none\*[0-9]+(\ [0-9A-F]{2}\*[0-9]+)+$ ]] || fail "window: the top left corner reads $readings"
echo "window: the screenshot is captured frame $shown (scene 1); scenes $scenes;" \
    "the top left corner reads $readings; \"q\" exit status 1"
rm -f "$release"/KELP6000-*.ppm

# The renders: a whole cycle of YUV4MPEG2, a stream on standard output, numbered
# pictures and the soundtrack, byte for byte the native program's; the videos made
# through ffmpeg say they are not made here.
renders() { # NAME STATUS OPTION...: both programs in folders of their own
    local name=$1 expected=$2
    shift 2
    mkdir -p "$work/$name/windows" "$work/$name/native/frames" "$work/$name/windows/frames"
    (cd "$work/$name/windows" && timeout -s KILL 600 "$wine_run" "$release/kelp6000.exe" "$@" \
        >out 2>err </dev/null)
    status=$?
    [ "$status" = "$expected" ] || fail "$name: exit status $status: $(head -c 300 "$work/$name/windows/err")"
    (cd "$work/$name/native" && timeout -s KILL 600 "$native" "$@" >out 2>err </dev/null)
    [ $? = "$expected" ] || fail "$name: the native program's exit status differs"
    diff -r "$work/$name/native" "$work/$name/windows" >/dev/null ||
        fail "$name: the files differ from the native ones: $(diff -r "$work/$name/native" "$work/$name/windows" | head -c 300)"
}
start=$SECONDS
renders cycle 0 --render cycle.y4m
echo "cycle: $(stat -c %s "$work/cycle/windows/cycle.y4m") bytes of YUV4MPEG2 as the native program's, in $((SECONDS - start)) s"
rm -rf "$work/cycle"
renders stream 0 --render - --frames 200 --scale 2 --overlay
echo "stream: standard output as the native program's ($(stat -c %s "$work/stream/windows/out") bytes)"
start=$SECONDS
renders pictures 0 --render frames/%05d.ppm --frames 300
pictures=("$work/pictures/windows/frames"/*.ppm)
[ ${#pictures[@]} = 300 ] || fail "pictures: ${#pictures[@]} files"
echo "pictures: 300 as the native program's, in $((SECONDS - start)) s"
rm -rf "$work/pictures"
renders soundtrack 0 --render music.wav
echo "soundtrack: music.wav as the native program's ($(stat -c %s "$work/soundtrack/windows/music.wav") bytes)"
mkdir -p "$work/video"
(cd "$work/video" && timeout -s KILL 60 "$wine_run" "$release/kelp6000.exe" --render demo.mp4 \
    >out 2>err </dev/null)
status=$?
[ "$status" = 1 ] && grep -q 'ffmpeg' "$work/video/err" && [ -z "$(ls "$work/video" | grep -v '^out$\|^err$')" ] ||
    fail "video: exit status $status, $(cat "$work/video/err")"
echo "video: exit status 1: $(cat "$work/video/err")"
leftovers=$(cd "$release" && ls stdout.txt stderr.txt 2>/dev/null)
[ -z "$leftovers" ] || fail "SDL left $leftovers in the release folder"
echo "all Windows tests passed"
