/*
 * Works on Bezier segments mainly by halving them until a piece can stand for its chord, solving
 * the problem on that chord and turning the chord fraction back into a source parameter. Halves
 * carry their own parameter interval, so a result found deep in a recursion needs no mapping on
 * the way out. The member searches turn away non-finite input, then recurse with cached
 * control-polygon boxes as the rejection test. Crossings that involve a real curve go to
 * GR_BezierCrossings instead, while closest point, ray counting and gaps stay on halved chords.
 * Code that moves control points must clear the cached box before it is next read.
 */
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierCrossings_p.h"
#include "Service/Geometry/GR_PointMath_p.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

using Intersection = GR_Segment2d::Intersection;

// The measure is the box's perimeter: a box of 10 by 5 gives 30 and is below the limit, one of 10
// by 6 gives 32 and is not. Counting an empty box as below the limit ends the halving loops on it.
inline bool BoxBelowLimit(const GR_Box2d& box)
{
    return box.IsEmpty() || 2.0 * (box.GetWidth() + box.GetHeight()) < GR_Bezier2d::kFlatnessLimit;
}

// Carries the segment's end modes into the box, so that an open end is entered as open here just
// as it is in a curve's own box.
GR_Box2d SegmentBox(const GR_Segment2d& seg)
{
    GR_Box2d box;
    box.Add(seg.m_start, GR_Constants::Boundary(seg.m_startMode));
    box.Add(seg.m_end, GR_Constants::Boundary(seg.m_endMode));
    return box;
}

} // namespace

bool GR_Bezier2d::GapTest::IsValid(GR_Segment2d::Intersection&) const
{
    return true;
}

GR_Bezier2d::GR_Bezier2d(const GR_Point2d& p0, const GR_Point2d& p1)
    : m_degree(1)
{
    m_points[0] = p0;
    m_points[1] = p1;
}

GR_Bezier2d::GR_Bezier2d(const GR_Point2d& p0, const GR_Point2d& p1, const GR_Point2d& p2)
    : m_degree(2)
{
    m_points[0] = p0;
    m_points[1] = p1;
    m_points[2] = p2;
}

GR_Bezier2d::GR_Bezier2d(const GR_Point2d& p0, const GR_Point2d& p1, const GR_Point2d& p2, const GR_Point2d& p3)
    : m_degree(3)
{
    m_points[0] = p0;
    m_points[1] = p1;
    m_points[2] = p2;
    m_points[3] = p3;
}

// Fills the cache on first use, so this const method writes to the object, and the reference shows
// the box only until the next Invalidate. The end kinds enter the box too, so changing them after
// a box was built also calls for Invalidate.
const GR_Box2d& GR_Bezier2d::GetBoxRef() const
{
    // Empty doubles as the mark for "not computed". A box that is still empty after the points
    // were added is therefore built again on the next call.
    if (m_box.IsEmpty()) {
        GR_Box2d box;
        box.Add(m_points[0], m_startKind);
        for (unsigned i = 1; i < m_degree; ++i)
            box.Add(m_points[i], GR_Constants::kClosed);
        box.Add(m_points[m_degree], m_endKind);
        // Rounding outward, 0.3 becomes 307/1024 as a minimum and 308/1024 as a maximum. With its
        // corners on the grid the box still holds a cut point after that point is snapped to the
        // same grid.
        box.m_min.x = std::floor(box.m_min.x * 1024.0) / 1024.0;
        box.m_min.y = std::floor(box.m_min.y * 1024.0) / 1024.0;
        box.m_max.x = std::ceil(box.m_max.x * 1024.0) / 1024.0;
        box.m_max.y = std::ceil(box.m_max.y * 1024.0) / 1024.0;
        m_box = box;
    }
    return m_box;
}

bool GR_Bezier2d::NeedsCut() const
{
    return m_degree >= 2 && !BoxBelowLimit(GetBoxRef()) && !IsStraight();
}

bool GR_Bezier2d::IsStraight() const
{
    constexpr double grid = 1.0 / 1024.0;
    const GR_Point2d& a = m_points[0];
    const GR_Vector2d d = m_points[m_degree] - a;
    // Measured against the unit direction, so that huge coordinates do not
    // overflow into a false answer.
    const double length = std::hypot(d.x, d.y);
    // Finite points can still lie so far apart that their distance overflows. Such a piece is
    // reported as not straight, which leaves it to be cut.
    if (!std::isfinite(length))
        return false;
    // Without a chord there is no direction to measure against, so the piece is straight only if
    // it has shrunk to a point within one grid step.
    if (length == 0.0) {
        for (unsigned i = 1; i < m_degree; ++i)
            if (std::hypot(m_points[i].x - a.x, m_points[i].y - a.y) > grid)
                return false;
        return true;
    }
    const GR_Vector2d unit(d.x / length, d.y / length);
    double previous = 0.0;
    for (unsigned i = 1; i < m_degree; ++i) {
        const GR_Vector2d v = m_points[i] - a;
        // Written as a negated comparison so that a NaN from the cross product fails the test
        // instead of passing it. The order test below is written the same way.
        if (!(std::abs(v.Cross(unit)) <= grid))
            return false;
        const double along = v.Dot(unit) / length;
        // On a line from 0 to 10, inner points at 3 and 7 give 0.3 and 0.7 and pass; at 7 and 3
        // the second falls back from 0.7 to 0.3 and fails. Control points in order are enough to
        // keep the curve from turning back.
        if (!(along >= previous && along <= 1.0))
            return false;
        previous = along;
    }
    return true;
}

// Maps a chord fraction to the source parameter. A piece that is flat but not straight uses the
// fraction directly as t. On a straight one the two differ: for control points at 0, 0 and 4 the
// position is 4t², so fraction 0.25 belongs to t = 0.5. Fractions 0 and 1 skip the bisection, so
// piece ends map exactly to the piece's end parameters.
double GR_Bezier2d::MapParam(double c) const
{
    double t = c;
    if (m_degree >= 2 && c > 0.0 && c < 1.0 && IsStraight()) {
        // The position along the chord grows monotonically with t here.
        const GR_Point2d& a = m_points[0];
        const GR_Vector2d d = m_points[m_degree] - a;
        const double length = std::hypot(d.x, d.y);
        if (length > 0.0) {
            const GR_Vector2d unit(d.x / length, d.y / length);
            double lo = 0.0, hi = 1.0;
            // Bisection for the t whose point projects to fraction c. It relies on the monotonic
            // position that IsStraight guarantees; 52 halvings narrow the interval from 1 to about
            // 2^-52, near the resolution of a double.
            for (int i = 0; i < 52 && lo < hi; ++i) {
                const double mid = 0.5 * (lo + hi);
                if ((Evaluate(mid) - a).Dot(unit) / length < c)
                    lo = mid;
                else
                    hi = mid;
            }
            t = 0.5 * (lo + hi);
        }
    }
    return (1.0 - t) * m_startParam + t * m_endParam;
}

// The parameter interval is checked along with the points, since the searches compare parameters
// to decide which pieces to visit.
bool GR_Bezier2d::IsFinite() const
{
    for (unsigned i = 0; i <= m_degree; ++i)
        if (!m_points[i].IsFinite())
            return false;
    return std::isfinite(m_startParam) && std::isfinite(m_endParam);
}

GR_Segment2d GR_Bezier2d::GetChord() const
{
    return GR_Segment2d(m_points[0], m_points[m_degree], m_startKind, m_endKind);
}

GR_Point2d GR_Bezier2d::Evaluate(double t) const
{
    // Local scratch keeps evaluation re-entrant.
    GR_Point2d p[4] = {m_points[0], m_points[1], m_points[2], m_points[3]};
    for (unsigned level = 1; level <= m_degree; ++level)
        for (unsigned i = 0; i + level <= m_degree; ++i)
            p[i] = GR_Lerp(p[i], p[i + 1], t);
    return p[0];
}

// One de Casteljau pass yields both halves: the first point of every level forms the left polygon,
// the last point of every level the right one. Either output may be this object itself, because
// everything derived from it is computed before the outputs are written.
void GR_Bezier2d::Split(double t, GR_Bezier2d& first, GR_Bezier2d& second) const
{
    const unsigned n = m_degree;
    GR_Point2d p[4] = {m_points[0], m_points[1], m_points[2], m_points[3]};
    GR_Point2d left[4], right[4];
    left[0] = p[0];
    right[n] = p[n];
    for (unsigned level = 1; level <= n; ++level) {
        for (unsigned i = 0; i + level <= n; ++i)
            p[i] = GR_Lerp(p[i], p[i + 1], t);
        left[level] = p[0];
        right[n - level] = p[n - level];
    }
    const double m = (1.0 - t) * m_startParam + t * m_endParam;
    first = *this;
    second = *this;
    for (unsigned i = 0; i <= n; ++i) {
        first.m_points[i] = left[i];
        second.m_points[i] = right[i];
    }
    first.m_endParam = m;
    // The new ends are closed whatever the outer ends are, so the cut point belongs to both halves
    // and a hit exactly there is not lost between them.
    first.m_endKind = GR_Constants::kClosed;
    second.m_startParam = m;
    second.m_startKind = GR_Constants::kClosed;
    // The assignments above also copied the box of the uncut segment, which would be too large for
    // either half.
    first.Invalidate();
    second.Invalidate();
}

void GR_Bezier2d::Cut(GR_Bezier2d& first, GR_Bezier2d& second) const
{
    Split(0.5, first, second);
    // The same snapped value goes into both halves, so they still join exactly. Split has just
    // cleared both boxes and nothing has rebuilt them, so these direct writes need no further
    // Invalidate.
    const GR_Point2d snapped = second.m_points[0].Snapped();
    second.m_points[0] = snapped;
    first.m_points[first.m_degree] = snapped;
}

// Keeps the part from 0 to t and drops the rest. The inner loop runs downward because each new
// point needs its left neighbour from the previous level; running upward would read a value
// already replaced.
void GR_Bezier2d::TruncateFrom(double t)
{
    const unsigned n = m_degree;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = n; k >= i + 1; --k)
            m_points[k] = GR_Lerp(m_points[k - 1], m_points[k], t);
    m_endKind = GR_Constants::kClosed;
    m_endParam = (1.0 - t) * m_startParam + t * m_endParam;
    Invalidate();
}

// Keeps the part from t to 1. Here the inner loop runs upward, since each new point needs its
// right neighbour from the previous level.
void GR_Bezier2d::TruncateTo(double t)
{
    const unsigned n = m_degree;
    for (unsigned level = 0; level < n; ++level)
        for (unsigned j = 0; j + level < n; ++j)
            m_points[j] = GR_Lerp(m_points[j], m_points[j + 1], t);
    m_startKind = GR_Constants::kClosed;
    m_startParam = (1.0 - t) * m_startParam + t * m_endParam;
    Invalidate();
}

// Keeps the part between a and b, given in either order. Both cut ends become closed, even when a
// is 0 and b is 1.
void GR_Bezier2d::Truncate(double a, double b)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    TruncateTo(lo);
    // After the first cut, t = 0 to 1 spans only lo to 1, so hi has to be rescaled: for 0.25 and
    // 0.75 it becomes 0.5 / 0.75 = 2/3. With lo at 1 the segment has already collapsed to its end
    // point and the division would be by zero.
    if (lo != 1.0)
        TruncateFrom((hi - lo) / (1.0 - lo));
}

// The result is the derivative by the local t from 0 to 1, not by the source parameter, although
// out keeps the parameter interval. For a piece covering 0.5 to 1 the derivative by the source
// parameter is twice as large.
void GR_Bezier2d::GetDerivative(GR_Bezier2d& out) const
{
    out = *this;
    if (m_degree == 0) {
        out.m_points[0] = GR_Point2d();
    } else {
        const double n = m_degree;
        for (unsigned i = 0; i < m_degree; ++i)
            out.m_points[i] = ((m_points[i + 1] - m_points[i]) * n).GetPoint();
        out.m_degree = m_degree - 1;
    }
    out.Invalidate();
}

GR_Vector2d GR_Bezier2d::GetFromTangent() const
{
    if (m_degree <= 1)
        return m_points[m_degree] - m_points[0];
    if (m_points[0] == m_points[m_degree]) {
        // A closed loop: its chord is no direction, and the chords of its two
        // halves would give both ends one direction.
        for (unsigned i = 1; i <= m_degree; ++i)
            if (m_points[i] != m_points[0])
                return m_points[i] - m_points[0];
        return GR_Vector2d();
    }
    // Halves a copy toward the start, with the same points and snapping as the first half from
    // Cut. The returned chord is not normalised; its length depends on where the halving stopped.
    GR_Bezier2d c = *this;
    for (int depth = 0; depth < kMaxSubdivisionDepth && !BoxBelowLimit(c.GetBoxRef()); ++depth) {
        c.TruncateFrom(0.5);
        c.m_points[c.m_degree] = c.m_points[c.m_degree].Snapped();
    }
    return c.m_points[c.m_degree] - c.m_points[0];
}

GR_Vector2d GR_Bezier2d::GetToTangent() const
{
    if (m_degree <= 1)
        return m_points[m_degree] - m_points[0];
    if (m_points[0] == m_points[m_degree]) {
        // The decrement sits in the condition because i is unsigned: for a cubic it visits 2, 1
        // and 0 and stops without wrapping.
        for (unsigned i = m_degree; i-- > 0;)
            if (m_points[i] != m_points[m_degree])
                return m_points[m_degree] - m_points[i];
        return GR_Vector2d();
    }
    GR_Bezier2d c = *this;
    for (int depth = 0; depth < kMaxSubdivisionDepth && !BoxBelowLimit(c.GetBoxRef()); ++depth) {
        c.TruncateTo(0.5);
        c.m_points[0] = c.m_points[0].Snapped();
    }
    return c.m_points[c.m_degree] - c.m_points[0];
}

// Follows x down through the same halvings that the recursive searches use, so a parameter at a
// cut yields the cut point they saw. For x = 0.3 on 0 to 1 the pieces are 0 to 0.5, then 0.25 to
// 0.5; if that one is flat, x lies 0.2 along its chord.
void GR_Bezier2d::EvaluateAndRound(double x, GR_Segment2d::PointInfo& info) const
{
    info.m_param = x;
    GR_Bezier2d c = *this;
    if (m_degree >= 2) {
        for (int depth = 0; depth < kMaxSubdivisionDepth && !BoxBelowLimit(c.GetBoxRef()); ++depth) {
            const double h = c.m_startParam * 0.5 + c.m_endParam * 0.5;
            if (x < h) {
                c.TruncateFrom(0.5);
                c.m_points[c.m_degree] = c.m_points[c.m_degree].Snapped();
            } else if (x > h) {
                c.TruncateTo(0.5);
                c.m_points[0] = c.m_points[0].Snapped();
            } else {
                // x is exactly a cut parameter, so the curve is split there and the two directions
                // come from the halves on either side. The backward one is negated because it
                // points from x toward the start.
                GR_Bezier2d l, r;
                c.Cut(l, r);
                info.m_point = r.m_points[0];
                info.m_backward = -l.GetToTangent();
                info.m_forward = r.GetFromTangent();
                return;
            }
        }
    }
    const double span = c.m_endParam - c.m_startParam;
    // A piece whose parameter interval has no length gives its first point instead of a division
    // by zero.
    const double u = span != 0.0 ? (x - c.m_startParam) / span : 0.0;
    const GR_Point2d& a = c.m_points[0];
    const GR_Point2d& b = c.m_points[c.m_degree];
    info.m_point = GR_Lerp(a, b, u).Snapped();
    // A direction is left at the default vector where the segment does not continue: backward at
    // its start, forward at its end.
    info.m_backward = x > c.m_startParam ? a - b : GR_Vector2d();
    info.m_forward = x < c.m_endParam ? b - a : GR_Vector2d();
}

// Raises the degree without changing the curve and stops at 3, the most the point array holds. A
// line from 0 to 6 becomes 0, 3, 6.
void GR_Bezier2d::IncrementDegree(unsigned count)
{
    Invalidate();
    for (unsigned step = 0; step < count && m_degree < 3; ++step) {
        const unsigned n = m_degree + 1;
        m_points[n] = m_points[n - 1];
        // Runs downward so that the left neighbour is still a point of the lower degree.
        for (unsigned i = n - 1; i >= 1; --i)
            m_points[i] = GR_Lerp(m_points[i], m_points[i - 1], double(i) / double(n));
        m_degree = n;
    }
}

// Undoes a degree raise twice, once working from the start (r) and once from the end (s), and
// averages the two. Points 0, 2, 4, 6 give 3 from both sides and become 0, 3, 6. When the two
// sides disagree the curve is only approximated, with its end points kept; a quadratic becomes its
// chord.
void GR_Bezier2d::DecrementDegree(int count)
{
    Invalidate();
    for (int step = 0; step < count && m_degree > 0; ++step) {
        const unsigned n = m_degree;
        const GR_Point2d* p = m_points;
        GR_Point2d r[4], s[4], q[4];
        r[0] = p[0];
        // The weight is above 1, so this extrapolates past the control point; for a cubic it is 1
        // / (1 - 1/3) = 1.5.
        for (unsigned i = 1; i + 2 <= n; ++i)
            r[i] = GR_Lerp(r[i - 1], p[i], 1.0 / (1.0 - double(i) / double(n)));
        s[0] = p[n];
        for (unsigned j = 1; j + 2 <= n; ++j)
            s[j] = GR_Lerp(s[j - 1], p[n - j], 1.0 / (1.0 - double(j) / double(n)));
        q[0] = p[0];
        for (unsigned i = 1; i + 2 <= n; ++i)
            q[i] = GR_Lerp(r[i], s[n - 1 - i], 0.5);
        q[n - 1] = p[n];
        for (unsigned i = 0; i < n; ++i)
            m_points[i] = q[i];
        m_degree = n - 1;
    }
}

// Turns the segment into a line in place and returns true only if it did. Unlike IsStraight it
// allows no distance from the chord, but it does not ask for the inner points to be in order. The
// speed along the line is lost: points 0, 0, 4 have position 1 at t = 0.5 before and 2 after.
bool GR_Bezier2d::Straighten()
{
    if (m_degree < 2)
        return false;
    const GR_Point2d a = m_points[0];
    const GR_Point2d b = m_points[m_degree];
    // With equal ends the chord has no length, and replacing the segment by it would throw away a
    // loop.
    if (a == b)
        return false;
    const GR_Vector2d ab = b - a;
    const double l = ab.LengthSq();
    for (unsigned i = 1; i < m_degree; ++i) {
        const GR_Vector2d ap = m_points[i] - a;
        const double dot = ap.Dot(ab);
        // An inner point on the line but outside the ends is refused, because the curve may then
        // overshoot its chord.
        if (ap.Cross(ab) != 0.0 || dot < 0.0 || dot > l)
            return false;
    }
    m_points[1] = b;
    m_degree = 1;
    Invalidate();
    return true;
}

int GR_Bezier2d::GetCurveCharacteristic() const
{
    if (m_degree < 3)
        return 0;
    const GR_Point2d* p = m_points;
    const GR_Vector2d d1 = p[1] - p[0];
    const GR_Vector2d d2 = p[2] - p[3];
    const GR_Vector2d e = p[0] - p[3];
    const double m = d1.Cross(d2);
    if (m == 0.0)
        return 0;
    const double b = d2.Cross(e);
    const double l = d1.Cross(e);
    if (b == 0.0 || l == 0.0)
        return 0;
    // s is the length of the first control leg relative to the distance from the first point to
    // where the lines of both legs meet; t is the same for the last leg. Points (0,0), (1,1),
    // (3,1), (4,0) have legs meeting at (2,2), so both are 0.5. A negative value means that the
    // leg points away from the meeting point, one above 1 that it runs past it.
    const double s = m / b;
    const double t = m / l;
    enum { kBefore, kBetween, kBeyond };
    auto cls = [](double v) { return v < 0.0 ? kBefore : v <= 1.0 ? kBetween : kBeyond; };
    const int cs = cls(s), ct = cls(t);
    const double third4 = 4.0 / 3.0;
    const double cusp = 4.0 / 9.0;
    const double w = (t - third4) * (s - third4);
    // The flag says on which side of 4/9 the loop lies. With both legs running past the meeting
    // point it lies above: s = t = 3 gives w = 25/9 and a loop, s = t = 1.5 gives 1/36 and two
    // inflections.
    auto byW = [&](bool loopAbove) {
        if (w == cusp)
            return 3;
        return (w > cusp) == loopAbove ? 4 : 2;
    };
    if (cs == ct && cs != kBeyond)
        return 0;
    if (cs == kBetween || ct == kBetween)
        return 1;
    // From here on neither value is between 0 and 1, and they are not both negative. With one leg
    // pointing away, s = 2 and t = -1 give 6 - 1 = 5 and a plain curve; s = 1.3 and t = -2 give
    // 1.17 - 2, below zero, and w of about 0.11 makes it a loop.
    if (cs == kBeyond && ct == kBefore)
        return 3.0 * s * (s - 1.0) + t >= 0.0 ? 0 : byW(false);
    if (cs == kBefore && ct == kBeyond)
        return 3.0 * t * (t - 1.0) + s >= 0.0 ? 0 : byW(false);
    return byW(true);
}

// bestDistSq is also an input: it holds the squared distance to beat. Both outputs change only
// when a strictly nearer point is found, so one pair can be carried through several segments,
// starting from a very large distance.
bool GR_Bezier2d::GetClosestPoint(const GR_Point2d& p, double& bestDistSq, double& bestParam) const
{
    if (!p.IsFinite() || !IsFinite())
        return false;
    return GetClosest(p, bestDistSq, bestParam, 0);
}

bool GR_Bezier2d::GetClosest(const GR_Point2d& p, double& bestDistSq, double& bestParam, int depth) const
{
    // A box no nearer than the best so far cannot improve on it. The comparison is negated so that
    // NaN also ends the search.
    if (!(GetBoxRef().GetDistanceSq(p) < bestDistSq))
        return false;
    if (NeedsCut() && depth < kMaxSubdivisionDepth) {
        GR_Bezier2d a, b;
        Cut(a, b);
        // Both halves have to be searched, so the results are stored before they are combined;
        // joining the calls with || would skip the second after a success in the first. What the
        // first half finds tightens the limit for the second.
        const bool r1 = a.GetClosest(p, bestDistSq, bestParam, depth + 1);
        const bool r2 = b.GetClosest(p, bestDistSq, bestParam, depth + 1);
        return r1 || r2;
    }
    const GR_Point2d& a = m_points[0];
    const GR_Point2d& b = m_points[m_degree];
    const GR_Vector2d o = p - a;
    const GR_Vector2d d = b - a;
    // u / w is where p projects onto the chord. For a chord from (0,0) to (10,0) and p = (4,3), u
    // is 40 and w is 100, so the foot lies inside and the squared distance is 30² / 100 = 9. A
    // chord without length gives u = 0 and takes the first branch, before any division.
    const double u = o.Dot(d);
    const double w = d.Dot(d);
    double distSq;
    if (u <= 0.0)
        distSq = o.LengthSq();
    else if (u >= w)
        distSq = (p - b).LengthSq();
    else {
        const double c = o.Cross(d);
        distSq = c * c / w;
    }
    if (!(distSq < bestDistSq))
        return false;
    double param;
    if (w == 0.0 || u / w <= 0.0)
        param = m_startParam;
    else if (u / w >= 1.0)
        param = m_endParam;
    else
        param = (1.0 - u / w) * m_startParam + (u / w) * m_endParam;
    bestDistSq = distSq;
    bestParam = param;
    return true;
}

// ---------------------------------------------------------------------------
// Intersections

int GR_Bezier2d::GetIntersections(const GR_Segment2d& seg, std::vector<Intersection>& out) const
{
    if (!IsFinite() || !seg.m_start.IsFinite() || !seg.m_end.IsFinite())
        return 0;
    if (GR_BezierCrossings::IsChordLike(*this))
        return IntersectSeg(seg, SegmentBox(seg), out, 0);
    // A curve meets the segment where both really are.
    GR_Bezier2d line(seg.m_start, seg.m_end);
    // The constructor leaves both ends closed, so the segment's own end modes have to be copied
    // over. Its parameters stay 0 to 1, matching fractions along seg.
    line.m_startKind = GR_Constants::Boundary(seg.m_startMode);
    line.m_endKind = GR_Constants::Boundary(seg.m_endMode);
    return GR_BezierCrossings::Find(*this, line, out);
}

int GR_Bezier2d::IntersectSeg(const GR_Segment2d& seg, const GR_Box2d& segBox, std::vector<Intersection>& out,
                              int depth) const
{
    const GR_Box2d& box = GetBoxRef();
    if (box.IsEmpty() || segBox.IsEmpty() || !box.IsIntersecting(segBox))
        return 0;
    if (NeedsCut() && depth < kMaxSubdivisionDepth) {
        GR_Bezier2d a, b;
        Cut(a, b);
        const int n = a.IntersectSeg(seg, segBox, out, depth + 1);
        return n + b.IntersectSeg(seg, segBox, out, depth + 1);
    }
    Intersection r[2];
    const int n = GetChord().GetIntersection(seg, r[0], r[1]);
    for (int i = 0; i < n; ++i) {
        // Only the first record needs mapping, since the second is already a fraction along the
        // uncut seg. Records are appended; what out held before stays.
        r[i].m_first.m_param = MapParam(r[i].m_first.m_param);
        out.push_back(r[i]);
    }
    return n;
}

int GR_Bezier2d::GetIntersections(const GR_Bezier2d& other, std::vector<Intersection>& out) const
{
    if (!IsFinite() || !other.IsFinite())
        return 0;
    // Two chords meet exactly, overlaps included; a curve needs its crossings
    // put on it.
    if (GR_BezierCrossings::IsChordLike(*this) && GR_BezierCrossings::IsChordLike(other))
        return IntersectBez(other, out, 0);
    return GR_BezierCrossings::Find(*this, other, out);
}

int GR_Bezier2d::IntersectBez(const GR_Bezier2d& other, std::vector<Intersection>& out, int depth) const
{
    if (!GetBoxRef().IsIntersecting(other.GetBoxRef()))
        return 0;
    const bool deep = depth >= kMaxSubdivisionDepth;
    const bool cutA = !deep && NeedsCut();
    const bool cutB = !deep && other.NeedsCut();
    if (cutA && cutB) {
        GR_Bezier2d a1, a2, b1, b2;
        Cut(a1, a2);
        other.Cut(b1, b2);
        int n = a1.IntersectBez(b1, out, depth + 1);
        n += a1.IntersectBez(b2, out, depth + 1);
        n += a2.IntersectBez(b1, out, depth + 1);
        return n + a2.IntersectBez(b2, out, depth + 1);
    }
    if (cutA) {
        GR_Bezier2d a1, a2;
        Cut(a1, a2);
        const int n = a1.IntersectBez(other, out, depth + 1);
        return n + a2.IntersectBez(other, out, depth + 1);
    }
    if (cutB) {
        GR_Bezier2d b1, b2;
        other.Cut(b1, b2);
        const int n = IntersectBez(b1, out, depth + 1);
        return n + IntersectBez(b2, out, depth + 1);
    }
    Intersection r[2];
    const int n = GetChord().GetIntersection(other.GetChord(), r[0], r[1]);
    for (int i = 0; i < n; ++i) {
        r[i].m_first.m_param = MapParam(r[i].m_first.m_param);
        r[i].m_second.m_param = other.MapParam(r[i].m_second.m_param);
        out.push_back(r[i]);
    }
    return n;
}

int GR_Bezier2d::GetIntersections(std::vector<Intersection>& out) const
{
    if (!IsFinite())
        return 0;
    // Only a cubic can cross itself, and then once, however small its loop.
    return GR_BezierCrossings::FindSelf(*this, out);
}

// touched and minParam accumulate: touched is only ever set and minParam only lowered. The caller
// initialises both and can then pass them through the segments of a whole outline, adding up the
// returned counts.
int GR_Bezier2d::RecursiveCountDirectedIntersections(const GR_Segment2d& ray, bool& touched, double& minParam) const
{
    if (!IsFinite() || !ray.m_start.IsFinite() || !ray.m_end.IsFinite())
        return 0;
    return CountDirected(ray, SegmentBox(ray), touched, minParam, 0);
}

int GR_Bezier2d::CountDirected(const GR_Segment2d& ray, const GR_Box2d& rayBox, bool& touched, double& minParam,
                               int depth) const
{
    const GR_Box2d& box = GetBoxRef();
    if (box.IsEmpty() || rayBox.IsEmpty() || !box.IsIntersecting(rayBox))
        return 0;
    if (NeedsCut() && depth < kMaxSubdivisionDepth) {
        GR_Bezier2d a, b;
        Cut(a, b);
        const int n = a.CountDirected(ray, rayBox, touched, minParam, depth + 1);
        return n + b.CountDirected(ray, rayBox, touched, minParam, depth + 1);
    }
    GR_Segment2d::IntersectionType type;
    if (!ray.GetNonColinearIntersection(GetChord(), type))
        return 0;
    // The ray is the first operand here, so both the end test and the parameter refer to the ray
    // and not to the curve.
    if (type.m_atEndOfFirst)
        touched = true;
    if (type.m_firstParam < minParam)
        minParam = type.m_firstParam;
    return type.m_kind;
}

// ---------------------------------------------------------------------------
// Nearest gap / intersection before (max) or after (min) a limit

namespace {

// Skips a piece that cannot hold a better hit. In a max search with limit 0.8 and best 0.3, a
// piece from 0 to 0.25 ends before the best and one from 0.8 to 1 starts at the limit; a piece
// from 0.25 to 0.5 goes on. Touching the best is allowed, because records with equal first
// parameters are still compared.
bool EntryTest(const GR_Bezier2d& a, const Intersection& limit, const Intersection& best, bool max)
{
    if (max)
        return a.m_startParam < limit.m_first.m_param && !(best.m_first.m_param > a.m_endParam);
    return limit.m_first.m_param < a.m_endParam && !(a.m_startParam > best.m_first.m_param);
}

bool BoxTest(const GR_Bezier2d& a, const GR_Bezier2d& b, bool gapSearch, double gap)
{
    // Taken as a copy, since inflating the reference would alter the cached box of a. Growing one
    // of the two boxes by the full gap is enough.
    GR_Box2d box = a.GetBoxRef();
    if (gapSearch && gap > 0.0)
        box.Inflate(gap);
    return box.IsIntersecting(b.GetBoxRef());
}

// The nearest crossing of a with b in the search's window, from the crossings
// put on both curves, so that it agrees with GetIntersections.
bool SelectCrossing(const GR_Bezier2d& a, const GR_Bezier2d& b, GR_Bezier2d::IntersectionInfo& info, bool max)
{
    // Neither the gap nor m_test is consulted on this path.
    std::vector<Intersection> all;
    GR_BezierCrossings::Find(a, b, all);
    bool changed = false;
    for (Intersection& c : all) {
        const double h1 = c.m_first.m_param;
        const double lim = info.m_limit.m_first.m_param;
        const double best = info.m_best.m_first.m_param;
        // The limit is excluded but the best is not: a tie with the best goes on to IsGreater or
        // IsLess. best is read again in each round because an accepted crossing moves it.
        const bool inWindow = max ? (h1 < lim && !(h1 < best)) : (h1 > lim && !(h1 > best));
        if (!inWindow)
            continue;
        // An end of a segment gets the curve's own snapped point and one-sided
        // tangents, as the chord search gives it.
        if (info.m_first && (h1 == a.m_startParam || h1 == a.m_endParam))
            info.m_first->EvaluateAndRound(h1, c.m_first);
        const double h2 = c.m_second.m_param;
        if (info.m_second && (h2 == b.m_startParam || h2 == b.m_endParam))
            info.m_second->EvaluateAndRound(h2, c.m_second);
        if (max ? c.IsGreater(info.m_best) : c.IsLess(info.m_best)) {
            info.m_best = c;
            changed = true;
        }
    }
    return changed;
}

bool ChordSearch(const GR_Bezier2d& a, const GR_Bezier2d& b)
{
    return GR_BezierCrossings::IsChordLike(a) && GR_BezierCrossings::IsChordLike(b);
}

} // namespace

// Each pair of pieces is rejected by parameter window first and by box second, then cut further or
// solved as chords. info is shared by the whole recursion, so a hit in one branch narrows the
// window for the branches after it. The |= operator evaluates every call, so no branch is skipped
// after a hit.
bool GR_Bezier2d::Search(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info, bool max, int depth)
{
    if (!EntryTest(a, info.m_limit, info.m_best, max))
        return false;
    if (!BoxTest(a, b, info.m_gapSearch, info.m_gap))
        return false;
    const bool deep = depth >= kMaxSubdivisionDepth;
    const bool cutA = !deep && a.NeedsCut();
    const bool cutB = !deep && b.NeedsCut();
    if (cutA && cutB) {
        GR_Bezier2d a1, a2, b1, b2;
        a.Cut(a1, a2);
        b.Cut(b1, b2);
        bool r = Search(a1, b1, info, max, depth + 1);
        r |= Search(a1, b2, info, max, depth + 1);
        r |= Search(a2, b1, info, max, depth + 1);
        r |= Search(a2, b2, info, max, depth + 1);
        return r;
    }
    if (cutA) {
        GR_Bezier2d a1, a2;
        a.Cut(a1, a2);
        bool r = Search(a1, b, info, max, depth + 1);
        r |= Search(a2, b, info, max, depth + 1);
        return r;
    }
    if (cutB) {
        GR_Bezier2d b1, b2;
        b.Cut(b1, b2);
        bool r = Search(a, b1, info, max, depth + 1);
        r |= Search(a, b2, info, max, depth + 1);
        return r;
    }
    Intersection cand[2];
    const GR_Segment2d chordA = a.GetChord();
    const GR_Segment2d chordB = b.GetChord();
    const int n = info.m_gapSearch ? chordA.GetGap(chordB, info.m_gapSq, cand[0], cand[1])
                                   : chordA.GetIntersection(chordB, cand[0], cand[1]);
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        Intersection& c = cand[i];
        // The raw chord fractions are kept because the tests for a chord end below need exact 0 or
        // 1, which the mapped parameters no longer show.
        const double c1 = c.m_first.m_param;
        const double c2 = c.m_second.m_param;
        const double h1 = a.MapParam(c1);
        const double h2 = b.MapParam(c2);
        c.m_first.m_param = h1;
        c.m_second.m_param = h2;
        const double lim = info.m_limit.m_first.m_param;
        const double best = info.m_best.m_first.m_param;
        const bool inWindow = max ? (h1 < lim && !(h1 < best)) : (h1 > lim && !(h1 > best));
        if (!inWindow)
            continue;
        // A hit at a chord end may sit on a cut, where the chord knows the direction of one side
        // only. The whole segment is asked instead and supplies the directions on both sides.
        if (c1 == 0.0 || c1 == 1.0)
            info.m_first->EvaluateAndRound(h1, c.m_first);
        if (c2 == 0.0 || c2 == 1.0)
            info.m_second->EvaluateAndRound(h2, c.m_second);
        const bool better = max ? c.IsGreater(info.m_best) : c.IsLess(info.m_best);
        // The filter runs last, on candidates that would win, because it may change the record it
        // is given.
        if (better && (!info.m_gapSearch || info.m_test->IsValid(c))) {
            info.m_best = c;
            changed = true;
        }
    }
    return changed;
}

// result is input and output: it seeds the best so far, so it must hold a valid starting record,
// and it is written only when something better was found.
bool GR_Bezier2d::Wrapper(const GR_Bezier2d& other, const Intersection& limit, double gap, const GapTest& test,
                          bool gapSearch, bool max, Intersection& result) const
{
    if (!IsFinite() || !other.IsFinite() || !std::isfinite(gap))
        return false;
    if (!EntryTest(*this, limit, result, max))
        return false;
    if (!BoxTest(*this, other, gapSearch, gap))
        return false;
    IntersectionInfo info;
    info.m_first = this;
    info.m_second = &other;
    info.m_test = &test;
    info.m_gap = gap;
    info.m_gapSq = gap * gap;
    info.m_gapSearch = gapSearch;
    info.m_limit = limit;
    // The limit is pulled into this segment's interval. As the limit itself is excluded, a max
    // search with limit 2 on a segment from 0 to 1 uses 1 and does not report a hit at exactly 1.
    info.m_limit.m_first.m_param =
        max ? std::min(m_endParam, limit.m_first.m_param) : std::max(m_startParam, limit.m_first.m_param);
    info.m_best = result;
    // The condition groups as (gapSearch or both chord-like): gap searches take the chord
    // recursion even for real curves.
    const bool found = gapSearch || ChordSearch(*this, other) ? Search(*this, other, info, max, 0)
                                                              : SelectCrossing(*this, other, info, max);
    if (!found)
        return false;
    result = info.m_best;
    return true;
}

bool GR_Bezier2d::GetMaxGap(const GR_Bezier2d& other, const Intersection& limit, const double& gap, const GapTest& test,
                            Intersection& result) const
{
    return Wrapper(other, limit, gap, test, true, true, result);
}

bool GR_Bezier2d::GetMinGap(const GR_Bezier2d& other, const Intersection& limit, const double& gap, const GapTest& test,
                            Intersection& result) const
{
    return Wrapper(other, limit, gap, test, true, false, result);
}

bool GR_Bezier2d::GetMaxIntersection(const GR_Bezier2d& other, const Intersection& limit, Intersection& result) const
{
    // Fills the test parameter, which is consulted in gap searches only; info keeps its address
    // just for the duration of the call.
    const GapTest acceptAll;
    return Wrapper(other, limit, 0.0, acceptAll, false, true, result);
}

bool GR_Bezier2d::GetMinIntersection(const GR_Bezier2d& other, const Intersection& limit, Intersection& result) const
{
    const GapTest acceptAll;
    return Wrapper(other, limit, 0.0, acceptAll, false, false, result);
}

// The static forms use info as the caller filled it: m_first, m_second and m_test must be set,
// m_gapSq must be the square of m_gap, and m_limit is taken without clamping. m_gapSearch is set
// here, so one info can serve both kinds of search.
bool GR_Bezier2d::GetMaxGap(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info)
{
    info.m_gapSearch = true;
    return Search(a, b, info, true, 0);
}

bool GR_Bezier2d::GetMinGap(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info)
{
    info.m_gapSearch = true;
    return Search(a, b, info, false, 0);
}

bool GR_Bezier2d::GetMaxIntersection(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info)
{
    info.m_gapSearch = false;
    // Two chord-like inputs read m_first and m_second without a null check, so both must point to
    // the whole segments that a and b belong to.
    return ChordSearch(a, b) ? Search(a, b, info, true, 0) : SelectCrossing(a, b, info, true);
}

bool GR_Bezier2d::GetMinIntersection(const GR_Bezier2d& a, const GR_Bezier2d& b, IntersectionInfo& info)
{
    info.m_gapSearch = false;
    return ChordSearch(a, b) ? Search(a, b, info, false, 0) : SelectCrossing(a, b, info, false);
}
