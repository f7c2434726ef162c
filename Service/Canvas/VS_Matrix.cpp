#include "Service/Canvas/VS_Matrix.h"

#include <cmath>
#include <cstring>

VS_Matrix& VS_Matrix::IdentityMatrix()
{
    static const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, id, sizeof m);
    return *this;
}

VS_Matrix& VS_Matrix::MatrixMult(const VS_Matrix& a, const VS_Matrix& b)
{
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a.m[4 * i + k] * b.m[4 * k + j];
            r[4 * i + j] = s;
        }
    std::memcpy(m, r, sizeof m);
    return *this;
}

VS_Matrix VS_Matrix::operator*(const VS_Matrix& o) const
{
    VS_Matrix r;
    r.MatrixMult(*this, o);
    return r;
}

bool VS_Matrix::MatrixInverse(const VS_Matrix& src)
{
    float a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = src.m[4 * i + j];
    float scale[4];
    int index[4];
    for (int i = 0; i < 4; ++i) {
        float big = 0.0f;
        for (int j = 0; j < 4; ++j)
            big = std::fmax(big, std::fabs(a[i][j]));
        if (big < 1e-18f)
            return false;
        scale[i] = 1.0f / big;
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            float s = a[i][j];
            for (int k = 0; k < i; ++k)
                s -= a[i][k] * a[k][j];
            a[i][j] = s;
        }
        float big = 0.0f;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            float s = a[i][j];
            for (int k = 0; k < j; ++k)
                s -= a[i][k] * a[k][j];
            a[i][j] = s;
            const float merit = scale[i] * std::fabs(s);
            if (merit >= big) {
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k) {
                const float t = a[pivot][k];
                a[pivot][k] = a[j][k];
                a[j][k] = t;
            }
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        if (a[j][j] == 0.0f)
            return false;
        if (j < 3) {
            const float inv = 1.0f / a[j][j];
            for (int i = j + 1; i < 4; ++i)
                a[i][j] *= inv;
        }
    }
    float r[16];
    for (int j = 0; j < 4; ++j) {
        float b[4] = {0, 0, 0, 0};
        b[j] = 1.0f;
        int first = -1;
        for (int i = 0; i < 4; ++i) {
            const int ip = index[i];
            float s = b[ip];
            b[ip] = b[i];
            if (first >= 0) {
                for (int k = first; k < i; ++k)
                    s -= a[i][k] * b[k];
            } else if (s != 0.0f) {
                first = i;
            }
            b[i] = s;
        }
        for (int i = 3; i >= 0; --i) {
            float s = b[i];
            for (int k = i + 1; k < 4; ++k)
                s -= a[i][k] * b[k];
            b[i] = s / a[i][i];
        }
        for (int i = 0; i < 4; ++i)
            r[4 * i + j] = b[i];
    }
    std::memcpy(m, r, sizeof m);
    return true;
}

VS_Vector VS_Matrix::TransformVector(const VS_Vector& v) const
{
    const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    return VS_Vector{(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / w,
                     (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / w,
                     (m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]) / w};
}

VS_Vector VS_Matrix::TransformFloatingVector(const VS_Vector& v) const
{
    const VS_Vector a = TransformVector(v);
    const VS_Vector o = TransformVector(VS_Vector{});
    return VS_Vector{a.x - o.x, a.y - o.y, a.z - o.z};
}

void VS_Matrix::TransformFloatingVector2d(double x, double y, double* outX, double* outY) const
{
    const VS_Vector r = TransformFloatingVector(VS_Vector{float(x), float(y), 0.0f});
    *outX = r.x;
    *outY = r.y;
}

void VS_Matrix::TransformVector2D(double x, double y, double* outX, double* outY) const
{
    const VS_Vector r = TransformVector(VS_Vector{float(x), float(y), 0.0f});
    *outX = r.x;
    *outY = r.y;
}

VS_Matrix& VS_Matrix::Translate(const VS_Vector& v)
{
    VS_Matrix t;
    t.m[12] = v.x;
    t.m[13] = v.y;
    t.m[14] = v.z;
    return MatrixMult(VS_Matrix(*this), t);
}

VS_Matrix& VS_Matrix::Scale(float sx, float sy, float sz)
{
    VS_Matrix s;
    s.m[0] = sx;
    s.m[5] = sy;
    s.m[10] = sz;
    return MatrixMult(VS_Matrix(*this), s);
}
