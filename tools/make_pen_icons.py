#!/usr/bin/env python3
"""Writes the marks of the Pen panel's list: the pen now used as the brush and
the one used as the eraser, as small RGBA PNGs. Run from the source root with
Resources as the argument; the pictures are committed."""
import os, struct, sys, zlib
root = sys.argv[1]

def png(path, w, h, px):
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *px(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, 'wb').write(data)

CLEAR = (0, 0, 0, 0)

def brush(x, y):
    # a handle running down to the left, a bristle tuft at its end
    handle = (150, 95, 50, 255)
    ferrule = (170, 170, 180, 255)
    tuft = (40, 40, 48, 255)
    d = x + y
    across = x - y
    if abs(across) > 2:
        return CLEAR
    if 17 <= d <= 28 and abs(across) <= 1: return handle
    if 13 <= d <= 16: return ferrule
    if 4 <= d <= 12 and abs(across) <= 2 - (d < 7): return tuft
    return CLEAR

def eraser(x, y):
    # a tilted block: a pink working end and a blue sleeve
    pink = (235, 120, 140, 255)
    blue = (70, 110, 190, 255)
    edge = (60, 40, 50, 255)
    u = (x - y)          # along the block's width
    v = (x + y)          # along its length
    if not (-4 <= u <= 4 and 6 <= v <= 24):
        return CLEAR
    if abs(u) == 4 or v in (6, 24): return edge
    return pink if v <= 13 else blue

png('icons/brush_penstyle.png', 16, 16, brush)
png('icons/eraser_penstyle.png', 16, 16, eraser)
