#!/usr/bin/env python3
"""Writes the exposure sheet's pictures: the cell lock and note icons, the element
kind icons of the grid's header and the mouth shapes of lip-sync cells, as small
RGBA PNGs. Run from the source root with Resources as the argument; the
pictures are committed."""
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

def lock(x, y):
    # shackle over a body
    dark = (60, 60, 70, 255)
    gold = (214, 170, 60, 255)
    if 4 <= y <= 7 and x in (3, 4, 9, 10): return dark
    if y in (2, 3) and 4 <= x <= 9: return dark
    if 7 <= y <= 13 and 2 <= x <= 11:
        if y in (7, 13) or x in (2, 11): return dark
        if 9 <= y <= 10 and 6 <= x <= 7: return dark
        return gold
    return CLEAR
png('icons/DopeSheetLib/cell_lock.png', 14, 15, lock)

def note(x, y):
    paper = (255, 236, 120, 255)
    edge = (150, 120, 30, 255)
    if x + y > 16: return CLEAR  # folded corner
    if x == 0 or y == 0 or x == 11 or y == 11 or x + y == 16: return edge
    if y in (3, 5, 7) and 2 <= x <= 9 - (y == 7) * 3: return edge
    return paper
png('icons/cell_annot.png', 12, 12, note)

def kind_icon(colour, shape):
    def px(x, y):
        border = tuple(int(c * 0.6) for c in colour) + (255,)
        if not (1 <= x <= 14 and 1 <= y <= 14): return CLEAR
        if x in (1, 14) or y in (1, 14): return border
        if shape(x, y): return (255, 255, 255, 255)
        return colour + (255,)
    return px

def pen(x, y): return abs(x - (15 - y)) <= 1 and 4 <= x <= 11
def picture(x, y): return (y >= 10 and abs(x - 7) <= y - 9) or (x - 10) ** 2 + (y - 5) ** 2 <= 2
def wave(x, y): return x >= 3 and x <= 12 and abs(y - 7.5) <= [1, 3, 5, 2, 4, 5, 3, 1, 2, 1][x - 3]
def film(x, y): return (x in (3, 4, 11, 12) and y % 3 == 0) or (6 <= x <= 9 and 4 <= y <= 11)
def vnote(x, y): return pen(x, y) or (y in (4, 6) and 3 <= x <= 7)
def fore(x, y): return 4 <= x <= 11 and 4 <= y <= 11
def back(x, y): return (4 <= x <= 11 and 4 <= y <= 11) and (x in (4, 11) or y in (4, 11))
png('icons/element/anim_vector_element.png', 16, 16, kind_icon((70, 120, 200), pen))
png('icons/element/vector_element.png', 16, 16, kind_icon((70, 120, 200), pen))
png('icons/element/image_element.png', 16, 16, kind_icon((60, 150, 90), picture))
png('icons/element/sound_element.png', 16, 16, kind_icon((200, 110, 50), wave))
png('icons/element/media_element.png', 16, 16, kind_icon((140, 80, 170), film))
png('icons/element/vector_note_element.png', 16, 16, kind_icon((200, 170, 40), vnote))
png('icons/element/foreground_level.png', 16, 16, kind_icon((90, 90, 90), fore))
png('icons/element/background_level.png', 16, 16, kind_icon((160, 160, 160), back))

# Mouth shapes, 50 x 50: an ellipse whose width and height tell the phoneme.
mouths = {'A': (14, 10), 'B': (16, 2), 'C': (15, 7), 'D': (17, 13), 'E': (10, 9), 'F': (15, 4), 'G': (7, 7),
          'X': (13, 1)}
for letter, (rx, ry) in mouths.items():
    def px(x, y, rx=rx, ry=ry):
        dx, dy = (x - 24.5) / rx, (y - 26.5) / max(ry, 1)
        d = dx * dx + dy * dy
        lips = (190, 70, 80, 255)
        inside = (90, 20, 30, 255)
        if d <= 1.0:
            if ry > 3 and ((x - 24.5) / (rx - 3)) ** 2 + ((y - 26.5) / (ry - 3)) ** 2 <= 1.0:
                if y < 26.5 - (ry - 3) + 3 and ry >= 9: return (245, 245, 240, 255)  # teeth
                return inside
            return lips
        return CLEAR
    png('icons/LipSyncLib/Mouth%s_big.png' % letter, 50, 50, px)
    # The mapping dialog's 25 x 25 ones, sampled from the same shape.
    png('icons/LipSyncLib/Mouth%s_small.png' % letter, 25, 25, lambda x, y, px=px: px(2 * x + 0.5, 2 * y + 0.5))

# The exposure sheet's tool bar: dark glyphs, 16 x 16.
INK = (70, 70, 78, 255)
def glyph(shape):
    return lambda x, y: INK if shape(x, y) else CLEAR
def frame_picture(x, y):  # a framed picture with a hill
    if 2 <= x <= 13 and y in (3, 12) or x in (2, 13) and 3 <= y <= 12: return True
    return 4 <= x <= 11 and 8 <= y <= 11 and abs(x - 7) <= y - 7
def slt_strip(x, y):  # three frames side by side
    return (y in (4, 11) and 1 <= x <= 14) or (x in (1, 5, 10, 14) and 4 <= y <= 11)
def element_list(x, y):  # check boxes with lines
    row = y - 2
    if row < 0 or row % 4 == 3 or y > 13: return False
    box = 1 <= x <= 3 and (row % 4 in (0, 2) or x in (1, 3))
    return box or (6 <= x <= 14 and row % 4 == 1)
def scene_stack(x, y):  # two scenes stacked
    front = (3 <= x <= 14 and y in (6, 14)) or (x in (3, 14) and 6 <= y <= 14)
    back = (1 <= x <= 12 and y == 2) or (x in (1, 12) and 2 <= y <= 4) or (x == 1 and y <= 12 and y >= 2)
    return front or back
def menu_arrow(x, y):  # lines over a downward triangle
    if y in (2, 5) and 2 <= x <= 13: return True
    return 8 <= y <= 13 and abs(x - 7.5) <= 13 - y
png('icons/DopeSheetLib/show_thumbnails.png', 16, 16, glyph(frame_picture))
png('icons/DopeSheetLib/toggle_slt.png', 16, 16, glyph(slt_strip))
png('icons/DopeSheetLib/toggle_element_list.png', 16, 16, glyph(element_list))
png('icons/DopeSheetLib/scene_list.png', 16, 16, glyph(scene_stack))
png('icons/DopeSheetLib/menu_button.png', 16, 16, glyph(menu_arrow))

# The light-table strip: whether a pinned drawing lies over or under the
# current one, as two overlapping sheets, the pinned one blue.
PINNED = (70, 120, 200, 255)
PAPER = (235, 235, 235, 255)
def sheets(pinned_on_top):
    def px(x, y):
        back = 2 <= x <= 16 and 2 <= y <= 13
        front = 11 <= x <= 25 and 5 <= y <= 16
        def edge(l, t, r, b): return x in (l, r) or y in (t, b)
        top, top_fill = (front, PINNED) if pinned_on_top else (front, PAPER)
        under_fill = PAPER if pinned_on_top else PINNED
        if top: return INK if edge(11, 5, 25, 16) else top_fill
        if back: return INK if edge(2, 2, 16, 13) else under_fill
        return CLEAR
    return px
png('icons/DopeSheetLib/slt_overlay.png', 28, 19, sheets(True))
png('icons/DopeSheetLib/slt_underlay.png', 28, 19, sheets(False))

# Marks over cells: a key of the element's own motion (a diamond, bottom
# right), a frame inside the imported or recorded sound track (a speaker,
# a microphone, bottom left), and the step progress of a paste of cells.
def key_mark(x, y):
    d = abs(x - 3.5) + abs(y - 3.5)
    if d <= 2.5: return (230, 150, 20, 255)
    if d <= 3.5: return (120, 70, 10, 255)
    return CLEAR
png('icons/DopeSheetLib/keyframe_mark.png', 8, 8, key_mark)

def speaker(x, y):
    ink = (40, 90, 160, 255)
    if 1 <= x <= 2 and 3 <= y <= 6: return ink
    if 3 <= x <= 5 and abs(y - 4.5) <= x - 1.5: return ink
    if x == 7 and 2 <= y <= 7 or x == 8 and y in (1, 8): return ink
    return CLEAR
png('icons/DopeSheetLib/sound_track_mark.png', 10, 10, speaker)

def microphone(x, y):
    red = (200, 40, 40, 255)
    if 3 <= x <= 6 and 0 <= y <= 5 and not (y == 0 and x in (3, 6)): return red
    if y == 6 and x in (2, 7) or y == 7 and 3 <= x <= 6 or x in (4, 5) and y == 8: return (90, 90, 90, 255)
    if y == 9 and 2 <= x <= 7: return (90, 90, 90, 255)
    return CLEAR
png('icons/DopeSheetLib/recorded_sound_mark.png', 10, 10, microphone)

def pasting(x, y):  # a sheet laid over a clipboard
    board = (150, 110, 60, 255)
    if 3 <= x <= 20 and 3 <= y <= 22 and (x in (3, 20) or y in (3, 22)): return INK
    if 4 <= x <= 19 and 4 <= y <= 21: return board
    if 8 <= x <= 15 and 1 <= y <= 4: return INK
    return CLEAR
def pasting_over(x, y):
    if 10 <= x <= 22 and 9 <= y <= 23:
        if x in (10, 22) or y in (9, 23): return INK
        if y in (13, 16, 19) and 12 <= x <= 20: return INK
        return PAPER
    return pasting(x, y)
png('icons/pasting.png', 24, 24, pasting_over)
