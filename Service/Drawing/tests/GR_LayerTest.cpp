/*
 * Builds small layers from squares, polylines and cubics and checks the contour tree the layer
 * derives from them: outline contours at the top, regions as their children, and separate
 * components nested as outlines inside those regions. The tree is brought up to date on demand, so
 * the walkers that start from a layer call UpdateTopology before following its links. One group of
 * tests uses a seeded arrangement of non-crossing strokes to compare a topology repaired after
 * each edit with one built in a single pass. The closing tests take contours found by point lookup
 * and query them for containment, a line through them, and colour.
 */
#include "DrawingTestSupport.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace drawing_test;
using SA = GR_StrokeAccess;

namespace {

// Flattens the contour tree in pre-order, parents before their children. The vector holds plain
// pointers into the layer and owns nothing.
std::vector<GR_Contour*> AllContours(const GR_Layer& layer)
{
    layer.UpdateTopology();
    std::vector<GR_Contour*> all;
    for (GR_Contour* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        all.push_back(c);
    return all;
}

// Follows one level of sibling links and does not refresh the topology, so the caller must have
// done that already, for instance through TopLevel, which also supplies the contours passed in
// here.
std::vector<GR_Contour*> Children(const GR_Contour* c)
{
    std::vector<GR_Contour*> out;
    for (GR_Contour* k = c->GetFirstChild().get(); k; k = k->GetNextSibling().get())
        out.push_back(k);
    return out;
}

// The first contour and its siblings form the top level, the outlines that lie inside no region.
// Contours further down are reached through Children.
std::vector<GR_Contour*> TopLevel(const GR_Layer& layer)
{
    layer.UpdateTopology();
    std::vector<GR_Contour*> out;
    for (GR_Contour* k = layer.GetFirstContour().get(); k; k = k->GetNextSibling().get())
        out.push_back(k);
    return out;
}

// Every sibling list links back: its head has no previous sibling and every
// later contour names the one before it.
void ExpectBackLinks(const GR_Layer& layer)
{
    layer.UpdateTopology();
    // A null head, which is what a contour without children passes in, simply checks nothing.
    auto checkList = [](const GR_Contour* head) {
        const GR_Contour* previous = nullptr;
        for (const GR_Contour* c = head; c; c = c->GetNextSibling().get()) {
            EXPECT_EQ(c->GetPreviousSibling(), previous);
            previous = c;
        }
    };
    // The top-level list hangs from the layer and not from a contour, so it needs its own check
    // before the walk covers the child lists.
    checkList(layer.GetFirstContour().get());
    for (GR_Contour* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        checkList(c->GetFirstChild().get());
}

} // namespace

TEST(GR_Layer, one_closed_stroke_makes_an_outline_and_its_region)
{
    OneLayer one;
    GR_VectorStroke* s = one.Add(Square(0, 0, 100));
    ASSERT_NE(s, nullptr);
    // The stroke starts and ends at the same point, so both extremities share one joint.
    EXPECT_EQ(one.layer->GetJoints().size(), 1u);
    const std::vector<GR_Contour*> top = TopLevel(*one.layer);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_TRUE(top[0]->IsOutlineContour());
    ASSERT_EQ(Children(top[0]).size(), 1u);
    GR_Contour* region = Children(top[0])[0];
    EXPECT_FALSE(region->IsOutlineContour());
    EXPECT_EQ(region->GetParent().get(), top[0]);
    EXPECT_EQ(one.layer->GetContourCount(), 2u);
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(50, 50)), region);
    EXPECT_EQ(one.layer->FindComponent(s), top[0]);
    // Looking up by stroke side and asking the side itself must lead to the same contour object,
    // so pointers are compared here and not shapes.
    EXPECT_EQ(one.layer->FindContour(SA(s, SA::eStart)), SA(s, SA::eStart).GetInsideContour().get());
    EXPECT_EQ(one.layer->FindStroke(s), s);
}

TEST(GR_Layer, a_closed_stroke_alone_is_outlined_on_its_outer_side_whichever_way_it_runs)
{
    // A closed curve with a point on either side of it. The points are picked so that a decision
    // taken from the bounding box or from the control points would give the wrong answer in
    // several cases.
    struct Case
    {
        const char* name;
        GR_StrokeData stroke;
        GR_Point2d inside, outside;
    };
    GR_StrokeData drop;
    // Both ends sit at the origin and the curve peaks at y = 3/8 * 300 + 3/8 * 300 = 225 for t =
    // 0.5. So (0, 150) is inside, while (0, 260) is outside although it is below the control
    // points at y = 300.
    drop.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(300, 300), GR_Point2d(-300, 300), GR_Point2d(0, 0)));
    GR_StrokeData bean;
    // This S-shaped lower edge passes through (150, 0) at t = 0.5, which leaves the outside point
    // (150, -5) just 5 units beyond it. The second cubic closes the bean and reaches y = 150 above
    // that point.
    bean.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(100, -60), GR_Point2d(200, 60), GR_Point2d(300, 0)));
    bean.Append(GR_Bezier2d(GR_Point2d(300, 0), GR_Point2d(420, 200), GR_Point2d(-120, 200), GR_Point2d(0, 0)));
    // The sliver is 2/1024 high over a length of 10000. At x = 9999 its slanted side is almost at
    // full height, so the inside point at 1/1024 lies about halfway between the two long sides.
    const Case cases[] = {
        {"a square", Square(0, 0, 100), {50, 50}, {150, 50}},
        {"a C whose mouth holds the outside point", Polyline({{0, 0}, {90, 0}, {90, 20}, {20, 20}, {20, 80},
                                                            {90, 80}, {90, 100}, {0, 100}, {0, 0}}),
         {10, 50}, {50, 50}},
        {"one looping cubic", drop, {0, 150}, {0, 260}},
        {"a bean of two cubics, one bending in", bean, {150, 60}, {150, -5}},
        {"a sliver too thin to trust its turn", Polyline({{0, 0}, {10000, 0}, {10000, 2.0 / 1024}, {0, 0}}),
         {9999, 1.0 / 1024}, {5000, 1}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", run backwards" : ""));
            GR_StrokeData stroke = c.stroke;
            // Running the path backwards swaps which side of the stroke faces the region, while
            // the region itself and the two test points stay where they are. The local copy is
            // reversed, so the case keeps its direction.
            if (reversed)
                stroke.GetPath().Reverse();
            OneLayer one;
            ASSERT_NE(one.Add(stroke), nullptr);
            const std::vector<GR_Contour*> top = TopLevel(*one.layer);
            ASSERT_EQ(top.size(), 1u);
            ASSERT_TRUE(top[0]->IsOutlineContour());
            ASSERT_EQ(Children(top[0]).size(), 1u);
            const GR_Contour* region = Children(top[0])[0];
            EXPECT_EQ(one.layer->FindContainingContour(c.inside), region);
            // No other component surrounds the loop, so a point outside it belongs to no region
            // and the lookup gives null, not the outline.
            EXPECT_EQ(one.layer->FindContainingContour(c.outside), nullptr);

            // Cut in two, the loop is found by the probe across the
            // component: its region runs along the same side of the first
            // half as the whole stroke's region does.
            GR_StrokeData first, second;
            // The split position counts in segments: the two-cubic bean is cut at 1.0, the joint
            // between its curves, and the single-cubic drop at 0.5, in the middle of its only
            // curve.
            stroke.GetPath().Split(stroke.GetPath().GetSegmentCount() / 2.0, first.GetPath(), second.GetPath());
            OneLayer halves;
            GR_VectorStroke* firstHalf = halves.Add(first);
            ASSERT_NE(firstHalf, nullptr);
            ASSERT_NE(halves.Add(second), nullptr);
            const std::vector<GR_Contour*> halvesTop = TopLevel(*halves.layer);
            ASSERT_EQ(halvesTop.size(), 1u);
            ASSERT_EQ(Children(halvesTop[0]).size(), 1u);
            // Counts how often the first half occurs along the region. Without the count, a region
            // that missed this stroke would run no comparison at all and still pass.
            int sides = 0;
            Children(halvesTop[0])[0]->ForEachAccess([&](const SA& a) {
                if (a.GetStroke() == firstHalf) {
                    ++sides;
                    EXPECT_EQ(a.GetExtremity(), region->GetFirstAccess().GetExtremity());
                }
            });
            EXPECT_EQ(sides, 1);
        }
    }
}

TEST(GR_Layer, picks_the_outer_loop_of_two_squares_sharing_an_edge_as_the_outline)
{
    OneLayer one;
    // The three strokes meet at the joints (100, 0) and (100, 100), which gives three loops to
    // choose from: the left square, the right square and the one around both. Only the last is 200
    // wide, so the width tells whether the right one became the outline.
    one.Add(Polyline({{100, 0}, {0, 0}, {0, 100}, {100, 100}}));
    one.Add(Polyline({{100, 0}, {100, 100}}));
    one.Add(Polyline({{100, 0}, {200, 0}, {200, 100}, {100, 100}}));
    const std::vector<GR_Contour*> top = TopLevel(*one.layer);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]->GetBox().GetWidth(), 200.0);
    const std::vector<GR_Contour*> regions = Children(top[0]);
    ASSERT_EQ(regions.size(), 2u);
    for (GR_Contour* r : regions)
        EXPECT_EQ(r->GetBox().GetWidth(), 100.0);
    // The regions are told apart by their left edge, 100 for the right square and 0 for the left
    // one, so the test does not depend on the order of the children.
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(150, 50))->GetBox().m_min.x, 100.0);
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(50, 50))->GetBox().m_min.x, 0.0);
}

TEST(GR_Layer, nests_an_inner_component_in_the_outer_region_and_lifts_it_when_the_outer_goes)
{
    OneLayer one;
    GR_VectorStroke* outer = one.Add(Square(0, 0, 100));
    one.Add(Square(40, 40, 20));
    const std::vector<GR_Contour*> top = TopLevel(*one.layer);
    ASSERT_EQ(top.size(), 1u);
    GR_Contour* outerRegion = Children(top[0]).at(0);
    // The small square touches nothing of the large one, so it is a component of its own with its
    // own outline. That outline hangs below the region that surrounds it, and the small region
    // hangs below the outline.
    ASSERT_EQ(Children(outerRegion).size(), 1u);
    GR_Contour* innerOutline = Children(outerRegion)[0];
    EXPECT_TRUE(innerOutline->IsOutlineContour());
    EXPECT_EQ(innerOutline->GetBox().GetWidth(), 20.0);
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(50, 50))->GetBox().GetWidth(), 20.0)
        << "the innermost region";
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(10, 10)), outerRegion);

    // Erase takes the stroke out of the layer without freeing it, so the caller deletes it
    // afterwards.
    one.layer->Erase(outer);
    delete outer;
    const std::vector<GR_Contour*> after = TopLevel(*one.layer);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->GetBox().GetWidth(), 20.0);
    EXPECT_FALSE(after[0]->GetParent());
    // The point was in the outer region before. With the outer square gone it is outside the
    // remaining one, which spans 40 to 60.
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(10, 10)), nullptr);
}

TEST(GR_Layer, removing_a_component_from_the_middle_keeps_the_order_of_the_others)
{
    OneLayer one;
    std::vector<GR_VectorStroke*> squares;
    for (int i = 0; i < 5; ++i)
        squares.push_back(one.Add(Square(200.0 * i, 0, 100)));
    // The order is recorded from the layer and not assumed, since the test is about removal
    // leaving the relative order alone, whatever that order is. The left edge identifies a square:
    // number i starts at x = 200 * i.
    std::vector<double> before;
    for (GR_Contour* c : TopLevel(*one.layer))
        before.push_back(c->GetBox().m_min.x);
    ASSERT_EQ(before.size(), 5u);
    ExpectBackLinks(*one.layer);

    // Starts with the middle square, then takes the two at the ends of the row. Links and order
    // are checked after each step, so a broken link shows up at the removal that caused it.
    for (int i : {2, 0, 4}) {
        one.layer->Erase(squares[std::size_t(i)]);
        delete squares[std::size_t(i)];
        before.erase(std::find(before.begin(), before.end(), 200.0 * i));
        std::vector<double> after;
        for (GR_Contour* c : TopLevel(*one.layer))
            after.push_back(c->GetBox().m_min.x);
        EXPECT_EQ(after, before) << "after erasing square " << i;
        ExpectBackLinks(*one.layer);
    }
    // Squares 1 and 3 are left, each with an outline and a region: 2 * 2 = 4.
    EXPECT_EQ(one.layer->GetContourCount(), 4u);
}

TEST(GR_Layer, refuses_degenerate_and_non_finite_strokes_without_change)
{
    OneLayer one;
    one.Add(Square(0, 0, 10));
    // The topology is built up front so that the last expectation has something to protect: a
    // refused stroke must not mark it as out of date.
    one.layer->UpdateTopology();
    // Three kinds of input are refused: a path whose points coincide, a path with no segments, and
    // one with an infinite coordinate.
    GR_StrokeData point = Polyline({{5, 5}, {5, 5}});
    EXPECT_FALSE(one.layer->Insert(point));
    GR_StrokeData single;
    EXPECT_FALSE(one.layer->Insert(single));
    GR_StrokeData wild = Polyline({{1, 1}, {std::numeric_limits<double>::infinity(), 2}});
    EXPECT_FALSE(one.layer->Insert(wild));
    EXPECT_EQ(one.layer->GetStrokeCount(), 1u);
    EXPECT_EQ(one.layer->GetJoints().size(), 1u);
    EXPECT_TRUE(one.layer->IsTopologyValid());
}

TEST(GR_Layer, looks_up_points_only_inside_its_stroke_box)
{
    OneLayer one;
    one.Add(Square(0, 0, 10));
    // The stroke box spans 0 to 10, so x = 20 is rejected by the box alone. The next expectation
    // relies on this being the first query on the layer, as nothing before it has asked for
    // contours.
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(20, 5)), nullptr);
    EXPECT_FALSE(one.layer->IsTopologyValid()) << "outside the box the topology is not built";
    // x = 0 counts as inside the box, so here the null comes from the contour test: a point lying
    // on the stroke is in no region.
    EXPECT_EQ(one.layer->FindContainingContour(GR_Point2d(0, 5)), nullptr)
        << "on the box's closed side and on the stroke";
    EXPECT_NE(one.layer->FindContainingContour(GR_Point2d(0.5, 5)), nullptr);
}

TEST(GR_Layer, answers_line_colours_and_line_boxes)
{
    OneLayer one;
    // The line runs from (0, 0) to (10, 0) and its width of 2 is added on every side, giving (-2,
    // -2) to (12, 2).
    GR_StrokeData thick = Polyline({{0, 0}, {10, 0}});
    thick.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 2, true));
    // A stroke with style eNone has a colour id but draws no line. It therefore affects neither
    // the line colour nor the line box, yet its geometry still extends GetBox up to y = 20.
    GR_StrokeData plain = Polyline({{0, 20}, {10, 20}});
    plain.SetLineStyle(GR_LineStyle(GR_LineStyle::eNone, CM_ColorId_t(9), 1, true));
    one.Add(thick);
    one.Add(plain);
    EXPECT_EQ(one.layer->GetLineStyleColor(), CM_ColorId_t(4));
    const GR_Box2d box = one.layer->GetLineStyleBox();
    EXPECT_EQ(box.m_min, GR_Point2d(-2, -2));
    EXPECT_EQ(box.m_max, GR_Point2d(12, 2));
    EXPECT_EQ(one.layer->GetBox().m_max, GR_Point2d(10, 20));
    EXPECT_EQ(one.layer->GetDrawnBox().m_max, GR_Point2d(12, 2));

    GR_StrokeData other = Polyline({{0, 30}, {10, 30}});
    other.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(5), 1, true));
    one.Add(other);
    // Two drawn lines now disagree, 4 against 5, and -1 reports that there is no common colour.
    EXPECT_EQ(one.layer->GetLineStyleColor(), CM_ColorId_t(-1));
}

TEST(GR_Layer, counts_painted_regions_in_its_boxes_and_a_missing_colour_as_opaque)
{
    OneLayer one;
    GR_StrokeData painted = Square(0, 0, 10);
    // Both sides of the stroke get the colour, so the region is painted whichever side of the
    // stroke faces inwards.
    painted.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    painted.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    one.Add(painted);
    GR_StrokeData unpainted = Square(50, 0, 10);
    one.Add(unpainted);
    const GR_Box2d coloured = one.layer->GetColoredContourBox();
    // The second square reaches x = 60 but has no colour, so the box ends at 10.
    EXPECT_EQ(coloured.m_max, GR_Point2d(10, 10));

    CGraphicOps ops;
    EXPECT_TRUE(one.layer->GetSemiTransparentContourBox(ops).IsEmpty()) << "no palettes: no colour, opaque";
    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
    // Gives colour 1 an alpha of 128. Once the palettes are attached the painted region resolves
    // to it and counts as semi-transparent, where the same call gave an empty box before.
    auto* colour = new CM_Color(palette.GetCurrentStyleId(), UT_String("c"), CM_Color::eSolid, 1, true);
    colour->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(1, 2, 3, 128)));
    palette.AddColor(colour);
    ops.AttachPalettes(&palettes, 0);
    EXPECT_EQ(one.layer->GetSemiTransparentContourBox(ops).m_max, GR_Point2d(10, 10));
}

namespace {

// A seeded arrangement that never crosses itself: some cells of a grid
// (edges shared between neighbours), closed squares inside some cells and
// squares inside those, and open strokes hanging from grid corners.
std::vector<GR_StrokeData> Arrangement(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<GR_StrokeData> out;
    std::set<std::tuple<int, int, int, int>> edges;
    // Stores the smaller end first, so an edge has one key in either direction. Neighbouring cells
    // share edges: the right side of cell (0, 0) and the left side of cell (1, 0) are both (1, 0,
    // 1, 1), and the set lets that stroke in once. A second copy would lie exactly on top of the
    // first.
    auto edge = [&](int x0, int y0, int x1, int y1) {
        if (std::make_pair(x1, y1) < std::make_pair(x0, y0)) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (edges.insert({x0, y0, x1, y1}).second)
            out.push_back(Polyline({{x0 * 100.0, y0 * 100.0}, {x1 * 100.0, y1 * 100.0}}));
    };
    for (int gx = 0; gx < 5; ++gx)
        for (int gy = 0; gy < 5; ++gy) {
            // Leaves out about a third of the cells. A skipped cell can still be enclosed by the
            // edges of its neighbours.
            if (rng() % 3 == 0)
                continue;
            edge(gx, gy, gx + 1, gy);
            edge(gx + 1, gy, gx + 1, gy + 1);
            edge(gx, gy + 1, gx + 1, gy + 1);
            edge(gx, gy, gx, gy + 1);
            const double x = gx * 100.0, y = gy * 100.0;
            // The sizes keep the strokes apart: the outer square covers 30 to 70 of the cell, the
            // inner one 40 to 60, and the open stroke from the corner stops at (20, 10). The draws
            // are independent, so the inner square may also lie directly in the cell.
            if (rng() % 2)
                out.push_back(Square(x + 30, y + 30, 40));
            if (rng() % 3 == 0)
                out.push_back(Square(x + 40, y + 40, 20));
            if (rng() % 4 == 0)
                out.push_back(Polyline({{x, y}, {x + 20, y + 10}}));
        }
    // Islands outside the grid, one around another.
    out.push_back(Square(700, 700, 100));
    out.push_back(Square(720, 720, 20));
    // Mixes the order so that an inner square can arrive before the cell around it, and edges of
    // one loop arrive far apart. The tests number the strokes by their position after this step.
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

using Key = std::vector<std::pair<int, int>>;
using Description = std::set<std::tuple<Key, Key, bool>>;

// The topology with strokes named by their index in the arrangement.
Description Describe(const GR_Layer& layer, const std::map<const GR_VectorStroke*, int>& index)
{
    // Names a contour by the strokes and extremities along it, since pointers differ between two
    // layers. Sorting removes the dependence on where the walk starts. A null contour gives an
    // empty key, which marks a parent as absent. A stroke missing from the index makes at() throw,
    // so a contour that still refers to a removed stroke cannot go unnoticed.
    auto keyOf = [&](const GR_Contour* c) {
        Key key;
        if (!c)
            return key;
        c->ForEachAccess([&](const SA& a) { key.emplace_back(index.at(a.GetStroke()), int(a.GetExtremity())); });
        std::sort(key.begin(), key.end());
        return key;
    };
    // A set ignores the order of siblings but would also merge two equal entries, which is why the
    // callers' test compares contour counts as well.
    Description d;
    for (GR_Contour* c : AllContours(layer))
        d.insert({keyOf(c), keyOf(c->GetParent().get()), c->IsOutlineContour()});
    return d;
}

// A layer together with maps from stroke to arrangement index and back. Both maps must change with
// the layer: Describe needs the first, Remove the second.
struct Built
{
    OneLayer one;
    std::map<const GR_VectorStroke*, int> index;
    std::map<int, GR_VectorStroke*> strokes;

    void Add(const GR_StrokeData& data, int i)
    {
        GR_VectorStroke* s = one.Add(data);
        // ASSERT_NE leaves just this function on failure. The calling test goes on, with the
        // stroke absent from both maps.
        ASSERT_NE(s, nullptr);
        index[s] = i;
        strokes[i] = s;
    }
    void Remove(int i)
    {
        GR_VectorStroke* s = strokes.at(i);
        // The stroke has to leave the layer and both maps while it is still alive; the delete
        // comes last.
        one.layer->Erase(s);
        index.erase(s);
        strokes.erase(i);
        delete s;
    }
    // The member hides the free function of the same name, so the call needs the leading scope
    // operator.
    Description Describe() const { return ::Describe(*one.layer, index); }
};

} // namespace

TEST(GR_Layer, incremental_repair_gives_the_topology_of_a_full_build)
{
    for (unsigned seed : {1u, 7u, 42u}) {
        const std::vector<GR_StrokeData> strokes = Arrangement(seed);
        Built incremental;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            incremental.Add(strokes[i], int(i));
            // Updating after each insertion forces a repair per stroke. The full layer below asks
            // for no update until Describe walks it.
            incremental.one.layer->UpdateTopology();
        }
        Built full;
        for (std::size_t i = 0; i < strokes.size(); ++i)
            full.Add(strokes[i], int(i));
        const Description whole = full.Describe();
        EXPECT_EQ(incremental.Describe(), whole) << "seed " << seed;
        EXPECT_EQ(incremental.one.layer->GetContourCount(), full.one.layer->GetContourCount()) << "seed " << seed;

        // Erase a third of the strokes one by one, repairing in between.
        std::mt19937 rng(seed);
        std::set<int> removed;
        for (std::size_t i = 0; i < strokes.size(); ++i)
            if (rng() % 3 == 0) {
                incremental.Remove(int(i));
                incremental.one.layer->UpdateTopology();
                removed.insert(int(i));
            }
        Built rest;
        // Builds a fresh layer from the survivors under their original indices, so that its
        // description can be compared directly with that of the layer that went through the
        // erasures.
        for (std::size_t i = 0; i < strokes.size(); ++i)
            if (!removed.count(int(i)))
                rest.Add(strokes[i], int(i));
        EXPECT_EQ(incremental.Describe(), rest.Describe()) << "seed " << seed << " after erasing";
        ExpectBackLinks(*incremental.one.layer);
        ExpectBackLinks(*full.one.layer);
    }
}

TEST(GR_Contour, contains_points_strictly_inside_under_both_rules)
{
    OneLayer one;
    one.Add(Square(0, 0, 10));
    GR_Contour* region = one.layer->FindContainingContour(GR_Point2d(5, 5));
    ASSERT_NE(region, nullptr);
    // Receives where the probe from the point meets the contour. It comes out near 10, the
    // coordinate of the square's far side, and not 5, the distance to it.
    double crossing = 0;
    EXPECT_TRUE(region->IsContaining(GR_Point2d(5, 5), GR_Constants::kEvenOdd, &crossing));
    EXPECT_NEAR(crossing, 10.0, 1e-2);
    EXPECT_TRUE(region->IsContaining(GR_Point2d(5, 5), GR_Constants::kNonZero));
    EXPECT_FALSE(region->IsContaining(GR_Point2d(10, 5), GR_Constants::kNonZero)) << "on a stroke";
    EXPECT_FALSE(region->IsContaining(GR_Point2d(0, 0), GR_Constants::kNonZero)) << "on a corner";
    EXPECT_FALSE(region->IsContaining(GR_Point2d(11, 5), GR_Constants::kNonZero));

    EXPECT_TRUE(region->IsContaining(Polyline({{2, 2}, {8, 8}}), GR_Constants::kNonZero));
    // The line starts inside at (2, 2) and leaves through the side at x = 10, so it is not
    // contained.
    EXPECT_FALSE(region->IsContaining(Polyline({{2, 2}, {18, 8}}), GR_Constants::kNonZero));
    EXPECT_TRUE(region->IsOutside(Polyline({{20, 2}, {28, 8}}), GR_Constants::kNonZero));
    // An empty path is neither contained nor outside. The two queries are therefore not each
    // other's negation, and a false from one does not imply a true from the other.
    GR_BezierPath2d empty;
    EXPECT_FALSE(region->IsContaining(empty, GR_Constants::kNonZero));
    EXPECT_FALSE(region->IsOutside(empty, GR_Constants::kNonZero));
}

TEST(GR_Contour, draws_a_line_through_along_the_longer_side)
{
    OneLayer one;
    one.Add(Polyline({{0, 0}, {30, 0}, {30, 10}, {0, 10}, {0, 0}}));
    one.Add(Square(100, 0, 10));
    GR_Segment2d line;
    bool vertical = false;
    ASSERT_TRUE(one.layer->FindContainingContour(GR_Point2d(15, 5))->GetLineThrough(line, vertical));
    EXPECT_TRUE(vertical) << "wider than tall";
    // The line crosses the box at the middle of its longer side, 30 / 2 = 15, moved by 1/2048, and
    // overshoots the box by 1 at both ends: -1 to 11 for a height of 10.
    EXPECT_EQ(line.m_start, GR_Point2d(15 - 1.0 / 2048, -1));
    EXPECT_EQ(line.m_end, GR_Point2d(15 - 1.0 / 2048, 11));
    ASSERT_TRUE(one.layer->FindContainingContour(GR_Point2d(105, 5))->GetLineThrough(line, vertical));
    EXPECT_FALSE(vertical) << "a square gives a horizontal line";
    EXPECT_EQ(line.m_start, GR_Point2d(99, 5 - 1.0 / 2048));
}

TEST(GR_Contour, colours_a_region_with_the_outer_sides_of_its_islands)
{
    OneLayer one;
    one.Add(Square(0, 0, 100));
    one.Add(Square(40, 40, 20));
    GR_Contour* outerRegion = one.layer->FindContainingContour(GR_Point2d(10, 10));
    GR_Contour* innerRegion = one.layer->FindContainingContour(GR_Point2d(50, 50));
    GR_Contour* island = outerRegion->GetFirstChild().get();
    ASSERT_TRUE(island && island->IsOutlineContour());

    const UT_SharedPtr<GR_Color> red = GR_Color::CreateWith(CM_ColorId_t(3));
    // The inner region goes first, while the island's outline is still uncoloured. After the outer
    // call the outline has the colour and the check on it would say nothing.
    innerRegion->SetContourAndChildrenColor(red);
    EXPECT_EQ(innerRegion->GetInsideColor().get(), red.get());
    EXPECT_FALSE(island->GetInsideColor()) << "a region without children colours only itself";

    // The island's outline is a child of the outer region, so it takes the colour too: its inside
    // colour belongs to the side of the island that faces the outer region.
    outerRegion->SetContourAndChildrenColor(red);
    EXPECT_EQ(outerRegion->GetInsideColor().get(), red.get());
    EXPECT_EQ(island->GetInsideColor().get(), red.get());
    GR_StrokeSet strokes;
    outerRegion->GetContourAndChildrenStrokes(strokes);
    EXPECT_EQ(strokes.size(), 2u);
    // The order of the arguments matters: a child against its parent region gives 0, the same pair
    // swapped gives 2, and a null first argument also gives 2.
    EXPECT_EQ(GR_Contour::TopologicalComparison(island, outerRegion), 0);
    EXPECT_EQ(GR_Contour::TopologicalComparison(outerRegion, island), 2);
    EXPECT_EQ(GR_Contour::TopologicalComparison(nullptr, island), 2);
}
