#include "GUI/DrawingTools/FontManager.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Fonts/CvnTestFonts.h"

#include <gtest/gtest.h>

namespace font_manager_test {

constexpr double kScale36 = 36 * GR_TextLayer::dFontScaleFactor;

struct WithDejaVu : ::testing::Test
{
    std::unique_ptr<FontManager> fonts;
    unsigned dejaVu = 0;
    void SetUp() override
    {
        CVN_REQUIRE_DEJAVU_SANS();
        fonts = std::make_unique<FontManager>();
        GR_FontManagerIntrf::Install(fonts.get());
        ASSERT_EQ(fonts->getDicoIndex(UT_String("DejaVu Sans"), dejaVu, true), 0);
    }
    void TearDown() override { GR_FontManagerIntrf::Install(nullptr); }

    // A text in DejaVu Sans at 36.
    void Start(GR_TextLayer& layer)
    {
        layer.setFont(dejaVu);
    }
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
    name = UT_String("kept");
    EXPECT_EQ(fonts->getFontName(999999, name), 14);
    EXPECT_EQ(name, UT_String("kept"));
    unsigned id = 0;
    EXPECT_EQ(fonts->getDicoIndex(UT_String("DEJAVU SANS"), id, false), 0);
    EXPECT_EQ(id, dejaVu);
    EXPECT_NE(fonts->getDicoIndex(UT_String("No Such Font"), id, false), 0);
    GR_FontManagerIntrf::FontStyle_ style = GR_FontManagerIntrf::BOLD_ITALIC;
    EXPECT_EQ(fonts->fixFontStyle(dejaVu, style), 0);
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
    for (auto it = begin; it != end; ++it) {
        const FM_OutlineElement e = *it;
        moves += e.kind == 0;
        box.Add(GR_Point2d(e.x[0], e.y[0]), GR_Constants::kClosed);
    }
    EXPECT_EQ(moves, 2);
    GR_Box2d charBox;
    ASSERT_EQ(fonts->getCharBox(dejaVu, GR_FontManagerIntrf::PLAIN, 'o', charBox), 0);
    EXPECT_NEAR(box.m_max.y, charBox.m_max.y, 60);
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
    ASSERT_EQ(fonts->getKerning(dejaVu, GR_FontManagerIntrf::PLAIN, 'A', 'V', 36, dx, dy), 0);
    EXPECT_LT(dx, 0);
    EXPECT_NEAR(points[1].x, (a.advance + dx) * kScale36, 1e-6);

    GR_TextLayer para;
    Start(para);
    Type(para, "The quick brown fox jumps over the lazy dog");
    para.setFixedWidth(true);
    para.setTextWidth(1500);
    std::vector<GR_TextLayer::TextCursor::TextMetrix_> lines;
    para.GetCursor().frameMaker(GR_TextLayer::TextCursor::eLineMetrics, nullptr, 0, 0, para.LayoutWidth(),
                                para.getAlignment(), 0, 0, 0, 0, nullptr, nullptr, nullptr, &lines, nullptr,
                                nullptr);
    ASSERT_GE(lines.size(), 2u);
    int total = 0;
    for (auto const& line : lines) {
        EXPECT_LE(line.width, 1500);
        total += line.count;
    }
    EXPECT_EQ(total, 43);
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
    EXPECT_EQ(const_cast<GR_VectorDrawingObj*>(drawing)->GetLayerAt(0u)->GetStrokeCount(), 2u);
    const GR_Box2d box = drawing->GetBox();
    EXPECT_GT(box.m_max.y, 0);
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
    const std::u16string name = u"DejaVu Sans";
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2)),
              std::string::npos);
    mem.Reset();
    CPersistentStore store(&mem, false);
    GR_VectorDrawingObj back;
    back.Load(store);
    ASSERT_EQ(back.GetTextLayerCount(), 1u);
    std::set<unsigned> used;
    back.GetTextLayerAt(0)->getUsedFonts(used);
    EXPECT_EQ(used, std::set<unsigned>{dejaVu});
}
