/*
 * Checks the node tree of a drawing: creating, moving and erasing nodes, reporting changes to
 * listeners, and pasting from another drawing. A position is a path of child indexes starting at
 * the root, so {0, 1} is the root's second child, and siblings run from bottom to top. Changes are
 * grouped between BeginOperations and EndOperations, and closing a batch also erases layers left
 * without strokes. For that reason the tests put a stroke in layers that must survive, or look at
 * the tree while the batch is still open.
 */
#include "AccessTestSupport.h"

#include "Service/Drawing/GR_TextLayer.h"

#include <gtest/gtest.h>

#include <map>

using namespace access_test;
using Event = GR_DrawingAccess::GR_Listener::Event;

TEST(GR_DrawingAccessNodes, layers_go_on_top_or_at_the_bottom_without_a_reference)
{
    AccessFixture f;
    // The batch is left open on purpose: these layers have no strokes, and closing it would erase
    // them before the order is read.
    f.access.BeginOperations(1);
    GR_Layer* first = f.access.CreateLayerAbove(GR_Layer::eBrush, static_cast<UT_Node const*>(nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UT_NodePosition(first->GetLayerNode()), Pos({0, 0}));
    GR_Layer* top = f.access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    GR_Layer* bottom = f.access.CreateLayerUnder(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    GR_Layer* under = f.access.CreateLayerUnder(GR_Layer::eOrdinary, top->GetLayerNode());
    GR_Layer* above = f.access.CreateLayerAbove(GR_Layer::eOrdinary, first->GetLayerNode());
    // Step by step the order becomes first; first, top; bottom, first, top; bottom, first, under,
    // top; and finally this list.
    const std::vector<GR_Layer*> expected{bottom, first, above, under, top};
    EXPECT_EQ(f.Layers(), expected);
}

TEST(GR_DrawingAccessNodes, a_node_cannot_move_into_itself)
{
    AccessFixture f;
    f.access.BeginOperations(1);
    UT_Node* group = f.access.CreateGroupNodeAt(Pos({0, 0}));
    ASSERT_NE(group, nullptr);
    // The tree is now a group at {0, 0} holding one layer at {0, 0, 0}, with a second layer beside
    // the group at {0, 1}.
    f.access.CreateLayerNodeAt(GR_Layer::eOrdinary, Pos({0, 0, 0}));
    f.access.CreateLayerNodeAt(GR_Layer::eOrdinary, Pos({0, 1}));
    // MoveNode takes the target first and the source second. Here the group would become its own
    // child, so the call must fail and leave the group in place.
    EXPECT_FALSE(f.access.MoveNode(Pos({0, 0, 1}), Pos({0, 0})));
    EXPECT_EQ(f.drawing.GetNodeAt(Pos({0, 0})), group);
    EXPECT_FALSE(f.access.MoveNode(Pos({0, 0}), Pos({0, 5}))) << "no node at the source";
    // Moving a node onto its own position counts as success.
    EXPECT_TRUE(f.access.MoveNode(Pos({0, 1}), Pos({0, 1})));
    // Fetched before the move, so that the check afterwards proves the same layer object arrived
    // in the group.
    GR_Layer* layer = f.drawing.GetLayerAt(Pos({0, 1}));
    EXPECT_TRUE(f.access.MoveNode(Pos({0, 0, 0}), Pos({0, 1})));
    EXPECT_EQ(f.drawing.GetLayerAt(Pos({0, 0, 0})), layer);
    f.access.EndOperations(true);
}

TEST(GR_DrawingAccessNodes, erasing_a_groups_last_layer_takes_the_group_but_not_the_root)
{
    AccessFixture f;
    f.access.BeginOperations(1);
    f.access.CreateGroupNodeAt(Pos({0, 0}));
    GR_LayerNode* inner = f.access.CreateLayerNodeAt(GR_Layer::eOrdinary, Pos({0, 0, 0}));
    // Without a stroke the layer would not outlast the close, and there would be nothing to erase
    // below.
    f.access.Insert(Line({0, 0}, {1, 1}), inner->GetLayer());
    f.access.EndOperations(true);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u);
    EXPECT_TRUE(f.access.EraseNodeAt(Pos({0, 0, 0})));
    EXPECT_EQ(f.drawing.GetLayerCount(), 0u);
    EXPECT_EQ(f.drawing.GetNodeAt(Pos({0, 0})), nullptr) << "the emptied group went with it";

    // Here two layers sit directly under the root, and removing one must leave both the other and
    // the root.
    AccessFixture g;
    GR_Layer* a = g.LayerWith({Line({0, 0}, {1, 1})});
    g.LayerWith({Line({0, 5}, {1, 6})});
    EXPECT_TRUE(g.access.EraseNodeAt(UT_NodePosition(a->GetLayerNode())));
    EXPECT_EQ(g.drawing.GetLayerCount(), 1u);
    ASSERT_NE(g.drawing.GetRootnode(), nullptr);
}

TEST(GR_DrawingAccessNodes, erasing_the_last_text_takes_the_text_root_with_it)
{
    AccessFixture f;
    GR_TextLayer* first = f.access.CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
    GR_TextLayer* second = f.access.CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The position is taken from the node at the moment of the call, as it is again for the first
    // text, so an earlier erase cannot make it stale.
    EXPECT_TRUE(f.access.EraseTextNodeAt(UT_NodePosition(second->GetTextNode())));
    EXPECT_EQ(f.drawing.GetTextLayerCount(), 1u);
    EXPECT_TRUE(f.access.EraseTextNodeAt(UT_NodePosition(first->GetTextNode())));
    EXPECT_EQ(f.drawing.GetTextLayerCount(), 0u);
    EXPECT_EQ(f.drawing.GetTextRootnode(), nullptr);
    EXPECT_NE(f.access.CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr)), nullptr) << "and texts come again";
}

TEST(GR_DrawingAccessNodes, erasing_nothing_is_refused_without_a_batch)
{
    AccessFixture f;
    GR_Layer* a = f.LayerWith({Line({0, 0}, {1, 1})});
    f.access.BeginOperations(1);
    // The pending erase serves as a witness. It is only recorded until the batch closes, so the
    // stroke can still be fetched from its layer, and the mark would be lost if a refused call
    // closed and reopened the batch.
    f.access.Erase(a->GetStrokes().Front());
    // Three ways of naming nothing: an empty position, a position without a node, and a null node.
    EXPECT_FALSE(f.access.EraseNodeAt(UT_NodePosition()));
    EXPECT_FALSE(f.access.EraseNodeAt(Pos({0, 7})));
    f.access.LowLevelEraseNode(nullptr);
    EXPECT_EQ(f.access.GetOperation(a->GetStrokes().Front()), GR_DrawingAccess::eErase)
        << "the open batch was not reopened";
    f.access.EndOperations(true);
    // Closing carries out the recorded erase, and the layer goes because that was its last stroke.
    EXPECT_EQ(f.drawing.GetLayerCount(), 0u);
}

TEST(GR_DrawingAccessNodes, a_layer_of_degenerate_strokes_is_not_kept)
{
    AccessFixture f;
    // One line starts and ends at (1, 1) and the other has no geometry, so neither leaves anything
    // to store.
    std::vector<GR_StrokeData*> data{new GR_StrokeData(Line({1, 1}, {1, 1})), new GR_StrokeData()};
    EXPECT_EQ(f.access.CreateLayerAbove(data, GR_Layer::eOrdinary, nullptr), nullptr);
    // The vector is emptied even though no layer results, so the caller is left with no pointers
    // to delete.
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(f.drawing.GetLayerCount(), 0u);
}

TEST(GR_DrawingAccessNodes, a_change_listener_reports_a_split_new_layer_once_where_it_ends)
{
    AccessFixture f;
    f.LayerWith({Line({0, 20}, {10, 20})});
    GR_DrawingAccess::GR_ChangeListener listener;
    f.access.AddListener(&listener);
    f.access.BeginOperations(1);
    // With the layer from the setup in the middle, the new ones stand at {0, 0} and {0, 2} while
    // the batch is open.
    GR_Layer* below = f.access.CreateLayerUnder(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    GR_Layer* layer = f.access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    f.access.Insert(Line({0, 0}, {10, 10}), layer);
    f.access.Insert(Line({0, 10}, {10, 0}), layer);
    f.access.EndOperations(true);
    // The listener is declared after the fixture and so is destroyed before it; removing it here
    // keeps the access from holding a dangling pointer.
    f.access.RemoveListener(&listener);
    // The crossing at (5, 5) turns two lines into four strokes, yet the layer must be reported
    // just once.
    ASSERT_EQ(layer->GetStrokeCount(), 4u);
    (void)below; // empty: erased at the close
    std::vector<GR_Layer*> fresh;
    listener.GetAllNewLayers(f.drawing, fresh);
    EXPECT_EQ(fresh, std::vector<GR_Layer*>{layer});
    std::set<UT_NodePosition> positions;
    listener.GetAllNewLayerPosition(positions);
    // The layer was created at {0, 2} and moved down to {0, 1} when the empty bottom layer was
    // erased. The listener must give the final position.
    EXPECT_EQ(positions, std::set<UT_NodePosition>{Pos({0, 1})});
    // The older layer was pushed up by the insertion and came back down with the erase, so its
    // position is unchanged overall.
    EXPECT_EQ(listener.GetTranslatedLayerPosition(Pos({0, 0})), Pos({0, 0}));
}

TEST(GR_DrawingAccessNodes, position_transforms_round_trip_over_every_event_type)
{
    // One event with a position before it and the matching position after it; both directions are
    // checked from the same row.
    struct Case
    {
        const char* name;
        Event event;
        UT_NodePosition before;
        UT_NodePosition after;
    };
    // A move event names the source first and the target second, the reverse of MoveNode. The
    // target is the final position: moving {0, 0} to {0, 2} lets {0, 1} drop to {0, 0}, and moving
    // {0, 3} to {0, 0} pushes {0, 1} up to {0, 2}. Deeper positions keep their tail, so {0, 1, 5}
    // becomes {0, 2, 0, 5} when its parent moves to {0, 2, 0}.
    const Case cases[] = {
        {"insert below", Event(Event::eNodeInserted, Pos({0, 1})), Pos({0, 2}), Pos({0, 3})},
        {"insert at", Event(Event::eNodeInserted, Pos({0, 1})), Pos({0, 1}), Pos({0, 2})},
        {"insert above", Event(Event::eNodeInserted, Pos({0, 3})), Pos({0, 1}), Pos({0, 1})},
        {"insert elsewhere", Event(Event::eNodeInserted, Pos({0, 0, 0})), Pos({0, 1, 0}), Pos({0, 1, 0})},
        {"insert pushes a subtree", Event(Event::eNodeInserted, Pos({0, 1})), Pos({0, 1, 4}), Pos({0, 2, 4})},
        {"erase before", Event(Event::eNodeErased, Pos({0, 1})), Pos({0, 3}), Pos({0, 2})},
        {"erase after", Event(Event::eNodeErased, Pos({0, 4})), Pos({0, 3}), Pos({0, 3})},
        {"layer change", Event(Event::eLayerChanged, Pos({0, 1})), Pos({0, 1}), Pos({0, 1})},
        {"move the node", Event(Event::eNodeMoved, Pos({0, 1}), Pos({0, 3})), Pos({0, 1}), Pos({0, 3})},
        {"move inside the node", Event(Event::eNodeMoved, Pos({0, 1}), Pos({0, 2, 0})), Pos({0, 1, 5}),
         Pos({0, 2, 0, 5})},
        {"move past", Event(Event::eNodeMoved, Pos({0, 0}), Pos({0, 2})), Pos({0, 1}), Pos({0, 0})},
        {"move under", Event(Event::eNodeMoved, Pos({0, 3}), Pos({0, 0})), Pos({0, 1}), Pos({0, 2})},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(GR_Utilities::TransformForwardWithEvent(c.event, c.before), c.after) << c.name;
        EXPECT_EQ(GR_Utilities::TransformBackwardWithEvent(c.event, c.after), c.before) << c.name;
    }
    // A position inside an erased node has no counterpart afterwards, which is reported as an
    // empty path.
    EXPECT_TRUE(GR_Utilities::TransformForwardWithEvent(Event(Event::eNodeErased, Pos({0, 1})), Pos({0, 1, 2}))
                    .Path()
                    .empty());
    // Likewise going back: what lies inside an inserted node had no position before the insertion.
    EXPECT_TRUE(GR_Utilities::TransformBackwardWithEvent(Event(Event::eNodeInserted, Pos({0, 1})), Pos({0, 1, 2}))
                    .Path()
                    .empty());
}

TEST(GR_DrawingAccessNodes, paste_gives_private_colour_objects_one_per_source_object)
{
    AccessFixture source;
    UT_SharedPtr<GR_Color> shared = ColourRef(5);
    // Both squares start from one colour object, so a copy made per stroke would show up as extra
    // objects.
    source.LayerWith({Square(0, 0, 10, shared), Square(20, 0, 10, shared)});
    AccessFixture f;
    f.access.Paste(&source.drawing);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u);
    // The sets hold raw pointers to compare identity, not colour value. Both fixtures stay alive,
    // so the pointers remain valid.
    std::set<GR_Color const*> colours;
    for (GR_VectorStroke* s : f.drawing.GetBottomLayer()->GetStrokes())
        for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1})
            if (s->GetColor(side))
                colours.insert(s->GetColor(side).get());
    std::set<GR_Color const*> sourceColours;
    for (GR_VectorStroke* s : source.drawing.GetBottomLayer()->GetStrokes())
        for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1})
            if (s->GetColor(side))
                sourceColours.insert(s->GetColor(side).get());
    // Equal counts show that sharing is kept within the copy; the loop below shows that nothing is
    // shared with the source.
    EXPECT_EQ(colours.size(), sourceColours.size());
    for (GR_Color const* c : colours)
        EXPECT_EQ(sourceColours.count(c), 0u);

    // Over existing content the pasted strokes are merged in one batch.
    f.access.Paste(&source.drawing);
    // The second paste adds its own layer and does not fold the strokes into the existing one.
    EXPECT_EQ(f.drawing.GetLayerCount(), 2u);
}

TEST(GR_DrawingAccessNodes, deeply_nested_groups_paste_without_recursion)
{
    AccessFixture source;
    source.access.BeginOperations(1);
    // Each pass creates a group and then goes one level down to its first child. After 2000 passes
    // the path has 2002 entries and names the place of the leaf layer.
    UT_NodePosition at = Pos({0, 0});
    for (int depth = 0; depth < 2000; ++depth) {
        source.access.CreateGroupNodeAt(at);
        at.Append(0);
    }
    GR_LayerNode* leaf = source.access.CreateLayerNodeAt(GR_Layer::eOrdinary, at);
    source.access.Insert(Line({0, 0}, {3, 4}), leaf->GetLayer());
    source.access.EndOperations(true);
    ASSERT_EQ(source.drawing.GetLayerCount(), 1u);
    AccessFixture f;
    f.access.Paste(&source.drawing);
    EXPECT_EQ(f.drawing.GetLayerCount(), 1u);
    AccessFixture g;
    // A drawing that already has content takes the merging way through Paste, which must cope with
    // the same depth as the paste into an empty one above.
    g.LayerWith({Line({50, 0}, {53, 4})});
    g.access.Paste(&source.drawing);
    EXPECT_EQ(g.drawing.GetLayerCount(), 2u);
}

TEST(GR_DrawingAccessNodes, moved_paste_copies_layers_with_moved_colours)
{
    AccessFixture source;
    source.LayerWith({Square(0, 0, 10, ColourRef(5))}, GR_Layer::eBrush);
    AccessFixture f;
    // The shift is 100 along x, so the square's centre goes from (5, 5) to (105, 5), and its old
    // place must lie outside the outlines.
    const GR_Matrix2x3 m = GR_Matrix2x3::CreateTranslate(GR_Vector2d(100, 0));
    f.access.Paste(&source.drawing, m);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u);
    GR_Layer* layer = f.drawing.GetBottomLayer();
    // The layer type must come across too, which is why the source uses eBrush and not the
    // ordinary type.
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eBrush);
    EXPECT_EQ(ColourAt(layer, {105, 5}), 5);
    EXPECT_EQ(ColourAt(layer, {5, 5}), -2);
}
