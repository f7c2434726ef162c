#!/usr/bin/env python3
"""Writes the pictures of the effect panels: the blur, colour-transform and
drop-shadow marks shown beside each panel's title and the shake presets'
button, as 24 x 24 (marks) and 16 x 16 (button) RGBA PNGs; and the particle
panel's block, key and reset buttons and the mark of an unknown type, 16 x 16.
(The particle types' and presets' own icons are rendered by
tools/particle_icons.) Run from the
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

# The particle panel's buttons: keys are diamonds, blocks are bars on a time
# line; a plus adds, a minus deletes; the reset is a turning arrow.
INK = (50, 50, 60, 255)
GREEN = (40, 150, 60, 255)
RED = (190, 50, 40, 255)

def sign(x, y, plus, cx=12, cy=4):
    if abs(y - cy) <= 0.8 and abs(x - cx) <= 3:
        return GREEN if plus else RED
    if plus and abs(x - cx) <= 0.8 and abs(y - cy) <= 3:
        return GREEN
    return None

def key(plus):
    def f(x, y):
        s = sign(x, y, plus)
        if s:
            return s
        if abs(x - 6.5) + abs(y - 9.5) <= 4.5:
            return INK
        return CLEAR
    return f

def block(plus):
    def f(x, y):
        s = sign(x, y, plus)
        if s:
            return s
        if 13 <= y <= 14 and 0 <= x <= 15:
            return INK
        if 2 <= x <= 10 and 8 <= y <= 11:
            return (90, 130, 200, 255)
        return CLEAR
    return f

def reset(x, y):
    r = math.hypot(x - 7.5, y - 8.5)
    a = math.atan2(y - 8.5, x - 7.5)
    if 4.5 <= r <= 6.2 and not (-0.9 < a < 0.2):
        return INK
    if 11 <= x <= 15 and 5 <= y <= 9 and (x - 11) >= (y - 5) * 0.0 and abs(x - 13) + abs(y - 7) <= 2.2:
        return INK
    return CLEAR

def unknown(x, y):
    r = math.hypot(x - 7.5, y - 7.5)
    if r <= 7:
        return (150, 150, 155, 255) if r > 5.8 else (225, 225, 230, 255)
    return CLEAR

png('icons/effects/add.png', key(True), 16, 16)
png('icons/effects/delete.png', key(False), 16, 16)
png('icons/effects/add_fillTimeline.png', block(True), 16, 16)
png('icons/effects/delete_fillTimeline.png', block(False), 16, 16)
png('icons/effects/Reset_Default_Settings.png', reset, 16, 16)
png('icons/effects/Unknown.png', unknown, 16, 16)
