#pragma once

// 4x4 float matrix of the canvas layer, row-vector convention: sixteen floats
// m[0..15] in memory order, row r and column c at m[4r + c], exactly what
// the OpenGL back-end loads.
//
// A point (x, y, z) maps to ((m0*x + m4*y + m8*z + m12)/w, (m1*x + m5*y +
// m9*z + m13)/w, (m2*x + m6*y + m10*z + m14)/w), w = m3*x + m7*y + m11*z + m15.
// A product A * B applies A first, then B. The steps Translate, Scale,
// RotateZ, SkewX and SkewY post-multiply: they act after what the matrix did
// before. Angles are radians.
//
// A default-constructed matrix is the identity.

#include "Service/Canvas/VS_Vector.h"

class VS_Matrix
{
public:
    float m[16];

    VS_Matrix() { IdentityMatrix(); }
    // Sixteen floats in memory order.
    explicit VS_Matrix(float const* values);
    VS_Matrix(const VS_Matrix&) = default;
    VS_Matrix& operator=(const VS_Matrix&) = default;

    // The sixteen floats bitwise identical: 0.0 and -0.0 differ, and the
    // same NaN equals itself.
    bool operator==(const VS_Matrix& o) const;
    bool operator!=(const VS_Matrix& o) const { return !(*this == o); }

    VS_Matrix& IdentityMatrix();
    static VS_Matrix CreateIdentity() { return VS_Matrix(); }
    VS_Matrix& TranslateMatrix(float x, float y, float z);
    VS_Matrix& TranslateMatrix(const VS_Vector& v) { return TranslateMatrix(v.x, v.y, v.z); }
    static VS_Matrix CreateTranslate(const VS_Vector& v) { return VS_Matrix().TranslateMatrix(v); }
    VS_Matrix& ScaleMatrix(float s) { return ScaleMatrix(s, s, s); }
    VS_Matrix& ScaleMatrix(float sx, float sy, float sz);
    VS_Matrix& ScaleMatrix(const VS_Vector& v) { return ScaleMatrix(v.x, v.y, v.z); }
    static VS_Matrix CreateScale(const VS_Vector& v) { return VS_Matrix().ScaleMatrix(v); }
    // m0 = cos a, m1 = -sin a, m4 = sin a, m5 = cos a.
    VS_Matrix& RotateZMatrix(float angle);
    // Top before bottom, as the views pass them.
    VS_Matrix& OrthoMatrix(float left, float right, float top, float bottom, float nearZ, float farZ);
    VS_Matrix& FrustumMatrix(float left, float right, float top, float bottom, float nearZ, float farZ);
    // A look-at matrix, then a roll about the line of sight when roll is not 0.
    VS_Matrix& ViewMatrix(const VS_Vector& eye, const VS_Vector& centre, const VS_Vector& up, float roll);

    // this = first followed by second; either may be this matrix itself.
    VS_Matrix& MatrixMult(const VS_Matrix& first, const VS_Matrix& second);
    // this followed by o.
    VS_Matrix operator*(const VS_Matrix& o) const;

    VS_Matrix& Translate(float x, float y, float z);
    VS_Matrix& Translate(const VS_Vector& v) { return Translate(v.x, v.y, v.z); }
    VS_Matrix& Scale(float sx, float sy, float sz);
    VS_Matrix& Scale(float s) { return Scale(s, s, s); }
    VS_Matrix& RotateZ(float angle);
    // x' = x + y sin a, y' = y cos a.
    VS_Matrix& SkewX(float angle);
    // x' = x cos a, y' = y + x sin a.
    VS_Matrix& SkewY(float angle);

    // Single-precision LU inverse of src (which may be this matrix). False,
    // this unchanged, when a row's largest magnitude is below 1e-18 or a
    // pivot is exactly 0.
    bool MatrixInverse(const VS_Matrix& src);

    VS_Vector TransformVector(const VS_Vector& v) const;
    // Whether w of the point v is exactly 0.
    bool TransformVectorWouldFail(const VS_Vector& v) const;
    // A displacement: image of v minus image of the origin, each over its w.
    VS_Vector TransformFloatingVector(const VS_Vector& v) const;
    void TransformFloatingVector2d(double x, double y, double* outX, double* outY) const;
    // The image of the point (x, y, 0), worked in single precision.
    void TransformVector2D(double x, double y, double* outX, double* outY) const;

    VS_Vector GetTranslation() const { return VS_Vector(m[12], m[13], m[14]); }
    VS_Vector GetScaling() const { return VS_Vector(m[0], m[5], m[10]); }
    // The 2-D scale (x signed) and rotation of the upper-left 2x2 block; z is 1.
    void GetScalingAndRotation(VS_Vector& scale, float& angle) const;
};
