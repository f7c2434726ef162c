/*
 * Runs the auto-animation command on a small in-memory scene and checks the cells, the drawings
 * and the cursor it leaves behind. The fixture builds the project and three shift matrices, and
 * its Command helper puts the global cursor on the source frame before making the command. The
 * tests execute the command directly, then hand the returned reverse to the project's undo manager
 * to check undo and redo. The global animation-set pointer and the global cell iterator are shared
 * state, so set-up order matters.
 */
#include "Service/Commands/DC_AutoAnimationCommand.h"

#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

class AutoAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        project = BuildProject("scene Main\nvector Walk: A B C\nvector Back: X Y Z\nvector Empty: _ _ Q\n");
        // A raw pointer to the fixture's project, which must be set after the project is built;
        // TearDown clears it before the unique_ptr member frees the project.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        // Matrix i shifts by 100 * i along x, so the three copies are expected 100, 200 and 300 to
        // the right of the source.
        for (int i = 1; i <= 3; ++i)
            matrices.push_back(GR_Matrix2x3::CreateTranslate(GR_Vector2d(100.0 * i, 0)));
    }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Dereferences the lookup unchecked, so the name must be one of the levels built in SetUp.
    AS_DrawingLevelObj& Level(const char* name) const { return *DrawingLevelNamed(*scene, name); }
    AS_COVisIdx Column(const char* name) const
    {
        return scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level(name).GetLevelId());
    }
    // The command on frame `frame` of Walk, Back and Empty its companions.
    DC_AutoAnimationCommand Command(int frame)
    {
        // This local iterator is what the command gets as its source cell; the global one below is
        // set to the same place separately.
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetCurrentPos(frame, Column("Walk"));
        it.SetSelection(frame, Column("Walk"), frame, Column("Walk"));
        // The user's cursor is on the source frame.
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.SetCurrentPos(frame, Column("Walk"));
        global.SetSelectionToCurrentPos();
        // The companions as the exposure sheet counts its columns.
        const AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        const AS_COVisIdxCol companions{order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, Level("Back").GetLevelId()),
                                        order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, Level("Empty").GetLevelId())};
        // Only the address of the fixture's matrix vector is passed, so a test that wants other
        // matrices changes the vector before it runs the command.
        return DC_AutoAnimationCommand(project.get(), true, scene->GetId(), it, Level("Walk").GetLevelId(), companions,
                                       &matrices);
    }
    static double Left(AS_DopeSheetDrawingObj* drawing)
    {
        // A missing drawing gives -1e9, a value far from any position used here, so a comparison
        // fails instead of dereferencing null.
        return drawing && drawing->GetDrawingObj() ? drawing->GetDrawingObj()->GetWorldBBox().m_min.x : -1e9;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<GR_Matrix2x3> matrices;
};

} // namespace

TEST_F(AutoAnimationTest, one_frame_per_matrix_moved_copies_in_the_animated_element_plain_ones_beside)
{
    AS_DrawingLevelObj& walk = Level("Walk");
    AS_DrawingLevelObj& back = Level("Back");
    AS_DrawingLevelObj& empty = Level("Empty");
    // Measured before the command runs, as the base for the expected 100, 200 and 300 offsets.
    const double from = Left(walk.GetDrawing(1u));
    DC_AutoAnimationCommand command = Command(1);
    std::unique_ptr<UT_Command> undo(command.Execute());
    ASSERT_NE(undo, nullptr);

    // Three original cells plus one for each of the three matrices.
    ASSERT_EQ(walk.GetCells().size(), 6u) << CellsOf(walk);
    EXPECT_EQ(CellsOf(walk).substr(0, 3), "A B");
    EXPECT_EQ(CellsOf(walk).substr(CellsOf(walk).size() - 1), "C");
    // The source is frame 1, so the new cells are frames 2 to 4, and matrix i belongs to frame 2 +
    // i.
    for (unsigned i = 0; i < 3; ++i) {
        AS_DopeSheetDrawingObj* made = walk.GetDrawing(2 + i);
        ASSERT_NE(made, nullptr) << i;
        EXPECT_NE(made, walk.GetDrawing(1u)) << i << ": a drawing of its own";
        EXPECT_DOUBLE_EQ(Left(made), from + 100.0 * (i + 1)) << i << ": moved by its matrix";
        AS_DopeSheetDrawingObj* copy = back.GetDrawing(2 + i);
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_NE(copy, back.GetDrawing(1u)) << i;
        // Both the cell's drawing and the drawing object inside it must differ from the source;
        // sharing the inner object would let an edit of one show in the other.
        EXPECT_NE(copy->GetDrawingObj(), back.GetDrawing(1u)->GetDrawingObj()) << i;
        EXPECT_DOUBLE_EQ(Left(copy), Left(back.GetDrawing(1u))) << i << ": not moved";
    }
    EXPECT_EQ(CellsOf(empty), "_ _ _ _ _ Q") << "an empty source gets empty inserted cells";
    const AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Source frame 1 plus three new frames gives 4.
    EXPECT_EQ(global.GetCurrentFrame(), 4) << "the cursor on the last new frame";

    const std::string filled = CellsOf(walk) + "|" + CellsOf(back) + "|" + CellsOf(empty);
    // The command was executed outside the manager, so its reverse is registered by hand; release
    // passes ownership on.
    project->GetUndoRedoManager()->AddUndo(undo.release(), UT_String("Auto Animation"));
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(CellsOf(walk), "A B C");
    EXPECT_EQ(CellsOf(back), "X Y Z");
    EXPECT_EQ(CellsOf(empty), "_ _ Q");
    EXPECT_EQ(global.GetCurrentFrame(), 1) << "the cursor goes back";
    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    EXPECT_EQ(CellsOf(walk) + "|" + CellsOf(back) + "|" + CellsOf(empty), filled);
}

TEST_F(AutoAnimationTest, without_matrices_nothing_changes)
{
    // Cleared before Command takes the vector's address, so the command sees an empty list. The
    // returned pointer is not checked, only that the digest of the project stays equal.
    matrices.clear();
    const std::string before = Digest(*project);
    DC_AutoAnimationCommand none = Command(0);
    std::unique_ptr<UT_Command> undo(none.Execute());
    EXPECT_EQ(Digest(*project), before);
}
