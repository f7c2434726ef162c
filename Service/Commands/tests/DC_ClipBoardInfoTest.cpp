/*
 * Takes cells through the system clipboard and checks what arrives, what one undo takes back and
 * what is refused. The fixture builds a project of two scenes, Copy puts a selection from the
 * first on the clipboard, and the tests paste it either at a cell iterator or into a list of level
 * columns. Results are read as cell strings, as digests of the whole project and from the undo
 * manager's count and label. Digests are taken just before the step under test, so that
 * preparation does not count as a difference.
 */
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>

using namespace SceneTests;

namespace {

// Frames count from 0, so Walk has its blank at frame 3 and C at frame 4. The tests address the
// levels of Main by column: Walk is 0, Other 1 and the peg Move 2. Empty holds only blanks, so
// whatever shows up in it came from a paste.
const char* const kClipProject = R"(
scene Main
vector Walk: A A B _ C
vector Other: X Y
peg Move: rot 0=0 3=30
scene Second
vector Empty: _ _ _ _
)";

class ClipBoardTest : public ::testing::Test
{
protected:
    // The clipboard is shared by the whole process and outlives a test, so it is cleared here;
    // otherwise a test that expects no data could find an earlier test's cells. The scene and
    // level pointers are borrowed from project and last only as long as it does.
    void SetUp() override
    {
        DD_InstallCellDrops();
        project = BuildProject(kClipProject);
        CAnimationSetObj::s_pAS = project.get();
        main = SceneNamed(*project, "Main");
        second = SceneNamed(*project, "Second");
        walk = DrawingLevelNamed(*main, "Walk");
        other = DrawingLevelNamed(*main, "Other");
        empty = DrawingLevelNamed(*second, "Empty");
        QGuiApplication::clipboard()->clear();
    }
    // The global pointer is reset before the project member is destroyed, so it does not outlive
    // the object it points to.
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Both ranges include their ends: Cells(main, 0, 2) selects the three cells A A B of Walk, and
    // left 0 with right 1 adds Other. The current position is the first frame of the leftmost
    // column.
    AS_CellIterator Cells(CDopeSheetObj* scene, int first, int last, int left = 0, int right = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, first, left, last, right);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, left));
        return it;
    }
    // Executes the command directly and not through the undo manager, which is why tests can
    // expect an undo count that copying has not raised. It passes the id of Main, so the cells
    // should come from that scene.
    void Copy(const AS_CellIterator& cells)
    {
        DC_CopyCommand copy(project.get(), true, cells, DD_DropMode::GetClipBoardDefault(), main->GetId());
        EXPECT_EQ(copy.Execute(), nullptr);
    }
    static DD_DropMode PasteMode()
    {
        DD_DropMode mode;
        mode.SetWriteMode(DD_DropMode::eOverwrite);
        mode.SetDeleteKind(DD_DropMode::eDeleteLeavesCells);
        return mode;
    }
    // An empty array stands for a clipboard without data, so a caller has to check the size before
    // it indexes the bytes.
    QByteArray Payload() const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(QString::fromStdU16String(DC_ClipBoardInfo::GetClipboardFormat())) : QByteArray();
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* main = nullptr;
    CDopeSheetObj* second = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_DrawingLevelObj* other = nullptr;
    AS_DrawingLevelObj* empty = nullptr;
};

} // namespace

TEST_F(ClipBoardTest, the_payload_starts_with_the_marker_the_drop_options_the_version_and_the_bitmap_flag)
{
    Copy(Cells(main, 0, 2));
    const QByteArray bytes = Payload();
    // The highest byte read below is 56, so this check has to stop the test before the indexing
    // starts.
    ASSERT_GT(bytes.size(), 57);
    // The cast to unsigned char keeps bytes above 127 from turning negative, which would spoil the
    // values that int32At puts together.
    const auto at = [&](int i) { return int(static_cast<unsigned char>(bytes[i])); };
    // The lowest byte comes first: the bytes 2, 0, 0, 0 at offset 4 read as 2.
    const auto int32At = [&](int i) { return at(i) | at(i + 1) << 8 | at(i + 2) << 16 | at(i + 3) << 24; };
    EXPECT_EQ(at(0), 1) << "the clipboard's marker";
    // Three drop kinds: a copy.
    EXPECT_EQ((std::vector<int>{at(1), at(2), at(3)}), (std::vector<int>{1, 0, 0}));
    // Write mode 2 (stored cells overwrite), delete kind, name mode, source.
    EXPECT_EQ((std::vector<int>{int32At(4), int32At(8), int32At(12), int32At(16)}), (std::vector<int>{2, 1, 2, 0}));
    for (int i = 20; i < 36; ++i)
        EXPECT_EQ(at(i), 0) << "template ids, byte " << i;
    std::vector<int> functions;
    for (int i = 36; i < 52; ++i)
        functions.push_back(at(i));
    // Positions count from 1 while the bytes start at offset 36, so position 1 is byte 36 and
    // position 16 is byte 51. The expected values come from the default mode itself, so this loop
    // checks the order of the flags and not a fixed set.
    const DD_DropMode clipboard = DD_DropMode::GetClipBoardDefault();
    for (int position = 1; position <= 16; ++position)
        EXPECT_EQ(functions[std::size_t(position - 1)], clipboard.IsFunction(DD_DropMode::FunctionAt(position)) ? 1 : 0)
            << "function " << position;
    EXPECT_EQ(int32At(52), CPersistentStore::kCurrentVersion) << "the data version";
    EXPECT_EQ(at(56), 1) << "a bitmap list follows at this version";
}

TEST_F(ClipBoardTest, copy_then_paste_into_another_scene_is_undone_at_once)
{
    // Leaves an entry in the history first, so that the comparison after the copy would also
    // notice a history that had been cleared.
    Undo().ExecuteCommand(
        std::make_unique<DC_RemoveCellsCommand>(project.get(), true, Cells(main, 4, 4), DD_DropMode(), main->GetId()),
        UT_String("Earlier"));
    const std::size_t history = Undo().GetUndoCount();
    Copy(Cells(main, 0, 2));
    EXPECT_EQ(Undo().GetUndoCount(), history) << "copying keeps the history";
    EXPECT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());

    project->SetCurrentDopeSheet(second);
    // Both digests are taken after the switch of scene and the earlier removal, since the undo
    // below is expected to reverse the paste alone.
    const std::string before = Digest(*project);
    const std::string beforeStored = Digest(*StoredAndLoaded(*project));
    AS_CellIterator at = Cells(second, 1, 1);
    unsigned int frames = 0;
    unsigned int levels = 0;
    ASSERT_TRUE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), at, PasteMode(), true, frames, levels));
    // The paste starts at frame 1, so A A B fills frames 1 to 3 and frame 0 stays blank.
    EXPECT_EQ(CellsOf(*empty), "_ A A B");
    EXPECT_EQ(frames, 3u);
    EXPECT_EQ(levels, 1u);
    // Three cells were pasted but A is used twice, so the level gains only two drawings.
    EXPECT_EQ(std::distance(empty->BeginDrawing(), empty->EndDrawing()), 2) << "A and B, made in the level";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Paste"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before) << "one undo takes back cells and drawings";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(CellsOf(*empty), "_ A A B");
    ASSERT_TRUE(Undo().Undo());
    // Compares the project after a save and a reload as well, which would show leftovers of the
    // undone paste that reach the stored form.
    EXPECT_EQ(Digest(*StoredAndLoaded(*project)), beforeStored);
}

TEST_F(ClipBoardTest, a_paste_into_levels_joins_an_open_undo_mark_and_leaves_it_open)
{
    Copy(Cells(main, 0, 1));
    Undo().OpenUndoMark();
    // This form names its target by scene, columns and start frame: column 0 of Second from frame
    // 2, so the two copied cells land in frames 2 and 3.
    ASSERT_TRUE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), second, second->GetSPCompositionOrder(),
                                                     {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 2, PasteMode(), true));
    EXPECT_TRUE(Undo().IsUndoMarkOpen());
    EXPECT_EQ(CellsOf(*empty), "_ _ A A");
    // The paste has joined the mark opened above, so closing it makes one entry and the single
    // undo after it empties the level again.
    Undo().CloseUndoMark(UT_String("Both"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(*empty), "_ _ _ _");
}

TEST_F(ClipBoardTest, refused_pastes_warn_and_cancel_their_mark)
{
    // Two vector levels do not go into a vector level and a peg.
    Copy(Cells(main, 0, 1, 0, 1));
    // Has to exist before the first paste, as the texts and their order are checked further down.
    RecordingMessageHandler messages;
    const std::string before = Digest(*project);
    ASSERT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), main, main->GetSPCompositionOrder(),
                                                      {AS_COVisIdx(AS_COVisIdx::eGroup1, 1), AS_COVisIdx(AS_COVisIdx::eGroup1, 2)},
                                                      0, PasteMode(), true));
    EXPECT_FALSE(Undo().IsUndoMarkOpen());
    // Starts at column 1, so two vector levels would have to cover Other and the peg beside it.
    // The paste at a cell reports a different code from the paste into levels, which tells the two
    // paths apart.
    AS_CellIterator at = Cells(main, 0, 0, 1, 1);
    unsigned int levels = 0;
    unsigned int frames = 0;
    ASSERT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), at, PasteMode(), true, levels, frames));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Paste not allowed here.\n[E1173]"));
    EXPECT_EQ(messages.shown[1].text, UT_String("Paste not allowed here.\n[E1172]"));
    EXPECT_EQ(Digest(*project), before);
    // Copy adds no entry either, so zero here means that neither refused paste left one behind.
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
}

// A picture level's cells go into a vector level as they do when dragged
// there, whatever other kinds of level the scene holds.
TEST_F(ClipBoardTest, picture_cells_paste_into_a_vector_level_beside_other_kinds_at_the_cell_and_into_levels)
{
    AddToProject(*project, "image Back: P Q\n");
    AS_SPCompositionOrder* order = main->GetSPCompositionOrder();
    // The level has just been added, so the visible order is brought up to date before columns are
    // looked up in it.
    order->UpdateVisibleLevels();
    AS_DopeSheetLevelObj* back = LevelNamed(*main, "Back");
    ASSERT_NE(back, nullptr);
    const int from = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, back->GetLevelId()).index;
    const int to = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, other->GetLevelId()).index;
    // Both indexes serve as columns from here on, so a negative one has to end the test.
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    Copy(Cells(main, 0, 1, from, from));
    RecordingMessageHandler messages;
    const std::string before = Digest(*project);

    AS_CellIterator at = Cells(main, 0, 0, to, to);
    unsigned int levels = 0;
    unsigned int frames = 0;
    ASSERT_TRUE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), at, PasteMode(), true, levels, frames));
    EXPECT_EQ(CellsOf(*other), "P Q");
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);

    ASSERT_TRUE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), main, order, {AS_COVisIdx(AS_COVisIdx::eGroup1, to)},
                                                     0, PasteMode(), true));
    EXPECT_EQ(CellsOf(*other), "P Q");
    // The count is 1 and not 2 because the first paste was undone and no longer counts.
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ClipBoardTest, nothing_of_the_format_pastes_nothing_silently)
{
    RecordingMessageHandler messages;
    AS_CellIterator at = Cells(second, 0, 0);
    // Both counts start at 9 so that the zero sum below proves the call reset them even though it
    // pasted nothing.
    unsigned int levels = 9;
    unsigned int frames = 9;
    EXPECT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), at, PasteMode(), true, levels, frames));
    EXPECT_EQ(levels + frames, 0u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ClipBoardTest, cutting_blanks_the_cells_and_undo_brings_them_back)
{
    const std::string before = Digest(*project);
    DD_DropMode mode;
    mode.SetWriteMode(0);
    // Covers frames 1 and 2 of Walk and Other. Walk loses A and B but keeps its length, so C stays
    // at frame 4; Other has only two cells, so just its Y is blanked and no third cell appears.
    DC_CutCommand cut(project.get(), true, Cells(main, 1, 2, 0, 1), mode, main->GetId());
    EXPECT_EQ(cut.GetSize(), 148);
    ASSERT_TRUE(Undo().ExecuteBorrowed(cut, UT_String("Cu&t")));
    EXPECT_EQ(CellsOf(*walk), "A _ _ _ C");
    EXPECT_EQ(CellsOf(*other), "X _");
    EXPECT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(ClipBoardTest, cutting_an_empty_current_cell_with_delete_kind_zero_removes_the_cell_and_no_drawing)
{
    DD_DropMode mode;
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    // The cell at frame 3 is blank, so the count of drawings has to be the same after the cut.
    const auto drawings = std::distance(walk->BeginDrawing(), walk->EndDrawing());
    DC_CutCommand cut(project.get(), true, Cells(main, 3, 3), mode, main->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(cut, UT_String("Cu&t")));
    // The cell is taken out and not blanked, so C moves up from frame 4 to frame 3.
    EXPECT_EQ(CellsOf(*walk), "A A B C");
    EXPECT_EQ(std::distance(walk->BeginDrawing(), walk->EndDrawing()), drawings);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(*walk), "A A B _ C");
}

TEST_F(ClipBoardTest, a_stored_selection_reads_back_with_its_levels_and_merged_options)
{
    // The store below works on this file through a plain pointer, so memory is declared first and
    // therefore destroyed after it.
    std::unique_ptr<DB_MemFile> memory(DD_DragUtilCmd::StoreSelection(Cells(main, 0, 3, 0, 1), DD_DragMode(false),
                                                                      DD_DropMode::GetClipBoardDefault()));
    CPersistentStore store(memory.get(), true);
    DD_DropMode mode;
    mode.SetNameConflictMode(2);
    // The mode goes in with the flag on and is changed by the read: the stream holds the flag as
    // off, and its value wins.
    mode.SetFunction(DD_DropMode::eAutoColorUpdate, true);
    std::unique_ptr<DD_DragObject> object(DD_DragUtil::GetDragObjectFromStore(store, mode, false));
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(mode.IsFunction(DD_DropMode::eAutoColorUpdate)) << "flags 6 to 16 come from the stream";
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*object);
    ASSERT_NE(parts.descriptors, nullptr);
    ASSERT_NE(parts.levels, nullptr);
    // One VEC for each stored level, here Walk and Other.
    EXPECT_EQ(parts.descriptors->GetDragCompareInfo(), "VECVEC");
    EXPECT_EQ(parts.levels->CountLevel(), 2u);
    EXPECT_EQ(parts.levels->GetSceneId(), main->GetId());
}

TEST_F(ClipBoardTest, a_pegs_cells_pasted_into_another_peg_bring_their_keys_and_undo_takes_them_back)
{
    // Replacing the project destroys the one from SetUp, so second, walk, other and empty must not
    // be used in this test. The global pointer and main are set again for the new project.
    project = BuildProject("scene Main\n"
                           "peg Move: rot 0=0 3=30\n"
                           "peg Still: rot 0=5 7=5\n");
    CAnimationSetObj::s_pAS = project.get();
    main = SceneNamed(*project, "Main");
    auto* still = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*main, "Still"));
    ASSERT_NE(still, nullptr);
    const int column = main->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                           still->GetLevelId()).index;
    auto* move = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*main, "Move"));
    ASSERT_NE(move, nullptr);
    // A duration of 4 takes in frames 0 to 3, the same range that is copied below, so the key at
    // frame 3 lies inside it.
    move->SetKeyframeDuration(4);
    const int from = main->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                         move->GetLevelId()).index;
    Copy(Cells(main, 0, 3, from, from));
    const std::string before = Digest(*project);

    // Pasting at frame 2 shifts the keys by two: 0 goes to 2 and 3 goes to 5. Still holds 5
    // degrees at both of its own keys, so the values 0 and 30 can only have come from Move.
    AS_CellIterator at = Cells(main, 2, 2, column, column);
    unsigned int frames = 0;
    unsigned int levels = 0;
    ASSERT_TRUE(DC_ClipBoardInfo::PasteFromClipboard(project.get(), at, PasteMode(), true, frames, levels));
    EXPECT_NEAR(still->GetPegRotationAngleValueAt(2), 0.0, 1e-6) << "Move's first key";
    EXPECT_NEAR(still->GetPegRotationAngleValueAt(5), 30.0, 1e-6) << "Move's key at 3";
    const std::string after = Digest(*project);

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Digest(*project), after);
}
