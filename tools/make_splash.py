#!/usr/bin/env python3
"""Writes Resources/cvn_splash_demo.png, the start-up picture: a 480x300
rounded panel with a soft vertical gradient and a band of light, on a
transparent ground (the splash screen takes its mask from the alpha)."""

import math
import struct
import sys
import zlib

W, H, R = 480, 300, 24


def pixel(x, y):
    # Outside the rounded corners: transparent.
    cx = min(max(x, R), W - 1 - R)
    cy = min(max(y, R), H - 1 - R)
    if math.hypot(x - cx, y - cy) > R:
        return (0, 0, 0, 0)
    t = y / (H - 1)
    r = int(30 + 40 * t)
    g = int(60 + 70 * t)
    b = int(110 + 90 * t)
    band = math.exp(-((y - H * 0.62) / 18.0) ** 2) * (0.5 + 0.5 * math.sin(x / 40.0))
    r = min(255, int(r + 120 * band))
    g = min(255, int(g + 110 * band))
    b = min(255, int(b + 60 * band))
    return (r, g, b, 255)


def png(path):
    rows = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(W)) for y in range(H))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else "Resources/cvn_splash_demo.png")
