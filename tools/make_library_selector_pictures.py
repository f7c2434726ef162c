#!/usr/bin/env python3
"""Writes the catalogue selector's pictures: the skin placeholders
Styles/Default_mac/templateBrowser/emptyCatalog.png (a closed book, 72 x 84, its
cover window at 16, 22, 44 x 53) and emptySoundCatalog.png (a record sleeve,
68 x 87), and the library browser's 22 x 22 button icons under
icons/TemplateBrowserLib. Run from the source root with Resources as the
argument; the pictures are committed."""
import math, os, struct, sys, zlib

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
INK = (50, 50, 60, 255)
PAPER = (250, 250, 246, 255)


def book(x, y):
    # spine on the left, pages showing at the right and bottom edges
    if not (4 <= x < 68 and 4 <= y < 80):
        return CLEAR
    if x < 12:
        return (120, 60, 40, 255) if (y - 4) % 12 else (200, 170, 90, 255)
    if x >= 64 or y >= 76:
        return PAPER if (x + y) % 3 else (210, 210, 200, 255)
    if 16 <= x < 60 and 22 <= y < 75:
        return (235, 232, 222, 255)  # the cover window
    if x in (12, 63) or y in (4, 75):
        return INK
    return (170, 80, 55, 255)


def sleeve(x, y):
    if not (1 <= x < 67 and 1 <= y < 86):
        return CLEAR
    if x in (1, 66) or y in (1, 85):
        return INK
    cx, cy = 34, 43
    r = math.hypot(x - cx, y - cy)
    if r < 4:
        return PAPER
    if r < 10:
        return (200, 60, 60, 255)
    if r < 31:
        return (40, 40, 48, 255) if int(r) % 3 else (70, 70, 82, 255)
    return (90, 130, 170, 255)


png('Styles/Default_mac/templateBrowser/emptyCatalog.png', 72, 84, book)
png('Styles/Default_mac/templateBrowser/emptySoundCatalog.png', 68, 87, sleeve)


def icon(name, shape):
    png(os.path.join('icons', 'TemplateBrowserLib', name), 22, 22, lambda x, y: shape((x + 0.5) / 22, (y + 0.5) / 22))


def small_book(u, v):
    if 0.2 <= u <= 0.7 and 0.15 <= v <= 0.85:
        return INK if u < 0.28 or abs(u - 0.7) < 0.05 or abs(v - 0.15) < 0.05 or abs(v - 0.85) < 0.05 \
            else (170, 80, 55, 255)
    return None


def badge(u, v, colour, plus):
    # a round badge at the lower right with a plus or a minus
    du, dv = u - 0.72, v - 0.72
    if du * du + dv * dv > 0.06:
        return None
    bar = abs(dv) < 0.05 and abs(du) < 0.17
    if plus:
        bar = bar or (abs(du) < 0.05 and abs(dv) < 0.17)
    return PAPER if bar else colour


def with_badge(colour, plus, base):
    def shape(u, v):
        b = badge(u, v, colour, plus)
        if b:
            return b
        return base(u, v) or CLEAR
    return shape


def note(u, v):
    if (u - 0.38) ** 2 + (v - 0.7) ** 2 < 0.012 or (abs(u - 0.47) < 0.035 and 0.2 <= v <= 0.7) \
            or (0.47 <= u <= 0.65 and abs(v - 0.22 - (u - 0.47) * 0.5) < 0.05):
        return INK
    return None


def arrow_into(u, v):
    # a sheet with an arrow going into it
    if 0.2 <= u <= 0.8 and 0.45 <= v <= 0.9:
        return INK if abs(u - 0.2) < 0.05 or abs(u - 0.8) < 0.05 or abs(v - 0.9) < 0.05 else PAPER
    if abs(u - 0.5) < 0.06 and 0.08 <= v <= 0.5:
        return (40, 110, 200, 255)
    if 0.5 <= v <= 0.65 and abs(u - 0.5) < (0.65 - v):
        return (40, 110, 200, 255)
    return CLEAR


def arrow_out(u, v):
    if 0.2 <= u <= 0.8 and 0.45 <= v <= 0.9:
        return INK if abs(u - 0.2) < 0.05 or abs(u - 0.8) < 0.05 or abs(v - 0.9) < 0.05 else PAPER
    if abs(u - 0.5) < 0.06 and 0.22 <= v <= 0.62:
        return (40, 160, 80, 255)
    if 0.06 <= v <= 0.24 and abs(u - 0.5) < (v - 0.06):
        return (40, 160, 80, 255)
    return CLEAR


def record(u, v):
    r = math.hypot(u - 0.5, v - 0.5)
    if r < 0.3:
        return (210, 40, 40, 255)
    if r < 0.36:
        return INK
    return CLEAR


def play_stop(u, v):
    if u < 0.5:
        # a triangle pointing right
        if 0.12 <= u and abs(v - 0.5) < (0.45 - u) * 0.9:
            return (40, 160, 80, 255)
        return CLEAR
    if 0.58 <= u <= 0.9 and 0.34 <= v <= 0.66:
        return INK
    return CLEAR


def chevron(left):
    def shape(u, v):
        w = 1 - u if left else u
        d = abs(v - 0.5)
        if 0.3 <= w <= 0.75 and abs((w - 0.3) - (0.45 - d)) < 0.09 and d < 0.35:
            return INK
        return CLEAR
    return shape


icon('new_library.png', with_badge((40, 160, 80, 255), True, small_book))
icon('delete_library.png', with_badge((200, 50, 50, 255), False, small_book))
icon('new_sound_library.png', with_badge((40, 160, 80, 255), True, note))
icon('import_template.png', arrow_into)
icon('export_template.png', arrow_out)
icon('record_sound.png', record)
icon('play_stop.png', play_stop)
icon('previous_catalogue.png', chevron(True))
icon('next_catalogue.png', chevron(False))
