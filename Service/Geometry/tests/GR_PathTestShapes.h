#pragma once
// Shapes and checks that several path and curve tests of this folder share.

#include "Service/Geometry/GR_BezierPath2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

// The polyline through the points, one knot per point.
inline GR_BezierPath2d Polyline(std::vector<GR_Point2d> pts)
{
    GR_BezierPath2d p;
    std::vector<GR_BezierPath2d::Point> points;
    for (GR_Point2d const& q : pts)
        points.emplace_back(q);
    std::vector<uint16_t> knots(pts.size());
    std::iota(knots.begin(), knots.end(), 0);
    EXPECT_TRUE(p.SetChecked(std::move(points), std::move(knots), 0));
    return p;
}

// Whether v is a whole multiple of 1/1024.
inline bool OnGrid(double v)
{
    return v * 1024.0 == std::floor(v * 1024.0);
}
