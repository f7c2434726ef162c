/*
 * Turns vector outlines into shape definition tags and reads such tags back into the same
 * structure. An outline is a chain of sub geometries, each with its own fill list, line list and
 * strokes; a new link starts wherever the tag switches to new style lists. On reading, the tag
 * body is kept raw until BuildBloated walks its records with a parser state that gathers points
 * into strokes and hands them to the current sub geometry. On writing, DumpCharacterInFile puts
 * out bounds and the first lists, then the strokes as style changes and edges measured from a
 * running pen. Points are floats in memory and whole twips in the tag.
 */
#include "Service/Swf/Model/FL_Geometry.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Read.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// One edge record holds deltas of at most 17 bits.
constexpr long long kMaxEdgeDelta = 65535;

// Rounds half away from zero, so mirrored points stay mirrored: at a size of 1, 1.26 becomes 25.2,
// then 25, and -1.26 becomes -25. The writer's own transform runs last, on the rounded values.
void ToTwips(const flaDump& writer, const flaPoint& p, int& x, int& y)
{
    const float f = 20.0f * float(writer.GetSize());
    auto convert = [f](float v) {
        const float scaled = v * f + (v >= 0 ? 0.5f : -0.5f);
        // Converting a NaN or an infinity to int is undefined in C++, so such a coordinate becomes
        // 0.
        if (!std::isfinite(scaled))
            return 0;
        // The limit of about 2^30 keeps the conversion to int defined. Callers still subtract
        // these values as long long.
        return int(std::clamp(scaled, -1073741823.0f, 1073741823.0f));
    };
    x = convert(p.x);
    y = convert(p.y);
    writer.TransformCoordFromPegSide(x, y);
}

// The width of a signed field: the bits of the magnitude and one more for the sign. The magnitude
// is capped at the largest int before the cast.
int SignedBits(long long value)
{
    return flaDump::GetBitNumber(int(std::min<long long>(std::llabs(value), 0x7FFFFFFF))) + 1;
}

// Writes the count and the colours, and returns the width in bits of an index into the list.
// Indexes run from 1 to n with 0 for no style, so the width must hold n itself, not n - 1.
unsigned DumpColorList(const flaColorList& list, flaDump& writer)
{
    const std::size_t n = list.size();
    // A count byte of 255 is the escape for a 16-bit count, so a list of exactly 255 already takes
    // the long form.
    if (n < 255) {
        writer.DataU8(static_cast<unsigned char>(n));
    } else {
        writer.DataU8(0xFF);
        writer.DataU16(static_cast<unsigned short>(std::min<std::size_t>(n, 0xFFFF)));
    }
    for (const auto& colour : list)
        colour->DumpColorInFile(writer);
    return unsigned(flaDump::GetBitNumber(int(std::min<std::size_t>(n, 0xFFFF))));
}

// Returns the width the caller must use for the deltas that follow. A delta of zero on one axis is
// announced here by flags and must then be left out, as StraightEdge does. The two deltas must not
// both be zero.
int WriteGeneralEdgeHeader(flaDump& writer, int dx, int dy)
{
    writer.Bit(true);
    writer.Bit(true);
    // The width is stored less 2 in 4 bits, so 15 + 2 = 17 is the widest field an edge can have.
    const int n = std::min(SignedBits(std::max(std::llabs(dx), std::llabs(dy))), 17);
    writer.UB(std::uint32_t(n - 2), 4);
    // A 0 flag means one axis only, and the next bit tells which: 1 for vertical, 0 for
    // horizontal. A 1 flag means both deltas follow.
    if (dx == 0) {
        writer.Bit(false);
        writer.Bit(true);
    } else if (dy == 0) {
        writer.Bit(false);
        writer.Bit(false);
    } else {
        writer.Bit(true);
    }
    return n;
}

// A straight edge by (dx, dy); wider deltas are split into equal pieces.
void StraightEdge(flaDump& writer, long long dx, long long dy)
{
    if (dx == 0 && dy == 0)
        return;
    const long long widest = std::max(std::llabs(dx), std::llabs(dy));
    // Division rounded up: 65535 gives one piece, 65536 gives two.
    const long long pieces = (widest + kMaxEdgeDelta - 1) / kMaxEdgeDelta;
    long long doneX = 0;
    long long doneY = 0;
    for (long long i = 1; i <= pieces; ++i) {
        // Each piece ends at a fraction of the whole delta and is measured from the previous end,
        // so division remainders don't add up. A dx of 131071 makes three pieces ending at 43690,
        // 87380 and 131071, that is 43690, 43690 and 43691 wide.
        const long long toX = dx * i / pieces;
        const long long toY = dy * i / pieces;
        const int px = int(toX - doneX);
        const int py = int(toY - doneY);
        doneX = toX;
        doneY = toY;
        if (px == 0 && py == 0)
            continue;
        const int n = WriteGeneralEdgeHeader(writer, px, py);
        if (px != 0)
            writer.SB(px, n);
        if (py != 0)
            writer.SB(py, n);
    }
}

// A quadratic edge from the pen through control c to end e (absolute
// twips); one whose deltas do not fit is halved until they do.
void CurveEdge(flaDump& writer, long long px, long long py, long long cx, long long cy, long long ex, long long ey,
               int depth = 0)
{
    // The control point is stored relative to the pen and the end point relative to the control
    // point, so these four deltas are the ones that must fit in 17 bits.
    const long long cdx = cx - px, cdy = cy - py, adx = ex - cx, ady = ey - cy;
    const long long widest = std::max({std::llabs(cdx), std::llabs(cdy), std::llabs(adx), std::llabs(ady)});
    // The depth limit guarantees that the recursion ends whatever the rounding does.
    if (widest > kMaxEdgeDelta && depth < 40) {
        auto mid = [](long long a, long long b) { return (long long)std::llround((double(a) + double(b)) / 2.0); };
        const long long q1x = mid(px, cx), q1y = mid(py, cy);
        const long long r1x = mid(cx, ex), r1y = mid(cy, ey);
        // The point of the curve at its middle, (p + 2c + e) / 4, where both halves meet. With p =
        // 0, c = 100000 and e = 200000, the middle is 100000 and the new controls are 50000 and
        // 150000, so every delta drops from 100000 to 50000.
        const long long mx = (long long)std::llround((double(px) + 2.0 * double(cx) + double(ex)) / 4.0);
        const long long my = (long long)std::llround((double(py) + 2.0 * double(cy) + double(ey)) / 4.0);
        CurveEdge(writer, px, py, q1x, q1y, mx, my, depth + 1);
        CurveEdge(writer, mx, my, r1x, r1y, ex, ey, depth + 1);
        return;
    }
    writer.Bit(true);
    writer.Bit(false);
    const int n = std::min(SignedBits(widest), 17);
    writer.UB(std::uint32_t(n - 2), 4);
    writer.SB(int(cdx), n);
    writer.SB(int(cdy), n);
    writer.SB(int(adx), n);
    writer.SB(int(ady), n);
}

} // namespace

// Both results are computed from the old point before either is stored; writing p.x first would
// spoil the y.
void flaStroke::Transform(const flaMatrix& m)
{
    for (flaPoint& p : *this) {
        const float x = p.x * m.a + p.y * m.c + m.tx;
        const float y = p.x * m.b + p.y * m.d + m.ty;
        p.x = x;
        p.y = y;
    }
}

// Deep copy: the points and the style are duplicated, as each entry owns its own, and a missing
// one stays missing. The indexes are copied as they are, so they still count in the lists of the
// source.
flaSubGeometry::StrokeStyle& flaSubGeometry::StrokeStyle::operator=(const StrokeStyle& other)
{
    if (this == &other)
        return *this;
    m_stroke = other.m_stroke ? std::make_unique<flaStroke>(*other.m_stroke) : nullptr;
    m_style = other.m_style ? std::make_unique<flaStyle>(*other.m_style) : nullptr;
    m_fill0 = other.m_fill0;
    m_fill1 = other.m_fill1;
    m_line = other.m_line;
    return *this;
}

flaSubGeometry::flaSubGeometry(flaGeometry* owner, const flaSubGeometry* previous)
    : m_owner(owner)
{
    // Colour numbering continues from the previous sub geometry: after one with base 0 and 3
    // fills, this one starts at 3. The previous lists must be complete by now, as the sizes are
    // read once. The bases number the colours only; stroke indexes start afresh in each sub
    // geometry.
    if (previous) {
        m_fillBase = previous->m_fillBase + int(previous->m_fills.size());
        m_lineBase = previous->m_lineBase + int(previous->m_lines.size());
    }
}

int flaSubGeometry::CharacterId() const
{
    return m_owner ? m_owner->GetId() : -1;
}

// Takes ownership of both pointers. The style's colours must come from this object's lists, since
// the indexes written to the tag are looked up here. The style must not be null, nor the stroke
// when there is an owner.
void flaSubGeometry::AddStroke(flaStroke* stroke, flaStyle* style)
{
    StrokeStyle entry;
    entry.m_stroke.reset(stroke);
    entry.m_style.reset(style);
    entry.m_fill0 = m_fills.IndexOf(style->m_fill0);
    entry.m_fill1 = std::int32_t(m_fills.IndexOf(style->m_fill1));
    entry.m_line = m_lines.IndexOf(style->m_line);
    // Control points of curves count as well. A quadratic curve stays within the triangle of its
    // three points, so the bounds can be larger than the curve but do not cut it.
    if (m_owner)
        for (const flaPoint& p : *stroke)
            m_owner->GetBounds().Extend(p.x, p.y);
    m_strokes.push_back(std::move(entry));
}

// Returns an equal fill if there is one. Strokes compare their colours by pointer when written, so
// sharing saves style changes as well as list entries. The colour id is part of the match: the
// same RGBA under two ids gives two fills. The pointer survives later additions, as the list holds
// owning pointers to the colours, but not resetColor.
const flaColor* flaSubGeometry::CreateSolidColour(const flaRGBA& colour, std::int64_t colorId)
{
    for (const auto& c : m_fills)
        if (c->m_kind == flaColor::eSolid && c->m_color == colour && c->m_colorId == colorId)
            return c.get();
    m_fills.push_back(std::make_unique<flaColor>(CharacterId(), int(m_fills.size()) + m_fillBase, colorId,
                                                 flaColor::eSolid, colour));
    return m_fills.back().get();
}

// Linear and radial gradients share this path, so the kind is compared along with the steps and
// the matrix.
const flaColor* flaSubGeometry::CreateGradientColour(flaColor::ColorType kind, const flaMatrix& matrix,
                                                     const flaGradientSteps& steps, std::int64_t colorId)
{
    for (const auto& c : m_fills)
        if (c->m_kind == kind && c->m_colorId == colorId && c->m_steps == steps && c->m_matrix == matrix)
            return c.get();
    m_fills.push_back(
        std::make_unique<flaColor>(CharacterId(), int(m_fills.size()) + m_fillBase, colorId, kind, steps, matrix));
    return m_fills.back().get();
}

const flaColor* flaSubGeometry::CreateBitmapColour(bool tiled, int bitmapId, const flaMatrix& matrix,
                                                   std::int64_t colorId)
{
    for (const auto& c : m_fills)
        if (c->m_kind == flaColor::eBitmap && c->m_colorId == colorId && c->m_bitmapId == bitmapId &&
            c->m_matrix == matrix)
            return c.get();
    m_fills.push_back(std::make_unique<flaColor>(CharacterId(), int(m_fills.size()) + m_fillBase, colorId,
                                                 flaColor::eBitmap, tiled, bitmapId, matrix));
    return m_fills.back().get();
}

// Lines have a list and a numbering of their own, apart from the fills. The width is in the
// outline's units and must match exactly for a line to be reused.
const flaColor* flaSubGeometry::CreateLineColour(float width, const flaRGBA& colour, std::int64_t colorId)
{
    for (const auto& c : m_lines)
        if (c->m_color == colour && c->m_width == width && c->m_colorId == colorId)
            return c.get();
    m_lines.push_back(std::make_unique<flaColor>(CharacterId(), int(m_lines.size()) + m_lineBase, colorId,
                                                 flaColor::eLine, colour, width));
    return m_lines.back().get();
}

// Turns the outline into a one-colour silhouette: every stroke gets the same fill on side 1,
// nothing on side 0 and no line. Without a colour, a default one made opaque is used. Colour
// pointers obtained before this call are dead after it.
void flaSubGeometry::resetColor(const flaRGBA* colour)
{
    m_fills.DeleteAllElements();
    m_lines.DeleteAllElements();
    flaRGBA black;
    black.a = 255;
    const flaColor* fill = CreateSolidColour(colour ? *colour : black, 0);
    for (StrokeStyle& entry : m_strokes) {
        auto style = std::make_unique<flaStyle>();
        // The kind of edge must survive, as it decides whether the points are read as a polyline
        // or as curve triples. Nothing else is taken from the old style, whose colours are already
        // deleted.
        style->m_straight = entry.m_style ? entry.m_style->m_straight : 1;
        style->m_fill1 = fill;
        entry.m_style = std::move(style);
        // These match the new style by hand: the single fill is number 1 in the list, and 0 means
        // none.
        entry.m_fill0 = 0;
        entry.m_fill1 = 1;
        entry.m_line = 0;
    }
}

// Replaces the strokes but not the colours. The copied indexes count in the other object's lists,
// so this object needs matching lists, or a resetColor, before it is written.
void flaSubGeometry::copyStrokeData(const flaSubGeometry& other)
{
    m_strokes = other.m_strokes;
}

// Changes the points for good, so calling it twice applies the matrix twice. The owner's bounds
// are widened to the moved points and not narrowed.
void flaSubGeometry::Transform(const flaMatrix& m)
{
    for (StrokeStyle& entry : m_strokes) {
        if (!entry.m_stroke)
            continue;
        entry.m_stroke->Transform(m);
        if (m_owner)
            for (const flaPoint& p : *entry.m_stroke)
                m_owner->GetBounds().Extend(p.x, p.y);
    }
    // The colours receive the same matrix as the points, so that they follow the outline.
    for (auto& c : m_fills)
        c->Transform(m);
    for (auto& c : m_lines)
        c->Transform(m);
}

// Writes the index widths but hands back the style counts, unlike Dump, whose two references carry
// widths.
void flaSubGeometry::DumpStyleBits(flaDump& writer, unsigned& fillCount, unsigned& lineCount) const
{
    fillCount = unsigned(m_fills.size());
    lineCount = unsigned(m_lines.size());
    writer.UB(std::uint32_t(flaDump::GetBitNumber(int(fillCount))), 4);
    writer.UB(std::uint32_t(flaDump::GetBitNumber(int(lineCount))), 4);
}

// Starts from no styles and a pen at the origin, and the reader of the tag must be in that same
// state. It is at the start of a shape, and Dump restores it before later lists.
void flaSubGeometry::DumpStrokeList(flaDump& writer, unsigned fillBits, unsigned lineBits) const
{
    flaStyle current;
    int penX = 0;
    int penY = 0;
    for (const StrokeStyle& entry : m_strokes) {
        if (!entry.m_stroke || !entry.m_style || entry.m_stroke->empty())
            continue;
        const flaStyle& style = *entry.m_style;
        // The same fill on both sides and no line leaves nothing to see. A skipped stroke doesn't
        // touch the pen or the current style, so the next one is still compared with what was
        // really written.
        if (style.m_fill0 == style.m_fill1 && !style.m_line)
            continue;
        DumpStyleChange(writer, entry, current, penX, penY, fillBits, lineBits);
        if (style.m_straight)
            DumpLineEdge(writer, *entry.m_stroke, penX, penY);
        else
            DumpCurveEdge(writer, *entry.m_stroke, penX, penY);
    }
}

void flaSubGeometry::DumpStyleChange(flaDump& writer, const StrokeStyle& entry, flaStyle& current, int& penX,
                                     int& penY, unsigned fillBits, unsigned lineBits) const
{
    int x = 0;
    int y = 0;
    ToTwips(writer, entry.m_stroke->front(), x, y);
    const bool move = x != penX || y != penY;
    const flaStyle& style = *entry.m_style;
    const bool line = style.m_line != current.m_line;
    const bool fill1 = style.m_fill1 != current.m_fill1;
    const bool fill0 = style.m_fill0 != current.m_fill0;
    // With nothing changed no record may be written: six zero bits are the end of the shape, and a
    // reader would stop there.
    if (move || line || fill1 || fill0) {
        // One zero bit marks a record that is not an edge, the other says that no new style lists
        // follow. A pure move thus starts with 000001.
        writer.UB(0, 2);
        writer.Bit(line);
        writer.Bit(fill1);
        writer.Bit(fill0);
        writer.Bit(move);
        if (move) {
            // A move holds the absolute position, not a delta from the pen, and both coordinates
            // share one width.
            const int m = SignedBits(std::max(std::llabs(x), std::llabs(y)));
            writer.UB(std::uint32_t(m), 5);
            writer.SB(x, m);
            writer.SB(y, m);
            penX = x;
            penY = y;
        }
        // The values follow in the opposite order to their flags: move, fill 0, fill 1, line.
        // ParseShapeRecord reads them in this order too.
        if (fill0)
            writer.UB(entry.m_fill0, int(fillBits));
        if (fill1)
            writer.UB(std::uint32_t(entry.m_fill1), int(fillBits));
        if (line)
            writer.UB(entry.m_line, int(lineBits));
    }
    current.m_fill0 = style.m_fill0;
    current.m_fill1 = style.m_fill1;
    current.m_line = style.m_line;
}

// Begins at the second point, as the style change has already brought the pen to the first. Deltas
// are taken between rounded positions, so rounding errors don't build up: 0, 0.33 and 0.66 at 20
// twips a unit land on 0, 7 and 13, written as 7 and 6.
void flaSubGeometry::DumpLineEdge(flaDump& writer, const flaStroke& stroke, int& penX, int& penY) const
{
    for (std::size_t i = 1; i < stroke.size(); ++i) {
        int x = 0;
        int y = 0;
        ToTwips(writer, stroke[i], x, y);
        StraightEdge(writer, (long long)x - penX, (long long)y - penY);
        penX = x;
        penY = y;
    }
}

// Points come in threes: start, control, end. The start repeats the previous end and is used just
// to detect a flat segment, so six points make two curves. An incomplete group at the end is
// ignored.
void flaSubGeometry::DumpCurveEdge(flaDump& writer, const flaStroke& stroke, int& penX, int& penY) const
{
    for (std::size_t i = 0; i + 2 < stroke.size(); i += 3) {
        const flaPoint& start = stroke[i];
        const flaPoint& control = stroke[i + 1];
        int ex = 0;
        int ey = 0;
        ToTwips(writer, stroke[i + 2], ex, ey);
        // A control point lying on the start bends nothing, so the segment goes out as the shorter
        // straight edge.
        if (control.x == start.x && control.y == start.y) {
            StraightEdge(writer, (long long)ex - penX, (long long)ey - penY);
        } else {
            int cx = 0;
            int cy = 0;
            ToTwips(writer, control, cx, cy);
            CurveEdge(writer, penX, penY, cx, cy, ex, ey);
        }
        penX = ex;
        penY = ey;
    }
}

// Takes the widths in force and returns the new ones. The record opens with every flag set: it
// moves to 0, 0 and clears both fills and the line, which is the state DumpStrokeList assumes.
void flaSubGeometry::Dump(flaDump& writer, unsigned& fillBits, unsigned& lineBits) const
{
    writer.UB(0, 1);
    writer.UB(0x1F, 5);
    writer.UB(2, 5);
    writer.SB(0, 2);
    writer.SB(0, 2);
    // These indexes still belong to the old lists and need the old widths, so they must be written
    // before the widths are replaced below.
    writer.UB(0, int(fillBits));
    writer.UB(0, int(fillBits));
    writer.UB(0, int(lineBits));
    fillBits = DumpColorList(m_fills, writer);
    lineBits = DumpColorList(m_lines, writer);
    writer.UB(fillBits, 4);
    writer.UB(lineBits, 4);
    DumpStrokeList(writer, fillBits, lineBits);
}

// Adds the styles one by one without looking for equal ones, unlike the Create methods: the
// records refer to a style by its position, and merging two equal fills would shift the indexes
// after them.
void flaSubGeometry::ParseShapeStyle(bool alpha, flaRead& reader, int characterId)
{
    auto readCount = [&reader]() {
        unsigned count = reader.GetByte();
        if (count == 0xFF)
            count = reader.GetWord();
        // Every style takes at least one byte: a larger count is clipped.
        return std::min(count, reader.BytesLeft());
    };
    // The reader packs a colour with red in the lowest byte and alpha in the highest.
    auto colourOf = [](std::uint32_t c) {
        flaRGBA rgba;
        rgba.r = static_cast<unsigned char>(c);
        rgba.g = static_cast<unsigned char>(c >> 8);
        rgba.b = static_cast<unsigned char>(c >> 16);
        rgba.a = static_cast<unsigned char>(c >> 24);
        return rgba;
    };
    const unsigned fills = readCount();
    for (unsigned i = 0; i < fills && !reader.Overrun(); ++i) {
        const unsigned type = reader.GetByte();
        const int index = int(m_fills.size()) + m_fillBase;
        if (type == 0x10 || type == 0x12) {
            flaMatrix matrix;
            matrix.ReadFromFile(reader);
            flaGradientSteps steps;
            const unsigned k = reader.GetByte();
            for (unsigned s = 0; s < k && !reader.Overrun(); ++s) {
                const unsigned char ratio = static_cast<unsigned char>(reader.GetByte());
                steps.Add(ratio, colourOf(reader.GetColor(alpha)));
            }
            m_fills.push_back(std::make_unique<flaColor>(
                characterId, index, 0, type == 0x10 ? flaColor::eLinearGradient : flaColor::eRadialGradient, steps,
                matrix));
        } else if (type & 0x41) {
            const int bitmap = int(reader.GetWord());
            flaMatrix matrix;
            matrix.ReadFromFile(reader);
            // Of the bitmap fill types, 0x40 and 0x42 repeat the picture; the others do not.
            const bool tiled = type == 0x40 || type == 0x42;
            m_fills.push_back(
                std::make_unique<flaColor>(characterId, index, 0, flaColor::eBitmap, tiled, bitmap, matrix));
        } else {
            m_fills.push_back(std::make_unique<flaColor>(characterId, index, 0, flaColor::eSolid,
                                                         colourOf(reader.GetColor(alpha))));
        }
        // A style cut off by the tag's end is no style.
        if (reader.Overrun())
            m_fills.pop_back();
    }
    const unsigned lines = readCount();
    for (unsigned i = 0; i < lines && !reader.Overrun(); ++i) {
        const unsigned twips = reader.GetWord();
        const flaRGBA colour = colourOf(reader.GetColor(alpha));
        // Widths of 0 and 1 twip both become 0, a hairline. Others are scaled: 40 twips at a scale
        // of 0.05 give 2.0.
        const float width = twips <= 1 ? 0.0f : float(twips) * reader.GetTranslationScale();
        if (!reader.Overrun())
            m_lines.push_back(std::make_unique<flaColor>(characterId, int(m_lines.size()) + m_lineBase, 0,
                                                         flaColor::eLine, colour, width));
    }
}

flaGeometry::flaGeometry(int id)
    : flaCharacterBase(id)
{
}

// Keeps a private copy of the rest of the tag and parses nothing yet. The reader must stand just
// past the character id, as BuildBloated expects the bounds rectangle at the start of the copy.
// The scale has to be carried over for the later parse.
flaGeometry::flaGeometry(int id, flaRead& reader, bool alpha)
    : flaCharacterBase(id)
    , m_alpha(alpha)
{
    std::vector<unsigned char> body(reader.BytesLeft());
    reader.ReadRestOfTagData(body.data());
    m_stored = std::make_unique<flaRead>(std::move(body));
    m_stored->SetTranslationScale(reader.GetTranslationScale());
}

flaGeometry::~flaGeometry() = default;

// The geometry owns the result, and the pointer stays good until DestroyBloated. Fill the styles
// of one child before adding the next, which takes its numbering from them.
flaSubGeometry* flaGeometry::AddChildGeometry()
{
    const flaSubGeometry* previous = m_subs.empty() ? nullptr : m_subs.back().get();
    m_subs.push_back(std::make_unique<flaSubGeometry>(this, previous));
    return m_subs.back().get();
}

// Only notes the matrix, replacing an earlier one. BuildBloated applies it after parsing, so an
// outline already built is unchanged until it is destroyed and built again. Transform acts at once
// instead.
void flaGeometry::SetTransformation(const flaMatrix& m)
{
    m_transformation = m;
    m_hasTransformation = true;
}

void flaGeometry::Transform(const flaMatrix& m)
{
    for (auto& sub : m_subs)
        sub->Transform(m);
}

void flaGeometry::DumpShapeRecords(flaDump& writer, unsigned fillBits, unsigned lineBits) const
{
    // The first lists are already in the tag's header, so just the strokes are written here. Later
    // sub geometries bring their own lists, and Dump updates the widths for those that follow.
    if (!m_subs.empty())
        m_subs.front()->DumpStrokeList(writer, fillBits, lineBits);
    for (std::size_t i = 1; i < m_subs.size(); ++i)
        m_subs[i]->Dump(writer, fillBits, lineBits);
    // Six zero bits end the shape, and the last byte is filled up so that the tag ends on a byte
    // boundary.
    writer.UB(0, 6);
    writer.PadLastByte();
}

void flaGeometry::DumpCharacterInFile(flaDump& writer) const
{
    // The low six bits, all ones, announce a 32-bit length after the tag word. The length is
    // written as 0 and patched at the end, when the size is known.
    writer.DataU16(0x083F);
    const unsigned lengthAt = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));

    // A line reaches half its width beyond the points, so the bounds grow on every side by half of
    // the widest line.
    double widest = 0;
    for (const auto& sub : m_subs)
        for (const auto& line : sub->GetLineList())
            widest = std::max(widest, double(line->m_width));
    const double G = 20.0 * double(writer.GetSize());
    int bounds[4] = {0, 0, 0, 0};
    if (!m_bounds.IsEmpty()) {
        const double values[4] = {m_bounds.xmin, m_bounds.xmax, m_bounds.ymin, m_bounds.ymax};
        const double grow[4] = {-widest / 2 * G, widest / 2 * G, -widest / 2 * G, widest / 2 * G};
        for (int i = 0; i < 4; ++i) {
            // With xmin = -1, a widest line of 2 and 20 twips a unit, this is -20 - 20 - 0.5, cut
            // to -40.
            const double v = values[i] * G + grow[i] + (values[i] >= 0 ? 0.5 : -0.5);
            bounds[i] = std::isfinite(v) ? int(std::clamp(v, -1073741823.0, 1073741823.0)) : 0;
        }
    }
    // The four values share one width, that of the largest.
    int n = 1;
    for (const int b : bounds)
        n = std::max(n, SignedBits(b));
    writer.UB(std::uint32_t(n), 5);
    for (const int b : bounds)
        writer.SB(b, n);

    unsigned fillBits = 1;
    unsigned lineBits = 1;
    if (!m_subs.empty()) {
        fillBits = DumpColorList(m_subs.front()->GetFillList(), writer);
        lineBits = DumpColorList(m_subs.front()->GetLineList(), writer);
    } else {
        writer.DataU8(0);
        writer.DataU8(0);
    }
    writer.UB(fillBits, 4);
    writer.UB(lineBits, 4);
    DumpShapeRecords(writer, fillBits, lineBits);
    writer.FixLength32(lengthAt);
}

// Parses the stored body once; a second call, or one without a stored body, just reports the
// current state. False after a parse means the data ran out early, and the strokes completed
// before that are kept.
bool flaGeometry::BuildBloated()
{
    if (!m_stored || m_bloated)
        return m_bloated;
    flaRead& reader = *m_stored;
    reader.SetPosition(0);
    SRECT rect;
    // The rectangle is read to get past it. The bounds come from the strokes as they are added.
    reader.GetRect(&rect);
    flaSubGeometry* sub = AddChildGeometry();
    sub->ParseShapeStyle(m_alpha, reader, m_id);
    const unsigned bits = reader.GetByte();
    flaGeometryCurrentParserVariable state(this, reader.GetTranslationScale(), sub);
    state.m_fillBits = bits >> 4;
    state.m_lineBits = bits & 0x0F;
    int penX = 0;
    int penY = 0;
    // Ends at the end record or when the reader overruns, so a body without an end record can't
    // loop forever.
    while (!ParseShapeRecord(penX, penY, m_alpha, reader, state)) {
    }
    // Applied once everything is parsed, as the records are deltas from an untransformed pen.
    if (m_hasTransformation)
        for (auto& s : m_subs)
            s->Transform(m_transformation);
    m_bloated = true;
    return !reader.Overrun();
}

// Frees the strokes and colours, so pointers into them die. A geometry with a stored body can be
// built again; one assembled by hand can't. The bounds and the noted matrix stay.
void flaGeometry::DestroyBloated()
{
    m_subs.clear();
    m_bloated = false;
}

// Reads one record and returns true when the shape is finished. The pen is kept in twips, as
// integers, and turned into floats in AppendPen, so long chains of deltas stay exact.
bool flaGeometry::ParseShapeRecord(int& penX, int& penY, bool alpha, flaRead& reader,
                                   flaGeometryCurrentParserVariable& state)
{
    if (reader.Overrun())
        return true;
    if (reader.GetBits(1) == 0) {
        // The stroke gathered so far belongs to the old styles and the old sub geometry, so it
        // must be stored before either changes.
        state.AddStrokeToGeometry();
        const unsigned flags = reader.GetBits(5);
        if (flags == 0 || reader.Overrun())
            return true;
        if (flags & 0x01) {
            const long m = long(reader.GetBits(5));
            penX = reader.GetSBits(m);
            penY = reader.GetSBits(m);
        }
        // The next stroke starts at the pen even when the record holds no move, since a change of
        // style alone continues from the same point.
        state.AppendPen(penX, penY);
        if (flags & 0x02)
            state.m_fill0 = std::int32_t(reader.GetBits(long(state.m_fillBits)));
        if (flags & 0x04)
            state.m_fill1 = std::int32_t(reader.GetBits(long(state.m_fillBits)));
        if (flags & 0x08)
            state.m_line = std::int32_t(reader.GetBits(long(state.m_lineBits)));
        // New lists mean a new sub geometry. The index widths change last, as the indexes above
        // were stored with the old ones.
        if (flags & 0x10) {
            state.m_sub = AddChildGeometry();
            state.m_sub->ParseShapeStyle(alpha, reader, m_id);
            state.m_fillBits = reader.GetBits(4);
            state.m_lineBits = reader.GetBits(4);
        }
        return reader.Overrun();
    }
    const bool straight = reader.GetBits(1) != 0;
    const long n = long(reader.GetBits(4)) + 2;
    if (straight) {
        // A stroke is either all straight or all curved, so a change of kind closes it and opens
        // another at the pen. Two lines and then a curve make two strokes that share a point.
        if (state.m_straight == 0) {
            state.AddStrokeToGeometry();
            state.AppendPen(penX, penY);
        }
        state.m_straight = 1;
        if (reader.GetBits(1)) {
            penX += reader.GetSBits(n);
            penY += reader.GetSBits(n);
        } else if (reader.GetBits(1)) {
            penY += reader.GetSBits(n);
        } else {
            penX += reader.GetSBits(n);
        }
        state.AppendPen(penX, penY);
    } else {
        if (state.m_straight == 1) {
            state.AddStrokeToGeometry();
            state.AppendPen(penX, penY);
        }
        state.m_straight = 0;
        const int cdx = reader.GetSBits(n);
        const int cdy = reader.GetSBits(n);
        const int adx = reader.GetSBits(n);
        const int ady = reader.GetSBits(n);
        const int cx = penX + cdx;
        const int cy = penY + cdy;
        // Each curve must add exactly three points for DumpCurveEdge. A lone point is the start
        // that opened the stroke; otherwise the previous end is repeated, so the counts run 3, 6,
        // 9.
        if (!state.m_points || state.m_points->size() != 1)
            state.AppendPen(penX, penY);
        state.AppendPen(cx, cy);
        penX = cx + adx;
        penY = cy + ady;
        state.AppendPen(penX, penY);
    }
    return reader.Overrun();
}

// A filled square with corners at -1 and 1, centred on the origin, so that a plain scale sets its
// size: a factor of 275 makes it 550 wide. The fill is created first because AddStroke looks it up
// in the list.
flaGeometryBackground::flaGeometryBackground(int id)
    : flaGeometry(id)
{
    flaSubGeometry* sub = AddChildGeometry();
    const flaColor* fill = sub->CreateSolidColour(flaRGBA(), 0);
    auto* stroke = new flaStroke;
    stroke->assign({{-1, 1}, {-1, -1}, {1, -1}, {1, 1}});
    auto* style = new flaStyle;
    style->m_fill0 = fill;
    sub->AddStroke(stroke, style);
}

// What one shape record leaves for the next: the target sub geometry, the chosen styles, the index
// widths and the points of the stroke in progress.
flaGeometryCurrentParserVariable::flaGeometryCurrentParserVariable(flaGeometry* shape, float scale,
                                                                   flaSubGeometry* sub)
    : m_shape(shape)
    , m_sub(sub)
    , m_points(std::make_unique<flaStroke>())
    , m_scale(scale)
{
}

void flaGeometryCurrentParserVariable::AppendPen(int x, int y)
{
    // AddStrokeToGeometry gives the points away, so the first point after it needs a new stroke.
    if (!m_points)
        m_points = std::make_unique<flaStroke>();
    m_points->push_back({float(x) * m_scale, float(y) * m_scale});
}

void flaGeometryCurrentParserVariable::AddStrokeToGeometry()
{
    // Fewer than two points is a move without an edge. The list is emptied so that the next stroke
    // doesn't start at the abandoned position.
    if (!m_points || m_points->size() < 2) {
        if (m_points)
            m_points->clear();
        return;
    }
    auto pick = [](const flaColorList& list, std::int32_t index) -> const flaColor* {
        // Indexes count from 1, and 0 means none. One beyond the list is treated as none too: 3 in
        // a list of two gives no colour.
        if (index <= 0 || std::size_t(index) > list.size())
            return nullptr;
        return list[std::size_t(index - 1)].get();
    };
    auto* style = new flaStyle;
    style->m_straight = m_straight;
    style->m_fill0 = pick(m_sub->GetFillList(), m_fill0);
    style->m_fill1 = pick(m_sub->GetFillList(), m_fill1);
    style->m_line = pick(m_sub->GetLineList(), m_line);
    // Ownership of the points and the style passes to the sub geometry. The chosen indexes stay in
    // the state, so the next stroke keeps the same styles until a record changes them.
    m_sub->AddStroke(m_points.release(), style);
}
