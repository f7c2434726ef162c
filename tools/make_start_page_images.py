#!/usr/bin/env python3
"""Writes the start page's pictures into Resources/: the banner
"cvn_projectwizard.png" (1024 x 768: a sky gradient, a horizon band and two
panels where the lists and the new-project form stand) and the four web
buttons "icons/elearning_off_icon.png", "icons/elearning_on_icon.png",
"icons/forum_off_icon.png" and "icons/forum_on_icon.png" (242 x 125, a
rounded card with a pictogram on the left and room on the right for the
caption the button writes; the "on" pictures are lighter), and the
about box's picture "about.png" (520 x 160, wide enough for its frame)."""

import math
import os
import struct
import sys
import zlib


def write_png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                + chunk(b"IEND", b""))


def inside_round(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r


def banner(x, y):
    t = y / 767.0
    r, g, b = int(214 - 40 * t), int(228 - 30 * t), int(245 - 20 * t)
    band = math.exp(-((y - 500) / 30.0) ** 2)
    r, g, b = min(255, int(r + 30 * band)), min(255, int(g + 25 * band)), min(255, int(b + 10 * band))
    # Panels behind the new-project form (left) and the lists (right).
    if inside_round(x, y, 20, 90, 540, 510, 16) or inside_round(x, y, 560, 90, 1004, 690, 16):
        r, g, b = (r + 2 * 250) // 3, (g + 2 * 250) // 3, (b + 2 * 252) // 3
    # The title bar across the top.
    if y < 70:
        r, g, b = 40, 70, 120
    return (r, g, b, 255)


def button(shape, on):
    base = (70, 120, 190) if shape == "book" else (60, 150, 110)
    light = 40 if on else 0

    def pixel(x, y):
        if not inside_round(x, y, 1, 1, 240, 123, 14):
            return (0, 0, 0, 0)
        t = y / 124.0
        r = min(255, int(base[0] + 40 * (1 - t) + light))
        g = min(255, int(base[1] + 40 * (1 - t) + light))
        b = min(255, int(base[2] + 40 * (1 - t) + light))
        # A white pictogram on the left: an open book or two speech bubbles.
        px, py = x - 60, y - 62
        mark = False
        if shape == "book":
            mark = abs(py) < 28 and 4 < abs(px) < 40 and abs(py + abs(px) * 0.15) < 26
        else:
            mark = (px + 8) ** 2 / 900.0 + (py + 8) ** 2 / 400.0 < 1 or (px - 14) ** 2 / 700.0 + (py - 14) ** 2 / 300.0 < 1
        if mark:
            return (250, 250, 250, 255)
        # The right half stays plain: the button writes its caption there.
        return (r, g, b, 255)

    return pixel


def about(x, y):
    t = x / 519.0
    r, g, b = int(40 + 30 * t), int(70 + 60 * t), int(120 + 80 * t)
    # A bouncing ball's path: five arcs of shrinking height.
    for k in range(5):
        x0, x1 = 40 + k * 90, 130 + k * 90
        if x0 <= x <= x1:
            u = (x - x0) / float(x1 - x0)
            top = 130 - (100 - 18 * k) * 4 * u * (1 - u)
            if abs(y - top) < 2.5:
                return (250, 250, 250, 255)
    if math.hypot(x - 485, y - 118) < 14:
        return (250, 200, 60, 255)
    if y > 132:
        return (30, 50, 90, 255)
    return (r, g, b, 255)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources")
    write_png(os.path.join(root, "cvn_projectwizard.png"), 1024, 768, banner)
    write_png(os.path.join(root, "about.png"), 520, 160, about)
    for name, shape in (("elearning", "book"), ("forum", "talk")):
        for state in ("off", "on"):
            write_png(os.path.join(root, "icons", "%s_%s_icon.png" % (name, state)), 242, 125,
                      button(shape, state == "on"))


if __name__ == "__main__":
    main()
