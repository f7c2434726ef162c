/*
 * Runs the commands that change how long drawings are held against a small project and compares
 * the cells as text. The fixture builds the project anew for each test; a test then picks cells
 * through an AS_CellIterator, runs a command and reads back one level with CellsOf or the whole
 * project with Digest. A successful run returns a command that reverses it, and executing that one
 * returns the next in turn, while a refusal returns null. The extend tests first point the global
 * cell iterator at the cell and put a scripted dialog in place of a real one.
 */
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Commands/DS_ExtendExposureDlgInterface.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SceneTests;

namespace {

// The dialog as a script: the frame it answers (counted from 1) and
// whether it is accepted; it remembers what it was shown.
class ScriptedExtendDialog : public DS_ExtendExposureDlgInterface
{
public:
    ScriptedExtendDialog(int answer, bool accept)
        : m_answer(answer)
        , m_accept(accept)
    {}
    int Exec() override
    {
        // The answer overwrites whatever SetFrame stored, so shownFrame keeps the frame the
        // command offered while GetFrame gives the scripted one. It is written on a cancel too, so
        // only the return value tells the two cases apart.
        ++runs;
        m_frame = m_answer;
        return m_accept ? 1 : 0;
    }
    int Result() const override { return m_accept ? 1 : 0; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    int GetFrame() const override { return m_frame; }
    void SetFrame(int frame) override { shownFrame = m_frame = frame; }
    void setFirstFrame(int frame) override { shownFirst = frame; }
    void setMaxValue(unsigned) override {}

    int runs = 0;
    // -1 stays in place when the command never calls the setter.
    int shownFrame = -1;
    int shownFirst = -1;

private:
    int m_answer;
    bool m_accept;
    int m_frame = 0;
};

class TimingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One cell per frame, counted from 0: Walk has A to D on frames 0 to 3, blanks on 4 and 5,
        // and E on 6. The frame numbers in the tests rest on this layout.
        project = BuildProject("scene Main\nvector Walk: A B C D _ _ E\n"
                               "vector Arm: A A B B\n"
                               "peg Move: rot 0=0 3=30 9=0\n");
        scene = project->GetCurrentDopeSheet();
        walk = DrawingLevelNamed(*scene, "Walk");
        AS_PegLevelBase* peg = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*scene, "Move"));
        // Ten frames, 0 to 9, so the last key at 9 sits on the last frame of the span.
        peg->SetKeyframeDuration(10);
    }
    // The global iterator outlives the fixture and holds on to the scene it was given, so it is
    // cleared here, before the project member is destroyed.
    void TearDown() override { AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr); }
    // Selects frames first to last, both included, in one column and puts the current position on
    // the first: Cells(0, 3) covers four cells.
    AS_CellIterator Cells(int first, int last, int column = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, first, column, last, column);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, column));
        return it;
    }
    // Finds the column through the level id, so a test does not depend on the order of the levels.
    // The level must exist, as the pointer is used unchecked.
    int ColumnOf(const char* name) const
    {
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        return order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, LevelNamed(*scene, name)->GetLevelId()).index;
    }
    // The order matters: the iterator needs its scene before a position, and the selection is
    // taken from the position set just before.
    void SetGlobal(int frame, int column)
    {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.Initialize(scene, scene->GetSPCompositionOrder());
        global.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, column));
        global.SetSelectionToCurrentPos();
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
};

} // namespace

// Four selected drawings at two cells each make the 8 of GetExposureCount. The blanks at 4 and 5
// lie outside the selection and stay two, so E moves from frame 6 to 10.
TEST_F(TimingTest, one_length_over_four_exposures_doubles_them_and_undo_gives_them_back)
{
    std::vector<int> none;
    DC_RestoreTimingCommand twos(project.get(), true, false, 2, none, 4, Cells(0, 3, ColumnOf("Walk")),
                                 scene->GetId());
    NotificationRecorder heard(*project);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    ASSERT_TRUE(undo.ExecuteBorrowed(twos, UT_String("Change Exposure")));
    EXPECT_EQ(CellsOf(*walk), "A A B B C C D D _ _ E");
    EXPECT_EQ(twos.GetExposureCount(), 8);
    ASSERT_FALSE(heard.Kinds().empty());
    EXPECT_EQ(heard.Kinds().back(), AS_DopeSheetUpdateData::eTimingChanged);
    // The digest covers the whole project, so the redo must match in more than the cells of Walk.
    const std::string after = Digest(*project);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(CellsOf(*walk), "A B C D _ _ E");
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Digest(*project), after);
}

// A takes the 3, the 0 ends the list, and the 2 behind it is not reached, so B keeps its single
// cell.
TEST_F(TimingTest, a_list_stops_at_a_length_below_one)
{
    std::vector<int> lengths = {3, 0, 2};
    DC_RestoreTimingCommand list(project.get(), false, false, -1, lengths, 0, Cells(0, 0, ColumnOf("Walk")),
                                 scene->GetId());
    std::unique_ptr<UT_Command> reverse(list.Execute());
    ASSERT_TRUE(reverse);
    EXPECT_EQ(CellsOf(*walk), "A A A B C D _ _ E");
    std::unique_ptr<UT_Command> back(reverse->Execute());
    EXPECT_EQ(CellsOf(*walk), "A B C D _ _ E");
}

// A peg has keys but no drawing names in its cells, so there is no exposure to set.
TEST_F(TimingTest, a_level_without_named_cells_gives_null)
{
    std::vector<int> none;
    DC_RestoreTimingCommand peg(project.get(), true, false, 2, none, 1, Cells(0, 0, ColumnOf("Move")),
                                scene->GetId());
    EXPECT_EQ(peg.Execute(), nullptr);
}

// On frame 1 the amount counts: B grows from one cell to three. On the blank frame 4 the same
// amount of 2 adds just one blank, turning two into three.
TEST_F(TimingTest, adding_exposure_on_a_drawing_lengthens_it_and_on_an_empty_cell_inserts_one_cell)
{
    const std::string before = Digest(*project);
    std::unique_ptr<UT_Command> undo(
        DC_AddRemoveExposure(project.get(), true, 2, Cells(1, 1, ColumnOf("Walk")), scene->GetId()));
    ASSERT_TRUE(undo);
    EXPECT_EQ(CellsOf(*walk), "A B B B C D _ _ E");
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(Digest(*project), before);

    // The first change has been undone by now, so frame 4 is again the first blank and the digest
    // taken at the start still serves.
    std::unique_ptr<UT_Command> undoEmpty(
        DC_AddRemoveExposure(project.get(), true, 2, Cells(4, 4, ColumnOf("Walk")), scene->GetId()));
    ASSERT_TRUE(undoEmpty);
    EXPECT_EQ(CellsOf(*walk), "A B C D _ _ _ E");
    std::unique_ptr<UT_Command> redoEmpty(undoEmpty->Execute());
    EXPECT_EQ(Digest(*project), before);
}

// The A of Arm holds two cells. Taking three is refused as a whole rather than cut down to two,
// while taking one leaves a single A.
TEST_F(TimingTest, removing_more_than_an_exposure_holds_gives_null_and_changes_nothing)
{
    const std::string before = Digest(*project);
    EXPECT_EQ(DC_AddRemoveExposure(project.get(), true, -3, Cells(0, 0, ColumnOf("Arm")), scene->GetId()), nullptr);
    EXPECT_EQ(Digest(*project), before);

    std::unique_ptr<UT_Command> undo(
        DC_AddRemoveExposure(project.get(), true, -1, Cells(0, 0, ColumnOf("Arm")), scene->GetId()));
    ASSERT_TRUE(undo);
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Arm")), "A B B");
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(Digest(*project), before);
}

// Two frames go in at frame 4, so the duration grows from 10 to 12 and the key at 9, which lies
// behind that point, moves to 11.
TEST_F(TimingTest, exposure_on_a_peg_moves_its_keys)
{
    const std::string before = Digest(*project);
    std::unique_ptr<UT_Command> undo(
        DC_AddRemoveExposure(project.get(), true, 2, Cells(4, 4, ColumnOf("Move")), scene->GetId()));
    ASSERT_TRUE(undo);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*scene, "Move"));
    EXPECT_EQ(peg->GetKeyframeDuration(), 12);
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().back()->GetFrame(), 11.0);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(Digest(*project), before);
}

// Frame 5 is the second blank and D on frame 3 is the nearest drawing before it. D is held up to
// frame 5, three cells in all, and the blanks move along behind it instead of being overwritten.
TEST_F(TimingTest, extending_from_an_empty_cell_extends_the_exposure_before_it)
{
    const int column = ColumnOf("Walk");
    SetGlobal(5, column);
    DC_ExtendLevels extend(project.get(), {AS_COVisIdx(AS_COVisIdx::eGroup1, column)}, Cells(5, 5, column));
    ScriptedExtendDialog dialog(9, true);
    extend.setDialog(&dialog);
    const std::string before = Digest(*project);
    std::unique_ptr<UT_Command> undo(extend.Execute());
    ASSERT_TRUE(undo);
    EXPECT_EQ(dialog.runs, 0) << "an empty cell asks for no frame";
    EXPECT_EQ(CellsOf(*walk), "A B C D D D _ _ E");
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(Digest(*project), before);
    std::unique_ptr<UT_Command> again(redo->Execute());
    EXPECT_EQ(CellsOf(*walk), "A B C D D D _ _ E");
}

// The dialog counts from 1, the cells from 0: frame 1 is offered as 2, and the answer 4 means
// frame 3. B then covers frames 1 to 3, with the answered frame included.
TEST_F(TimingTest, extending_a_drawing_asks_the_dialog_for_the_frame)
{
    const int column = ColumnOf("Walk");
    SetGlobal(1, column);
    DC_ExtendLevels extend(project.get(), {AS_COVisIdx(AS_COVisIdx::eGroup1, column)}, Cells(1, 1, column));
    ScriptedExtendDialog dialog(4, true);
    extend.setDialog(&dialog);
    std::unique_ptr<UT_Command> undo(extend.Execute());
    ASSERT_TRUE(undo);
    EXPECT_EQ(dialog.shownFirst, 1);
    EXPECT_EQ(dialog.shownFrame, 2);
    EXPECT_EQ(CellsOf(*walk), "A B B B C D _ _ E");
}

TEST_F(TimingTest, a_cancelled_or_missing_dialog_leaves_document_and_history_alone)
{
    const int column = ColumnOf("Walk");
    SetGlobal(1, column);
    const std::string before = Digest(*project);
    ScriptedExtendDialog cancel(4, false);
    // The casts give both entries one type, which the braced list needs to be deduced.
    for (UT_Dialog* dialog : {static_cast<UT_Dialog*>(&cancel), static_cast<UT_Dialog*>(nullptr)}) {
        DC_ExtendLevels extend(project.get(), {AS_COVisIdx(AS_COVisIdx::eGroup1, column)}, Cells(1, 1, column));
        extend.setDialog(dialog);
        EXPECT_EQ(extend.Execute(), nullptr);
        EXPECT_EQ(Digest(*project), before);
        EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 0u);
    }
    // One run over both passes shows that the first null came from the cancel and not from an
    // earlier exit.
    EXPECT_EQ(cancel.runs, 1);
}
