/*
 * Intersects two segments, measures the gap between them, and ranks the results by the turning
 * order of the curve directions around a meeting point. Line tests go through Meet, whose
 * numerators are checked against the denominator before any division; when it reports parallel
 * lines, the callers fall back on projections along the segments. The results store a parameter, a
 * point and both curve directions for each segment. The ranking methods rebuild a small
 * angle-sorted list from those directions on every query, so the list never has to be kept in step
 * with the fields.
 */
#include "Service/Geometry/GR_Segment2d.h"

#include <cmath>

namespace {

using Intersection = GR_Segment2d::Intersection;

bool Closed(int32_t mode)
{
    return mode != GR_Constants::kOpen;
}

// Parameters of the meeting point of the two lines, numerators normalised so
// that den > 0. Returns false for parallel lines.
struct LineMeet
{
    // The meeting point lies at nt / den on the first segment and nu / den on the second, so both
    // are within the segments when the numerators lie in 0..den.
    double nt = 0.0, nu = 0.0, den = 0.0;
    bool negative = false;
};

bool Meet(const GR_Segment2d& s1, const GR_Segment2d& s2, LineMeet& r)
{
    const GR_Vector2d d1 = s1.m_end - s1.m_start;
    const GR_Vector2d d2 = s2.m_end - s2.m_start;
    const GR_Vector2d w = s2.m_start - s1.m_start;
    // For (0,0)-(4,0) and (1,-1)-(1,3), den is 16 and nt and nu are both 4, so the lines meet at
    // parameter 0.25 of each, the point (1,0). A zero-length segment gives den 0 and counts as
    // parallel.
    r.den = d1.Cross(d2);
    if (r.den == 0.0)
        return false;
    r.nt = w.Cross(d2);
    r.nu = w.Cross(d1);
    r.negative = r.den < 0.0;
    // The range tests need den > 0, so all three signs flip together, which leaves the quotients
    // unchanged; negative keeps the original orientation for GetNonColinearIntersection.
    if (r.negative) {
        r.den = -r.den;
        r.nt = -r.nt;
        r.nu = -r.nu;
    }
    return true;
}

double Param(double n, double den)
{
    // An end must come out as exactly 1, because FillInfo finds ends by equality.
    return n == den ? 1.0 : n / den;
}

// A meeting exactly on the start, n == 0, is out of range only when that end is open; AboveRange
// does the same for n == den.
bool BelowRange(double n, int32_t startMode)
{
    return Closed(startMode) ? n < 0.0 : n <= 0.0;
}
bool AboveRange(double n, double den, int32_t endMode)
{
    return Closed(endMode) ? n > den : n >= den;
}

void FillInfo(GR_Segment2d::PointInfo& info, const GR_Segment2d& s, double t)
{
    const GR_Vector2d d = s.m_end - s.m_start;
    info.m_point = s.m_start + d * t;
    // At an end the curve does not continue, so that direction is zero and AddDirection later
    // leaves it out.
    info.m_backward = t == 0.0 ? GR_Vector2d() : -d;
    info.m_forward = t == 1.0 ? GR_Vector2d() : d;
    info.m_param = t;
}

void Fill(Intersection& r, const GR_Segment2d& s1, double t, const GR_Segment2d& s2, double u)
{
    FillInfo(r.m_first, s1, t);
    FillInfo(r.m_second, s2, u);
}

// Projection of x onto a -> b: parameter and squared distance.
void Project(const GR_Point2d& x, const GR_Point2d& a, const GR_Point2d& b, double& param, double& distSq)
{
    const GR_Vector2d ab = b - a;
    const GR_Vector2d ax = x - a;
    const double s = ax.Dot(ab);
    const double l = ab.LengthSq();
    // Comparing with l before dividing also covers a == b: s and l are then both 0, and the first
    // branch returns parameter 0 without a division.
    if (s <= 0.0) {
        param = 0.0;
        distSq = ax.LengthSq();
    } else if (s >= l) {
        param = 1.0;
        distSq = (x - b).LengthSq();
    } else {
        param = s / l;
        // The cross product is the distance times the length of ab. For x (1,3) on (0,0)-(4,0) it
        // is -12, and 144 / 16 gives the squared distance 9.
        const double c = ax.Cross(ab);
        distSq = c * c / l;
    }
}

// The closest pair starting from an end of the first segment (t = 0 or 1),
// re-projected from the second segment's end when the projection lands on it.
void PairFromFirstEnd(const GR_Segment2d& s1, const GR_Segment2d& s2, double tEnd, double& t, double& u, double& distSq)
{
    t = tEnd;
    const GR_Point2d p = tEnd == 0.0 ? s1.m_start : s1.m_end;
    // From (0,0) on (0,0)-(10,0) to (4,3)-(4,8), u clamps to 0 at squared distance 25; projecting
    // (4,3) back moves t to 0.4 and lowers the distance to 9.
    Project(p, s2.m_start, s2.m_end, u, distSq);
    if (u == 0.0)
        Project(s2.m_start, s1.m_start, s1.m_end, t, distSq);
    else if (u == 1.0)
        Project(s2.m_end, s1.m_start, s1.m_end, t, distSq);
}

double RoundOut(double v, double n)
{
    // Only the sign of n matters, and zero rounds down. 0.3 is 307.2 / 1024, so it becomes 308 /
    // 1024 for positive n and 307 / 1024 otherwise.
    return n > 0.0 ? std::ceil(v * 1024.0) / 1024.0 : std::floor(v * 1024.0) / 1024.0;
}

// Pushes an interior gap end outward onto the 1/1024 grid, away from other.
void PushOut(GR_Segment2d::PointInfo& info, const GR_Segment2d& s, const GR_Point2d& other)
{
    // Segment ends keep their exact coordinates. For interior points only the point moves; m_param
    // stays that of the unrounded position.
    if (!(info.m_param > 0.0 && info.m_param < 1.0))
        return;
    const GR_Vector2d d = s.m_end - s.m_start;
    const double c = d.Cross(other - s.m_start);
    const GR_Vector2d n = c >= 0.0 ? GR_Vector2d(d.y, -d.x) : GR_Vector2d(-d.y, d.x);
    info.m_point.x = RoundOut(info.m_point.x, n.x);
    info.m_point.y = RoundOut(info.m_point.y, n.y);
}

void FillGap(Intersection& r, const GR_Segment2d& s1, double t, const GR_Segment2d& s2, double u, double distSq)
{
    Fill(r, s1, t, s2, u);
    r.m_gapDistance = distSq;
    r.m_gapVector = GR_Vector2d();
    if (distSq > 0.0) {
        // The second push already sees the moved first point, and the vector is taken after both.
        // Its length can therefore differ from m_gapDistance, which stays the squared distance
        // before rounding.
        PushOut(r.m_first, s1, r.m_second.m_point);
        PushOut(r.m_second, s2, r.m_first.m_point);
        r.m_gapVector = r.m_second.m_point - r.m_first.m_point;
    }
}

// Colinear ordering tests of IsIntersecting / GetIntersection.
bool ColinearOverlap(const GR_Segment2d& s1, const GR_Segment2d& s2, double& s0, double& s1v, double& l)
{
    const GR_Vector2d d1 = s1.m_end - s1.m_start;
    // Positions along the first segment are left multiplied by its squared length, so its own
    // range is 0..l.
    s0 = (s2.m_start - s1.m_start).Dot(d1);
    s1v = (s2.m_end - s1.m_start).Dot(d1);
    l = d1.LengthSq();
    // A touch counts only if both ends involved are closed. For (0,0)-(4,0) and (4,0)-(6,0), l is
    // 16 and the second runs from 16 to 24: closed ends overlap at 16, while one open end there
    // puts both values after the range.
    auto before = [&](double s, int32_t otherMode) {
        return Closed(s1.m_startMode) && Closed(otherMode) ? s < 0.0 : s <= 0.0;
    };
    auto after = [&](double s, int32_t otherMode) {
        return Closed(s1.m_endMode) && Closed(otherMode) ? s > l : s >= l;
    };
    const bool b0 = before(s0, s2.m_startMode), b1 = before(s1v, s2.m_endMode);
    const bool a0 = after(s0, s2.m_startMode), a1 = after(s1v, s2.m_endMode);
    return !((b0 && b1) || (a0 && a1));
}

bool OnOneLine(const GR_Segment2d& s1, const GR_Segment2d& s2)
{
    const GR_Vector2d d1 = s1.m_end - s1.m_start;
    const GR_Vector2d d2 = s2.m_end - s2.m_start;
    // A zero-length segment has no line, so it never intersects anything, not even a segment it
    // lies on.
    if (d1.IsZero() || d2.IsZero())
        return false;
    const GR_Vector2d w = s1.m_start - s2.m_start;
    return d1.Cross(w) == 0.0 && d2.Cross(w) == 0.0;
}

double Clamp01(double v, double l)
{
    if (v <= 0.0)
        return 0.0;
    if (v >= l)
        return 1.0;
    return v / l;
}

bool IsCurveDirection(Intersection::Direction d)
{
    return d == Intersection::DirSecondBackward || d == Intersection::DirSecondForward || d == Intersection::DirGap;
}

} // namespace

bool GR_Segment2d::IsIntersecting(const GR_Segment2d& o) const
{
    LineMeet m;
    if (Meet(*this, o, m))
        return !(BelowRange(m.nt, m_startMode) || AboveRange(m.nt, m.den, m_endMode) || BelowRange(m.nu, o.m_startMode)
                 || AboveRange(m.nu, m.den, o.m_endMode));
    if (!OnOneLine(*this, o))
        return false;
    double s0, s1, l;
    return ColinearOverlap(*this, o, s0, s1, l);
}

// On success m_kind is 4 for a crossing inside both segments, 2 when one segment's end lies inside
// the other, and 1 when two ends meet, negated when the second direction has a negative cross
// product with the first. After a false return the end flags may already be set.
bool GR_Segment2d::GetNonColinearIntersection(const GR_Segment2d& o, IntersectionType& type) const
{
    type.m_atEndOfFirst = false;
    type.m_atEndOfSecond = false;
    LineMeet m;
    if (!Meet(*this, o, m))
        return false;
    // Each segment adds one for lying past its start and one for lying before its end, so an
    // accepted point scores 1 or 2 per segment and 2 to 4 in total.
    int count = 0;
    auto test = [&](double n, int32_t startMode, int32_t endMode, bool& atEnd) {
        if (n <= 0.0) {
            if (!Closed(startMode) || n < 0.0)
                return false;
            atEnd = true;
        } else {
            ++count;
        }
        if (n >= m.den) {
            if (!Closed(endMode) || n > m.den)
                return false;
            atEnd = true;
        } else {
            ++count;
        }
        return true;
    };
    if (!test(m.nt, m_startMode, m_endMode, type.m_atEndOfFirst))
        return false;
    if (!test(m.nu, o.m_startMode, o.m_endMode, type.m_atEndOfSecond))
        return false;
    int kind = count == 4 ? 4 : count == 3 ? 2 : 1;
    type.m_kind = m.negative ? -kind : kind;
    type.m_firstParam = Param(m.nt, m.den);
    type.m_secondParam = Param(m.nu, m.den);
    type.m_point = m_start + (m_end - m_start) * type.m_firstParam;
    return true;
}

int GR_Segment2d::GetIntersection(const GR_Segment2d& o, Intersection& first, Intersection& second) const
{
    LineMeet m;
    if (Meet(*this, o, m)) {
        if (BelowRange(m.nt, m_startMode) || AboveRange(m.nt, m.den, m_endMode) || BelowRange(m.nu, o.m_startMode)
            || AboveRange(m.nu, m.den, o.m_endMode))
            return 0;
        Fill(first, *this, Param(m.nt, m.den), o, Param(m.nu, m.den));
        first.m_gapDistance = 0.0;
        first.m_gapVector = GR_Vector2d();
        return 1;
    }
    if (!OnOneLine(*this, o))
        return 0;
    double s0, s1, l;
    if (!ColinearOverlap(*this, o, s0, s1, l))
        return 0;
    // The second segment may run the opposite way, so its ends are ordered along this one; first
    // then has the lower parameter here.
    const double lo = std::fmin(s0, s1), hi = std::fmax(s0, s1);
    const GR_Vector2d d2 = o.m_end - o.m_start;
    const double l2 = d2.LengthSq();
    // Clamping this segment's ends onto the other yields the matching parameters. For (0,0)-(4,0)
    // and (6,0)-(2,0), first gets 0.5 and 1, the point (2,0), and second gets 1 and 0.5, the point
    // (4,0).
    Fill(first, *this, Clamp01(lo, l), o, Clamp01((m_start - o.m_start).Dot(d2), l2));
    Fill(second, *this, Clamp01(hi, l), o, Clamp01((m_end - o.m_start).Dot(d2), l2));
    first.m_gapDistance = second.m_gapDistance = 0.0;
    first.m_gapVector = second.m_gapVector = GR_Vector2d();
    return 2;
}

// Returns the number of results filled. maxDistSq is a squared distance and is itself still
// accepted; open and closed end modes play no part here.
int GR_Segment2d::GetGap(const GR_Segment2d& o, const double& maxDistSq, Intersection& first,
                         Intersection& second) const
{
    LineMeet m;
    if (Meet(*this, o, m)) {
        // Bits 1 and 2 mark a meeting point before or past this segment, 4 and 8 the same for the
        // other. One bit fixes the end to project from; two bits, one per segment, need the
        // re-projection in PairFromFirstEnd.
        int bits = 0;
        if (m.nt < 0.0)
            bits |= 1;
        if (m.nt > m.den)
            bits |= 2;
        if (m.nu < 0.0)
            bits |= 4;
        if (m.nu > m.den)
            bits |= 8;
        double t = 0.0, u = 0.0, distSq = 0.0;
        if (bits == 0) {
            t = Param(m.nt, m.den);
            u = Param(m.nu, m.den);
        } else if (bits == 1 || bits == 2) {
            t = bits == 1 ? 0.0 : 1.0;
            Project(bits == 1 ? m_start : m_end, o.m_start, o.m_end, u, distSq);
        } else if (bits == 4 || bits == 8) {
            u = bits == 4 ? 0.0 : 1.0;
            Project(bits == 4 ? o.m_start : o.m_end, m_start, m_end, t, distSq);
        } else {
            PairFromFirstEnd(*this, o, (bits & 1) ? 0.0 : 1.0, t, u, distSq);
        }
        if (distSq > maxDistSq)
            return 0;
        FillGap(first, *this, t, o, u, distSq);
        return 1;
    }
    if ((m_end - m_start).IsZero() || (o.m_end - o.m_start).IsZero())
        return 0;
    double t1, u1, dist1;
    PairFromFirstEnd(*this, o, 0.0, t1, u1, dist1);
    if (dist1 > maxDistSq)
        return 0;
    double t2, u2, dist2;
    PairFromFirstEnd(*this, o, 1.0, t2, u2, dist2);
    FillGap(first, *this, t1, o, u1, dist1);
    // Parallel segments lying side by side give two pairs at one distance, such as t 0.4 and 0.8
    // for (0,0)-(10,0) and (4,3)-(8,3). If they lie one after the other, both searches end at the
    // same pair and one result is enough.
    if (t2 != t1) {
        FillGap(second, *this, t2, o, u2, dist2);
        return 2;
    }
    return 1;
}

void Intersection::Swap()
{
    std::swap(m_first, m_second);
    // The gap vector runs from the first point to the second, so exchanging them reverses it.
    m_gapVector = -m_gapVector;
}

const GR_Vector2d& Intersection::GetDirectionVector(Direction d) const
{
    switch (d) {
    case DirFirstForward: return m_first.m_forward;
    case DirSecondBackward: return m_second.m_backward;
    case DirSecondForward: return m_second.m_forward;
    case DirGap: return m_gapVector;
    default: return m_first.m_backward;
    }
}

// Inserts into the list sorted by VectorLessSignedAngle. Among equal angles the newcomer goes in
// front, and m_aligned says that an entry points the same way as the one after it.
void Intersection::AddDirection(Direction d) const
{
    const GR_Vector2d& v = GetDirectionVector(d);
    if (v.IsZero() || m_dirCount >= 4)
        return;
    const GR_Vector2d::VectorLessSignedAngle less;
    int i = m_dirCount;
    while (i > 0 && !less(GetDirectionVector(m_dirs[i - 1].m_dir), v)) {
        m_dirs[i] = m_dirs[i - 1];
        --i;
    }
    bool aligned = false;
    if (i < m_dirCount) {
        const GR_Vector2d& w = GetDirectionVector(m_dirs[i + 1].m_dir);
        aligned = w.Cross(v) == 0.0 && w.Dot(v) >= 0.0;
    }
    m_dirs[i].m_dir = d;
    m_dirs[i].m_aligned = aligned;
    ++m_dirCount;
}

void Intersection::ComputeDirections() const
{
    m_dirCount = 0;
    // Across a gap the second curve is represented by the gap vector alone. The first curve's
    // directions are added last so that they precede the second's at equal angles.
    if (m_gapDistance > 0.0) {
        AddDirection(DirGap);
    } else {
        AddDirection(DirSecondForward);
        AddDirection(DirSecondBackward);
    }
    AddDirection(DirFirstForward);
    AddDirection(DirFirstBackward);
}

// Treats the list as a ring and returns the first direction after x that points another way, or
// DirNone if x is zero, and so not listed, or if all entries point the same way.
Intersection::Direction Intersection::GetNextNonAlignedDirection(Direction x) const
{
    ComputeDirections();
    bool earlierFalse = false;
    int i = 0;
    for (; i < m_dirCount; ++i) {
        if (m_dirs[i].m_dir == x)
            break;
        if (!m_dirs[i].m_aligned)
            earlierFalse = true;
    }
    if (i == m_dirCount)
        return DirNone;
    while (i < m_dirCount - 1 && m_dirs[i].m_aligned)
        ++i;
    // Reaching the last entry with no unaligned one before it means a single shared direction;
    // otherwise the search wraps round to the front.
    if (i == m_dirCount - 1 && !earlierFalse)
        return DirNone;
    return m_dirs[(i + 1) % m_dirCount].m_dir;
}

bool Intersection::IsGreaterFrom() const
{
    if (m_gapDistance <= 0.0)
        return GetNextNonAlignedDirection(DirFirstForward) == DirSecondBackward;
    // With a gap, the second curve's own directions are not in the list. Swapping makes it the
    // first curve, and the turn is then read from the reversed gap vector.
    Intersection copy = *this;
    copy.Swap();
    return copy.GetNextNonAlignedDirection(DirGap) == DirFirstBackward;
}

bool Intersection::IsLessFrom() const
{
    if (m_gapDistance <= 0.0)
        return GetNextNonAlignedDirection(DirFirstBackward) == DirSecondBackward;
    Intersection copy = *this;
    copy.Swap();
    return copy.GetNextNonAlignedDirection(DirGap) == DirFirstBackward;
}

// Ranks two results along the same first curve. A larger parameter alone is not enough: the next
// direction after the forward one must belong to the other curve or the gap, and equal parameters
// are settled by angle.
bool Intersection::IsGreater(const Intersection& b) const
{
    if (m_first.m_param < b.m_first.m_param)
        return false;
    const Direction da = GetNextNonAlignedDirection(DirFirstForward);
    if (!IsCurveDirection(da))
        return false;
    if (m_first.m_param > b.m_first.m_param)
        return true;
    const Direction db = b.GetNextNonAlignedDirection(DirFirstForward);
    if (IsCurveDirection(db))
        return GR_Vector2d::VectorInBetweenAngle()(m_first.m_forward, GetDirectionVector(da), b.GetDirectionVector(db));
    return true;
}

// Mirrors IsGreater, with smaller parameters winning and the turn starting from the backward
// direction.
bool Intersection::IsLess(const Intersection& b) const
{
    if (m_first.m_param > b.m_first.m_param)
        return false;
    const Direction da = GetNextNonAlignedDirection(DirFirstBackward);
    if (!IsCurveDirection(da))
        return false;
    if (m_first.m_param < b.m_first.m_param)
        return true;
    const Direction db = b.GetNextNonAlignedDirection(DirFirstBackward);
    if (IsCurveDirection(db))
        return GR_Vector2d::VectorInBetweenAngle()(m_first.m_backward, GetDirectionVector(da),
                                                   b.GetDirectionVector(db));
    return true;
}
