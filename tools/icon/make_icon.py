#!/usr/bin/env python3
"""Draws the Haulway icon (a truck with its trailer on a road at dusk) as PNG files.

Standard library only. Rerun after a change and commit the files it writes:
    python3 tools/icon/make_icon.py
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "packaging")

SKY_TOP = (38, 70, 122)
SKY_LOW = (238, 150, 82)
ROAD = (52, 54, 60)
LINE = (245, 240, 220)
CAB = (214, 48, 42)
TRAILER = (236, 236, 232)
WINDOW = (150, 200, 235)
WHEEL = (22, 22, 24)
HUB = (170, 170, 176)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(u, v):
    """RGBA at (u, v) in [0, 1]^2, v down."""
    if not inside_rounded(u, v, 0.02, 0.02, 0.98, 0.98, 0.18):
        return (0, 0, 0, 0)
    # Wheels first: they sit over the road and the bodies.
    for wx in (0.24, 0.34, 0.62, 0.80):
        d = ((u - wx) ** 2 + (v - 0.70) ** 2) ** 0.5
        if d <= 0.028:
            return HUB + (255,)
        if d <= 0.062:
            return WHEEL + (255,)
    if inside_rounded(u, v, 0.16, 0.36, 0.66, 0.68, 0.02):
        return TRAILER + (255,)
    if inside_rounded(u, v, 0.68, 0.40, 0.88, 0.68, 0.04):
        if inside_rounded(u, v, 0.74, 0.44, 0.85, 0.53, 0.015):
            return WINDOW + (255,)
        return CAB + (255,)
    if 0.66 <= u <= 0.68 and 0.60 <= v <= 0.64:
        return WHEEL + (255,)  # coupling
    if v >= 0.72:
        if 0.82 <= v <= 0.85 and int(u * 10) % 2 == 0:
            return LINE + (255,)
        return ROAD + (255,)
    t = min(1.0, max(0.0, (v - 0.05) / 0.67))
    sky = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
    return sky + (255,)


def render(size, samples=4):
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    a = c[3]
                    for i in range(3):
                        acc[i] += c[i] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3]:
                row += bytes(int(acc[i] / acc[3]) for i in range(3))
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (48, 256):
        path = os.path.join(OUT, "haulway-%d.png" % size)
        with open(path, "wb") as f:
            f.write(png(size, render(size)))
        print("wrote", os.path.relpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
