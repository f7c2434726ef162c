/*
 * Builds fill and line styles, adapts them when their shape is transformed, writes them as SWF
 * style records and orders them for lookup. The constructor fills the members one kind of style
 * needs, and m_kind later decides which of them Transform, DumpColorInFile and the ordering read,
 * so the two have to agree. Gradient stops live in fixed arrays of which the first m_count entries
 * are valid; copying, comparing and dumping stop there.
 */
#include "Service/Swf/Model/FL_Color.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Palette.h"

#include <algorithm>
#include <cmath>

// Copies the used stops and clamps the count, so a count of 12 in the source arrives as 8. Slots
// past the count keep what they held before.
flaGradientSteps& flaGradientSteps::operator=(const flaGradientSteps& other)
{
    m_count = std::min<std::uint32_t>(other.m_count, kMaxSteps);
    for (unsigned i = 0; i < m_count; ++i) {
        m_colors[i] = other.m_colors[i];
        m_ratios[i] = other.m_ratios[i];
    }
    return *this;
}

// Unused slots are not compared, since assignment may leave old stops in them.
bool flaGradientSteps::operator==(const flaGradientSteps& other) const
{
    if (m_count != other.m_count)
        return false;
    for (unsigned i = 0; i < m_count && i < kMaxSteps; ++i)
        if (m_colors[i] != other.m_colors[i] || m_ratios[i] != other.m_ratios[i])
            return false;
    return true;
}

// Stops stay in the order of the calls; nothing here sorts them by ratio.
bool flaGradientSteps::Add(unsigned char ratio, const flaRGBA& colour)
{
    if (m_count >= kMaxSteps)
        return false;
    m_colors[m_count] = colour;
    m_ratios[m_count] = ratio;
    ++m_count;
    return true;
}

flaColor::flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, bool tiled, int bitmapId,
                   const flaMatrix& matrix)
    : m_key(flaPalette::CreateFlashKey(characterId, styleIndex, false))
    , m_colorId(colorId)
    , m_kind(kind)
    , m_matrix(matrix)
    , m_bitmapId(bitmapId)
    , m_tiled(tiled)
{
}

flaColor::flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind,
                   const flaGradientSteps& steps, const flaMatrix& matrix)
    : m_key(flaPalette::CreateFlashKey(characterId, styleIndex, false))
    , m_colorId(colorId)
    , m_kind(kind)
    , m_matrix(matrix)
    , m_steps(steps)
{
}

// The true passed to CreateFlashKey marks the key as a line's; the fill constructors pass false.
flaColor::flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, const flaRGBA& colour,
                   float width)
    : m_key(flaPalette::CreateFlashKey(characterId, styleIndex, true))
    , m_colorId(colorId)
    , m_kind(kind)
    , m_color(colour)
    , m_width(width)
{
}

flaColor::flaColor(int characterId, int styleIndex, std::int64_t colorId, ColorType kind, const flaRGBA& colour)
    : m_key(flaPalette::CreateFlashKey(characterId, styleIndex, false))
    , m_colorId(colorId)
    , m_kind(kind)
    , m_color(colour)
{
}

void flaColor::Transform(const flaMatrix& m)
{
    switch (m_kind) {
    case eLinearGradient:
    case eRadialGradient:
    case eBitmap: {
        // m_matrix is both operand and target of the product, so the operand is a copy.
        const flaMatrix old = m_matrix;
        m_matrix.Multiply(old, m);
        break;
    }
    case eLine:
        // Scaling by 2 both ways has determinant 4, so a width of 1.5 becomes 3. fabs keeps a
        // mirroring, whose determinant is negative, from giving NaN.
        m_width = m_width * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        break;
    case eSolid:
        break;
    }
}

void flaColor::DumpColorInFile(flaDump& writer) const
{
    auto putColour = [&writer](const flaRGBA& c) {
        writer.DataU8(c.r);
        writer.DataU8(c.g);
        writer.DataU8(c.b);
        writer.DataU8(c.a);
    };
    switch (m_kind) {
    case eSolid:
        writer.DataU8(0x00);
        putColour(m_color);
        break;
    case eLine: {
        // Widths past the 16-bit field are clamped rather than wrapped.
        double twips = 1;
        // Width 0 is written as 1 twip. Other widths are multiplied by 20 and the movie size: 0.25
        // at size 640 gives 3200. A non-finite product must be replaced before the clamp and the
        // cast, because clamp lets NaN through and converting NaN to an integer is undefined.
        if (m_width != 0.0f) {
            twips = std::trunc(double(m_width) * 20.0 * double(writer.GetSize()));
            if (!std::isfinite(twips))
                twips = 0;
            twips = std::clamp(twips, 0.0, 65535.0);
        }
        writer.DataU16(static_cast<unsigned short>(twips));
        putColour(m_color);
        break;
    }
    case eLinearGradient:
    case eRadialGradient: {
        writer.DataU8(m_kind == eLinearGradient ? 0x10 : 0x12);
        m_matrix.DumpInFile(writer);
        const unsigned count = std::min<unsigned>(m_steps.m_count, flaGradientSteps::kMaxSteps);
        writer.DataU8(static_cast<unsigned char>(count));
        for (unsigned i = 0; i < count; ++i) {
            writer.DataU8(m_steps.m_ratios[i]);
            putColour(m_steps.m_colors[i]);
        }
        break;
    }
    case eBitmap:
        writer.DataU8(m_tiled ? 0x40 : 0x41);
        writer.DataU16(static_cast<unsigned short>(m_bitmapId));
        m_matrix.DumpInFile(writer);
        break;
    }
}

bool flaColor::LessIgnoreMatrix::operator()(const flaColor& a, const flaColor& b) const
{
    // Differing ids settle the order. Equal non-zero ids make two colours equivalent whatever
    // their content; content is compared when both ids are 0.
    if (a.m_colorId != b.m_colorId)
        return a.m_colorId < b.m_colorId;
    if (a.m_colorId != 0)
        return false;
    // A line and a solid of the same colour, both with id 0, thus compare equivalent.
    auto kindOf = [](ColorType kind) { return kind == eLine ? int(eSolid) : int(kind); };
    if (kindOf(a.m_kind) != kindOf(b.m_kind))
        return kindOf(a.m_kind) < kindOf(b.m_kind);
    switch (a.m_kind) {
    case eBitmap:
        return a.m_bitmapId < b.m_bitmapId;
    case eLinearGradient:
    case eRadialGradient: {
        const unsigned char ca = static_cast<unsigned char>(a.m_steps.m_count);
        const unsigned char cb = static_cast<unsigned char>(b.m_steps.m_count);
        if (ca != cb)
            return ca < cb;
        for (unsigned i = 0; i < ca && i < flaGradientSteps::kMaxSteps; ++i) {
            const flaRGBA& x = a.m_steps.m_colors[i];
            const flaRGBA& y = b.m_steps.m_colors[i];
            const unsigned char l[5] = {a.m_steps.m_ratios[i], x.r, x.g, x.b, x.a};
            const unsigned char r[5] = {b.m_steps.m_ratios[i], y.r, y.g, y.b, y.a};
            for (int k = 0; k < 5; ++k)
                if (l[k] != r[k])
                    return l[k] < r[k];
        }
        return false;
    }
    case eSolid:
    case eLine: {
        const unsigned char l[4] = {a.m_color.r, a.m_color.g, a.m_color.b, a.m_color.a};
        const unsigned char r[4] = {b.m_color.r, b.m_color.g, b.m_color.b, b.m_color.a};
        for (int k = 0; k < 4; ++k)
            if (l[k] != r[k])
                return l[k] < r[k];
        return false;
    }
    }
    return false;
}

// Compares addresses, so another object with the same content is not found.
unsigned flaColorList::IndexOf(const flaColor* colour) const
{
    if (!colour)
        return 0;
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i].get() == colour)
            return unsigned(i + 1);
    return 0;
}
