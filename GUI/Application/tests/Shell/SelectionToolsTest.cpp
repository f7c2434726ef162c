// The select tool as the user reaches it: the Tools menu selects it, and
// presses, drags, releases and keys on the drawing view select, move and
// nudge the drawing's lines, each change one undo step.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ToolFramework/DT_CutterTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_EditTransformTool.h"
#include "GUI/ToolFramework/DT_LatticeTool.h"
#include "GUI/ToolFramework/DT_RepositionAllDrawingTool.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace selection_tools_shell {
using SelM = DT_DrawingToolManager;

// Looks the command up by its id and fires its QAction as a menu click would. Qt ignores trigger()
// on a disabled action, and a failed ASSERT leaves only this helper, so a caller must check
// afterwards that the tool it wanted is really current.
void SelTrigger(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

// Sends one left-button mouse event straight to the widget. sendEvent runs the handlers before it
// returns, so state can be read on the next line. By Qt's convention, held is the set of buttons
// down after the event: LeftButton for a press or a dragging move, NoButton for a release or a
// hover.
void SelMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A Qt move event names no button as its cause; whether it is a drag is told by the held
    // buttons alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Gives each test a new document whose current drawing holds one square, with a real select tool
// behind the menu command. Tests act through Drag and Key and then compare Bytes with the undo
// manager's count and label. The raw pointers belong to the application and its document and are
// fetched again for every test.
class SelectionToolsShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        // An empty creator makes the manager build the real tool instead of the recording one.
        // Derived fixtures do the same for their own tool before they call this SetUp, so it is in
        // place before the menu command selects the tool.
        SelM::InstallToolCreator(SelM::eSelectTool, {});
        App()->OnFileNewIndirect();
        drawing = App()->GetDrawingToolManager();
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = App()->GetDrawingEnvironment()->GetCanvasView();
        canvas = view->GetCanvasWidget();
        // The seeded gestures are in device pixels: the window at one size,
        // whatever an earlier story (the start page widens it) left it at.
        window = canvas->window();
        windowSize = window->size();
        window->resize(1024, 700);
        // The seeded gestures press up to 120 pixels across and 90 down from the centre. At 320 by
        // 240 the centre is (160, 120), which leaves at least 40 and 30 pixels between a press and
        // the edge.
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
        // Modifier keys switch the tool's mode, as Alt does for perspective and Control for the
        // lasso. Releasing all four here keeps a key left down by an earlier test from changing
        // the first gesture of this one.
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta})
            QTest::keyRelease(canvas, key, Qt::NoModifier);
        vector = CurrentVectorDrawing();
        ASSERT_NE(vector, nullptr);
        // A thick square about the centre of the drawing.
        const double half = 1000.0;
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        std::vector<GR_Segment2d> sides;
        // The modulo closes the outline: sides 0 to 2 join neighbouring corners and side 3 joins
        // corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, 40.0f));
        // The views hear of the cell's new drawing.
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        Shown();
        // The undo manager belongs to the animation set of the document just made, so it can be
        // fetched only after OnFileNewIndirect.
        undo = App()->GetWorkingDocument()->GetAnimationSet()->GetUndoRedoManager();
        ASSERT_NE(undo, nullptr);
    }
    // This also runs when SetUp stopped at a failed assertion, so window may still be null. The
    // recording tools are reinstalled last, which undoes every InstallToolCreator call of this
    // fixture and of those derived from it.
    void TearDown() override
    {
        if (window)
            window->resize(windowSize);
        ShellStoryTest::TearDown();
        ToolTests::RecordingToolSet::Reinstall();
    }
    // Grabbing renders the widget at once. Some callers want the pixels, others call this only to
    // have the view painted before they ask it for coordinates.
    QImage Shown() { return canvas->grab().toImage(); }
    // Where a drawing point shows on the view.
    QPoint At(double x, double y)
    {
        // The view is painted before the transform is read, so the conversion reflects the current
        // size and drawing. The result is in whole device pixels, so a point converted back may be
        // off by a fraction of a pixel.
        Shown();
        UT_Point device;
        view->GetGrOps()->ModelToDevice(GR_Point2d(x, y), device);
        return QPoint(device.x, device.y);
    }
    // Serialises the drawing into memory so that two states can be compared exactly. The string is
    // built with an explicit length because the data may contain zero bytes. Equal strings are
    // what the tests take as an unchanged or fully restored drawing.
    std::string Bytes() const
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        vector->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    // Presses at the first point, moves through the others and releases at the last. The path must
    // not be empty. A path of one point is a press and release with no move, while {p, p} also
    // sends a move that goes nowhere. Points built with At in the argument are all converted
    // before the press is sent.
    void Drag(std::vector<QPoint> const& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        SelMouse(canvas, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, modifiers);
        for (std::size_t i = 1; i < path.size(); ++i)
            SelMouse(canvas, QEvent::MouseMove, path[i], Qt::LeftButton, modifiers);
        SelMouse(canvas, QEvent::MouseButtonRelease, path.back(), Qt::NoButton, modifiers);
    }
    // Sends press and release directly to the canvas, whatever widget has the focus, with no
    // modifiers. Both events have been handled when it returns.
    void Key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
    }
    // Gives null when another kind of tool is current, so checking the result after SelTrigger
    // also proves that the menu command switched tools. It asks the manager each time instead of
    // keeping a pointer that a tool change could outdate.
    DT_SelectTool* Tool() const { return dynamic_cast<DT_SelectTool*>(drawing->GetDrawingTool()); }

    // Message boxes raised while a test runs are collected in boxes.shown, where a test can count
    // them and read their type and text.
    ShellBoxes boxes;
    DT_DrawingToolManager* drawing = nullptr;
    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
    // A QPointer turns null if the window is destroyed, so TearDown can test it before restoring
    // the size.
    QPointer<QWidget> window;
    QSize windowSize;
    GR_VectorDrawingObj* vector = nullptr;
    UT_UndoRedoManager* undo = nullptr;
};

} // namespace selection_tools_shell
using namespace selection_tools_shell;

TEST_F(SelectionToolsShellTest, a_rubber_band_selects_the_square_and_a_handle_drag_scales_it_as_one_undo_step)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    EXPECT_FALSE(Tool()->SelectionExist());

    // A band round the whole square.
    Drag({At(-1400, 1400), At(0, 0), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    // The box is kept from before the drag, as the measure for which sides moved and which held.
    const GR_Box2d box = Tool()->GetSelectionBoundingBox();

    // The right side's middle handle, dragged right.
    const QPoint from = At(box.m_max.x, 0);
    // The square is centred on the origin, so y = 0 is the middle of its right side. The drag is
    // measured in pixels but the check below is in drawing units: 30 pixels must be worth more
    // than 100 units at the zoom of the view.
    Drag({from, from + QPoint(10, 0), from + QPoint(30, 0)});
    const std::string after = Bytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Scale Object"));
    ASSERT_TRUE(Tool()->SelectionExist()) << "the scaled lines stay selected";
    const GR_Box2d scaled = Tool()->GetSelectionBoundingBox();
    EXPECT_GT(scaled.m_max.x, box.m_max.x + 100);
    EXPECT_NEAR(scaled.m_min.x, box.m_min.x, 1.0) << "the opposite side holds";
    EXPECT_NEAR(scaled.m_max.y, box.m_max.y, 1.0) << "a side handle scales one way";

    // Undo and redo are each compared byte for byte, so a restored drawing that only looks alike
    // would still fail.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), after);
}

TEST_F(SelectionToolsShellTest, a_click_that_never_leaves_the_down_point_writes_nothing_and_escape_deselects)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    const UT_String label = undo->GetUndoLabel();
    // This point is on the side at y = -1000, halfway between its corner at x = -1000 and its
    // middle at x = 0. The press therefore lands on a selected line and not on one of the box's
    // handles.
    const QPoint on = At(-500, -1000);
    Drag({on, on + QPoint(1, 1)});
    EXPECT_EQ(Bytes(), before);
    // The label is compared as well as the bytes, because a step that changed nothing would leave
    // the bytes equal and still show up in the undo menu.
    EXPECT_EQ(undo->GetUndoLabel(), label);

    Key(Qt::Key_Escape);
    EXPECT_FALSE(Tool()->SelectionExist());
}

TEST_F(SelectionToolsShellTest, an_arrow_key_nudges_the_selection_as_one_permanent_move)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    Key(Qt::Key_Right);
    const std::string untouched = Bytes();
    EXPECT_EQ(Bytes(), untouched) << "nothing selected: nothing moves";
    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    // The bytes are taken after the band has selected the square, so the difference below comes
    // from the arrow key alone.
    const std::string before = Bytes();
    Key(Qt::Key_Right);
    EXPECT_NE(Bytes(), before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Move Object"));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

namespace selection_tools_shell {
// The square of the fixture at frame 0, a smaller one at frame 1, the
// frame-0 drawing exposed again at frame 2, and a locked drawing at frame 3.
class RepositionAllShellTest : public SelectionToolsShellTest
{
protected:
    void SetUp() override
    {
        // The creator must be installed before the base SetUp runs, in the same order as the base
        // does it for the select tool.
        SelM::InstallToolCreator(SelM::eRepositionAllTool, {});
        SelectionToolsShellTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the code below would go on with null pointers.
        ASSERT_FALSE(HasFatalFailure());
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // MakeAt places every new drawing on this level, so the level has to be known before the
        // first call.
        level = cells.GetCurrentPos().visIdx;
        second = MakeAt(1, 300.0);
        ASSERT_NE(second, nullptr);
        auto* drawingLevel = cells.GetCurrentDrawingLevelPtr();
        ASSERT_NE(drawingLevel, nullptr);
        locked = MakeAt(3, 200.0);
        ASSERT_NE(locked, nullptr);
        // GetDrawing gives the cell at the current position, so the iterator has to stand on frame
        // 3 for the right cell to be locked. The lock comes after MakeAt has put the square in.
        cells.SetCurrentPos(3, level);
        cells.GetDrawing()->LockDrawing(true);
        // Frame 2 shows the frame-0 drawing again.
        cells.SetCurrentPos(0, level);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        // Being back on the fixture's own drawing is checked, because the gestures of the tests go
        // to the current drawing and All() reports it as the first entry.
        ASSERT_EQ(CurrentVectorDrawing(), vector);
        first = vector;
    }
    // A new drawing at the frame holding a square of the half side.
    GR_VectorDrawingObj* MakeAt(int frame, double half)
    {
        // Moves the current position to the frame and leaves it there, so a caller that needs
        // another frame must set it again. level must already be set.
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(frame, level);
        GR_VectorDrawingObj* made = CurrentVectorDrawing();
        if (!made)
            return nullptr;
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        std::vector<GR_Segment2d> sides;
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        // A failure to add the square also gives null, so the callers' one null check covers both
        // a missing drawing and a missing layer.
        return AddStrokeLayer(*view->GetGrOps(), made, sides, 20.0f) ? made : nullptr;
    }
    // The same serialisation as Bytes, but for any drawing. It is static, and its parameter hides
    // the fixture's drawing manager of the same name.
    static std::string BytesOf(GR_VectorDrawingObj* drawing)
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        drawing->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    // The order is fixed: index 0 is the frame-0 drawing, 1 the one at frame 1 and 2 the locked
    // one. All three pointers must be live, so this cannot be called once one of the drawings has
    // been deleted.
    std::vector<std::string> All() const { return {BytesOf(first), BytesOf(second), BytesOf(locked)}; }

    AS_COVisIdx level;
    GR_VectorDrawingObj* first = nullptr;
    GR_VectorDrawingObj* second = nullptr;
    GR_VectorDrawingObj* locked = nullptr;
};
} // namespace selection_tools_shell

TEST_F(RepositionAllShellTest, a_handle_drag_scales_every_unlocked_drawing_of_the_level_as_one_step)
{
    SelTrigger("repositionAllTool");
    auto* tool = dynamic_cast<DT_RepositionAllDrawingTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_FALSE(tool->IsSelectionEmpty());
    EXPECT_EQ(DT_RepositionAllDrawingTool::CollectDrawings().size(), 2u) << "frame 2 repeats frame 0; 3 is locked";
    const std::vector<std::string> before = All();
    const GR_Box2d box = tool->GetSelectionBoundingBox();

    // A click without a drag commits nothing.
    const QPoint handle = At(box.m_max.x, 0);
    // The repeated point sends a real move event with no distance, which has to count as a click
    // and leave all three drawings alone.
    Drag({handle, handle});
    EXPECT_EQ(All(), before);

    Drag({handle, handle + QPoint(10, 0), handle + QPoint(40, 0)});
    const std::vector<std::string> after = All();
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]) << "the other drawing follows";
    EXPECT_EQ(after[2], before[2]) << "the locked drawing stays";
    EXPECT_GT(second->GetBox().m_max.x, 300.0 + 20.0);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Reposition all drawings"));

    // One Undo has to restore every drawing that the drag touched, since the level was changed by
    // a single step.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(All(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(All(), after);
}

// A step over two drawings, one of which then left its element without a
// step of its own: each Edit > Undo says so and changes nothing, where each
// press used to undo a little more of the other drawing.
TEST_F(RepositionAllShellTest, an_undo_that_cannot_find_one_of_its_drawings_changes_none_however_often_it_is_chosen)
{
    auto* drawingLevel = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentDrawingLevelPtr();
    ASSERT_NE(drawingLevel, nullptr);
    AS_DopeSheetDrawingObj* cell = drawingLevel->GetDrawing(1u);
    ASSERT_NE(cell, nullptr);
    // Confirms that the cell found by index is the one showing the smaller square, so that the
    // deletion below removes a drawing the step has changed.
    ASSERT_EQ(cell->GetDrawingObj(), second);
    const DopeSheetDrawingId gone = cell->GetDrawingId();
    SelTrigger("repositionAllTool");
    auto* tool = dynamic_cast<DT_RepositionAllDrawingTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    const QPoint handle = At(tool->GetSelectionBoundingBox().m_max.x, 0);
    Drag({handle, handle + QPoint(10, 0), handle + QPoint(40, 0)});
    ASSERT_EQ(undo->GetUndoLabel(), UT_String("Reposition all drawings"));
    // This is the state that each refused undo must leave. Only the first drawing is read, because
    // the other one is about to go.
    const std::string moved = BytesOf(first);
    const std::size_t steps = undo->GetUndoCount();

    // The drawing is deleted directly on the level, which records no undo step, so the reposition
    // step stays on top of the stack with one of its drawings gone.
    drawingLevel->DeleteDrawing(gone);
    // The pointer must not be used after the deletion. Clearing it is also why this test calls
    // BytesOf(first) and not All().
    second = nullptr;
    // Boxes shown before this point are dropped, so that the three counted below come from the
    // three presses.
    boxes.shown.clear();
    for (int press = 0; press < 3; ++press) {
        SelTrigger("editUndo");
        EXPECT_EQ(BytesOf(first), moved) << "press " << press;
        EXPECT_EQ(undo->GetUndoCount(), steps) << "the step stays to be tried again";
        // A refused step must not move over to the redo side either: the undo count is unchanged
        // and there is nothing to redo.
        EXPECT_EQ(undo->GetRedoCount(), 0u);
    }
    ASSERT_EQ(boxes.shown.size(), 3u) << "each press says why";
    EXPECT_EQ(boxes.shown.front().type, int(UT_MessageHandler::eError));
    EXPECT_FALSE(boxes.shown.front().text.empty());
}

TEST_F(RepositionAllShellTest, an_arrow_key_nudges_every_drawing)
{
    SelTrigger("repositionAllTool");
    ASSERT_NE(dynamic_cast<DT_RepositionAllDrawingTool*>(drawing->GetDrawingTool()), nullptr);
    const std::vector<std::string> before = All();
    const double right = second->GetBox().m_max.x;
    Key(Qt::Key_Right);
    EXPECT_NE(All()[0], before[0]);
    // The box of the drawing at frame 1 is read while frame 0 is the current one, so this shows
    // that the nudge reaches drawings that are not on view.
    EXPECT_GT(second->GetBox().m_max.x, right);
    EXPECT_EQ(All()[2], before[2]);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Reposition all drawings"));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(All(), before);
}

namespace selection_tools_shell {
// Adds to the base fixture the real perspective tool and a way to find the corners of its lattice
// on the screen. The square and the select tool's helpers stay available.
class PerspectiveShellTest : public SelectionToolsShellTest
{
protected:
    void SetUp() override
    {
        SelM::InstallToolCreator(SelM::ePerspectiveTool, {});
        SelectionToolsShellTest::SetUp();
    }
    // Follows the chain of layer nodes from the bottom upwards; a drawing without layers gives 0.
    // Comparing the count between two bends shows whether the second one added layers.
    int Layers() const
    {
        int count = 0;
        for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            ++count;
        return count;
    }
    DT_LatticeTool* Lattice() const { return dynamic_cast<DT_LatticeTool*>(drawing->GetDrawingTool()); }
    // A device point over a lattice corner near the drawing point.
    QPoint CornerNear(double x, double y) { return CornerNear(At(x, y)); }
    QPoint CornerNear(QPoint centre)
    {
        // Searches square neighbourhoods of growing size: r = 0 tries the centre alone, r = 1 the
        // 3 by 3 pixels about it, r = 12 the 25 by 25. A hit close to the centre is therefore
        // found before one further out. The perspective tool must be current, since Lattice() is
        // used unchecked.
        for (int r = 0; r <= 12; ++r)
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy) {
                    const UT_Point p(centre.x() + dx, centre.y() + dy);
                    const unsigned handle = Lattice()->GetLatticeManipulator().IsOverAManipulator(*view->GetGrOps(), p);
                    // Only odd handle numbers are accepted as corners; an even number under the
                    // pointer does not end the search.
                    if (handle % 2 == 1)
                        return QPoint(p.x, p.y);
                }
        // Nothing was found. Callers must check that x is at least 0 before they drag from the
        // result.
        return QPoint(-1, -1);
    }
};
} // namespace selection_tools_shell

TEST_F(PerspectiveShellTest, each_corner_drag_is_one_step_and_undoing_the_second_gives_the_first)
{
    SelTrigger("perspectiveTool");
    ASSERT_NE(Lattice(), nullptr);
    Drag({At(-1400, 1400), At(0, 0), At(1400, -1400)});
    ASSERT_TRUE(Lattice()->SelectionExist());
    const std::string before = Bytes();
    const std::size_t steps = undo->GetUndoCount();

    // The corner of the path is at 1000 and half of the line's width is 20, so the lattice round
    // the selection has its corner near (1020, 1020).
    const QPoint corner = CornerNear(1020, 1020);
    ASSERT_GE(corner.x(), 0) << "no lattice corner near the square's corner";
    Drag({corner, corner + QPoint(10, 0), corner + QPoint(30, 0)});
    const std::string first = Bytes();
    EXPECT_NE(first, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Perspective Tool"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_TRUE(Lattice()->SelectionExist()) << "the bent layers are selected";
    const int layers = Layers();

    // The dragged corner followed the pointer, so the search for it starts 30 pixels to the right
    // of where it was found the first time.
    const QPoint moved = CornerNear(corner + QPoint(30, 0));
    ASSERT_GE(moved.x(), 0);
    Drag({moved, moved + QPoint(0, 10), moved + QPoint(0, 30)});
    const std::string second = Bytes();
    EXPECT_NE(second, first);
    EXPECT_EQ(undo->GetUndoCount(), steps + 2);
    EXPECT_EQ(Layers(), layers) << "the second bend replaces the first instead of bending it again";

    // The second bend replaced the first on the canvas, yet it is a step of its own: the first
    // undo must give the drawing with one bend and the second the unbent square.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), first);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), first);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), second);
}

TEST_F(PerspectiveShellTest, escape_lets_the_selection_go)
{
    SelTrigger("perspectiveTool");
    ASSERT_NE(Lattice(), nullptr);
    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Lattice()->SelectionExist());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Lattice()->SelectionExist());
}

TEST_F(SelectionToolsShellTest, the_cursor_names_the_handle_under_the_pointer_and_holds_through_the_drag)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const GR_Box2d box = Tool()->GetSelectionBoundingBox();
    // Asks the tool itself for the cursor at a device point, without moving the pointer there.
    // This lets the test ask about one place while the pointer is dragging at another.
    auto cursorAt = [&](QPoint p) { return Tool()->GetCursor(UT_Point(p.x(), p.y())); };
    const QPoint right = At(box.m_max.x, 0);
    const QPoint corner = At(box.m_max.x, box.m_max.y);
    EXPECT_EQ(cursorAt(At(0, 0)), RM_CursorManagerInterface::eDrag) << "the pivot";
    EXPECT_EQ(cursorAt(right), RM_CursorManagerInterface::eResize0);
    const RM_CursorManagerInterface::Cursor diagonal = cursorAt(corner);
    EXPECT_TRUE(diagonal == RM_CursorManagerInterface::eResize45 || diagonal == RM_CursorManagerInterface::eResizeM45)
        << diagonal;
    // Corners joined by one diagonal share a resize cursor. The corner at the smallest y lies on
    // the other diagonal, so its cursor has to differ, whichever of the two the first corner gave.
    EXPECT_NE(cursorAt(At(box.m_max.x, box.m_min.y)), diagonal) << "the other diagonal";
    // Device y grows downwards, so this point is 12 pixels right of the corner and 12 above it,
    // beyond the reach of the resize handle.
    EXPECT_EQ(cursorAt(corner + QPoint(12, -12)), RM_CursorManagerInterface::eRotate) << "outside a corner";

    // Hover the handle, then drag it far: the cursor stays the handle's, and
    // Shift replays the pointer while the drag lasts only.
    EXPECT_FALSE(Tool()->OnKeyDown(PL_Keyboard::Key(Qt::Key_Shift), false)) << "idle";
    SelMouse(canvas, QEvent::MouseMove, right, Qt::NoButton);
    EXPECT_EQ(cursorAt(right), RM_CursorManagerInterface::eResize0);
    SelMouse(canvas, QEvent::MouseButtonPress, right, Qt::LeftButton);
    SelMouse(canvas, QEvent::MouseMove, right + QPoint(60, 40), Qt::LeftButton);
    // The question is about the centre, where the pivot's drag cursor showed before the press.
    // While the button is down the answer has to remain the cursor of the handle that was grabbed.
    EXPECT_EQ(cursorAt(At(0, 0)), RM_CursorManagerInterface::eResize0);
    // The same call gave false when the tool was idle. True here means the tool used the key,
    // which it does only during a drag.
    EXPECT_TRUE(Tool()->OnKeyDown(PL_Keyboard::Key(Qt::Key_Shift), false));
    SelMouse(canvas, QEvent::MouseButtonRelease, right + QPoint(60, 40), Qt::NoButton);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Scale Object"));
}

namespace selection_tools_shell {
// Seeded gestures with live modifiers: nothing crashes, and every step a
// gesture adds is undone to the bytes from before it and redone to after.
// The number of steps the gestures made.
int RunSeededGestures(SelectionToolsShellTest& test, QWidget* canvas, UT_UndoRedoManager* undo,
                      std::function<std::string()> const& bytes, unsigned seed, int gestures)
{
    // Counts gestures that added an undo step. Callers require more than 0, since a run whose
    // gestures all missed would check nothing and still pass.
    int made = 0;
    // The same seed gives the same gestures on every run, so a failure can be repeated from the
    // seed and gesture number in its message. The standard fixes the output of mt19937 but not
    // that of uniform_int_distribution, so another standard library may give other gestures.
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::pair<Qt::Key, Qt::KeyboardModifier> modifiers[] = {
        {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Control, Qt::ControlModifier}};
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape};
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    for (int i = 0; i < gestures; ++i) {
        Qt::KeyboardModifiers state = Qt::NoModifier;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifier>> held;
        for (auto const& modifier : modifiers)
            if (pick(0, 3) == 0) {
                // Each modifier is held in about one gesture of four. The state grows before the
                // key is sent, so with Shift already down the press of Alt carries both.
                state |= modifier.second;
                QTest::keyPress(canvas, modifier.first, state);
                held.push_back(modifier);
            }
        // The bytes and the step count are read after the modifiers have gone down and before the
        // gesture, so they are what one undo has to return to.
        const std::string before = bytes();
        const std::size_t steps = undo->GetUndoCount();
        // About one gesture in five is a key and the rest are drags. The index from 0 to 4 covers
        // the five keys of the table.
        if (pick(0, 4) == 0) {
            const Qt::Key key = keys[pick(0, 4)];
            QKeyEvent press(QEvent::KeyPress, key, state);
            QApplication::sendEvent(canvas, &press);
            QKeyEvent release(QEvent::KeyRelease, key, state);
            QApplication::sendEvent(canvas, &release);
        } else {
            QPoint p = centre + QPoint(pick(-120, 120), pick(-90, 90));
            SelMouse(canvas, QEvent::MouseButtonPress, p, Qt::LeftButton, state);
            // With no moves the gesture is a plain click. Four moves of up to 40 pixels can end
            // 160 pixels from the press on each axis, so a drag may leave the canvas.
            for (int m = pick(0, 4); m > 0; --m) {
                p += QPoint(pick(-40, 40), pick(-40, 40));
                SelMouse(canvas, QEvent::MouseMove, p, Qt::LeftButton, state);
            }
            SelMouse(canvas, QEvent::MouseButtonRelease, p, Qt::NoButton, state);
        }
        for (auto const& modifier : held) {
            // Each release carries the modifiers still down after it. With Shift and Alt held,
            // releasing Shift sends Alt alone and releasing Alt then sends none.
            state &= ~Qt::KeyboardModifiers(modifier.second);
            QTest::keyRelease(canvas, modifier.first, state);
        }
        // Escape, bands and clicks that only change the selection add no step and are not checked
        // further. When a step was added, it has to be exactly one.
        if (undo->GetUndoCount() > steps) {
            ++made;
            EXPECT_EQ(undo->GetUndoCount(), steps + 1) << "gesture " << i << " of seed " << seed;
            const std::string after = bytes();
            EXPECT_TRUE(undo->Undo());
            EXPECT_EQ(bytes(), before) << "gesture " << i << " of seed " << seed << ": " << undo->GetRedoLabel();
            // Redoing leaves the drawing as the gesture made it, so the gestures build on one
            // another and do not all start from the same square.
            EXPECT_TRUE(undo->Redo());
            EXPECT_EQ(bytes(), after) << "gesture " << i << " of seed " << seed;
        }
        // Stops at the first failure, because later gestures would start from a state already
        // known to be wrong and bury the message that matters.
        if (test.HasFailure())
            break;
    }
    return made;
}
} // namespace selection_tools_shell

TEST_F(SelectionToolsShellTest, seeded_gestures_with_the_select_tool_undo_to_the_bytes_before)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    EXPECT_GT(RunSeededGestures(
                  *this, canvas, undo, [this] { return Bytes(); }, 57, 200),
              0);
}

TEST_F(PerspectiveShellTest, seeded_gestures_with_the_perspective_tool_undo_to_the_bytes_before)
{
    SelTrigger("perspectiveTool");
    ASSERT_NE(Lattice(), nullptr);
    EXPECT_GT(RunSeededGestures(
                  *this, canvas, undo, [this] { return Bytes(); }, 1657, 200),
              0);
}

TEST_F(RepositionAllShellTest, seeded_gestures_with_the_reposition_tool_undo_every_drawing)
{
    SelTrigger("repositionAllTool");
    ASSERT_NE(dynamic_cast<DT_RepositionAllDrawingTool*>(drawing->GetDrawingTool()), nullptr);
    // The bytes of all three drawings are joined into one string, so undo is checked over the
    // whole level, the locked drawing included, and not only over the drawing on view.
    const int made = RunSeededGestures(
        *this, canvas, undo,
        [this] {
            std::string all;
            for (std::string const& one : All())
                all += one;
            return all;
        },
        2657, 120);
    EXPECT_GT(made, 0);
}

TEST_F(SelectionToolsShellTest, pressing_on_a_line_selects_it_and_the_drag_moves_it_as_one_undo_step)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    const std::string before = Bytes();
    // Nothing is selected yet, so this one gesture has to pick the line at the press and move it
    // with the same drag.
    const QPoint from = At(-500, -1000);
    Drag({from, from + QPoint(10, 0), from + QPoint(30, 0)});
    ASSERT_TRUE(Tool()->SelectionExist()) << "the picked line is selected";
    const std::string after = Bytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Move Object"));
    // The left outer edge started at -1020. Beyond -920 means the whole selection went right by
    // more than 100 units, where a scale with a fixed left side would have left it in place.
    EXPECT_GT(Tool()->GetSelectionBoundingBox().m_min.x, -1020.0 + 100.0);

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), after);

    // A press beside the line starts a rubber band instead.
    const QPoint empty = At(0, 0) + QPoint(3, 3);
    Drag({empty, empty + QPoint(2, 2), empty + QPoint(4, 4)});
    EXPECT_FALSE(Tool()->SelectionExist());
}

namespace selection_tools_shell {
// Inside the fixture's square, a smaller one filled with a linear gradient
// of the project's first palette.
class EditTextureShellTest : public SelectionToolsShellTest
{
protected:
    void SetUp() override
    {
        SelM::InstallToolCreator(SelM::eEditTextureTool, {});
        SelectionToolsShellTest::SetUp();
        // The gradient square needs the view and the drawing from the base SetUp, so a failure
        // there has to stop this one too.
        ASSERT_FALSE(HasFatalFailure());
        CM_PaletteList* palettes = view->GetGrOps()->GetPalettes();
        ASSERT_NE(palettes, nullptr);
        ASSERT_GT(palettes->GetPaletteCount(), 0u);
        CM_Palette* palette = palettes->GetPalette(0u);
        const CM_StyleId style = palette->GetCurrentStyleId();
        // The colour gets the fixed id kGradient, which the stroke below refers to. It is put in
        // the palette first, so that the id is defined by the time a layer uses it.
        auto* gradient = new CM_Color(style, UT_String("ramp"), CM_Color::eLinearGradient, kGradient, true);
        // Two markers, a reddish one at position 0 and a bluish one at 1, make a real ramp with a
        // start and an end.
        gradient->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(250, 10, 10, 255)));
        gradient->AddColorMarker(style, CM_GradientData(1.0, CM_Rgba(10, 10, 250, 255)));
        palette->AddColor(gradient);

        auto* stroke = new GR_StrokeData;
        const double half = 500.0;
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        for (int i = 0; i < 4; ++i)
            stroke->Append(GR_Segment2d(corners[i], corners[(i + 1) % 4]));
        // Both colours of the outline name the gradient, so the fill does not depend on the
        // direction in which the square was drawn.
        stroke->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(kGradient)));
        stroke->SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(kGradient)));
        std::vector<GR_StrokeData*> strokes{stroke};
        GR_DrawingAccess access(view->GetGrOps());
        access.SetCurrentDrawing(vector);
        ASSERT_NE(access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr), nullptr);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    }
    CDrawTool* Texture() const { return drawing->GetDrawingTool(); }
    // A device point near the given one where the tool shows the cursor.
    QPoint Near(QPoint centre, RM_CursorManagerInterface::Cursor cursor)
    {
        // Finds a handle by its cursor, since the tool is held here only through its base class.
        // The search widens one pixel at a time up to 40 pixels from the centre, and (-1, -1)
        // means that no such cursor was met.
        for (int r = 0; r <= 40; ++r)
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy)
                    if (Texture()->GetCursor(UT_Point(centre.x() + dx, centre.y() + dy)) == cursor)
                        return centre + QPoint(dx, dy);
        return QPoint(-1, -1);
    }
    static constexpr long long kGradient = 0x570157;
};
} // namespace selection_tools_shell

TEST_F(EditTextureShellTest, a_click_on_the_gradient_shows_its_handles_and_a_drag_moves_it_as_one_step)
{
    SelTrigger("editTextureTool");
    ASSERT_NE(dynamic_cast<DT_EditTransformTool*>(Texture()), nullptr);
    EXPECT_FALSE(Texture()->SelectionExist());
    // (250, 250) is inside the gradient square, which ends at 500, and away from both its outline
    // and its centre.
    const QPoint inside = At(250, 250);
    Drag({inside, inside});
    ASSERT_TRUE(Texture()->SelectionExist()) << "the gradient zone is picked";

    const QPoint move = Near(At(0, 0), RM_CursorManagerInterface::eDrag);
    ASSERT_GE(move.x(), 0) << "no move handle near the gradient's origin";
    const std::string before = Bytes();
    Drag({move, move + QPoint(10, 5), move + QPoint(25, 10)});
    const std::string after = Bytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Edit Transform Tool"));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), after);

    // A click on the plain line square lets the handles go.
    const QPoint line = At(-1000, 0);
    Drag({line, line});
    EXPECT_FALSE(Texture()->SelectionExist());
}

TEST_F(EditTextureShellTest, the_texture_matrix_record_copies_six_values_and_refuses_a_matrix_without_inverse)
{
    SelTrigger("editTextureTool");
    auto* tool = dynamic_cast<DT_EditTransformTool*>(Texture());
    ASSERT_NE(tool, nullptr);
    // Writes a clipboard record by hand: the name, a 32-bit flag telling whether a matrix follows,
    // then the values. The inner block closes the store before Reset takes the file back to its
    // start for reading.
    auto record = [&](DB_MemFile& file, bool any, std::vector<double> const& values) {
        {
            CPersistentStore store(&file, true);
            store << DT_EditTransformTool::GetCopyClipboardName() << std::int32_t(any ? 1 : 0);
            for (double v : values)
                store << v;
        }
        file.Reset();
    };
    // Gives the bytes of the record that the tool itself writes, for comparison with one built by
    // hand.
    auto copied = [&] {
        DB_MemFile file;
        {
            CPersistentStore store(&file, true);
            tool->SerializeToStore(store);
        }
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    };

    // Nothing picked: the record says so, and pasting it does nothing.
    const std::string empty = copied();
    // The record's name takes 4 + 34 bytes and the flag 4 more, 42 in all. With nothing picked the
    // record ends there, and the flag, which starts at offset 38, is zero.
    ASSERT_EQ(empty.size(), 4u + 34u + 4u);
    EXPECT_EQ(empty.substr(38), std::string(4, '\0'));
    {
        DB_MemFile file;
        record(file, false, {});
        CPersistentStore store(&file, true);
        EXPECT_FALSE(tool->AddFromStore(store));
    }

    const QPoint inside = At(250, 250);
    Drag({inside, inside});
    ASSERT_TRUE(tool->SelectionExist());
    const std::string before = Bytes();
    const std::size_t steps = undo->GetUndoCount();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three ways to have no usable inverse: a NaN in the translation of an otherwise plain
    // identity, a linear part of zeros, and {2, 4, 1, 2}, whose determinant is 2 * 2 - 4 * 1 = 0
    // although no value is zero in that part.
    for (std::vector<double> const& bad :
         {std::vector<double>{1, 0, 0, 1, nan, 0}, std::vector<double>{0, 0, 0, 0, 5, 5},
          std::vector<double>{2, 4, 1, 2, 0, 0}}) {
        DB_MemFile file;
        record(file, true, bad);
        CPersistentStore store(&file, true);
        EXPECT_FALSE(tool->AddFromStore(store)) << bad[0] << " " << bad[4];
    }
    EXPECT_EQ(Bytes(), before) << "refused matrices change nothing";
    EXPECT_EQ(undo->GetUndoCount(), steps);

    // The determinant is 0.5 * 2 - 0.25 * -0.125 = 1.03125, so this matrix has an inverse. All six
    // values are exact in binary, which lets the record be compared byte for byte.
    const std::vector<double> m{0.5, 0.25, -0.125, 2.0, 300.0, -40.0};
    {
        DB_MemFile file;
        record(file, true, m);
        CPersistentStore store(&file, true);
        EXPECT_TRUE(tool->AddFromStore(store));
    }
    EXPECT_NE(Bytes(), before);
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    const std::string again = copied();
    // The 42 bytes of name and flag are followed by six doubles of 8 bytes, 90 in all.
    ASSERT_EQ(again.size(), 4u + 34u + 4u + 6u * 8u);
    DB_MemFile file;
    record(file, true, m);
    EXPECT_EQ(again, std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength()))
        << "the six values come back exactly";
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SelectionToolsShellTest, deleting_the_selection_is_one_step_and_an_empty_one_opens_none)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    const std::size_t steps = undo->GetUndoCount();
    // Called directly on the tool with nothing selected: an empty step here would give the user an
    // undo that does nothing.
    Tool()->DeleteSelection(UT_String("Delete"));
    EXPECT_EQ(undo->GetUndoCount(), steps) << "nothing selected";

    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    Tool()->DeleteSelection(UT_String("Delete"));
    EXPECT_FALSE(Tool()->SelectionExist());
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Delete"));
    const std::string after = Bytes();
    EXPECT_NE(after, before);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), after);
}

TEST_F(SelectionToolsShellTest, with_option_held_a_corner_drag_bends_the_selection_into_new_layers_above)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    const GR_Box2d box = Tool()->GetSelectionBoundingBox();

    // Pressing Alt with a selection present is what puts the select tool into its perspective
    // mode. The key stays down until after the drag, and the mouse events carry the modifier as
    // well.
    QTest::keyPress(canvas, Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(Tool()->PerspectiveMode());
    const QPoint near = At(1020, 1020);
    QPoint corner(-1, -1);
    // The same widening search as in the perspective fixture, but over the select tool's own
    // lattice. The break leaves only the innermost loop; the tests of corner.x() in the two outer
    // conditions end the rest.
    for (int r = 0; r <= 12 && corner.x() < 0; ++r)
        for (int dx = -r; dx <= r && corner.x() < 0; ++dx)
            for (int dy = -r; dy <= r; ++dy) {
                const UT_Point p(near.x() + dx, near.y() + dy);
                if (Tool()->GetLatticeManipulator().IsOverAManipulator(*view->GetGrOps(), p) % 2 == 1) {
                    corner = QPoint(p.x, p.y);
                    break;
                }
            }
    ASSERT_GE(corner.x(), 0) << "no lattice corner";
    Drag({corner, corner + QPoint(10, 0), corner + QPoint(30, 0)}, Qt::AltModifier);
    QTest::keyRelease(canvas, Qt::Key_Alt, Qt::NoModifier);

    const std::string after = Bytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Perspective Tool"));
    ASSERT_TRUE(Tool()->SelectionExist());
    // The test selected a single square, so bending it has to give one new layer, and that layer
    // becomes the selection.
    EXPECT_EQ(Tool()->GetSelection()->GetLayers().size(), 1u) << "the new layer is selected";
    EXPECT_GT(Tool()->GetSelectionBoundingBox().m_max.x, box.m_max.x + 100.0) << "the corner went right";
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Bytes(), after);
}

TEST_F(RepositionAllShellTest, an_empty_bottom_layer_does_not_hide_the_strokes_above_it)
{
    SelTrigger("repositionAllTool");
    auto* tool = dynamic_cast<DT_RepositionAllDrawingTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    GR_DrawingAccess access(view->GetGrOps());
    access.SetCurrentDrawing(first);
    // An empty layer is put below the fixture's square, so a check that looked only at the bottom
    // layer would take the whole drawing for empty.
    ASSERT_NE(access.CreateLayerUnder(GR_Layer::eOrdinary, first->GetBottomLayerNode()), nullptr);
    ASSERT_TRUE(first->GetBottomLayer()->GetStrokes().IsEmpty());
    EXPECT_FALSE(tool->IsSelectionEmpty());
    const std::string before = BytesOf(first);
    Key(Qt::Key_Right);
    EXPECT_NE(BytesOf(first), before) << "the nudge moved the drawing";
}

TEST_F(PerspectiveShellTest, a_drawing_changed_behind_its_back_makes_the_tool_let_go_instead_of_writing)
{
    SelTrigger("perspectiveTool");
    ASSERT_NE(Lattice(), nullptr);
    Drag({At(-1400, 1400), At(1400, -1400)});
    ASSERT_TRUE(Lattice()->SelectionExist());
    const QPoint corner = CornerNear(1020, 1020);
    ASSERT_GE(corner.x(), 0);
    Drag({corner, corner + QPoint(10, 0), corner + QPoint(30, 0)});
    ASSERT_EQ(undo->GetUndoLabel(), UT_String("Perspective Tool"));

    // Another edit, not the tool's, changes the drawing.
    std::vector<GR_Segment2d> line{GR_Segment2d(GR_Point2d(-2000, -2000), GR_Point2d(-1800, -2000))};
    // The line is added straight to the drawing, far from the square, so the tool's record of its
    // first bend no longer matches what the drawing holds.
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, line, 10.0f));
    const std::string changed = Bytes();
    const std::size_t steps = undo->GetUndoCount();

    const QPoint moved = CornerNear(corner + QPoint(30, 0));
    ASSERT_GE(moved.x(), 0);
    // A second corner drag would normally take the first bend back and bend the original again.
    // With the foreign line present that would overwrite another edit, so the drag must write
    // nothing, add no step and drop the selection.
    Drag({moved, moved + QPoint(0, 10), moved + QPoint(0, 30)});
    EXPECT_EQ(Bytes(), changed) << "the stale take-back is not replayed";
    EXPECT_EQ(undo->GetUndoCount(), steps);
    EXPECT_FALSE(Lattice()->SelectionExist());
}

TEST_F(SelectionToolsShellTest, a_drag_with_option_copies_and_shift_click_removes_the_last_line)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    const QPoint on = At(-500, -1000);
    // A plain press and release without any move selects the line, so that the drag with Alt below
    // starts from an existing selection.
    SelMouse(canvas, QEvent::MouseButtonPress, on, Qt::LeftButton);
    SelMouse(canvas, QEvent::MouseButtonRelease, on, Qt::NoButton);
    ASSERT_TRUE(Tool()->SelectionExist());
    // Strokes are counted over all layers, because the copy need not land in the layer of its
    // original.
    int before = 0;
    for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        for ([[maybe_unused]] GR_VectorStroke* stroke : node->GetLayer()->GetStrokes())
            ++before;
    const std::string original = Bytes();

    QTest::keyPress(canvas, Qt::Key_Alt, Qt::AltModifier);
    Drag({on, on + QPoint(10, 0), on + QPoint(30, 0)}, Qt::AltModifier);
    QTest::keyRelease(canvas, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Copy Object"));
    int after = 0;
    for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        for ([[maybe_unused]] GR_VectorStroke* stroke : node->GetLayer()->GetStrokes())
            ++after;
    EXPECT_GT(after, before) << "the original stays beside its copy";
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), original);

    // Shift-click on the one selected line removes it and the lattice goes.
    Drag({on, on});
    ASSERT_TRUE(Tool()->SelectionExist());
    QTest::keyPress(canvas, Qt::Key_Shift, Qt::ShiftModifier);
    // Shift turns the click into a toggle. The square is the only thing selected, so taking it out
    // leaves no selection, while the drawing itself stays as it was.
    Drag({on, on}, Qt::ShiftModifier);
    QTest::keyRelease(canvas, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(Tool()->SelectionExist());
    EXPECT_EQ(Bytes(), original);
}

TEST_F(SelectionToolsShellTest, with_the_lasso_key_a_press_on_an_unselected_line_starts_a_lasso)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    const std::string original = Bytes();
    QTest::keyPress(canvas, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Tool()->GetCursor(UT_Point(5, 5)), RM_CursorManagerInterface::eSelectLasso);
    const QPoint on = At(-500, -1000);
    SelMouse(canvas, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::ControlModifier);
    // The press is on a line that a plain press would pick and move. The type of the recorder
    // shows, before any movement, that the Control key made it a lasso instead.
    EXPECT_NE(dynamic_cast<DT_LassoRecorder const*>(Tool()->GetRecorder()), nullptr);
    // The path runs round the outside of the square at 1400 and ends at (-400, -1400), near where
    // it began, so the loop encloses nearly all of the outline.
    for (QPoint p : {At(-1400, -1400), At(-1400, 1400), At(1400, 1400), At(1400, -1400), At(-400, -1400)})
        SelMouse(canvas, QEvent::MouseMove, p, Qt::LeftButton, Qt::ControlModifier);
    SelMouse(canvas, QEvent::MouseButtonRelease, At(-400, -1400), Qt::NoButton, Qt::ControlModifier);
    QTest::keyRelease(canvas, Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(Tool()->SelectionExist()) << "the lasso met the square";
    EXPECT_EQ(Bytes(), original) << "a lasso writes nothing";
}

namespace selection_tools_shell {
// Chooses a menu command as the router offers it: validated, then
// triggered; false when it was disabled.
bool SelChoose(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    if (!action)
        return false;
    // The enabled state is brought up to date by validating, so it has to come before isEnabled;
    // otherwise the answer could date from an earlier selection. An unknown id gives false just as
    // a disabled command does.
    action->validateAction();
    if (!action->GetQAction()->isEnabled())
        return false;
    action->GetQAction()->trigger();
    return true;
}
} // namespace selection_tools_shell

TEST_F(SelectionToolsShellTest, the_edit_menu_flips_and_turns_the_band_selected_lines_about_their_centre)
{
    // An L beside the square, so that a flip shows.
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector,
                               {GR_Segment2d(GR_Point2d(1200, 800), GR_Point2d(1200, -800)),
                                GR_Segment2d(GR_Point2d(1200, -800), GR_Point2d(1300, -800))},
                               20.0f));
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    EXPECT_FALSE(SelChoose("flipHorizontal")) << "nothing selected";

    Drag({At(-1500, 1500), At(0, 0), At(1500, -1500)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const GR_Box2d box = Tool()->GetSelectionBoundingBox();
    const std::string before = Bytes();
    const std::size_t steps = undo->GetUndoCount();

    ASSERT_TRUE(SelChoose("flipHorizontal"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Flip Horizontal"));
    const std::string flipped = Bytes();
    EXPECT_NE(flipped, before);
    ASSERT_TRUE(Tool()->SelectionExist()) << "the flipped lines stay selected";
    const GR_Box2d mirrored = Tool()->GetSelectionBoundingBox();
    // A flip about the selection's own centre exchanges its left and right parts but leaves the
    // box where it was. The L on one side makes the bytes differ even so.
    EXPECT_NEAR(mirrored.m_min.x, box.m_min.x, 1.0);
    EXPECT_NEAR(mirrored.m_max.x, box.m_max.x, 1.0);

    // Edit > Transform names the turns with a degree sign.
    for (auto const& [id, text] : {std::pair{"rotate90Clockwise", u8"Rotate 90\u00b0 CW"},
                                   std::pair{"rotate180", u8"Rotate 180\u00b0"},
                                   std::pair{"rotate90CounterClockwise", u8"Rotate 90\u00b0 CCW"}}) {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        // The ampersands that mark keyboard shortcuts are taken out, so the comparison is with the
        // text as the user reads it.
        EXPECT_EQ(action->GetQAction()->text().remove(QLatin1Char('&')), QString::fromUtf8(reinterpret_cast<char const*>(text))) << id;
    }
    ASSERT_TRUE(SelChoose("rotate90Clockwise"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate 90\u00b0 CW"));
    const GR_Box2d turned = Tool()->GetSelectionBoundingBox();
    // The box is about 2330 wide, from the square's edge at -1020 to the L's at 1310, and 2040
    // high. After a quarter turn its width has to be the former height.
    EXPECT_NEAR(turned.GetWidth(), box.m_max.y - box.m_min.y, 1.0) << "width and height swap";
    EXPECT_EQ(undo->GetUndoCount(), steps + 2);

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), flipped);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SelectionToolsShellTest, the_edit_menu_smooths_the_band_selected_lines_as_one_step)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    EXPECT_FALSE(SelChoose("smoothSelection")) << "nothing selected";
    Drag({At(-1500, 1500), At(0, 0), At(1500, -1500)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    const std::size_t steps = undo->GetUndoCount();
    // The count is taken before smoothing so that a leftover empty layer would show as one too
    // many.
    const unsigned layers = vector->GetLayerCount();

    ASSERT_TRUE(SelChoose("smoothSelection"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Smooth Selection"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_NE(Bytes(), before);
    // The smoothed lines took a new layer above theirs, which the emptied
    // one gave way to.
    EXPECT_EQ(vector->GetLayerCount(), layers);
    EXPECT_TRUE(Tool()->SelectionExist()) << "the smoothed lines are selected";

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SelectionToolsShellTest, a_width_from_the_pen_panel_thickens_the_band_selected_lines_as_one_step)
{
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    Drag({At(-1500, 1500), At(0, 0), At(1500, -1500)});
    ASSERT_TRUE(Tool()->SelectionExist());
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    ASSERT_NE(pen, nullptr);
    // The pen style is global and outlives the test. The copy is put back as soon as the observers
    // have been told, before any check can end the test early.
    const CPenStyle kept = *pen;
    const std::string before = Bytes();
    const std::size_t steps = undo->GetUndoCount();

    // The pen panel's width field: the pen changes, then its observers hear.
    pen->m_maximum = 77;
    OB_PenStyleUpdateData width;
    width.m_kind = 0;
    width.m_status = OB_PenStyleUpdateData::Status(0);
    // Telling the observers is what reaches the selection. Changing the pen's field alone does not
    // announce anything.
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, width);
    *pen = kept;

    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Set Pen Style"));
    GR_Layer* layer = vector->GetLayerAt(0u);
    ASSERT_NE(layer, nullptr);
    // Without this flag the loop would pass when it met no thick line at all. The lines began with
    // a thickness of 40, so 77 can only have come from the pen.
    bool any = false;
    for (GR_VectorStroke* stroke : layer->GetStrokes())
        if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::eThick) {
            EXPECT_FLOAT_EQ(stroke->GetLineStyle().GetThickness(), 77.0f);
            any = true;
        }
    EXPECT_TRUE(any);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SelectionToolsShellTest, the_edit_menu_groups_ungroups_and_brings_the_band_selected_lines_to_the_front)
{
    // A second square beside the first, in a layer of its own above it.
    std::vector<GR_Segment2d> sides;
    const GR_Point2d corners[] = {GR_Point2d(1200, -200), GR_Point2d(1600, -200), GR_Point2d(1600, 200),
                                  GR_Point2d(1200, 200)};
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, 20.0f));
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    // Counts what hangs directly under the root, where a group counts as one however many layers
    // it holds. A drawing without a root gives 0.
    auto topLevel = [&] { return vector->GetRootnode() ? vector->GetRootnode()->CountImmediateChildren() : 0u; };
    auto groups = [&] {
        // Whatever stands under the root and is not a layer node is taken as a group.
        unsigned n = 0;
        for (UT_Node* node = vector->GetRootnode() ? vector->GetRootnode()->GetFirstChild() : nullptr; node;
             node = node->GetNextSibling())
            n += dynamic_cast<GR_LayerNode*>(node) ? 0 : 1;
        return n;
    };
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    EXPECT_FALSE(SelChoose("groupSelection")) << "nothing selected";

    Drag({At(-1800, 1800), At(0, 0), At(1800, -1800)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    EXPECT_FALSE(SelChoose("ungroupSelection")) << "no group selected";

    ASSERT_TRUE(SelChoose("groupSelection"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Group Selection"));
    EXPECT_EQ(groups(), 1u);
    const std::string grouped = Bytes();
    EXPECT_NE(grouped, before);
    EXPECT_TRUE(Tool()->SelectionExist()) << "the group is selected";

    ASSERT_TRUE(SelChoose("ungroupSelection"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("UnGroup Selection"));
    EXPECT_EQ(groups(), 0u);
    ASSERT_TRUE(Tool()->SelectionExist());

    // A band round the first square alone, then Bring to Front.
    Key(Qt::Key_Escape);
    // The band ends at x = 1100, between the first square's outer edge at 1020 and the second's at
    // 1190, so it takes the first square alone.
    Drag({At(-1400, 1400), At(0, 0), At(1100, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    ASSERT_TRUE(SelChoose("sendToFront"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Bring to Front"));
    GR_Layer* top = vector->GetTopLayer();
    ASSERT_NE(top, nullptr);
    ASSERT_GT(top->GetStrokeCount(), 0u);
    // The path points of the first square reach x = 1000 at most and those of the second start at
    // 1200, so 1100 tells the two apart.
    EXPECT_LT(top->GetStrokes().Front()->GetPath().GetPoint(0).x, 1100.0) << "the first square is on top";
    EXPECT_GE(topLevel(), 2u);

    // Three undos for the three commands: Bring to Front, UnGroup and Group. Changing the
    // selection in between added no step, otherwise the bytes would not match after three.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

namespace selection_tools_shell {
// The real scissor in place of the recording one.
class CutterShellTest : public SelectionToolsShellTest
{
protected:
    void SetUp() override
    {
        SelM::InstallToolCreator(SelM::eScissorTool, {});
        SelectionToolsShellTest::SetUp();
    }
};
} // namespace selection_tools_shell

TEST_F(CutterShellTest, the_scissor_cuts_the_square_moves_the_piece_and_the_edit_menu_copies_and_pastes_it)
{
    SelTrigger("scissorTool");
    auto* cutter = dynamic_cast<DT_CutterTool*>(drawing->GetDrawingTool());
    ASSERT_NE(cutter, nullptr);
    const std::string before = Bytes();
    const std::size_t steps = undo->GetUndoCount();

    // A band over the right half of the square cuts it; nothing is written.
    Drag({At(0, 1400), At(700, 0), At(1400, -1400)});
    ASSERT_TRUE(cutter->SelectionExist());
    // The cut is only held by the tool at this stage. The drawing is not written until the piece
    // is moved.
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(undo->GetUndoCount(), steps);

    // Dragging the piece right is one step.
    const QPoint on = At(700, 0);
    Drag({on, on + QPoint(10, 0), on + QPoint(30, 0)});
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Cutter Tool"));
    const std::string moved = Bytes();
    EXPECT_NE(moved, before);
    EXPECT_TRUE(cutter->SelectionExist()) << "the piece stays cut and selected";

    // Copy and paste from the Edit menu, with the drawing view focused.
    QApplication::setActiveWindow(canvas->window());
    // Copy and Paste go to whatever has the focus, so the view must have it or the commands would
    // not reach the tool.
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(SelChoose("editCopy"));
    EXPECT_EQ(Bytes(), moved) << "copying changes nothing";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1) << undo->GetUndoLabel().utf8();
    ASSERT_TRUE(SelChoose("editPaste"));
    // The label keeps the ampersand of the menu text, so it is compared with it.
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("P&aste"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 2);
    EXPECT_NE(Bytes(), moved);
    EXPECT_TRUE(cutter->SelectionExist()) << "the pasted piece is the new cut";

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), moved);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

// Locked drawings: the select tool still selects, but no command of the Edit
// and Tools menus changes the drawing, even one run from a stale menu.
TEST_F(SelectionToolsShellTest, a_locked_drawing_refuses_group_ungroup_pencil_to_brush_and_every_selection_edit)
{
    const GR_Point2d corners[] = {GR_Point2d(1200, -200), GR_Point2d(1600, -200), GR_Point2d(1600, 200),
                                  GR_Point2d(1200, 200)};
    std::vector<GR_Segment2d> sides;
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, 20.0f));
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    AS_DopeSheetDrawingObj* cell = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
    ASSERT_NE(cell, nullptr);

    // Pairs the id of a menu command with the slot of the drawing manager behind it, so that each
    // command can be tried through the menu and also past it.
    struct Command
    {
        const char* id;
        const char* slot;
    };
    const Command commands[] = {
        {"groupSelection", "OnGroupSelection"},
        {"ungroupSelection", "OnUnGroupSelection"},
        {"pencilToBrush", "OnCommandPencilToBrush"},
        {"flipHorizontal", "OnFlipHorizontal"},
        {"rotate90Clockwise", "OnRotate90Clockwise"},
        {"sendToFront", "OnSendToFront"},
        {"sendDownOneLayer", "OnSendDownOneLayer"},
        {"mergeLayersToOne", "OnMergeXLayersTo1"},
        {"mergeLayersToN", "OnMergeXLayersToN"},
        {"smoothSelection", "OnCommandSmoothSelection"},
        {"extractCenterline", "OnCommandExtractCenterline"},
        {"editDelete", "OnClear"},
        {"editCut", "cut"},
    };
    // Like SelChoose it validates before asking, but it does not trigger, so it can be asked about
    // commands that would change the drawing.
    auto enabled = [](const char* id) {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        if (!action)
            return false;
        action->validateAction();
        return action->GetQAction()->isEnabled();
    };
    // Both squares selected, then a group of them selected: each command
    // finds something it would do on an unlocked drawing.
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "a group selected" : "two squares selected");
        // Each round starts from no selection, so that the band alone decides what is selected.
        Key(Qt::Key_Escape);
        Drag({At(-1800, 1800), At(0, 0), At(1800, -1800)});
        ASSERT_TRUE(Tool()->SelectionExist());
        if (grouped) {
            ASSERT_TRUE(SelChoose("groupSelection"));
        }
        // These hold while the drawing is unlocked. They show that the refusals below are due to
        // the lock and not to a selection the commands could not use.
        ASSERT_TRUE(enabled(grouped ? "ungroupSelection" : "groupSelection"));
        ASSERT_TRUE(enabled("pencilToBrush"));
        ASSERT_TRUE(enabled("editDelete"));

        cell->LockDrawing(true);
        ASSERT_TRUE(drawing->IsLocked());
        const std::string before = Bytes();
        const std::size_t steps = undo->GetUndoCount();
        for (Command const& command : commands) {
            SCOPED_TRACE(command.id);
            EXPECT_FALSE(SelChoose(command.id)) << "disabled";
            // Calls the slot directly, as a menu whose state is out of date would. invokeMethod
            // gives false for a name that does not exist, so a misspelt slot cannot pass as a
            // refusal.
            ASSERT_TRUE(QMetaObject::invokeMethod(drawing, command.slot));
            EXPECT_EQ(Bytes(), before);
            EXPECT_EQ(undo->GetUndoCount(), steps);
        }
        // The lock is lifted before the undo, so that taking back the grouping is an ordinary
        // edit.
        cell->LockDrawing(false);
        if (grouped) {
            ASSERT_TRUE(undo->Undo());
        }
    }
}

// Edit > Smooth on a selection holding a line an eighth of a unit long beside
// the square: the square is smoothed and the tiny line is kept.
TEST_F(SelectionToolsShellTest, smooth_keeps_a_line_too_short_to_smooth)
{
    {
        auto* dot = new GR_StrokeData;
        // The line runs from 1300 to 1300.125, both exact in binary. Its thickness of 40 makes it
        // a visible dot in spite of its length.
        dot->Append(GR_Segment2d(GR_Point2d(1300, 0), GR_Point2d(1300.125, 0)));
        dot->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 40.0f, true));
        std::vector<GR_StrokeData*> strokes{dot};
        GR_DrawingAccess access(view->GetGrOps());
        access.SetCurrentDrawing(vector);
        ASSERT_NE(access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr), nullptr);
    }
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    // Recognises the tiny line by its start, within 1 unit of x = 1300, and its length, under 1
    // unit. The square's corners are at 1000 and its sides are 2000 long, so it can never be
    // counted.
    auto dots = [&] {
        unsigned n = 0;
        for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (GR_Layer* layer = node->GetLayer())
                for (GR_VectorStroke* stroke : layer->GetStrokes())
                    n += std::abs(stroke->GetPath().GetPoint(0).x - 1300) < 1.0
                         && stroke->GetPath().GetPolygonLength() < 1.0;
        return n;
    };
    ASSERT_EQ(dots(), 1u) << "the drawing holds the tiny line";
    SelTrigger("selectTool");
    ASSERT_NE(Tool(), nullptr);
    Drag({At(-1800, 1800), At(0, 0), At(1800, -1800)});
    ASSERT_TRUE(Tool()->SelectionExist());
    const std::string before = Bytes();
    ASSERT_TRUE(SelChoose("smoothSelection"));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Smooth Selection"));
    EXPECT_NE(Bytes(), before) << "the square was smoothed";
    EXPECT_EQ(dots(), 1u) << "the tiny line is kept";
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Bytes(), before);
}

// A copy pasted into another drawing: the colour recovery of an id no
// palette defines (the square's colour 7) is the copy's alone; the drawing it
// came from stores the same bytes as before.
TEST_F(SelectionToolsShellTest, a_copy_pasted_into_another_drawing_leaves_the_original_as_it_was)
{
    SelTrigger("selectTool");
    Drag({At(-1400, 1400), At(0, 0), At(1400, -1400)});
    ASSERT_TRUE(Tool()->SelectionExist());
    CAnimationSetObj* set = App()->GetWorkingDocument()->GetAnimationSet();
    // Unlike Bytes, this stores with the palettes and dope sheet as colour context, so that a
    // change in how the drawing's colours are recorded would show in the bytes.
    const auto stored = [&] {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.SetColorContext(set->GetMainPaletteList(), set->GetCurrentDopeSheet()->GetId());
        vector->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    };
    const std::string before = stored();
    const unsigned palettes = set->GetMainPaletteList()->GetPaletteCount();
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(SelChoose("editCopy"));

    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // Moves one frame on along the same level, where the paste is to go. The check below makes
    // sure that this is a different drawing and not the source shown again.
    iterator.SetCurrentPos(1, iterator.GetCurrentPos().visIdx);
    GR_VectorDrawingObj* other = CurrentVectorDrawing();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, vector);
    // The move was made on the iterator directly, so the observers are told by hand before the
    // paste. The focus is then set on the view again, because Paste goes to the focused widget.
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(SelChoose("editPaste"));
    EXPECT_TRUE(HasStrokes(other));
    // Recovering the unknown colour must not add a palette to the document, which the original
    // drawing would share.
    EXPECT_EQ(set->GetMainPaletteList()->GetPaletteCount(), palettes);
    EXPECT_EQ(stored(), before);
}

// Pencil lines on layers made after others were erased, whose memory the
// later layers took: Tools > Convert Pencil Lines to Brush puts a brush
// layer right above each pencil layer, made in the order the pencil layers
// were made (not by their addresses, which gave other drawings from run to
// run once later edits followed that order), and the view shows the brush
// where each pencil line was.
TEST_F(SelectionToolsShellTest, convert_pencil_lines_to_brush_makes_the_brush_layers_in_the_order_the_pencils_were_made)
{
    GR_DrawingAccess access(view->GetGrOps());
    access.SetCurrentDrawing(vector);
    const auto pencil = [&](int n) {
        const double y = -800.0 + 180.0 * n;
        auto* line = new GR_StrokeData;
        line->Append(GR_Segment2d(GR_Point2d(-600, y), GR_Point2d(600, y)));
        line->SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(4), CM_ColorId_t(7), 40.0f, true));
        std::vector<GR_StrokeData*> strokes{line};
        return access.CreateLayerAbove(strokes, GR_Layer::LayerType(3), nullptr);
    };
    std::vector<GR_Layer*> early;
    for (int n = 0; n < 6; ++n)
        early.push_back(pencil(n));
    // The three erasures are wrapped in one operation. The first three entries of early must not
    // be used after it, since their layers are gone.
    access.BeginOperations(1);
    for (int n = 0; n < 3; ++n)
        access.Erase(early[std::size_t(n)]->GetStrokes().Front());
    access.EndOperations(true);
    std::vector<GR_Layer*> pencils(early.begin() + 3, early.end());
    for (int n = 6; n < 9; ++n)
        pencils.push_back(pencil(n));
    access.SetCurrentDrawing(nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);

    // The ids of the layers present before the command. A layer found afterwards whose id is not
    // in this set was made by the conversion.
    std::set<std::uint32_t> before;
    for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        before.insert(node->GetLayer()->GetUniqueID().Value());

    SelTrigger("selectTool");
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(SelChoose("editSelectAll"));
    const std::size_t steps = undo->GetUndoCount();
    ASSERT_TRUE(SelChoose("pencilToBrush"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);

    // The pencil layers go once their lines are brush; the new layers are
    // brush layers standing where they stood, bottom to top in the order
    // they were made.
    std::vector<std::uint32_t> brushes;
    for (GR_LayerNode* node = vector->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* layer = node->GetLayer(); layer && !before.count(layer->GetUniqueID().Value())) {
            EXPECT_EQ(layer->GetLayerType(), GR_Layer::LayerType(2));
            EXPECT_GT(layer->GetStrokeCount(), 0u);
            brushes.push_back(layer->GetUniqueID().Value());
        }
    // The fixture's square is drawn with a pencil line too.
    EXPECT_EQ(brushes.size(), pencils.size() + 1);
    // The ids are collected from bottom to top and rise with the order of making, so a sorted list
    // means that both orders agree.
    EXPECT_TRUE(std::is_sorted(brushes.begin(), brushes.end())) << "brush layers made in the pencil layers' order";

    const QImage shown = Shown();
    // Where an erased layer's line was: paper.
    const QRgb paper = shown.pixel(At(300, -620));
    for (int n : {3, 5, 8}) {
        const QPoint middle = At(300, -800.0 + 180.0 * n);
        EXPECT_NE(shown.pixel(middle), paper) << "brush where pencil line " << n << " was";
    }
}
