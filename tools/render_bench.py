#!/usr/bin/env python3
"""The renders' speed and quality: one cycle rendered by `kelp6000 --render` to each
video output at 256 x 256, and to mp4 with --size 1920x1080, each timed (wall-clock and
the CPU time of the program and its ffmpeg) and given as a ratio to real time, the
cycle's length at 50 frames a second. Quality is measured against the program's own
frames (a lossless render): for mp4 and webm the PSNR of the file against those frames
converted by ffmpeg to the matrix, range and pixel format the file is tagged with; for
the gif, how many of the frames with at most 256 colours it holds exactly.

Usage: render_bench.py KELP6000 WORK_DIR OUT.json
"""
import json
import os
import re
import resource
import subprocess
import sys
import time

FRAME_RATE = 50
# (name, extra arguments, whether PSNR is measured at 1080p)
RENDERS = [
    ("cycle.mp4", [], False),
    ("cycle.webm", [], False),
    ("cycle.gif", [], False),
    ("cycle-1080p.mp4", ["--size", "1920x1080"], True),
]


def timed_render(program, work, name, extra):
    """Wall-clock and CPU seconds (the program and ffmpeg) of one render."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run([program, "--render", os.path.join(work, name), "--force", *extra],
                   check=True, stdin=subprocess.DEVNULL)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def probe(path, entries):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=" + entries, "-of", "default=nw=1", path],
                         check=True, capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in out.split())


def psnr(path, reference, hd):
    """ffmpeg's PSNR (Y, U, V, average) of the file against the reference frames in the
    file's tagged colours; at 1080p the reference is enlarged and placed as --size does."""
    tags = probe(path, "pix_fmt,color_space,color_range")
    matrix = "bt709" if tags.get("color_space") == "bt709" else "bt601"
    rng = "pc" if tags.get("color_range") == "pc" else "tv"
    place = "scale=1024:1024:flags=neighbor,pad=1920:1080:448:28:black," if hd else ""
    graph = (f"[1:v]{place}scale=out_color_matrix={matrix}:out_range={rng}:"
             f"flags=accurate_rnd+full_chroma_int,format={tags['pix_fmt']}[r];[0:v][r]psnr")
    err = subprocess.run(["ffmpeg", "-hide_banner", "-nostdin", "-i", path, "-i", reference,
                          "-lavfi", graph, "-f", "null", "-"],
                         check=True, capture_output=True, text=True).stderr
    found = re.search(r"PSNR y:([\d.]+) u:([\d.]+) v:([\d.]+) average:([\d.]+)", err)
    y, u, v, average = map(float, found.groups())
    return {"y": y, "u": u, "v": v, "average": average, "matrix": matrix, "range": rng,
            "pix_fmt": tags["pix_fmt"]}


def raw_frames(path):
    """The frames of a video as 0x00RRGGBB-sized words, one bytes object a frame."""
    size = 256 * 256 * 4
    proc = subprocess.Popen(["ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", "rawvideo",
                             "-pix_fmt", "rgb0", "-"], stdout=subprocess.PIPE)
    while True:
        frame = proc.stdout.read(size)
        if len(frame) < size:
            proc.wait()
            return
        yield frame


def gif_exactness(gif, reference):
    few = exact = 0
    for got, want in zip(raw_frames(gif), raw_frames(reference)):
        if len(set(memoryview(want).cast("I"))) <= 256:
            few += 1
            exact += got == want
    return {"frames_at_most_256_colours": few, "exact": exact}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, work, out_path = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    reference = os.path.join(work, "reference.mkv")
    subprocess.run([program, "--render", reference, "--force"], check=True,
                   stdin=subprocess.DEVNULL)
    # The cycle's length as the program has it (its help states it).
    usage = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    frames = int(re.search(r"default one cycle, (\d+) frames", usage).group(1))
    seconds = frames / FRAME_RATE
    results = []
    for name, extra, hd in RENDERS:
        load = os.getloadavg()[0]
        wall, cpu = timed_render(program, work, name, extra)
        path = os.path.join(work, name)
        entry = {"name": name, "args": extra, "wall_seconds": round(wall, 2),
                 "cpu_seconds": round(cpu, 2), "x_real_time": round(seconds / wall, 2),
                 "x_real_time_per_cpu_second": round(seconds / cpu, 2),
                 "load_average_before": load, "bytes": os.path.getsize(path)}
        if name.endswith(".gif"):
            entry["gif"] = gif_exactness(path, reference)
        else:
            entry["psnr"] = psnr(path, reference, hd)
        results.append(entry)
        print(f"{name} {' '.join(extra)}: {wall:.1f} s wall ({seconds / wall:.2f} x real time), "
              f"{cpu:.1f} s CPU, load {load:.1f}", flush=True)
    with open(out_path, "w") as f:
        json.dump({"cycle_frames": frames, "cycle_seconds": seconds, "cores": os.cpu_count(),
                   "renders": results}, f, indent=2)


if __name__ == "__main__":
    main()
