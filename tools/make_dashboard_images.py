#!/usr/bin/env python3
"""Writes the project dashboard's pictures: the placeholder icon of a project
whose thumbnail has not come yet (Resources/AppIconPng.png) and the two
status frames laid over each thumbnail
(Resources/Styles/Classic.skin/dashboard/icloudframe.png and
localframe.png). A frame is 163 x 143 pixels; the thumbnail shows through
its clear middle (140 x 130 at 20, 5), and a badge at its left tells where
the project lies. Run from the source root; the pictures are committed."""

import os
import struct
import zlib


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


CLEAR = (0, 0, 0, 0)


def app_icon(x, y):
    # A sheet of paper with a folded corner and a pencil stroke across it.
    inside = 24 <= x < 104 and 14 <= y < 114
    fold = x + (113 - y) > 104 + 14 and x >= 84 and y < 34
    if inside and not fold:
        if abs((x - 34) - (y - 40) * 1.2) < 3 and 40 <= y < 96:
            return (220, 90, 40, 255)
        if y in (54, 66, 78, 90) and 40 <= x < 92:
            return (170, 190, 215, 255)
        return (250, 250, 245, 255)
    if inside and fold:
        return (205, 210, 220, 255)
    return CLEAR


def frame(badge):
    def pixel(x, y):
        # The border ring around the picture area (20..160, 5..135).
        ring = (16 <= x < 164 and 1 <= y < 139) and not (20 <= x < 160 and 5 <= y < 135)
        if badge(x, y):
            return badge(x, y)
        if ring:
            return (90, 96, 110, 255)
        return CLEAR
    return pixel


def cloud_badge(x, y):
    # Three overlapping discs on a flat base, at the lower left.
    cx, cy = 10, 124
    blobs = [(cx - 4, cy + 2, 5), (cx + 3, cy - 1, 6), (cx + 8, cy + 3, 4)]
    if any((x - bx) ** 2 + (y - by) ** 2 <= r * r for bx, by, r in blobs) or (cx - 8 <= x <= cx + 11 and cy + 2 <= y <= cy + 7):
        return (70, 150, 230, 255)
    return None


def local_badge(x, y):
    # A small screen on a stand, at the lower left.
    if 2 <= x < 18 and 114 <= y < 126:
        return (60, 60, 70, 255) if (x in (2, 17) or y in (114, 125)) else (140, 200, 140, 255)
    if 8 <= x < 12 and 126 <= y < 131 or 5 <= x < 15 and 131 <= y < 133:
        return (60, 60, 70, 255)
    return None


png("Resources/AppIconPng.png", 128, 128, app_icon)
png("Resources/Styles/Classic.skin/dashboard/icloudframe.png", 163, 143, frame(cloud_badge))
png("Resources/Styles/Classic.skin/dashboard/localframe.png", 163, 143, frame(local_badge))
