#pragma once

// Turns one Bezier segment into a polyline whose density follows its
// curvature: adaptive forward differencing of the cubic form with step sizes
// that are powers of two, flatness measured after multiplying model lengths
// by the discretization scale. A closed start emits the first control point,
// a closed end the last.
//
// Degenerate input is bounded: at most kMaxSteps steps over one segment, and
// a segment whose scaled size is not finite yields only its end points.

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <vector>

class GR_BezierPath2d;

class GR_BezierDiscretizer
{
public:
    static constexpr int kMaxHalvings = 20;

    // thresholds, when given, points to the flat, midpoint and split
    // thresholds in that order (defaults 0.15, 0.5, 0.9).
    explicit GR_BezierDiscretizer(double scale, const double* thresholds = nullptr);

    int Discretize(const GR_Bezier2d& bezier, std::vector<GR_Point2d>& out) const;
    int Init(const GR_Bezier2d& bezier);
    bool GetNextPoint(GR_Point2d& p);

private:
    double m_scale;
    double m_flat = 0.15;
    double m_midpoint = 0.5;
    double m_split = 0.9;
    std::vector<GR_Point2d> m_buffer;
    int m_readPos = 0;
};

// Runs the segment discretizer over the segments of a path in order, each
// segment with both ends closed.
class GR_BezierPathDiscretizer
{
public:
    explicit GR_BezierPathDiscretizer(double scale, double flat = 0.15, double midpoint = 0.5, double split = 0.9);

    int Init(const GR_BezierPath2d& path);
    bool GetNextPoint(GR_Point2d& p);
    int Discretize(const GR_BezierPath2d& path, std::vector<GR_Point2d>& points) const;

private:
    GR_BezierDiscretizer m_discretizer;
    std::vector<GR_Point2d> m_buffer;
    std::size_t m_readPos = 0;
};
