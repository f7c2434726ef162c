/*
 * Turns curve segments and whole paths into polylines whose point spacing follows the bend. A
 * segment is stepped by forward differences: the first step size comes from the scaled control
 * polygon length, is widened while the curve starts out flat, then doubles or halves along the way
 * by how far the middle of three points lies from their chord. Reading point by point needs Init
 * first: the segment reader serves a buffer filled in one go, while the path reader holds one
 * point ahead so that it can drop the joint two segments share.
 */
#include "Service/Geometry/GR_BezierDiscretizer.h"

#include "Service/Geometry/GR_BezierPath2d.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Forward-difference state of the cubic at one point.
struct State
{
    GR_Vector2d p, d1, d2, d3;

    // Moves on by one step with additions alone; d3 stays as it is because a cubic's third
    // difference is constant.
    State Step() const { return State{p + d1, d1 + d2, d2 + d3, d3}; }
    // Same point and same curve with half the step; Doubled is the exact inverse, so the step size
    // can change midway without evaluating the cubic again.
    State Halved() const { return State{p, d1 * 0.5 - d2 * 0.125 + d3 * 0.0625, d2 * 0.25 - d3 * 0.125, d3 * 0.125}; }
    State Doubled() const { return State{p, d1 * 2.0 + d2, d2 * 4.0 + d3 * 4.0, d3 * 8.0}; }
};

// Perpendicular distance of a from the line through q and b; infinite when
// q and b coincide, so that the caller subdivides.
double LineDistance(const GR_Vector2d& a, const GR_Vector2d& q, const GR_Vector2d& b)
{
    const GR_Vector2d qb = b - q;
    const double len = qb.Length();
    if (len == 0.0)
        return HUGE_VAL;
    return std::fabs(qb.Cross(a - q)) / len;
}

GR_Vector2d V(const GR_Point2d& p)
{
    return GR_Vector2d(p.x, p.y);
}

} // namespace

// thresholds, when given, must hold three values in this order; they are compared with distances
// already multiplied by scale.
GR_BezierDiscretizer::GR_BezierDiscretizer(double scale, const double* thresholds)
    : m_scale(scale)
{
    if (thresholds) {
        m_flat = thresholds[0];
        m_midpoint = thresholds[1];
        m_split = thresholds[2];
    }
}

int GR_BezierDiscretizer::Discretize(const GR_Bezier2d& bezier, std::vector<GR_Point2d>& out) const
{
    const std::size_t before = out.size();
    const unsigned d = bezier.m_degree;
    const GR_Point2d& p0 = bezier.m_points[0];
    const GR_Point2d& pd = bezier.m_points[d];
    const bool closedEnd = bezier.m_endKind == GR_Constants::kClosed;
    auto emitPoint = [&](const GR_Vector2d& v) { out.push_back(v.GetPoint()); };
    auto done = [&] { return int(out.size() - before); };

    if (bezier.m_startKind == GR_Constants::kClosed)
        out.push_back(p0);
    if (d <= 1) {
        // A degree 0 segment has its end on its start, so it is not written twice.
        if (closedEnd && d == 1)
            out.push_back(pd);
        return done();
    }

    double l = (bezier.m_points[1] - p0).Length() + (bezier.m_points[2] - bezier.m_points[1]).Length();
    if (d == 3)
        l += (bezier.m_points[3] - bezier.m_points[2]).Length();
    GR_Bezier2d cubic = bezier;
    if (d == 2)
        cubic.IncrementDegree(1);
    const GR_Vector2d b0 = V(cubic.m_points[0]), b1 = V(cubic.m_points[1]);
    const GR_Vector2d b2 = V(cubic.m_points[2]), b3 = V(cubic.m_points[3]);

    double e = l * m_scale;
    // A short polygon gets its chord added before it is given up as a plain line: 1.5 with a chord
    // of 1.2 makes 2.7 and is still stepped.
    if (e <= 2.0)
        e += (pd - p0).Length() * m_scale;
    if (e <= 2.0 || !std::isfinite(e)) {
        if (closedEnd)
            out.push_back(pd);
        return done();
    }

    // Differences for one step across the whole curve, t = 0 to 1; each halving below doubles the
    // step count n, so e = 10 ends at 1.25 with n = 8.
    State s{b0, b3 - b0, b1 * 6.0 - b2 * 12.0 + b3 * 6.0, b0 * -6.0 + b1 * 18.0 - b2 * 18.0 + b3 * 6.0};
    long long n = 1;
    int halvings = 0;
    while (e > 2.0 && halvings < kMaxHalvings) {
        s = s.Halved();
        e *= 0.5;
        n *= 2;
        ++halvings;
    }

    State sa = s.Step();
    State sb = sa.Step();
    double test = m_split;
    while (n > 3) {
        test = LineDistance(sa.p, b0, sb.p) * m_scale;
        if (test > m_flat * 0.5)
            break;
        // B becomes the new A: with n = 8 it sat at 2/8, which is 1/4 once n is 4.
        sa = sb.Doubled();
        n /= 2;
        sb = sa.Step();
    }
    if (test >= m_midpoint)
        emitPoint(sa.p);
    emitPoint(sb.p);
    if (n == 2)
        return done();

    // Main phase: A and B are the next two points, v the parameter of B.
    double dt = 1.0 / double(n);
    const double minDt = 1.0 / double(1LL << kMaxHalvings);
    sa = sb.Step();
    sb = sa.Step();
    double v = 4.0 * dt;
    GR_Vector2d q = b0;
    for (;;) {
        if (v >= 1.0) {
            // After a doubling A can fall on 1 itself; the end point then stands for it.
            if (v - dt < 1.0)
                emitPoint(sa.p);
            if (closedEnd)
                out.push_back(pd);
            return done();
        }
        // With thresholds 0.15, 0.5 and 0.9, a test of 0.1 keeps B and doubles the step, 0.3 keeps
        // B, 0.6 keeps A and B, and 1.2 keeps A and halves the step.
        test = LineDistance(sa.p, q, sb.p) * m_scale;
        // The doubled step puts the next B at v + 4 dt, which must stay short of the end.
        if (test < m_flat && v + 4.0 * dt < 1.0) {
            emitPoint(sb.p);
            q = sb.p;
            sa = sb.Doubled().Step();
            sb = sa.Step();
            dt *= 2.0;
            v += 2.0 * dt;
        } else if (test >= m_midpoint) {
            emitPoint(sa.p);
            if (test >= m_split && dt > minDt) {
                q = sa.p;
                sa = sa.Halved().Step();
                sb = sa.Step();
                // v stays: two half steps from A lead back to the same B, now tested against a
                // shorter chord.
                dt *= 0.5;
            } else {
                emitPoint(sb.p);
                q = sb.p;
                sa = sb.Step();
                sb = sa.Step();
                v += 2.0 * dt;
            }
        } else {
            emitPoint(sb.p);
            q = sb.p;
            sa = sb.Step();
            sb = sa.Step();
            v += 2.0 * dt;
        }
    }
}

int GR_BezierDiscretizer::Init(const GR_Bezier2d& bezier)
{
    m_buffer.clear();
    m_readPos = 0;
    return Discretize(bezier, m_buffer);
}

bool GR_BezierDiscretizer::GetNextPoint(GR_Point2d& p)
{
    if (m_readPos < 0 || std::size_t(m_readPos) >= m_buffer.size())
        return false;
    p = m_buffer[std::size_t(m_readPos++)];
    return true;
}

GR_BezierPathDiscretizer::GR_BezierPathDiscretizer(double step, const double* values)
    : m_step(step)
    , m_values{0.15, 0.5, 0.9}
{
    if (values)
        std::copy(values, values + 3, m_values);
}

GR_BezierPathDiscretizer::~GR_BezierPathDiscretizer()
{
    delete m_segmentDiscretizer;
}

int GR_BezierPathDiscretizer::Discretize(const GR_BezierPath2d& path, std::vector<GR_Point2d>& points) const
{
    if (path.GetKnotCount() < 2)
        return 0;
    const std::size_t before = points.size();
    const GR_BezierDiscretizer segment(m_step, m_values);
    const unsigned segments = path.GetSegmentCount();
    for (unsigned i = 0; i < segments; ++i) {
        const std::size_t start = points.size();
        // Segments giving 5 and 4 points leave 4 + 3, and the last knot makes 8.
        segment.Discretize(path.GetSegmentBezier(i), points);
        // The segment's end is the next one's start.
        if (points.size() > start)
            points.pop_back();
    }
    points.push_back(path.GetPoint(path.GetKnot(path.GetKnotCount() - 1)));
    return int(points.size() - before);
}

void GR_BezierPathDiscretizer::Init(const GR_BezierPath2d& path)
{
    // Only the address is kept, so the path must outlive the reading and keep its segments.
    m_path = &path;
    if (!m_segmentDiscretizer)
        m_segmentDiscretizer = new GR_BezierDiscretizer(m_step, m_values);
    else
        *m_segmentDiscretizer = GR_BezierDiscretizer(m_step, m_values);
    m_segmentCount = int(path.GetSegmentCount());
    m_currentSegment = 0;
    m_hasNext = false;
    m_finished = path.GetKnotCount() < 2 || !StartSegment();
}

bool GR_BezierPathDiscretizer::StartSegment()
{
    // Segments that yield no point are passed over; on success m_next holds the first point of the
    // current one.
    for (; m_currentSegment < m_segmentCount; ++m_currentSegment) {
        m_segmentDiscretizer->Init(m_path->GetSegmentBezier(unsigned(m_currentSegment)));
        m_hasNext = m_segmentDiscretizer->GetNextPoint(m_next);
        if (m_hasNext)
            return true;
    }
    return false;
}

bool GR_BezierPathDiscretizer::GetNextPoint(GR_Point2d& p)
{
    while (!m_finished) {
        const GR_Point2d current = m_next;
        // Reading ahead tells whether current ends its segment. If it does, it is returned only
        // when no later segment yields a point.
        m_hasNext = m_segmentDiscretizer->GetNextPoint(m_next);
        if (m_hasNext) {
            p = current;
            return true;
        }
        ++m_currentSegment;
        if (m_currentSegment >= m_segmentCount || !StartSegment()) {
            m_finished = true;
            p = current;
            return true;
        }
        // current was the segment's last point; it comes again as the first
        // of the segment just started.
    }
    return false;
}
