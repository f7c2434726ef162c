#include "Service/Swf/Model/FL_Records.h"

#include "Service/Swf/Model/FL_Dump.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::int32_t Twips(double pixels)
{
    return std::int32_t(pixels * 20.0);
}

// The width of a signed field holding every value.
int SignedBits(std::initializer_list<std::int32_t> values)
{
    int widest = 0;
    for (const std::int32_t v : values)
        widest = std::max(widest, flaDump::GetBitNumber(std::abs(v)));
    return widest + 1;
}

void DumpRect(flaDump& writer, const flaBoundingBox& box)
{
    const std::int32_t x0 = Twips(box.xmin);
    const std::int32_t x1 = Twips(box.xmax);
    const std::int32_t y0 = Twips(box.ymin);
    const std::int32_t y1 = Twips(box.ymax);
    const int n = SignedBits({x0, x1, y0, y1});
    writer.UB(std::uint32_t(n), 5);
    for (const std::int32_t v : {x0, x1, y0, y1})
        writer.SB(v, n);
    writer.PadLastByte();
}

int CountBits(std::size_t count)
{
    return count == 0 ? 0 : flaDump::GetBitNumber(int(count));
}

void DumpText(flaDump& writer, const std::string& text)
{
    for (const char c : text)
        writer.DataU8(static_cast<unsigned char>(c));
    writer.DataU8(0);
}

} // namespace

flaFillStyle& flaDefineShape::AddFillStyle(std::int32_t type)
{
    m_fills.emplace_back();
    m_fills.back().type = type;
    return m_fills.back();
}

flaLineStyle& flaDefineShape::AddLineStyle()
{
    m_lines.emplace_back();
    return m_lines.back();
}

flaLine& flaDefineShape::AddLine()
{
    m_edges.emplace_back();
    return m_edges.back();
}

void flaDefineShape::DumpActionRecordInFile(flaDump& writer) const
{
    writer.DataU16(0x00BF);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));
    DumpRect(writer, m_bounds);
    const std::size_t fills = std::min<std::size_t>(m_fills.size(), 255);
    writer.DataU8(static_cast<unsigned char>(fills));
    for (std::size_t i = 0; i < fills; ++i) {
        writer.DataU8(static_cast<unsigned char>(m_fills[i].type));
        writer.DataU8(m_fills[i].red);
        writer.DataU8(m_fills[i].green);
        writer.DataU8(m_fills[i].blue);
    }
    const std::size_t lines = std::min<std::size_t>(m_lines.size(), 255);
    writer.DataU8(static_cast<unsigned char>(lines));
    for (std::size_t i = 0; i < lines; ++i) {
        writer.DataU16(static_cast<unsigned short>(m_lines[i].width * 20));
        writer.DataU8(m_lines[i].red);
        writer.DataU8(m_lines[i].green);
        writer.DataU8(m_lines[i].blue);
    }
    const int fillBits = CountBits(fills);
    const int lineBits = CountBits(lines);
    writer.UB(std::uint32_t(fillBits), 4);
    writer.UB(std::uint32_t(lineBits), 4);
    // One style change: not an edge, then its five flags.
    writer.Bit(false);
    writer.Bit(m_newStyles);
    writer.Bit(m_hasLineStyle);
    writer.Bit(m_hasAltFill);
    writer.Bit(m_fill0);
    writer.Bit(m_hasMove);
    if (m_hasMove) {
        const std::int32_t x = Twips(m_moveX);
        const std::int32_t y = Twips(m_moveY);
        const int m = SignedBits({x, y});
        writer.UB(std::uint32_t(m), 5);
        writer.SB(x, m);
        writer.SB(y, m);
    }
    // The last style of each list.
    if (m_hasAltFill)
        writer.UB(std::uint32_t(fills), fillBits);
    if (m_hasLineStyle)
        writer.UB(std::uint32_t(lines), lineBits);
    for (const flaLine& edge : m_edges) {
        const std::int32_t x = Twips(edge.x);
        const std::int32_t y = Twips(edge.y);
        const int n = SignedBits({x, y});
        writer.Bit(true);
        writer.Bit(true);
        writer.UB(std::uint32_t(n - 2), 4);
        writer.Bit(edge.hasXY);
        if (!edge.hasXY)
            writer.Bit(edge.hasY);
        if (edge.hasXY) {
            writer.SB(x, n);
            writer.SB(y, n);
        } else {
            writer.SB(edge.hasY ? y : x, n);
        }
    }
    writer.UB(0, 6);
    writer.PadLastByte();
    writer.FixLength32(at);
}

void flaDefineMovieClip::DumpActionRecordInFile(flaDump& writer) const
{
    if (m_records.empty())
        return;
    writer.DataU16(0x09FF);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));
    writer.DataU16(static_cast<unsigned short>(m_frames));
    for (const auto& record : m_records)
        record->DumpActionRecordInFile(writer);
    writer.DataU16(0);
    writer.FixLength32(at);
}

unsigned flaActionPlaceObject2::CalculateSize() const
{
    unsigned bits = 24;
    if (m_hasCharacter)
        bits += 16;
    if (m_hasMatrix) {
        if (m_transform.hasTranslate) {
            const int t = SignedBits({m_transform.translateX * 20, m_transform.translateY * 20});
            bits += 2 + 5 + 2 * unsigned(t);
        } else {
            bits += 2 + 5 + 1;
        }
    }
    if (m_hasName && m_name)
        bits += 8 * unsigned(std::string(m_name).size()) + 8;
    return bits;
}

void flaActionPlaceObject2::DumpActionRecordInFile(flaDump& writer) const
{
    const unsigned size = (CalculateSize() + 7) / 8;
    if (size <= 63) {
        writer.DataU16(static_cast<unsigned short>(0x0680 + size));
    } else {
        writer.DataU16(0x06BF);
        writer.DataU32(size);
    }
    for (const bool flag : {m_hasClipActions, m_hasClipDepth, m_hasName, m_hasRatio, m_hasColorTransform,
                            m_hasMatrix, m_hasCharacter, m_move})
        writer.Bit(flag);
    writer.DataU16(m_depth);
    if (m_hasCharacter)
        writer.DataU16(m_id);
    if (m_hasMatrix) {
        writer.Bit(false);
        writer.Bit(false);
        if (m_transform.hasTranslate) {
            const std::int32_t x = m_transform.translateX * 20;
            const std::int32_t y = m_transform.translateY * 20;
            const int t = SignedBits({x, y});
            writer.UB(std::uint32_t(t), 5);
            writer.SB(x, t);
            writer.SB(y, t);
        } else {
            writer.UB(0, 5);
            writer.Bit(false);
        }
        writer.PadLastByte();
    }
    if (m_hasName && m_name)
        DumpText(writer, m_name);
}

void flaActionRemoveObject2::DumpActionRecordInFile(flaDump& writer) const
{
    writer.DataU16(0x0702);
    writer.DataU16(static_cast<unsigned short>(m_depth));
}

void flaActionDefineFont2::DumpActionRecordInFile(flaDump& writer) const
{
    if (!m_name)
        return;
    writer.DataU16(0x0C3F);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(m_id);
    for (const bool flag : {m_hasLayout, m_shiftJis, m_smallText, m_ansi, m_wideOffsets, m_wideCodes, m_italic, m_bold})
        writer.Bit(flag);
    writer.DataU8(m_language);
    writer.DataU8(static_cast<unsigned char>(m_name->size() + 1));
    DumpText(writer, *m_name);
    writer.DataU16(m_glyphs);
    writer.DataU16(m_codeOffset);
    writer.FixLength32(at);
}

void flaActionDefineEditText::DumpActionRecordInFile(flaDump& writer) const
{
    if (m_varName.empty())
        return;
    writer.DataU16(0x097F);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(m_id);
    DumpRect(writer, m_bounds);
    for (const bool flag : {m_hasText, m_wordWrap, m_multiline, m_password, m_readOnly, m_hasColor, m_hasMaxLength,
                            m_hasFont, false, m_autoSize, m_hasLayout, m_noSelect, m_border, false, m_html,
                            m_useOutlines})
        writer.Bit(flag);
    if (m_hasFont) {
        writer.DataU16(m_fontId);
        writer.DataU16(static_cast<unsigned short>(m_fontHeight * 20));
    }
    if (m_hasColor) {
        writer.DataU8(m_colour.red);
        writer.DataU8(m_colour.green);
        writer.DataU8(m_colour.blue);
        writer.DataU8(m_colour.alpha);
    }
    if (m_hasLayout) {
        writer.DataU8(m_alignment);
        for (int i = 0; i < 4; ++i)
            writer.DataU16(0);
    }
    DumpText(writer, m_varName);
    if (m_hasText)
        DumpText(writer, m_text);
    writer.FixLength32(at);
}

void flaActionSetBackgroundColor::DumpActionRecordInFile(flaDump& writer) const
{
    writer.DataU16(0x0243);
    writer.DataU8(m_colour.red);
    writer.DataU8(m_colour.green);
    writer.DataU8(m_colour.blue);
}
