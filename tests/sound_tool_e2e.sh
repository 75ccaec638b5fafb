#!/bin/bash
# kelp6000-sound from the outside: info, convert between the formats, play
# through SDL's disk audio driver (also with no display), and the failures.
# Arguments: the demo, the build directory, the source directory.
set -u
tool="$2/kelp6000-sound"
work=$(mktemp -d "$2/sound_tool.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
mkdir adir
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# expect STATUS COMMAND...: runs it with stdout in out.txt and stderr in err.txt.
expect() {
    local want=$1
    shift
    "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" -eq "$want" ] || fail "$* exited $got, not $want: $(cat err.txt)"
}
hex() {
    od -An -v -tx1 "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}
same() { # same WHAT GOT WANTED
    [ "$2" == "$3" ] || fail "$1: got '$2', wanted '$3'"
}

# The values 1, -2 and 300 in SAM's full form with a decimal body.
printf 'SAM\nASCII\nsigned\nbits 16\nlittle endian\nchanels 1\n3\n1\n-2\n300\n' >a.sam
values_le="01 00 fe ff 2c 01"

expect 0 "$tool" info a.sam
same "info a.sam" "$(cat out.txt)" "$(printf 'format: SAM decimal\nchannels: 1\nbits: 16\nvalues: 3
duration: 0.000 s (played at 44100 Hz)')"

expect 0 "$tool" convert a.sam a.wav
same "a.wav data" "$(hex a.wav | cut -c133-)" "$values_le"
expect 0 "$tool" info a.wav
same "info a.wav" "$(cat out.txt)" "$(printf 'format: WAV\nchannels: 1\nbits: 16\nvalues: 3
rate: 44100 Hz\nduration: 0.000 s')"
# info shows the rate and the duration of what the file holds.
sox -D -n -r 48000 -c 2 -b 24 s.wav synth 1.5 sine 440
expect 0 "$tool" info s.wav
same "info s.wav" "$(cat out.txt)" "$(printf 'format: WAV\nchannels: 2\nbits: 24\nvalues: 144000
rate: 48000 Hz\nduration: 1.500 s')"

# *.raw is SAM's short form: count and width lines, values most significant byte first.
expect 0 "$tool" convert a.wav b.raw
same "b.raw" "$(hex b.raw)" "$(printf 'SAM\nbinary\n3\n16\n' | od -An -v -tx1 | tr -s ' \n' '  ' |
    sed 's/^ //; s/ $//') 00 01 ff fe 01 2c"
expect 0 "$tool" convert b.raw c.sam
expect 0 "$tool" info c.sam
same "info c.sam" "$(head -1 out.txt)" "format: SAM binary"
# A decimal input stays decimal, so no bits are lost.
expect 0 "$tool" convert a.sam d.sam
cmp -s a.sam d.sam || fail "decimal SAM did not convert to itself"

# Playing writes the low 16 bits of every value, least significant byte first,
# file after file. The disk driver may first write silent buffers, so leading
# zero bytes are skipped; after the values there is only silence.
check_played() { # check_played FILE WHAT
    local played
    played=$(hex "$1" | sed 's/^\(00 \)*//')
    same "$2" "${played:0:35}" "$values_le $values_le"
    [ -z "$(echo "${played:36}" | tr -d ' 0')" ] || fail "$2: more than the values was played"
}
export SDL_DISKAUDIODELAY=10
expect 0 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=played.raw "$tool" play a.sam b.raw
check_played played.raw "play a.sam b.raw"
# SDL's X11 video fails without a display; playing needs no window.
expect 0 env -u DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=nodisplay.raw \
    "$tool" play a.wav c.sam
check_played nodisplay.raw "play with no display"
expect 0 env SDL_AUDIODRIVER=dummy "$tool" play a.sam
# Unpaced, the disk driver writes buffers as fast as the disk takes them:
# playing ends with the sound (4096-value buffers of it, and a buffer or two
# written as the device opens and closes), not after a time of silence.
sox -D -n -r 44100 -b 16 second.wav synth 1 sine 440
for run in 1 2 3; do
    expect 0 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=unpaced.raw SDL_DISKAUDIODELAY=0 \
        "$tool" play second.wav
    size=$(stat -c %s unpaced.raw)
    [ "$size" -ge 88200 ] && [ "$size" -le $((14 * 8192)) ] ||
        fail "unpaced play of 1 s wrote $size bytes (run $run)"
done
# Ctrl-C stops playing at once (SDL turns it into a quit event). A background
# job of a script ignores SIGINT unless told otherwise.
head -c 441000 /dev/zero >silence.pcm # 5 seconds
env SDL_AUDIODRIVER=dummy env --default-signal=INT "$tool" --pcm 16 play silence.pcm &
player=$!
sleep 0.5
kill -INT "$player"
started=$(date +%s)
wait "$player"
status=$?
[ "$status" -eq 130 ] || fail "play after Ctrl-C exited $status, not 130"
[ $(($(date +%s) - started)) -le 2 ] || fail "play went on after Ctrl-C"

# Headerless PCM is read only when its layout is given.
printf '\x01\x02\x03\x04\x05' >p.bin
expect 1 "$tool" info p.bin
grep -q 'p.bin: not a sample file' err.txt || fail "unknown file: $(cat err.txt)"
expect 0 "$tool" --pcm 16m info p.bin
same "info --pcm" "$(cat out.txt)" "$(printf 'format: headerless PCM\nchannels: 1\nbits: 16\nvalues: 2
duration: 0.000 s (played at 44100 Hz)')"
expect 0 "$tool" --pcm 16m convert p.bin p.raw
same "p.raw values" "$(hex p.raw | cut -c49-)" "01 02 03 04"
expect 0 "$tool" --pcm 8 info p.bin
same "info --pcm 8" "$(sed -n 4p out.txt)" "values: 5"

# --help and --version anywhere, as the demo has them: on standard output, status 0.
for args in "--help" "info --help" "-h" "convert a.sam --help"; do
    expect 0 "$tool" $args
    same "$args" "$(head -1 out.txt)" "usage: kelp6000-sound [--pcm BITS[l|m]] play FILE..."
    [ ! -s err.txt ] || fail "$args wrote to standard error: $(cat err.txt)"
done
version=$(sed -n 's/^project(kelp6000 VERSION \([0-9.]*\).*/\1/p' "$3/CMakeLists.txt")
expect 0 "$tool" --version
same "--version" "$(cat out.txt)" "kelp6000-sound $version"
# After -- every argument is a file.
cp a.sam ./-a.sam
expect 0 "$tool" info -- -a.sam
same "info -- -a.sam" "$(head -1 out.txt)" "format: SAM decimal"

# Usage errors: one line saying what is wrong and where to look, status 2.
while IFS='|' read -r args message; do
    expect 2 "$tool" $args
    same "$args" "$(cat err.txt)" "kelp6000-sound: $message; try kelp6000-sound --help"
    [ ! -s out.txt ] || fail "$args printed: $(cat out.txt)"
done <<EOF
|no command given (play, convert or info)
info|info takes one file
info a.sam b.raw|info takes one file
convert a.sam|convert takes an input and an output file
play|play takes one or more files
shuffle a.sam|unknown command 'shuffle'
--frobnicate info a.sam|unknown option '--frobnicate'
info -a.sam|unknown option '-a.sam'
--pcm 12 info p.bin|--pcm takes 8, 16, 24 or 32, optionally followed by l or m
--pcm 16x info p.bin|--pcm takes 8, 16, 24 or 32, optionally followed by l or m
info a.sam --pcm|--pcm takes 8, 16, 24 or 32, optionally followed by l or m
convert a.sam voice.mp3|convert writes names ending in .wav, .sam or .raw, not 'voice.mp3'
convert a.sam sound|convert writes names ending in .wav, .sam or .raw, not 'sound'
EOF
[ ! -e voice.mp3 ] && [ ! -e sound ] || fail "a refused name was written"

# Failures: unreadable files and failed writes exit with 1.
expect 1 "$tool" info missing.sam
grep -q 'missing.sam: No such file' err.txt || fail "missing file: $(cat err.txt)"
expect 1 "$tool" convert missing.sam out.wav
[ ! -e out.wav ] || fail "a failed convert left out.wav"
expect 1 "$tool" convert a.sam no-such-dir/out.wav
same "unwritable" "$(cat err.txt)" "kelp6000-sound: no-such-dir/out.wav: cannot write it: No such file or directory"
mkdir dir.wav
expect 1 "$tool" --force convert a.sam dir.wav
same "directory as output" "$(cat err.txt)" "kelp6000-sound: dir.wav: cannot write it: Is a directory"

# An existing output is kept unless --force is given; the new file is written
# beside it and takes its name only when whole, so that a file converted into
# itself, or a write that fails, loses nothing.
cp a.sam keep.sam
while IFS='|' read -r in out; do
    before=$(hex "$out")
    expect 1 "$tool" convert "$in" "$out"
    same "convert $in $out" "$(cat err.txt)" "kelp6000-sound: $out exists; add --force to overwrite it"
    same "$out after a refused convert" "$(hex "$out")" "$before"
done <<EOF
a.sam|a.wav
a.sam|a.sam
a.wav|b.raw
EOF
expect 0 "$tool" --force convert a.sam a.sam
cmp -s a.sam keep.sam || fail "a.sam converted into itself changed"
sox -D -n -r 44100 -b 16 long.wav synth 1 sine 440
cp a.wav limited.wav
umask 027
expect 0 "$tool" --force convert long.wav limited.wav
umask 022
expect 0 "$tool" info limited.wav
same "--force replaced it" "$(sed -n 4p out.txt)" "values: 44100"
same "mode of the new file" "$(stat -c %a limited.wav)" 640
# A write that fails (here at the file size limit, as on a full disk) removes
# the new file and keeps the old one.
cp a.wav limited.wav
(ulimit -f 20 && trap '' XFSZ && "$tool" --force convert long.wav limited.wav) 2>err.txt
[ $? -eq 1 ] || fail "a write past the size limit did not fail"
same "size limit" "$(cat err.txt)" "kelp6000-sound: limited.wav: cannot write it: File too large"
cmp -s limited.wav a.wav || fail "a failed write changed the old file"
[ -z "$(ls limited.wav.* 2>/dev/null)" ] || fail "a failed write left $(ls limited.wav.*)"
# Every file is read before the device opens: nothing plays.
expect 1 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=never.raw "$tool" play a.sam p.bin
[ ! -e never.raw ] || fail "play opened the device despite an unreadable file"
expect 1 env SDL_AUDIODRIVER=no-such-driver "$tool" play a.sam
grep -q 'cannot open the sound output' err.txt || fail "no device: $(cat err.txt)"

# Files that cannot be read or decoded: a clear message on standard error, status 1.
sox -n -e floating-point -b 32 float.wav synth 0.01 sine 440
ffmpeg -v error -f lavfi -i sine=duration=0.01 -c:a pcm_f32le float-ffmpeg.wav
sox -n -e u-law ulaw.wav synth 0.01 sine 440
sox -n -b 16 -t wav - synth 0.01 sine 440 2>/dev/null | head -c 36 >no-data.wav
: >empty.sam
head -c 30 a.wav >header-cut.wav
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01' >picture.png
not_sample="not a sample file (SAM or WAV; headerless PCM needs --pcm)"
while IFS='|' read -r file message; do
    expect 1 "$tool" info "$file"
    same "info $file" "$(cat err.txt)" "kelp6000-sound: $file: $message"
    [ ! -s out.txt ] || fail "info $file printed: $(cat out.txt)"
done <<EOF
adir|Is a directory
no-such-dir/a.sam|No such file or directory
a.sam/x|Not a directory
empty.sam|$not_sample
header-cut.wav|$not_sample
picture.png|$not_sample
float.wav|32-bit float WAV is not supported
float-ffmpeg.wav|32-bit float WAV is not supported
ulaw.wav|WAV format code 7 is not supported (integer PCM only)
no-data.wav|damaged WAV file (no channels, no rate or no data chunk within the file)
/dev/null|not a regular file (pipes and devices are not read)
EOF
# A pipe is refused without reading it.
expect 1 "$tool" info /dev/stdin < <(cat a.sam)
same "info from a pipe" "$(cat err.txt)" "kelp6000-sound: /dev/stdin: not a regular file (pipes and devices are not read)"
expect 1 "$tool" convert float.wav out.wav
[ ! -e out.wav ] || fail "converting float WAV left out.wav"
expect 1 "$tool" --pcm 16 info adir
grep -q 'adir: Is a directory' err.txt || fail "--pcm directory: $(cat err.txt)"
expect 1 "$tool" convert adir out.wav
[ ! -e out.wav ] || fail "converting a directory left out.wav"
expect 1 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=never.raw "$tool" play a.sam adir
[ ! -e never.raw ] || fail "play opened the device for a directory"
# Sizes that announce more than the file holds give the values that are there;
# a WAV file says so once, unless its size is one that streaming writers leave.
head -c 46 a.wav >data-cut.wav
printf 'SAM b s 16 4294967295 1\n\x00\x07' >huge-count.sam
sox -D -n -r 44100 -b 16 -t wav - synth 0.01 sine 440 2>/dev/null | cat >sox-stream.wav
ffmpeg -v error -f lavfi -i sine=duration=0.01 -f wav - | cat >ffmpeg-stream.wav
while IFS='|' read -r file values warning; do
    expect 0 "$tool" info "$file"
    same "info $file" "$(sed -n 4p out.txt)" "values: $values"
    same "info $file warns" "$(cat err.txt)" "$warning"
done <<EOF
data-cut.wav|1|kelp6000-sound: data-cut.wav: the header promises 3 values but the file holds 1; reading those
huge-count.sam|1|
sox-stream.wav|441|
ffmpeg-stream.wav|441|
EOF
# An empty file is headerless PCM without values.
expect 0 "$tool" --pcm 16 info empty.sam
same "info --pcm empty" "$(sed -n 4p out.txt)" "values: 0"

[ "$failures" -eq 0 ] && echo "sound tool: all checks passed"
exit $((failures > 0))
