/*
 * Builds, multiplies, inverts and applies the canvas layer's matrices. The builders whose names
 * end in Matrix overwrite all sixteen floats, while the step methods build a temporary and
 * multiply it on the right through MatrixMult. MatrixInverse factors a copy with ludcmp, then has
 * lubksb solve for one column at a time. Mapping a point divides by w untested;
 * TransformVectorWouldFail lets a caller ask beforehand.
 */
#include "Service/Canvas/VS_Matrix.h"

#include <cmath>
#include <cstring>

namespace {

// Crout LU decomposition with implicit partial pivoting, rows being groups of
// four floats. False when a row is (nearly) all zero or a pivot is 0.
bool ludcmp(VS_Matrix& a, int* index, float* parity)
{
    float* e = a.m;
    auto at = [e](int r, int c) -> float& { return e[4 * r + c]; };
    float scale[4];
    *parity = 1.0f;
    // Each row's scale is the reciprocal of its largest magnitude, so a row (0, 4, 2, 0) gets
    // 0.25. The size test also keeps this division away from zero.
    for (int i = 0; i < 4; ++i) {
        float big = 0.0f;
        for (int j = 0; j < 4; ++j)
            big = std::fmax(big, std::fabs(at(i, j)));
        if (double(big) < 1e-18)
            return false;
        scale[i] = 1.0f / big;
    }
    // The factors replace the matrix in place, column by column: the upper one with its diagonal,
    // and below it the multipliers of the lower one, whose diagonal of ones is not stored.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            float s = at(i, j);
            for (int k = 0; k < i; ++k)
                s -= at(i, k) * at(k, j);
            at(i, j) = s;
        }
        float big = 0.0f;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            float s = at(i, j);
            for (int k = 0; k < j; ++k)
                s -= at(i, k) * at(k, j);
            at(i, j) = s;
            // Candidates are compared relative to their row's size. In column 0, rows (1, 1000, 0,
            // 0) and (1, 1, 0, 0) score 0.001 and 1, so the second becomes the pivot; on a tie the
            // later row wins.
            const float merit = scale[i] * std::fabs(s);
            if (merit >= big) {
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k)
                std::swap(at(pivot, k), at(j, k));
            *parity = -*parity;
            // Only one half of the swap is needed: row j is finished and its scale is not read
            // again.
            scale[pivot] = scale[j];
        }
        // This records the swap made at step j, not a finished permutation, so lubksb must replay
        // the entries in the same order.
        index[j] = pivot;
        if (at(j, j) == 0.0f) {
            at(j, j) = 1e-20f;
            return false;
        }
        if (j < 3) {
            const float inv = 1.0f / at(j, j);
            for (int i = j + 1; i < 4; ++i)
                at(i, j) *= inv;
        }
    }
    return true;
}

// Forward and back substitution of A x = b with the row permutation.
void lubksb(VS_Matrix const& a, int const* index, float* b)
{
    auto at = [&a](int r, int c) { return a.m[4 * r + c]; };
    // Marks the first non-zero entry of the right-hand side. MatrixInverse passes unit columns,
    // whose leading zeros would add nothing to the sums.
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        const int ip = index[i];
        float s = b[ip];
        // Replays swap i: the value at ip has been taken into s, and the one at i moves into its
        // place.
        b[ip] = b[i];
        if (first >= 0) {
            for (int k = first; k < i; ++k)
                s -= at(i, k) * b[k];
        } else if (s != 0.0f) {
            first = i;
        }
        b[i] = s;
    }
    // Back substitution runs upwards because each unknown needs those below it. The diagonal is
    // non-zero whenever ludcmp returned true.
    for (int i = 3; i >= 0; --i) {
        float s = b[i];
        for (int k = i + 1; k < 4; ++k)
            s -= at(i, k) * b[k];
        b[i] = s / at(i, i);
    }
}

} // namespace

VS_Matrix::VS_Matrix(float const* values)
{
    std::memcpy(m, values, sizeof m);
}

bool VS_Matrix::operator==(const VS_Matrix& o) const
{
    return std::memcmp(m, o.m, sizeof m) == 0;
}

VS_Matrix& VS_Matrix::IdentityMatrix()
{
    static const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, id, sizeof m);
    return *this;
}

VS_Matrix& VS_Matrix::TranslateMatrix(float x, float y, float z)
{
    IdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return *this;
}

VS_Matrix& VS_Matrix::ScaleMatrix(float sx, float sy, float sz)
{
    IdentityMatrix();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    return *this;
}

// A quarter turn (angle pi/2) takes (1, 0) to about (0, -1), since y' is m[1] * x + m[5] * y.
VS_Matrix& VS_Matrix::RotateZMatrix(float angle)
{
    std::memset(m, 0, sizeof m);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c;
    m[1] = -s;
    m[4] = s;
    m[5] = c;
    m[10] = 1.0f;
    m[15] = 1.0f;
    return *this;
}

// Maps left and right to -1 and 1, bottom and top to -1 and 1, and z = -n and z = -f to -1 and 1.
// With l = 0 and r = 800, x = 200 gives 0.25 * 2 - 1 = -0.5. Each pair of bounds must differ, or a
// division by zero follows.
VS_Matrix& VS_Matrix::OrthoMatrix(float l, float r, float t, float b, float n, float f)
{
    std::memset(m, 0, sizeof m);
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(n + f) / (f - n);
    m[15] = 1.0f;
    return *this;
}

// m[11] = -1 and m[15] = 0 make w equal to -z, which gives the perspective division; z = -n lands
// on -1 and z = -f on 1. A point at z = 0 has no image, because its w is 0.
VS_Matrix& VS_Matrix::FrustumMatrix(float l, float r, float t, float b, float n, float f)
{
    std::memset(m, 0, sizeof m);
    m[0] = 2.0f * n / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0f;
    m[14] = -2.0f * f * n / (f - n);
    return *this;
}

// The sideways, up and backward axes fill the first three columns, so the result looks along -z.
// up need not be perpendicular to the line of sight, since u is recomputed, but a parallel one
// leaves a zero cross product and no sideways axis.
VS_Matrix& VS_Matrix::ViewMatrix(const VS_Vector& eye, const VS_Vector& centre, const VS_Vector& up, float roll)
{
    IdentityMatrix();
    const VS_Vector f = (centre - eye).Normalize();
    VS_Vector s = CrossProduct(f, up);
    // u comes from the unnormalised s.
    VS_Vector u = CrossProduct(s, f);
    s = s.Normalize();
    u = u.Normalize();
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    // The w of eye through the matrix so far is m[15] = 1.
    const float w = m[3] * eye.x + m[7] * eye.y + m[11] * eye.z + m[15];
    // Moves the eye to the origin. With eye (0, 0, 5), centre at the origin and up along y, m[14]
    // is -5, so the centre lands at z = -5.
    m[12] = -DotProduct(s, eye) / w;
    m[13] = -DotProduct(u, eye) / w;
    m[14] = DotProduct(f, eye) / w;
    if (roll != 0.0f)
        MatrixMult(VS_Matrix(*this), VS_Matrix().RotateZMatrix(-roll));
    return *this;
}

VS_Matrix& VS_Matrix::MatrixMult(const VS_Matrix& a, const VS_Matrix& b)
{
    // Into a temporary, so that this may be one of the operands.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] + a.m[4 * i + 2] * b.m[8 + j]
                           + a.m[4 * i + 3] * b.m[12 + j];
    std::memcpy(m, r, sizeof m);
    return *this;
}

VS_Matrix VS_Matrix::operator*(const VS_Matrix& o) const
{
    VS_Matrix r;
    r.MatrixMult(*this, o);
    return r;
}

VS_Matrix& VS_Matrix::Translate(float x, float y, float z)
{
    return MatrixMult(*this, VS_Matrix().TranslateMatrix(x, y, z));
}

VS_Matrix& VS_Matrix::Scale(float sx, float sy, float sz)
{
    return MatrixMult(*this, VS_Matrix().ScaleMatrix(sx, sy, sz));
}

VS_Matrix& VS_Matrix::RotateZ(float angle)
{
    return MatrixMult(*this, VS_Matrix().RotateZMatrix(angle));
}

VS_Matrix& VS_Matrix::SkewX(float angle)
{
    VS_Matrix skew;
    skew.m[4] = std::sin(angle);
    skew.m[5] = std::cos(angle);
    return MatrixMult(*this, skew);
}

VS_Matrix& VS_Matrix::SkewY(float angle)
{
    VS_Matrix skew;
    skew.m[0] = std::cos(angle);
    skew.m[1] = std::sin(angle);
    return MatrixMult(*this, skew);
}

// Column i of the inverse solves src * x = unit vector i. Factoring a copy first allows src to be
// this matrix and leaves m untouched on failure.
bool VS_Matrix::MatrixInverse(const VS_Matrix& src)
{
    VS_Matrix lu(src);
    int index[4];
    float parity;
    if (!ludcmp(lu, index, &parity))
        return false;
    for (int i = 0; i < 4; ++i) {
        float column[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        column[i] = 1.0f;
        lubksb(lu, index, column);
        for (int r = 0; r < 4; ++r)
            m[4 * r + i] = column[r];
    }
    return true;
}

VS_Vector VS_Matrix::TransformVector(const VS_Vector& v) const
{
    const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    return VS_Vector{(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / w,
                     (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / w,
                     (m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]) / w};
}

bool VS_Matrix::TransformVectorWouldFail(const VS_Vector& v) const
{
    return m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] == 0.0f;
}

// Subtracting the image of the origin cancels translation: after a move by (10, 0, 0), the
// displacement (3, 4, 0) is still (3, 4, 0). m[15] must not be 0, being the origin's w.
VS_Vector VS_Matrix::TransformFloatingVector(const VS_Vector& v) const
{
    const VS_Vector p = TransformVector(v);
    const VS_Vector o(m[12] / m[15], m[13] / m[15], m[14] / m[15]);
    return VS_Vector{p.x - o.x, p.y - o.y, p.z - o.z};
}

void VS_Matrix::TransformFloatingVector2d(double x, double y, double* outX, double* outY) const
{
    const VS_Vector p = TransformVector(VS_Vector{float(x), float(y), 0.0f});
    *outX = double(p.x - m[12] / m[15]);
    *outY = double(p.y - m[13] / m[15]);
}

void VS_Matrix::TransformVector2D(double x, double y, double* outX, double* outY) const
{
    const VS_Vector r = TransformVector(VS_Vector{float(x), float(y), 0.0f});
    *outX = r.x;
    *outY = r.y;
}

// Reads the block as a scale followed by a RotateZ. scale.y is never negative, so a mirroring
// shows in the sign of scale.x: a = 1, d = -1 with b = c = 0 gives angle pi and scale (-1, 1).
void VS_Matrix::GetScalingAndRotation(VS_Vector& scale, float& angle) const
{
    const float a = m[0], b = m[1], c = m[4], d = m[5];
    angle = float(std::atan2(double(c), double(d)));
    scale.y = std::sqrt(c * c + d * d);
    const float s = std::sqrt(a * a + b * b);
    // The signs of a and d agree exactly when scale.x is positive, as both carry the cosine. When
    // either is 0, b and c decide instead: they carry the sine with opposite signs, so equal signs
    // mean a negative scale.x.
    if ((a < 0.0f && d < 0.0f) || (a > 0.0f && d > 0.0f))
        scale.x = s;
    else if ((a > 0.0f && d < 0.0f) || (a < 0.0f && d > 0.0f))
        scale.x = -s;
    else
        scale.x = ((b < 0.0f && c < 0.0f) || (b > 0.0f && c > 0.0f)) ? -s : s;
    scale.z = 1.0f;
}
