#pragma once

// SR_Matrix: the rasteriser's double-precision 4x4 projective matrix. Sixteen
// doubles in column order, m[4c + r] being row r of column c, the same
// element order as VS_Matrix: m[12..14] translate and m[3], m[7], m[11],
// m[15] are the projective row. A default-constructed matrix is the identity.

#include "Service/Geometry/GR_Point2d.h"

class VS_Matrix;

struct SR_Vector3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    SR_Vector3D() = default;
    SR_Vector3D(double px, double py, double pz)
        : x(px)
        , y(py)
        , z(pz)
    {}
    static SR_Vector3D CrossProduct(const SR_Vector3D& a, const SR_Vector3D& b)
    {
        return SR_Vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
};

class SR_Matrix
{
public:
    enum MODE { eScale = 0, eTranslation = 1 };

    double m[16];

    SR_Matrix();
    // Mode 0: diagonal (a, b, c, 1); mode 1: translation by (a, b, c). Any
    // other mode gives the identity.
    SR_Matrix(MODE mode, double a, double b, double c);
    explicit SR_Matrix(const VS_Matrix& v);

    // this = a point mapped by first, then by second; either may be this.
    SR_Matrix& MatrixMult(const VS_Matrix& first, const VS_Matrix& second);
    SR_Matrix& MatrixMult(const SR_Matrix& first, const SR_Matrix& second);
    SR_Matrix& MatrixMult(const VS_Matrix& first, const SR_Matrix& second);

    // this = the inverse of src; false, this unchanged, when src is singular.
    template <class M>
    bool MatrixInverse(const M& src);

    // The translation applied after the present transform.
    void Translate(const SR_Vector3D& v);

    GR_Point2d Transform2D(double x, double y) const;
    GR_Point2d Transform2D(const GR_Vector2d& v) const { return Transform2D(v.x, v.y); }
    GR_Point2d TransformOrigin() const { return GR_Point2d(m[12] / m[15], m[13] / m[15]); }
    SR_Vector3D Transform(const SR_Vector3D& v) const;
    // The image of a direction: the image of v less the image of the origin.
    SR_Vector3D TransformFloatingVector(const SR_Vector3D& v) const;

    // Crout's LU decomposition with implicit pivot scaling, in place, over
    // the values read as four rows of four consecutive values.
    bool LUDecomposition(int* index, double* parity);
    void BackwardSubsitution(const int* index, double* vector) const;
};

template <>
bool SR_Matrix::MatrixInverse<SR_Matrix>(const SR_Matrix& src);
