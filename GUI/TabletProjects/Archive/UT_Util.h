#pragma once

// Segment and rectangle tests of the tablet-app model's hit tests, in
// 32-bit float arithmetic.

#include "GUI/TabletProjects/Archive/M_Types.h"

struct UT_Util
{
    // Strictly inside: x < px < x + w and y < py < y + h.
    static bool rectConstrainPoint(const M_Rect& r, M_Point p);
    // Segments AB and CD meet; parallel and collinear ones never do.
    static bool intersect2Lines(M_Point a, M_Point b, M_Point c, M_Point d);
    // Touching edges count.
    static bool rectangleIntersectRectangle(const M_Rect& r1, const M_Rect& r2);
    // The segment crosses a side, or lies strictly inside.
    static bool lineIntersectRectangle(const M_Rect& r, M_Point p1, M_Point p2);
};
