// The exposure-sheet exposure commands as a user reaches them from the
// Frames menu: the shipped actions re-time the drawing under the current
// cell, and Edit > Undo and Redo take the change back and forth.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A new project whose first vector level shows one drawing at frames 0 to
// 2, the current cell on frame 0.
class ExposureTimingTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        AS_GlobalCellIteratorObservable::GetInstance().SetSelectionToCurrentPos();
        id = level->GetCellDrawingId(0);
        set->GetUndoRedoManager()->ClearAll();
    }
    // The frames in a row from frame 0 that show the drawing.
    int Exposed() const
    {
        int n = 0;
        while (level->GetCellDrawingId(unsigned(n)) == id)
            ++n;
        return n;
    }

    AS_DrawingLevelObj* level = nullptr;
    DopeSheetDrawingId id = AS_NoDrawingId;
};

} // namespace

TEST_F(ExposureTimingTest, add_and_remove_exposure_lengthen_and_shorten_the_drawing_with_undo)
{
    EXPECT_TRUE(Enabled("addExposure"));
    Trigger("addExposure");
    EXPECT_EQ(Exposed(), 4);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add Exposure"));
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);
    Trigger("editRedo");
    EXPECT_EQ(Exposed(), 4);

    EXPECT_TRUE(Enabled("removeExposure"));
    Trigger("removeExposure");
    Trigger("removeExposure");
    Trigger("removeExposure");
    EXPECT_EQ(Exposed(), 1) << "an exposure never shrinks below one frame";
    EXPECT_FALSE(Enabled("removeExposure"));
    Trigger("removeExposure");
    EXPECT_EQ(Exposed(), 1);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Remove Exposure"));
}

TEST_F(ExposureTimingTest, set_exposure_to_two_retimes_the_selected_frames)
{
    // A second drawing after the first: frames 0-2 and 3.
    const DopeSheetDrawingId second = level->CreateDrawing();
    level->SetCellDrawingId(second, 3, 1);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(column.group, 0, column.index, 3, column.index);
    ASSERT_TRUE(Enabled("dopesheetSetExposure2"));
    Trigger("dopesheetSetExposure2");
    EXPECT_EQ(Exposed(), 2);
    EXPECT_EQ(level->GetCellDrawingId(2), second);
    EXPECT_EQ(level->GetCellDrawingId(3), second);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Exposure"));
    Trigger("editUndo");
    EXPECT_EQ(Exposed(), 3);
    EXPECT_EQ(level->GetCellDrawingId(3), second);
    EXPECT_EQ(level->GetCellDrawingId(4), AS_NoDrawingId);
}

TEST_F(ExposureTimingTest, the_exposure_commands_wait_for_a_drawing_element_with_cells)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(40, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    for (const char* id : {"addExposure", "removeExposure", "dopesheetSetExposure1", "dopesheetSetExposure3"})
        EXPECT_FALSE(Enabled(id)) << id;
}
