#pragma once

// 2-D affine transform of model space, row-vector convention:
// (x, y) -> (a*x + c*y + tx, b*x + d*y + ty). A product A * B applies A first,
// then B; Translate, Scale and Rotate append their step after the existing
// transform.

#include "Service/Geometry/GR_Point2d.h"

namespace Math {
class Matrix2x3;
}

class GR_Matrix2x3
{
public:
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    GR_Matrix2x3() = default;
    GR_Matrix2x3(double pa, double pb, double pc, double pd, double ptx, double pty)
        : a(pa)
        , b(pb)
        , c(pc)
        , d(pd)
        , tx(ptx)
        , ty(pty)
    {}
    // From the images of the x axis, the y axis and the origin.
    GR_Matrix2x3(const GR_Vector2d& xAxis, const GR_Vector2d& yAxis, const GR_Point2d& origin)
        : a(xAxis.x)
        , b(xAxis.y)
        , c(yAxis.x)
        , d(yAxis.y)
        , tx(origin.x)
        , ty(origin.y)
    {}
    explicit GR_Matrix2x3(const Math::Matrix2x3& m);
    Math::Matrix2x3 toMathMatrix2x3() const;

    static GR_Matrix2x3 CreateTranslate(const GR_Vector2d& v) { return GR_Matrix2x3(1, 0, 0, 1, v.x, v.y); }
    static GR_Matrix2x3 CreateScale(const GR_Vector2d& v) { return GR_Matrix2x3(v.x, 0, 0, v.y, 0, 0); }
    // Counter-clockwise in a y-up frame, radians.
    static GR_Matrix2x3 CreateRotate(double angle);

    GR_Matrix2x3 operator*(const GR_Matrix2x3& o) const;
    GR_Matrix2x3& operator*=(const GR_Matrix2x3& o) { return *this = *this * o; }

    GR_Matrix2x3& Translate(const GR_Vector2d& v) { return *this *= CreateTranslate(v); }
    GR_Matrix2x3& Scale(const GR_Vector2d& v) { return *this *= CreateScale(v); }
    GR_Matrix2x3& Rotate(double angle) { return *this *= CreateRotate(angle); }
    GR_Matrix2x3& Identity() { return *this = GR_Matrix2x3(); }

    // Exact comparison with the identity values (so -0.0 counts as 0).
    bool IsIdentity() const;
    // Bitwise comparison of the six doubles (0.0 and -0.0 differ).
    bool operator==(const GR_Matrix2x3& o) const;
    bool operator!=(const GR_Matrix2x3& o) const { return !(*this == o); }

    GR_Point2d Transform(const GR_Point2d& p) const
    {
        return GR_Point2d(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }
    GR_Vector2d Transform(const GR_Vector2d& v) const { return GR_Vector2d(a * v.x + c * v.y, b * v.x + d * v.y); }

    double Determinant() const { return a * d - b * c; }
    // Sets this to the inverse of m. A determinant of exactly 0 returns false
    // and leaves this unchanged.
    bool MatrixInverse(const GR_Matrix2x3& m);
};
