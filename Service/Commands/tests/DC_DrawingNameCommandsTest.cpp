/*
 * Checks the commands that rename and lock drawings, edit cell and element notes, and restore the
 * timing of a media level. Reset builds the project and makes its scene current; Cells turns a
 * level name into a selection, and Rename builds the most used command. Tests about history go
 * through the undo manager, while those that inspect a reverse call Execute themselves and own the
 * result. MediaFixture adds a media-link level with its own library, whose lifetime has to be
 * ordered against that of the project.
 */
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/Commands/DC_NoteCommands.h"
#include "TestSupport/Scene/MediaTestSupport.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// The clone shows C in frame 0 and A in frame 2, so its drawings can be reached through either
// level. Move has keys instead of drawings and serves as the level that a cell note cannot apply
// to.
const char* const kNamesScene = R"(
scene Main
vector Walk: A A B _ C
clone Walk: C _ A
peg Move: rot 0=0 3=30
vector Other: X
)";

class DrawingNameCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    void Reset()
    {
        project = BuildProject(kNamesScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        // With the command's scene already current, the expected kinds need no entries for a
        // change of scene.
        project->SetCurrentDopeSheet(scene);
        walk = DrawingLevelNamed(*scene, "Walk");
    }
    // Frames first..last of the named level.
    AS_CellIterator Cells(const char* level, int first, int last) const
    {
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // The selection needs a position in the tree, which depends on the clone and the peg, so
        // it is derived from the level id and not written as a number.
        const int node = order->GetIdxFromLevelId(LevelNamed(*scene, level)->GetLevelId());
        AS_CellIterator it(scene, order);
        it.SetSelection(AS_COVisIdx::eGroup1, first, node, last, node);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, node));
        return it;
    }
    AS_DopeSheetDrawingObj* Drawing(const char* name) const { return walk->GetDrawing(UT_String(name)); }
    // The drawing named by from must exist now, because its id is read here; the command can run
    // later. The selection is frame 0 of Walk whichever drawing is renamed, so renaming B also
    // selects frame 0.
    std::unique_ptr<DC_RenameDrawingCommand> Rename(const char* from, const char* to, bool notify = true) const
    {
        return std::make_unique<DC_RenameDrawingCommand>(project.get(), notify, scene->GetId(), walk->GetLevelId(),
                                                         Drawing(from)->GetDrawingId(), UT_String(to),
                                                         Cells("Walk", 0, 0), scene->GetId());
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
};

} // namespace

TEST_F(DrawingNameCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // Called only after Reset, so that the command and any preparation in the lambda apply to
        // the fresh project.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"rename a drawing", [&] { return Rename("B", "Bee"); }},
        {"lock the drawings of two frames",
         [&] {
             // Frames 1 and 2 show A and B, two different drawings.
             return std::make_unique<DC_LockDrawingCommand>(project.get(), true, true, Cells("Walk", 1, 2),
                                                            scene->GetId());
         }},
        {"unlock",
         [&] {
             // C has to be locked first, or unlocking would change nothing. It is locked through
             // Walk and unlocked through frame 0 of the clone, which shows the same drawing.
             Drawing("C")->LockDrawing(true);
             return std::make_unique<DC_LockDrawingCommand>(project.get(), true, false, Cells("Walk(1)", 0, 0),
                                                            scene->GetId());
         }},
        {"a cell note",
         [&] {
             return std::make_unique<DC_ModifyCellNoteCommand>(project.get(), UT_String("hold"), Cells("Walk", 2, 2),
                                                               scene->GetId());
         }},
        {"an element note",
         [&] {
             return std::make_unique<DC_ModifyElementNoteCommand>(project.get(), UT_String("redo the arm"),
                                                                  LevelNamed(*scene, "Other")->GetLevelId(),
                                                                  scene->GetId());
         }},
    };
    for (const Row& row : rows) {
        Reset();
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
}

TEST_F(DrawingNameCommandsTest, renaming_announces_the_drawing_and_moves_the_selection_in_its_scene)
{
    NotificationRecorder heard(*project);
    // Puts the selection on frames 3 and 4, away from the command's frame 0, so that the move can
    // be seen.
    AS_GlobalCellIteratorObservable::GetInstance().SetSelection(AS_COVisIdx::eGroup1, 3, 0, 4, 0);
    std::unique_ptr<DC_RenameDrawingCommand> rename = Rename("A", "Start");
    ASSERT_TRUE(Undo().ExecuteBorrowed(*rename, UT_String("Rename Drawing")));
    EXPECT_EQ(CellsOf(*walk), "Start Start B _ C");
    EXPECT_EQ(heard.Kinds(), std::vector<int>{18});
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetTopFrame(), 0) << "the command's cells";

    heard.Clear();
    std::unique_ptr<DC_RenameDrawingCommand> quiet = Rename("B", "Mid", false);
    ASSERT_TRUE(Undo().ExecuteBorrowed(*quiet, UT_String("Rename Drawing")));
    EXPECT_TRUE(heard.Seen().empty());
}

TEST_F(DrawingNameCommandsTest, renaming_a_drawing_of_a_deleted_level_gives_no_reverse)
{
    // Made before the level is deleted, since the helper looks the drawing up in that level.
    std::unique_ptr<DC_RenameDrawingCommand> rename = Rename("A", "Start");
    // Gives the history one entry; without it, an empty undo list at the end would prove nothing.
    DC_LockDrawingCommand earlier(project.get(), true, true, Cells("Other", 0, 0), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(earlier, UT_String("Lock")));
    // Deletes the level directly, not by a command. The clone is still there, but the rename
    // addresses the level by the id that has gone, so it has no reverse to give.
    scene->DeleteLevel(walk->GetLevelId(), false);
    EXPECT_FALSE(Undo().ExecuteBorrowed(*rename, UT_String("Rename Drawing")));
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "the history no longer holds";
}

// The user had locked A; locking A to C and undoing gives each drawing its
// own state back: A stays locked.
TEST_F(DrawingNameCommandsTest, locking_partly_locked_drawings_then_undoing_gives_each_its_own_state_back)
{
    Drawing("A")->LockDrawing(true);
    NotificationRecorder heard(*project);
    // Frames 0 to 4 reach all three drawings, of which A is already locked.
    DC_LockDrawingCommand lock(project.get(), true, true, Cells("Walk", 0, 4), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(lock, UT_String("L&ock Drawing")));
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(Drawing(name)->IsDrawingLocked()) << name;
    EXPECT_EQ(heard.Kinds(), std::vector<int>{23}) << "told once, for the first drawing";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Drawing("A")->IsDrawingLocked()) << "the user's own lock";
    for (const char* name : {"B", "C"})
        EXPECT_FALSE(Drawing(name)->IsDrawingLocked()) << name;
    // A redo and a second undo show that the reverse made by the redo also remembers a state for
    // each drawing, not one for the whole selection.
    ASSERT_TRUE(Undo().Redo());
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(Drawing(name)->IsDrawingLocked()) << name;
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Drawing("A")->IsDrawingLocked());
    EXPECT_FALSE(Drawing("B")->IsDrawingLocked());
}

TEST_F(DrawingNameCommandsTest, a_cell_note_off_a_drawing_level_changes_nothing_and_still_has_a_reverse)
{
    NotificationRecorder heard(*project);
    const std::string before = Digest(*project);
    DC_ModifyCellNoteCommand note(project.get(), UT_String("turn"), Cells("Move", 1, 1), scene->GetId());
    std::unique_ptr<UT_Command> reverse(note.Execute());
    ASSERT_NE(reverse, nullptr);
    // The cast relies on the reverse being a command of the same type, which carries the former
    // note.
    EXPECT_EQ(static_cast<DC_ModifyCellNoteCommand&>(*reverse).GetNote(), UT_String());
    EXPECT_EQ(Digest(*project), before);
    EXPECT_TRUE(heard.Seen().empty());
}

TEST_F(DrawingNameCommandsTest, notes_always_announce_even_an_unchanged_text)
{
    // Both texts are set before the recorder exists, so it hears the commands alone.
    walk->SetCellAnnotation(1, UT_String("same"));
    LevelNamed(*scene, "Other")->SetAnnotation(UT_String("kept"));
    NotificationRecorder heard(*project);
    DC_ModifyCellNoteCommand cell(project.get(), UT_String("same"), Cells("Walk", 1, 1), scene->GetId());
    std::unique_ptr<UT_Command> cellReverse(cell.Execute());
    DC_ModifyElementNoteCommand element(project.get(), UT_String("kept"), LevelNamed(*scene, "Other")->GetLevelId(),
                                        scene->GetId());
    std::unique_ptr<UT_Command> elementReverse(element.Execute());
    // Each command sets the text that is already there, and each is still heard once, the cell
    // note first.
    EXPECT_EQ(heard.Kinds(), (std::vector<int>{27, 12}));
    EXPECT_EQ(static_cast<DC_ModifyCellNoteCommand&>(*cellReverse).GetNote(), UT_String("same"));
    EXPECT_EQ(static_cast<DC_ModifyElementNoteCommand&>(*elementReverse).GetNote(), UT_String("kept"));
}

namespace {

// A media-link level of the scene showing a 20-frame library item at 0-5.
struct MediaFixture
{
    // Builds the level, puts one run over frames 0 to 5 on it and hands it to the scene. The
    // fixture keeps plain pointers to the level and the media object and does not delete them.
    explicit MediaFixture(CDopeSheetObj& scene)
        : node(41, "walk", "Global/Scenes/walk", 20)
    {
        auto* built = AS_MediaLinkLevelObj::BuildLevel(UT_String("Media"), scene.GetNextLevelId());
        // The scene gives the level the project's manager.
        media = AS_MediaManager::GetInstance()->FindOrAddTemplate(node);
        built->InsertSequence(AS_MediaSequence(media, 0, 5, 0));
        scene.AddLevel(built);
        level = built;
    }
    // Returns a copy of the start and stop frames, so a list taken earlier can still be compared
    // after the level changes.
    std::vector<std::pair<int, int>> Runs() const
    {
        std::vector<std::pair<int, int>> runs;
        for (const AS_MediaSequence& s : level->GetSequences())
            runs.emplace_back(s.GetStartFrame(), s.GetStopFrame());
        return runs;
    }

    // Declared before node and the pointers, so the library is in place when the constructor body
    // asks the manager for the media object.
    MediaTestLibrary library;
    MediaTestNode node;
    AS_MediaObj* media = nullptr;
    AS_MediaLinkLevelObj* level = nullptr;
};

} // namespace

TEST_F(DrawingNameCommandsTest, a_media_snapshot_recorded_after_a_change_undoes_and_redoes_it)
{
    // Declared after the project would outlive it: the scene goes first.
    auto media = std::make_unique<MediaFixture>(*scene);
    AS_CellIterator cells = Cells("Media", 2, 3);
    // The command records the runs when it is constructed, so it has to be made before the level
    // is changed.
    auto snapshot = std::make_unique<DC_MediaCommand>(project.get(), true, cells, scene->GetId());
    // Stretches the run from 0-5 to 0-20 without any command; the snapshot is the only way back.
    ASSERT_TRUE(media->level->ExtendSequenceUnderSeq(2, 2));
    const auto extended = media->Runs();
    ASSERT_EQ(extended, (std::vector<std::pair<int, int>>{{0, 20}}));
    // The snapshot is never executed here. It goes on the undo list as the reverse of a change
    // already made, and the undo executes it.
    std::unique_ptr<UT_Command> recorded(snapshot.release());
    Undo().AddUndo(recorded, UT_String("Reset Media"));
    {
        // The block ends the recorder's life before the redo, and well before the project it
        // listens to is destroyed.
        NotificationRecorder heard(*project);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(media->Runs(), (std::vector<std::pair<int, int>>{{0, 5}}));
        EXPECT_EQ(heard.Kinds(), std::vector<int>{25});
    }
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(media->Runs(), extended);
    // Destroys the project while the library and the node still live. Left to the fixture, the
    // project would go after the local media.
    project.reset();
}

TEST_F(DrawingNameCommandsTest, a_media_command_off_a_media_level_changes_nothing_but_returns_a_reverse)
{
    const std::string before = Digest(*project);
    NotificationRecorder heard(*project);
    DC_MediaCommand media(project.get(), true, Cells("Walk", 0, 0), scene->GetId());
    // A reverse is returned even though Walk has no media runs, so the caller does not mistake
    // this for a change that cannot be undone.
    std::unique_ptr<UT_Command> reverse(media.Execute());
    EXPECT_NE(reverse, nullptr);
    EXPECT_EQ(Digest(*project), before);
    EXPECT_TRUE(heard.Seen().empty());
}
