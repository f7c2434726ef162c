#pragma once

#include "Service/Geometry/GR_Point2d.h"

#include <vector>

class GR_Bezier2d;
class GR_BezierPath2d;

// Path utilities around fitting: relaxation, even resampling, binomial
// coefficients, smooth-and-refit and degree reduction.
class GR_BezierPath2dOperator
{
public:
    // Relaxes every interior point (control points included) towards its
    // neighbours, passes times; the end points never move.
    static void Smooth(GR_BezierPath2d& path, int passes);

    // Resampling at spacing: each input leg is cut into as many equal steps
    // as its larger coordinate difference needs, so no coordinate moves by
    // more than spacing between output points. A spacing <= 0 copies.
    static void Interpolate(double spacing, std::vector<GR_Point2d> const& in, std::vector<GR_Point2d>& out);
    static void Interpolate(double spacing, GR_BezierPath2d const& in, std::vector<GR_Point2d>& out);
    static void Interpolate(double spacing, std::vector<GR_Point2d> const& in, GR_BezierPath2d& out);

    // The last row of Pascal's triangle whose every entry fits in an int.
    static constexpr int kMaxTabledBinomialRow = 33;

    // C(n, k), safe from any thread: 0 for k outside 0..n, -1 when the
    // coefficient does not fit in an int.
    static int GetBinomialCoefficient(int n, int k);

    // Smooths a path and fits it again with the recorders' fitter settings.
    static void SmoothAndFit(GR_BezierPath2d& out, GR_BezierPath2d const& in, unsigned passes, double tolerance);

    // Brings segments down to at most maxDegree, cutting each into enough
    // equal pieces to stay within tolerance.
    class DegreeReducer
    {
    public:
        // The most pieces one segment is cut into.
        static constexpr int kMaxPieces = 256;

        DegreeReducer(int maxDegree, double tolerance)
            : m_maxDegree(maxDegree)
            , m_tolerance(tolerance)
        {}

        // Appends an approximation of every segment to out; returns the
        // number of segments of in.
        int ComputeApproximation(GR_BezierPath2d const& in, GR_BezierPath2d& out) const;
        void SetMaxDegree(GR_Bezier2d const& segment, GR_BezierPath2d& out) const;

    private:
        int m_maxDegree;
        double m_tolerance;
    };
};
