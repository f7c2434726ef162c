/*
 * The test compares a GR_ContourLocator with the layer it was built from, point by point over a
 * grid. Helpers make closed strokes from cubic arcs or short segments, each row of the table adds
 * its strokes to a fresh layer, and the layer's own search gives the expected contour.
 */
#include "DrawingTestSupport.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_ContourLocator.h"

#include <gtest/gtest.h>

#include <cmath>

using drawing_test::OneLayer;
using drawing_test::Polyline;
using drawing_test::Square;

namespace {

// A closed loop of cubic arcs around the centre (a circle of four arcs).
GR_StrokeData Round(double cx, double cy, double r)
{
    // Each control point lies k along the tangent from its arc's end, about 27.6 for a radius of
    // 50.
    const double k = 0.5522847498 * r;
    GR_StrokeData data;
    data.Append(GR_Bezier2d({cx + r, cy}, {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}));
    data.Append(GR_Bezier2d({cx, cy + r}, {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}));
    data.Append(GR_Bezier2d({cx - r, cy}, {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}));
    data.Append(GR_Bezier2d({cx, cy - r}, {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}));
    return data;
}

// A closed polygon of n corners on the circle.
GR_StrokeData Ring(double cx, double cy, double r, int n)
{
    GR_StrokeData data;
    GR_Point2d previous(cx + r, cy);
    for (int i = 1; i <= n; ++i) {
        // The last corner reuses the exact starting point, because cos and sin of a full turn may
        // be off by rounding and leave the loop open.
        const GR_Point2d next = i == n ? GR_Point2d(cx + r, cy)
                                       : GR_Point2d(cx + r * std::cos(2 * M_PI * i / n), cy + r * std::sin(2 * M_PI * i / n));
        data.Append(GR_Segment2d(previous, next));
        previous = next;
    }
    return data;
}

} // namespace

TEST(GR_ContourLocator, answers_as_the_layer_does_on_a_grid_over_nested_and_curved_regions)
{
    struct Row
    {
        const char* name;
        std::vector<GR_StrokeData> strokes;
    };
    const Row rows[] = {
        {"nested squares", {Square(0, 0, 100), Square(20, 20, 60), Square(40, 40, 20)}},
        {"squares sharing an edge",
         {Polyline({{100, 0}, {0, 0}, {0, 100}, {100, 100}}), Polyline({{100, 0}, {100, 100}}),
          Polyline({{100, 0}, {200, 0}, {200, 100}, {100, 100}})}},
        {"a round region with a square hole", {Round(50, 50, 50), Square(35, 35, 30)}},
        {"a fine ring around a coarse one", {Ring(50, 50, 45, 400), Ring(50, 50, 20, 7)}},
    };
    for (Row const& r : rows) {
        OneLayer one;
        for (GR_StrokeData const& s : r.strokes)
            one.Add(s);
        // Built once all strokes are in, then asked about 85 * 45 = 3825 points.
        const GR_ContourLocator locator(*one.layer);
        int held = 0;
        // Steps of 2.5 land on strokes, corners and box edges as well.
        for (double x = -5; x <= 205; x += 2.5)
            for (double y = -5; y <= 105; y += 2.5) {
                const GR_Point2d p(x, y);
                GR_Contour const* expected = one.layer->FindContainingContour(p);
                // Compares the contour pointers themselves, with null standing for a point
                // outside.
                ASSERT_EQ(locator.FindContainingContour(p), expected) << r.name << " at " << x << ", " << y;
                held += expected != nullptr;
            }
        // Guards against a pass in which both sides found nothing anywhere.
        EXPECT_GT(held, 0) << r.name;
    }
}
