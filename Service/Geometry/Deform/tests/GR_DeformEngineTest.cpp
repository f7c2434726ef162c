/*
 * Checks the deformation engine from building influence regions to moving points. Most tests give
 * a resting network to init(), ask computePointInfo() which path and frame a resting point is tied
 * to, and pass that answer with a deformed network to computeDeformedPoint(). Others read the
 * region layers, region map and flat ranges kept in the engine's record. init() has to come first,
 * because an engine without a record ties no point.
 */
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/Deform/GR_DeformEngine_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace GR_Deform;

namespace {
// Gives every radius the same value and leaves the kind at its default, which the tests below rely
// on to get a capsule around the bone.
InfluenceInfo Elliptical(double radius, Bone const& resting)
{
    InfluenceInfo info;
    for (double& r : info.m_radii)
        r = radius;
    info.m_restingBone = resting;
    info.m_deformedBone = resting;
    return info;
}

InfluenceInfo OfKind(int32_t kind)
{
    InfluenceInfo info;
    info.m_kind = kind;
    return info;
}

// One horizontal bone per entry, each its own chain, resting and deformed
// alike; the influence's resting bone is the bone in its local frame.
Deformation Horizontal(std::vector<std::pair<Bone, InfluenceInfo>> const& bones)
{
    Deformation d;
    for (auto const& [bone, info] : bones)
        d.addBone(bone, bone, info, true);
    // The networks are read only after finalize(), so it follows the last addBone().
    d.finalize();
    return d;
}

// A bone is a start point and a vector, not two end points: Along(20, 0, 100) runs from x = 20 to
// x = 120.
Bone Along(double x, double y, double length)
{
    return Bone{GR_Point2d(x, y), GR_Vector2d(length, 0)};
}

// Frames at the given x positions on y = 0, all facing +x.
ReferenceFramePath FramesAt(std::initializer_list<double> xs)
{
    ReferenceFramePath p;
    // Each frame holds its position, then the direction along the path (1, 0), then the direction
    // across it (0, 1).
    for (double x : xs)
        p.m_frames.push_back({x, 0, 1, 0, 0, 1});
    return p;
}

double OutlineDistance(GR_Layer const* layer, GR_Point2d p)
{
    // The best value is a squared distance carried from stroke to stroke, so the root is taken
    // once at the end. A layer without strokes answers the root of the starting bound, about
    // 31623.
    double best = 1e9, t = 0;
    for (GR_VectorStroke const* s : layer->GetStrokes())
        s->GetPath().GetClosestPoint(p, best, t);
    return std::sqrt(best);
}
} // namespace

struct DeformEngineFixture : ::testing::Test
{
    // Declared before the engine and so destroyed after it, because init() hands the engine this
    // object's address.
    CGraphicOps ops;
    Engine engine;

    void Init(ReferenceFrameRestingNetwork const& network) { engine.init(network, Settings(4), &ops); }
};

TEST_F(DeformEngineFixture, influences_of_no_kind_leave_every_point_where_it_is)
{
    Deformation d = Horizontal({{Along(0, 0, 100), OfKind(0)}, {Along(0, 50, 100), OfKind(7)}});
    Init(d.m_restingNetwork);
    EXPECT_TRUE(engine.deformersHaveNoInfluence());
    const ModelPointInfo info = engine.computePointInfo(GR_Point2d(20, 3));
    // This is the untied answer: path -1, spacing -10 and the point's own coordinates as offsets.
    // computeDeformedPoint() gives such a point back unchanged.
    EXPECT_EQ(info.m_path, -1);
    EXPECT_EQ(info.m_s, 20);
    EXPECT_EQ(info.m_t, 3);
    EXPECT_EQ(info.m_spacing, -10.0);
    EXPECT_EQ(engine.computeDeformedPoint(GR_Point2d(20, 3), info, d.m_deformedNetwork), GR_Point2d(20, 3));
}

TEST_F(DeformEngineFixture, the_inhibit_flag_ties_nothing)
{
    Deformation d = Horizontal({{Along(0, 0, 100), Elliptical(10, Along(0, 0, 100))}});
    ReferenceFrameRestingNetwork n = d.m_restingNetwork;
    n.m_inhibit = true;
    Init(n);
    // The point lies on the bone's axis, well within the radius of 10, so only the flag can
    // account for the untied answer.
    const ModelPointInfo info = engine.computePointInfo(GR_Point2d(50, 0));
    EXPECT_EQ(info.m_path, -1);
    EXPECT_EQ(info.m_frame, -1);
    EXPECT_EQ(info.m_spacing, -10.0);
}

TEST_F(DeformEngineFixture, an_engine_without_record_answers_nothing)
{
    Deformation d;
    // With no record to compare against, even a default network counts as dirty.
    EXPECT_TRUE(engine.isDirty(d.m_restingNetwork));
    EXPECT_TRUE(engine.deformersHaveNoInfluence());
    EXPECT_EQ(engine.influenceDrawing(true), nullptr);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(1, 2)).m_path, -1);
    Engine copy(engine);
    EXPECT_EQ(copy.record(), nullptr);
}

TEST_F(DeformEngineFixture, an_elliptical_bone_outlines_a_capsule_and_ties_points_inside_it)
{
    // With radius 1 the capsule runs from x = -1 to x = 101 and from y = -1 to y = 1.
    Deformation d = Horizontal({{Along(0, 0, 100), Elliptical(1, Along(0, 0, 100))}});
    Init(d.m_restingNetwork);
    EXPECT_FALSE(engine.isDirty(d.m_restingNetwork));
    EXPECT_FALSE(engine.deformersHaveNoInfluence());
    GR_VectorDrawingObj* regions = engine.influenceDrawing(true);
    ASSERT_NE(regions, nullptr);
    ASSERT_EQ(regions->GetLayerCount(), 1u);
    GR_Layer* layer = regions->GetLayerAt(0u);
    EXPECT_EQ(layer->GetLayerType(), 1000);
    // The map leads from a region's layer type back to the index of its influence; types count up
    // from 1000.
    EXPECT_EQ(engine.record()->m_regionMap.at(GR_Layer::LayerType(1000)), 0);
    std::set<GR_Point2d, GR_Point2d::PointLessXY> knots;
    for (GR_VectorStroke const* s : layer->GetStrokes())
        for (unsigned k = 0; k < s->GetPath().GetKnotCount(); ++k)
            knots.insert(s->GetPath().GetPoint(s->GetPath().GetKnot(k)));
    // The two tips, and the bone's ends and middle on both sides, have to be exact knots of the
    // outline, as the set lookup allows no tolerance.
    for (GR_Point2d p : {GR_Point2d(0, 1), GR_Point2d(50, 1), GR_Point2d(100, 1), GR_Point2d(101, 0),
                         GR_Point2d(100, -1), GR_Point2d(50, -1), GR_Point2d(0, -1), GR_Point2d(-1, 0)})
        EXPECT_EQ(knots.count(p), 1u) << p.x << ", " << p.y;

    // The bone is cut into 128 slabs of 100 / 128 = 0.78125. Since 50 / 0.78125 = 64, the point
    // sits right at the start of slab 64, so its offset along the bone is 0 and only the 0.5
    // across it remains.
    const ModelPointInfo inside = engine.computePointInfo(GR_Point2d(50, 0.5));
    EXPECT_EQ(inside.m_path, 0);
    EXPECT_EQ(inside.m_frame, 64) << "the slab from x = 50 to x = 50.78";
    EXPECT_EQ(inside.m_s, 0);
    EXPECT_EQ(inside.m_t, 0.5);
    EXPECT_EQ(inside.m_spacing, 0.78125);

    const ModelPointInfo outside = engine.computePointInfo(GR_Point2d(50, 5));
    EXPECT_EQ(outside.m_path, -1);
    EXPECT_EQ(engine.computeDeformedPoint(GR_Point2d(50, 5), outside, d.m_deformedNetwork), GR_Point2d(50, 5));
}

TEST_F(DeformEngineFixture, overlapping_regions_go_to_the_later_influence)
{
    InfluenceInfo second = Elliptical(10, Along(0, 0, 100));
    // The resting bone stays in its local frame and the matrix puts it at x = 20. The capsules
    // then cover x from -10 to 110 and from 10 to 130, so x = 50 lies in both and x = 5 only in
    // the first.
    second.m_restingMatrix = VS_Matrix().TranslateMatrix(20, 0, 0);
    Deformation d = Horizontal({{Along(0, 0, 100), Elliptical(10, Along(0, 0, 100))}, {Along(20, 0, 100), second}});
    Init(d.m_restingNetwork);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(50, 2)).m_path, 1);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(5, 2)).m_path, 0);
}

TEST_F(DeformEngineFixture, a_point_before_its_piece_moves_rigidly_with_the_first_frame)
{
    Deformation d;
    // The deformed bone points along +y and is twice as long, so both the turn and the stretch
    // would show in the result.
    d.addBone(Along(0, 0, 100), Bone{GR_Point2d(0, 0), GR_Vector2d(0, 200)}, Elliptical(10, Along(0, 0, 100)),
              false);
    d.finalize();
    Init(d.m_restingNetwork);
    const ModelPointInfo info = engine.computePointInfo(GR_Point2d(-5, 1));
    EXPECT_EQ(info.m_path, 0);
    EXPECT_EQ(info.m_frame, 0);
    // Spacing 0 marks a point outside the slabs, whose offset is not scaled. The -5 along the bone
    // becomes y = -5 and the 1 across it becomes x = -1; scaled by the stretch of 2, y would be
    // -10.
    EXPECT_EQ(info.m_spacing, 0);
    EXPECT_EQ(info.m_s, -5);
    EXPECT_EQ(engine.computeDeformedPoint(GR_Point2d(-5, 1), info, d.m_deformedNetwork), GR_Point2d(-1, -5));
}

TEST_F(DeformEngineFixture, a_stretched_slab_scales_only_the_offset_along_the_bone)
{
    ReferenceFrameRestingNetwork n;
    n.m_paths = {FramesAt({0, 10, 20})};
    n.m_influences = {OfKind(InfluenceInfo::eInfinite)};
    Init(n);
    ReferenceFrameNetwork doubled;
    doubled.m_paths = {FramesAt({0, 20, 40})};
    const ModelPointInfo info = engine.computePointInfo(GR_Point2d(5, 3));
    EXPECT_EQ(info.m_frame, 0);
    EXPECT_EQ(info.m_spacing, 10);
    // The slab grows from 10 to 20, so the offset 5 along it becomes 10 while the 3 across stays.
    // The later point starts from frame 1, now at x = 20, and lands at 20 + 5 * 2 = 30.
    EXPECT_EQ(engine.computeDeformedPoint(GR_Point2d(5, 3), info, doubled), GR_Point2d(10, 3));
    const ModelPointInfo later = engine.computePointInfo(GR_Point2d(15, -2));
    EXPECT_EQ(later.m_frame, 1);
    EXPECT_EQ(engine.computeDeformedPoint(GR_Point2d(15, -2), later, doubled), GR_Point2d(30, -2));
}

TEST_F(DeformEngineFixture, mapped_points_land_on_the_grid_and_never_past_the_deformed_network)
{
    Deformation d;
    d.addBone(Along(0, 0, 100), Bone{GR_Point2d(0.3, 0.1), GR_Vector2d(70.7, 70.7)},
              Elliptical(10, Along(0, 0, 100)), false);
    d.finalize();
    Init(d.m_restingNetwork);
    for (GR_Point2d p : {GR_Point2d(13.3, 2.7), GR_Point2d(77.1, -3.3), GR_Point2d(-4, 0.5)}) {
        const ModelPointInfo info = engine.computePointInfo(p);
        ASSERT_EQ(info.m_path, 0);
        const GR_Point2d q = engine.computeDeformedPoint(p, info, d.m_deformedNetwork);
        // Results are multiples of 1/1024, so scaling by 1024 has to leave whole numbers.
        EXPECT_EQ(q.x * 1024, std::floor(q.x * 1024));
        EXPECT_EQ(q.y * 1024, std::floor(q.y * 1024));
        // The point info may name a path or frame that the deformed network does not have; the
        // point then comes back as it was, without the grid step.
        ReferenceFrameNetwork shorter;
        EXPECT_EQ(engine.computeDeformedPoint(p, info, shorter), p) << "no such path";
        shorter.m_paths = {FramesAt({0})};
        // The point at x = -4 is tied to frame 0, which the one-frame network does have, so it is
        // left out here.
        if (info.m_frame > 0) {
            EXPECT_EQ(engine.computeDeformedPoint(p, info, shorter), p) << "no such frame";
        }
    }
}

TEST_F(DeformEngineFixture, near_an_outline_a_point_is_taken_only_inside_its_layer_box)
{
    Deformation d = Horizontal({{Along(0, 0, 100), Elliptical(10, Along(0, 0, 100))}});
    Init(d.m_restingNetwork);
    GR_Layer const* layer = engine.influenceDrawing(true)->GetLayerAt(0u);
    // Out from the rounded end along the diagonal, at a chosen distance from
    // the outline.
    auto at = [&](double distance) {
        // Bisection along the diagonal: lo stays on the near side and hi beyond it. The
        // containment test is needed because the distance has no sign: the start at r = 0 is about
        // 10 from the outline too, but inside. Sixty halvings of 20 use up the precision of a
        // double.
        double lo = 0, hi = 20;
        for (int i = 0; i < 60; ++i) {
            const double r = (lo + hi) / 2;
            const GR_Point2d p(100 + r * std::sqrt(0.5), r * std::sqrt(0.5));
            (layer->FindContainingContour(p) || OutlineDistance(layer, p) < distance ? lo : hi) = r;
        }
        return GR_Point2d(100 + lo * std::sqrt(0.5), lo * std::sqrt(0.5));
    };
    const GR_Point2d near = at(1.3), far = at(1.5);
    // The far point has to be inside the box, so that its rejection can only come from its
    // distance. The last check is the reverse case: (50, 10.5) is just 0.5 from the outline but
    // above the box, which ends at y = 10.
    ASSERT_TRUE(layer->GetBox().IsContaining(far));
    EXPECT_EQ(engine.computePointInfo(near).m_path, 0);
    EXPECT_EQ(engine.computePointInfo(far).m_path, -1);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(50, 10.5)).m_path, -1) << "outside the box";
}

TEST_F(DeformEngineFixture, regions_not_built_still_use_up_their_ids)
{
    struct Row
    {
        const char* name;
        bool singular;
        bool oneFrame;
        bool zeroBone;
        std::vector<int> types;
    };
    const Row rows[] = {
        {"singular network matrix", true, false, false, {}},
        {"first piece of one frame", false, true, false, {1001}},
        {"first bone of zero length", false, false, true, {1001}},
    };
    for (Row const& r : rows) {
        Deformation d = Horizontal({{Along(0, 0, 100), Elliptical(5, r.zeroBone ? Along(0, 0, 0) : Along(0, 0, 100))},
                                    {Along(0, 40, 100), Elliptical(5, Along(0, 0, 100))}});
        ReferenceFrameRestingNetwork n = d.m_restingNetwork;
        if (r.singular) {
            // Zero x and y scales make the matrix singular. The identity flag is cleared too, or
            // the matrix would still be marked as the identity.
            n.m_matrix.m[0] = n.m_matrix.m[5] = 0;
            n.m_matrix.identity = false;
        }
        // One frame alone bounds no slab, so the first region has no length to cover.
        if (r.oneFrame)
            n.m_paths[0].m_frames.resize(1);
        Engine e;
        e.init(n, Settings(4), &ops);
        GR_VectorDrawingObj* regions = e.influenceDrawing(true);
        std::vector<int> types;
        for (unsigned i = 0; i < regions->GetLayerCount(); ++i)
            types.push_back(regions->GetLayerAt(i)->GetLayerType());
        // The second region keeps type 1001 even when it is the only layer, so a type follows the
        // influence's index and not the number of layers built. The map lists both influences in
        // every row.
        EXPECT_EQ(types, r.types) << r.name;
        EXPECT_EQ(e.record()->m_regionMap.size(), 2u) << r.name;
        EXPECT_EQ(e.record()->m_regionMap.at(GR_Layer::LayerType(1001)), 1) << r.name;
    }
}

TEST_F(DeformEngineFixture, a_straight_infinite_piece_is_one_flat_range_searched_by_bisection)
{
    // A length of 128 gives 129 frames spaced 1 apart, so the expected frame is simply x rounded
    // down.
    Deformation d = Horizontal({{Along(0, 0, 128), OfKind(InfluenceInfo::eInfinite)}});
    Init(d.m_restingNetwork);
    EXPECT_FALSE(engine.deformersHaveNoInfluence());
    ASSERT_EQ(engine.record()->m_flatRanges.size(), 1u);
    Engine::Impl::FlatRange const& range = engine.record()->m_flatRanges[0];
    EXPECT_EQ(range.m_count, 129);
    EXPECT_TRUE(range.m_startsAtPathStart);
    EXPECT_TRUE(range.m_endsAtPathEnd);
    struct Row
    {
        GR_Point2d p;
        int frame;
        double spacing;
    };
    // The distance across the bone does not matter for an infinite influence, as y = 500 shows.
    // Points before the first frame or past the last one, at x = -20 and x = 300, take the end
    // frame with spacing 0.
    const Row rows[] = {{{37.5, 500}, 37, 1}, {{0.5, -3}, 0, 1}, {{-20, 0}, 0, 0}, {{127.5, 0}, 127, 1},
                        {{300, 1}, 128, 0}};
    for (Row const& r : rows) {
        const ModelPointInfo info = engine.computePointInfo(r.p);
        EXPECT_EQ(info.m_path, 0) << r.p.x;
        EXPECT_EQ(info.m_frame, r.frame) << r.p.x;
        EXPECT_EQ(info.m_spacing, r.spacing) << r.p.x;
    }
}

TEST_F(DeformEngineFixture, a_copied_engine_owns_a_copy_of_the_regions)
{
    Deformation d = Horizontal({{Along(0, 0, 100), Elliptical(3, Along(0, 0, 100))}});
    Init(d.m_restingNetwork);
    ASSERT_EQ(engine.influenceDrawing(true)->GetLayerCount(), 1u);
    // Built empty and then assigned, so this covers assignment, while the copy constructor is used
    // in the test without a record.
    Engine copy;
    copy = engine;
    ASSERT_NE(copy.record(), nullptr);
    // Different addresses show that the drawing itself was duplicated and is not shared between
    // the two engines.
    EXPECT_NE(copy.record()->m_influenceDrawing.get(), engine.record()->m_influenceDrawing.get());
    EXPECT_EQ(copy.record()->m_influenceDrawing->GetLayerCount(), 1u);
    EXPECT_EQ(copy.computePointInfo(GR_Point2d(50, 1)).m_path, 0);
}
