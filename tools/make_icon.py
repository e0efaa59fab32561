#!/usr/bin/env python3
"""Draws the icon of veldra.exe: a beam on two supports with its bending-moment
curve hanging below it, at 16x16 and 32x32, into a Windows .ico (32-bit pixels
with their alpha, no other library). Usage: make_icon.py OUT.ico"""
import struct
import sys

BEAM = (40, 40, 40, 255)
SUPPORT = (90, 90, 90, 255)
CURVE = (200, 30, 30, 255)
FILL = (240, 160, 150, 255)
CLEAR = (0, 0, 0, 0)


def picture(n):
    """Rows top to bottom of RGBA pixels for an n x n icon."""
    px = [[CLEAR] * n for _ in range(n)]
    s = n / 32
    beam_top, beam_rows = round(7 * s), max(1, round(3 * s))
    left, right = round(5 * s), n - 1 - round(5 * s)
    depth = 17 * s  # the curve's deepest point below the beam
    for x in range(left, right + 1):
        # M(x) of a uniform load on a simple span: a parabola, 0 at the supports.
        t = (x - left) / (right - left)
        bottom = beam_top + beam_rows + round(4 * depth * t * (1 - t))
        for y in range(beam_top + beam_rows, min(bottom, n - 1) + 1):
            px[y][x] = CURVE if y == bottom else FILL
        for y in range(beam_top, beam_top + beam_rows):
            px[y][x] = BEAM
    # Under each end of the beam a triangle, its point on the beam: the supports.
    height = max(2, round(5 * s))
    for end in (left, right):
        for k in range(height):
            y = beam_top + beam_rows + k
            for x in range(end - k, end + k + 1):
                if 0 <= x < n:
                    px[y][x] = SUPPORT
    return px


def dib(n):
    """The icon's image: a BITMAPINFOHEADER of twice the height, the pixels bottom
    up in BGRA, then the AND mask (all clear: the alpha says what shows)."""
    rows = picture(n)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((n + 31) // 32) * 4
    return header + pixels + bytes(mask_row * n)


sizes = (16, 32)
images = [dib(n) for n in sizes]
out = struct.pack("<HHH", 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for n, image in zip(sizes, images):
    out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
with open(sys.argv[1], "wb") as f:
    f.write(out + b"".join(images))
