#!/usr/bin/env python3
"""The page draws the desktop program's frames: chosen ticks of each scene, captured in
headless chromium under virtual time and read back from the page's memory files, and
the canvas as shown at those ticks, equal the screenshots tool's frames at the same
ticks, pixel for pixel.

Usage: web_frames.py WEB_DIR SCREENSHOTS_PROGRAM TICK[:8] ...

The keys are worked as the screenshots tool works them: "s" in the frame before a tick
and in the tick's own frame captures exactly that frame, "8" two frames before and one
after shows the frame-rate overlay in it, "q" after the last tick ends the demo. Each key
is dispatched as a key event after the frame before the one that is to poll it. Animation
frames do not run in virtual time, so the page's step clock is driven by 20 ms timers;
the pacer's clock moves 20 ms per frame, as the screenshots tool's does.
"""
import base64
import json
import os
import re
import subprocess
import sys
import tempfile
import time

TEST_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>frames</title></head>
<body><canvas id="screen" width="256" height="256"></canvas><pre id="out">running</pre>
<script>
"use strict";
// A block of its own: the program's script declares globals of its own.
{
// Timers in the place of animation frames, which virtual time never runs.
window.requestAnimationFrame = (callback) => setTimeout(() => callback(performance.now()), 20);
// SDL's clock, which the frame pacer reads, runs a steady 20 ms per frame, as the
// screenshots tool's does, so the frame-rate overlay reads the same.
let steadyMs = 0;
Date.now = () => steadyMs;
const presses = new Map(PRESSES);  // tick whose frame polls them -> key codes
const shots = SHOTS;
const keyCodes = { s: 83, "8": 56, q: 81 };
const press = (key) => {
  const code = keyCodes[key];
  document.dispatchEvent(new KeyboardEvent("keydown", { key, keyCode: code, which: code, bubbles: true }));
};
const out = document.getElementById("out");
const base64 = (bytes) => {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(text);
};
// What the canvas shows, as the RGB bytes of a PPM.
const shown = {};
const canvasRgb = () => {
  const canvas = document.getElementById("screen");
  const rgba = canvas.getContext("2d").getImageData(0, 0, 256, 256).data;
  const rgb = new Uint8Array(256 * 256 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgb.set(rgba.subarray(i, i + 3), j);
  return base64(rgb);
};
var Module = {
  canvas: document.getElementById("screen"),
  screenIsReadOnly: true,
  locateFile: (name) => WEB_DIR + "/" + name,
  printErr: (text) => console.log(text),
  onStep(step) {
    if (!step.frame) return;
    steadyMs += 20;
    if (shots.includes(step.tick)) shown[step.tick] = canvasRgb();
    for (const key of presses.get(step.tick + 1) || []) press(key);
  },
  onEnded() {
    const frames = {};
    for (const tick of shots) {
      const name = "KELP6000-" + String(tick).padStart(5, "0") + ".ppm";
      try {
        frames[name] = base64(Module.FS.readFile("/" + name));
      } catch (e) {
        frames[name] = null;
      }
    }
    out.textContent = JSON.stringify({ frames, shown });
  },
};
}
</script>
<script src="JS_URL"></script>
</body></html>
"""


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    web_dir = os.path.abspath(sys.argv[1])
    screenshots = os.path.abspath(sys.argv[2])
    args = sys.argv[3:]

    presses = {}
    shots = []
    for arg in args:
        m = re.fullmatch(r"(\d+)(:8)?", arg)
        if not m or int(m.group(1)) < 3:
            sys.exit(f"bad tick {arg!r}")
        tick = int(m.group(1))
        shots.append(tick)
        presses.setdefault(tick - 1, []).append("s")
        presses.setdefault(tick, []).append("s")
        if m.group(2):
            presses.setdefault(tick - 2, []).append("8")
            presses.setdefault(tick + 1, []).append("8")
    last = max(shots)
    presses.setdefault(last + 1, []).append("q")
    # Keys that share a frame go in the order the screenshots tool pushes them: the
    # frame acts on the last.

    with tempfile.TemporaryDirectory(prefix="kelp-web-frames-") as tmp:
        native = os.path.join(tmp, "native")
        os.mkdir(native)
        subprocess.run([screenshots, *args], cwd=native, check=True, stderr=subprocess.DEVNULL)

        page = (TEST_PAGE.replace("PRESSES", json.dumps(sorted(presses.items())))
                .replace("SHOTS", json.dumps(shots))
                .replace("WEB_DIR", json.dumps("file://" + web_dir))
                .replace("JS_URL", "file://" + web_dir + "/kelp6000.js"))
        page_path = os.path.join(tmp, "frames.html")
        with open(page_path, "w") as f:
            f.write(page)
        # The demo runs about 20 ms of virtual time per step: the fades, the frames up
        # to the last tick and the closing fade, with room to spare.
        budget_ms = (last + 6 * 32 + 100) * 20
        started = time.monotonic()
        run = subprocess.run(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu",
             "--allow-file-access-from-files", f"--user-data-dir={tmp}/profile",
             "--enable-logging=stderr", "--dump-dom", f"--virtual-time-budget={budget_ms}", "file://" + page_path],
            capture_output=True, text=True, timeout=600)
        seconds = time.monotonic() - started
        m = re.search(r'<pre id="out">(\{.*?\})</pre>', run.stdout, re.S)
        if not m:
            print(run.stdout[-2000:], run.stderr[-2000:], sep="\n")
            sys.exit("web_frames: the page did not finish (no frames read back)")
        result = json.loads(m.group(1))
        frames, shown = result["frames"], result["shown"]

        failed = False
        for tick in shots:
            name = f"KELP6000-{tick:05d}.ppm"
            with open(os.path.join(native, name), "rb") as f:
                want = f.read()
            if frames.get(name) is None:
                print(f"{name}: not captured in the page")
                failed = True
                continue
            got = base64.b64decode(frames[name])
            header = b"P6\n256 256\n255\n"
            if not (want.startswith(header) and got.startswith(header) and len(got) == len(want)):
                print(f"{name}: not a 256 x 256 P6 frame of the right size")
                failed = True
                continue
            pixels = want[len(header):]
            shown_rgb = base64.b64decode(shown.get(str(tick), ""))
            for what, rgb in (("captured", got[len(header):]), ("on the canvas", shown_rgb)):
                if len(rgb) != len(pixels):
                    print(f"{name}: nothing {what}")
                    failed = True
                    continue
                differing = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] != rgb[i:i + 3])
                print(f"{name} {what}: {differing} of 65536 pixels differ")
                failed |= differing != 0
        print(f"web_frames: {len(shots)} frames compared in {seconds:.1f} s")
        if failed:
            sys.exit(1)


if __name__ == "__main__":
    main()
