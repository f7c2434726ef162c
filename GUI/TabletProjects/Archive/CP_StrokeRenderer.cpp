/*
 * Gives each companion app its own set of stroke functions, all of which hand the geometry to
 * stroke_tessellation. A round or elliptical segment is written as points into the caller's
 * arrays, two floats per vertex and four bytes per colour. The start and end functions let st::Run
 * walk a list of points and call back into the segment functions. The angle tables are built on
 * first use and shared by later calls for the same app.
 */
#include "GUI/TabletProjects/Archive/CP_StrokeRenderer.h"

#include "GUI/TabletProjects/Archive/StrokeTessellation_p.h"

namespace st = stroke_tessellation;

template <class App>
typename CP_StrokeRenderer<App>::AngleTable16 const& CP_StrokeRenderer<App>::global_circle()
{
    // A static inside a template member, so each App has its own table. The language runs the
    // initialiser once, even when several threads arrive together, and the returned reference
    // stays valid until the program exits.
    static AngleTable16 const table = [] {
        AngleTable16 t{};
        st::Fill(t);
        return t;
    }();
    return table;
}

template <class App>
typename CP_StrokeRenderer<App>::AngleTable32 const& CP_StrokeRenderer<App>::global_ellipse()
{
    // Kept apart from the circle's table because st::Elliptical is given an AngleTable32 where
    // st::Circle is given an AngleTable16.
    static AngleTable32 const table = [] {
        AngleTable32 t{};
        st::Fill(t);
        return t;
    }();
    return table;
}

// The count is worked out from the two end points alone; no width is passed in.
template <class App>
uint32_t CP_StrokeRenderer<App>::computeNumPointsForSegment(M_Point a, M_Point b) { return st::CircleCount(a, b); }

// As for circles, the end points decide; neither the ratio nor the angle is passed in.
template <class App>
uint32_t CP_StrokeRenderer<App>::computeEllipticalNumPointsForSegment(M_Point a, M_Point b) { return st::EllipseCount(a, b); }

template <class App>
uint32_t CP_StrokeRenderer<App>::computePointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b, float widthA,
                                         float widthB, M_RGBA colour)
{
    return st::Circle(global_circle(), vertices, colors, a, b, widthA, widthB, colour);
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computePointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b, float width,
                                         M_RGBA colour)
{
    // Equal widths at both ends select the tapering overload above, so constant and tapering
    // segments share one path to st::Circle.
    return computePointsForSegment(vertices, colors, a, b, width, width, colour);
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computeStartPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                              int32_t count, float thinWidth, float fullWidth, M_RGBA colour)
{
    // Run supplies the segment index, the offset in points at which to write, and the widths at
    // both ends. An offset of 10 points becomes 20 floats into `vertices` and 40 bytes into
    // `colors`. The callback reads points[i + 1], so i may go no further than count - 2. Its
    // return value tells Run how many points the segment took.
    return st::Run(points, count, thinWidth, fullWidth, true, [&](int32_t i, uint32_t at, float wa, float wb) {
        return computePointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa, wb, colour);
    });
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computeEndPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points, int32_t count,
                                            float thinWidth, float fullWidth, M_RGBA colour)
{
    // The `false` is the one difference from the start version; the offsets and the callback work
    // the same way.
    return st::Run(points, count, thinWidth, fullWidth, false, [&](int32_t i, uint32_t at, float wa, float wb) {
        return computePointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa, wb, colour);
    });
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computeEllipticalPointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b,
                                                   float widthA, float widthB, M_RGBA colour, float ratio,
                                                   float angle)
{
    // Ratio and angle are handed on unchanged, so their units and limits are those of
    // st::Elliptical.
    return st::Elliptical(global_ellipse(), vertices, colors, a, b, widthA, widthB, colour, ratio, angle);
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computeEllipticalPointsForSegment(float* vertices, uint8_t* colors, M_Point a, M_Point b,
                                                   float width, M_RGBA colour, float ratio, float angle)
{
    return computeEllipticalPointsForSegment(vertices, colors, a, b, width, width, colour, ratio, angle);
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computeEllipticalStartPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                        int32_t count, float thinWidth, float fullWidth,
                                                        M_RGBA colour, float ratio, float angle)
{
    // Thickness may change from segment to segment through wa and wb, while the captured ratio and
    // angle stay the same for the whole run.
    return st::Run(points, count, thinWidth, fullWidth, true, [&](int32_t i, uint32_t at, float wa, float wb) {
        return computeEllipticalPointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa,
                                                 wb, colour, ratio, angle);
    });
}

template <class App>
uint32_t CP_StrokeRenderer<App>::computeEllipticalEndPointsForSegment(float* vertices, uint8_t* colors, M_Point const* points,
                                                      int32_t count, float thinWidth, float fullWidth,
                                                      M_RGBA colour, float ratio, float angle)
{
    return st::Run(points, count, thinWidth, fullWidth, false, [&](int32_t i, uint32_t at, float wa, float wb) {
        // An offset of 6 points lands 12 floats and 24 bytes in. Scaling both arrays from the same
        // offset keeps each vertex in step with its colour.
        return computeEllipticalPointsForSegment(vertices + 2 * at, colors + 4 * at, points[i], points[i + 1], wa,
                                                 wb, colour, ratio, angle);
    });
}

// The member definitions live in this source file, so other files can link just the apps
// instantiated here. A further app needs its own line, placed after the definitions so that they
// are all included.
template class CP_StrokeRenderer<CP_TabletApp>;
template class CP_StrokeRenderer<CP_WendrelApp>;
