// The tools' handles, guide paths and anchors, and the pen-style preview
// widths.
#include "GUI/ToolFramework/DT_Util.h"
#include "GUI/ToolFramework/GUT_PenStyleRender.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace util_tests {

// Draws handles onto a recording canvas, so the tests can read back the vertices and colours of
// each primitive.
struct HandleTest : ::testing::Test
{
    HandleTest()
    {
        ops.RendPart()->SetVisualCanvas(&canvas);
        ops.SetWindowCoord(UT_Rect{0, 0, 200, 200});
    }
    // Takes the canvas pointer out of ops before either member is destroyed.
    ~HandleTest() override { ops.RendPart()->SetVisualCanvas(nullptr); }
    // The width of a primitive's vertices.
    static float Extent(RecordingCanvas::Primitive const& p)
    {
        // Needs at least one vertex, because the iterators are dereferenced unchecked. Only x is
        // compared, so the result is a width in the units of the vertices.
        auto [lo, hi] = std::minmax_element(p.vertices.begin(), p.vertices.end(),
                                            [](VS_Vector const& a, VS_Vector const& b) { return a.x < b.x; });
        return hi->x - lo->x;
    }
    static std::string ColorOf(RecordingCanvas::Primitive const& p)
    {
        // Looks at the first vertex colour only, as text, so that a failed comparison prints
        // something readable.
        return p.colors.empty() ? std::string("none") : RecordingCanvas::Format(p.colors.front());
    }
    RecordingCanvas canvas;
    CGraphicOps ops;
};

} // namespace util_tests
using namespace util_tests;

TEST_F(HandleTest, the_three_handle_styles_take_their_outline_and_fill)
{
    struct Case
    {
        const char* name;
        DT_Util::DT_DrawPoint::Style style;
        VS_RGBA fill;
        VS_RGBA outline;
    };
    // A handle is two primitives, the fill and then the outline. Only the outlined style gives
    // them different colours, so it is the row that would catch a swapped order.
    const Case cases[] = {
        {"outlined", DT_Util::DT_DrawPoint::eOutlined, VS_RGBA(255, 255, 255, 255), VS_RGBA(64, 128, 255, 255)},
        {"filled", DT_Util::DT_DrawPoint::eFilled, VS_RGBA(64, 128, 255, 255), VS_RGBA(64, 128, 255, 255)},
        {"emphasis", DT_Util::DT_DrawPoint::eEmphasis, VS_RGBA(255, 0, 0, 255), VS_RGBA(255, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        canvas.ClearLogs();
        DT_Util::DT_DrawPoint(GR_Point2d(10, 10), c.style, false).Draw(ops);
        // The lines below index both primitives, so a wrong count has to end the test here.
        ASSERT_EQ(canvas.primitives.size(), 2u) << c.name;
        EXPECT_EQ(ColorOf(canvas.primitives[0]), RecordingCanvas::Format(c.fill)) << c.name;
        EXPECT_EQ(ColorOf(canvas.primitives[1]), RecordingCanvas::Format(c.outline)) << c.name;
    }
}

TEST_F(HandleTest, handles_grow_by_a_pixel_while_picking_and_circles_are_a_pixel_wider)
{
    // Measures the last primitive, the outline. The pick mode is put back at once so that it can't
    // leak into the next measurement. An ASSERT can't be used in a lambda that returns a value,
    // hence the EXPECT and the 0 for an empty log.
    auto extent = [&](bool circular, int pickMode) {
        canvas.ClearLogs();
        ops.SetPickMode(pickMode);
        DT_Util::DT_DrawPoint(GR_Point2d(0, 0), DT_Util::DT_DrawPoint::eOutlined, circular).Draw(ops);
        ops.SetPickMode(0);
        EXPECT_FALSE(canvas.primitives.empty());
        return canvas.primitives.empty() ? 0.0f : Extent(canvas.primitives.back());
    };
    const float square = extent(false, 0);
    // The ratios below divide by this width.
    ASSERT_GT(square, 0.0f);
    // Ratios cancel the scale between pixels and vertex units. With a plain square as 5, picking
    // makes it 6, a circle is 6, and a circle while picking is 7. The tolerance of 0.05 for
    // circles is still well under the 0.2 between two sizes.
    EXPECT_NEAR(extent(false, 2) / square, 6.0 / 5.0, 1e-3);
    EXPECT_NEAR(extent(true, 0) / square, 6.0 / 5.0, 0.05);
    EXPECT_NEAR(extent(true, 2) / square, 7.0 / 5.0, 0.05);
}

TEST_F(HandleTest, an_anchor_draws_its_tangents_then_both_handles_then_itself)
{
    // This test draws a path besides the handles, and installs the default renderer for it. The
    // fixture's destructor only detaches the canvas, so the adaptor is removed at the end of the
    // test.
    ops.RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
    DT_Util::DT_DrawAnchorPoint anchor(GR_Point2d(50, 50), GR_Point2d(20, 50), GR_Point2d(80, 60),
                                       DT_Util::DT_DrawAnchorPoint::eMarked);
    // The constructor takes the anchor first, but the path runs from the first handle through the
    // anchor to the second.
    GR_BezierPath2d const& path = anchor.GetPath().GetPath();
    ASSERT_EQ(path.GetPointCount(), 3u);
    EXPECT_EQ(path.GetPoint(0), GR_Point2d(20, 50));
    EXPECT_EQ(path.GetPoint(1), GR_Point2d(50, 50));
    EXPECT_EQ(path.GetPoint(2), GR_Point2d(80, 60));
    EXPECT_TRUE(anchor.GetFirstHandle().IsCircular());
    EXPECT_EQ(anchor.GetFirstHandle().GetStyle(), DT_Util::DT_DrawPoint::eFilled);
    EXPECT_EQ(anchor.GetSecondHandle().GetPosition(), GR_Point2d(80, 60));
    EXPECT_FALSE(anchor.GetAnchor().IsCircular());
    EXPECT_EQ(anchor.GetAnchor().GetStyle(), DT_Util::DT_DrawPoint::eEmphasis);
    // The anchor's own style follows the last argument: eMarked gives emphasis, eNormal an
    // outlined point.
    EXPECT_EQ(DT_Util::DT_DrawAnchorPoint(GR_Point2d(0, 0), GR_Point2d(1, 0), GR_Point2d(2, 0),
                                          DT_Util::DT_DrawAnchorPoint::eNormal)
                  .GetAnchor()
                  .GetStyle(),
              DT_Util::DT_DrawPoint::eOutlined);

    anchor.Draw(ops);
    // Three handles make six primitives and the path adds at least one; how many it takes is left
    // open.
    ASSERT_GE(canvas.primitives.size(), 7u);
    // The path in blue first, then three handles of two primitives each.
    EXPECT_EQ(ColorOf(canvas.primitives.front()), RecordingCanvas::Format(VS_RGBA(64, 128, 255, 255)));
    // Only the marked anchor is red, so red at the end means it was drawn after both round handles
    // and lies on top.
    EXPECT_EQ(ColorOf(canvas.primitives.back()), RecordingCanvas::Format(VS_RGBA(255, 0, 0, 255)));
    ops.RendPart()->SetAdaptor(nullptr);
}

TEST(GUT_PenStyleRender, the_preview_widths_follow_pressure_and_stay_within_100)
{
    struct Case
    {
        const char* name;
        unsigned minimum, maximum;
        bool pressure;
        float thin, thick;
    };
    // Without pressure both ends take the maximum. A maximum above 100 scales the pair: 50 and 200
    // are halved to 25 and 100. A maximum of 4 is raised to 10. The last two rows have a maximum
    // below the minimum, and both ends come out at 100.
    const Case cases[] = {
        {"default pen under pressure", 3, 12, true, 0, 12},
        {"default pen without pressure", 3, 12, false, 12, 12},
        {"a wide pen is scaled", 50, 200, true, 25, 100},
        {"a fine pen keeps a thick end of 10", 1, 4, true, 0, 10},
        {"a stored pen with a minimum of 150 and no maximum", 150, 0, true, 100, 100},
        {"a stored pen thinner at its maximum than its minimum", 300, 150, true, 100, 100},
    };
    for (Case const& c : cases) {
        CPenStyle pen;
        pen.m_minimum = c.minimum;
        pen.m_maximum = c.maximum;
        pen.m_applyTabletPressure = c.pressure;
        // No row expects -1, so a width that is never written fails.
        float thin = -1, thick = -1;
        GUT_PenStyleRender(pen).PreviewWidths(thin, thick);
        EXPECT_FLOAT_EQ(thin, c.thin) << c.name;
        EXPECT_FLOAT_EQ(thick, c.thick) << c.name;
    }
}

TEST(GUT_PenStyleRender, the_preview_paints_the_tip_and_gives_the_painter_back_its_antialiasing)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Switched off explicitly, so that a hint left on by the preview would be noticed below.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PL_DeviceContext dc(&painter);
    UT_Rect rect(0, 0, 120, 40);
    CPenStyle pen;
    pen.m_minimum = 3;
    pen.m_maximum = 12;
    GUT_PenStyleRender(pen).DrawInEditor(dc, rect, 0x000000, 0xFFFFFF);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    // The hint has to be read while the painter is active, and painting has to be finished before
    // the pixels are read.
    painter.end();
    // Any pixel that is not pure white counts, so blended edge pixels do too. How much is painted
    // is left open; there only has to be something.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++inked;
    EXPECT_GT(inked, 0);
}
