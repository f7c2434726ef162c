#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

ShellTestApplication* SheetApp()
{
    return ShellTestApplication::Get();
}

CDopeSheetView* SheetView()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CDopeSheetView*>(widget); view && view->objectName() == "DopeSheetView")
            return view;
    return nullptr;
}

bool EmptyCellEnabled()
{
    GUT_CmdUI ui;
    SheetView()->OnUpdateDopeSheetEmptyCell(&ui);
    return ui.IsEnabled();
}

// A new project whose current cell, frame 0 of its first vector level,
// shows a drawing with a stroke at frames 0 to 2.
class ExposureSheetCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SheetApp()->OnFileNewIndirect();
        ASSERT_NE(SheetApp()->GetWorkingDocument(), nullptr);
        set = SheetApp()->GetWorkingDocument()->GetAnimationSet();
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelectionToCurrentPos();
        drawing = cells.GetDrawing();
        ASSERT_NE(drawing, nullptr);
        GR_VectorDrawingObj* content = SceneTests::NewDrawing();
        const GR_Point2d points[] = {{0, 0}, {40, 30}};
        SceneTests::AddStroke(*content, points, 2, CM_ColorId_t(1), 2.0);
        drawing->SetDrawingObj(content);
        ASSERT_NE(SheetView(), nullptr);
    }
    void TearDown() override
    {
        {
            // The test's changes are not kept: the project closes.
            ShellBoxes discard;
            SheetApp()->CloseWorkingDoc(false);
        }
        SheetApp()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TriggerShipped(const char* id)
    {
        GUT_Action* action = SheetApp()->GetAccelerators().GetAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->GetQAction()->trigger();
    }

    CAnimationSetObj* set = nullptr;
    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
};

} // namespace

TEST_F(ExposureSheetCommandsTest, empty_cell_clears_the_drawing_and_undo_gives_its_strokes_back)
{
    EXPECT_TRUE(SheetView()->focusPolicy() & Qt::ClickFocus);
    EXPECT_TRUE(EmptyCellEnabled());
    TriggerShipped("emptyCell");
    EXPECT_EQ(drawing->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(level->GetCellDrawingId(2), drawing->GetDrawingId()) << "the cells keep the drawing";
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Clear Drawing"));

    ASSERT_TRUE(set->GetUndoRedoManager()->Undo());
    ASSERT_NE(drawing->GetLoadedDrawingObj(), nullptr);
    ASSERT_TRUE(set->GetUndoRedoManager()->Redo());
    EXPECT_EQ(drawing->GetLoadedDrawingObj(), nullptr);
}

TEST_F(ExposureSheetCommandsTest, empty_cell_is_disabled_on_a_locked_drawing_or_an_empty_cell)
{
    drawing->LockDrawing(true);
    EXPECT_FALSE(EmptyCellEnabled());
    const std::size_t undos = set->GetUndoRedoManager()->GetUndoCount();
    TriggerShipped("emptyCell");
    EXPECT_NE(drawing->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), undos);

    drawing->LockDrawing(false);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(5, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    EXPECT_FALSE(EmptyCellEnabled());
}
