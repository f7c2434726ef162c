// Locking drawings from the exposure sheet's Frames menu, undone from the
// Edit menu.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Walks all widgets of the running application and returns the first CDopeSheetView whose object
// name is "DopeSheetView"; another view of the same class under a different name is passed over.
// The result is null when there is none, so SetUp asserts on it once and the tests then use it
// unchecked.
CDopeSheetView* LocksView()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CDopeSheetView*>(widget); view && view->objectName() == "DopeSheetView")
            return view;
    return nullptr;
}

// A new project whose first vector element shows one drawing at frames 0
// to 2, selected.
class ExposureSheetLocksTest : public ShellStoryTest
{
protected:
    // A failed ASSERT or a skip in here keeps the test body from running, so the tests use `set`,
    // `level` and `drawing` without checking them again.
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // Both corners use the current column, so the selection is one element wide and covers the
        // three cells just exposed.
        cells.SetSelection(0, cells.GetCurrentPos().visIdx, 2, cells.GetCurrentPos().visIdx);
        // The unsigned literal picks the lookup by frame number; GetDrawing can also be asked by
        // drawing id.
        drawing = level->GetDrawing(0u);
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(LocksView(), nullptr);
    }
    GUT_Action* Action(const char* id) const
    {
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
        EXPECT_NE(action, nullptr) << id;
        return action;
    }
    // Runs the view's own update handler on a fresh GUT_CmdUI. Each call therefore reflects the
    // selection and the locks at that moment, which is why the tests call it again after every
    // change instead of keeping a result.
    GUT_CmdUI LockState() const
    {
        GUT_CmdUI ui;
        LocksView()->OnUpdateLockDrawing(&ui);
        return ui;
    }

    CAnimationSetObj* set = nullptr;
    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
};

} // namespace

TEST_F(ExposureSheetLocksTest, lock_drawing_locks_and_unlocks_and_edit_undo_takes_it_back)
{
    EXPECT_TRUE(LockState().IsEnabled());
    EXPECT_EQ(LockState().GetText(), UT_String("L&ock Drawing"));
    // One command works both ways: it locks here, and the same id unlocks below because the
    // selected drawing is locked by then.
    Action("lockDrawing")->GetQAction()->trigger();
    EXPECT_TRUE(drawing->IsDrawingLocked());
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("L&ock Drawing"));
    EXPECT_EQ(LockState().GetText(), UT_String("UnL&ock Drawing"));

    // The history now holds two steps, lock and unlock. The first undo takes back the unlock
    // (locked), the second takes back the lock (unlocked), and the redo repeats the lock (locked).
    Action("lockDrawing")->GetQAction()->trigger();
    EXPECT_FALSE(drawing->IsDrawingLocked());
    Action("editUndo")->GetQAction()->trigger();
    EXPECT_TRUE(drawing->IsDrawingLocked());
    Action("editUndo")->GetQAction()->trigger();
    EXPECT_FALSE(drawing->IsDrawingLocked());
    Action("editRedo")->GetQAction()->trigger();
    EXPECT_TRUE(drawing->IsDrawingLocked());
}

TEST_F(ExposureSheetLocksTest, media_extend_is_disabled_off_a_media_element)
{
    GUT_CmdUI ui;
    LocksView()->OnUpdateMediaExtend(&ui);
    EXPECT_FALSE(ui.IsEnabled());
    // SetUp does not clear the history here, so the test compares the count before and after the
    // trigger rather than expecting zero.
    const std::size_t undos = set->GetUndoRedoManager()->GetUndoCount();
    Action("mediaExtend")->GetQAction()->trigger();
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), undos);
}

// A selection over a locked and an unlocked drawing can be neither locked
// nor unlocked: Lock Drawing is greyed there and, chosen anyway, leaves each
// drawing and the history as they were.
TEST_F(ExposureSheetLocksTest, a_selection_over_a_locked_and_an_unlocked_drawing_keeps_each_as_it_is)
{
    // The second drawing fills two cells from frame 3, so the column reads `drawing` at 0 to 2 and
    // `other` at 3 and 4.
    const DopeSheetDrawingId otherId = level->CreateDrawing();
    level->SetCellDrawingId(otherId, 3, 2);
    AS_DopeSheetDrawingObj* other = level->GetDrawing(3u);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, drawing);
    // The selection is still frames 0 to 2 from SetUp, so this locks `drawing` alone and produces
    // the mixed state.
    Action("lockDrawing")->GetQAction()->trigger();
    ASSERT_TRUE(drawing->IsDrawingLocked());

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Widened to frames 0 to 4, the selection now reaches both the locked and the unlocked
    // drawing.
    cells.SetSelection(0, cells.GetCurrentPos().visIdx, 4, cells.GetCurrentPos().visIdx);
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    EXPECT_FALSE(LockState().IsEnabled());
    Action("lockDrawing")->GetQAction()->trigger();
    EXPECT_TRUE(drawing->IsDrawingLocked());
    EXPECT_FALSE(other->IsDrawingLocked());
    EXPECT_EQ(undo.GetUndoCount(), steps);

    // Both unlocked, both locked in one step, and one undo unlocks both.
    Action("editUndo")->GetQAction()->trigger();
    ASSERT_FALSE(drawing->IsDrawingLocked());
    // Selected again after the undo, so that the next lock covers both drawings whatever the undo
    // left selected.
    cells.SetSelection(0, cells.GetCurrentPos().visIdx, 4, cells.GetCurrentPos().visIdx);
    ASSERT_TRUE(LockState().IsEnabled());
    Action("lockDrawing")->GetQAction()->trigger();
    EXPECT_TRUE(drawing->IsDrawingLocked());
    EXPECT_TRUE(other->IsDrawingLocked());
    Action("editUndo")->GetQAction()->trigger();
    EXPECT_FALSE(drawing->IsDrawingLocked());
    EXPECT_FALSE(other->IsDrawingLocked());
}
