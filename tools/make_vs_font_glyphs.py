#!/usr/bin/env python3
"""Writes Service/Canvas/VS_FontGlyphs.cpp: the glyph tables of the three
built-in vector fonts (stroke, outline, filled).

Glyphs are drawn as polylines on a small grid (x 0 to 4, baseline y = 2,
x-height 6, cap height 8, descenders down to 0, advance 6). The stroke font
takes them as they are; the outline and filled fonts turn every segment into
a thick bar (a closed outline, or a triangle strip) on a grid 250/6 times
finer, so that a space advances 250.

Table format, per glyph: code, then commands (operation, x, y): 1 starts a
primitive, 2 adds a point, 3 ends the primitive, 4 advances and ends the
glyph. Code 256 ends a table.

Run from the repository root: python3 tools/make_vs_font_glyphs.py
"""

import math

O = "1,2 0,3 0,7 1,8 3,8 4,7 4,3 3,2 1,2"
P = "0,2 0,8 3,8 4,7 4,6 3,5 0,5"
S = "4,7 3,8 1,8 0,7 0,6 1,5 3,5 4,4 4,3 3,2 1,2 0,3"
BOWL_R = "4,5 3,6 1,6 0,5 0,3 1,2 3,2 4,3"

GLYPHS = {
    "!": "2,8 2,4; 2,3 2,2",
    '"': "1,8 1,6; 3,8 3,6",
    "#": "1,8 1,2; 3,8 3,2; 0,6 4,6; 0,4 4,4",
    "$": S + "; 2,9 2,1",
    "%": "0,2 4,8; 0,8 1,8 1,7 0,7 0,8; 3,3 4,3 4,2 3,2 3,3",
    "&": "4,2 1,6 1,7 2,8 3,7 3,6 0,4 0,3 1,2 2,2 4,4",
    "'": "2,8 2,6",
    "(": "3,9 2,8 1,6 1,4 2,2 3,1",
    ")": "1,9 2,8 3,6 3,4 2,2 1,1",
    "*": "2,7 2,3; 0,6 4,4; 0,4 4,6",
    "+": "2,7 2,3; 0,5 4,5",
    ",": "2,3 2,2 1,1",
    "-": "0,5 4,5",
    ".": "2,3 2,2",
    "/": "0,2 4,8",
    "0": O + "; 0,3 4,7",
    "1": "1,7 2,8 2,2; 1,2 3,2",
    "2": "0,7 1,8 3,8 4,7 4,6 0,2 4,2",
    "3": "0,7 1,8 3,8 4,7 4,6 3,5 4,4 4,3 3,2 1,2 0,3; 1,5 3,5",
    "4": "3,2 3,8 0,4 4,4",
    "5": "4,8 0,8 0,5 3,5 4,4 4,3 3,2 1,2 0,3",
    "6": "4,7 3,8 1,8 0,7 0,3 1,2 3,2 4,3 4,4 3,5 0,5",
    "7": "0,8 4,8 1,2",
    "8": "1,5 0,6 0,7 1,8 3,8 4,7 4,6 3,5 1,5 0,4 0,3 1,2 3,2 4,3 4,4 3,5",
    "9": "4,5 1,5 0,6 0,7 1,8 3,8 4,7 4,3 3,2 1,2 0,3",
    ":": "2,6 2,5; 2,3 2,2",
    ";": "2,6 2,5; 2,3 2,2 1,1",
    "<": "4,8 0,5 4,2",
    "=": "0,6 4,6; 0,4 4,4",
    ">": "0,8 4,5 0,2",
    "?": "0,7 1,8 3,8 4,7 4,6 2,5 2,4; 2,3 2,2",
    "@": "3,4 1,4 1,6 3,6 3,3 4,3 4,7 3,8 1,8 0,7 0,3 1,2 4,2",
    "A": "0,2 0,6 2,8 4,6 4,2; 0,5 4,5",
    "B": "0,2 0,8 3,8 4,7 4,6 3,5 0,5; 3,5 4,4 4,3 3,2 0,2",
    "C": "4,7 3,8 1,8 0,7 0,3 1,2 3,2 4,3",
    "D": "0,2 0,8 2,8 4,6 4,4 2,2 0,2",
    "E": "4,8 0,8 0,2 4,2; 0,5 3,5",
    "F": "4,8 0,8 0,2; 0,5 3,5",
    "G": "4,7 3,8 1,8 0,7 0,3 1,2 3,2 4,3 4,5 2,5",
    "H": "0,2 0,8; 4,2 4,8; 0,5 4,5",
    "I": "1,8 3,8; 2,8 2,2; 1,2 3,2",
    "J": "4,8 4,3 3,2 1,2 0,3",
    "K": "0,2 0,8; 4,8 0,4; 1,5 4,2",
    "L": "0,8 0,2 4,2",
    "M": "0,2 0,8 2,5 4,8 4,2",
    "N": "0,2 0,8 4,2 4,8",
    "O": O,
    "P": P,
    "Q": O + "; 2,4 4,2",
    "R": P + "; 2,5 4,2",
    "S": S,
    "T": "0,8 4,8; 2,8 2,2",
    "U": "0,8 0,3 1,2 3,2 4,3 4,8",
    "V": "0,8 2,2 4,8",
    "W": "0,8 1,2 2,5 3,2 4,8",
    "X": "0,8 4,2; 0,2 4,8",
    "Y": "0,8 2,5 4,8; 2,5 2,2",
    "Z": "0,8 4,8 0,2 4,2",
    "[": "3,9 1,9 1,1 3,1",
    "\\": "0,8 4,2",
    "]": "1,9 3,9 3,1 1,1",
    "^": "0,6 2,8 4,6",
    "_": "0,1 4,1",
    "`": "1,8 2,7",
    "a": "1,6 3,6 4,5 4,2; 4,4 1,4 0,3 1,2 3,2 4,3",
    "b": "0,8 0,2; 0,5 1,6 3,6 4,5 4,3 3,2 1,2 0,3",
    "c": BOWL_R,
    "d": "4,8 4,2; " + BOWL_R,
    "e": "0,4 4,4 4,5 3,6 1,6 0,5 0,3 1,2 3,2 4,3",
    "f": "4,8 3,8 2,7 2,2; 1,5 3,5",
    "g": "4,6 4,1 3,0 1,0 0,1; " + BOWL_R,
    "h": "0,8 0,2; 0,5 1,6 3,6 4,5 4,2",
    "i": "2,6 2,2; 2,8 2,7",
    "j": "3,6 3,1 2,0 1,0 0,1; 3,8 3,7",
    "k": "0,8 0,2; 4,6 0,3; 1,4 4,2",
    "l": "1,8 2,8 2,2; 1,2 3,2",
    "m": "0,6 0,2; 0,5 1,6 2,5 2,2; 2,5 3,6 4,5 4,2",
    "n": "0,6 0,2; 0,5 1,6 3,6 4,5 4,2",
    "o": "1,2 0,3 0,5 1,6 3,6 4,5 4,3 3,2 1,2",
    "p": "0,6 0,0; 0,5 1,6 3,6 4,5 4,3 3,2 1,2 0,3",
    "q": "4,6 4,0; " + BOWL_R,
    "r": "0,6 0,2; 0,4 2,6 4,6",
    "s": "4,6 1,6 0,5 1,4 3,4 4,3 3,2 0,2",
    "t": "2,8 2,3 3,2 4,2; 1,6 3,6",
    "u": "0,6 0,3 1,2 3,2 4,3; 4,6 4,2",
    "v": "0,6 2,2 4,6",
    "w": "0,6 1,2 2,4 3,2 4,6",
    "x": "0,6 4,2; 0,2 4,6",
    "y": "0,6 2,2; 4,6 2,2 1,0",
    "z": "0,6 4,6 0,2 4,2",
    "{": "3,9 2,8 2,6 1,5 2,4 2,2 3,1",
    "|": "2,9 2,1",
    "}": "1,9 2,8 2,6 3,5 2,4 2,2 1,1",
    "~": "0,5 1,6 3,4 4,5",
}

ADVANCE = 6
FINE = 250.0 / ADVANCE
HALF_WIDTH = 0.45


def polylines(code):
    text = GLYPHS.get(chr(code), "")
    lines = []
    for part in text.split(";"):
        pts = [tuple(int(v) for v in p.split(",")) for p in part.split()]
        if pts:
            assert len(pts) >= 2, chr(code)
            lines.append(pts)
    return lines


def stroke_commands(code):
    cmds = []
    for line in polylines(code):
        for i, (x, y) in enumerate(line):
            op = 1 if i == 0 else (3 if i == len(line) - 1 else 2)
            cmds.append((op, x, y))
    cmds.append((4, ADVANCE, 0))
    return cmds


def bars(code):
    """Every segment as the four corners of a bar, lengthened at both ends
    so that joints are covered."""
    out = []
    for line in polylines(code):
        for (x0, y0), (x1, y1) in zip(line, line[1:]):
            dx, dy = x1 - x0, y1 - y0
            length = math.hypot(dx, dy)
            ux, uy = dx / length, dy / length
            nx, ny = -uy * HALF_WIDTH, ux * HALF_WIDTH
            ex, ey = ux * HALF_WIDTH, uy * HALF_WIDTH
            a = (x0 - ex, y0 - ey)
            b = (x1 + ex, y1 + ey)
            corner = lambda p, s: (round((p[0] + s * nx) * FINE), round((p[1] + s * ny) * FINE))
            out.append((corner(a, 1), corner(a, -1), corner(b, 1), corner(b, -1)))
    return out


def outline_commands(code):
    cmds = []
    for p0, p1, p2, p3 in bars(code):
        # Around the bar; the drawing closes the loop.
        cmds += [(1,) + p0, (2,) + p2, (2,) + p3, (3,) + p1]
    cmds.append((4, 250, 0))
    return cmds


def filled_commands(code):
    cmds = []
    for p0, p1, p2, p3 in bars(code):
        cmds += [(1,) + p0, (2,) + p1, (2,) + p2, (3,) + p3]
    cmds.append((4, 250, 0))
    return cmds


def table(name, codes, make):
    rows = []
    for code in codes:
        cmds = make(code)
        assert len(cmds) <= 256, (name, code)
        flat = [code] + [v for c in cmds for v in c]
        rows.append("    " + ", ".join(str(v) for v in flat) + ",")
    rows.append("    256,")
    return "extern const int %s[] = {\n%s\n};\n" % (name, "\n".join(rows))


def main():
    printable = range(32, 127)
    stroke = [c for c in range(1, 127) if c not in (9, 13)]
    body = [
        "// Generated by tools/make_vs_font_glyphs.py; edit the script, not this file.",
        "",
        '#include "Service/Canvas/VS_FontGlyphs_p.h"',
        "",
        "// One glyph per row, as generated.",
        "// clang-format off",
        table("VS_StrokeFontTable", stroke, stroke_commands),
        table("VS_OutlineFontTable", printable, outline_commands),
        table("VS_FilledFontTable", printable, filled_commands),
    ]
    with open("Service/Canvas/VS_FontGlyphs.cpp", "w") as f:
        f.write("\n".join(body))


if __name__ == "__main__":
    main()
