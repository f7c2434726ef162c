// Path-level intersection, gap and containment queries: runs of segments are
// pruned by their boxes and halved until single segment pairs remain, which
// the segment searches resolve. Paths with a coordinate that is not finite
// take part in no search: their boxes would overlap everything.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_RunBox_p.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

namespace {

using Intersection = GR_Segment2d::Intersection;
using Interval = GR_BezierPath2d::Interval;

bool IsKnotParameter(double t)
{
    return t == std::floor(t);
}

bool Spans2(const Interval& iv)
{
    return iv.m_to - iv.m_from >= 2;
}

void Halve(const Interval& iv, Interval& low, Interval& high)
{
    const uint16_t mid = uint16_t((unsigned(iv.m_from) + unsigned(iv.m_to)) / 2);
    low = iv;
    low.m_to = mid;
    low.m_toKind = GR_Constants::kClosed;
    high = iv;
    high.m_from = mid;
    high.m_fromKind = GR_Constants::kClosed;
}

bool BoxesMeet(const GR_BezierPath2d& a, const Interval& ia, const GR_BezierPath2d& b, const Interval& ib,
               double grow = 0.0)
{
    GR_Box2d boxA = a.GetBox(ia);
    const GR_Box2d boxB = b.GetBox(ib);
    if (boxA.IsEmpty() || boxB.IsEmpty())
        return false;
    if (grow > 0.0)
        boxA.Inflate(grow);
    return boxA.IsIntersecting(boxB);
}

// Two short paths have few segment pairs: every pair is tested at once for
// a necessary condition of meeting, so most pairs of neighbours that do not
// meet skip the halving search, which would find nothing for them.
constexpr unsigned kPairTestSegments = GR_BezierPath2d::PairProbe::kSegments;

using SegmentShape = GR_BezierPath2d::PairProbe::Shape;

// The shapes of count segments from first on.
void ShapesOf(const GR_BezierPath2d& path, unsigned first, unsigned count, SegmentShape* out)
{
    for (unsigned k = first; k < first + count; ++k) {
        const unsigned from = path.GetKnot(k), to = path.GetKnot(k + 1);
        SegmentShape& s = out[k - first];
        s.a = path.GetPoint(from);
        s.b = path.GetPoint(to);
        s.straight = to - from == 1;
        s.minX = s.maxX = s.a.x;
        s.minY = s.maxY = s.a.y;
        for (unsigned i = from + 1; i <= to; ++i) {
            const GR_Point2d p = path.GetPoint(i);
            s.minX = std::min(s.minX, p.x);
            s.minY = std::min(s.minY, p.y);
            s.maxX = std::max(s.maxX, p.x);
            s.maxY = std::max(s.maxY, p.y);
        }
    }
}

// Both ends of t lie strictly on one side of s's line, by far more than the
// rounding of the segment crossing test.
bool WhollyOnOneSide(const SegmentShape& s, const SegmentShape& t)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const GR_Vector2d u = t.a - s.a, v = t.b - s.a;
    const double c0 = dx * u.y - dy * u.x;
    const double c1 = dx * v.y - dy * v.x;
    const double tol = 0x1p-30 * (std::abs(dx) + std::abs(dy)) *
                       (std::abs(u.x) + std::abs(u.y) + std::abs(v.x) + std::abs(v.y));
    return (c0 > tol && c1 > tol) || (c0 < -tol && c1 < -tol);
}

// A segment pair can give a crossing only when this holds: the search meets
// single segments only where their control boxes meet, and two straight
// segments cross only where neither lies wholly on one side of the other.
bool MayMeet(const SegmentShape& s, const SegmentShape& t)
{
    if (s.maxX < t.minX || t.maxX < s.minX || s.maxY < t.minY || t.maxY < s.minY)
        return false;
    return !(s.straight && t.straight) || !(WhollyOnOneSide(s, t) || WhollyOnOneSide(t, s));
}

bool AnyPairMayMeet(const SegmentShape* sa, unsigned na, const GR_BezierPath2d& b, unsigned nb)
{
    // The other path's shapes one at a time: a pair that may meet is
    // usually found before the last of them.
    for (unsigned j = 0; j < nb; ++j) {
        SegmentShape t;
        ShapesOf(b, j, 1, &t);
        for (unsigned i = 0; i < na; ++i)
            if (MayMeet(sa[i], t))
                return true;
    }
    return false;
}

bool AnyPairMayMeet(const GR_BezierPath2d& a, unsigned na, const GR_BezierPath2d& b, unsigned nb)
{
    SegmentShape sa[kPairTestSegments];
    ShapesOf(a, 0, na, sa);
    return AnyPairMayMeet(sa, na, b, nb);
}

bool FiniteSegment(const GR_Segment2d& s)
{
    return s.m_start.IsFinite() && s.m_end.IsFinite();
}

// Segment i with parameter interval [i, i+1] and the given end kinds.
GR_Bezier2d SearchBezierOf(const GR_BezierPath2d& path, unsigned i, GR_Constants::Boundary from,
                           GR_Constants::Boundary to)
{
    GR_Bezier2d bez = path.GetSegmentBezier(i);
    bez.m_startParam = i;
    bez.m_endParam = i + 1.0;
    bez.m_startKind = from;
    bez.m_endKind = to;
    bez.Invalidate();
    return bez;
}

} // namespace

class GR_BezierPath2d::RunBoxes
{
public:
    explicit RunBoxes(const GR_BezierPath2d& path)
        : m_path(path)
    {
        const std::vector<Point>& points = path.m_points;
        m_blocks.reserve(points.size() / kBlock);
        for (std::size_t first = 0; first + kBlock <= points.size(); first += kBlock) {
            Block b{points[first].x, points[first].y, points[first].x, points[first].y};
            for (std::size_t i = first + 1; i < first + kBlock; ++i)
                b.Stretch(points[i].x, points[i].y, points[i].x, points[i].y);
            m_blocks.push_back(b);
        }
    }

    // What m_path.GetBox(interval) gives, step for step.
    GR_Box2d Box(const Interval& interval) const
    {
        GR_Box2d box;
        if (interval.m_from >= interval.m_to || interval.m_to >= m_path.GetKnotCount())
            return box;
        const unsigned a = m_path.GetKnot(interval.m_from);
        const unsigned b = m_path.GetKnot(interval.m_to);
        const std::vector<Point>& points = m_path.m_points;
        if (a >= b || b >= points.size())
            return box;
        box.Add(points[a].ToPoint2d(), interval.m_fromKind);
        if (b > a + 1) {
            // The inner points in their order: a side moves to an extreme
            // on or beyond it, so a block's extremes stand for its points.
            Block inner{points[a + 1].x, points[a + 1].y, points[a + 1].x, points[a + 1].y};
            unsigned i = a + 2;
            for (; i < b && i % kBlock; ++i)
                inner.Stretch(points[i].x, points[i].y, points[i].x, points[i].y);
            for (; i + kBlock <= b; i += kBlock) {
                const Block& k = m_blocks[i / kBlock];
                inner.Stretch(k.loX, k.loY, k.hiX, k.hiY);
            }
            for (; i < b; ++i)
                inner.Stretch(points[i].x, points[i].y, points[i].x, points[i].y);
            GR_CloseInnerSides(box, inner.loX, inner.loY, inner.hiX, inner.hiY);
        }
        box.Add(points[b].ToPoint2d(), interval.m_toKind);
        return box;
    }

    bool Meet(const Interval& mine, const RunBoxes& other, const Interval& theirs) const
    {
        const GR_Box2d a = Box(mine);
        const GR_Box2d b = other.Box(theirs);
        return !a.IsEmpty() && !b.IsEmpty() && a.IsIntersecting(b);
    }

private:
    static constexpr unsigned kBlock = 16;
    struct Block
    {
        float loX, loY, hiX, hiY;
        void Stretch(float lx, float ly, float hx, float hy)
        {
            if (lx <= loX)
                loX = lx;
            if (hx >= hiX)
                hiX = hx;
            if (ly <= loY)
                loY = ly;
            if (hy >= hiY)
                hiY = hy;
        }
    };
    const GR_BezierPath2d& m_path;
    // Block k holds points k * kBlock to (k + 1) * kBlock - 1.
    std::vector<Block> m_blocks;
};

GR_Bezier2d GR_BezierPath2d::GetSearchBezier(unsigned i, GR_Constants::Boundary from, GR_Constants::Boundary to) const
{
    return SearchBezierOf(*this, i, from, to);
}

int GR_BezierPath2d::GetIntersections(const GR_BezierPath2d& other, Interval& mine, Interval& theirs,
                                      std::vector<Intersection>& out) const
{
    const RunBoxes mineBoxes(*this);
    if (&other == this)
        return SearchRuns(mineBoxes, other, mineBoxes, mine, theirs, out);
    return SearchRuns(mineBoxes, other, RunBoxes(other), mine, theirs, out);
}

int GR_BezierPath2d::SearchRuns(const RunBoxes& mineBoxes, const GR_BezierPath2d& other, const RunBoxes& theirBoxes,
                                Interval& mine, Interval& theirs, std::vector<Intersection>& out) const
{
    if (!mineBoxes.Meet(mine, theirBoxes, theirs))
        return 0;
    const bool splitMine = Spans2(mine);
    const bool splitTheirs = Spans2(theirs);
    if (splitMine && splitTheirs) {
        Interval ml, mh, tl, th;
        Halve(mine, ml, mh);
        Halve(theirs, tl, th);
        int n = SearchRuns(mineBoxes, other, theirBoxes, ml, tl, out);
        n += SearchRuns(mineBoxes, other, theirBoxes, ml, th, out);
        n += SearchRuns(mineBoxes, other, theirBoxes, mh, tl, out);
        return n + SearchRuns(mineBoxes, other, theirBoxes, mh, th, out);
    }
    if (splitMine) {
        Interval ml, mh;
        Halve(mine, ml, mh);
        const int n = SearchRuns(mineBoxes, other, theirBoxes, ml, theirs, out);
        return n + SearchRuns(mineBoxes, other, theirBoxes, mh, theirs, out);
    }
    if (splitTheirs) {
        Interval tl, th;
        Halve(theirs, tl, th);
        const int n = SearchRuns(mineBoxes, other, theirBoxes, mine, tl, out);
        return n + SearchRuns(mineBoxes, other, theirBoxes, mine, th, out);
    }
    const GR_Bezier2d a = GetSearchBezier(mine.m_from, mine.m_fromKind, mine.m_toKind);
    const GR_Bezier2d b = other.GetSearchBezier(theirs.m_from, theirs.m_fromKind, theirs.m_toKind);
    return a.GetIntersections(b, out);
}

GR_BezierPath2d::PairProbe::PairProbe(const GR_BezierPath2d& path, const SegmentBoxes* boxes)
    : m_path(&path)
    , m_boxes(boxes)
    , m_finite(path.IsFinite())
    , m_segments(path.GetSegmentCount())
{
    if (m_segments <= kSegments)
        ShapesOf(path, 0, m_segments, m_shapes);
}

bool GR_BezierPath2d::PairProbe::MayMeetBox(const GR_Box2d& box) const
{
    // Every segment of the other path lies in its control box, and the
    // searches meet segments only where their control boxes meet.
    if (m_segments > kSegments || box.IsEmpty())
        return true;
    for (unsigned i = 0; i < m_segments; ++i) {
        const SegmentShape& s = m_shapes[i];
        if (!(s.maxX < box.m_min.x || box.m_max.x < s.minX || s.maxY < box.m_min.y || box.m_max.y < s.minY))
            return true;
    }
    return false;
}

int GR_BezierPath2d::GetIntersections(const GR_BezierPath2d& other, bool withEnds, std::vector<Intersection>& out,
                                      const PairProbe& probe) const
{
    return GetIntersections(other, other.IsFinite(), withEnds, out, probe);
}

int GR_BezierPath2d::GetIntersections(const GR_BezierPath2d& other, bool otherFinite, bool withEnds,
                                      std::vector<Intersection>& out, const PairProbe& probe) const
{
    return SearchProbed(other, otherFinite, withEnds, out, probe, false);
}

int GR_BezierPath2d::SearchProbed(const GR_BezierPath2d& other, bool otherFinite, bool withEnds,
                                  std::vector<Intersection>& out, const PairProbe& probe, bool cuttingOnly,
                                  const SegmentBoxes* theirBoxes) const
{
    assert(probe.m_path == this);
    const unsigned segments = probe.m_segments, otherSegments = other.GetSegmentCount();
    if (segments < 1 || otherSegments < 1 || !probe.m_finite || !otherFinite)
        return 0;
    if (segments <= kPairTestSegments && otherSegments <= kPairTestSegments &&
        !(cuttingOnly ? MayCutInside(probe, other, withEnds)
                      : AnyPairMayMeet(probe.m_shapes, segments, other, otherSegments)))
        return 0;
    return SearchWhole(other, withEnds, out, probe.m_boxes, theirBoxes);
}

int GR_BezierPath2d::GetIntersections(const GR_BezierPath2d& other, bool withEnds, std::vector<Intersection>& out) const
{
    const unsigned segments = GetSegmentCount(), otherSegments = other.GetSegmentCount();
    if (segments < 1 || otherSegments < 1 || !IsFinite() || !other.IsFinite())
        return 0;
    if (segments <= kPairTestSegments && otherSegments <= kPairTestSegments &&
        !AnyPairMayMeet(*this, segments, other, otherSegments))
        return 0;
    return SearchWhole(other, withEnds, out);
}

GR_BezierPath2d::Interval GR_BezierPath2d::GetSearchInterval(const GR_BezierPath2d& other, bool withEnds) const
{
    Interval mine = GetWholeInterval();
    if (!withEnds) {
        const Point& f = m_points.front();
        const Point& l = m_points.back();
        const Point& of = other.m_points.front();
        const Point& ol = other.m_points.back();
        if (f == of || f == ol)
            mine.m_fromKind = GR_Constants::kOpen;
        if (l == of || l == ol)
            mine.m_toKind = GR_Constants::kOpen;
    }
    return mine;
}

int GR_BezierPath2d::SearchWhole(const GR_BezierPath2d& other, bool withEnds, std::vector<Intersection>& out,
                                 const SegmentBoxes* mineBoxes, const SegmentBoxes* theirBoxes) const
{
    return SearchSegmentPairs(other, GetSearchInterval(other, withEnds), other.GetWholeInterval(), out, mineBoxes,
                              theirBoxes);
}

namespace {

using SegmentBox = GR_BezierPath2d::SegmentBoxes::Box;

// The box of the control points from..to, as the box of segment k.
SegmentBox BoxOfPoints(const std::vector<GR_BezierPath2d::Point>& points, unsigned from, unsigned to, unsigned k)
{
    SegmentBox b{points[from].x, points[from].y, points[from].x, points[from].y, k};
    for (unsigned i = from + 1; i <= to; ++i) {
        b.loX = std::min(b.loX, points[i].x);
        b.loY = std::min(b.loY, points[i].y);
        b.hiX = std::max(b.hiX, points[i].x);
        b.hiY = std::max(b.hiY, points[i].y);
    }
    return b;
}

void Enclose(SegmentBox& box, const SegmentBox& b)
{
    box.loX = std::min(box.loX, b.loX);
    box.loY = std::min(box.loY, b.loY);
    box.hiX = std::max(box.hiX, b.hiX);
    box.hiY = std::max(box.hiY, b.hiY);
}

// The closed boxes of the control points of each segment whose box meets
// the closed box clip, in the order of the segments; all records the box of
// the whole path.
void SegmentBoxesOf(const GR_BezierPath2d& path, const SegmentBox& clip, std::vector<SegmentBox>& out,
                    SegmentBox& all)
{
    out.clear();
    const std::vector<GR_BezierPath2d::Point>& points = path.GetPoints();
    const unsigned segments = path.GetSegmentCount();
    all = {points.front().x, points.front().y, points.front().x, points.front().y, 0};
    for (unsigned k = 0; k < segments; ++k) {
        const unsigned from = path.GetKnot(k), to = path.GetKnot(k + 1);
        const SegmentBox b = BoxOfPoints(points, from, to, k);
        Enclose(all, b);
        if (!(b.hiX < clip.loX || clip.hiX < b.loX || b.hiY < clip.loY || clip.hiY < b.loY))
            out.push_back(b);
    }
}

bool BoxesMeet(const SegmentBox& p, const SegmentBox& q)
{
    return !(p.hiX < q.loX || q.hiX < p.loX || p.hiY < q.loY || q.hiY < p.loY);
}

constexpr unsigned kChunk = 16;

// Which runs of kChunk points (the last may be shorter) have a closed box
// meeting clip.
void ChunksMeeting(const std::vector<GR_BezierPath2d::Point>& points, const SegmentBox& clip,
                   std::vector<char>& meets)
{
    meets.clear();
    for (std::size_t first = 0; first < points.size(); first += kChunk) {
        const std::size_t end = std::min<std::size_t>(first + kChunk, points.size());
        SegmentBox b{points[first].x, points[first].y, points[first].x, points[first].y, 0};
        for (std::size_t i = first + 1; i < end; ++i) {
            b.loX = std::min(b.loX, points[i].x);
            b.loY = std::min(b.loY, points[i].y);
            b.hiX = std::max(b.hiX, points[i].x);
            b.hiY = std::max(b.hiY, points[i].y);
        }
        meets.push_back(BoxesMeet(b, clip));
    }
}

// As SegmentBoxesOf, but a segment whose points all lie in one run of points
// clear of clip is passed over unmeasured; kept gets the box of those kept.
void SegmentBoxesMeeting(const GR_BezierPath2d& path, const SegmentBox& clip, std::vector<char>& meets,
                         std::vector<SegmentBox>& out, SegmentBox& kept)
{
    out.clear();
    const std::vector<GR_BezierPath2d::Point>& points = path.GetPoints();
    ChunksMeeting(points, clip, meets);
    const unsigned segments = path.GetSegmentCount();
    for (unsigned k = 0; k < segments; ++k) {
        const unsigned from = path.GetKnot(k), to = path.GetKnot(k + 1);
        if (from / kChunk == to / kChunk && !meets[from / kChunk])
            continue;
        const SegmentBox b = BoxOfPoints(points, from, to, k);
        if (!BoxesMeet(b, clip))
            continue;
        if (out.empty()) {
            kept = b;
        } else {
            Enclose(kept, b);
        }
        out.push_back(b);
    }
}

bool ByLeftThenSegment(const SegmentBox& p, const SegmentBox& q)
{
    return p.loX < q.loX || (p.loX == q.loX && p.segment < q.segment);
}

} // namespace

GR_BezierPath2d::SegmentBoxes::SegmentBoxes(const GR_BezierPath2d& path)
{
    // A coordinate that is not finite would leave the order undefined; such
    // paths take part in no search.
    if (path.GetSegmentCount() == 0 || !path.IsFinite())
        return;
    const std::vector<Point>& points = path.GetPoints();
    const unsigned segments = path.GetSegmentCount();
    m_byLeft.reserve(segments);
    for (unsigned k = 0; k < segments; ++k)
        m_byLeft.push_back(BoxOfPoints(points, path.GetKnot(k), path.GetKnot(k + 1), k));
    std::sort(m_byLeft.begin(), m_byLeft.end(), ByLeftThenSegment);
    m_groups.reserve((m_byLeft.size() + kGroup - 1) / kGroup);
    for (std::size_t first = 0; first < m_byLeft.size(); first += kGroup) {
        Box group = m_byLeft[first];
        for (std::size_t k = first + 1; k < std::min<std::size_t>(first + kGroup, m_byLeft.size()); ++k)
            Enclose(group, m_byLeft[k]);
        m_groups.push_back(group);
    }
}

void GR_BezierPath2d::SegmentBoxes::Meeting(const Box& clip, std::vector<Box>& out, Box& kept) const
{
    out.clear();
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        // A group starts at its first box's left side: those after start
        // further right still.
        if (m_groups[g].loX > clip.hiX)
            break;
        if (!BoxesMeet(m_groups[g], clip))
            continue;
        const std::size_t end = std::min<std::size_t>((g + 1) * kGroup, m_byLeft.size());
        for (std::size_t k = g * kGroup; k < end; ++k) {
            const Box& b = m_byLeft[k];
            if (!BoxesMeet(b, clip))
                continue;
            if (out.empty())
                kept = b;
            else
                Enclose(kept, b);
            out.push_back(b);
        }
    }
}

namespace {

// Where the halving search of the runs [af, at] and [bf, bt] meets the
// segment pair (i, j): the quarters (or halves) it takes at each step, two
// bits each from the top after the bits given, so that the pairs sort in the
// order it visits them.
std::uint64_t VisitOrder(unsigned af, unsigned at, unsigned bf, unsigned bt, unsigned i, unsigned j,
                         std::uint64_t key = 0, int bits = 64)
{
    while (at - af >= 2 || bt - bf >= 2) {
        unsigned q = 0;
        if (at - af >= 2) {
            const unsigned mid = (af + at) / 2;
            const bool high = i >= mid;
            (high ? af : at) = mid;
            q = high ? 2u : 0u;
        }
        if (bt - bf >= 2) {
            const unsigned mid = (bf + bt) / 2;
            const bool high = j >= mid;
            (high ? bf : bt) = mid;
            q |= high ? 1u : 0u;
        }
        bits -= 2;
        key |= std::uint64_t(q) << bits;
    }
    return key;
}

// What the halving self search of the whole path (its last knot of the kind
// given) records, in its order, without the boxes of the runs between: it
// tests each segment alone, and at each halving the segment pairs across
// the halves whose boxes meet, the later half open at its first knot.
int SearchSelfSegmentPairs(const GR_BezierPath2d& path, GR_Constants::Boundary lastKind,
                           std::vector<Intersection>& out)
{
    using K = GR_Constants;
    const unsigned n = path.GetSegmentCount();
    struct Item
    {
        std::uint64_t order;
        unsigned i, j; // j == i: the segment alone
        K::Boundary iFrom, iTo, jFrom, jTo;
    };
    std::vector<Item> items;
    auto place = [&](unsigned i, unsigned j) {
        Item item{0, i, j, K::kClosed, K::kClosed, K::kClosed, K::kClosed};
        unsigned f = 0, t = n;
        K::Boundary fromKind = K::kClosed, toKind = lastKind;
        int bits = 64;
        while (t - f >= 2) {
            const unsigned mid = (f + t) / 2;
            bits -= 2;
            if (j < mid) {
                t = mid;
                toKind = K::kClosed;
            } else if (i >= mid) {
                item.order |= std::uint64_t(1) << bits;
                f = mid;
                fromKind = K::kOpen;
            } else {
                // Across the halves: [f, mid] from its kind to closed, and
                // [mid, t] from open to its kind.
                item.order = VisitOrder(f, mid, mid, t, i, j, item.order | std::uint64_t(2) << bits, bits);
                item.iFrom = i == f ? fromKind : K::kClosed;
                item.jFrom = j == mid ? K::kOpen : K::kClosed;
                item.jTo = j + 1 == t ? toKind : K::kClosed;
                items.push_back(item);
                return;
            }
        }
        item.iFrom = item.jFrom = fromKind;
        item.iTo = item.jTo = toKind;
        items.push_back(item);
    };
    std::vector<SegmentBox> boxes;
    SegmentBox all;
    constexpr float kAll = std::numeric_limits<float>::infinity();
    SegmentBoxesOf(path, SegmentBox{-kAll, -kAll, kAll, kAll, 0}, boxes, all);
    for (unsigned i = 0; i < n; ++i)
        place(i, i);
    std::sort(boxes.begin(), boxes.end(), [](const SegmentBox& p, const SegmentBox& q) { return p.loX < q.loX; });
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size() && boxes[b].loX <= boxes[a].hiX; ++b)
            if (!(boxes[a].hiY < boxes[b].loY || boxes[b].hiY < boxes[a].loY))
                place(std::min(boxes[a].segment, boxes[b].segment), std::max(boxes[a].segment, boxes[b].segment));
    std::sort(items.begin(), items.end(), [](const Item& p, const Item& q) { return p.order < q.order; });
    int count = 0;
    for (const Item& item : items) {
        if (item.i == item.j) {
            count += SearchBezierOf(path, item.i, item.iFrom, item.iTo).GetIntersections(out);
            continue;
        }
        const GR_BezierPath2d::Interval x{uint16_t(item.i), uint16_t(item.i + 1), item.iFrom, item.iTo};
        const GR_BezierPath2d::Interval y{uint16_t(item.j), uint16_t(item.j + 1), item.jFrom, item.jTo};
        const GR_Box2d boxX = path.GetBox(x), boxY = path.GetBox(y);
        if (boxX.IsEmpty() || boxY.IsEmpty() || !boxX.IsIntersecting(boxY))
            continue;
        count += SearchBezierOf(path, item.i, item.iFrom, item.iTo)
                     .GetIntersections(SearchBezierOf(path, item.j, item.jFrom, item.jTo), out);
    }
    return count;
}

} // namespace

int GR_BezierPath2d::SearchSegmentPairs(const GR_BezierPath2d& other, const Interval& mine, const Interval& theirs,
                                        std::vector<Intersection>& out, const SegmentBoxes* mineBoxes,
                                        const SegmentBoxes* theirBoxes) const
{
    // The halving search meets a pair of single segments only where their
    // boxes meet, and every run holding them then meets too; so the pairs
    // whose closed boxes meet, found by a sweep along x and taken in the
    // order the halving would visit them, give its records without the
    // boxes of the runs between.
    const unsigned na = mine.m_to, nb = theirs.m_to;
    assert(mine.m_from == 0 && theirs.m_from == 0 && na == GetSegmentCount() && nb == other.GetSegmentCount());
    if (na == 0 || nb == 0)
        return 0;
    // The other's segments that meet this path's box, then this path's that
    // meet the box of those.
    const SegmentBox mineAll = [&] {
        const GR_Box2d box = GetControlBox();
        return SegmentBox{float(box.m_min.x), float(box.m_min.y), float(box.m_max.x), float(box.m_max.y), 0};
    }();
    std::vector<SegmentBox> a, b;
    std::vector<char> meets;
    SegmentBox otherKept, mineKept;
    // Kept boxes come by their left sides already.
    if (theirBoxes)
        theirBoxes->Meeting(mineAll, b, otherKept);
    else
        SegmentBoxesMeeting(other, mineAll, meets, b, otherKept);
    if (b.empty())
        return 0;
    if (mineBoxes)
        mineBoxes->Meeting(otherKept, a, mineKept);
    else
        SegmentBoxesMeeting(*this, otherKept, meets, a, mineKept);
    if (a.empty())
        return 0;
    if (!mineBoxes)
        std::sort(a.begin(), a.end(), ByLeftThenSegment);
    if (!theirBoxes)
        std::sort(b.begin(), b.end(), ByLeftThenSegment);
    struct Pair
    {
        std::uint64_t order;
        unsigned i, j;
    };
    std::vector<Pair> pairs;
    auto note = [&](const SegmentBox& p, const SegmentBox& q) {
        if (!(p.hiY < q.loY || q.hiY < p.loY))
            pairs.push_back({VisitOrder(0, na, 0, nb, p.segment, q.segment), p.segment, q.segment});
    };
    // Each pair overlapping along x is met once, from the box that starts
    // first (the first path's on a tie).
    for (std::size_t ia = 0, ib = 0; ia < a.size() && ib < b.size();) {
        if (a[ia].loX <= b[ib].loX) {
            for (std::size_t k = ib; k < b.size() && b[k].loX <= a[ia].hiX; ++k)
                note(a[ia], b[k]);
            ++ia;
        } else {
            for (std::size_t k = ia; k < a.size() && a[k].loX <= b[ib].hiX; ++k)
                note(a[k], b[ib]);
            ++ib;
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) { return p.order < q.order; });
    int n = 0;
    for (const Pair& pair : pairs) {
        // The kinds the halving gives a single segment: the whole run's at
        // its ends, closed inside.
        Interval x{uint16_t(pair.i), uint16_t(pair.i + 1), pair.i == 0 ? mine.m_fromKind : GR_Constants::kClosed,
                   pair.i + 1 == na ? mine.m_toKind : GR_Constants::kClosed};
        Interval y{uint16_t(pair.j), uint16_t(pair.j + 1), pair.j == 0 ? theirs.m_fromKind : GR_Constants::kClosed,
                   pair.j + 1 == nb ? theirs.m_toKind : GR_Constants::kClosed};
        const GR_Box2d boxX = GetBox(x), boxY = other.GetBox(y);
        if (boxX.IsEmpty() || boxY.IsEmpty() || !boxX.IsIntersecting(boxY))
            continue;
        const GR_Bezier2d p = GetSearchBezier(x.m_from, x.m_fromKind, x.m_toKind);
        const GR_Bezier2d q = other.GetSearchBezier(y.m_from, y.m_fromKind, y.m_toKind);
        n += p.GetIntersections(q, out);
    }
    return n;
}

bool GR_BezierPath2d::MayCutInside(const PairProbe& probe, const GR_BezierPath2d& other, bool withEnds) const
{
    const unsigned na = probe.m_segments, nb = other.GetSegmentCount();
    // The runs' kinds are wanted only once a pair of end segments meets.
    Interval mine, theirs;
    bool runsKnown = false;
    // A single segment of the halving search has the whole run's kind at
    // the run's ends and is closed inside it.
    auto kinds = [](const Interval& iv, unsigned i, GR_Constants::Boundary& from, GR_Constants::Boundary& to) {
        from = i == iv.m_from ? iv.m_fromKind : GR_Constants::kClosed;
        to = i + 1 == iv.m_to ? iv.m_toKind : GR_Constants::kClosed;
    };
    std::vector<Intersection> met;
    for (unsigned j = 0; j < nb; ++j) {
        SegmentShape t;
        ShapesOf(other, j, 1, &t);
        for (unsigned i = 0; i < na; ++i) {
            const SegmentShape& s = probe.m_shapes[i];
            if (!MayMeet(s, t))
                continue;
            // Only a pair of end segments can meet on ends of both paths;
            // a curve's meetings are left to the search.
            if (!(s.straight && t.straight) || (i != 0 && i + 1 != na) || (j != 0 && j + 1 != nb))
                return true;
            // Pairs without a common path end are left to the search too.
            const bool sharedEnd = (i == 0 && ((j == 0 && s.a == t.a) || (j + 1 == nb && s.a == t.b))) ||
                                   (i + 1 == na && ((j == 0 && s.b == t.a) || (j + 1 == nb && s.b == t.b)));
            if (!sharedEnd)
                return true;
            // The pair as the search would meet it, should it come that far:
            // a record inside either path is a cut.
            if (!runsKnown) {
                mine = GetSearchInterval(other, withEnds);
                theirs = other.GetWholeInterval();
                runsKnown = true;
            }
            GR_Constants::Boundary af, at, bf, bt;
            kinds(mine, i, af, at);
            kinds(theirs, j, bf, bt);
            met.clear();
            GetSearchBezier(i, af, at).GetIntersections(other.GetSearchBezier(j, bf, bt), met);
            for (const Intersection& h : met)
                if ((h.m_first.m_param > 0.0 && h.m_first.m_param < double(na)) ||
                    (h.m_second.m_param > 0.0 && h.m_second.m_param < double(nb)))
                    return true;
        }
    }
    return false;
}

int GR_BezierPath2d::GetCuttingIntersections(const GR_BezierPath2d& other, bool otherFinite, bool withEnds,
                                             std::vector<Intersection>& out, const PairProbe& probe) const
{
    return SearchProbed(other, otherFinite, withEnds, out, probe, true);
}

int GR_BezierPath2d::GetCuttingIntersections(const GR_BezierPath2d& other, bool otherFinite,
                                             const SegmentBoxes& otherBoxes, bool withEnds,
                                             std::vector<Intersection>& out, const PairProbe& probe) const
{
    return SearchProbed(other, otherFinite, withEnds, out, probe, true, &otherBoxes);
}

int GR_BezierPath2d::GetIntersections(bool withEnds, std::vector<Intersection>& out) const
{
    if (GetKnotCount() < 2 || !IsFinite())
        return 0;
    const bool openEnd = !withEnds && m_points.back() == m_points.front();
    return SearchSelfSegmentPairs(*this, openEnd ? GR_Constants::kOpen : GR_Constants::kClosed, out);
}

int GR_BezierPath2d::GetIntersections(Interval& run, std::vector<Intersection>& out) const
{
    return SearchSelf(RunBoxes(*this), run, out);
}

int GR_BezierPath2d::SearchSelf(const RunBoxes& boxes, Interval& run, std::vector<Intersection>& out) const
{
    if (run.m_to >= GetKnotCount())
        return 0;
    if (Spans2(run)) {
        Interval low, high;
        Halve(run, low, high);
        high.m_fromKind = GR_Constants::kOpen;
        int n = SearchSelf(boxes, low, out);
        n += SearchSelf(boxes, high, out);
        return n + SearchRuns(boxes, *this, boxes, low, high, out);
    }
    if (run.m_to <= run.m_from)
        return 0;
    return GetSearchBezier(run.m_from, run.m_fromKind, run.m_toKind).GetIntersections(out);
}

int GR_BezierPath2d::GetIntersections(const GR_Segment2d& segment, std::vector<Intersection>& out) const
{
    if (!FiniteSegment(segment) || !IsFinite())
        return 0;
    // A segment whose points all lie on one side of the segment's box, by
    // more than the grid a curve's box is rounded out to and the reach of
    // the curve crossing search, meets nothing: it is not built.
    const GR_Box2d controlBox = GetControlBox();
    const double magnitude =
        std::max({std::abs(segment.m_start.x), std::abs(segment.m_start.y), std::abs(segment.m_end.x),
                  std::abs(segment.m_end.y), std::abs(controlBox.m_min.x), std::abs(controlBox.m_min.y),
                  std::abs(controlBox.m_max.x), std::abs(controlBox.m_max.y)});
    const double margin = 2.0 / 1024.0 + 1e-12 * magnitude;
    const double loX = std::min(segment.m_start.x, segment.m_end.x) - margin;
    const double hiX = std::max(segment.m_start.x, segment.m_end.x) + margin;
    const double loY = std::min(segment.m_start.y, segment.m_end.y) - margin;
    const double hiY = std::max(segment.m_start.y, segment.m_end.y) + margin;
    int n = 0;
    const unsigned segments = GetSegmentCount();
    for (unsigned i = 0; i < segments; ++i) {
        unsigned shared = ~0u;
        for (unsigned k = GetKnot(i), last = GetKnot(i + 1); k <= last && shared; ++k) {
            const double x = m_points[k].x, y = m_points[k].y;
            shared &= unsigned(y < loY) | unsigned(y > hiY) << 1 | unsigned(x < loX) << 2 | unsigned(x > hiX) << 3;
        }
        if (!shared)
            n += GetSearchBezier(i, GR_Constants::kClosed, GR_Constants::kClosed).GetIntersections(segment, out);
    }
    return n;
}

bool GR_BezierPath2d::GetClosestPoint(const GR_Point2d& p, double& distanceSq, double& t) const
{
    if (GetSegmentCount() < 1 || !p.IsFinite() || !IsFinite())
        return false;
    if (!(GetControlBox().GetDistanceSq(p) < distanceSq))
        return false;
    bool found = false;
    const unsigned segments = GetSegmentCount();
    for (unsigned i = 0; i < segments; ++i) {
        double param = 0.0;
        if (GetSegmentBezier(i).GetClosestPoint(p, distanceSq, param)) {
            t = i + param;
            found = true;
        }
    }
    return found;
}

namespace {
// A segment whose points all lie clear of the ray's box (by more than the
// grid its box is rounded out to) meets nothing.
struct RayReach
{
    static constexpr double kMargin = 2.0 / 1024.0;
    explicit RayReach(const GR_Segment2d& ray)
        : loX(std::min(ray.m_start.x, ray.m_end.x) - kMargin)
        , hiX(std::max(ray.m_start.x, ray.m_end.x) + kMargin)
        , loY(std::min(ray.m_start.y, ray.m_end.y) - kMargin)
        , hiY(std::max(ray.m_start.y, ray.m_end.y) + kMargin)
    {}
    double loX, hiX, loY, hiY;
};

// Whether the points of a block all lie on one side of a ray's reach, four
// coordinates to a vector. The reach is rounded out to floats first so
// that a float compares with it as with the double.
class ClearBlocks
{
public:
    static constexpr unsigned kPoints = 16;
    ClearBlocks(const std::vector<GR_BezierPath2d::Point>& points, const RayReach& r)
        : m_points(points)
    {
#if defined(__SSE2__)
        const float loX = Above(r.loX), loY = Above(r.loY), hiX = Below(r.hiX), hiY = Below(r.hiY);
        m_lo = _mm_setr_ps(loX, loY, loX, loY);
        m_hi = _mm_setr_ps(hiX, hiY, hiX, hiY);
#endif
    }
    // Points first to first + kPoints - 1.
    bool Clear(unsigned first) const
    {
#if defined(__SSE2__)
        if (std::size_t(first) + kPoints > m_points.size())
            return false;
        const float* p = &m_points[first].x;
        __m128 below = _mm_castsi128_ps(_mm_set1_epi32(-1)), above = below;
        for (unsigned k = 0; k < kPoints * 2; k += 4) {
            const __m128 v = _mm_loadu_ps(p + k);
            below = _mm_and_ps(below, _mm_cmplt_ps(v, m_lo));
            above = _mm_and_ps(above, _mm_cmpgt_ps(v, m_hi));
        }
        // Lanes x, y, x, y: a side holds for all when both its lanes do.
        const int b = _mm_movemask_ps(below), a = _mm_movemask_ps(above);
        return (b & 5) == 5 || (b & 10) == 10 || (a & 5) == 5 || (a & 10) == 10;
#else
        (void)first;
        return false;
#endif
    }

private:
    // The least float not below v, and the greatest not above it.
    static float Above(double v)
    {
        const float f = float(v);
        return double(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
    }
    static float Below(double v)
    {
        const float f = float(v);
        return double(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
    }
    const std::vector<GR_BezierPath2d::Point>& m_points;
#if defined(__SSE2__)
    __m128 m_lo, m_hi;
#endif
};
} // namespace

bool GR_BezierPath2d::IsClearOfRay(const GR_Box2d& controlBox, const GR_Segment2d& ray)
{
    // Every point then shares one side bit of CountDirectedIntersections.
    if (controlBox.IsEmpty())
        return true;
    const RayReach r(ray);
    return controlBox.m_max.y < r.loY || controlBox.m_min.y > r.hiY || controlBox.m_max.x < r.loX
           || controlBox.m_min.x > r.hiX;
}

int GR_BezierPath2d::CountDirectedIntersectionsOfSegment(unsigned i, const GR_Segment2d& ray, bool& touched,
                                                         double& minParam) const
{
    touched = false;
    const RayReach r(ray);
    // Clear, as in the whole walk, when all its points share a side.
    unsigned shared = ~0u;
    for (unsigned k = GetKnot(i), last = GetKnot(i + 1); k <= last && shared; ++k) {
        const double x = m_points[k].x, y = m_points[k].y;
        shared &= unsigned(y < r.loY) | unsigned(y > r.hiY) << 1 | unsigned(x < r.loX) << 2 | unsigned(x > r.hiX) << 3;
    }
    if (shared)
        return 0;
    return GetSegmentBezier(i).RecursiveCountDirectedIntersections(ray, touched, minParam);
}

int GR_BezierPath2d::CountDirectedIntersections(const GR_Segment2d& ray, bool& touched, double& minParam) const
{
    touched = false;
    if (!FiniteSegment(ray) || !IsFinite())
        return 0;
    int sum = 0;
    const unsigned segments = GetSegmentCount();
    // Most segments of a long outline lie clear of the ray's box, so they
    // are passed over without being built.
    const RayReach reach(ray);
    const double loX = reach.loX, hiX = reach.hiX, loY = reach.loY, hiY = reach.hiY;
    // Each point's sides of the box as bits; a segment is clear when all its
    // points share one. A knot's bits serve both segments that meet there.
    auto sides = [&](unsigned k) {
        const double x = m_points[k].x, y = m_points[k].y;
        return unsigned(y < loY) | unsigned(y > hiY) << 1 | unsigned(x < loX) << 2 | unsigned(x > hiX) << 3;
    };
    unsigned startSides = segments ? sides(GetKnot(0)) : 0;
    if (m_fixedDegree == 1) {
        // Straight segments throughout: one new point a segment.
        for (unsigned i = 0; i < segments; ++i) {
            const unsigned endSides = sides(i + 1);
            const bool clear = (startSides & endSides) != 0;
            startSides = endSides;
            if (clear)
                continue;
            bool t = false;
            sum += GetSegmentBezier(i).RecursiveCountDirectedIntersections(ray, t, minParam);
            touched = touched || t;
        }
        return sum;
    }
    const ClearBlocks blocks(m_points, reach);
    for (unsigned i = 0; i < segments; ++i) {
        const unsigned first = GetKnot(i);
        if (blocks.Clear(first)) {
            // Every segment that ends inside the block shares its side.
            const unsigned end = first + ClearBlocks::kPoints;
            while (i + 1 < segments && GetKnot(i + 2) < end)
                ++i;
            if (GetKnot(i + 1) < end) {
                startSides = sides(GetKnot(i + 1));
                continue;
            }
        }
        const unsigned last = GetKnot(i + 1);
        unsigned shared = startSides;
        unsigned endSides = startSides;
        for (unsigned k = first + 1; k <= last; ++k) {
            endSides = sides(k);
            shared &= endSides;
        }
        startSides = endSides;
        if (shared)
            continue;
        bool t = false;
        sum += GetSegmentBezier(i).RecursiveCountDirectedIntersections(ray, t, minParam);
        touched = touched || t;
    }
    return sum;
}

bool GR_BezierPath2d::IsContaining(const GR_Point2d& p, GR_Constants::FillType rule) const
{
    if (m_points.empty() || !p.IsFinite())
        return false;
    const GR_Box2d box = GetControlBox();
    if (p.x < box.m_min.x || p.x > box.m_max.x || p.y < box.m_min.y || p.y > box.m_max.y)
        return false;
    const GR_Segment2d ray(p, GR_Point2d(p.x + (box.m_max.x - box.m_min.x) + 1.0, p.y));
    bool touched = false;
    double minParam = 1.0;
    const int c = CountDirectedIntersections(ray, touched, minParam);
    if (rule == GR_Constants::kEvenOdd)
        return c % 8 == 4 || c % 8 == -4;
    return c != 0 && c % 4 == 0;
}

bool GR_BezierPath2d::IsOutside(const GR_BezierPath2d& other, GR_Constants::FillType rule) const
{
    if (m_points.empty() || other.m_points.empty() || !IsFinite() || !other.IsFinite())
        return false;
    const GR_Box2d a = GetControlBox();
    const GR_Box2d b = other.GetControlBox();
    if (a.m_min.x > b.m_max.x || a.m_min.y > b.m_max.y || b.m_min.x > a.m_max.x || b.m_min.y > a.m_max.y)
        return true;
    if (other.IsContaining(GetPoint(0), rule))
        return false;
    std::vector<Intersection> found;
    return GetIntersections(other, true, found) == 0;
}

bool GR_BezierPath2d::IsInside(const GR_BezierPath2d& other, GR_Constants::FillType rule) const
{
    if (m_points.empty() || other.m_points.empty() || !IsFinite() || !other.IsFinite())
        return false;
    GR_Box2d knots;
    const unsigned kc = GetKnotCount();
    for (unsigned k = 0; k < kc; ++k)
        knots.Add(GetPoint(GetKnot(k)), GR_Constants::kClosed);
    const GR_Box2d b = other.GetControlBox();
    if (knots.IsEmpty() || knots.m_min.x < b.m_min.x || knots.m_min.y < b.m_min.y || knots.m_max.x > b.m_max.x
        || knots.m_max.y > b.m_max.y)
        return false;
    if (!other.IsContaining(GetPoint(0), rule))
        return false;
    std::vector<Intersection> found;
    return GetIntersections(other, true, found) == 0;
}

// ---------------------------------------------------------------------------
// Ordered gap and intersection searches

double GR_BezierPath2d::GetIntervalDistance(Interval& a, Interval& b, IntersectionInfo& info)
{
    if (info.m_knotLengths.empty()) {
        const GR_BezierPath2d& p = *info.m_first;
        const unsigned kc = p.GetKnotCount();
        info.m_knotLengths.reserve(kc);
        double run = 0.0;
        unsigned next = 0;
        for (std::size_t i = 0; i < p.m_points.size() && next < kc; ++i) {
            if (i > 0)
                run += (p.GetPoint(i) - p.GetPoint(i - 1)).Length();
            if (i == p.GetKnot(next)) {
                info.m_knotLengths.push_back(run);
                ++next;
            }
        }
    }
    const auto& table = info.m_knotLengths;
    if (std::max({a.m_from, a.m_to, b.m_from, b.m_to}) >= table.size())
        return 0.0;
    const GR_BezierPath2d& p = *info.m_first;
    // A path that ends where it starts runs on through that point: the
    // pieces on either side of it are neighbours too, the short way round.
    const bool closed = p.m_points.size() > 2 && p.GetPoint(0) == p.GetPoint(p.m_points.size() - 1);
    auto apart = [&](unsigned lowTo, unsigned highFrom, unsigned lowFrom, unsigned highTo) {
        const double along = table[highFrom] - table[lowTo];
        if (!closed)
            return along;
        return std::min(along, table.back() - table[highTo] + table[lowFrom]);
    };
    if (a.m_to < b.m_from)
        return apart(a.m_to, b.m_from, a.m_from, b.m_to);
    if (b.m_to < a.m_from)
        return apart(b.m_to, a.m_from, b.m_from, a.m_to);
    return 0.0;
}

bool GR_BezierPath2d::Search(Interval& mine, Interval& theirs, IntersectionInfo& info, bool max)
{
    const double lim = info.m_limit.m_first.m_param;
    const double best = info.m_best.m_first.m_param;
    if (max) {
        if (lim <= mine.m_from || best > mine.m_to)
            return false;
    } else {
        if (lim >= mine.m_to || mine.m_from > best)
            return false;
    }
    const GR_BezierPath2d& first = *info.m_first;
    const GR_BezierPath2d& second = *info.m_second;
    if (!BoxesMeet(first, mine, second, theirs, info.m_gapSearch ? info.m_gap : 0.0))
        return false;
    const bool splitMine = Spans2(mine);
    const bool splitTheirs = Spans2(theirs);
    if (splitMine && splitTheirs) {
        Interval ml, mh, tl, th;
        Halve(mine, ml, mh);
        Halve(theirs, tl, th);
        bool r = Search(ml, tl, info, max);
        r |= Search(ml, th, info, max);
        r |= Search(mh, tl, info, max);
        r |= Search(mh, th, info, max);
        return r;
    }
    if (splitMine) {
        Interval ml, mh;
        Halve(mine, ml, mh);
        bool r = Search(ml, theirs, info, max);
        r |= Search(mh, theirs, info, max);
        return r;
    }
    if (splitTheirs) {
        Interval tl, th;
        Halve(theirs, tl, th);
        bool r = Search(mine, tl, info, max);
        r |= Search(mine, th, info, max);
        return r;
    }
    if (mine.m_to <= mine.m_from || theirs.m_to <= theirs.m_from)
        return false;
    if (info.m_gapSearch && info.m_samePath && GetIntervalDistance(mine, theirs, info) <= info.m_minPathDistance)
        return false;
    const GR_Bezier2d a = first.GetSearchBezier(mine.m_from, mine.m_fromKind, mine.m_toKind);
    const GR_Bezier2d b = second.GetSearchBezier(theirs.m_from, theirs.m_fromKind, theirs.m_toKind);
    Intersection cand = info.m_best;
    bool found;
    if (info.m_gapSearch)
        found = max ? a.GetMaxGap(b, info.m_limit, info.m_gap, *info.m_test, cand)
                    : a.GetMinGap(b, info.m_limit, info.m_gap, *info.m_test, cand);
    else
        found = max ? a.GetMaxIntersection(b, info.m_limit, cand) : a.GetMinIntersection(b, info.m_limit, cand);
    if (!found)
        return false;
    if (IsKnotParameter(cand.m_first.m_param))
        first.EvaluateAndRound(cand.m_first.m_param, cand.m_first);
    if (IsKnotParameter(cand.m_second.m_param) && !(info.m_gapSearch && cand.m_gapDistance > 0.0))
        second.EvaluateAndRound(cand.m_second.m_param, cand.m_second);
    const bool better = max ? cand.IsGreater(info.m_best) : cand.IsLess(info.m_best);
    if (!better)
        return false;
    info.m_best = cand;
    return true;
}

bool GR_BezierPath2d::GetMaxGap(Interval& mine, Interval& theirs, IntersectionInfo& info)
{
    info.m_gapSearch = true;
    return Search(mine, theirs, info, true);
}

bool GR_BezierPath2d::GetMinGap(Interval& mine, Interval& theirs, IntersectionInfo& info)
{
    info.m_gapSearch = true;
    return Search(mine, theirs, info, false);
}

bool GR_BezierPath2d::GetMaxIntersection(Interval& mine, Interval& theirs, IntersectionInfo& info)
{
    info.m_gapSearch = false;
    return Search(mine, theirs, info, true);
}

bool GR_BezierPath2d::GetMinIntersection(Interval& mine, Interval& theirs, IntersectionInfo& info)
{
    info.m_gapSearch = false;
    return Search(mine, theirs, info, false);
}

bool GR_BezierPath2d::RunSearch(const GR_BezierPath2d& other, const Intersection& limit, double gap,
                                const GR_Bezier2d::GapTest& test, bool gapSearch, bool max, Intersection& result) const
{
    if (GetSegmentCount() < 1 || other.GetSegmentCount() < 1 || !IsFinite() || !other.IsFinite())
        return false;
    if (!std::isfinite(limit.m_first.m_param) || !std::isfinite(gap))
        return false;
    IntersectionInfo info;
    info.m_first = this;
    info.m_second = &other;
    info.m_limit = limit;
    info.m_best = result;
    info.m_test = &test;
    info.m_gapSearch = gapSearch;
    if (gapSearch) {
        info.m_gap = gap;
        info.m_minPathDistance = 2.0 * gap;
        info.m_samePath = *this == other;
    }
    Interval mine = GetWholeInterval();
    Interval theirs = other.GetWholeInterval();
    if (!Search(mine, theirs, info, max))
        return false;
    result = info.m_best;
    return true;
}

bool GR_BezierPath2d::GetMaxGap(const GR_BezierPath2d& other, const Intersection& limit, const double& gap,
                                const GR_Bezier2d::GapTest& test, Intersection& result) const
{
    return RunSearch(other, limit, gap, test, true, true, result);
}

bool GR_BezierPath2d::GetMinGap(const GR_BezierPath2d& other, const Intersection& limit, const double& gap,
                                const GR_Bezier2d::GapTest& test, Intersection& result) const
{
    return RunSearch(other, limit, gap, test, true, false, result);
}

bool GR_BezierPath2d::GetMaxIntersection(const GR_BezierPath2d& other, const Intersection& limit,
                                         Intersection& result) const
{
    const GR_Bezier2d::GapTest acceptAll;
    return RunSearch(other, limit, 0.0, acceptAll, false, true, result);
}

bool GR_BezierPath2d::GetMinIntersection(const GR_BezierPath2d& other, const Intersection& limit,
                                         Intersection& result) const
{
    const GR_Bezier2d::GapTest acceptAll;
    return RunSearch(other, limit, 0.0, acceptAll, false, false, result);
}
