#!/usr/bin/env bash
# What the scenes show in a real X11 window under Xvfb, steered by real key
# presses and read back from the frames the program captures ("s").
# Arguments: the program, the build directory, the source directory.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
frame_check=$build/frame_check
font_sheet=$source_dir/demo/art/font_sheet_gold.ppm
start_xvfb
shopt -s nullglob

# watch_window NAME: keeps the picture the window shows last, in NAME/last.ppm.
watch_window() {
    timeout -s KILL 60 "$build/window_last_image" "$window" "$work/$1/last.ppm" \
        >"$work/$1/watch" 2>&1 &
    watcher=$!
    pids+=($watcher)
    for _ in $(seq 100); do
        grep -qs ready "$work/$1/watch" && return 0
        sleep 0.05
    done
    fail "$1: cannot watch the window: $(cat "$work/$1/watch")"
}

# quit NAME: "q" ends the program with status 1, after fading the last frame
# out: what the window showed last is that frame (captured, as capture stays on
# to the end) lowered by 8 per channel in each of 32 steps. As the program
# exits straight after them, the window system may drop the last step or two.
# Leaves the captured frames in $frames.
quit() {
    hold "$1" q
    local status
    status=$(wait_exit "$1")
    [ "$status" = 1 ] || fail "$1: \"q\" gave exit status $status: $(head -c 300 "$work/$1/err")"
    wait "$watcher" || fail "$1: the window's last picture was not kept: $(cat "$work/$1/watch")"
    [ ! -s "$work/$1/out" ] || fail "$1: standard output: $(head -c 200 "$work/$1/out")"
    captured "$1"
    # Capture ran to the end: standard error says when it started and how much it wrote.
    [ "$(cat "$work/$1/err")" = "kelp6000: capture started: ${frames[0]##*/}
kelp6000: capture stopped: ${#frames[@]} files written" ] ||
        fail "$1: standard error: $(head -c 300 "$work/$1/err")"
    local steps
    steps=$("$frame_check" faded "${frames[-1]}" "$work/$1/last.ppm")
    [[ " $steps " =~ \ (30|31|32)\  ]] ||
        fail "$1: the window's last picture is not the last frame faded out (steps: ${steps:-none})"
    echo "$1: \"q\" faded the last frame out (fade steps that fit: $steps) and gave exit status 1"
}

# captured NAME: the frames NAME captured, into $frames in tick order from
# $first_tick; the ticks must follow one another, so each frame's predecessor
# is there.
captured() {
    frames=("$work/$1"/KELP6000-*.ppm)
    [ ${#frames[@]} -ge 20 ] || fail "$1: only ${#frames[@]} frames captured"
    local previous= f tick
    for f in "${frames[@]}"; do
        [[ $f =~ KELP6000-([0-9]{5})\.ppm$ ]] || fail "$1: unexpected name $f"
        tick=$((10#${BASH_REMATCH[1]}))
        [ -n "$previous" ] || first_tick=$tick
        [ -z "$previous" ] || [ "$tick" -eq $((previous + 1)) ] || fail "$1: $f follows tick $previous"
        previous=$tick
    done
}

# runs: one word per line squeezed into runs, such as "none*12 32*40".
runs() {
    uniq -c | awk '{ printf "%s%s*%s", (NR > 1 ? " " : ""), $2, $1 }'
}

# "8" in the raster bars scene: the frames between the two presses carry the
# measured rate as two gold glyphs over the scene's rows, the others do not.
# The rate is the tick count of the last measured second, so where the reading
# changes at tick T it counts the ticks since the last change at tick T' (or,
# with seconds of equal count in between, T - T' is the new count plus a
# multiple of the old one); the first second counts every tick since start,
# and before it closes the reading is "00". At 50 frames a second the count
# is "32", or "33" when 50 frames took a little under a second (a second ends
# at the first tick past it); how many frames a busy machine manages is left
# to the benchmarks, so the count itself is only checked against the ticks.
start_demo overlay
watch_window overlay
hold overlay s
sleep 0.3
hold overlay 8
sleep 2.6
hold overlay 8
sleep 0.4
quit overlay
scenes=$("$frame_check" scene "${frames[@]}" | runs)
[[ $scenes =~ ^1\*[0-9]+$ ]] || fail "overlay: scenes $scenes"
mapfile -t reading < <("$frame_check" overlay "$font_sheet" "${frames[@]}")
readings=$(printf '%s\n' "${reading[@]}" | runs)
[[ $readings =~ ^none\*[0-9]+(\ [0-9A-F]{2}\*[0-9]+)+\ none\*[0-9]+$ ]] ||
    fail "overlay: the top left corner reads $readings"
tick=$first_tick
shown=
changed=
for r in "${reading[@]}"; do
    if [ "$r" != none ] && [ "$r" != "$shown" ]; then
        count=$((16#$r))
        if [ -n "$shown" ] && [ "$count" -eq 0 ]; then
            fail "overlay: 00 again at tick $tick: $readings"
        elif [ "$shown" = 00 ]; then
            [ "$count" -eq $((tick - 1)) ] || fail "overlay: $r at tick $tick after 00: $readings"
        elif [ -n "$changed" ]; then
            span=$((tick - changed - count))
            [ "$span" -ge 0 ] && [ $((span % 16#$shown)) -eq 0 ] ||
                fail "overlay: $r at tick $tick after $shown from tick $changed"
        fi
        [ -z "$shown" ] || changed=$tick
        shown=$r
    fi
    tick=$((tick + 1))
done
echo "overlay: from tick $first_tick the top left corner reads $readings"

# "4" and "5" in the sine bars scene: from mode 3 (blend), "4" gives 2 (trails),
# "4" again 3, "5" then 1 (band) and "4" 0 (black). Each frame is checked
# against the one before it and must be wholly one mode. A frame may fit more
# than one (while the bars cover every pixel they covered before, trails are
# hidden and look like black), so the modes must follow in this order, each
# shown alone by at least one frame.
start_demo backgrounds
watch_window backgrounds
hold backgrounds s
sleep 0.3
hold backgrounds space
for key in 4 4 5 4; do
    sleep 0.6
    hold backgrounds $key
done
sleep 0.6
quit backgrounds
mapfile -t scene < <("$frame_check" scene "${frames[@]}")
scenes=$(printf '%s\n' "${scene[@]}" | runs)
[[ $scenes =~ ^1\*[0-9]+\ 2\*[0-9]+$ ]] || fail "backgrounds: scenes $scenes"
# Only the sine bars scene counts; the picture before its first frame is the
# fade-out, not the captured frame before it.
for i in "${!scene[@]}"; do
    [ "${scene[i]}" = 1 ] || break
done
frames=("${frames[@]:i}")
# The blend weight is drawn as the scene starts; the first frames give it.
weights=$("$frame_check" alpha "${frames[@]:0:5}")
[[ $weights =~ ^[0-9]+$ ]] || fail "backgrounds: blend weights that fit the first frames: $weights"
mapfile -t fits < <("$frame_check" background "$weights" "${frames[@]}")
modes=$(printf '%s\n' "${fits[@]}" | runs)
expected=(3 2 3 1 0)
step=0
alone=
for fit in "${fits[@]}"; do
    if [[ $fit != *${expected[step]}* ]]; then
        [ -n "$alone" ] && [ $((step + 1)) -lt ${#expected[@]} ] &&
            [[ $fit == *${expected[step + 1]}* ]] || fail "backgrounds: modes $modes"
        step=$((step + 1))
        alone=
    fi
    [ "$fit" != "${expected[step]}" ] || alone=yes
done
[ $((step + 1)) -eq ${#expected[@]} ] && [ -n "$alone" ] || fail "backgrounds: modes $modes"
echo "backgrounds: modes $modes, blend weight $weights"

# Space walks through the scenes and back to the first. The fade-outs between
# them are not captured and take no ticks.
start_demo walk
watch_window walk
hold walk s
for _ in 1 2 3; do
    sleep 0.6
    hold walk space
done
sleep 0.5
quit walk
scenes=$("$frame_check" scene "${frames[@]}" | runs)
[[ $scenes =~ ^1\*[0-9]+\ 2\*[0-9]+\ 3\*[0-9]+\ 1\*[0-9]+$ ]] || fail "walk: scenes $scenes"
echo "walk: scenes $scenes"
echo "all scene window tests passed"
