/*
 * Implements 4x4 double matrices stored row by row and applied to row vectors, so the translation
 * sits in elements 12 to 14 and a product applies its first factor first. Points are transformed
 * with a divide by the resulting w. Inversion works on a copy: the copy is factored in place into
 * triangular matrices, then solved once for each column of the identity. The factoring must
 * succeed before its row order and factors are used for solving.
 */
#include "Service/Canvas/Software/SR_Matrix.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_Vector2d.h"

#include <cmath>
#include <cstring>

namespace {
template <class A, class B>
void multiply(const A& a, const B& b, double* r)
{
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.m[4 * c + k]) * double(b.m[4 * k + i]);
            r[4 * c + i] = sum;
        }
}
} // namespace

SR_Matrix::SR_Matrix()
{
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

// Starts from the identity, so a mode other than these two leaves the identity.
SR_Matrix::SR_Matrix(MODE mode, double a, double b, double c)
    : SR_Matrix()
{
    if (mode == eScale) {
        m[0] = a;
        m[5] = b;
        m[10] = c;
    } else if (mode == eTranslation) {
        m[12] = a;
        m[13] = b;
        m[14] = c;
    }
}

SR_Matrix::SR_Matrix(const VS_Matrix& v)
{
    for (int i = 0; i < 16; ++i)
        m[i] = v.m[i];
}

SR_Matrix& SR_Matrix::MatrixMult(const VS_Matrix& first, const VS_Matrix& second)
{
    // The operands are of another type than this matrix, so the product is written straight into
    // m; the other overloads go through a temporary because an operand may be this matrix itself.
    multiply(first, second, m);
    return *this;
}

SR_Matrix& SR_Matrix::MatrixMult(const SR_Matrix& first, const SR_Matrix& second)
{
    double r[16];
    multiply(first, second, r);
    std::memcpy(m, r, sizeof m);
    return *this;
}

SR_Matrix& SR_Matrix::MatrixMult(const VS_Matrix& first, const SR_Matrix& second)
{
    double r[16];
    multiply(first, second, r);
    std::memcpy(m, r, sizeof m);
    return *this;
}

void SR_Matrix::Translate(const SR_Vector3D& v)
{
    // The translation is applied after what the matrix already does: a scale by 2 followed by
    // Translate of x = 3 takes x = 1 to 5, not 8.
    MatrixMult(*this, SR_Matrix(eTranslation, v.x, v.y, v.z));
}

GR_Point2d SR_Matrix::Transform2D(double x, double y) const
{
    // z is taken as 0, so elements 8 to 11 play no part.
    const double w = m[3] * x + m[7] * y + m[15];
    return GR_Point2d((m[0] * x + m[4] * y + m[12]) / w, (m[1] * x + m[5] * y + m[13]) / w);
}

SR_Vector3D SR_Matrix::Transform(const SR_Vector3D& v) const
{
    const double w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    return SR_Vector3D((m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / w,
                       (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / w,
                       (m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]) / w);
}

SR_Vector3D SR_Matrix::TransformFloatingVector(const SR_Vector3D& v) const
{
    const SR_Vector3D p = Transform(v);
    // Subtracting the image of the origin cancels the translation: with scale 2 and translation 5,
    // x = 1 gives 7 - 5 = 2.
    const SR_Vector3D o = Transform(SR_Vector3D());
    return SR_Vector3D(p.x - o.x, p.y - o.y, p.z - o.z);
}

// Overwrites the matrix with both factors, the lower one's unit diagonal being implied. On false
// the matrix may be partly overwritten and index incomplete.
bool SR_Matrix::LUDecomposition(int* index, double* parity)
{
    auto a = [this](int i, int j) -> double& { return m[4 * i + j]; };
    double scale[4];
    *parity = 1.0;
    for (int i = 0; i < 4; ++i) {
        double big = 0.0;
        for (int j = 0; j < 4; ++j)
            big = std::fmax(big, std::fabs(a(i, j)));
        if (big < 1e-18)
            return false;
        // Pivots are compared relative to their row's largest element, so a row of large numbers
        // is not preferred merely for its size.
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a(i, j);
            for (int k = 0; k < i; ++k)
                sum -= a(i, k) * a(k, j);
            a(i, j) = sum;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            double sum = a(i, j);
            for (int k = 0; k < j; ++k)
                sum -= a(i, k) * a(k, j);
            a(i, j) = sum;
            const double figure = scale[i] * std::fabs(sum);
            if (figure >= big) {
                big = figure;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k) {
                const double t = a(pivot, k);
                a(pivot, k) = a(j, k);
                a(j, k) = t;
            }
            *parity = -*parity;
            // Row j is finished as a candidate, so only the displaced row's scale needs to be
            // kept.
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        if (a(j, j) == 0.0)
            return false;
        for (int i = j + 1; i < 4; ++i)
            a(i, j) /= a(j, j);
    }
    return true;
}

void SR_Matrix::BackwardSubsitution(const int* index, double* b) const
{
    auto a = [this](int i, int j) { return m[4 * i + j]; };
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        const int ip = index[i];
        double sum = b[ip];
        b[ip] = b[i];
        // Leading zeros of the right-hand side are skipped: for {0, 0, 1, 0} without row swaps,
        // subtraction starts at row 3.
        if (first >= 0)
            for (int j = first; j < i; ++j)
                sum -= a(i, j) * b[j];
        else if (sum != 0.0)
            first = i;
        b[i] = sum;
    }
    for (int i = 3; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < 4; ++j)
            sum -= a(i, j) * b[j];
        b[i] = sum / a(i, i);
    }
}

template <>
bool SR_Matrix::MatrixInverse<SR_Matrix>(const SR_Matrix& src)
{
    // Factoring a copy lets src be this matrix, and leaves this matrix unchanged on failure.
    SR_Matrix lu = src;
    int index[4];
    double parity;
    if (!lu.LUDecomposition(index, &parity))
        return false;
    double r[16];
    for (int i = 0; i < 4; ++i) {
        double column[4] = {0.0, 0.0, 0.0, 0.0};
        column[i] = 1.0;
        lu.BackwardSubsitution(index, column);
        for (int j = 0; j < 4; ++j)
            r[i + 4 * j] = column[j];
    }
    std::memcpy(m, r, sizeof m);
    return true;
}
