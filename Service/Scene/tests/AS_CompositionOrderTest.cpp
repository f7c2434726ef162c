/*
 * Builds small scenes from test levels and checks how a scene's composition order ranks, groups,
 * stores and rearranges them. The order is a flat list of nodes in which depth expresses the tree,
 * and an AS_COVisIdx (group plus index) addresses a filtered view of that list. Calls take a node
 * index, a level id or a visible index, and these differ for the same level, so watch which one is
 * meant. The tree tests start from OrderTree, which feeds chosen depths through the stored record
 * format.
 */
#include "Service/Scene/AS_CompositionOrder.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_BkgAutoExtention.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<DopeSheetLevelId> OrderLevelIds(const AS_CompositionOrder& order)
{
    std::vector<DopeSheetLevelId> ids;
    for (const auto& node : order.GetNodes())
        ids.push_back(node.levelId);
    return ids;
}

} // namespace

TEST(AS_CompositionOrder, levels_added_one_after_another_come_first_at_depth_1)
{
    CDopeSheetObj scene(1);
    for (DopeSheetLevelId id : {1, 2, 3})
        scene.AddLevel(new SceneTestLevel(id, eVectorDrawingLevel));
    const AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    // A new node goes in front, so adding 1, 2, 3 gives 3, 2, 1. OrderTree relies on this when it
    // adds its levels in reverse.
    EXPECT_EQ(OrderLevelIds(order), (std::vector<DopeSheetLevelId>{3, 2, 1}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order.GetLevelDepth(i), 1);
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup3), 3);
}

TEST(AS_CompositionOrder, a_node_is_stored_in_seven_fields_and_reads_back_unchanged)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(2001, eVectorDrawingLevel), true);
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    order.SetCollapsed(0, true);
    order.SetSceneVisible(0, false);
    order.SetConsidered(0, false); // not stored
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    order.Store(out);
    // The count of 1 takes four bytes and the node 13: a four-byte id, a flag, a four-byte depth
    // and four more flags. That is 17 bytes, low byte first; a changed width or field order fails
    // here.
    Bytes expected;
    appendLE(expected, 1, 4);
    appendLE(expected, 2001, 4);
    expected.push_back(0x01);
    appendLE(expected, 1, 4);
    for (std::uint8_t b : {0x01, 0x01, 0x00, 0x01})
        expected.push_back(b);
    EXPECT_EQ(BytesOf(mem), expected);

    AS_SPCompositionOrder back(&scene);
    CPersistentStore in(&mem, false);
    back.Load(in);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_TRUE(back.IsCollapsed(0));
    EXPECT_FALSE(back.IsSceneVisible(0));
    EXPECT_TRUE(back.IsNoteLevel(0));
    // Cleared in the source order but absent from the record, so the loaded node has it true.
    EXPECT_TRUE(back.IsConsidered(0));
    EXPECT_FALSE(back.IsTimelineVisible(0));

    const auto read = [&](CPersistentStore& store) {
        AS_SPCompositionOrder target(&scene);
        target.Load(store);
    };
    EXPECT_EQ(TruncationsAccepted(expected, read), std::vector<std::size_t>{});
}

TEST(AS_CompositionOrder, group_3_lists_sound_levels_only_when_setting_45_is_false)
{
    // The setting moves the sound level: with true, group 3 holds the drawing alone, with false
    // the drawing and the sound. The peg is in neither count, and group 2 holds just the drawing
    // in both runs.
    for (const bool setting : {true, false}) {
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCompositionOrderSetting] = setting;
        CDopeSheetObj scene(1);
        scene.AddLevel(new SceneTestLevel(1, eSoundLevel));
        scene.AddLevel(new SceneTestLevel(2, eVectorDrawingLevel));
        scene.AddLevel(new SceneTestLevel(3, ePegLevel));
        const AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
        EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup3), setting ? 1 : 2) << setting;
        EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup2), 1) << setting;
        // A visible index counts within its group: level 2 is node 1 of the order 3, 2, 1 but
        // entry 0 of group 2. A level outside the group gives -1.
        EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup2, 2).index, 0);
        EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup2, 1).index, -1);
        EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup0, 1).group, AS_COVisIdx::eGroup1);
    }
    UT_Config<UT_ConfigCore>::Reset();
}

TEST(AS_CompositionOrder, flags_read_and_set_through_a_visible_index_are_the_nodes_own)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(1, eVectorDrawingLevel));
    scene.AddLevel(new SceneTestLevel(2, ePegLevel));
    scene.AddLevel(new SceneTestLevel(3, eVectorDrawingLevel));
    AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    // Nodes 3, 2, 1; the sheet's columns (group 3) are the drawings 3 and 1.
    const int node1 = order.GetIdxFromLevelId(1);
    order.SetNoteLevel(node1, true);
    order.SetSceneVisible(node1, false);
    // Level 1 is node 2 but column 1, because the peg between the drawings has no column. Flags
    // set by node index must show there and not on column 0.
    EXPECT_TRUE(order.IsNoteVisLevel(AS_COVisIdx::eGroup3, 1));
    EXPECT_FALSE(order.IsNoteVisLevel(AS_COVisIdx::eGroup3, 0));
    EXPECT_FALSE(order.IsVisibleSceneVisible(AS_COVisIdx(AS_COVisIdx::eGroup3, 1)));
    EXPECT_TRUE(order.IsVisibleSceneVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, order.GetIdxFromLevelId(2))));
    order.SetCollapsedVisible(AS_COVisIdx(AS_COVisIdx::eGroup1, order.GetIdxFromLevelId(2)), true);
    EXPECT_TRUE(order.IsCollapsed(order.GetIdxFromLevelId(2)));
    EXPECT_TRUE(order.IsCollapsedVisible(AS_COVisIdx(AS_COVisIdx::eGroup0, order.GetIdxFromLevelId(2))));
    EXPECT_FALSE(order.IsNoteVisLevel(AS_COVisIdx::eGroup3, 7)) << "an index past the group reads false";
}

TEST(AS_CompositionOrder, levels_with_an_auto_extended_background_leave_the_drawing_group_only)
{
    // One shared instance holds this list, so the test requires it to be empty at the start and
    // empties it again at the end.
    AS_BkgAutoExtention& extension = AS_BkgAutoExtention::GetInstance();
    ASSERT_TRUE(extension.GetLevels().empty()) << "the scene model adds nothing to the list";
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(1, eVectorDrawingLevel));
    scene.AddLevel(new SceneTestLevel(2, eVectorDrawingLevel));
    extension.GetLevels() = {2};
    AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    // Assigning to the list directly tells the order nothing; this call works the groups out
    // again.
    order.UpdateVisibleLevels();
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup2), 1);
    EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup2, 2).index, -1);
    // The second argument is a level id: with two levels, index 2 would lie past the end of group
    // 3 and could not give true there.
    EXPECT_FALSE(order.IsSupportVisible(AS_COVisIdx::eGroup2, 2));
    EXPECT_TRUE(order.IsSupportVisible(AS_COVisIdx::eGroup3, 2));
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup3), 2);

    // Two flags, the count and the ids, read back unchanged.
    const Bytes expected{0, 1, 1, 0, 0, 0, 2, 0, 0, 0};
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    extension.Store(out);
    EXPECT_EQ(BytesOf(mem), expected);
    extension.GetLevels().clear();
    DB_MemFile again;
    Append(again, expected);
    CPersistentStore in(&again, false);
    extension.Load(in);
    EXPECT_EQ(extension.GetLevels(), (std::vector<DopeSheetLevelId>{2}));

    DB_MemFile cut;
    // The count announces 9 ids, which at four bytes apiece need 36 bytes, but two follow. The
    // failed load must leave the 2 from the good load in the list.
    Append(cut, Bytes{0, 1, 9, 0, 0, 0, 2, 0});
    CPersistentStore damaged(&cut, false);
    EXPECT_ANY_THROW(extension.Load(damaged)) << "a count past the bytes left is refused";
    EXPECT_EQ(extension.GetLevels(), (std::vector<DopeSheetLevelId>{2})) << "and changes nothing";
    extension.GetLevels().clear();
    order.UpdateVisibleLevels();
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup2), 2);
}

TEST(AS_CompositionOrder, indices_outside_the_order_change_nothing_and_answer_none)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(1, eVectorDrawingLevel));
    AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    // With one node, 0 is the sole valid index. Setters given 5 or -1 do nothing, and getters
    // answer false, AS_NoLevelId, null or depth 0, which is below the 1 of a top-level node.
    order.SetCollapsed(5, true);
    order.SetLevelVisible(-1, false);
    EXPECT_FALSE(order.IsCollapsed(5));
    EXPECT_EQ(order.GetLevelId(3), AS_NoLevelId);
    EXPECT_EQ(order.GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, 4)), nullptr);
    EXPECT_FALSE(order.IsVisible(AS_COVisIdx::eGroup1, 9));
    EXPECT_EQ(order.GetLevelDepth(9), 0);
}

TEST(AS_CompositionOrder, a_scene_without_levels_has_an_empty_frame_range)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(1, eVectorDrawingLevel));
    int first = 0, last = 0;
    scene.GetSPCompositionOrder()->GetFrameRange(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

namespace {

// A scene whose order holds levels 1.. with the given depths, in order.
struct OrderTree
{
    CDopeSheetObj scene{1};
    // Must stay declared after scene, since members are initialised in declaration order and this
    // one is taken from it.
    AS_CompositionOrder& order = *scene.GetSPCompositionOrder();

    explicit OrderTree(std::vector<int> depths, std::vector<AS_DopeSheetLevelType> kinds = {})
    {
        // Testing before decrementing lets the unsigned counter stop at 0 without wrapping. Three
        // depths add the ids 3, 2, 1.
        for (std::size_t i = depths.size(); i-- > 0;)
            scene.AddLevel(new SceneTestLevel(DopeSheetLevelId(i + 1), i < kinds.size() ? kinds[i] : eVectorDrawingLevel));
        // Levels added later come first, so the order is 1, 2, ...; now the depths.
        std::vector<AS_CompositionOrder::Node> nodes(order.GetNodes());
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        // The cast keeps the count a four-byte int, as the record needs; a size_t could be written
        // at another width. The node fields must then follow the stored order: id, flag, depth,
        // four flags.
        out << int(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            out << nodes[i].levelId << true << depths[i] << false << true << true << false;
        CPersistentStore in(&mem, false);
        order.Update(in);
    }
    std::vector<std::pair<DopeSheetLevelId, int>> Shape() const
    {
        std::vector<std::pair<DopeSheetLevelId, int>> shape;
        for (const auto& node : order.GetNodes())
            shape.emplace_back(node.levelId, node.depth);
        return shape;
    }
};

using OrderShape = std::vector<std::pair<DopeSheetLevelId, int>>;

} // namespace

TEST(AS_CompositionOrder, tree_edits_move_whole_branches)
{
    // A=1, B=2, C=3, D=4.
    struct Case
    {
        const char* name;
        std::vector<int> depths;
        std::function<void(AS_CompositionOrder&)> edit;
        OrderShape expected;
    };
    // A reparented node becomes the last child of its new parent, and -1 means the top level: B
    // taken out of 1, 2, 2, 1 ends up behind D at depth 1. ReorderLevel to a place after A skips
    // A's children too. Both take node indices, while DeleteLevel takes a level id: 2 removes B
    // and the deeper C below it.
    const Case cases[] = {
        {"D under A", {1, 2, 2, 1}, [](AS_CompositionOrder& o) { EXPECT_TRUE(o.ChangeParent(3, 0)); },
         {{1, 1}, {2, 2}, {3, 2}, {4, 2}}},
        {"B to the top level", {1, 2, 2, 1}, [](AS_CompositionOrder& o) { EXPECT_TRUE(o.ChangeParent(1, -1)); },
         {{1, 1}, {3, 2}, {4, 1}, {2, 1}}},
        {"A under its own child is refused", {1, 2, 2, 1},
         [](AS_CompositionOrder& o) { EXPECT_FALSE(o.ChangeParent(0, 1)); }, {{1, 1}, {2, 2}, {3, 2}, {4, 1}}},
        {"C after A lands after A's children", {1, 2, 1},
         [](AS_CompositionOrder& o) { o.ReorderLevel(2, 0, false); }, {{1, 1}, {2, 2}, {3, 1}}},
        {"C before A", {1, 2, 1}, [](AS_CompositionOrder& o) { o.ReorderLevel(2, 0, true); },
         {{3, 1}, {1, 1}, {2, 2}}},
        {"deleting a branch", {1, 2, 3, 1}, [](AS_CompositionOrder& o) { o.DeleteLevel(2); }, {{1, 1}, {4, 1}}},
        {"a child given outside group 1 is refused", {1, 1},
         [](AS_CompositionOrder& o) {
             // The child exists, but it is named through group 3, which is enough for a false
             // result and an unchanged shape.
             EXPECT_FALSE(o.ChangeVisibleParent(AS_COVisIdx(AS_COVisIdx::eGroup3, 1), AS_COVisIdx(AS_COVisIdx::eGroup1, 0)));
         },
         {{1, 1}, {2, 1}}},
        {"an index outside the order changes nothing", {1, 1},
         [](AS_CompositionOrder& o) {
             o.ReorderLevel(5, 0, true);
             EXPECT_FALSE(o.ChangeParent(0, 7));
         },
         {{1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        OrderTree tree(c.depths);
        c.edit(tree.order);
        EXPECT_EQ(tree.Shape(), c.expected) << c.name;
    }
}

TEST(AS_CompositionOrder, children_and_parents_are_found_by_depth)
{
    // A(1), B(2), X(3), C(2), D(1)
    OrderTree tree({1, 2, 3, 2, 1});
    const AS_CompositionOrder& o = tree.order;
    // The second argument counts children from 0. With true just direct children count, so B is 0
    // and C is 1; with false the whole branch counts in list order, so X is 1.
    EXPECT_EQ(o.GetChildIndex(0, 1, true), 3) << "C";
    EXPECT_EQ(o.GetChildIndex(0, 1, false), 2) << "X";
    // -2 means no such child, because -1 already stands for the root.
    EXPECT_EQ(o.GetChildIndex(0, 5, true), -2);
    EXPECT_EQ(o.GetChildIndex(-1, 1, true), 4) << "D at the top level";
    EXPECT_EQ(o.GetChildIndexOfLevel(99, 0, true), 0) << "an id without node is the root";
    // X at depth 3 finds B, the nearest earlier node with a smaller depth. A top-level node and an
    // index past the end both give -1.
    EXPECT_EQ(o.GetParentIdx(2), 1);
    EXPECT_EQ(o.GetParentIdx(4), -1);
    EXPECT_EQ(o.GetParentIdx(9), -1);
    EXPECT_TRUE(o.IsAncestorOf(0, 2));
    EXPECT_TRUE(o.IsAncestorOf(-1, 2));
    EXPECT_FALSE(o.IsAncestorOf(2, -1));
    EXPECT_TRUE(o.IsParentOf(-1, 4));

    OrderTree deep({2, 1});
    EXPECT_EQ(deep.order.GetParentIdx(0), -1) << "node 0 has no parent whatever its depth";
}

TEST(AS_CompositionOrder, the_scanner_without_peg_recursion_returns_a_peg_but_not_its_children)
{
    // P(1) peg, A(2), B(1), C(2)
    OrderTree tree({1, 2, 1, 2}, {ePegLevel, eVectorDrawingLevel, eVectorDrawingLevel, eVectorDrawingLevel});
    // Drains a scanner, which keeps its position between calls. Completion is tested after
    // GetNextChild and before the index is kept, because the call that ends the scan yields no
    // child.
    const auto walk = [&tree](AS_CompositionOrder::ChildScannerBase&& scanner) {
        std::vector<int> seen;
        for (;;) {
            const int i = tree.order.GetNextChild(scanner);
            if (scanner.IsScanComplete())
                return seen;
            seen.push_back(i);
        }
    };
    // A is left out because its parent is a peg; C stays because its parent B is a drawing.
    EXPECT_EQ(walk(AS_CompositionOrder::NoPegRecursionChildScanner(&tree.order, -1)), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(walk(AS_CompositionOrder::AllChildScanner(&tree.order, -1)), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(walk(AS_CompositionOrder::ImmediateChildScanner(&tree.order, -1)), (std::vector<int>{0, 2}));
    EXPECT_EQ(walk(AS_CompositionOrder::AllChildScanner(&tree.order, 2)), (std::vector<int>{3}));
    EXPECT_EQ(walk(AS_CompositionOrder::AllChildScanner(&tree.order, 7)), (std::vector<int>{}));
    // The argument is a level id: level 2 is A, below peg 1. Level 4 is C, which has just the
    // drawing B above it, so the answer is null.
    EXPECT_EQ(tree.order.GetNextPegParent(2)->GetLevelId(), 1);
    EXPECT_EQ(tree.order.GetNextPegParent(4), nullptr);
}
