#!/bin/bash
# kelp6000 --render from the outside, its outputs read back by ffmpeg and ffprobe:
# the videos' size, rate and frame count, the YUV4MPEG2 stream and the lossless
# video against the PPM pictures, a missing ffmpeg, an existing output, signals,
# names ffmpeg could misread, a failing --force render, the progress line on a
# terminal only, and the soundtrack alone and as the videos' sound.
# Arguments: the demo, the build directory, the source directory.
set -u
program=$(realpath "$1")
work=$(mktemp -d "$2/render_e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
for tool in ffmpeg ffprobe python3 script pgrep; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is needed"; exit 1; }
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# expect STATUS ARG...: renders with stdout in out.txt and stderr in err.txt; the
# program's environment takes the assignments in the array `with`.
with=()
expect() {
    local want=$1
    shift
    timeout -s KILL 120 env "${with[@]}" "$program" "$@" >out.txt 2>err.txt </dev/null
    local got=$?
    [ "$got" -eq "$want" ] || fail "--render $* exited $got, not $want: $(head -c 300 err.txt)"
}
probe() { # probe FILE: codec,width,height,rate,frames
    ffprobe -v error -count_frames -select_streams v:0 \
        -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$1"
}

# The videos through ffmpeg: what ffprobe reads in them; nothing on standard error,
# which is not a terminal here.
while read -r name frames scale wanted; do
    args=(--render "$name" --frames "$frames")
    [ "$scale" = 1 ] || args+=(--scale "$scale")
    expect 0 "${args[@]}"
    [ ! -s err.txt ] || fail "$name: standard error: $(head -c 300 err.txt)"
    got=$(probe "$name")
    [ "$got" = "$wanted" ] || fail "$name: ffprobe reads '$got', not '$wanted'"
    echo "$name ($frames frames, scale $scale): $got"
done <<'EOF'
demo.mp4 60 1 h264,256,256,50/1,60
big.mp4 5 2 h264,512,512,50/1,5
demo.webm 10 1 vp9,256,256,50/1,10
demo.gif 10 1 gif,256,256,50/1,10
lossless.mkv 60 1 h264,256,256,50/1,60
EOF
pix_fmt=$(ffprobe -v error -select_streams v:0 -show_entries stream=pix_fmt -of csv=p=0 demo.mp4)
[ "$pix_fmt" = yuv420p ] || fail "demo.mp4: pixels $pix_fmt, not yuv420p"

# The soundtrack: alone as WAV, and with --music the videos' sound track, which
# starts with the frames and lasts as long; the lossless one holds the WAV's values
# exactly, so value n * 882 goes with frame n.
audio() { # audio FILE: codec,rate,channels,start,duration of its sound
    ffprobe -v error -select_streams a:0 \
        -show_entries stream=codec_name,sample_rate,channels,start_time:format=duration \
        -of csv=p=0 "$1" | tr '\n' ,
}
expect 0 --render song.wav --frames 150
[ "$(audio song.wav)" = "pcm_s16le,44100,1,N/A,3.000000," ] ||
    fail "song.wav: ffprobe reads '$(audio song.wav)'"
[ "$(stat -c %s song.wav)" = $((44 + 2 * 150 * 882)) ] || fail "song.wav: $(stat -c %s song.wav) bytes"
mkdir sound_temp
with=(TMPDIR="$PWD/sound_temp")
while read -r name wanted; do
    expect 0 --render "$name" --frames 150 --music
    [ ! -s err.txt ] || fail "$name: standard error: $(head -c 300 err.txt)"
    [ "$(probe "$name" | cut -d, -f2-)" = "256,256,50/1,150" ] || fail "$name: frames $(probe "$name")"
    got=$(audio "$name")
    [[ $got =~ ^$wanted$ ]] || fail "$name: sound '$got', not '$wanted'"
    echo "$name --music: 150 frames; sound $got"
done <<'EOF'
music.mkv flac,44100,1,0.000000,3.000000,
music.mp4 aac,44100,1,0.000000,3.0[0-9]*,
music.webm opus,48000,1,-0.007000,3.0[0-9]*,
EOF
ffmpeg -v error -i music.mkv -map 0:a -f s16le -y music.raw
tail -c +45 song.wav | cmp -s - music.raw || fail "music.mkv: its sound is not the soundtrack's values"
[ -z "$(ls sound_temp)" ] || fail "the soundtrack's file was left: $(ls sound_temp)"
with=()
for name in music.y4m - music%03d.ppm music.gif; do
    expect 2 --render "$name" --music
    grep -q "NAME.wav writes the soundtrack alone" err.txt && [ "$(wc -l <err.txt)" = 1 ] ||
        fail "--render $name --music: $(head -c 300 err.txt)"
done

# The same 60 frames as pictures, and as YUV4MPEG2 on standard output; ffmpeg reads
# the stream back to RGB within one level of the pictures (the 4:4:4 full-range
# conversion rounds to half a level, the reader to another half) and the lossless
# video exactly.
mkdir pictures
expect 0 --render pictures/%02d.ppm --frames 60
expect 0 --render - --frames 60
mv out.txt stream.y4m
[ "$(head -n 1 stream.y4m)" = "YUV4MPEG2 W256 H256 F50:1 Ip A1:1 C444 XCOLORRANGE=FULL" ] ||
    fail "stream.y4m header: $(head -n 1 stream.y4m)"
for video in stream.y4m lossless.mkv; do
    ffmpeg -v error -i "$video" -f rawvideo -pix_fmt rgb24 "$video.rgb" || fail "$video: ffmpeg cannot read it"
done
python3 - 60 <<'EOF' || fail "the videos differ from the pictures"
import operator, sys
frames = int(sys.argv[1])
size = 256 * 256 * 3
header = b"P6\n256 256\n255\n"
pictures = []
for n in range(1, frames + 1):
    with open("pictures/%02d.ppm" % n, "rb") as f:
        data = f.read()
    assert data.startswith(header) and len(data) == len(header) + size, n
    pictures.append(data[len(header):])
for video, allowed in (("stream.y4m.rgb", 1), ("lossless.mkv.rgb", 0)):
    with open(video, "rb") as f:
        raw = f.read()
    assert len(raw) == frames * size, (video, len(raw))
    worst = max(max(map(abs, map(operator.sub, raw[i * size:(i + 1) * size], p)))
                for i, p in enumerate(pictures))
    print(f"{video[:-4]}: largest difference from the pictures {worst} (allowed {allowed})")
    assert worst <= allowed, video
EOF

# --size: the frames enlarged 4 x and centred on black in 1920 x 1080, exactly in the
# lossless video (against the 256 x 256 one) and within the encoder's loss in the mp4;
# the last 3 of 40 frames, past the opening fade from black.
expect 0 --render hd.mp4 --size 1920x1080 --frames 40
got=$(probe hd.mp4)
[ "$got" = h264,1920,1080,50/1,40 ] || fail "hd.mp4: ffprobe reads '$got', not h264,1920,1080,50/1,40"
expect 0 --render hd.mkv --size 1920x1080 --frames 40
for video in hd.mp4 hd.mkv lossless.mkv; do
    ffmpeg -v error -i "$video" -vf select='between(n\,37\,39)' -f rawvideo -pix_fmt rgb24 \
        "$video.last.rgb" || fail "$video: ffmpeg cannot read it"
done
python3 - <<'EOF' || fail "--size 1920x1080: the picture is not the frame at 4 x, centred on black"
import math
small_size, width, height, factor, left, top = 256, 1920, 1080, 4, 448, 28
small = open("lossless.mkv.last.rgb", "rb").read()
want = bytearray()
for f in range(3):
    for y in range(height):
        sy = (y - top) // factor
        if 0 <= sy < small_size:
            at = (f * small_size + sy) * small_size * 3
            row = small[at:at + small_size * 3]
            picture = b"".join(row[i:i + 3] * factor for i in range(0, len(row), 3))
            want += bytes(left * 3) + picture + bytes((width - left) * 3 - len(picture))
        else:
            want += bytes(width * 3)
# The lossless video exactly; the mp4 within the encoder's loss, as a PSNR.
for video, least_db in (("hd.mkv", math.inf), ("hd.mp4", 40)):
    got = open(video + ".last.rgb", "rb").read()
    assert len(got) == len(want), (video, len(got))
    squares = sum((a - b) ** 2 for a, b in zip(got, want)) if got != want else 0
    db = 10 * math.log10(255 ** 2 * len(want) / squares) if squares else math.inf
    print(f"--size 1920x1080 {video}: PSNR against the frames at 4 x, centred on black: "
          f"{db:.1f} dB (at least {least_db})")
    assert db >= least_db, video
EOF

# The gif: every frame of at most 256 colours exactly, against the lossless video, over
# scene 1 (thousands of colours a frame) into scene 2 (mostly 256 or fewer).
expect 0 --render cycle.gif --frames 1300
expect 0 --render cycle.mkv --frames 1300
for video in cycle.gif cycle.mkv; do
    ffmpeg -v error -i "$video" -f rawvideo -pix_fmt rgb0 "$video.rgb" || fail "$video: ffmpeg cannot read it"
done
python3 - <<'EOF' || fail "the gif differs from the frames where they have at most 256 colours"
size = 256 * 256 * 4
gif, frames = open("cycle.gif.rgb", "rb").read(), open("cycle.mkv.rgb", "rb").read()
assert len(gif) == len(frames) == 1300 * size, (len(gif), len(frames))
few = exact = 0
for at in range(0, len(frames), size):
    frame = frames[at:at + size]
    if len(set(memoryview(frame).cast("I"))) <= 256:
        few += 1
        exact += gif[at:at + size] == frame
print(f"gif: {exact} of the {few} frames with at most 256 colours exact")
assert few > 100 and exact == few
EOF

# No ffmpeg on the PATH: one line that points to YUV4MPEG2, status 1, no file.
with=(PATH=/nonexistent)
expect 1 --render nothing.mp4 --frames 5
with=()
[ "$(wc -l <err.txt)" = 1 ] && grep -q -- '--render demo.y4m' err.txt ||
    fail "without ffmpeg: $(cat err.txt)"
[ ! -e nothing.mp4 ] || fail "without ffmpeg: nothing.mp4 was made"
echo "without ffmpeg: $(cat err.txt)"

# An existing output stays as it was unless --force is given.
echo mine >kept.y4m
expect 1 --render kept.y4m --frames 2
[ "$(cat err.txt)" = "kelp6000: kept.y4m exists; add --force to overwrite it" ] ||
    fail "existing output: $(cat err.txt)"
[ "$(cat kept.y4m)" = mine ] || fail "existing output: kept.y4m was changed"
echo "existing output: $(cat err.txt)"
expect 0 --render kept.y4m --frames 2 --force
[ "$(stat -c %s kept.y4m)" = $((56 + 2 * (6 + 3 * 65536))) ] || fail "--force: kept.y4m not rewritten"

# A FIFO named as the output is written in place, not replaced by a file.
mkfifo player.y4m
cat player.y4m >played.y4m &
expect 0 --render player.y4m --frames 2 --force
wait
[ -p player.y4m ] || fail "a FIFO as the output was replaced"
[ "$(stat -c %s played.y4m)" = $((56 + 2 * (6 + 3 * 65536))) ] || fail "a FIFO as the output: not written through"

# gone PID SECONDS: true once the process has ended, waiting at most that long.
gone() {
    for _ in $(seq $(($2 * 20))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    return 1
}
# stopped WHAT PID SIGNAL: the render PID was sent SIGNAL; it must end with status
# 128 + the signal, leaving nothing in run/ and no ffmpeg of its own.
stopped() {
    local what=$1 pid=$2 signal=$3 status
    gone "$pid" 10 || { fail "$what: still running 10 s after SIG$signal"; kill -KILL "$pid"; }
    wait "$pid"
    status=$?
    [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "$what: SIG$signal gave status $status: $(cat err.txt)"
    [ -z "$(ls -A run)" ] || fail "$what: SIG$signal left $(ls -A run | head -5)"
    pgrep -f "ffmpeg.*$work/run" >/dev/null && fail "$what: ffmpeg still runs after SIG$signal"
    echo "SIG$signal on $what: $(cat err.txt)"
    rm -rf run && mkdir run
}

# Ctrl-C, and what timeout and a closed terminal send: status 128 + the signal, the
# partial output removed, ffmpeg's group ended too.
mkdir run
for signal in INT TERM HUP; do
    for name in long.y4m long.mp4 %06d.ppm; do
        timeout -s KILL 120 "$program" --render "$work/run/$name" --frames 20000 2>err.txt &
        pid=$!
        for _ in $(seq 200); do
            [ -n "$(find run -type f -size +0)" ] && break
            sleep 0.05
        done
        sleep 0.3
        kill -"$signal" $pid
        stopped "$name" $pid "$signal"
    done
done

# Ctrl-C is honoured while the names of numbered pictures are looked for, and while a
# write waits for a reader that does not read: a stream to a FIFO nobody reads, and
# ffmpeg stopped.
timeout -s KILL 120 "$program" --render "$work/run/%010d.ppm" --frames 2147483647 2>err.txt &
pid=$!
sleep 0.5
kill -INT $pid
stopped "the existence scan" $pid INT
mkfifo fifo
# shellcheck disable=SC2217 # a reader that holds the FIFO open and never reads it
sleep 60 <fifo &
reader=$!
timeout -s KILL 120 "$program" --render - --frames 2000 >fifo 2>err.txt &
pid=$!
sleep 0.5
kill -INT $pid
stopped "a stream nobody reads" $pid INT
kill $reader
timeout -s KILL 120 "$program" --render "$work/run/stalled.mp4" --frames 20000 2>err.txt &
pid=$!
for _ in $(seq 200); do
    encoder=$(pgrep -f "ffmpeg.*stalled.mp4") && break
    sleep 0.05
done
kill -STOP "$encoder"
sleep 1
kill -INT $pid
stopped "a stopped ffmpeg" $pid INT
kill -CONT "$encoder" 2>/dev/null

# With standard input and output closed the pipe to ffmpeg takes neither's number
# for granted: the render ends and the video is whole.
timeout -s KILL 60 "$program" --render closed.mp4 --frames 5 <&- >&- 2>err.txt
status=$?
[ "$status" = 0 ] || fail "stdin and stdout closed: status $status: $(cat err.txt)"
[ "$(probe closed.mp4)" = h264,256,256,50/1,5 ] || fail "stdin and stdout closed: $(probe closed.mp4)"

# Names ffmpeg would read as a protocol or an option are files like any other: the
# video is made under exactly that name, and nothing goes to standard output.
mkdir names
for name in 12:30.mp4 -x.mp4 pipe:1.mkv file:x.mkv; do
    (cd names && timeout -s KILL 120 "$program" --render "$name" --frames 5 >../out.txt 2>../err.txt)
    status=$?
    [ "$status" = 0 ] || fail "$name: status $status: $(cat err.txt)"
    [ ! -s out.txt ] || fail "$name: $(wc -c <out.txt) bytes on standard output"
    got=$(probe "file:names/$name")
    [ "${got##*,}" = 5 ] || fail "$name: ffprobe reads '$got' in names/$name"
done
[ "$(ls -A names | sort | tr '\n' ' ')" = "-x.mp4 12:30.mp4 file:x.mkv pipe:1.mkv " ] ||
    fail "names: $(ls -A names)"
echo "names ffmpeg could misread: $(ls -A names | tr '\n' ' ')"

# A --force render that fails (here at a file size limit, as on a full disk) keeps
# the file it was to replace, leaves no part of its own, and says why in one line;
# ffmpeg's own reason comes with its failure.
for name in kept.y4m kept.mkv %03d.ppm; do
    rm -rf full && mkdir full
    old=$(printf "$name" 1)
    echo mine >"full/$old"
    (trap '' XFSZ && ulimit -f 100 &&
        exec timeout -s KILL 120 "$program" --render "full/$name" --frames 50 --force) 2>err.txt
    status=$?
    [ "$status" = 1 ] || fail "$name at the size limit: status $status: $(cat err.txt)"
    [ "$(cat "full/$old")" = mine ] || fail "$name at the size limit: the old $old is gone"
    [ "$(ls -A full)" = "$old" ] || fail "$name at the size limit: left $(ls -A full)"
    [ "$(wc -l <err.txt)" = 1 ] && grep -q 'File too large' err.txt ||
        fail "$name at the size limit: $(cat err.txt)"
    echo "$name at the size limit: $(cat err.txt)"
done

# On a terminal the progress line counts the frames up to the last.
script -qec "'$program' --render tty.y4m --frames 300" /dev/null >tty.txt </dev/null
grep -q "frame 300 of 300" tty.txt || fail "no progress line on a terminal: $(head -c 300 tty.txt)"

[ "$failures" = 0 ] || exit 1
echo "render: all passed"
