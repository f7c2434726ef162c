#pragma once

// The value types every placement and many fills carry: the affine matrix,
// the colour transform, the placement filter and the box, each with its SWF
// record (MATRIX, CXFORMWITHALPHA, BLURFILTER, CONVOLUTIONFILTER).

#include <cstring>
#include <vector>

class flaDump;
class flaRead;

// A point (x, y) maps to (x a + y c + tx, x b + y d + ty); translations are
// in frame widths (1.0 is one frame width).
class flaMatrix
{
public:
    flaMatrix() = default;
    flaMatrix(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_)
    {
    }

    // this = A x B: A applied first, then B. The result must not be an operand.
    void Multiply(const flaMatrix& A, const flaMatrix& B)
    {
        a = A.a * B.a + A.b * B.c;
        b = A.a * B.b + A.b * B.d;
        c = A.c * B.a + A.d * B.c;
        d = A.c * B.b + A.d * B.d;
        tx = A.tx * B.a + A.ty * B.c + B.tx;
        ty = A.tx * B.b + A.ty * B.d + B.ty;
    }
    // Bytewise comparison of the six floats.
    bool operator==(const flaMatrix& other) const
    {
        const float mine[6] = {a, b, c, d, tx, ty};
        const float theirs[6] = {other.a, other.b, other.c, other.d, other.tx, other.ty};
        return std::memcmp(mine, theirs, sizeof mine) == 0;
    }
    bool operator!=(const flaMatrix& other) const { return !(*this == other); }

    // Values beyond the record's 5-bit width field are clamped, values that
    // are not finite written as 0.
    int DumpInFile(flaDump& writer) const;
    int ReadFromFile(flaRead& reader);

    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

class flaColorXForm
{
public:
    flaColorXForm() = default;
    // Multipliers are 8.8 fixed point (256 is 1.0).
    flaColorXForm(short mr, short mg, short mb, short ma, short ar, short ag, short ab, short aa);

    void Reset();
    bool Equal(const flaColorXForm& other) const;
    // this becomes this o other (other applied first).
    void Compose(const flaColorXForm& other);
    bool HasAdd() const { return m_hasAdd; }
    bool HasMultiply() const { return m_hasMultiply; }

    // Terms outside -16384..16383 are clamped so the 4-bit width holds them.
    int DumpInFile(flaDump& writer) const;
    int ReadFromFile(flaRead& reader, bool withAlpha);

    bool m_hasMultiply = false;
    bool m_hasAdd = false;
    short m_mulR = 256, m_mulG = 256, m_mulB = 256, m_mulA = 256;
    short m_addR = 0, m_addG = 0, m_addB = 0, m_addA = 0;
};

class flaFilter
{
public:
    enum Kind
    {
        eNone = -1,
        eBlur = 1,
        eConvolution = 5,
    };

    flaFilter() = default;
    void CreateFilter_Blur(const double& x, const double& y, const unsigned short& passes);
    // A one-cell-wide line kernel from the centre along `angle` (degrees).
    void CreateDirectionalBlur(double angle, double length);
    // The filter id byte and its body; 0 for a filter of no known kind.
    int DumpInFile(flaDump& writer) const;

    double m_blurX = 0;
    double m_blurY = 0;
    unsigned char m_passes = 0;
    unsigned char m_columns = 0;
    unsigned char m_rows = 0;
    float m_divisor = 0;
    float m_bias = 0;
    bool m_clamp = false;
    bool m_preserveAlpha = false;
    unsigned char m_defaultColor[4] = {0, 0, 0, 0};
    std::vector<float> m_matrix;
    int m_kind = eNone;
};

class flaBoundingBox
{
public:
    flaBoundingBox() = default;
    void SetBounds(double x0, double x1, double y0, double y1)
    {
        xmin = x0;
        xmax = x1;
        ymin = y0;
        ymax = y1;
    }
    void Extend(double x, double y)
    {
        if (x < xmin)
            xmin = x;
        if (x > xmax)
            xmax = x;
        if (y < ymin)
            ymin = y;
        if (y > ymax)
            ymax = y;
    }
    bool IsEmpty() const { return xmin > xmax || ymin > ymax; }

    double xmin = 999999999, xmax = -999999999, ymin = 999999999, ymax = -999999999;
};
