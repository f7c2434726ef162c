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
    if (s == 0.0f)
        return VS_Vector();
    return VS_Vector(x * s, y * s, z * s);
}
