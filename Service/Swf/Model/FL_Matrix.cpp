/*
 * Converts the affine matrix, colour transform and placement filter to and from SWF records, using
 * flaDump to write bits and bytes and flaRead to supply parsed fields. Floating-point matrix
 * values become 16.16 or twip integers, are limited to what the record can hold, and are then
 * written with a width shared by their group. Each width goes out before its values, so the order
 * of writer calls is the record layout itself. Colour transforms can also be merged in memory, and
 * a directional blur is turned into a convolution kernel before it is written.
 */
#include "Service/Swf/Model/FL_Matrix.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A MATRIX field: truncated toward zero, kept below 2^30 so its width fits
// the 5-bit field; not-a-number and infinities become 0.
int MatrixField(double value)
{
    // std::clamp lets not-a-number through, and converting that to int is undefined, so this test
    // must come first.
    if (!std::isfinite(value))
        return 0;
    // 2^30 - 1 takes 30 bits plus a sign, and 31 is the largest width five bits can state.
    constexpr double kLimit = 1073741823.0;
    return int(std::clamp(value, -kLimit, kLimit));
}

// One width serves both values: the larger magnitude decides it, and the added bit holds the sign.
// Callers pass MatrixField results, so std::abs never meets the lowest int, whose negation would
// overflow.
int SignedWidth(int a, int b)
{
    return flaDump::GetBitNumber(std::max(std::abs(a), std::abs(b))) + 1;
}

short CxformTerm(short value)
{
    return short(std::clamp<int>(value, -16384, 16383));
}

// Multiplying two 8.8 numbers leaves 16 fraction bits; dividing by 256 returns to 8, truncating
// toward zero. 128 by 128 (0.5 x 0.5) gives 64 (0.25). With a plain integer as p, the result is
// that integer scaled by q.
short Product88(short p, short q)
{
    return short((int(p) * int(q)) / 256);
}

void PutFixed16(flaDump& writer, double value)
{
    // 16.16 fixed point, fraction word first.
    value = std::clamp(value, 0.0, 65535.0 + 65535.0 / 65536.0);
    // 2.5 splits into whole 2 and fraction 0.5, written as the words 32768 and 2.
    const double whole = std::trunc(value);
    writer.DataU16(static_cast<unsigned short>(int((value - whole) * 65536.0)));
    writer.DataU16(static_cast<unsigned short>(int(whole)));
}

void PutFloat32(flaDump& writer, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    writer.DataU32(bits);
}

} // namespace

int flaMatrix::DumpInFile(flaDump& writer) const
{
    const int sx = MatrixField(double(a) * 65536.0);
    const int sy = MatrixField(double(d) * 65536.0);
    // The test uses the converted integers, so a scale that truncates to exactly 1.0 is left out,
    // as the identity is.
    if (sx == 65536 && sy == 65536) {
        writer.Bit(false);
    } else {
        writer.Bit(true);
        const int n = SignedWidth(sx, sy);
        writer.UB(std::uint32_t(n), 5);
        writer.SB(sx, n);
        writer.SB(sy, n);
    }
    const int r0 = MatrixField(double(b) * 65536.0);
    const int r1 = MatrixField(double(c) * 65536.0);
    if (r0 == 0 && r1 == 0) {
        writer.Bit(false);
    } else {
        writer.Bit(true);
        const int n = SignedWidth(r0, r1);
        writer.UB(std::uint32_t(n), 5);
        writer.SB(r0, n);
        writer.SB(r1, n);
    }
    // Twips per frame width: 20 twips to a pixel times the writer's size. With a size of 400, tx =
    // 0.5 becomes 4000.
    const double scale = 20.0 * double(float(writer.GetSize()));
    const int x = MatrixField(double(tx) * scale);
    const int y = MatrixField(double(ty) * scale);
    // Translation has no presence bit, so its width and both values are written even when they are
    // zero.
    const int n = SignedWidth(x, y);
    writer.UB(std::uint32_t(n), 5);
    writer.SB(x, n);
    writer.SB(y, n);
    writer.PadLastByte();
    return 1;
}

int flaMatrix::ReadFromFile(flaRead& reader)
{
    MATRIX m;
    reader.GetMatrix(&m);
    a = float(m.scaleX) / 65536.0f;
    b = float(m.rotateSkew0) / 65536.0f;
    c = float(m.rotateSkew1) / 65536.0f;
    d = float(m.scaleY) / 65536.0f;
    // The reader's factor has to undo the scale used in DumpInFile for a translation to survive a
    // round trip.
    const float s = reader.GetTranslationScale();
    tx = float(m.translateX) * s;
    ty = float(m.translateY) * s;
    return 1;
}

// The flags follow from the values: a group whose four terms are all neutral (256 for multiply, 0
// for add) counts as absent.
flaColorXForm::flaColorXForm(short mr, short mg, short mb, short ma, short ar, short ag, short ab, short aa)
    : m_hasMultiply(mr != 256 || mg != 256 || mb != 256 || ma != 256)
    , m_hasAdd(ar != 0 || ag != 0 || ab != 0 || aa != 0)
    , m_mulR(mr), m_mulG(mg), m_mulB(mb), m_mulA(ma)
    , m_addR(ar), m_addG(ag), m_addB(ab), m_addA(aa)
{
}

void flaColorXForm::Reset()
{
    *this = flaColorXForm();
}

// Terms behind a cleared flag are ignored. A flag set over neutral terms still differs from a
// cleared one.
bool flaColorXForm::Equal(const flaColorXForm& o) const
{
    if (m_hasAdd != o.m_hasAdd || m_hasMultiply != o.m_hasMultiply)
        return false;
    if (m_hasAdd && (m_addR != o.m_addR || m_addG != o.m_addG || m_addB != o.m_addB || m_addA != o.m_addA))
        return false;
    if (m_hasMultiply && (m_mulR != o.m_mulR || m_mulG != o.m_mulG || m_mulB != o.m_mulB || m_mulA != o.m_mulA))
        return false;
    return true;
}

void flaColorXForm::Compose(const flaColorXForm& o)
{
    // The add terms must be merged first, because they need this object's multipliers before the
    // block below changes them. With multiply 128 and add 10 here, and multiply 128 and add 40 in
    // o, add becomes 40 x 0.5 + 10 = 30 and multiply becomes 64; an input of 100 gives 55 either
    // way.
    if (o.m_hasAdd) {
        short add[4] = {o.m_addR, o.m_addG, o.m_addB, o.m_addA};
        if (m_hasMultiply) {
            add[0] = Product88(add[0], m_mulR);
            add[1] = Product88(add[1], m_mulG);
            add[2] = Product88(add[2], m_mulB);
            add[3] = Product88(add[3], m_mulA);
        }
        if (m_hasAdd) {
            m_addR = short(m_addR + add[0]);
            m_addG = short(m_addG + add[1]);
            m_addB = short(m_addB + add[2]);
            m_addA = short(m_addA + add[3]);
        } else {
            m_addR = add[0];
            m_addG = add[1];
            m_addB = add[2];
            m_addA = add[3];
            m_hasAdd = true;
        }
    }
    if (o.m_hasMultiply) {
        if (m_hasMultiply) {
            m_mulR = Product88(m_mulR, o.m_mulR);
            m_mulG = Product88(m_mulG, o.m_mulG);
            m_mulB = Product88(m_mulB, o.m_mulB);
            m_mulA = Product88(m_mulA, o.m_mulA);
        } else {
            m_mulR = o.m_mulR;
            m_mulG = o.m_mulG;
            m_mulB = o.m_mulB;
            m_mulA = o.m_mulA;
            m_hasMultiply = true;
        }
    }
}

int flaColorXForm::DumpInFile(flaDump& writer) const
{
    writer.Bit(m_hasAdd);
    writer.Bit(m_hasMultiply);
    const short mul[4] = {CxformTerm(m_mulR), CxformTerm(m_mulG), CxformTerm(m_mulB), CxformTerm(m_mulA)};
    const short add[4] = {CxformTerm(m_addR), CxformTerm(m_addG), CxformTerm(m_addB), CxformTerm(m_addA)};
    // Only groups that will be written may widen the field. A lone multiplier of 256 needs 9 bits,
    // hence 10 with the sign.
    int largest = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_hasMultiply)
            largest = std::max(largest, std::abs(int(mul[i])));
        if (m_hasAdd)
            largest = std::max(largest, std::abs(int(add[i])));
    }
    const int n = flaDump::GetBitNumber(largest) + 1;
    writer.UB(std::uint32_t(n), 4);
    // Multiply terms precede add terms, although the add flag comes first.
    if (m_hasMultiply)
        for (const short term : mul)
            writer.SB(term, n);
    if (m_hasAdd)
        for (const short term : add)
            writer.SB(term, n);
    return 1;
}

int flaColorXForm::ReadFromFile(flaRead& reader, bool withAlpha)
{
    CXFORM cx;
    bool hasMult = false;
    bool hasAdd = false;
    reader.GetCxform(&cx, withAlpha, hasMult, hasAdd);
    m_hasMultiply = hasMult;
    m_hasAdd = hasAdd;
    m_mulR = cx.ra;
    m_mulG = cx.ga;
    m_mulB = cx.ba;
    m_mulA = cx.aa;
    m_addR = cx.rb;
    m_addG = cx.gb;
    m_addB = cx.bb;
    m_addA = cx.ab;
    return 1;
}

void flaFilter::CreateFilter_Blur(const double& x, const double& y, const unsigned short& passes)
{
    m_kind = eBlur;
    m_blurX = x;
    m_blurY = y;
    m_passes = static_cast<unsigned char>(passes);
}

void flaFilter::CreateDirectionalBlur(double angle, double length)
{
    // Written as a negation so that not-a-number is rejected too; the filter then keeps its
    // previous state.
    if (!(length > 0))
        return;
    // The cap keeps the side at 101 cells or fewer, which fits the unsigned char dimensions. A
    // length of 3.2 gives r = 4 and a 9 by 9 kernel.
    const double L = std::min(length, 50.0);
    const int r = int(std::ceil(L));
    const int n = 2 * r + 1;
    m_matrix.assign(std::size_t(n * n), 0.0f);
    // Rows run downward, so the negated angle makes positive angles point up: 90 degrees gives dy
    // = -L.
    const double theta = -angle * M_PI / 180.0;
    const double dx = L * std::cos(theta);
    const double dy = L * std::sin(theta);
    const double norm = dx * dx + dy * dy;
    m_divisor = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double h = i - (n - 1) / 2.0;
            const double v = j - (n - 1) / 2.0;
            // The dot product is negative for cells behind the centre, which keeps the line
            // one-sided. The centre itself gives 0 and is kept.
            const double m = h * dx + v * dy;
            if (m < 0)
                continue;
            // Projects the cell onto the line; t is not capped at 1, so the line runs on to the
            // kernel's edge. Length 3.2 at angle 0 sets five cells, from the centre to the right
            // border.
            const double t = norm == 0 ? 0.0 : m / norm;
            const double px = t * dx - h;
            const double py = t * dy - v;
            if (std::sqrt(px * px + py * py) < 1.0) {
                m_matrix[std::size_t(j * n + i)] = 1.0f;
                // The divisor counts the cells set, so the weights average the samples instead of
                // summing them.
                m_divisor += 1.0f;
            }
        }
    }
    m_bias = 1.0f;
    std::fill(std::begin(m_defaultColor), std::end(m_defaultColor), 0);
    m_preserveAlpha = true;
    m_clamp = false;
    m_columns = m_rows = static_cast<unsigned char>(n);
    if (m_divisor != 0)
        m_kind = eConvolution;
}

int flaFilter::DumpInFile(flaDump& writer) const
{
    writer.DataU8(static_cast<unsigned char>(m_kind));
    if (m_kind == eBlur) {
        PutFixed16(writer, m_blurX);
        PutFixed16(writer, m_blurY);
        // The pass count occupies the top five bits: 3 is written as 24, and anything above 31 is
        // held at 31 x 8 = 248.
        writer.DataU8(m_passes > 31 ? 248 : static_cast<unsigned char>(m_passes * 8));
        return 1;
    }
    if (m_kind == eConvolution) {
        writer.DataU8(m_columns);
        writer.DataU8(m_rows);
        PutFloat32(writer, m_divisor);
        PutFloat32(writer, m_bias);
        // Cells go out row by row with no count of their own, so m_matrix must hold exactly
        // m_columns x m_rows values.
        for (const float value : m_matrix)
            PutFloat32(writer, value);
        for (const unsigned char byte : m_defaultColor)
            writer.DataU8(byte);
        writer.DataU8(static_cast<unsigned char>((m_clamp ? 0x02 : 0) | (m_preserveAlpha ? 0x01 : 0)));
        return 1;
    }
    return 0;
}
