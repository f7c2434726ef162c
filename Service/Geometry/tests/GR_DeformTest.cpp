/*
 * Exercises bone-driven deformation from single influences up to complete networks. Bones are
 * added as resting and deformed pairs, which build two parallel chains; finalizing splits the
 * chains into pieces, rounds the joints and samples each piece into reference frames. The pairing
 * is the main rule: both sides must end up with matching pieces, even where a gap exists on one
 * side. Further tests cover the different notions of equality (exact, approximate, keyed), the
 * ordering of networks, and moving or copying them through a matrix. The last test covers copying
 * of a triangulation.
 */
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Delaunay.h"

#include <gtest/gtest.h>

#include <cmath>

using GR_Deform::Bone;
using GR_Deform::Deformation;
using GR_Deform::InfluenceInfo;
using GR_Deform::ReferenceFrame;
using GR_Deform::ReferenceFrameNetwork;
using GR_Deform::ReferenceFramePath;
using GR_Deform::ReferenceFrameRestingNetwork;
using GR_Deform::ReferentialAdapter;
using GR_Deform::VectorQuality;

namespace {
// Two frames one unit apart on the x axis. The six numbers of a frame are its origin, its first
// axis and its second axis, here (1, 0) and (0, 1).
ReferenceFramePath FramePath(double x)
{
    ReferenceFramePath p;
    p.m_frames.push_back({x, 0, 1, 0, 0, 1});
    p.m_frames.push_back({x + 1, 0, 1, 0, 0, 1});
    return p;
}

// Paths and influences are parallel lists, so the two paths come with two influences. Tests change
// one detail of a fresh copy to see whether it counts.
ReferenceFrameRestingNetwork Network()
{
    ReferenceFrameRestingNetwork n;
    n.m_paths = {FramePath(0), FramePath(5)};
    n.m_influences = {InfluenceInfo(), InfluenceInfo()};
    return n;
}
} // namespace

TEST(GR_Deform, a_new_influence_is_elliptical_with_unit_radii_and_identity_placements)
{
    InfluenceInfo info;
    EXPECT_EQ(info.m_kind, InfluenceInfo::eElliptical);
    EXPECT_EQ(info.m_regionPath.GetPointCount(), 0u);
    for (double r : info.m_radii)
        EXPECT_EQ(r, 1.0);
    double x = 0, y = 0;
    // An identity placement must return (3, 4) untouched; the exact comparison leaves no room for
    // a scale or shift in the default.
    info.m_restingMatrix.TransformVector2D(3, 4, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(info.m_deformedBone.vector, GR_Vector2d());
}

// The kind is compared first and then selects what else counts: radii for elliptical influences,
// the path for region influences, nothing more for kind 4.
TEST(GR_Deform, influences_compare_by_kind_radii_or_region)
{
    InfluenceInfo a, b;
    b.m_restingBone.origin = GR_Point2d(9, 9);
    EXPECT_TRUE(a.equals(b)) << "bones do not count";
    b.m_radii[7] = 1.5;
    EXPECT_FALSE(a.equals(b));

    InfluenceInfo c, d;
    c.m_kind = d.m_kind = 4;
    d.m_radii[0] = 3;
    EXPECT_TRUE(c.equals(d)) << "other kinds always compare equal";
    d.m_kind = 1;
    EXPECT_FALSE(c.equals(d));

    InfluenceInfo e, f;
    e.m_kind = f.m_kind = InfluenceInfo::eRegionPath;
    e.m_radii[0] = 2;
    EXPECT_TRUE(e.equals(f)) << "region influences ignore the radii";
    f.m_regionPath.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1, 0)));
    EXPECT_FALSE(e.equals(f));
}

TEST(GR_Deform, resting_networks_differ_by_paths_and_influences_only)
{
    ReferenceFrameRestingNetwork a = Network();
    ReferenceFrameRestingNetwork b(a);
    EXPECT_FALSE(a != b);

    // The matrix entry and its identity mark are changed together, so the network really differs
    // in placement while still comparing as equal.
    b.m_inhibit = true;
    b.m_matrix.m[12] = 7;
    b.m_matrix.identity = false;
    EXPECT_FALSE(a != b) << "flag and network matrix take no part";
    EXPECT_TRUE(b.m_inhibit) << "the copy keeps the flag";

    ReferenceFrameRestingNetwork c = a;
    // Each copy below differs from the original in one place: a path field, one frame axis, one
    // radius, or the number of influences. A single difference has to be enough.
    c.m_paths[1].m_second = 1;
    EXPECT_TRUE(a != c);
    ReferenceFrameRestingNetwork d = a;
    d.m_paths[0].m_frames[1].axis2Y = 0.5;
    EXPECT_TRUE(a != d);
    ReferenceFrameRestingNetwork e = a;
    e.m_influences[1].m_radii[2] = 0;
    EXPECT_TRUE(a != e);
    ReferenceFrameRestingNetwork f = a;
    f.m_influences.pop_back();
    EXPECT_TRUE(a != f);
}

namespace {
// A bone is stored as origin and vector, not as two end points; it ends at (x + vx, y + vy).
// Chains continue from that end.
Bone BoneOf(double x, double y, double vx, double vy)
{
    return Bone{GR_Point2d(x, y), GR_Vector2d(vx, vy)};
}

// Flattens a path to its points, control points included, so a whole chain can be compared with a
// literal list. Knots are not part of the result and need their own check.
std::vector<GR_Point2d> PointsOf(GR_BezierPath2d const& path)
{
    std::vector<GR_Point2d> out;
    for (std::size_t i = 0; i < path.GetPointCount(); ++i)
        out.push_back(path.GetPoint(i));
    return out;
}

// The smallest network that holds a frame, so that a comparison result depends on that one frame
// alone.
ReferenceFrameNetwork OneFrameNetwork(ReferenceFrame f)
{
    ReferenceFrameNetwork n;
    n.m_paths.emplace_back();
    n.m_paths[0].m_frames.push_back(f);
    return n;
}

// Scales by two and shifts by (10, 0).
class DoublingAdapter : public ReferentialAdapter
{
public:
    // Both overrides must describe the same mapping, x to 2x + 10 and y to 2y. The matrix ends up
    // in the networks while the chain points are converted, and the two have to agree.
    GR_Matrix2x3 getTransformMatrix() override { return GR_Matrix2x3(2, 0, 0, 2, 10, 0); }
    GR_Point2d convertPoint(GR_Point2d const& p) override { return GR_Point2d(2 * p.x + 10, 2 * p.y); }
};
} // namespace

TEST(GR_Deform, quality_sets_the_step_side_and_the_largest_triangle)
{
    struct Row
    {
        VectorQuality quality;
        double side;
        double area;
    };
    // The area is a fifth of the squared side: 512 * 512 * 0.2 = 52428.8. Zero and below give a
    // practically unlimited step, 1 and 3 share 1024, and from 4 the side halves per level until
    // it stays at 64 from 7 on.
    const Row rows[] = {{-3, 100000000, 2e15}, {0, 100000000, 2e15}, {1, 1024, 209715.2}, {3, 1024, 209715.2},
                        {4, 512, 52428.8},     {5, 256, 13107.2},    {6, 128, 3276.8},     {7, 64, 819.2},
                        {9, 64, 819.2}};
    for (Row const& r : rows) {
        EXPECT_EQ(GR_Deform::Settings::stepSide(r.quality), r.side) << r.quality;
        EXPECT_DOUBLE_EQ(GR_Deform::Settings(r.quality).getDelaunayMaxArea(), r.area) << r.quality;
    }
    GR_Deform::Settings a(4), b(4);
    EXPECT_TRUE(a == b);
    b.m_flag = false;
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(Deformation().m_settings == GR_Deform::Settings(4));
}

TEST(GR_Deform, a_bone_continues_the_chain_below_a_squared_gap_of_one_sixth)
{
    Deformation d;
    EXPECT_TRUE(d.IsRestingConnected(BoneOf(5, 5, 1, 0))) << "no chain yet";
    d.addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 100, 0), InfluenceInfo(), false);
    EXPECT_TRUE(d.IsRestingConnected(BoneOf(100.4, 0, 50, 0))) << "0.16";
    EXPECT_FALSE(d.IsRestingConnected(BoneOf(100, std::sqrt(0.17), 50, 0))) << "0.17";
    EXPECT_TRUE(d.IsDeformedConnected(BoneOf(100, 0.4, 50, 0)));
    EXPECT_FALSE(d.IsDeformedConnected(BoneOf(100.5, 0, 50, 0)));
}

// The joint appears once in each chain, so two bones give three points. The deformed chain has a
// different shape but the same number of points, which lets finalize cut both sides into matching
// pieces.
TEST(GR_Deform, two_connected_bones_give_two_pieces_sharing_their_joint_frame)
{
    Deformation d;
    EXPECT_TRUE(d.empty());
    d.addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 0, 100), InfluenceInfo(), false);
    d.addBone(BoneOf(100, 0, 0, 100), BoneOf(0, 100, -100, 0), InfluenceInfo(), false);
    EXPECT_FALSE(d.empty());
    ASSERT_EQ(d.restingChains().size(), 1u);
    EXPECT_EQ(PointsOf(d.restingChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(PointsOf(d.deformedChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {0, 100}, {-100, 100}}));
    d.finalize();
    ASSERT_EQ(d.m_restingNetwork.m_paths.size(), 2u);
    ASSERT_EQ(d.m_deformedNetwork.m_paths.size(), 2u);
    EXPECT_EQ(d.m_restingNetwork.m_influences.size(), 2u);
    ReferenceFrameNetwork const* networks[] = {&d.m_restingNetwork, &d.m_deformedNetwork};
    for (ReferenceFrameNetwork const* n : networks) {
        // Neighbouring pieces must share this frame exactly, or the deformed shape would tear at
        // the joint.
        EXPECT_EQ(n->m_paths[1].m_frames.front(), n->m_paths[0].m_frames.back());
        EXPECT_EQ(n->m_paths[0].m_value, 1.0);
        EXPECT_EQ(n->m_paths[0].m_first, 0);
    }
    // The rounding takes a quarter of each bone: 25 units.
    ReferenceFrame const& joint = d.m_restingNetwork.m_paths[0].m_frames.back();
    EXPECT_EQ(joint.originX, 75);
    EXPECT_EQ(joint.originY, 0);
}

// A quarter of a 400-unit bone would be 100, so the cap of 50 applies here. The bones are
// collinear, which makes the cut positions easy to read along x.
TEST(GR_Deform, joints_are_rounded_at_most_fifty_units_either_side)
{
    Deformation d;
    d.addBone(BoneOf(0, 0, 400, 0), BoneOf(0, 0, 400, 0), InfluenceInfo(), false);
    d.addBone(BoneOf(400, 0, 400, 0), BoneOf(400, 0, 400, 0), InfluenceInfo(), false);
    std::vector<GR_BezierPath2d> pieces;
    std::vector<InfluenceInfo> influences;
    // Passed by reference and advanced by the split, once per piece here. It tracks the position
    // in the influence list, so it has to start at zero for the first chain.
    std::size_t counter = 0;
    GR_Deform::splitChain(d.restingChains()[0], &d.influences(), counter, pieces, influences);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(counter, 2u);
    EXPECT_EQ(influences.size(), 2u);
    EXPECT_EQ(PointsOf(pieces[0]), (std::vector<GR_Point2d>{{0, 0}, {350, 0}}));
    // The arc belongs to the second piece: it leaves the first bone at 350, bends around the joint
    // at 400 and meets the second bone at 450, from where a line runs to 800.
    EXPECT_EQ(PointsOf(pieces[1]), (std::vector<GR_Point2d>{{350, 0}, {400, 0}, {450, 0}, {800, 0}}));
    EXPECT_EQ(pieces[1].GetKnotCount(), 3u) << "a quadratic arc through the joint, then the bone";
}

TEST(GR_Deform, a_single_bone_is_sampled_without_rounding_into_129_frames)
{
    Deformation d;
    d.addBone(BoneOf(10, 20, 0, 128), BoneOf(0, 0, 256, 0), InfluenceInfo(), false);
    d.finalize();
    ASSERT_EQ(d.m_restingNetwork.m_paths.size(), 1u);
    std::vector<ReferenceFrame> const& frames = d.m_restingNetwork.m_paths[0].m_frames;
    // 128 equal steps have 129 ends, so frames sit at both tips of the bone. With a length of 128
    // the step is exactly one unit, and the origins can be compared without tolerance.
    ASSERT_EQ(frames.size(), 129u);
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(frames[k], (ReferenceFrame{10, 20.0 + double(k), 0, 1, -1, 0})) << k;
    // The deformed bone is twice as long but gets the same parameter steps: frame 64 is halfway
    // along on both sides, here at x = 128. Frames with equal index therefore correspond.
    EXPECT_EQ(d.m_deformedNetwork.m_paths[0].m_frames[64], (ReferenceFrame{128, 0, 1, 0, -0.0, 1}));
}

TEST(GR_Deform, a_gap_on_one_side_is_matched_by_a_proportional_point_on_the_other)
{
    Deformation d;
    d.addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 100, 0), InfluenceInfo(), false);
    // Resting side connected; the deformed bone starts 50 away and is 150 long.
    d.addBone(BoneOf(100, 0, 0, 100), BoneOf(150, 0, 150, 0), InfluenceInfo(), false);
    // The gap takes 50 of the 50 + 150 deformed units, one quarter, so the extra resting point
    // sits a quarter of the way up the 100-unit bone, at (100, 25).
    EXPECT_EQ(PointsOf(d.restingChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {100, 0}, {100, 25}, {100, 100}}));
    EXPECT_EQ(PointsOf(d.deformedChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {100, 0}, {150, 0}, {300, 0}}));

    Deformation e;
    e.addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 100, 0), InfluenceInfo(), false);
    // Deformed side connected; the resting bone starts 100 away and is 300 long.
    e.addBone(BoneOf(200, 0, 300, 0), BoneOf(100, 0, 0, 40), InfluenceInfo(), false);
    EXPECT_EQ(PointsOf(e.restingChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {100, 0}, {200, 0}, {500, 0}}));
    // The same ratio the other way round: 100 of 100 + 300 is a quarter, and a quarter of the
    // 40-unit deformed bone gives (100, 10).
    EXPECT_EQ(PointsOf(e.deformedChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {100, 0}, {100, 10}, {100, 40}}));
}

// Influences are handed out in piece order, not by bone. The piece that bridges the gap uses up
// the second influence, and the third piece is left with kind 0.
TEST(GR_Deform, pieces_past_the_influence_list_get_no_influence)
{
    Deformation d;
    InfluenceInfo first;
    first.m_radii[0] = 3;
    d.addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 100, 0), first, false);
    d.addBone(BoneOf(100, 0, 0, 100), BoneOf(150, 0, 150, 0), InfluenceInfo(), false);
    d.finalize();
    ReferenceFrameRestingNetwork const& n = d.m_restingNetwork;
    ASSERT_EQ(n.m_paths.size(), 3u) << "the extra point makes a third piece";
    ASSERT_EQ(n.m_influences.size(), 3u);
    EXPECT_EQ(n.m_influences[0].m_radii[0], 3);
    EXPECT_EQ(n.m_influences[1].m_kind, InfluenceInfo::eElliptical);
    EXPECT_EQ(n.m_influences[2].m_kind, 0);
}

TEST(GR_Deform, frames_differ_when_their_numbers_move_more_than_one_on_average)
{
    const ReferenceFrame base{10, 10, 1, 0, 0, 1};
    struct Row
    {
        const char* name;
        ReferenceFrame moved;
        bool different;
    };
    // Averaged over the six numbers of a frame, the moves are 0.5, about 0.33 and about 1.17, so
    // the last row alone passes the limit of one.
    const Row rows[] = {
        {"0.5 in every number", {10.5, 10.5, 1.5, 0.5, 0.5, 1.5}, false},
        {"2 in one number", {12, 10, 1, 0, 0, 1}, false},
        {"7 in one number", {10, 17, 1, 0, 0, 1}, true},
    };
    for (Row const& r : rows)
        EXPECT_EQ(OneFrameNetwork(base).isDifferent(OneFrameNetwork(r.moved)), r.different) << r.name;

    // A difference in counts decides at once, even though the added frame equals the existing one.
    ReferenceFrameNetwork two = OneFrameNetwork(base);
    two.m_paths[0].m_frames.push_back(base);
    EXPECT_TRUE(OneFrameNetwork(base).isDifferent(two)) << "frame counts";
    two.m_paths.emplace_back();
    EXPECT_TRUE(OneFrameNetwork(base).isDifferent(two)) << "path counts";

    ReferenceFrameRestingNetwork a = Network(), b = Network();
    EXPECT_FALSE(a.isDifferent(b));
    b.m_influences[0].m_radii[3] = 1.25;
    EXPECT_TRUE(a.isDifferent(b)) << "influences compare exactly";
    // Resting data is compared with a plain network by its frames alone, so the changed radius of
    // b goes unnoticed here.
    ReferenceFrameNetwork plain;
    plain.m_paths = b.m_paths;
    EXPECT_FALSE(b.isDifferent(plain)) << "a plain network has no influences to compare";
}

// Equal contents are not enough: the asking side must also carry a key, which makes the relation
// asymmetric. An object compared with itself needs no key.
TEST(GR_Deform, a_deformation_is_identical_to_equal_contents_only_once_keyed)
{
    Deformation a, b;
    for (Deformation* d : {&a, &b}) {
        d->addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 0, 100), InfluenceInfo(), false);
        d->finalize();
    }
    EXPECT_FALSE(a.isIdentical(b));
    EXPECT_EQ(a.key(), nullptr);
    // The variable serves as an address; its value plays no part in the comparison.
    int skeleton = 0;
    a.setKey(&skeleton);
    EXPECT_TRUE(a.isIdentical(b));
    EXPECT_FALSE(b.isIdentical(a)) << "the key of the asking side counts";
    EXPECT_TRUE(b.isIdentical(b));

    Deformation copy(a);
    EXPECT_EQ(copy.key(), &skeleton);
    EXPECT_TRUE(copy.isIdentical(a));
    // The copy still holds the same key after this, so the result below shows that a key does not
    // replace the comparison of contents.
    copy.addBone(BoneOf(0, 100, 5, 5), BoneOf(0, 100, 5, 5), InfluenceInfo(), true);
    EXPECT_EQ(a.restingChains().size(), 1u) << "copies share no record";
    EXPECT_FALSE(copy.isIdentical(a));
}

TEST(GR_Deform, moving_a_network_moves_its_frames_and_its_matrix)
{
    ReferenceFrameRestingNetwork n;
    n.m_paths.emplace_back();
    n.m_paths[0].m_frames.push_back({1, 0, 1, 0, 0, 1});
    // A quarter turn combined with a scale of 2 and a shift of 5 along x.
    Math::Matrix2x3 quarter;
    quarter.a = 0;
    quarter.b = 2;
    quarter.c = -2;
    quarter.d = 0;
    quarter.tx = 5;
    const Math::Matrix4x4 m(quarter);
    n.applyMatrix(m);
    // The origin takes the full matrix: (1, 0) goes to (0, 2) and then to (5, 2). The axes turn
    // but return to unit length, so (1, 0) becomes (0, 1) instead of (0, 2).
    EXPECT_EQ(n.m_paths[0].m_frames[0], (ReferenceFrame{5, 2, 0, 1, -1, 0}));
    // The scale lost from the axes is kept here, in the matrix of the network.
    const Math::Matrix2x3 placed = n.m_matrix.getTransform2d();
    EXPECT_EQ(placed.b, 2);
    EXPECT_EQ(placed.tx, 5);
}

TEST(GR_Deform, networks_order_by_paths_then_frames)
{
    const ReferenceFrame f{1, 2, 1, 0, 0, 1};
    ReferenceFrameNetwork empty;
    EXPECT_TRUE(empty < OneFrameNetwork(f));
    EXPECT_FALSE(OneFrameNetwork(f) < empty);
    // Equal networks must not be less than each other, as sorting and ordered containers require.
    EXPECT_FALSE(OneFrameNetwork(f) < OneFrameNetwork(f));
    EXPECT_TRUE(OneFrameNetwork(f) < OneFrameNetwork({2, 0, 1, 0, 0, 1})) << "origin x first";
    EXPECT_TRUE(OneFrameNetwork(f) < OneFrameNetwork({1, 3, 1, 0, 0, 1}));
    // The first axis has x 5 against 0, which would decide the other way; y is looked at before x,
    // and 0 is less than 1.
    EXPECT_TRUE(OneFrameNetwork({1, 2, 5, 0, 0, 1}) < OneFrameNetwork({1, 2, 0, 1, 0, 1})) << "first axis y first";
    EXPECT_TRUE(OneFrameNetwork({1, 2, 1, 0, 0, 1}) < OneFrameNetwork({1, 2, 1, 0, -1, 2})) << "then second axis";
    // Every number in this frame is below or equal to those in f, so a comparison of frames before
    // counts would reverse the result.
    ReferenceFrameNetwork longer = OneFrameNetwork({0, 0, 0, 0, 0, 0});
    longer.m_paths[0].m_frames.push_back(f);
    EXPECT_TRUE(OneFrameNetwork(f) < longer) << "fewer frames first";
}

TEST(GR_Deform, a_transformed_copy_carries_the_chains_and_finalizes)
{
    Deformation source;
    source.addBone(BoneOf(0, 0, 100, 0), BoneOf(0, 0, 0, 100), InfluenceInfo(), false);
    source.m_settings = GR_Deform::Settings(6);
    int skeleton = 0;
    source.setKey(&skeleton);
    DoublingAdapter adapter;
    Deformation d;
    // Does the finalizing itself: the networks are checked below without a call to finalize.
    // Settings and key come from the source as well.
    d.transformCopy(source, adapter);
    EXPECT_EQ(PointsOf(d.restingChains()[0]), (std::vector<GR_Point2d>{{10, 0}, {210, 0}}));
    EXPECT_EQ(PointsOf(d.deformedChains()[0]), (std::vector<GR_Point2d>{{10, 0}, {10, 200}}));
    EXPECT_TRUE(d.chainMatrix() == GR_Matrix2x3(2, 0, 0, 2, 10, 0));
    EXPECT_EQ(d.m_settings.m_quality, 6);
    EXPECT_EQ(d.key(), &skeleton);
    ASSERT_EQ(d.m_restingNetwork.m_paths.size(), 1u);
    EXPECT_EQ(d.m_restingNetwork.m_paths[0].m_frames.back().originX, 210);
    EXPECT_EQ(d.m_restingNetwork.m_matrix.getTransform2d().tx, 10);
    // The source chain must keep its own coordinates, since the conversion works on the copy.
    EXPECT_EQ(PointsOf(source.restingChains()[0]), (std::vector<GR_Point2d>{{0, 0}, {100, 0}}));
}

// All five lists hold something, so a copy that skipped one of them would show up as a size or
// content mismatch.
TEST(GR_Delaunay, triangulation_copies_all_five_lists)
{
    GR_Delaunay::Triangulation t;
    t.m_points = {{0, 0}, {1, 0}, {0, 1}};
    t.m_triangles = {{0, 1, 2}};
    t.m_neighbours = {{-1, -1, -1}};
    t.m_restingPoints = t.m_points;
    t.m_boxes.emplace_back(GR_Point2d(0, 0), GR_Point2d(1, 1));
    GR_Delaunay::Triangulation copy(t);
    EXPECT_EQ(copy.m_points, t.m_points);
    EXPECT_EQ(copy.m_triangles, t.m_triangles);
    EXPECT_EQ(copy.m_neighbours, t.m_neighbours);
    EXPECT_EQ(copy.m_restingPoints, t.m_restingPoints);
    ASSERT_EQ(copy.m_boxes.size(), 1u);
    EXPECT_EQ(copy.m_boxes[0].m_max, GR_Point2d(1, 1));
}
