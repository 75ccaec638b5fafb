# Shared by the window tests, which run the real program in a real X11 window
# under Xvfb and drive it with real key presses. Source it with the test's own
# arguments: the program, the build directory, the source directory.
set -u
program=$(realpath "$1")
build=$(realpath "$2")
source_dir=$(realpath "$3")
work=$(mktemp -d)
pids=()

# Every process started here runs under `timeout`, which passes a TERM on to
# its child; the kill after 280 or 60 seconds is the backstop.
# A program still running may be capturing, so its files go once it has ended.
cleanup() {
    local running=("${pids[@]}" $(cat "$work"/*/pid 2>/dev/null))
    for pid in "${running[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    for _ in $(seq 100); do
        kill -0 "${running[@]}" 2>/dev/null || break
        sleep 0.05
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# start_xvfb [WxHxDEPTH]: a private X server, 640x480x24 unless told; exports its DISPLAY.
start_xvfb() {
    # -noreset: without it the server may reset as a client leaves and refuse the next.
    timeout -s KILL 280 Xvfb -displayfd 3 -screen 0 "${1:-640x480x24}" -nolisten tcp -noreset \
        3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -n 1 "$work/display")
    unset SDL_VIDEODRIVER # the program picks its window driver itself
}

# start_demo NAME [OPTION...]: runs the program with the options in $work/NAME
# (in $work/NAME/$run_in when that is set) and sets $window to its window; its
# output, error and exit status land in NAME/out, NAME/err and NAME/status.
start_demo() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    (
        cd "$work/$name/${run_in:-}" || exit
        timeout -s KILL 60 "$program" "$@" >"$work/$name/out" 2>"$work/$name/err" &
        echo $! >"$work/$name/pid"
        wait $!
        echo $? >"$work/$name/status"
    ) &
    window=
    for _ in $(seq 200); do
        window=$(timeout -s KILL 5 xdotool search --name '^KELP6000$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.05
    done
    fail "$name: no window appeared: $(cat "$work/$name/err")"
}

# press KEY: held across a few frames, as a person presses a key. The release
# may find the window already gone.
press() {
    timeout -s KILL 5 xdotool keydown --window "$window" "$1" 2>/dev/null
    sleep 0.15
    timeout -s KILL 5 xdotool keyup --window "$window" "$1" 2>/dev/null
}

# hold NAME KEY: holds KEY down until the program must have polled it, which a
# busy machine can delay past any fixed time: until it has captured two frames
# since the key went down (the second is written after the first one's poll),
# or has ended.
hold() {
    timeout -s KILL 5 xdotool keydown --window "$window" "$2" 2>/dev/null
    local files=("$work/$1"/KELP6000-*.ppm)
    local before=${#files[@]}
    for _ in $(seq 500); do
        files=("$work/$1"/KELP6000-*.ppm)
        [ ${#files[@]} -ge $((before + 2)) ] || [ -s "$work/$1/status" ] && break
        sleep 0.02
    done
    timeout -s KILL 5 xdotool keyup --window "$window" "$2" 2>/dev/null
}

# wait_exit NAME: the program's exit status, or "none" after 10 seconds.
wait_exit() {
    for _ in $(seq 200); do
        [ -s "$work/$1/status" ] && { cat "$work/$1/status"; return; }
        sleep 0.05
    done
    echo none
}
