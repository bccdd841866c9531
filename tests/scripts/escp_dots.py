"""The dots of an ESC/P stream on a 180-dpi grid, decoded on their own for the
print-file test.

    escp_dots.py STREAM PICTURE.png [PAGE.pbm]

Knows just what the peer encoders of the test write: ESC @, ESC + n (n/360
inch), ESC 3 n (n/180), ESC A n (n/60), ESC J n (feed n/180), ESC l n (left
margin, n characters of 1/10 inch), ESC P, ESC * 39 (24 pins, 180 dpi), ESC K
and ESC * 0 (8 pins at 1/60 inch, 60 dpi: each dot three by three of the
grid), CR, LF and FF.  Any other byte of 20h or more outside the images, or
another command, is an error: the test then does not know the stream.

Compares every dot with PICTURE (black exactly where the stream puts a dot,
white elsewhere, of the size the stream reached) and, when given, with a
180-dpi PBM of the first page of the PDF.
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from pngread import read_png  # noqa: E402

PAGE = 11 * 180


def decode(data):
    dots = set()
    x = margin = 0          # in dots
    y = 0                   # in 1/360 inch
    spacing = 60
    reach_x, reach_y = 0, 0
    i = 0

    def column(bits, pins, pitch, width):
        nonlocal reach_x, reach_y
        top = y // 2
        for pin in range(pins):
            if bits & (1 << (pins - 1 - pin)):
                for dx in range(width):
                    for dy in range(pitch):
                        dots.add((x + dx, top + pin * pitch + dy))
        reach_x = max(reach_x, x + width)
        reach_y = max(reach_y, top + pins * pitch)

    while i < len(data):
        b = data[i]
        if b == 0x1B:
            c = chr(data[i + 1])
            if c in "@P":
                if c == "@":
                    margin, spacing = 0, 60
                i += 2
            elif c in "+3AJl":
                n = data[i + 2]
                if c == "+":
                    spacing = n
                elif c == "3":
                    spacing = 2 * n
                elif c == "A":
                    spacing = 6 * n
                elif c == "J":
                    y += 2 * n
                else:
                    margin = 18 * n
                i += 3
            elif c in "*K":
                mode = data[i + 2] if c == "*" else 0
                at = i + 3 if c == "*" else i + 2
                count = data[at] + 256 * data[at + 1]
                at += 2
                if mode == 39:
                    for k in range(count):
                        col = data[at + 3 * k] << 16 | data[at + 3 * k + 1] << 8 | data[at + 3 * k + 2]
                        column(col, 24, 1, 1)
                        x += 1
                    i = at + 3 * count
                elif mode == 0:
                    for k in range(count):
                        column(data[at + k], 8, 3, 3)
                        x += 3
                    i = at + count
                else:
                    raise SystemExit("the test does not know bit-image mode %d" % mode)
            else:
                raise SystemExit("the test does not know ESC %r at byte %d" % (c, i))
        elif b == 0x0D:
            x = margin
            i += 1
        elif b == 0x0A:
            x = margin
            y += spacing
            i += 1
        elif b == 0x0C:
            x = margin
            y = (y // 2 // PAGE + 1) * PAGE * 2
            i += 1
        elif b in (0x00,):
            i += 1
        else:
            raise SystemExit("the test does not know byte %02Xh at %d" % (b, i))
    return dots, reach_x, max(reach_y, y // 2)


def main(stream, picture, pbm=None):
    dots, reach_x, reach_y = decode(open(stream, "rb").read())
    if reach_y > PAGE:
        raise SystemExit("the test knows one page only")
    width, height, pixels, dpi, palette = read_png(picture)
    if dpi is None or abs(dpi[0] - 180) > 0.1 or abs(dpi[1] - 180) > 0.1:
        raise SystemExit("%s: resolution %s, not 180 dpi" % (picture, dpi))
    if (width, height) != (max(1440, reach_x), reach_y):
        raise SystemExit("%s is %dx%d, the stream reaches %dx%d" % (picture, width, height, reach_x, reach_y))
    black = {(x, y) for y in range(height) for x in range(width) if palette[pixels[y][x]] == (0, 0, 0)}
    missing, extra = dots - black, black - dots
    print("%s: %d dots decoded, %d black pixels; %d missing, %d extra"
          % (picture, len(dots), len(black), len(missing), len(extra)))
    if missing or extra:
        print("  missing:", sorted(missing)[:10], " extra:", sorted(extra)[:10])
        return 1
    if pbm:
        data = open(pbm, "rb").read()
        parts = data.split(b"\n", 2)
        pw, ph = map(int, parts[1].split())
        rows = parts[2]
        stride = (pw + 7) // 8
        page_black = {(x, y) for y in range(ph) for x in range(pw) if rows[y * stride + x // 8] & (0x80 >> (x % 8))}
        if (pw, ph) != (max(1440, reach_x), PAGE):
            raise SystemExit("%s: a page of %dx%d dots, not %dx%d" % (pbm, pw, ph, max(1440, reach_x), PAGE))
        print("%s: %d missing, %d extra" % (pbm, len(dots - page_black), len(page_black - dots)))
        if dots != page_black:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
