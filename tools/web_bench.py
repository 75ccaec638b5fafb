#!/usr/bin/env python3
"""The page's cost, measured in headless chromium: the time of each frame step (one
scene frame, timed with performance.now around the step inside the page) over a run of
SECONDS after start-up, against the 20 ms period, and what a visitor downloads (the
program's wasm and js, raw and gzip-compressed).

Usage: web_bench.py WEB_DIR SECONDS OUT.json
"""
import gzip
import json
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from web_browser import chromium, chromium_options, serve  # noqa: E402


def sizes(web_dir):
    out = {}
    for name in ("kelp6000.wasm", "kelp6000.js", "index.html"):
        with open(os.path.join(web_dir, name), "rb") as f:
            data = f.read()
        out[name] = {"raw": len(data), "gzip": len(gzip.compress(data, 9))}
    return out


def steps_over(web_dir, seconds):
    server, base = serve(web_dir)
    with tempfile.TemporaryDirectory(prefix="kelp-web-bench-") as tmp:
        driver = chromium(chromium_options(f"{tmp}/profile"))
        try:
            driver.get(base)
            # Start-up (compiling the program, the first fade) is left out.
            end = time.monotonic() + 20
            while not driver.execute_script("return kelp.tick >= 50") and time.monotonic() < end:
                time.sleep(0.1)
            start = driver.execute_script("return performance.now()")
            time.sleep(seconds)
            steps = driver.execute_script(
                "return kelp.steps.filter((s) => s.at >= arguments[0])", start)
        finally:
            driver.quit()
            server.shutdown()
    return steps


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    web_dir, seconds, out_path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    steps = steps_over(web_dir, seconds)
    frames = sorted(s["ms"] for s in steps if s["frame"])
    if len(frames) < 10:
        sys.exit("web_bench: the page ran too few frames")
    span_s = (steps[-1]["at"] - steps[0]["at"]) / 1000
    result = {
        "seconds": round(span_s, 2),
        "frame_steps": len(frames),
        "steps_per_second": round((len(steps) - 1) / span_s, 2),
        "frame_step_ms": {
            "median": round(statistics.median(frames), 3),
            "p99": round(frames[int(0.99 * (len(frames) - 1))], 3),
            "max": round(frames[-1], 3),
            "budget": 20,
        },
        "download_bytes": sizes(web_dir),
    }
    with open(out_path, "w") as f:
        json.dump(result, f, indent=2)
    ms = result["frame_step_ms"]
    dl = result["download_bytes"]
    program = {k: dl["kelp6000.wasm"][k] + dl["kelp6000.js"][k] for k in ("raw", "gzip")}
    print(f"frame step over {result['seconds']} s ({len(frames)} frames, "
          f"{result['steps_per_second']} steps/s): median {ms['median']} ms, "
          f"99th percentile {ms['p99']} ms, max {ms['max']} ms (period 20 ms)")
    for name, size in dl.items():
        print(f"{name}: {size['raw']} bytes, {size['gzip']} gzip")
    print(f"wasm + js: {program['raw']} bytes, {program['gzip']} gzip")
    slowest = sorted((s for s in steps if s["frame"]), key=lambda s: -s["ms"])[:5]
    print("slowest frame steps:", ", ".join(f"tick {s['tick']} {s['ms']:.1f} ms" for s in slowest))


if __name__ == "__main__":
    main()
