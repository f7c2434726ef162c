/*
 * Maps paths, vectors and device points by handing their x and y to the matrix's own transform
 * functions.
 */
#include "Service/Geometry/GR_CanvasTransforms.h"

#include "Service/UtilitiesSrv/UT_Point.h"

GR_BezierPath2d operator*(const GR_BezierPath2d& path, const VS_Matrix& m)
{
    return path.Transformed([&m](const GR_Point2d& p) {
        GR_Point2d r;
        m.TransformVector2D(p.x, p.y, &r.x, &r.y);
        return r;
    });
}

GR_Vector2d operator*(const VS_Matrix& m, const GR_Vector2d& v)
{
    // The components are narrowed to float first, so the doubles returned carry single precision
    // only.
    const VS_Vector r = m.TransformVector(VS_Vector{float(v.x), float(v.y), 0.0f});
    return GR_Vector2d(r.x, r.y);
}

GR_Vector2d operator*(const VS_Matrix& m, const UT_Point& p)
{
    const VS_Vector r = m.TransformVector(VS_Vector{float(p.x), float(p.y), 0.0f});
    return GR_Vector2d(r.x, r.y);
}
