/*
 * Checks the commands that repeat or duplicate a block of frames and the one that only announces a
 * timing change. A test calls Reset with a scene description, builds a cell selection with Cells,
 * and runs the command through the project's undo manager or directly. Results are read back as
 * the text of a level's cells, and from the global cell iterator, which shows the selection a
 * command leaves behind. Reset has to come first, because the scene pointer is null until then.
 */
#include "Service/Commands/DC_CycleCommands.h"

#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

class CycleCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { DD_InstallCellDrops(); }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Replaces the project, which destroys the former one; level references and iterators obtained
    // before the call must not be used after it.
    void Reset(const char* description)
    {
        project = BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
    }
    // Frames come first here and columns second, while SetSelection takes them as first, left,
    // last, right. Cells(0, 2, 1, 1) therefore selects frames 0 to 2 of column 1, with the current
    // position at its top left.
    AS_CellIterator Cells(int first, int last, int left = 0, int right = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, first, left, last, right);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, left));
        return it;
    }
    AS_DrawingLevelObj& Level(const char* name) const { return *DrawingLevelNamed(*scene, name); }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

} // namespace

TEST_F(CycleCommandsTest, a_cycle_pastes_the_block_below_itself_and_undo_takes_the_pasted_frames_away)
{
    struct Row
    {
        const char* name;
        int cycles;
        const char* after;
    };
    // The count includes the block already there: four cycles of A B C paste three copies, nine
    // cells, and push D from frame 3 to frame 12.
    const Row rows[] = {
        {"four cycles: three blocks", 4, "A B C A B C A B C A B C D"},
        {"two cycles", 2, "A B C A B C D"},
    };
    for (const Row& row : rows) {
        Reset("scene Main\nvector Walk: A B C D\nvector Other: X Y\n");
        DC_CycleCommand cycle(project.get(), Cells(0, 2), scene->GetId(), row.cycles);
        ASSERT_TRUE(Undo().ExecuteBorrowed(cycle, UT_String("Create Cycle"))) << row.name;
        EXPECT_EQ(CellsOf(Level("Walk")), row.after) << row.name;
        EXPECT_EQ(CellsOf(Level("Other")), "X Y") << row.name << ": only the selected levels";
        const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        EXPECT_EQ(global.GetTopFrame(), 0) << row.name << ": the selection stays the block";
        EXPECT_EQ(global.GetBottomFrame(), 2) << row.name;
        ASSERT_TRUE(Undo().Undo()) << row.name;
        EXPECT_EQ(CellsOf(Level("Walk")), "A B C D") << row.name;
        ASSERT_TRUE(Undo().Redo()) << row.name;
        EXPECT_EQ(CellsOf(Level("Walk")), row.after) << row.name;
    }
}

TEST_F(CycleCommandsTest, one_cycle_or_fewer_pastes_nothing_but_still_gives_a_reverse)
{
    // Covers the boundary, zero and a negative count; none of them may paste or fail.
    for (int cycles : {1, 0, -3}) {
        Reset("scene Main\nvector Walk: A B C D\n");
        const std::string before = Digest(*project);
        DC_CycleCommand cycle(project.get(), Cells(0, 2), scene->GetId(), cycles);
        // Executed without the manager, so the test owns the reverse.
        std::unique_ptr<UT_Command> reverse(cycle.Execute());
        ASSERT_NE(reverse, nullptr) << cycles;
        EXPECT_EQ(Digest(*project), before) << cycles;
        // Executing the reverse hands back a further command, which is deleted at once.
        delete reverse->Execute();
        EXPECT_EQ(CellsOf(Level("Walk")), "A B C D") << cycles << ": the reverse removes nothing";
    }
}

TEST_F(CycleCommandsTest, the_cycle_passes_the_round_trip)
{
    Reset("scene Main\nvector Other: X Y Z\nvector Walk: A B _ C\n");
    // Other is listed first, so Walk is column 1. The block is A B and a blank, and the blank has
    // to be repeated like a drawing.
    DC_CycleCommand cycle(project.get(), Cells(0, 2, 1, 1), scene->GetId(), 3);
    ExpectRoundTrip(*project, cycle, "cycle with a blank cell");
    // Relies on the round trip leaving the cycle undone, with a redo entry waiting.
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(CellsOf(Level("Walk")), "A B _ A B _ A B _ C");
    EXPECT_EQ(CellsOf(Level("Other")), "X Y Z");
}

TEST_F(CycleCommandsTest, duplicated_frames_get_drawings_of_their_own)
{
    Reset("scene Main\nvector Walk: A B C\nvector Empty: _ _ _\n");
    AS_DrawingLevelObj& walk = Level("Walk");
    AS_DrawingLevelObj& empty = Level("Empty");
    const AS_COVisIdxCol columns = {AS_COVisIdx(AS_COVisIdx::eGroup1, 0), AS_COVisIdx(AS_COVisIdx::eGroup1, 1)};
    // Two copies of frames 0 and 1 in both columns add four cells to the three there, hence seven.
    DC_DuplicateFrames duplicate(project.get(), true, scene->GetId(), Cells(0, 1, 0, 1), columns, 2);
    ASSERT_TRUE(Undo().ExecuteBorrowed(duplicate, UT_String("Duplicate Frame")));

    ASSERT_EQ(walk.GetCells().size(), 7u) << CellsOf(walk);
    EXPECT_EQ(CellsOf(empty), "_ _ _ _ _ _ _") << "an empty column gets empty cells and no drawing";
    // C moved from frame 2 to frame 6 and is still the same drawing, not a copy.
    EXPECT_EQ(walk.GetDrawing(6u), walk.GetDrawing(UT_String("C")));
    for (unsigned frame = 2; frame < 6; ++frame) {
        AS_DopeSheetDrawingObj* made = walk.GetDrawing(frame);
        // The block is two frames long, so frames 2 and 4 come from A in frame 0, and frames 3 and
        // 5 from B in frame 1.
        AS_DopeSheetDrawingObj* source = walk.GetDrawing(frame % 2);
        ASSERT_NE(made, nullptr) << frame;
        EXPECT_NE(made, source) << frame << ": a new drawing";
        ASSERT_NE(made->GetDrawingObj(), nullptr) << frame;
        EXPECT_NE(made->GetDrawingObj(), source->GetDrawingObj()) << frame << ": its own content";
    }
    // Emptying a copy leaves its source whole.
    walk.GetDrawing(2u)->DeleteDrawing();
    // Different pointers alone would not show that the content is independent; this does.
    EXPECT_NE(walk.GetDrawing(0u)->GetDrawingObj(), nullptr);

    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Here the selection moves to the four new frames, unlike a cycle, which keeps it on the
    // block.
    EXPECT_EQ(global.GetTopFrame(), 2);
    EXPECT_EQ(global.GetBottomFrame(), 5);

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(walk), "A B C");
    EXPECT_EQ(CellsOf(empty), "_ _ _");
}

TEST_F(CycleCommandsTest, the_timing_announcement_is_heard_on_execute_undo_and_redo)
{
    Reset("scene Main\nvector Walk: A B C\n");
    NotificationRecorder heard(*project);
    DC_DopeSheetNotifyTiming notify(project.get(), nullptr, Cells(0, 1));
    const std::string before = Digest(*project);
    ASSERT_TRUE(Undo().ExecuteBorrowed(notify, UT_String("Import")));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Redo());
    // One announcement for execute, one for undo and one for redo; the unchanged digest shows that
    // the command does nothing else.
    EXPECT_EQ(heard.Kinds(), (std::vector<int>{25, 25, 25}));
    EXPECT_EQ(Digest(*project), before);
}
