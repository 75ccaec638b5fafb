#!/usr/bin/env python3
"""The page in real time, as a visitor has it: served over HTTP, run in headless chromium
through chromium-driver. It holds 50 ticks a second; real key events "8", space, "4" and
"q" do what they do in the window, "s" captures frames that the page's link gives as a
tar; the page's sound is the desktop program's, value for value, and the music button
(off at load) plays it; the button and a double click switch full screen; after "q" the page says the demo has ended and starts
it again on request, as a new run (capture off, the options and the frame count as at the
start, the last run's captures cleared); capture stops at the page's bound and says so; a
hidden page stops and resumes without a burst; the canvas is enlarged by a whole factor; the page asks nothing of
any other host and logs no error and no canvas readback warning.

Usage: web_realtime.py WEB_DIR DESKTOP_PROGRAM
"""
import os
import subprocess
import sys
import tarfile
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from web_browser import chromium, chromium_options, serve

failures = []
# The captured files in the page's memory, in order.
CAPTURED = "return Module.FS.readdir('/').filter((n) => n.startsWith('KELP6000-')).sort()"


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def wait_for(driver, script, seconds):
    """Polls a script until it returns something true; returns that, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.05)
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    web_dir = os.path.abspath(sys.argv[1])
    desktop = os.path.abspath(sys.argv[2])
    server, base = serve(web_dir)

    with tempfile.TemporaryDirectory(prefix="kelp-web-realtime-") as tmp:
        options = chromium_options(f"{tmp}/profile")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        downloads = os.path.join(tmp, "downloads")
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
        driver = chromium(options)
        try:
            run(driver, base, downloads, desktop, tmp)
        finally:
            driver.quit()
            server.shutdown()
    if failures:
        sys.exit(f"web_realtime: {len(failures)} checks failed")
    print("web_realtime: all checks passed")


def fnv1a(data):
    """32-bit FNV-1a, as the page hashes its sound."""
    value = 0x811C9DC5
    for byte in data:
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return value


def run(driver, base, downloads, desktop, tmp):
    driver.get(base)
    check(driver.title == "KELP6000", f"the title is KELP6000 (it is {driver.title!r})")
    check(wait_for(driver, "return kelp.tick >= 5", 20) is not None, "the demo starts")

    width = driver.execute_script("return document.getElementById('screen').getBoundingClientRect().width")
    check(width >= 512 and width % 256 == 0, f"the canvas is enlarged by a whole factor ({width} px wide)")
    rendering = driver.execute_script(
        "return getComputedStyle(document.getElementById('screen')).imageRendering")
    check(rendering == "pixelated", f"its pixels stay crisp (image-rendering {rendering})")

    # Full screen with the button, the picture enlarged to fit the screen; a double
    # click leaves it.
    driver.find_element(By.ID, "fullscreen").click()
    full = wait_for(driver, "return document.fullscreenElement && document.fullscreenElement.id", 3)
    full_width = driver.execute_script(
        "return document.getElementById('screen').getBoundingClientRect().width")
    check(full == "stage" and full_width % 256 == 0,
          f"the button shows it full screen ({full}, {full_width} px wide)")
    ActionChains(driver).double_click(driver.find_element(By.ID, "screen")).perform()
    check(wait_for(driver, "return !document.fullscreenElement", 3) is not None,
          "a double click leaves full screen")
    time.sleep(1)  # the page settles at its window size again

    # Ticks per second over 10 s of scene 1, which has no fade in that time.
    sample = "return [performance.now(), kelp.tick]"
    t0, tick0 = driver.execute_script(sample)
    time.sleep(10)
    t1, tick1 = driver.execute_script(sample)
    rate = (tick1 - tick0) / ((t1 - t0) / 1000)
    check(49 <= rate <= 51, f"{rate:.2f} ticks per second over {(t1 - t0) / 1000:.1f} s")

    # No key yet: the sound of every step so far is the desktop program's soundtrack of
    # as many frames from the start, value for value.
    sound = driver.execute_script("return kelp.sound")
    frames = sound["values"] // 882
    wav = os.path.join(tmp, "desktop.wav")
    subprocess.run([desktop, "--render", wav, "--frames", str(frames)], check=True)
    with open(wav, "rb") as f:
        desktop_values = f.read()[44:]
    check(frames > 500 and sound["values"] == frames * 882 and
          fnv1a(desktop_values) == sound["hash"],
          f"the page's sound of {frames} frames is the desktop program's "
          f"(FNV-1a {sound['hash']:08x}, desktop {fnv1a(desktop_values):08x})")

    # Music is off at load; the button plays each step's sound, and stops it.
    check(driver.execute_script("return kelp.music.on") is False, "the music is off at load")
    driver.find_element(By.ID, "music").click()
    blocks = wait_for(driver, "return kelp.music.blocks >= 50 && kelp.music.blocks", 3)
    check(blocks is not None, f"the music button plays the sound ({blocks} blocks in about a second)")
    driver.find_element(By.ID, "music").click()
    check(driver.execute_script("return !kelp.music.on && document.getElementById('music').textContent")
          == "music: off", "and a second click stops it")

    # A hidden page stops; shown again it goes on at once with a step (two when the page
    # hears twice that it is shown), not a burst of catch-up steps (five).
    page = driver.current_window_handle
    driver.switch_to.new_window("tab")
    time.sleep(2)
    driver.close()
    driver.switch_to.window(page)
    time.sleep(0.5)
    at = driver.execute_script("return kelp.steps.map((s) => s.at)")
    gap = max(range(1, len(at)), key=lambda i: at[i] - at[i - 1])
    hidden_ms = at[gap] - at[gap - 1]
    burst = sum(1 for t in at[gap:] if t - at[gap] < 10)
    check(hidden_ms > 1500 and burst <= 2,
          f"hidden, the page stops ({hidden_ms:.0f} ms without a step) and resumes with "
          f"{burst} steps at once")

    def press(key):
        # Held a tenth of a second, as a hand does: a key pressed and released
        # between two frames is never seen, in the window as in the page.
        ActionChains(driver).key_down(key).pause(0.1).key_up(key).perform()

    press("8")
    check(wait_for(driver, "return kelp.overlay & 1", 2) is not None, '"8" shows the frame rate')
    scene = driver.execute_script("return kelp.scene")
    tick = driver.execute_script("return kelp.tick")
    press(" ")
    check(wait_for(driver, f"return kelp.scene === {(scene + 1) % 3}", 2) is not None,
          "space goes on to the next scene")
    # Keys pressed during the fade are lost (as in the window): "4" waits for the scene's frames.
    wait_for(driver, f"return kelp.tick > {tick + 5}", 3)
    background = driver.execute_script("return kelp.background")
    press("4")
    check(wait_for(driver, f"return kelp.background === {background ^ 1}", 2) is not None,
          f'"4" changes the scene 2 background ({background} to {background ^ 1})')

    # "s" twice: the frames between go to the page's files and the link gives them as a tar.
    press("s")
    time.sleep(0.5)
    press("s")
    time.sleep(0.2)
    captured = driver.execute_script(CAPTURED)
    check(10 <= len(captured) <= 40, f'"s" twice captures the frames between ({len(captured)})')
    driver.find_element(By.ID, "download").click()
    tar_path = os.path.join(downloads, "KELP6000-frames.tar")
    end = time.monotonic() + 10
    while not os.path.exists(tar_path) and time.monotonic() < end:
        time.sleep(0.1)
    try:
        with tarfile.open(tar_path) as tar:
            members = tar.getmembers()
            good = all(m.size == 196623 and tar.extractfile(m).read(15) == b"P6\n256 256\n255\n"
                       for m in members)
            check(good and [m.name for m in members] == captured,
                  f'"download frames" gives them as a tar of {len(members)} PPM files')
    except (OSError, tarfile.TarError) as e:
        check(False, f'"download frames" gives a tar ({e})')

    # "q" while capturing, with the frame-rate display and another background chosen.
    press("s")
    time.sleep(0.3)
    press("q")
    check(wait_for(driver, "return kelp.ended", 5) is not None, '"q" fades out and ends the demo')
    message = driver.find_element(By.ID, "ended")
    held = len(driver.execute_script(CAPTURED))
    check(message.is_displayed() and "The demo has ended" in message.text and
          f"{held} captured frames" in message.text,
          f"the page says the demo has ended and that {held} captured frames are kept "
          f"until a new start ({message.text!r})")
    ended_at = driver.execute_script("return kelp.tick")
    clicked = driver.execute_script("return performance.now()")
    driver.find_element(By.ID, "again").click()
    since = f"kelp.steps.filter((s) => s.frame && s.at > {clicked})"
    check(wait_for(driver, f"return {since}.length >= 25", 5) is not None and
          not message.is_displayed(), "and starts it again on request")
    # A new run: its frames count from 1 again; capture, the frame-rate display and the
    # background are as at the start, and the last run's captures are gone.
    first = driver.execute_script(f"return Math.min(...{since}.map((s) => s.tick))")
    state = driver.execute_script("return [kelp.overlay, kelp.background]")
    time.sleep(0.5)
    files = driver.execute_script(CAPTURED)
    check(first == 1 and state == [2, 3] and not files,
          f"the new run starts afresh: first frame {first} (the last run ended at {ended_at}), "
          f"overlay and background {state}, {len(files)} captured files")

    # Capture stops by itself at the page's bound of 500 frames (10 s), and the page says so.
    press("s")
    note = wait_for(driver, "const t = document.getElementById('capture').textContent; "
                    "return t.includes('limit') && t", 25)
    count = len(driver.execute_script(CAPTURED))
    time.sleep(0.5)
    later = len(driver.execute_script(CAPTURED))
    shown = driver.find_element(By.ID, "capture").is_displayed()
    check(note and shown and count == 500 and later == 500,
          f"capture stops at 500 frames ({count}, then {later}) and the page says so ({note!r})")

    resources = driver.execute_script(
        "return performance.getEntriesByType('resource').map((e) => e.name)")
    foreign = [r for r in resources if not r.startswith(base)]
    check(not foreign, f"every request goes to the page's own host ({foreign or len(resources)})")
    log = driver.get_log("browser")
    errors = [e for e in log if e["level"] == "SEVERE"]
    check(not errors, f"no console error ({errors})")
    readbacks = [e for e in log if "getImageData" in e["message"]]
    check(not readbacks, f"no canvas readback warning, after a new start too ({readbacks})")


if __name__ == "__main__":
    main()
