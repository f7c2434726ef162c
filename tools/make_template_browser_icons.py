#!/usr/bin/env python3
"""Writes the library browser's stock pictures under icons/TemplateBrowserLib:
small (16 x 16) and large (80 x 80) pictures of templates, drawings, images,
sounds, movies and entries that could not be shown, and the preview's play and
stop buttons, as RGBA PNGs. Run from the source root with Resources as the
argument; the pictures are committed."""
import math, os, struct, sys, zlib

root = sys.argv[1]


def png(name, w, h, px):
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *px(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    full = os.path.join(root, 'icons', 'TemplateBrowserLib', name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, 'wb').write(data)


CLEAR = (0, 0, 0, 0)
INK = (50, 50, 60, 255)
PAPER = (250, 250, 246, 255)


def scaled(shape, size):
    # shapes are drawn on a unit square, (0, 0) top left
    return lambda x, y: shape((x + 0.5) / size, (y + 0.5) / size)


def sheet(u, v, inside):
    # a page with a folded corner, its content from inside(u, v)
    if not (0.15 <= u <= 0.85 and 0.08 <= v <= 0.92):
        return CLEAR
    if u > 0.65 and v < 0.28 and (u - 0.65) > (v - 0.08):
        return CLEAR
    if abs(u - 0.15) < 0.05 or abs(u - 0.85) < 0.05 or abs(v - 0.08) < 0.05 or abs(v - 0.92) < 0.05:
        return INK
    return inside(u, v) or PAPER


def template(u, v):
    # a page with a figure in motion: three circles, fading
    def inside(u, v):
        for i, (cx, a) in enumerate(((0.33, 90), (0.5, 160), (0.67, 255))):
            if (u - cx) ** 2 + (v - 0.58) ** 2 < 0.08 ** 2:
                return (40, 110, 200, a)
        return None
    return sheet(u, v, inside)


def drawing(u, v):
    # a page with a pencil stroke
    def inside(u, v):
        if abs(v - (0.75 - 0.5 * (u - 0.25) - 0.08 * math.sin(9 * u))) < 0.045 and 0.25 < u < 0.75:
            return INK
        return None
    return sheet(u, v, inside)


def bitmap(u, v):
    # a framed landscape: sky, sun and a hill
    if not (0.1 <= u <= 0.9 and 0.2 <= v <= 0.8):
        return CLEAR
    if u < 0.15 or u > 0.85 or v < 0.25 or v > 0.75:
        return INK
    if (u - 0.68) ** 2 + (v - 0.38) ** 2 < 0.07 ** 2:
        return (240, 200, 40, 255)
    if v > 0.75 - 0.3 * math.exp(-((u - 0.38) / 0.2) ** 2):
        return (70, 150, 70, 255)
    return (150, 200, 240, 255)


def sound(u, v):
    # a note with two waves beside it
    if (u - 0.33) ** 2 / 0.012 + (v - 0.72) ** 2 / 0.007 < 1:
        return INK
    if 0.4 <= u <= 0.46 and 0.22 <= v <= 0.72:
        return INK
    if 0.46 <= u <= 0.6 and 0.22 <= v <= 0.22 + 0.2 * (0.6 - u) / 0.14:
        return INK
    for r in (0.2, 0.32):
        d = math.hypot(u - 0.5, v - 0.5)
        if abs(d - r) < 0.03 and u > 0.62 and abs(v - 0.5) < 0.6 * (u - 0.5):
            return (40, 110, 200, 255)
    return CLEAR


def movie(u, v):
    # a film strip with holes along both edges and a frame inside
    if not (0.2 <= u <= 0.8 and 0.08 <= v <= 0.92):
        return CLEAR
    if u < 0.32 or u > 0.68:
        hole = (v * 7) % 1.0
        if abs(u - 0.26) < 0.03 or abs(u - 0.74) < 0.03:
            return PAPER if 0.3 < hole < 0.7 else INK
        return INK
    if abs(v - 0.5) < 0.02:
        return INK
    return (110, 150, 210, 255)


def error(u, v):
    # a grey page with a cross: nothing to show (yet)
    def inside(u, v):
        if 0.3 < u < 0.7 and 0.3 < v < 0.7 and (abs(u - v) < 0.05 or abs(u + v - 1.0) < 0.05):
            return (170, 60, 60, 255)
        return (225, 225, 225, 255)
    return sheet(u, v, inside)


def play(u, v):
    if u >= 0.3 and abs(v - 0.5) <= (0.78 - u) * 0.75 and u <= 0.78:
        return INK
    return CLEAR


def stop(u, v):
    return INK if 0.28 <= u <= 0.72 and 0.28 <= v <= 0.72 else CLEAR


for name, shape in (('template', template), ('drawing', drawing), ('bitmap', bitmap), ('sound', sound),
                    ('movie', movie), ('error', error)):
    png('small_%s.png' % name, 16, 16, scaled(shape, 16))
for name, shape in (('error', error), ('movie', movie), ('sound', sound)):
    png('large_%s.png' % name, 80, 80, scaled(shape, 80))
png('play.png', 20, 20, scaled(play, 20))
png('stop.png', 20, 20, scaled(stop, 20))
