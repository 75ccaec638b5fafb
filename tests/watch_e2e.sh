#!/usr/bin/env bash
# The program as people watch it, in real X11 windows under Xvfb with real key
# presses: its command line, keys outside the key table, the visible fade, the
# enlarged window and full screen, and capture that cannot write.
# Arguments: the program, the build directory, the source directory.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
frame_check=$build/frame_check
font_sheet=$source_dir/demo/art/font_sheet_gold.ppm
shopt -s nullglob
# A screen that holds the window enlarged 3 times, and full screen at 3 times centred.
start_xvfb 1024x768x24

# shot NAME FILE [WINDOW]: what the window (or the whole screen) shows now, as a PPM.
shot() {
    timeout -s KILL 10 "$build/window_last_image" --now "${3:-root}" "$work/$1/$2" ||
        fail "$1: no screenshot"
}

# The command line: answers without a window (none could be had without DISPLAY).
cli() { # NAME EXPECTED-STATUS OPTION...
    local name=$1 expected=$2
    shift 2
    mkdir -p "$work/$name"
    (cd "$work/$name" && env -u DISPLAY timeout -s KILL 10 "$program" "$@" >out 2>err </dev/null)
    local status=$?
    [ "$status" = "$expected" ] || fail "$name: exit status $status: $(head -c 300 "$work/$name/err")"
}
cli help 0 --help
[ ! -s "$work/help/err" ] || fail "help: standard error: $(cat "$work/help/err")"
# The README's command-line section shows the usage word for word.
awk '/^## Command line/ { section = 1 } section && /^```/ { if (inside) exit; inside = 1; next }
     inside' "$source_dir/README.md" >"$work/help/readme"
cmp -s "$work/help/out" "$work/help/readme" ||
    fail "help: --help and the README differ: $(diff "$work/help/out" "$work/help/readme" | head -20)"
# The cycle's length, which the program takes from its scene table, is what the manual
# and the README state.
cycle=$(sed -n 's/.*(default one cycle, \([0-9]*\) frames)$/\1/p' "$work/help/out")
seconds=$(((cycle + 25) / 50))
grep -qF "first cycle ($cycle frames at 50 per second, about $seconds seconds)" \
    "$source_dir/man/kelp6000.6" || fail "the manual does not give the cycle as $cycle frames"
tr '\n' ' ' <"$source_dir/README.md" | grep -qF "no sound: $cycle frames (about $seconds seconds" ||
    fail "the README does not give the cycle as $cycle frames"
cli version 0 --version
version=$(sed -n 's/^project(kelp6000 VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(cat "$work/version/out")" = "kelp6000 $version" ] || fail "version: $(cat "$work/version/out")"
[ ! -s "$work/version/err" ] || fail "version: standard error: $(cat "$work/version/err")"
# The changelog's newest release is this version: its first heading with entries under it
# (an empty Unreleased section may stand above it).
changelog=$(awk '/^## \[/ { heading = $0; next } heading && /^- / { print heading; exit }' \
    "$source_dir/CHANGELOG.md")
[[ $changelog =~ ^##\ \[$version\]\ -\ [0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
    fail "version: kelp6000 $version, but the changelog's newest entries are under \"$changelog\""
echo "help, version: exit status 0, the usage as in the README, kelp6000 $version as in the changelog; a cycle of $cycle frames in the manual and the README"
# With a display to be had, a bad option still opens nothing: the program ends at once.
for bad in "--bogus" "--scale 9" "--scale" "--fullscreen extra"; do
    name=bad-${bad// /_}
    mkdir -p "$work/$name"
    # shellcheck disable=SC2086 # the words of $bad are the options
    (cd "$work/$name" && timeout -s KILL 10 "$program" $bad >out 2>err </dev/null)
    status=$?
    [ "$status" = 2 ] || fail "$name: exit status $status"
    [ "$(wc -l <"$work/$name/err")" = 1 ] && grep -q '; try kelp6000 --help$' "$work/$name/err" ||
        fail "$name: standard error: $(cat "$work/$name/err")"
    [ ! -s "$work/$name/out" ] || fail "$name: standard output: $(head -c 200 "$work/$name/out")"
    echo "$bad: exit status 2: $(cat "$work/$name/err")"
done

# --overlay in a render: nothing on the opening fade's 32 frames, then 00 while the
# first second is measured, then that second's 49 frames (31), then 50 (32).
mkdir -p "$work/overlay"
(cd "$work/overlay" && SDL_VIDEODRIVER=dummy timeout -s KILL 60 "$program" --render '%05d.ppm' \
    --frames 140 --overlay 2>err) || fail "overlay: the render failed: $(cat "$work/overlay/err")"
readings=$("$frame_check" overlay "$font_sheet" "$work/overlay"/*.ppm | uniq -c | awk '{ printf " %s*%s", $2, $1 }')
[ "$readings" = " none*32 00*49 31*50 32*9" ] || fail "overlay: frames 1 to 140 read$readings"
echo "overlay: frames 1 to 140 of a render read$readings"

# Keys outside the key table, whose low bytes are keys of the table: in the
# raster bars scene F2 (Escape's), F7 (space's) and Right Super ("8", the
# frame-rate overlay), then in the sine bars scene Left Alt ("4", the
# background) change nothing, and the program runs on.
start_demo outside
hold outside s
for key in F2 F7 Super_R; do
    hold outside $key
done
sleep 0.2
hold outside space
sleep 0.2
hold outside Alt_L
sleep 0.3
[ -s "$work/outside/status" ] && fail "outside: the program ended: status $(cat "$work/outside/status")"

# "q", capture still on: the last frame captured fades out over 32 frame periods
# before the exit, and a screenshot taken during the fade shows it part way.
timeout -s KILL 5 xdotool keydown --window "$window" q 2>/dev/null
pressed=$(date +%s%N)
sleep 0.3
shot outside fading "$window"
timeout -s KILL 5 xdotool keyup --window "$window" q 2>/dev/null
for _ in $(seq 2000); do
    [ -s "$work/outside/status" ] && break
    sleep 0.005
done
took=$((($(date +%s%N) - pressed) / 1000000))
[ "$(cat "$work/outside/status" 2>/dev/null)" = 1 ] || fail "outside: \"q\" did not end the program with status 1"
[ "$took" -ge 600 ] || fail "q: the program ended $took ms after the key"
frames=("$work/outside"/KELP6000-*.ppm)
steps=$("$frame_check" faded "${frames[-1]}" "$work/outside/fading")
[[ $steps =~ ^[0-9]+( [0-9]+)*$ ]] && [[ ! " $steps " =~ \ (0|32)\  ]] ||
    fail "q: the screenshot during the fade is not the last frame part way faded (steps: ${steps:-none})"
echo "q: exit $took ms after the key; the screenshot 0.3 s in is the last frame faded $steps steps"

scenes=$("$frame_check" scene "${frames[@]}" | uniq -c | awk '{ printf " %s*%s", $2, $1 }')
[[ $scenes =~ ^\ 1\*([0-9]+)\ 2\*([0-9]+)$ ]] || fail "outside: scenes$scenes"
bars=("${frames[@]:0:${BASH_REMATCH[1]}}")
# Only the sine bars frames count: the picture before the first is the fade's.
sine=("${frames[@]: -${BASH_REMATCH[2]}}")
overlay=$("$frame_check" overlay "$font_sheet" "${bars[@]}" | sort -u)
[ "$overlay" = none ] || fail "outside: the top left corner reads $overlay"
weights=$("$frame_check" alpha "${sine[@]:0:5}")
[[ $weights =~ ^[0-9]+$ ]] || fail "outside: blend weights that fit the first frames: $weights"
mapfile -t fits < <("$frame_check" background "$weights" "${sine[@]}")
for fit in "${fits[@]}"; do
    [[ $fit == *3* ]] || fail "outside: backgrounds ${fits[*]}"
done
echo "outside: F2, F7, Right Super, Left Alt changed nothing: scenes$scenes, no overlay, background 3 throughout"

# enlarged NAME FACTOR X Y PICTURE: the captured frames PICTURE shows, enlarged
# FACTOR times at X, Y on black; fails unless at least one.
enlarged() {
    local match
    match=$("$frame_check" enlarged "$2" "$3" "$4" "$work/$1/$5" "$work/$1"/KELP6000-*.ppm) ||
        fail "$1: $match"
    [ -n "$match" ] || fail "$1: the picture, shrunk back, is none of the frames captured"
    echo "${match##*/}"
}

# --scale 3: a 768 x 768 window showing each frame pixel as a 3 x 3 block.
start_demo scale --scale 3
hold scale s
geometry=$(timeout -s KILL 5 xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 768x768 ] || fail "scale: window $geometry"
sleep 0.3
shot scale window.ppm "$window"
sleep 0.2
hold scale s
hold scale q
[ "$(wait_exit scale)" = 1 ] || fail "scale: \"q\" did not end the program with status 1"
echo "scale: a $geometry window showing $(enlarged scale 3 0 0 window.ppm) enlarged 3 times"

# --scale 5 does not fit a 1024 x 768 screen: the window is the largest that does,
# and one line says so.
start_demo capped --scale 5
geometry=$(timeout -s KILL 5 xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
hold capped q
[ "$(wait_exit capped)" = 1 ] || fail "capped: \"q\" did not end the program with status 1"
[ "$geometry" = 768x768 ] || fail "capped: --scale 5 opened a $geometry window on a 1024 x 768 screen"
[ "$(wc -l <"$work/capped/err")" = 1 ] && grep -q -- '--scale 5.* 3 times' "$work/capped/err" ||
    fail "capped: standard error: $(cat "$work/capped/err")"
echo "capped: --scale 5 gave a $geometry window: $(cat "$work/capped/err")"

# Full screen as the menu entry's "Full screen" action starts it, on a 1024 x 768
# screen: enlarged 3 times, centred on black.
full_screen_options=$(sed -n '/^\[Desktop Action fullscreen\]/,/^\[/ s/^Exec=kelp6000 //p' \
    "$source_dir/desktop/kelp6000.desktop")
[ -n "$full_screen_options" ] || fail "full: the menu entry has no Full screen action"
# shellcheck disable=SC2086 # the words are the options
start_demo full $full_screen_options
hold full s
sleep 0.3
shot full screen.ppm
sleep 0.2
hold full s
hold full q
[ "$(wait_exit full)" = 1 ] || fail "full: \"q\" did not end the program with status 1"
echo "full: the 1024 x 768 screen shows $(enlarged full 3 128 0 screen.ppm) enlarged 3 times at 128, 0 on black"

# Capture into a directory that cannot be written: one line says so, the demo runs on.
mkdir -p "$work/readonly/frames"
if [ "$(id -u)" = 0 ]; then
    mount -t tmpfs -o ro,size=64k tmpfs "$work/readonly/frames" || fail "readonly: cannot mount"
    trap 'umount -l "$work/readonly/frames"; cleanup' EXIT
    reason="Read-only file system"
else
    chmod a-w "$work/readonly/frames"
    reason="Permission denied"
fi
run_in=frames start_demo readonly
press s
sleep 0.5
[ -s "$work/readonly/status" ] && fail "readonly: the program ended"
press s
press q
[ "$(wait_exit readonly)" = 1 ] || fail "readonly: \"q\" did not end the program with status 1"
[[ "$(cat "$work/readonly/err")" =~ ^kelp6000:\ capture\ started:\ (KELP6000-[0-9]{5}\.ppm)$'\n'kelp6000:\ capture:\ cannot\ write\ (KELP6000-[0-9]{5}\.ppm):\ $reason$'\n'kelp6000:\ capture\ stopped:\ 0\ files\ written$ ]] &&
    [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
    fail "readonly: standard error: $(cat "$work/readonly/err")"
echo "readonly: $(sed -n 2p "$work/readonly/err")"
echo "all watching tests passed"
