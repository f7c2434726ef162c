#pragma once

// Double-precision matrices of the deformation engine and the scene
// transitions: a 2x3 affine transform and a 4x4 transform with an LU inverse.
// Row-vector convention; the 4x4 keeps its translation in m12, m13, m14.

#include <exception>

namespace Math {

struct Vector2d
{
    double x = 0.0, y = 0.0;
};
struct Point2d
{
    double x = 0.0, y = 0.0;
};
struct Point3d
{
    double x = 0.0, y = 0.0, z = 0.0;
};
enum Axis2d { kAxisX = 0, kAxisY = 1 };

class Matrix2x3
{
public:
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    Matrix2x3() = default;
    Matrix2x3(const Vector2d& xAxis, const Vector2d& yAxis, const Point2d& origin)
        : a(xAxis.x)
        , b(xAxis.y)
        , c(yAxis.x)
        , d(yAxis.y)
        , tx(origin.x)
        , ty(origin.y)
    {}

    Vector2d axis(Axis2d which) const { return which == kAxisX ? Vector2d{a, b} : Vector2d{c, d}; }
    Point2d origin() const { return Point2d{tx, ty}; }
    // Appends a counter-clockwise rotation (radians).
    Matrix2x3& Rotate(double angle);
    // Bitwise comparison with the identity.
    bool IsIdentity() const;
};

class Matrix4x4
{
public:
    class Singularity : public std::exception
    {
    public:
        const char* what() const noexcept override { return "singular matrix"; }
    };

    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // True only when the matrix is known to be the identity.
    bool identity = true;

    Matrix4x4() = default;
    explicit Matrix4x4(const Matrix2x3& t);
    Matrix4x4(const Matrix4x4&) = default;
    Matrix4x4& operator=(const Matrix4x4& o);

    // Puts other at the front of the chain: this becomes other followed by this.
    Matrix4x4& operator*=(const Matrix4x4& other);
    Point3d operator*(const Point3d& p) const;
    Matrix2x3 getTransform2d() const;
    // Throws Singularity.
    Matrix4x4 getInverse() const;

    static void luDecompose(double a[4][4], int index[4], bool& parity);
    static void luSolve(const double a[4][4], const int index[4], double b[4]);
};

} // namespace Math
