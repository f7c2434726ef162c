#!/usr/bin/env python3
"""Writes the companion-app archive fixtures of the tests and fuzz seeds.

Run from anywhere: python3 tools/companion_archives/make_fixtures.py
It rewrites the files under GUI/TabletProjects/Archive/tests/data and the
fuzz seeds; the damaged files are made from the sound ones here too.

The container is Python's own binary property-list writer (plistlib,
FMT_BINARY with plistlib.UID), independent of our reader. On top of it this
script lays out keyed archives the way the platform's keyed archiver does:

  top dictionary
    "$archiver": "NSKeyedArchiver"
    "$version":  100000
    "$top":      {"root": UID(n)}
    "$objects":  ["$null", ...every archived object...]

  object table entries
    a record          {"$class": UID(c), key: value, ...}
    a class           {"$classname": "Name", "$classes": ["Name", ..., "NSObject"]}
                      (one entry per class name, shared by its records)
    a string object   a plain string
    a number object   a plain integer, real or boolean
    a data object     plain bytes
    an array          {"$class": UID(NSArray class), "NS.objects": [UID, ...]}

  record values
    encodeObject:forKey:        UID of the object's table entry (UID(0) is nil)
    encodeInt32:forKey:         an integer, inline
    encodeFloat:forKey:         a real, inline
    encodeBool:forKey:          a boolean, inline
    encodeBytes:length:forKey:  bytes, inline
    encodeCGPoint:forKey:       the string "{x, y}", inline
    encodeCGRect:forKey:        the string "{{x, y}, {w, h}}", inline
    encodeDataObject:           the data as an object (a UID to its bytes) under the
                                key "NS.data" (our reader also takes inline bytes there,
                                or under "$0")
  Colours (M_RGB, M_RGBA) are encodeInt32 integers r + 256 g + 65536 b
  (+ 16777216 a).

No real archive of either app could be had, so these are the only ones.
"""

import os
import plistlib
import random
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "GUI", "TabletProjects", "Archive", "tests", "data")
FUZZ = os.path.join(ROOT, "fuzz")


# ---- keyed-archive layout --------------------------------------------------

class Rec:
    """A record of a class with its keyed values in coding order."""

    def __init__(self, classname, values, superclasses=("NSObject",)):
        self.classname = classname
        self.classes = [classname] + list(superclasses)
        self.values = values


class Obj:
    """A value coded with encodeObject:forKey: (a UID into the table)."""

    def __init__(self, value):
        self.value = value


class Arr:
    """An NSArray of objects (each element an object of the table)."""

    def __init__(self, items):
        self.items = items


class Pt:
    def __init__(self, x, y):
        self.x, self.y = x, y


class Rc:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h


def num(v):
    return ("%.6f" % v).rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


class Archiver:
    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}

    def cls(self, name, chain):
        if name not in self.classes:
            self.objects.append({"$classname": name, "$classes": list(chain)})
            self.classes[name] = len(self.objects) - 1
        return plistlib.UID(self.classes[name])

    def obj(self, v):
        """The table entry of an object value; returns its UID."""
        if v is None:
            return plistlib.UID(0)
        if isinstance(v, Arr):
            d = {}
            self.objects.append(d)
            uid = len(self.objects) - 1
            d["$class"] = self.cls("NSArray", ["NSArray", "NSObject"])
            d["NS.objects"] = [self.obj(i) for i in v.items]
            return plistlib.UID(uid)
        if isinstance(v, Rec):
            d = {}
            self.objects.append(d)
            uid = len(self.objects) - 1
            d["$class"] = self.cls(v.classname, v.classes)
            for key, value in v.values:
                d[key] = self.inline(value)
            return plistlib.UID(uid)
        if isinstance(v, (str, bytes, bool, int, float)):
            self.objects.append(v)
            return plistlib.UID(len(self.objects) - 1)
        raise TypeError(v)

    def inline(self, v):
        if isinstance(v, Obj):
            return self.obj(v.value)
        if isinstance(v, Pt):
            return "{%s, %s}" % (num(v.x), num(v.y))
        if isinstance(v, Rc):
            return "{{%s, %s}, {%s, %s}}" % (num(v.x), num(v.y), num(v.w), num(v.h))
        if isinstance(v, plistlib.UID):
            return v
        if isinstance(v, (bool, int, float, bytes, str)):
            return v
        raise TypeError(v)

    def archive(self, root):
        uid = self.obj(root)
        return plistlib.dumps({"$archiver": "NSKeyedArchiver", "$version": 100000,
                               "$top": {"root": uid}, "$objects": self.objects},
                              fmt=plistlib.FMT_BINARY, sort_keys=False)


def archive(root):
    return Archiver().archive(root)


# ---- model records ----------------------------------------------------------

def rgb(r, g, b):
    return r + 256 * g + 65536 * b


def points(pts):
    return b"".join(struct.pack("<ff", x, y) for x, y in pts)


def stroke(kind, pts, colour, width, **extra):
    values = [("p", points(pts)), ("c", colour), ("w", float(width))]
    for key in ("hwr", "angle", "minw"):
        if key in extra:
            values.append((key, float(extra[key])))
    return Rec(kind, values)


def bucket(contours, colour, parent=0, flat=False, numverts=None):
    values = []
    if numverts is not None:
        values.append(("numverts", numverts))
    if flat:
        values.append(("contours", Obj(Arr([Arr([float(c) for p in cont for c in p]) for cont in contours]))))
    else:
        values.append(("newcontours", Obj(Arr([Arr([Rec("HWPI_CGPoint", [("cgX", float(x)), ("cgY", float(y))])
                                                    for x, y in cont]) for cont in contours]))))
    values.append(("parent", parent))
    values.append(("colour", colour))
    return Rec("HWPI_M_PaintBucket", values)


def png(w, h, rgba):
    """An RGBA PNG of one colour."""
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def background(cls, w, h, data):
    return Rec(cls, [("width", w), ("height", h), ("NS.data", Obj(data))])


def drawing(graphics, background_layer=None, push=None, eraser=None, drawing_id=None, modif=None, paint=None):
    values = []
    if background_layer is not None:
        values.append(("background", Obj(background_layer)))
    values.append(("graphic", Obj(Arr(graphics))))
    if push is not None:
        values.append(("pushOrder", Obj(Arr(list(push)))))
    if eraser is not None:
        values.append(("lastEraserStrokeId", eraser))
    if drawing_id is not None:
        values.append(("drawingId", drawing_id))
    if modif is not None:
        values.append(("modif", Obj(Rec("HWPI_M_ModifCount", [("count", modif)]))))
    if paint is not None:
        values.append(("paint", Obj(Arr(paint))))
    return Rec("HWPI_M_Drawing", values)


def project(positions, name=None, pid=None, next_id=None, position=0, layer=0):
    values = [("drawings", Obj(Arr([Arr(layers) for layers in positions]))),
              ("currentPosition", position), ("currentLayer", layer)]
    if name is not None:
        values.append(("name", Obj(name)))
    if pid is not None:
        values.append(("id", Obj(pid)))
    if next_id is not None:
        values.append(("drawingId", next_id))
    return Rec("HWPI_M_Project", values)


RED, BLUE, GREEN, BLACK = rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 160, 0), rgb(0, 0, 0)
UUID = bytes(range(16))


def three_positions():
    """Three positions of two layers: a red horizontal line through the
    origin below a blue vertical one, each position's lines a little longer."""
    positions = []
    for i in range(3):
        reach = 60.0 + 20.0 * i
        bottom = drawing([stroke("HWPI_M_BrushStroke", [(-reach, 0.0), (reach, 0.0)], RED, 4.0)])
        top = drawing([stroke("HWPI_M_BrushStroke", [(0.0, -reach), (0.0, reach)], BLUE, 4.0)])
        positions.append([bottom, top])
    return project(positions)


def kinds():
    """Every graphic kind in one drawing, with stored ids and counters."""
    square = [(-20.0, -20.0), (20.0, -20.0), (20.0, 20.0), (-20.0, 20.0)]
    hole = [(-5.0, -5.0), (5.0, -5.0), (5.0, 5.0), (-5.0, 5.0)]
    graphics = [
        bucket([square, hole], GREEN),
        stroke("HWPI_M_BrushStroke", [(-30.0, 10.0), (30.0, 10.0)], RED, 3.0),
        stroke("HWPI_M_EllipticalBrushStroke", [(-30.0, 0.0), (30.0, 0.0)], BLUE, 6.0, hwr=0.5, angle=0.25),
        stroke("HWPI_M_FeatherBrushStroke", [(-30.0, -10.0), (0.0, -12.0), (30.0, -10.0)], BLACK, 8.0, minw=1.0),
        stroke("HWPI_M_EllipticalFeatherBrushStroke", [(-30.0, -20.0), (30.0, -20.0)], RED, 5.0,
               hwr=0.3, angle=1.0, minw=0.5),
        stroke("HWPI_M_EraserStroke", [(0.0, -40.0), (0.0, 40.0)], BLACK, 2.0),
    ]
    d = drawing(graphics, push=[False, False, True], eraser=5, drawing_id=77, modif=4,
                paint=[stroke("HWPI_M_BrushStroke", [(0.0, 0.0), (1.0, 1.0)], RED, 1.0)])
    return project([[d, drawing([], drawing_id=77, modif=4)]], name="Kinds", pid=UUID, next_id=500,
                   position=0, layer=1)


def defaults():
    """Absent keys everywhere: strokes without "p" or with a cut one, a
    bucket in the flat "contours" form with an odd array, "numverts" 0."""
    flat_odd = Rec("HWPI_M_PaintBucket", [
        ("contours", Obj(Arr([Arr([0.0, 0.0, 10.0, 0.0, 10.0, 10.0, 3.0])]))),
        ("colour", RED)])
    no_points = Rec("HWPI_M_BrushStroke", [("c", RED), ("w", 2.0)])
    cut = Rec("HWPI_M_BrushStroke", [("p", points([(1.0, 2.0)]) + b"\x00\x00\x80\x3f"), ("c", BLUE)])
    tri = [(0.0, 0.0), (10.0, 0.0), (0.0, 10.0)]
    zero = bucket([tri], GREEN, numverts=0)
    return project([[drawing([no_points, cut, flat_odd, zero])], [drawing([])], [drawing([]), drawing([])]])


def contours_forms(flat):
    square = [(0.0, 0.0), (40.0, 0.0), (40.0, 30.0), (0.0, 30.0)]
    hole = [(10.0, 10.0), (20.0, 10.0), (20.0, 20.0), (10.0, 20.0)]
    return project([[drawing([bucket([square, hole], GREEN, flat=flat)])]])


def backgrounds():
    """Position 0: two layers with images; position 1: a layer whose stored
    size disagrees with its PNG and one claiming more than the bound."""
    red = png(4, 2, (255, 0, 0, 255))
    blue = png(2, 3, (0, 0, 255, 128))
    bad = [background("UI_BackgroundImageLayer", 5, 5, red),
           background("UI_BackgroundImageLayer", 100000, 100000, red)]
    return project([
        [drawing([], background_layer=background("UI_BackgroundImageLayer", 4, 2, red)),
         drawing([], background_layer=background("UI_BackgroundImageLayer", 2, 3, blue))],
        [drawing([], background_layer=bad[0]), drawing([], background_layer=bad[1])],
    ])


def bad_indexes():
    tri = [(0.0, 0.0), (10.0, 0.0), (0.0, 10.0)]
    return project([[drawing([bucket([tri], RED, parent=-1), bucket([tri], RED, parent=3),
                              stroke("HWPI_M_BrushStroke", [(0.0, 0.0), (5.0, 5.0)], RED, 1.0)], eraser=99)]],
                   layer=7)


def text(string, font, size, lower_left, top_right, align=0, colour=BLUE, layer=0):
    return Rec("HWPI_M_Text", [("textString", Obj(string)), ("color", colour), ("fontSize", float(size)),
                               ("fontName", Obj(font)), ("layerId", layer), ("align", align),
                               ("frame", Rc(100, 100, 200, 50)), ("lowerLeft", Pt(*lower_left)),
                               ("topRight", Pt(*top_right))])


def texts():
    """Position 0: a text on each layer (one aligned 5), a background on the
    first; position 1: a stroke and no text."""
    red = png(4, 2, (255, 0, 0, 255))
    return project([
        [drawing([text("Hello", "Fake Sans", 40, (-50.0, 20.0), (50.0, 60.0), align=1)],
                 background_layer=background("UI_BackgroundImageLayer", 4, 2, red)),
         drawing([stroke("HWPI_M_BrushStroke", [(0.0, 0.0), (5.0, 5.0)], RED, 1.0),
                  text("Caf\u00e9", "No Such Family", 400, (10.0, -30.0), (90.0, 10.0), align=5, layer=1)])],
        [drawing([stroke("HWPI_M_BrushStroke", [(0.0, 0.0), (5.0, 5.0)], RED, 1.0)]), drawing([])],
    ])


# ---- Wendrel ----------------------------------------------------------------

def w_stroke(kind, pts, colour, width, **extra):
    r = stroke(kind, pts, colour, width, **extra)
    return r


def w_drawing(graphics, background_layer=None, push=None):
    values = []
    if background_layer is not None:
        values.append(("background", Obj(background_layer)))
    values.append(("graphic", Obj(Arr(graphics))))
    if push is not None:
        values.append(("pushOrder", Obj(Arr(list(push)))))
    return Rec("M_Drawing", values)


def w_project(drawings, name=None, pid=None, current=0):
    values = [("drawings", Obj(Arr(drawings))), ("current", current)]
    if name is not None:
        values.append(("name", Obj(name)))
    if pid is not None:
        values.append(("id", Obj(pid)))
    return Rec("M_Project", values)


def wendrel_three():
    """Three drawings: black lines crossed by a white-painting eraser, an
    elliptical and a feathered stroke, and one with a background image."""
    d0 = w_drawing([w_stroke("M_BrushStroke", [(-50.0, 0.0), (50.0, 0.0)], BLACK, 10.0),
                    w_stroke("M_EraserStroke", [(0.0, -40.0), (0.0, 40.0)], RED, 6.0),
                    w_stroke("M_BrushStroke", [(-50.0, 20.0), (50.0, 20.0)], RED, 4.0)],
                   push=[False, False, False])
    d1 = w_drawing([w_stroke("M_EllipticalBrushStroke", [(-40.0, 0.0), (40.0, 0.0)], BLUE, 8.0, hwr=0.5, angle=0.3),
                    w_stroke("M_FeatherBrushStroke", [(-40.0, -20.0), (0.0, -25.0), (40.0, -20.0)], GREEN, 6.0,
                             minw=1.0),
                    w_stroke("M_EllipticalFeatherBrushStroke", [(-40.0, 20.0), (40.0, 20.0)], RED, 6.0,
                             hwr=0.4, angle=0.2, minw=1.0)])
    d2 = w_drawing([w_stroke("M_BrushStroke", [(0.0, -30.0), (0.0, 30.0)], GREEN, 5.0)],
                   background_layer=background("M_BackgroundImageLayer", 4, 2, png(4, 2, (0, 255, 0, 255))))
    return w_project([d0, d1, d2], name="Wendrel three", pid=UUID, current=1)


# ---- damaged files ----------------------------------------------------------

def truncated(data):
    return data[: len(data) // 2]


def bad_offsets(data):
    """Every offset of the table points past the end of the file."""
    offset_size = data[-26]
    count = struct.unpack(">Q", data[-24:-16])[0]
    table = struct.unpack(">Q", data[-8:])[0]
    out = bytearray(data)
    for i in range(count):
        at = table + i * offset_size
        out[at:at + offset_size] = (len(data) + 100 + i).to_bytes(offset_size, "big")
    return bytes(out)


def container_loop():
    """A bplist00 whose top array contains itself (plistlib cannot write one)."""
    objects = b"\xa1\x00"  # an array of one element: object 0, itself
    body = b"bplist00" + objects
    table = bytes([8])
    trailer = bytes(6) + bytes([1, 1]) + struct.pack(">QQQ", 1, 0, len(body))
    return body + table + trailer


def record_loop():
    """A drawing whose graphic array holds the drawing itself."""
    objects = ["$null",
               {"$class": plistlib.UID(3), "drawings": plistlib.UID(2)},
               {"$class": plistlib.UID(4), "NS.objects": [plistlib.UID(5)]},
               {"$classname": "HWPI_M_Project", "$classes": ["HWPI_M_Project", "NSObject"]},
               {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]},
               {"$class": plistlib.UID(4), "NS.objects": [plistlib.UID(6)]},
               {"$class": plistlib.UID(7), "graphic": plistlib.UID(8)},
               {"$classname": "HWPI_M_Drawing", "$classes": ["HWPI_M_Drawing", "NSObject"]},
               {"$class": plistlib.UID(4), "NS.objects": [plistlib.UID(6)]}]
    return plistlib.dumps({"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": plistlib.UID(1)},
                           "$objects": objects}, fmt=plistlib.FMT_BINARY, sort_keys=False)


def unknown_class():
    return archive(project([[drawing([Rec("HWPI_M_Sticker", [("p", b"")])])]]))


def not_a_project():
    return archive(Arr(["not", "a", "project"]))


def empty_position():
    return archive(project([[drawing([])], []]))


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def random_tree(rng, depth=0):
    pick = rng.randrange(9 if depth < 4 else 5)
    if pick == 0:
        return rng.randrange(-2 ** 40, 2 ** 40)
    if pick == 1:
        return rng.random() * 1000
    if pick == 2:
        return "".join(rng.choice("abcé✓𝄞") for _ in range(rng.randrange(6)))
    if pick == 3:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(12)))
    if pick == 4:
        return plistlib.UID(rng.randrange(300))
    if pick in (5, 6):
        return [random_tree(rng, depth + 1) for _ in range(rng.randrange(5))]
    return {"k%d" % i: random_tree(rng, depth + 1) for i in range(rng.randrange(5))}


def main():
    sound = {
        "three-positions.hwpi": archive(three_positions()),
        "kinds.hwpi": archive(kinds()),
        "defaults.hwpi": archive(defaults()),
        "contours-flat.hwpi": archive(contours_forms(True)),
        "contours-points.hwpi": archive(contours_forms(False)),
        "backgrounds.hwpi": archive(backgrounds()),
        "bad-indexes.hwpi": archive(bad_indexes()),
        "texts.hwpi": archive(texts()),
        "wendrel-three.wdk": archive(wendrel_three()),
    }
    damaged = {
        "truncated.hwpi": truncated(sound["kinds.hwpi"]),
        "bad-offsets.hwpi": bad_offsets(sound["kinds.hwpi"]),
        "container-loop.hwpi": container_loop(),
        "record-loop.hwpi": record_loop(),
        "unknown-class.hwpi": unknown_class(),
        "not-a-project.hwpi": not_a_project(),
        "empty-position.hwpi": empty_position(),
        "not-an-archive.hwpi": plistlib.dumps({"hello": "world"}, fmt=plistlib.FMT_BINARY),
        "truncated.wdk": truncated(sound["wendrel-three.wdk"]),
    }
    for name, data in list(sound.items()) + list(damaged.items()):
        write(DATA, name, data)

    seeds = {**sound, **damaged}
    for name, data in seeds.items():
        if name.endswith(".hwpi"):
            write(os.path.join(FUZZ, "tablet_project", "seeds"), name, data)
        else:
            write(os.path.join(FUZZ, "wendrel_project", "seeds"), name, data)
        write(os.path.join(FUZZ, "keyed_archive", "seeds"), name, data)
        write(os.path.join(FUZZ, "binary_plist", "seeds"), name, data)
    rng = random.Random(103)
    for i in range(6):
        write(os.path.join(FUZZ, "binary_plist", "seeds"), "random-tree-%d" % i,
              plistlib.dumps(random_tree(rng), fmt=plistlib.FMT_BINARY))


if __name__ == "__main__":
    main()
