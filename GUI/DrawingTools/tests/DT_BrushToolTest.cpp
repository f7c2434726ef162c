/*
 * Tests freehand painting from the pointer gesture down to the stored layer. The fixture selects
 * the brush, a test then presses, moves and releases through the rig, and the result is read back
 * from the drawing: its layers, sampled points and undo entries. The recorder tests skip the tools
 * and feed points and pressures straight to DT_FreehandRecorder, checking the widths, box and
 * sweeps it derives from them. Flush timing and redraw mode hang on a static clock and on global
 * preferences, which the tests that change them put back.
 */
#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_FreehandRecorder.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_ShapeBuilderList.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Drawing/CPenStyle.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"

#include <QElapsedTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brush_tests {

struct BrushTest : drawing_tools_tests::DrawingToolsTest
{
    void SetUp() override
    {
        // The base set-up has to run first, since the rig's manager is used right after it. The
        // cast then proves that the selected tool really is a freehand one.
        DrawingToolsTest::SetUp();
        Select(DT_DrawingToolManager::eBrushTool);
        brush = dynamic_cast<CFreehandTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(brush, nullptr);
    }
    // The manager's tool as SetUp found it; the fixture does not delete it.
    CFreehandTool* brush = nullptr;
};

} // namespace brush_tests
using namespace brush_tests;

TEST_F(BrushTest, the_brush_is_made_only_for_the_vector_context)
{
    EXPECT_NE(dynamic_cast<CFreehandTool*>(rig.Manager().GetToolOfContext(1, DT_DrawingToolManager::eBrushTool)),
              nullptr);
    EXPECT_EQ(rig.Manager().GetToolOfContext(2, DT_DrawingToolManager::eBrushTool), nullptr);
    EXPECT_FALSE(brush->toolNeedsCoalescing());
    EXPECT_EQ(brush->GetCursor(UT_Point(0, 0)), RM_CursorManagerInterface::eCross);
}

TEST_F(BrushTest, a_straight_drag_adds_one_filled_layer_on_top_as_one_step)
{
    GR_VectorDrawingObj* drawing = Drawing();
    ASSERT_NE(drawing, nullptr);
    // Another layer below, which undo leaves alone.
    Drag(100, 300, 120, 60);
    // Counted after the first drag, so the baseline already holds that layer and undo must come
    // back to it, not to an empty drawing.
    const unsigned layers = drawing->GetLayerCount();
    const std::string before = DrawingTests::Canonical(*drawing);
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 300, 200, 200);

    ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
    GR_Layer* top = drawing->GetTopLayer();
    EXPECT_EQ(top->GetLayerType(), GR_Layer::LayerType(2));
    ASSERT_GT(top->GetStrokeCount(), 0u);
    for (GR_VectorStroke* stroke : top->GetStrokes())
        EXPECT_EQ(int(stroke->GetLineStyle().GetLineType()), 0);
    // Inside the sweep, and well outside it.
    EXPECT_TRUE(Painted(*drawing, Model(200, 200)));
    // 72 pixels off the path, far beyond the half width of the stroke.
    EXPECT_FALSE(Painted(*drawing, Model(200, 200 + 3 * 24)));
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Brush Tool"));

    // Taken before the undo, so that the redo can be compared with the whole drawing and not just
    // with its layer count.
    const std::string after = DrawingTests::Canonical(*drawing);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    EXPECT_EQ(DrawingTests::Canonical(*drawing), before) << "undo removes only that layer";
    EXPECT_FALSE(Painted(*drawing, Model(200, 200)));
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(drawing->GetLayerCount(), layers + 1);
    EXPECT_EQ(DrawingTests::Canonical(*drawing), after) << "redo restores the same drawing";
    EXPECT_TRUE(Painted(*drawing, Model(200, 200)));
}

TEST_F(BrushTest, a_click_commits_one_dot)
{
    GR_VectorDrawingObj* drawing = Drawing();
    const unsigned layers = drawing->GetLayerCount();
    // Press and release at one point with no move between: the press alone must supply the dot.
    ASSERT_TRUE(rig.Down(150, 150, 1.0f));
    ASSERT_TRUE(rig.Up(150, 150));
    ASSERT_EQ(drawing->GetLayerCount(), layers + 1);
    EXPECT_TRUE(Painted(*drawing, Model(150, 150)));
    EXPECT_FALSE(Painted(*drawing, Model(150, 190)));
}

TEST_F(BrushTest, a_stroke_into_an_empty_cell_creates_the_drawing_and_one_undo_removes_it)
{
    rig.SelectLevel("Ink", 5);
    ASSERT_EQ(rig.Manager().GetCurrentDrawing(), nullptr);
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 200, 100, 50);
    GR_VectorDrawingObj* drawing = Drawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetLayerCount(), 1u);
    // Making the drawing and adding the stroke share one entry, which carries the label of the
    // creation and not "Brush Tool". A second entry would leave an empty drawing after one undo.
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Drawing"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDrawing(), nullptr);
}

TEST_F(BrushTest, the_canvas_scale_uses_the_vectorisation_canvas_well)
{
    struct Row
    {
        int width, height;
        float sx, sy;
    };
    // Up to 2048 the expected scale is 2048 divided by the size, rounded down and held to at most
    // 3: 682 gives 3, 683 gives 2, 1025 gives 1. Above that it is one over the quotient rounded
    // up: 3000 gives 1/2, 4097 gives 1/3. Width and height scale independently, and an empty
    // rectangle takes 3.
    const Row rows[] = {{682, 10, 3, 3},       {683, 10, 2, 3},        {700, 100, 2, 3}, {1024, 10, 2, 3},
                        {1025, 10, 1, 3},      {2048, 10, 1, 3},       {3000, 10, 0.5f, 3},
                        {4097, 10, 1.0f / 3, 3}, {0, 0, 3, 3}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.width);
        // The origin is off zero on purpose. The point (110, 30) must land at 100 and 10 times the
        // scales, which shows that the origin is subtracted before scaling.
        UT_Rect rect(10, 20, 10 + row.width, 20 + row.height);
        VS_Matrix toBitmap;
        VS_Matrix fromBitmap;
        DT_BrushTool::CalculateTransformationMatrix(rect, toBitmap, fromBitmap);
        const VS_Vector corner = toBitmap.TransformVector(VS_Vector(10 + 100.0f, 20 + 10.0f, 0));
        EXPECT_NEAR(corner.x, 100 * row.sx, 1e-3);
        EXPECT_NEAR(corner.y, 10 * row.sy, 1e-3);
        const VS_Vector back = fromBitmap.TransformVector(corner);
        EXPECT_NEAR(back.x, 110, 1e-2);
        EXPECT_NEAR(back.y, 30, 1e-2);
        // The call also rewrites the rectangle it was given: moved to the origin and scaled, with
        // fractions cut off. A width of 4097 at 1/3 ends as 1365.
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, int(row.sx * float(row.width)));
        EXPECT_EQ(rect.bottom, int(row.sy * float(row.height)));
    }
}

// The recorder.

namespace {
// Logs each sweep the recorder draws.
struct Sweep
{
    GR_Point2d from, to;
    double fromSize, toSize;
};
} // namespace

TEST(FreehandRecorder, the_same_point_twice_keeps_one_sample_at_the_higher_pressure)
{
    CGraphicOps ops;
    DT_FreehandRecorder recorder;
    // Minimum width 2, maximum 10 and no tip shape. Recording points and pressures works without a
    // tip; only drawing needs one.
    recorder.SetPenAttributes(2, 10, nullptr);
    recorder.AddPoint(ops, UT_Point(10, 10), 0.25f);
    recorder.AddPoint(ops, UT_Point(10, 10), 0.75f);
    EXPECT_EQ(recorder.GetPointCount(), 1u);
    ASSERT_EQ(recorder.GetPressureMap().GetSamples().size(), 1u);
    EXPECT_FLOAT_EQ(recorder.GetPressureMap().GetSamples().front().m_pressure, 0.75f);
    // addLastPoint records nothing.
    recorder.addLastPoint(ops, UT_Point(50, 50));
    EXPECT_EQ(recorder.GetPointCount(), 1u);
}

// A drag past the path's cap: the points after it are dropped with their
// pressures, so the stroke's end keeps the pressure of its last point and
// does not take the highest of everything dropped.
TEST(FreehandRecorder, past_the_point_cap_points_and_pressures_are_dropped_together)
{
    CGraphicOps ops;
    DT_FreehandRecorder recorder;
    recorder.SetPenAttributes(2, 10, nullptr);
    const int cap = int(GR_BezierPath2d::kMaxPointCount);
    // Points run along rows of 2000, so i = 1999 gives (1999, 0) and i = 2000 gives (0, 1). No two
    // neighbours are equal, which matters because a repeated point is merged into the one before
    // and the count would fall short of the cap.
    for (int i = 0; i < cap; ++i)
        recorder.AddPoint(ops, UT_Point(i % 2000, i / 2000), 0.25f);
    ASSERT_EQ(recorder.GetPointCount(), std::size_t(cap));
    // The samples are compared with their own earlier number, so the test does not assume one
    // sample for each point.
    const std::size_t samples = recorder.GetPressureMap().GetSamples().size();
    for (int i = 0; i < 100; ++i)
        recorder.AddPoint(ops, UT_Point(5000 + i, 5000), 1.0f);
    EXPECT_EQ(recorder.GetPointCount(), std::size_t(cap));
    EXPECT_EQ(recorder.GetPressureMap().GetSamples().size(), samples);
    EXPECT_FLOAT_EQ(recorder.GetPressureMap().GetSamples().back().m_pressure, 0.25f);
    // Pressure 0.25 on widths 2 to 10 gives 2 + 0.25 * 8 = 4. Had the full pressure of the dropped
    // points leaked into the last sample, this would be 10.
    EXPECT_DOUBLE_EQ(recorder.SizeAt(recorder.GetLength()), 4.0) << "the end at its own pressure";
}

TEST(FreehandRecorder, pressures_zero_and_one_give_the_minimum_and_the_maximum)
{
    CGraphicOps ops;
    DT_FreehandRecorder recorder;
    recorder.SetPenAttributes(2, 10, nullptr);
    recorder.AddPoint(ops, UT_Point(0, 0), 0.0f);
    recorder.AddPoint(ops, UT_Point(0, 0), 0.0f);
    recorder.AddPoint(ops, UT_Point(100, 0), 1.0f);
    EXPECT_DOUBLE_EQ(recorder.SizeAt(0), 2);
    EXPECT_DOUBLE_EQ(recorder.SizeAt(recorder.GetLength()), 10);
    // With minimum and maximum equal, the pressure has no range to act on and the width stays at
    // 6.
    DT_FreehandRecorder flat;
    flat.SetPenAttributes(6, 6, nullptr);
    flat.AddPoint(ops, UT_Point(0, 0), 0.1f);
    flat.AddPoint(ops, UT_Point(40, 0), 0.9f);
    EXPECT_DOUBLE_EQ(flat.SizeAt(0), 6);
    EXPECT_DOUBLE_EQ(flat.SizeAt(flat.GetLength()), 6);
}

TEST(FreehandRecorder, a_one_point_stroke_is_a_dot_boxed_by_the_widest_tip)
{
    CGraphicOps ops;
    DT_FreehandRecorder recorder;
    recorder.SetPenAttributes(2, 10, nullptr);
    recorder.AddPoint(ops, UT_Point(50, 60), 1.0f);
    const UT_Rect box = recorder.GetDeviceBBox(ops);
    // The widest tip is allowed for in full on each side of the point, not halved, with 2 device
    // units more, rounded up to a whole number.
    const int margin = int(std::ceil(ops.ModelToDevice(10.0) + 2));
    GR_Point2d device;
    GR_Point2d model;
    // The expected centre goes from device to model and back, as recorded points are held in model
    // space. The edges are floored and ceiled, so even a tiny rounding difference against a plain
    // 50 or 60 could move one by a whole pixel.
    ops.DeviceToModel(UT_Point(50, 60), model);
    ops.ModelToDevice(model, device);
    EXPECT_EQ(box.left, int(std::floor(device.x - margin)));
    EXPECT_EQ(box.right, int(std::ceil(device.x + margin)));
    EXPECT_EQ(box.top, int(std::floor(device.y - margin)));
    EXPECT_EQ(box.bottom, int(std::ceil(device.y + margin)));
}

TEST(FreehandRecorder, the_last_segment_and_the_one_before_are_drawn_with_a_real_tip)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    // Drawing through these ops now lands in the recording canvas, where the number of primitives
    // stands for the amount of sweeping done.
    ops.RendPart()->SetVisualCanvas(&canvas);
    DT_FreehandRecorder recorder;
    recorder.SetPenAttributes(2, 10, GR_ShapeBuilderList::Instance().GetShape(CPenStyle::PenStyleEnum(0)));
    recorder.AddPoint(ops, UT_Point(0, 0), 0.5f);
    recorder.DrawLastSegment(ops);
    const std::size_t dot = canvas.primitives.size();
    EXPECT_GT(dot, 0u);
    recorder.AddPoint(ops, UT_Point(20, 0), 0.5f);
    recorder.AddPoint(ops, UT_Point(40, 0), 0.5f);
    // Cleared before each draw, so that every count belongs to a single call.
    canvas.primitives.clear();
    recorder.DrawLastSegment(ops);
    const std::size_t two = canvas.primitives.size();
    canvas.primitives.clear();
    recorder.Draw(ops);
    // Two sweeps now, as many as the whole stroke of two segments takes.
    EXPECT_EQ(two, canvas.primitives.size());
    EXPECT_GT(two, dot);
    // Without a shape nothing is drawn.
    DT_FreehandRecorder bare;
    bare.AddPoint(ops, UT_Point(0, 0), 1.0f);
    canvas.primitives.clear();
    bare.Draw(ops);
    EXPECT_TRUE(canvas.primitives.empty());
}

namespace brush_tests {
// How far the painted area reaches above a point of the drag, in model
// units, probed every half unit.
double PaintedReach(BrushTest& test, GR_VectorDrawingObj const& drawing, int x, int y)
{
    // Stays 0 if the starting point itself is not painted.
    double reach = 0;
    // Walks up one pixel at a time and stops at the first unpainted point, so paint beyond a gap
    // does not count. The walk ends after 60 pixels, which also limits the widths this can
    // measure.
    for (int dy = 0; dy <= 60; ++dy) {
        if (!test.Painted(drawing, test.Model(x, y - dy)))
            break;
        reach = std::fabs(test.Model(x, y - dy).y - test.Model(x, y).y);
    }
    return reach;
}
} // namespace brush_tests

TEST_F(BrushTest, a_pressure_ramp_widens_the_stroke_from_the_minimum_to_the_maximum)
{
    CPenStyle& pen = rig.Manager().GetCurrentContext()->GetPenStyle();
    brush->SetToolContext();
    ASSERT_TRUE(rig.Down(100, 200, 0.0f));
    std::vector<UT_Point> points;
    std::vector<float> pressures;
    const int samples = 200;
    // One sample per pixel from x = 101 to 300, with the pressure rising in step: x = 110 is i =
    // 10 at 5 %, x = 290 is i = 190 at 95 %. The two probes below rely on this.
    for (int i = 1; i <= samples; ++i) {
        points.emplace_back(100 + 200 * i / samples, 200);
        pressures.push_back(float(i) / samples);
    }
    // All samples go in one message. The two arrays run in parallel, point i with pressure i, and
    // share the one count, so they must have the same length.
    rig.Manager().HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(int(Qt::LeftButton)), points.data(),
                                    pressures.data(), int(points.size()), rig.view.GetWindow());
    ASSERT_TRUE(rig.Up(300, 200));
    GR_VectorDrawingObj& drawing = *Drawing();
    const double early = PaintedReach(*this, drawing, 110, 200);
    const double late = PaintedReach(*this, drawing, 290, 200);
    // The pen's widths reach that far on each side of the path.
    const double minimum = double(pen.GetEffectiveMinimum());
    const double maximum = double(pen.m_maximum);
    ASSERT_LT(minimum, maximum);
    // The allowance of one model unit is two steps of the half-unit probe.
    EXPECT_NEAR(early, minimum + 0.05 * (maximum - minimum), 1.0) << "near the minimum at 5 %";
    EXPECT_NEAR(late, minimum + 0.95 * (maximum - minimum), 1.0) << "near the maximum at 95 %";
}

TEST_F(BrushTest, live_strokes_reach_the_screen_at_most_every_35_ms)
{
    // Counts the finished draws that the recording surface logged since its list was last cleared.
    auto flushes = [&] {
        int n = 0;
        for (std::string const& call : rig.view.surface.calls)
            n += call == "EndDraw 1" ? 1 : 0;
        return n;
    };
    // The test's clock: every check holds however busy the machine is.
    qint64 now = 1000;
    DT_BrushTool::SetClock([&now] { return now; });
    // The clock is static and the lambda refers to a local variable, so it must be taken out
    // before that variable dies. A destructor does this even when a failed assertion leaves the
    // test early, and being declared after the variable it runs first.
    struct Restore
    {
        ~Restore() { DT_BrushTool::SetClock(nullptr); }
    } restore;
    ASSERT_TRUE(rig.Down(100, 200));
    // Whatever the press itself drew is dropped, so that only flushes caused by moves are counted.
    rig.view.surface.calls.clear();
    // Moves in quick succession: the first flush waits for 35 ms after the
    // press, then none come within 35 ms of another.
    for (int i = 0; i < 5; ++i) {
        // Five moves of 5 ms each end 25 ms after the press.
        now += 5;
        ASSERT_TRUE(rig.Move({{102 + i, 200}}));
    }
    EXPECT_EQ(flushes(), 0) << "25 ms after the press";
    now += 11;
    ASSERT_TRUE(rig.Move({{120, 200}}));
    EXPECT_EQ(flushes(), 1) << "36 ms after the press, a move flushes";
    // Exactly 35 ms is still too soon: the limit has to be exceeded, as the extra millisecond
    // below shows.
    now += 35;
    ASSERT_TRUE(rig.Move({{121, 200}}));
    EXPECT_EQ(flushes(), 1) << "and one 35 ms after that does not";
    now += 1;
    ASSERT_TRUE(rig.Move({{122, 200}}));
    EXPECT_EQ(flushes(), 2) << "36 ms after it, one does";
    ASSERT_TRUE(rig.Up(122, 200));
}

TEST_F(BrushTest, the_full_redraw_mode_needs_full_scene_anti_aliasing_and_the_opengl_renderer)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    ASSERT_NE(preferences, nullptr);
    // The preferences are one shared object, so both settings are remembered here and restored
    // after the loop.
    const bool fsaa = preferences->openGLFSAA;
    const int renderer = preferences->RendererType();
    const struct
    {
        bool fsaa;
        int renderer;
        // Full redraw needs both conditions at once: renderer 14 without anti-aliasing fails, and
        // so does anti-aliasing with renderer 13.
        bool full;
    } rows[] = {{true, 14, true}, {false, 14, false}, {true, 13, false}, {false, 0, false}};
    for (auto const& row : rows) {
        preferences->openGLFSAA = row.fsaa;
        preferences->SetRendererType(row.renderer);
        EXPECT_EQ(DT_BrushTool::FullRedrawMode(), row.full) << row.fsaa << " " << row.renderer;
    }
    preferences->openGLFSAA = fsaa;
    preferences->SetRendererType(renderer);
}

TEST_F(BrushTest, past_the_level_end_with_neither_sheet_nor_view_focused_the_exposure_grows_in_the_same_step)
{
    struct Row
    {
        const char* name;
        bool xsheetFocus;
        bool extended;
    };
    // Both rows leave the drawing view unfocused, so the focus of the exposure sheet alone decides
    // whether the earlier drawing is held.
    const Row rows[] = {{"neither focused", false, true}, {"exposure sheet focused", true, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        rig.app.drawingFocus = false;
        rig.app.xsheetFocus = row.xsheetFocus;
        // "Ink" holds A and B at frames 0 and 1.
        rig.SelectLevel("Ink", 6);
        AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->LastFrame(), 1);
        const std::size_t entries = Undo().GetUndoCount();
        Drag(100, 200, 100, 50);
        ASSERT_NE(Drawing(), nullptr);
        // Frame 6 is the last one in both rows, because the new drawing sits there. The rows
        // differ only in frames 2 to 5, which is why frame 4 is looked at next.
        EXPECT_EQ(level->LastFrame(), 6);
        ASSERT_EQ(Undo().GetUndoCount(), entries + 1) << "one entry";
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Drawing"));
        rig.SelectLevel("Ink", 4);
        EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDrawing() != nullptr, row.extended)
            << "the frames between hold the last drawing only when extended";
        // This also returns the level to frames 0 and 1, which the next row asserts at its start.
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(level->LastFrame(), 1) << "undo takes both back";
        rig.app.xsheetFocus = false;
        rig.app.drawingFocus = true;
    }
}

TEST_F(BrushTest, a_pen_without_a_tip_draws_nothing_and_leaves_no_entry)
{
    // Guards the premise: if 42 ever gained a shape, the rest of the test would prove nothing.
    ASSERT_EQ(GR_ShapeBuilderList::Instance().GetShape(CPenStyle::PenStyleEnum(42)), nullptr);
    rig.Manager().GetCurrentContext()->GetPenStyle().m_shape = CPenStyle::PenStyleEnum(42);
    // SetUp selected the brush before the pen was changed, so the context is set again ahead of
    // the drag.
    brush->SetToolContext();
    GR_VectorDrawingObj* drawing = Drawing();
    const unsigned layers = drawing->GetLayerCount();
    const std::size_t entries = Undo().GetUndoCount();
    Drag(100, 300, 200, 100);
    EXPECT_EQ(drawing->GetLayerCount(), layers);
    EXPECT_EQ(Undo().GetUndoCount(), entries);
    EXPECT_FALSE(Painted(*drawing, Model(200, 200)));
}

TEST_F(BrushTest, a_selection_is_flushed_before_the_stroke_is_added)
{
    // The first stroke only supplies something to select.
    Drag(100, 300, 200, 100);
    auto* vector = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
    ASSERT_NE(vector, nullptr);
    GR_Layer* first = Drawing()->GetTopLayer();
    // The topology is brought up to date before the layer goes into the painted-zone selection.
    first->UpdateTopology();
    vector->GetSelection().GetPaintedZoneSelection().AddToSelection(*first);
    ASSERT_FALSE(vector->GetSelection().Empty());
    // 80 pixels away from the selected stroke, so the selection must go even though the new stroke
    // does not touch it.
    Drag(100, 300, 120, 100);
    EXPECT_TRUE(vector->GetSelection().Empty());
    EXPECT_FALSE(vector->GetSelection().HasBackup()) << "flushed, not backed up";
    EXPECT_TRUE(Painted(*Drawing(), Model(200, 120)));
}

TEST_F(BrushTest, a_stroke_looping_across_itself_keeps_its_loop)
{
    // A circle of 100 pixels around (200, 200), drawn on past its start so
    // that the stroke crosses itself.
    ASSERT_TRUE(rig.Down(200, 300));
    std::vector<UT_Point> points;
    std::vector<float> pressures;
    const double pi = 3.14159265358979323846;
    for (int i = 1; i <= 240; ++i) {
        // Starts at a quarter turn, which is the pressed point (200, 300), and runs 1.15 turns.
        // The last 54 degrees go over the start again and end near (119, 259). The 240 samples lie
        // about 3 pixels apart.
        const double a = pi / 2 + 2 * pi * 1.15 * i / 240;
        points.emplace_back(int(std::lround(200 + 100 * std::cos(a))), int(std::lround(200 + 100 * std::sin(a))));
        pressures.push_back(1.0f);
    }
    rig.Manager().HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(int(Qt::LeftButton)), points.data(),
                                    pressures.data(), int(points.size()), rig.view.GetWindow());
    ASSERT_TRUE(rig.Up(points.back().x, points.back().y));
    GR_Layer* layer = Drawing()->GetTopLayer();
    layer->UpdateTopology();
    // Gives -1 both when no zone contains the point and when the zone has no inside colour; the
    // check of the hole has to tell these two apart.
    auto colourAt = [&](int x, int y) {
        GR_Contour* zone = layer->FindContainingContour(Model(x, y));
        return zone && zone->GetInsideColor() ? int(zone->GetInsideColor()->GetColorID().GetValue()) : -1;
    };
    EXPECT_EQ(colourAt(300, 200), int(ink.GetValue())) << "on the ring";
    EXPECT_EQ(colourAt(200, 100), int(ink.GetValue())) << "on the ring";
    // Looked up by itself first: without a zone here the -1 below would also pass, although the
    // loop had been lost.
    GR_Contour* hole = layer->FindContainingContour(Model(200, 200));
    ASSERT_NE(hole, nullptr) << "the zone inside the loop exists";
    EXPECT_EQ(colourAt(200, 200), -1) << "and is not painted";
}
