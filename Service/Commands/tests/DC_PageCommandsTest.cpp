/*
 * Runs the page creation and deletion commands on a small scene and compares the cells, the
 * drawings and the whole project before and after execution, undo and redo. The fixture builds the
 * scene from text, and Cells() turns frame and level numbers into the selection a command works
 * on. Most tests go through the project's undo manager, while some call Execute() directly to look
 * at the reverse command it returns. CAnimationSetObj::s_pAS, the global cell iterator and one
 * configuration flag outlive a test, so TearDown() puts them back.
 */
#include "Service/Commands/DC_PageCommands.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// Each letter is one cell, counted from frame 0, and _ is an empty cell. Story therefore shows P
// at frames 0 and 1, Q at 2, nothing at 3 and R at 4. The tests rely on P being shared by two
// cells while Q and R have one each.
const char* const kPageScene = R"(
scene Main
page Story: P P Q _ R
vector Walk: A B _ C
)";

class PageCommandsTest : public ::testing::Test
{
protected:
    // The table tests call this again for each row to get a fresh project. All the raw pointers
    // are looked up anew, because the assignment to project destroys the one they pointed into.
    void SetUp() override
    {
        DD_InstallCellDrops();
        project = BuildProject(kPageScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        story = DrawingLevelNamed(*scene, "Story");
        walk = DrawingLevelNamed(*scene, "Walk");
    }
    void TearDown() override
    {
        // Erasing the entry, instead of setting a value, leaves the map without an override
        // whichever test ran.
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::ePrepareNewCellDrawing);
        // The global iterator may still refer to this scene's composition order, which goes away
        // with the project when the fixture is destroyed.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }

    // Frames first..last of the levels at tree positions left..right, the
    // current cell at the top left.
    AS_CellIterator Cells(int first, int last, int left = 0, int right = 0) const
    {
        // Both ends are inclusive: Cells(2, 2) is Story's Q alone, Cells(1, 1, 1, 1) is Walk's B,
        // and Cells(1, 1, 0, 1) is frame 1 of both levels.
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, first, left, last, right);
        it.SetCurrentPos(first, AS_COVisIdx(AS_COVisIdx::eGroup1, left));
        return it;
    }
    std::size_t DrawingCount(const AS_DrawingLevelObj& level) const
    {
        return std::size_t(std::distance(level.BeginDrawing(), level.EndDrawing()));
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    // What the exposure sheet passes: insert, and remove closing the gap.
    static DD_DropMode Mode()
    {
        DD_DropMode mode;
        mode.SetWriteMode(DD_DropMode::eInsert);
        mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
        return mode;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* story = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
};

} // namespace

TEST_F(PageCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // A factory and not a finished command, since the arguments have to be read after SetUp()
        // has replaced the project and the scene.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"create a page in a page level",
         [&] {
             return std::make_unique<DC_CreatePageCommand>(project.get(), true, 1, true, Cells(2, 2), Mode(),
                                                           scene->GetId());
         }},
        {"create pages in two levels",
         [&] {
             return std::make_unique<DC_CreatePageCommand>(project.get(), true, 2, true, Cells(1, 1, 0, 1),
                                                           Mode(), scene->GetId());
         }},
        {"delete a page",
         [&] {
             return std::make_unique<DC_DeletePageCommand>(project.get(), true, Cells(2, 2), Mode(),
                                                           scene->GetId());
         }},
        {"delete a vector cell and its drawing",
         [&] {
             return std::make_unique<DC_DeletePageCommand>(project.get(), true, Cells(1, 1, 1, 1), Mode(),
                                                           scene->GetId());
         }},
    };
    for (const Row& row : rows) {
        // Without a fresh project a row would start from whatever the round trip before it left
        // behind.
        SetUp();
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
}

TEST_F(PageCommandsTest, creating_inserts_a_page_and_its_undo_takes_cell_and_drawing_away)
{
    const std::size_t pages = DrawingCount(*story);
    DC_CreatePageCommand create(project.get(), true, 1, true, Cells(2, 2), Mode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Create Page")));
    // Five cells and one inserted make six. The new page sits at frame 2, so Q moves on to frame
    // 3, which is checked below.
    ASSERT_EQ(story->GetCells().size(), 6u);
    EXPECT_EQ(DrawingCount(*story), pages + 1);
    AS_DopeSheetDrawingObj* page = story->GetDrawing(2u);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->GetDrawingObj(), nullptr);
    EXPECT_EQ(story->GetDrawing(3u)->GetName(), UT_String("Story-Q"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(*story), "P P Q _ R");
    EXPECT_EQ(DrawingCount(*story), pages);
}

TEST_F(PageCommandsTest, a_new_drawing_left_without_content_gets_an_empty_page)
{
    // With the flag off, the command itself has to supply the content of the new cell's drawing.
    // TearDown() removes this override again.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePrepareNewCellDrawing] = false;
    DC_CreatePageCommand create(project.get(), false, 1, true, Cells(0, 0), Mode(), scene->GetId());
    // Execute() hands back the reverse command, and the caller owns it when the undo manager is
    // not involved.
    std::unique_ptr<UT_Command> reverse(create.Execute());
    ASSERT_NE(reverse, nullptr);
    AS_DopeSheetDrawingObj* page = story->GetDrawing(0u);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->GetLoadedDrawingObj(), nullptr);
    // Only the current cell's drawing is looked after.
    EXPECT_EQ(story->GetDrawing(1u)->GetName(), UT_String("Story-P"));
}

TEST_F(PageCommandsTest, a_page_with_content_keeps_it)
{
    AS_DopeSheetDrawingObj* page = story->GetDrawing(2u);
    page->CreateDrawing();
    // The pointer is kept to compare identity: an equal but newly made page would fail the test as
    // well.
    GR_DrawingObj* content = page->GetLoadedDrawingObj();
    ASSERT_NE(content, nullptr);
    // No cell inserted: the current cell is that page.
    DC_CreatePageCommand create(project.get(), false, 0, true, Cells(2, 2), Mode(), scene->GetId());
    std::unique_ptr<UT_Command> reverse(create.Execute());
    EXPECT_EQ(page->GetLoadedDrawingObj(), content);
    EXPECT_EQ(CellsOf(*story), "P P Q _ R");
}

TEST_F(PageCommandsTest, deleting_an_empty_cell_cannot_be_undone_and_clears_the_history)
{
    // The page goes in at frame 0 and shifts the others by one, so the empty cell of Story moves
    // from frame 3 to frame 4. That is why the deletion below aims at Cells(4, 4). The insertion
    // also gives the history an entry that can be seen to vanish.
    DC_CreatePageCommand create(project.get(), true, 1, true, Cells(0, 0), Mode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Create Page")));
    ASSERT_FALSE(Undo().IsUndoListEmpty());
    const std::string before = Digest(*project);

    DC_DeletePageCommand remove(project.get(), true, Cells(4, 4), Mode(), scene->GetId());
    // A null result means there is no reverse. This direct call leaves the history alone; the run
    // through the manager on the next line is what clears it, and the digest covers both runs.
    EXPECT_EQ(remove.Execute(), nullptr);
    Undo().ExecuteBorrowed(remove, UT_String("Remove Page"));
    EXPECT_EQ(Digest(*project), before);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_TRUE(Undo().IsRedoListEmpty());
}

TEST_F(PageCommandsTest, undo_redo_undo_of_a_deletion_restores_the_same_page)
{
    const std::string before = Digest(*project);
    DC_DeletePageCommand remove(project.get(), true, Cells(2, 2), Mode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove Page")));
    EXPECT_EQ(CellsOf(*story), "P P _ R");
    // Q was shown by one cell, so its drawing has to leave the level's common part too, not just
    // the column of cells.
    EXPECT_EQ(story->GetCommon()->GetDrawing(UT_String("Q")), nullptr);
    const std::string after = Digest(*project);
    // Two rounds are needed because the second undo starts from a state that a redo produced, not
    // the first execution.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Digest(*project), before) << "undo " << round;
        EXPECT_EQ(CellsOf(*story), "P P Q _ R");
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Digest(*project), after) << "redo " << round;
    }
}

TEST_F(PageCommandsTest, redoing_a_deletion_of_several_cells_removes_them_all_again)
{
    // Frames 2 to 4 hold Q, an empty cell and R. An empty cell inside a wider selection does not
    // stop the deletion from being undone, unlike an empty cell deleted alone.
    DC_DeletePageCommand remove(project.get(), true, Cells(2, 4), Mode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove Page")));
    EXPECT_EQ(CellsOf(*story), "P P");
    const std::string removed = Digest(*project);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CellsOf(*story), "P P Q _ R");
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Digest(*project), removed);
}

TEST_F(PageCommandsTest, a_drawing_that_other_cells_show_stays_and_only_the_cell_goes)
{
    struct Row
    {
        const char* name;
        int last; // the selection runs from frame 0
        const char* after;
        bool drawingStays;
    };
    // Deleting frame 0 leaves P's second cell, so the drawing must survive. Deleting frames 0 to 1
    // takes both cells, and the drawing goes with them.
    const Row rows[] = {
        {"one of its two cells", 0, "P Q _ R", true},
        {"both its cells", 1, "Q _ R", false},
    };
    for (const Row& row : rows) {
        SetUp();
        const std::string before = Digest(*project);
        DC_DeletePageCommand remove(project.get(), true, Cells(0, row.last), Mode(), scene->GetId());
        ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove Page"))) << row.name;
        EXPECT_EQ(CellsOf(*story), row.after) << row.name;
        EXPECT_EQ(story->GetCommon()->GetDrawing(UT_String("P")) != nullptr, row.drawingStays) << row.name;
        EXPECT_EQ(Digest(*project).find(" ?"), std::string::npos) << row.name << ": a cell shows a drawing that has gone";
        ASSERT_TRUE(Undo().Undo()) << row.name;
        EXPECT_EQ(Digest(*project), before) << row.name;
    }
}

TEST_F(PageCommandsTest, a_clone_showing_the_drawing_keeps_it)
{
    // This replaces the fixture's project, so scene and walk are looked up again. story is not,
    // and must not be used in this test. Walk is now at tree position 0, which is the default of
    // Cells().
    project = BuildProject(R"(
scene Main
vector Walk: A B
clone Walk: B
)");
    CAnimationSetObj::s_pAS = project.get();
    scene = SceneNamed(*project, "Main");
    walk = DrawingLevelNamed(*scene, "Walk");
    DC_DeletePageCommand remove(project.get(), true, Cells(1, 1), Mode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(remove, UT_String("Remove Page")));
    EXPECT_EQ(CellsOf(*walk), "A");
    // The clone shares its drawings with Walk. B disappears from Walk's cells, but the clone's
    // cell still needs the drawing.
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*scene, "Walk(1)")), "B");
}

TEST_F(PageCommandsTest, the_selection_follows_only_with_notification)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    {
        CellIteratorRecorder cells;
        NotificationRecorder heard(*project);
        // Places the global selection at frame 4 of Walk, away from the cells the command works
        // on, so that any move would show in GetTopFrame().
        global = Cells(4, 4, 1, 1);
        // The second argument is false here and true further down; it decides whether observers
        // hear of the change and the selection moves.
        DC_CreatePageCommand create(project.get(), false, 1, true, Cells(1, 3), Mode(), scene->GetId());
        ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Create Page")));
        ASSERT_TRUE(Undo().Undo());
        ASSERT_TRUE(Undo().Redo());
        EXPECT_TRUE(cells.Seen().empty());
        EXPECT_TRUE(heard.Seen().empty());
        EXPECT_EQ(global.GetTopFrame(), 4);
    }
    // A new recorder, made after the block has ended, so what it has seen stems from the notifying
    // command alone.
    CellIteratorRecorder cells;
    DC_CreatePageCommand create(project.get(), true, 1, true, Cells(1, 3), Mode(), scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(create, UT_String("Create Page")));
    // The new page alone is selected.
    EXPECT_TRUE(global.IsOneCellSelection());
    EXPECT_EQ(global.GetCurrentPos().frame, 1);
    ASSERT_FALSE(cells.Seen().empty());
    EXPECT_EQ(cells.Seen().back().state, AS_CellIteratorObserverData::eSelectionChanged);
}

TEST_F(PageCommandsTest, sizes)
{
    DC_CreatePageCommand create(project.get(), false, 1, true, Cells(0, 0), Mode(), scene->GetId());
    EXPECT_EQ(create.GetSize(), 444);
    DC_DeletePageCommand remove(project.get(), false, Cells(0, 0), Mode(), scene->GetId());
    EXPECT_EQ(remove.GetSize(), 216);
    std::unique_ptr<UT_Command> add(remove.Execute());
    // The cast gives null for a missing reverse as well as for one of another type, so a single
    // check covers both.
    ASSERT_NE(dynamic_cast<DC_AddPageCommand*>(add.get()), nullptr);
    EXPECT_GT(add->GetSize(), 152);
}
