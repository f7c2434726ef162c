/*
 * Drives the paint, unpaint, paint-unpainted, close-gap and polyline tools against a rig with a
 * fixed zoom and known palette colours, then inspects zones, strokes, matrices and undo steps.
 * PaintToolTest builds the rig, and the fixtures for the other tools derive from it. Geometry goes
 * in through AddLayer, the colour through Pen and the gap through SetGap; a tool or a static paint
 * function then acts, and ZoneAt reads back the result. Mouse tests convert model points to device
 * points first, because the tools receive window positions.
 */
#include "GUI/DrawingTools/DT_CloseGapTool.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/DrawingTools/DT_PaintTool.h"
#include "GUI/DrawingTools/DT_PaintUnpaintedTool.h"
#include "GUI/DrawingTools/DT_PolylineTool.h"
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
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace paint_tool_tests {

// Joins the points into a chain of straight segments. A single point gives no segment, and the
// chain closes only if the caller repeats the first point. Colour 7 marks lines that nothing has
// recoloured yet, which the line test relies on.
GR_StrokeData Line(std::initializer_list<GR_Point2d> points, GR_LineStyle::LineType type = GR_LineStyle::eHairline)
{
    GR_StrokeData d;
    const GR_Point2d* prev = nullptr;
    for (GR_Point2d const& p : points) {
        // The first point has no predecessor and merely becomes the start of the first segment.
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
    // The opening sits at the left end of the bottom side. With x = -30 and gap = 0.75 the chain
    // starts at x = -29.25 and ends at -30; with gap 0 start and end coincide and the square is
    // closed.
    return Line({{x + gap, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

// Compares all six values within 1e-9, enough for rounding in sines and square roots but too tight
// to hide a wrong formula. The value index in the message follows the order a, b, c, d, tx, ty.
void ExpectMatrix(GR_Matrix2x3 const& got, GR_Matrix2x3 const& want, const char* name)
{
    const double g[] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const double w[] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(g[i], w[i], 1e-9) << name << " value " << i;
}

// Builds an expected matrix with the scale applied first, then the rotation, then the move. The
// origin therefore lands exactly on o, unscaled and unrotated, which is how the cases below state
// where a pattern is anchored.
GR_Matrix2x3 SRT(double sx, double sy, double angle, GR_Point2d o)
{
    return GR_Matrix2x3::CreateScale(GR_Vector2d(sx, sy)) * GR_Matrix2x3::CreateRotate(angle)
           * GR_Matrix2x3::CreateTranslate(GR_Vector2d(o.x, o.y));
}

struct PaintToolTest : ::testing::Test
{
    void SetUp() override
    {
        // Has to be set before Build, so that the rig has the drawing tools' installer when it is
        // built.
        rig.installTools = [] { DT_InstallDrawingTools(); };
        // Two pixels a unit, the origin in the window's centre.
        rig.view.ops.SetProjectionMatrix(VS_Matrix().OrthoMatrix(-100, 100, 100, -100, -1, 1));
        rig.Build();
        // This setting is static and outlives the fixture, so it is fixed here for repeatable gap
        // results and erased again in TearDown.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePaintContourKeepsGapArea] = false;
        CM_Palette& palette = SceneTests::PaletteOf(rig.Project());
        solid = SceneTests::AddColour(palette, 71, CM_Rgba(20, 200, 40, 255));
        linear = SceneTests::AddColour(palette, 72, CM_Rgba(0, 0, 0, 255), CM_Color::eLinearGradient,
                                       CM_Rgba(255, 255, 255, 255));
        radial = SceneTests::AddColour(palette, 73, CM_Rgba(0, 0, 0, 255), CM_Color::eRadialGradient,
                                       CM_Rgba(255, 255, 255, 255));
        // The order matters for the ids: the first round makes the tiling texture 74 and the
        // second the stretched one 75, matching the two ids assigned below. Both bitmaps are 4 x 2
        // pixels, so width and height cannot be mixed up unnoticed.
        for (bool tile : {true, false}) {
            auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(4, 2);
            palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("weave"), bitmap, tile,
                                            tile ? 74 : 75));
        }
        tiled = CM_ColorId_t(74);
        stretched = CM_ColorId_t(75);
        rig.view.ops.AttachPalettes(rig.Project().GetMainPaletteList(),
                                    AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet()->GetId());
        // Tests that do not choose a pen colour paint in this one.
        Pen(solid);
    }
    void TearDown() override { UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::ePaintContourKeepsGapArea); }
    DT_ToolContext& Context() { return *rig.Manager().GetCurrentContext(); }
    void Pen(CM_ColorId_t const& id) { Context().GetPenStyle().m_colorId = id; }
    GR_VectorDrawingObj* Drawing() { return dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj()); }
    // The cast is to a reference, so a context of another kind throws std::bad_cast instead of
    // giving a null. The access itself is dereferenced unchecked and needs a current drawing.
    GR_DrawingAccess& Access() { return *dynamic_cast<DT_VectorToolContext&>(Context()).GetCurrentDrawingAccess(); }
    // Takes the strokes by value and passes heap copies on. Layer type 3 marks these as source
    // lines; CloseGapTest tells them by it from the type 8 layer that holds closing strokes.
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
    // The paint tool belongs to the vector context; asking context 2 for it has to give nothing.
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
    // The three flags follow from comparing 0, 1.5 and 6 pixels with limits of 0, 2 and 8, so each
    // row adds at most one more filled square to the row before.
    const Case cases[] = {
        {"no gap closing", DT_ToolsSettings::eGapDisabled, true, false, false},
        {"small gaps (2 pixels)", DT_ToolsSettings::eGapSmall, true, true, false},
        {"large gaps (8 pixels)", DT_ToolsSettings::eGapLarge, true, true, true},
    };
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    for (Case const& c : cases) {
        SetGap(c.gap);
        const unsigned layers = Drawing()->GetLayerCount();
        // One bracket around the three paints makes them a single step, so one Undo restores the
        // row's starting state whether one, two or three squares were filled.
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
        if (undo.GetUndoCount() > steps) {
            ASSERT_TRUE(undo.Undo()) << c.name;
        }
        // Paints that close a gap must not leave a layer behind after the undo, or the next row
        // would start from a different drawing.
        EXPECT_EQ(Drawing()->GetLayerCount(), layers) << c.name;
        EXPECT_EQ(ZoneAt(closed), -1) << c.name << ": undone";
    }
    // Forced off, the setting does not matter.
    SetGap(DT_ToolsSettings::eGapLarge);
    // The last argument switches gap closing off for this one call. The wide square would fill at
    // this setting, as the last row showed, and the static flag has to be false again afterwards
    // so that later paints are not affected.
    DT_BasePaintTool::PaintRegionAt(Context(), wide, true);
    EXPECT_EQ(ZoneAt(wide), -1);
    EXPECT_FALSE(DT_BasePaintTool::m_forceNoAutogapClosing);
}

TEST_F(PaintToolTest, the_gap_is_the_setting_in_pixels_capped_at_one_hundred_units)
{
    // The square is closed, so these calls are not about what gets filled: they are made for the
    // static values that PaintRegionAt leaves behind.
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
    // Compared exactly, unlike the 2.0 above, because the cap is a constant and not a result of
    // the projection arithmetic.
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 100.0);
    SetGap(DT_ToolsSettings::eGapDisabled);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(-70, 0), false);
    EXPECT_EQ(DT_BasePaintTool::m_epsilon, 0.0);
    // With closing disabled the line thickness must not count either, or thick lines could still
    // bridge an opening.
    EXPECT_FALSE(DT_BasePaintTool::m_useLineThickness);
}

TEST_F(PaintToolTest, the_colour_matrix_follows_the_colour_kind_and_the_drag)
{
    AddLayer({Square(0, 0, 40, 0.0)});
    Pen(solid);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(20, 20), false);
    GR_Contour* zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    ASSERT_NE(zone, nullptr);
    // The expected values use the box the contour reports, not the 0 to 40 of the square, so they
    // hold even if the contour's box differs slightly from the drawn coordinates.
    const GR_Box2d box = zone->GetBox();
    const double x0 = box.m_min.x, y0 = box.m_min.y, x1 = box.m_max.x, y1 = box.m_max.y;
    struct Case
    {
        const char* name;
        CM_ColorId_t colour;
        GR_Point2d start, end;
        GR_Matrix2x3 want;
    };
    // An uneven point nearer the low corner, so the far corner is the high one. For a box from 0
    // to 40 the radius is hypot(29.3, 34.8), about 45.5. Its fractions would expose distances cut
    // to whole numbers.
    const GR_Point2d c(10.7, 5.2);
    // Equal start and end mean a click, different ones a drag. The drag from (5, 5) to (5, 9) has
    // length 4 and points along +y, hence scale 4 and a quarter turn. A tile clicked at (10.7,
    // 5.2) measures 40 x 20 and starts half a tile back, at (-9.3, -4.8). A dragged tile takes the
    // drag length 3 on both axes, whatever the bitmap's proportions. For the stretched texture the
    // drag gives just the direction: its length 7 appears nowhere in the expected matrix.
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
        // The colour kind is taken from the context's pen, so it has to be set before each call;
        // the zone was painted solid and is passed for its geometry.
        Pen(k.colour);
        ExpectMatrix(DT_BasePaintTool::ComputeGradientMatrix(Context(), zone, k.start, k.end), k.want, k.name);
    }
}

// A tiling texture whose picture is missing or empty tiles as 1 x 1: a zero
// tile would be a matrix Edit Texture could never invert.
TEST_F(PaintToolTest, a_tiling_texture_without_a_picture_gets_one_by_one_tiles)
{
    AddLayer({Square(0, 0, 40, 0.0)});
    SetGap(DT_ToolsSettings::eGapDisabled);
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(20, 20), false);
    GR_Contour* zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    ASSERT_NE(zone, nullptr);
    CM_Palette& palette = SceneTests::PaletteOf(rig.Project());
    // Two ways to have no picture: a null bitmap here, and below it one that exists but measures 0
    // x 0. Both must take the same fallback.
    palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("lost"), nullptr, true, 76));
    palette.AddColor(new CM_Texture(palette.GetCurrentStyleId(), UT_String("empty"),
                                    new BM_PixelMap<BM_PixelRgba32>(0, 0), true, 77));
    const GR_Point2d c(10.7, 5.2);
    for (long long id : {76LL, 77LL}) {
        SCOPED_TRACE(id);
        Pen(CM_ColorId_t(id));
        const GR_Matrix2x3 m = DT_BasePaintTool::ComputeGradientMatrix(Context(), zone, c, c);
        // One pixel at ten units a pixel is a 10 x 10 tile, and centring it on the click moves its
        // corner back by 5, to (5.7, 0.2).
        ExpectMatrix(m, SRT(10, 10, 0, {c.x - 5, c.y - 5}), "ten units a tile");
        GR_Matrix2x3 inverse;
        // MatrixInverse reports whether it succeeded, which a zero scale on either axis would
        // prevent.
        EXPECT_TRUE(inverse.MatrixInverse(m));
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
    // Read before the bracket opens and compared after it closes: a bracket in which nothing
    // changed must not add an empty step.
    const std::size_t steps = undo.GetUndoCount();
    auto& bracket = rig.Manager().GetUndoRedo(Access());
    bracket.BeginUndo(UT_String("Paint Tool"));
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), zone, {20, 20}, {20, 20}, DT_BasePaintTool::ePaint);
    bracket.EndUndo();
    EXPECT_EQ(undo.GetUndoCount(), steps) << "the zone had that colour";

    Pen(linear);
    DT_BasePaintTool::PaintContour(Context(), *Drawing(), zone, {5, 5}, {25, 5}, DT_BasePaintTool::ePaint);
    // The contour is looked up by position after each gradient paint, so the checks read the zone
    // now in the drawing and not a pointer from before the change.
    zone = Drawing()->FindContainingContour(GR_Point2d(20, 20));
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->GetInsideColor());
    ExpectMatrix(zone->GetInsideColor()->GetMatrix(), GR_Color::CalculateMatrixFrom2Point({5, 5}, {25, 5}), "first");
    // The same colour again, but dragged along +y instead of +x. The matrix alone differs, so
    // comparing colour ids would wrongly skip this paint.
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
    // The first two lines meet at the origin and form the connected pair. The third starts at x =
    // 60, touches nothing and serves as the control.
    GR_Layer* layer = AddLayer({Line({{-50, 0}, {0, 0}}), Line({{0, 0}, {0, 50}}), Line({{60, 60}, {80, 80}})});
    ASSERT_NE(layer, nullptr);
    GR_VectorStroke* clicked = nullptr;
    GR_VectorStroke* apart = nullptr;
    // Picks the clicked stroke by its first point, since the order of strokes in the layer is not
    // assumed. Either line of the pair will do: the first one met is kept, because a later match
    // leaves clicked unchanged.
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
    // The expected set comes from the same search the drawing access offers. The clicked stroke is
    // inserted afterwards so that it is covered whether or not the search reports it; the set
    // ignores a duplicate.
    GR_DrawingAccess::FindConnectedLineStyles(clicked, following);
    following.insert(clicked);

    Pen(solid);
    DT_BasePaintTool::PaintLineStyle(Context(), *Drawing(), clicked, DT_BasePaintTool::ePaint);
    for (GR_VectorStroke* s : following)
        EXPECT_EQ(s->GetLineStyle().GetColorID(), solid);
    EXPECT_EQ(apart->GetLineStyle().GetColorID(), CM_ColorId_t(7)) << "a line apart keeps its colour";

    // The unpaint's clean-up may remove or replace the strokes: they are
    // found again by their ends.
    using Ends = std::pair<std::pair<double, double>, std::pair<double, double>>;
    // Keys a stroke by its first and last point, compared exactly. A stroke that the clean-up
    // replaces with the same ends still matches, while its pointer would not.
    const auto ends = [](GR_VectorStroke* s) {
        const GR_BezierPath2d& path = s->GetPath();
        const GR_Point2d a = path.GetPoint(0), b = path.GetPoint(path.GetPointCount() - 1);
        return Ends{{a.x, a.y}, {b.x, b.y}};
    };
    std::set<Ends> unpainted;
    for (GR_VectorStroke* s : following)
        unpainted.insert(ends(s));
    DT_BasePaintTool::PaintLineStyle(Context(), *Drawing(), clicked, DT_BasePaintTool::eUnpaint);
    int apartLines = 0;
    for (unsigned l = 0; l < Drawing()->GetLayerCount(); ++l)
        for (GR_VectorStroke* s : Drawing()->GetLayerAt(l)->GetStrokes()) {
            // A stroke of the pair may be gone altogether, which is accepted; one that is still
            // there must have line type 0.
            if (unpainted.count(ends(s))) {
                EXPECT_EQ(int(s->GetLineStyle().GetLineType()), 0) << "a line that followed keeps no line";
            }
            if (s->GetPath().GetPoint(0).x == 60) {
                // Counting guards against the control line vanishing, as the type check beside it
                // would then never run and the test would pass emptily.
                ++apartLines;
                EXPECT_EQ(int(s->GetLineStyle().GetLineType()), int(GR_LineStyle::eHairline));
            }
        }
    EXPECT_EQ(apartLines, 1) << "the line apart stays as it was";
}

namespace paint_tool_tests {

// Like Line but for a bare path, and it adds the closing segment itself, so callers do not repeat
// the first point. The list must not be empty, because prev is dereferenced after the loop.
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
    // Selects the tool anew on each call and gives null if the manager made a tool of another
    // type.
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
    // Two moves, one half way and one at the end, give the tool a real drag and not a jump from
    // press to release.
    ASSERT_TRUE(rig.Move({{(a.x + b.x) / 2, (a.y + b.y) / 2}, {b.x, b.y}}));
    ASSERT_TRUE(rig.Up(b.x, b.y));
    // The recorder that followed the drag has to be gone after the release.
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
    // Hands the tool a finished path, bypassing the mouse. The triangle lies wholly inside the
    // island, which spans -20 to 20, and crosses no line, so the zone has to be found by
    // containment.
    tool->ModifySelectionPermenantly(Closed({{-5, -5}, {5, -5}, {0, 5}}));
    EXPECT_EQ(ZoneAt({-50, -50}), -1) << "inside the hole, the ring is not meant";
    EXPECT_EQ(ZoneAt({0, 0}), solid.GetValue()) << "the hole's own zone is";
    // This triangle also crosses no line but lies between the frame and the island. The point (70,
    // 70) in the opposite corner shows that the ring is filled as one zone.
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
    // The textured zone is painted before the lasso, with gap closing forced off, so that a zone
    // that already has a colour is inside the lasso as well.
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(50, 0), true);
    ASSERT_EQ(ZoneAt({50, 0}), tiled.GetValue());
    Pen(solid);
    // The lasso encloses all three squares, so being outside it cannot be why a zone stays as it
    // was.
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
    // Unsorted and with 3 twice on purpose. Sorted along x the values are 3, 3, 5, 9; taking the
    // first two as they stand would give 3, a point on the line, so equal crossings count once and
    // the result is (3 + 5) / 2 = 4.
    const std::vector<GR_Segment2d::Intersection> along = {crossing(9, 1), crossing(3, 1), crossing(3, 1),
                                                           crossing(5, 1)};
    const GR_Point2d h = DirectionPointSort<false>::GetFirstInsidePoint(along);
    EXPECT_EQ(h.x, 4.0);
    EXPECT_EQ(h.y, 1.0);
    // The template argument true sorts along y instead: -4, 6, 8, and the midpoint of the first
    // two is 1.
    const std::vector<GR_Segment2d::Intersection> up = {crossing(2, 8), crossing(2, -4), crossing(2, 6)};
    const GR_Point2d v = DirectionPointSort<true>::GetFirstInsidePoint(up);
    EXPECT_EQ(v.x, 2.0);
    EXPECT_EQ(v.y, 1.0);
    // One crossing has no partner to pair with, and the result is then the origin.
    const GR_Point2d none = DirectionPointSort<true>::GetFirstInsidePoint({crossing(1, 1)});
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
}

namespace paint_tool_tests {

// A polyline through the points, sampled every unit, as a recorder gives.
GR_BezierPath2d Drawn(std::initializer_list<GR_Point2d> points)
{
    GR_BezierPath2d path;
    const GR_Point2d* prev = nullptr;
    for (GR_Point2d const& p : points) {
        if (prev) {
            const GR_Vector2d d = p - *prev;
            // At least one step, so two equal points still give a segment instead of a division by
            // zero. From (-9, -6) to (9, 6) the length is about 21.6, which gives 22 segments.
            const int steps = std::max(1, int(std::ceil(d.Length())));
            // The end of step i and the start of step i + 1 come from the same expression, so
            // neighbouring segments join exactly with no rounding gap. The products are doubles,
            // so i / steps is never cut to a whole number.
            for (int i = 0; i < steps; ++i)
                path.Append(GR_Segment2d(*prev + GR_Vector2d(d.x * i / steps, d.y * i / steps),
                                         *prev + GR_Vector2d(d.x * (i + 1) / steps, d.y * (i + 1) / steps)));
        }
        prev = &p;
    }
    return path;
}

struct CloseGapTest : PaintToolTest
{
    void SetUp() override
    {
        PaintToolTest::SetUp();
        // The rig's drawing starts with a stroke of its own.
        std::vector<GR_Layer*> layers;
        // The layers are collected first and erased afterwards, so the walk does not follow links
        // of a list that is being changed.
        for (GR_LayerNode* n = Drawing()->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            layers.push_back(n->GetLayer());
        for (GR_Layer* layer : layers)
            Access().Erase(layer);
    }
    DT_CloseGapTool* Tool()
    {
        rig.Manager().SelectTool(DT_DrawingToolManager::eCloseGapTool);
        return dynamic_cast<DT_CloseGapTool*>(rig.Manager().GetDrawingTool());
    }
    // Looks at the topmost layer alone and returns an empty list unless it has type 8. After a
    // second CloseGaps the result is therefore what is now on top, not the sum of both runs.
    std::vector<GR_VectorStroke*> Closing()
    {
        std::vector<GR_VectorStroke*> out;
        GR_Layer* top = Drawing()->GetTopLayer();
        if (top && top->GetLayerType() == GR_Layer::LayerType(8))
            for (GR_VectorStroke* s : top->GetStrokes())
                out.push_back(s);
        return out;
    }
    static bool OnGrid(GR_Point2d const& p)
    {
        // Multiplying by 1024 is exact in binary, so the comparison needs no tolerance: 0.5 gives
        // 512 and passes, 0.3 gives about 307.2 and fails.
        return p.x * 1024 == std::floor(p.x * 1024) && p.y * 1024 == std::floor(p.y * 1024);
    }
    // Whether some stroke of the layer has an anchor within 1/1024 of p.
    static bool AnchorAt(GR_Layer const& layer, GR_Point2d const& p)
    {
        for (GR_VectorStroke* s : layer.GetStrokes()) {
            GR_BezierPath2d const& path = s->GetPath();
            // Visits knots, the points where segments join or end, and skips the control points of
            // curves, which need not lie on the stroke.
            for (unsigned k = 0; k < path.GetKnotCount(); ++k)
                if ((path.GetPoint(path.GetKnot(k)) - p).Length() <= 1.0 / 1024)
                    return true;
        }
        return false;
    }
};

} // namespace paint_tool_tests

TEST_F(CloseGapTest, a_line_across_two_stroke_ends_adds_one_invisible_closing_stroke_on_top)
{
    GR_Layer* lines = AddLayer({Line({{-40, 0.3}, {-5, 0.3}}), Line({{5.2, 0}, {40, 0}})});
    ASSERT_NE(lines, nullptr);
    DT_CloseGapTool* tool = Tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eStroke);
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    const unsigned layers = Drawing()->GetLayerCount();
    // The line runs through the origin, between the ends at -5 and 5.2, and touches neither
    // stroke. The gap has to be found from ends near the line, not from crossings.
    ASSERT_TRUE(tool->CloseGaps(Drawn({{-9, -6}, {9, 6}})));

    ASSERT_EQ(Drawing()->GetLayerCount(), layers + 1);
    const std::vector<GR_VectorStroke*> closing = Closing();
    ASSERT_EQ(closing.size(), 1u);
    GR_VectorStroke const& gap = *closing.front();
    EXPECT_EQ(int(gap.GetLineStyle().GetLineType()), int(GR_LineStyle::eColored));
    ASSERT_EQ(gap.GetPath().GetPointCount(), 2u);
    const GR_Point2d a = gap.GetPath().GetPoint(0), b = gap.GetPath().GetPoint(1);
    EXPECT_TRUE(OnGrid(a) && OnGrid(b));
    // The ends cannot be matched exactly: 5.2 is no multiple of 1/1024, so the closing stroke ends
    // on the nearest grid point instead.
    EXPECT_NEAR(a.x, -5, 0.01);
    EXPECT_NEAR(b.x, 5.2, 0.01);
    // The source layer is looked up again by its type after the run, as the closing layer has been
    // put on top in the meantime.
    GR_Layer const* source = Drawing()->GetBottomLayer();
    for (GR_LayerNode const* n = Drawing()->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        if (n->GetLayer()->GetLayerType() == GR_Layer::LayerType(3))
            source = n->GetLayer();
    // The closing stroke has to meet an anchor of the lines at both ends, or a fill could still
    // leak through a tiny opening there.
    EXPECT_TRUE(AnchorAt(*source, a));
    EXPECT_TRUE(AnchorAt(*source, b));
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Close Gap Tool"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Drawing()->GetLayerCount(), layers);
}

TEST_F(CloseGapTest, three_strokes_take_two_closing_strokes_and_a_c_closes_on_itself)
{
    // Three parallel lines at x = -10, 0 and 10, all crossed at y = 1. Closing strokes join
    // neighbours, so n lines take n - 1 strokes.
    AddLayer({Line({{-10, -20}, {-10, 20}}), Line({{0, -20}, {0, 20}}), Line({{10, -20}, {10, 20}})});
    ASSERT_TRUE(Tool()->CloseGaps(Drawn({{-14, 1}, {14, 1}})));
    EXPECT_EQ(Closing().size(), 2u);

    // An open C with its ends 6 units apart, at the drawing's other side.
    AddLayer({Line({{46, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 46}})});
    // The C's ends are (46, 40) and (40, 46). Both have x + y = 86, as has the drawn line, so it
    // runs straight through the two of them.
    ASSERT_TRUE(Tool()->CloseGaps(Drawn({{49, 37}, {37, 49}})));
    const std::vector<GR_VectorStroke*> c = Closing();
    ASSERT_EQ(c.size(), 1u);
    const GR_Point2d a = c.front()->GetPath().GetPoint(0), b = c.front()->GetPath().GetPoint(1);
    EXPECT_NEAR((b - a).Length(), std::hypot(6.0, 6.0), 0.5) << "across the C's gap";
}

TEST_F(CloseGapTest, breaks_between_near_points)
{
    GR_Layer* layer = AddLayer({Line({{-40, -40}, {-20, -40}, {-20, -20}}),
                                Line({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}), Line({{40, 40}, {50, 50}})});
    ASSERT_NE(layer, nullptr);
    GR_VectorStroke* open = nullptr;
    GR_VectorStroke* closed = nullptr;
    GR_VectorStroke* other = nullptr;
    for (GR_VectorStroke* s : layer->GetStrokes()) {
        // Sorts the strokes by their first x: -40 is the open one, 40 the single line, and what is
        // left is the square. The conditional yields a variable, not a value, so the pointer is
        // stored in whichever one it picks.
        const GR_Point2d p = s->GetPath().GetPoint(0);
        (p.x == -40 ? open : p.x == 40 ? other : closed) = s;
    }
    ASSERT_TRUE(open && closed && other);
    const unsigned sides = closed->GetPath().GetSegmentCount();
    DT_CloseGapTool* tool = Tool();
    struct Case
    {
        const char* name;
        DT_CloseGapTool::NearPoint a, b;
        bool brk;
    };
    // A near point is a stroke with a position counted in segments, so 1.1 lies a tenth into the
    // second one. On the open stroke 0.2 to 1.1 is 0.9 segments and no break, while 0.2 to 1.2 is
    // a full segment and is one. On a closed stroke the shorter way round counts: with four sides
    // 0.1 and 3.9 are 3.8 apart directly but 0.2 across the seam, whereas 0.5 and 3.5 are still
    // one segment apart that way.
    const Case cases[] = {
        {"different strokes", {open, 0.5}, {other, 0.5}, true},
        {"within one segment's length", {open, 0.2}, {open, 1.1}, false},
        {"an open stroke, a segment apart", {open, 0.2}, {open, 1.2}, true},
        {"a closed stroke across its seam", {closed, 0.1}, {closed, sides - 0.1}, false},
        {"a closed stroke, S - 1 apart", {closed, 0.5}, {closed, sides - 0.5}, true},
    };
    for (Case const& k : cases)
        EXPECT_EQ(tool->IsABreak(k.a, k.b), k.brk) << k.name;
}

TEST_F(PaintToolTest, solid_colours_paint_on_button_down_gradients_on_button_up_along_the_drag)
{
    AddLayer({Square(-90, -60, 40, 0.0), Square(-40, -60, 30, 0.0)});
    SetGap(DT_ToolsSettings::eGapDisabled);
    rig.Manager().SelectTool(DT_DrawingToolManager::ePaintTool);
    auto* tool = dynamic_cast<DT_PaintTool*>(rig.Manager().GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    const PL_Keyboard::Flags button(int(Qt::LeftButton));
    auto device = [&](GR_Point2d const& p) {
        UT_Point d;
        rig.view.ops.ModelToDevice(p, d);
        return d;
    };
    auto model = [&](UT_Point const& d) {
        GR_Point2d m;
        rig.view.ops.DeviceToModel(d, m);
        return m;
    };

    Pen(solid);
    const std::size_t steps = undo.GetUndoCount();
    tool->OnLButtonDown(button, device({-70, -40}), 1.0f);
    // A solid colour has no direction to drag out, so the press completes the paint and no drag is
    // left open.
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_EQ(ZoneAt({-70, -40}), solid.GetValue()) << "painted at the press";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Paint Tool"));
    tool->OnLButtonUp(button, device({-70, -40}));
    // The release after a solid paint must not paint, or record, a second time.
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);

    Pen(linear);
    // Both points lie inside the second square, which spans x from -40 to -10, so the release
    // alone decides the gradient's direction and not which zone is filled.
    const UT_Point down = device({-35, -45}), up = device({-15, -45});
    tool->OnLButtonDown(button, down, 1.0f);
    EXPECT_TRUE(tool->IsDragging());
    EXPECT_EQ(ZoneAt({-25, -45}), -1) << "nothing before the release";
    const UT_Point mid((down.x + up.x) / 2, down.y);
    float pressure = 1.0f;
    // Positions and pressures are passed as parallel arrays with a count, here a single sample.
    tool->OnMouseMove(button, &mid, &pressure, 1);
    tool->OnLButtonUp(button, up);
    GR_Contour* zone = Drawing()->FindContainingContour(GR_Point2d(-25, -45));
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->GetInsideColor());
    EXPECT_EQ(zone->GetInsideColor()->GetColorID(), linear);
    // The device points are mapped back to the model, so the expected gradient uses the positions
    // the tool was really given and not the values before conversion.
    ExpectMatrix(zone->GetInsideColor()->GetMatrix(), GR_Color::CalculateMatrixFrom2Point(model(down), model(up)),
                 "along the drag");
    EXPECT_EQ(undo.GetUndoCount(), steps + 2);
    EXPECT_EQ(ZoneAt({-70, -40}), solid.GetValue());
    // The gradient and the solid paint are separate steps: one undo clears the second square and
    // leaves the first painted.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(ZoneAt({-25, -45}), -1);
    EXPECT_EQ(ZoneAt({-70, -40}), solid.GetValue());
}

namespace paint_tool_tests {

// The drawings of the current vector level, each given the same closed
// square.
std::vector<GR_VectorDrawingObj*> SquareInEveryDrawing(DT_ToolContext& context)
{
    std::vector<GR_VectorDrawingObj*> drawings;
    // Gives an empty list when the current level is not a vector level. Callers therefore assert
    // on the number of drawings before relying on their loops.
    auto* level = dynamic_cast<AS_VectorGraphicLevelObj*>(
        AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
    if (!level)
        return drawings;
    // The range is inclusive, so a maximum of 0 still means one drawing to visit. Positions
    // without a cell, or with a drawing of another kind, are skipped.
    for (int i = 0; i <= level->ComputeMaxRange(); ++i)
        if (AS_DopeSheetDrawingObj* cell = level->GetDrawing(unsigned(i)))
            if (auto* d = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()))
                drawings.push_back(d);
    GR_DrawingAccess& access = dynamic_cast<DT_VectorToolContext&>(context).GetAccess();
    for (GR_VectorDrawingObj* d : drawings) {
        // The one shared access is pointed at each drawing in turn, since new layers go to
        // whichever drawing is current there.
        access.SetCurrentDrawing(d);
        std::vector<GR_StrokeData*> data{new GR_StrokeData(Square(-90, -60, 40, 0.0))};
        access.CreateLayerAbove(data, GR_Layer::LayerType(3), nullptr);
    }
    return drawings;
}

} // namespace paint_tool_tests

TEST_F(PaintToolTest, shift_alt_paints_every_drawing_of_the_vector_level_as_one_step)
{
    const std::vector<GR_VectorDrawingObj*> drawings = SquareInEveryDrawing(Context());
    // With a single drawing an ordinary click would pass this test too, so at least two are
    // needed.
    ASSERT_GE(drawings.size(), 2u);
    SetGap(DT_ToolsSettings::eGapDisabled);
    rig.Manager().SelectTool(DT_DrawingToolManager::ePaintTool);
    auto* tool = dynamic_cast<DT_PaintTool*>(rig.Manager().GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    UT_Point at;
    rig.view.ops.ModelToDevice(GR_Point2d(-70, -40), at);
    // Button and modifiers travel in one flag value, as the tool's handlers expect.
    const PL_Keyboard::Flags every(int(Qt::LeftButton) | int(Qt::ShiftModifier) | int(Qt::AltModifier));
    tool->OnLButtonDown(every, at, 1.0f);
    tool->OnLButtonUp(every, at);
    for (GR_VectorDrawingObj* d : drawings) {
        GR_Contour* zone = d->FindContainingContour(GR_Point2d(-70, -40));
        ASSERT_NE(zone, nullptr);
        ASSERT_TRUE(zone->GetInsideColor());
        EXPECT_EQ(zone->GetInsideColor()->GetColorID(), solid);
    }
    EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "one step for the level";
    // One undo has to reach every drawing, so the paints of the separate drawings have to be
    // recorded under a common step.
    ASSERT_TRUE(undo.Undo());
    for (GR_VectorDrawingObj* d : drawings) {
        GR_Contour* zone = d->FindContainingContour(GR_Point2d(-70, -40));
        // Either no contour or a contour without colour counts as undone.
        EXPECT_FALSE(zone && zone->GetInsideColor()) << "undone in every drawing";
    }

    // Off a vector level nothing is painted.
    rig.SelectLevel("Paper");
    // Nothing is compared afterwards: the call just has to return normally on a level without
    // vector drawings.
    DT_BasePaintTool::PaintRegionAt(Context(), GR_Point2d(-70, -40), false);
}

TEST_F(PaintToolTest, shift_alt_leaves_a_locked_drawing_of_the_level_as_it_was)
{
    const std::vector<GR_VectorDrawingObj*> drawings = SquareInEveryDrawing(Context());
    ASSERT_GE(drawings.size(), 2u);
    GR_VectorDrawingObj* current = Drawing();
    auto* level =
        dynamic_cast<AS_VectorGraphicLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
    ASSERT_NE(level, nullptr);
    // Every drawing but the current one is locked.
    std::vector<AS_DopeSheetDrawingObj*> locked;
    // The current drawing is told from the others by its address and left unlocked, so a single
    // press meets both cases.
    for (int i = 0; i <= level->ComputeMaxRange(); ++i)
        if (AS_DopeSheetDrawingObj* cell = level->GetDrawing(unsigned(i)); cell && cell->GetDrawingObj() != current) {
            cell->LockDrawing(true);
            locked.push_back(cell);
        }
    ASSERT_FALSE(locked.empty());
    std::vector<std::string> before;
    // A text form of each locked drawing is kept, so that a change to strokes or layers would show
    // as well as a fill.
    for (AS_DopeSheetDrawingObj* cell : locked)
        before.push_back(DrawingTests::Canonical(*dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj())));

    SetGap(DT_ToolsSettings::eGapDisabled);
    rig.Manager().SelectTool(DT_DrawingToolManager::ePaintTool);
    auto* tool = dynamic_cast<DT_PaintTool*>(rig.Manager().GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    UT_Point at;
    rig.view.ops.ModelToDevice(GR_Point2d(-70, -40), at);
    const PL_Keyboard::Flags every(int(Qt::LeftButton) | int(Qt::ShiftModifier) | int(Qt::AltModifier));
    tool->OnLButtonDown(every, at, 1.0f);
    tool->OnLButtonUp(every, at);

    GR_Contour* zone = current->FindContainingContour(GR_Point2d(-70, -40));
    ASSERT_NE(zone, nullptr);
    // Without this check the test would also pass if the press had painted nothing anywhere.
    ASSERT_TRUE(zone->GetInsideColor()) << "the current drawing is not locked";
    for (std::size_t i = 0; i < locked.size(); ++i)
        EXPECT_EQ(DrawingTests::Canonical(*dynamic_cast<GR_VectorDrawingObj*>(locked[i]->GetDrawingObj())), before[i])
            << "locked drawing " << i;
}

namespace paint_tool_tests {

struct PolylineTest : PaintToolTest
{
    void SetUp() override
    {
        PaintToolTest::SetUp();
        rig.Manager().SelectTool(DT_DrawingToolManager::ePolylineTool);
        tool = dynamic_cast<DT_PolylineTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }
    UT_Point Device(GR_Point2d const& p)
    {
        UT_Point d;
        rig.view.ops.ModelToDevice(p, d);
        return d;
    }
    // The asserts return from this helper, not from the calling test, so a failed press is
    // reported but the test goes on.
    void Click(GR_Point2d const& p)
    {
        const UT_Point d = Device(p);
        ASSERT_TRUE(rig.Down(d.x, d.y));
        ASSERT_TRUE(rig.Up(d.x, d.y));
    }
    // Press at p, drag to q, release.
    void Drag(GR_Point2d const& p, GR_Point2d const& q)
    {
        const UT_Point a = Device(p), b = Device(q);
        ASSERT_TRUE(rig.Down(a.x, a.y));
        ASSERT_TRUE(rig.Move({{(a.x + b.x) / 2, (a.y + b.y) / 2}, {b.x, b.y}}));
        ASSERT_TRUE(rig.Up(b.x, b.y));
    }
    GR_Layer* Top() { return Drawing()->GetTopLayer(); }
    // Takes a point through device coordinates and back, then through the tool's own Grid. That is
    // the position the tool stores for a click there, which is why tests can compare coordinates
    // exactly.
    GR_Point2d Model(GR_Point2d const& p)
    {
        GR_Point2d m;
        rig.view.ops.DeviceToModel(Device(p), m);
        return DT_PolylineTool::Grid(m);
    }

    DT_PolylineTool* tool = nullptr;
};

} // namespace paint_tool_tests

TEST_F(PolylineTest, two_plain_clicks_write_one_straight_segment_as_one_step)
{
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    const unsigned layers = Drawing()->GetLayerCount();
    EXPECT_EQ(tool->GetCursor(Device({-50, -50})), RM_CursorManagerInterface::ePoly);
    Click({-60, -60});
    // State 2 means that a start anchor is set and the next click will complete a segment; 0 means
    // that no chain is running.
    EXPECT_EQ(tool->GetState(), 2u);
    Click({-20, -40});
    ASSERT_EQ(Drawing()->GetLayerCount(), layers + 1);
    EXPECT_EQ(Top()->GetLayerType(), GR_Layer::LayerType(6));
    ASSERT_EQ(Top()->GetStrokeCount(), 1u);
    GR_BezierPath2d const& path = Top()->GetStrokes().Front()->GetPath();
    ASSERT_EQ(path.GetPointCount(), 2u) << "straight, degree 1";
    EXPECT_EQ(path.GetPoint(0).x, Model({-60, -60}).x);
    EXPECT_EQ(path.GetPoint(1).y, Model({-20, -40}).y);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Polyline Tool"));

    // A third anchor continues the chain in the same layer.
    Click({-20, -80});
    EXPECT_EQ(Drawing()->GetLayerCount(), layers + 1);
    EXPECT_EQ(Top()->GetStrokeCount(), 2u);
    EXPECT_EQ(tool->GetPieces().size(), 2u);
    // Back on the chain's start anchor: the chain ends.
    EXPECT_EQ(tool->GetCursor(Device({-20, -80})), RM_CursorManagerInterface::ePolyEnd);
    EXPECT_EQ(tool->GetCursor(Device({-60, -60})), RM_CursorManagerInterface::ePolySnap);
    // Clicking that last anchor again would make a segment of no length; it ends the chain instead
    // and writes no stroke.
    Click({-20, -80});
    EXPECT_EQ(tool->GetState(), 0u);
    EXPECT_EQ(Top()->GetStrokeCount(), 2u);

    // Each segment is a step of its own, so the undo removes the third anchor's stroke and keeps
    // the first one.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Top()->GetStrokeCount(), 1u);
    // Escape forgets the pieces, the strokes stay.
    rig.Key(Qt::Key_Escape);
    EXPECT_TRUE(tool->GetPieces().empty());
    EXPECT_EQ(Drawing()->GetLayerCount(), layers + 1);
}

TEST_F(PolylineTest, a_drag_makes_a_cubic_whose_incoming_handle_mirrors_the_dragged_one)
{
    Click({-60, -60});
    // The press sets the anchor at (-20, -60) and the drag pulls its handle by (10, 10). The
    // incoming handle is the mirror image, near (-30, -70), so the curve passes the anchor without
    // a corner.
    Drag({-20, -60}, {-10, -50});
    ASSERT_EQ(tool->GetPieces().size(), 1u);
    GR_BezierPath2d const& path = tool->GetPieces().front().path;
    ASSERT_EQ(path.GetPointCount(), 4u) << "cubic";
    const GR_Point2d end = Model({-20, -60});
    const GR_Point2d handle = Model({-10, -50});
    EXPECT_EQ(path.GetPoint(3).x, end.x);
    // The anchor and the handle are each put on the grid before mirroring, so a small rounding
    // difference is allowed here, while the end point itself is compared exactly.
    EXPECT_NEAR(path.GetPoint(2).x, end.x - (handle.x - end.x), 1.0 / 512);
    EXPECT_NEAR(path.GetPoint(2).y, end.y - (handle.y - end.y), 1.0 / 512);
    EXPECT_EQ(tool->GetSegment().m_points[1].x, handle.x) << "the next segment leaves along the handle";
}

TEST(DT_PolylineTool, the_incoming_handle_follows_the_drag_while_aligned)
{
    struct Case
    {
        const char* name;
        GR_Vector2d old, inc, drag;
        bool follows;
    };
    // The drag is returned when the incoming handle lies between the old handle and the drag, give
    // or take 5 degrees; otherwise the incoming handle stays. (1, -0.08) is about 4.6 degrees
    // below the old handle and still follows, (1, -0.2) is about 11.3 degrees below and does not.
    // The sweep works in both directions: with the drag at -45 degrees, (1, -0.5) at about -27 is
    // inside and (1, -2) at about -63 is beyond it.
    const Case cases[] = {
        {"no incoming handle", {1, 0}, {0, 0}, {0, 1}, true},
        {"aligned with the old handle", {1, 0}, {1, 0}, {1, 0.2}, true},
        {"within the sweep", {1, 0}, {1, 0.5}, {1, 1}, true},
        {"5 degrees of slack below", {1, 0}, {1, -0.08}, {1, 1}, true},
        {"outside the sweep", {1, 0}, {1, -0.2}, {1, 1}, false},
        {"sweep the other way", {1, 0}, {1, -0.5}, {1, -1}, true},
        {"beyond the other sweep", {1, 0}, {1, -2}, {1, -1}, false},
    };
    for (Case const& c : cases) {
        const GR_Vector2d r = DT_PolylineTool::CheckColinearityBreak(c.old, c.inc, c.drag);
        const GR_Vector2d want = c.follows ? c.drag : c.inc;
        // Exact comparison is right here, since the result is one of the two inputs unchanged.
        EXPECT_TRUE(r.x == want.x && r.y == want.y) << c.name;
    }
}

TEST_F(PolylineTest, shift_clicks_remove_anchors_and_rewrite_every_piece_as_one_step)
{
    UT_UndoRedoManager& undo = *rig.Project().GetUndoRedoManager();
    const unsigned layers = Drawing()->GetLayerCount();
    Click({-80, -80});
    Click({-50, -80});
    Click({-50, -50});
    Click({-20, -50});
    ASSERT_EQ(tool->GetPieces().size(), 3u);
    ASSERT_EQ(Top()->GetStrokeCount(), 3u);
    const std::size_t steps = undo.GetUndoCount();
    const PL_Keyboard::Flags shift(int(Qt::LeftButton) | int(Qt::ShiftModifier));
    // Calls the tool's handlers directly, because the flags have to carry Shift along with the
    // button.
    auto shiftClick = [&](GR_Point2d const& p) {
        tool->OnLButtonDown(shift, Device(p), 1.0f);
        tool->OnLButtonUp(shift, Device(p));
    };

    // Where two pieces of one style meet, their segments merge.
    shiftClick({-50, -80});
    ASSERT_EQ(tool->GetPieces().size(), 2u);
    EXPECT_EQ(tool->GetPieces().front().path.GetPointCount(), 2u) << "one straight segment";
    EXPECT_EQ(tool->GetPieces().front().path.GetPoint(1).y, Model({-50, -50}).y);
    EXPECT_EQ(Drawing()->GetLayerCount(), layers + 1);
    EXPECT_EQ(Top()->GetStrokeCount(), 2u);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Polyline Tool"));

    // The chain's start goes back to the anchor before it.
    shiftClick({-20, -50});
    ASSERT_EQ(tool->GetPieces().size(), 1u);
    EXPECT_EQ(tool->GetState(), 2u);
    EXPECT_EQ(tool->GetSegment().m_points[0].x, Model({-50, -50}).x);
    EXPECT_EQ(Top()->GetStrokeCount(), 1u);

    // The first anchor of the last one-segment piece: all of the tool's strokes go.
    shiftClick({-80, -80});
    EXPECT_TRUE(tool->GetPieces().empty());
    EXPECT_EQ(Drawing()->GetLayerCount(), layers);
    // Three removals, three steps: each rewrites all strokes of the tool but is recorded once.
    EXPECT_EQ(undo.GetUndoCount(), steps + 3);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Drawing()->GetLayerCount(), layers + 1);
}

TEST_F(PolylineTest, with_contour_snapping_an_end_on_a_stroke_cuts_it_exactly_and_loses_nothing)
{
    GR_Layer* lines = AddLayer({Line({{-90, -40}, {-10, -40}})});
    ASSERT_NE(lines, nullptr);
    // A copy, not a reference, because the stroke is about to be cut and its old shape is needed
    // for the comparison at the end.
    const GR_BezierPath2d original = lines->GetStrokes().Front()->GetPath();
    Context().GetSettings().m_snapToContour = true;
    Click({-60, -70});
    // 0.8 units at two pixels a unit is 1.6 pixels, well within reach, and not zero, so the snap
    // has to move the end.
    Click({-60, -40.8}); // within 5 pixels of the stroke
    ASSERT_EQ(tool->GetPieces().size(), 1u);
    GR_BezierPath2d const& drawn = tool->GetPieces().front().path;
    const GR_Point2d end = drawn.GetPoint(drawn.GetPointCount() - 1);
    EXPECT_EQ(end.y, -40.0) << "the end lies on the stroke";
    EXPECT_TRUE(CloseGapTest::OnGrid(end));

    ASSERT_EQ(lines->GetStrokeCount(), 2u) << "the stroke is cut where the end touches it";
    for (GR_VectorStroke* s : lines->GetStrokes()) {
        GR_BezierPath2d const& piece = s->GetPath();
        // After the cut the two pieces may run in either direction, so the shared point can be the
        // first or the last of each.
        const bool touches = (piece.GetPoint(0) - end).Length() <= 1.0 / 1024
                             || (piece.GetPoint(piece.GetPointCount() - 1) - end).Length() <= 1.0 / 1024;
        EXPECT_TRUE(touches) << "each cut end on the crossed stroke";
    }
    // Every sample of the old stroke lies on one of the pieces.
    for (double t = 0.0; t <= 1.0; t += 1.0 / 64) {
        const GR_Point2d p = original.Evaluate(t);
        double best = 1e9;
        for (GR_VectorStroke* s : lines->GetStrokes()) {
            // GetClosestPoint delivers the squared distance in d, hence the root before it is
            // compared in units.
            double d = 1.0;
            double u = 0.0;
            if (s->GetPath().GetClosestPoint(p, d, u))
                best = std::min(best, std::sqrt(d));
        }
        EXPECT_LE(best, 0.5) << "at " << t;
    }
    Context().GetSettings().m_snapToContour = false;
}

TEST_F(PolylineTest, the_tool_state_round_trips_byte_for_byte_and_belongs_to_its_drawing)
{
    Click({-80, -80});
    // The dragged anchor gives the state a curve with handles as well as plain points, so more
    // than straight pieces has to survive the round trip.
    Drag({-50, -80}, {-40, -70});
    Click({-50, -50});
    ASSERT_EQ(tool->GetPieces().size(), 2u);
    auto stored = [&] {
        DB_MemFile mem;
        {
            CPersistentStore store(&mem, true);
            EXPECT_TRUE(tool->StoreSelection(store));
        }
        return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    };
    // Writes the saved bytes into a fresh memory file and rewinds it with Reset, so that the
    // second store reads from the beginning. The first store is closed before that.
    auto restored = [&](std::vector<unsigned char> const& bytes) {
        DB_MemFile mem;
        {
            CPersistentStore writer(&mem, true);
            for (unsigned char b : bytes)
                writer << b;
        }
        mem.Reset();
        CPersistentStore store(&mem, true);
        return tool->RestoreSelection(store);
    };
    const std::vector<unsigned char> first = stored();
    ASSERT_TRUE(restored(first));
    EXPECT_EQ(tool->GetPieces().size(), 2u);
    EXPECT_EQ(tool->GetState(), 2u);
    // Storing again after the restore catches what the piece count and state miss: any field that
    // came back altered changes the bytes.
    EXPECT_EQ(stored(), first);

    rig.SelectLevel("Ink", 1);
    EXPECT_FALSE(restored(first)) << "stored with another drawing";
    // A refused restore must not keep the pieces that were there before, as they would describe
    // strokes of the other drawing.
    EXPECT_TRUE(tool->GetPieces().empty());
    EXPECT_EQ(tool->GetState(), 0u);
}

TEST_F(CloseGapTest, a_line_through_the_middle_of_a_small_gap_closes_it)
{
    struct Case
    {
        const char* name;
        std::vector<GR_StrokeData> strokes;
        GR_Point2d from, to;
        std::size_t closing;
    };
    // Gaps of 1.5 units, 3 pixels at the rig's zoom.
    const std::vector<Case> cases = {
        {"a C's own two ends", {Line({{1.5, 0}, {30, 0}, {30, 30}, {-30, 30}, {-30, 0}, {0, 0}})}, {0.75, -8}, {0.75, 8}, 1},
        {"the ends of two strokes", {Line({{-30, 0}, {0, 0}}), Line({{1.5, 0}, {30, 0}})}, {0.75, -8}, {0.75, 8}, 1},
        {"a line beside one stroke only", {Line({{-30, 0}, {30, 0}})}, {-10, 4}, {10, 4}, 0},
        {"a line along one arm of a U", {Line({{-20, 0}, {20, 0}, {20, 8}, {-20, 8}})}, {-15, -3}, {5, -3}, 0},
    };
    for (Case const& c : cases) {
        // Empties the drawing before each row, which also removes the closing layer of the row
        // before; Closing would otherwise find its strokes in the rows that expect none.
        std::vector<GR_Layer*> layers;
        for (GR_LayerNode* n = Drawing()->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            layers.push_back(n->GetLayer());
        for (GR_Layer* layer : layers)
            Access().Erase(layer);
        AddLayer(c.strokes);
        const bool closed = Tool()->CloseGaps(Drawn({c.from, c.to}));
        EXPECT_EQ(closed, c.closing > 0) << c.name;
        const std::vector<GR_VectorStroke*> added = Closing();
        // Fatal on purpose, because front() below needs at least one stroke.
        ASSERT_EQ(added.size(), c.closing) << c.name;
        if (c.closing) {
            const GR_Point2d a = added.front()->GetPath().GetPoint(0), b = added.front()->GetPath().GetPoint(1);
            EXPECT_NEAR((b - a).Length(), 1.5, 0.01) << c.name << ": across the gap";
        }
    }
}

TEST_F(CloseGapTest, one_curve_folding_back_on_itself_is_two_pieces_of_line)
{
    GR_StrokeData c;
    GR_Bezier2d b;
    b.m_degree = 3;
    // The inner control points lie on opposite sides, so the curve sweeps right, then left, and
    // comes back to end 1.5 units from where it started. The whole loop is one segment.
    b.m_points[0] = GR_Point2d(1.5, 0);
    b.m_points[1] = GR_Point2d(40, 50);
    b.m_points[2] = GR_Point2d(-40, 50);
    b.m_points[3] = GR_Point2d(0, 0);
    // The points were written straight into the struct, so Invalidate has to follow before the
    // curve is used.
    b.Invalidate();
    c.Append(b);
    c.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(7), 1.0f, true));
    GR_Layer* layer = AddLayer({c});
    ASSERT_NE(layer, nullptr);
    GR_VectorStroke* curve = *layer->GetStrokes().begin();
    DT_CloseGapTool* tool = Tool();
    // The positions differ by 0.96, less than one segment, which on a straight stroke is no break.
    // A curve can fold back within a segment, so the difference in position alone cannot decide
    // it.
    EXPECT_TRUE(tool->IsABreak({curve, 0.02}, {curve, 0.98})) << "its two ends";
    EXPECT_FALSE(tool->IsABreak({curve, 0.40}, {curve, 0.45})) << "a short stretch";
    // The line crosses y = 0 at x = 0.75, the middle between the curve's two ends.
    ASSERT_TRUE(tool->CloseGaps(Drawn({{0.3, -3}, {1.2, 3}})));
    EXPECT_EQ(Closing().size(), 1u);
}
