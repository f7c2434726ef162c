// The select tool's edit operations: the pen and colour panels' changes on
// the selection, smoothing, and the selection published to the panels.
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/ToolFramework/FUI_FontPropObservable.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_ElementStyleObservable.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Tools/ToolRig.h"

#include "Service/Persistence/AS_DopeSheetUpdateData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace select_tool_edit_tests {
using M = DT_DrawingToolManager;

// Returns a raw pointer that the caller passes on, mostly to AddLayer; a caller that keeps the
// stroke has to free it.
GR_StrokeData* SelEditLine(std::initializer_list<GR_Point2d> points, GR_LineStyle const& style)
{
    auto* data = new GR_StrokeData(drawing_test::Polyline(points));
    data->SetLineStyle(style);
    return data;
}

// The fill has the caller's colour and the outline has colour 1 at width 3, so a test can tell a
// change of the zone from a change of its line.
GR_StrokeData* SelEditFilledSquare(double x, double y, double size, UT_SharedPtr<GR_Color> const& fill)
{
    auto* data = new GR_StrokeData(drawing_test::Square(x, y, size));
    data->SetFirstColor(fill);
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 3.0f, true));
    return data;
}

// Records the pen notices the panels would get.
struct SelEditPenListener : GR_PenStyleObserverInterface
{
    // Keeps copies in order of arrival, so tests can check both the number of notices and their
    // sequence.
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override { notices.push_back(data); }
    std::vector<OB_PenStyleUpdateData> notices;
};

struct SelectToolEditTest : ::testing::Test
{
    // The global pen and the listener are in place before the rig is built, so the tools start out
    // with this pen. The rig's tool list must also be set before Build.
    void SetUp() override
    {
        saved = GR_GlobalPenStyleObservable.m_currentPenStyle;
        // No line or fill in these tests starts with width 7 or colour 9, so finding either one
        // afterwards means it came from the pen.
        pen.m_minimum = 2;
        pen.m_maximum = 7;
        pen.m_colorId = UT_Id::FromInt64(9);
        GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;
        GR_GlobalPenStyleObservable.AddObserver(&listener);
        rig.frameworkTools = {M::eSelectTool};
        rig.Build();
        // The level and its drawing are loaded before the context, drawing and access pointers are
        // fetched, because these pointers are taken from what is current at that moment.
        rig.SelectLevel("Ink", 5);
        bool existed = true;
        rig.Manager().LoadDrawingObj(&existed);
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        access = context->GetCurrentDrawingAccess();
        rig.Manager().SelectTool(M::eSelectTool);
        tool = dynamic_cast<DT_SelectTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(tool, nullptr);
        // Drops notices sent while the tool was being selected, so tests count from zero.
        listener.notices.clear();
    }
    void TearDown() override
    {
        // The observable is global and outlives the fixture, so it must not keep pointers to the
        // listener or the pen.
        GR_GlobalPenStyleObservable.RemoveObserver(&listener);
        GR_GlobalPenStyleObservable.m_currentPenStyle = saved;
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    DT_DrawingSelection& Selection() { return context->GetSelection().GetPaintedZoneSelection(); }
    // Tests read the undo count after this call, so a step recorded for creating the layer stays
    // out of their sums.
    GR_Layer* AddLayer(std::vector<GR_StrokeData*> strokes)
    {
        return access->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
    }
    void Select(GR_Layer const& layer) { Selection().AddToSelection(layer); }
    // Kind 0 changes the width and kind 2 the colour. Status 0 is a change on its own; 1, 2 and 3
    // are the start, middle and end of a slider drag.
    static OB_PenStyleUpdateData Notice(int kind, int status = 0)
    {
        OB_PenStyleUpdateData data;
        data.m_kind = kind;
        data.m_status = OB_PenStyleUpdateData::Status(status);
        return data;
    }
    // As the pen panel reaches the tool: through the manager, which first
    // restores the selection a previous edit backed up.
    void Apply(OB_PenStyleUpdateData notice)
    {
        // Marks the notice as a change to carry out. The tool's own notices to the panel leave
        // this flag false.
        notice.m_apply[0] = true;
        rig.Manager().OnUpdatePenstyleEditor(notice);
    }
    // Gives the first stroke, or null for an empty layer. It does not check that there is just
    // one, and callers use the result directly, so the layer must have a stroke.
    GR_VectorStroke* OnlyStroke(GR_Layer const& layer)
    {
        return layer.GetStrokes().IsEmpty() ? nullptr : layer.GetStrokes().Front();
    }

    // The fonts, pen and listener are declared before the rig and so are destroyed after it; the
    // rig can use them until its end.
    FakeFonts fonts;
    CPenStyle pen;
    CPenStyle* saved = nullptr;
    SelEditPenListener listener;
    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    GR_DrawingAccess* access = nullptr;
    DT_SelectTool* tool = nullptr;
};

} // namespace select_tool_edit_tests
using namespace select_tool_edit_tests;

TEST_F(SelectToolEditTest, a_width_change_makes_a_coloured_line_thick_at_the_pens_width_and_keeps_its_colour)
{
    // The line starts as a coloured type of width 1 and must change its type as well as its width,
    // because the pen's maximum of 7 is applied as a thickness.
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(4), 1.0f, true))});
    Select(*layer);
    const std::size_t steps = Undo().GetUndoCount();
    Apply(Notice(0));
    // This reference points into the stroke and is read only before the next edit; later checks
    // fetch the stroke again.
    GR_LineStyle const& style = OnlyStroke(*layer)->GetLineStyle();
    EXPECT_EQ(style.GetLineType(), GR_LineStyle::eThick);
    EXPECT_FLOAT_EQ(style.GetThickness(), 7.0f);
    EXPECT_EQ(style.GetColorID().GetValue(), 4) << "a width change keeps the colour";
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Pen Style"));

    // A pen of width 0 gives a thick line of 1.
    pen.m_maximum = 0;
    pen.m_minimum = 0;
    // The selection is made afresh from the layer, so the second edit does not depend on what the
    // first one left selected.
    Selection().Clear();
    Select(*layer);
    Apply(Notice(0));
    EXPECT_EQ(OnlyStroke(*layer)->GetLineStyle().GetLineType(), GR_LineStyle::eThick);
    EXPECT_FLOAT_EQ(OnlyStroke(*layer)->GetLineStyle().GetThickness(), 1.0f);

    // One undo for each of the two edits. The layer is then looked up through the drawing, since
    // an undo may put a different layer object in place.
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(OnlyStroke(*drawing->GetLayerAt(0u))->GetLineStyle().GetLineType(), GR_LineStyle::eColored);
}

TEST_F(SelectToolEditTest, a_colour_change_recolours_lines_and_zones_and_a_gradient_keeps_its_placement)
{
    GR_Matrix2x3 placement;
    // Scale 2 and shift 15 differ from the identity, so a placement that was lost or reset would
    // show.
    placement.a = 2.0;
    placement.tx = 15.0;
    GR_Layer* layer = AddLayer({SelEditFilledSquare(0, 0, 100, GR_Color::CreateWith(CM_ColorId_t(5), placement))});
    Select(*layer);
    ASSERT_EQ(Selection().GetLayers().begin()->second.first.size(), 1u);
    Apply(Notice(2));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Colour"));
    // The edit may have replaced the layer, so it is fetched again, and its topology is updated
    // before a zone is looked up by point.
    layer = drawing->GetLayerAt(0u);
    layer->UpdateTopology();
    GR_Contour* zone = layer->FindContainingContour(GR_Point2d(50, 50));
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->GetInsideColor());
    // Just the colour id goes from 5 to the pen's 9; the matrix values below are those set at the
    // start.
    EXPECT_EQ(zone->GetInsideColor()->GetColorID().GetValue(), 9);
    EXPECT_EQ(zone->GetInsideColor()->GetMatrix().a, 2.0);
    EXPECT_EQ(zone->GetInsideColor()->GetMatrix().tx, 15.0);
    GR_LineStyle const& line = OnlyStroke(*layer)->GetLineStyle();
    EXPECT_EQ(line.GetColorID().GetValue(), 9);
    EXPECT_FLOAT_EQ(line.GetThickness(), 3.0f) << "a colour change keeps the width";
}

TEST_F(SelectToolEditTest, a_zone_recoloured_through_the_tool_then_split_by_a_batch_gives_two_halves_in_the_new_colour)
{
    GR_Layer* layer = AddLayer({SelEditFilledSquare(0, 0, 100, GR_Color::CreateWith(CM_ColorId_t(5)))});
    Select(*layer);
    Apply(Notice(2));
    layer = drawing->GetLayerAt(0u);
    // The cut runs from y = -20 to 120 and passes both edges of the 0 to 100 square, so it divides
    // the zone completely. The test keeps ownership, because Insert takes the stroke by reference.
    std::unique_ptr<GR_StrokeData> cut(
        SelEditLine({{50, -20}, {50, 120}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 1.0f, true)));
    // The insert runs inside a batch, so the halves get their colours when the batch ends. They
    // have to inherit the recoloured fill, not the 5 the square was made with.
    access->BeginOperations(1);
    access->Insert(*cut, layer);
    access->EndOperations(true);
    layer = drawing->GetLayerAt(0u);
    layer->UpdateTopology();
    // One point on each side of the cut at x = 50.
    for (GR_Point2d at : {GR_Point2d(25, 50), GR_Point2d(75, 50)}) {
        GR_Contour* half = layer->FindContainingContour(at);
        ASSERT_NE(half, nullptr);
        ASSERT_TRUE(half->GetInsideColor());
        EXPECT_EQ(half->GetInsideColor()->GetColorID().GetValue(), 9) << at.x;
    }
}

TEST_F(SelectToolEditTest, a_width_slider_series_is_one_step_and_a_lone_inner_status_opens_nothing)
{
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    Select(*layer);
    const std::size_t steps = Undo().GetUndoCount();
    // The pen's maximum grows from 7 to 8, 9, 10 and 11 while the statuses go start, inner, inner,
    // end. The line follows each value, but the drag as a whole adds one undo step.
    for (int status : {1, 2, 2, 3}) {
        pen.m_maximum += 1;
        Apply(Notice(0, status));
    }
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_FLOAT_EQ(OnlyStroke(*drawing->GetLayerAt(0u))->GetLineStyle().GetThickness(), 11.0f);
    // An inner status with no start before it has no open series to join, so it must not begin a
    // step of its own.
    Apply(Notice(0, 2));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    // A single undo goes back past the whole drag to the original width 2, not to 10.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_FLOAT_EQ(OnlyStroke(*drawing->GetLayerAt(0u))->GetLineStyle().GetThickness(), 2.0f);
}

TEST_F(SelectToolEditTest, a_locked_context_changes_no_line)
{
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    Select(*layer);
    // The lock is set after the layer is made and selected, so the edit has a valid target and the
    // lock alone is what stops it.
    rig.LockCurrentDrawing(true);
    ASSERT_TRUE(context->IsLocked());
    const std::size_t steps = Undo().GetUndoCount();
    Apply(Notice(3));
    rig.LockCurrentDrawing(false);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_FLOAT_EQ(OnlyStroke(*layer)->GetLineStyle().GetThickness(), 2.0f);
}

TEST_F(SelectToolEditTest, smoothing_a_three_corner_stroke_gives_two_strokes_meeting_on_the_grid_in_a_new_layer)
{
    // A flat leg runs from (0, 0) to (103, 0) with a wobble of 0.01, then a second leg turns back
    // sharply to (6, 60.7). Smoothing should even out the wobble but keep the turn as a corner.
    std::vector<GR_Point2d> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(10.3 * i, 0.01 * (i % 2));
    for (int i = 1; i <= 10; ++i)
        points.emplace_back(103.0 - 9.7 * i, 60.7 * i / 10.0);
    auto* vee = new GR_StrokeData(drawing_test::Polyline({}));
    {
        // Each point is also entered as a knot, by its index before it is added, so the path is
        // made of straight pieces and has no curve control points.
        std::vector<GR_BezierPath2d::Point> raw;
        std::vector<std::uint16_t> knots;
        for (GR_Point2d const& p : points) {
            knots.push_back(std::uint16_t(raw.size()));
            raw.emplace_back(p);
        }
        vee->SetChecked(raw, knots, 0);
    }
    vee->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
    GR_Layer* layer = AddLayer({vee});
    Select(*layer);
    const std::size_t steps = Undo().GetUndoCount();
    tool->SmoothSelection();
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Smooth Selection"));
    // The smoothed layer is selected, the original is emptied.
    ASSERT_EQ(Selection().GetLayers().size(), 1u);
    GR_Layer const* made = Selection().GetLayers().begin()->first;
    std::vector<GR_VectorStroke*> lines;
    // Counts thick strokes alone, so strokes of another line type in the new layer do not affect
    // the result.
    for (GR_VectorStroke* stroke : made->GetStrokes())
        if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::eThick)
            lines.push_back(stroke);
    // The path is divided at its sharp turn near (103, 0), which gives one stroke for each leg.
    ASSERT_EQ(lines.size(), 2u);
    // Coordinates should be multiples of 1/1024, within a thousandth of a grid step. The raw end
    // 60.7 gives 62156.8 and would fail; the nearest grid value, 62157 / 1024, passes.
    auto onGrid = [](GR_Point2d const& p) {
        return std::abs(p.x * 1024 - std::round(p.x * 1024)) < 1e-3 && std::abs(p.y * 1024 - std::round(p.y * 1024)) < 1e-3;
    };
    for (GR_VectorStroke* stroke : lines) {
        GR_BezierPath2d const& path = stroke->GetPath();
        EXPECT_TRUE(onGrid(path.GetPoint(0)));
        EXPECT_TRUE(onGrid(path.GetPoint(path.GetPointCount() - 1)));
    }
    // The new layer and the emptied original belong to the same step, so one undo brings back the
    // single stroke.
    ASSERT_TRUE(Undo().Undo());
    ASSERT_NE(drawing->GetLayerAt(0u), nullptr);
    std::size_t count = 0;
    for (GR_VectorStroke* stroke : drawing->GetLayerAt(0u)->GetStrokes())
        count += stroke ? 1 : 0;
    EXPECT_EQ(count, 1u);
}

TEST_F(SelectToolEditTest, smoothing_needs_a_selection)
{
    // The drawing has a line but nothing is selected, so smoothing must not fall back to the whole
    // drawing.
    AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    const std::size_t steps = Undo().GetUndoCount();
    tool->SmoothSelection();
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(SelectToolEditTest, select_all_on_an_empty_drawing_is_false_and_keeps_the_selection)
{
    // There is no layer yet, so the result reports that nothing could be selected.
    EXPECT_FALSE(tool->SelectAll());
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 3.0f, true))});
    listener.notices.clear();
    EXPECT_TRUE(tool->SelectAll());
    EXPECT_TRUE(Selection().FindLayer(*layer) != Selection().GetLayers().end());
    // The global pen had 7 before; selecting writes the line's width 3 into it.
    EXPECT_EQ(pen.m_maximum, 3u) << "the pen shows the selection's width";
}

TEST_F(SelectToolEditTest, the_pen_panel_gets_the_selected_width_then_the_selection_notice)
{
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 4.0f, true))});
    Select(*layer);
    // Writes the width into the global pen, then sends two notices: kind 1 for the new width and
    // kind 4 for the selection. Neither one asks for a change, or the panel would edit the very
    // lines it is showing.
    tool->UpdatePenEditor();
    ASSERT_EQ(listener.notices.size(), 2u);
    EXPECT_EQ(listener.notices[0].m_kind, 1);
    EXPECT_FALSE(listener.notices[0].m_apply[0]);
    EXPECT_EQ(listener.notices[1].m_kind, 4);
    EXPECT_FALSE(listener.notices[1].m_selectInList) << "a width was found";
    EXPECT_EQ(pen.m_maximum, 4u);
    // The minimum may not exceed the maximum: min(2, 4) leaves it at 2.
    EXPECT_EQ(pen.m_minimum, 2u) << "the smaller of the two";

    // A zone without lines: no width, the editor re-applies its preset.
    listener.notices.clear();
    Selection().Clear();
    auto* zone = new GR_StrokeData(drawing_test::Square(200, 0, 50));
    zone->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(5)));
    GR_Layer* filled = AddLayer({zone});
    Select(*filled);
    // Makes sure the fill alone was enough to be selected; an empty selection would also give no
    // width and would prove nothing here.
    ASSERT_FALSE(Selection().IsEmpty());
    tool->UpdatePenEditor();
    // Without a width there is no kind 1 notice, and the remaining one has m_selectInList set.
    ASSERT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(listener.notices[0].m_kind, 4);
    EXPECT_TRUE(listener.notices[0].m_selectInList);
}

// A scene change of kind 21 (the drawing changed under the view): with the
// Select tool current the pen panel shows the selection's width again.
TEST_F(SelectToolEditTest, a_drawing_change_notice_refreshes_the_pen_panel_from_the_selection)
{
    GR_Layer* layer =
        AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 6.0f, true))});
    Select(*layer);
    // Puts the selection into its backed-up state, as an earlier edit would. The notice handler
    // has to restore it before it can read a width.
    context->GetSelection().Backup(*context);
    listener.notices.clear();
    // A value other than the line's 6, so the final check can hold only if the pen was written.
    pen.m_maximum = 7;
    AS_DopeSheetUpdateData notice;
    notice.kind = AS_DopeSheetUpdateData::enNotifKind(21);
    rig.Manager().OnUpdateDopeSheetObj(notice);
    EXPECT_FALSE(listener.notices.empty()) << "the pen panel was told";
    EXPECT_EQ(pen.m_maximum, 6u) << "the pen shows the selected line's width";
}

TEST_F(SelectToolEditTest, a_line_width_read_from_a_non_finite_thickness_is_0)
{
    // Converting an infinite float to unsigned is undefined in C++, so the width has to be handled
    // before the conversion.
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}},
                                     GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4),
                                                  std::numeric_limits<float>::infinity(), true))});
    Select(*layer);
    // Starts at 99 so that the 0 must come from the call. The result is still true, because a line
    // was found.
    unsigned width = 99;
    ASSERT_TRUE(Selection().GetLineWidth(width));
    EXPECT_EQ(width, 0u);
}

TEST_F(SelectToolEditTest, a_colour_change_with_lines_and_text_recolours_both_and_the_font_panel_follows)
{
    DT_TextAccess* text = context->GetCurrentTextAccess();
    ASSERT_NE(text, nullptr);
    // New text takes its size from this global, so it is set before the text is created; the font
    // panel check at the end expects the same 36.
    FUI_GlobalFontPropObservable.m_size = 36;
    GR_TextNode* node = text->CreateNewTextObject(GR_Point2d(0, 0), GR_Point2d(0, 0), true, nullptr, GR_Vector2d(0, 0));
    ASSERT_NE(node, nullptr);
    for (char c : std::string("ab"))
        text->ManageKeyboardInput(PL_Keyboard::Key(QChar(c).toUpper().unicode()), UT_String(std::string(1, c)));
    // Typing is ended and the current text layer is released, so the text is selected as an object
    // and not still being edited.
    text->StopEditing();
    text->SetCurrentTextLayer(nullptr);
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    Select(*layer);
    GR_TextNode* top = drawing->GetTopTextNode();
    ASSERT_NE(top, nullptr);
    // The cast picks the overload that takes a tree node, which is how text enters the selection.
    Selection().AddToSelection(*static_cast<UT_Node const*>(top));
    ASSERT_TRUE(Selection().HasText());
    Apply(Notice(2));
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_fillColorId.GetValue(), 9);
    EXPECT_EQ(OnlyStroke(*drawing->GetLayerAt(0u))->GetLineStyle().GetColorID().GetValue(), 9);
    // The recolour may have replaced the text node, so the pointer from before the edit is not
    // used again.
    top = drawing->GetTopTextNode();
    ASSERT_NE(top, nullptr);
    GR_TextLayer copy;
    // The state is read from a copy, so the check leaves the drawing's own text layer alone.
    copy = *top->GetTextLayer();
    EXPECT_EQ(std::int64_t(copy.getState().fillColor), 9) << "the text takes the colour";

    // The font panel shows the first selected text.
    FUI_GlobalFontPropObservable.m_size = 10;
    // With the text alone selected, the size must go from the 10 just set back to the text's own
    // 36.
    Selection().Clear();
    Selection().AddToSelection(*static_cast<UT_Node const*>(top));
    tool->UpdateFontTab();
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_size, 36u);
    EXPECT_FALSE(FUI_GlobalFontPropObservable.m_outlineColor.isValid());
}

TEST_F(SelectToolEditTest, delete_takes_the_selected_text_with_the_lines_as_one_undo_entry)
{
    DT_TextAccess* text = context->GetCurrentTextAccess();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->CreateNewTextObject(GR_Point2d(0, 0), GR_Point2d(0, 0), true, nullptr, GR_Vector2d(0, 0)), nullptr);
    text->ManageKeyboardInput(PL_Keyboard::Key('A'), UT_String("a"));
    text->StopEditing();
    text->SetCurrentTextLayer(nullptr);
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    Select(*layer);
    ASSERT_NE(drawing->GetTopTextNode(), nullptr);
    Selection().AddToSelection(*static_cast<UT_Node const*>(drawing->GetTopTextNode()));
    // Counted after the text and the line exist, so the difference covers the deletion alone.
    const std::size_t steps = Undo().GetUndoCount();
    tool->DeleteSelection(UT_String("Delete"));
    EXPECT_EQ(drawing->GetTopTextNode(), nullptr);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete"));
    // The selection has to let go of the deleted objects, or it would refer to nodes no longer in
    // the drawing.
    EXPECT_TRUE(Selection().IsEmpty());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NE(drawing->GetTopTextNode(), nullptr);
}

TEST_F(SelectToolEditTest, copied_text_and_lines_paste_as_new_objects_in_one_step_and_are_selected)
{
    DT_TextAccess* text = context->GetCurrentTextAccess();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->CreateNewTextObject(GR_Point2d(10, 10), GR_Point2d(10, 10), true, nullptr, GR_Vector2d(0, 0)),
              nullptr);
    text->ManageKeyboardInput(PL_Keyboard::Key('A'), UT_String("a"));
    text->StopEditing();
    text->SetCurrentTextLayer(nullptr);
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    Select(*layer);
    Selection().AddToSelection(*static_cast<UT_Node const*>(drawing->GetTopTextNode()));
    ASSERT_TRUE(Selection().HasText());
    // Copy and paste go through the manager, so the clipboard record is really written and read
    // back.
    rig.Manager().copy();
    const unsigned layers = drawing->GetLayerCount();
    // The text root can be null when the drawing has no text, which counts as zero.
    auto countTexts = [&] {
        UT_Node* root = drawing->GetTextRootnode();
        return root ? root->CountImmediateChildren() : 0u;
    };
    const unsigned textsBefore = countTexts();
    // Taken after the copy, so the step counted below belongs to the paste.
    const std::size_t steps = Undo().GetUndoCount();
    rig.Manager().paste();
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("P&aste"));
    EXPECT_EQ(drawing->GetLayerCount(), layers + 1);
    EXPECT_EQ(countTexts(), textsBefore + 1);
    EXPECT_TRUE(Selection().HasText()) << "the pasted text is selected";
    // Exactly one text is selected, so the original did not stay in the selection beside its copy.
    EXPECT_EQ(Selection().GetTextLayers().size(), 1u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    EXPECT_EQ(countTexts(), textsBefore);
}

namespace select_tool_edit_tests {
// A page level "Book" whose current page holds a panel, a bubble and
// another panel, with the select tool current.
struct SelEditPageTest : ::testing::Test
{
    void SetUp() override
    {
        // This page needs three elements, so the limit of one per page is switched off. TearDown
        // erases the entry, because the configuration is shared by the whole process.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = false;
        // The style repository is a singleton; it is emptied before and after, so styles from one
        // test do not reach the next.
        GR_PageElementStyleRepository::Instance().ResetForTesting();
        auto& styles = GR_PageElementStyleRepository::Instance();
        // Two panel styles and one bubble style: a change from panelA to panelB keeps the type,
        // while a change to bubble does not.
        panelA = styles.AddStyle(new GR_PageElementStyle(GR_PageElementStyle::ePanel));
        panelB = styles.AddStyle(new GR_PageElementStyle(GR_PageElementStyle::ePanel));
        bubble = styles.AddStyle(new GR_PageElementStyle(GR_PageElementStyle::eSpeechBubble));
        CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
        AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
        scene->AddLevel(pages);
        const DopeSheetDrawingId id = pages->CreateDrawing();
        pages->InitDrawing(id);
        pages->SetCellDrawingId(id, 0);
        page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
        ASSERT_NE(page, nullptr);
        // Removes whatever the new page came with, so it holds exactly the three elements made
        // next, from bottom to top.
        page->clearPageElements();
        a = page->CreatePageElement(nullptr);
        b = page->CreatePageElement(nullptr);
        c = page->CreatePageElement(nullptr);
        a->SetStyleID(panelA, false);
        b->SetStyleID(bubble, false);
        c->SetStyleID(panelA, false);
        rig.frameworkTools = {M::eSelectTool};
        rig.Build();
        rig.SelectLevel("Book");
        rig.Manager().SelectTool(M::eSelectTool);
        tool = dynamic_cast<DT_SelectTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(tool, nullptr);
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eOnePageElementPerPage);
        GR_PageElementStyleRepository::Instance().ResetForTesting();
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    DT_DrawingSelection& Selection() { return context->GetSelection().GetPaintedZoneSelection(); }

    ToolTests::ToolRig rig;
    GR_PageObj* page = nullptr;
    GR_PageElementObj* a = nullptr;
    GR_PageElementObj* b = nullptr;
    GR_PageElementObj* c = nullptr;
    UT_Id panelA, panelB, bubble;
    DT_SelectTool* tool = nullptr;
    DT_VectorToolContext* context = nullptr;
};
} // namespace select_tool_edit_tests

TEST_F(SelEditPageTest, a_chosen_style_goes_only_to_elements_whose_style_has_its_type)
{
    for (GR_PageElementObj* element : {a, b, c})
        Selection().AddToSelection(element);
    OB_ElementStyleUpdateData chosen;
    chosen.kind = 0;
    const std::size_t steps = Undo().GetUndoCount();
    // panelB is a panel style, so a and c go from panelA to panelB, and b is left out because its
    // style is a bubble. Both changes share one undo step.
    tool->SetElementStyle(panelB, chosen);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Style"));
    EXPECT_EQ(a->GetStyleID(), panelB);
    EXPECT_EQ(b->GetStyleID(), bubble) << "a bubble is not restyled as a panel";
    EXPECT_EQ(c->GetStyleID(), panelB);

    // A notice that only shows a style applies nothing; a type no selected
    // element has executes no command.
    OB_ElementStyleUpdateData shown;
    shown.kind = 1;
    tool->SetElementStyle(bubble, shown);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    Selection().Clear();
    // Only a panel is selected now, so a bubble style matches nothing and no empty step may appear
    // in the undo list.
    Selection().AddToSelection(a);
    tool->SetElementStyle(bubble, chosen);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(a->GetStyleID(), panelB);
}

TEST_F(SelEditPageTest, the_style_panel_shows_the_topmost_selected_elements_style_and_the_pen_its_width)
{
    // UpdatePenEditor writes to the global pen, and this fixture does not replace it, so the test
    // lends it a local one.
    CPenStyle pen;
    CPenStyle* saved = GR_GlobalPenStyleObservable.m_currentPenStyle;
    GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;
    // b gets a width of its own, 11, so the pen shows which element it was filled from.
    GR_PageElmPenStyle wide = b->GetPenStyle();
    wide.SetWidth(11);
    b->GetPenStyle() = wide;
    // b is above a; c, on top, stays unselected.
    Selection().AddToSelection(a);
    Selection().AddToSelection(b);
    tool->UpdatePenEditor();
    // Put back before the checks, because the local pen goes out of scope at the end of the test
    // and the global must not point to it.
    GR_GlobalPenStyleObservable.m_currentPenStyle = saved;
    EXPECT_EQ(GR_GlobalElementStyleObservable.m_currentType, GR_PageElementStyle::eSpeechBubble);
    EXPECT_EQ(GR_GlobalElementStyleObservable.m_styleByType[GR_PageElementStyle::eSpeechBubble], bubble);
    EXPECT_EQ(pen.m_maximum, 11u);
}

TEST_F(SelEditPageTest, a_width_change_reaches_the_selected_elements_pens_as_one_set_colour_step)
{
    CPenStyle pen;
    pen.m_maximum = 9;
    Selection().AddToSelection(a);
    Selection().AddToSelection(c);
    OB_PenStyleUpdateData width;
    width.m_kind = 0;
    width.m_status = OB_PenStyleUpdateData::Status(0);
    const std::size_t steps = Undo().GetUndoCount();
    // Calls the tool directly with a local pen, so the width of 9 comes from the argument and not
    // from the global pen.
    tool->SetPenStyle(pen, width);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Colour"));
    EXPECT_EQ(a->GetPenStyle().GetWidth(), 9u);
    EXPECT_EQ(c->GetPenStyle().GetWidth(), 9u);
    // b was not selected and must keep its width.
    EXPECT_NE(b->GetPenStyle().GetWidth(), 9u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NE(a->GetPenStyle().GetWidth(), 9u);
}

TEST_F(SelEditPageTest, copied_elements_paste_with_new_ids_as_one_step_and_twice_give_distinct_elements)
{
    Selection().AddToSelection(a);
    Selection().AddToSelection(b);
    rig.Manager().copy();
    // Three elements at this point; the two pastes bring the page to five and then seven.
    const std::size_t before = page->GetPageElements().size();
    const std::size_t steps = Undo().GetUndoCount();
    rig.Manager().paste();
    ASSERT_EQ(page->GetPageElements().size(), before + 2);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("P&aste"));
    EXPECT_EQ(Selection().GetPageElements().size(), 2u) << "the pasted elements are selected";
    // The pasted elements must differ from the originals both as objects and by id; equal ids
    // would make the page's z-order ambiguous.
    for (auto const& [order, element] : Selection().GetPageElements().InZOrder())
        EXPECT_TRUE(element != a && element != b && element->GetID() != a->GetID() && element->GetID() != b->GetID());
    // The same clipboard content is pasted again, so ids have to be handed out at paste time and
    // not taken from the record.
    rig.Manager().paste();
    EXPECT_EQ(page->GetPageElements().size(), before + 4);
    // A set drops duplicates, so a size of seven means that no id in the z-order occurs twice.
    std::set<std::int64_t> ids;
    for (UT_Id const& id : page->GetZOrder())
        ids.insert(id.GetValue());
    EXPECT_EQ(ids.size(), before + 4) << "every element has its own id";
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(page->GetPageElements().size(), before);
}

TEST_F(SelectToolEditTest, a_move_of_lines_and_text_moves_both_in_one_undo_entry)
{
    DT_TextAccess* text = context->GetCurrentTextAccess();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->CreateNewTextObject(GR_Point2d(10, 10), GR_Point2d(10, 10), true, nullptr, GR_Vector2d(0, 0)),
              nullptr);
    text->ManageKeyboardInput(PL_Keyboard::Key('A'), UT_String("a"));
    text->StopEditing();
    text->SetCurrentTextLayer(nullptr);
    GR_Layer* layer = AddLayer({SelEditLine({{0, 0}, {100, 0}}, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2.0f, true))});
    Select(*layer);
    Selection().AddToSelection(*static_cast<UT_Node const*>(drawing->GetTopTextNode()));
    // Copied by value, so the start position is still there to compare with after the move and the
    // undo.
    const GR_Point2d at = drawing->GetTopTextNode()->GetTextLayer()->getLocation();
    const std::size_t steps = Undo().GetUndoCount();
    tool->ModifySelectionPermenantly(GR_Matrix2x3::CreateTranslate(GR_Vector2d(25, 5)), true);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    // The node is looked up again, since the move may have put a new one in its place.
    const GR_Point2d moved = drawing->GetTopTextNode()->GetTextLayer()->getLocation();
    EXPECT_NEAR(moved.x, at.x + 25, 1e-6);
    EXPECT_NEAR(moved.y, at.y + 5, 1e-6);
    EXPECT_TRUE(Selection().HasText()) << "the moved text stays selected";
    // The moved line may end up in another layer, so the layers are searched for a stroke whose
    // first point went from x = 0 to 25. The tolerance of 1e-3 leaves room for rounding to a
    // 1/1024 grid.
    bool shifted = false;
    for (unsigned i = 0; i < drawing->GetLayerCount(); ++i)
        if (GR_Layer* l = drawing->GetLayerAt(i))
            for (GR_VectorStroke* stroke : l->GetStrokes())
                shifted = shifted || std::abs(stroke->GetPath().GetPoint(0).x - 25) < 1e-3;
    EXPECT_TRUE(shifted) << "the line moved too";
    // One undo has to take the text back as well, which shows that its move was recorded in the
    // same step as the line's.
    ASSERT_TRUE(Undo().Undo());
    const GR_Point2d back = drawing->GetTopTextNode()->GetTextLayer()->getLocation();
    EXPECT_NEAR(back.x, at.x, 1e-6);
    EXPECT_NEAR(back.y, at.y, 1e-6);
}
