#!/usr/bin/env python3
"""Writes the library tree's fourteen pictures under icons/TemplateBrowserLib
(16 x 16 RGBA PNGs): the project, a scene, an element (drawing level), a
catalogue, a global library (with and without its lock) and a project's
library, each open and closed. Run from the source root with Resources as
the argument; the pictures are committed."""
import os, struct, sys, zlib

root = sys.argv[1]
CLEAR = (0, 0, 0, 0)
INK = (50, 50, 60, 255)


def png(name, px, size=16):
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *px((x + 0.5) / size, (y + 0.5) / size))
                                      for x in range(size)) for y in range(size))

    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    full = os.path.join(root, 'icons', 'TemplateBrowserLib', name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, 'wb').write(data)


def folder(colour, opened):
    # a folder; opened, its front flap leans over
    def px(u, v):
        if 0.1 <= u <= 0.45 and 0.2 <= v <= 0.3:
            return INK
        if opened:
            if 0.3 <= v <= 0.85 and 0.1 + 0.25 * (v - 0.3) <= u <= 0.95 - 0.05 * (0.85 - v):
                return INK if v > 0.8 or v < 0.35 else colour
            if 0.1 <= u <= 0.2 and 0.3 <= v <= 0.85:
                return INK
            return CLEAR
        if 0.1 <= u <= 0.9 and 0.3 <= v <= 0.85:
            edge = u < 0.15 or u > 0.85 or v < 0.35 or v > 0.8
            return INK if edge else colour
        return CLEAR
    return px


def with_lock(shape):
    def px(u, v):
        if 0.55 <= u <= 0.95 and 0.62 <= v <= 0.95:
            return (200, 160, 30, 255)
        if 0.6 <= u <= 0.9 and 0.45 <= v <= 0.62 and not (0.68 < u < 0.82 and v > 0.52):
            return INK
        return shape(u, v)
    return px


def film(opened):
    # the project: a clapper board, its top raised when opened
    def px(u, v):
        if 0.1 <= u <= 0.9 and 0.4 <= v <= 0.9:
            return INK if u < 0.15 or u > 0.85 or v > 0.85 else (240, 240, 235, 255)
        top = 0.25 - (0.12 * (u - 0.1) if opened else 0)
        if 0.1 <= u <= 0.9 and top <= v <= top + 0.12:
            return INK if int(u * 8) % 2 else (240, 240, 235, 255)
        return CLEAR
    return px


def scene(opened):
    # a frame with a figure; the open one is lit
    def px(u, v):
        if not (0.1 <= u <= 0.9 and 0.2 <= v <= 0.8):
            return CLEAR
        if u < 0.15 or u > 0.85 or v < 0.25 or v > 0.75:
            return INK
        if (u - 0.5) ** 2 + (v - 0.45) ** 2 < 0.1 ** 2:
            return (220, 120, 40, 255)
        return (250, 240, 190, 255) if opened else (210, 215, 225, 255)
    return px


def element(opened):
    # a pencil on a page
    def px(u, v):
        if abs((u - 0.2) - (0.8 - v)) < 0.1 and 0.2 <= u <= 0.8:
            return (230, 180, 40, 255) if opened else (160, 160, 150, 255)
        if 0.15 <= u <= 0.85 and 0.1 <= v <= 0.9:
            return INK if u < 0.2 or u > 0.8 or v < 0.15 or v > 0.85 else (250, 250, 246, 255)
        return CLEAR
    return px


BLUE, GREEN, YELLOW = (90, 140, 220, 255), (90, 170, 90, 255), (230, 200, 90, 255)
for state, opened in (('open', True), ('closed', False)):
    png('catalog_%s.png' % state, folder(YELLOW, opened))
    png('global_%s.png' % state, folder(BLUE, opened))
    png('global_%s_lock.png' % state, with_lock(folder(BLUE, opened)))
    png('local_%s.png' % state, folder(GREEN, opened))
    png('animation_%s.png' % state, film(opened))
    png('scene_%s.png' % state, scene(opened))
    png('element_%s.png' % state, element(opened))
