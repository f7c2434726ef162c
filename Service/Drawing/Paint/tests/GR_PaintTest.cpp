/*
 * Exercises GR_Paint by painting small vector drawings and probing which points end up coloured. A
 * test builds a PaintDrawing, adds layers of strokes made by Stroke or Box, constructs a GR_Paint
 * on the drawing's access object and then calls Paint with a click point or one of the lower steps
 * directly. Paint returns the contour it filled, or null, and Painted reads the result back from
 * the layer. Since Paint changes the drawing, tests that call it repeatedly take a fresh
 * PaintDrawing or erase the painted layer before the next click.
 */
#include "Service/Drawing/Paint/GR_Paint.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <random>

namespace {

using Intersection = GR_Segment2d::Intersection;

// Joins consecutive points with straight segments, so n points give n - 1 segments and a single
// point gives none. The shape is closed only when the caller repeats the first point at the end.
GR_StrokeData Stroke(std::initializer_list<GR_Point2d> points)
{
    GR_StrokeData d;
    // Points into the initializer list, which outlives the loop, so no point has to be copied;
    // null marks the first pass, when there is nothing to join yet.
    const GR_Point2d* prev = nullptr;
    for (GR_Point2d const& p : points) {
        if (prev)
            d.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.0f, true));
    return d;
}

// Runs counterclockwise with y pointing up and repeats the first corner, which makes it one closed
// stroke of four segments.
GR_StrokeData Box(double x0, double y0, double x1, double y1)
{
    return Stroke({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// Same joining as Stroke, but yields a bare path without line style for the tests that feed the
// geometry steps directly.
GR_BezierPath2d Polyline(std::initializer_list<GR_Point2d> points)
{
    GR_BezierPath2d path;
    const GR_Point2d* prev = nullptr;
    for (GR_Point2d const& p : points) {
        if (prev)
            path.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    return path;
}

// A drawing with everything GR_Paint needs to work on it. The member order matters: access takes
// the address of ops, so ops must be declared first, and on destruction access goes before the
// drawing and ops it refers to.
struct PaintDrawing
{
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{&ops};
    PaintDrawing() { access.SetCurrentDrawing(&drawing); }
    // Puts the strokes on one new ordinary layer. A later call lands above an earlier one, which
    // the target test relies on when it counts layers from the bottom.
    GR_Layer* Add(std::vector<GR_StrokeData> strokes)
    {
        std::vector<GR_StrokeData*> data;
        // The layer is given heap copies, so the caller's strokes stay its own and can be reused.
        for (auto& s : strokes)
            data.push_back(new GR_StrokeData(s));
        return access.CreateLayerAbove(data, GR_Layer::eOrdinary, nullptr);
    }
    // Walks the node list from the bottom layer upwards; a drawing without layers gives 0. It
    // looks at the drawing itself and so catches a gap layer that GR_Paint has dropped from its
    // own set.
    unsigned GapLayerCount() const
    {
        unsigned n = 0;
        for (GR_LayerNode const* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            n += node->GetLayer()->GetLayerType() == GR_Layer::eCloseGap ? 1u : 0u;
        return n;
    }
};

// Whether the point lies in the painted region of the layer.
bool Painted(GR_Layer const* layer, GR_Point2d p)
{
    // A null layer and a point outside every contour both read as unpainted.
    GR_Contour const* c = layer ? layer->FindContainingContour(p) : nullptr;
    if (!c)
        return false;
    // A contour with no inside colour, or with another colour id, counts as unpainted too. A hole
    // therefore reads false whether the lookup finds no contour there or an uncoloured one.
    UT_SharedPtr<GR_Color> colour = c->GetInsideColor();
    return colour && colour->GetColorID() == CM_ColorId_t(-1);
}

} // namespace

TEST(GR_Paint, fills_the_region_around_the_point)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<GR_StrokeData>> layers;
        GR_Point2d click;
        // Largest gap that may be bridged; 0.0 turns gap closing off.
        double epsilon;
        bool found;
        std::vector<GR_Point2d> inside, outside;
    };
    // The two gap cases differ only in how far the ends are apart. From (0.5, 0) to (0, 0.5) is
    // about 0.71, within the distance of 2, while (3, 0) to (0, 3) is about 4.24 and stays open.
    // In the crossing case the strokes overshoot the square from 2 to 10, and the probes at x = 1
    // and x = 11 check that the overhanging ends do not widen the region.
    const Case cases[] = {
        {"closed shape of one stroke", {{Box(0, 0, 10, 10)}}, {5, 5}, 0.0, true, {{1, 1}, {9, 9}}, {{11, 5}}},
        {"square of four strokes",
         {{Stroke({{0, 0}, {10, 0}}), Stroke({{10, 0}, {10, 10}}), Stroke({{10, 10}, {0, 10}}),
           Stroke({{0, 10}, {0, 0}})}},
         {3, 7}, 0.0, true, {{5, 5}}, {{-1, 5}}},
        {"island becomes a hole", {{Box(0, 0, 100, 100), Box(40, 40, 60, 60)}}, {20, 20}, 0.0, true,
         {{20, 20}, {70, 50}}, {{50, 50}}},
        {"crossing strokes bound the region", {{Stroke({{0, 2}, {12, 2}}), Stroke({{2, 0}, {2, 12}}),
          Stroke({{0, 10}, {12, 10}}), Stroke({{10, 0}, {10, 12}})}},
         {6, 6}, 0.0, true, {{3, 3}, {9, 9}}, {{1, 6}, {11, 6}}},
        {"outside every region", {{Box(0, 0, 10, 10)}}, {20, 5}, 0.0, false, {}, {}},
        {"open shape", {{Stroke({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}}, {5, 5}, 0.0, false, {}, {}},
        {"gap closed within the distance", {{Stroke({{0.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.5}})}}, {5, 5}, 2.0,
         true, {{5, 5}}, {{12, 5}}},
        {"gap wider than the distance", {{Stroke({{3, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 3}})}}, {5, 5}, 2.0,
         false, {}, {}},
    };
    for (Case const& c : cases) {
        PaintDrawing d;
        for (auto const& strokes : c.layers)
            d.Add(strokes);
        // Taken before painting, because the check below expects exactly one layer more.
        const unsigned layers = d.drawing.GetLayerCount();
        // The arguments after the access object are the switch for measuring by thickness, the gap
        // distance and the minimum area.
        GR_Paint paint(d.access, false, c.epsilon, 0.0);
        GR_Contour* region = paint.Paint(c.click, nullptr);
        EXPECT_EQ(region != nullptr, c.found) << c.name;
        // Checked before the early continue, so temporary gap layers must be gone after a failed
        // search as well.
        EXPECT_EQ(d.GapLayerCount(), 0u) << c.name << ": no gap stroke is left";
        EXPECT_TRUE(paint.GetGapLayers().empty()) << c.name;
        if (!c.found)
            continue;
        ASSERT_EQ(d.drawing.GetLayerCount(), layers + 1) << c.name;
        // With a null target the paint goes to a new layer underneath the strokes, so the bottom
        // layer is the one to probe.
        GR_Layer const* bottom = d.drawing.GetBottomLayer();
        EXPECT_EQ(bottom->GetLayerType(), GR_Layer::ePaintContours) << c.name << ": a new bottom layer";
        for (GR_Point2d p : c.inside)
            EXPECT_TRUE(Painted(bottom, p)) << c.name << " at " << p.x << "," << p.y;
        for (GR_Point2d p : c.outside)
            EXPECT_FALSE(Painted(bottom, p)) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST(GR_Paint, islands_of_any_layer_become_holes)
{
    struct Case
    {
        const char* name;
        // True puts the island on a second layer above the outer box, false puts both strokes on
        // the same layer.
        bool ownLayer;
        GR_StrokeData island;
        GR_Point2d probe;
    };
    // The squares begin with a horizontal segment and the diamond with a sloped one, so the search
    // for islands starts from both kinds of tangent.
    const Case cases[] = {
        {"square, same layer", false, Box(40, 40, 60, 60), {50, 50}},
        {"square, own layer", true, Box(40, 40, 60, 60), {50, 50}},
        {"diamond", false, Stroke({{50, 40}, {60, 50}, {50, 60}, {40, 50}, {50, 40}}), {50, 50}},
    };
    for (Case const& c : cases) {
        PaintDrawing d;
        if (c.ownLayer) {
            d.Add({Box(0, 0, 100, 100)});
            d.Add({c.island});
        } else {
            d.Add({Box(0, 0, 100, 100), c.island});
        }
        GR_Paint paint(d.access, false, 0.0, 0.0);
        ASSERT_NE(paint.Paint({20, 20}, nullptr), nullptr) << c.name;
        GR_Layer const* bottom = d.drawing.GetBottomLayer();
        EXPECT_TRUE(Painted(bottom, {20, 20})) << c.name;
        // Lies on the far side of the island from the click at (20, 20), which shows that the fill
        // runs around the hole.
        EXPECT_TRUE(Painted(bottom, {80, 50})) << c.name;
        EXPECT_FALSE(Painted(bottom, c.probe)) << c.name;
    }
}

TEST(GR_Paint, layers_below_the_target_never_bound_the_region)
{
    struct Case
    {
        const char* name;
        int target; // index from the bottom; -1 for none
        bool found;
    };
    const Case cases[] = {
        {"no target: every layer counts", -1, true},
        {"target holds the square", 0, true},
        {"square below the target", 1, false},
    };
    for (Case const& c : cases) {
        PaintDrawing d;
        GR_Layer* square = d.Add({Box(0, 0, 10, 10)});
        GR_Layer* upper = d.Add({Stroke({{50, 50}, {60, 50}})});
        // Index 0 is the square, added first, and 1 the layer above it. That upper layer holds a
        // single open line, so with it as target nothing is left to enclose (5, 5).
        GR_Layer* target = c.target < 0 ? nullptr : c.target == 0 ? square : upper;
        GR_Paint paint(d.access, false, 0.0, 0.0);
        GR_Contour* region = paint.Paint({5, 5}, target);
        EXPECT_EQ(region != nullptr, c.found) << c.name;
        if (!region)
            continue;
        // A given target receives the paint itself; a new bottom layer appears only without one.
        GR_Layer const* holder = target ? target : d.drawing.GetBottomLayer();
        EXPECT_TRUE(Painted(holder, {5, 5})) << c.name;
    }
}

TEST(GR_Paint, the_point_is_rounded_to_a_cell_of_two_to_the_minus_eleven)
{
    struct Case
    {
        double in, out;
    };
    // A cell is 1/2048 = 0.00048828125 wide and values go to the nearest multiple. 0.0002 * 2048 =
    // 0.41 falls to 0, while 0.00025 * 2048 = 0.512 goes up to one cell; negative values mirror
    // this. Multiples of 1/2048 are exact in a double, so the results can be compared for
    // equality.
    const Case cases[] = {
        {0.0002, 0.0}, {0.00025, 0.00048828125}, {-0.00025, -0.00048828125}, {-0.0002, 0.0}, {5.0001, 5.0}, {1.0 / 2048.0, 1.0 / 2048.0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(GR_Paint::RoundToPointGrid({c.in, c.in}), GR_Point2d(c.out, c.out)) << c.in;

    // Two clicks in one cell paint alike.
    std::vector<std::size_t> counts;
    // In cells the clicks are (5120.2, 10240.4) and (5120.4, 10239.8). Both round to (5120,
    // 10240), which is (2.5, 5).
    for (GR_Point2d click : {GR_Point2d(2.5001, 5.0002), GR_Point2d(2.5002, 4.9999)}) {
        PaintDrawing d;
        // The line at x = 5 halves the box; the clicks fall in the left half, so (7, 5) must stay
        // unpainted.
        d.Add({Box(0, 0, 10, 10), Stroke({{5, 0}, {5, 10}})});
        GR_Paint paint(d.access, false, 0.0, 0.0);
        ASSERT_NE(paint.Paint(click, nullptr), nullptr);
        EXPECT_EQ(paint.GetPaintPoint(), GR_Point2d(2.5, 5));
        GR_Layer const* bottom = d.drawing.GetBottomLayer();
        EXPECT_TRUE(Painted(bottom, {1, 1}));
        EXPECT_FALSE(Painted(bottom, {7, 5}));
        counts.push_back(bottom->GetStrokeCount());
    }
    EXPECT_EQ(counts[0], counts[1]);
}

TEST(GR_Paint, an_island_ray_runs_axis_parallel_through_the_start_piece)
{
    // The tangent of a straight first segment is the segment itself.
    PaintDrawing d;
    // Above the horizontal start piece the ray turns at x = 15, the middle of the segment. For the
    // sloped piece it runs level with one of the segment's ends: y = 20 when coming from its left,
    // y = 10 from its right.
    GR_Layer* flat = d.Add({Stroke({{10, 10}, {20, 10}})});
    GR_Layer* diagonal = d.Add({Stroke({{10, 10}, {20, 20}})});
    GR_Paint paint(d.access, false, 0.0, 0.0);
    // The ray ends on the box edge, so -2 and 40 reappear as the last coordinate of the expected
    // paths.
    const GR_Box2d box(GR_Point2d(-2, -2), GR_Point2d(40, 40));
    struct Case
    {
        const char* name;
        GR_Layer* layer;
        GR_Point2d p;
        std::vector<GR_Point2d> knots;
    };
    // A point on the line gives no side to start from, so it is first shifted by the segment's
    // left normal. For the diagonal (10, 10) that is (-10, 10), taking (0, 0) to (-10, 10); for
    // the flat one it is (0, 10), taking (0, 10) to (0, 20). From there the path continues as for
    // a point on the left.
    const Case cases[] = {
        {"on the line: moved by the left normal", diagonal, {0, 0}, {{0, 0}, {-10, 10}, {-10, 20}, {40, 20}}},
        {"left of a diagonal", diagonal, {0, 10}, {{0, 10}, {0, 20}, {40, 20}}},
        {"right of a diagonal", diagonal, {30, 5}, {{30, 5}, {30, 10}, {-2, 10}}},
        // Along a horizontal tangent the ray would meet nothing.
        {"above a horizontal start", flat, {0, 15}, {{0, 15}, {15, 15}, {15, -2}}},
        {"below a horizontal start", flat, {30, 5}, {{30, 5}, {15, 5}, {15, 40}}},
        {"on a horizontal line", flat, {0, 10}, {{0, 10}, {0, 20}, {15, 20}, {15, -2}}},
    };
    for (Case const& c : cases) {
        GR_BezierPath2d path;
        paint.GetManhatanBezierPath(c.p, c.layer->GetStrokes().Front(), box, path);
        std::vector<GR_Point2d> knots;
        for (unsigned k = 0; k < path.GetKnotCount(); ++k)
            knots.push_back(path.GetPoint(path.GetKnot(k)));
        EXPECT_EQ(knots, c.knots) << c.name;
    }
}

TEST(GR_Paint, a_gap_is_offered_only_across_the_crossings_its_kind_needs)
{
    struct Case
    {
        const char* name;
        GR_BezierPath2d current;
        std::optional<GR_BezierPath2d> candidate; // none: the gap lies within the current path
        GR_BezierPath2d ray;
        GR_Point2d from, to;
        bool valid;
    };
    // The gap from (10, 0) to (11, 0) starts at the end of line and meets post in its middle, one
    // crossing each. In u the gap from (5, 0) to (5, 5) meets the lower and the upper side, while
    // (5, 0) to (5, 3) stops short of the upper one.
    const GR_BezierPath2d line = Polyline({{0, 5}, {10, 0}});
    const GR_BezierPath2d post = Polyline({{11, -5}, {11, 5}});
    const GR_BezierPath2d u = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    // Between two strokes each path may be met once; the extra piece at x = 10.5 gives the current
    // path a second crossing and rules the gap out. Within one stroke exactly two are needed, so
    // one or three fail. For the ray the parity decides: crossings at 10.2 and 10.4 are accepted,
    // a third at 10.6 is not.
    const Case cases[] = {
        {"two strokes, one crossing each", line, post, {}, {10, 0}, {11, 0}, true},
        {"current path crossed twice", Polyline({{0, 5}, {10, 0}, {10.5, 1}, {10.5, -1}}), post, {}, {10, 0},
         {11, 0}, false},
        {"ray crossed twice", line, post, Polyline({{10.2, -1}, {10.2, 1}, {10.4, 1}, {10.4, -1}}), {10, 0}, {11, 0},
         true},
        {"ray crossed three times", line, post,
         Polyline({{10.2, -1}, {10.2, 1}, {10.4, 1}, {10.4, -1}, {10.6, -1}, {10.6, 1}}), {10, 0}, {11, 0}, false},
        {"one stroke crossed twice", u, std::nullopt, {}, {5, 0}, {5, 5}, true},
        {"one stroke crossed once", u, std::nullopt, {}, {5, 0}, {5, 3}, false},
        {"one stroke crossed three times", Polyline({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}, {0, 5}, {10, 5}}),
         std::nullopt, {}, {5, 0}, {5, 5}, false},
    };
    PaintDrawing d;
    GR_Paint paint(d.access, false, 1.0, 0.0);
    for (Case const& c : cases) {
        GR_Paint::PaintOutline outline;
        outline.m_rayPath = c.ray;
        // Both branches are lvalues of the same type, so this binds without a copy. With no
        // candidate the two keys hold the same address, which marks the gap as lying within one
        // path.
        GR_BezierPath2d const& candidate = c.candidate ? *c.candidate : c.current;
        const GR_Paint::PaintGapTest test(paint, outline, GR_Paint::PathKey{nullptr, &c.current},
                                          GR_Paint::PathKey{nullptr, &candidate});
        Intersection gap;
        gap.m_first.m_point = c.from;
        gap.m_second.m_point = c.to;
        // The distance is kept squared: a gap 5 long is stored as 25.
        gap.m_gapDistance = (c.to - c.from).LengthSq();
        gap.m_gapVector = c.to - c.from;
        EXPECT_EQ(test.IsValid(gap), c.valid) << c.name;
        if (c.valid) {
            // The vector must still run from the first to the second point once the gap has been
            // through IsValid.
            EXPECT_EQ(gap.m_gapVector, gap.m_second.m_point - gap.m_first.m_point) << c.name;
        }
    }
    // A true crossing is always valid.
    GR_Paint::PaintOutline outline;
    const GR_Paint::PaintGapTest test(paint, outline, GR_Paint::PathKey{nullptr, &line},
                                      GR_Paint::PathKey{nullptr, &post});
    // Default constructed, with no gap distance or vector set, which is what makes it a crossing
    // and not a gap.
    Intersection crossing;
    EXPECT_TRUE(test.IsValid(crossing));
}

TEST(GR_Paint, an_outline_is_useful_when_large_and_not_thin)
{
    struct Case
    {
        const char* name;
        GR_BezierPath2d outline;
        double epsilon, minimumArea, distance;
        bool useful;
    };
    // Clockwise outlines enclose positive area.
    const GR_BezierPath2d square = Polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
    // The square has area 100. A distance of 10.1 asks for 102.01 and an epsilon of 7.1 for 2 *
    // 50.41 = 100.82, so both just miss. The thin strip also has area 100, far above what its
    // epsilon of 1 asks for, and fails on its shape alone. Negative area is accepted even against
    // a minimum of 1e9, so the size check does not apply to it.
    const Case cases[] = {
        {"large square", square, 1.0, 0.0, 0.0, true},
        {"just above the threshold", square, 0.0, 99.9, 0.0, true},
        {"below the threshold", square, 0.0, 100.1, 0.0, false},
        {"the distance counts squared", square, 0.0, 0.0, 10.1, false},
        {"epsilon counts twice squared", square, 7.1, 0.0, 0.0, false},
        {"thin", Polyline({{0, 0}, {0, 1}, {100, 1}, {100, 0}, {0, 0}}), 1.0, 0.0, 0.0, false},
        {"negative area", Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 1.0, 1e9, 0.0, true},
    };
    PaintDrawing d;
    for (Case const& c : cases) {
        GR_Paint paint(d.access, false, c.epsilon, c.minimumArea);
        GR_Paint::PaintOutline o;
        o.m_outlinePath = c.outline;
        double area = 0.0;
        EXPECT_EQ(paint.IsOutlineUseful(o, c.distance, area), c.useful) << c.name;
    }
}

TEST(GR_Paint, deleting_no_gap_layer_still_runs_a_batch)
{
    PaintDrawing d;
    // Runs an earlier batch with another value, so that the 1 read at the end cannot be left over
    // from the setup.
    d.access.BeginOperations(5);
    d.access.EndOperations(true);
    GR_Paint paint(d.access, false, 0.0, 0.0);
    paint.DeleteAllGapLayers();
    EXPECT_EQ(d.access.GetFillType(), 1);
    EXPECT_EQ(d.drawing.GetLayerCount(), 0u);
}

TEST(GR_Paint, without_a_gap_distance_the_filter_keeps_the_walked_strokes)
{
    PaintDrawing d;
    GR_Layer* layer = d.Add({Box(0, 0, 10, 10)});
    GR_VectorStroke* s = layer->GetStrokes().Front();
    // Marks an ordinary drawn stroke as a gap stroke, the kind the filter would look at if a
    // distance were set.
    s->SetFlag(GR_VectorStroke::kGapStroke, true);
    GR_Paint paint(d.access, false, 0.0, 0.0);
    GR_Paint::PaintOutline o;
    o.m_walk.push_back({Intersection(), GR_StrokeAccess(s, GR_StrokeAccess::eEnd)});
    o.m_strokes.insert(s);
    paint.FilterGaps(o);
    EXPECT_EQ(o.m_strokes.size(), 1u) << "even a gap stroke stays";
    EXPECT_TRUE(paint.GetGapLayers().empty());
}

TEST(GR_Paint, a_gap_layer_holds_one_marked_stroke_until_deleted)
{
    PaintDrawing d;
    d.Add({Box(0, 0, 10, 10)});
    GR_Paint paint(d.access, false, 1.0, 0.0);
    Intersection gap;
    gap.m_first.m_point = GR_Point2d(20, 0);
    gap.m_second.m_point = GR_Point2d(21, 0);
    // Squared length of the gap from (20, 0) to (21, 0).
    gap.m_gapDistance = 1.0;
    paint.CreateGapLayer(gap);
    ASSERT_EQ(paint.GetGapLayers().size(), 1u);
    GR_Layer* layer = *paint.GetGapLayers().begin();
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eCloseGap);
    EXPECT_EQ(d.drawing.GetTopLayer(), layer);
    ASSERT_EQ(layer->GetStrokeCount(), 1u);
    GR_VectorStroke const* s = layer->GetStrokes().Front();
    EXPECT_TRUE(GR_Paint::IsGapStroke(s));
    EXPECT_EQ(s->GetLineStyle().GetLineType(), GR_LineStyle::eColored);
    // Must empty the set and also take the layer out of the drawing; the one layer counted below
    // is the box.
    paint.DeleteAllGapLayers();
    EXPECT_TRUE(paint.GetGapLayers().empty());
    EXPECT_EQ(d.drawing.GetLayerCount(), 1u);
}

TEST(GR_Paint, random_drawings_paint_the_clicked_region_or_nothing)
{
    // Random straight strokes, some closing distances: a region found
    // always holds the click, and no gap layer stays.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, 100.0);
    int found = 0;
    for (int round = 0; round < 24; ++round) {
        PaintDrawing d;
        std::vector<GR_StrokeData> strokes;
        for (int i = 0; i < 12; ++i)
            strokes.push_back(Stroke({{coord(rng), coord(rng)}, {coord(rng), coord(rng)}}));
        GR_Layer* drawn = d.Add(strokes);
        // Cycles through 0, 2 and 4 while the thickness switch alternates, so 24 rounds meet each
        // of the six pairings four times.
        const double epsilon = double(round % 3) * 2.0;
        for (int click = 0; click < 3; ++click) {
            const GR_Point2d p(coord(rng), coord(rng));
            GR_Paint paint(d.access, round % 2 == 1, epsilon, 1.0);
            // Has to be asked before painting and at the rounded point, since that is the point
            // Paint works with.
            const bool enclosed = drawn->FindContainingContour(GR_Paint::RoundToPointGrid(p)) != nullptr;
            GR_Contour* region = paint.Paint(p, nullptr);
            EXPECT_EQ(d.GapLayerCount(), 0u) << round;
            // With gap closing on, a region may be found that no contour of the strokes encloses,
            // so the two answers are compared only at distance 0.
            if (epsilon == 0.0) {
                EXPECT_EQ(region != nullptr, enclosed) << round << " click " << click;
            }
            if (!region)
                continue;
            ++found;
            GR_Layer* bottom = d.drawing.GetBottomLayer();
            EXPECT_EQ(bottom->GetLayerType(), GR_Layer::ePaintContours) << round;
            EXPECT_TRUE(Painted(bottom, paint.GetPaintPoint())) << round << " click " << click;
            // Takes the paint away again, so that the next click sees the strokes alone.
            d.access.Erase(bottom);
        }
    }
    // Guards against a run in which no click finds a region and the checks above are skipped.
    EXPECT_GT(found, 5);
}

// The ring a brush loop leaves: two outlines about 25 units apart, the
// colour between them. A gap distance wider than the ring still fills the
// hole: the ray's gap segment ends exactly on the stroke it reaches.
TEST(GR_Paint, a_ring_narrower_than_the_gap_distance_still_fills_its_hole)
{
    struct RingStroke
    {
        // Chooses which side of the stroke carries the colour, so that the two outlines colour the
        // band between them.
        bool firstSide;
        std::vector<std::array<double, 8>> cubics;
    };
    // A row holds start, two control points and end as x, y pairs. It starts where the row before
    // ends, and the last row returns to the start of the first, so moving a joint means editing
    // two rows.
    const RingStroke ring[] = {
        {true,
         {{-135.1884765625, 1305.0888671875, -265.4443359375, 1272.3232421875, -398.21875, 1260.4111328125, -525.1552734375, 1210.197265625},
          {-525.1552734375, 1210.197265625, -801.7802734375, 1100.76953125, -1034.1181640625, 873.2236328125, -1171.8505859375, 615.498046875},
          {-1171.8505859375, 615.498046875, -1476.265625, 45.873046875, -1267.6640625, -748.798828125, -714.939453125, -1094.5068359375},
          {-714.939453125, -1094.5068359375, -423.048828125, -1277.0732421875, -39.7763671875, -1326.556640625, 295.7255859375, -1257.6435546875},
          {295.7255859375, -1257.6435546875, 869.99609375, -1139.685546875, 1265.591796875, -641.693359375, 1302.490234375, -75.3935546875},
          {1302.490234375, -75.3935546875, 1306.1455078125, -19.2939453125, 1317.7548828125, 37.126953125, 1312.8896484375, 96.19140625},
          {1312.8896484375, 96.19140625, 1263.251953125, 698.6533203125, 834.1474609375, 1185.685546875, 234.630859375, 1284.94140625},
          {234.630859375, 1284.94140625, 117.99609375, 1304.2509765625, -13.6201171875, 1328.625, -135.1884765625, 1305.0888671875}}},
        {false,
         {{-103.9912109375, 1279.091796875, -235.0400390625, 1240.32421875, -368.302734375, 1244.982421875, -503.70703125, 1184.849609375},
          {-503.70703125, 1184.849609375, -823.8857421875, 1042.6591796875, -1079.40625, 782.1494140625, -1203.0478515625, 454.3115234375},
          {-1203.0478515625, 454.3115234375, -1403.861328125, -78.150390625, -1184.7509765625, -755.96484375, -694.140625, -1068.509765625},
          {-694.140625, -1068.509765625, -412.18359375, -1248.130859375, -43.2138671875, -1295.7119140625, 280.126953125, -1226.4462890625},
          {280.126953125, -1226.4462890625, 661.3427734375, -1144.7822265625, 1080.89453125, -819.8671875, 1197.8486328125, -438.712890625},
          {1197.8486328125, -438.712890625, 1222.44140625, -358.564453125, 1237.26953125, -253.4404296875, 1251.14453125, -169.6357421875},
          {1251.14453125, -169.6357421875, 1273.671875, -33.5673828125, 1288.2119140625, 107.7646484375, 1260.244140625, 246.3291015625},
          {1260.244140625, 246.3291015625, 1243.78125, 327.8896484375, 1209.6669921875, 403.8125, 1178.3505859375, 481.609375},
          {1178.3505859375, 481.609375, 1135.072265625, 589.12109375, 1087.962890625, 698.0517578125, 1013.9140625, 790.3330078125},
          {1013.9140625, 790.3330078125, 717.8798828125, 1159.2548828125, 354.923828125, 1279.091796875, -103.9912109375, 1279.091796875}}},
    };
    // 0 is the plain case; 60 and 100 both exceed the ring's width of about 25.
    for (double epsilon : {0.0, 60.0, 100.0}) {
        PaintDrawing d;
        std::vector<GR_StrokeData> strokes;
        for (RingStroke const& r : ring) {
            GR_StrokeData stroke;
            for (auto const& c : r.cubics)
                stroke.Append(GR_Bezier2d({c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}));
            if (r.firstSide)
                stroke.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(9)));
            else
                stroke.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(9)));
            strokes.push_back(stroke);
        }
        d.Add(strokes);
        GR_Paint paint(d.access, true, epsilon, 100.0);
        EXPECT_NE(paint.Paint(GR_Point2d(0, 7.8), nullptr), nullptr) << "gap distance " << epsilon;
        EXPECT_EQ(d.GapLayerCount(), 0u) << "gap distance " << epsilon;
    }
}

// The ellipse tool's shape: one stroke of four quarter curves that ends where
// it starts. Near that point the stroke runs on into its own start, so the
// sliver between the curve and a chord there is no gap; the same curve left
// open by a few units still closes across its gap.
TEST(GR_Paint, an_ellipse_of_one_stroke_fills_with_gap_closing_on)
{
    // Multiplies the full axis, not the half: 400 * 0.27614 = 110.46 is the usual 0.5523 of the
    // radius 200 for a quarter curve, and 200 * 0.27614 = 55.23 does the same for the height.
    const double k = 0.2761423749154;
    const GR_Point2d T(0, 100), R(200, 0), B(0, -100), L(-200, 0);
    const GR_Vector2d h = (R - L) * k, v = (T - B) * k;
    struct Case
    {
        const char* name;
        GR_Point2d end;
    };
    for (Case const& c : {Case{"closed", T}, Case{"open by 4 units", GR_Point2d(-4, 99.9)}})
        for (double thickness : {1.0, 12.0})
            for (bool useThickness : {false, true})
                for (double epsilon : {0.0, 2.0, 10.0, 40.0}) {
                    // The open curve lacks about 4 units, so distances 0 and 2 cannot close it and
                    // are skipped.
                    if (c.end != T && epsilon < 10.0)
                        continue;
                    SCOPED_TRACE(testing::Message() << c.name << " thickness " << thickness << " by thickness "
                                                    << useThickness << " epsilon " << epsilon);
                    PaintDrawing d;
                    GR_StrokeData s;
                    s.Append(GR_Bezier2d(T, T + h, R + v, R));
                    s.Append(GR_Bezier2d(R, R - v, B + h, B));
                    s.Append(GR_Bezier2d(B, B - h, L - v, L));
                    // The control point moves along with the end, so the curve arrives
                    // horizontally whether or not it closes.
                    s.Append(GR_Bezier2d(L, L + v, c.end - h, c.end));
                    s.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), float(thickness), true));
                    d.Add({s});
                    GR_Paint paint(d.access, useThickness, epsilon, 100.0);
                    // A failed ASSERT leaves the whole test, so the remaining combinations do not
                    // run.
                    ASSERT_NE(paint.Paint(GR_Point2d(3, 4), nullptr), nullptr);
                    GR_Layer const* bottom = d.drawing.GetBottomLayer();
                    for (GR_Point2d p : {GR_Point2d(3, 4), GR_Point2d(190, 0), GR_Point2d(-190, 0), GR_Point2d(0, 95),
                                         GR_Point2d(0, -95)})
                        EXPECT_TRUE(Painted(bottom, p)) << p.x << "," << p.y;
                    EXPECT_FALSE(Painted(bottom, GR_Point2d(0, 110)));
                    EXPECT_EQ(d.GapLayerCount(), 0u);
                }
}
