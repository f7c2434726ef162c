// The stroke display: which joints it marks and how it draws them, and how
// the drawing-tool manager keeps it.
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ShowStroke.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace show_stroke_tests {

// Strokes drawn with a visible line: an unpainted stroke without one is
// cleaned away by the batch.
GR_StrokeData Lined(GR_StrokeData data)
{
    // The stroke arrives by value, so the style goes onto a copy and the caller's stroke keeps its
    // own.
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.0f, true));
    return data;
}
// Hides the shared helper of the same name behind one that adds the line, so the tests below
// cannot forget it.
GR_StrokeData Polyline(std::initializer_list<GR_Point2d> points)
{
    return Lined(drawing_test::Polyline(points));
}
GR_StrokeData Square(double x, double y, double size)
{
    return Lined(drawing_test::Square(x, y, size));
}

// Sends drawing to a recording canvas, so a test can count primitives by colour without looking at
// pixels. The tests build a DT_ShowStroke from a drawing, then read its collected points and paths
// or draw it through ops.
struct ShowStrokeTest : ::testing::Test
{
    ShowStrokeTest()
    {
        // The ops object is given the canvas and the renderer here by pointer; both are needed
        // before a display can be drawn through it.
        ops.RendPart()->SetVisualCanvas(&canvas);
        ops.RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
        ops.SetWindowCoord(UT_Rect{0, 0, 200, 200});
    }
    ~ShowStrokeTest() override
    {
        // Undoes the constructor in reverse, renderer first and canvas second, so ops holds
        // neither while the members are being destroyed.
        ops.RendPart()->SetAdaptor(nullptr);
        ops.RendPart()->SetVisualCanvas(nullptr);
    }
    // Strokes put in through a batch, so that paint is resolved as a tool
    // leaves it.
    // A new top layer of the strokes.
    void Draw(std::vector<GR_StrokeData> const& strokes) { Draw(drawing, strokes); }
    // Puts the strokes in one new layer, so two calls give two layers. The ASSERT inside only
    // leaves this function: after a failure the calling test goes on.
    void Draw(GR_VectorDrawingObj& into, std::vector<GR_StrokeData> const& strokes)
    {
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(&into);
        std::vector<GR_StrokeData*> data;
        // The layer call wants pointers to strokes it may change, while the caller's vector is
        // const, so each stroke is copied to the heap.
        for (GR_StrokeData const& s : strokes)
            data.push_back(new GR_StrokeData(s));
        ASSERT_NE(access.CreateLayerAbove(data, GR_Layer::eOrdinary, nullptr), nullptr);
    }
    // "end" or "junction" per marked point, "(painted)" for a point whose
    // every side is painted.
    std::vector<std::string> Points(DT_ShowStroke const& display) const
    {
        // In the marked point, third tells a junction from a free end and second says whether it
        // is painted. With both set the text is "junction (painted)".
        std::vector<std::string> out;
        for (DT_ShowStroke::InterestPoint const& p : display.GetInterestPoints())
            out.push_back(std::string(p.third ? "junction" : "end") + (p.second ? " (painted)" : ""));
        return out;
    }
    // How many primitives of a colour were drawn.
    int Drawn(VS_RGBA colour) const
    {
        // Only the first colour of a primitive is compared, and primitives without colours are
        // passed over before front() is read. The log is cumulative, so a count covers every draw
        // since the last ClearLogs.
        int count = 0;
        for (RecordingCanvas::Primitive const& p : canvas.primitives)
            if (!p.colors.empty() && RecordingCanvas::Format(p.colors.front()) == RecordingCanvas::Format(colour))
                ++count;
        return count;
    }
    // Declared before ops, so it is destroyed after it and the pointer held there does not outlive
    // its target.
    RecordingCanvas canvas;
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
};

// The colours that the drawing tests count: blue for stroke paths, and the two fills for markers.
// Each fill has half the strength of its marker's outline, 128 against 255 for red and 64 against
// 128 for green, so fill and outline can be counted apart.
const VS_RGBA kBlue(64, 128, 255, 255);
const VS_RGBA kFreeEndFill(128, 0, 0, 255);
const VS_RGBA kJunctionFill(0, 64, 0, 255);

} // namespace show_stroke_tests
using namespace show_stroke_tests;

TEST_F(ShowStrokeTest, joints_are_marked_by_how_many_ends_meet_there)
{
    // One end at a place makes a free end, two make a plain continuation without a mark, and three
    // make a junction. In the last case the ends meeting at (60, 0) cancel out, which leaves (0,
    // 0) and (60, 60).
    struct Case
    {
        const char* name;
        std::vector<GR_StrokeData> strokes;
        std::vector<std::string> points;
    };
    const Case cases[] = {
        {"an open stroke has two free ends", {Polyline({{0, 0}, {50, 0}, {50, 40}})}, {"end", "end"}},
        {"a closed loop has none", {Square(0, 0, 50)}, {}},
        {"three strokes meeting make one junction",
         {Polyline({{0, 0}, {60, 0}}), Polyline({{0, 0}, {0, 60}}), Polyline({{0, 0}, {-40, -40}})},
         {"end", "end", "junction", "end"}},
        {"two strokes joined end to end are one continuation",
         {Polyline({{0, 0}, {60, 0}}), Polyline({{60, 0}, {60, 60}})},
         {"end", "end"}},
    };
    for (Case const& c : cases) {
        // Each case gets a drawing of its own; in a shared one the strokes of earlier cases would
        // meet those of later ones and change the counts.
        GR_VectorDrawingObj fresh;
        Draw(fresh, c.strokes);
        DT_ShowStroke display;
        display.Build(ops, &fresh);
        std::vector<std::string> points = Points(display);
        std::vector<std::string> expected = c.points;
        // The order in which joints are collected is not part of the rule, so both lists are
        // sorted before they are compared.
        std::sort(points.begin(), points.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(points, expected) << c.name;
        // Paths are counted per stroke even where two strokes continue each other: joining affects
        // the marks, not the number of paths.
        EXPECT_EQ(display.GetStrokePaths().size(), c.strokes.size()) << c.name;
    }
}

TEST_F(ShowStrokeTest, ends_meeting_across_layers_are_joined_first)
{
    // Two separate calls, so that the strokes touching at (60, 0) lie on different layers.
    Draw({Polyline({{0, 0}, {60, 0}})});
    Draw({Polyline({{60, 0}, {60, 60}})});
    ASSERT_EQ(drawing.GetLayerCount(), 2u);
    DT_ShowStroke display;
    display.Build(ops, &drawing);
    // Only (0, 0) and (60, 60) remain. If each layer were judged alone, (60, 0) would be marked as
    // well, once per layer, giving four ends.
    EXPECT_EQ(Points(display), (std::vector<std::string>{"end", "end"}));
    EXPECT_EQ(display.GetStrokePaths().size(), 2u);
    // The drawing itself is left as it was.
    EXPECT_EQ(drawing.GetLayerCount(), 2u);
}

TEST_F(ShowStrokeTest, the_manager_marks_only_unpainted_joints_but_draws_every_stroke)
{
    // A painted square holding a dangling Y: its three free ends and its
    // junction lie inside the paint.
    GR_StrokeData frame = Square(-100, -100, 200);
    // Only the first colour is set, so the square has paint on one side. The strokes of the Y have
    // it on both, and that difference decides below which paths are dropped.
    frame.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(5)));
    Draw({frame, Polyline({{0, 0}, {60, 0}}), Polyline({{0, 0}, {0, 60}}), Polyline({{0, 0}, {-40, -40}})});
    DT_ShowStroke display;
    display.Build(ops, &drawing);
    std::vector<std::string> points = Points(display);
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points,
              (std::vector<std::string>{"end (painted)", "end (painted)", "end (painted)", "junction (painted)"}));
    const std::size_t strokes = display.GetStrokePaths().size();
    ASSERT_GE(strokes, 4u);

    // The manager's arguments: every path, no painted joint.
    display.Draw(ops, true, false);
    EXPECT_EQ(Drawn(kFreeEndFill), 0);
    EXPECT_EQ(Drawn(kJunctionFill), 0);
    const int everyPath = Drawn(kBlue);
    // A lower bound, because one path may take more than one primitive.
    EXPECT_GE(everyPath, int(strokes));

    // Without all paths only the frame, painted on one side, is drawn.
    canvas.ClearLogs();
    // With the flags turned round, the log has to be emptied first or the earlier paths would be
    // counted again. Now the three painted ends and the painted junction get their markers, while
    // fewer blue primitives appear than before.
    display.Draw(ops, false, true);
    EXPECT_LT(Drawn(kBlue), everyPath);
    EXPECT_GT(Drawn(kBlue), 0);
    EXPECT_EQ(Drawn(kFreeEndFill), 3);
    EXPECT_EQ(Drawn(kJunctionFill), 1);
}

TEST_F(ShowStrokeTest, free_ends_are_red_and_junctions_green_three_pixel_squares)
{
    Draw({Polyline({{0, 0}, {60, 0}}), Polyline({{0, 0}, {0, 60}}), Polyline({{0, 0}, {-40, -40}})});
    DT_ShowStroke display;
    display.Build(ops, &drawing);
    // There is no paint in this drawing, so switching painted joints off hides nothing.
    display.Draw(ops, true, false);
    // Every marker shows up under two colours, its fill and its outline, so both counts agree:
    // three and three for the ends, one and one for the junction.
    EXPECT_EQ(Drawn(kFreeEndFill), 3);
    EXPECT_EQ(Drawn(VS_RGBA(255, 0, 0, 255)), 3);
    EXPECT_EQ(Drawn(kJunctionFill), 1);
    EXPECT_EQ(Drawn(VS_RGBA(0, 128, 0, 255)), 1);
}

TEST(DT_ShowStroke, nothing_is_collected_without_a_vector_drawing)
{
    CGraphicOps ops;
    DT_ShowStroke display;
    // Null is an accepted drawing: both lists come out empty, and Shows(nullptr) still answers
    // true.
    display.Build(ops, nullptr);
    EXPECT_TRUE(display.GetInterestPoints().empty());
    EXPECT_TRUE(display.GetStrokePaths().empty());
    EXPECT_TRUE(display.Shows(nullptr));
}

// Runs the display through the manager on a full rig. The current drawing starts with one open
// stroke, so a display built from it has one path and two free ends.
struct ManagerDisplayTest : ::testing::Test
{
    void SetUp() override
    {
        rig.Build();
        rig.view.ops.RendPart()->SetVisualCanvas(&rig.view.surface);
        rig.view.ops.RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the
        // drawing without checking it again.
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        GR_DrawingAccess access(&rig.view.ops);
        access.SetCurrentDrawing(drawing);
        // The insertion is wrapped in a batch, which is closed before any display is built.
        access.BeginOperations(1);
        access.Insert(Polyline({{0, 0}, {50, 0}}), drawing->GetTopLayer());
        access.EndOperations(true);
    }
    void TearDown() override
    {
        rig.view.ops.RendPart()->SetAdaptor(nullptr);
        rig.view.ops.RendPart()->SetVisualCanvas(nullptr);
    }
    ToolTests::ToolRig rig;
    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(ManagerDisplayTest, the_display_is_built_once_and_dropped_by_a_cell_or_scene_change)
{
    DT_DrawingToolManager& manager = rig.Manager();
    // Drawing the overlay is also what creates the display. While the setting is off, nothing is
    // built and the getter stays null.
    manager.DrawDrawingOverlay(rig.view.ops);
    EXPECT_EQ(manager.GetStrokeDisplay(), nullptr) << "show strokes is off";

    manager.GrabToolSettings().m_showStrokes = true;
    manager.DrawDrawingOverlay(rig.view.ops);
    DT_ShowStroke* first = manager.GetStrokeDisplay();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInterestPoints().size(), 2u);
    manager.DrawDrawingOverlay(rig.view.ops);
    // The same pointer as before: a second draw with nothing changed reuses the display instead of
    // collecting the strokes again.
    EXPECT_EQ(manager.GetStrokeDisplay(), first);

    // A move of the cell iterator only drops the display. It is rebuilt by the next overlay draw,
    // not by the notification.
    manager.OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::eTransitionPlaybackStep));
    EXPECT_EQ(manager.GetStrokeDisplay(), nullptr);
    manager.DrawDrawingOverlay(rig.view.ops);
    ASSERT_NE(manager.GetStrokeDisplay(), nullptr);

    AS_DopeSheetUpdateData sceneChange;
    // Scene notifications are told apart by kind: 6 leaves the display in place, 2 drops it.
    sceneChange.kind = AS_DopeSheetUpdateData::enNotifKind(6);
    manager.OnUpdateDopeSheetObj(sceneChange);
    EXPECT_NE(manager.GetStrokeDisplay(), nullptr) << "kind 6 changes nothing";
    sceneChange.kind = AS_DopeSheetUpdateData::enNotifKind(2);
    manager.OnUpdateDopeSheetObj(sceneChange);
    EXPECT_EQ(manager.GetStrokeDisplay(), nullptr);
}

TEST_F(ManagerDisplayTest, an_edit_of_the_drawing_shows_on_the_next_draw)
{
    DT_DrawingToolManager& manager = rig.Manager();
    manager.GrabToolSettings().m_showStrokes = true;
    manager.DrawDrawingOverlay(rig.view.ops);
    ASSERT_NE(manager.GetStrokeDisplay(), nullptr);
    // Sizes are kept instead of the display's pointer, because the draw after the edit may put
    // another display in its place.
    const std::size_t paths = manager.GetStrokeDisplay()->GetStrokePaths().size();
    const std::size_t points = manager.GetStrokeDisplay()->GetInterestPoints().size();
    GR_DrawingAccess access(&rig.view.ops);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(1);
    // The new stroke lies at y = 100 and touches nothing, so it adds exactly one path and two free
    // ends.
    access.Insert(Polyline({{0, 100}, {50, 100}}), drawing->GetTopLayer());
    access.EndOperations(true);
    // The test sends no notification in between; the draw itself must pick up that the drawing has
    // changed.
    manager.DrawDrawingOverlay(rig.view.ops);
    ASSERT_NE(manager.GetStrokeDisplay(), nullptr);
    EXPECT_EQ(manager.GetStrokeDisplay()->GetStrokePaths().size(), paths + 1);
    EXPECT_EQ(manager.GetStrokeDisplay()->GetInterestPoints().size(), points + 2);
}

TEST_F(ManagerDisplayTest, on_a_page_the_display_shows_the_current_panels_current_layer)
{
    // These flags are static and shared by the whole process, so they are set before the page is
    // built, not left to whatever value they had.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = false;
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCurrentPageElementFallback] = false;
    CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
    scene->AddLevel(pages);
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    // The drawing must sit in a cell of the level before the level is selected below, since the
    // current drawing is found through the current cell.
    pages->SetCellDrawingId(id, 0);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    GR_PageElementObj* panel = page->CreatePageElement(nullptr);
    ASSERT_NE(panel, nullptr);
    rig.SelectLevel("Book");
    // The panel exists but is deliberately not current, so the null answer comes from the missing
    // choice and not from an empty page.
    page->SetCurrentPageElement(nullptr);
    EXPECT_EQ(DT_ShowStroke::CurrentDrawing(), nullptr) << "a page without a current panel shows nothing";

    page->SetCurrentPageElement(panel);
    GR_VectorDrawingObj* layer = panel->GetLayerDrawing(panel->GetCurrentLayerIndex());
    ASSERT_NE(layer, nullptr);
    // The lookup goes from the page to its current panel and on to that panel's current layer, and
    // gives that very drawing, not a copy.
    EXPECT_EQ(DT_ShowStroke::CurrentDrawing(), layer);
    GR_DrawingAccess access(&rig.view.ops);
    access.SetCurrentDrawing(layer);
    // One open stroke, so the display built through the manager must report one path and two ends.
    std::vector<GR_StrokeData*> strokes{new GR_StrokeData(Polyline({{0, 0}, {30, 0}}))};
    ASSERT_NE(access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr), nullptr);
    rig.Manager().GrabToolSettings().m_showStrokes = true;
    rig.Manager().DrawDrawingOverlay(rig.view.ops);
    ASSERT_NE(rig.Manager().GetStrokeDisplay(), nullptr);
    EXPECT_EQ(rig.Manager().GetStrokeDisplay()->GetStrokePaths().size(), 1u);
    EXPECT_EQ(rig.Manager().GetStrokeDisplay()->GetInterestPoints().size(), 2u);
}
