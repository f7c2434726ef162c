#pragma once

// Products of model geometry with the canvas layer's 4x4 matrix. They live
// with the geometry, which builds canvas objects, so the canvas layer itself
// needs nothing of the geometry.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"

struct UT_Point;

// A path with every point mapped through the canvas matrix; index form, same
// knots.
GR_BezierPath2d operator*(const GR_BezierPath2d& path, const VS_Matrix& m);
// The image of a model vector taken as the point (x, y, 0), in doubles.
GR_Vector2d operator*(const VS_Matrix& m, const GR_Vector2d& v);
// The image of a device point, in doubles.
GR_Vector2d operator*(const VS_Matrix& m, const UT_Point& p);
