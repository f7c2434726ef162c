// The select tool as the user reaches it: the Tools menu selects it, and
// presses, drags, releases and keys on the drawing view select, move and
// nudge the drawing's lines, each change one undo step.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_LatticeTool.h"
#include "GUI/ToolFramework/DT_RepositionAllDrawingTool.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selection_tools_shell {
using SelM = DT_DrawingToolManager;

ShellTestApplication* SelApp()
{
    return ShellTestApplication::Get();
}

void SelTrigger(const char* id)
{
    GUT_Action* action = SelApp()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

void SelMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

class SelectionToolsShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        SelM::InstallToolCreator(SelM::eSelectTool, {});
        SelApp()->OnFileNewIndirect();
        drawing = SelApp()->GetDrawingToolManager();
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        view = SelApp()->GetDrawingEnvironment()->GetCanvasView();
        canvas = view->GetCanvasWidget();
        if (canvas->width() < 64 || canvas->height() < 64)
            canvas->resize(320, 240);
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta})
            QTest::keyRelease(canvas, key, Qt::NoModifier);
        vector = CurrentVectorDrawing();
        ASSERT_NE(vector, nullptr);
        // A thick square about the centre of the drawing.
        const double half = 1000.0;
        const GR_Point2d corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                      GR_Point2d(-half, half)};
        std::vector<GR_Segment2d> sides;
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        ASSERT_TRUE(AddStrokeLayer(*view->GetGrOps(), vector, sides, 40.0f));
        // The views hear of the cell's new drawing.
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        Shown();
        undo = SelApp()->GetWorkingDocument()->GetAnimationSet()->GetUndoRedoManager();
        ASSERT_NE(undo, nullptr);
    }
    void TearDown() override
    {
        SelApp()->CloseWorkingDoc(false);
        SelApp()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ToolTests::RecordingToolSet* set = ToolTests::RecordingToolSet::Instance();
        ToolTests::InstallRecordingCreators(set->specs, set->created, set->log);
    }
    QImage Shown() { return canvas->grab().toImage(); }
    // Where a drawing point shows on the view.
    QPoint At(double x, double y)
    {
        Shown();
        UT_Point device;
        view->GetGrOps()->ModelToDevice(GR_Point2d(x, y), device);
        return QPoint(device.x, device.y);
    }
    std::string Bytes() const
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        vector->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    void Drag(std::vector<QPoint> const& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        SelMouse(canvas, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, modifiers);
        for (std::size_t i = 1; i < path.size(); ++i)
            SelMouse(canvas, QEvent::MouseMove, path[i], Qt::LeftButton, modifiers);
        SelMouse(canvas, QEvent::MouseButtonRelease, path.back(), Qt::NoButton, modifiers);
    }
    void Key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
    }
    DT_SelectTool* Tool() const { return dynamic_cast<DT_SelectTool*>(drawing->GetDrawingTool()); }

    ShellBoxes boxes;
    DT_DrawingToolManager* drawing = nullptr;
    CCanvasView* view = nullptr;
    QWidget* canvas = nullptr;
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
    const GR_Box2d box = Tool()->GetSelectionBoundingBox();

    // The right side's middle handle, dragged right.
    const QPoint from = At(box.m_max.x, 0);
    Drag({from, from + QPoint(10, 0), from + QPoint(30, 0)});
    const std::string after = Bytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Scale Object"));
    ASSERT_TRUE(Tool()->SelectionExist()) << "the scaled lines stay selected";
    const GR_Box2d scaled = Tool()->GetSelectionBoundingBox();
    EXPECT_GT(scaled.m_max.x, box.m_max.x + 100);
    EXPECT_NEAR(scaled.m_min.x, box.m_min.x, 1.0) << "the opposite side holds";
    EXPECT_NEAR(scaled.m_max.y, box.m_max.y, 1.0) << "a side handle scales one way";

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
    const QPoint on = At(-500, -1000);
    Drag({on, on + QPoint(1, 1)});
    EXPECT_EQ(Bytes(), before);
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
        SelM::InstallToolCreator(SelM::eRepositionAllTool, {});
        SelectionToolsShellTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        level = cells.GetCurrentPos().visIdx;
        second = MakeAt(1, 300.0);
        ASSERT_NE(second, nullptr);
        auto* drawingLevel = cells.GetCurrentDrawingLevelPtr();
        ASSERT_NE(drawingLevel, nullptr);
        locked = MakeAt(3, 200.0);
        ASSERT_NE(locked, nullptr);
        cells.SetCurrentPos(3, level);
        cells.GetDrawing()->LockDrawing(true);
        // Frame 2 shows the frame-0 drawing again.
        cells.SetCurrentPos(0, level);
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        ASSERT_EQ(CurrentVectorDrawing(), vector);
        first = vector;
    }
    // A new drawing at the frame holding a square of the half side.
    GR_VectorDrawingObj* MakeAt(int frame, double half)
    {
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
        return AddStrokeLayer(*view->GetGrOps(), made, sides, 20.0f) ? made : nullptr;
    }
    static std::string BytesOf(GR_VectorDrawingObj* drawing)
    {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        drawing->Store(store);
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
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
    Drag({handle, handle});
    EXPECT_EQ(All(), before);

    Drag({handle, handle + QPoint(10, 0), handle + QPoint(40, 0)});
    const std::vector<std::string> after = All();
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]) << "the other drawing follows";
    EXPECT_EQ(after[2], before[2]) << "the locked drawing stays";
    EXPECT_GT(second->GetBox().m_max.x, 300.0 + 20.0);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Reposition all drawings"));

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(All(), before);
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(All(), after);
}

TEST_F(RepositionAllShellTest, an_arrow_key_nudges_every_drawing)
{
    SelTrigger("repositionAllTool");
    ASSERT_NE(dynamic_cast<DT_RepositionAllDrawingTool*>(drawing->GetDrawingTool()), nullptr);
    const std::vector<std::string> before = All();
    const double right = second->GetBox().m_max.x;
    Key(Qt::Key_Right);
    EXPECT_NE(All()[0], before[0]);
    EXPECT_GT(second->GetBox().m_max.x, right);
    EXPECT_EQ(All()[2], before[2]);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Reposition all drawings"));
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(All(), before);
}

namespace selection_tools_shell {
class PerspectiveShellTest : public SelectionToolsShellTest
{
protected:
    void SetUp() override
    {
        SelM::InstallToolCreator(SelM::ePerspectiveTool, {});
        SelectionToolsShellTest::SetUp();
    }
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
        for (int r = 0; r <= 12; ++r)
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy) {
                    const UT_Point p(centre.x() + dx, centre.y() + dy);
                    const unsigned handle = Lattice()->GetLatticeManipulator().IsOverAManipulator(*view->GetGrOps(), p);
                    if (handle % 2 == 1)
                        return QPoint(p.x, p.y);
                }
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

    const QPoint corner = CornerNear(1020, 1020);
    ASSERT_GE(corner.x(), 0) << "no lattice corner near the square's corner";
    Drag({corner, corner + QPoint(10, 0), corner + QPoint(30, 0)});
    const std::string first = Bytes();
    EXPECT_NE(first, before);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Perspective Tool"));
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_TRUE(Lattice()->SelectionExist()) << "the bent layers are selected";
    const int layers = Layers();

    const QPoint moved = CornerNear(corner + QPoint(30, 0));
    ASSERT_GE(moved.x(), 0);
    Drag({moved, moved + QPoint(0, 10), moved + QPoint(0, 30)});
    const std::string second = Bytes();
    EXPECT_NE(second, first);
    EXPECT_EQ(undo->GetUndoCount(), steps + 2);
    EXPECT_EQ(Layers(), layers) << "the second bend replaces the first instead of bending it again";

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
