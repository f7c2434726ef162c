/*
 * Checks the commands that remove, clear, restore and replace drawings shared by a level and its
 * clone. Reset builds a fresh project and looks up both levels; a test then makes a command from a
 * cell selection or a prepared DC_DrawingSelection and runs it through the undo manager. Since
 * drawings belong to the part the clones have in common, a change made through Walk is also
 * checked in Walk(1). Digests compare whole project states, and recorders compare the
 * announcements and their order.
 */
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// A is shown in Walk at frames 0 and 1 and in the clone at frame 2; B in Walk at 2 and in the
// clone at 1; C only in Walk at 4. The expected cell texts below follow from this.
const char* const kScene = R"(
scene Main
vector Walk: A A B _ C
clone Walk: _ B A
vector Other: X
)";

class DrawingCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // The raw pointers belong to the project just built, so they are looked up again on each call.
    void Reset()
    {
        project = BuildProject(kScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        walk = DrawingLevelNamed(*scene, "Walk");
        copy = DrawingLevelNamed(*scene, "Walk(1)");
    }
    // Frames first..last of the level at tree position 0 (Walk).
    AS_CellIterator Cells(int first, int last) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, first, 0, last, 0);
        return it;
    }
    // Gives null once the drawing has been deleted, which the removal tests rely on.
    AS_DopeSheetDrawingObj* Drawing(const char* name) const { return walk->GetCommon()->GetDrawing(UT_String(name)); }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_DrawingLevelObj* copy = nullptr;
};

} // namespace

TEST_F(DrawingCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // A factory rather than a finished command: the lambda reads project, scene and walk when
        // called, after Reset has replaced them. A command built with the table would refer to the
        // destroyed project.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"remove the drawing of three cells in two clones",
         [&] { return std::make_unique<DC_RemoveDrawingCommand>(project.get(), true, Cells(0, 1), scene->GetId()); }},
        {"remove two drawings",
         [&] { return std::make_unique<DC_RemoveDrawingCommand>(project.get(), true, Cells(0, 4), scene->GetId()); }},
        {"clear",
         [&] { return std::make_unique<DC_ClearDrawingCommand>(project.get(), true, Cells(2, 4), scene->GetId()); }},
        {"un-remove a snapshot",
         [&] {
             // The snapshot has to be made while B is intact. The lock and the emptied cell that
             // follow give the command something to put back.
             DC_DrawingSelection selection;
             selection.BuildSelectionFromIterator(Cells(2, 2), true);
             auto snapshot = std::make_unique<DC_UnRemoveDrawingCommand>(project.get(), selection, true, Cells(2, 2),
                                                                         scene->GetId());
             Drawing("B")->LockDrawing(true);
             // Empties only frame 2 of Walk; the clone goes on showing B in its frame 1.
             walk->SetCellDrawingId(AS_NoDrawingId, 2);
             return snapshot;
         }},
        {"replace content",
         [&] {
             // Built without cells, since only the content of C is to be put back and its cell
             // never changes.
             DC_DrawingSelection selection;
             selection.BuildSelectionFromIterator(Cells(4, 4), false);
             auto saved = std::make_unique<DC_ReplaceDrawingCommand>(project.get(), selection, true, Cells(4, 4),
                                                                     scene->GetId());
             // Takes the content away after it was saved, so executing the command has a visible
             // effect.
             Drawing("C")->DeleteDrawing();
             return saved;
         }},
    };
    for (const Row& row : rows) {
        Reset();
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
}

TEST_F(DrawingCommandsTest, removing_a_drawing_clears_every_exposing_cell_and_undo_restores_them)
{
    const std::string before = Digest(*project);
    // Only frame 0 is selected, yet A also disappears from frame 1 and from frame 2 of the clone,
    // because the drawing itself is removed.
    DC_RemoveDrawingCommand remove(project.get(), true, Cells(0, 0), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove")));
    EXPECT_EQ(Drawing("A"), nullptr);
    EXPECT_EQ(CellsOf(*walk), "_ _ B _ C");
    EXPECT_EQ(CellsOf(*copy), "_ B _");
    // The second pass undoes what the redo did, so the reverse made by a redo is tested as well as
    // the first one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Digest(*project), before) << "undo " << i;
        ASSERT_NE(Drawing("A"), nullptr);
        EXPECT_NE(Drawing("A")->GetLoadedDrawingObj(), nullptr) << "the strokes come back";
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Drawing("A"), nullptr);
    }
}

TEST_F(DrawingCommandsTest, clearing_keeps_the_cells_on_an_empty_drawing)
{
    const std::string before = Digest(*project);
    DC_ClearDrawingCommand clear(project.get(), true, Cells(2, 2), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(clear, UT_String("Clear Drawing")));
    ASSERT_NE(Drawing("B"), nullptr);
    // The drawing still exists but has no content, which is why the cells of both levels stay as
    // they were.
    EXPECT_EQ(Drawing("B")->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(CellsOf(*walk), "A A B _ C");
    EXPECT_EQ(CellsOf(*copy), "_ B A");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NE(Drawing("B")->GetLoadedDrawingObj(), nullptr);
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(DrawingCommandsTest, a_selection_carrying_content_replaces_it_and_still_clears_the_cells)
{
    // C's content, carried as drag data, goes into A.
    auto* data = new DD_DragDataStore;
    // The colour context, made of the level's palettes and the scene id, is set before the drawing
    // is stored.
    data->GetStore().SetColorContext(walk->GetPalettes(), scene->GetId());
    data->GetStore().StoreRegisteredObj(Drawing("C")->GetDrawingObj());
    ASSERT_NE(data, nullptr);
    DC_DrawingSelection selection;
    // The record owns the data from here on. AddDrawing notes the key and the data but no cells.
    selection.AddDrawing(AS_DrawingKey(scene->GetId(), walk->GetCommonLevelId(), Drawing("A")->GetDrawingId()), data);
    // Works on the record in place, and BeginDrawing gives only const access, hence the cast.
    DC_DrawingSelection::BuildSelectionFromDrawing(scene, const_cast<DC_DrawingSelection::DrawingInfo&>(
                                                               *selection.BeginDrawing()));
    const std::string before = Digest(*project);
    DC_RemoveDrawingCommand remove(project.get(), selection, true, Cells(0, 0), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Drop")));
    // A selection without data would have deleted A. With data the drawing survives and gets C's
    // content, while the cells that showed it are emptied all the same.
    ASSERT_NE(Drawing("A"), nullptr) << "replaced, not deleted";
    EXPECT_EQ(CellsOf(*walk), "_ _ B _ C");
    EXPECT_EQ(CellsOf(*copy), "_ B _");
    // Cuts the text from "content=" to the end of the line out of the drawing's entry in the
    // digest. The drawing must exist: if nothing is found, substr throws std::out_of_range.
    const auto contentOf = [&](const char* name) {
        const std::string d = Digest(*project);
        const auto at = d.find(std::string("drawing \"") + name + "\"");
        return d.substr(d.find("content=", at), d.find('\n', at) - d.find("content=", at));
    };
    EXPECT_EQ(contentOf("A"), contentOf("C"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(DrawingCommandsTest, each_command_announces_its_kinds_in_order)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<UT_Command>()> make;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"remove",
         [&] { return std::make_unique<DC_RemoveDrawingCommand>(project.get(), true, Cells(2, 2), scene->GetId()); },
         {24, 19, 20, 25}},
        {"clear",
         [&] { return std::make_unique<DC_ClearDrawingCommand>(project.get(), true, Cells(2, 2), scene->GetId()); },
         {19, 20}},
    };
    // Matched to cases by index, so a new case needs its entry here at the same position.
    const std::vector<std::vector<int>> undone = {{21, 25}, {21, 22}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Reset();
        NotificationRecorder heard(*project);
        CellIteratorRecorder cells;
        std::unique_ptr<UT_Command> command = cases[i].make();
        ASSERT_TRUE(Undo().ExecuteBorrowed(*command, UT_String(cases[i].name)));
        EXPECT_EQ(heard.Kinds(), cases[i].kinds) << cases[i].name;
        // Forgets the announcements of the execution; the undo has a list of its own.
        heard.Clear();
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(heard.Kinds(), undone[i]) << cases[i].name << " undone";
    }
}

TEST_F(DrawingCommandsTest, without_notification_nothing_is_heard)
{
    NotificationRecorder heard(*project);
    CellIteratorRecorder cells;
    // Frames 0 to 4 reach A, B and C. The undo puts them back, so the clear command below has the
    // same three drawings to work on.
    DC_RemoveDrawingCommand remove(project.get(), false, Cells(0, 4), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove")));
    ASSERT_TRUE(Undo().Undo());
    DC_ClearDrawingCommand clear(project.get(), false, Cells(0, 4), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(clear, UT_String("Clear")));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(heard.Seen().empty());
    EXPECT_TRUE(cells.Seen().empty());
}

TEST_F(DrawingCommandsTest, the_size_is_the_stream_and_a_fixed_part)
{
    DC_RemoveDrawingCommand remove(project.get(), true, Cells(0, 4), scene->GetId());
    // For a stream of 100 bytes the size would be 196. The next check makes sure that the stream
    // is not empty, as the sum would hold for that too.
    EXPECT_EQ(remove.GetSize(), int(remove.GetStream().GetLength()) + 96);
    EXPECT_GT(remove.GetStream().GetLength(), 0u);
}
