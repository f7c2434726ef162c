#pragma once

// 4x4 float matrix of the canvas layer, row-vector convention.
//
// A point (x, y, z) maps to ((m0*x + m4*y + m8*z + m12)/w, (m1*x + m5*y +
// m9*z + m13)/w, (m2*x + m6*y + m10*z + m14)/w), w = m3*x + m7*y + m11*z + m15.
// A product A * B applies A first, then B.

#include "Service/Canvas/VS_Vector.h"

#include <cstdint>

class VS_Matrix
{
public:
    float m[16];

    VS_Matrix() { IdentityMatrix(); }
    VS_Matrix(const VS_Matrix&) = default;
    VS_Matrix& operator=(const VS_Matrix&) = default;

    VS_Matrix& IdentityMatrix();
    static VS_Matrix CreateIdentity() { return VS_Matrix(); }

    // this = first followed by second.
    VS_Matrix& MatrixMult(const VS_Matrix& first, const VS_Matrix& second);
    // this followed by o.
    VS_Matrix operator*(const VS_Matrix& o) const;

    // Single-precision LU inverse of m. False (this unchanged) when a row's
    // largest magnitude is below 1e-18 or a pivot is exactly 0.
    bool MatrixInverse(const VS_Matrix& src);

    VS_Vector TransformVector(const VS_Vector& v) const;
    // A displacement: image of v minus image of the origin.
    VS_Vector TransformFloatingVector(const VS_Vector& v) const;
    void TransformFloatingVector2d(double x, double y, double* outX, double* outY) const;
    // The image of the point (x, y, 0).
    void TransformVector2D(double x, double y, double* outX, double* outY) const;

    // Append a step after the existing transform.
    VS_Matrix& Translate(const VS_Vector& v);
    VS_Matrix& Scale(float sx, float sy, float sz);
};
