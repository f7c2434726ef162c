#!/usr/bin/env python3
"""Writes the colour panel's skin pictures into
Resources/Styles/Default_mac/colorPalette/: the spectrum strip the
favourite pots sample from, its indicator, the pot pictures, and the
flying preview's bubble with the mask its colour shows through. Run from
the source root; the pictures are committed."""

import colorsys
import os
import struct
import zlib

OUT = os.path.join("Resources", "Styles", "Default_mac", "colorPalette")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def spectrum(x, y, width=204, height=49, greys=12):
    # Hues across (192 columns, so the pure and half hues fall on whole
    # columns), white to the pure hue (the middle row) to black down; a
    # grey ramp at the right end so that black and white are there exactly.
    if x >= width - greys:
        v = round(255 * (1 - y / (height - 1)))
        return (v, v, v, 255)
    hue = x / (width - greys)
    middle = (height - 1) / 2
    if y <= middle:
        r, g, b = colorsys.hsv_to_rgb(hue, y / middle, 1.0)
    else:
        r, g, b = colorsys.hsv_to_rgb(hue, 1.0, 1 - (y - middle) / (height - 1 - middle))
    return (round(r * 255), round(g * 255), round(b * 255), 255)


def ring(inner, outer, colour, size):
    c = (size - 1) / 2

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        return colour if inner <= d <= outer else (0, 0, 0, 0)

    return pixel


def picker_icon(x, y):
    # A hue wheel: the colour panel's button that opens the picker.
    dx, dy = x - 7.5, y - 7.5
    r = (dx * dx + dy * dy) ** 0.5
    if r > 7.0:
        return (0, 0, 0, 0)
    if r > 6.0:
        return (60, 60, 60, 255)
    import math
    h = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
    red, green, blue = colorsys.hsv_to_rgb(h, min(1.0, r / 6.0), 1.0)
    return (round(red * 255), round(green * 255), round(blue * 255), 255)


def names_icon(with_text):
    # Three swatches, each with a name line beside it, or a grid of nine.
    hues = [(220, 40, 40, 255), (40, 160, 60, 255), (40, 90, 220, 255)]

    def pixel(x, y):
        row = y // 5
        if row > 2 or y % 5 == 4:
            return (0, 0, 0, 0)
        if with_text:
            if x < 4:
                return hues[row]
            if 6 <= x < 15 and y % 5 in (1, 2):
                return (70, 70, 70, 255)
            return (0, 0, 0, 0)
        col = x // 5
        if col > 2 or x % 5 == 4:
            return (0, 0, 0, 0)
        return hues[(row + col) % 3]

    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "spectrum.png"), 204, 49, spectrum)
    write_png(os.path.join(OUT, "ColorPickerSamplingIndicator.png"), 9, 9, ring(2.5, 4.0, (255, 255, 255, 255), 9))
    write_png(os.path.join(OUT, "favoritePot.png"), 24, 24, ring(9.0, 11.0, (90, 90, 90, 255), 24))
    write_png(os.path.join(OUT, "favoritePotSelected.png"), 24, 24, ring(8.0, 11.5, (20, 110, 230, 255), 24))
    write_png(os.path.join(OUT, "favoritePotMask.png"), 24, 24, ring(0.0, 10.0, (0, 0, 0, 255), 24))
    write_png(os.path.join(OUT, "colorPreviewBackground.png"), 40, 40, ring(15.0, 19.0, (70, 70, 70, 255), 40))
    write_png(os.path.join(OUT, "colorPreviewMask.png"), 40, 40, ring(0.0, 15.5, (0, 0, 0, 255), 40))
    icons = os.path.join("Resources", "icons")
    write_png(os.path.join(icons, "Show_Picker.png"), 16, 16, picker_icon)
    # The button shows what a click gives: names hidden shows the grid.
    write_png(os.path.join(icons, "hide_color_text.png"), 16, 16, names_icon(False))
    write_png(os.path.join(icons, "show_color_text.png"), 16, 16, names_icon(True))


if __name__ == "__main__":
    main()
