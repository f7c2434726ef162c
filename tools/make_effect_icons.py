#!/usr/bin/env python3
"""Writes the pictures of the effect panels: the blur, colour-transform and
drop-shadow marks shown beside each panel's title and the shake presets'
button, as 24 x 24 (marks) and 16 x 16 (button) RGBA PNGs. Run from the
source root with Resources as the argument; the pictures are committed."""
import math, os, struct, sys, zlib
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

CLEAR = (0, 0, 0, 0)

# blur: a disc whose edge fades out
def blur(x, y):
    r = math.hypot(x - 11.5, y - 11.5)
    if r > 11:
        return CLEAR
    a = 255 if r < 5 else int(255 * (11 - r) / 6)
    return (60, 90, 170, a)

# colour transform: three overlapping discs, red, green and blue
def colour_transform(x, y):
    rgb = [0, 0, 0]
    hit = False
    for (cx, cy, k) in ((8.5, 9, 0), (15.5, 9, 1), (12, 15.5, 2)):
        if math.hypot(x - cx, y - cy) <= 6.5:
            rgb[k] = 220
            hit = True
    return (rgb[0], rgb[1], rgb[2], 255) if hit else CLEAR

# drop shadow: a square with its grey shadow down and to the right
def drop_shadow(x, y):
    if 4 <= x <= 15 and 4 <= y <= 15:
        return (230, 180, 60, 255)
    if 8 <= x <= 19 and 8 <= y <= 19:
        return (70, 70, 70, 150)
    return CLEAR

# shake: a zig-zag, the impulse dying out to the right
def shake(x, y):
    for i in range(15):
        amp = 6.0 * math.exp(-i / 6.0)
        yy = 7.5 + amp * math.sin(i * math.pi / 2)
        if abs(y - yy) <= 0.9 and abs(x - (i + 0.5)) <= 0.6:
            return (50, 50, 60, 255)
        nx = i + 1
        ny = 7.5 + 6.0 * math.exp(-nx / 6.0) * math.sin(nx * math.pi / 2)
        t = x - (i + 0.5)
        if 0 <= t <= 1 and abs(y - (yy + (ny - yy) * t)) <= 0.9:
            return (50, 50, 60, 255)
    return CLEAR

png('icons/effects/bluricon.png', blur, 24, 24)
png('icons/effects/colourtransformicon.png', colour_transform, 24, 24)
png('icons/effects/dropshadowicon.png', drop_shadow, 24, 24)
png('icons/effects/shake.png', shake, 16, 16)
