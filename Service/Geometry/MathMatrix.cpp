/*
 * Composes, applies and inverts transforms for row vectors, so the factor on the left acts first.
 * A 2x3 matrix widens into the 4x4 form, and getTransform2d leads back by probing three points.
 * The identity flag runs through the 4x4 code as a shortcut: a set flag promises that m is the
 * identity, while a clear flag promises nothing. Code that writes m directly must therefore clear
 * the flag, or products, point transforms and inverses will ignore the new values. Inversion
 * factorises a copy once with luDecompose and then calls luSolve for each column.
 */
#include "Service/Geometry/MathMatrix.h"

#include <cmath>
#include <cstring>

namespace Math {

Matrix2x3& Matrix2x3::Rotate(double angle)
{
    const double cs = std::cos(angle), sn = std::sin(angle);
    // this * (cs, sn, -sn, cs, 0, 0)
    const Matrix2x3 o = *this;
    // Both columns of a row are built from the old values, hence the copy o. With angle pi/2 the x
    // axis (1, 0) becomes (0, 1), up to rounding.
    a = o.a * cs + o.b * -sn;
    b = o.a * sn + o.b * cs;
    c = o.c * cs + o.d * -sn;
    d = o.c * sn + o.d * cs;
    tx = o.tx * cs + o.ty * -sn;
    ty = o.tx * sn + o.ty * cs;
    return *this;
}

bool Matrix2x3::IsIdentity() const
{
    const Matrix2x3 id;
    // Comparing bytes makes -0.0 differ from 0.0, so a matrix holding a negative zero is not
    // reported as the identity. The 4x4 constructor then merely misses its shortcut; the values
    // stay right.
    return std::memcmp(this, &id, sizeof(Matrix2x3)) == 0;
}

Matrix4x4::Matrix4x4(const Matrix2x3& t)
{
    // The member initialisers have already set up the identity and its flag, so nothing is left to
    // do.
    if (t.IsIdentity())
        return;
    identity = false;
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[12] = t.tx;
    m[13] = t.ty;
}

Matrix4x4& Matrix4x4::operator=(const Matrix4x4& o)
{
    // memcpy must not be given overlapping ranges, so self-assignment is skipped.
    if (this != &o) {
        std::memcpy(m, o.m, sizeof m);
        identity = o.identity;
    }
    return *this;
}

Matrix4x4& Matrix4x4::operator*=(const Matrix4x4& other)
{
    if (other.identity)
        return *this;
    if (identity)
        return *this = other;
    // The product other.m * m goes to a temporary because every row of the result still reads the
    // old m, and other may be this very object. The flag is already false here and stays so, even
    // if the product happens to be the identity.
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += other.m[4 * i + k] * m[4 * k + j];
            r[4 * i + j] = s;
        }
    std::memcpy(m, r, sizeof m);
    return *this;
}

Point3d Matrix4x4::operator*(const Point3d& p) const
{
    if (identity)
        return p;
    // With row vectors the fourth column yields w. An affine matrix gives w = 1; a w of 0 is not
    // caught and leads to infinities or NaN.
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return Point3d{(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w,
                   (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w,
                   (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) / w};
}

Matrix2x3 Matrix4x4::getTransform2d() const
{
    // Subtracting the image of the origin removes the translation: with scale 2 and shift 5 in x,
    // the origin lands on 5 and (1, 0, 0) on 7, giving an axis length of 2. Under perspective the
    // result matches the matrix just at the three probed points.
    const Point3d o = *this * Point3d{0, 0, 0};
    const Point3d ex = *this * Point3d{1, 0, 0};
    const Point3d ey = *this * Point3d{0, 1, 0};
    return Matrix2x3(Vector2d{ex.x - o.x, ex.y - o.y}, Vector2d{ey.x - o.x, ey.y - o.y}, Point2d{o.x, o.y});
}

// Factorises a in place by Crout's method with scaled partial pivoting. Afterwards U occupies the
// diagonal and above, L lies below it with an implied diagonal of ones, and index[j] names the row
// swapped with row j. parity is true after an even number of swaps. When Singularity is thrown, a
// may be partly overwritten.
void Matrix4x4::luDecompose(double a[4][4], int index[4], bool& parity)
{
    constexpr double kTiny = 2.220446049250313e-16;
    double scale[4];
    parity = true;
    for (int i = 0; i < 4; ++i) {
        double big = 0.0;
        for (int j = 0; j < 4; ++j)
            big = std::fmax(big, std::fabs(a[i][j]));
        if (big == 0.0)
            throw Singularity();
        // Pivots are judged relative to the largest entry of their row, so a row with large
        // numbers does not win by its scale alone.
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            double s = a[i][j];
            for (int k = 0; k < i; ++k)
                s -= a[i][k] * a[k][j];
            a[i][j] = s;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            double s = a[i][j];
            for (int k = 0; k < j; ++k)
                s -= a[i][k] * a[k][j];
            a[i][j] = s;
            const double merit = scale[i] * std::fabs(s);
            if (merit >= big) {
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k) {
                const double t = a[pivot][k];
                a[pivot][k] = a[j][k];
                a[j][k] = t;
            }
            parity = !parity;
            // Row j is finished after this step, so its scale needs no place of its own; the row
            // moved down must keep its own scale for later columns.
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        // This limit is absolute and is tested after the swap, before the division by the pivot
        // below.
        if (std::fabs(a[j][j]) < kTiny)
            throw Singularity();
        if (j < 3) {
            const double inv = 1.0 / a[j][j];
            for (int i = j + 1; i < 4; ++i)
                a[i][j] *= inv;
        }
    }
}

// Solves for one right-hand side, replacing b with the solution. a and index must come from the
// same luDecompose call, since the row swaps are replayed on b during forward substitution.
void Matrix4x4::luSolve(const double a[4][4], const int index[4], double b[4])
{
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        const int ip = index[i];
        double s = b[ip];
        b[ip] = b[i];
        // first marks the first nonzero entry of b. Earlier entries contribute nothing, so unit
        // vectors, as getInverse passes them, skip those products.
        if (first >= 0) {
            for (int k = first; k < i; ++k)
                s -= a[i][k] * b[k];
        } else if (s != 0.0) {
            first = i;
        }
        b[i] = s;
    }
    for (int i = 3; i >= 0; --i) {
        double s = b[i];
        for (int k = i + 1; k < 4; ++k)
            s -= a[i][k] * b[k];
        // Back substitution divides by the diagonal of U, which luDecompose has kept away from
        // zero.
        b[i] = s / a[i][i];
    }
}

Matrix4x4 Matrix4x4::getInverse() const
{
    if (identity)
        return Matrix4x4();
    double lu[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            lu[i][j] = m[4 * i + j];
    int index[4];
    bool parity;
    luDecompose(lu, index, parity);
    Matrix4x4 r;
    for (int j = 0; j < 4; ++j) {
        // Solving for unit vector j yields column j of the inverse, hence the column-wise store
        // into r.m.
        double col[4] = {0, 0, 0, 0};
        col[j] = 1.0;
        luSolve(lu, index, col);
        for (int i = 0; i < 4; ++i)
            r.m[4 * i + j] = col[i];
    }
    const Matrix4x4 id;
    // r.m was written directly, so the flag is set again from the actual values.
    r.identity = std::memcmp(r.m, id.m, sizeof r.m) == 0;
    return r;
}

} // namespace Math
