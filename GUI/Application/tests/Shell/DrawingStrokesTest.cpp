// Drawing with the program's own tools: the brush chosen from the Tools
// menu, a drag on the drawing view, the stroke in the drawing and on the
// screen, and undo. Shell's main puts recording tools over the real ones;
// these tests install the real ones again for their projects.
#include "GUI/Application/tests/Shell/ShellDrawingView.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/DrawingTools/DT_BrushSelectionTool.h"
#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include <QtTest/QTest>
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_ElementStyleObservable.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>

namespace drawing_strokes_shell {

using shell_view::Mouse;
using shell_view::Shown;
using shell_view::Differing;

// These tests play user gestures through the shell: an action is triggered by its id, mouse events
// go to the canvas, and the outcome is read back from the drawing, the undo manager and the
// rendered view. The `drawing`, `view` and `canvas` they share come from the base fixture. Within
// a test the order is colour, tool, then gesture, and layer and undo counts are taken just before
// the gesture, so that a difference belongs to that gesture alone. The tool manager's current
// drawing may be null until a stroke creates it, so some tests ask for it again after drawing.
class DrawingStrokesShellTest : public ShellDrawingViewTest
{
protected:
    // A drag across the view's middle.
    void Drag(int y) { shell_view::DragAcross(canvas, y); }
    // Gathers the message boxes raised during a test. Most gestures must leave `shown` empty; the
    // stroke tool is expected to add exactly one.
    ShellBoxes boxes;
};

} // namespace drawing_strokes_shell
using namespace drawing_strokes_shell;

TEST_F(DrawingStrokesShellTest, a_brush_drag_on_the_drawing_view_draws_a_stroke_that_undo_takes_away)
{
    // The user picks a red, then the brush from the Tools menu.
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    // The cast proves that the real brush is current. With a recording tool in its place the drag
    // would leave no ink, and the failures further down would be harder to trace.
    ASSERT_NE(dynamic_cast<CFreehandTool*>(drawing->GetDrawingTool()), nullptr);
    CAnimationSetObj* set = drawing->GetAnimationSet();
    ASSERT_NE(set, nullptr);
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    // The project may already hold undo steps, so later checks are relative to this count.
    const std::size_t steps = undo.GetUndoCount();
    // Null when the current cell has no drawing yet; that counts as zero layers. Which case
    // applies also decides the undo label expected below.
    auto* before = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    const unsigned layersBefore = before ? before->GetLayerCount() : 0;
    // Taken after the colour and the tool are set, so the only thing that can differ later is the
    // stroke.
    const QImage bare = Shown(canvas);

    Drag(canvas->height() / 2);

    // Asked for again rather than reusing `before`, which stays null if the stroke itself created
    // the drawing.
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_NE(vector, nullptr) << "the stroke made the drawing";
    ASSERT_EQ(vector->GetLayerCount(), layersBefore + 1);
    // The layer type tells which tool made the layer: these tests expect 2 from the brush, 3 from
    // the pencil and 7 from the stroke tool.
    EXPECT_EQ(vector->GetTopLayer()->GetLayerType(), GR_Layer::LayerType(2));
    EXPECT_GT(vector->GetTopLayer()->GetStrokeCount(), 0u);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    // A stroke into an empty cell shares one undo step with the creation of the drawing, and that
    // step carries the creation's label. Only a stroke into an existing drawing is named after the
    // tool.
    EXPECT_EQ(undo.GetUndoLabel(), before ? UT_String("Brush Tool") : UT_String("Create Drawing"));
    const QImage inked = Shown(canvas);
    EXPECT_GT(Differing(bare, inked), 50) << "the stroke shows";
    // Counts pixels close to the chosen 220, 20, 20. Full ink passes the limits, while an edge
    // pixel blended half with white, about 237, 137, 137, fails on green and blue.
    int red = 0;
    for (int y = 0; y < inked.height(); ++y)
        for (int x = 0; x < inked.width(); ++x)
            if (qRed(inked.pixel(x, y)) > 180 && qGreen(inked.pixel(x, y)) < 80 && qBlue(inked.pixel(x, y)) < 80)
                ++red;
    EXPECT_GT(red, 50) << "in the pen's colour";
    // The OR sets the alpha byte to 255 on both sides, so only the colour is compared. The drag
    // ran at half the height, so this pixel lies on its path.
    EXPECT_NE(inked.pixel(canvas->width() / 2, canvas->height() / 2) | 0xff000000u,
              bare.pixel(canvas->width() / 2, canvas->height() / 2) | 0xff000000u)
        << "on the drag's line";

    // Undo from the Edit menu takes it away exactly.
    Trigger("editUndo");
    EXPECT_EQ(undo.GetUndoCount(), steps);
    // If the stroke created the drawing, undo removes the drawing as well. A null pointer then
    // counts as zero layers, which matches how `layersBefore` was worked out.
    auto* after = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    EXPECT_EQ(after ? after->GetLayerCount() : 0u, layersBefore);
    EXPECT_EQ(Differing(bare, Shown(canvas)), 0) << "the view is bare again";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingStrokesShellTest, the_eraser_and_the_pencil_from_the_tools_menu_change_the_drawing)
{
    // A colour other than the last test's, so that the pen hears of it.
    App()->ChangeCurrentColor(CM_Rgba(20, 20, 220, 255));
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    // The view is on the screen before the user draws on it.
    Shown(canvas);
    Trigger("brushTool");
    Drag(canvas->height() / 2);
    // This pointer is kept to the end of the test: the eraser and the pencil are expected to
    // change this same drawing, not to make another.
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_NE(vector, nullptr);
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    const QImage inked = Shown(canvas);

    // The eraser across the middle of the stroke.
    Trigger("eraserTool");
    // The eraser is an instance of DT_BrushSelectionTool; it has no class named after itself.
    ASSERT_NE(dynamic_cast<DT_BrushSelectionTool*>(drawing->GetDrawingTool()), nullptr);
    const std::size_t steps = undo.GetUndoCount();
    // A vertical path that crosses the horizontal stroke at its middle: 20 moves, 4 pixels apart,
    // from 36 above to 40 below. The last argument gives the buttons still held, so it is the left
    // button while dragging and none on release.
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(middle.x(), middle.y() - 40), Qt::LeftButton);
    for (int y = middle.y() - 36; y <= middle.y() + 40; y += 4)
        Mouse(canvas, QEvent::MouseMove, QPoint(middle.x(), y), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(middle.x(), middle.y() + 40), Qt::NoButton);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Eraser Tool"));
    const QImage erased = Shown(canvas);
    EXPECT_NE(erased.pixel(middle) | 0xff000000u, inked.pixel(middle) | 0xff000000u) << "the middle is erased";
    // A third of the way across is well clear of the eraser's path: in a view 320 wide it compares
    // x = 106 while the eraser ran along x = 160.
    EXPECT_EQ(erased.pixel(canvas->width() / 3, middle.y()) | 0xff000000u,
              inked.pixel(canvas->width() / 3, middle.y()) | 0xff000000u)
        << "the rest stays";

    // A pencil line in a layer of its own.
    Trigger("pencilTool");
    // Counted after the erasing, so the check below holds whatever the eraser did to the number of
    // layers.
    const unsigned layers = vector->GetLayerCount();
    Drag(canvas->height() / 3);
    ASSERT_EQ(vector->GetLayerCount(), layers + 1);
    EXPECT_EQ(vector->GetTopLayer()->GetLayerType(), GR_Layer::LayerType(3));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Pencil Tool"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingStrokesShellTest, the_rectangle_and_the_line_from_the_tools_menu_add_one_shape_each)
{
    App()->ChangeCurrentColor(CM_Rgba(20, 180, 40, 255));
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    Shown(canvas);
    Trigger("brushTool");
    Drag(canvas->height() / 2);
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_NE(vector, nullptr);

    Trigger("rectangleTool");
    // The brush layer is already in this count. The undos at the end must therefore come back to
    // it, not to zero.
    const unsigned layers = vector->GetLayerCount();
    const std::size_t steps = undo.GetUndoCount();
    const QPoint from(canvas->width() / 3, canvas->height() / 3);
    const QPoint to(canvas->width() * 2 / 3, canvas->height() * 2 / 3);
    Mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Multiplying before dividing keeps the steps even, and k = 10 lands exactly on `to`, where
    // the button is released. In a 320 by 240 view the corners are (106, 80) and (213, 160), and
    // the first move goes to (117, 88).
    for (int k = 1; k <= 10; ++k)
        Mouse(canvas, QEvent::MouseMove, from + (to - from) * k / 10, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_EQ(vector->GetLayerCount(), layers + 1);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);

    Trigger("lineTool");
    Drag(canvas->height() / 4);
    // Still measured from the count before the rectangle, so two layers means one for each shape.
    ASSERT_EQ(vector->GetLayerCount(), layers + 2);
    ASSERT_EQ(undo.GetUndoCount(), steps + 2);

    // The first undo takes the line and the second the rectangle. The step that made the brush
    // stroke stays, so `vector` still points to the current drawing.
    Trigger("editUndo");
    Trigger("editUndo");
    EXPECT_EQ(vector->GetLayerCount(), layers);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DrawingStrokesShellTest, the_cutter_and_the_stroke_tool_from_the_tools_menu_cut_and_add_strokes)
{
    App()->ChangeCurrentColor(CM_Rgba(200, 120, 20, 255));
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    Shown(canvas);
    Trigger("brushTool");
    Drag(canvas->height() / 2);
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_NE(vector, nullptr);
    const unsigned layers = vector->GetLayerCount();
    const std::size_t steps = undo.GetUndoCount();

    // The cutter down the middle of the stroke.
    Trigger("cutterTool");
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(middle.x(), middle.y() - 40), Qt::LeftButton);
    for (int y = middle.y() - 36; y <= middle.y() + 40; y += 4)
        Mouse(canvas, QEvent::MouseMove, QPoint(middle.x(), y), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(middle.x(), middle.y() + 40), Qt::NoButton);
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    // The label is the command's text with its ampersand mnemonic left in, unlike the tool names
    // used as labels elsewhere.
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Cu&t Drawing Object"));
    // Cutting works within the existing layers. The new undo step is what shows that something was
    // cut.
    EXPECT_EQ(vector->GetLayerCount(), layers);

    // An invisible stroke, with strokes hidden: the user is told.
    Trigger("strokeTool");
    Drag(canvas->height() / 3);
    ASSERT_EQ(vector->GetLayerCount(), layers + 1);
    EXPECT_EQ(vector->GetTopLayer()->GetLayerType(), GR_Layer::LayerType(7));
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Stroke Tool"));
    // The cutter must have stayed silent, since this one box is the stroke tool's. The size is
    // asserted first so that reading element 0 is valid.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains(QStringLiteral("Show Strokes")));
}

TEST_F(DrawingStrokesShellTest, the_brush_of_the_drawing_palette_draws_too)
{
    App()->ChangeCurrentColor(CM_Rgba(60, 160, 200, 255));
    // Starting from another tool means that only the click on the palette can have made the brush
    // current.
    Trigger("selectTool");
    auto* layout = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(layout, nullptr);
    UI_CarbonFloatingToolBar* bar = layout->DrawingPalette();
    ASSERT_NE(bar, nullptr);
    UI_BevelToolButton* brush = nullptr;
    // A button is recognised by the object name of its current action, the same id that Trigger
    // takes. A button may have no current action, so the pointer is tested before its name is
    // read.
    for (UI_BevelToolButton* button : bar->Buttons())
        if (GUT_Action* action = button->CurrentAction(); action && action->objectName() == QLatin1String("brushTool"))
            brush = button;
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(brush->Control(), nullptr);
    // The click goes to the inner control widget, so the button's own wiring selects the tool and
    // Trigger is not involved.
    QTest::mouseClick(brush->Control(), Qt::LeftButton);
    ASSERT_NE(dynamic_cast<CFreehandTool*>(drawing->GetDrawingTool()), nullptr);
    Shown(canvas);
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    const unsigned layers = vector ? vector->GetLayerCount() : 0;
    Drag(canvas->height() / 2);
    // Asked for again because the drag may have created the drawing; in that case `layers` was
    // zero and one layer is expected.
    vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetLayerCount(), layers + 1);
    EXPECT_EQ(vector->GetTopLayer()->GetLayerType(), GR_Layer::LayerType(2));
}

TEST_F(DrawingStrokesShellTest, with_nothing_selected_the_edit_menu_offers_no_drawing_object_commands)
{
    Trigger("brushTool");
    for (const char* id : {"editCut", "editCopy", "editDelete"}) {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        // No menu is opened here, so the action is validated by hand before its enabled state is
        // read.
        action->validateAction();
        EXPECT_FALSE(action->GetQAction()->isEnabled()) << id;
    }
    GUT_Action* remove = App()->GetAccelerators().GetAction(QStringLiteral("editDelete"));
    // The loop has already validated this action, so its text is the one for an empty selection.
    // `text()` returns a copy, and stripping the mnemonic leaves the action unchanged.
    EXPECT_EQ(remove->GetQAction()->text().remove(QLatin1Char('&')), QStringLiteral("Delete"));
}

TEST_F(DrawingStrokesShellTest, a_selected_brush_line_copied_and_pasted_comes_back_shifted_on_top_until_one_undo)
{
    // The real select tool, in a document opened after it was installed.
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eSelectTool, {});
    App()->CloseWorkingDoc(false);
    App()->OnFileNewIndirect();
    // The pointers set up by the fixture belonged to the document just closed, so the manager, the
    // view and the canvas are all fetched anew.
    drawing = App()->GetDrawingToolManager();
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    view = App()->GetDrawingEnvironment()->GetCanvasView();
    canvas = view->GetCanvasWidget();
    if (canvas->width() < 64 || canvas->height() < 64)
        canvas->resize(320, 240);
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    Shown(canvas);
    Drag(canvas->height() / 2);
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_NE(vector, nullptr);
    const unsigned drawn = vector->GetLayerCount();
    ASSERT_GT(drawn, 0u);
    // Stores the whole drawing in memory and returns the bytes as a string. Comparing two such
    // strings catches any change in the stored data, including ones that leave the layer count
    // alone.
    auto bytes = [&] {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        vector->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    };

    Trigger("selectTool");
    auto* tool = dynamic_cast<DT_SelectTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    // A rubber band round the whole view.
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    // A move partway comes before the one to the far corner, so the tool sees a drag in progress.
    // The band stops 2 pixels short of each edge and encloses the whole stroke.
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() / 2, canvas->height() / 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(canvas->width() - 2, canvas->height() - 2), Qt::NoButton);
    ASSERT_TRUE(tool->SelectionExist());
    const GR_Box2d copied = tool->GetSelectionBoundingBox();
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    // The Edit menu's commands, with the drawing view holding the focus.
    QApplication::setActiveWindow(canvas->window());
    // Qt gives focus at once only within the active window, hence the activation first.
    canvas->setFocus(Qt::MouseFocusReason);
    // Validates the action and insists that it is enabled before triggering it, because triggering
    // a disabled QAction does nothing. A failed ASSERT in here leaves only the lambda; the test
    // itself carries on with its next statement.
    auto choose = [&](const char* id) {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->validateAction();
        ASSERT_TRUE(action->GetQAction()->isEnabled()) << id;
        action->GetQAction()->trigger();
    };
    const std::string before = bytes();
    const std::size_t steps = undo.GetUndoCount();

    choose("editCopy");
    EXPECT_EQ(bytes(), before) << "copying changes nothing";
    choose("editPaste");
    const std::string after = bytes();
    ASSERT_NE(after, before);
    // With one layer drawn this gives 2 after the first paste and 3 after the second.
    EXPECT_EQ(vector->GetLayerCount(), drawn * 2) << "each copied layer once more";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("P&aste"));
    // The copy, now the selection, lies 5 device pixels right and down.
    ASSERT_TRUE(tool->SelectionExist());
    const GR_Box2d pasted = tool->GetSelectionBoundingBox();
    GR_Vector2d step;
    // Selection boxes are in model units, so the 5 pixel offset is converted through the view's
    // current transform. This keeps the check independent of zoom and of the direction of the
    // axes.
    view->GetGrOps()->DeviceToModel(GR_Vector2d(5, 5), step);
    EXPECT_NEAR(pasted.m_min.x - copied.m_min.x, step.x, 0.5);
    EXPECT_NEAR(pasted.m_min.y - copied.m_min.y, step.y, 0.5);
    // The right edge must move as far as the left one, which shows that the copy was shifted and
    // not widened.
    EXPECT_NEAR(pasted.m_max.x - copied.m_max.x, step.x, 0.5);

    // A second paste steps on along the diagonal.
    choose("editPaste");
    EXPECT_EQ(vector->GetLayerCount(), drawn * 3);
    // Measured from the original, not from the first copy: if one step is 5 units, the second copy
    // lies 10 away.
    EXPECT_NEAR(tool->GetSelectionBoundingBox().m_min.x - copied.m_min.x, 2 * step.x, 0.5);
    Trigger("editUndo");
    // Only the second paste is gone; the first is untouched down to the byte.
    EXPECT_EQ(bytes(), after);

    Trigger("editUndo");
    EXPECT_EQ(bytes(), before) << "one undo takes the paste away exactly";
    EXPECT_EQ(vector->GetLayerCount(), drawn);
    // Brings back the first paste alone, the last step undone.
    Trigger("editRedo");
    EXPECT_EQ(bytes(), after);

    // Into an empty cell further on, the paste makes the cell's drawing.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const CSelection at = cells.GetCurrentPos();
    const int empty = at.frame + 3;
    // Start and end are the same frame, so a single cell is selected. The notice goes out only
    // after both selection and position are set, so observers find the final cell.
    cells.SetSelection(empty, at.visIdx, empty, at.visIdx);
    cells.SetCurrentPos(empty, at.visIdx);
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    ASSERT_EQ(cells.GetDrawing(), nullptr);
    const std::size_t made = undo.GetUndoCount();
    choose("editPaste");
    ASSERT_NE(cells.GetDrawing(), nullptr);
    auto* fresh = dynamic_cast<GR_VectorDrawingObj*>(cells.GetDrawing()->GetDrawingObj());
    ASSERT_NE(fresh, nullptr);
    // The new drawing holds just the pasted layers, as many as were copied from the first cell.
    EXPECT_EQ(fresh->GetLayerCount(), drawn);
    ASSERT_EQ(undo.GetUndoCount(), made + 1) << "the creation and the strokes are one step";
    // As with a stroke into an empty cell, the creation gives the combined step its label.
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Create Drawing"));
    Trigger("editUndo");
    EXPECT_EQ(cells.GetDrawing(), nullptr) << "undo empties the cell again";
}

TEST_F(DrawingStrokesShellTest, a_brush_drag_inside_a_panel_draws_in_the_panels_current_layer)
{
    CAnimationSetObj* project = drawing->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
    // The level must be in the scene before its id can be looked up in the composition order
    // below.
    scene->AddLevel(pages);
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    // Puts the new drawing into the cell at frame 0, the frame made current further down.
    pages->SetCellDrawingId(id, 0);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // A position is a frame and a visible index, not a level id, so the id is translated first.
    // The assertion after the notice confirms that the page level really became current.
    cells.SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, pages->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    ASSERT_EQ(cells.GetCurrentLevelPtr(), pages);
    // The user's panel style, a 400 by 300 frame, then Pages > Add Panel.
    page->clearPageElements();
    auto* style = new GR_PageElementStyle(GR_PageElementStyle::ePanel);
    using P = GR_BezierPath2d::Point;
    GR_BezierPath2d frame;
    // The contour closes by repeating its first point. It is centred on the origin, running from
    // -200 to 200 across and from -150 to 150 up.
    frame.SetChecked({P(-200, -150), P(-200, 150), P(200, 150), P(200, -150), P(-200, -150)}, {}, 1);
    style->SetFrameCountour({frame});
    GR_ElementStyleObservable& styles = GR_GlobalElementStyleObservable;
    // Both the style entry and the current type must be in place before the panel command runs.
    styles.m_styleByType[GR_PageElementStyle::ePanel] = GR_PageElementStyleRepository::Instance().AddStyle(style);
    styles.m_currentType = GR_PageElementStyle::ePanel;
    Trigger("createPanel");
    // The observable is global and outlives this test, so the entry is removed as soon as the
    // panel has been made.
    styles.m_styleByType.erase(GR_PageElementStyle::ePanel);
    ASSERT_EQ(page->GetPageElements().size(), 1u);
    GR_PageElementObj* panel = page->GetPageElements().begin()->second;

    Trigger("brushTool");
    Shown(canvas);
    // Mouse events are in widget pixels, so the panel's box is wanted in device units.
    const GR_Box2d box = panel->GetDeviceBBox(*view->GetGrOps());
    ASSERT_GT(box.m_max.x - box.m_min.x, 8.0) << "the panel shows in the view";
    const int y = int((box.m_min.y + box.m_max.y) / 2);
    // The drag runs from a quarter to three quarters of the panel's width at mid height, well
    // inside the frame. A box from 100 to 300 gives x0 = 150 and x1 = 250. The width check above
    // ensures a drag of some length.
    const int x0 = int(box.m_min.x + (box.m_max.x - box.m_min.x) / 4);
    const int x1 = int(box.m_max.x - (box.m_max.x - box.m_min.x) / 4);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(x0, y), Qt::LeftButton);
    for (int x = x0 + 2; x <= x1; x += 2)
        Mouse(canvas, QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(x1, y), Qt::NoButton);

    GR_VectorDrawingObj* layer = panel->GetLayerDrawing(panel->GetCurrentLayerIndex());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetLayerCount(), 1u) << "the stroke went into the panel's current layer";
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    // The label is the tool's, not the creation's, because the panel's layer already had a drawing
    // to take the stroke.
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Brush Tool"));
    Trigger("editUndo");
    // The drawing is looked up again after the undo. It must still exist, now with no layers,
    // since undoing the stroke does not undo the panel.
    EXPECT_EQ(panel->GetLayerDrawing(panel->GetCurrentLayerIndex())->GetLayerCount(), 0u);
}
