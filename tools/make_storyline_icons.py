#!/usr/bin/env python3
"""Writes the current-row marker of the scene list and the layer manager: a
small right-pointing triangle, 10 x 12 RGBA, once in the icons and once in
the default skin. Run from the source root with Resources as the argument;
the pictures are committed."""
import os, struct, sys, zlib
root = sys.argv[1]

def png(path, px, w, h):
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *px(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, 'wb').write(data)

W, H = 10, 12
def marker(x, y):
    # inside the triangle (1, 1) - (8, 5.5) - (1, 10), a darker rim
    cx, cy = x + 0.5, y + 0.5
    half = (cx - 1.0) * 4.5 / 7.0
    inside = 1.0 <= cx <= 8.0 and abs(cy - 6.0) <= 5.0 - half
    if not inside:
        return (0, 0, 0, 0)
    rim = abs(cy - 6.0) > 5.0 - half - 1.2 or cx < 2.0
    return (150, 20, 20, 255) if rim else (230, 60, 50, 255)

png('icons/SequenceUI/current.png', marker, W, H)
png('Styles/Default_mac/sequenceUI/current.png', marker, W, H)
