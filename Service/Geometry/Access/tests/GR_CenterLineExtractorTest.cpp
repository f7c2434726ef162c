/*
 * Checks centre line extraction at two levels. The step tests fill an extractor's triangle points,
 * vertices, edges or stroke graph by hand, call one method and read those members back. The layer
 * tests build painted regions in an AccessFixture, run the extraction and inspect the strokes on
 * the resulting layers. Steps that are handed the access object run between BeginOperations and
 * EndOperations, and the finished layers are read after the batch has ended. Points given as
 * corners or samples leave out the closing point, because ClosedRegion adds it.
 */
#include "AccessTestSupport.h"

#include "Service/Geometry/Access/GR_CenterLineExtractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

using namespace access_test;

namespace {
using CLEdge = GR_CenterLineExtractor::Edge;

// A closed polyline through the points, painted inside when walked
// counter-clockwise.
GR_StrokeData ClosedRegion(std::vector<GR_Point2d> points, std::int64_t colour)
{
    // Repeating the first point lets the loop below make the closing segment too: three corners
    // become four points and three segments. The list must not be empty, as front() needs an
    // element.
    points.push_back(points.front());
    GR_StrokeData d;
    for (std::size_t i = 1; i < points.size(); ++i)
        d.Append(GR_Segment2d(points[i - 1], points[i]));
    d.SetFirstColor(ColourRef(colour));
    d.SetLineStyle(Drawn());
    return d;
}

// A bar of the given length and height with a boundary point every step.
std::vector<GR_Point2d> Bar(double length, double height, double step)
{
    std::vector<GR_Point2d> out;
    // Bottom edge left to right, then top edge right to left, which is the counter-clockwise walk
    // ClosedRegion needs. Bar(100, 10, 5) gives x = 0 to 95 below, 100 down to 5 above, then (0,
    // 10): 41 points. The step must be positive or the loops do not end.
    for (double x = 0; x < length; x += step)
        out.emplace_back(x, 0);
    for (double x = length; x > 0; x -= step)
        out.emplace_back(x, height);
    out.emplace_back(0, height);
    return out;
}

// Boundary points every step along the closed polygon through the corners.
std::vector<GR_Point2d> Sampled(std::vector<GR_Point2d> const& corners, double step)
{
    std::vector<GR_Point2d> out;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        GR_Point2d const& a = corners[i];
        // The modulo joins the last corner back to the first.
        GR_Point2d const& b = corners[(i + 1) % corners.size()];
        // The side is cut into a whole number of parts, so the real spacing can differ a little
        // from step; a side of 45 at step 5 gives 9. The minimum of 1 keeps the corner of a side
        // shorter than half a step.
        const int n = std::max(1, int(std::lround((b - a).Length() / step)));
        // k stops before n because the far corner is the first point of the next side; including
        // it would put each corner in twice.
        for (int k = 0; k < n; ++k)
            out.push_back(a + (b - a) * (double(k) / n));
    }
    return out;
}

// The vertices on a chain with the given widths, each 1 apart along x.
void Chain(GR_CenterLineExtractor& e, std::vector<GR_Point2d> const& points, double width)
{
    // Each neighbouring pair of points becomes one link, so n points make n - 1 links. The
    // extractor stores a link as two directed edges, which is why the edge counts expected below
    // are twice the number of links.
    for (std::size_t i = 1; i < points.size(); ++i) {
        GR_Point2d p = points[i - 1], q = points[i];
        e.AddCenterLineStroke(p, q, width);
    }
}

int VertexAt(GR_CenterLineExtractor const& e, GR_Point2d p)
{
    // at() throws when no vertex lies at the point, so a mistyped coordinate stops the test
    // instead of passing for some other vertex.
    return e.vertexIndex.at(p);
}

} // namespace

namespace {
// Runs the extraction inside a batch; returns the layers on top of the
// colour layer.
std::vector<GR_Layer*> ExtractIn(AccessFixture& f, GR_Layer const* outline, GR_Layer const* colour, int fitMode = 3)
{
    GR_LineStyle style{GR_LineStyle::eThick, CM_ColorId_t(3), 1.0f, true};
    GR_CenterLineExtractor extractor;
    // The extraction creates layers and strokes through f.access, so it has to sit inside the
    // batch, and the layers are listed after the batch is closed.
    f.access.BeginOperations(1);
    extractor.ExtractCenterLine(outline, colour, nullptr, style, f.access, 2.0, fitMode, nullptr);
    f.access.EndOperations(true);
    std::vector<GR_Layer*> out;
    bool above = false;
    // The flag is raised after the test, so the colour layer itself is left out. An outline layer
    // created after the colour layer lies above it and is part of the result, which the callers'
    // layer counts allow for.
    for (GR_Layer* l : f.Layers()) {
        if (above)
            out.push_back(l);
        above = above || l == colour;
    }
    return out;
}
} // namespace

// Gives a test its own access object and layers. Tests that need a fresh document for each row of
// a table use plain TEST and create an AccessFixture inside the loop instead.
struct CentreLines : ::testing::Test, AccessFixture
{
    std::vector<GR_Layer*> Extract(GR_Layer const* outline, GR_Layer const* colour, int fitMode = 3)
    {
        return ExtractIn(*this, outline, colour, fitMode);
    }
};

namespace {
std::vector<GR_Point2d> NodesOf(GR_VectorStroke const* s)
{
    std::vector<GR_Point2d> out;
    GR_BezierPath2d const& p = s->GetPath();
    // GetKnot turns a knot number into a point index, so control points between the knots are
    // skipped and just the nodes the curve passes through are returned.
    for (unsigned k = 0; k < p.GetKnotCount(); ++k)
        out.push_back(p.GetPoint(p.GetKnot(k)));
    return out;
}
} // namespace

TEST(GR_CenterLineExtractor, a_long_ear_ends_at_its_centroid_and_a_stubby_one_at_its_tip)
{
    GR_CenterLineExtractor longEar;
    // Point 0 is the apex; the side between points 1 and 2 is 2 long with its midpoint at (0, 0).
    // The apex is 100 away, and the centroid lies at about (33.3, 0), so the line stops far short
    // of the apex.
    longEar.trianglePoints = {{100, 0}, {0, -1}, {0, 1}};
    longEar.Process1NeighbourTriangle(0, 1, 2);
    EXPECT_TRUE(longEar.tips.empty());
    EXPECT_EQ(longEar.vertexIndex.count(GR_Point2d(0, 0)), 1u);
    EXPECT_EQ(longEar.vertexIndex.count(GR_Point2d(100, 0)), 0u);
    // One link from the side's midpoint to the centroid, stored in both directions.
    EXPECT_EQ(longEar.edges.size(), 2u);

    GR_CenterLineExtractor stubby;
    // Here the side is 4 long and the apex about 3 away, so the line runs right to the apex, which
    // is recorded as a tip for HairRemoval to start from.
    stubby.trianglePoints = {{3, 0.3}, {0, -2}, {0, 2}};
    stubby.Process1NeighbourTriangle(0, 1, 2);
    ASSERT_EQ(stubby.tips.size(), 1u);
    // tips holds indices into vertices, not positions.
    EXPECT_EQ(stubby.vertices[std::size_t(stubby.tips[0])].position, GR_Point2d(3, 0.3).Snapped());
    EXPECT_EQ(stubby.trianglePoints[0], GR_Point2d(3, 0.3).Snapped()) << "the tip is snapped in place";
}

TEST(GR_CenterLineExtractor, junction_triangles_join_their_edge_midpoints)
{
    GR_CenterLineExtractor centre;
    centre.trianglePoints = {{0, 0}, {10, 0}, {5, 8}};
    centre.Process3NeighbourTriangle(0, 1, 2, true);
    ASSERT_EQ(centre.junctions.size(), 1u);
    const int junction = *centre.junctions.begin();
    int leaving = 0;
    for (CLEdge const& e : centre.edges)
        leaving += e.first == junction;
    EXPECT_EQ(leaving, 3);
    // The triangle is symmetrical about x = 5, so x is known however the inner point is chosen; y
    // is left unchecked.
    EXPECT_NEAR(centre.vertices[std::size_t(junction)].position.x, 5, 1e-3);

    GR_CenterLineExtractor bend;
    bend.trianglePoints = {{0, 0}, {10, 0}, {5, 8}};
    bend.Process3NeighbourTriangle(0, 1, 2, false);
    ASSERT_EQ(bend.junctions.size(), 1u);
    // Without the centre point the junction sits on a side's midpoint, here that of points 1 and
    // 2: ((10 + 5) / 2, (0 + 8) / 2).
    EXPECT_EQ(bend.vertices[std::size_t(*bend.junctions.begin())].position, GR_Point2d(7.5, 4));
}

TEST(GR_CenterLineExtractor, no_edges_give_a_mean_width_of_one)
{
    GR_CenterLineExtractor e;
    // With no edges there is no width to average, and the mean must still end up as a usable
    // number.
    e.HairRemoval();
    EXPECT_EQ(e.meanWidth, 1.0);
}

TEST(GR_CenterLineExtractor, a_short_branch_reaching_a_junction_goes_whole)
{
    GR_CenterLineExtractor e;
    // Arms of the junction at (0, 0); the branch from the tip (-7.5, 0).
    Chain(e, {{0, 0}, {0, 10}, {0, 20}, {0, 30}}, 4);
    // The three arms are 30 long and the branch 7.5, which is more than one mean width of 4 but
    // less than two. It still goes whole, because it ends in a junction.
    Chain(e, {{0, 0}, {0, -10}, {0, -20}, {0, -30}}, 4);
    Chain(e, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 4);
    Chain(e, {{-7.5, 0}, {-5, 0}, {-2.5, 0}, {0, 0}}, 4);
    // Only the end of the branch is listed as a tip. The far ends of the arms are open too but not
    // listed, and the arms stay.
    e.tips = {VertexAt(e, {-7.5, 0})};
    e.HairRemoval();
    EXPECT_EQ(e.edges.count(CLEdge(VertexAt(e, {-7.5, 0}), VertexAt(e, {-5, 0}))), 0u);
    EXPECT_EQ(e.edges.count(CLEdge(VertexAt(e, {-2.5, 0}), VertexAt(e, {0, 0}))), 0u);
    // Twelve links went in and the three of the branch are gone: 9 links, 18 directed edges.
    EXPECT_EQ(e.edges.size(), 18u);
    EXPECT_EQ(e.meanWidth, 4.0);
}

TEST(GR_CenterLineExtractor, a_branch_with_a_free_end_loses_only_one_mean_width)
{
    GR_CenterLineExtractor e;
    // No junction here, so trimming from the tip stops after one mean width. That width of 4
    // covers the link from 0 to 2.5, while the link from 2.5 to 5 reaches past it and stays: 3 of
    // 4 links, 6 edges.
    Chain(e, {{0, 0}, {2.5, 0}, {5, 0}, {7.5, 0}, {10, 0}}, 4);
    e.tips = {VertexAt(e, {0, 0})};
    e.HairRemoval();
    EXPECT_EQ(e.edges.count(CLEdge(VertexAt(e, {0, 0}), VertexAt(e, {2.5, 0}))), 0u);
    EXPECT_EQ(e.edges.count(CLEdge(VertexAt(e, {2.5, 0}), VertexAt(e, {5, 0}))), 1u);
    EXPECT_EQ(e.edges.size(), 6u);
}

TEST(GR_CenterLineExtractor, colour_changes_next_to_an_end_keep_one_piece)
{
    GR_CenterLineExtractor e;
    for (int i = 0; i < 6; ++i)
        e.vertices.push_back({GR_Point2d(i, 0), 1.0, CM_ColorId_t(5)});
    // The path holds indices into vertices. A piece is the path position where it starts with its
    // colour, and the list is closed by an entry at the path's size, 6 here, so that each piece
    // ends where the next entry starts.
    const std::deque<int> path{0, 1, 2, 3, 4, 5};
    using Pieces = std::vector<std::pair<int, CM_ColorId_t>>;
    struct Row
    {
        const char* name;
        int changed;
        Pieces pieces;
    };
    // A change at position 1 or 4 would cut off a piece of a single step at an end, so it is
    // ignored. A change at position 2 gives three pieces, starting at 0, 2 and 3.
    const Row rows[] = {
        {"second vertex", 1, {{0, CM_ColorId_t(5)}, {6, CM_ColorId_t(5)}}},
        {"second to last", 4, {{0, CM_ColorId_t(5)}, {6, CM_ColorId_t(5)}}},
        {"third vertex", 2, {{0, CM_ColorId_t(5)}, {2, CM_ColorId_t(8)}, {3, CM_ColorId_t(5)}, {6, CM_ColorId_t(5)}}},
    };
    for (Row const& r : rows) {
        // The rows share the vertices, so the colour changed by the row before is put back first.
        for (auto& v : e.vertices)
            v.colorId = CM_ColorId_t(5);
        e.vertices[std::size_t(r.changed)].colorId = CM_ColorId_t(8);
        Pieces pieces;
        e.SplitPathAtColorBreaks(path, pieces);
        EXPECT_EQ(pieces, r.pieces) << r.name;
    }
    // Vertex 1 still has colour 5 from the last row, so the 8 on vertex 0 would show up in the
    // result if the junction kept its own colour.
    e.vertices[0].colorId = CM_ColorId_t(8);
    e.junctions = {0};
    Pieces two;
    e.SplitPathAtColorBreaks(std::deque<int>{0, 1}, two);
    EXPECT_EQ(two, (Pieces{{0, CM_ColorId_t(5)}, {2, CM_ColorId_t(5)}})) << "a junction takes the next colour";
}

TEST(GR_CenterLineExtractor, a_ring_becomes_one_closed_stroke)
{
    AccessFixture f;
    GR_Layer* target = f.NewLayer();
    GR_CenterLineExtractor e;
    // The last point equals the first, so six distinct vertices have two links each and the path
    // has no free end to start from.
    const std::vector<GR_Point2d> ring{{0, 0}, {10, 0}, {20, 10}, {10, 20}, {0, 20}, {-10, 10}, {0, 0}};
    Chain(e, ring, 2);
    GR_LineStyle style(GR_LineStyle::eThick, CM_ColorId_t(3), 1.0f, true);
    f.access.BeginOperations(1);
    e.FillLayerWithStrokes(nullptr, nullptr, target, style, f.access);
    f.access.EndOperations(true);
    // Tracing uses up the edges, so an empty set shows that the whole ring was walked.
    EXPECT_TRUE(e.edges.empty());
    ASSERT_EQ(target->GetStrokeCount(), 1u);
    std::vector<GR_Point2d> nodes = NodesOf(*target->GetStrokes().begin());
    // Six vertices plus the first one repeated to close the stroke.
    EXPECT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes.front(), nodes.back());
}

TEST_F(CentreLines, a_single_triangle_gives_nothing)
{
    GR_Layer* colour = LayerWith({ClosedRegion({{0, 0}, {10, 0}, {0, 10}}, 4)});
    // Summing over the layers accepts both outcomes: no new layer, or one without strokes.
    std::size_t strokes = 0;
    for (GR_Layer* l : Extract(nullptr, colour))
        strokes += l->GetStrokeCount();
    EXPECT_EQ(strokes, 0u);
}

TEST_F(CentreLines, a_thin_bar_gives_one_line_along_its_middle_about_its_width)
{
    GR_Layer* colour = LayerWith({ClosedRegion(Bar(100, 10, 5), 4)});
    std::vector<GR_Layer*> made = Extract(nullptr, colour);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetLayerType(), GR_Layer::eCentreLine);
    ASSERT_EQ(made[0]->GetStrokeCount(), 1u);
    GR_VectorStroke const* line = *made[0]->GetStrokes().begin();
    for (GR_Point2d p : NodesOf(line))
        if (p.x > 10 && p.x < 90) {
            EXPECT_NEAR(p.y, 5, 0.5) << p.x;
        }
    // The thickness comes out near half the bar's height of 10; anything from 3.5 to 6.5 passes.
    EXPECT_NEAR(line->GetLineStyle().GetThickness(), 5, 1.5);
    // The colour is that of the region, not the 3 in the style handed to the extraction.
    EXPECT_EQ(line->GetLineStyle().GetColorID(), CM_ColorId_t(4));
    // The line may stop short of the bar's ends, so well under the full 100 is accepted.
    EXPECT_GT(line->GetPath().GetPolygonLength(), 70);
}

TEST_F(CentreLines, a_y_shape_gives_one_junction_of_three_branches)
{
    // A T: a bar across the top and a leg down from its middle, each 10 wide.
    GR_Layer* colour = LayerWith({ClosedRegion(
        Sampled({{0, 40}, {45, 40}, {45, 0}, {55, 0}, {55, 40}, {100, 40}, {100, 50}, {0, 50}}, 5), 4)});
    std::vector<GR_Layer*> made = Extract(nullptr, colour);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetStrokeCount(), 3u);
    std::vector<int> degrees;
    // A joint's degree is the number of stroke ends that lie on it. Three strokes have six ends:
    // one at each of the three free tips and three at the junction. The degrees are sorted because
    // the order of the joints does not matter.
    for (auto const& [position, joint] : made[0]->GetJoints()) {
        int degree = 0;
        for (GR_VectorStroke const* s : made[0]->GetStrokes())
            for (GR_Point2d end : {s->GetPath().GetPoint(0), s->GetPath().GetPoint(s->GetPath().GetPointCount() - 1)})
                degree += end == position;
        degrees.push_back(degree);
    }
    std::sort(degrees.begin(), degrees.end());
    EXPECT_EQ(degrees, (std::vector<int>{1, 1, 1, 3}));
}

TEST_F(CentreLines, an_uncoloured_neighbour_region_becomes_a_hole)
{
    // Built without colour resolution, which would paint the inner square.
    access.BeginOperations(GR_DrawingAccess::eNoResolution);
    GR_Layer* colour = NewLayer();
    access.Insert(ClosedRegion(Bar(100, 100, 10), 4), colour);
    access.Insert(Polyline({{30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}}), colour);
    access.EndOperations(true);
    // Checks the setup: if the inner square were painted, it would be no hole and the test would
    // prove nothing.
    ASSERT_EQ(ColourAt(colour, {50, 50}), -1);
    std::vector<GR_Layer*> made = Extract(nullptr, colour);
    ASSERT_FALSE(made.empty());
    std::size_t strokes = 0;
    for (GR_Layer* l : made)
        for (GR_VectorStroke const* s : l->GetStrokes()) {
            ++strokes;
            // The forbidden zone is one unit smaller on each side than the square from 30 to 70,
            // so nodes on or just inside its boundary do not fail.
            for (GR_Point2d p : NodesOf(s))
                EXPECT_FALSE(p.x > 31 && p.x < 69 && p.y > 31 && p.y < 69) << p.x << ", " << p.y;
        }
    // Without strokes the loop above would pass without checking anything.
    EXPECT_GT(strokes, 0u);
}

TEST(GR_CenterLineExtractor, with_an_outline_the_strokes_move_into_a_new_layer_fitted_or_not)
{
    std::map<int, unsigned> knots;
    for (int mode : {0, 3}) {
        AccessFixture f;
        GR_Layer* colour = f.LayerWith({ClosedRegion(Bar(100, 10, 5), 4)});
        // The outline region encloses the whole bar and has another colour, 6 against 4, so the
        // stroke colour shows which layer it was taken from.
        GR_Layer* outline = f.LayerWith({ClosedRegion({{-10, -10}, {110, -10}, {110, 20}, {-10, 20}}, 6)});
        std::vector<GR_Layer*> made = ExtractIn(f, outline, colour, mode);
        ASSERT_FALSE(made.empty()) << mode;
        // The result also holds the outline layer and the layer the lines were first drawn on; the
        // new one with the ordered strokes is the topmost.
        GR_Layer* top = made.back();
        EXPECT_EQ(top->GetLayerType(), GR_Layer::eOrdinary);
        for (GR_VectorStroke const* s : top->GetStrokes()) {
            if (s->GetLineStyle().GetLineType() != GR_LineStyle::eThick)
                continue;
            EXPECT_EQ(s->GetLineStyle().GetColorID(), CM_ColorId_t(6)) << "coloured from the outline region";
            // The map starts a missing mode at 0, so the sums can be compared after both modes
            // have run.
            knots[mode] += s->GetPath().GetKnotCount();
        }
        for (GR_Layer* l : made) {
            if (l != top && l != outline) {
                EXPECT_EQ(l->GetStrokeCount(), 0u) << "the strokes moved up";
            }
        }
    }
    EXPECT_GT(knots[0], 10u) << "polylines move unchanged";
    EXPECT_GT(knots[3], 0u);
    EXPECT_LT(knots[3], knots[0]) << "fitting joins the polyline's nodes";
}

TEST(GR_CenterLineExtractor, the_sinking_node_is_a_free_stroke_or_cuts_the_cycle_at_the_fewest_predecessors)
{
    AccessFixture f;
    GR_Layer* layer = f.LayerWith({Line({0, 0}, {10, 0}), Line({0, 5}, {10, 5}), Line({0, 10}, {10, 10})});
    std::vector<GR_VectorStroke*> s = StrokesOf(layer);
    ASSERT_EQ(s.size(), 3u);
    GR_CenterLineExtractor e;
    EXPECT_EQ(e.FindSinkingNode(), e.strokeGraph.end());
    // Records that x must come before y. The link is kept on both nodes, and the two sides have to
    // agree.
    auto before = [&e](GR_VectorStroke* x, GR_VectorStroke* y) {
        e.strokeGraph[x].successors.insert(y);
        e.strokeGraph[y].predecessors.insert(x);
    };
    // A cycle through all three.
    before(s[0], s[1]);
    before(s[1], s[2]);
    before(s[2], s[0]);
    // In a cycle no stroke is free of predecessors, so one must be cut loose. With one predecessor
    // each it is a tie, and the first entry of the map is taken. Its key is saved before the call,
    // which changes the links.
    auto first = e.strokeGraph.begin();
    GR_VectorStroke* cut = first->first;
    auto sinking = e.FindSinkingNode();
    ASSERT_NE(sinking, e.strokeGraph.end());
    EXPECT_EQ(sinking->first, cut) << "all have one predecessor: the first in id order";
    EXPECT_TRUE(sinking->second.predecessors.empty());
    for (auto const& [stroke, node] : e.strokeGraph)
        EXPECT_EQ(node.successors.count(cut), 0u) << "the cut edge is gone on both ends";

    GR_CenterLineExtractor free;
    free.strokeGraph[s[0]].predecessors.insert(s[1]);
    // The bare lookup inserts a node without predecessors. It is what makes s[1] a candidate,
    // since naming it as a predecessor of s[0] creates no node for it.
    free.strokeGraph[s[1]];
    EXPECT_EQ(free.FindSinkingNode()->first, s[1]);
}

namespace {
GR_StrokeData StyledLine(GR_Point2d a, GR_Point2d b, std::int64_t colour, float thickness)
{
    GR_StrokeData d = Polyline({a, b});
    d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(colour), thickness, true));
    return d;
}
} // namespace

TEST(GR_CenterLineExtractor, a_short_stroke_into_a_junction_takes_its_neighbours_colour_and_goes_first)
{
    // Two arms leave the junction at (1, 0); the stroke t reaches the joint
    // (0, 0) from the left; s joins the joint to the junction.
    struct Row
    {
        const char* name;
        GR_Point2d from, to;
        float thickness;
        bool ruled;
    };
    // The short stroke is 1 long. At thickness 2 the limit is 4 and the rule applies; at 0.5 the
    // limit is exactly 1, and a stroke that equals the limit is not short.
    const Row rows[] = {
        {"from a joint of two into the junction", {0, 0}, {1, 0}, 2.0f, true},
        {"from the junction into a joint of two", {1, 0}, {0, 0}, 2.0f, true},
        {"not shorter than twice its thickness", {0, 0}, {1, 0}, 0.5f, false},
    };
    for (Row const& r : rows) {
        AccessFixture f;
        // The arms first: without a constraint they would go first.
        GR_Layer* layer = f.LayerWith({StyledLine({1, 0}, {1, 20}, 11, 1.0f), StyledLine({1, 0}, {1, -20}, 12, 1.0f),
                                       StyledLine({-20, 0}, {0, 0}, 9, 1.0f),
                                       StyledLine(r.from, r.to, 3, r.thickness)});
        std::vector<GR_VectorStroke*> strokes = StrokesOf(layer);
        ASSERT_EQ(strokes.size(), 4u) << r.name;
        GR_CenterLineExtractor e;
        e.fitMode = 0;
        // Gives each stroke a node up front, so that strokes without any constraint are also in
        // the graph when MoveInOrder empties it.
        for (GR_VectorStroke* s : strokes)
            e.strokeGraph[s];
        f.access.BeginOperations(1);
        e.ConstrainShortStrokes(strokes, f.access);
        GR_VectorStroke* shortOne = strokes[3];
        // strokes[3] is the short one and strokes[2] is t. When the rule applies, both get two
        // successors, which puts them ahead of the two arms in the new layer.
        EXPECT_EQ(e.strokeGraph[shortOne].successors.size(), r.ruled ? 2u : 0u) << r.name;
        EXPECT_EQ(e.strokeGraph[strokes[2]].successors.size(), r.ruled ? 2u : 0u) << r.name;
        GR_Layer* ordered = f.NewLayer();
        e.MoveInOrder(ordered, f.access);
        f.access.EndOperations(true);
        EXPECT_TRUE(e.strokeGraph.empty());

        std::vector<std::int64_t> colours;
        for (GR_VectorStroke const* s : ordered->GetStrokes())
            colours.push_back(s->GetLineStyle().GetColorID().GetValue());
        // With the rule the short stroke's 3 turns into t's 9 and both 9s come before the arms.
        // Without it the strokes keep their colours and the order in which they were inserted.
        const std::vector<std::int64_t> expected =
            r.ruled ? std::vector<std::int64_t>{9, 9, 11, 12} : std::vector<std::int64_t>{11, 12, 9, 3};
        EXPECT_EQ(colours, expected) << r.name;
    }
}

TEST(GR_CenterLineExtractor, a_debug_layer_gets_the_outline_and_the_triangle_of_each_junction_left)
{
    struct Row
    {
        const char* name;
        bool t;
        bool outline;
        std::size_t triangles;
    };
    const Row rows[] = {
        {"a bar has no junction", false, false, 0},
        {"a T has one", true, false, 1},
        {"the outline strokes are copied first", true, true, 1},
    };
    for (Row const& r : rows) {
        AccessFixture f;
        std::vector<GR_Point2d> shape =
            r.t ? Sampled({{0, 40}, {45, 40}, {45, 0}, {55, 0}, {55, 40}, {100, 40}, {100, 50}, {0, 50}}, 5)
                : Bar(100, 10, 5);
        GR_Layer* colour = f.LayerWith({ClosedRegion(shape, 4)});
        // Without an outline the extraction gets a null pointer, and the check on the copies below
        // must not touch it.
        GR_Layer* outline =
            r.outline ? f.LayerWith({ClosedRegion({{-10, -10}, {110, -10}, {110, 60}, {-10, 60}}, 6)}) : nullptr;
        GR_Layer* debug = f.NewLayer();
        GR_LineStyle style{GR_LineStyle::eThick, CM_ColorId_t(3), 1.0f, true};
        GR_CenterLineExtractor e;
        f.access.BeginOperations(1);
        e.ExtractCenterLine(outline, colour, nullptr, style, f.access, 2.0, 0, debug);
        f.access.EndOperations(true);

        std::size_t triangles = 0, copies = 0;
        for (GR_VectorStroke const* s : debug->GetStrokes()) {
            std::vector<GR_Point2d> nodes = NodesOf(s);
            // Both kinds of stroke land in the one debug layer and are told apart by line type:
            // coloured ones are the triangles, the rest are copies of the outline.
            if (s->GetLineStyle().GetLineType() == GR_LineStyle::eColored) {
                ++triangles;
                EXPECT_EQ(nodes.front(), nodes.back()) << r.name;
                for (GR_Point2d p : nodes)
                    EXPECT_TRUE(p.x > 30 && p.x < 70 && p.y > 30 && p.y <= 50) << r.name << ": " << p.x << ", " << p.y;
            } else {
                ++copies;
            }
        }
        EXPECT_EQ(triangles, r.triangles) << r.name;
        EXPECT_EQ(copies, r.outline ? outline->GetStrokeCount() : 0u) << r.name;
    }
}

namespace {
// The nodes of each stroke of the layer, a stroke a line, the lines sorted.
std::string SortedNodes(GR_Layer const* layer)
{
    std::vector<std::string> strokes;
    for (GR_VectorStroke const* s : layer->GetStrokes()) {
        std::ostringstream line;
        // Seventeen digits are enough to tell any two doubles apart, so equal text means equal
        // coordinates, not just close ones.
        line.precision(17);
        for (GR_Point2d p : NodesOf(s))
            line << " (" << p.x << ", " << p.y << ")";
        strokes.push_back(line.str());
    }
    // Makes the text independent of the order of the strokes in the layer. The direction of a
    // stroke still counts.
    std::sort(strokes.begin(), strokes.end());
    std::string out;
    for (std::string const& line : strokes)
        out += line + "\n";
    return out;
}
} // namespace

// The regions are worked one after the other, each in batches that split
// the strokes its lines meet, and with them the strokes of the same path in
// the colour layer: the island's boundary, cut by the ring's lines before
// the island's turn comes, must give the island the lines it gets alone.
TEST(GR_CenterLineExtractor, a_painted_island_gets_the_same_lines_inside_a_painted_ring_as_alone)
{
    const GR_StrokeData island = ClosedRegion(Sampled({{30, 30}, {70, 30}, {70, 70}, {30, 70}}, 5), 5);
    const GR_StrokeData ring = ClosedRegion(Sampled({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 5), 4);
    std::string alone;
    // The run without the ring has to come first, because it fills the text that the second run is
    // compared with.
    for (bool withRing : {false, true}) {
        AccessFixture f;
        std::vector<GR_StrokeData> shapes{island};
        if (withRing)
            shapes.push_back(ring);
        // The outline layer holds the same strokes, as the command makes it.
        GR_Layer* colour = f.LayerWith(shapes);
        GR_Layer* outline = f.LayerWith(shapes);
        ASSERT_EQ(ColourAt(colour, {50, 50}), 5);
        std::vector<GR_Layer*> made = ExtractIn(f, outline, colour, 0);
        // The outline layer lies above the colour layer and is counted too: one plus one region
        // alone, one plus two with the ring.
        ASSERT_EQ(made.size(), withRing ? 3u : 2u) << "the outline layer and a layer of lines per region";
        // The island comes after the ring around it.
        GR_Layer const* lines = made.back();
        if (!withRing) {
            // Two empty results would compare equal, so the run alone must really produce lines,
            // and they must lie inside the island.
            ASSERT_GT(lines->GetStrokeCount(), 0u);
            for (GR_VectorStroke const* s : lines->GetStrokes())
                for (GR_Point2d p : NodesOf(s))
                    EXPECT_TRUE(p.x > 30 && p.x < 70 && p.y > 30 && p.y < 70) << p.x << ", " << p.y;
            alone = SortedNodes(lines);
        } else {
            EXPECT_EQ(SortedNodes(lines), alone);
        }
    }
}
