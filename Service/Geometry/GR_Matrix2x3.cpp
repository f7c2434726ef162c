/*
 * Converts the affine transform to and from Math::Matrix2x3 and implements its product,
 * comparisons and inverse.
 */
#include "Service/Geometry/GR_Matrix2x3.h"

#include "Service/Geometry/MathMatrix.h"

#include <cmath>
#include <cstring>

GR_Matrix2x3::GR_Matrix2x3(const Math::Matrix2x3& m)
    : a(m.a)
    , b(m.b)
    , c(m.c)
    , d(m.d)
    , tx(m.tx)
    , ty(m.ty)
{}

Math::Matrix2x3 GR_Matrix2x3::toMathMatrix2x3() const
{
    Math::Matrix2x3 m;
    m.a = a;
    m.b = b;
    m.c = c;
    m.d = d;
    m.tx = tx;
    m.ty = ty;
    return m;
}

GR_Matrix2x3 GR_Matrix2x3::CreateRotate(double angle)
{
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    return GR_Matrix2x3(cs, sn, -sn, cs, 0, 0);
}

GR_Matrix2x3 GR_Matrix2x3::operator*(const GR_Matrix2x3& o) const
{
    // The translation of this passes through o's linear part before o's own is added: a
    // translation by (3, 0) times a scale by 2 gives tx = 3 * 2 + 0 = 6.
    return GR_Matrix2x3(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                        tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty);
}

bool GR_Matrix2x3::IsIdentity() const
{
    return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && tx == 0.0 && ty == 0.0;
}

bool GR_Matrix2x3::operator==(const GR_Matrix2x3& o) const
{
    const double mine[6] = {a, b, c, d, tx, ty};
    const double theirs[6] = {o.a, o.b, o.c, o.d, o.tx, o.ty};
    return std::memcmp(mine, theirs, sizeof mine) == 0;
}

bool GR_Matrix2x3::MatrixInverse(const GR_Matrix2x3& m)
{
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0.0)
        return false;
    // Built in full before the assignment, because m may be this very object. A scale by 2 with tx
    // = 6 has determinant 4 and inverts to a scale by 0.5 with tx = (0 - 2 * 6) / 4 = -3.
    const GR_Matrix2x3 r(m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
                         (m.b * m.tx - m.a * m.ty) / det);
    *this = r;
    return true;
}
