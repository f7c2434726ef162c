#pragma once

// Narrow point-level access to paths for the fitting, smoothing and tracing
// code of this folder. Not included outside Service/Geometry. Points set
// here are checked like every other point that enters a path.

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"

class GR_PathAccess
{
public:
    static int PointCount(GR_BezierPath2d const& path);
    static GR_Point2d Point(GR_BezierPath2d const& path, int i);
    // Replaces point i; a non-finite point is refused (false, path unchanged).
    static bool SetPoint(GR_BezierPath2d& path, int i, GR_Point2d const& p);
    static int KnotCount(GR_BezierPath2d const& path);
    static int KnotIndex(GR_BezierPath2d const& path, int k);
    // Appends p as a new segment end (a polyline vertex); false when the path
    // is full or p is not finite.
    static bool AppendVertex(GR_BezierPath2d& path, GR_Point2d const& p);
    static bool AppendCubic(GR_BezierPath2d& path, GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& p2,
                            GR_Point2d const& p3);
    static void Clear(GR_BezierPath2d& path);
};
