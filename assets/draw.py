#!/usr/bin/env python3
"""Draws Corvane's application icon and logo and writes every format the two
platforms need:

  icon32.png, icon16.png  the hand icon for GTK and the desktop (transparent ground)
  corvane.ico             the same two images, 16 colours, for the Windows resources
  logo.png                the 194 x 68 logo, its transparent colour as alpha 0
  logo@2x.png             the same drawing at 388 x 136, for screens scaled 1.5 times and more
  logo.bmp                the logo for the Windows resources, 24 bits, the
                          transparent colour (magenta) left in place as the key

Only the standard library: run it with python3 from this folder; it rewrites
the files beside it.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours of the standard VGA palette, in ICO order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
KEYS = {"K": 0, "G": 8, "S": 7, "C": 14, "W": 15, "T": 6}

# A white hand with a cyan cuff, pointing to the right.
ICON32 = """
................................
................................
................................
................................
................................
................................
................................
..........KKKKKK................
.........KWWWWWSK...............
KKKKKKK.KWWWWWWWSKKKKKKKKKKKKK..
KCCCCTKKWWWWWWWWWWWWWWWWWWWWWSK.
KCCCCTKWWWWWWWWWWWWWWWWWWWWWWWSK
KCCCCTKWWWWWWWWWWWWWWWWWWWWWWWSK
KCCCCTKWWWWWWWWWWKKKKKKKKKKKKKK.
KCCCCTKWWWWWWWWWWWWWWWWSK.......
KCCCCTKWWWWWWWWWKKKKKKKK........
KCCCCTKWWWWWWWWWWWWWWWWSK.......
KCCCCTKWWWWWWWWWKKKKKKKK........
KCCCCTKWWWWWWWWWWWWWWWSK........
KCCCCTKWWWWWWWWWKKKKKKK.........
KCCCCTKWWWWWWWWWWWWWWSK.........
KCCCCTKKWWWWWWWWWWWWSK..........
KKKKKKK.KKKKKKKKKKKKK...........
................................
................................
................................
................................
................................
................................
................................
................................
................................
"""

ICON16 = """
................
................
................
................
.....KKK........
KKKKKWWWKKKKKKK.
KCTKWWWWWWWWWWWK
KCTKWWWWWKKKKKK.
KCTKWWWWWWWK....
KCTKWWWWKKKK....
KCTKWWWWWWWK....
KCTKWWWWKKK.....
KCTKKWWWWWK.....
KKKK.KKKKK......
................
................
"""


def parse(art, size):
    rows = [r for r in art.strip("\n").split("\n")]
    assert len(rows) == size, (len(rows), size)
    pixels = []
    for r in rows:
        r = r.ljust(size, ".")
        assert len(r) == size, r
        pixels.append([None if ch == "." else KEYS[ch] for ch in r])
    return pixels


def png(path, width, height, rgba_rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def icon_png(path, pixels):
    rows = [[(0, 0, 0, 0) if p is None else VGA[p] + (255,) for p in row] for row in pixels]
    png(path, len(pixels), len(pixels), rows)


def ico_image(pixels):
    """A 4-bit DIB with its AND mask, as an ICO entry holds it."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in VGA)
    xor = b""
    for row in reversed(pixels):
        line = bytearray()
        for x in range(0, size, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            line.append((hi << 4) | lo)
        while len(line) % 4:
            line.append(0)
        xor += bytes(line)
    mask = b""
    for row in reversed(pixels):
        bits = 0
        line = bytearray()
        for x, p in enumerate(row):
            bits = (bits << 1) | (1 if p is None else 0)
            if x % 8 == 7:
                line.append(bits)
                bits = 0
        while len(line) % 4:
            line.append(0)
        mask += bytes(line)
    return header + palette + xor + mask


def ico(path, images):
    entries = b""
    blobs = b""
    offset = 6 + 16 * len(images)
    for pixels in images:
        blob = ico_image(pixels)
        size = len(pixels)
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + entries + blobs)


# ---- the logo -------------------------------------------------------------

LOGO_W, LOGO_H = 194, 68
KEY = (255, 0, 255)  # the transparent colour

FONT = {  # 5 x 7 capitals
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    " ": ["00000"] * 7,
}


def logo(s=1):
    """The logo at s times its size: the same drawing, sharper where it is round."""
    w, h = LOGO_W * s, LOGO_H * s
    img = [[KEY] * w for _ in range(h)]

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            img[y][x] = c

    # A disk gauge: a grey platter whose red slice is the little space left.
    import math
    cx, cy, r = 33 * s, 34 * s, 28 * s
    for y in range(h):
        for x in range(w):
            dx, dy = x - cx + 0.5, y - cy + 0.5
            d = math.hypot(dx, dy)
            if d <= r:
                angle = (math.degrees(math.atan2(-dy, dx)) + 360) % 360
                if d > r - 2 * s:
                    put(x, y, (0, 0, 0))
                elif 60 <= angle <= 100:
                    put(x, y, (255, 0, 0))
                elif d < 5 * s:
                    put(x, y, (0, 0, 0))
                else:
                    put(x, y, (192, 192, 192) if d > r * 0.6 else (255, 255, 255))

    def text(t, x, y, scale, colour):
        for ch in t:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                put(x + col * scale + sx, y + row * scale + sy, colour)
            x += 6 * scale

    text("CORVANE", 68 * s, 8 * s, 3 * s, (0, 0, 128))
    for y in range(34 * s, 37 * s):
        for x in range(68 * s, 191 * s):
            put(x, y, (0, 128, 128))
    text("DISK SPACE WATCH", 68 * s, 44 * s, s, (0, 0, 0))
    text("FOR SYSTEM ADMINS", 68 * s, 55 * s, s, (0, 0, 0))
    return img


def bmp(path, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    pixels = b""
    for row in reversed(img):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels)


def main():
    icon32, icon16 = parse(ICON32, 32), parse(ICON16, 16)
    icon_png(os.path.join(HERE, "icon32.png"), icon32)
    icon_png(os.path.join(HERE, "icon16.png"), icon16)
    ico(os.path.join(HERE, "corvane.ico"), [icon32, icon16])
    img = logo()
    png(os.path.join(HERE, "logo.png"), LOGO_W, LOGO_H,
        [[(0, 0, 0, 0) if px == KEY else px + (255,) for px in row] for row in img])
    bmp(os.path.join(HERE, "logo.bmp"), img)
    img2 = logo(2)
    png(os.path.join(HERE, "logo@2x.png"), LOGO_W * 2, LOGO_H * 2,
        [[(0, 0, 0, 0) if px == KEY else px + (255,) for px in row] for row in img2])


if __name__ == "__main__":
    main()
