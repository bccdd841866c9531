"""A small PNG reader for the script tests (python3 and zlib only).

    width, height, pixels, dpi, palette = read_png(path)

pixels[y][x] is a tuple (r, g, b, a), or the palette index for an indexed
image (palette: its colours); dpi is the resolution of the pHYs chunk, (x, y)
in dots per inch, or None without one.
"""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    pos, idat, dpi, palette = 8, b"", None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"pHYs":
            ppux, ppuy, unit = struct.unpack(">IIB", body)
            dpi = (ppux * 0.0254, ppuy * 0.0254) if unit == 1 else None
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or interlace != 0:
        raise ValueError("%s: only 8-bit, non-interlaced images are read" % path)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upleft = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, upleft)) & 255
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        if colour == 3:
            pixels.append(list(line))
        elif colour == 6:
            pixels.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        elif colour == 2:
            pixels.append([tuple(line[i:i + 3]) + (255,) for i in range(0, stride, 3)])
        elif colour == 0:
            pixels.append([(v, v, v, 255) for v in line])
        else:
            pixels.append([(line[i], line[i], line[i], line[i + 1]) for i in range(0, stride, 2)])
    return width, height, pixels, dpi, palette
