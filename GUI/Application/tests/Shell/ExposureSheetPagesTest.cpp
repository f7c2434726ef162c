// Whole pages from the exposure sheet as a user reaches them: Pages > Insert
// Cell and Drawing adds a cell with a new drawing, Remove Cell and Drawing
// takes the current one away with its drawing, and Edit > Undo and Redo
// take both back and forth.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// A new project whose first vector level shows one drawing, with a
// stroke, at frames 0 to 2; the current cell is frame 0 there.
class ExposureSheetPagesTest : public ShellProjectTest
{
protected:
    // Builds on the base fixture, which provides `set`. A fatal failure there only returns from
    // the base SetUp, so it has to be tested here before `set` is used.
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        level = ExposeFirstVectorDrawing(set, 3);
        if (!level)
            GTEST_SKIP() << "a new project has no vector level";
        // The selection is reduced to the current cell first, and the drawing is then read through
        // the same iterator the commands work from.
        AS_GlobalCellIteratorObservable::GetInstance().SetSelectionToCurrentPos();
        drawing = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
        ASSERT_NE(drawing, nullptr);
        // The stroke gives the drawing content of its own, so the digests compared in the removal
        // test cover more than the cells.
        GR_VectorDrawingObj* content = SceneTests::NewDrawing();
        const GR_Point2d points[] = {{0, 0}, {40, 30}};
        SceneTests::AddStroke(*content, points, 2, CM_ColorId_t(1), 2.0);
        drawing->SetDrawingObj(content);
        ASSERT_NE(ShellDopeSheetView(), nullptr);
        // Cleared last, so no step of the preparation stays in the history; the test on an empty
        // cell relies on the list being empty at its start.
        set->GetUndoRedoManager()->ClearAll();
    }
    // Counts the drawings of the element, not its cells: one drawing shown at three frames counts
    // once. The tests compare this number before and after a command to tell a removed drawing
    // from a removed cell.
    std::size_t Drawings() const { return std::size_t(std::distance(level->BeginDrawing(), level->EndDrawing())); }

    AS_DrawingLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
};

// Looks through the widgets the action was added to for a menu with this title. The title is
// compared as stored, mnemonic ampersand included, so "P&ages" matches and "Pages" does not.
bool InMenu(QAction* action, const QString& title)
{
    for (QWidget* widget : action->associatedWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->title() == title)
            return true;
    return false;
}

} // namespace

TEST_F(ExposureSheetPagesTest, the_page_commands_are_in_the_pages_menu)
{
    for (const char* id : {"insertCellAndDrawing", "removeCellAndDrawing"}) {
        GUT_Action* action = Action(id);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(InMenu(action->GetQAction(), "P&ages")) << id;
    }
}

TEST_F(ExposureSheetPagesTest, inserting_a_page_adds_it_after_the_last_frame_and_undo_takes_it_away)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // One past the last frame of the visible range is where a new page is expected by default. It
    // is worked out before the command runs, because the insertion itself may change the range.
    const int frame = cells.GetMaxVisibleRange() + 1;
    const std::size_t drawings = Drawings();
    ASSERT_TRUE(Enabled("insertCellAndDrawing"));
    Trigger("insertCellAndDrawing");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Insert Cell"));
    EXPECT_EQ(Drawings(), drawings + 1);
    AS_DopeSheetDrawingObj* page = level->GetDrawing(unsigned(frame));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, drawing);
    EXPECT_NE(page->GetLoadedDrawingObj(), nullptr) << "the new drawing has content to draw on";
    // The new cell alone is selected.
    EXPECT_TRUE(cells.IsOneCellSelection());
    EXPECT_EQ(cells.GetCurrentPos().frame, frame);
    // The page was appended, so the first cell still shows the old drawing.
    EXPECT_EQ(level->GetDrawing(0u), drawing);

    // UndoOrRedo runs the command and returns a text that names the step, so one call checks both
    // the wording and, with the lines after it, the effect.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Insert Cell"));
    EXPECT_EQ(Drawings(), drawings);
    EXPECT_EQ(level->GetDrawing(unsigned(frame)), nullptr);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Insert Cell"));
    EXPECT_EQ(Drawings(), drawings + 1);
    // After the redo only the presence of a drawing at that frame is checked; the pointer `page`
    // from before the undo is not used again.
    EXPECT_NE(level->GetDrawing(unsigned(frame)), nullptr);
}

TEST_F(ExposureSheetPagesTest, configured_to_follow_the_current_frame_the_page_goes_right_after_it)
{
    // The flags are a static map shared by the whole process, and `saved` is an iterator into it,
    // so writing through it changes the setting directly.
    auto& flags = UT_Config<UT_ConfigCore>::_boolConfigs;
    const auto saved = flags.find(UT_ConfigCore::eBool42);
    ASSERT_NE(saved, flags.end()) << "the program configures where new pages go";
    EXPECT_FALSE(saved->second);
    saved->second = true;
    Trigger("insertCellAndDrawing");
    // Put back before the first assertion that can leave the test early; otherwise a failure would
    // leave the flag on for the tests that follow.
    saved->second = false;
    // Before, frames 0 to 2 showed `drawing`. With the page at frame 1, frame 0 is untouched and
    // the old cells 1 and 2 are found at 2 and 3.
    AS_DopeSheetDrawingObj* page = level->GetDrawing(1u);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, drawing) << "a new cell was inserted after frame 0";
    EXPECT_EQ(level->GetDrawing(0u), drawing);
    EXPECT_EQ(level->GetDrawing(2u), drawing);
    EXPECT_EQ(level->GetDrawing(3u), drawing) << "the cells below moved down";
}

TEST_F(ExposureSheetPagesTest, removing_a_page_takes_its_cell_and_drawing_and_undo_gives_them_back)
{
    // The drawing is shown at frame 0 alone; another one follows it.
    const DopeSheetDrawingId next = level->CreateDrawing();
    // Overwrites frames 1 and 2, which leaves `drawing` with a single cell. Removing that cell is
    // then the case in which the drawing goes as well.
    level->SetCellDrawingId(next, 1, 2);
    // Kept because after the removal the drawing is looked up by its id, without using the old
    // pointer.
    const DopeSheetDrawingId id = drawing->GetDrawingId();
    const std::size_t drawings = Drawings();
    // Taken after the second drawing is in place, so it describes exactly the state the undo has
    // to bring back.
    const std::string before = SceneTests::Digest(*set);
    ASSERT_TRUE(Enabled("removeCellAndDrawing"));
    Trigger("removeCellAndDrawing");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Remove Page"));
    EXPECT_EQ(Drawings(), drawings - 1);
    EXPECT_EQ(level->GetDrawing(id), nullptr);
    EXPECT_EQ(level->GetCellDrawingId(0), next) << "the cell went, the ones below moved up";

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Remove Page"));
    EXPECT_EQ(Drawings(), drawings);
    // Fetched anew from the element; the test compares digests rather than expecting the same
    // object as before.
    AS_DopeSheetDrawingObj* back = level->GetDrawing(0u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SceneTests::Digest(*set), before) << "cells, drawing and strokes came back";

    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Remove Page"));
    EXPECT_EQ(Drawings(), drawings - 1);
}

TEST_F(ExposureSheetPagesTest, removing_one_cell_of_a_drawing_shown_in_three_keeps_the_drawing)
{
    // Frames 0 to 2 share one drawing. Taking the cell at frame 0 leaves it at 0 and 1, so the
    // count stays the same and frame 2 becomes empty.
    const std::size_t drawings = Drawings();
    Trigger("removeCellAndDrawing");
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Remove Page"));
    EXPECT_EQ(Drawings(), drawings);
    EXPECT_EQ(level->GetDrawing(0u), drawing);
    EXPECT_EQ(level->GetDrawing(1u), drawing);
    EXPECT_EQ(level->GetDrawing(2u), nullptr) << "the cells below moved up";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Remove Page"));
    EXPECT_EQ(level->GetDrawing(2u), drawing);
}

TEST_F(ExposureSheetPagesTest, removing_is_disabled_on_an_empty_cell)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Frame 5 lies past the block at 0 to 2. Moving the current cell and then reducing the
    // selection to it makes the empty cell the only one the command can act on.
    cells.SetCurrentPos(5, cells.GetCurrentPos().visIdx);
    cells.SetSelectionToCurrentPos();
    EXPECT_FALSE(Enabled("removeCellAndDrawing"));
    // Triggered although disabled, to show that the command itself leaves the cells and the
    // history alone.
    Trigger("removeCellAndDrawing");
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty());
    EXPECT_EQ(level->GetDrawing(0u), drawing);
}
