"""What the page's real-time test and its benchmark share: the built page served over
HTTP on a free local port, and Debian's headless chromium driven through chromium-driver."""
import functools
import http.server
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(web_dir):
    """Serves web_dir in a thread of its own; returns the server and the page's address."""
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=web_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def chromium_options(profile_dir):
    """Headless chromium with a fresh profile (a reused one can serve a stale wasm)."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1000,1000",
                f"--user-data-dir={profile_dir}"):
        options.add_argument(arg)
    return options


def chromium(options):
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
