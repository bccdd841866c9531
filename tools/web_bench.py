#!/usr/bin/python3
"""Measures the web page: its files' sizes, raw and compressed, the time from
the start of loading to the first frame in headless chromium, and the
processor time the page takes while the program waits for a key.

    tools/web_bench.py [PAGE_DIR [LOADS]]

PAGE_DIR defaults to build-web (make web), LOADS to 10; the first frame is
the median of LOADS fresh loads (each in a new tab of one browser, served
from 127.0.0.1).  The idle time is the processor time of all of chromium's
processes over 5 seconds with the form waiting for a key.
"""
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

page_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
loads = int(sys.argv[2]) if len(sys.argv) > 2 else 10
here = os.path.dirname(os.path.abspath(__file__))
# The server of `make web-run`, the same code.
sys.path.insert(0, here)
sys.dont_write_bytecode = True   # nothing written into the sources
import web_serve  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

FILES = ["index.html", "kurvix-page.js", "kurvix.js", "kurvix.wasm"]


def sizes():
    raw = packed = 0
    for name in FILES:
        with open(os.path.join(page_dir, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
        print(f"{'page file ' + name:58} {len(data):10} B  {len(gzip.compress(data, 9)):8} B gzip -9")
    print(f"{'the page, all files':58} {raw:10} B  {packed:8} B gzip -9")


def descendants(pid):
    children = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout.split()
    out = [pid]
    for c in children:
        out += descendants(int(c))
    return out


def cpu_seconds(pid):
    """The processor time (user and system) of pid and its descendants."""
    total = 0.0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            pass
    return total


def main():
    sizes()
    server = web_serve.make_server(page_dir, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="kurvix-web-bench.")
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-crash-reporter",
                 "--window-size=1400,1200", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service("/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    try:
        url = f"http://127.0.0.1:{server.server_port}/index.html"
        frames = []
        for _ in range(loads):
            driver.get("about:blank")
            driver.get(url)
            WebDriverWait(driver, 30, poll_frequency=0.01).until(
                lambda d: d.execute_script("return window.kurvixIdle === true"))
            frames.append(driver.execute_script("return window.kurvixFirstFrame"))
        print(f"{'first frame after the start of loading (median of %d)' % loads:58} {statistics.median(frames):10.1f} ms"
              f"  (fastest {min(frames):.1f}, slowest {max(frames):.1f})")
        # The same browser with an empty page, for comparison.
        def idle(label):
            time.sleep(1)
            before = cpu_seconds(service.process.pid)
            time.sleep(5)
            after = cpu_seconds(service.process.pid)
            print(f"{label:58} {(after - before) * 1000:10.0f} ms")
        idle("processor time, the form waiting for a key (5 s, chromium)")
        driver.get("about:blank")
        idle("processor time, an empty page instead (5 s, chromium)")
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
