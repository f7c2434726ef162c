#pragma once

// Small point arithmetic shared by the curve code of this folder.

#include "Service/Geometry/GR_Point2d.h"

// The point a fraction t of the way from a to b.
inline GR_Point2d GR_Lerp(const GR_Point2d& a, const GR_Point2d& b, double t)
{
    return GR_Point2d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}
