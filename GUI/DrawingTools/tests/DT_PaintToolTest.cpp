#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/DrawingTools/DT_PaintTool.h"
#include "GUI/DrawingTools/DT_PaintUnpaintedTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace paint_tool_tests {

GR_StrokeData Line(std::initializer_list<GR_Point2d> points, GR_LineStyle::LineType type = GR_LineStyle::eHairline)
{
    GR_StrokeData d;
    const GR_Point2d* prev = nullptr;
    for (GR_Point2d const& p : points) {
        if (prev)
            d.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    d.SetLineStyle(GR_LineStyle(type, CM_ColorId_t(7), 1.0f, true));
    return d;
}

// A square whose bottom side stops gap units short of its corner.
GR_StrokeData Square(double x, double y, double side, double gap)
{
    return Line({{x + gap, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

void ExpectMatrix(GR_Matrix2x3 const& got, GR_Matrix2x3 const& want, const char* name)
{
    const double g[] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const double w[] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(g[i], w[i], 1e-9) << name << " value " << i;
}

GR_Matrix2x3 SRT(double sx, double sy, double angle, GR_Point2d o)
{
    return GR_Matrix2x3::CreateScale(GR_Vector2d(sx, sy)) * GR_Matrix2x3::CreateRotate(angle)
           * GR_Matrix2x3::CreateTranslate(GR_Vector2d(o.x, o.y));
}

struct PaintToolTest : ::testing::Test
{
    void SetUp() override
    {
        rig.installTools = [] { DT_InstallDrawingTools(); };
        // Two pixels a unit, the origin in the window's centre.
        rig.view.ops.SetProjectionMatrix(VS_Matrix().OrthoMatrix(-100, 100, 100, -100, -1, 1));
        rig.Build();
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePaintContourKeepsGapArea] = false;
        CM_Palette& palette = SceneTests::PaletteOf(rig.Project());
        solid = SceneTests::AddColour(palette, 71, CM_Rgba(20, 200, 40, 255));
        linear = SceneTests::AddColour(palette, 72, CM_Rgba(0, 0, 0, 255), CM_Color::eLinearGradient,
                                       CM_Rgba(255, 255, 255, 255));
        radial = SceneTests::AddColour(palette, 73, CM_Rgba(0, 0, 0, 255), CM_Color::eRadialGradient,
                                       CM_Rgba(255, 255, 255, 255));
        for (bool tile : {true, false}) {
            auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(4, 2);
            palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("weave"), bitmap, tile,
                                            tile ? 74 : 75));
        }
        tiled = CM_ColorId_t(74);
        stretched = CM_ColorId_t(75);
        rig.view.ops.AttachPalettes(rig.Project().GetMainPaletteList(),
                                    AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet()->GetId());
        Pen(solid);
    }
    void TearDown() override { UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::ePaintContourKeepsGapArea); }
    DT_ToolContext& Context() { return *rig.Manager().GetCurrentContext(); }
    void Pen(CM_ColorId_t const& id) { Context().GetPenStyle().m_colorId = id; }
    GR_VectorDrawingObj* Drawing() { return dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj()); }
    GR_DrawingAccess& Access() { return *dynamic_cast<DT_VectorToolContext&>(Context()).GetCurrentDrawingAccess(); }
    GR_Layer* AddLayer(std::vector<GR_StrokeData> strokes)
    {
        std::vector<GR_StrokeData*> data;
        for (auto& s : strokes)
            data.push_back(new GR_StrokeData(s));
        return Access().CreateLayerAbove(data, GR_Layer::LayerType(3), nullptr);
    }
    // The colour id of the painted zone at the point; -1 for none.
    std::int64_t ZoneAt(GR_Point2d const& p)
    {
        GR_Contour* zone = Drawing() ? Drawing()->FindContainingContour(p) : nullptr;
        UT_SharedPtr<GR_Color> colour = zone ? zone->GetInsideColor() : UT_SharedPtr<GR_Color>();
        return colour ? colour->GetColorID().GetValue() : -1;
    }
    void SetGap(DT_ToolsSettings::enGapValues gap) { Context().GetSettings().m_gapValue = gap; }

    ToolTests::ToolRig rig;
    CM_ColorId_t solid, linear, radial, tiled, stretched;
};

} // namespace paint_tool_tests
using namespace paint_tool_tests;

TEST_F(PaintToolTest, both_tools_are_made_for_the_vector_context_with_their_cursors)
{
    rig.Manager().SelectTool(DT_DrawingToolManager::ePaintTool);
    auto* paint = dynamic_cast<DT_PaintTool*>(rig.Manager().GetDrawingTool());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetPaintMode(), DT_BasePaintTool::ePaint);
    EXPECT_EQ(paint->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::ePaintCurrent);
    EXPECT_EQ(rig.Manager().GetToolOfContext(2, DT_DrawingToolManager::ePaintTool), nullptr);
    rig.Manager().SelectTool(DT_DrawingToolManager::eUnpaintTool);
    auto* unpaint = dynamic_cast<DT_UnpaintTool*>(rig.Manager().GetDrawingTool());
    ASSERT_NE(unpaint, nullptr);
    EXPECT_EQ(unpaint->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eUnpaint);
}

TEST_F(PaintToolTest, gaps_close_up_to_the_gap_setting)
{
    // At two pixels a unit: closed, a 1.5-pixel gap, a 6-pixel gap.
    AddLayer({Square(-90, -20, 40, 0.0), Square(-30, -20, 40, 0.75), Square(30, -20, 40, 3.0)});
    const GR_Point2d closed(-70, 0), small(-10, 0), wide(50, 0);
    struct Case
    {
        const char* name;
        DT_ToolsSettings::enGapValues gap;
        bool closedFills, smallFills, wideFills;
    };
    const Case cases[] = {
        {"no gap closing", DT_ToolsSettings::eGapDisabled, true, false, false},
        {"small gaps (2 pixels)", DT_ToolsSettings::eGapSmall, true, true, false},
        {"large gaps (8 pixels)", DT_ToolsSettings::eGapLarge, true, true, true},
    };
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    for (Case const& c : cases) {
        SetGap(c.gap);
        const unsigned layers = Drawing()->GetLayerCount();
        auto& bracket = rig.Manager().GetUndoRedo(Access());
        bracket.BeginUndo(UT_String("Paint Tool"));
        const std::size_t steps = undo.GetUndoCount();
        for (GR_Point2d const& p : {closed, small, wide})
            DT_BasePaintTool::PaintRegionAt(Context(), p, false);
        bracket.EndUndo();
        EXPECT_EQ(ZoneAt(closed) == solid.GetValue(), c.closedFills) << c.name;
        EXPECT_EQ(ZoneAt(small) == solid.GetValue(), c.smallFills) << c.name;
        EXPECT_EQ(ZoneAt(wide) == solid.GetValue(), c.wideFills) << c.name;
        EXPECT_EQ(ZoneAt(GR_Point2d(0, 60)), -1) << c.name << ": outside every square";
        // Put back for the next row.
        if (undo.GetUndoCount() > steps)
            ASSERT_TRUE(undo.Undo()) << c.name;
        EXPECT_EQ(Drawing()->GetLayerCount(), layers) << c.name;
        EXPECT_EQ(ZoneAt(closed), -1) << c.name << ": undone";
    }
    // Forced off, the setting does not matter.
    SetGap(DT_ToolsSettings::eGapLarge);
    DT_BasePaintTool::PaintRegionAt(Context(), wide, true);
    EXPECT_EQ(ZoneAt(wide), -1);
    EXPECT_FALSE(DT_BasePaintTool::m_forceNoAutogapClosing);
}

TEST_F(PaintToolTest, the_gap_is_the_setting_in_pixels_capped_at_one_hundred_units)
{
    AddLayer({Square(-90, -20, 40, 0.0)});
    SetGap(DT_ToolsSettings::eGapMedium);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(-70, 0), false);
    EXPECT_NEAR(DT_BasePaintTool::m_epsilon, 2.0, 0.01) << "4 pixels at two pixels a unit";
    EXPECT_TRUE(DT_BasePaintTool::m_useLineThickness);
    EXPECT_EQ(DT_BasePaintTool::m_minGapArea, 100.0);
    // Zoomed out to 25 units a pixel: 8 pixels are 200 units.
    rig.view.ops.SetProjectionMatrix(VS_Matrix().OrthoMatrix(-5000, 5000, 5000, -5000, -1, 1));
    SetGap(DT_ToolsSettings::eGapLarge);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(-70, 0), false);
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 100.0);
    SetGap(DT_ToolsSettings::eGapDisabled);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(-70, 0), false);
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 0.0);
    EXPECT_FALSE(DT_BasePaintTool::m_useLineThickness);
}

TEST_F(PaintToolTest, the_colour_matrix_follows_the_colour_kind_and_the_drag)
{
    AddLayer({Square(0, 0, 40, 0.0)});
    Pen(solid);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(20, 20), false);
    GR_Contour* zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    ASSERT_NE(zone, nullptr);
    const GR_Box2d box = zone->GetBox();
    const double x0 = box.m_min.x, y0 = box.m_min.y, x1 = box.m_max.x, y1 = box.m_max.y;
    struct Case
    {
        const char* name;
        CM_ColorId_t colour;
        GR_Point2d start, end;
        GR_Matrix2x3 want;
    };
    const GR_Point2d c(10.7, 5.2);
    const Case cases[] = {
        {"solid", solid, c, c, GR_Color::GetDefaultMatrix(box, CM_Color::eSolid)},
        {"linear dragged", linear, {5, 5}, {25, 10}, GR_Color::CalculateMatrixFrom2Point({5, 5}, {25, 10})},
        {"linear clicked", linear, c, c, GR_Color::GetDefaultMatrix(box, CM_Color::eLinearGradient)},
        {"radial dragged", radial, {5, 5}, {5, 9}, SRT(4, 4, M_PI / 2, {5, 5})},
        // The far corner on each axis, by whole distances.
        {"radial clicked near the low corner", radial, c, c,
         SRT(std::hypot(x1 - c.x, y1 - c.y), std::hypot(x1 - c.x, y1 - c.y), std::atan2(y1 - c.y, x1 - c.x), c)},
        {"radial clicked near the high corner", radial, {x1 - 3.2, y1 - 4.9}, {x1 - 3.2, y1 - 4.9},
         SRT(std::hypot(x0 - (x1 - 3.2), y0 - (y1 - 4.9)), std::hypot(x0 - (x1 - 3.2), y0 - (y1 - 4.9)),
             std::atan2(y0 - (y1 - 4.9), x0 - (x1 - 3.2)), {x1 - 3.2, y1 - 4.9})},
        // Tiles of ten units a bitmap pixel (4 x 2), centred on the click.
        {"tiling texture clicked", tiled, c, c, SRT(40, 20, 0, {c.x - 20, c.y - 10})},
        {"tiling texture dragged", tiled, {1, 1}, {1, 4}, SRT(3, 3, M_PI / 2, {1, 1})},
        // Stretched over the zone's box along the drag.
        {"stretched texture clicked", stretched, c, c, GR_Matrix2x3(x1 - x0, 0, 0, y1 - y0, x0, y0)},
        {"stretched texture dragged upwards", stretched, c, {c.x, c.y + 7},
         GR_Matrix2x3(0, y1 - y0, -(x1 - x0), 0, x1, y0)},
    };
    for (Case const& k : cases) {
        Pen(k.colour);
        ExpectMatrix(DT_BasePaintTool::ComputeGradientMatrix(Context(), zone, k.start, k.end), k.want, k.name);
    }
}

TEST_F(PaintToolTest, a_gradient_is_placed_again_but_a_solid_colour_on_itself_records_nothing)
{
    AddLayer({Square(0, 0, 40, 0.0)});
    SetGap(DT_ToolsSettings::eGapDisabled);
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    Pen(solid);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(20, 20), false);
    ASSERT_EQ(ZoneAt(GR_Point2d(20, 20)), solid.GetValue());
    GR_Contour* zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    const std::size_t steps = undo.GetUndoCount();
    auto& bracket = rig.Manager().GetUndoRedo(Access());
    bracket.BeginUndo(UT_String("Paint Tool"));
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), zone, {20, 20}, {20, 20}, DT_BasePaintTool::ePaint);
    bracket.EndUndo();
    EXPECT_EQ(undo.GetUndoCount(), steps) << "the zone had that colour";

    Pen(linear);
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), zone, {5, 5}, {25, 5}, DT_BasePaintTool::ePaint);
    zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->GetInsideColor());
    ExpectMatrix(zone->GetInsideColor()->GetMatrix(), GR_Color::CalculateMatrixFrom2Point({5, 5}, {25, 5}), "first");
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), zone, {5, 5}, {5, 30}, DT_BasePaintTool::ePaint);
    zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    ASSERT_NE(zone, nullptr);
    ExpectMatrix(zone->GetInsideColor()->GetMatrix(), GR_Color::CalculateMatrixFrom2Point({5, 5}, {5, 30}),
                 "placed again");

    // Unpainting with no zone picked does nothing; with the zone, it clears it.
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), nullptr, {20, 20}, {20, 20}, DT_BasePaintTool::eUnpaint);
    EXPECT_EQ(ZoneAt(GR_Point2d(20, 20)), linear.GetValue());
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), zone, {20, 20}, {20, 20}, DT_BasePaintTool::eUnpaint);
    EXPECT_EQ(ZoneAt(GR_Point2d(20, 20)), -1);
}

TEST_F(PaintToolTest, a_line_is_recoloured_with_the_lines_that_follow_it_and_unpainted_to_no_line)
{
    GR_Layer* layer = AddLayer({Line({{-50, 0}, {0, 0}}), Line({{0, 0}, {0, 50}}), Line({{60, 60}, {80, 80}})});
    ASSERT_NE(layer, nullptr);
    GR_VectorStroke* clicked = nullptr;
    GR_VectorStroke* apart = nullptr;
    for (GR_VectorStroke* s : layer->GetStrokes()) {
        const GR_Point2d p = s->GetPath().GetPoint(0);
        if (p.x == -50 || (p.x == 0 && p.y == 0 && !clicked))
            clicked = clicked ? clicked : s;
        if (p.x == 60)
            apart = s;
    }
    ASSERT_NE(clicked, nullptr);
    ASSERT_NE(apart, nullptr);
    std::set<GR_VectorStroke*> following;
    GR_DrawingAccess::FindConnectedLineStyles(clicked, following);
    following.insert(clicked);

    Pen(solid);
    DT_BasePaintTool::PaintLineStyle(Context(), *Drawing(), clicked, DT_BasePaintTool::ePaint);
    for (GR_VectorStroke* s : following)
        EXPECT_EQ(s->GetLineStyle().GetColorID(), solid);
    EXPECT_EQ(apart->GetLineStyle().GetColorID(), CM_ColorId_t(7)) << "a line apart keeps its colour";

    DT_BasePaintTool::PaintLineStyle(Context(), *Drawing(), clicked, DT_BasePaintTool::eUnpaint);
    for (GR_VectorStroke* s : following)
        EXPECT_EQ(int(s->GetLineStyle().GetLineType()), 0);
    EXPECT_EQ(int(apart->GetLineStyle().GetLineType()), int(GR_LineStyle::eHairline));
}

namespace paint_tool_tests {

GR_BezierPath2d Closed(std::initializer_list<GR_Point2d> points)
{
    GR_BezierPath2d path;
    const GR_Point2d* prev = nullptr;
    for (GR_Point2d const& p : points) {
        if (prev)
            path.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    path.Append(GR_Segment2d(*prev, *points.begin()));
    return path;
}

struct PaintUnpaintedTest : PaintToolTest
{
    DT_PaintUnpaintedTool* Tool()
    {
        rig.Manager().SelectTool(DT_DrawingToolManager::ePaintUnpaintedTool);
        return dynamic_cast<DT_PaintUnpaintedTool*>(rig.Manager().GetDrawingTool());
    }
    UT_Point Device(GR_Point2d const& p)
    {
        UT_Point d;
        rig.view.ops.ModelToDevice(p, d);
        return d;
    }
};

} // namespace paint_tool_tests

TEST_F(PaintUnpaintedTest, a_rectangle_over_part_of_a_zone_paints_the_whole_zone_in_one_step)
{
    AddLayer({Square(-90, -20, 40, 0.0), Square(30, -20, 40, 0.0)});
    DT_PaintUnpaintedTool* tool = Tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::ePaintUnpainted);
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    // From inside the left square to the gap between the two.
    const UT_Point a = Device({-60, -10}), b = Device({0, 10});
    ASSERT_TRUE(rig.Down(a.x, a.y));
    ASSERT_TRUE(rig.Move({{(a.x + b.x) / 2, (a.y + b.y) / 2}, {b.x, b.y}}));
    ASSERT_TRUE(rig.Up(b.x, b.y));
    EXPECT_EQ(tool->GetRecorder(), nullptr);
    EXPECT_EQ(ZoneAt({-80, 15}), solid.GetValue()) << "the whole zone, beyond the rectangle";
    EXPECT_EQ(ZoneAt({50, 0}), -1) << "a zone outside stays";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Paint Unpainted Tool"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(ZoneAt({-80, 15}), -1);
}

TEST_F(PaintUnpaintedTest, a_lasso_paints_the_zone_it_lies_in_but_not_around_a_hole_it_lies_in)
{
    // A ring: the frame with a square island.
    AddLayer({Square(-80, -80, 160, 0.0), Square(-20, -20, 40, 0.0)});
    DT_PaintUnpaintedTool* tool = Tool();
    ASSERT_NE(tool, nullptr);
    tool->ModifySelectionPermenantly(Closed({{-5, -5}, {5, -5}, {0, 5}}));
    EXPECT_EQ(ZoneAt({-50, -50}), -1) << "inside the hole, the ring is not meant";
    EXPECT_EQ(ZoneAt({0, 0}), solid.GetValue()) << "the hole's own zone is";
    tool->ModifySelectionPermenantly(Closed({{-60, -60}, {-50, -60}, {-55, -50}}));
    EXPECT_EQ(ZoneAt({-50, -50}), solid.GetValue());
    EXPECT_EQ(ZoneAt({70, 70}), solid.GetValue()) << "all of the ring";
}

TEST_F(PaintUnpaintedTest, coloured_zones_stay_and_zones_of_lines_from_several_layers_are_found)
{
    // Half a square in each of two layers, and a textured square beside.
    AddLayer({Line({{-90, -20}, {-50, -20}, {-50, 20}})});
    AddLayer({Line({{-50, 20}, {-90, 20}, {-90, -20}})});
    AddLayer({Square(30, -20, 40, 0.0)});
    AddLayer({Square(-30, -20, 40, 3.0)});
    Pen(tiled);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(50, 0), true);
    ASSERT_EQ(ZoneAt({50, 0}), tiled.GetValue());
    Pen(solid);
    Tool()->ModifySelectionPermenantly(Closed({{-100, -30}, {100, -30}, {100, 30}, {-100, 30}}));
    EXPECT_EQ(ZoneAt({-70, 0}), solid.GetValue()) << "closed by lines of two layers";
    EXPECT_EQ(ZoneAt({50, 0}), tiled.GetValue()) << "never repainted";
    EXPECT_EQ(ZoneAt({-10, 0}), -1) << "a zone with a gap is not one";
}

TEST(DT_PaintUnpaintedTool, the_point_inside_is_the_midpoint_of_the_first_two_crossings)
{
    auto crossing = [](double x, double y) {
        GR_Segment2d::Intersection i;
        i.m_first.m_point = GR_Point2d(x, y);
        return i;
    };
    const std::vector<GR_Segment2d::Intersection> along = {crossing(9, 1), crossing(3, 1), crossing(3, 1),
                                                           crossing(5, 1)};
    const GR_Point2d h = DirectionPointSort<false>::GetFirstInsidePoint(along);
    EXPECT_EQ(h.x, 4.0);
    EXPECT_EQ(h.y, 1.0);
    const std::vector<GR_Segment2d::Intersection> up = {crossing(2, 8), crossing(2, -4), crossing(2, 6)};
    const GR_Point2d v = DirectionPointSort<true>::GetFirstInsidePoint(up);
    EXPECT_EQ(v.x, 2.0);
    EXPECT_EQ(v.y, 1.0);
    const GR_Point2d none = DirectionPointSort<true>::GetFirstInsidePoint({crossing(1, 1)});
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
}
