/*
 * Drives a grid control through its command handlers and judges it by the primitives that a
 * recording canvas receives. Each test picks a kind of grid, sets the view scale where the level
 * of detail matters, draws, then filters the log by primitive kind, colour and line width. The
 * fixture ties the canvas to the drawing context before anything is drawn, and the tests read the
 * log through a helper that empties it first, so one draw never mixes with another.
 */
#include "GUI/Views/CGridControl.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using Primitive = RecordingCanvas::Primitive;

bool Same(VS_RGBA a, VS_RGBA b)
{
    return RecordingCanvas::Format(a) == RecordingCanvas::Format(b);
}

// These must match the control's own colours exactly. If they drift apart, the filters find
// nothing, and checks that expect an empty set would still pass.
const VS_RGBA kDark(140, 140, 140, 255);
const VS_RGBA kLight(214, 214, 214, 255);

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context draws to the fixture's surface through this pointer, so it has to be set
        // before the first draw. World size 5000 puts the edges at -2500 and 2500.
        ops.RendPart()->SetVisualCanvas(&surface);
        ops.SetWindowCoord(UT_Rect(0, 0, 400, 300));
        grid.SetWorldSize(5000);
    }
    // What one draw of the grid's underlay sends to the surface.
    std::vector<Primitive> Drawn()
    {
        // Without the clearing, lines of earlier draws would be counted again. The log is returned
        // as a copy, so it stays valid after the next draw.
        surface.ClearLogs();
        grid.DrawUnderlay(ops);
        return surface.primitives;
    }
    // The model matrix that gives that discretisation scale.
    void AtScale(double scale)
    {
        // Far below the context's cap, where the scale is linear.
        constexpr double kProbe = 1e-4;
        // Measures how much scale one unit of matrix factor gives, then divides by it. If the
        // probe reads 2e-4, the unit is 2, and a wanted scale of 0.02 needs the factor 0.01.
        ops.SetModelMatrix(VS_Matrix().ScaleMatrix(float(kProbe)));
        const double unit = ops.GetDiscretizationScale() / kProbe;
        ops.SetModelMatrix(VS_Matrix().ScaleMatrix(float(scale / unit)));
        ASSERT_NEAR(ops.GetDiscretizationScale(), scale, scale * 1e-4);
    }
    // The x positions of the vertical lines of the line lists of a colour.
    static std::set<int> VerticalLines(std::vector<Primitive> const& drawn, VS_RGBA colour, float width)
    {
        // Vertices come in pairs, one pair a line. Only the first colour of a list is looked at,
        // horizontal lines drop out because their x values differ, and the set merges lines drawn
        // twice at one position. Writing i + 1 < size also copes with an empty list, where size -
        // 1 would wrap around.
        std::set<int> xs;
        for (Primitive const& p : drawn)
            if (p.kind == VS_CanvasObjBuilder::kLineList && !p.colors.empty() && Same(p.colors.front(), colour)
                && p.lineWidth == width)
                for (std::size_t i = 0; i + 1 < p.vertices.size(); i += 2)
                    if (p.vertices[i].x == p.vertices[i + 1].x && p.vertices[i].y != p.vertices[i + 1].y)
                        xs.insert(int(p.vertices[i].x));
        return xs;
    }
    // Declared before the context that points to it, so it is destroyed after it.
    RecordingCanvas surface;
    CGraphicOps ops;
    CGridControl grid;
};

} // namespace

TEST_F(GridTest, the_normal_grid_has_light_lines_every_50_dark_ones_every_200_and_a_thick_border)
{
    grid.OnNormalGrid();
    const std::vector<Primitive> drawn = Drawn();
    const std::set<int> light = VerticalLines(drawn, kLight, 1.0f);
    const std::set<int> dark = VerticalLines(drawn, kDark, 1.0f);
    // Multiples of 50 from -2450 to 2450 make 99 positions. The one at 0 is the thick axis, which
    // leaves 98: 24 dark ones at multiples of 200 and 74 light ones.
    EXPECT_EQ(light.size() + dark.size(), 98u);
    EXPECT_TRUE(light.count(50) && light.count(-2450) && light.count(2450));
    EXPECT_FALSE(light.count(200));
    EXPECT_TRUE(dark.count(200) && dark.count(-2400));
    for (int x : dark)
        EXPECT_EQ(x % 200, 0) << x;
    EXPECT_FALSE(light.count(2500) || dark.count(2500)) << "the last lines lie at 2450";
    const std::set<int> axes = VerticalLines(drawn, kDark, 3.0f);
    EXPECT_EQ(axes, (std::set<int>{0}));
    auto border = std::find_if(drawn.begin(), drawn.end(), [](Primitive const& p) {
        return p.kind == VS_CanvasObjBuilder::kPolyline && p.lineWidth == 3.0f;
    });
    ASSERT_NE(border, drawn.end());
    // Five vertices close a rectangle, the last returning to the first. Half of 5000 gives the
    // 2500 checked at two corners.
    ASSERT_EQ(border->vertices.size(), 5u);
    EXPECT_EQ(border->vertices[1].x, 2500.0f);
    EXPECT_EQ(border->vertices[2].y, -2500.0f);

    // Below 100 units only the border, the axes and the letters are left.
    grid.SetWorldSize(90);
    EXPECT_TRUE(VerticalLines(Drawn(), kDark, 1.0f).empty());
    EXPECT_TRUE(VerticalLines(Drawn(), kLight, 1.0f).empty());
    // Finding the axis shows that the grid was still drawn, so the two empty sets above don't come
    // from a draw that did nothing.
    EXPECT_EQ(VerticalLines(Drawn(), kDark, 3.0f), (std::set<int>{0}));
}

TEST_F(GridTest, the_field_charts_span_their_fields)
{
    struct Row
    {
        const char* name;
        void (CGridControl::*command)();
        float halfWidth;
        float halfHeight;
        // Distinct x positions of thin dark vertical lines: 22 is 2 x 11 for 12 fields, 30 is 2 x
        // 15 for 16.
        std::size_t positions;
    } const rows[] = {
        {"12 fields", &CGridControl::On12FieldGrid, 2500.0f, 1875.0f, 22u},
        {"16 fields", &CGridControl::On16FieldGrid, 3333.0f, 2499.0f, 30u},
    };
    for (Row const& row : rows) {
        (grid.*row.command)();
        // The scale is fixed because the content of a field chart depends on its level of detail;
        // 0.02 selects level 1.
        AtScale(0.02);
        const std::vector<Primitive> drawn = Drawn();
        // The chart's border is thin, so width alone could match another polyline; the five
        // vertices single out the rectangle.
        auto border = std::find_if(drawn.begin(), drawn.end(), [](Primitive const& p) {
            return p.kind == VS_CanvasObjBuilder::kPolyline && p.lineWidth == 1.0f && p.vertices.size() == 5;
        });
        ASSERT_NE(border, drawn.end()) << row.name;
        EXPECT_EQ(border->vertices[2].x, row.halfWidth) << row.name;
        EXPECT_EQ(border->vertices[2].y, row.halfHeight) << row.name;
        EXPECT_EQ(VerticalLines(drawn, kDark, 1.0f).size(), row.positions) << row.name;
    }
    EXPECT_DOUBLE_EQ(grid.GetAspectRatio(), 4.0 / 3.0);
    grid.OnNormalGrid();
    EXPECT_DOUBLE_EQ(grid.GetAspectRatio(), 1.0) << "even with 16 fields set";
}

TEST_F(GridTest, each_level_of_detail_is_built_once_and_redrawn_from_the_retained_object)
{
    EXPECT_EQ(CGridControl::FieldLevelOfDetail(0.02), 1);
    EXPECT_EQ(CGridControl::FieldLevelOfDetail(0.04), 4);
    EXPECT_EQ(CGridControl::FieldLevelOfDetail(0.09), 16);
    EXPECT_EQ(CGridControl::FieldLevelOfDetail(0.2), 64);
    VS_CanvasObjManager* objects = VS_CanvasObjManager::Instance();
    grid.On12FieldGrid();
    std::size_t previous = 0;
    for (double scale : {0.02, 0.04, 0.09, 0.2}) {
        AtScale(scale);
        const std::size_t first = Drawn().size();
        ASSERT_GT(first, 0u);
        // The retained object is looked up by the grid's id and the level, and only after the draw
        // that has to build it.
        EXPECT_TRUE(objects->GetCanvasObj(grid.GetCanvasObjId(), float(CGridControl::FieldLevelOfDetail(scale)), 2.0f))
            << scale;
        // More labels as the view comes closer.
        EXPECT_GE(first, previous) << scale;
        previous = first;
        EXPECT_EQ(Drawn().size(), first) << "a redraw replays the same object";
    }
    // Coming back to a level already built draws what it showed before.
    AtScale(0.02);
    const std::size_t far = Drawn().size();
    AtScale(0.2);
    // Strictly greater here, while neighbouring levels in the loop may show equally much.
    EXPECT_GT(Drawn().size(), far);
}

TEST_F(GridTest, tv_safety_and_the_ratio_lines_appear_at_the_next_redraw_at_every_level)
{
    grid.On12FieldGrid();
    // Counts every light line, horizontal ones included and duplicates not merged. Each call draws
    // afresh, so it sees the switches as they stand at that moment.
    auto lightLines = [this] {
        std::size_t count = 0;
        for (Primitive const& p : Drawn())
            if (p.kind == VS_CanvasObjBuilder::kLineList && !p.colors.empty() && Same(p.colors.front(), kLight))
                count += p.vertices.size() / 2;
        return count;
    };
    // Draws both levels before the switch is thrown. The next loop then proves that objects
    // already built are renewed at each of them, not just at the current one.
    for (double scale : {0.02, 0.2}) {
        AtScale(scale);
        EXPECT_EQ(lightLines(), 2u) << scale;
    }
    grid.OnTVSafety();
    for (double scale : {0.02, 0.2}) {
        AtScale(scale);
        EXPECT_EQ(lightLines(), 4u) << scale;
    }
    grid.OnRatioField();
    AtScale(0.04);
    // The 2 lines of the plain chart, 2 for TV safety and 2 for the ratio. The same commands
    // called again take theirs away.
    EXPECT_EQ(lightLines(), 6u);
    grid.OnTVSafety();
    grid.OnRatioField();
    EXPECT_EQ(lightLines(), 2u);
}

TEST_F(GridTest, the_commands_show_their_state_and_hiding_draws_nothing)
{
    GUT_CmdUI show;
    grid.OnUpdateShowHideGrid(&show);
    EXPECT_EQ(show.GetText(), UT_String("Hide &Grid"));
    EXPECT_TRUE(show.IsChecked());
    EXPECT_FALSE(show.IsCheckedInMenus());
    GUT_CmdUI menu;
    grid.OnUpdateShowHideGridMenu(&menu);
    EXPECT_FALSE(menu.IsChecked());
    grid.OnShowHideGrid();
    EXPECT_TRUE(Drawn().empty());
    grid.OnUpdateShowHideGrid(&show);
    EXPECT_EQ(show.GetText(), UT_String("Show &Grid"));
    // Makes the grid visible again; otherwise the overlay checks below would find an empty log for
    // the wrong reason.
    grid.OnShowHideGrid();

    GUT_CmdUI overlay;
    grid.OnUpdateOverlayGrid(&overlay);
    EXPECT_EQ(overlay.GetText(), UT_String("Overla&y"));
    grid.OnOverlayGrid();
    EXPECT_TRUE(Drawn().empty()) << "the grid now lies over the drawing";
    surface.ClearLogs();
    // Called directly because the fixture's helper draws the underlay only, hence also the
    // separate clearing of the log.
    grid.DrawOverlay(ops);
    EXPECT_FALSE(surface.primitives.empty());
    grid.OnUpdateOverlayGrid(&overlay);
    EXPECT_EQ(overlay.GetText(), UT_String("Underla&y"));
    EXPECT_TRUE(overlay.IsChecked());
    // The same object is passed on while still checked, so the menu handler has to clear the mark
    // actively. The field commands below are tested the same way.
    grid.OnUpdateOverlayGridMenu(&overlay);
    EXPECT_FALSE(overlay.IsChecked());

    GUT_CmdUI kind;
    grid.On16FieldGrid();
    grid.OnUpdate16FieldGrid(&kind);
    EXPECT_TRUE(kind.IsChecked() && kind.IsCheckedInMenus());
    grid.OnUpdate12FieldGrid(&kind);
    EXPECT_FALSE(kind.IsChecked());
}
