// Painting with the program's own tools: brush loops drawn on the drawing
// view, then the paint tool from the Tools menu clicked inside them; the
// zone's colour in the drawing and on the screen, the gap setting, undo,
// and the fill kept when the project is saved and opened again.
#include "GUI/Application/tests/Shell/ShellDrawingView.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/DrawingTools/DT_CloseGapTool.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/DrawingTools/DT_PaintTool.h"
#include "GUI/DrawingTools/DT_PaintUnpaintedTool.h"
#include "GUI/DrawingTools/DT_PolylineTool.h"
#include "GUI/DrawingTools/PenStyleCommand.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Tools/ToolRig.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/DB_FileIO.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFileInfo>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace drawing_paint_shell {

using shell_view::Mouse;
using shell_view::Shown;
using shell_view::Differing;

// Takes the drawing as an argument, so that one which is not shown in the view can be compared
// too, as the locked drawing is further down.
std::string StoredBytes(GR_VectorDrawingObj& drawing)
{
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        drawing.Store(store);
    }
    return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
}

// The tests draw outlines with one colour, change the current colour and click inside with a tool.
// ZoneColour then asks the drawing which colour the zone at a pixel carries, PenColour asks the
// tool context for the current one, and Shown gives the pixels on the screen. Checking both the
// drawing and the picture catches a fill that is stored but not drawn, and the reverse.
class DrawingPaintShellTest : public ShellDrawingViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDrawingView(320, 240));
        // The view lays itself out at its first paint.
        Shown(canvas);
    }
    void TearDown() override
    {
        // No editor refresh stays pending for the tests after these.
        App()->RefreshAllEditorsDelayed();
        ShellDrawingViewTest::TearDown();
    }
    // A brush drag round a circle, from angle `from` to angle `to` degrees.
    void Loop(QPoint centre, int radius, double from, double to)
    {
        auto at = [&](double degrees) {
            const double a = degrees * M_PI / 180.0;
            return centre + QPoint(int(std::lround(radius * std::cos(a))), int(std::lround(radius * std::sin(a))));
        };
        Mouse(canvas, QEvent::MouseButtonPress, at(from), Qt::LeftButton);
        // The span need not be a multiple of 5, so the exact end gets a move of its own after the
        // loop. From 3 to 357 the moves come at 8, 13 and so on to 353, and then at 357.
        for (double d = from + 5; d < to; d += 5)
            Mouse(canvas, QEvent::MouseMove, at(d), Qt::LeftButton);
        Mouse(canvas, QEvent::MouseMove, at(to), Qt::LeftButton);
        Mouse(canvas, QEvent::MouseButtonRelease, at(to), Qt::NoButton);
    }
    void Click(QPoint at)
    {
        Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    GR_VectorDrawingObj* Drawing() { return dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()); }
    // Uses the view's present mapping, so the result holds for the drawing even after the view is
    // gone, while a stored pixel position would not.
    GR_Point2d Model(QPoint at)
    {
        GR_Point2d model;
        drawing->GetCurrentContext()->GetGrOps()->DeviceToModel(UT_Point(at.x(), at.y()), model);
        return model;
    }
    // The colour id of the painted zone at the device point; -1 for none.
    std::int64_t ZoneColour(QPoint at)
    {
        // The result is -1 when there is no vector drawing, when no contour contains the point,
        // and when the contour has no inside colour. A test that expects -1 therefore cannot tell
        // these apart, which is why the tests first make sure that the drawing exists or that the
        // zone was painted.
        GR_VectorDrawingObj* vector = Drawing();
        GR_Contour* zone = vector ? vector->FindContainingContour(Model(at)) : nullptr;
        UT_SharedPtr<GR_Color> colour = zone ? zone->GetInsideColor() : UT_SharedPtr<GR_Color>();
        return colour ? colour->GetColorID().GetValue() : -1;
    }
    // Read at the moment of the call, so it changes with the current colour. A test that switches
    // colour or closes the project keeps the value in a variable instead.
    std::int64_t PenColour() const { return drawing->GetCurrentContext()->GetPenStyle().m_colorId.GetValue(); }

    // Gathers the message boxes for the whole test, so a single check at the end covers every step
    // before it. A test that expects a box clears the list afterwards.
    ShellBoxes boxes;
};

} // namespace drawing_paint_shell
using namespace drawing_paint_shell;

TEST_F(DrawingPaintShellTest, paint_fills_a_closed_loop_and_closes_a_small_gap_only_when_asked)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint closed(canvas->width() / 4, canvas->height() / 2);
    const QPoint gapped(canvas->width() * 3 / 4, canvas->height() / 2);
    // At most an eighth of the width, with the centres at one and three quarters, so the loops
    // cannot meet. In a view of 320 by 240 the radius is 40, and the loops span 40 to 120 and 200
    // to 280.
    const int radius = std::min(canvas->width() / 8, canvas->height() / 4);
    Loop(closed, radius, 0, 380);
    // Stops one degree short of a full turn. At a radius of 40 the drag ends at the centre plus
    // (40, -1), a single pixel from its start at (40, 0), and the zone still has to count as open
    // while gap closing is off.
    Loop(gapped, radius, 0, 359);
    ASSERT_NE(Drawing(), nullptr);

    // A green, then the paint tool from the Tools menu.
    App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
    // Gap closing is set outright, so the result does not depend on the setting that happens to be
    // in force.
    Trigger("autoGapDisabled");
    Trigger("paintTool");
    ASSERT_NE(dynamic_cast<DT_PaintTool*>(drawing->GetDrawingTool()), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    // Counted after both loops are drawn, so the differences below are paint clicks alone.
    const std::size_t steps = undo.GetUndoCount();
    const QImage bare = Shown(canvas);
    EXPECT_EQ(ZoneColour(closed), -1);

    Click(closed);
    EXPECT_EQ(ZoneColour(closed), PenColour()) << "the loop's inside carries the current colour";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Paint Tool"));
    const QImage painted = Shown(canvas);
    const QRgb shown = painted.pixel(closed);
    // The bounds leave some room around the green (20, 200, 40) but shut out the brush's red (220,
    // 20, 20) and a pale background.
    EXPECT_TRUE(qGreen(shown) > 150 && qRed(shown) < 80 && qBlue(shown) < 100) << std::hex << shown;

    // Without gap closing the gapped loop does not fill; with large gaps it does.
    Click(gapped);
    EXPECT_EQ(ZoneColour(gapped), -1);
    EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "nothing was recorded";
    Trigger("autoGapLarge");
    // The same click as before with nothing but the setting changed, so the fill is due to the gap
    // closing and not to the place clicked.
    Click(gapped);
    EXPECT_EQ(ZoneColour(gapped), PenColour());
    EXPECT_EQ(undo.GetUndoCount(), steps + 2);

    // Undo takes back each click alone, exactly.
    Trigger("editUndo");
    EXPECT_EQ(ZoneColour(gapped), -1);
    // The first undo must take back the later click and leave the earlier fill alone, which shows
    // that the two are separate steps.
    EXPECT_EQ(ZoneColour(closed), PenColour());
    Trigger("editUndo");
    EXPECT_EQ(ZoneColour(closed), -1);
    // The reference picture was also taken with the paint tool chosen, so no difference at all is
    // allowed.
    EXPECT_EQ(Differing(bare, Shown(canvas)), 0) << "the view is as before the paint";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingPaintShellTest, unpaint_takes_the_colour_of_the_zone_away_as_one_step)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    Loop(centre, std::min(canvas->width() / 8, canvas->height() / 4), 0, 380);
    App()->ChangeCurrentColor(CM_Rgba(20, 40, 200, 255));
    Trigger("paintTool");
    Click(centre);
    // Without a painted zone the -1 expected after the unpaint click would prove nothing, so the
    // test stops here if the fill failed.
    ASSERT_EQ(ZoneColour(centre), PenColour());

    Trigger("unpaintTool");
    ASSERT_NE(dynamic_cast<DT_UnpaintTool*>(drawing->GetDrawingTool()), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    Click(centre);
    EXPECT_EQ(ZoneColour(centre), -1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Unpaint Tool"));
    Trigger("editUndo");
    // The current colour has not changed since the paint click, so PenColour still gives the blue
    // that the undo must bring back.
    EXPECT_EQ(ZoneColour(centre), PenColour());
}

TEST_F(DrawingPaintShellTest, paint_unpainted_fills_the_loops_a_rectangle_meets)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const int radius = std::min(canvas->width() / 8, canvas->height() / 4);
    const QPoint left(canvas->width() / 4, canvas->height() / 2);
    const QPoint right(canvas->width() * 3 / 4, canvas->height() / 2);
    Loop(left, radius, 0, 380);
    Loop(right, radius, 0, 380);
    App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
    Trigger("paintUnpaintedTool");
    ASSERT_NE(dynamic_cast<DT_PaintUnpaintedTool*>(drawing->GetDrawingTool()), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();

    // A rectangle over the left loop's right half only.
    const QPoint from = left + QPoint(radius / 3, -radius / 3);
    const QPoint to = left + QPoint(radius * 3 / 2, radius / 3);
    Mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);

    // This point lies to the left of the rectangle, at (60, 120) in the same example, so its
    // colour shows that the whole zone is filled and not just the part covered.
    EXPECT_EQ(ZoneColour(left - QPoint(radius / 2, 0)), PenColour()) << "the whole loop's inside";
    EXPECT_EQ(ZoneColour(right), -1) << "the loop the rectangle missed";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Paint Unpainted Tool"));
    // The loop's centre is outside the rectangle as well, so the screen is checked where the drag
    // did not pass.
    const QRgb shown = Shown(canvas).pixel(left);
    EXPECT_TRUE(qGreen(shown) > 150 && qRed(shown) < 80) << std::hex << shown;
    Trigger("editUndo");
    EXPECT_EQ(ZoneColour(left), -1);
}

TEST_F(DrawingPaintShellTest, pen_commands_run_through_the_projects_undo_manager_and_the_edit_menu)
{
    CAnimationSetObj* set = drawing->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    CPenStyleList& pens = set->GetPenStyles();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    // The size before the addition is also the index of the new pen, because it is expected at the
    // end of the list. The checks below use it for both.
    const unsigned count = pens.Size();
    ASSERT_GT(count, 0u);
    const AS_DopeSheetId scene = set->GetCurrentDopeSheet()->GetId();
    CPenStyle wash;
    wash.m_name = UT_String("Wash");
    wash.m_minimum = 17;
    wash.m_maximum = 41;
    // The command is handed over as a unique pointer, so the undo manager owns it from here on.
    // The label given with it is the one that GetUndoLabel returns.
    ASSERT_TRUE(undo.ExecuteCommand(
        std::make_unique<EditPenListCommand>(wash, &pens, nullptr, EditPenListCommand::eAdd, -1, scene),
        UT_String("New Pen")));
    ASSERT_EQ(pens.Size(), count + 1);
    EXPECT_EQ(pens.At(count)->m_name, UT_String("Wash"));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("New Pen"));

    // A copy is renamed, not the pen in the list, so the list changes through the command alone
    // and the undo has the old name to go back to.
    CPenStyle renamed = *pens.At(count);
    renamed.m_name = UT_String("Glaze");
    ASSERT_TRUE(
        undo.ExecuteCommand(std::make_unique<PenStyleCommand>(renamed, &pens, PenStyleCommand::eRename, int(count),
                                                              scene, OB_PenStyleUpdateData::eNoStatus),
                            UT_String("Rename Pen")));
    EXPECT_EQ(pens.At(count)->m_name, UT_String("Glaze"));

    // The first undo takes back the rename and the second the addition, in the reverse of the
    // order in which they ran.
    Trigger("editUndo");
    EXPECT_EQ(pens.At(count)->m_name, UT_String("Wash"));
    Trigger("editUndo");
    EXPECT_EQ(pens.Size(), count);
    // Redoes the addition alone. The maximum is checked this time to show that the pen comes back
    // with its values and not just as an entry in the list.
    Trigger("editRedo");
    ASSERT_EQ(pens.Size(), count + 1);
    EXPECT_EQ(pens.At(count)->m_maximum, 41u);
}

TEST_F(DrawingPaintShellTest, close_gap_joins_the_ends_of_a_loop_so_that_it_fills_without_gap_closing)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const int radius = std::min(canvas->width() / 8, canvas->height() / 4);
    // Leaves 40 degrees open on the right-hand side. At a radius of 40 the ends are about 27
    // pixels apart.
    Loop(centre, radius, 20, 340);
    Trigger("autoGapDisabled");
    App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
    Trigger("paintTool");
    Click(centre);
    // Shows that the loop does not fill by itself. Otherwise the fill at the end would say nothing
    // about the closing stroke.
    ASSERT_EQ(ZoneColour(centre), -1) << "the gap is open";

    Trigger("closeGapTool");
    ASSERT_NE(dynamic_cast<DT_CloseGapTool*>(drawing->GetDrawingTool()), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    // Across the gap, from beyond one end to beyond the other.
    auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return centre + QPoint(int(std::lround(radius * std::cos(a))), int(std::lround(radius * std::sin(a))));
    };
    // Follows the loop's own circle from 30 down to -30 degrees. The loop's ends are at 20 and
    // -20, so the stroke overlaps the line by 10 degrees on either side.
    Mouse(canvas, QEvent::MouseButtonPress, at(30), Qt::LeftButton);
    for (int d = 28; d >= -30; d -= 2)
        Mouse(canvas, QEvent::MouseMove, at(d), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, at(-30), Qt::NoButton);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Close Gap Tool"));
    auto* vector = Drawing();
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetTopLayer()->GetLayerType(), GR_Layer::LayerType(8));
    EXPECT_FALSE(boxes.shown.empty()) << "the hint about showing strokes";
    // The hint is expected here, unlike in the tests that end by checking that no box was shown,
    // so it is taken off the list.
    boxes.shown.clear();

    // Gap closing is still disabled and the click is the same as the one that failed, so what
    // makes the difference is the new stroke.
    Trigger("paintTool");
    Click(centre);
    EXPECT_EQ(ZoneColour(centre), PenColour()) << "closed by the new stroke";
}

TEST_F(DrawingPaintShellTest, the_polyline_tool_draws_a_chain_of_straight_segments_from_clicks)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("polylineTool");
    ASSERT_NE(dynamic_cast<DT_PolylineTool*>(drawing->GetDrawingTool()), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const QImage bare = Shown(canvas);
    const int w = canvas->width(), h = canvas->height();
    // The points form a V. In a view of 320 by 240 they are (80, 60), (160, 180) and (240, 60), so
    // the middle of the first segment, checked at the end, is (120, 120).
    const QPoint a(w / 4, h / 4), b(w / 2, h * 3 / 4), c(w * 3 / 4, h / 4);
    Click(a);
    Click(b);
    Click(c);
    // Together with the click before it this is the order in which Qt reports a double click:
    // press, release, double click, release. It ends the chain at the third point and must not add
    // a segment of no length, hence the count of two below.
    Mouse(canvas, QEvent::MouseButtonDblClick, c, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, c, Qt::NoButton);

    auto* vector = Drawing();
    ASSERT_NE(vector, nullptr);
    GR_Layer* top = vector->GetTopLayer();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetLayerType(), GR_Layer::LayerType(6));
    ASSERT_EQ(top->GetStrokeCount(), 2u) << "two segments";
    // A path of two points has a start and an end and nothing between them to bend it.
    for (GR_VectorStroke* s : top->GetStrokes())
        EXPECT_EQ(s->GetPath().GetPointCount(), 2u) << "straight";
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Polyline Tool"));
    const QImage drawn = Shown(canvas);
    EXPECT_GT(Differing(bare, drawn), 50) << "the chain shows";
    // Midway along the first segment, in the pen's colour.
    const QRgb mid = drawn.pixel((a + b) / 2);
    EXPECT_TRUE(qRed(mid) > 150 && qGreen(mid) < 100) << std::hex << mid;
}

TEST_F(DrawingPaintShellTest, a_painted_zone_is_kept_when_the_project_is_saved_and_opened_again)
{
    // The folder is declared before the save helper and so outlives it.
    CvnTestTemp temp;
    const QString saveTo = temp.file("Painted");
    ShellSaveAs saving(saveTo);

    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    Loop(centre, std::min(canvas->width() / 8, canvas->height() / 4), 0, 380);
    App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
    Trigger("autoGapDisabled");
    Trigger("paintTool");
    Click(centre);
    // Kept as a plain number, because the pen and the drawing can no longer be asked once the
    // project is closed.
    const std::int64_t painted = PenColour();
    ASSERT_EQ(ZoneColour(centre), painted);
    // The place is remembered in model coordinates. The view and its mapping to pixels belong to
    // the project about to be closed, while the model point means the same in the reopened
    // drawing.
    const GR_Point2d inside = Model(centre);

    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    // The save must have taken in the fill as well, leaving no unsaved change before the project
    // is closed.
    EXPECT_FALSE(App()->GetWorkingDocument()->IsDocumentDirty());
    // Refreshes still waiting are run while their document exists, and only then is it closed.
    App()->RefreshAllEditorsDelayed();
    App()->CloseWorkingDoc(false);
    // Delivers the pending deleteLater events by hand, as no event loop runs here. The old
    // project's objects are gone before the package is opened again, so nothing read below can
    // come from them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // Opening does not by itself guarantee that the painted element is current, and the iterator
    // asked next looks at the current cell.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    AS_DopeSheetDrawingObj* cell = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
    ASSERT_NE(cell, nullptr) << "the painted cell is there again";
    auto* reopened = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(reopened, nullptr);
    // The drawing is asked directly, without the canvas, since the fixture's view belonged to the
    // project that was closed.
    GR_Contour* zone = reopened->FindContainingContour(inside);
    ASSERT_NE(zone, nullptr) << "the loop's zone is there again";
    UT_SharedPtr<GR_Color> colour = zone->GetInsideColor();
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->GetColorID().GetValue(), painted) << "with the colour it was painted";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingPaintShellTest, close_gap_drawn_through_the_middle_of_a_small_gap_closes_it)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const int radius = std::min(canvas->width() / 8, canvas->height() / 4);
    // A loop whose ends stop a few pixels short of each other.
    Loop(centre, radius, 3, 357);
    Trigger("autoGapDisabled");
    App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
    Trigger("paintTool");
    Click(centre);
    ASSERT_EQ(ZoneColour(centre), -1) << "the gap is open";

    // From inside the loop out through the gap.
    Trigger("closeGapTool");
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    // The stroke runs at right angles to the outline, from 12 pixels inside to 12 outside, in
    // steps of two pixels. It passes between the two ends and not along them, so the tool has to
    // join them to the stroke for the zone to close.
    const QPoint from = centre + QPoint(radius - 12, 0), to = centre + QPoint(radius + 12, 0);
    Mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 12; ++i)
        Mouse(canvas, QEvent::MouseMove, from + (to - from) * i / 12, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Close Gap Tool"));
    // The list is emptied without a check, as this test does not depend on whether the hint is
    // shown.
    boxes.shown.clear();

    Trigger("paintTool");
    Click(centre);
    EXPECT_EQ(ZoneColour(centre), PenColour()) << "closed by the new stroke";
}

// The shape tools make closed shapes: a click inside either fills it at once,
// whatever the gap closing.
TEST_F(DrawingPaintShellTest, an_ellipse_fills_at_the_first_click_like_a_rectangle)
{
    // Goes through all six pairs of gap setting and shape. The setting is applied after the shape
    // is drawn and before the click, so it can affect the fill alone.
    for (const char* gap : {"autoGapSmall", "autoGapDisabled", "autoGapLarge"})
        for (const char* shape : {"rectangleTool", "ellipseTool"}) {
            // Names the pair in the message of a failure, since the same lines run for all of
            // them.
            SCOPED_TRACE(testing::Message() << shape << " with " << gap);
            App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
            Trigger(shape);
            const QPoint from(canvas->width() / 4, canvas->height() / 4);
            const QPoint to(canvas->width() * 3 / 4, canvas->height() * 3 / 4);
            Mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
            // The multiplication comes before the division, so the steps are rounded once each and
            // the eighth one lands exactly on the far corner.
            for (int i = 1; i <= 8; ++i)
                Mouse(canvas, QEvent::MouseMove, from + (to - from) * i / 8, Qt::LeftButton);
            Mouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
            ASSERT_NE(Drawing(), nullptr);

            App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
            Trigger(gap);
            Trigger("paintTool");
            UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
            const std::size_t steps = undo.GetUndoCount();
            const QPoint centre = (from + to) / 2;
            Click(centre);
            EXPECT_EQ(ZoneColour(centre), PenColour()) << "the shape's inside carries the current colour";
            EXPECT_EQ(undo.GetUndoCount(), steps + 1);
            const QRgb shown = Shown(canvas).pixel(centre);
            EXPECT_TRUE(qGreen(shown) > 150 && qRed(shown) < 80) << std::hex << shown;
            // The next shape goes into an empty drawing.
            while (!undo.IsUndoListEmpty())
                Trigger("editUndo");
            // Passes when there is no drawing left and also when there is one without layers. An
            // assertion, because a leftover shape would falsify all the rounds that follow.
            ASSERT_EQ(Drawing() ? Drawing()->GetTopLayer() : nullptr, nullptr);
        }
}

// Frames > Lock Drawing on the element's second drawing, then Paint with
// Shift and Alt on the first: every drawing of the element is painted but
// the locked one, which keeps its bytes; unlocked, it is painted too.
TEST_F(DrawingPaintShellTest, shift_alt_paint_leaves_a_locked_drawing_of_the_element_as_it_was)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The views compare one drawing's cell with itself: no neighbour shows.
    const ShellOnionSkinOff onionOff;
    // The column is kept so that goTo changes the frame alone and stays in the same element.
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    // Moves both the current position and the selection to one cell, tells the observers, and then
    // paints the view. The view must have taken up the new drawing before the next mouse event or
    // a call of Drawing, or these would still concern the old one.
    const auto goTo = [&](int frame) {
        cells.SetCurrentPos(frame, column);
        cells.SetSelection(frame, column, frame, column);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        Shown(canvas);
    };
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const int radius = std::min(canvas->width() / 8, canvas->height() / 4);
    Loop(centre, radius, 0, 380);
    GR_VectorDrawingObj* first = Drawing();
    goTo(1);
    // The same loop on the second frame, so that one click position lies inside a closed zone in
    // both drawings.
    Loop(centre, radius, 0, 380);
    // The pointer is kept so that this drawing can be examined later while the first one is shown.
    GR_VectorDrawingObj* second = Drawing();
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second) << "two drawings of one element";
    // The command works as a switch: triggered here it locks the drawing, and triggered again on
    // the same cell further down it unlocks it.
    Trigger("lockDrawing");
    AS_DopeSheetDrawingObj* secondCell = cells.GetDrawing();
    ASSERT_NE(secondCell, nullptr);
    ASSERT_TRUE(secondCell->IsDrawingLocked());
    // Bytes and picture are both taken after the locking, so the lock itself cannot appear as a
    // difference.
    const std::string lockedBytes = StoredBytes(*second);
    const QImage lockedShown = Shown(canvas);

    goTo(0);
    App()->ChangeCurrentColor(CM_Rgba(20, 200, 40, 255));
    Trigger("autoGapDisabled");
    Trigger("paintTool");
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    // Both modifiers are passed with the press and with the release, as they would be when the
    // keys are held through the click.
    const Qt::KeyboardModifiers every = Qt::ShiftModifier | Qt::AltModifier;
    Mouse(canvas, QEvent::MouseButtonPress, centre, Qt::LeftButton, every);
    Mouse(canvas, QEvent::MouseButtonRelease, centre, Qt::NoButton, every);
    // Kept as a number, so that the later checks compare with the colour of this click.
    const std::int64_t green = PenColour();
    EXPECT_EQ(ZoneColour(centre), green);
    // The paint over the whole element is recorded as one step, so a single undo below is enough
    // to take it back.
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    const QRgb shownFirst = Shown(canvas).pixel(centre);
    EXPECT_TRUE(qGreen(shownFirst) > 150 && qRed(shownFirst) < 80) << std::hex << shownFirst;
    // Compared through the kept pointer while the first drawing is still current, before a change
    // of frame could load or redraw anything.
    EXPECT_EQ(StoredBytes(*second), lockedBytes) << "the locked drawing is not changed";
    goTo(1);
    EXPECT_EQ(Differing(lockedShown, Shown(canvas)), 0) << "and shows as it did";

    // Unlocked, the same click paints it as well.
    goTo(0);
    // Takes the first fill away, so that the second click starts from two unpainted drawings and
    // the result cannot be left over from before.
    Trigger("editUndo");
    ASSERT_EQ(ZoneColour(centre), -1);
    goTo(1);
    // The lock belongs to the current cell, so the second frame has to be current for this. The
    // click then goes to the first frame again, as before.
    Trigger("lockDrawing");
    ASSERT_FALSE(secondCell->IsDrawingLocked());
    goTo(0);
    Mouse(canvas, QEvent::MouseButtonPress, centre, Qt::LeftButton, every);
    Mouse(canvas, QEvent::MouseButtonRelease, centre, Qt::NoButton, every);
    EXPECT_EQ(ZoneColour(centre), green);
    goTo(1);
    // The second drawing was not clicked itself, so its colour can come only from the click on the
    // first one.
    EXPECT_EQ(ZoneColour(centre), green) << "every drawing of the element";
    const QRgb shownSecond = Shown(canvas).pixel(centre);
    EXPECT_TRUE(qGreen(shownSecond) > 150 && qRed(shownSecond) < 80) << std::hex << shownSecond;
    EXPECT_TRUE(boxes.shown.empty());
}
