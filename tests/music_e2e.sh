#!/usr/bin/env bash
# `kelp6000 --music` in a real window under Xvfb, its sound written by SDL's disk
# audio driver: exactly the soundtrack of the pictures shown, across a scene skip
# and a quit; and with no audio device, one line and a silent demo.
# Arguments: the program, the build directory, the source directory.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
start_xvfb

# The disk driver takes a 1024-value buffer every 100 ms, about a quarter as fast as
# the sound plays: the program then waits for the device with 100 ms of sound
# queued, which lasts the device over 400 ms, so a busy machine (or X server) that
# holds the program up that long still finds every picture's sound in the file. The
# fades, paced by the sound, take 2.8 s.
mkdir -p "$work/music"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/music/played.raw" SDL_DISKAUDIODELAY=100
start_demo music --music
sleep 5
press space
sleep 4.5
press q
status=$(wait_exit music)
[ "$status" = 1 ] || fail "music: \"q\" gave exit status $status: $(cat "$work/music/err")"
grep -v -e '^WARNING: You are using the SDL disk writer audio driver!$' \
    -e '^ Writing to file \[.*\]\.$' "$work/music/err" &&
    fail "music: more on standard error than the disk driver's own lines"
report=$("$build/music_check" "$work/music/played.raw") || fail "music: $report"
# The skip cut the first scene short; the quit cut the second.
[[ $report =~ ^scene\ 0:\ ([0-9]+)\ of\ ([0-9]+)\ frames,\ then\ its\ fade$'\n'scene\ 1:\ ([0-9]+)\ of\ ([0-9]+)\ frames,\ then\ its\ fade$'\n'then\ silence\ to\ the\ end$ ]] ||
    fail "music: not a skip and a quit: $report"
[ "${BASH_REMATCH[1]}" -lt "${BASH_REMATCH[2]}" ] && [ "${BASH_REMATCH[3]}" -lt "${BASH_REMATCH[4]}" ] ||
    fail "music: a scene ran to its end: $report"
echo "music: played exactly the soundtrack of the pictures shown:" $report

# No audio device: one line on standard error, and the demo runs on, silent.
export SDL_AUDIODRIVER=nosuchdriver
start_demo silent --music
sleep 1.5
press q
status=$(wait_exit silent)
[ "$status" = 1 ] || fail "silent: exit status $status"
[ "$(wc -l <"$work/silent/err")" = 1 ] && grep -q '^kelp6000: no audio device' "$work/silent/err" ||
    fail "silent: standard error: $(head -c 300 "$work/silent/err")"
echo "silent: $(cat "$work/silent/err"); exit status 1"
