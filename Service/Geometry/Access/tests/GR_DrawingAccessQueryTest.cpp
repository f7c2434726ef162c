/*
 * Edits and queries small hand-made drawings through an access object and reads the result back
 * from the drawing. AccessFixture supplies the drawing with its access object; LayerWith adds a
 * layer of strokes, f.access acts on it, and layer counts, stroke counts and colours are then
 * checked. Edits of single strokes are bracketed by BeginOperations and EndOperations, while
 * whole-layer calls stand alone. One test also compares what a listener is told when the same
 * content is removed in two ways.
 */
#include "AccessTestSupport.h"

#include <gtest/gtest.h>

using namespace access_test;

TEST(GR_DrawingAccessBatches, merging_one_layer_gives_a_new_top_layer_of_its_type)
{
    AccessFixture f;
    GR_Layer* brush = f.LayerWith({Line({0, 0}, {10, 0})}, GR_Layer::eBrush);
    f.LayerWith({Line({0, 5}, {10, 5})}, GR_Layer::eBrush);
    // A set of one still moves the layer: brush starts at the bottom, and afterwards the stroke
    // with y = 0 is on top. The count stays at 2 because the emptied source layer goes away.
    std::set<GR_Layer*> one{brush};
    f.access.Merge(one);
    ASSERT_EQ(f.drawing.GetLayerCount(), 2u);
    EXPECT_EQ(f.drawing.GetTopLayer()->GetLayerType(), GR_Layer::eBrush);
    EXPECT_EQ(f.drawing.GetTopLayer()->GetStrokes().Front()->GetPath().GetPoint(0).y, 0.0);

    AccessFixture g;
    g.LayerWith({Line({0, 0}, {10, 0})}, GR_Layer::eBrush);
    g.LayerWith({Line({0, 5}, {10, 5})}, GR_Layer::eLine);
    // Without a set, both layers are merged. Their types differ, so neither is kept and the result
    // is eOrdinary.
    g.access.Merge();
    ASSERT_EQ(g.drawing.GetLayerCount(), 1u);
    EXPECT_EQ(g.drawing.GetTopLayer()->GetLayerType(), GR_Layer::eOrdinary);
    EXPECT_EQ(g.drawing.GetTopLayer()->GetStrokeCount(), 2u);
}

TEST(GR_DrawingAccessBatches, whole_layers_are_cleared_erased_and_moved)
{
    AccessFixture f;
    GR_Layer* a = f.LayerWith({Line({0, 0}, {10, 0})});
    GR_Layer* b = f.LayerWith({Line({0, 5}, {10, 5}), Line({0, 8}, {10, 8})});
    // The one stroke of a joins the two of b, giving 3, and the emptied a leaves the drawing. Use
    // b, not a, from here on.
    f.access.Move(a, b);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u);
    EXPECT_EQ(b->GetStrokeCount(), 3u);
    f.access.Erase(b);
    EXPECT_EQ(f.drawing.GetLayerCount(), 0u);
    f.LayerWith({Line({0, 0}, {10, 0})});
    f.LayerWith({Line({0, 5}, {10, 5})});
    f.access.Clear();
    EXPECT_EQ(f.drawing.GetLayerCount(), 0u);
}

TEST(GR_DrawingAccessBatches, strokes_drawn_after_a_clear_are_indexed_and_cut)
{
    // The clear starts from an empty index; what the same access draws next
    // is listed in it and found by the crossing search, far from the
    // cleared strokes too.
    AccessFixture f;
    f.LayerWith({Line({0, 0}, {10, 10}), Line({0, 10}, {10, 0})});
    f.access.Clear();
    ASSERT_EQ(f.drawing.GetLayerCount(), 0u);
    // With at = 5 the lines (0,5)-(10,5) and (5,0)-(5,10) cross at (5,5). With at = 9000 the same
    // cross lies far from anything drawn before.
    for (double at : {5.0, 9000.0}) {
        GR_Layer* layer = f.LayerWith({Line({at - 5, at}, {at + 5, at})});
        f.access.BeginOperations(1);
        f.access.Insert(Line({at, at - 5}, {at, at + 5}), layer);
        f.access.EndOperations(true);
        // One crossing halves both lines, 2 + 2 = 4. A horizontal line missing from the index
        // would leave the two uncut, giving 2.
        EXPECT_EQ(layer->GetStrokeCount(), 4u) << at;
    }
}

namespace {

struct EventRecorder : GR_DrawingAccess::GR_Listener
{
    std::vector<std::pair<int, std::vector<unsigned>>> events;
    void Notify(GR_VectorDrawingObj const&, UT_Node const&, Event const& event) override
    {
        // The path is stored as numbers at the time of the call, because the node it describes may
        // be erased before the test reads the record.
        events.emplace_back(int(event.m_type), event.m_first.Path());
    }
};

// Layers of crossing lines and painted squares (contours, joints shared by
// pieces), an empty one, and a bottom layer whose strokes are younger than
// the layer above it.
void FillForClearing(AccessFixture& f)
{
    GR_Layer* bottom = f.LayerWith({Line({0, 0}, {10, 10})});
    f.LayerWith({Line({0, 0}, {10, 10}), Line({0, 10}, {10, 0}), Square(2, 2, 6, ColourRef(5))});
    f.NewLayer();
    f.LayerWith({Square(20, 0, 10, ColourRef(6)), Square(25, 5, 10, ColourRef(7)), Line({20, 20}, {40, 20})});
    f.access.BeginOperations(1);
    // The loop runs over a copy of the stroke list, since Erase changes the list it would
    // otherwise be walking.
    for (GR_VectorStroke* s : std::vector<GR_VectorStroke*>(bottom->GetStrokes().begin(), bottom->GetStrokes().end()))
        f.access.Erase(s);
    // Inserted in the same batch as the erasures, so the bottom layer has a stroke again when the
    // batch ends and is not removed as an emptied layer.
    f.access.Insert(Square(50, 50, 4, ColourRef(8)), bottom);
    f.access.EndOperations(true);
}

} // namespace

TEST(GR_DrawingAccessBatches, a_clear_tells_and_leaves_what_erasing_every_stroke_in_one_batch_does)
{
    AccessFixture cleared, erased;
    FillForClearing(cleared);
    FillForClearing(erased);
    ASSERT_EQ(cleared.drawing.GetLayerCount(), 4u);
    EventRecorder toldClear, toldErase;
    // The recorders are attached after filling, so they hold the events of the removal and none
    // from building the drawings.
    cleared.access.AddListener(&toldClear);
    erased.access.AddListener(&toldErase);

    cleared.access.Clear();
    erased.access.BeginOperations(1);
    for (GR_Layer* layer : erased.Layers())
        for (GR_VectorStroke* s : std::vector<GR_VectorStroke*>(layer->GetStrokes().begin(), layer->GetStrokes().end()))
            erased.access.Erase(s);
    erased.access.EndOperations(true);

    // Layers are told of the change in the same order; emptied layers are
    // then erased in the order of their addresses, so only their number
    // compares.
    using Event = GR_DrawingAccess::GR_Listener::Event;
    // Keeps the paths of changed layers in the order told and counts erased nodes; events of other
    // types are passed over.
    auto split = [](EventRecorder const& r, std::vector<std::vector<unsigned>>& changed, int& erasedCount) {
        for (auto const& [type, at] : r.events) {
            if (type == Event::eLayerChanged)
                changed.push_back(at);
            erasedCount += type == Event::eNodeErased;
        }
    };
    std::vector<std::vector<unsigned>> changedClear, changedErase;
    int erasedClear = 0, erasedErase = 0;
    split(toldClear, changedClear, erasedClear);
    split(toldErase, changedErase, erasedErase);
    EXPECT_EQ(changedClear, changedErase);
    EXPECT_EQ(erasedClear, erasedErase);
    // Four layers less the one that was empty from the start: no stroke is taken from it, so it is
    // not erased.
    EXPECT_EQ(erasedClear, 3);
    // The bottom layer's strokes are the youngest: it is told last.
    ASSERT_EQ(changedClear.size(), 3u);
    EXPECT_EQ(changedClear[2], (std::vector<unsigned>{0u, 0u}));
    EXPECT_EQ(cleared.drawing.GetLayerCount(), erased.drawing.GetLayerCount());
    EXPECT_EQ(cleared.drawing.GetLayerCount(), 1u) << "the empty layer stays";
    EXPECT_EQ(cleared.drawing.GetSharedPathCount(), 0u);
    // The recorders are declared after the fixtures and so are destroyed before them; they are
    // unregistered while both sides still exist.
    cleared.access.RemoveListener(&toldClear);
    erased.access.RemoveListener(&toldErase);
}

TEST(GR_DrawingAccessBatches, marker_strokes_overlapping_nothing_leave_no_trace)
{
    AccessFixture f;
    GR_Layer* kept = f.LayerWith({Square(0, 0, 10, ColourRef(5))});
    const unsigned before = kept->GetStrokeCount();
    GR_StrokeData cutter = Square(100, 100, 10, ColourRef(1), GR_LineStyle::eType1);
    // Erase takes the strokes as heap pointers and leaves the vector empty, so the test keeps no
    // pointer to use or delete afterwards.
    std::vector<GR_StrokeData*> strokes{new GR_StrokeData(cutter)};
    f.access.Erase(strokes);
    EXPECT_TRUE(strokes.empty());
    EXPECT_EQ(f.drawing.GetLayerCount(), 1u);
    EXPECT_EQ(kept->GetStrokeCount(), before);
    EXPECT_EQ(ColourAt(kept, {5, 5}), 5);
}

TEST(GR_DrawingAccessBatches, marker_strokes_cut_and_unpaint_what_they_cover)
{
    AccessFixture f;
    GR_Layer* layer = f.LayerWith({Square(0, 0, 10, ColourRef(5))});
    // The cutter spans -5 to 5 on both axes and the painted square 0 to 10, so they share the
    // corner from 0 to 5. (2,2) lies in it and (7,7) does not.
    GR_StrokeData cutter = Square(-5, -5, 10, ColourRef(1), GR_LineStyle::eType1);
    std::vector<GR_StrokeData*> strokes{new GR_StrokeData(cutter)};
    f.access.Erase(strokes);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u) << "the cutter's own layer is emptied and erased";
    EXPECT_LT(ColourAt(layer, {2, 2}), 0) << "the covered corner is cut away";
    EXPECT_EQ(ColourAt(layer, {7, 7}), 5);
}

TEST(GR_DrawingAccessQueries, a_lasso_selects_by_first_node_or_by_crossing)
{
    AccessFixture f;
    f.LayerWith({Line({1, 1}, {3, 2}), Line({4, 0}, {20, 0.5}), Line({30, 30}, {40, 31})});
    // The lasso is closed by repeating its first point and encloses x 0 to 10, y -1 to 5. The
    // first line lies inside, the second starts inside and leaves through x = 10, and the third is
    // far outside.
    GR_BezierPath2d lasso = Polyline({{0, -1}, {10, -1}, {10, 5}, {0, 5}, {0, -1}});
    std::set<GR_VectorStroke*> hit;
    f.access.GetIntersectingVectorStroke(lasso, hit, false);
    // The hits are ordered by pointer, which differs between runs; their starting x values give a
    // comparison that does not.
    std::set<double> firstX;
    for (GR_VectorStroke* s : hit)
        firstX.insert(s->GetPath().GetPoint(0).x);
    EXPECT_EQ(firstX, (std::set<double>{1, 4}));

    std::set<GR_VectorStroke*> none;
    GR_DrawingAccess empty(&f.ops);
    // Filled beforehand, so that an untouched result set would fail the check.
    none.insert(hit.begin(), hit.end());
    empty.GetIntersectingVectorStroke(lasso, none, false);
    EXPECT_TRUE(none.empty()) << "without a drawing the result is emptied";
}

TEST(GR_DrawingAccessQueries, the_closest_stroke_within_the_distance)
{
    AccessFixture f;
    f.LayerWith({Line({0, 0}, {10, 0}), Line({0, 3}, {10, 3})});
    // The odd starting value -7 shows that a miss leaves the output as it was: (5,20) is 17 from
    // the nearer line, beyond the limit of 4.
    std::pair<GR_VectorStroke*, double> out{nullptr, -7.0};
    EXPECT_FALSE(f.access.GetClosestPoint({5, 20}, 4.0, out));
    EXPECT_EQ(out.first, nullptr);
    EXPECT_EQ(out.second, -7.0);
    // Both lines are within 4 of (5,2), at distances 2 and 1, so the nearer one at y = 3 has to
    // win.
    ASSERT_TRUE(f.access.GetClosestPoint({5, 2}, 4.0, out));
    ASSERT_NE(out.first, nullptr);
    EXPECT_EQ(out.first->GetPath().GetPoint(0).y, 3.0);
    // The second value is the position along the path, not the distance: x = 5 is halfway from 0
    // to 10, while the distance would be 1.
    EXPECT_NEAR(out.second, 0.5, 1e-6);
}
