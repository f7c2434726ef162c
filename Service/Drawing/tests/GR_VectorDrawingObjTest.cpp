/*
 * Checks GR_VectorDrawingObj in memory: its layer and text trees addressed by position, the
 * registry through which strokes of equal geometry share one snapped path, and the queries for
 * regions, boxes and colours. A stroke joins the registry of its layer's drawing and leaves it by
 * deletion, by Move to another drawing or by TakePath; the entry goes with its last user.
 * Randomised tests make such changes from fixed seeds and compare the registry with the strokes
 * still alive. A stroke erased from its layer belongs to the test, which has to delete it.
 */
#include "DrawingTestSupport.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <vector>

using namespace drawing_test;

namespace {

// Indices run from the root down: {0, 1} is the second child of the root, {0, 0, 1} a node one
// level lower. An empty list gives an empty position.
UT_NodePosition At(std::initializer_list<unsigned> path)
{
    UT_NodePosition p;
    for (unsigned i : path)
        p.Append(i);
    return p;
}

} // namespace

// A new drawing has no root, so the queries must answer with zero, null, an empty box or false
// instead of reaching through it.
TEST(GR_VectorDrawingObj, without_a_layer_tree_answers_nothing)
{
    GR_VectorDrawingObj drawing;
    EXPECT_EQ(drawing.GetLayerCount(), 0u);
    EXPECT_EQ(drawing.GetTextLayerCount(), 0u);
    EXPECT_EQ(drawing.GetLayerAt(0u), nullptr);
    EXPECT_EQ(drawing.GetBottomLayer(), nullptr);
    EXPECT_EQ(drawing.GetTopLayer(), nullptr);
    EXPECT_EQ(drawing.GetNodeAt(At({0, 0})), nullptr);
    EXPECT_TRUE(drawing.GetBox().IsEmpty());
    CGraphicOps ops;
    EXPECT_TRUE(drawing.GetDeviceBBox(ops).IsEmpty());
    EXPECT_EQ(drawing.FindContainingContour(GR_Point2d()), nullptr);
    EXPECT_FALSE(drawing.IsIntersecting(Square(0, 0, 10)));
}

TEST(GR_VectorDrawingObj, inserts_and_erases_nodes_by_position)
{
    GR_VectorDrawingObj drawing;
    auto* bottom = new GR_Layer(&drawing);
    auto* top = new GR_Layer(&drawing);
    // The first insertion also brings the root into being. An inserted node belongs to the
    // drawing, which is why the test deletes neither node nor layer.
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 0}), *new GR_LayerNode(bottom)));
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 1}), *new GR_LayerNode(top)));
    EXPECT_EQ(drawing.GetLayerCount(), 2u);
    EXPECT_EQ(drawing.GetBottomLayer(), bottom);
    EXPECT_EQ(drawing.GetTopLayer(), top);
    EXPECT_EQ(drawing.GetLayerAt(1u), top);
    EXPECT_EQ(drawing.GetLayerAt(At({0, 1})), top);
    EXPECT_EQ(bottom->GetLayerNode()->GetNextLayerNode()->GetLayer(), top);

    // The spare node lives on the stack, so a refused insertion must not take it over. The
    // unchanged stamp and the null parent show that the refused calls left no trace.
    const GR_DrawingObjModif before = drawing.GetModificationStamp();
    GR_LayerNode spare(nullptr);
    // Children are numbered without gaps: the root has 0 and 1, so 2 would be the next free place
    // and 3 is refused.
    EXPECT_FALSE(drawing.InsertNodeAt(At({0, 3}), spare)) << "no child 2 to follow";
    EXPECT_FALSE(drawing.InsertNodeAt(UT_NodePosition(), spare)) << "an empty position";
    EXPECT_FALSE(drawing.InsertNodeAt(At({0, 0, 1}), spare)) << "below a missing node";
    EXPECT_FALSE(drawing.InsertTextNodeAt(At({0, 1}), spare)) << "no text root yet";
    EXPECT_EQ(drawing.GetModificationStamp(), before);
    EXPECT_EQ(spare.GetParent(), nullptr);

    EXPECT_FALSE(drawing.Erase(static_cast<UT_Node*>(nullptr)));
    EXPECT_FALSE(drawing.Erase(&spare)) << "not a node of this drawing";

    EXPECT_TRUE(drawing.Erase(top->GetLayerNode()));
    EXPECT_EQ(drawing.GetLayerCount(), 1u);
    // Removing the last layer removes the root as well, so the insertion that follows has to build
    // a new one.
    EXPECT_TRUE(drawing.Erase(bottom->GetLayerNode()));
    EXPECT_EQ(drawing.GetRootnode(), nullptr) << "the emptied root goes too";
    ASSERT_TRUE(drawing.InsertNodeAt(At({0, 0}), *new GR_LayerNode(new GR_Layer(&drawing))));
    EXPECT_NE(drawing.GetRootnode(), nullptr);
}

TEST(GR_VectorDrawingObj, strokes_of_equal_snapped_geometry_share_one_path)
{
    OneLayer one;
    GR_VectorStroke* a = one.Add(Polyline({{0.0001, 0}, {10, 10}}));
    GR_VectorStroke* b = one.Add(Polyline({{0.0004, 0}, {10, 10}}));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(&a->GetPath(), &b->GetPath()) << "both round to x = 0";
    EXPECT_EQ(a->GetPath().GetPoint(0), GR_Point2d(0, 0));
    EXPECT_EQ(one.drawing.GetSharedPathCount(), 1u);
    GR_VectorStroke* c = one.Add(Polyline({{0.0006, 0}, {10, 10}}));
    EXPECT_NE(&c->GetPath(), &a->GetPath()) << "0.0006 rounds to 1/1024";
    EXPECT_EQ(c->GetPath().GetPoint(0).x, 1.0 / 1024);
    EXPECT_EQ(one.drawing.GetSharedPathCount(), 2u);

    // A copied stroke uses the same entry without standing in a layer, but gets an id of its own.
    GR_VectorStroke copy(*a);
    EXPECT_EQ(&copy.GetPath(), &a->GetPath());
    EXPECT_NE(copy.GetUniqueID(), a->GetUniqueID());

    // Erase only takes the stroke out of the layer. Its use of the path ends with the delete.
    one.layer->Erase(a);
    delete a;
    EXPECT_EQ(one.drawing.GetSharedPathCount(), 2u) << "b and the copy still use it";
    one.layer->Erase(b);
    delete b;
    // One entry is still held by the copy, the other by the stroke at 1/1024.
    EXPECT_EQ(one.drawing.GetSharedPathCount(), 2u);
}

// SnappedPath gets each path once as an lvalue and once as a temporary, so the copying and the
// consuming way can be compared in points, knot indices and degree.
TEST(GR_VectorDrawingObj, a_stroke_taking_its_datas_path_snaps_and_shares_it_as_a_copying_one_does)
{
    GR_BezierPath2d cubics;
    for (int i = 0; i < 3; ++i)
        cubics.Append(GR_Bezier2d(GR_Point2d(i * 3.0001, 0), GR_Point2d(i * 3 + 1, 2.0004), GR_Point2d(i * 3 + 2, -2),
                                  GR_Point2d(i * 3 + 3, 0.0006)));
    // The same cubics after compaction, so that both storage forms of a path are tried.
    GR_BezierPath2d fixed = cubics;
    fixed.OptimizeMemory();
    for (const GR_BezierPath2d& path : {cubics, fixed, GR_BezierPath2d(Polyline({{0.0004, 0}, {10, 10}}))}) {
        const GR_BezierPath2d copied = GR_VectorDrawingObj::SnappedPath(path);
        const GR_BezierPath2d taken = GR_VectorDrawingObj::SnappedPath(GR_BezierPath2d(path));
        EXPECT_EQ(taken.GetPoints(), copied.GetPoints());
        EXPECT_EQ(taken.GetKnotIndices(), copied.GetKnotIndices());
        EXPECT_EQ(taken.GetFixedDegree(), copied.GetFixedDegree());

        OneLayer one;
        GR_StrokeData data;
        data.GetPath() = path;
        // The copying stroke has to be built first, as the second one moves from the data. Neither
        // is inserted into the layer, so deleting both is up to the test and must empty the
        // registry.
        auto* a = new GR_VectorStroke(data, one.layer);
        auto* b = new GR_VectorStroke(std::move(data), one.layer);
        EXPECT_EQ(&a->GetPath(), &b->GetPath());
        EXPECT_EQ(one.drawing.GetSharedPathCount(), 1u);
        EXPECT_EQ(b->GetPath().GetPoints(), copied.GetPoints());
        delete a;
        delete b;
        EXPECT_EQ(one.drawing.GetSharedPathCount(), 0u);
    }
}

TEST(GR_VectorDrawingObj, the_registry_keeps_one_ordered_entry_per_geometry_in_use_however_strokes_leave)
{
    // Strokes over a few shared geometries leave in a random order, by
    // deletion or by giving their path up; after each the registry holds,
    // in geometry order, exactly the geometries still used.
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        OneLayer one;
        std::vector<GR_VectorStroke*> live;
        for (int i = 0; i < 40; ++i) {
            // Nine geometries serve 40 strokes, so at least one is shared by five or more. For k =
            // 5 the line runs from (2, 1) to (15, 4).
            const int k = int(rng() % 9);
            live.push_back(one.Add(Polyline({{double(k % 3), double(k / 3)}, {10.0 + k, 4.0}})));
        }
        while (!live.empty()) {
            const std::size_t pick = rng() % live.size();
            GR_VectorStroke* s = live[pick];
            live.erase(live.begin() + std::ptrdiff_t(pick));
            one.layer->Erase(s);
            // On an odd draw the stroke gives its path up first, so the delete below also meets
            // strokes that no longer have one.
            if (rng() % 2) {
                const GR_BezierPath2d path = one.drawing.TakePath(s);
                ASSERT_EQ(path.GetPointCount(), 2u);
            }
            delete s;

            std::vector<GR_BezierPath2d const*> entries;
            one.drawing.ForEachSharedPath([&](GR_BezierPath2d const& path, GR_StrokeSet const& strokes) {
                EXPECT_FALSE(strokes.empty());
                entries.push_back(&path);
            });
            // Strictly less between neighbours shows the order and rules out a geometry listed
            // twice.
            for (std::size_t e = 1; e < entries.size(); ++e)
                ASSERT_TRUE(GR_BezierPath2d::BezierPath2dLessXY()(*entries[e - 1], *entries[e])) << "round " << round;
            // Gathered from the strokes themselves and compared by address, so an entry kept too
            // long fails the test just as one dropped too early does.
            std::set<GR_BezierPath2d const*> used;
            for (GR_VectorStroke* other : live)
                if (other->GetSharedPath())
                    used.insert(&other->GetPath());
            ASSERT_EQ(std::set<GR_BezierPath2d const*>(entries.begin(), entries.end()), used) << "round " << round;
        }
        EXPECT_EQ(one.drawing.GetSharedPathCount(), 0u);
    }
}

TEST(GR_VectorDrawingObj, the_registry_orders_entries_as_their_paths_compare)
{
    // Paths that tie on their counts and first point, or differ only there,
    // including -0, NaN and the empty path: entries and paths compare in
    // every pairing exactly as the paths themselves do.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Six values make ties frequent. The two zeros compare equal although their bits differ, and
    // NaN is neither less than nor equal to anything, so a comparison by bytes would give itself
    // away.
    const std::vector<float> values{-1.0f, -0.0f, 0.0f, 0.5f, 2.0f, nan};
    std::mt19937 rng(4);
    std::vector<GR_BezierPath2d> paths{GR_BezierPath2d()};
    for (int i = 0; i < 300; ++i) {
        GR_BezierPath2d path;
        const int segments = 1 + int(rng() % 3);
        // The compiler may evaluate the arguments of one constructor call in either order, so a
        // seed can give other paths elsewhere. The check does not depend on which paths arise.
        auto pick = [&] { return values[rng() % values.size()]; };
        GR_Point2d from(pick(), pick());
        for (int k = 0; k < segments; ++k) {
            const GR_Point2d to(pick(), pick());
            if (rng() % 2)
                path.Append(GR_Segment2d(from, to));
            else
                path.Append(GR_Bezier2d(from, GR_Point2d(pick(), pick()), GR_Point2d(pick(), pick()), to));
            from = to;
        }
        paths.push_back(path);
    }
    // Built once the paths are complete. The loop below passes addresses of these entries, so the
    // vector must not grow from here on.
    std::vector<GR_SharedPath> entries(paths.begin(), paths.end());
    const GR_BezierPath2d::BezierPath2dLessXY paths_less;
    const GR_SharedPathLess less;
    // Runs through 301 x 301 = 90601 ordered pairs, each path with itself included. The order of
    // the plain paths is the reference, even where NaN makes it odd; entry against entry, path
    // against entry and entry against path must all agree with it.
    for (std::size_t a = 0; a < paths.size(); ++a)
        for (std::size_t b = 0; b < paths.size(); ++b) {
            const bool expected = paths_less(paths[a], paths[b]);
            ASSERT_EQ(less(&entries[a], &entries[b]), expected) << a << ", " << b;
            ASSERT_EQ(less(paths[a], &entries[b]), expected) << a << ", " << b;
            ASSERT_EQ(less(&entries[a], paths[b]), expected) << a << ", " << b;
        }
}

TEST(GR_VectorDrawingObj, a_snapped_path_is_every_point_mapped_to_the_grid_then_straightened_and_compacted)
{
    // Mixed and fixed degrees, points off the grid, and curves whose inner
    // points land on their chord once snapped (they become straight).
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> lattice(-40, 40), count(1, 6), degree(1, 3), off(-3, 3);
    for (int round = 0; round < 500; ++round) {
        // Multiples of 1/8 moved by at most 0.0003, which is under half a grid step (about
        // 0.00049), so snapping leads back to the multiple. For example 0.375 - 0.0003 = 0.3747 is
        // 383.7 steps, rounds to 384 and gives 0.375.
        auto point = [&] { return GR_Point2d(lattice(rng) / 8.0 + off(rng) * 1e-4, lattice(rng) / 8.0 + off(rng) * 1e-4); };
        GR_BezierPath2d path;
        GR_Point2d at = point();
        // Every third round keeps one degree for the whole path; zero means that a degree is drawn
        // for each segment.
        const int fixed = round % 3 == 0 ? degree(rng) : 0;
        for (int i = 0, n = count(rng); i < n; ++i) {
            const GR_Point2d next = point();
            // The middle of two such points is a multiple of 1/16 with the same small error, so it
            // snaps onto the middle of the snapped chord. Odd rounds use it as an inner point,
            // which makes a quadratic straight.
            const GR_Point2d mid = at + (next - at) * 0.5;
            switch (fixed ? fixed : degree(rng)) {
            case 1:
                path.Append(GR_Bezier2d(at, next));
                break;
            case 2:
                path.Append(GR_Bezier2d(at, round % 2 ? mid : point(), next));
                break;
            default:
                path.Append(GR_Bezier2d(at, round % 2 ? mid : point(), point(), next));
            }
            at = next;
        }
        // Lets SnappedPath start from a compacted path as well as from a plain one.
        if (fixed)
            path.OptimizeMemory();
        // The reference takes the steps one at a time. Straightening has to follow the mapping,
        // which is what may put inner points on the chord, and compaction comes last because
        // straightening can change the degrees.
        GR_BezierPath2d mapped = path.Transformed([](GR_Point2d const& p) { return p.Snapped(); });
        mapped.Straighten();
        mapped.OptimizeMemory();
        const GR_BezierPath2d snapped = GR_VectorDrawingObj::SnappedPath(path);
        ASSERT_EQ(snapped.GetPoints(), mapped.GetPoints()) << "round " << round;
        ASSERT_EQ(snapped.GetKnotIndices(), mapped.GetKnotIndices()) << "round " << round;
        ASSERT_EQ(snapped.GetFixedDegree(), mapped.GetFixedDegree()) << "round " << round;
    }
}

TEST(GR_VectorDrawingObj, the_last_stroke_leaving_a_path_deletes_it_and_moves_follow_geometry)
{
    OneLayer one;
    GR_VectorStroke* a = one.Add(Polyline({{0, 0}, {10, 10}}));
    one.layer->Erase(a);
    delete a;
    EXPECT_EQ(one.drawing.GetSharedPathCount(), 0u);

    // The target already has a stroke of the same geometry, so the moved one must adopt that entry
    // rather than add a second. It leaves its layer first, then changes registry, then gets its
    // new layer.
    OneLayer target;
    GR_VectorStroke* moved = one.Add(Polyline({{1, 1}, {5, 5}}));
    target.Add(Polyline({{1, 1}, {5, 5}}));
    one.layer->Erase(moved);
    target.drawing.Move(moved);
    moved->SetTargetLayer(target.layer);
    EXPECT_EQ(one.drawing.GetSharedPathCount(), 0u);
    EXPECT_EQ(target.drawing.GetSharedPathCount(), 1u);
    EXPECT_EQ(&moved->GetPath(), &target.layer->GetStrokes().Front()->GetPath());
    delete moved;
    // The target's own stroke still uses the path.
    EXPECT_EQ(target.drawing.GetSharedPathCount(), 1u);
}

// Entries also leave one registry for another's as strokes move between
// drawings, and copies join them: each registry must still list every
// geometry in use, once and in order.
TEST(GR_VectorDrawingObj, the_registry_lists_each_geometry_in_use_once_in_order_whatever_joins_and_leaves)
{
    OneLayer drawings[2];
    // The strokes registered with each drawing. The test owns them, as none of them stays in a
    // layer.
    std::vector<GR_VectorStroke*> held[2];
    std::mt19937 rng(11);
    // Removes a random stroke from the list and returns it. The list must not be empty, as the
    // remainder would then divide by zero.
    auto pick = [&](std::vector<GR_VectorStroke*>& v) {
        const std::size_t i = rng() % v.size();
        GR_VectorStroke* s = v[i];
        v.erase(v.begin() + std::ptrdiff_t(i));
        return s;
    };
    // Rebuilds the expected set from the held strokes. Sizes are compared first, because turning
    // the list into a set would hide an entry listed twice. A failed ASSERT leaves this lambda
    // only, and the loop over the steps goes on.
    auto check = [&](int d, int step) {
        std::set<GR_BezierPath2d const*> used;
        for (GR_VectorStroke* s : held[d])
            used.insert(&s->GetPath());
        std::vector<GR_BezierPath2d const*> listed;
        drawings[d].drawing.ForEachSharedPath([&](GR_BezierPath2d const& path, GR_StrokeSet const& strokes) {
            EXPECT_FALSE(strokes.empty());
            listed.push_back(&path);
        });
        ASSERT_EQ(listed.size(), used.size()) << "step " << step;
        for (std::size_t i = 1; i < listed.size(); ++i)
            ASSERT_TRUE(GR_BezierPath2d::BezierPath2dLessXY()(*listed[i - 1], *listed[i])) << "step " << step;
        EXPECT_EQ(std::set<GR_BezierPath2d const*>(listed.begin(), listed.end()), used) << "step " << step;
    };
    for (int step = 0; step < 800; ++step) {
        const int d = int(rng() % 2);
        OneLayer& here = drawings[d];
        std::vector<GR_VectorStroke*>& mine = held[d];
        // With nothing held, the other steps would have no stroke to work on, so a new one is
        // made.
        switch (mine.empty() ? 0 : rng() % 5) {
        case 0: {
            // Three by three lattice points: geometries repeat often.
            const unsigned a = rng() % 9, b = (a + 1 + rng() % 8) % 9;
            // The second index is the first plus 1 to 8, modulo 9, so the two ends never coincide:
            // 8 with a draw of 0 gives 0, the line from (2, 2) to (0, 0).
            GR_VectorStroke* s = here.Add(Polyline({{double(a % 3), double(a / 3)}, {double(b % 3), double(b / 3)}}));
            ASSERT_TRUE(s);
            here.layer->Erase(s);
            mine.push_back(s);
            break;
        }
        case 1:
            // The copy joins the entry of the stroke it is made from and counts for the same
            // drawing.
            mine.push_back(new GR_VectorStroke(*mine[rng() % mine.size()]));
            break;
        case 2:
            delete pick(mine);
            break;
        case 3: {
            GR_VectorStroke* s = pick(mine);
            // The registries change first and the layer after them. A move touches both drawings,
            // which is why both are checked after a step.
            drawings[1 - d].drawing.Move(s);
            s->SetTargetLayer(drawings[1 - d].layer);
            held[1 - d].push_back(s);
            break;
        }
        default: {
            GR_VectorStroke* s = pick(mine);
            const GR_BezierPath2d path = here.drawing.TakePath(s);
            EXPECT_GT(path.GetPointCount(), 0u);
            delete s;
            break;
        }
        }
        check(0, step);
        check(1, step);
    }
    // The strokes go while the drawings still exist, so the registries can be seen to end empty.
    for (auto& v : held)
        for (GR_VectorStroke* s : v)
            delete s;
    EXPECT_EQ(drawings[0].drawing.GetSharedPathCount() + drawings[1].drawing.GetSharedPathCount(), 0u);
}

// Both layers hold the same square, painted below and unpainted above. The search meets the
// unpainted region first and has to go on down instead of stopping there.
TEST(GR_VectorDrawingObj, finds_the_painted_region_top_down_looking_through_unpainted_ones)
{
    GR_VectorDrawingObj drawing;
    auto* lower = new GR_Layer(&drawing);
    auto* upper = new GR_Layer(&drawing);
    drawing.InsertNodeAt(At({0, 0}), *new GR_LayerNode(lower));
    drawing.InsertNodeAt(At({0, 1}), *new GR_LayerNode(upper));
    GR_StrokeData painted = Square(0, 0, 100);
    painted.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(8)));
    painted.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(8)));
    GR_StrokeData unpainted = Square(0, 0, 100);
    ASSERT_TRUE(lower->Insert(painted));
    ASSERT_TRUE(upper->Insert(unpainted));
    GR_Contour* found = drawing.FindContainingContour(GR_Point2d(50, 50));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFirstAccess().GetStroke()->GetLayer(), lower);
    EXPECT_TRUE(drawing.IsColorUsed(CM_ColorId_t(8)));
    EXPECT_FALSE(drawing.IsColorUsed(CM_ColorId_t(9)));
    // The triangle crosses no stroke, so lying within a painted region has to count as
    // intersecting.
    EXPECT_TRUE(drawing.IsIntersecting(Polyline({{10, 10}, {20, 20}, {10, 20}, {10, 10}})))
        << "a lasso inside a painted region";
    EXPECT_FALSE(drawing.IsIntersecting(Square(200, 200, 10)));

    std::vector<GR_StrokeData*> all;
    // The strokes come bottom layer first, as new objects that the caller has to delete.
    drawing.GetAllDataStrokes(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0]->GetFirstColor());
    EXPECT_FALSE(all[1]->GetFirstColor());
    EXPECT_TRUE(all[0]->GetPath() == lower->GetStrokes().Front()->GetPath());
    for (GR_StrokeData* d : all)
        delete d;
}

TEST(GR_VectorDrawingObj, counts_text_boxes_in_its_box_and_intersections)
{
    GR_VectorDrawingObj drawing;
    auto* text = new GR_TextLayer;
    text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(100, 0)));
    ASSERT_TRUE(drawing.InsertTextNodeAt(At({0, 0}), *new GR_TextNode(text)));
    EXPECT_EQ(drawing.GetTextLayerCount(), 1u);
    EXPECT_EQ(drawing.GetTextLayerAt(0), text);
    EXPECT_EQ(text->GetTextNode(), drawing.GetBottomTextNode());
    // The box has no width but still counts: shifted by 100 it is the segment at x = 100 from y =
    // 0 to y = 100. The square starting at x = 90 reaches across it, the one from 0 to 30 does
    // not.
    const GR_Box2d box = drawing.GetBox();
    // An empty text: the plain box from (0, 0) to (0, 100).
    EXPECT_EQ(box.m_min, GR_Point2d(100, 0));
    EXPECT_EQ(box.m_max, GR_Point2d(100, 100));
    EXPECT_TRUE(drawing.IsIntersecting(Square(90, -10, 30)));
    EXPECT_FALSE(drawing.IsIntersecting(Square(0, 0, 30)));
}

// A square within a square gives a ring around an island. With nothing painted the sides agree, so
// the test starts out coherent.
TEST(GR_VectorDrawingObj, is_colour_coherent_until_a_side_disagrees_with_its_region)
{
    OneLayer one;
    one.Add(Square(0, 0, 100));
    one.Add(Square(40, 40, 20));
    EXPECT_TRUE(one.drawing.IsColorCoherent());
    // The point lies between the two outlines, so this is the ring and not the inside of the
    // island.
    GR_Contour* region = one.layer->FindContainingContour(GR_Point2d(10, 10));
    ASSERT_NE(region, nullptr);
    const UT_SharedPtr<GR_Color> blue = GR_Color::CreateWith(CM_ColorId_t(2));
    region->SetContourAndChildrenColor(blue);
    EXPECT_TRUE(one.drawing.IsColorCoherent()) << "a painted region with its island's outer side";
    // Clears the ring's own contour alone, while the island's outer side keeps its blue.
    region->SetContourColor(UT_SharedPtr<GR_Color>());
    EXPECT_FALSE(one.drawing.IsColorCoherent()) << "the island's outer side disagrees with its region";
    // Giving the ring its blue back removes the first disagreement, so the last check can fail
    // only through the colour set on its parent.
    region->SetContourColor(blue);
    region->GetParent()->SetContourColor(blue);
    EXPECT_FALSE(one.drawing.IsColorCoherent()) << "an outline at the top level is unpainted";
}
