/*
 * Checks the commands that reorder, show, rename and flag the columns of a scene, by running them
 * on a small project and looking at what changed. The fixture rebuilds that project on demand, and
 * the state is compared as a Digest of the whole project or as the column names in tree order.
 * Commands run either through the project's undo manager or directly with Execute, whose returned
 * reverse command the test then owns. A NotificationRecorder has to be created before the command
 * it listens to, and after the Reset that replaces the project.
 */
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// Nine columns, L0 to L8 in tree order; Arm sits under the peg.
const char* const kOrderScene = R"(
scene Main
vector L0: A
vector L1: A
vector L2: A
vector L3: A
vector L4: A
vector L5: A
peg L6: rot 0=0 3=30
vector Arm < L6: A
vector L8: A
scene Other
vector Run: R
)";

// The scene and order members are plain pointers into the project held here, so they and the cell
// iterators made from them belong to the current project only and must not be carried over a
// Reset.
class LevelOrderCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    // The static pointer does not own the project, which is destroyed with the fixture after
    // TearDown. Clearing it here keeps it from pointing at a dead object.
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    void Reset()
    {
        // This assignment destroys the previous project, so the static pointer, scene and order
        // are all fetched again below. The sequence matters: the scene comes from the project and
        // the order from the scene.
        project = BuildProject(kOrderScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        order = scene->GetSPCompositionOrder();
    }
    DopeSheetLevelId Id(const char* name) const { return LevelNamed(*scene, name)->GetLevelId(); }
    // The index is looked up afresh on each call because a move changes it: Arm is node 7 in the
    // starting scene but not after it has been moved to 0.
    int Node(const char* name) const { return order->GetIdxFromLevelId(Id(name)); }
    AS_CellIterator Cells() const { return AS_CellIterator(scene, order); }
    // The level names in tree order.
    std::string Names() const
    {
        std::string names;
        // Joins the names with single spaces and none in front, so that a whole order compares as
        // one string: the starting scene gives "L0 L1 L2 L3 L4 L5 L6 Arm L8".
        for (int i = 0; i < order->GetSize(); ++i)
            names += (i ? " " : "") + order->GetLevelPtr(unsigned(i))->GetLevelName().utf8();
        return names;
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    AS_GlobalCellIteratorObservable& Global() const { return AS_GlobalCellIteratorObservable::GetInstance(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
};

} // namespace

TEST_F(LevelOrderCommandsTest, each_command_is_undone_and_redone_exactly)
{
    struct Row
    {
        const char* name;
        // A function instead of a finished command, because the command has to be built after
        // Reset has replaced the project. The lambdas reach project, scene and order through the
        // fixture, so they see the new ones.
        std::function<std::unique_ptr<UT_Command>()> make;
    };
    const Row rows[] = {
        {"move a block down",
         [&] {
             AS_CellIterator cells = Cells();
             // The block is given by level ids, while 2 and 5 are node indexes; 2 is where L2, the
             // first of the block, stands.
             return std::make_unique<DC_SwitchLevelCommand>(project.get(), true, cells,
                                                            std::vector<DopeSheetLevelId>{Id("L2"), Id("L3")}, 2, 5,
                                                            nullptr, scene->GetId());
         }},
        {"move the peg with its child up",
         [&] {
             AS_CellIterator cells = Cells();
             // Only the peg's id is listed. Arm is its child, so the undo has to bring back the
             // parent link as well as the position.
             return std::make_unique<DC_SwitchLevelCommand>(project.get(), true, cells,
                                                            std::vector<DopeSheetLevelId>{Id("L6")}, Node("L6"), 0,
                                                            nullptr, scene->GetId());
         }},
        {"put back a snapshot",
         [&] {
             // The snapshot is made before the two changes below, so executing it has a different
             // order and a different note flag to put back.
             auto snapshot =
                 std::make_unique<DC_ReSwitchLevelCommand>(project.get(), true, Cells(), scene->GetId());
             order->ReorderLevel(0, 5, false);
             order->SetNoteLevel(1, true);
             return snapshot;
         }},
        {"hide two columns",
         [&] {
             AS_CellIterator cells = Cells();
             return std::make_unique<DC_ShowLevelCommand>(
                 project.get(), true, std::vector<DopeSheetLevelId>{Id("L1"), Id("L4")}, false, cells, scene->GetId());
         }},
        {"show a hidden column",
         [&] {
             // The column is hidden beforehand, otherwise showing it would change nothing and the
             // round trip would prove little.
             order->SetLevelVisible(Node("L3"), false);
             AS_CellIterator cells = Cells();
             return std::make_unique<DC_ShowLevelCommand>(
                 project.get(), true, std::vector<DopeSheetLevelId>{Id("L3")}, true, cells, scene->GetId());
         }},
        {"rename",
         [&] {
             // The new name is the one another column already has, so the row covers a name clash
             // as well as a plain rename.
             return std::make_unique<DC_RenameLevelCommand>(project.get(), true, Id("L0"), UT_String("L1"),
                                                            scene->GetId());
         }},
        {"lock",
         [&] {
             // The keys of a flag map are node indexes, not level ids.
             return std::make_unique<DC_LockLayerCommand>(project.get(), true, Global(),
                                                          DC_LayerFlagCommand::FlagMap{{1, true}, {3, true}},
                                                          scene->GetId());
         }},
        {"set as note",
         [&] {
             return std::make_unique<DC_SetLayerAsNoteCommand>(project.get(), true, Global(),
                                                               DC_LayerFlagCommand::FlagMap{{0, true}, {2, false}},
                                                               scene->GetId());
         }},
        {"scene-visible by map",
         [&] {
             return std::make_unique<DC_SetSceneVisibleCommand>(
                 project.get(), true, Global(), DC_LayerFlagCommand::FlagMap{{4, false}}, scene->GetId());
         }},
        {"scene-visible for a list",
         [&] {
             // Node 5 is listed twice and out of order. Its old value has to be the one from
             // before the first visit, since a value read on the second visit would already be the
             // new one.
             return std::make_unique<DC_SetSceneVisibleCommand>(project.get(), true, Global(), std::vector<int>{5, 2, 5},
                                                                false, scene->GetId());
         }},
    };
    for (const Row& row : rows) {
        Reset();
        // Some of the make functions change the scene themselves, so the state that undo must
        // return to is the one after this call, not the one after Reset.
        std::unique_ptr<UT_Command> command = row.make();
        ExpectRoundTrip(*project, *command, row.name);
    }
}

TEST_F(LevelOrderCommandsTest, a_block_of_three_moved_from_2_to_7_moves_three_times_to_7_6_and_5)
{
    AS_CellIterator cells = Cells();
    DC_SwitchLevelCommand move(project.get(), true, cells, {Id("L2"), Id("L3"), Id("L4")}, 2, 7, nullptr,
                               scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(move, UT_String("Reorder Element")));
    // Kept as a string because the Reset below throws away the moved project.
    const std::string moved = Names();

    Reset();
    // Taking a column out of node 2 lets the next one of the block slide into node 2, so the
    // source index stays the same while the target drops by one for each move.
    for (int target : {7, 6, 5})
        order->ReorderLevel(2, target, false);
    EXPECT_EQ(moved, Names());
}

TEST_F(LevelOrderCommandsTest, undoing_a_move_restores_the_whole_order_with_parents_and_flags)
{
    // These two flags sit on columns that the move does not name, so the digest also shows whether
    // undo keeps the rest of the order intact.
    order->SetNoteLevel(Node("L8"), true);
    order->SetSceneVisible(Node("L1"), false);
    const std::string before = Digest(*project);
    AS_CellIterator cells = Cells();
    DC_SwitchLevelCommand move(project.get(), true, cells, {Id("Arm")}, Node("Arm"), 0, nullptr, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(move, UT_String("Reorder Element")));
    EXPECT_EQ(order->GetParentIdx(Node("Arm")), -1) << "the move takes Arm out of the peg";
    // Flags changed after the move are put back too: the snapshot holds the whole order.
    order->SetNoteLevel(Node("L8"), false);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(LevelOrderCommandsTest, a_move_skips_its_originating_observer_and_its_snapshot_tells_everyone)
{
    NotificationRecorder origin(*project);
    NotificationRecorder other(*project);
    AS_CellIterator cells = Cells();
    // The first recorder is handed over as the originator of the move, the second is not, which is
    // the only difference between them.
    DC_SwitchLevelCommand move(project.get(), true, cells, {Id("L0")}, 0, 3, &origin, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(move, UT_String("Reorder Element")));
    EXPECT_TRUE(origin.Kinds().empty());
    EXPECT_EQ(other.Kinds(), std::vector<int>{28});
    ASSERT_TRUE(Undo().Undo());
    // The undo runs the reverse command, which is not tied to an originator, so the recorder that
    // heard nothing of the move hears this one.
    EXPECT_EQ(origin.Kinds(), std::vector<int>{28});
}

TEST_F(LevelOrderCommandsTest, hiding_down_to_one_column_selects_the_first_column_and_always_notifies)
{
    std::vector<DopeSheetLevelId> all;
    // Starts at 1 so that column 0 of the group is the one left visible.
    for (int i = 1; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i)
        all.push_back(order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, i)));
    ASSERT_GE(all.size(), 2u);
    const DopeSheetLevelId kept = order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, 0));
    NotificationRecorder heard(*project);
    AS_CellIterator cells = Cells();
    DC_ShowLevelCommand hide(project.get(), false, all, false, cells, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(hide, UT_String("Hide All Others")));
    EXPECT_EQ(order->GetVisibleSize(AS_COVisIdx::eGroup3), 1);
    EXPECT_EQ(Global().GetCurrentLevelId(), kept) << "the selection is on (3, 0)";
    EXPECT_EQ(heard.Kinds(), std::vector<int>{28}) << "heard even without the notify flag";
}

TEST_F(LevelOrderCommandsTest, hiding_a_column_moves_the_selection_to_the_column_before_it)
{
    // The ids are read before hiding, because the visible indexes close up once a column is gone.
    // With column 3 hidden, the selection goes to 2 and then one further, to 1.
    const DopeSheetLevelId hidden = order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, 3));
    const DopeSheetLevelId before = order->GetVisibleLevelId(AS_COVisIdx(AS_COVisIdx::eGroup3, 1));
    AS_CellIterator cells = Cells();
    DC_ShowLevelCommand hide(project.get(), true, {hidden}, false, cells, scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(hide, UT_String("Hide Element")));
    EXPECT_FALSE(order->IsLevelVisible(order->GetIdxFromLevelId(hidden)));
    // The target is one column before the hidden one, and the move up takes one more.
    EXPECT_EQ(Global().GetCurrentLevelId(), before);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(order->IsLevelVisible(order->GetIdxFromLevelId(hidden)));
    EXPECT_EQ(Global().GetCurrentLevelId(), hidden) << "showing it selects it";
}

TEST_F(LevelOrderCommandsTest, flag_commands_announce_their_kind_about_the_lowest_node)
{
    struct Case
    {
        const char* name;
        // Returns the shared base type, so that one loop can drive the three commands and still
        // read GetFlags from the reverse of an empty one.
        std::function<std::unique_ptr<DC_LayerFlagCommand>(DC_LayerFlagCommand::FlagMap)> make;
        int kind;
    };
    const Case cases[] = {
        {"lock",
         [&](auto flags) {
             return std::make_unique<DC_LockLayerCommand>(project.get(), true, Global(), flags, scene->GetId());
         },
         14},
        {"note",
         [&](auto flags) {
             return std::make_unique<DC_SetLayerAsNoteCommand>(project.get(), true, Global(), flags, scene->GetId());
         },
         10},
        {"scene-visible",
         [&](auto flags) {
             return std::make_unique<DC_SetSceneVisibleCommand>(project.get(), true, Global(), flags, scene->GetId());
         },
         10},
    };
    for (const Case& c : cases) {
        Reset();
        NotificationRecorder heard(*project);
        const std::string before = Digest(*project);
        std::unique_ptr<DC_LayerFlagCommand> empty = c.make({});
        // An empty map still yields a reverse command, itself with an empty map, and not null.
        std::unique_ptr<UT_Command> emptyReverse(empty->Execute());
        ASSERT_NE(emptyReverse, nullptr) << c.name;
        EXPECT_TRUE(static_cast<DC_LayerFlagCommand&>(*emptyReverse).GetFlags().empty()) << c.name;
        EXPECT_EQ(Digest(*project), before) << c.name;
        EXPECT_TRUE(heard.Seen().empty()) << c.name << ": an empty map sends nothing";

        // Nodes 5 and 2 change together but a single notification goes out, and it names L2
        // because 2 is the lower index.
        std::unique_ptr<DC_LayerFlagCommand> command = c.make({{5, true}, {2, false}});
        std::unique_ptr<UT_Command> reverse(command->Execute());
        ASSERT_EQ(heard.Seen().size(), 1u) << c.name;
        EXPECT_EQ(int(heard.Seen()[0].kind), c.kind) << c.name;
        EXPECT_EQ(heard.Seen()[0].level, "L2") << c.name;
    }
}

TEST_F(LevelOrderCommandsTest, locking_partly_locked_nodes_then_undoing_gives_each_its_own_value_back)
{
    // L1 is locked before the command, so undo cannot just clear the lock on both nodes: it has to
    // give back true for L1 and false for L2.
    LevelNamed(*scene, "L1")->SetScenePlanningLock(true);
    DC_LockLayerCommand lock(project.get(), false, Global(), {{Node("L1"), true}, {Node("L2"), true}},
                             scene->GetId());
    ASSERT_TRUE(Undo().ExecuteBorrowed(lock, UT_String("Lock")));
    EXPECT_TRUE(LevelNamed(*scene, "L2")->IsScenePlanningLocked());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(LevelNamed(*scene, "L1")->IsScenePlanningLocked());
    EXPECT_FALSE(LevelNamed(*scene, "L2")->IsScenePlanningLocked());
}
