/*
 * Single-precision vector arithmetic in which a zero length or divisor gives the zero vector
 * instead of infinities or NaN.
 */
#include "Service/Canvas/VS_Vector.h"

#include <cmath>

float VS_Vector::Magnitude() const
{
    return std::sqrt(x * x + y * y + z * z);
}

VS_Vector VS_Vector::Normalize() const
{
    const float m = Magnitude();
    if (m == 0.0f)
        return VS_Vector();
    return VS_Vector(x / m, y / m, z / m);
}

VS_Vector VS_Vector::operator*(float s) const
{
    // Needed for exact zeros: infinity times 0 would be NaN, and a negative component would give
    // -0.
    if (s == 0.0f)
        return VS_Vector();
    return VS_Vector(x * s, y * s, z * s);
}

VS_Vector VS_Vector::operator/(float s) const
{
    if (s == 0.0f)
        return VS_Vector();
    return VS_Vector(x / s, y / s, z / s);
}

float DotProduct(VS_Vector const& a, VS_Vector const& b)
{
    return a.z * b.z + (a.x * b.x + a.y * b.y);
}

VS_Vector CrossProduct(VS_Vector const& a, VS_Vector const& b)
{
    return VS_Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
