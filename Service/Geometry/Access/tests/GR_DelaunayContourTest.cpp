/*
 * Triangulates a region of a one-layer drawing and judges the result mostly by the summed area of
 * its triangles. The tests add strokes to a OneLayer, look the region up through RegionAt and hand
 * it to compute, which fills a Triangulation that several tests reuse from call to call. The
 * topology has to be brought up to date after the strokes go in, which RegionAt does before its
 * lookup.
 */
#include "Service/Geometry/Access/GR_DelaunayContour.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"

#include <gtest/gtest.h>


namespace delaunay_contour_test {

using namespace GR_Delaunay;


namespace {

// The drawing model's own test shapes live with its tests, which this
// folder's tests may not include.
GR_StrokeData Square(double x, double y, double size)
{
    GR_StrokeData data;
    // The first corner is repeated at the end, so that the fourth segment closes the square.
    const GR_Point2d corners[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
    for (int k = 0; k < 4; ++k)
        data.Append(GR_Segment2d(corners[k], corners[k + 1]));
    return data;
}

struct OneLayer
{
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = nullptr;
    OneLayer()
    {
        layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(0);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
    }
    void Add(GR_StrokeData data) { layer->Insert(data); }
};

const GR_Contour* RegionAt(OneLayer& one, const GR_Point2d& p)
{
    one.layer->UpdateTopology();
    return one.layer->FindContainingContour(p);
}

double TotalArea(const Triangulation& t)
{
    // The half cross product is signed: a triangle wound clockwise would subtract, so a matching
    // sum speaks for the winding as well as the cover.
    double sum = 0.0;
    for (const Triangle& tr : t.m_triangles) {
        const GR_Point2d a = t.m_points[std::size_t(tr.a)], b = t.m_points[std::size_t(tr.b)],
                         c = t.m_points[std::size_t(tr.c)];
        sum += 0.5 * (b - a).Cross(c - a);
    }
    return sum;
}

} // namespace

TEST(GR_DelaunayContour, a_region_with_an_island_is_triangulated_around_it)
{
    OneLayer one;
    one.Add(Square(0, 0, 100));
    one.Add(Square(30, 30, 40));
    const GR_Contour* region = RegionAt(one, {10, 10});
    ASSERT_NE(region, nullptr);
    ASSERT_FALSE(region->IsOutlineContour());
    Triangulation t;
    Settings s;
    compute(region, t, s);
    EXPECT_NEAR(TotalArea(t), 10000.0 - 1600.0, 1e-6);
    EXPECT_EQ(t.m_neighbours.size(), t.m_triangles.size());

    // With the limit set, 8400 / 500 = 16.8, so it takes at least 17 triangles to cover the same
    // area.
    s.m_maxArea = 500.0;
    compute(region, t, s);
    EXPECT_NEAR(TotalArea(t), 8400.0, 1e-6);
    for (const Triangle& tr : t.m_triangles) {
        const GR_Point2d a = t.m_points[std::size_t(tr.a)], b = t.m_points[std::size_t(tr.b)],
                         c = t.m_points[std::size_t(tr.c)];
        EXPECT_LE(0.5 * (b - a).Cross(c - a), 500.0 + 1e-9);
    }
}

TEST(GR_DelaunayContour, null_and_outline_contours_give_nothing)
{
    OneLayer one;
    one.Add(Square(0, 0, 100));
    const GR_Contour* region = RegionAt(one, {10, 10});
    ASSERT_NE(region, nullptr);
    const GR_Contour* outline = region->GetParent().get();
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(outline->IsOutlineContour());
    Triangulation t;
    Settings s;
    compute(outline, t, s);
    EXPECT_TRUE(t.m_triangles.empty());
    compute(nullptr, t, s);
    EXPECT_TRUE(t.m_triangles.empty());
}

TEST(GR_DelaunayContour, stroke_points_replace_the_stroke_paths)
{
    OneLayer one;
    one.Add(Square(0, 0, 100));
    const GR_Contour* region = RegionAt(one, {10, 10});
    ASSERT_NE(region, nullptr);
    const GR_VectorStroke* stroke = region->GetFirstAccess().GetStroke();

    StrokePoints missing;
    Triangulation t;
    Settings s;
    compute(region, t, s, &missing);
    EXPECT_TRUE(t.m_triangles.empty());
    EXPECT_EQ(missing.count(stroke), 1u) << "a missing stroke gets an empty list";

    StrokePoints given;
    // A closed square of side 50 replaces the drawn one of side 100: the area is 2500 if these
    // points are used, where the stroke's own path would give 10000.
    given[stroke] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}};
    compute(region, t, s, &given);
    EXPECT_NEAR(TotalArea(t), 2500.0, 1e-9);
}

TEST(GR_DelaunayContour, curved_strokes_are_discretized)
{
    OneLayer one;
    GR_StrokeData data;
    // The cubic has x = 100(3t² - 2t³) and y = 300t(1 - t), so the integral of y dx is 180000 / 30
    // = 6000.
    data.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(0, 100), GR_Point2d(100, 100), GR_Point2d(100, 0)));
    data.Append(GR_Segment2d(GR_Point2d(100, 0), GR_Point2d(0, 0)));
    one.Add(data);
    const GR_Contour* region = RegionAt(one, {50, 30});
    ASSERT_NE(region, nullptr);
    GR_BezierPath2d path;
    EXPECT_FALSE(getBezierPathFromContour(region, path, nullptr));
    // A cubic and a line hold at most eight points, four each, so more than that shows that the
    // curve was broken up.
    EXPECT_GT(path.GetPointCount(), 8u);
    Triangulation t;
    Settings s;
    compute(region, t, s);
    // The area under the cubic is 6000.
    EXPECT_NEAR(TotalArea(t), 6000.0, 60.0);
}

} // namespace delaunay_contour_test
