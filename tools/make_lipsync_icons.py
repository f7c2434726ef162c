#!/usr/bin/env python3
"""Writes the lip-sync panel's pictures: the sound edit and import buttons, the
import-template mouth, the previous/next mouth arrows and the advanced
options' disclosure triangles, as small RGBA PNGs. Run from the source root
with Resources as the argument; the pictures are committed."""
import struct, zlib, os, sys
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
INK = (70, 70, 78, 255)
SOUND = (200, 110, 50, 255)
GREEN = (60, 150, 90, 255)
LIPS = (190, 70, 80, 255)
INSIDE = (90, 20, 30, 255)

def wave(x, y, size):
    # bars of a waveform across the picture
    heights = [1, 3, 5, 2, 4, 6, 3, 1, 2, 4, 2, 1]
    col = int(x * len(heights) / size)
    return abs(y - size / 2 + 0.5) <= heights[col] * size / 16 and x % 2 == 0

def soundedit(x, y):
    if abs((x - 6) - (23 - y)) <= 1 and 6 <= x <= 20 and y >= 3: return INK  # pencil
    if wave(x, y, 24): return SOUND
    return CLEAR
png('icons/soundedit.png', 24, 24, soundedit)

def soundimport(x, y):
    if 22 <= x <= 24 and 4 <= y <= 20: return GREEN  # arrow shaft
    if 16 <= y <= 26 and abs(x - 23) <= 26 - y: return GREEN  # arrow head
    if x < 18 and wave(x, y, 32): return SOUND
    return CLEAR
png('icons/soundimport.large.png', 32, 32, soundimport)

def add_mouth(x, y):
    if (x in (24, 25) and 2 <= y <= 11) or (y in (6, 7) and 20 <= x <= 29): return GREEN  # plus
    dx, dy = (x - 14.5) / 12, (y - 20.5) / 7
    d = dx * dx + dy * dy
    if d <= 1.0:
        return INSIDE if ((x - 14.5) / 9) ** 2 + ((y - 20.5) / 4) ** 2 <= 1.0 else LIPS
    return CLEAR
png('icons/add_mouth.large.png', 32, 32, add_mouth)

def arrow(right):
    def px(x, y):
        u = x if right else 11 - x
        return INK if 2 <= u <= 9 and abs(y - 5.5) <= (9 - u) * 0.6 + 0.5 and u >= 3 else CLEAR
    return px
png('icons/rightArrow.png', 12, 12, arrow(True))
png('icons/leftArrow.png', 12, 12, arrow(False))

def triangle(down):
    def px(x, y):
        a, b = (y, x) if down else (x, y)
        return INK if 2 <= a <= 6 and abs(b - 4) <= 6 - a else CLEAR
    return px
png('icons/collapsed.png', 9, 9, triangle(False))
png('icons/collapsed_down.png', 9, 9, triangle(True))
