#!/usr/bin/env python3
"""Writes the capture window's pictures: the mouse-lock button
(Resources/icons/ImageAcquisitionUI/mouseLock_on.png with its _disabled and
_hover states) and the locked-capture cursor
(Resources/cursors/macos/cc_cursor.png). Run from the source root; the
pictures are committed. The options arrows (icons/rightArrow.png,
leftArrow.png) are the time line's."""

import os
import struct
import zlib


def png(path, size, pixel):
    rows = b""
    for y in range(size):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def lock(ink):
    def pixel(x, y):
        # A mouse (rounded body with a button line) under a padlock shackle.
        body = (x - 15.5) ** 2 / 64 + (y - 20) ** 2 / 100 <= 1 and y >= 11
        edge = body and not ((x - 15.5) ** 2 / 40 + (y - 20) ** 2 / 72 <= 1)
        button = body and (y == 16 or (x == 15 and 11 <= y <= 16))
        shackle = 3 <= y <= 10 and (x - 15.5) ** 2 + (y - 10) ** 2 <= 36 and (x - 15.5) ** 2 + (y - 10) ** 2 >= 16
        if edge or button or shackle:
            return ink
        return (255, 255, 255, 255) if body else (0, 0, 0, 0)
    return pixel


def cursor(x, y):
    # A cross-hair with a white halo, click point at the top-left corner.
    on = (x <= 1 and y <= 12) or (y <= 1 and x <= 12) or (x == y and x <= 10)
    halo = (x <= 2 and y <= 13) or (y <= 2 and x <= 13) or (abs(x - y) <= 1 and x <= 11)
    if on:
        return (0, 0, 0, 255)
    return (255, 255, 255, 255) if halo else (0, 0, 0, 0)


def main():
    folder = "Resources/icons/ImageAcquisitionUI/"
    png(folder + "mouseLock_on.png", 32, lock((40, 40, 40, 255)))
    png(folder + "mouseLock_on_disabled.png", 32, lock((160, 160, 160, 255)))
    png(folder + "mouseLock_on_hover.png", 32, lock((30, 90, 200, 255)))
    png("Resources/cursors/macos/cc_cursor.png", 16, cursor)


if __name__ == "__main__":
    main()
