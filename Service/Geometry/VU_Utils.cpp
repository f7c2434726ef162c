/*
 * Carries 2-D geometry through single-precision canvas matrices by transforming sample points and
 * rebuilding a double-precision box or affine matrix from their images.
 */
#include "Service/Geometry/VU_Utils.h"

#include "Service/Canvas/VS_Matrix.h"

#include <algorithm>

GR_Box2d VU_Utils::TransformBox(GR_Box2d const& box, VS_Matrix& m, double& zOut, double z)
{
    const float depth = float(z);
    // All four corners are needed, because a rotation or shear can bring any of them to an extreme
    // of the result.
    const VS_Vector corners[4] = {
        VS_Vector(float(box.m_min.x), float(box.m_min.y), depth),
        VS_Vector(float(box.m_min.x), float(box.m_max.y), depth),
        VS_Vector(float(box.m_max.x), float(box.m_min.y), depth),
        VS_Vector(float(box.m_max.x), float(box.m_max.y), depth),
    };
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const VS_Vector p = m.TransformVector(corners[i]);
        // The first corner seeds the bounds. Starting from the zeros above would pull the origin
        // into a box spanning, say, 5 to 10.
        if (i == 0) {
            zOut = p.z;
            minX = maxX = p.x;
            minY = maxY = p.y;
            continue;
        }
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxY = std::max(maxY, double(p.y));
    }
    return GR_Box2d(GR_Point2d(minX, minY), GR_Point2d(maxX, maxY));
}

GR_Box2d VU_Utils::TransformBox(GR_Box2d const& box, VS_Matrix& m)
{
    double z = 0;
    return TransformBox(box, m, z, 0.0);
}

GR_Matrix2x3 VU_Utils::GetTransform2d(VS_Matrix const& m)
{
    const VS_Vector o = m.TransformVector(VS_Vector(0, 0, 0));
    const VS_Vector x = m.TransformVector(VS_Vector(1, 0, 0));
    const VS_Vector y = m.TransformVector(VS_Vector(0, 1, 0));
    // Widening to double before the subtraction avoids a second rounding to float when the origin
    // is removed.
    return GR_Matrix2x3(GR_Vector2d(double(x.x) - o.x, double(x.y) - o.y),
                        GR_Vector2d(double(y.x) - o.x, double(y.y) - o.y), GR_Point2d(o.x, o.y));
}
