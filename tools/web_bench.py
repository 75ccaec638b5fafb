#!/usr/bin/env python3
"""The page's cost, measured in headless chromium: the time of each frame step (one
scene frame, timed with performance.now around the step inside the page) over a run of
SECONDS after start-up, against the 20 ms period, and what a visitor downloads (the
program's wasm and js, raw and gzip-compressed).

A step's performance.now time is wall time: it grows when the machine takes the page's
thread away, which a shared machine does at random. So the run is also traced (chromium's
timeline, through chromedriver's performance log), and each animation frame callback on
the page's main thread, where every step runs, is given with its wall time and the CPU
time the thread spent in it: the page's own cost is the CPU time.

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

# The timeline's callbacks with their thread times, and the garbage collector's work.
TRACE_CATEGORIES = "devtools.timeline,disabled-by-default-devtools.timeline,v8,toplevel"
OVER_MS = 10


def sizes(web_dir):
    out = {}
    for name in ("kelp6000.wasm", "kelp6000.js", "index.html"):
        with open(os.path.join(web_dir, name), "rb") as f:
            data = f.read()
        out[name] = {"raw": len(data), "gzip": len(gzip.compress(data, 9))}
    return out


def trace_events(driver):
    events = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Tracing.dataCollected":
            value = message["params"].get("value")
            events.extend(value if isinstance(value, list) else [message["params"]])
    return events


def run(web_dir, seconds):
    """The steps the page recorded over SECONDS, and the trace events of that time."""
    server, base = serve(web_dir)
    with tempfile.TemporaryDirectory(prefix="kelp-web-bench-") as tmp:
        options = chromium_options(f"{tmp}/profile")
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        options.add_experimental_option(
            "perfLoggingPrefs",
            {"enableNetwork": False, "enablePage": False, "traceCategories": TRACE_CATEGORIES})
        driver = chromium(options)
        try:
            driver.get(base)
            # Start-up (compiling the program, the first fade) is left out.
            end = time.monotonic() + 20
            while not driver.execute_script("return kelp.tick >= 50") and time.monotonic() < end:
                time.sleep(0.1)
            trace_events(driver)  # start-up's events
            start = driver.execute_script("return performance.now()")
            events = []
            # The log is read every few seconds: chromedriver keeps a bounded buffer.
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                time.sleep(min(2, max(0, end - time.monotonic())))
                events.extend(trace_events(driver))
            steps = driver.execute_script(
                "return kelp.steps.filter((s) => s.at >= arguments[0])", start)
            events.extend(trace_events(driver))
        finally:
            driver.quit()
            server.shutdown()
    return steps, events


def animation_frames(events):
    """(wall ms, thread CPU ms) of each animation frame callback on the page's main thread."""
    main = {(e["pid"], e["tid"]) for e in events
            if e.get("ph") == "M" and e.get("name") == "thread_name"
            and e["args"].get("name") == "CrRendererMain"}
    return [(e["dur"] / 1000, e.get("tdur", e["dur"]) / 1000) for e in events
            if e.get("name") == "FireAnimationFrame" and e.get("ph") == "X" and "dur" in e
            and (e["pid"], e["tid"]) in main]


def summary(values):
    values = sorted(values)
    return {"median": round(statistics.median(values), 3),
            "p99": round(values[int(0.99 * (len(values) - 1))], 3),
            "max": round(values[-1], 3)}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    web_dir, seconds, out_path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    steps, events = run(web_dir, seconds)
    frames = [s["ms"] for s in steps if s["frame"]]
    callbacks = animation_frames(events)
    if len(frames) < 10 or len(callbacks) < 10:
        sys.exit("web_bench: the page ran too few frames, or the trace holds too few callbacks")
    span_s = (steps[-1]["at"] - steps[0]["at"]) / 1000
    walls = [wall for wall, _ in callbacks]
    cpus = [cpu for _, cpu in callbacks]
    result = {
        "seconds": round(span_s, 2),
        "frame_steps": len(frames),
        "steps_per_second": round((len(steps) - 1) / span_s, 2),
        "frame_step_ms": {**summary(frames), "budget": 20},
        "animation_frames": len(callbacks),
        "animation_frame_wall_ms": summary(walls),
        "animation_frame_cpu_ms": {**summary(cpus), "over_10_ms": sum(c > OVER_MS for c in cpus)},
        # Callbacks whose wall time passed 10 ms while the thread ran under 10 ms of it:
        # the machine's doing, not the page's.
        "descheduled_over_10_ms": sum(w > OVER_MS >= c for w, c in callbacks),
        "load_average": os.getloadavg()[0],
        "download_bytes": sizes(web_dir),
    }
    with open(out_path, "w") as f:
        json.dump(result, f, indent=2)
    ms = result["frame_step_ms"]
    wall = result["animation_frame_wall_ms"]
    cpu = result["animation_frame_cpu_ms"]
    dl = result["download_bytes"]
    program = {k: dl["kelp6000.wasm"][k] + dl["kelp6000.js"][k] for k in ("raw", "gzip")}
    print(f"frame step over {result['seconds']} s ({len(frames)} frames, "
          f"{result['steps_per_second']} steps/s): median {ms['median']} ms, "
          f"99th percentile {ms['p99']} ms, max {ms['max']} ms (period 20 ms)")
    slowest = sorted((s for s in steps if s["frame"]), key=lambda s: -s["ms"])[:5]
    print("slowest frame steps:", ", ".join(f"tick {s['tick']} {s['ms']:.1f} ms" for s in slowest))
    print(f"animation frame callbacks ({len(callbacks)}, traced): wall median {wall['median']} ms, "
          f"max {wall['max']} ms; page's CPU median {cpu['median']} ms, 99th percentile "
          f"{cpu['p99']} ms, max {cpu['max']} ms; over {OVER_MS} ms of CPU: {cpu['over_10_ms']}; "
          f"over {OVER_MS} ms of wall with the thread descheduled: "
          f"{result['descheduled_over_10_ms']} (load average {result['load_average']:.1f})")
    for name, size in dl.items():
        print(f"{name}: {size['raw']} bytes, {size['gzip']} gzip")
    print(f"wasm + js: {program['raw']} bytes, {program['gzip']} gzip")


if __name__ == "__main__":
    main()
