/*
 * Runs commands through a project's undo manager and checks what their shared base does around a
 * change: which scene becomes current, what is announced, what the undo and redo lists hold, and
 * how a cell iterator is rebound. The fixture builds one project with scenes A and B and publishes
 * it through CAnimationSetObj::s_pAS for the length of a test. A rename stands for a change with a
 * reverse, and Irreversible for one without. Recorders collect the announcements, while digests of
 * the project show whether its content changed.
 */
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

// A change that cannot be undone.
struct Irreversible : DC_Command
{
    using DC_Command::DC_Command;
    // The null result is the whole point: with no reverse to keep, ExecuteBorrowed returns false
    // and the history is emptied.
    UT_Command* Execute() override { return nullptr; }
};

class CommandBaseTest : public ::testing::Test
{
protected:
    // Runs after the member initialisers, so the project already exists; TearDown clears the
    // pointer before the project is destroyed.
    void SetUp() override { CAnimationSetObj::s_pAS = project.get(); }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Declaration order matters from here to walk: the scenes and the undo manager are taken out
    // of project, and walk is looked up in a.
    std::unique_ptr<CAnimationSetObj> project = BuildProject(R"(
scene A
vector Walk: A B
scene B
vector Run: R
)");
    CDopeSheetObj& a = *SceneNamed(*project, "A");
    CDopeSheetObj& b = *SceneNamed(*project, "B");
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    DopeSheetLevelId walk = LevelNamed(a, "Walk")->GetLevelId();
};

} // namespace

TEST_F(CommandBaseTest, undo_and_redo_make_the_command_scene_current_first)
{
    struct Case
    {
        const char* name;
        bool otherSceneCurrent;
        std::vector<int> kinds; // heard on undo, then again on redo
    };
    // The expected lists differ only by the switch of scene: with B current, two notifications
    // come before the 11 of the rename itself.
    const Case cases[] = {
        {"made in A, B current", true, {6, 5, 11}},
        {"made in A, A current", false, {11}},
    };
    for (const Case& c : cases) {
        project->SetCurrentDopeSheet(&a);
        // Both cases share one project, so the second starts with the level already called "Walk
        // 2" and renames it to the same text; 11 is still expected.
        DC_RenameLevelCommand rename(project.get(), true, walk, UT_String("Walk 2"), a.GetId());
        ASSERT_TRUE(undo.ExecuteBorrowed(rename, UT_String("Rename")));
        NotificationRecorder heard(*project);
        for (bool redo : {false, true}) {
            if (c.otherSceneCurrent)
                project->SetCurrentDopeSheet(&b);
            // Drops what the switch to B announced, so that only the undo or redo is compared.
            heard.Clear();
            ASSERT_TRUE(redo ? undo.Redo() : undo.Undo()) << c.name;
            EXPECT_EQ(heard.Kinds(), c.kinds) << c.name << (redo ? ", redo" : ", undo");
            EXPECT_EQ(project->GetCurrentDopeSheet(), &a) << c.name;
            // Three entries occur only in the case with B current; the middle one must name A as
            // the scene.
            if (heard.Kinds().size() == 3u) {
                EXPECT_EQ(heard.Seen()[1].subject, AS_DopeSheetUpdateData::eSceneSubject);
                EXPECT_EQ(heard.Seen()[1].scene, "A");
            }
        }
        EXPECT_EQ(LevelNamed(a, "Walk 2")->GetLevelId(), walk);
    }
}

TEST_F(CommandBaseTest, without_notification_no_observer_and_not_the_current_cell_hears_anything)
{
    NotificationRecorder heard(*project);
    CellIteratorRecorder cells;
    const std::string before = Digest(*project);
    DC_RenameLevelCommand rename(project.get(), false, walk, UT_String("Quiet"), a.GetId());
    ASSERT_TRUE(undo.ExecuteBorrowed(rename, UT_String("Rename")));
    // Proves that the rename took effect; without this the silence checked below could come from a
    // command that did nothing.
    EXPECT_NE(Digest(*project), before);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Digest(*project), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_TRUE(heard.Seen().empty());
    EXPECT_TRUE(cells.Seen().empty());
}

TEST_F(CommandBaseTest, a_change_that_cannot_be_undone_empties_both_lists)
{
    DC_RenameLevelCommand first(project.get(), true, walk, UT_String("One"), a.GetId());
    DC_RenameLevelCommand second(project.get(), true, walk, UT_String("Two"), a.GetId());
    undo.ExecuteBorrowed(first, UT_String("Rename"));
    undo.ExecuteBorrowed(second, UT_String("Rename"));
    // One undo after two renames leaves one entry in each list, so the emptying below is visible
    // on both.
    undo.Undo();
    ASSERT_FALSE(undo.IsUndoListEmpty());
    ASSERT_FALSE(undo.IsRedoListEmpty());

    Irreversible change(project.get(), true, a.GetId());
    EXPECT_FALSE(undo.ExecuteBorrowed(change, UT_String("Change")));
    EXPECT_TRUE(undo.IsUndoListEmpty());
    EXPECT_TRUE(undo.IsRedoListEmpty());
}

TEST_F(CommandBaseTest, a_held_iterator_is_rebound_to_the_command_scene_and_keeps_its_selection)
{
    // Starts on B with frames 1 to 3 of column 0 selected, so a change to A can be told from a
    // kept value.
    AS_CellIterator held(&b, b.GetSPCompositionOrder());
    held.SetSelection(AS_COVisIdx::eGroup1, 1, 0, 3, 0);
    const AS_LevelsSelection selection = held.GetAbsoluteSelection();
    const CSelection position = held.GetCurrentPos();

    Irreversible command(project.get(), true, a.GetId());
    command.InitCellIterator(held);
    EXPECT_EQ(held.GetDopeSheet(), &a);
    EXPECT_EQ(held.GetCompositionOrder(), a.GetSPCompositionOrder());
    EXPECT_EQ(command.GetCompOrder(), a.GetSPCompositionOrder());
    EXPECT_TRUE(held.GetAbsoluteSelection() == selection);
    EXPECT_EQ(held.GetCurrentPos(), position);

    // No scene has this id, so the iterator loses its scene and its order instead of keeping those
    // of A.
    Irreversible gone(project.get(), true, 4242);
    gone.InitCellIterator(held);
    EXPECT_EQ(held.GetDopeSheet(), nullptr);
    EXPECT_EQ(held.GetCompositionOrder(), nullptr);
    EXPECT_EQ(gone.GetCompOrder(), nullptr);
}
