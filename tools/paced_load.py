#!/usr/bin/env python3
"""Runs the paced demo headless and measures how light it is.

`kelp6000` runs for SECONDS with the dummy video driver and is then asked to quit (SIGINT,
which SDL turns into a quit request); its CPU time comes from the kernel's account of the
child. Beside it, over the same seconds, `kelp6000-paced` runs the same demo with a clock
that notes the rate the pacer measures each second (`fps_measured`).

Options after OUT_JSON go to `kelp6000` (for instance `--scale 3`); the probe runs without.

usage: paced_load.py KELP6000 KELP6000_PACED SECONDS OUT_JSON [DEMO_OPTION...]
"""
import json
import os
import signal
import subprocess
import sys
import time


def wait_with_usage(proc, limit):
    """Waits up to `limit` seconds for proc, then kills it; returns (exit code, CPU seconds)."""
    deadline = time.monotonic() + limit
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            proc.returncode = os.waitstatus_to_exitcode(status)
            return proc.returncode, usage.ru_utime + usage.ru_stime
        if time.monotonic() > deadline:
            proc.kill()
            deadline = float("inf")
        time.sleep(0.05)


def main():
    demo, paced, seconds, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    demo_args = sys.argv[5:]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    demo_proc = subprocess.Popen([demo, *demo_args], env=env, stdout=subprocess.DEVNULL)
    probe = subprocess.Popen([paced, str(seconds)], env=env, stdout=subprocess.PIPE, text=True)
    time.sleep(seconds)
    demo_proc.send_signal(signal.SIGINT)
    demo_status, demo_cpu = wait_with_usage(demo_proc, 10)
    wall = time.monotonic() - start
    probe_out = probe.communicate(timeout=30)[0]
    result = json.loads(probe_out)
    if demo_status != 1 or probe.returncode != 0:
        sys.exit(f"paced run failed: kelp6000 exit {demo_status}, probe exit {probe.returncode}")
    report = {
        "args": demo_args,
        "seconds": wall,
        "cpu_seconds": demo_cpu,
        "cpu_percent": 100 * demo_cpu / wall,
        "probe_cpu_seconds": result["cpu_seconds"],
        "probe_cpu_percent": 100 * result["cpu_seconds"] / result["seconds"],
        "fps_measured": result["fps_measured"],
    }
    with open(out, "w") as f:
        json.dump(report, f, indent=1)
        f.write("\n")
    print(json.dumps(report))


if __name__ == "__main__":
    main()
