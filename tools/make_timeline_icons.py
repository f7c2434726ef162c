#!/usr/bin/env python3
"""Writes the timeline's own pictures: the layer-kind icons of its rows, the
solo, split-view and add buttons of its header, and the eye button's radio
bitmaps with their masks (black mask pixels are the visible ones). Run from
the source root with Resources as the argument; the pictures are committed.
The header's eye, add, delete, magnifier, context and scene pictures come
from the icon theme (tools/theme_icons.txt, tools/render_pictures.sh)."""
import os, struct, sys, zlib

root = sys.argv[1]
CLEAR = (0, 0, 0, 0)


def write(path, data):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as f:
        f.write(data)


def png(path, w, h, px):
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *px(x, y)) for x in range(w)) for y in range(h))

    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    write(path, b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
          + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def bmp(path, w, h, px):
    """24-bit BMP, rows bottom up, each padded to four bytes."""
    pad = (4 - (w * 3) % 4) % 4
    rows = b''
    for y in reversed(range(h)):
        rows += b''.join(struct.pack('BBB', *reversed(px(x, y))) for x in range(w)) + b'\x00' * pad
    header = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    write(path, header + info + rows)


def inside(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def framed(fill, edge, shape):
    """A 16 x 16 icon: shape(x, y) says 2 for edge, 1 for fill, 0 for clear."""
    def px(x, y):
        k = shape(x, y)
        return edge if k == 2 else fill if k == 1 else CLEAR
    return px


INK = (46, 52, 54, 255)


def peg(x, y):
    # a peg bar: a long bar with two round pegs
    if 6 <= y <= 9 and 1 <= x <= 14:
        return 2 if y in (6, 9) or x in (1, 14) else 1
    if inside(x, y, 4, 5, 2) or inside(x, y, 11, 5, 2):
        return 2
    return 0


def bone(x, y):
    # a bone along the diagonal with knobs at both ends
    if inside(x, y, 3, 3, 2.2) or inside(x, y, 12, 12, 2.2):
        return 2
    if abs(x - y) <= 1 and 3 <= x <= 12:
        return 1 if x != y or x in (3, 12) else 2
    return 0


def skeleton(x, y):
    # three joints linked by two bones
    joints = [(3, 12), (8, 4), (13, 11)]
    if any(inside(x, y, jx, jy, 1.6) for jx, jy in joints):
        return 2
    for (ax, ay), (bx, by) in ((joints[0], joints[1]), (joints[1], joints[2])):
        for t in range(21):
            if round(ax + (bx - ax) * t / 20) == x and round(ay + (by - ay) * t / 20) == y:
                return 1
    return 0


def group(mark):
    def shape(x, y):
        # a folder with the kind's mark on it
        if 2 <= y <= 4 and 1 <= x <= 6:
            return 2
        if 4 <= y <= 13 and 1 <= x <= 14:
            if y in (4, 13) or x in (1, 14):
                return 2
            return 2 if mark(x, y) else 1
        return 0
    return shape


def camera(x, y):
    if 5 <= y <= 12 and 1 <= x <= 10:
        return 2 if y in (5, 12) or x in (1, 10) else 1
    if 11 <= x <= 14 and abs(y - 8.5) <= (x - 10) * 0.9:
        return 2
    if inside(x, y, 4, 3, 1.5) or inside(x, y, 8, 3, 1.5):
        return 2
    return 0


def star(x, y):
    # an effect: a four-pointed sparkle
    dx, dy = abs(x - 7.5), abs(y - 7.5)
    if dx * dy <= 2.2 and dx + dy <= 7.5:
        return 2 if dx + dy > 5 else 1
    return 0


def film(x, y):
    # an image sequence: a strip with sprocket holes
    if 2 <= x <= 13 and 1 <= y <= 14:
        if x in (2, 13) or y in (1, 14):
            return 2
        if x in (3, 12) and y % 3 == 0:
            return 0
        if 5 <= x <= 10 and 3 <= y <= 12:
            return 1
        return 2 if x in (3, 4, 11, 12) else 0
    return 0


png('icons/element/peg_element.png', 16, 16, framed((214, 170, 60, 255), INK, peg))
png('icons/element/bone_element.png', 16, 16, framed((238, 238, 220, 255), INK, bone))
png('icons/element/skeleton_element.png', 16, 16, framed((238, 238, 220, 255), INK, skeleton))
png('icons/element/bone_group_element.png', 16, 16,
    framed((190, 210, 235, 255), INK, group(lambda x, y: abs(x - y) <= 0 and 6 <= x <= 11)))
png('icons/element/skin_group_element.png', 16, 16,
    framed((235, 200, 180, 255), INK, group(lambda x, y: inside(x, y, 8, 9, 2.2))))
png('icons/element/effect_group_element.png', 16, 16,
    framed((220, 190, 240, 255), INK, group(lambda x, y: (x == 8 and 6 <= y <= 11) or (y == 8 and 5 <= x <= 11))))
png('icons/element/camera_element.png', 16, 16, framed((120, 130, 140, 255), INK, camera))
png('icons/element/effect_element.png', 16, 16, framed((250, 220, 90, 255), INK, star))
png('icons/element/anim_image_element.png', 16, 16, framed((150, 200, 240, 255), INK, film))


def solo(on):
    fill = (240, 190, 40, 255) if on else (200, 200, 200, 255)

    def shape(x, y):
        # a spotlight disc with an S
        if not inside(x, y, 7.5, 7.5, 7):
            return 0
        if not inside(x, y, 7.5, 7.5, 6):
            return 2
        s = (y in (4, 8, 12) and 5 <= x <= 10) or (x == 5 and 4 <= y <= 8) or (x == 10 and 8 <= y <= 12)
        return 2 if s else 1
    return framed(fill, INK, shape)


def separate(x, y):
    # two panes side by side
    if 1 <= x <= 14 and 2 <= y <= 13:
        return 2 if x in (1, 7, 8, 14) or y in (2, 13) else 1
    return 0


def plus(shape_under, cx=11, cy=11):
    def shape(x, y):
        if (x == cx and cy - 3 <= y <= cy + 3) or (y == cy and cx - 3 <= x <= cx + 3):
            return 3
        return shape_under(x, y)
    return shape


def with_plus(fill, shape):
    def px(x, y):
        k = shape(x, y)
        if k == 3:
            return (40, 140, 40, 255)
        return INK if k == 2 else fill if k == 1 else CLEAR
    return px


def small_peg(x, y):
    if 3 <= y <= 6 and 0 <= x <= 10:
        return 2 if y in (3, 6) or x in (0, 10) else 1
    return 0


def reparent(x, y):
    k = small_peg(x, y)
    if k:
        return k
    # the selection hanging under the new peg
    if x == 3 and 7 <= y <= 12 or y == 12 and 3 <= x <= 6:
        return 2
    return 0


def pencil(x, y):
    if abs((x + y) - 14) <= 1 and 1 <= x <= 11:
        return 2 if abs((x + y) - 14) == 1 else 1
    return 0


png('icons/TimelineLib/solo_off.png', 16, 16, solo(False))
png('icons/TimelineLib/solo_on.png', 16, 16, solo(True))
png('icons/TimelineLib/separate_view.png', 16, 16, framed((235, 235, 235, 255), INK, separate))
png('icons/TimelineLib/add_peg.png', 16, 16, with_plus((214, 170, 60, 255), plus(small_peg)))
png('icons/TimelineLib/add_peg_reparent.png', 16, 16, with_plus((214, 170, 60, 255), plus(reparent)))
png('icons/TimelineLib/add_drawing.png', 16, 16, with_plus((250, 230, 150, 255), plus(pencil, 11, 4)))


def radio(level):
    """The eye button: 0 up (hidden), 1 half down (partly shown), 2 down."""
    face = {0: (229, 229, 229), 1: (200, 200, 200), 2: (170, 170, 170)}[level]

    def px(x, y):
        if not inside(x, y, 6, 6, 6):
            return (255, 255, 255)
        if not inside(x, y, 6, 6, 5):
            return (90, 90, 90)
        if level and inside(x, y, 6, 6, 2.5 if level == 2 else 1.5):
            return (30, 30, 30)
        return face
    return px


def radio_mask(x, y):
    return (0, 0, 0) if inside(x, y, 6, 6, 6) else (255, 255, 255)


for name, level in (('radio_up', 0), ('radio_semi_down', 1), ('radio_down', 2)):
    bmp('timeline/%s.bmp' % name, 13, 13, radio(level))
    bmp('timeline/%s_mask.bmp' % name, 13, 13, radio_mask)


def addfx(x, y):
    k = star(x, y)
    if (x == 12 and 9 <= y <= 15) or (y == 12 and 9 <= x <= 15):
        return (40, 140, 40)
    return (46, 52, 54) if k == 2 else (250, 220, 90) if k == 1 else (255, 255, 255)


def addfx_mask(x, y):
    visible = star(x, y) or (x == 12 and 9 <= y <= 15) or (y == 12 and 9 <= x <= 15)
    return (0, 0, 0) if visible else (255, 255, 255)


bmp('timeline/addfx.bmp', 16, 16, addfx)
bmp('timeline/addfx_mask.bmp', 16, 16, addfx_mask)
