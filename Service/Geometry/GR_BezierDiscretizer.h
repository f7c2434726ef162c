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
// segment with both ends closed. The point two segments share appears once,
// and the path's last knot ends the list. step and values are handed as
// they are to every segment discretizer (values null: 0.15, 0.5, 0.9).
class GR_BezierPathDiscretizer
{
public:
    explicit GR_BezierPathDiscretizer(double step, const double* values = nullptr);
    ~GR_BezierPathDiscretizer();
    GR_BezierPathDiscretizer(const GR_BezierPathDiscretizer&) = delete;
    GR_BezierPathDiscretizer& operator=(const GR_BezierPathDiscretizer&) = delete;

    // Appends the points of the whole path; returns how many were appended
    // (0 for a path of fewer than two knots).
    int Discretize(const GR_BezierPath2d& path, std::vector<GR_Point2d>& points) const;
    void SetScale(double step) { m_step = step; }
    double GetScale() const { return m_step; }
    // The same points one at a time; the path must outlive the walk.
    void Init(const GR_BezierPath2d& path);
    bool GetNextPoint(GR_Point2d& p);

private:
    bool StartSegment();

    double m_step;
    double m_values[3];
    const GR_BezierPath2d* m_path = nullptr;
    GR_BezierDiscretizer* m_segmentDiscretizer = nullptr;
    int m_currentSegment = 0;
    int m_segmentCount = 0;
    bool m_finished = false;
    // The current segment's next point, read ahead so its last point can be
    // left to the following segment.
    GR_Point2d m_next;
    bool m_hasNext = false;
};
