/*
 * Turns a path into a short run of cubic Beziers by least squares. PreparePoints fills m_points
 * and the global parameters m_t, and the corner indices then cut that point list into stretches.
 * For each stretch, end tangents come from small quadratic fits, and FitSingleCubic alternates
 * between solving handle lengths and moving the local parameters m_u. The recursive or incremental
 * driver decides where one cubic ends and the next begins. Cubics hold indices into m_points
 * rather than coordinates, so they can be output only while the points they were fitted to are
 * still loaded.
 */
#include "Service/Geometry/GR_BezierPath2dFitter.h"

#include "Service/Geometry/GR_BezierPath2dOperator.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_PathAccess_p.h"
#include "Service/Geometry/GR_PointMath_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// A zero-length vector yields a default-constructed one instead of a division by zero, so
// coincident points do not put NaN into a tangent.
GR_Vector2d Normalized(GR_Vector2d const& v)
{
    double len = v.Length();
    return len > 0.0 ? v / len : GR_Vector2d();
}

struct Cubic
{
    GR_Point2d p[4];

    GR_Point2d At(double u) const
    {
        double v = 1.0 - u;
        double b0 = v * v * v, b1 = 3 * u * v * v, b2 = 3 * u * u * v, b3 = u * u * u;
        return GR_Point2d(b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
                          b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y);
    }
    // The derivative is three times a quadratic blend of the control polygon legs; Reparametrize
    // needs it together with D2 for its Newton step.
    GR_Vector2d D1(double u) const
    {
        double v = 1.0 - u;
        GR_Vector2d a = p[1] - p[0], b = p[2] - p[1], c = p[3] - p[2];
        return (a * (v * v) + b * (2 * u * v) + c * (u * u)) * 3.0;
    }
    GR_Vector2d D2(double u) const
    {
        GR_Vector2d a = (p[2] - p[1]) - (p[1] - p[0]);
        GR_Vector2d b = (p[3] - p[2]) - (p[2] - p[1]);
        return (a * (1.0 - u) + b * u) * 6.0;
    }
};

// Both lengths are added along their tangent. As rightLength is zero or negative, p[2] lands
// behind the end point: an end at x = 9 with tangent (1, 0) and length -3 puts it at x = 6.
Cubic CubicOf(std::vector<GR_Point2d> const& pts, GR_BezierPath2dFitter::CubicBezierInfo const& info)
{
    Cubic c;
    c.p[0] = pts[info.first];
    c.p[3] = pts[info.last];
    c.p[1] = c.p[0] + info.leftTangent * info.leftLength;
    c.p[2] = c.p[3] + info.rightTangent * info.rightLength;
    return c;
}

void Bernstein(double u, double& b0, double& b1, double& b2, double& b3)
{
    double v = 1.0 - u;
    b0 = v * v * v;
    b1 = 3 * u * v * v;
    b2 = 3 * u * u * v;
    b3 = u * u * u;
}
} // namespace

// The working limits derive from the tolerance: 0.5 gives m_tolSq 0.25, a corner window of 1.5 and
// a tangent reach of 5 * 0.5 = 2.5. Errors are compared squared, hence m_tolSq. A span of
// m_minSpan = 3 has two interior points, the least OptimizeCubic accepts for solving its two
// lengths. cornerAngle is in degrees.
GR_BezierPath2dFitter::GR_BezierPath2dFitter(double tolerance, int degree, Method method,
                                             Parametrization parametrization, CornerDetection cornerDetection,
                                             LinearInterpolation linearInterpolation,
                                             TangentOptimization tangentOptimization, int maxIterations,
                                             double cornerAngle)
    : m_tolerance(tolerance)
    , m_degree(degree)
    , m_method(method)
    , m_parametrization(parametrization)
    , m_cornerDetection(cornerDetection)
    , m_linearInterpolation(linearInterpolation)
    , m_tangentOptimization(tangentOptimization)
    , m_maxIterations(maxIterations)
    , m_cornerAngle(cornerAngle)
    , m_tolSq(tolerance * tolerance)
    , m_minSpan(3)
    , m_tangentFactor(5.0)
    , m_cornerWindow(3.0 * tolerance)
{}

GR_BezierPath2dFitter::~GR_BezierPath2dFitter() = default;

void GR_BezierPath2dFitter::PreparePoints(GR_BezierPath2d const& input)
{
    int count = GR_PathAccess::PointCount(input);
    int onCurve = GR_PathAccess::KnotCount(input);
    double spacing = 3.0 * m_tolerance;
    bool interpolate = m_linearInterpolation == eLinearInterpolation;

    m_points.clear();
    // More points than knots means that some are off-curve control points, so the path must be
    // flattened first; otherwise its points can be used as they are.
    if (count > onCurve) {
        std::vector<GR_Point2d> discrete;
        GR_BezierPathDiscretizer(m_tolerance).Discretize(input, discrete);
        if (interpolate)
            GR_BezierPath2dOperator::Interpolate(spacing, discrete, m_points);
        else
            m_points.swap(discrete);
    } else if (interpolate) {
        GR_BezierPath2dOperator::Interpolate(spacing, input, m_points);
    } else {
        m_points.reserve(count);
        for (int i = 0; i < count; ++i)
            m_points.push_back(GR_PathAccess::Point(input, i));
    }
    m_n = int(m_points.size());
    ComputeParameters();
}

// Builds m_t as a running sum, so it never decreases; the window searches and the span checks
// depend on that. Repeated points get equal values except under eUniform, where the index itself
// is the parameter.
void GR_BezierPath2dFitter::ComputeParameters()
{
    // All per-point arrays get their full size here, before any stretch is fitted. FitStretch then
    // writes only to existing elements, which lets different stretches run at once without a
    // reallocation.
    m_t.resize(m_n);
    m_u.resize(m_n);
    m_residuals.resize(m_n);
    for (int i = 0; i < m_n; ++i) {
        if (i == 0) {
            m_t[0] = 0.0;
            continue;
        }
        double d = (m_points[i] - m_points[i - 1]).Length();
        // For a step of length 4, eCentripetal advances by 2 and chord length by 4, so long gaps
        // weigh less under eCentripetal.
        switch (m_parametrization) {
        case eUniform: m_t[i] = i; break;
        case eCentripetal: m_t[i] = m_t[i - 1] + std::sqrt(d); break;
        default: m_t[i] = m_t[i - 1] + d; break;
        }
    }
}

void GR_BezierPath2dFitter::Fit(GR_BezierPath2d const& input, GR_BezierPath2d& output, bool flag)
{
    m_flag = flag;
    m_cubics.clear();
    const int stretches = PrepareStretches(input);
    for (int s = 0; s < stretches; ++s)
        FitStretch(s, m_cubics);
    Output(m_cubics, output);
}

int GR_BezierPath2dFitter::PrepareStretches(GR_BezierPath2d const& input)
{
    m_corners.clear();
    PreparePoints(input);
    // With three points or fewer there is nothing to fit; zero stretches are reported and Output
    // draws a straight line instead.
    if (m_n <= 3)
        return 0;
    if (m_cornerDetection == eCornerDetection)
        DetectCorners();
    else
        m_corners = {0, m_n - 1};
    // Corners include both ends of the path, so the indices {0, 12, 40} make two stretches, 0 to
    // 12 and 12 to 40.
    return int(m_corners.size()) - 1;
}

// Each stretch takes its end tangents from its own side of the corner, so the direction may jump
// there. Shared members are only read, apart from m_u and m_residuals strictly between first and
// last. Concurrent callers must each pass their own cubics vector.
void GR_BezierPath2dFitter::FitStretch(int stretch, std::vector<CubicBezierInfo>& cubics)
{
    const int first = m_corners[std::size_t(stretch)];
    const int last = m_corners[std::size_t(stretch) + 1];
    // The vector may already hold cubics of earlier stretches; remembering its size keeps
    // OptimizeTangents from smoothing across a corner.
    const int before = int(cubics.size());
    if (m_method == eIncremental) {
        IncrementalFitCubic(first, last, cubics);
    } else {
        CubicBezierInfo info;
        info.first = first;
        info.last = last;
        info.leftTangent = ComputeLeftTangent(first);
        info.rightTangent = ComputeRightTangent(last);
        RecursiveFitCubic(info, cubics);
    }
    if (m_tangentOptimization == eTangentOptimization && int(cubics.size()) - before >= 2)
        OptimizeTangents(cubics, before, int(cubics.size()) - 1);
}

// The cubics must come from the points prepared last, since their indices are looked up in
// m_points.
void GR_BezierPath2dFitter::Output(std::vector<CubicBezierInfo> const& cubics, GR_BezierPath2d& output) const
{
    GR_PathAccess::Clear(output);
    if (m_n < 2)
        return;
    // Two or three points become one line from first to last; a middle point is dropped. Fewer
    // than two leave the output empty.
    if (m_n <= 3) {
        GR_PathAccess::AppendVertex(output, m_points.front());
        GR_PathAccess::AppendVertex(output, m_points.back());
        return;
    }
    ComputeOutputPath(cubics, output);
}

// The returned indices refer to the prepared points, which are also the vertices written to
// output, not to the points of input. The call replaces m_points and m_corners, so stretches from
// an earlier PrepareStretches can no longer be fitted afterwards.
void GR_BezierPath2dFitter::FindCorners(GR_BezierPath2d const& input, GR_BezierPath2d& output,
                                        std::vector<int>& corners)
{
    m_cubics.clear();
    m_corners.clear();
    PreparePoints(input);
    // DetectCorners pushes index 0 unconditionally, so an empty point list must not reach it.
    if (m_n > 0)
        DetectCorners();
    corners = m_corners;
    GR_PathAccess::Clear(output);
    for (GR_Point2d const& p : m_points)
        GR_PathAccess::AppendVertex(output, p);
}

// Looks for local minima of Curvature, which is near 1 on a straight run. Two equal arms meeting
// at an inner angle a give a chord ratio of sin(a / 2), hence the half angles. With m_cornerAngle
// 90 a minimum must fall below sin 45 = 0.707 and the ratio must then climb above sin 55 = 0.819.
// The gap between the two limits keeps small wobbles from reporting one corner several times.
void GR_BezierPath2dFitter::DetectCorners()
{
    double const deg = std::numbers::pi / 180.0;
    double s1 = std::sin(m_cornerAngle * deg / 2.0);
    double s2 = std::sin((m_cornerAngle + 20.0) * deg / 2.0);
    m_corners.clear();
    m_corners.push_back(0);
    double m = 1.0;
    int k = -1;
    // Staying three points away from both ends leaves the first and last stretch a span of at
    // least m_minSpan.
    for (int i = 3; i < m_n - 3; ++i) {
        double r = Curvature(i);
        if (r < m) {
            m = r;
            k = i;
        }
        // The corner is recorded only once the ratio has recovered, because until then a lower
        // minimum may still follow. The search then restarts from the current ratio.
        if (r > s2 && m < s1) {
            m = r;
            if (k >= 0) {
                m_corners.push_back(k);
                // Skips ahead so that the next corner lies more than three points after this one,
                // which keeps the stretch between them long enough to fit.
                i = std::max(i, k + 3);
                k = -1;
            }
        }
    }
    // A single point has already been entered as index 0 and must not appear twice.
    if (m_n - 1 > 0)
        m_corners.push_back(m_n - 1);
}

// Relies on m_t being non-decreasing. The reach is in units of m_t, so it is a distance along the
// path for chord length but a number of points under eUniform.
int GR_BezierPath2dFitter::FirstAfter(int i, double reach) const
{
    for (int j = i + 1; j < m_n; ++j)
        if (m_t[j] >= m_t[i] + reach)
            return j;
    return m_n - 1;
}

int GR_BezierPath2dFitter::LastBefore(int i, double reach) const
{
    for (int j = i - 1; j >= 0; --j)
        if (m_t[j] < m_t[i] - reach)
            return j;
    return 0;
}

// Despite the name, this is the chord across the window divided by the parameter distance, so a
// small value means a sharp turn. With chord length parameters, two arms of length 3 at a right
// angle give 4.24 / 6 = 0.707.
double GR_BezierPath2dFitter::Curvature(int i) const
{
    int b = FirstAfter(i, m_cornerWindow);
    int c = LastBefore(i, m_cornerWindow);
    double dt = m_t[b] - m_t[c];
    if (dt == 0.0)
        return 0.0;
    return (m_points[b] - m_points[c]).Length() / dt;
}

// Fits a quadratic to the points start to end by least squares, tied to the anchor point, and
// returns the anchor's parameter on it. Callers must look at degree: when no quadratic can be
// solved it is 1, only bezier[0] and bezier[1] are set, and the result is 0.
double GR_BezierPath2dFitter::ComputeQuadratic(int start, int end, int anchor, GR_Point2d bezier[3], int& degree) const
{
    auto straight = [&]() {
        degree = 1;
        bezier[0] = m_points[start];
        bezier[1] = m_points[end];
        return 0.0;
    };
    int count = end - start + 1;
    double span = m_t[end] - m_t[start];
    if (count < 3 || !(span > 0.0))
        return straight();

    auto localU = [&](int idx) {
        if (idx == start)
            return 0.0;
        if (idx == end)
            return 1.0;
        return (m_t[idx] - m_t[start]) / span;
    };

    GR_Point2d const F = m_points[anchor];
    double ua = localU(anchor);
    enum { kStart, kEnd, kMiddle } where;
    // An anchor that shares its parameter with an end is treated as that end. The middle case
    // divides by l and 1 - l, so it must not see 0 or 1.
    if (anchor == start || ua == 0.0)
        where = kStart;
    else if (anchor == end || ua == 1.0)
        where = kEnd;
    else
        where = kMiddle;

    // Two unknown control points X (weight wx) and Y (weight wy); the fixed
    // one is F with weight wf.
    double sxx = 0, sxy = 0, syy = 0, rxX = 0, rxY = 0, ryX = 0, ryY = 0;
    for (int idx = start; idx <= end; ++idx) {
        double u = localU(idx);
        double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u), b2 = u * u;
        double wx, wy, wf;
        switch (where) {
        case kStart:
            wf = b0;
            wx = b1;
            wy = b2;
            break;
        case kEnd:
            wx = b0;
            wy = b1;
            wf = b2;
            break;
        default:
            wx = b0;
            wf = b1;
            wy = b2;
            break;
        }
        GR_Point2d const& P = m_points[idx];
        double qx = P.x - wf * F.x, qy = P.y - wf * F.y;
        sxx += wx * wx;
        sxy += wx * wy;
        syy += wy * wy;
        rxX += wx * qx;
        rxY += wx * qy;
        ryX += wy * qx;
        ryY += wy * qy;
    }
    // The 2 x 2 normal equations have the same matrix for x and y, so one determinant serves both;
    // at zero the fit falls back to the chord.
    double det = sxx * syy - sxy * sxy;
    if (det == 0.0)
        return straight();
    GR_Point2d X((rxX * syy - sxy * ryX) / det, (rxY * syy - sxy * ryY) / det);
    GR_Point2d Y((sxx * ryX - sxy * rxX) / det, (sxx * ryY - sxy * rxY) / det);

    degree = 2;
    switch (where) {
    case kStart:
        bezier[0] = F;
        bezier[1] = X;
        bezier[2] = Y;
        return 0.0;
    case kEnd:
        bezier[0] = X;
        bezier[1] = Y;
        bezier[2] = F;
        return 1.0;
    default: {
        double l = ua;
        bezier[0] = X;
        bezier[2] = Y;
        // Solves B(l) = F for the middle control point, so the curve passes through the anchor. At
        // l = 0.5 this is 2F - X/2 - Y/2, and X/4 + Y/4 plus half of it gives F again.
        bezier[1] = GR_Point2d(F.x / (2 * l * (1 - l)) - X.x * (1 - l) / (2 * l) - Y.x * l / (2 * (1 - l)),
                               F.y / (2 * l * (1 - l)) - X.y * (1 - l) / (2 * l) - Y.y * l / (2 * (1 - l)));
        return l;
    }
    }
}

namespace {
// Start tangent of a segment of degree 1 or 2: the first non-zero control
// polygon leg.
GR_Vector2d StartTangent(GR_Point2d const* b, int degree)
{
    for (int i = 1; i <= degree; ++i)
        if (!(b[i] - b[0]).IsZero())
            return b[i] - b[0];
    return GR_Vector2d();
}

// Mirror of StartTangent, searching back from the last control point. The difference is still
// taken forwards, so the result points along the path.
GR_Vector2d EndTangent(GR_Point2d const* b, int degree)
{
    for (int i = degree - 1; i >= 0; --i)
        if (!(b[degree] - b[i]).IsZero())
            return b[degree] - b[i];
    return GR_Vector2d();
}
} // namespace

// Fits a quadratic starting exactly at point i and takes its initial direction. Averaging over a
// window of m_tangentFactor tolerances keeps noise in the first few points from steering the whole
// cubic.
GR_Vector2d GR_BezierPath2dFitter::ComputeLeftTangent(int i)
{
    double reach = m_tangentFactor * m_tolerance;
    int e = FirstAfter(i, reach);
    // Sparse points could leave only one neighbour within reach, so at least three further points
    // are taken where the path has them.
    int end = std::min(std::max(e, i + 3), m_n - 1);
    GR_Point2d q[3];
    int degree = 0;
    ComputeQuadratic(i, end, i, q, degree);
    return Normalized(StartTangent(q, degree));
}

// Looks only backwards from i, but the tangent still points forwards along the path; this is why
// the matching rightLength is not positive.
GR_Vector2d GR_BezierPath2dFitter::ComputeRightTangent(int i)
{
    double reach = m_tangentFactor * m_tolerance;
    int s = LastBefore(i, reach);
    int start = std::max(std::min(s, i - 3), 0);
    GR_Point2d q[3];
    int degree = 0;
    ComputeQuadratic(start, i, i, q, degree);
    return Normalized(EndTangent(q, degree));
}

// Gives the direction at an inner point from a window on both sides. The drivers hand the same
// vector to the cubics before and after the point, which makes the joint smooth.
GR_Vector2d GR_BezierPath2dFitter::ComputeMiddleTangent(int i)
{
    double reach = m_tangentFactor * m_tolerance;
    int e = FirstAfter(i, reach);
    int s = LastBefore(i, reach);
    int start = std::max(std::min(s, i - 3), 0);
    int end = std::min(std::max(e, i + 3), m_n - 1);
    GR_Point2d q[3];
    int degree = 0;
    double u = ComputeQuadratic(start, end, i, q, degree);
    // A straight fallback has no third control point to cut, so the chord direction is used.
    if (degree < 2)
        return Normalized(StartTangent(q, degree));

    // The curve is cut at the anchor; the tangent of the longer remaining
    // part at the cut is taken (de Casteljau).
    GR_Point2d a = GR_Lerp(q[0], q[1], u), b = GR_Lerp(q[1], q[2], u), m = GR_Lerp(a, b, u);
    GR_Vector2d t;
    if (u < 0.5) {
        GR_Point2d part[3] = {m, b, q[2]};
        t = StartTangent(part, 2);
    } else {
        GR_Point2d part[3] = {q[0], a, m};
        t = EndTangent(part, 2);
    }
    return Normalized(t);
}

void GR_BezierPath2dFitter::SetLocalParameters(int first, int last)
{
    // A zero span would divide by zero; m_u is then left as it was.
    double span = m_t[last] - m_t[first];
    if (!(span > 0.0))
        return;
    // Only the points between the ends are read, so neighbouring stretches
    // fitted at once share no element.
    for (int i = first + 1; i < last; ++i)
        m_u[i] = (m_t[i] - m_t[first]) / span;
}

// With P1 = P0 + a1 * tL and P2 = P3 + a2 * tR, a point minus its share of the two ends should
// equal a1 * b1 * tL + a2 * b2 * tR. The sums of that system contain neither tangents nor lengths,
// so OptimizeTangents can reuse them later without m_u.
void GR_BezierPath2dFitter::ComputeCubicSums(CubicBezierInfo& info)
{
    GR_Point2d const& P0 = m_points[info.first];
    GR_Point2d const& P3 = m_points[info.last];
    double s11 = 0, s12 = 0, s22 = 0, ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
    for (int i = info.first + 1; i < info.last; ++i) {
        double b0, b1, b2, b3;
        Bernstein(m_u[i], b0, b1, b2, b3);
        double ax = m_points[i].x - (b0 + b1) * P0.x - (b2 + b3) * P3.x;
        double ay = m_points[i].y - (b0 + b1) * P0.y - (b2 + b3) * P3.y;
        s11 += b1 * b1;
        s12 += b1 * b2;
        s22 += b2 * b2;
        ax1 += ax * b1;
        ay1 += ay * b1;
        ax2 += ax * b2;
        ay2 += ay * b2;
    }
    info.sumB1B1 = s11;
    info.sumB1B2 = s12;
    info.sumB2B2 = s22;
    info.sumAxB1 = ax1;
    info.sumAyB1 = ay1;
    info.sumAxB2 = ax2;
    info.sumAyB2 = ay2;
}

// Solves the two handle lengths for fixed tangents by Cramer's rule from the stored sums. The
// squared tangent lengths are part of the matrix because OptimizeTangents leaves tangents that
// need not be unit vectors.
void GR_BezierPath2dFitter::OptimizeCubic(CubicBezierInfo& info) const
{
    GR_Vector2d const& tL = info.leftTangent;
    GR_Vector2d const& tR = info.rightTangent;
    if (info.last - info.first >= 3) {
        double c11 = tL.LengthSq() * info.sumB1B1;
        double c22 = tR.LengthSq() * info.sumB2B2;
        double c12 = tL.Dot(tR) * info.sumB1B2;
        double x1 = tL.x * info.sumAxB1 + tL.y * info.sumAyB1;
        double x2 = tR.x * info.sumAxB2 + tR.y * info.sumAyB2;
        double det = c11 * c22 - c12 * c12;
        if (det != 0.0) {
            double a1 = (x1 * c22 - x2 * c12) / det;
            double a2 = (c11 * x2 - c12 * x1) / det;
            // A wrong sign would make a handle point against the path and fold the curve back, so
            // such a solution is discarded.
            if (!(a1 < 0.0) && !(a2 > 0.0)) {
                info.leftLength = a1;
                info.rightLength = a2;
                return;
            }
        }
    }
    // Fallback for too few points or an unusable solution: handles of a third of the chord, so a
    // chord of 9 gives 3 and -3.
    double d = (m_points[info.last] - m_points[info.first]).Length();
    info.leftLength = d / 3.0;
    info.rightLength = -d / 3.0;
}

// Errors are squared distances at the current m_u, not distances to the nearest curve point. The
// end points are skipped because the cubic passes through them. The residuals are kept for
// Reparametrize, which must run before the cubic or m_u changes.
void GR_BezierPath2dFitter::ComputeError(CubicBezierInfo& info)
{
    Cubic c = CubicOf(m_points, info);
    info.errorSum = 0.0;
    info.maxError = 0.0;
    info.maxIndex = info.first;
    info.errorCount = 0;
    for (int i = info.first + 1; i < info.last; ++i) {
        GR_Vector2d r = c.At(m_u[i]) - m_points[i];
        m_residuals[i] = r;
        double e = r.LengthSq();
        info.errorSum += e;
        if (e > info.maxError) {
            info.maxError = e;
            info.maxIndex = i;
        }
        if (e >= m_tolSq)
            ++info.errorCount;
    }
}

// One Newton step per point towards the parameter where the residual is perpendicular to the
// curve. For a line run through at speed 3 and a residual of 0.3 along it, u moves by 0.3 * 3 / 9
// = 0.1.
void GR_BezierPath2dFitter::Reparametrize(CubicBezierInfo const& info)
{
    Cubic c = CubicOf(m_points, info);
    for (int i = info.first + 1; i < info.last; ++i) {
        double u = m_u[i];
        GR_Vector2d d = m_residuals[i];
        GR_Vector2d q1 = c.D1(u);
        GR_Vector2d q2 = c.D2(u);
        // Derivative of the residual's dot product with the tangent. Where it is zero the step is
        // undefined and the point keeps its parameter.
        double D = q1.Dot(q1) + d.Dot(q2);
        if (D != 0.0)
            m_u[i] = u - d.Dot(q1) / D;
    }
}

// Expects first, last and both tangents to be set, and fills in the rest. The order is fixed:
// parameters feed the sums, the sums give the lengths, and the lengths give the error.
void GR_BezierPath2dFitter::FitSingleCubic(CubicBezierInfo& info)
{
    SetLocalParameters(info.first, info.last);
    ComputeCubicSums(info);
    OptimizeCubic(info);
    ComputeError(info);

    // Passes work on a copy because a pass can make the fit worse; info keeps the best result so
    // far, along with the sums that belong to it.
    CubicBezierInfo trial = info;
    for (int pass = 0; pass < m_maxIterations; ++pass) {
        double e = trial.maxError;
        // The limits are squared: below tolerance / 1.5 the fit is good enough. The first pass is
        // tried only up to 3 tolerances, later ones up to 1.5. With tolerance 1, a deviation of 2
        // gets one pass and must drop to 1.5 or less to get another.
        if (e < m_tolSq / 2.25)
            break;
        if (pass == 0 ? e > 9.0 * m_tolSq : e > 2.25 * m_tolSq)
            break;
        Reparametrize(trial);
        ComputeCubicSums(trial);
        OptimizeCubic(trial);
        ComputeError(trial);
        if (trial.maxError <= info.maxError)
            info = trial;
    }
}

// Splits with an explicit stack: lopsided input can otherwise recurse about
// n/4 deep. Pushing the second half first keeps the cubics in path order.
void GR_BezierPath2dFitter::RecursiveFitCubic(CubicBezierInfo const& start, std::vector<CubicBezierInfo>& cubics)
{
    std::vector<CubicBezierInfo> pending{start};
    while (!pending.empty()) {
        CubicBezierInfo info = pending.back();
        pending.pop_back();
        FitSingleCubic(info);
        // A cubic spanning fewer than 2 * m_minSpan = 6 steps is kept even when it misses the
        // tolerance, since it cannot be halved into two parts of at least three.
        if (info.maxError > m_tolSq && info.last - info.first >= 2 * m_minSpan) {
            int split = info.maxIndex;
            // Splitting at the worst point is preferred, unless it lies too near an end. For 10 to
            // 20 with the worst point at 11, the left part would span 1, so the split moves to 15.
            if (split - info.first < m_minSpan || info.last - split < m_minSpan)
                split = (info.first + info.last) / 2;
            GR_Vector2d middle = ComputeMiddleTangent(split);
            CubicBezierInfo left;
            left.first = info.first;
            left.last = split;
            left.leftTangent = info.leftTangent;
            left.rightTangent = middle;
            CubicBezierInfo right;
            right.first = split;
            right.last = info.last;
            right.leftTangent = middle;
            right.rightTangent = info.rightTangent;
            pending.push_back(right);
            pending.push_back(left);
        } else {
            cubics.push_back(info);
        }
    }
}

// Grows each cubic from start as far as the tolerance allows, then begins the next one at its end.
// Returns the number of cubics appended.
int GR_BezierPath2dFitter::IncrementalFitCubic(int first, int last, std::vector<CubicBezierInfo>& cubics)
{
    int count = 0;
    int start = first;
    GR_Vector2d left = ComputeLeftTangent(first);
    GR_Vector2d lastRight = ComputeRightTangent(last);
    while (start < last) {
        CubicBezierInfo accepted;
        bool haveAccepted = false;
        int rejections = 0;
        int previous = start;
        for (;;) {
            // Steps by three points but goes straight to last when less than a full step would
            // remain. With last = 20, 12 leads to 15, and 15 leads to 20 because 15 + 6 > 20.
            int candidate = previous + 2 * m_minSpan > last ? last : previous + m_minSpan;
            CubicBezierInfo info;
            info.first = start;
            info.last = candidate;
            info.leftTangent = left;
            info.rightTangent = candidate == last ? lastRight : ComputeMiddleTangent(candidate);
            FitSingleCubic(info);
            // The first candidate is taken whatever its error, so the outer loop always advances.
            if (!haveAccepted || info.maxError <= m_tolSq) {
                accepted = info;
                haveAccepted = true;
                rejections = 0;
            } else {
                ++rejections;
            }
            // One failed extension may be followed by a longer one that fits, so growth stops only
            // after two failures in a row.
            if (rejections == 2 || candidate == last)
                break;
            previous = candidate;
        }
        cubics.push_back(accepted);
        ++count;
        start = accepted.last;
        // Starting with the previous end tangent keeps the joint between the two cubics smooth.
        left = accepted.rightTangent;
    }
    return count;
}

// Elimination without pivoting, followed by back substitution into rhs. lower[0] has no effect,
// nor does the last element of upper. On a zero pivot it returns false before rhs has been
// written, so the caller's data is intact.
bool GR_BezierPath2dFitter::SolveTridiagonal(std::vector<double> const& lower, std::vector<double> const& diag,
                                             std::vector<double> const& upper, std::vector<GR_Vector2d>& rhs)
{
    size_t n = diag.size();
    if (n == 0)
        return true;
    std::vector<double> c(n);
    std::vector<GR_Vector2d> d(n);
    if (diag[0] == 0.0)
        return false;
    c[0] = upper[0] / diag[0];
    d[0] = rhs[0] / diag[0];
    for (size_t i = 1; i < n; ++i) {
        double m = diag[i] - lower[i] * c[i - 1];
        if (m == 0.0)
            return false;
        c[i] = upper[i] / m;
        d[i] = (rhs[i] - d[i - 1] * lower[i]) / m;
    }
    rhs[n - 1] = d[n - 1];
    // The index is unsigned, so it is tested before being decremented: for n = 3 the loop visits
    // 1, then 0.
    for (size_t i = n - 1; i-- > 0;)
        rhs[i] = d[i] - rhs[i + 1] * c[i];
    return true;
}

// Holds the lengths fixed and solves all tangents of a stretch together. k cubics have k + 1
// tangents, as neighbours share the one at their joint; each cubic couples only its own two, hence
// the tridiagonal system. With two cubics, the middle row collects sumB2B2 of the first and
// sumB1B1 of the second.
void GR_BezierPath2dFitter::OptimizeTangents(std::vector<CubicBezierInfo>& cubics, int firstCubic,
                                             int lastCubic) const
{
    int k = lastCubic - firstCubic + 1;
    std::vector<double> lower(k + 1, 0.0), diag(k + 1, 0.0), upper(k + 1, 0.0);
    std::vector<GR_Vector2d> rhs(k + 1);
    for (int c = 0; c < k; ++c) {
        CubicBezierInfo const& info = cubics[firstCubic + c];
        double a1 = info.leftLength, a2 = info.rightLength;
        diag[c] += info.sumB1B1 * a1 * a1;
        diag[c + 1] += info.sumB2B2 * a2 * a2;
        upper[c] += info.sumB1B2 * a1 * a2;
        lower[c + 1] += info.sumB1B2 * a1 * a2;
        rhs[c] = rhs[c] + GR_Vector2d(info.sumAxB1, info.sumAyB1) * a1;
        rhs[c + 1] = rhs[c + 1] + GR_Vector2d(info.sumAxB2, info.sumAyB2) * a2;
    }
    // If the system cannot be solved, the existing tangents stay in place.
    if (SolveTridiagonal(lower, diag, upper, rhs)) {
        for (int c = 0; c < k; ++c) {
            cubics[firstCubic + c].leftTangent = rhs[c];
            cubics[firstCubic + c].rightTangent = rhs[c + 1];
        }
    }
    // The lengths were fitted to the old tangents and must be solved again. The error fields are
    // not recomputed and still describe the fit before this step.
    for (int c = firstCubic; c <= lastCubic; ++c)
        OptimizeCubic(cubics[c]);
}

// Neighbouring cubics of a stretch use the same m_points entry for their common end, so they meet
// exactly, without rounding gaps.
void GR_BezierPath2dFitter::ComputeOutputPath(std::vector<CubicBezierInfo> const& cubics,
                                              GR_BezierPath2d& output) const
{
    for (CubicBezierInfo const& info : cubics) {
        Cubic c = CubicOf(m_points, info);
        GR_PathAccess::AppendCubic(output, c.p[0], c.p[1], c.p[2], c.p[3]);
    }
}
