// The selection of a text in a real font, drawn through the text layer
// drawer: the highlight covers the selected glyphs on their line and
// nothing else.

#include "GUI/DrawingTools/FontManager.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_TextLayerDrawer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Fonts/CvnTestFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct SelectionWithDejaVu : ::testing::Test
{
    std::unique_ptr<FontManagerWrap> fonts;
    unsigned dejaVu = 0;
    void SetUp() override
    {
        CVN_REQUIRE_DEJAVU_SANS();
        fonts = std::make_unique<FontManagerWrap>();
        GR_FontManagerIntrf::Install(fonts.get());
        ASSERT_EQ(fonts->getDicoIndex(UT_String("DejaVu Sans"), dejaVu, true), 0);
        GR_InstallDefaultRenderer();
    }
    void TearDown() override { GR_FontManagerIntrf::Install(nullptr); }
};

} // namespace

TEST_F(SelectionWithDejaVu, three_selected_characters_highlight_exactly_their_glyph_boxes_on_the_line)
{
    GR_TextLayer layer;
    layer.setFont(dejaVu);
    for (char c : std::string("HoooH"))
        layer.insertCharacter(static_cast<unsigned short>(c));
    layer.goToFirstChar();
    layer.goToNextChar();
    for (int i = 0; i < 3; ++i)
        layer.incrementSelection();
    ASSERT_EQ(layer.getSelectedText(), UT_String("ooo"));

    RecordingCanvas canvas(400, 400);
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    GR_TextLayerDrawer drawer;
    drawer.DrawSelection(&layer, ops);

    // The black fans are the highlight; the selected glyphs follow in
    // white, when a decorator draws them.
    std::vector<RecordingCanvas::Primitive const*> highlights;
    for (RecordingCanvas::Primitive const& p : canvas.primitives)
        if (!p.colors.empty() && p.colors.front() == VS_RGBA(0, 0, 0, 255))
            highlights.push_back(&p);
    ASSERT_EQ(highlights.size(), 1u) << "one line, one rectangle";
    ASSERT_EQ(highlights.front()->vertices.size(), 4u);
    GR_Box2d highlight;
    for (VS_Vector const& v : highlights.front()->vertices)
        highlight.Add(GR_Point2d(v.x, v.y), GR_Constants::kClosed);
    // The drawer widens the rectangle by a device pixel.
    const double m = ops.DeviceToWorld(1.0);
    ASSERT_GT(m, 0.0);
    highlight.Inflate(-m);

    // Where the glyphs stand, and their boxes from the font itself.
    std::vector<GR_Point2d> pen;
    ASSERT_TRUE(layer.compCharPos(&pen));
    ASSERT_GE(pen.size(), 5u);
    const double scale = 36 * GR_TextLayer::dFontScaleFactor;
    GR_Box2d o;
    ASSERT_EQ(fonts->getCharBox(dejaVu, GR_FontManagerIntrf::PLAIN, 'o', o), 0);
    GR_Box2d H;
    ASSERT_EQ(fonts->getCharBox(dejaVu, GR_FontManagerIntrf::PLAIN, 'H', H), 0);
    auto placed = [scale](GR_Box2d const& box, GR_Point2d const& at) {
        return GR_Box2d(GR_Point2d(at.x + box.m_min.x * scale, at.y + box.m_min.y * scale),
                        GR_Point2d(at.x + box.m_max.x * scale, at.y + box.m_max.y * scale));
    };
    GR_Box2d selected;
    for (int i = 1; i <= 3; ++i)
        selected.Add(placed(o, pen[std::size_t(i)]));
    EXPECT_NEAR(highlight.m_min.x, selected.m_min.x, 1e-3) << "from the first o's ink";
    EXPECT_NEAR(highlight.m_max.x, selected.m_max.x, 1e-3) << "to the last o's ink";
    // On the line: from its descent to its ascent, which hold the glyphs.
    GR_FontManagerIntrf::SizeMetrics const* size = nullptr;
    GR_FontManagerIntrf::GenMetrix const* gen = nullptr;
    ASSERT_EQ(fonts->getFontInfo(dejaVu, GR_FontManagerIntrf::PLAIN, size, gen), 0);
    EXPECT_NEAR(highlight.m_max.y, size->ascender * scale, 1e-3);
    EXPECT_NEAR(highlight.m_min.y, size->descender * scale, 1e-3);
    EXPECT_LE(highlight.m_min.y, selected.m_min.y);
    EXPECT_GE(highlight.m_max.y, selected.m_max.y);
    // Nothing else: both H glyphs stay clear of it.
    for (std::size_t i : {std::size_t(0), std::size_t(4)}) {
        const GR_Box2d h = placed(H, pen[i]);
        EXPECT_TRUE(h.m_max.x < highlight.m_min.x || h.m_min.x > highlight.m_max.x) << i;
    }

    // The selection's own drawing, before any merge, holds the glyphs of the
    // three o's only.
    std::vector<GR_Box2d> boxes;
    const std::unique_ptr<GR_VectorDrawingObj> drawn(layer.createSelectionDrawing(&boxes, nullptr));
    ASSERT_NE(drawn, nullptr);
    const GR_Box2d ink = drawn->GetBox();
    unsigned contours = 0;
    for (unsigned i = 0; i < drawn->GetLayerCount(); ++i)
        contours += drawn->GetLayerAt(i)->GetStrokeCount();
    EXPECT_EQ(contours, 6u) << "two contours for each o";
    EXPECT_NEAR(ink.m_min.x, selected.m_min.x, 0.5);
    EXPECT_NEAR(ink.m_max.x, selected.m_max.x, 0.5);
}
