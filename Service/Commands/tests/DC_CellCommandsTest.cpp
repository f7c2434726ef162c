/*
 * Exercises the commands that insert, remove, replace and relabel cells, together with adding
 * frames, lip-sync and moving the cursor, and checks that each reverse restores what was there.
 * The fixture builds a project from a text description, and Reset swaps it for another inside a
 * test. Cells turns frame and level ranges into the selection that a command works on. Results are
 * read back as cell text, as drawing counts or as a digest of the whole project. Commands refer to
 * the project they were made for, so they must be made after Reset and run before the next one.
 */
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// Underscores are blank cells. The clone is found under the name Walk(1), and the levels stand at
// tree positions 0, 1 and 2 in this order. Walk has five cells, the clone three and Other two, so
// a range can run past the end of the shorter levels.
const char* const kCellScene = R"(
scene Main
vector Walk: A A B _ C
clone Walk: _ B A
vector Other: X Y
)";

class CellCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        Reset(kCellScene);
    }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Replaces the project and points the global and the level pointers at the new one; pointers,
    // commands and recorders from before the call must not be used afterwards. Not each
    // description has a clone or an Other, so a test may use only the level pointers its own scene
    // provides.
    void Reset(const char* description)
    {
        project = BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        walk = DrawingLevelNamed(*scene, "Walk");
        clone = DrawingLevelNamed(*scene, "Walk(1)");
        other = DrawingLevelNamed(*scene, "Other");
    }
    // Frames first..last of the levels at tree positions left..right.
    AS_CellIterator Cells(int first, int last, int left = 0, int right = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        // The arguments alternate as first frame, left position, last frame, right position.
        // Cells(1, 2, 0, 1) therefore selects frames 1 and 2 of the levels at positions 0 and 1,
        // with the cursor on frame 1 of position 0.
        it.SetSelection(AS_COVisIdx::eGroup1, first, left, last, right);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, left));
        return it;
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    // A scene of one bone "Arm", 10 frames, its rotation keyed 0=0 4=40 9=90.
    AS_BoneLevelObj* KeyedBone()
    {
        // Throws away the scene built by SetUp, so walk, clone and other no longer serve in a test
        // that calls this.
        Reset("scene Main\n");
        AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
        scene->AddLevel(bone);
        // The order is brought up to date after the level is added, because the tests address the
        // bone by its position 0 through Cells.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        bone->SetKeyframeDuration(10);
        auto spline = std::make_unique<CSpline>(0.0f);
        for (auto [frame, angle] : {std::pair{0, 0}, std::pair{4, 40}, std::pair{9, 90}})
            spline->AddPoint(true, false, frame, angle, false);
        // The old function is taken over before the new one is set, so the fixture frees it and
        // the bone keeps only the spline released to it.
        replacedRotation.reset(bone->GetCommon()->GetRotationAngle());
        bone->GetCommon()->SetRotationAngle(spline.release());
        return bone;
    }
    // The bone's first key and its rotation keys, "first: frame=angle ...".
    static std::string KeysOf(AS_BoneLevelObj& bone)
    {
        std::string text = std::to_string(bone.GetFirstKeyframe()) + ":";
        for (const auto& key : bone.GetCommon()->GetRotationAngle()->GetPointList())
            text += " " + std::to_string(key->GetFrame()) + "=" + std::to_string(key->GetValue());
        return text;
    }
    // Counts the drawings the level owns, not its cells: a drawing shown in ten cells counts once,
    // and one shown in none still counts.
    std::size_t DrawingCount(const AS_DrawingLevelObj& level) const
    {
        return std::size_t(std::distance(level.BeginDrawing(), level.EndDrawing()));
    }
    // A default mode except for the delete kind: cells are emptied and later cells keep their
    // frames.
    static DD_DropMode Blanking()
    {
        DD_DropMode mode;
        mode.SetDeleteKind(DD_DropMode::eDeleteBlanks);
        return mode;
    }
    // As Blanking, but later cells move up to close the gap.
    static DD_DropMode Removing()
    {
        DD_DropMode mode;
        mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
        return mode;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_DrawingLevelObj* clone = nullptr;
    AS_DrawingLevelObj* other = nullptr;
    // The rotation KeyedBone took off its bone.
    std::unique_ptr<CFunctionBase> replacedRotation;
};

} // namespace

// Each row makes one command on a fresh project and passes it to ExpectRoundTrip, which gets the
// row name for its messages.
TEST_F(CellCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // Makes the command when the row runs and not when the table is built, because Reset
        // replaces the project before each row.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    // The rows read the project of their own run.
#define set project.get()
// As a macro this is expanded inside each lambda, so it reads the scene of the current run. Both
// macros are undefined at the end of the test to keep such short names out of the code below.
#define id scene->GetId()
    const Row rows[] = {
        {"insert two blank cells in two levels",
         [&] { return std::make_unique<DC_CreateCellsCommand>(set, true, 2, false, Cells(1, 1, 0, 1), DD_DropMode(), id); }},
        {"insert cells with new drawings",
         [&] { return std::make_unique<DC_CreateCellsCommand>(set, true, 2, true, Cells(1, 1, 0, 2), DD_DropMode(), id); }},
        {"remove cells, closing the gap",
         [&] { return std::make_unique<DC_RemoveCellsCommand>(set, true, Cells(1, 2, 0, 1), Removing(), id); }},
        {"blank cells",
         [&] { return std::make_unique<DC_RemoveCellsCommand>(set, true, Cells(0, 2, 0, 2), Blanking(), id); }},
        {"add frames",
         [&] { return std::make_unique<DC_AddFramesCommand>(set, true, 3, 1, Cells(1, 1, 0, 2), false, DD_DropMode(), id); }},
        {"replace cells by what they held",
         [&] {
             // The command saves cells 0 and 1 as A A when it is made. The next line then shows C
             // in both, so executing the command has something to put back.
             auto replace = std::make_unique<DC_ReplaceCellsCommand>(set, true, Cells(0, 1, 0, 0), Blanking(), id);
             walk->SetCellDrawingId(walk->FindDrawing(UT_String("C")), 0, 2);
             return replace;
         }},
        {"relabel with an existing drawing",
         [&] { return std::make_unique<DC_ReLabelCellCommand>(set, true, Cells(0, 1), UT_String("C"), id, false); }},
        {"relabel with a new drawing",
         [&] { return std::make_unique<DC_ReLabelCellCommand>(set, true, Cells(3, 4), UT_String("N"), id, false); }},
        {"relabel with no name",
         [&] { return std::make_unique<DC_ReLabelCellCommand>(set, true, Cells(0, 2), UT_String(), id, false); }},
        {"lip-sync",
         [&] {
             // One entry for each frame from frame 0: M is a new drawing, the entry for B is
             // switched off, C exists already, and the last is switched on with no name.
             const DC_ApplyLipsync::Mouths mouths = {{true, UT_String("M")}, {false, UT_String("B")}, {true, UT_String("C")},
                                                     {true, UT_String()}};
             return std::make_unique<DC_ApplyLipsync>(set, true, Cells(0, 0), mouths, id);
         }},
    };
    for (const Row& row : rows) {
        // Must come before row.make, which reads the new project, scene and level pointers.
        Reset(kCellScene);
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
#undef set
#undef id
}

TEST_F(CellCommandsTest, creating_cells_with_drawings_is_undone_cells_first_then_drawings)
{
    Reset(R"(
scene Main
vector Walk: A A A A A A A A A A A A
vector Other: X X X X X X X X X X X X
)");
    const std::size_t walkDrawings = DrawingCount(*walk);
    const std::size_t otherDrawings = DrawingCount(*other);
    // Inserts three cells with new drawings at frame 10 in both levels: 12 cells become 15, and
    // each level gains three drawings.
    DC_CreateCellsCommand create(project.get(), true, 3, true, Cells(10, 10, 0, 1), DD_DropMode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Insert Cells")));
    EXPECT_EQ(walk->GetCells().size(), 15u);
    EXPECT_EQ(DrawingCount(*walk), walkDrawings + 3);
    EXPECT_EQ(DrawingCount(*other), otherDrawings + 3);
    // Neighbouring new cells hold different drawings, not one drawing exposed three times.
    EXPECT_NE(walk->GetCellDrawingId(10), walk->GetCellDrawingId(11));

    // The reverse removes the cells, then the six drawings.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(*walk), "A A A A A A A A A A A A");
    EXPECT_EQ(DrawingCount(*walk), walkDrawings);
    EXPECT_EQ(DrawingCount(*other), otherDrawings);
}

// Looks inside the reverse. Removing the cells first means that no cell still shows a drawing when
// that drawing is deleted.
TEST_F(CellCommandsTest, the_reverse_of_creating_cells_removes_the_cells_before_the_drawings)
{
    DC_CreateCellsCommand create(project.get(), false, 1, true, Cells(0, 0), DD_DropMode(), scene->GetId());
    std::unique_ptr<UT_Command> reverse(create.Execute());
    // With new drawings the reverse has two parts. They run from the last index to the first, so
    // index 1, the cell removal, runs before index 0.
    auto* both = dynamic_cast<UT_ComplexCommand*>(reverse.get());
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->GetCommandCount(), 2u);
    // Members run last to first.
    EXPECT_NE(dynamic_cast<DC_RemoveCellsCommand*>(both->GetCommand(1)), nullptr);
    auto* cells = dynamic_cast<DC_RemoveCellsCommand*>(both->GetCommand(1));
    // The removal must touch no peg function, since inserting plain cells with the default mode is
    // not undone through peg keys here.
    EXPECT_FALSE(cells->GetDropMode().IsAnyPegFunction());
    EXPECT_TRUE(cells->GetDropMode().IsFunction(DD_DropMode::eCreateKeyframe));
}

// Applies each delete kind to frames 1 and 2 of A A B _ C, which hold A and B. Removing closes the
// gap and leaves A _ C, blanking keeps five cells as A _ _ _ C, and leaving changes nothing.
TEST_F(CellCommandsTest, removal_results_by_delete_kind)
{
    struct Case
    {
        const char* name;
        int deleteKind;
        const char* walk;
    };
    const Case cases[] = {
        {"remove", DD_DropMode::eDeleteRemoves, "A _ C"},
        {"blank", DD_DropMode::eDeleteBlanks, "A _ _ _ C"},
        {"leave", DD_DropMode::eDeleteLeavesCells, "A A B _ C"},
    };
    for (const Case& c : cases) {
        Reset(kCellScene);
        const std::string before = Digest(*project);
        // Starts from drawings and timing only, so that only the delete kind differs between the
        // cases.
        DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
        mode.SetDeleteKind(c.deleteKind);
        DC_RemoveCellsCommand remove(project.get(), true, Cells(1, 2), mode, scene->GetId());
        std::unique_ptr<UT_Command> reverse(remove.Execute());
        EXPECT_EQ(CellsOf(*walk), c.walk) << c.name;
        // Even the kind that leaves the cells alone returns a reverse of this type.
        ASSERT_NE(dynamic_cast<DC_AddCellsCommand*>(reverse.get()), nullptr) << c.name << ": always a reverse";
        // Executing the reverse returns a new command that the caller owns, so it is deleted at
        // once.
        delete reverse->Execute();
        EXPECT_EQ(Digest(*project), before) << c.name;
    }
}

// An absent setting counts as on. The setting decides only whether the new drawing is loaded, not
// whether it is made.
TEST_F(CellCommandsTest, new_drawings_are_prepared_only_while_the_setting_asks)
{
    struct Row
    {
        const char* name;
        int setting; // -1 absent
        bool prepared;
    };
    const Row rows[] = {{"absent", -1, true}, {"on", 1, true}, {"off", 0, false}};
    for (const Row& row : rows) {
        Reset("scene Main\npage Story: P\n");
        auto& flags = UT_Config<UT_ConfigCore>::_boolConfigs;
        // The map is static and shared by all tests, so a value left by an earlier row is removed
        // before this row sets its own.
        flags.erase(UT_ConfigCore::ePrepareNewCellDrawing);
        if (row.setting >= 0)
            flags[UT_ConfigCore::ePrepareNewCellDrawing] = row.setting == 1;
        auto* story = DrawingLevelNamed(*scene, "Story");
        DC_CreateCellsCommand create(project.get(), false, 1, true, Cells(0, 0), DD_DropMode(), scene->GetId());
        std::unique_ptr<UT_Command> reverse(create.Execute());
        // Erased before the first assertion, which could leave the test early and pass the setting
        // on to later tests.
        flags.erase(UT_ConfigCore::ePrepareNewCellDrawing);
        ASSERT_NE(story->GetDrawing(0u), nullptr) << row.name << ": the drawing is made either way";
        // The new cell goes in at frame 0 and pushes the original drawing P to frame 1, so the two
        // ids must differ.
        EXPECT_NE(story->GetDrawing(0u)->GetDrawingId(), story->GetDrawing(1u)->GetDrawingId()) << row.name;
        EXPECT_EQ(story->GetDrawing(0u)->GetLoadedDrawingObj() != nullptr, row.prepared) << row.name;
    }
}

// The frames of the element peg's north-south scale keys ("0 4").
static std::string ScaleKeyFrames(AS_DrawingLevelObj& level)
{
    std::string frames;
    // A level without a scale function gives an empty string, which differs from the text of a
    // function with keys.
    if (CFunctionBase* scale = level.GetPegScaleNS())
        for (const auto& key : scale->GetPointList())
            frames += (frames.empty() ? "" : " ") + std::to_string(int(key->GetFrame()));
    return frames;
}

TEST_F(CellCommandsTest, removing_cells_with_peg_functions_moves_the_element_peg_keys_and_undo_restores_them)
{
    Reset(R"(
scene Main
vector Walk: A B C D E F | sns 0=1 4=2
)");
    // The element peg spans the level's six frames.
    walk->GetCommonPegLevel()->SetPegDuration(6);
    const std::string before = Digest(*project);
    // Confirms the starting keys, so that the later 0 2 shows a real move.
    ASSERT_EQ(ScaleKeyFrames(*walk), "0 4");
    DD_DropMode mode = Removing();
    // Without the peg functions the mode would not ask for the keys to follow the cells.
    mode.SetAllPegFunctions(true);
    DC_RemoveCellsCommand remove(project.get(), true, Cells(1, 2), mode, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove")));
    EXPECT_EQ(CellsOf(*walk), "A D E F");
    // Frames 1 and 2 go, so the key at 4 moves to 4 - 2 = 2, while the key at 0 lies before the
    // range and stays.
    EXPECT_EQ(ScaleKeyFrames(*walk), "0 2") << "the key after the removed cells moves up with them";
    const std::string removed = Digest(*project);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Digest(*project), removed);
}

// Two blank frames go in at frame 1 of all three levels, turning X Y into X _ _ Y. Undo must
// remove those two and leave the blank that Walk already had between B and C.
TEST_F(CellCommandsTest, undoing_added_frames_removes_exactly_those_frames)
{
    DC_AddFramesCommand add(project.get(), true, 2, 1, Cells(1, 1, 0, 2), false, DD_DropMode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(add, UT_String("Add Frames")));
    EXPECT_EQ(CellsOf(*walk), "A _ _ A B _ C");
    EXPECT_EQ(CellsOf(*other), "X _ _ Y");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(*walk), "A A B _ C");
    // The clone begins with a blank of its own, so an undo that removed blanks too freely would
    // show here.
    EXPECT_EQ(CellsOf(*clone), "_ B A");
    EXPECT_EQ(CellsOf(*other), "X Y");
}

TEST_F(CellCommandsTest, moving_the_cursor_moves_it_back_and_forth)
{
    // The global iterator is a single shared object, so the test attaches it to its own scene and
    // parks it at frame 0, position 0 before it starts recording.
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.Initialize(scene, scene->GetSPCompositionOrder());
    global.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    global.SetSelectionToCurrentPos();
    CellIteratorRecorder heard;
    DC_SetCellPositionAndSelectionCmd move(project.get(), true, Cells(3, 3, 1, 2), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(move, UT_String("Move")));
    // The move asks for frame 3 with positions 1 to 2 selected; frame and both edges are checked
    // because the command carries the cursor and the selection together.
    EXPECT_EQ(global.GetCurrentFrame(), 3);
    EXPECT_EQ(global.GetLeftIdx().index, 1);
    EXPECT_EQ(global.GetRightIdx().index, 2);
    ASSERT_FALSE(heard.Seen().empty());
    EXPECT_EQ(heard.Seen().back().state, AS_CellIteratorObserverData::eSelectionChanged);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(global.GetCurrentFrame(), 0);
    EXPECT_EQ(global.GetRightIdx().index, 0);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(global.GetCurrentFrame(), 3);
    // The iterator outlives this test while the scene does not, so it is detached before the
    // project is freed.
    global.Initialize(nullptr, nullptr);
}

// Runs relabel on its own small scene for each case and then undoes it, comparing the digest and
// the number of drawings.
TEST_F(CellCommandsTest, relabelling_cases)
{
    struct Case
    {
        const char* name;
        const char* cells;
        int first, last;
        const char* label;
        // When set, the label runs on from the selected frame to the end of the same drawing's
        // run. In the third case A fills frames 10 to 15 and frame 12 is selected, so 12 to 15
        // become B while 10 and 11 stay A.
        bool restOfExposure;
        const char* after;
    };
    const Case cases[] = {
        {"a new name makes the drawing", "A A B", 0, 1, "N", false, "N N B"},
        {"an empty name clears", "A A B", 0, 1, "", false, "_ _ B"},
        {"rest of exposure from inside it", "X X X X X X X X X X A A A A A A B", 12, 12, "B", true,
         "X X X X X X X X X X A A B B B B B"},
    };
    for (const Case& c : cases) {
        // The joined string is a temporary that lives until the end of this statement, long enough
        // for Reset to read it.
        Reset((std::string("scene Main\nvector Walk: ") + c.cells + "\n").c_str());
        const std::string before = Digest(*project);
        const std::size_t drawings = DrawingCount(*walk);
        DC_ReLabelCellCommand relabel(project.get(), true, Cells(c.first, c.last), UT_String(c.label), scene->GetId(),
                                      c.restOfExposure);
        ASSERT_TRUE(Undo().ExecuteBorrowed(relabel, UT_String("Relabel"))) << c.name;
        EXPECT_EQ(CellsOf(*walk), c.after) << c.name;
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Digest(*project), before) << c.name;
        // The name N makes a drawing that did not exist, so undo has to delete it as well as
        // restore the cells.
        EXPECT_EQ(DrawingCount(*walk), drawings) << c.name << ": a made drawing goes again";
    }
}

// Giving up the reverse affects only the return value: the cells change and the notifications are
// sent, and null here does not mean failure.
TEST_F(CellCommandsTest, a_relabel_without_reverse_changes_the_cells_and_hands_back_nothing)
{
    Reset("scene Main\nvector Walk: A A B\n");
    NotificationRecorder heard(*project);
    DC_ReLabelCellCommand relabel(project.get(), true, Cells(0, 1), UT_String("B"), scene->GetId(), false);
    relabel.SetWithoutReverse();
    EXPECT_EQ(relabel.Execute(), nullptr);
    EXPECT_EQ(CellsOf(*walk), "B B B");
    EXPECT_FALSE(heard.Seen().empty()) << "the sheet still hears of it";
}

// Entry 1 is switched on and turns frame 1 into C. Entries 0 and 2 are switched off, so frame 0
// keeps A, and frame 2 keeps B although its entry has no name.
TEST_F(CellCommandsTest, lip_sync_leaves_frames_whose_flag_is_off)
{
    const DC_ApplyLipsync::Mouths mouths = {{false, UT_String("B")}, {true, UT_String("C")}, {false, UT_String()}};
    DC_ApplyLipsync lipsync(project.get(), true, Cells(0, 0), mouths, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(lipsync, UT_String("Lip-Sync")));
    EXPECT_EQ(CellsOf(*walk), "A C B _ C");
    // Each entry adds its name length plus 8 whether it is switched on or not, here 9 + 9 + 8 on
    // top of 104, which makes 130.
    EXPECT_EQ(lipsync.GetSize(), 104 + (1 + 8) + (1 + 8) + (0 + 8));
}

TEST_F(CellCommandsTest, a_replace_with_write_mode_three_saves_nothing_and_only_clears)
{
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eDrawingsOnly);
    DC_ReplaceCellsCommand replace(project.get(), false, Cells(0, 1), mode, scene->GetId());
    // In this write mode there is no saved stream, so the pointer is null and the size below is
    // the fixed 224 alone. Code that reads the stream has to check for null first.
    EXPECT_EQ(replace.GetSavedCells(), nullptr);
    EXPECT_EQ(replace.GetSize(), 224);
    delete replace.Execute();
    // The first two cells, both A, are taken out and the rest moves up, because nothing was saved
    // to put in their place.
    EXPECT_EQ(CellsOf(*walk), "B _ C") << "delete kind 0 removes the range";
}

// The stream length is read from each command and not written as a number, so only the fixed parts
// are pinned: 156 for removing and adding, 224 for replacing.
TEST_F(CellCommandsTest, sizes_are_fixed_parts_and_the_saved_streams)
{
    DC_RemoveCellsCommand remove(project.get(), true, Cells(0, 1), Blanking(), scene->GetId());
    EXPECT_EQ(remove.GetSize(), 156);
    DC_AddCellsCommand add(project.get(), true, Cells(0, 1), Blanking(), DD_DragMode(true), scene->GetId());
    ASSERT_NE(add.GetSavedCells(), nullptr);
    EXPECT_EQ(add.GetSize(), int(add.GetSavedCells()->GetLength()) + 156);
    DC_ReplaceCellsCommand replace(project.get(), true, Cells(0, 1), Blanking(), scene->GetId());
    ASSERT_NE(replace.GetSavedCells(), nullptr);
    // An embedded command adds its own full size, here the 156 of a removal.
    replace.SetEmbeddedCommand(new DC_RemoveCellsCommand(project.get(), true, Cells(0, 1), Blanking(), scene->GetId()));
    EXPECT_EQ(replace.GetSize(), 224 + int(replace.GetSavedCells()->GetLength()) + 156);
    AS_MediaName name;
    name.AddName(UT_String("A"));
    name.AddName(UT_String("B"));
    DC_ReLabelCellCommand relabel(project.get(), true, Cells(0, 1), name, scene->GetId());
    // A media name with two names adds 20 to the fixed 116.
    EXPECT_EQ(relabel.GetSize(), 116 + 20);
}

// The second constructor argument is false for both commands, and their reverses must stay silent
// too, so the lists are checked only after both undos.
TEST_F(CellCommandsTest, without_notification_nothing_is_heard)
{
    NotificationRecorder heard(*project);
    CellIteratorRecorder cells;
    DC_CreateCellsCommand create(project.get(), false, 2, true, Cells(0, 0, 0, 1), DD_DropMode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Insert")));
    // Takes frames 0 to 3 of Walk only, across the two new cells and the first two old ones, so
    // its reverse has to restore new drawings as well.
    DC_RemoveCellsCommand remove(project.get(), false, Cells(0, 3), Removing(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove")));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(heard.Seen().empty());
    EXPECT_TRUE(cells.Seen().empty());
}

TEST_F(CellCommandsTest, announcements_of_inserting_and_removing)
{
    NotificationRecorder heard(*project);
    DC_CreateCellsCommand create(project.get(), true, 1, false, Cells(0, 0), DD_DropMode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Insert")));
    // One notification and no more; its kind differs between inserting and the removal done by
    // undo.
    EXPECT_EQ(heard.Kinds(), std::vector<int>({25}));
    heard.Clear();
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(heard.Kinds(), std::vector<int>({26}));
}

// What the cells were is what undo gives back: notes on blank cells too, and
// no blank cells after the level's last drawing. A replace puts back the
// cells it saved when made, as undoing a relabel does.
TEST_F(CellCommandsTest, putting_saved_cells_back_gives_back_blank_notes_and_the_level_length)
{
    struct Case
    {
        const char* name;
        // Chooses between two ways of reaching the same check: a relabel must be undone to give
        // the old cells back, while a replace gives them back by being executed.
        bool relabel; // else a replace, made before the range shows drawing C
        // Walk has three cells, so frames 2 to 4 reach two frames past its end; restoring them
        // must not leave blanks behind.
        int first, last;
    };
    const Case cases[] = {
        {"relabel over a noted blank cell", true, 0, 1},
        {"replace over a noted blank cell", false, 0, 1},
        {"relabel past the level's end", true, 2, 4},
        {"replace past the level's end", false, 2, 4},
    };
    for (const Case& c : cases) {
        Reset("scene Main\nvector Walk: A _ B\n");
        // Frame 1 is blank and still carries a note, which would be lost if only cells with
        // drawings were saved.
        walk->SetCellAnnotation(1, UT_String("hold"));
        walk->SetCellAnnotation(2, UT_String("key"));
        const std::string before = Digest(*project);
        std::unique_ptr<UT_Command> command;
        if (c.relabel) {
            command = std::make_unique<DC_ReLabelCellCommand>(project.get(), true, Cells(c.first, c.last),
                                                              UT_String("C"), scene->GetId(), false);
        } else {
            // The replace has to be made before the cells are changed below, since it saves the
            // cells in its constructor call.
            DD_DropMode overwrite;
            overwrite.SetWriteMode(DD_DropMode::eOverwrite);
            command = std::make_unique<DC_ReplaceCellsCommand>(project.get(), true, Cells(c.first, c.last),
                                                               overwrite, scene->GetId());
            const DopeSheetDrawingId drawing = walk->CreateDrawing(UT_String("C"));
            // The last argument is a count: frames 2 to 4 give 4 - 2 + 1 = 3.
            walk->SetCellDrawingId(drawing, unsigned(c.first), unsigned(c.last - c.first + 1));
        }
        ASSERT_TRUE(Undo().ExecuteBorrowed(*command, UT_String("Change"))) << c.name;
        if (c.relabel) {
            const std::string relabelled = Digest(*project);
            EXPECT_NE(CellsOf(*walk), "A _ B") << c.name;
            ASSERT_TRUE(Undo().Undo()) << c.name;
            ASSERT_TRUE(Undo().Redo()) << c.name;
            EXPECT_EQ(Digest(*project), relabelled) << c.name;
            // Undone a second time, so the checks below also cover a state reached through redo.
            ASSERT_TRUE(Undo().Undo()) << c.name;
        }
        EXPECT_EQ(CellsOf(*walk), "A _ B") << c.name;
        EXPECT_EQ(walk->GetCellAnnotation(1).utf8(), "hold") << c.name;
        EXPECT_EQ(walk->GetCellAnnotation(2).utf8(), "key") << c.name;
        // In the replace cases the test itself added drawing C outside the command, so the whole
        // project is compared for the relabel cases only.
        if (c.relabel) {
            EXPECT_EQ(Digest(*project), before) << c.name;
        }
    }
}

TEST_F(CellCommandsTest, replacing_a_run_of_a_keyed_peg_by_what_it_held_leaves_the_peg_as_it_was)
{
    // Overwriting with the peg functions clears the run's keys up to the
    // next key; the saved cells do not hold them.
    Reset("scene Main\npeg Move: vel 0=0 9=100 rot 0=0 4=40 9=90\n");
    // The level lookup does not give the keyframe interface, so it is reached by a cast and
    // checked before use.
    auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(LevelNamed(*scene, "Move"));
    ASSERT_NE(keyed, nullptr);
    keyed->SetKeyframeDuration(10);
    DD_DropMode overwrite;
    overwrite.SetWriteMode(DD_DropMode::eOverwrite);
    // The case matters only when the mode includes the peg functions, so this is checked and not
    // assumed.
    ASSERT_TRUE(overwrite.IsAllPegFunctions());
    const std::string before = Digest(*project);
    // Frames 3 to 5 contain the rotation key at 4 but not the keys at 0 and 9. Nothing changes
    // between making and executing the command, so the digest must stay equal.
    DC_ReplaceCellsCommand replace(project.get(), false, Cells(3, 5), overwrite, scene->GetId());
    std::unique_ptr<UT_Command> reverse(replace.Execute());
    EXPECT_EQ(Digest(*project), before);
    delete reverse->Execute();
    EXPECT_EQ(Digest(*project), before) << "and so does its reverse";
}

// The bone counterpart of the peg test above: the rotation key at 4 lies inside frames 3 to 5 and
// must survive both the replace and its reverse.
TEST_F(CellCommandsTest, replacing_a_run_of_a_keyed_bone_by_what_it_held_leaves_the_bone_as_it_was)
{
    AS_BoneLevelObj* bone = KeyedBone();
    DD_DropMode overwrite;
    overwrite.SetWriteMode(DD_DropMode::eOverwrite);
    ASSERT_TRUE(overwrite.IsAllBoneFunctions());
    // Reads the bone afresh at each call, so one lambda serves before and after each step.
    const auto keys = [bone] { return KeysOf(*bone); };
    const std::string before = keys();
    DC_ReplaceCellsCommand replace(project.get(), false, Cells(3, 5), overwrite, scene->GetId());
    std::unique_ptr<UT_Command> reverse(replace.Execute());
    EXPECT_EQ(keys(), before);
    delete reverse->Execute();
    EXPECT_EQ(keys(), before) << "and so does its reverse";
}

TEST_F(CellCommandsTest, removing_a_run_of_a_keyed_bone_with_its_functions_undoes_exactly)
{
    AS_BoneLevelObj* bone = KeyedBone();
    // Only the bone functions: no peg function asks for the pegs' undo.
    DD_DropMode removing = DD_DropMode::DrawingTimingOnly();
    // Switches on positions 1 to 4, which the assertions below confirm are all of the bone
    // functions and none of the peg ones.
    for (int position = 1; position <= 4; ++position)
        removing.SetFunction(DD_DropMode::FunctionAt(position), true);
    removing.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    ASSERT_TRUE(removing.IsAllBoneFunctions());
    ASSERT_FALSE(removing.IsAnyPegFunction());
    const auto keys = [bone] { return KeysOf(*bone); };
    const std::string before = keys();
    // Frames 2 to 5 include the key at 4, while the key at 9 lies behind the removed run.
    DC_RemoveCellsCommand remove(project.get(), false, Cells(2, 5), removing, scene->GetId());
    std::unique_ptr<UT_Command> reverse(remove.Execute());
    const std::string after = keys();
    EXPECT_NE(after, before) << "the run's keys went with it";
    // The reverse yields the redo, and executing that must reach the same keys as the first
    // removal, so a full cycle is checked without the undo manager.
    std::unique_ptr<UT_Command> redo(reverse->Execute());
    EXPECT_EQ(keys(), before);
    delete redo->Execute();
    EXPECT_EQ(keys(), after);
}
