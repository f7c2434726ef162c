/*
 * Checks the palette, font and text tags of the SWF model both as exact bytes and by reading them
 * back. The helpers dump an object into a fresh flaDump, and the tests compare the buffer as hex
 * or hand it to a flaRead. Text depends on its font: the text tag holds just the font's id and
 * glyph indices, so the font has to be in the movie before BuildBloated makes the drawing.
 * Hand-written byte strings cover what the writer does not produce, such as legacy chunks,
 * oversized counts and bad indices.
 */
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Text.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include <gtest/gtest.h>

namespace {

// Gives an empty vector when the data has no palette, as Dump then writes no tag at all.
std::vector<unsigned char> TagBytes(const flaQVData& data)
{
    flaDump dump(640);
    data.Dump(dump);
    return dump.Buffer();
}

// The tag read back through its reader, positioned after the header.
std::unique_ptr<flaQVData> ReadTag(const std::vector<unsigned char>& bytes)
{
    flaRead reader(bytes);
    // FF B6 is the word 0xB6FF: the upper ten bits give 731, and the low six, all set, say that a
    // four-byte length follows. GetTag has to run first, because Read goes on from where it stops.
    EXPECT_EQ(reader.GetTag(), 731);
    auto data = std::make_unique<flaQVData>();
    data->Read(reader);
    return data;
}

// A glyph: a unit square of the font's em (1024 units, in model units of a
// 640-pixel movie), filled.
std::shared_ptr<flaGlyphGeometry> SquareGlyph()
{
    auto glyph = std::make_shared<flaGlyphGeometry>();
    flaSubGeometry* sub = glyph->AddChildGeometry();
    flaRGBA black;
    black.a = 255;
    auto* style = new flaStyle;
    style->m_fill1 = sub->CreateSolidColour(black, 0);
    auto* stroke = new flaStroke;
    // e is 0.08: 12800 is 640 pixels of 20 twips. The outline goes to negative y, up from the
    // baseline, and repeats its first point to close the square.
    const float e = 1024.0f / 12800.0f;
    stroke->assign({{0, 0}, {e, 0}, {e, -e}, {0, -e}, {0, 0}});
    sub->AddStroke(stroke, style);
    return glyph;
}

// Both tags come from one WriteText call, so the font id inside the text tag is the id of the font
// tag.
struct WrittenText
{
    std::vector<unsigned char> font;
    std::vector<unsigned char> text;
};

// Only 'A' gets a glyph, with an advance of 1/16 of the em; other characters of the text have
// none. The glyph is added before the geometry is set up and before either tag is dumped, as the
// text's glyph indices and advances rest on it.
WrittenText WriteText(flaMovie& movie, const UT_String& text, const std::vector<int>& kerning = {})
{
    fontInfo info;
    info.m_name = UT_String("Box");
    flaFont& font = movie.getFont(info);
    font.addCode(u'A', SquareGlyph(), 1.0f / 16.0f);
    flaTextGeometry geometry(movie.GetNewCharacterId());
    geometry.setText(text);
    geometry.setFontId(font.getId());
    geometry.setFontSize(20);
    geometry.setColor(0, 0, 255, 255);
    geometry.UpdateBBox(0, -0.05);
    geometry.UpdateBBox(0.5, 0);
    for (std::size_t i = 0; i < kerning.size(); ++i)
        geometry.setKerning(i, kerning[i]);
    WrittenText out;
    flaDump fontDump(640);
    font.DumpCharacterInFile(fontDump);
    out.font = fontDump.Buffer();
    flaDump textDump(640);
    geometry.DumpCharacterInFile(textDump);
    out.text = textDump.Buffer();
    return out;
}

// The text's records as the reader sees them.
std::vector<flaTextGeometry::TextRecord_> TextRecords(const std::vector<unsigned char>& bytes)
{
    flaRead reader(bytes);
    EXPECT_EQ(reader.GetTag(), 11);
    reader.GetWord();
    SRECT rect;
    reader.GetRect(&rect);
    MATRIX m;
    reader.GetMatrix(&m);
    const unsigned glyphBits = reader.GetByte();
    const unsigned advanceBits = reader.GetByte();
    std::vector<flaTextGeometry::TextRecord_> records;
    flaTextGeometry::TextRecord_ record;
    // The loop stops at the record that readTextRecords refuses, which is the zero byte closing
    // the list.
    while (flaTextGeometry::readTextRecords(reader, record, glyphBits, advanceBits))
        records.push_back(record);
    return records;
}

} // namespace

TEST(SwfPaletteTag, an_empty_palette_writes_the_identification_and_two_zero_counts)
{
    flaQVData data;
    EXPECT_TRUE(TagBytes(data).empty()) << "no palette information, no tag";
    // Asking for the palette creates it, unlike GetExistingPaletteInformation, and that alone
    // makes Dump write a tag.
    data.GetPaletteInformation();
    // The length 1C is 28: 12 bytes of identification, 4 of chunk name, 4 of chunk length and 8
    // for the two zero counts.
    EXPECT_EQ(SwfHex(TagBytes(data)), "FF B6 1C 00 00 00 51 55 4F 52 56 41 4E 45 49 4E 43 00 "
                                      "50 41 4C 31 08 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(SwfPaletteTag, keys_colours_and_names_round_trip)
{
    flaQVData data;
    flaPalette* palette = data.GetPaletteInformation();
    // The top byte is set, so the id is negative as a signed number and a reader that kept only 32
    // bits would lose it.
    const std::int64_t id = std::int64_t(0xAB00000000001234ull);
    const std::uint32_t fillKey = flaPalette::CreateFlashKey(5, 0, false);
    const std::uint32_t lineKey = flaPalette::CreateFlashKey(5, 0, true);
    palette->AddColourIndex(fillKey, id, UT_String("Skin"), UT_String("Characters"));
    // The same id under a second key adds a key but no colour, and the names given first stay.
    // Hence three keys and two colours below.
    palette->AddColourIndex(lineKey, id, UT_String("other name"), UT_String("other palette"));
    palette->AddColourIndex(flaPalette::CreateFlashKey(6, 2, false), 77, UT_String(u"Sky\u00e9"),
                            UT_String("Backgrounds"));
    EXPECT_EQ(palette->GetColourCount(), 2u);
    const std::vector<unsigned char> bytes = TagBytes(data);
    // The first entry's colour id, least significant byte first.
    const std::string hex = SwfHex(bytes);
    EXPECT_NE(hex.find("34 12 00 00 00 00 00 AB"), std::string::npos);

    const std::unique_ptr<flaQVData> back = ReadTag(bytes);
    const flaPalette* read = back->GetExistingPaletteInformation();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->IsLegacy());
    EXPECT_EQ(read->GetKeyCount(), 3u);
    // Compares pointers: after reading, the fill and the line key must still lead to one shared
    // colour, not to two equal ones.
    EXPECT_EQ(read->GetColourInformation(fillKey), read->GetColourInformation(lineKey));
    const flaPalette::ColourInfo skin(*read->GetColourInformation(fillKey));
    EXPECT_EQ(skin.GetColorId(), id);
    EXPECT_EQ(skin.GetName(), UT_String("Skin"));
    EXPECT_EQ(skin.GetPaletteName(), UT_String("Characters"));
    const flaPalette::ColourInfo sky(*read->GetColourInformation(flaPalette::CreateFlashKey(6, 2, false)));
    EXPECT_EQ(sky.GetName(), UT_String(u"Sky\u00e9"));
    EXPECT_EQ(sky.GetColorId(), 77);
}

TEST(SwfPaletteTag, a_legacy_chunk_counts_styles_from_one_and_names_in_bytes)
{
    // "PALT": one key (style 3 of character 5) to one colour "P" / "C" / "ab".
    std::string body = "51 55 4F 52 56 41 4E 45 49 4E 43 00 50 41 4C 54 ";
    body += "1A 00 00 00 01 00 00 00 01 00 00 00 05 00 03 00 00 00 00 00 00 00 00 00 50 00 43 00 61 62 00";
    std::vector<unsigned char> tag = SwfBytes("FF B6 00 00 00 00 " + body);
    // Puts the body's size into the low byte of the length, after the two-byte header and the four
    // length bytes. It holds for bodies under 256 bytes.
    tag[2] = static_cast<unsigned char>(tag.size() - 6);
    const std::unique_ptr<flaQVData> back = ReadTag(tag);
    const flaPalette* read = back->GetExistingPaletteInformation();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsLegacy());
    // Style 3 counted from one is index 2, which goes in above the character number: 2 * 0x20000 +
    // 5 = 262149.
    const flaPalette::Colour* colour = read->GetColourInformation(2 * 0x20000 + 5);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->m_name, UT_String("C"));
    EXPECT_EQ(colour->m_palette->m_name, UT_String("P"));
    // The name's bytes serve as the colour id, lowest first: 97 + 98 * 256 = 25185.
    EXPECT_EQ(colour->m_colorId, 'a' | 'b' << 8);
}

TEST(SwfPaletteTag, counts_past_the_tag_are_refused)
{
    const char* bodies[] = {
        // K of a million pairs in a 16-byte chunk.
        "50 41 4C 31 10 00 00 00 40 42 0F 00 00 00 00 00 00 00 00 00 00 00 00 00",
        // N of a million offsets.
        "50 41 4C 31 08 00 00 00 00 00 00 00 40 42 0F 00",
        // A chunk longer than the tag.
        "50 41 4C 31 FF FF 00 00 00 00 00 00",
    };
    for (const char* body : bodies) {
        std::vector<unsigned char> tag = SwfBytes(std::string("FF B6 00 00 00 00 51 55 4F 52 56 41 4E 45 49 4E 43 00 ") + body);
        tag[2] = static_cast<unsigned char>(tag.size() - 6);
        const std::unique_ptr<flaQVData> back = ReadTag(tag);
        // A refused chunk still leaves a palette behind; the refusal shows as a palette without
        // keys, not as a null pointer.
        ASSERT_NE(back->GetExistingPaletteInformation(), nullptr) << body;
        EXPECT_EQ(back->GetExistingPaletteInformation()->GetKeyCount(), 0u) << body;
    }
}

TEST(SwfFont, a_font_without_glyphs_and_a_long_name)
{
    fontInfo info;
    info.m_name = UT_String("A");
    info.m_bold = true;
    flaFont font(5, info);
    flaDump dump(640);
    font.DumpCharacterInFile(dump);
    // Ten bytes after the header: id 5, flags 05 (bold and wide codes), language, name length 1,
    // "A", a glyph count of zero and a code table offset of 2, which covers just the offset's own
    // two bytes.
    EXPECT_EQ(SwfHex(dump.Buffer()), "3F 0C 0A 00 00 00 05 00 05 00 01 41 00 00 02 00");

    info.m_name = UT_String(std::string(300, 'n'));
    flaFont named(6, info);
    flaDump longer(640);
    named.DumpCharacterInFile(longer);
    // Byte 10 follows the 6 header bytes, the id, the flags and the language. The name of 300 is
    // cut to 255, the most one length byte can tell, and the size below proves that the cut text
    // was written too.
    EXPECT_EQ(longer.Buffer()[10], 255) << "the length byte holds the clamped length";
    EXPECT_EQ(longer.Buffer().size(), 6u + 5u + 255u + 4u);
}

TEST(SwfFont, a_written_font_and_text_read_back_as_three_squares_at_their_advances)
{
    flaMovie movie;
    const WrittenText written = WriteText(movie, UT_String("AAA"));

    flaRead fontReader(written.font);
    // Turns twips back into model units, the reverse of what flaDump(640) does on writing.
    fontReader.SetTranslationScale(1.0f / 12800.0f);
    EXPECT_EQ(fontReader.GetTag(), 48);
    ImportDefineFont2 record;
    record.ReadFromFile(fontReader);
    std::unique_ptr<flaFont> font = record.buildBloated();
    EXPECT_EQ(font->m_name, UT_String("Box"));
    ASSERT_EQ(font->m_glyphs.size(), 1u);
    EXPECT_EQ(font->m_codes, (std::vector<unsigned short>{u'A'}));
    // Taken before the move, which leaves font null.
    const int fontId = font->getId();
    movie.AddBloatedFont(std::move(font));

    flaRead textReader(written.text);
    textReader.SetTranslationScale(1.0f / 12800.0f);
    EXPECT_EQ(textReader.GetTag(), 11);
    const int id = int(textReader.GetWord());
    // The constructor goes on from the bounds, so the tag header and the id must have been read by
    // now.
    flaTextGeometry text(id, textReader);
    text.BuildBloated(movie);
    const auto& subs = text.getDrawing()->GetSubGeometries();
    ASSERT_EQ(subs.size(), 3u);
    const std::vector<flaTextGeometry::TextRecord_> records = TextRecords(written.text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_fontId, fontId);
    EXPECT_EQ(records[0].m_glyphs.size(), 3u);
    const int advance = records[0].m_glyphs[0].m_advance;
    // advance = 1/16 of the em x size 20 x (640 / 500).
    EXPECT_EQ(advance, 1);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& stroke = *subs[i]->GetStrokes()[0].m_stroke;
        // Glyph i is shifted by i whole advances, so the third square starts 2 / 12800 to the
        // right of the first.
        EXPECT_FLOAT_EQ(stroke[0].x - subs[0]->GetStrokes()[0].m_stroke->at(0).x, float(i) * advance / 12800.0f);
        // The glyph itself was drawn in black, so the blue must come from the text.
        EXPECT_EQ(subs[i]->GetFillList()[0]->m_color.b, 255) << "painted in the text's colour";
    }
}

TEST(SwfText, long_texts_go_on_in_further_records_and_kerning_starts_at_the_second_value)
{
    flaMovie movie;
    const WrittenText written = WriteText(movie, UT_String(std::string(300, 'A')));
    const std::vector<flaTextGeometry::TextRecord_> records = TextRecords(written.text);
    // A record counts its glyphs in one byte, so 300 characters split into 255 and 45. The second
    // record has to start where the first one's advances end, or the text would jump.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_glyphs.size(), 255u);
    EXPECT_EQ(records[1].m_glyphs.size(), 45u);
    EXPECT_EQ(records[1].m_x, records[0].m_x + 255 * records[0].m_glyphs[0].m_advance);

    flaMovie kerned;
    const WrittenText k = WriteText(kerned, UT_String("AAB"), {100, 7});
    const std::vector<flaTextGeometry::TextRecord_> kr = TextRecords(k.text);
    ASSERT_EQ(kr.size(), 1u);
    ASSERT_EQ(kr[0].m_glyphs.size(), 2u) << "a character without a glyph is left out";
    // The 100 is not used: glyph i takes kerning value i + 1. The first advance is (7 + 1.25) *
    // 1.28 = 10.56, cut to 10; the second has no value left and gives 1.6, cut to 1.
    EXPECT_EQ(kr[0].m_glyphs[0].m_advance, int((7 + 20.0f / 16.0f) * 640.0f / 500.0f));
    EXPECT_EQ(kr[0].m_glyphs[1].m_advance, int((20.0f / 16.0f) * 640.0f / 500.0f));
}

TEST(SwfText, records_of_odd_widths_and_damaged_fonts_read_safely)
{
    // Two records, each one glyph of 5 index bits and 9 advance bits.
    flaRead reader(SwfBytes("88 01 00 00 01 01 91 00 80 01 18 40 00"));
    flaTextGeometry::TextRecord_ first;
    ASSERT_TRUE(flaTextGeometry::readTextRecords(reader, first, 5, 9));
    flaTextGeometry::TextRecord_ second;
    ASSERT_TRUE(flaTextGeometry::readTextRecords(reader, second, 5, 9));
    EXPECT_EQ(first.m_fontId, 1);
    ASSERT_EQ(first.m_glyphs.size(), 1u);
    EXPECT_EQ(first.m_glyphs[0].m_index, 18u);
    EXPECT_EQ(first.m_glyphs[0].m_advance, 64);
    ASSERT_EQ(second.m_glyphs.size(), 1u);
    EXPECT_EQ(second.m_glyphs[0].m_index, 3u);
    EXPECT_EQ(second.m_glyphs[0].m_advance, 16);
    flaTextGeometry::TextRecord_ end;
    EXPECT_FALSE(flaTextGeometry::readTextRecords(reader, end, 5, 9));

    // A DefineFont2 name byte 0xE9, and a glyph count far past the tag.
    const std::vector<unsigned char> tag = SwfBytes("3F 0C 0A 00 00 00 02 00 00 00 01 E9 FF FF 02 00");
    flaRead fontReader(tag);
    fontReader.GetTag();
    ImportDefineFont2 record;
    record.ReadFromFile(fontReader);
    std::unique_ptr<flaFont> font = record.buildBloated();
    EXPECT_EQ(font->m_name, UT_String(u"\u00e9"));
    // The count claims 65535 glyphs, but the bytes end right after the offset, so the reader must
    // not build them.
    EXPECT_LE(font->m_glyphs.size(), 1u);
}

TEST(SwfText, glyph_indices_past_the_font_and_a_first_record_without_font_add_nothing)
{
    flaMovie movie;
    auto font = std::make_unique<flaFont>();
    font->m_id = 1;
    // One glyph, so index 0 is valid and index 1 is the first one past the end.
    font->m_glyphs.push_back(SquareGlyph());
    movie.AddBloatedFont(std::move(font));
    struct Case
    {
        const char* name;
        const char* body; // after the character id
        std::size_t subs;
    };
    const Case cases[] = {
        // RECT 0, identity, 1 glyph bit, 2 advance bits; font 1, glyphs 0 and 1 (past the font).
        {"an index past the font", "00 00 01 02 88 01 00 64 00 02 34 00", 1},
        // The first record has no font: nothing to draw with.
        {"no font", "00 00 01 02 80 01 00 00", 0},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> body = SwfBytes(c.body);
        flaRead reader(body);
        flaTextGeometry text(9, reader);
        text.BuildBloated(movie);
        EXPECT_EQ(text.getDrawing()->GetSubGeometries().size(), c.subs) << c.name;
    }
}
