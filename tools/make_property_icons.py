#!/usr/bin/env python3
"""Writes the small pictures of the property tabs and the function-value
fields: the axis marks, the handle distance and angle marks, as 16 x 16
RGBA PNGs. Run from the source root with Resources as the argument; the
pictures are committed."""
import math, os, struct, sys, zlib
root = sys.argv[1]

def png(path, px, w=16, h=16):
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

def near(x, y, x0, y0, x1, y1, width=0.8):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width

def letter(strokes, colour):
    return lambda x, y: colour if any(near(x, y, *s) for s in strokes) else CLEAR

RED, GREEN, BLUE, DARK = (200, 40, 40, 255), (30, 150, 40, 255), (40, 70, 200, 255), (50, 50, 60, 255)
X = [(3, 3, 12, 12), (12, 3, 3, 12)]
Y = [(3, 3, 7.5, 8), (12, 3, 7.5, 8), (7.5, 8, 7.5, 13)]
Z = [(3, 3, 12, 3), (12, 3, 3, 12), (3, 12, 12, 12)]
png('icons/SceneUILib/x_axis.png', letter(X, RED))
png('icons/SceneUILib/y_axis.png', letter(Y, GREEN))
png('icons/effects/X_axis.png', letter(X, RED))
png('icons/effects/Y_axis.png', letter(Y, GREEN))
png('icons/effects/Z_axis.png', letter(Z, BLUE))
# a handle's length: a bar with end stops
png('icons/SceneUILib/dist.png', letter([(2, 8, 13, 8), (2, 5, 2, 11), (13, 5, 13, 11)], DARK))
# a handle's angle: two rays and the arc between them
def angle(x, y):
    if near(x, y, 2, 13, 14, 13) or near(x, y, 2, 13, 11, 4):
        return DARK
    r = math.hypot(x - 2, y - 13)
    a = math.atan2(13 - y, x - 2)
    return DARK if abs(r - 7) <= 0.6 and 0 <= a <= math.pi / 4 else CLEAR
png('icons/SceneUILib/angle.png', angle)
# the skeleton tab's copy buttons: a bone with a return arrow, once or over frames
def bone_reset(x, y):
    if near(x, y, 3, 12, 11, 4, 1.2):
        return DARK
    if near(x, y, 11, 4, 13, 9) or near(x, y, 11, 4, 7, 3):
        return (30, 110, 200, 255)
    return CLEAR
png('icons/boneReset.png', bone_reset)
def reset_all(x, y):
    if near(x, y, 2, 13, 9, 6, 1.0) or near(x, y, 6, 13, 13, 6, 1.0):
        return DARK
    if near(x, y, 13, 6, 14, 10) or near(x, y, 13, 6, 9, 5):
        return (30, 110, 200, 255)
    return CLEAR
png('icons/reset_skeleton_all.png', reset_all)
# Stepping arrows of the motion-point tab.
ARROW_NEXT = [(5, 3, 11, 8), (11, 8, 5, 13)]
ARROW_PREVIOUS = [(11, 3, 5, 8), (5, 8, 11, 13)]
png('icons/next.png', letter(ARROW_NEXT, DARK))
png('icons/previous.png', letter(ARROW_PREVIOUS, DARK))
