#!/usr/bin/env python3
"""Writes the cursor pictures of Resources/cursors/macos/: 16x16 pictures,
black strokes with a white halo on a transparent ground, each marking its
click point. Run from the source root; the pictures are committed."""

import math
import os
import struct
import sys
import zlib

N = 16


class Picture:
    def __init__(self):
        self.ink = [[False] * N for _ in range(N)]

    def dot(self, x, y):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < N and 0 <= y < N:
            self.ink[y][x] = True

    def line(self, x0, y0, x1, y1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)

    def rect(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y0)
        self.line(x1, y0, x1, y1)
        self.line(x1, y1, x0, y1)
        self.line(x0, y1, x0, y0)

    def ellipse(self, cx, cy, rx, ry):
        for i in range(64):
            a = 2 * math.pi * i / 64
            self.dot(cx + rx * math.cos(a), cy + ry * math.sin(a))

    def arrow(self, x, y):
        # The pointer: tip at the click point.
        self.line(x, y, x, y + 9)
        self.line(x, y, x + 6, y + 6)
        self.line(x, y + 9, x + 3, y + 6)
        self.line(x + 3, y + 6, x + 6, y + 6)

    def cross(self, x, y):
        self.line(x - 3, y, x + 3, y)
        self.line(x, y - 3, x, y + 3)

    def plus(self, x, y):
        self.line(x - 2, y, x + 2, y)
        self.line(x, y - 2, x, y + 2)

    def minus(self, x, y):
        self.line(x - 2, y, x + 2, y)

    def double_arrow(self, cx, cy, degrees):
        a = math.radians(degrees)
        dx, dy = math.cos(a) * 6.5, -math.sin(a) * 6.5
        self.line(cx - dx, cy - dy, cx + dx, cy + dy)
        for sx, sy, ex, ey in ((cx + dx, cy + dy, dx, dy), (cx - dx, cy - dy, -dx, -dy)):
            for side in (0.5, -0.5):
                b = math.atan2(-ey, -ex) + side
                self.line(sx, sy, sx + 3 * math.cos(b), sy + 3 * math.sin(b))

    def png(self, path):
        def pixel(x, y):
            if self.ink[y][x]:
                return (0, 0, 0, 255)
            near = any(
                0 <= x + i < N and 0 <= y + j < N and self.ink[y + j][x + i]
                for i in (-1, 0, 1)
                for j in (-1, 0, 1)
            )
            return (255, 255, 255, 255) if near else (0, 0, 0, 0)

        rows = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(N)) for y in range(N))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def pointer_with(glyph):
    def draw(p, x, y):
        p.arrow(x, y)
        glyph(p)
    return draw


def cross_with(glyph):
    def draw(p, x, y):
        p.cross(x, y)
        glyph(p)
    return draw


def nothing(p):
    pass


# name: (hot x, hot y, drawing)
CURSORS = {
    "select.png": (1, 1, pointer_with(nothing)),
    "drag.png": (7, 7, lambda p, x, y: (p.double_arrow(x, y, 0), p.double_arrow(x, y, 90))),
    "forbid.png": (1, 1, pointer_with(lambda p: (p.ellipse(11, 11, 4, 4), p.line(8, 14, 14, 8)))),
    "rotate_c.png": (4, 7, lambda p, x, y: (p.ellipse(9, 8, 5, 5), p.cross(x, y))),
    "handclose.png": (7, 6, lambda p, x, y: (p.rect(3, 4, 12, 12), p.line(3, 6, 12, 6))),
    "handopen.png": (8, 8, lambda p, x, y: (p.rect(4, 7, 12, 14), *[p.line(c, 2, c, 7) for c in (5, 7, 9, 11)])),
    "rectangl.png": (6, 7, cross_with(lambda p: p.rect(9, 9, 14, 13))),
    "line.png": (7, 7, cross_with(lambda p: p.line(10, 14, 15, 9))),
    "ellipse.png": (6, 6, cross_with(lambda p: p.ellipse(12, 12, 3, 2))),
    "cutter.png": (1, 11, lambda p, x, y: (p.line(x, y, 12, 2), p.ellipse(11, 12, 2, 2), p.ellipse(5, 14, 2, 1))),
    "stroke.png": (8, 7, lambda p, x, y: (p.cross(x, y), p.line(2, 14, 6, 12), p.line(6, 12, 10, 14))),
    "poly_drag.png": (1, 1, pointer_with(lambda p: (p.line(9, 14, 12, 9), p.line(12, 9, 15, 14)))),
    "poly_end.png": (4, 1, pointer_with(lambda p: p.rect(11, 11, 14, 14))),
    "poly_snap.png": (4, 1, pointer_with(lambda p: p.ellipse(12, 12, 2, 2))),
    "poly_del.png": (4, 1, pointer_with(lambda p: p.minus(12, 12))),
    "poly_add.png": (4, 1, pointer_with(lambda p: p.plus(12, 12))),
    "poly.png": (4, 1, pointer_with(lambda p: (p.line(10, 14, 12, 10), p.line(12, 10, 15, 13)))),
    "pick_col.png": (1, 14, lambda p, x, y: (p.line(x, y, 10, 5), p.rect(10, 1, 14, 5))),
    "paint_un.png": (3, 3, lambda p, x, y: (p.cross(x, y), p.rect(7, 7, 14, 14))),
    "persp.png": (0, 0, pointer_with(lambda p: (p.line(8, 14, 15, 14), p.line(9, 10, 14, 10), p.line(8, 14, 9, 10), p.line(15, 14, 14, 10)))),
    "pers_rst.png": (0, 0, pointer_with(lambda p: (p.rect(9, 10, 14, 14), p.line(9, 10, 14, 14)))),
    "pers_act.png": (2, 1, pointer_with(lambda p: (p.line(8, 14, 15, 14), p.line(10, 10, 13, 10), p.plus(12, 12)))),
    "persp_on.png": (0, 0, pointer_with(lambda p: (p.line(8, 14, 15, 14), p.line(10, 10, 13, 10), p.ellipse(12, 12, 1, 1)))),
    "paint_cu.png": (12, 14, lambda p, x, y: (p.line(x, y, 4, 3), p.rect(2, 1, 6, 5))),
    "auto_paint.png": (11, 14, lambda p, x, y: (p.line(x, y, 4, 3), p.rect(2, 1, 6, 5), p.plus(13, 4))),
    "auto_unpaint.png": (12, 15, lambda p, x, y: (p.line(x, y, 4, 3), p.rect(2, 1, 6, 5), p.minus(13, 4))),
    "unpaint.png": (12, 14, lambda p, x, y: (p.line(x, y, 4, 3), p.rect(2, 1, 6, 5), p.line(2, 1, 6, 5))),
    "contour.png": (2, 1, pointer_with(lambda p: p.ellipse(12, 12, 3, 3))),
    "contour_action.png": (2, 1, pointer_with(lambda p: (p.ellipse(12, 12, 3, 3), p.dot(12, 12)))),
    "contour_reset.png": (2, 1, pointer_with(lambda p: (p.ellipse(12, 12, 3, 3), p.line(9, 9, 15, 15)))),
    "handle_close.png": (2, 1, pointer_with(lambda p: (p.line(9, 12, 15, 12), p.rect(11, 10, 13, 14)))),
    "contour_break.png": (2, 1, pointer_with(lambda p: (p.line(9, 12, 11, 12), p.line(13, 12, 15, 12)))),
    "handle_open.png": (2, 1, pointer_with(lambda p: (p.line(9, 12, 15, 12), p.ellipse(12, 12, 1, 1)))),
    "contour_plus.png": (2, 1, pointer_with(lambda p: (p.ellipse(12, 12, 3, 3), p.plus(12, 12)))),
    "contour_on.png": (2, 1, pointer_with(lambda p: (p.ellipse(12, 12, 3, 3), p.line(12, 8, 12, 15)))),
    "zoomout.png": (6, 6, lambda p, x, y: (p.ellipse(x, y, 4, 4), p.line(9, 9, 14, 14), p.minus(x, y))),
    "zoomin.png": (6, 6, lambda p, x, y: (p.ellipse(x, y, 4, 4), p.line(9, 9, 14, 14), p.plus(x, y))),
    "rotate.png": (7, 8, lambda p, x, y: (p.ellipse(x, y, 5, 5), p.line(12, 3, 14, 6), p.line(12, 3, 15, 3))),
    "eraser.png": (4, 14, lambda p, x, y: (p.rect(x - 2, 9, x + 2, y), p.line(x - 2, 9, 12, 1), p.line(x + 2, 9, 15, 3))),
    "ink_curs.png": (0, 0, pointer_with(lambda p: (p.line(10, 14, 14, 10), p.line(9, 15, 10, 14)))),
    "select_lasso.png": (3, 14, lambda p, x, y: (p.ellipse(9, 6, 5, 4), p.line(x, y, 5, 9))),
    "AddKeyPoint.png": (8, 7, lambda p, x, y: (p.line(x, y - 4, x + 4, y), p.line(x + 4, y, x, y + 4), p.line(x, y + 4, x - 4, y), p.line(x - 4, y, x, y - 4), p.plus(13, 13))),
    "add_control_point.png": (8, 7, lambda p, x, y: (p.rect(x - 2, y - 2, x + 2, y + 2), p.plus(13, 13))),
    "tl_left_right.png": (9, 8, lambda p, x, y: (p.double_arrow(x, y, 0), p.line(x, 3, x, 13))),
    "fe_add_control_point.png": (0, 0, pointer_with(lambda p: (p.rect(9, 9, 12, 12), p.plus(14, 14)))),
    "fe_delete_control_point.png": (0, 0, pointer_with(lambda p: (p.rect(9, 9, 12, 12), p.minus(14, 14)))),
    "text_add.png": (8, 8, lambda p, x, y: (p.line(x - 2, 2, x + 2, 2), p.line(x, 2, x, 14), p.line(x - 2, 14, x + 2, 14), p.plus(13, 5))),
    "text_edit.png": (8, 8, lambda p, x, y: (p.line(x - 2, 2, x + 2, 2), p.line(x, 2, x, 14), p.line(x - 2, 14, x + 2, 14))),
}

for name, deg, hx, hy in (
    ("resize0.png", 0, 8, 7), ("resize15.png", 15, 7, 7), ("resize30.png", 30, 8, 7), ("resize45.png", 45, 7, 7),
    ("resize60.png", 60, 8, 7), ("resize75.png", 75, 7, 7), ("resize90.png", 90, 7, 7), ("resizem15.png", -15, 8, 5),
    ("resizem30.png", -30, 8, 8), ("resizem45.png", -45, 7, 7), ("resizem60.png", -60, 8, 7), ("resizem75.png", -75, 7, 7),
):
    CURSORS[name] = (hx, hy, lambda p, x, y, d=deg: p.double_arrow(x, y, d))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (x, y, draw) in sorted(CURSORS.items()):
        p = Picture()
        draw(p, x, y)
        p.png(os.path.join(folder, name))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Resources/cursors/macos")
