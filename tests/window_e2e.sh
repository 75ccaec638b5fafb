#!/usr/bin/env bash
# The real program in a real X11 window under Xvfb, driven by real key presses.
# Arguments: the program, the build directory, the source directory.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
close_window=$build/close_window
start_xvfb

# Capture on and off with "s", then "q".
start_demo capture
sleep 1 # past the opening fade (0.64 s), which polls no keys
press s
sleep 0.6
press s
sleep 0.3
cd "$work/capture"
shopt -s nullglob
files=(KELP6000-*.ppm)
[ ${#files[@]} -ge 10 ] || fail "capture: ${#files[@]} files in about 0.7 s of capture"
sleep 0.3
again=(KELP6000-*.ppm)
[ ${#again[@]} -eq ${#files[@]} ] || fail "capture: files still appear after the second \"s\""
previous=
for f in "${files[@]}"; do
    [[ $f =~ ^KELP6000-([0-9]{5,})\.ppm$ ]] || fail "capture: unexpected name $f"
    tick=$((10#${BASH_REMATCH[1]}))
    # Ticks since start, not since the capture began: about a second in, after the
    # 0.64 s fade, at 50 frames a second (fewer on a loaded machine, never 0 or 1).
    [ -z "$previous" ] && { [ "$tick" -ge 2 ] && [ "$tick" -le 200 ] || fail "capture: first tick $tick"; }
    [ -z "$previous" ] || [ "$tick" -eq $((previous + 1)) ] || fail "capture: $f follows tick $previous"
    previous=$tick
    [ "$(stat -c %s "$f")" -eq 196623 ] || fail "capture: $f has $(stat -c %s "$f") bytes"
    cmp -s -n 15 "$f" <(printf 'P6\n256 256\n255\n') || fail "capture: $f is not a 256 x 256 P6 file"
done
press q
status=$(wait_exit capture)
[ "$status" = 1 ] || fail "capture: \"q\" gave exit status $status"
[ ! -s out ] || fail "capture: the program wrote to standard output: $(head -c 200 out)"
[ "$(cat err)" = "kelp6000: capture started: ${files[0]}
kelp6000: capture stopped: ${#files[@]} files written" ] ||
    fail "capture: standard error: $(head -c 300 err)"
echo "capture: ${#files[@]} frames, ticks ${files[0]} to ${files[-1]}; \"q\" exit status 1"

# Escape quits too.
start_demo escape
sleep 1 # a key pressed and released within the opening fade is lost
press Escape
status=$(wait_exit escape)
[ "$status" = 1 ] || fail "escape: exit status $status"
echo "escape: exit status 1"

# The window manager's close button.
start_demo close
sleep 0.3
timeout -s KILL 10 "$close_window" "$window" || fail "close: could not send the close request"
status=$(wait_exit close)
[ "$status" = 1 ] || fail "close: exit status $status: $(cat "$work/close/err")"
grep -q . "$work/close/err" && fail "close: standard error: $(head -c 300 "$work/close/err")"
echo "close: exit status 1"

# No window to be had: one line on standard error and status 2, whatever the terminal.
no_window() { # NAME, then the environment changes for env
    local name=$1
    shift
    mkdir -p "$work/$name"
    (cd "$work/$name" && env "$@" timeout -s KILL 20 "$program" >out 2>err </dev/null)
    local status=$?
    [ "$status" = 2 ] || fail "$name: exit status $status: $(head -c 300 "$work/$name/err")"
    [ "$(wc -l <"$work/$name/err")" = 1 ] || fail "$name: standard error: $(cat "$work/$name/err")"
    [ ! -s "$work/$name/out" ] || fail "$name: standard output: $(head -c 200 "$work/$name/out")"
    echo "$name: exit status 2: $(cat "$work/$name/err")"
}
no_window no-display -u DISPLAY -u SDL_VIDEODRIVER -u TERM
grep -q "no display found" "$work/no-display/err" || fail "no-display: the message does not say so"
no_window no-display-terminal -u DISPLAY -u SDL_VIDEODRIVER TERM=xterm
no_window no-server -u SDL_VIDEODRIVER DISPLAY=:65000
no_window bad-driver SDL_VIDEODRIVER=nonesuch
echo "all window tests passed"
