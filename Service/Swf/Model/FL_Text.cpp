/*
 * Converts fonts and static text between SWF tags and geometry. On reading, a tag body is copied
 * and parsed later: font bodies become glyph shapes with matching codes, and BuildBloated turns
 * text records into coloured outlines using those fonts. On writing, a font emits its shapes
 * behind an offset table, and a text looks up its font through the current movie to turn
 * characters into glyph indices and advances. The font's glyph, code and advance lists share one
 * index, which ties both directions together.
 */
#include "Service/Swf/Model/FL_Text.h"

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Overwrites a field written earlier, low byte first as SWF stores integers. Higher bits are
// dropped, so the caller must know that the value fits.
void PatchU16(flaDump& writer, unsigned at, unsigned value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    writer.FixData(int(at), bytes, 16, 16, false);
}

void PatchU32(flaDump& writer, unsigned at, std::uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    writer.FixData(int(at), bytes, 32, 32, false);
}

// Width of a signed bit field: the bits of the magnitude plus one for the sign. The magnitude is
// taken in 64 bits and capped, so even the lowest int has one.
int TextSignedBits(long long value)
{
    return flaDump::GetBitNumber(int(std::min<long long>(std::llabs(value), 0x7FFFFFFF))) + 1;
}

// Converting NaN, an infinity or an out-of-range double to int is undefined, hence the checks. The
// limit is 2^30 - 1, so a value with its sign takes 31 bits, the most that the 5-bit width of a
// RECT can announce.
int TruncField(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(value, -1073741823.0, 1073741823.0));
}

// Empties the tag into a reader of its own, so parsing can wait until the file's reader has moved
// on. The translation scale goes along because shapes are scaled while they are parsed.
std::unique_ptr<flaRead> CopyRestOfTag(flaRead& reader)
{
    std::vector<unsigned char> body(reader.BytesLeft());
    reader.ReadRestOfTagData(body.data());
    auto copy = std::make_unique<flaRead>(std::move(body));
    copy->SetTranslationScale(reader.GetTranslationScale());
    return copy;
}

// Reads shapes back to back from the font's own reader, without consulting the offset table. A
// shape that fails to parse still takes its place, which keeps later indices right; when the bytes
// run out, the list ends up shorter than count.
void ParseGlyphs(flaFont& font, unsigned count)
{
    flaRead& reader = *font.m_stored;
    for (unsigned i = 0; i < count && reader.BytesLeft() > 0; ++i) {
        auto glyph = std::make_shared<flaGlyphGeometry>();
        glyph->buildBloated(reader);
        font.m_glyphs.push_back(std::move(glyph));
    }
}

} // namespace

// Orders by name, then plain before bold, then upright before italic. Equal infos compare false
// both ways, as ordered containers require.
bool fontInfo::operator<(const fontInfo& other) const
{
    if (m_name != other.m_name)
        return m_name < other.m_name;
    if (m_bold != other.m_bold)
        return !m_bold;
    if (m_italic != other.m_italic)
        return !m_italic;
    return false;
}

void flaGlyphGeometry::DumpCharacterInFile(flaDump& writer) const
{
    unsigned fills = 0;
    unsigned lines = 0;
    // An empty glyph has no sub-geometry to supply the style bits, so the fill and line widths are
    // written here as 1 and 1.
    if (m_subs.empty()) {
        writer.UB(1, 4);
        writer.UB(1, 4);
    } else {
        m_subs.front()->DumpStyleBits(writer, fills, lines);
    }
    DumpShapeRecords(writer, unsigned(flaDump::GetBitNumber(int(fills))),
                     unsigned(flaDump::GetBitNumber(int(lines))));
}

// A glyph SHAPE carries no style arrays, so an opaque black fill is made up for its records to
// refer to. BuildBloated of the text later replaces that black with the text's colour.
bool flaGlyphGeometry::buildBloated(flaRead& reader)
{
    flaSubGeometry* sub = AddChildGeometry();
    const unsigned bits = reader.GetByte();
    flaRGBA black;
    black.a = 255;
    sub->CreateSolidColour(black, 0);
    flaGeometryCurrentParserVariable state(this, reader.GetTranslationScale(), sub);
    // The high half of the byte is the fill index width, the low half the line index width: 0x10
    // means one fill bit and no line bits.
    state.m_fillBits = bits >> 4;
    state.m_lineBits = bits & 0x0F;
    int penX = 0;
    int penY = 0;
    // The parser call does all the work and returns true once the records end; the pen carries
    // over from one record to the next.
    while (!ParseShapeRecord(penX, penY, false, reader, state)) {
    }
    m_bloated = true;
    return !reader.Overrun();
}

flaFont::flaFont(int id, const fontInfo& info)
    : m_id(id)
    , m_name(info.m_name)
    , m_bold(info.m_bold)
    , m_italic(info.m_italic)
{
}

// The three lists grow together, since an index found in the codes is used in the other two.
void flaFont::addCode(unsigned short code, std::shared_ptr<flaGlyphGeometry> glyph, float advance)
{
    m_codes.push_back(code);
    m_glyphs.push_back(std::move(glyph));
    m_advances.push_back(advance);
}

int flaFont::indexOf(unsigned short code) const
{
    const auto it = std::find(m_codes.begin(), m_codes.end(), code);
    return it == m_codes.end() ? -1 : int(it - m_codes.begin());
}

const flaGlyphGeometry* flaFont::getGlyph(unsigned short code) const
{
    const int i = indexOf(code);
    return i < 0 || std::size_t(i) >= m_glyphs.size() ? nullptr : m_glyphs[std::size_t(i)].get();
}

void flaFont::DumpCharacterInFile(flaDump& writer) const
{
    const std::size_t count = std::min<std::size_t>(m_glyphs.size(), 0xFFFF);
    // The glyph shapes are measured first: offsets past 16 bits need the
    // wide offset table.
    std::size_t shapes = 0;
    // Each shape is written to a throwaway dump of the same size setting, only to learn its length
    // in bytes.
    for (std::size_t i = 0; i < count; ++i) {
        flaDump probe(writer.GetSize());
        if (m_glyphs[i])
            m_glyphs[i]->DumpCharacterInFile(probe);
        shapes += probe.Buffer().size();
    }
    // The last table entry, the offset of the codes, is the largest. With 100 glyphs the narrow
    // table takes 202 bytes, so 65333 bytes of shapes still fit 16-bit offsets and one more
    // selects the wide table.
    const bool wide = 2 * (count + 1) + shapes > 0xFFFF;
    const unsigned entry = wide ? 4 : 2;

    // Tag code 48, DefineFont2, with the low six bits set to announce a 32-bit length.
    writer.DataU16(0x0C3F);
    const unsigned lengthAt = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));
    // The flag byte, high bit first: four unset flags, among them the layout one, so no advances
    // follow; then wide offsets, wide codes, italic and bold. A bold font with narrow offsets
    // gives 0x05. Wide codes must stay set because the codes below are 16-bit.
    writer.UB(0, 4);
    writer.Bit(wide);
    writer.Bit(true);
    writer.Bit(m_italic);
    writer.Bit(m_bold);
    writer.DataU8(0);
    const std::size_t nameLength = std::min(m_name.size(), kMaxNameLength);
    writer.DataU8(static_cast<unsigned char>(nameLength));
    for (std::size_t i = 0; i < nameLength; ++i)
        writer.DataU8(static_cast<unsigned char>(m_name[i] & 0xFF));
    writer.DataU16(static_cast<unsigned short>(count));
    const unsigned table = writer.GetCurrentPosition();
    // Reserves one entry per glyph and one for the codes; each is patched once its target's
    // position is known. Offsets count from the start of this table, not of the tag.
    for (std::size_t i = 0; i <= count; ++i)
        wide ? writer.DataU32(0) : writer.DataU16(0);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned offset = writer.GetCurrentPosition() - table;
        wide ? PatchU32(writer, table + unsigned(i) * entry, offset)
             : PatchU16(writer, table + unsigned(i) * entry, offset);
        // A missing glyph is written as an empty shape, because its table entry and code must
        // still lead to one.
        if (m_glyphs[i])
            m_glyphs[i]->DumpCharacterInFile(writer);
        else
            flaGlyphGeometry().DumpCharacterInFile(writer);
    }
    const unsigned codes = writer.GetCurrentPosition() - table;
    wide ? PatchU32(writer, table + unsigned(count) * entry, codes)
         : PatchU16(writer, table + unsigned(count) * entry, codes);
    for (std::size_t i = 0; i < count; ++i)
        writer.DataU16(i < m_codes.size() ? m_codes[i] : 0);
    writer.FixLength32(lengthAt);
}

ImportFont::~ImportFont() = default;

void ImportFont::ReadFromFile(flaRead& reader)
{
    m_id = reader.GetWord();
    m_stored = CopyRestOfTag(reader);
}

std::unique_ptr<flaFont> ImportDefineFont::buildBloated()
{
    auto font = std::make_unique<flaFont>();
    font->m_id = int(m_id);
    // The body moves into the font, so a second call finds nothing stored and yields a font
    // without glyphs.
    font->m_stored = m_stored ? std::shared_ptr<flaRead>(std::move(m_stored)) : std::make_shared<flaRead>(0, nullptr);
    flaRead& reader = *font->m_stored;
    // DefineFont has no glyph count: the first offset equals the size of the table, two bytes per
    // glyph. A first offset of 20 means 10 glyphs, and the loop then skips the other 9 entries.
    const unsigned count = std::min(reader.GetWord() / 2, reader.BytesLeft());
    for (unsigned i = 1; i < count; ++i)
        reader.GetWord();
    ParseGlyphs(*font, count);
    return font;
}

std::unique_ptr<flaFont> ImportDefineFont2::buildBloated()
{
    auto font = std::make_unique<flaFont>();
    font->m_id = int(m_id);
    font->m_stored = m_stored ? std::shared_ptr<flaRead>(std::move(m_stored)) : std::make_shared<flaRead>(0, nullptr);
    flaRead& reader = *font->m_stored;
    const unsigned flags = reader.GetByte();
    const bool wideOffsets = flags & 0x08;
    const bool wideCodes = flags & 0x04;
    font->m_italic = flags & 0x02;
    font->m_bold = flags & 0x01;
    // The language code, which is not kept.
    reader.GetByte();
    const unsigned nameLength = reader.GetByte();
    for (unsigned i = 0; i < nameLength && reader.BytesLeft(); ++i)
        font->m_name.push_back(char16_t(reader.GetByte()));
    const unsigned entry = wideOffsets ? 4 : 2;
    // A count larger than its offset table can hold is clipped to the tag.
    const unsigned count = std::min(reader.GetWord(), reader.BytesLeft() / entry);
    // Skips the glyph offsets and the extra entry that locates the codes: 10 glyphs with narrow
    // offsets make 22 bytes.
    reader.SetPosition(reader.GetPosition() + count * entry + entry);
    ParseGlyphs(*font, count);
    // Codes follow directly after the last shape. One is read per glyph actually parsed, so both
    // lists have the same length.
    for (std::size_t i = 0; i < font->m_glyphs.size(); ++i)
        font->m_codes.push_back(static_cast<unsigned short>(wideCodes ? reader.GetWord() : reader.GetByte()));
    return font;
}

// Adds name, style and codes to a font whose glyphs are already parsed; their number decides how
// many codes are read.
bool ImportDefineFontInfo::buildBloated(flaFont& font)
{
    if (!m_stored)
        return false;
    flaRead& reader = *m_stored;
    const unsigned nameLength = reader.GetByte();
    for (unsigned i = 0; i < nameLength && reader.BytesLeft(); ++i)
        font.m_name.push_back(char16_t(reader.GetByte()));
    // The bits differ from those of DefineFont2: here 0x06 means bold italic with one-byte codes.
    const unsigned flags = reader.GetByte();
    font.m_italic = flags & 0x04;
    font.m_bold = flags & 0x02;
    const bool wideCodes = flags & 0x01;
    // DefineFontInfo2 has a language byte between the flags and the codes. The override consumes
    // it; the base reads nothing.
    bloatLanguage(reader);
    font.m_codes.clear();
    for (std::size_t i = 0; i < font.m_glyphs.size(); ++i)
        font.m_codes.push_back(static_cast<unsigned short>(wideCodes ? reader.GetWord() : reader.GetByte()));
    return true;
}

void ImportDefineFontInfo2::bloatLanguage(flaRead& reader)
{
    reader.GetByte();
}

flaTextGeometry::flaTextGeometry(int id)
    : flaCharacterBase(id)
{
}

flaTextGeometry::flaTextGeometry(int id, flaRead& reader)
    : flaCharacterBase(id)
    , m_stored(CopyRestOfTag(reader))
{
}

flaTextGeometry::~flaTextGeometry() = default;

void flaTextGeometry::setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
    m_color[3] = a;
}

void flaTextGeometry::setRecordOffset(const flaPoint& offset, const flaPoint& second)
{
    m_offset = offset;
    m_second = second;
}

// Positions may be set in any order, since gaps are filled with zero.
void flaTextGeometry::setKerning(std::size_t position, int value)
{
    if (m_kerning.size() <= position)
        m_kerning.resize(position + 1, 0);
    m_kerning[position] = value;
}

// Replaces the earlier matrix instead of adding to it. BuildBloated applies it, so a drawing
// already built does not change.
void flaTextGeometry::SetTransformation(const flaMatrix& m)
{
    m_transformation = m;
    m_hasTransformation = true;
}

void flaTextGeometry::DumpCharacterInFile(flaDump& writer) const
{
    // Tag code 11, DefineText, with a 32-bit length to follow.
    writer.DataU16(0x02FF);
    const unsigned lengthAt = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU16(static_cast<unsigned short>(m_id));

    // Twenty twips to the pixel, times the size factor of the dump.
    const double G = 20.0 * double(writer.GetSize());
    int bounds[4] = {0, 0, 0, 0};
    // The order is xmin, xmax, ymin, ymax. The top stays at 0 and the last value is the height of
    // the box.
    if (!m_bounds.IsEmpty()) {
        bounds[0] = TruncField(m_bounds.xmin * G);
        bounds[1] = TruncField(m_bounds.xmax * G);
        bounds[3] = TruncField((m_bounds.ymax - m_bounds.ymin) * G);
    }
    // One width serves all four fields, so the widest value decides it.
    int n = 1;
    for (const int b : bounds)
        n = std::max(n, TextSignedBits(b));
    writer.UB(std::uint32_t(n), 5);
    for (const int b : bounds)
        writer.SB(b, n);
    writer.PadLastByte();
    flaMatrix().DumpInFile(writer);

    // With no current movie or an unknown font id, this empty font stands in: no character is
    // found and a record without glyphs is written.
    static const flaFont none;
    const flaMovie* current = flaMovie::pCurrentMovie.load();
    const flaFont* found = current ? current->getFont(m_fontId) : nullptr;
    const flaFont& font = found ? *found : none;
    const unsigned glyphBits = unsigned(flaDump::GetBitNumber(int(font.m_glyphs.size())));
    writer.DataU8(static_cast<unsigned char>(glyphBits));

    // Bounds the advances the record will hold, as their field width is written before them. For
    // size 32, a widest advance of 0.5, kerning of 2 and a frame 640 wide, W is 1.28 and the bound
    // is 18 x 1.28, cut to 23; one bit is added for the sign.
    const float widest =
        font.m_advances.empty() ? 0.0f : *std::max_element(font.m_advances.begin(), font.m_advances.end());
    const float A = float(m_fontSize) * widest;
    int K = 0;
    for (const int k : m_kerning)
        K = std::max(K, std::abs(k));
    int frameWidth = 640;
    int frameHeight = 480;
    if (const flaMovie* current = flaMovie::pCurrentMovie.load())
        current->GetFrameSize(frameWidth, frameHeight);
    const float W = float(frameWidth) / 500.0f;
    const unsigned advanceBits =
        unsigned(flaDump::GetBitNumber(TruncField(double(W * std::trunc(A + float(K)))))) + 1;
    writer.DataU8(static_cast<unsigned char>(advanceBits));

    DumpTextRecordInFile(writer, font, glyphBits, advanceBits, false);
    // A zero byte ends the list of records.
    writer.DataU8(0);
    writer.FixLength32(lengthAt);
}

void flaTextGeometry::DumpTextRecordInFile(flaDump& writer, const flaFont& font, unsigned glyphBits,
                                           unsigned advanceBits, bool alpha) const
{
    const double G = 20.0 * double(writer.GetSize());
    const int X = TruncField(double(m_offset.x) * G);
    // Text is placed by its baseline, so the bottom of the box is added to the offset.
    const int Y = TruncField((double(m_offset.y) + (m_bounds.IsEmpty() ? 0.0 : m_bounds.ymax)) * G);
    int frameWidth = 640;
    int frameHeight = 480;
    if (const flaMovie* current = flaMovie::pCurrentMovie.load())
        current->GetFrameSize(frameWidth, frameHeight);
    const float W = float(frameWidth) / 500.0f;

    struct Entry
    {
        unsigned index;
        int advance;
    };
    std::vector<Entry> entries;
    for (std::size_t j = 0; j < m_text.size(); ++j) {
        // Kerning is stored with the character it precedes, so it widens the advance of the one
        // before. The first character's own value is therefore not used here.
        const int k = j + 1 < m_kerning.size() ? m_kerning[j + 1] : 0;
        const int i = font.indexOf(static_cast<unsigned short>(m_text[j]));
        // Characters that the font lacks leave no entry, and their advance and kerning go with
        // them.
        if (i < 0)
            continue;
        const float advance = std::size_t(i) < font.m_advances.size() ? font.m_advances[std::size_t(i)] : 0.0f;
        entries.push_back({unsigned(i), TruncField(double((float(k) + advance * float(m_fontSize)) * W))});
    }

    // A record counts its glyphs in one byte: a longer text goes on in
    // further records, each placed where the one before it ended.
    std::size_t done = 0;
    long long x = X;
    // The body runs at least once, so an empty text still gets a record, with a count of 0.
    do {
        // 600 glyphs go out as records of 255, 255 and 90.
        const std::size_t count = std::min<std::size_t>(entries.size() - done, kMaxGlyphsPerRecord);
        const bool first = done == 0;
        // Later records must state x, even when it is 0, because the pen has moved on since the
        // first.
        const bool hasX = first ? X != 0 : true;
        // The header byte: record type, three reserved bits, then the flags for font, colour, y
        // and x. Font and colour stay in force, so only the first record names them.
        writer.Bit(true);
        writer.UB(0, 3);
        writer.Bit(first);
        writer.Bit(first);
        writer.Bit(Y != 0);
        writer.Bit(hasX);
        if (first) {
            writer.DataU16(static_cast<unsigned short>(m_fontId));
            writer.DataU8(m_color[0]);
            writer.DataU8(m_color[1]);
            writer.DataU8(m_color[2]);
            if (alpha)
                writer.DataU8(m_color[3]);
        }
        if (hasX)
            writer.DataU16(static_cast<unsigned short>(x));
        if (Y != 0)
            writer.DataU16(static_cast<unsigned short>(Y));
        // The height accompanies a font id but comes after the offsets. Size 32 gives 32 x 0.5785
        // x 20 = 370.24, stored as 370 twips.
        if (first)
            writer.DataU16(static_cast<unsigned short>(int(float(m_fontSize) * 0.5785f * 20.0f)));
        writer.DataU8(static_cast<unsigned char>(count));
        for (std::size_t e = done; e < done + count; ++e) {
            writer.UB(entries[e].index, int(glyphBits));
            writer.SB(entries[e].advance, int(advanceBits));
            // Adds up the written, truncated advances, so the next record starts exactly where a
            // player's pen stands.
            x += entries[e].advance;
        }
        writer.PadLastByte();
        done += count;
    } while (done < entries.size());
}

bool flaTextGeometry::readTextRecords(flaRead& reader, TextRecord_& record, unsigned glyphBits,
                                      unsigned advanceBits)
{
    record = TextRecord_();
    // The list ends with a zero byte; its other seven bits are consumed to leave the reader on a
    // byte boundary.
    if (reader.GetBits(1) == 0 || reader.Overrun()) {
        reader.GetBits(7);
        return false;
    }
    reader.GetBits(3);
    // The file's bits are font 8, colour 4, y 2 and x 1, and are remapped to the record's own:
    // 0xD, which is font, colour and x, becomes 7.
    const unsigned flags = reader.GetBits(4);
    if (flags & 0x8)
        record.m_flags |= 1;
    if (flags & 0x4)
        record.m_flags |= 2;
    if (flags & 0x2)
        record.m_flags |= 8;
    if (flags & 0x1)
        record.m_flags |= 4;
    if (record.m_flags & 1)
        record.m_fontId = int(reader.GetWord());
    if (record.m_flags & 2) {
        // DefineText colours have no alpha, so the record is made opaque.
        const std::uint32_t c = reader.GetColor(false);
        record.m_color[0] = static_cast<unsigned char>(c);
        record.m_color[1] = static_cast<unsigned char>(c >> 8);
        record.m_color[2] = static_cast<unsigned char>(c >> 16);
        record.m_color[3] = 255;
    }
    if (record.m_flags & 4)
        record.m_x = reader.GetSWord();
    if (record.m_flags & 8)
        record.m_y = reader.GetSWord();
    if (record.m_flags & 1)
        record.m_height = static_cast<unsigned short>(reader.GetWord());
    const unsigned count = reader.GetByte();
    for (unsigned i = 0; i < count && !reader.Overrun(); ++i) {
        TextRecord_::GlyphEntry_ entry;
        entry.m_index = reader.GetBits(long(glyphBits));
        entry.m_advance = reader.GetSBits(long(advanceBits));
        record.m_glyphs.push_back(entry);
    }
    reader.Align();
    // A record cut short returns false like the end mark, so the caller drops it and keeps those
    // before it.
    return !reader.Overrun();
}

void flaTextGeometry::BuildBloated(const flaMovie& movie)
{
    m_drawing = std::make_unique<flaGlyphGeometry>();
    if (!m_stored)
        return;
    flaRead& reader = *m_stored;
    // Rewinding lets the drawing be rebuilt from the same stored body.
    reader.SetPosition(0);
    reader.ClearOverrun();
    SRECT rect;
    reader.GetRect(&rect);
    flaMatrix T;
    T.ReadFromFile(reader);
    // Widths come from the file and are capped at 32, the size of the values they are read into.
    const unsigned glyphBits = std::min(reader.GetByte(), 32u);
    const unsigned advanceBits = std::min(reader.GetByte(), 32u);
    std::vector<TextRecord_> records;
    TextRecord_ record;
    while (readTextRecords(reader, record, glyphBits, advanceBits))
        records.push_back(record);

    // The variables below hold the style in force: a record that names no font or colour takes
    // them from the record before it.
    const float s = reader.GetTranslationScale();
    int fontId = -1;
    unsigned height = 0xFFFFFFFFu;
    unsigned char colour[4] = {0, 0, 0, 255};
    for (TextRecord_& r : records) {
        if (!(r.m_flags & 1)) {
            r.m_fontId = fontId;
            r.m_height = static_cast<unsigned short>(height);
        }
        if (!(r.m_flags & 2))
            std::copy(colour, colour + 4, r.m_color);
        const float h = (r.m_flags & 1) ? float(r.m_height) : float(height);
        // Glyph shapes are drawn on an em of 1024, so a height of 512 scales them by half. Offsets
        // are in file units and need the translation scale.
        flaMatrix M(h / 1024.0f, 0, 0, h / 1024.0f, float(r.m_x) * s, float(r.m_y) * s);
        if (const flaFont* font = movie.getBloatedFont(r.m_fontId)) {
            flaRGBA rgba;
            rgba.r = r.m_color[0];
            rgba.g = r.m_color[1];
            rgba.b = r.m_color[2];
            rgba.a = r.m_color[3];
            for (const auto& entry : r.m_glyphs) {
                // Indices past the font's glyphs name nothing and are skipped.
                if (entry.m_index < font->m_glyphs.size() && font->m_glyphs[entry.m_index]) {
                    flaMatrix MT;
                    MT.Multiply(M, T);
                    for (const auto& sub : font->m_glyphs[entry.m_index]->GetSubGeometries()) {
                        // The font's shapes are shared by every use of the glyph, so a copy is
                        // coloured and moved, never the original.
                        flaSubGeometry* copy = m_drawing->AddChildGeometry();
                        copy->copyStrokeData(*sub);
                        copy->resetColor(&rgba);
                        copy->Transform(MT);
                    }
                }
                // The pen advances even when the index named no glyph, which keeps the following
                // ones in place.
                M.tx += float(entry.m_advance) * s;
            }
        }
        fontId = r.m_fontId;
        height = (r.m_flags & 1) ? r.m_height : height;
        std::copy(r.m_color, r.m_color + 4, colour);
    }
    // Applied last, to the whole drawing, after each glyph has been placed within the text.
    if (m_hasTransformation)
        m_drawing->Transform(m_transformation);
}
