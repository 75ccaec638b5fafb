#!/usr/bin/env python3
"""Turn a Google Benchmark JSON run into docs/PERFORMANCE.md.

The machine is shared and noisy, so every figure is a median over repetitions of a ratio
taken within one repetition, never a single absolute time. Each benchmark times its anchor
call by call beside its own calls and reports the ratio of the two medians (counter
x_anchor), so both see the machine as it was at that moment.

usage: bench_report.py BENCH_JSON OUT_MD [--before RATIOS_JSON] [--save-ratios RATIOS_JSON]
                       [--paced PACED_JSON]... [--renders RENDERS_JSON --renders-before JSON]
"""
import argparse
import json
import os
import platform
import re
import statistics
import subprocess

# benchmark, anchor, peer, target ratio to the anchor at 256 x 256 (None: no target), and
# whether it is a whole-image operation held to LARGE_TARGET at 1024 x 1024
ROWS = [
    ("BM_img_clear", "BM_memset", "BM_pixman_fill", 1.1, True),
    ("BM_img_copy", "BM_memcpy", "BM_pixman_blt", 1.15, True),
    ("BM_raster_draw", "BM_memset", "BM_SDL_FillRect_rows", 1.3, True),
    ("BM_img_fade_8", "BM_memcpy", "BM_get_put_fade", 1.3, True),
    ("BM_img_fade_32", "BM_memcpy", "BM_get_put_fade", 1.3, True),
    ("BM_img_blit", "BM_memcpy", "BM_SDL_Blit_colour_key", 2.0, True),
    ("BM_img_blit_add", "BM_memcpy", None, 1.5, True),
    ("BM_img_blit_half", "BM_memcpy", "BM_SDL_Blit_alpha128", 2.0, True),
    ("BM_img_blit_half", "BM_memcpy", "BM_pixman_image_blend50", 2.0, True),
    ("BM_raster_draw_blend", "BM_memcpy", "BM_pixman_over_solid50", 2.5, True),
    ("BM_img_blit_row_wrap", "BM_memcpy", None, None, True),
    ("BM_img_blit_column_wrap", "BM_memcpy", None, None, False),  # strided by nature
    ("BM_distx_apply", "BM_memcpy", None, 2.0, True),
    ("BM_disty_apply", "BM_memcpy", None, 3.0, True),
    ("BM_scaltorr_draw", "BM_memcpy", None, 2.5, True),
    ("BM_img_scale_logo", "BM_memcpy_frame", None, None, False),
    ("BM_startup_decode", "BM_memcpy_frame", None, 200.0, False),
    ("BM_scene_bars_frame", "BM_memcpy_frame", None, 8.0, False),
    ("BM_scene_sinebars_frame", "BM_memcpy_frame", None, 8.0, False),
    ("BM_scene_credits_frame", "BM_memcpy_frame", None, 8.0, False),
    # the frame enlarged 3 and 4 times into a 32-bit surface, beside memcpy of those bytes
    ("BM_sdldpy_present_x3", "BM_memcpy_enlarged", None, 1.5, False),
    ("BM_sdldpy_present_x4", "BM_memcpy_enlarged", None, 1.5, False),
    # a frame into YUV4MPEG2's planes; one cycle rendered to y4m on /dev/null, per frame
    ("BM_y4m_convert", "BM_memcpy", None, 3.0, False),
    ("BM_render_cycle_y4m", "BM_memcpy_frame", None, None, False),
    ("BM_SDL_FillRect", "BM_memset", None, None, False),
    ("BM_SDL_FillRect_rows", "BM_memcpy", None, None, False),
    ("BM_SDL_Blit_opaque", "BM_memcpy", None, None, False),
    ("BM_SDL_Blit_colour_key", "BM_memcpy", None, None, False),
    ("BM_SDL_Blit_alpha128", "BM_memcpy", None, None, False),
    ("BM_pixman_fill", "BM_memset", None, None, False),
    ("BM_pixman_blt", "BM_memcpy", None, None, False),
    ("BM_pixman_over_solid50", "BM_memcpy", None, None, False),
    ("BM_pixman_image_blend50", "BM_memcpy", None, None, False),
    ("BM_get_put_fade", "BM_memcpy", None, None, False),
]
# Whole-image operations must stay memory bound out of cache.
LARGE_TARGET = 1.5
# One cycle rendered (`kelp6000 --render - >/dev/null`): CPU seconds, user and system.
RENDER_CYCLE_CPU_TARGET = 1.0
SYNTH_CYCLE_CPU_TARGET = 0.25
# The paced demo, run headless: its share of one core.
PACED_CPU_TARGET = 2.0
# ... and enlarged 3 times (`--scale 3`), its picture converted for the paletted dummy window.
PACED_SCALED_CPU_TARGET = 3.0
# ... and playing its soundtrack (`--music`) through the sound output.
PACED_MUSIC_CPU_TARGET = 3.0
PACED_TARGETS = {"--scale": PACED_SCALED_CPU_TARGET, "--music": PACED_MUSIC_CPU_TARGET}
PACED_FPS = 50


def load(path):
    """Per benchmark run name, per repetition: the time per call and the ratio to the anchor."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        # The anchors themselves are timed plainly; everything else reports its own median
        # time per call and the ratio to the anchor timed beside it.
        entry = {"ns": b.get("ns", b["cpu_time"]), "x": b.get("x_anchor", 1.0),
                 "cpu": b.get("cycle_cpu_s"), "seconds": b.get("cycle_s")}
        # A fixed iteration count shows in the name; the tables name the benchmark only.
        name = re.sub(r"/iterations:\d+", "", b["run_name"].removesuffix("/manual_time"))
        runs.setdefault(name, {})[b.get("repetition_index", 0)] = entry
    return data.get("context", {}), runs


def key(runs, name, size):
    """The run of `name` at `size`; frame-sized work is registered without a size."""
    return f"{name}/{size}" if f"{name}/{size}" in runs else name


def median_of(runs, k, field):
    return statistics.median(r[field] for r in runs[k].values()) if k in runs else None


def median_ratio(runs, a, b):
    """Median over repetitions of a's anchor ratio over b's: both share the anchor."""
    if a not in runs or b not in runs:
        return None
    common = sorted(set(runs[a]) & set(runs[b]))
    if not common:
        return None
    return statistics.median(runs[a][i]["x"] / runs[b][i]["x"] for i in common)


def fmt(x):
    return "–" if x is None else f"{x:.2f}"


def met(ratio, target):
    if target is None or ratio is None:
        return ""
    return "yes" if ratio <= target else "**no**"


def machine():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    try:
        compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        compiler = "unknown"
    return cpu, os.cpu_count(), compiler


def ratios_of(runs):
    """Every benchmark's median ratio to its anchor, keyed 'name/size' as in the tables."""
    out = {}
    for size in (256, 1024):
        for name, _, _, _, _ in ROWS:
            k = key(runs, name, size)
            if k in runs and f"{name}/{size}" not in out:
                out[f"{name}/{size}"] = median_of(runs, k, "x")
    return out


def render_section(runs):
    k = "BM_render_cycle_y4m"
    if k not in runs:
        return []
    ns = median_of(runs, k, "ns")
    cpu = statistics.median(r["cpu"] for r in runs[k].values())
    conversion = median_of(runs, "BM_y4m_convert/256", "x")
    # The benchmark reports the cycle's length as the program has it.
    frames = int(median_of(runs, k, "cycle_frames"))
    return [
        "",
        "## Rendering: `kelp6000 --render - >/dev/null`",
        "",
        f"One cycle ({frames} video frames) rendered to YUV4MPEG2 on /dev/null by the",
        "program itself, started afresh for each run; CPU time is the child's user and system time.",
        "",
        "| measure | value | target | met |",
        "|---|---|---|---|",
        f"| time per video frame | {ns:.0f} ns = {fmt(median_of(runs, k, 'x'))} x memcpy of a frame"
        f" = {1e9 / ns:.0f} frames/s, {1e9 / ns / 50:.0f} x real time | | |",
        f"| CPU time of the cycle | {cpu:.3f} s | < {RENDER_CYCLE_CPU_TARGET} s |"
        f" {'yes' if cpu < RENDER_CYCLE_CPU_TARGET else '**no**'} |",
        f"| colour conversion of a frame | {fmt(conversion)} x memcpy of a frame | <= 3.0 |"
        f" {met(conversion, 3.0)} |",
    ]


def music_section(runs):
    k = "BM_synth_cycle"
    if k not in runs:
        return []
    cpu = median_of(runs, k, "cpu")
    seconds = median_of(runs, k, "seconds")
    return [
        "",
        "## Music: one cycle synthesised",
        "",
        f"The soundtrack of one cycle ({seconds:.2f} s of sound) made by the synthesiser in one thread.",
        "",
        "| measure | value | target | met |",
        "|---|---|---|---|",
        f"| CPU time of the cycle | {cpu:.3f} s = {seconds / cpu:.0f} x real time |"
        f" <= {SYNTH_CYCLE_CPU_TARGET} s | {'yes' if cpu <= SYNTH_CYCLE_CPU_TARGET else '**no**'} |",
    ]


# One cycle to each video output: the least ratio to real time (wall-clock), and the
# quality: PSNR at 1080p at least RENDER_HD_PSNR, at 256 x 256 at most RENDER_PSNR_LOSS
# below the settings before.
RENDER_SPEED_TARGETS = {"cycle.mp4": 10, "cycle.webm": 5, "cycle.gif": 3, "cycle-1080p.mp4": 1.5}
RENDER_HD_PSNR = 40
RENDER_PSNR_LOSS = 0.5


def renders_section(path, before_path):
    with open(path) as f:
        r = json.load(f)
    before = {}
    if before_path and os.path.exists(before_path):
        with open(before_path) as f:
            before = json.load(f)
    lines = [
        "",
        "## Videos: `kelp6000 --render`, one cycle",
        "",
        f"One cycle ({r['cycle_frames']} frames, {r['cycle_seconds']:.2f} s of demo) rendered by the",
        "program and ffmpeg, each started afresh (tools/render_bench.py). `x real time` is the",
        "cycle's length over the wall-clock time of the render; CPU time is the program's and",
        "ffmpeg's, user and system, on a machine of"
        f" {r['cores']} cores shared with other work (the load average before each run is given).",
        "Quality is against the program's own frames (a lossless render): for mp4 and webm",
        "ffmpeg's PSNR of the file against those frames converted to the matrix, range and pixel",
        "format the file is tagged with (at 1080p enlarged 4 x and centred, as `--size` does);",
        "for the gif the frames with at most 256 colours that it holds exactly.",
        "",
        "| output | wall | CPU | x real time | target | met | load | size | quality | target | met |",
        "|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for e in r["renders"]:
        name = e["name"] + ("".join(" " + a for a in e["args"]))
        speed = RENDER_SPEED_TARGETS.get(e["name"])
        speed_met = "" if speed is None else "yes" if e["x_real_time"] >= speed else "**no**"
        if "gif" in e:
            g = e["gif"]
            quality = f"{g['exact']} of {g['frames_at_most_256_colours']} frames exact"
            q_target = "all"
            q_met = "yes" if g["exact"] == g["frames_at_most_256_colours"] else "**no**"
        else:
            p = e["psnr"]
            quality = (f"PSNR {p['average']:.2f} dB (Y {p['y']:.2f}, U {p['u']:.2f}, V {p['v']:.2f};"
                       f" {p['pix_fmt']} {p['matrix']} {p['range']})")
            if e["args"]:
                least = RENDER_HD_PSNR
                q_target = f">= {least} dB"
            else:
                was = before.get(e["name"])
                least = None if was is None else was - RENDER_PSNR_LOSS
                q_target = "" if was is None else f">= {least:.2f} dB (before: {was:.2f})"
            q_met = "" if least is None else "yes" if p["average"] >= least else "**no**"
        lines.append(
            f"| {name} | {e['wall_seconds']:.1f} s | {e['cpu_seconds']:.1f} s |"
            f" {e['x_real_time']:.2f} | {'' if speed is None else '>= ' + str(speed)} | {speed_met} |"
            f" {e['load_average_before']:.1f} | {e['bytes'] / 1e6:.1f} MB | {quality} | {q_target} |"
            f" {q_met} |")
    return lines


def paced_section(path):
    with open(path) as f:
        p = json.load(f)
    fps = p["fps_measured"]
    fps_median = statistics.median(fps) if fps else None
    command = " ".join(["kelp6000", *p.get("args", [])])
    args = p.get("args", [])
    target = PACED_TARGETS[args[0]] if args else PACED_CPU_TARGET
    lines = [
        "",
        f"## The paced demo, headless: `{command}`",
        "",
        f"`{command}` run for {p['seconds']:.0f} s with `SDL_VIDEODRIVER=dummy` (tools/paced_load.py):",
        "its CPU time (user and system, from the kernel's account of the child) against the",
        "wall-clock time, start-up and fade-outs included. Over the same seconds",
        "`kelp6000-paced` runs the same demo with a clock that only watches the pacer, and",
        "notes the rate it measured (`fps_measured`) at the end of every one-second window.",
        "",
        "| measure | value | target | met |",
        "|---|---|---|---|",
        f"| CPU time, `kelp6000` | {p['cpu_seconds']:.3f} s = {p['cpu_percent']:.2f} % of one core |"
        f" <= {target} % | {met(p['cpu_percent'], target)} |",
        f"| CPU time, `kelp6000-paced` | {p['probe_cpu_seconds']:.3f} s = {p['probe_cpu_percent']:.2f} % of one core |"
        f" <= {PACED_CPU_TARGET} % | {met(p['probe_cpu_percent'], PACED_CPU_TARGET)} |",
        f"| `fps_measured`, median (min, max) of {len(fps)} windows |"
        f" {fmt(fps_median)} ({min(fps, default='–')}, {max(fps, default='–')}) | {PACED_FPS} |"
        f" {'yes' if fps_median == PACED_FPS else '**no**'} |",
    ]
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench_json")
    ap.add_argument("out_md")
    ap.add_argument("--before", help="ratios saved from an earlier run, shown beside this one")
    ap.add_argument("--save-ratios", help="write this run's ratios for a later --before")
    ap.add_argument("--paced", action="append", default=[],
                    help="results of tools/paced_load.py; may be given once per run")
    ap.add_argument("--renders", help="results of tools/render_bench.py")
    ap.add_argument("--renders-before", help="PSNR of the renders with the settings before")
    args = ap.parse_args()

    context, runs = load(args.bench_json)
    before = {}
    if args.before and os.path.exists(args.before):
        with open(args.before) as f:
            before = json.load(f)
    b_head, b_rule = (" before |", "---|") if before else ("", "")

    def before_cell(k):
        return f" {fmt(before.get(k))} |" if before else ""

    reps = max((len(v) for v in runs.values()), default=0)
    cpu, cores, compiler = machine()
    lines = [
        "# Performance",
        "",
        "Regenerated by `make bench` (tools/bench_report.py) from one run of `kelp6000_bench`",
        "with random interleaving. Each operation is timed call by call with its anchor timed",
        "right after each call: `memset` (fills) or `memcpy` of one image of the same size, and",
        "one `memcpy` of a 256 x 256 frame for frame-sized work (the logo scaling, start-up,",
        "scene frames). `x anchor` is the ratio of the two medians of one repetition, so both",
        "are measured on the shared machine as it was at that moment; `x peer` compares the",
        "`x anchor` of the same repetition. The table gives the medians over the repetitions.",
    ]
    if before:
        lines += ["`before` is the same ratio measured before the hot paths were reworked."]
    lines += [
        "",
        f"Machine: {cpu}, {cores} cores; {compiler}; {reps} repetitions;"
        f" {context.get('date', '')}; load average {', '.join(f'{x:.1f}' for x in context.get('load_avg', []))}.",
        "",
        "## 256 x 256",
        "",
        f"| benchmark | ns per call | anchor | x anchor |{b_head} peer | x peer | target | met |",
        f"|---|---|---|---|{b_rule}---|---|---|---|",
    ]
    for name, anchor, peer, target, _ in ROWS:
        k = key(runs, name, 256)
        if k not in runs:
            continue
        ns = median_of(runs, k, "ns")
        ra = median_of(runs, k, "x")
        rp = median_ratio(runs, k, key(runs, peer, 256)) if peer else None
        lines.append(
            f"| {name[3:]} | {ns:.0f} | {anchor[3:]} | {fmt(ra)} |{before_cell(f'{name}/256')}"
            f" {peer[3:] if peer else ''} | {fmt(rp)} | {'' if target is None else '<= ' + str(target)} |"
            f" {met(ra, target)} |"
        )
    lines += [
        "",
        "## 1024 x 1024 (out of cache)",
        "",
        f"Whole-image operations should stay within {LARGE_TARGET} x of `memcpy` (`memset` for fills).",
        "",
        f"| benchmark | ns per call | anchor | x anchor |{b_head} met |",
        f"|---|---|---|---|{b_rule}---|",
    ]
    seen = set()
    for name, anchor, _, _, whole in ROWS:
        k = f"{name}/1024"
        if k not in runs or k in seen:
            continue
        seen.add(k)
        ns = median_of(runs, k, "ns")
        ra = median_of(runs, k, "x")
        lines.append(
            f"| {name[3:]} | {ns:.0f} | {anchor[3:]} | {fmt(ra)} |{before_cell(k)}"
            f" {met(ra, LARGE_TARGET if whole else None)} |"
        )
    lines += render_section(runs)
    lines += music_section(runs)
    for paced in args.paced:
        if os.path.exists(paced):
            lines += paced_section(paced)
    if args.renders and os.path.exists(args.renders):
        lines += renders_section(args.renders, args.renders_before)
    with open(args.out_md, "w") as f:
        f.write("\n".join(lines) + "\n")
    if args.save_ratios:
        with open(args.save_ratios, "w") as f:
            json.dump(ratios_of(runs), f, indent=1, sort_keys=True)
            f.write("\n")


if __name__ == "__main__":
    main()
