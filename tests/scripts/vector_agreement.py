"""How well a vector page, rasterized back at 640 x 480, agrees with the page.

    vector_agreement.py PAGE.png RASTER.png

PAGE.png is the program's indexed page, RASTER.png the SVG or PDF page drawn
by rsvg-convert or pdftoppm.  Measured inside the graph's frame (found in the
page as the outermost long runs of the frame's colour), where only lines are
drawn: the frame, the ticks, the zero lines, the grid and the curve.

- found: the share of the page's lit pixels there that have, within one
  pixel in the raster, a pixel of at least 40 % of their colour;
  (and, for information, at the very pixel);
- clean: the share of the raster's lit pixels there that have a lit pixel of
  the page within one pixel.

Prints both and exits 1 when either is below the limits given by
--found and --clean (default 0.99 each).
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from pngread import read_png  # noqa: E402

FRAME_COLOUR = 7
LONG_RUN = 150


def frame(indices, width, height):
    rows = [y for y in range(height) if longest(indices[y][x] == FRAME_COLOUR for x in range(width)) >= LONG_RUN]
    cols = [x for x in range(width) if longest(indices[y][x] == FRAME_COLOUR for y in range(height)) >= LONG_RUN]
    if not rows or not cols:
        raise SystemExit("no frame found in the page")
    return min(cols) - 1, min(rows) - 1, max(cols) + 1, max(rows) + 1


def longest(bits):
    best = run = 0
    for b in bits:
        run = run + 1 if b else 0
        best = max(best, run)
    return best


def share_of(colour, wanted):
    """How much of `wanted` (an RGB colour) `colour` is, 0 to 1."""
    dot = sum(c * w for c, w in zip(colour, wanted))
    norm = sum(w * w for w in wanted)
    return dot / norm if norm else 0


def main(argv):
    limits = {"--found": 0.99, "--clean": 0.99}
    args = []
    i = 0
    while i < len(argv):
        if argv[i] in limits:
            limits[argv[i]] = float(argv[i + 1])
            i += 2
        else:
            args.append(argv[i])
            i += 1
    page_path, raster_path = args
    width, height, indices, _, palette = read_png(page_path)
    rw, rh, raster, _, _ = read_png(raster_path)
    if (rw, rh) != (width, height):
        raise SystemExit("the raster is %dx%d, the page %dx%d" % (rw, rh, width, height))
    x0, y0, x1, y1 = frame(indices, width, height)

    def lit_raster(x, y):
        r, g, b, a = raster[y][x]
        return a > 0 and max(r, g, b) * a / 255 >= 40

    page_lit = found = exact = raster_lit = clean = 0
    for y in range(max(y0, 0), min(y1 + 1, height)):
        for x in range(max(x0, 0), min(x1 + 1, width)):
            near = [(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                    if 0 <= x + dx < width and 0 <= y + dy < height]
            index = indices[y][x]
            if index != 0:
                page_lit += 1
                wanted = palette[index]
                if share_of(raster[y][x][:3], wanted) * raster[y][x][3] / 255 >= 0.4:
                    exact += 1
                if any(share_of(raster[ny][nx][:3], wanted) * raster[ny][nx][3] / 255 >= 0.4 for nx, ny in near):
                    found += 1
            if lit_raster(x, y):
                raster_lit += 1
                if any(indices[ny][nx] != 0 for nx, ny in near):
                    clean += 1
    found_share = found / page_lit if page_lit else 1
    clean_share = clean / raster_lit if raster_lit else 1
    print("frame %d,%d-%d,%d: found %d of %d line pixels (%.4f; %.4f at the very pixel), "
          "clean %d of %d raster pixels (%.4f)"
          % (x0, y0, x1, y1, found, page_lit, found_share, exact / page_lit if page_lit else 1,
             clean, raster_lit, clean_share))
    return 0 if found_share >= limits["--found"] and clean_share >= limits["--clean"] else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
