/*
 * Turns stroke segments into triangle strip vertices, two floats and four colour bytes each, in
 * buffers the caller provides. A single segment goes to the shared geometry with the round or the
 * elliptical angle table. A tapered run goes through st::Run, which hands over each segment with
 * its two end widths and the number of vertices written before it. The compute functions return
 * vertex counts, so a caller can tell where the next piece starts.
 */
#include "GUI/TabletProjects/Archive/M_StrokeRenderer.h"

#include "GUI/TabletProjects/Archive/StrokeTessellation_p.h"

namespace st = stroke_tessellation;

// Sixteen cosine and sine pairs, 22.5 degrees apart. The static is filled on the first call, once
// even if several threads arrive together.
M_StrokeRenderer::AngleTable16 const& M_StrokeRenderer::global_circle()
{
    static AngleTable16 const table = [] {
        AngleTable16 t{};
        st::Fill(t);
        return t;
    }();
    return table;
}

M_StrokeRenderer::AngleTable32 const& M_StrokeRenderer::global_ellipse()
{
    static AngleTable32 const table = [] {
        AngleTable32 t{};
        st::Fill(t);
        return t;
    }();
    return table;
}

// Two distinct points need 22 vertices: a cap of 8 at each end, 4 for the body and the 2 repeated
// ones that link pieces. Equal points need 18, a disc of 16 and the 2 links.
uint32_t M_StrokeRenderer::computeNumPointsForSegment(M_Point a, M_Point b) { return st::CircleCount(a, b); }

// The same sum with whole nibs of 32 vertices: 32 + 4 + 32 + 2 = 70, or 32 + 2 = 34 for equal
// points.
uint32_t M_StrokeRenderer::computeEllipticalNumPointsForSegment(M_Point a, M_Point b) { return st::EllipseCount(a, b); }

// The widths act as radii: 5 puts the edge 5 to either side of the centre line. With equal points
// only widthA is used.
uint32_t M_StrokeRenderer::computePointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b, float widthA,
                                         float widthB, M_RGBA colour)
{
    return st::Circle(global_circle(), vertices, colors, a, b, widthA, widthB, colour);
}

uint32_t M_StrokeRenderer::computePointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b, float width,
                                         M_RGBA colour)
{
    return computePointsForSegment(vertices, colors, a, b, width, width, colour);
}

// count is the number of segments, so points must hold count + 1 entries; zero or less writes
// nothing. Runs shorter than 100 start thicker than thinWidth: for widths 2 and 10 and a length of
// 50 the tip is 10 - 8 * 50 / 100 = 6.
uint32_t M_StrokeRenderer::computeStartPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                              int32_t count, float thinWidth, float fullWidth, M_RGBA colour)
{
    return st::Run(points, count, thinWidth, fullWidth, true, [&](int32_t i, uint32_t at, float wa, float wb) {
        // at counts vertices, so after one segment of 22 the next starts at float 44 and colour
        // byte 88.
        return computePointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa, wb, colour);
    });
}

// The mirror of the start run, from fullWidth down to the tip: segments of 20 and 30 with widths 2
// and 10 go 10, 8.4, 6.
uint32_t M_StrokeRenderer::computeEndPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points, int32_t count,
                                            float thinWidth, float fullWidth, M_RGBA colour)
{
    return st::Run(points, count, thinWidth, fullWidth, false, [&](int32_t i, uint32_t at, float wa, float wb) {
        return computePointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa, wb, colour);
    });
}

// The width is the nib's half length along its own axis and ratio times it the half height, so 10
// and 0.5 give 10 by 5, turned by angle in radians.
uint32_t M_StrokeRenderer::computeEllipticalPointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b,
                                                   float widthA, float widthB, M_RGBA colour, float ratio,
                                                   float angle)
{
    return st::Elliptical(global_ellipse(), vertices, colors, a, b, widthA, widthB, colour, ratio, angle);
}

uint32_t M_StrokeRenderer::computeEllipticalPointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b,
                                                   float width, M_RGBA colour, float ratio, float angle)
{
    return computeEllipticalPointsForSegment(vertices, colors, a, b, width, width, colour, ratio, angle);
}

uint32_t M_StrokeRenderer::computeEllipticalStartPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                        int32_t count, float thinWidth, float fullWidth,
                                                        M_RGBA colour, float ratio, float angle)
{
    return st::Run(points, count, thinWidth, fullWidth, true, [&](int32_t i, uint32_t at, float wa, float wb) {
        return computeEllipticalPointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa,
                                                 wb, colour, ratio, angle);
    });
}

// Tapers as the round end run does; ratio and angle stay the same along the run.
uint32_t M_StrokeRenderer::computeEllipticalEndPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                      int32_t count, float thinWidth, float fullWidth,
                                                      M_RGBA colour, float ratio, float angle)
{
    return st::Run(points, count, thinWidth, fullWidth, false, [&](int32_t i, uint32_t at, float wa, float wb) {
        return computeEllipticalPointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa,
                                                 wb, colour, ratio, angle);
    });
}
