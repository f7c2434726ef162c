// Texts go out as static texts over fonts that hold the glyphs they use:
// what the written DefineFont2 and DefineText tags carry.

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Text.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string Hex(const Bytes& bytes)
{
    std::string out;
    char two[4];
    for (const unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02X ", b);
        out += two;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

struct Tag
{
    int code = 0;
    Bytes whole; // header included
};

// The tags after the header of a plain movie.
std::vector<Tag> Tags(const Bytes& movie)
{
    std::vector<Tag> tags;
    std::size_t at = 8 + (5 + 4 * (movie[8] >> 3) + 7) / 8 + 4;
    while (at + 2 <= movie.size()) {
        const std::size_t start = at;
        const int head = movie[at] | movie[at + 1] << 8;
        at += 2;
        std::size_t size = head & 0x3F;
        if (size == 0x3F) {
            size = movie[at] | movie[at + 1] << 8 | movie[at + 2] << 16 | std::size_t(movie[at + 3]) << 24;
            at += 4;
        }
        at += size;
        tags.push_back(
            {head >> 6, Bytes(movie.begin() + long(start), movie.begin() + long(std::min(at, movie.size())))});
        if (head >> 6 == 0)
            break;
    }
    return tags;
}

// The body after the tag header and the 16-bit id.
flaRead BodyReader(const Tag& tag, int& id)
{
    const std::size_t header = (tag.whole[0] & 0x3F) == 0x3F ? 6 : 2;
    id = tag.whole[header] | tag.whole[header + 1] << 8;
    flaRead reader(Bytes(tag.whole.begin() + long(header + 2), tag.whole.end()));
    reader.SetTranslationScale(1.0f / (20.0f * 640.0f));
    return reader;
}

struct TextMovie
{
    Bytes bytes;
    std::vector<Tag> fonts;
    std::vector<Tag> texts;
    GR_Box2d plainBox;
    // The fill colours of the glyphs in the movie's fonts.
    std::vector<flaRGBA> glyphFills;
    // Where frame 0 places its texts.
    std::vector<flaMatrix> textPlacements;
};

// One drawing of one text layer, exported in a 640 x 480 movie with the
// fake fonts.
TextMovie ExportText(const std::function<void(GR_TextLayer&, const CM_ColorId_t&)>& write, double lineLength = 0)
{
    FakeFonts fonts;
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Texts"));
    project.SetCurrentDopeSheet(scene);
    scene->AddDefaultCamera(640, 480);
    const CM_ColorId_t ink = SceneTests::AddColour(SceneTests::PaletteOf(project), 98101, CM_Rgba(10, 20, 30, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    auto* text = new GR_TextLayer;
    write(*text, ink);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    if (lineLength > 0) {
        const GR_Point2d line[] = {{-lineLength / 2, -3000}, {lineLength / 2, -3000}};
        SceneTests::AddStroke(*drawing, line, 2, ink, 20.0);
    }
    SceneTests::AddDrawnLevel(*scene, UT_String("Words"), drawing, 0.0, 2);
    TextMovie out;
    out.plainBox = text->getPlainBox();
    {
        AS_SceneExportIterator frames;
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        const CM_PaletteList* palettes = project.GetMainPaletteList();
        const CM_PaletteList none;
        FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false, palettes ? *palettes : none,
                                scene->GetId(), nullptr, nullptr);
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter.PrepareScene(it);
        exporter.BeginExport(2);
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter.ExportScene(it);
        for (int id = 1; id < 64; ++id)
            if (const flaFont* font = exporter.GetMovie()->getFont(id))
                for (const auto& glyph : font->m_glyphs)
                    for (const auto& sub : glyph->GetSubGeometries())
                        for (const auto& fill : sub->GetFillList())
                            out.glyphFills.push_back(fill->m_color);
        for (const auto& [depth, info] : exporter.GetMovie()->GetFrame(0)->GetDisplay())
            if (dynamic_cast<const flaTextGeometry*>(info.GetCharacter()))
                out.textPlacements.push_back(info.GetMatrix());
        flaDump writer(640);
        exporter.GetMovie()->DumpMovie(writer);
        out.bytes = writer.Buffer();
    }
    CAnimationSetObj::s_pAS = nullptr;
    for (const Tag& tag : Tags(out.bytes)) {
        if (tag.code == 48)
            out.fonts.push_back(tag);
        if (tag.code == 11)
            out.texts.push_back(tag);
    }
    return out;
}

std::vector<flaTextGeometry::TextRecord_> Records(const Tag& text)
{
    int id = 0;
    flaRead reader = BodyReader(text, id);
    const unsigned nbits = reader.GetBits(5);
    reader.GetBits(int(4 * nbits));
    reader.Align();
    flaMatrix matrix;
    matrix.ReadFromFile(reader);
    const unsigned glyphBits = reader.GetByte();
    const unsigned advanceBits = reader.GetByte();
    std::vector<flaTextGeometry::TextRecord_> records;
    flaTextGeometry::TextRecord_ record;
    while (flaTextGeometry::readTextRecords(reader, record, glyphBits, advanceBits) && records.size() < 16)
        records.push_back(record);
    return records;
}

} // namespace

TEST(FL_ExportText, a_text_is_one_static_text_a_line_over_one_font_holding_each_glyph_once)
{
    // "AVA", then "V" on a line of its own, at 100 points.
    const TextMovie movie = ExportText([](GR_TextLayer& text, const CM_ColorId_t& ink) {
        text.setSize(100);
        text.setFillColor(ink.GetValue());
        text.insertString(UT_String("AVA"));
        text.insertCharacter(GR_TextLayer::usEol);
        text.insertString(UT_String("V"));
    });
    ASSERT_EQ(movie.fonts.size(), 1u);
    ASSERT_EQ(movie.texts.size(), 2u) << "the texts are defined once and placed in both frames";

    int fontId = 0;
    BodyReader(movie.fonts[0], fontId);
    ImportDefineFont2 record;
    flaRead whole(Bytes(movie.fonts[0].whole.begin() + 6, movie.fonts[0].whole.end()));
    whole.SetTranslationScale(1.0f / (20.0f * 640.0f));
    record.ReadFromFile(whole);
    const std::unique_ptr<flaFont> font = record.buildBloated();
    EXPECT_EQ(font->m_name, UT_String("Fake Sans"));
    EXPECT_EQ(font->m_codes, (std::vector<unsigned short>{u'A', u'V'}));
    ASSERT_EQ(font->m_glyphs.size(), 2u);
    // The 2000 x 3000 square of 4608 to the em at 1024 x 640 / 500 to the em.
    flaBoundingBox box;
    for (const auto& sub : font->m_glyphs[0]->GetSubGeometries())
        for (const auto& stroke : sub->GetStrokes())
            for (const flaPoint& p : *stroke.m_stroke)
                box.Extend(p.x, p.y);
    EXPECT_NEAR(box.xmin * 12800, 0, 1);
    EXPECT_NEAR(box.xmax * 12800, 2000.0 / 4608 * 1024 * 1.28, 1);
    EXPECT_NEAR(box.ymin * 12800, -3000.0 / 4608 * 1024 * 1.28, 1) << "y down";
    EXPECT_NEAR(box.ymax * 12800, 0, 1);

    const std::vector<flaTextGeometry::TextRecord_> first = Records(movie.texts[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].m_fontId, fontId);
    EXPECT_EQ(first[0].m_color[0], 10);
    EXPECT_EQ(first[0].m_color[1], 20);
    EXPECT_EQ(first[0].m_color[2], 30);
    EXPECT_EQ(first[0].m_height, int(100 * 0.5785f * 20));
    // The record starts at the text's top: its ascent, 3686 glyph units.
    EXPECT_EQ(first[0].m_y, int(movie.plainBox.m_max.y * 0.0002 * 12800));
    EXPECT_EQ(first[0].m_x, 0);
    ASSERT_EQ(first[0].m_glyphs.size(), 3u);
    // Advances in twips: 2304 glyph units at 100 points, "AV" kerned by
    // -400 units, so the A's advance is narrower.
    const double unit = 100 * GR_TextLayer::dFontScaleFactor * 0.0002 * 12800;
    const int expected[3] = {int((2304 - 400) * unit), int(2304 * unit), int(2304 * unit)};
    const unsigned glyphs[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(first[0].m_glyphs[std::size_t(i)].m_advance, expected[i], 1) << i;
        EXPECT_EQ(first[0].m_glyphs[std::size_t(i)].m_index, glyphs[i]) << i;
    }
    // The glyphs are filled with the text's colour.
    ASSERT_EQ(movie.glyphFills.size(), 2u);
    for (const flaRGBA& fill : movie.glyphFills)
        EXPECT_TRUE(fill.r == 10 && fill.g == 20 && fill.b == 30 && fill.a == 255)
            << int(fill.r) << " " << int(fill.g) << " " << int(fill.b) << " " << int(fill.a);
    const std::vector<flaTextGeometry::TextRecord_> second = Records(movie.texts[1]);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0].m_glyphs.size(), 1u);
    EXPECT_EQ(second[0].m_glyphs[0].m_index, 1u) << "the V already in the font";

    // The bytes as written: bounds 0..1995 by 2792 twips in 13 bits, an
    // identity matrix, 2 glyph bits and 11 advance bits, one record (font 2,
    // colour, y 964, height 1157, three glyphs) and the end byte; the font
    // with wide codes, its name, two offsets, the code-table offset, the two
    // square glyphs and the codes A and V.
    EXPECT_EQ(Hex(movie.texts[0].whole),
              "FF 02 1F 00 00 00 03 00 68 00 0F 96 00 05 74 00 04 00 02 0B 8E 02 00 0A 14 1E "
              "C4 03 85 04 03 13 2A B9 45 CA 00");
    EXPECT_EQ(Hex(movie.fonts[0].whole),
              "3F 0C 34 00 00 00 02 00 04 00 09 46 61 6B 65 20 53 61 6E 73 02 00 06 00 13 00 "
              "20 00 11 0B CB 2A F9 11 CF 2B 55 E4 B8 E0 00 11 0B CB 2A F9 11 CF 2B 55 E4 "
              "B8 E0 00 41 00 56 00");
}

TEST(FL_ExportText, letter_spacing_widens_the_advances_and_each_face_has_its_font)
{
    const TextMovie movie = ExportText([](GR_TextLayer& text, const CM_ColorId_t& ink) {
        text.setSize(100);
        text.setFillColor(ink.GetValue());
        text.setKerning(false);
        text.setKerning(10);
        text.insertString(UT_String("AV"));
        text.setBold(true);
        text.insertString(UT_String("A"));
    });
    ASSERT_EQ(movie.fonts.size(), 2u) << "plain and bold";
    ASSERT_EQ(movie.texts.size(), 2u);
    const std::vector<flaTextGeometry::TextRecord_> plain = Records(movie.texts[0]);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(plain[0].m_glyphs.size(), 2u);
    // Without kerning the pair is not closer; 10 points of spacing widen
    // the advance before the next character.
    const double unit = 100 * GR_TextLayer::dFontScaleFactor * 0.0002 * 12800;
    const double spacing = 10 * GR_TextLayer::dWorldUnitsPerFontPoint * 0.0002 * 12800;
    EXPECT_NEAR(plain[0].m_glyphs[0].m_advance, 2304 * unit + spacing, 2);
    EXPECT_NEAR(plain[0].m_glyphs[1].m_advance, 2304 * unit, 1) << "the last one has nothing after it";
    int plainId = 0;
    int boldId = 0;
    BodyReader(movie.fonts[0], plainId);
    BodyReader(movie.fonts[1], boldId);
    const std::vector<flaTextGeometry::TextRecord_> bold = Records(movie.texts[1]);
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_NE(bold[0].m_fontId, plain[0].m_fontId);
    EXPECT_TRUE(bold[0].m_fontId == plainId || bold[0].m_fontId == boldId);
    // The bold flag of its DefineFont2.
    const Tag& boldFont = bold[0].m_fontId == boldId ? movie.fonts[1] : movie.fonts[0];
    EXPECT_EQ(boldFont.whole[8] & 0x01, 1);
}

TEST(FL_ExportText, a_text_of_a_drawing_built_smaller_shows_at_its_size)
{
    // 640 pixels: 2 twips a unit by the size rule's measure, so a line 20000
    // units long has its drawing built at 0.8, and placed back.
    const auto write = [](GR_TextLayer& text, const CM_ColorId_t& ink) {
        text.setSize(100);
        text.setFillColor(ink.GetValue());
        text.insertString(UT_String("AV"));
    };
    const TextMovie fits = ExportText(write, 10000);
    const TextMovie wide = ExportText(write, 20000);
    ASSERT_EQ(fits.textPlacements.size(), 1u);
    ASSERT_EQ(wide.textPlacements.size(), 1u);
    const flaMatrix& a = fits.textPlacements[0];
    const flaMatrix& b = wide.textPlacements[0];
    const float got[6] = {b.a, b.b, b.c, b.d, b.tx, b.ty};
    const float want[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5) << i;
    EXPECT_EQ(Hex(wide.texts[0].whole), Hex(fits.texts[0].whole)) << "the same text";
}
