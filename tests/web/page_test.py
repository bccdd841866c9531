#!/usr/bin/python3
"""The web page in a real browser: headless chromium, driven through
WebDriver, loads the built page from a server of the test's own on 127.0.0.1
and is worked as a person works it.  What the page shows and writes must be
what the headless program shows and writes for the same keys:

  - a drawing (Name, formula, Draw): the canvas, pixel for pixel at factor 1,
    is the headless screenshot; the page's own screenshot downloads are the
    same indexed PNG and the same SVG bytes; as the browser shows it at factor 2 every page pixel is
    a square of 2 x 2 screen pixels of its colour (no smoothing);
  - a settings file opened through the file input (UTF-8 and Shift-JIS) and
    drawn: the canvas is the headless screenshot of that file;
  - a HardCopy: the PNG downloaded is the virtual printer's image, the ESC/P
    download the printer's bytes;
  - the settings downloaded are the file --save-settings writes;
  - the input method's composition of an axis name is shown at the cursor
    cell and nowhere else, and once committed the page is the headless one
    with the name typed;
  - a beep is a 1000 Hz tone of 200 ms;
  - the page asks for its own files and nothing else.

    page_test.py PAGE_DIR KURVIX SOURCE_DIR [OUT_DIR]

OUT_DIR (default: PAGE_DIR/../web-test) receives the browser's screenshots
of the form, a drawing and a composition.  Exit status 77: chromium could not
start here (the reason is printed); the test is then skipped.
"""
import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import zlib

CLOCK = "2026-12-19 09:05"
DRAW = "{Enter}test{Enter}{Up}{Enter}{Del*20}%s{Enter}{Down*19}{Enter}"
SKIPPED = 77

page_dir, kurvix, source_dir = (os.path.abspath(a) for a in sys.argv[1:4])
out_dir = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else os.path.join(os.path.dirname(page_dir), "web-test")

# The server of `make web-run`, the same code.
sys.path.insert(0, os.path.join(source_dir, "tools"))
sys.dont_write_bytecode = True   # nothing written into the sources
import web_serve  # noqa: E402

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError as error:
    sys.exit(f"page_test: python3-selenium is missing for /usr/bin/python3 ({error}; tools/install-deps.sh web)")


# ---- pictures ----

def png_chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    chunks, i = [], 8
    while i < len(data):
        n, kind = struct.unpack(">I4s", data[i:i + 8])
        chunks.append((kind, data[i + 8:i + 8 + n]))
        i += 12 + n
    return chunks


def png_info(data):
    """(width, height, bit depth, colour type, palette bytes) of a PNG."""
    chunks = dict(png_chunks(data))
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    return width, height, depth, colour, chunks.get(b"PLTE")


def png_rgb(path):
    """The pixels of a PNG as RGB bytes, decoded by ImageMagick (not by us)."""
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def first_difference(a, b, width):
    for i in range(0, min(len(a), len(b)), 3):
        if a[i:i + 3] != b[i:i + 3]:
            return f"first at x={i // 3 % width}, y={i // 3 // width}: {tuple(a[i:i + 3])} vs {tuple(b[i:i + 3])}"
    return f"sizes {len(a)} and {len(b)}"


def differing_box(a, b, width):
    """The smallest box (x0, y0, x1, y1) holding every differing pixel, or None."""
    xs, ys = [], []
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            xs.append(i // 3 % width)
            ys.append(i // 3 // width)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


# ---- the headless program ----

def headless(script, files=(), extra=(), outputs=("screen.png",)):
    """Runs the program headless in a fresh folder with the given files (name,
    bytes); returns the folder (its outputs are screen.png, print.png, ...)."""
    work = tempfile.mkdtemp(prefix="kurvix-web-native.", dir=scratch)
    for name, data in files:
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    cmd = [kurvix, "--headless", "--clock", CLOCK, "--keys", script]
    if "screen.png" in outputs:
        cmd += ["--screenshot", "screen.png"]
    cmd += list(extra)
    result = subprocess.run(cmd, cwd=work, capture_output=True, timeout=120)
    assert result.returncode == 0, f"headless run: status {result.returncode}: {result.stderr.decode()}"
    return work


# ---- the browser ----

class Page:
    def __init__(self):
        self.requests = []
        self.server = web_serve.make_server(page_dir, 0, self.requests)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_port}/"
        self.profile = tempfile.mkdtemp(prefix="kurvix-web-profile.", dir=scratch)
        self.downloads = tempfile.mkdtemp(prefix="kurvix-web-downloads.", dir=scratch)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-crash-reporter", "--disable-extensions", "--window-size=1400,1200",
                     "--lang=en-US", "--autoplay-policy=no-user-gesture-required",
                     "--user-data-dir=" + self.profile):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")   # chromium's sandbox refuses root
        options.add_experimental_option("prefs", {
            "download.default_directory": self.downloads, "download.prompt_for_download": False,
            "profile.default_content_setting_values.automatic_downloads": 1})
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.server.shutdown()
            self.server.server_close()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def load(self, query=""):
        """The page anew, with the test's clock; waits for the program's first wait."""
        self.driver.get(self.base + "index.html?clock=" + CLOCK.replace(" ", "%20") + query)
        self.wait_idle()

    def wait_idle(self, timeout=30):
        WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
            lambda d: d.execute_script("return window.kurvixIdle === true && (window.kurvixFrames || 0) > 0"))

    def type(self, script):
        """A key script (the subset of key names the tests use) as keys."""
        self.js("document.getElementById('ime').focus()")
        actions = ActionChains(self.driver)
        for item in re.findall(r"\{[^}]*\}|[^{]", script):
            if item.startswith("{"):
                name, _, count = item[1:-1].partition("*")
                key = {"Enter": Keys.ENTER, "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN,
                       "Left": Keys.ARROW_LEFT, "Right": Keys.ARROW_RIGHT, "Del": Keys.DELETE,
                       "Esc": Keys.ESCAPE, "Bksp": Keys.BACKSPACE, "Tab": Keys.TAB}[name]
                for _ in range(int(count or 1)):
                    actions.send_keys(key)
            else:
                actions.send_keys(item)
        actions.perform()
        self.wait_idle()

    def canvas_rgb(self):
        """The canvas's own pixels (640 x 480, factor 1) as RGB bytes."""
        encoded = self.js("""
            var c = document.getElementById('screen');
            var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, rgb = '';
            for (var i = 0; i < d.length; i += 4)
              rgb += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(rgb);""")
        return base64.b64decode(encoded)

    def download(self, option, names):
        """Chooses a download of the Save menu; returns the files' bytes."""
        for name in names:
            path = os.path.join(self.downloads, name)
            if os.path.exists(path):
                os.remove(path)
        Select(self.driver.find_element(By.ID, "download")).select_by_value(option)
        deadline = time.time() + 20
        paths = [os.path.join(self.downloads, name) for name in names]
        while time.time() < deadline:
            if all(os.path.exists(p) for p in paths) and not any(
                    f.endswith(".crdownload") for f in os.listdir(self.downloads)):
                break
            time.sleep(0.05)
        out = []
        for p in paths:
            assert os.path.exists(p), f"{os.path.basename(p)} was not downloaded"
            with open(p, "rb") as f:
                out.append(f.read())
        return out

    def screenshot(self, name):
        os.makedirs(out_dir, exist_ok=True)
        self.driver.save_screenshot(os.path.join(out_dir, name))
        return os.path.join(out_dir, name)


# ---- the checks ----

def check_same_page(page, native_dir, what):
    native = png_rgb(os.path.join(native_dir, "screen.png"))
    shown = page.canvas_rgb()
    assert shown == native, f"{what}: the canvas differs from the headless page ({first_difference(shown, native, 640)})"


def test_drawing(page):
    page.load()
    page.screenshot("form.png")
    script = DRAW % "2*Sin(X)*Cos(X)^2"
    page.type(script)
    page.screenshot("drawing.png")
    native = headless(script)
    check_same_page(page, native, "a drawing")
    # The page's screenshot download: the same palette and pixels.
    (png,) = page.download("screenshot-png", ["kurvix.png"])
    with open(os.path.join(native, "screen.png"), "rb") as f:
        native_png = f.read()
    width, height, depth, colour, palette = png_info(png)
    assert (width, height, depth, colour) == (640, 480, 8, 3), f"screenshot PNG: {width}x{height}, depth {depth}, colour type {colour}"
    assert palette == png_info(native_png)[4], "screenshot PNG: another palette than the headless one"
    with open(os.path.join(scratch, "page.png"), "wb") as f:
        f.write(png)
    assert png_rgb(os.path.join(scratch, "page.png")) == png_rgb(os.path.join(native, "screen.png")), \
        "screenshot PNG: other pixels than the headless one"
    # The page as SVG: the bytes --screenshot x.svg writes.
    (svg,) = page.download("screenshot-svg", ["kurvix.svg"])
    native_svg_dir = headless(script, outputs=(), extra=("--screenshot", "screen.svg"))
    with open(os.path.join(native_svg_dir, "screen.svg"), "rb") as f:
        native_svg = f.read()
    assert svg == native_svg, f"screenshot SVG: {len(svg)} bytes, the headless one {len(native_svg)}"


def test_shown_crisp(page):
    # The canvas as the browser shows it, at the factor the page chose.
    factor = page.js("return window.kurvixFactor")
    assert factor == 2, f"a 1400 x 1200 window shows the page at factor {factor}, not 2"
    rect = page.js("var r = document.getElementById('screen').getBoundingClientRect();"
                   "return [r.left, r.top, r.width, r.height];")
    assert rect[2:] == [1280, 960], f"the canvas is shown at {rect[2]} x {rect[3]} CSS pixels"
    shot = page.screenshot("drawing-shown.png")
    left, top = int(rect[0]), int(rect[1])
    crop = subprocess.run(["convert", shot, "-crop", f"1280x960+{left}+{top}", "+repage", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
    canvas = page.canvas_rgb()
    doubled = bytearray()
    for y in range(480):
        row = bytearray()
        for x in range(640):
            row += canvas[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3] * 2
        doubled += row * 2
    assert bytes(doubled) == crop, \
        f"the page as shown is not its pixels doubled ({first_difference(crop, bytes(doubled), 1280)})"


def test_settings_file(page):
    # A UTF-8 file (as Linux editors write it, with a Japanese axis name) and
    # its Shift-JIS form, opened through the file input, then drawn.
    with open(os.path.join(source_dir, "examples", "damped.fx"), "rb") as f:
        original = f.read()
    for name, data in (("DAMPED.FX", original), ("日本語.fx", original.replace(b"\r\n", b"\n"))):
        page.load()
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        page.driver.find_element(By.ID, "open-file").send_keys(path)
        WebDriverWait(page.driver, 20).until(lambda d: d.execute_script(
            "return document.getElementById('note').textContent.indexOf(arguments[0]) >= 0", name))
        page.wait_idle()
        script = "{Enter}damped{Enter}{Down*18}{Enter}"
        page.type(script)
        native = headless(script, files=[(name, data)], extra=[name])
        check_same_page(page, native, f"the settings file {name}")
    # The same file dropped on the page (a drop event carrying the file, as
    # the browser gives one from the desktop).
    page.load()
    page.js("var bytes = new Uint8Array(arguments[0]);"
            "var transfer = new DataTransfer();"
            "transfer.items.add(new File([bytes], 'DROPPED.FX'));"
            "var stage = document.getElementById('stage');"
            "stage.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true}));"
            "stage.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));",
            list(original))
    WebDriverWait(page.driver, 20).until(lambda d: d.execute_script(
        "return document.getElementById('note').textContent.indexOf('DROPPED.FX') >= 0"),
        "the file dropped on the page was not opened")
    page.wait_idle()
    script = "{Enter}damped{Enter}{Down*18}{Enter}"
    page.type(script)
    check_same_page(page, headless(script, files=[("DROPPED.FX", original)], extra=["DROPPED.FX"]),
                    "the settings file dropped on the page")


def test_hardcopy(page):
    page.load()
    script = DRAW % "X^2-1" + "{Down*5}{Enter}"
    page.type(script)
    native = headless(script, extra=["--printer", "print.png"], outputs=())
    (png,) = page.download("hardcopy-png", ["kurvix-print.png"])
    width, height, depth, colour, _ = png_info(png)
    assert (depth, colour) == (8, 3), f"printed PNG: depth {depth}, colour type {colour}"
    with open(os.path.join(scratch, "printed.png"), "wb") as f:
        f.write(png)
    native_info = png_info(open(os.path.join(native, "print.png"), "rb").read())
    assert (width, height) == native_info[:2], f"printed page {width} x {height}, the printer's {native_info[:2]}"
    shown, printed = png_rgb(os.path.join(scratch, "printed.png")), png_rgb(os.path.join(native, "print.png"))
    assert shown == printed, f"the printed page differs ({first_difference(shown, printed, width)})"
    # The PDF download: the same dots, rasterized back by poppler at the
    # printer's 180 dots an inch, at the top of a page of 11 inches or more,
    # and the page as large as the printer's own .pdf file makes it.
    (pdf,) = page.download("hardcopy-pdf", ["kurvix-print.pdf"])
    with open(os.path.join(scratch, "printed.pdf"), "wb") as f:
        f.write(pdf)
    native_pdf = headless(script, extra=["--printer", "print.pdf"], outputs=())
    sizes = [subprocess.run(["pdfinfo", path], check=True, capture_output=True, text=True).stdout
             for path in (os.path.join(scratch, "printed.pdf"), os.path.join(native_pdf, "print.pdf"))]
    sizes = [[line for line in info.splitlines() if line.startswith(("Pages:", "Page size:"))] for info in sizes]
    assert sizes[0] == sizes[1], f"the PDF's pages {sizes[0]}, the printer's .pdf {sizes[1]}"
    subprocess.run(["pdftoppm", "-r", "180", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile",
                    os.path.join(scratch, "printed.pdf"), os.path.join(scratch, "printed-pdf")], check=True)
    raster = png_rgb(os.path.join(scratch, "printed-pdf.pgm"))
    rows = len(raster) // (3 * width)
    assert len(raster) == rows * 3 * width and rows >= max(height, 11 * 180), \
        f"the PDF's page rasterized is {len(raster) // 3} pixels, not {width} wide and 11 inches or more long"
    assert raster[:len(printed)] == printed, \
        f"the PDF's dots differ ({first_difference(raster[:len(printed)], printed, width)})"
    assert raster[len(printed):] == b"\xff" * (len(raster) - len(printed)), "ink below the printed dots in the PDF"
    (escp,) = page.download("hardcopy-escp", ["KURVIX.PRN"])
    native = headless(script, extra=["--printer", "print.prn"], outputs=())
    with open(os.path.join(native, "print.prn"), "rb") as f:
        assert escp == f.read(), "the ESC/P download differs from the printer's file"


def test_settings_download(page):
    page.load()
    script = "{Enter}saved{Enter}{Up}{Enter}{Del*20}X*X-1{Enter}"
    page.type(script)
    for option, encoding in (("settings-sjis", "shift-jis"), ("settings-utf8", "utf-8")):
        (saved,) = page.download(option, ["KURVIX.FX"])
        native = headless(script, extra=["--save-settings", "saved.fx", "--save-encoding", encoding], outputs=())
        with open(os.path.join(native, "saved.fx"), "rb") as f:
            assert saved == f.read(), f"the settings downloaded ({encoding}) differ from --save-settings"


def test_composition(page):
    page.load()
    before = "{Down}{Enter}{Enter}0{Enter}{Down*3}{Enter}"
    after = "{Enter}{Down*4}{Enter}"
    page.type(before)
    native_before = headless(before)
    check_same_page(page, native_before, "the axis panel")
    # The input method composes: chromium gets the composition as an input
    # method gives it (compositionstart, compositionupdate).
    page.driver.execute_cdp_cmd("Input.imeSetComposition", {"text": "じかん", "selectionStart": 3, "selectionEnd": 3})
    page.wait_idle()
    page.screenshot("composition.png")
    composed = page.canvas_rgb()
    plain = png_rgb(os.path.join(native_before, "screen.png"))
    column, row = page.js("return [window.kurvixInput.x / 8, window.kurvixInput.y / 16]")
    box = differing_box(composed, plain, 640)
    assert box is not None, "the composition is not shown"
    assert box[1] >= row * 16 and box[3] <= row * 16 + 16, f"the composition is drawn outside the cursor's row: {box}"
    assert box[0] >= column * 8 - 48 and box[2] <= column * 8 + 3 * 16, \
        f"the composition is drawn away from the cursor cell ({column}, {row}): {box}"
    page.driver.execute_cdp_cmd("Input.insertText", {"text": "時間"})
    page.wait_idle()
    page.type(after)
    check_same_page(page, headless(before + "時間" + after), "the axis name committed")


def test_beep(page):
    # Dividing by zero beeps once with its notice.
    page.load()
    page.type(DRAW % "1/(X-X)")
    tones = page.js("return window.kurvixTones")
    assert tones, "no tone sounded"
    tone = tones[0]
    assert tone["hz"] == 1000 and tone["off"] is not None, f"the tone: {tone}"
    assert 190 <= tone["off"] - tone["on"] <= 400, f"the tone lasted {tone['off'] - tone['on']:.0f} ms"


def test_network(page):
    own = {"/index.html", "/kurvix-page.js", "/kurvix.js", "/kurvix.wasm"}
    asked = {re.sub(r"\?.*", "", p) for p in page.requests}
    assert asked <= own, f"the page asked the server for {sorted(asked - own)}"
    entries = page.js("return performance.getEntriesByType('resource').map(function (e) { return e.name; })")
    foreign = [e for e in entries if not e.startswith(page.base)]
    assert not foreign, f"the page loaded {foreign}"
    urls = set()
    for entry in page.driver.get_log("performance"):
        message = entry["message"]
        for url in re.findall(r'"url":"([^"]+)"', message):
            if "Network.requestWillBeSent" in message:
                urls.add(url)
    outside = sorted(u for u in urls if not (u.startswith(page.base) or u.startswith(("data:", "blob:", "chrome:", "about:"))))
    assert not outside, f"requests to {outside}"


TESTS = [test_drawing, test_shown_crisp, test_settings_file, test_hardcopy, test_settings_download,
         test_composition, test_beep, test_network]


def main():
    global scratch
    for tool in ("/usr/bin/chromium", "/usr/bin/chromedriver", "convert", "pdftoppm", "pdfinfo"):
        if not shutil.which(tool):
            sys.exit(f"page_test: {tool} is missing (tools/install-deps.sh web)")
    for name in ("index.html", "kurvix-page.js", "kurvix.js", "kurvix.wasm"):
        if not os.path.isfile(os.path.join(page_dir, name)):
            sys.exit(f"page_test: {name} is not in {page_dir} (the page was not built)")
    scratch = tempfile.mkdtemp(prefix="kurvix-web-test.")
    try:
        try:
            page = Page()
        except Exception as error:   # the browser itself could not start here
            print(f"page_test: skipped: chromium cannot start on this machine: {error}".splitlines()[0])
            return SKIPPED
        passed = failed = 0
        try:
            for test in TESTS:
                try:
                    test(page)
                    print(f"ok {test.__name__}")
                    passed += 1
                except Exception:
                    print(f"FAIL {test.__name__}")
                    traceback.print_exc()
                    failed += 1
        finally:
            page.close()
        print(f"{passed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
