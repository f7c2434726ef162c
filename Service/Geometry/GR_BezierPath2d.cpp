/*
 * Builds, edits, transforms and measures a chain of Bezier segments held as one point list in
 * which neighbouring segments share a knot point. Readers go through GetKnot and GetSegmentBezier,
 * which hide whether the knots come from a fixed degree or from the index list. The growing edits
 * test the point limit first, then call RecomputeIndices so that there is a list to change, and
 * then alter points and knots together. Split is put together from AppendTo, Append and
 * AppendFrom, and InsertPoint and InsertPoints rest on Split. Whole parameters take a separate way
 * through the code, since they name a stored point and need no curve to be cut.
 */
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_RunBox_p.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Point = GR_BezierPath2d::Point;

// Tells whether a path parameter falls on a knot or inside a segment. The test is exact, without a
// tolerance: 2.0 is knot 2, while 2.001 lies in segment 2. NaN gives false, because it equals
// nothing.
bool IsWhole(double t)
{
    return t == std::floor(t);
}

Point SnappedPoint(const Point& p)
{
    return Point(p.ToPoint2d().Snapped());
}

// Moves the corners out to `p` where it lies on or beyond them, so that the
// last of equal extremes wins, as adding points to a box one by one does.
void Stretch(GR_Point2d& lo, GR_Point2d& hi, const GR_Point2d& p)
{
    // With equal values the assignment changes something only for zeros, where 0.0 and -0.0
    // compare equal but differ in sign.
    if (p.x <= lo.x)
        lo.x = p.x;
    if (p.x >= hi.x)
        hi.x = p.x;
    if (p.y <= lo.y)
        lo.y = p.y;
    if (p.y >= hi.y)
        hi.y = p.y;
}

} // namespace

// ---------------------------------------------------------------------------
// Structure

bool GR_BezierPath2d::SetChecked(std::vector<Point> points, std::vector<uint16_t> knots, uint32_t fixedDegree,
                                 std::string* error)
{
    // Every refusal returns before the first member is written, which is what keeps a refused path
    // unchanged.
    auto refuse = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (points.size() > kMaxPointCount)
        return refuse("path has more than 65535 points");
    for (const Point& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return refuse("path has a coordinate that is not a finite number");
    if (fixedDegree > 3)
        return refuse("path has a segment degree above 3");
    if (fixedDegree != 0 && !knots.empty())
        return refuse("path has both a fixed degree and a knot list");
    // The first knot need not be point 0 and the last need not be the last point: knots 1 and 4
    // among 6 points pass. Code that joins paths therefore has to ask StartsOnKnot and EndsOnKnot.
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (knots[i] >= points.size())
            return refuse("path has a knot past its last point");
        if (i > 0) {
            // The subtraction is done in int, so a falling list gives a negative step and is
            // refused instead of wrapping to a large unsigned number.
            const int step = int(knots[i]) - int(knots[i - 1]);
            if (step < 1 || step > 3)
                return refuse("path has a segment of degree outside 1 to 3");
        }
    }
    m_points = std::move(points);
    m_knots = std::move(knots);
    m_fixedDegree = fixedDegree;
    return true;
}

bool GR_BezierPath2d::IsFinite() const
{
    // Searches ask this of every path they are given. A float is infinite
    // or NaN when its exponent bits are all set; whole blocks of points are
    // looked at without a branch.
    constexpr std::uint32_t kExponent = 0x7f800000u;
    const std::size_t n = m_points.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // The vector loads below read two points as four adjacent floats, which holds only while a
    // point is exactly x and y without padding.
    static_assert(sizeof(Point) == 2 * sizeof(float));
    const __m128i exponent = _mm_set1_epi32(int(kExponent));
    constexpr std::size_t kBlock = 32; // points, two to a vector
    for (; i + kBlock <= n; i += kBlock) {
        __m128i any = _mm_setzero_si128();
        for (std::size_t k = i; k < i + kBlock; k += 2) {
            const __m128i v = _mm_castps_si128(_mm_loadu_ps(&m_points[k].x));
            any = _mm_or_si128(any, _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent));
        }
        // A matching lane is all ones, so any nonzero mask means a bad coordinate in this block.
        // Testing once per block allows an early exit without a branch per point.
        if (_mm_movemask_epi8(any))
            return false;
    }
#endif
    // Takes the points left after the last full block, at most 31 of them, or the whole path where
    // the vector code is not compiled in.
    std::uint32_t any = 0;
    for (; i < n; ++i)
        any |= std::uint32_t((std::bit_cast<std::uint32_t>(m_points[i].x) & kExponent) == kExponent)
               | std::uint32_t((std::bit_cast<std::uint32_t>(m_points[i].y) & kExponent) == kExponent);
    return any == 0;
}

bool GR_BezierPath2d::IsKnot(std::size_t i) const
{
    // In fixed form this is a remainder test; in index form it is a linear search. Loops over all
    // points use KnotMarks instead, which looks every knot up once.
    if (m_fixedDegree)
        return i % m_fixedDegree == 0;
    return std::find(m_knots.begin(), m_knots.end(), i) != m_knots.end();
}

bool GR_BezierPath2d::StartsOnKnot() const
{
    return m_fixedDegree != 0 || (!m_knots.empty() && m_knots.front() == 0);
}

bool GR_BezierPath2d::EndsOnKnot() const
{
    return m_fixedDegree != 0 || (!m_knots.empty() && m_knots.back() == m_points.size() - 1);
}

GR_Bezier2d GR_BezierPath2d::GetSegmentBezier(unsigned i) const
{
    // Segment i needs knot i + 1 as well, so the last valid i is the knot count minus 2.
    assert(i + 1 < GetKnotCount());
    const unsigned a = GetKnot(i);
    const unsigned b = GetKnot(i + 1);
    assert(b > a && b - a <= 3 && b < m_points.size());
    GR_Bezier2d bez;
    bez.m_degree = b - a;
    for (unsigned k = 0; k <= bez.m_degree; ++k)
        bez.m_points[k] = m_points[a + k].ToPoint2d();
    // The control points were written directly into the Bezier, so anything it derived from
    // earlier ones has to be dropped before use.
    bez.Invalidate();
    return bez;
}

void GR_BezierPath2d::Clear()
{
    m_points.clear();
    m_knots.clear();
    m_fixedDegree = 0;
}

void GR_BezierPath2d::reserve(int n)
{
    // Sets aside capacity only; points and knots stay as they are. The knot estimate assumes cubic
    // segments, three new points for each.
    if (n <= 0)
        return;
    m_points.reserve(std::size_t(n));
    if (n >= 4)
        m_knots.reserve(std::size_t((n - 1) / 3));
}

// Turns the fixed form into the index form and does nothing when the path is already in it. Edits
// that move single knots need this, because a fixed degree cannot describe segments of mixed
// degree.
void GR_BezierPath2d::RecomputeIndices()
{
    if (m_fixedDegree == 0)
        return;
    const unsigned d = m_fixedDegree;
    m_knots.clear();
    // The last knot is the largest multiple of the degree inside the list: 8 points of degree 3
    // give 7 / 3 * 3 = 6, so knots 0, 3 and 6. The test for an empty list keeps size - 1 from
    // wrapping.
    if (!m_points.empty())
        for (std::size_t k = 0; k <= (m_points.size() - 1) / d * d; k += d)
            m_knots.push_back(uint16_t(k));
    m_fixedDegree = 0;
}

// Returns the common degree, or 0 when the path has to stay in index form. Knots 0, 3, 6 over 7
// points become degree 3, while 0, 3, 5 over 6 points stay a list.
unsigned GR_BezierPath2d::OptimizeMemory()
{
    if (m_fixedDegree)
        return m_fixedDegree;
    // The fixed form implies a knot at point 0, and a list converted here must also end on the
    // last point; otherwise the loose points would be taken into the segments.
    if (m_knots.size() < 2 || m_knots.back() != m_points.size() - 1 || m_knots.front() != 0)
        return 0;
    const int step = int(m_knots[1]) - int(m_knots[0]);
    for (std::size_t i = 2; i < m_knots.size(); ++i)
        if (int(m_knots[i]) - int(m_knots[i - 1]) != step)
            return 0;
    m_fixedDegree = unsigned(step);
    // Swapping with an empty vector gives up the storage, which clear would keep as capacity.
    std::vector<uint16_t>().swap(m_knots);
    return m_fixedDegree;
}

// ---------------------------------------------------------------------------
// Building

bool GR_BezierPath2d::Append(const GR_BezierPath2d& other)
{
    const std::size_t m = other.m_points.size();
    // When both paths have a knot at the joint, the other path's first point is left out. Its
    // coordinates are not compared, so this path's own end point stands and the other's first
    // segment starts there.
    const std::size_t s = EndsOnKnot() && other.StartsOnKnot() ? 1 : 0;
    if (m <= s)
        return true;
    if (m_points.size() + m - s > kMaxPointCount)
        return false;
    RecomputeIndices();
    const std::size_t n = m_points.size();
    m_points.insert(m_points.end(), other.m_points.begin() + std::ptrdiff_t(s), other.m_points.end());
    const unsigned kc = other.GetKnotCount();
    // Indices move by the points already here, less the dropped one. Joining two single cubics
    // gives n = 4 and s = 1, so the other's knot 3 becomes 3 + 4 - 1 = 6.
    for (unsigned k = unsigned(s); k < kc; ++k)
        m_knots.push_back(uint16_t(other.GetKnot(k) + n - s));
    return true;
}

// Appends the other path from its first point up to and including knot k, which must exist there.
// The joint is treated as in Append of a whole path.
bool GR_BezierPath2d::AppendTo(const GR_BezierPath2d& other, int k)
{
    const std::size_t s = EndsOnKnot() && other.StartsOnKnot() ? 1 : 0;
    const std::size_t last = other.GetKnot(unsigned(k));
    if (last + 1 <= s)
        return true;
    if (m_points.size() + last + 1 - s > kMaxPointCount)
        return false;
    RecomputeIndices();
    const std::size_t n = m_points.size();
    m_points.insert(m_points.end(), other.m_points.begin() + std::ptrdiff_t(s),
                    other.m_points.begin() + std::ptrdiff_t(last + 1));
    for (unsigned j = unsigned(s); j <= unsigned(k); ++j)
        m_knots.push_back(uint16_t(other.GetKnot(j) + n - s));
    return true;
}

bool GR_BezierPath2d::AppendFrom(const GR_BezierPath2d& other, int k)
{
    // The copied part begins at knot k by definition, so only this path's end decides whether the
    // joint point is shared.
    const std::size_t s = EndsOnKnot() ? 1 : 0;
    const std::size_t from = other.GetKnot(unsigned(k)) + s;
    const std::size_t m = other.m_points.size();
    if (from >= m)
        return true;
    if (m_points.size() + m - from > kMaxPointCount)
        return false;
    RecomputeIndices();
    const std::size_t n = m_points.size();
    const std::size_t base = other.GetKnot(unsigned(k));
    m_points.insert(m_points.end(), other.m_points.begin() + std::ptrdiff_t(from), other.m_points.end());
    const unsigned kc = other.GetKnotCount();
    // The indices are first made relative to knot k. Taking a 7 point cubic path from knot 1 onto
    // a path of 4 points gives base 3, and its knot 6 becomes 6 + 4 - 1 - 3 = 6.
    for (unsigned j = unsigned(k) + unsigned(s); j < kc; ++j)
        m_knots.push_back(uint16_t(other.GetKnot(j) + n - s - base));
    return true;
}

bool GR_BezierPath2d::AppendReverse(const GR_BezierPath2d& other)
{
    const std::size_t m = other.m_points.size();
    const std::size_t s = EndsOnKnot() && other.EndsOnKnot() ? 1 : 0;
    if (m <= s)
        return true;
    if (m_points.size() + m - s > kMaxPointCount)
        return false;
    RecomputeIndices();
    const std::size_t n = m_points.size();
    // Counts down with an unsigned index: the test comes before the decrement, so point 0 is still
    // copied and the loop then ends without wrapping.
    for (std::size_t i = m - 1 - s + 1; i-- > 0;)
        m_points.push_back(other.m_points[i]);
    const unsigned kc = other.GetKnotCount();
    // Point p of the other path lands at n + m - 1 - s - p. Walking its knots backwards keeps the
    // new indices increasing. The guard keeps the unsigned start value from wrapping when there is
    // no knot left to copy.
    if (kc > s)
        for (std::size_t j = kc - 1 - s + 1; j-- > 0;)
            m_knots.push_back(uint16_t(n + m - 1 - s - other.GetKnot(unsigned(j))));
    return true;
}

bool GR_BezierPath2d::Append(const GR_Bezier2d& bezier)
{
    if (!bezier.IsFinite())
        return false;
    // A path that ends on a knot already supplies the start of the new segment, so the Bezier's
    // own first point is ignored there. An empty path takes it: a first cubic adds 4 points, the
    // next one 3.
    const bool needFirst = !EndsOnKnot();
    if (m_points.size() + bezier.m_degree + (needFirst ? 1 : 0) > kMaxPointCount)
        return false;
    RecomputeIndices();
    if (needFirst) {
        m_points.emplace_back(bezier.m_points[0]);
        m_knots.push_back(uint16_t(m_points.size() - 1));
    }
    // A Bezier of degree 0 is a single point; it can start a path but adds no segment.
    if (bezier.m_degree == 0)
        return true;
    for (unsigned i = 1; i <= bezier.m_degree; ++i)
        m_points.emplace_back(bezier.m_points[i]);
    m_knots.push_back(uint16_t(m_points.size() - 1));
    return true;
}

bool GR_BezierPath2d::Append(const GR_Segment2d& segment)
{
    return Append(GR_Bezier2d(segment.m_start, segment.m_end));
}

// ---------------------------------------------------------------------------
// Editing

bool GR_BezierPath2d::SetBezier(unsigned i, const GR_Bezier2d& bezier)
{
    const unsigned a = GetKnot(i);
    const unsigned b = GetKnot(i + 1);
    // Replacing a cubic on points 3 to 6 by a line gives delta = 1 - 3 = -2: points 4 and 5 go,
    // old point 6 becomes point 4, and every later knot drops by 2. With delta 0 the path can keep
    // its fixed form.
    const int delta = int(bezier.m_degree) - int(b - a);
    if (delta > 0 && m_points.size() + std::size_t(delta) > kMaxPointCount)
        return false;
    if (delta != 0) {
        RecomputeIndices();
        for (std::size_t e = i + 1; e < m_knots.size(); ++e)
            m_knots[e] = uint16_t(int(m_knots[e]) + delta);
        if (delta < 0)
            m_points.erase(m_points.begin() + (int(b) + delta), m_points.begin() + b);
        else
            m_points.insert(m_points.begin() + b, std::size_t(delta), Point());
    }
    for (unsigned k = 0; k <= bezier.m_degree; ++k)
        m_points[a + k] = Point(bezier.m_points[k]);
    return true;
}

std::vector<char> GR_BezierPath2d::KnotMarks() const
{
    const std::size_t n = m_points.size();
    std::vector<char> knot(n, 0);
    const unsigned kc = GetKnotCount();
    // The range test skips knots without a stored point, so the marks are never written out of
    // bounds.
    for (unsigned k = 0; k < kc; ++k)
        if (GetKnot(k) < n)
            knot[GetKnot(k)] = 1;
    return knot;
}

// Removes the points from `from` up to but not including `to`, and the remaining points keep their
// knot marks. With knots 0, 3, 6, erasing points 1 and 2 leaves knots 0, 1, 4. The result is in
// index form.
void GR_BezierPath2d::Erase(unsigned from, unsigned to)
{
    const std::size_t n = m_points.size();
    const std::vector<char> knot = KnotMarks();
    GR_BezierPath2d r;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= from && i < to)
            continue;
        r.m_points.push_back(m_points[i]);
        if (knot[i])
            r.m_knots.push_back(uint16_t(r.m_points.size() - 1));
    }
    *this = std::move(r);
}

// Point i moves to n - 1 - i, and reading the knots from the back keeps the list increasing: 0, 3,
// 5 over 6 points becomes 0, 2, 5. `out` must be another path, since its points are overwritten
// while these are read; Reverse uses a temporary for that reason.
void GR_BezierPath2d::GetReverse(GR_BezierPath2d& out) const
{
    const std::size_t n = m_points.size();
    out.m_points.assign(m_points.rbegin(), m_points.rend());
    out.m_knots.resize(m_knots.size());
    const std::size_t k = m_knots.size();
    for (std::size_t j = 0; j < k; ++j)
        out.m_knots[j] = uint16_t(n - 1 - m_knots[k - 1 - j]);
    out.m_fixedDegree = m_fixedDegree;
}

void GR_BezierPath2d::Reverse()
{
    GR_BezierPath2d r;
    GetReverse(r);
    *this = std::move(r);
}

void GR_BezierPath2d::Split(double t, GR_BezierPath2d& first, GR_BezierPath2d& second) const
{
    // Both results are emptied before this path is read, so neither may be this path.
    first.Clear();
    second.Clear();
    const unsigned segments = GetSegmentCount();
    if (GetKnotCount() == 0)
        return;
    t = std::clamp(t, 0.0, double(segments));
    const unsigned f = unsigned(std::floor(t));
    // At a whole parameter knot f ends the first part and starts the second. This also covers the
    // end of the path, where no segment f exists.
    if (IsWhole(t)) {
        first.AppendTo(*this, int(f));
        second.AppendFrom(*this, int(f));
        return;
    }
    GR_Bezier2d left, right;
    GetSegmentBezier(f).Split(t - f, left, right);
    // The order matters: the whole segments before the cut put down the knot that the left piece
    // continues from, and the right piece must be in place before the rest is joined behind it.
    // Both joints then drop their doubled point.
    first.AppendTo(*this, int(f));
    first.Append(left);
    second.Append(right);
    second.AppendFrom(*this, int(f + 1));
}

// Removes what lies after t and keeps the start of the path. The segment being cut is copied out
// first, because the resize discards its points; Append then continues from knot f.
GR_BezierPath2d& GR_BezierPath2d::TruncateFrom(double t)
{
    RecomputeIndices();
    if (m_knots.empty())
        return *this;
    t = std::clamp(t, 0.0, double(GetSegmentCount()));
    const unsigned f = unsigned(std::floor(t));
    if (IsWhole(t)) {
        m_points.resize(m_knots[f] + 1u);
        m_knots.resize(f + 1u);
        return *this;
    }
    GR_Bezier2d bez = GetSegmentBezier(f);
    bez.TruncateFrom(t - f);
    m_points.resize(m_knots[f] + 1u);
    m_knots.resize(f + 1u);
    Append(bez);
    return *this;
}

// Removes what lies before t and keeps the rest. The remaining knots are renumbered to start at 0,
// so the shortened piece then replaces segment 0.
GR_BezierPath2d& GR_BezierPath2d::TruncateTo(double t)
{
    RecomputeIndices();
    if (m_knots.empty())
        return *this;
    t = std::clamp(t, 0.0, double(GetSegmentCount()));
    const unsigned f = unsigned(std::floor(t));
    const bool whole = IsWhole(t);
    GR_Bezier2d bez;
    if (!whole) {
        bez = GetSegmentBezier(f);
        bez.TruncateTo(t - f);
    }
    const unsigned first = m_knots[f];
    m_points.erase(m_points.begin(), m_points.begin() + first);
    m_knots.erase(m_knots.begin(), m_knots.begin() + f);
    for (uint16_t& k : m_knots)
        k = uint16_t(k - first);
    if (!whole)
        SetBezier(0, bez);
    return *this;
}

GR_BezierPath2d& GR_BezierPath2d::Truncate(double a, double b)
{
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    // Both cuts in one segment need their own way. With 1.25 and 1.5, cutting at 1.5 would stretch
    // the rest of segment 1 over the full range, and 1.25 would then name a different point.
    if (std::floor(lo) == std::floor(hi) && !IsWhole(lo) && GetKnotCount() > 1) {
        const double fl = std::floor(lo);
        GR_Bezier2d bez = GetSegmentBezier(unsigned(fl));
        bez.Truncate(lo - fl, hi - fl);
        Clear();
        Append(bez);
        return *this;
    }
    // The end is cut first because that leaves earlier parameters valid; cutting the start would
    // renumber the segments and make hi wrong.
    TruncateFrom(hi);
    TruncateTo(lo);
    return *this;
}

bool GR_BezierPath2d::InsertPoint(double t)
{
    // The negated comparisons also turn away NaN, which fails every ordinary one.
    if (IsWhole(t) || !(t > 0.0) || !(t < double(GetSegmentCount())))
        return false;
    const unsigned f = unsigned(std::floor(t));
    // The two pieces are expected to keep the segment's degree and to share the new knot, so a
    // cubic of 4 points grows to 7, which is 3 more.
    const unsigned degree = GetKnot(f + 1) - GetKnot(f);
    if (m_points.size() + degree > kMaxPointCount)
        return false;
    GR_BezierPath2d first, second;
    Split(t, first, second);
    // The new knot is the end of one part and the start of the other, so both copies are snapped
    // alike before they are joined.
    first.m_points.back() = SnappedPoint(first.m_points.back());
    second.m_points.front() = SnappedPoint(second.m_points.front());
    first.Append(second);
    *this = std::move(first);
    return true;
}

// Inserts a knot at each parameter, in any order, and rewrites the list so that every entry refers
// to the path as it has become. Starting from 0.5, 0.25, 1.5 it ends with 2, 1, 4. Returns whether
// at least one knot was inserted.
bool GR_BezierPath2d::InsertPoints(std::vector<double>& parameters)
{
    if (parameters.empty())
        return false;
    bool any = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // A copy is needed, because the loop below also rewrites this entry while the others are
        // still compared with it.
        const double a = parameters[i];
        if (!InsertPoint(a))
            continue;
        any = true;
        const double c = std::floor(a);
        // The cut segment now counts as two: parameters before the cut are stretched over the
        // first, the others over the second, and later segments move up by one. After a cut at
        // 0.5, 0.25 becomes 0.5 and 0.75 becomes 1.5. A duplicate of the cut becomes whole, so
        // InsertPoint later refuses it.
        for (double& d : parameters) {
            const double e = std::floor(d);
            if (e == c && d < a)
                d = e + (d - e) / (a - e);
            else if (e == c)
                d = e + 1.0 + (d - a) / (e + 1.0 - a);
            else if (e > c)
                d = d + 1.0;
        }
    }
    return any;
}

void GR_BezierPath2d::Straighten()
{
    // Only curves can become straight; straight segments are not built.
    if (m_fixedDegree == 1)
        return;
    // SetBezier can change the form and shift later knots, but not the number of segments, so the
    // index stays valid while the knots are read afresh each turn.
    for (unsigned i = 0; i < GetSegmentCount(); ++i) {
        if (GetKnot(i + 1) - GetKnot(i) < 2)
            continue;
        GR_Bezier2d bez = GetSegmentBezier(i);
        if (bez.Straighten())
            SetBezier(i, bez);
    }
}

// ---------------------------------------------------------------------------
// Transforms

GR_BezierPath2d GR_BezierPath2d::Transformed(const std::function<GR_Point2d(const GR_Point2d&)>& map) const
{
    GR_BezierPath2d r;
    const std::size_t n = m_points.size();
    r.m_points.reserve(n);
    const std::vector<char> knot = KnotMarks();
    for (std::size_t i = 0; i < n; ++i) {
        r.m_points.emplace_back(map(m_points[i].ToPoint2d()));
        if (knot[i])
            r.m_knots.push_back(uint16_t(i));
    }
    return r;
}

// The product is in index form even when this path has a fixed degree; the in-place product keeps
// the form, as it touches only the points.
GR_BezierPath2d GR_BezierPath2d::operator*(const GR_Matrix2x3& m) const
{
    return Transformed([&m](const GR_Point2d& p) { return m.Transform(p); });
}

void GR_BezierPath2d::TransformInPlace(const std::function<GR_Point2d(const GR_Point2d&)>& map)
{
    const std::size_t n = m_points.size();
    // Marks and count must be taken before the knots and the fixed degree are cleared, since both
    // are read from them.
    const std::vector<char> knot = KnotMarks();
    const unsigned kc = GetKnotCount();
    m_knots.clear();
    m_knots.reserve(kc);
    m_fixedDegree = 0;
    for (std::size_t i = 0; i < n; ++i) {
        m_points[i] = Point(map(m_points[i].ToPoint2d()));
        if (knot[i])
            m_knots.push_back(uint16_t(i));
    }
}

void GR_BezierPath2d::Translate(const GR_Vector2d& offset)
{
    for (Point& p : m_points)
        p = Point(GR_Point2d(p.x + offset.x, p.y + offset.y));
}

void GR_BezierPath2d::SnapInPlace()
{
    for (Point& p : m_points)
        p = Point(p.ToPoint2d().Snapped());
}

GR_BezierPath2d& GR_BezierPath2d::operator*=(const GR_Matrix2x3& m)
{
    for (Point& p : m_points)
        p = Point(m.Transform(p.ToPoint2d()));
    return *this;
}

// ---------------------------------------------------------------------------
// Measures and evaluation

GR_Box2d GR_BezierPath2d::GetBox(const Interval& interval) const
{
    GR_Box2d box;
    // An interval beyond the path (a path without knots has none) is empty.
    if (interval.m_from >= interval.m_to || interval.m_to >= GetKnotCount())
        return box;
    const unsigned a = GetKnot(interval.m_from);
    const unsigned b = GetKnot(interval.m_to);
    if (a >= b || b >= m_points.size())
        return box;
    // First end, inner points, last end: this order counts, because the later of two points on the
    // same side decides that side's kind.
    box.Add(m_points[a].ToPoint2d(), interval.m_fromKind);
    if (b > a + 1) {
        // The inner points, closed, as one pass over the coordinates: a
        // side moves to their extreme (the last of equal ones) where that
        // lies on or beyond it, as adding them one by one would.
        GR_Point2d lo = m_points[a + 1].ToPoint2d();
        GR_Point2d hi = lo;
        for (unsigned i = a + 2; i < b; ++i)
            Stretch(lo, hi, m_points[i].ToPoint2d());
        GR_CloseInnerSides(box, lo.x, lo.y, hi.x, hi.y);
    }
    box.Add(m_points[b].ToPoint2d(), interval.m_toKind);
    return box;
}

GR_Box2d GR_BezierPath2d::GetControlBox() const
{
    // As adding every point with closed sides, in one pass without the
    // sides' kinds (all closed).
    if (m_points.empty())
        return GR_Box2d();
    GR_Point2d lo = m_points.front().ToPoint2d();
    GR_Point2d hi = lo;
    for (const Point& point : m_points)
        Stretch(lo, hi, point.ToPoint2d());
    return GR_Box2d(lo, hi);
}

// The comparisons are strict, so touching is not apart: points with x from 5 to 9 against a box
// ending at x = 5 give false. The curve stays within the hull of its control points, so the answer
// covers the curve too.
bool GR_BezierPath2d::IsApartFrom(const GR_Box2d& box) const
{
    if (box.IsEmpty() || m_points.empty())
        return false;
    GR_Point2d lo = m_points.front().ToPoint2d();
    GR_Point2d hi = lo;
    for (const Point& point : m_points) {
        const GR_Point2d p = point.ToPoint2d();
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    return lo.x > box.m_max.x || lo.y > box.m_max.y || hi.x < box.m_min.x || hi.y < box.m_min.y;
}

GR_BezierPath2d::Interval GR_BezierPath2d::GetWholeInterval() const
{
    Interval r;
    const unsigned kc = GetKnotCount();
    // Without knots the interval runs from 0 to 0, which GetBox takes as empty.
    r.m_to = uint16_t(kc ? kc - 1 : 0);
    return r;
}

// Signed area of the control polygon, not of the curve, closed by a straight line from the last
// point to the first. It adds up triangles that all share the first point; working relative to
// that point keeps the products small for shapes far from the origin.
double GR_BezierPath2d::GetPolygonArea() const
{
    const std::size_t n = m_points.size();
    if (n < 3)
        return 0.0;
    const GR_Point2d p0 = m_points[0].ToPoint2d();
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i)
        sum += (m_points[i].ToPoint2d() - p0).Cross(m_points[i + 1].ToPoint2d() - p0);
    return sum * 0.5;
}

// Adds up the control polygon, open at the end; it is never shorter than the curve apart from
// rounding.
double GR_BezierPath2d::GetPolygonLength() const
{
    double sum = 0.0;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        sum += (m_points[i].ToPoint2d() - m_points[i - 1].ToPoint2d()).Length();
    return sum;
}

GR_Point2d GR_BezierPath2d::Evaluate(double t) const
{
    const unsigned kc = GetKnotCount();
    assert(kc > 0);
    t = std::clamp(t, 0.0, double(kc - 1));
    // The last parameter has to be answered here, as no segment starts at the last knot. Otherwise
    // 1.25 means segment 1 at 0.25.
    if (IsWhole(t))
        return m_points[GetKnot(unsigned(t))].ToPoint2d();
    const double f = std::floor(t);
    return GetSegmentBezier(unsigned(f)).Evaluate(t - f);
}

void GR_BezierPath2d::EvaluateAndRound(double t, GR_Segment2d::PointInfo& out) const
{
    const unsigned kc = GetKnotCount();
    assert(kc > 0);
    const double tc = std::clamp(t, 0.0, double(kc - 1));
    if (!IsWhole(tc)) {
        const double f = std::floor(tc);
        GetSegmentBezier(unsigned(f)).EvaluateAndRound(tc - f, out);
    } else {
        const unsigned k = unsigned(tc);
        out.m_point = m_points[GetKnot(k)].ToPoint2d().Snapped();
        // On a knot the two directions come from different segments and may differ at a corner.
        // Both point away from the knot, hence the minus sign; at an end of the path the missing
        // side is the zero vector.
        out.m_backward = k >= 1 ? -GetSegmentBezier(k - 1).GetToTangent() : GR_Vector2d();
        out.m_forward = k + 1 < kc ? GetSegmentBezier(k).GetFromTangent() : GR_Vector2d();
    }
    // Written last, replacing what the segment's call may have left, and with the parameter as
    // given rather than the clamped one.
    out.m_param = t;
}

// Segments shrunk to a point have no direction, so the first nonzero tangent counts; zero comes
// back only when none is found.
GR_Vector2d GR_BezierPath2d::GetFromTangent() const
{
    const unsigned segments = GetSegmentCount();
    for (unsigned i = 0; i < segments; ++i) {
        const GR_Vector2d v = GetSegmentBezier(i).GetFromTangent();
        if (!v.IsZero())
            return v;
    }
    return GR_Vector2d();
}

GR_Vector2d GR_BezierPath2d::GetToTangent() const
{
    for (unsigned i = GetSegmentCount(); i-- > 0;) {
        const GR_Vector2d v = GetSegmentBezier(i).GetToTangent();
        if (!v.IsZero())
            return v;
    }
    return GR_Vector2d();
}

bool GR_BezierPath2d::operator==(const GR_BezierPath2d& other) const
{
    if (m_points != other.m_points)
        return false;
    // Knots are compared through GetKnot, so 7 points of fixed degree 3 equal the same points with
    // the list 0, 3, 6.
    const unsigned kc = GetKnotCount();
    if (kc != other.GetKnotCount())
        return false;
    for (unsigned k = 0; k < kc; ++k)
        if (GetKnot(k) != other.GetKnot(k))
            return false;
    return true;
}
