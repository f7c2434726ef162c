#pragma once

// The reference tracer of the vectoriser's tests and benchmarks: libpotrace
// run in-process on an ink mask, its curves filled back into pixels, and the
// strokes of a vectorised drawing filled the same way, so two traces of one
// picture compare as coverage.

#include <QImage>

#include <vector>

class GR_StrokeData;

namespace PotraceTrace {

// One byte a pixel, row 0 at the top: non-zero is ink.
struct Mask
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> ink;
    bool At(int x, int y) const { return ink[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
};

// Traces the mask; the number of closed curves it gave, -1 on failure.
// With raster, its curves filled at the mask's size (8-bit grey, 0 ink,
// antialiased).
int Trace(Mask const& mask, QImage* raster);

// Strokes in the vectoriser's model units (the picture 5000 units wide and
// centred on the origin, y up) filled even-odd at the picture's size,
// antialiased.
QImage FillStrokes(std::vector<GR_StrokeData const*> const& strokes, int width, int height);

// Ink both cover over ink either covers, by area (1 when neither has ink).
double Overlap(QImage const& a, QImage const& b);

} // namespace PotraceTrace
