/*
 * Relaxes, resamples, refits and degree-reduces bezier paths, and adds path members that close a
 * path, box its knots and order two paths. The operator's functions keep no state between calls
 * and reach points and knots through GR_PathAccess. SmoothAndFit chains them: a path with curves
 * is flattened and resampled into a polyline, relaxed by Smooth, then handed to the fitter. Degree
 * reduction walks the knots, rebuilds each segment as one curve and appends its lower-degree
 * pieces. Knots are indices into one point array, so neighbouring segments share the point at
 * their common knot.
 */
#include "Service/Geometry/GR_BezierPath2dOperator.h"

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_PathAccess_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
// Needs spacing > 0, which both callers check first. Each leg emits its start but not its end, so
// joints come out once and the last point is added after the loop. With spacing 3, a leg from
// (0,0) to (10,4) gives kx = 4 and ky = 2, hence four steps of (2.5, 1). A leg of zero length
// still emits one point.
template <class Emit>
void Resample(double spacing, std::vector<GR_Point2d> const& in, Emit emitPoint)
{
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        GR_Point2d const& a = in[i];
        GR_Point2d const& b = in[i + 1];
        long kx = long(std::trunc(std::fabs(b.x - a.x) / spacing)) + 1;
        long ky = long(std::trunc(std::fabs(b.y - a.y) / spacing)) + 1;
        long k = std::max(kx, ky);
        for (long m = 0; m < k; ++m) {
            double f = double(m) / double(k);
            emitPoint(GR_Point2d(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
        }
    }
    if (!in.empty())
        emitPoint(in.back());
}
} // namespace

void GR_BezierPath2dOperator::Smooth(GR_BezierPath2d& path, int passes)
{
    int n = GR_PathAccess::PointCount(path);
    if (n < 1)
        return;
    for (int pass = 0; pass < passes; ++pass) {
        if (n < 3)
            continue;
        GR_Point2d previous =
            GR_PathAccess::Point(path, GR_PathAccess::KnotCount(path) > 0 ? GR_PathAccess::KnotIndex(path, 0) : 0);
        for (int k = 1; k <= n - 2; ++k) {
            GR_Point2d current = GR_PathAccess::Point(path, k);
            GR_Point2d next = GR_PathAccess::Point(path, k + 1);
            GR_PathAccess::SetPoint(path, k,
                                    GR_Point2d(0.25 * previous.x + 0.5 * current.x + 0.25 * next.x,
                                               0.25 * previous.y + 0.5 * current.y + 0.25 * next.y));
            // Keeps the value from before this pass, since SetPoint has already overwritten point
            // k. For x values 0, 4, 0, 0 the third becomes 0.25 * 4 = 1; reading back the smoothed
            // 2 would give 0.5.
            previous = current;
        }
    }
}

void GR_BezierPath2dOperator::Interpolate(double spacing, std::vector<GR_Point2d> const& in,
                                          std::vector<GR_Point2d>& out)
{
    if (spacing <= 0.0) {
        out = in;
        return;
    }
    // Emptied before in is read, so in and out must be different vectors.
    out.clear();
    Resample(spacing, in, [&](GR_Point2d const& p) { out.push_back(p); });
}

void GR_BezierPath2dOperator::Interpolate(double spacing, GR_BezierPath2d const& in, std::vector<GR_Point2d>& out)
{
    std::vector<GR_Point2d> points;
    int n = GR_PathAccess::PointCount(in);
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.push_back(GR_PathAccess::Point(in, i));
    // Makes the resampled polyline end on the last knot even if control points trail behind it; a
    // plain copy keeps them.
    if (spacing > 0.0 && GR_PathAccess::KnotCount(in) > 0 && !points.empty())
        points.back() = GR_PathAccess::Point(in, GR_PathAccess::KnotIndex(in, GR_PathAccess::KnotCount(in) - 1));
    Interpolate(spacing, points, out);
}

void GR_BezierPath2dOperator::Interpolate(double spacing, std::vector<GR_Point2d> const& in, GR_BezierPath2d& out)
{
    GR_PathAccess::Clear(out);
    if (spacing <= 0.0) {
        for (GR_Point2d const& p : in)
            GR_PathAccess::AppendVertex(out, p);
        return;
    }
    Resample(spacing, in, [&](GR_Point2d const& p) { GR_PathAccess::AppendVertex(out, p); });
}

int GR_BezierPath2dOperator::GetBinomialCoefficient(int n, int k)
{
    if (n < 0 || k < 0 || k > n)
        return 0;
    // Built at compile time and only read: fitting threads share it freely.
    static constexpr auto kTriangle = [] {
        std::array<int, (kMaxTabledBinomialRow + 1) * (kMaxTabledBinomialRow + 2) / 2> t{};
        // Row r starts at r * (r + 1) / 2. The step raises r first and then adds it, giving starts
        // 0, 1, 3, 6, 10.
        for (int r = 0, at = 0; r <= kMaxTabledBinomialRow; at += ++r) {
            t[std::size_t(at)] = t[std::size_t(at + r)] = 1;
            // The row above starts r entries earlier. For C(4, 2), at is 10, so entries 7 and 8
            // add up to 3 + 3 = 6.
            for (int i = 1; i < r; ++i)
                t[std::size_t(at + i)] = t[std::size_t(at - r + i - 1)] + t[std::size_t(at - r + i)];
        }
        return t;
    }();
    if (n <= kMaxTabledBinomialRow)
        return kTriangle[std::size_t(n * (n + 1) / 2 + k)];
    // Past the table, C(n, i) grows one factor at a time; each partial
    // product is a coefficient itself, so it stops as soon as one is too big.
    k = std::min(k, n - k);
    long long c = 1;
    for (int i = 1; i <= k; ++i) {
        // Multiplying before dividing keeps the division exact: C(40, 3) runs 38, 741, 9880. The
        // check below holds c within int, so the next product fits in a long long.
        c = c * (n - k + i) / i;
        if (c > std::numeric_limits<int>::max())
            return -1;
    }
    return int(c);
}

void GR_BezierPath2dOperator::SmoothAndFit(GR_BezierPath2d& out, GR_BezierPath2d const& in, unsigned passes,
                                           double tolerance)
{
    GR_BezierPath2d work;
    // When every point is a knot there are no curves to flatten. Otherwise the points are spaced
    // evenly first, because Smooth weighs neighbours by index and not by distance.
    if (GR_PathAccess::PointCount(in) == GR_PathAccess::KnotCount(in)) {
        work = in;
    } else {
        std::vector<GR_Point2d> points;
        GR_BezierPathDiscretizer(tolerance).Discretize(in, points);
        Interpolate(3.0 * tolerance, points, work);
    }
    Smooth(work, int(passes));
    GR_BezierPath2dFitter fitter(tolerance, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                 GR_BezierPath2dFitter::eCornerDetection, GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    fitter.Fit(work, out, false);
}

void GR_BezierPath2dOperator::DegreeReducer::SetMaxDegree(GR_Bezier2d const& segment, GR_BezierPath2d& out) const
{
    int n = int(segment.m_degree);
    int m = m_maxDegree;
    if (m >= n) {
        out.Append(segment);
        return;
    }
    double dx = 0.0, dy = 0.0;
    for (int i = 0; i <= n; ++i) {
        double c = GetBinomialCoefficient(n, i) * ((i % 2) ? -1.0 : 1.0);
        dx += c * segment.m_points[i].x;
        dy += c * segment.m_points[i].y;
    }
    // The length of the n-th difference of the control points, which falls by p to the power n
    // when the segment is cut into p equal parts. For a cubic brought to degree 2 with d = 3 and
    // tolerance 0.1, the cube root of 30 is about 3.1, so k is 3 and four pieces result.
    double d = std::sqrt(dx * dx + dy * dy);
    // Huge or non-finite coordinates would ask pieces without end.
    const double pieces = std::floor(std::pow(d * (n - m) / m_tolerance, 1.0 / n));
    // At the cap of kMaxPieces the tolerance may no longer be met; a result that is not finite
    // gives a single piece.
    int k = std::isfinite(pieces) ? int(std::clamp(pieces, 0.0, double(kMaxPieces - 1))) : 0;
    for (int i = 0; i <= k; ++i) {
        GR_Bezier2d part = segment;
        part.Truncate(double(i) / (k + 1), double(i + 1) / (k + 1));
        part.DecrementDegree(n - m);
        int knots = GR_PathAccess::KnotCount(out);
        // Reducing the degree can shift a piece's start, so it is pinned to the knot just
        // appended, leaving no gap between pieces.
        if (i > 0 && knots > 0) {
            part.m_points[0] = GR_PathAccess::Point(out, GR_PathAccess::KnotIndex(out, knots - 1));
            part.Invalidate();
        }
        out.Append(part);
    }
}

int GR_BezierPath2dOperator::DegreeReducer::ComputeApproximation(GR_BezierPath2d const& in, GR_BezierPath2d& out) const
{
    int knots = GR_PathAccess::KnotCount(in);
    int segments = knots > 0 ? knots - 1 : 0;
    for (int s = 0; s < segments; ++s) {
        int a = GR_PathAccess::KnotIndex(in, s);
        int b = GR_PathAccess::KnotIndex(in, s + 1);
        GR_Bezier2d bezier;
        // Both knots belong to the segment: knots at 0, 3 and 4 give a cubic on points 0 to 3,
        // then a line on 3 to 4.
        bezier.m_degree = unsigned(b - a);
        for (int i = a; i <= b; ++i)
            bezier.m_points[i - a] = GR_PathAccess::Point(in, i);
        bezier.Invalidate();
        SetMaxDegree(bezier, out);
    }
    return segments;
}

void GR_BezierPath2d::ClosePath()
{
    unsigned knots = GetKnotCount();
    if (knots == 0)
        return;
    GR_BezierPath2d::Point first = m_points[GetKnot(0)];
    if (m_points[GetKnot(knots - 1)] == first)
        return;
    if (m_points.size() >= kMaxPointCount)
        return;
    RecomputeIndices();
    // The size is read before the point is added, so it is the index the new point will get.
    m_knots.push_back(uint16_t(m_points.size()));
    m_points.push_back(first);
}

// Control points are left out, so a curve may bulge beyond this box: a quadratic through (0,0),
// (5,10), (10,0) reaches y = 5, yet its box has no height.
GR_Box2d GR_BezierPath2d::GetInnerBox() const
{
    GR_Box2d box;
    for (unsigned k = 0; k < GetKnotCount(); ++k)
        box.Add(GetPoint(GetKnot(k)), GR_Constants::kClosed);
    return box;
}

bool GR_BezierPath2d::BezierPath2dLessXY::operator()(const GR_BezierPath2d& a, const GR_BezierPath2d& b) const
{
    if (&a == &b)
        return false;
    if (a.GetPointCount() != b.GetPointCount())
        return a.GetPointCount() < b.GetPointCount();
    if (a.GetSegmentCount() != b.GetSegmentCount())
        return a.GetSegmentCount() < b.GetSegmentCount();
    for (std::size_t i = 0; i < a.m_points.size(); ++i) {
        if (a.m_points[i].x != b.m_points[i].x)
            return a.m_points[i].x < b.m_points[i].x;
        if (a.m_points[i].y != b.m_points[i].y)
            return a.m_points[i].y < b.m_points[i].y;
    }
    // Equal points can still be divided differently: five points split as 1 + 3 sort before 2 + 2.
    // The equal counts checked above keep the indices valid for both paths.
    for (unsigned s = 0; s < a.GetSegmentCount(); ++s) {
        unsigned la = a.GetKnot(s + 1) - a.GetKnot(s);
        unsigned lb = b.GetKnot(s + 1) - b.GetKnot(s);
        if (la != lb)
            return la < lb;
    }
    return false;
}
