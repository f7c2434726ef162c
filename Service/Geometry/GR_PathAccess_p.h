#pragma once

// Narrow point-level access to paths for the fitting, smoothing and tracing
// code of this folder. Not included outside Service/Geometry.

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"

namespace GR_PathAccess {
int PointCount(GR_BezierPath2d const& path);
GR_Point2d Point(GR_BezierPath2d const& path, int i);
void SetPoint(GR_BezierPath2d& path, int i, GR_Point2d const& p);
int KnotCount(GR_BezierPath2d const& path);
int KnotIndex(GR_BezierPath2d const& path, int k);
// Appends p as a new segment end (a polyline vertex); false when the path
// is full.
bool AppendVertex(GR_BezierPath2d& path, GR_Point2d const& p);
bool AppendCubic(GR_BezierPath2d& path, GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& p2,
                 GR_Point2d const& p3);
void Clear(GR_BezierPath2d& path);

} // namespace GR_PathAccess
