/*
 * Checks font lookup, outlines, metrics and kerning against the real DejaVu Sans, then the text
 * layout and the storage that build on them. An id is a position in the font list and serves both
 * the FontManagerWrap object and FontManager's static functions. Calls answer with a status, 0 for
 * success, and hand their values out through parameters. Glyph numbers belong to size 72 unless a
 * size is passed, with 64 units to the point, so an em is 72 * 64 = 4608 units. The last test
 * fills the glyph and metrics caches by hand and needs no installed font.
 */
#include "GUI/DrawingTools/FM_Font.h"
#include "GUI/DrawingTools/FontManager.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Fonts/CvnTestFonts.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace font_manager_test {

// Takes glyph units, which are those of size 72, to the coordinates of a layer whose text is at
// 36.
constexpr double kScale36 = 36 * GR_TextLayer::dFontScaleFactor;

// Looks the id up by name, because the position of DejaVu Sans depends on which other fonts the
// machine has.
struct WithDejaVu : ::testing::Test
{
    std::unique_ptr<FontManagerWrap> fonts;
    unsigned dejaVu = 0;
    void SetUp() override
    {
        CVN_REQUIRE_DEJAVU_SANS();
        fonts = std::make_unique<FontManagerWrap>();
        GR_FontManagerIntrf::Install(fonts.get());
        // The last argument set to true asks for the exact case of the name; false ignores case.
        ASSERT_EQ(fonts->getDicoIndex(UT_String("DejaVu Sans"), dejaVu, true), 0);
    }
    // The manager was installed as a raw pointer, so it is taken out before the fixture destroys
    // it.
    void TearDown() override { GR_FontManagerIntrf::Install(nullptr); }

    // A text in DejaVu Sans at 36.
    void Start(GR_TextLayer& layer)
    {
        // Just the font is set. The size of 36 is what a new layer starts with, and kScale36
        // relies on it.
        layer.setFont(dejaVu);
    }
    // Inserts one character at a time. Text has to be ASCII: where char is signed, a byte above
    // 127 would be sign-extended to a different code.
    static void Type(GR_TextLayer& layer, std::string const& text)
    {
        for (char c : text)
            layer.insertCharacter(static_cast<unsigned short>(c));
    }
};

} // namespace font_manager_test

using namespace font_manager_test;

TEST_F(WithDejaVu, answers_the_font_list_names_and_styles)
{
    std::vector<std::pair<UT_String, unsigned>> list;
    ASSERT_EQ(fonts->getAvailableFonts(list), 0);
    EXPECT_NE(std::find(list.begin(), list.end(), std::make_pair(UT_String("DejaVu Sans"), dejaVu)), list.end());
    EXPECT_EQ(fonts->getDefaultFontId(), dejaVu);
    UT_String name("kept");
    EXPECT_EQ(fonts->getFontName(dejaVu, name), 0);
    EXPECT_EQ(name, UT_String("DejaVu Sans"));
    // Set back to a marker, or the answer of the successful call would hide a write by the failing
    // one. 999999 is past the end of the list, which answers 14 and leaves the name alone; a name
    // that isn't found answers 12.
    name = UT_String("kept");
    EXPECT_EQ(fonts->getFontName(999999, name), 14);
    EXPECT_EQ(name, UT_String("kept"));
    unsigned id = 0;
    EXPECT_EQ(fonts->getDicoIndex(UT_String("DEJAVU SANS"), id, false), 0);
    EXPECT_EQ(id, dejaVu);
    EXPECT_EQ(fonts->getDicoIndex(UT_String("No Such Font"), id, false), 12);
    GR_FontManagerIntrf::FontStyle_ style = GR_FontManagerIntrf::BOLD_ITALIC;
    EXPECT_EQ(fonts->fixFontStyle(dejaVu, style), 0);
    // The style is passed by reference and may be changed to fit the font; for this one bold
    // italic has to stay.
    EXPECT_EQ(style, GR_FontManagerIntrf::BOLD_ITALIC);
    EXPECT_NE(fonts->fixFontStyle(999999, style), 0);
}

TEST_F(WithDejaVu, outlines_come_as_moves_lines_and_curves_in_glyph_units)
{
    FM_const_StrokeIterator begin;
    FM_const_StrokeIterator end;
    ASSERT_EQ(fonts->getChar(dejaVu, GR_FontManagerIntrf::PLAIN, 'o', begin, end), 0);
    int moves = 0;
    GR_Box2d box;
    // Kind 0 is a move and opens a contour, so the outer and inner rings of an 'o' give two.
    for (auto it = begin; it != end; ++it) {
        const FM_OutlineElement e = *it;
        moves += e.kind == 0;
        box.Add(GR_Point2d(e.x[0], e.y[0]), GR_Constants::kClosed);
    }
    EXPECT_EQ(moves, 2);
    GR_Box2d charBox;
    ASSERT_EQ(fonts->getCharBox(dejaVu, GR_FontManagerIntrf::PLAIN, 'o', charBox), 0);
    // The box is built from the first point of each record alone, so it only comes near the real
    // one. The 60 units allowed are about 1.3 percent of the em.
    EXPECT_NEAR(box.m_max.y, charBox.m_max.y, 60);
    // 0.55 of 4608 is about 2534, well above 2000. With y pointing down the maximum would lie near
    // the baseline instead.
    EXPECT_GT(charBox.m_max.y, 2000) << "y up, x-height about 0.55 em";
}

TEST_F(WithDejaVu, layouts_kern_break_and_repeat)
{
    GR_TextLayer layer;
    Start(layer);
    Type(layer, "AVA");
    std::vector<GR_Point2d> points;
    ASSERT_TRUE(layer.compCharPos(&points));
    ASSERT_EQ(points.size(), 3u);
    GR_FontManagerIntrf::GlyphInfo a;
    ASSERT_EQ(fonts->getGlyphInfo(dejaVu, GR_FontManagerIntrf::PLAIN, 'A', a), 0);
    int dx = 0;
    int dy = 0;
    // The layout asks in glyph units, at 72, and scales them itself.
    ASSERT_EQ(fonts->getKerning(dejaVu, GR_FontManagerIntrf::PLAIN, 'A', 'V', 72, dx, dy), 0);
    EXPECT_LT(dx, 0);
    // The V starts at the advance of the A plus the pair's kerning, which is negative, scaled to
    // 36.
    EXPECT_NEAR(points[1].x, (a.advance + dx) * kScale36, 1e-6);

    GR_TextLayer para;
    Start(para);
    Type(para, "The quick brown fox jumps over the lazy dog");
    // The text breaks at a width only when the layer is set to a fixed one.
    para.setFixedWidth(true);
    para.setTextWidth(1500);
    std::vector<GR_TextLayer::TextCursor::TextMetrix_> lines;
    // The vector for the lines is the one output passed in; the others are null.
    para.GetCursor().frameMaker(GR_TextLayer::TextCursor::eLineMetrics, nullptr, 0, 0, para.LayoutWidth(),
                                para.getAlignment(), 0, 0, 0, 0, nullptr, nullptr, nullptr, &lines, nullptr,
                                nullptr);
    ASSERT_GE(lines.size(), 2u);
    int total = 0;
    for (auto const& line : lines) {
        EXPECT_LE(line.width, 1500);
        total += line.count;
    }
    // 35 letters and 8 spaces. The spaces at the breaks must be counted too, and no character may
    // fall into two lines.
    EXPECT_EQ(total, 43);
    // Laying out twice must give the same box, so the first pass may not leave anything behind
    // that shifts the second.
    const GR_Box2d first = para.getPlainBox();
    const GR_Box2d second = para.getPlainBox();
    EXPECT_EQ(first.m_min, second.m_min);
    EXPECT_EQ(first.m_max, second.m_max);
}

TEST_F(WithDejaVu, the_glyph_drawing_of_an_o_has_its_two_contours)
{
    GR_TextLayer layer;
    Start(layer);
    Type(layer, "o");
    GR_VectorDrawingObj const* drawing = layer.getDrawing(nullptr);
    ASSERT_NE(drawing, nullptr);
    // Each contour of the glyph becomes one stroke of the drawing's layer.
    EXPECT_EQ(const_cast<GR_VectorDrawingObj*>(drawing)->GetLayerAt(0u)->GetStrokeCount(), 2u);
    const GR_Box2d box = drawing->GetBox();
    EXPECT_GT(box.m_max.y, 0);
    // The em of 4608 units, scaled to 36, is an upper bound for the width of an 'o'.
    EXPECT_LT(box.m_max.x, 4608 * kScale36);
}

TEST_F(WithDejaVu, a_drawing_stores_its_font_table_by_name_and_reads_it_back)
{
    GR_VectorDrawingObj drawing;
    auto* text = new GR_TextLayer;
    Start(*text);
    Type(*text, "Hi");
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing.InsertTextNodeAt(at, *new GR_TextNode(text));
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, false);
        drawing.Store(store);
    }
    const std::string bytes(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
    // The name is searched for as UTF-16 in the machine's byte order, 11 characters in 22 bytes.
    // An id means something just for one font list, while a name can be looked up again in
    // another.
    const std::u16string name = u"DejaVu Sans";
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2)),
              std::string::npos);
    // Takes the memory file back to its start, so the next store reads what the first one wrote.
    mem.Reset();
    CPersistentStore store(&mem, false);
    GR_VectorDrawingObj back;
    back.Load(store);
    ASSERT_EQ(back.GetTextLayerCount(), 1u);
    std::set<unsigned> used;
    back.GetTextLayerAt(0)->getUsedFonts(used);
    EXPECT_EQ(used, std::set<unsigned>{dejaVu});
}

TEST_F(WithDejaVu, the_static_manager_lists_names_sorted_by_code_units_with_their_style_masks)
{
    FontManager::FontList const* list = nullptr;
    FontManager::getAvailableFonts(list);
    ASSERT_NE(list, nullptr);
    // Guards the indexing with dejaVu below.
    ASSERT_GT(list->size(), dejaVu);
    // Strictly less, so equal neighbours fail as well. By code units 'Z' (0x5A) comes before 'a'
    // (0x61). addFont appends without sorting, so this holds for a list that nothing was added to.
    for (std::size_t i = 1; i < list->size(); ++i)
        EXPECT_LT(QString::compare((*list)[i - 1].first.ToQString(), (*list)[i].first.ToQString(), Qt::CaseSensitive),
                  0)
            << (*list)[i].first.ToQString().toStdString();
    // Families with an empty name, with a leading dot or without any face must have been left out
    // of the list.
    for (auto const& entry : *list) {
        EXPECT_FALSE(entry.first.ToQString().isEmpty());
        EXPECT_FALSE(entry.first.ToQString().startsWith(QLatin1Char('.')));
        EXPECT_NE(entry.second, 0u) << entry.first.ToQString().toStdString();
    }
    EXPECT_EQ((*list)[dejaVu].first, UT_String("DejaVu Sans"));
    EXPECT_EQ((*list)[dejaVu].second & 5u, 5u) << "regular and bold faces";
    // fontconfig's Book and Oblique faces count as regular and italic, so
    // with fonts-dejavu-extra's obliques the family lists once with all four.
    const QString folder = QFileInfo(PLFN_Fonts::FileOfFamily(QStringLiteral("DejaVu Sans"))).absolutePath();
    // The full mask is asked for only where the bold oblique file lies beside the family's file;
    // elsewhere the two bits checked above are enough.
    if (QFileInfo::exists(folder + QStringLiteral("/DejaVuSans-BoldOblique.ttf"))) {
        EXPECT_EQ((*list)[dejaVu].second, 15u);
    }
    unsigned named = 0;
    for (auto const& entry : *list)
        named += entry.first == UT_String("DejaVu Sans");
    EXPECT_EQ(named, 1u);

    unsigned id = 0;
    // The same lower-case name fails with an exact match and succeeds without one.
    EXPECT_EQ(FontManager::getDicoIndex(UT_String("dejavu sans"), id, true), 12);
    EXPECT_EQ(FontManager::getDicoIndex(UT_String("dejavu sans"), id, false), 0);
    EXPECT_EQ(id, dejaVu);
    UT_String name;
    // The size of the list is one past the last id, the first value that has to be refused.
    EXPECT_EQ(FontManager::getFontName(unsigned(list->size()), name), 14);
}

TEST_F(WithDejaVu, an_added_font_appends_once_and_draws_the_placeholder_square)
{
    FontManager::FontList const* list = nullptr;
    const std::size_t before = FontManager::getAvailableFonts(list).size();
    EXPECT_TRUE(FontManager::addFont(UT_String("Lost Face"), 4));
    // Name and mask together decide what counts as a repeat. The same pair is refused, while the
    // name with mask 1 gets its own entry, hence two more in the list.
    EXPECT_FALSE(FontManager::addFont(UT_String("Lost Face"), 4));
    EXPECT_TRUE(FontManager::addFont(UT_String("Lost Face"), 1));
    ASSERT_EQ(FontManager::getAvailableFonts(list).size(), before + 2);
    EXPECT_EQ((*list)[before], std::make_pair(UT_String("Lost Face"), 4u));
    unsigned lost = 0;
    ASSERT_EQ(FontManager::getDicoIndex(UT_String("Lost Face"), lost, true), 0);
    // Two entries share the name, and the lookup answers with the earlier one.
    EXPECT_EQ(lost, before);

    GR_FontManagerIntrf::GlyphInfo info;
    // No face stands behind this name, yet glyph calls succeed and hand out the placeholder.
    // Success therefore does not show that a font can be drawn.
    ASSERT_EQ(FontManager::getGlyphInfo(lost, GR_FontManagerIntrf::PLAIN, 'A', info), 0);
    EXPECT_EQ(info.advance, 2112);
    FM_const_StrokeIterator begin;
    FM_const_StrokeIterator end;
    ASSERT_EQ(FontManager::getChar(lost, GR_FontManagerIntrf::PLAIN, 'A', begin, end), 0);
    std::vector<std::vector<int>> records;
    for (auto it = begin; it != end; ++it) {
        const FM_OutlineElement e = *it;
        records.push_back({e.kind, e.x[0], e.y[0]});
    }
    // Two closed contours of five points, each ending where it began. With y up, the outer one
    // runs counterclockwise and the inner one clockwise, so the middle stays open under the
    // nonzero as well as the even-odd fill rule.
    const std::vector<std::vector<int>> square = {
        {0, 64, 0},     {1, 1848, 0},    {1, 1848, 4032}, {1, 64, 4032},  {1, 64, 0},
        {0, 443, 387},  {1, 443, 3645},  {1, 1469, 3645}, {1, 1469, 387}, {1, 443, 387}};
    EXPECT_EQ(records, square);
    GR_Box2d box;
    ASSERT_EQ(FontManager::getCharBox(lost, GR_FontManagerIntrf::PLAIN, 'A', box), 0);
    EXPECT_EQ(box.m_min, GR_Point2d(64, 0));
    EXPECT_EQ(box.m_max, GR_Point2d(1848, 4032));
    GR_FontManagerIntrf::SizeMetrics const* size = nullptr;
    GR_FontManagerIntrf::GenMetrix const* gen = nullptr;
    // The placeholder covers glyphs, not metrics: this answers 1, and fixFontStyle answers 12 and
    // leaves the style as it was.
    EXPECT_EQ(FontManager::getFontInfo(lost, GR_FontManagerIntrf::PLAIN, size, gen), 1);
    GR_FontManagerIntrf::FontStyle_ style = GR_FontManagerIntrf::BOLD;
    EXPECT_EQ(FontManager::fixFontStyle(lost, style), 12);
    EXPECT_EQ(style, GR_FontManagerIntrf::BOLD);
}

// Asks before and after the list grows. The first answer has to stand, so that anything holding
// the default id still agrees with later callers.
TEST_F(WithDejaVu, the_default_font_is_computed_once_and_kept)
{
    const unsigned first = FontManager::getDefaultFontId();
    FontManager::addFont(UT_String("Arial"), 4);
    EXPECT_EQ(FontManager::getDefaultFontId(), first);
}

TEST_F(WithDejaVu, a_space_has_an_empty_outline_and_box_and_glyphs_come_back_cached)
{
    FM_const_StrokeIterator begin;
    FM_const_StrokeIterator end;
    // A blank glyph is a success with an empty range, so an empty outline must not be read as a
    // failure.
    ASSERT_EQ(FontManager::getChar(dejaVu, GR_FontManagerIntrf::PLAIN, ' ', begin, end), 0);
    EXPECT_TRUE(begin == end);
    GR_Box2d box;
    ASSERT_EQ(FontManager::getCharBox(dejaVu, GR_FontManagerIntrf::PLAIN, ' ', box), 0);
    EXPECT_TRUE(box.IsEmpty());
    FM_const_StrokeIterator again;
    FM_const_StrokeIterator againEnd;
    ASSERT_EQ(FontManager::getChar(dejaVu, GR_FontManagerIntrf::PLAIN, 'O', begin, end), 0);
    ASSERT_EQ(FontManager::getChar(dejaVu, GR_FontManagerIntrf::PLAIN, 'O', again, againEnd), 0);
    // Equal iterators mean the very same stored records, not a second outline with equal points.
    EXPECT_TRUE(begin == again && end == againEnd);
    // Kind 3 is a cubic. DejaVu Sans is a TrueType font with quadratic curves, so at least one
    // curve of the 'O' must come out converted.
    bool cubic = false;
    for (auto it = begin; it != end; ++it)
        cubic |= (*it).kind == 3;
    EXPECT_TRUE(cubic);
    // Both start at 1, so the zeros expected below must have been written by the call.
    int dx = 1;
    int dy = 1;
    ASSERT_EQ(FontManager::getKerning(dejaVu, GR_FontManagerIntrf::PLAIN, 'o', 'o', 72, dx, dy), 0);
    EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(0, 0));
}

TEST_F(WithDejaVu, metrics_at_72_scale_a_2048_unit_em_and_truncate_the_design_ascent_and_descent)
{
    GR_FontManagerIntrf::SizeMetrics const* size = nullptr;
    GR_FontManagerIntrf::GenMetrix const* gen = nullptr;
    ASSERT_EQ(fonts->getFontInfo(dejaVu, GR_FontManagerIntrf::PLAIN, size, gen), 0);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->unitsPerEm, 2048);
    EXPECT_EQ(size->xScale, 147456) << "72 x 2048";
    EXPECT_EQ(size->yScale, 147456);
    // DejaVu Sans: ascent 1901 and descent 483 of a 2048-unit em.
    EXPECT_EQ(size->ascender, std::int32_t(float(1901.0 / 2048.0) * 72.0f * 64.0f));
    EXPECT_EQ(size->descender, std::int32_t(float(-483.0 / 2048.0) * 72.0f * 64.0f)) << "towards zero";
    GR_FontManagerIntrf::SizeMetrics const* again = nullptr;
    ASSERT_EQ(fonts->getFontInfo(dejaVu, GR_FontManagerIntrf::PLAIN, again, gen), 0);
    // The same address comes back, so callers may keep the pointer instead of copying the metrics.
    EXPECT_EQ(again, size) << "kept for the whole run";
}

TEST_F(WithDejaVu, kerning_is_laid_out_at_the_size_asked)
{
    int at72 = 0, at36 = 0, dy = 1;
    ASSERT_EQ(fonts->getKerning(dejaVu, GR_FontManagerIntrf::PLAIN, 'A', 'V', 72, at72, dy), 0);
    ASSERT_EQ(fonts->getKerning(dejaVu, GR_FontManagerIntrf::PLAIN, 'A', 'V', 36, at36, dy), 0);
    EXPECT_EQ(dy, 0);
    // Makes the next check mean something. At -21 the half is -10.5, and with 4 either way that
    // still excludes both 0 and the unscaled -21.
    ASSERT_LT(at72, -20);
    // Half, give or take the platform's rounding of the pair at that size.
    EXPECT_NEAR(at36, at72 / 2.0, 4.0);
    // By name, in any case; a name without a face answers 1.
    int byName = 0;
    ASSERT_EQ(fonts->getKerning(UT_String("dejavu sans"), GR_FontManagerIntrf::PLAIN, 'A', 'V', 36, byName, dy), 0);
    EXPECT_EQ(byName, at36);
    EXPECT_EQ(fonts->getKerning(UT_String("No Such Font"), GR_FontManagerIntrf::PLAIN, 'A', 'V', 36, byName, dy), 1);
}

TEST_F(WithDejaVu, outlines_and_metrics_are_made_once_for_each_size_and_kept)
{
    FM_VectorGlyphSized const* at72 = nullptr;
    FM_VectorGlyphSized const* at36 = nullptr;
    FM_VectorGlyphSized const* again = nullptr;
    const UT_String name("DejaVu Sans");
    // The first request for a size makes the outline, and later ones find it under the face, the
    // character and the size.
    ASSERT_EQ(fonts->getVectorGlyphSized(name, GR_FontManagerIntrf::PLAIN, 'H', 72, at72), 0);
    ASSERT_EQ(fonts->getVectorGlyphSized(name, GR_FontManagerIntrf::PLAIN, 'H', 36, at36), 0);
    ASSERT_EQ(fonts->getVectorGlyphSized(UT_String("DEJAVU SANS"), GR_FontManagerIntrf::PLAIN, 'H', 72, again), 0);
    EXPECT_EQ(again, at72) << "one face for the name in any case, one outline per size";
    EXPECT_NE(at36, at72);
    // The two sized outlines belong to one glyph object, which holds a character's outlines for
    // all its sizes.
    EXPECT_EQ(at72->getGlyph(), at36->getGlyph()) << "one glyph, two sizes";
    EXPECT_EQ(at72->getCode(), 'H');
    EXPECT_EQ(at36->getSize(), 36.0f);
    // Each size is rounded by itself, so half of the larger value may be off by one unit.
    EXPECT_NEAR(at36->getAdvance(), at72->getAdvance() / 2.0, 1.0);
    EXPECT_NEAR(at36->getBox().m_max.y, at72->getBox().m_max.y / 2.0, 1.0);
    // The id form at 72 hands out the same records.
    FM_const_StrokeIterator begin, end;
    ASSERT_EQ(fonts->getChar(dejaVu, GR_FontManagerIntrf::PLAIN, 'H', begin, end), 0);
    EXPECT_TRUE(begin == at72->begin() && end == at72->end());
    GR_FontManagerIntrf::GlyphInfo info;
    // The form with a size must use the outline at 36; the one without would answer with the
    // values of 72.
    ASSERT_EQ(fonts->getGlyphInfo(dejaVu, GR_FontManagerIntrf::PLAIN, 'H', 36, info), 0);
    EXPECT_EQ(info.advance, at36->getAdvance());

    GR_FontManagerIntrf::SizeMetrics const* m72 = nullptr;
    GR_FontManagerIntrf::SizeMetrics const* m36 = nullptr;
    GR_FontManagerIntrf::GenMetrix const* gen = nullptr;
    ASSERT_EQ(fonts->getFontInfo(name, GR_FontManagerIntrf::PLAIN, 72, m72, gen), 0);
    ASSERT_EQ(fonts->getFontInfo(name, GR_FontManagerIntrf::PLAIN, 36, m36, gen), 0);
    EXPECT_NE(m36, m72);
    EXPECT_EQ(m36->xScale, 36 * 2048);
    EXPECT_EQ(m72->xScale, 72 * 2048);
    EXPECT_NEAR(m36->ascender, m72->ascender / 2.0, 1.0);
    GR_FontManagerIntrf::SizeMetrics const* byId = nullptr;
    ASSERT_EQ(fonts->getFontInfo(dejaVu, GR_FontManagerIntrf::PLAIN, byId, gen), 0);
    EXPECT_EQ(byId, m72);

    unsigned long face = 0;
    FM_Font* font = nullptr;
    ASSERT_EQ(fonts->getStyledFont(name, GR_FontManagerIntrf::PLAIN, face, font), 0);
    EXPECT_EQ(font, at72->getFont());
    // getSizeMetrics looks up and does not create: 36 was made by the call above, while 24 was not
    // asked for and gives null.
    EXPECT_EQ(font->getSizeMetrics(36), m36);
    EXPECT_EQ(font->getSizeMetrics(24), nullptr);
    EXPECT_EQ(font->getMetrics().unitsPerEm, 2048);
    // font still points to a valid face here, so the null checked next shows that a failed call
    // clears it.
    EXPECT_EQ(fonts->getStyledFont(UT_String("No Such Font"), GR_FontManagerIntrf::PLAIN, face, font), 1);
    EXPECT_EQ(font, nullptr);
}

TEST_F(WithDejaVu, a_character_the_face_has_no_glyph_for_is_the_placeholder_square)
{
    // A CJK ideograph, which DejaVu Sans does not hold.
    const unsigned short ideograph = 0x4E00;
    FM_VectorGlyphSized const* glyph = nullptr;
    // The sized lookup reports the missing glyph with 1. The calls by id below fill in the square
    // and answer 0, so their success does not prove that the face has the character.
    EXPECT_EQ(fonts->getVectorGlyphSized(UT_String("DejaVu Sans"), GR_FontManagerIntrf::PLAIN, ideograph, 72, glyph),
              1);
    GR_FontManagerIntrf::GlyphInfo info;
    ASSERT_EQ(fonts->getGlyphInfo(dejaVu, GR_FontManagerIntrf::PLAIN, ideograph, info), 0);
    EXPECT_EQ(info.advance, 2112);
    GR_Box2d box;
    ASSERT_EQ(fonts->getCharBox(dejaVu, GR_FontManagerIntrf::PLAIN, ideograph, box), 0);
    EXPECT_EQ(box.m_min, GR_Point2d(64, 0));
    EXPECT_EQ(box.m_max, GR_Point2d(1848, 4032));
    FM_const_StrokeIterator begin, end;
    ASSERT_EQ(fonts->getChar(dejaVu, GR_FontManagerIntrf::PLAIN, ideograph, begin, end), 0);
    // The iterators run over the one shared square itself, not over a copy made for this
    // character.
    EXPECT_TRUE(begin == FontManagerWrap::getDullSquare().begin());
    EXPECT_TRUE(end == FontManagerWrap::getDullSquare().end());
}

// Follows the caches from empty to filled, with made-up points and metrics.
TEST(FontCache, records_grow_the_box_over_every_point_and_sizes_and_metrics_are_kept_once)
{
    FM_Font font(GR_FontManagerIntrf::BOLD, 2048);
    EXPECT_EQ(font.getStyle(), GR_FontManagerIntrf::BOLD);
    // Indexing a font by character creates the glyph on first use and gives the same one
    // afterwards. Indexing a glyph by size just looks, and gives null until an outline was added.
    FM_VectorGlyph& glyph = font['a'];
    EXPECT_EQ(&font['a'], &glyph);
    EXPECT_EQ(glyph[12.0f], nullptr);

    auto sized = std::make_unique<FM_VectorGlyphSized>(12.0f, &glyph, &font, 'a', 640);
    EXPECT_TRUE(sized->begin() == sized->end());
    EXPECT_TRUE(sized->getBox().IsEmpty());
    // The first point alone makes the box. If the box started at the origin instead of empty, its
    // minimum would be (0, 0) here.
    sized->addMoveRec(10, 20);
    EXPECT_EQ(sized->getBox().m_min, GR_Point2d(10, 20));
    EXPECT_EQ(sized->getBox().m_max, GR_Point2d(10, 20));
    // The first pair is the control point. The curve does not reach (50, 90), but the box does; in
    // the same way the cubic's (-5, 0) sets the minimum.
    sized->addConicRec(50, 90, 30, 20);
    sized->addCubicRec(-5, 0, 0, 0, 10, 20);
    sized->addLineRec(10, 20);
    EXPECT_EQ(sized->getBox().m_min, GR_Point2d(-5, 0));
    EXPECT_EQ(sized->getBox().m_max, GR_Point2d(50, 90)) << "control points count";
    // A smaller box set afterwards must not shrink the one the records made.
    sized->setBox(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(1, 1)));
    EXPECT_EQ(sized->getBox().m_max, GR_Point2d(50, 90));
    std::vector<int> kinds;
    for (auto it = sized->begin(); it != sized->end(); ++it)
        kinds.push_back((*it).kind);
    // In the order they were added: 0 move, 2 conic, 3 cubic, 1 line.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 3, 1}));
    GR_FontManagerIntrf::GlyphInfo info;
    sized->getGlyphInfo(info);
    EXPECT_EQ(info.advance, 640);

    // Kept as a plain pointer because addSizedGlyph takes the unique_ptr by reference and empties
    // it on success.
    FM_VectorGlyphSized const* kept = sized.get();
    EXPECT_TRUE(glyph.addSizedGlyph(sized));
    EXPECT_EQ(sized, nullptr);
    EXPECT_EQ(glyph[12.0f], kept);
    // Same size, other advance: the outline already stored wins, and a null pointer is refused
    // like a repeat.
    auto twin = std::make_unique<FM_VectorGlyphSized>(12.0f, &glyph, &font, 'a', 1);
    EXPECT_FALSE(glyph.addSizedGlyph(twin));
    EXPECT_NE(twin, nullptr) << "the refused one stays with the caller";
    std::unique_ptr<FM_VectorGlyphSized> none;
    EXPECT_FALSE(glyph.addSizedGlyph(none));

    EXPECT_TRUE(font.addMetrics(12.0f, 1, 2, 3, -4));
    EXPECT_FALSE(font.addMetrics(12.0f, 5, 6, 7, -8));
    ASSERT_NE(font.getSizeMetrics(12.0f), nullptr);
    // The ascender is still the 3 of the first call, so the refused one changed nothing.
    EXPECT_EQ(font.getSizeMetrics(12.0f)->ascender, 3);
    // Sizes match exactly; 12.5 does not fall back to the metrics of 12.
    EXPECT_EQ(font.getSizeMetrics(12.5f), nullptr);
}
