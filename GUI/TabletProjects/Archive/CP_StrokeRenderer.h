#pragma once

// The triangle strips of the companion apps' brush strokes: one segment of a
// centre line, or a tapered run of segments, becomes the vertices (x, y float
// pairs) and colours (r, g, b, a bytes) of a strip, written from the given
// positions. A segment always writes the count its count operation gives
// (circular pen 18 for a dot, else 22; elliptical 34, else 70), so callers
// size their buffers first and then fill them in place. Widths are the
// distance from the centre line to the edge; the pen angle is in radians.
// Each app has its own renderer, and with it its own angle tables.

#include "GUI/TabletProjects/Archive/M_Color.h"

#include <array>
#include <cstdint>

struct CP_TabletApp;
struct CP_WendrelApp;

template <class App>
class CP_StrokeRenderer
{
public:
    using AngleTable16 = std::array<std::array<double, 2>, 16>;
    using AngleTable32 = std::array<std::array<double, 2>, 32>;

    // (cos, sin) of k pi / 8 and of k pi / 16, filled on first use.
    static AngleTable16 const& global_circle();
    static AngleTable32 const& global_ellipse();

    static uint32_t computeNumPointsForSegment(M_Point a, M_Point b);
    static uint32_t computeEllipticalNumPointsForSegment(M_Point a, M_Point b);

    static uint32_t computePointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b, float widthA,
                                            float widthB, M_RGBA colour);
    static uint32_t computePointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b, float width,
                                            M_RGBA colour);
    // Runs over points[0..count]: the width grows from the tip to fullWidth
    // (start) or falls from fullWidth to the tip (end). Over 100 units or
    // more the tip is thinWidth; a shorter run keeps the slope and stops short.
    static uint32_t computeStartPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                 int32_t count, float thinWidth, float fullWidth, M_RGBA colour);
    static uint32_t computeEndPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                               int32_t count, float thinWidth, float fullWidth, M_RGBA colour);

    static uint32_t computeEllipticalPointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b,
                                                      float widthA, float widthB, M_RGBA colour, float ratio,
                                                      float angle);
    static uint32_t computeEllipticalPointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b,
                                                      float width, M_RGBA colour, float ratio, float angle);
    static uint32_t computeEllipticalStartPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                           int32_t count, float thinWidth, float fullWidth,
                                                           M_RGBA colour, float ratio, float angle);
    static uint32_t computeEllipticalEndPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                         int32_t count, float thinWidth, float fullWidth,
                                                         M_RGBA colour, float ratio, float angle);
};
