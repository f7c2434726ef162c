#!/usr/bin/env python3
"""Writes the getting-started guide that Help > User Guide (F1), Help >
Getting Started and the start page's guide button open:
Resources/English.lproj/help/Celvane_Getting_Started.pdf and its copy under
the versioned name "Celvane 8 Getting Started.pdf". A plain PDF 1.4 with the
standard Helvetica faces, so it needs no fonts embedded and no tools."""

import os
import sys
import zlib

TITLE = "Getting Started with Celvane"

# (heading, paragraphs); a paragraph starting with "- " is a list item.
SECTIONS = [
    ("Welcome", [
        "Celvane is a program for 2-D cartoon animation: you draw frame by frame with vector brushes, "
        "time your drawings in the exposure sheet and the timeline, move them with pegs and bones, "
        "film them with a camera, add sound and lip-sync, and export movies.",
        "This guide walks through a first animation. Every command named here is in the menu bar; "
        "shortcuts are given where there is one.",
    ]),
    ("1. The start page", [
        "When no project is open the start page shows. On its left, name the new project, choose a "
        "preset (or type the camera width, height and frame rate) and press Create. On its right are "
        "the recent projects, with Browse... to open any other, and the tutorials.",
        "File > New (Ctrl+N) makes a project at any time, and File > Open... (Ctrl+O) opens one.",
    ]),
    ("2. Drawing", [
        "A new project opens on its first scene. Element > Add Element > Drawing adds an element to draw "
        "in. Pick a tool from Tools or the drawing tools palette:",
        "- Brush and Pencil draw strokes; Rectangle, Ellipse, Line and Polyline draw shapes.",
        "- Paint fills a closed area with the current colour of the Colour Palette (Window > Colour "
        "Palette); Close Gap closes small openings first.",
        "- Select moves, turns and scales what you drew; Eraser and Cutter take parts away.",
        "Edit > Undo (Ctrl+Z) and Edit > Redo (Ctrl+Shift+Z) step through every change.",
    ]),
    ("3. Frames and timing", [
        "The exposure sheet and the timeline show which drawing each element shows at each frame. Go to the "
        "next frame with Frames > Next Frame (the . key) and draw the next pose; Tools > Onion Skin shows "
        "the drawings before and after in light colours, so the motion can be judged while drawing.",
        "Frames > Exposure sets how long a drawing stays (Set Exposure to 1, 2 or 3 frames), and "
        "Frames > Insert Cells... makes room in the middle of a scene.",
    ]),
    ("4. Moving things without redrawing", [
        "Element > Add Element > Peg adds a peg; an element attached to it follows its position, angle "
        "and scale. Set keyframes with Element > Timeline > Insert Keyframe, and the frames in between are "
        "computed. Element > Function Editor shows the curves between the keys.",
        "Bones (Tools > Bone) bend a drawing like a skeleton, and the camera element frames the scene.",
    ]),
    ("5. Sound and lip-sync", [
        "Element > Import > Sound... puts a sound into the scene at the current frame. Element > Edit "
        "Sound... trims and arranges it. For a talking character, Element > Timeline > Lip-sync... "
        "computes a mouth shape for every frame of a voice.",
    ]),
    ("6. Playing and exporting", [
        "Play > Play Scene plays the current scene in the view; Playback > Loop repeats it. File > "
        "Export... (Ctrl+E) writes a movie or a SWF file, and File > Quick SWF Preview writes and "
        "shows one at once. File > Snapshot... saves the current frame as a picture.",
    ]),
    ("7. Saving", [
        "File > Save (Ctrl+S) keeps the project; File > Save As... (Ctrl+Shift+S) keeps it under a new "
        "name. Drawings kept for later go to the library, which is saved with the project; File > Save "
        "Global Library saves the library shared by all projects.",
    ]),
]

PAGE_W, PAGE_H = 595, 842  # A4 in points
MARGIN = 56
BODY_SIZE, HEAD_SIZE, TITLE_SIZE = 11, 15, 22
LEADING = 1.35

# Helvetica's advance widths (per 1000 units) for the printable ASCII range.
HELVETICA = [278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
             556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
             722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
             278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
             556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584]


def width(text, size, bold=False):
    # Bold faces run about 6 % wider; enough for line breaking.
    w = sum(HELVETICA[ord(c) - 32] if 32 <= ord(c) < 127 else 556 for c in text) * size / 1000.0
    return w * (1.06 if bold else 1.0)


def wrap(text, size, room):
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if width(candidate, size) <= room:
            line = candidate
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def layout():
    """Pages as lists of (font, size, x, y, text)."""
    pages, page = [], []
    y = PAGE_H - MARGIN

    def need(h):
        nonlocal y, page
        if y - h < MARGIN:
            pages.append(page)
            page, y = [], PAGE_H - MARGIN

    need(TITLE_SIZE)
    y -= TITLE_SIZE
    page.append(("F2", TITLE_SIZE, MARGIN, y, TITLE))
    y -= TITLE_SIZE
    room = PAGE_W - 2 * MARGIN
    for heading, paragraphs in SECTIONS:
        need(HEAD_SIZE * 3)
        y -= HEAD_SIZE * 1.2
        page.append(("F2", HEAD_SIZE, MARGIN, y, heading))
        y -= HEAD_SIZE * 0.6
        for text in paragraphs:
            item = text.startswith("- ")
            indent = 14 if item else 0
            lines = wrap(text[2:] if item else text, BODY_SIZE, room - indent)
            for i, line in enumerate(lines):
                need(BODY_SIZE * LEADING)
                y -= BODY_SIZE * LEADING
                if item and i == 0:
                    page.append(("F1", BODY_SIZE, MARGIN + 2, y, "\u2022"))
                page.append(("F1", BODY_SIZE, MARGIN + indent, y, line))
            y -= BODY_SIZE * 0.5
    pages.append(page)
    return pages


def pdf(pages):
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    tree = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for number, page in enumerate(pages, 1):
        ops = []
        for font, size, x, y, text in page:
            ops.append("BT /%s %d Tf %.1f %.1f Td (%s) Tj ET" % (font, size, x, y, escape(text)))
        footer = "%s   %d / %d" % (TITLE, number, len(pages))
        ops.append("BT /F1 8 Tf %.1f %.1f Td (%s) Tj ET" % (MARGIN, MARGIN / 2, escape(footer)))
        data = zlib.compress("\n".join(ops).encode("cp1252"), 9)
        content = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data) + data + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                         "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> >>"
                         % (tree, PAGE_W, PAGE_H, content, regular, bold)).encode()))
    objects[catalog - 1] = ("<< /Type /Catalog /Pages %d 0 R >>" % tree).encode()
    objects[tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                         % (" ".join("%d 0 R" % k for k in kids), len(kids))).encode()
    info = add(("<< /Title (%s) /Producer (Celvane help generator) >>" % escape(TITLE)).encode())
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for index, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % index + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, info, xref))
    return bytes(out)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "English.lproj", "help")
    os.makedirs(folder, exist_ok=True)
    data = pdf(layout())
    for name in ("Celvane_Getting_Started.pdf", "Celvane 8 Getting Started.pdf"):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
