#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Delaunay.h"

#include <gtest/gtest.h>

using namespace GR_Deform;

namespace {
ReferenceFramePath FramePath(double x)
{
    ReferenceFramePath p;
    p.m_frames.push_back({x, 0, 1, 0, 0, 1});
    p.m_frames.push_back({x + 1, 0, 1, 0, 0, 1});
    return p;
}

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
    info.m_restingMatrix.TransformVector2D(3, 4, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(info.m_deformedBone.vector, GR_Vector2d());
}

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

    b.m_inhibit = true;
    b.m_matrix.m[12] = 7;
    b.m_matrix.identity = false;
    EXPECT_FALSE(a != b) << "flag and network matrix take no part";
    EXPECT_TRUE(b.m_inhibit) << "the copy keeps the flag";

    ReferenceFrameRestingNetwork c = a;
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
