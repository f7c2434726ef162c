/*
 * Fills a level's cells with a repeating run of drawing names and checks the pattern, its undo and
 * redo, and the inputs that must do nothing. DC_AdvancedColumnate changes the cells at once and
 * returns a command for taking that back, or null when there was nothing to do. The tests
 * therefore look at the cells first and only then hand the command to the undo manager.
 */
#include "Service/Commands/DC_ColumnateCommands.h"

#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SceneTests;

namespace {

class ColumnateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        // Walk has 12 cells, frames 0 to 11. The X cells differ from the names being filled in, so
        // cells that were left alone are easy to see.
        project = BuildProject("scene Main\nvector Walk: A B C X X X X X X X X X\npeg Move: rot 0=0\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        walk = DrawingLevelNamed(*scene, "Walk");
        abc.SetName(UT_String("Walk"));
        for (const char* name : {"A", "B", "C"})
            abc.GetNames().emplace_back(name);
    }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Selects a single cell, which is also the current one. Level 0 is Walk and level 1 the peg.
    AS_CellIterator At(int frame, int level = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        const AS_COVisIdx column(AS_COVisIdx::eGroup1, level);
        it.SetCurrentPos(frame, column);
        it.SetSelection(frame, column, frame, column);
        return it;
    }
    // Takes ownership of the raw pointer that comes back, so a test that never passes the command
    // on still frees it. The start and end parts are indexes from 0 into the names of abc.
    std::unique_ptr<UT_Command> Columnate(unsigned startPart, unsigned endPart, unsigned hold, unsigned last,
                                          unsigned frames, bool bounce, bool insert, int frame = 0)
    {
        return std::unique_ptr<UT_Command>(DC_AdvancedColumnate(project.get(), At(frame), {abc}, 0, startPart, 0,
                                                                endPart, hold, last, frames, bounce ? 1 : 0, insert,
                                                                GUT_CommandContext(scene->GetId())));
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_MediaName abc;
};

} // namespace

TEST_F(ColumnateTest, the_names_run_held_looping_or_back_and_forth)
{
    struct Row
    {
        const char* name;
        unsigned start, end, hold, last, frames;
        bool bounce;
        const char* cells;
    };
    // The last hold applies to the end name and the other hold to the rest, so one looping pass
    // with 2 and 1 is A A B B C. Going back and forth does not repeat the turning points: after C
    // come B B, then A A, and the tenth frame cuts the next B short.
    const Row rows[] = {
        {"looping", 0, 2, 2, 1, 10, false, "A A B B C A A B B C X X"},
        {"back and forth", 0, 2, 2, 1, 10, true, "A A B B C B B A A B X X"},
        {"backwards", 2, 0, 1, 1, 5, false, "C B A C B X X X X X X X"},
        {"holds of 0 count as 1", 0, 2, 0, 0, 4, false, "A B C A X X X X X X X X"},
        {"one name, back and forth", 1, 1, 2, 3, 7, true, "B B B B B B B X X X X X"},
    };
    for (const Row& row : rows) {
        // The fill has changed the cells, so every row begins with a rebuilt project. SetUp also
        // appends A, B and C to abc again, but parts 0 to 2 remain the same names.
        SetUp();
        std::unique_ptr<UT_Command> undo = Columnate(row.start, row.end, row.hold, row.last, row.frames, row.bounce, false);
        ASSERT_NE(undo, nullptr) << row.name;
        EXPECT_EQ(CellsOf(*walk), row.cells) << row.name;
    }
}

TEST_F(ColumnateTest, undo_restores_overwritten_cells_or_removes_inserted_ones)
{
    const std::string before = Digest(*project);
    for (bool insert : {false, true}) {
        std::unique_ptr<UT_Command> undo = Columnate(0, 2, 1, 1, 4, false, insert, 1);
        ASSERT_NE(undo, nullptr) << insert;
        // Four frames from frame 1 take A B C A. Overwriting keeps the length at 12, while
        // inserting pushes the old B, C and nine X cells back and gives 16.
        EXPECT_EQ(CellsOf(*walk), insert ? "A A B C A B C X X X X X X X X X" : "A A B C A X X X X X X X") << insert;
        // The change is already made, so the command is only added and not executed, and release
        // passes its ownership to the manager.
        project->GetUndoRedoManager()->AddUndo(undo.release(), UT_String("Advanced Cycle"));
        ASSERT_TRUE(project->GetUndoRedoManager()->Undo()) << insert;
        EXPECT_EQ(Digest(*project), before) << insert;
        ASSERT_TRUE(project->GetUndoRedoManager()->Redo()) << insert;
        EXPECT_EQ(CellsOf(*walk), insert ? "A A B C A B C X X X X X X X X X" : "A A B C A X X X X X X X") << insert;
        // Puts the cells back so that the pass with insertion starts from the same state.
        ASSERT_TRUE(project->GetUndoRedoManager()->Undo()) << insert;
    }
}

TEST_F(ColumnateTest, frames_filled_past_the_end_go_again_on_undo_and_come_back_on_redo)
{
    const std::string before = Digest(*project);
    // Starting at 10, five frames run to 14, three of them past the last cell at 11. Starting at
    // 14, the whole run lies past the end and leaves a gap before it.
    for (int frame : {10, 14}) {
        std::unique_ptr<UT_Command> undo = Columnate(0, 2, 1, 1, 5, false, false, frame);
        ASSERT_NE(undo, nullptr) << frame;
        const std::string filled = CellsOf(*walk);
        // Each cell prints as one character and a space, so frame 10 begins at character 20.
        // Taking the rest of the string also shows that nothing follows the run.
        EXPECT_EQ(filled.substr(2 * std::size_t(frame)), "A B C A B") << filled;
        project->GetUndoRedoManager()->AddUndo(undo.release(), UT_String("Advanced Cycle"));
        ASSERT_TRUE(project->GetUndoRedoManager()->Undo()) << frame;
        EXPECT_EQ(Digest(*project), before) << frame;
        EXPECT_EQ(CellsOf(*walk), "A B C X X X X X X X X X") << frame;
        ASSERT_TRUE(project->GetUndoRedoManager()->Redo()) << frame;
        EXPECT_EQ(CellsOf(*walk), filled) << frame;
        ASSERT_TRUE(project->GetUndoRedoManager()->Undo()) << frame;
    }
}

TEST_F(ColumnateTest, nothing_to_walk_changes_nothing)
{
    const std::string before = Digest(*project);
    const GUT_CommandContext context(scene->GetId());
    // A record that has a name of its own but lists no drawings, as opposed to the row that passes
    // no record at all.
    AS_MediaName empty;
    empty.SetName(UT_String("Walk"));
    struct Row
    {
        const char* name;
        AS_CellIterator at;
        std::vector<AS_MediaName> names;
        unsigned startPart, endPart, frames;
    };
    const Row rows[] = {
        {"no names", At(0), {}, 0, 0, 4},
        {"a record without names", At(0), {empty}, 0, 0, 4},
        {"a start past the names", At(0), {abc}, 3, 1, 4},
        {"an end past the names", At(0), {abc}, 0, 7, 4},
        {"no frames", At(0), {abc}, 0, 2, 0},
        {"a peg has no named cells", At(0, 1), {abc}, 0, 2, 4},
    };
    for (const Row& row : rows) {
        // Called directly because the helper always passes abc and column 0. Insertion is on, so
        // the unchanged digest also shows that no blank cells were added before the input was
        // turned down.
        std::unique_ptr<UT_Command> undo(DC_AdvancedColumnate(project.get(), row.at, row.names, 0, row.startPart, 0,
                                                              row.endPart, 1, 1, row.frames, 0, true, context));
        EXPECT_EQ(undo, nullptr) << row.name;
        EXPECT_EQ(Digest(*project), before) << row.name;
    }
}
