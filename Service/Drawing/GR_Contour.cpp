/*
 * Walks closed loops of stroke sides to collect bounds and strokes, paint regions and decide what
 * lies inside. Point tests send a nearly level ray to the right and add up signed crossings; the
 * contour does so stroke by stroke, while the ray index first sorts the segments into horizontal
 * bands. Both share the same ray and decision rule, so a change to either rule reaches both. The
 * index keeps pointers to the strokes' paths and must be rebuilt when these change or go away.
 */
#include "Service/Drawing/GR_Contour.h"

#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <algorithm>
#include <cmath>

bool GR_ContourIdLess::operator()(GR_Contour const* a, GR_Contour const* b) const
{
    return GR_IdThenAddressLess(a, b);
}

namespace {

// Grows as GR_Box2d::Add does with closed boxes (as if adding their points
// one by one, closed), without keeping the sides' kinds: all stay closed.
struct ClosedBounds
{
    bool empty = true;
    GR_Point2d lo, hi;

    void Add(GR_Point2d const& min, GR_Point2d const& max)
    {
        // The first box is taken whole, as lo and hi hold no real bounds before it.
        if (empty) {
            empty = false;
            lo = min;
            hi = max;
            return;
        }
        if (min.x <= lo.x)
            lo.x = min.x;
        if (max.x >= hi.x)
            hi.x = max.x;
        if (min.y <= lo.y)
            lo.y = min.y;
        if (max.y >= hi.y)
            hi.y = max.y;
    }
    void Add(GR_Box2d const& box)
    {
        if (!box.IsEmpty())
            Add(box.m_min, box.m_max);
    }
    GR_Box2d Box() const { return empty ? GR_Box2d() : GR_Box2d(lo, hi); }
};

// The first knot stands for the whole path in the containment tests below; a path without knots
// gives a default point.
GR_Point2d FirstNode(GR_BezierPath2d const& path)
{
    return path.GetKnotCount() ? path.GetPoint(path.GetKnot(0)) : GR_Point2d();
}

} // namespace

GR_Contour::GR_Contour(GR_StrokeAccess const& first)
    : m_first(first)
{
    // Each side takes its reference at once, so the count never falls back
    // to 0 while the contour is built.
    ClosedBounds inner, box;
    // The two boxes serve different tests: m_box, from the control boxes, bounds the ray tests,
    // while the inner box centres the line of GetLineThrough. An empty first access visits no
    // side, so both stay empty and no side holds the contour.
    ForEachAccess([&](GR_StrokeAccess const& a) {
        inner.Add(a.GetStroke()->GetInnerBox());
        box.Add(a.GetStroke()->GetControlBox());
        a.SetInsideContour(UT_SharedPtr<GR_Contour>(this));
    });
    m_innerBox = inner.Box();
    m_box = box.Box();
}

// The back link is cleared only while it still points here, since the sibling may have been linked
// behind another contour in the meantime.
GR_Contour::~GR_Contour()
{
    // The next sibling may outlive this contour (its sides hold it).
    if (m_nextSibling && m_nextSibling->m_previousSibling == this)
        m_nextSibling->m_previousSibling = nullptr;
}

int GR_Contour::CountAncestors() const
{
    int n = 0;
    for (GR_Contour const* c = m_parent.get(); c; c = c->m_parent.get())
        ++n;
    return n;
}

UT_SharedPtr<GR_Color> GR_Contour::GetInsideColor() const
{
    return m_first.IsEmpty() ? UT_SharedPtr<GR_Color>() : m_first.GetInsideColor();
}

void GR_Contour::SetContourColor(UT_SharedPtr<GR_Color> const& color)
{
    const UT_SharedPtr<GR_Color> keep = color; // the argument may be a side's own slot
    ForEachAccess([&](GR_StrokeAccess const& a) { a.SetInsideColor(keep); });
}

void GR_Contour::SetContourAndChildrenColor(UT_SharedPtr<GR_Color> const& color)
{
    const UT_SharedPtr<GR_Color> keep = color;
    SetContourColor(keep);
    // Only direct children are visited. On an outline, whose children are regions, this paints the
    // first region and leaves its siblings alone.
    for (GR_Contour* c = m_firstChild.get(); c; c = c->m_nextSibling.get())
        if (c == m_firstChild.get() || c->IsOutlineContour())
            c->SetContourColor(keep);
}

CPenStyle GR_Contour::GetInsidePenStyle() const
{
    if (m_first.IsEmpty())
        return CPenStyle();
    // An access towards the start uses its own stroke; one towards the end uses the stroke of the
    // right turn there, or its own if that turn names none.
    GR_VectorStroke const* stroke =
        m_first.GetExtremity() == GR_StrokeAccess::eStart ? m_first.GetStroke() : m_first.GetRightTurn().GetStroke();
    if (!stroke)
        stroke = m_first.GetStroke();
    GR_StrokeData data;
    data.GetPath() = stroke->GetPath();
    stroke->CopyAttributes(data);
    return data.GetPenStyle();
}

int GR_Contour::GetIntersections(GR_Segment2d const& segment, std::vector<GR_Segment2d::Intersection>& out) const
{
    int total = 0;
    // A stroke with both sides on the loop is met twice, so its intersections count twice.
    ForEachAccess([&](GR_StrokeAccess const& a) { total += a.GetStroke()->GetPath().GetIntersections(segment, out); });
    return total;
}

bool GR_Contour::GetLineThrough(GR_Segment2d& segment, bool& vertical) const
{
    // An empty box or a single point has no extent to cross.
    if (m_innerBox.IsEmpty() || (m_innerBox.GetWidth() == 0.0 && m_innerBox.GetHeight() == 0.0))
        return false;
    constexpr double kHalfGrid = 1.0 / 2048.0;
    // A region wider than it is tall gets a vertical line, any other a horizontal one. The
    // half-grid shift moves the line off the snapped centre, and its ends lie about one unit
    // outside m_box so that it passes right through the contour.
    if (m_innerBox.GetWidth() > m_innerBox.GetHeight()) {
        vertical = true;
        const double x = GR_Snap((m_innerBox.m_min.x + m_innerBox.m_max.x) * 0.5) - kHalfGrid;
        segment = GR_Segment2d(GR_Point2d(x, GR_Snap(m_box.m_min.y - 1)), GR_Point2d(x, GR_Snap(m_box.m_max.y + 1)));
    } else {
        vertical = false;
        const double y = GR_Snap((m_innerBox.m_min.y + m_innerBox.m_max.y) * 0.5) - kHalfGrid;
        segment = GR_Segment2d(GR_Point2d(GR_Snap(m_box.m_min.x - 1), y), GR_Point2d(GR_Snap(m_box.m_max.x + 1), y));
    }
    return true;
}

namespace {

// The ray of IsContaining: to the right of p, past the box.
GR_Segment2d RayFrom(GR_Point2d const& p, GR_Box2d const& box)
{
    // From x = 3 in a box spanning 0 to 10 the ray ends at x = 14, beyond every side. The tiny
    // rise keeps it from running along a level edge.
    return GR_Segment2d(p, GR_Point2d(p.x + box.GetWidth() + 1.0, p.y + 1.0 / 1024.0));
}

// The nonzero or even-odd answer from the signed crossings of the ray.
bool Decide(int sum, double minParam, GR_Segment2d const& ray, GR_Constants::FillType fill, double* firstCrossing)
{
    // Set whatever the answer is: a ray from x = 3 to 14 with parameter 0.5 gives 8.5. With no
    // crossing the parameter is still 1, which gives the end of the ray.
    if (firstCrossing)
        *firstCrossing = ray.m_start.x + (ray.m_end.x - ray.m_start.x) * minParam;
    if (fill == GR_Constants::kEvenOdd) {
        // Sums count in units of 4. A sum of 4 is inside under both rules, 8 is inside for nonzero
        // but outside for even-odd, and 2 is inside for neither. The remainder keeps the sign of
        // the sum, hence the test for -4.
        const int r = sum % 8;
        return r == 4 || r == -4;
    }
    return sum != 0 && sum % 4 == 0;
}

// Wider than the reach of the ray above any point it can cross.
constexpr double kBandMargin = 1.0 / 64.0;

} // namespace

bool GR_Contour::IsContaining(GR_Point2d const& p, GR_Constants::FillType fill, double* firstCrossing) const
{
    if (!m_box.IsContaining(p))
        return false;
    const GR_Segment2d ray = RayFrom(p, m_box);
    int sum = 0;
    double minParam = 1.0;
    // ForEachAccess cannot be left early, so this flag turns the remaining visits into immediate
    // returns.
    bool onStroke = false;
    ForEachAccess([&](GR_StrokeAccess const& a) {
        if (onStroke)
            return;
        // Most strokes of a long outline lie clear of the ray: their kept
        // boxes spare the walk over their points.
        GR_VectorStroke const* s = a.GetStroke();
        if (GR_BezierPath2d::IsClearOfRay(s->GetControlBox(), ray))
            return;
        bool touched = false;
        const int count = s->GetPath().CountDirectedIntersections(ray, touched, minParam);
        if (touched) {
            onStroke = true;
            return;
        }
        // Walking a stroke against its path reverses the sign of its crossings. A stroke with both
        // sides on the loop adds count and -count, so a loose end inside a region does not change
        // the answer.
        sum += a.GetExtremity() == GR_StrokeAccess::eEnd ? count : -count;
    });
    // When the point is on a stroke, firstCrossing is left untouched.
    return !onStroke && Decide(sum, minParam, ray, fill, firstCrossing);
}

GR_ContourRayIndex::GR_ContourRayIndex(GR_Contour const& contour)
    : m_box(contour.GetBox())
{
    contour.ForEachAccess([&](GR_StrokeAccess const& a) {
        GR_VectorStroke const* s = a.GetStroke();
        GR_BezierPath2d const& path = s->GetPath();
        // Such strokes add nothing to any ray.
        if (s->GetControlBox().IsEmpty() || !path.IsFinite())
            return;
        const bool end = a.GetExtremity() == GR_StrokeAccess::eEnd;
        for (unsigned i = 0, n = path.GetSegmentCount(); i < n; ++i) {
            // A Bézier curve stays within the hull of its control points, so their lowest and
            // highest y bound the segment without evaluating it.
            float lo = path.GetPoints()[path.GetKnot(i)].y, hi = lo;
            for (unsigned k = path.GetKnot(i) + 1; k <= path.GetKnot(i + 1); ++k) {
                lo = std::min(lo, path.GetPoints()[k].y);
                hi = std::max(hi, path.GetPoints()[k].y);
            }
            m_segments.push_back({&path, i, end, 0, lo, hi});
        }
    });
    if (!m_box.IsEmpty()) {
        const double height = m_box.m_max.y - m_box.m_min.y;
        // About two segments per band, within 1 to 65536 bands. Ten segments over a height of 100
        // give 5 bands of 20 units each; a box without height puts everything into band 0.
        m_bands = int(std::clamp<std::size_t>(m_segments.size() / 2, 1, 1u << 16));
        m_bottom = m_box.m_min.y;
        m_bandsPerUnit = height > 0.0 ? double(m_bands) / height : 0.0;
    }
    // A counting sort. Band k is counted in slot k + 1, so the running sum turns each slot into
    // the start of its band: bands holding 2, 0 and 1 entries give 0, 2, 2, 3.
    std::vector<unsigned> counts(std::size_t(m_bands) + 1, 0);
    for (Segment& seg : m_segments) {
        seg.firstBand = BandOf(seg.lo);
        for (int k = seg.firstBand, last = BandOf(seg.hi); k <= last; ++k)
            ++counts[std::size_t(k) + 1];
    }
    for (std::size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    // Copied before the fill below, which advances counts as write positions.
    m_bandStart = counts;
    m_bandSegments.resize(counts.back());
    for (unsigned i = 0; i < m_segments.size(); ++i)
        for (int k = m_segments[i].firstBand, last = BandOf(m_segments[i].hi); k <= last; ++k)
            m_bandSegments[counts[std::size_t(k)]++] = i;
}

int GR_ContourRayIndex::BandOf(double y) const
{
    // Monotonic in y, so a segment meets the bands of every y it spans.
    const double at = (y - m_bottom) * m_bandsPerUnit;
    // Written in the negative so that NaN also lands in band 0. The upper limit is tested before
    // the conversion, because converting a double too large for int is undefined.
    if (!(at > 0.0))
        return 0;
    return at >= double(m_bands - 1) ? m_bands - 1 : int(at);
}

bool GR_ContourRayIndex::IsContaining(GR_Point2d const& p, GR_Constants::FillType fill, double* firstCrossing) const
{
    if (!m_box.IsContaining(p))
        return false;
    const GR_Segment2d ray = RayFrom(p, m_box);
    int sum = 0;
    double minParam = 1.0;
    if (ray.m_start.IsFinite() && ray.m_end.IsFinite()) {
        // The ray rises slightly, so it can leave the band of p; the margin takes in the
        // neighbouring band when p lies close to its edge.
        const int first = BandOf(p.y - kBandMargin), last = BandOf(p.y + kBandMargin);
        for (int k = first; k <= last; ++k)
            for (unsigned i = m_bandStart[std::size_t(k)]; i < m_bandStart[std::size_t(k) + 1]; ++i) {
                // Counting a segment twice would turn a sum of 4 into 8 and flip the even-odd
                // answer. In the first band visited every segment counts; in later ones only those
                // that begin there.
                Segment const& seg = m_segments[m_bandSegments[i]];
                // A segment spanning several bands is counted in the first.
                if (k != first && seg.firstBand != k)
                    continue;
                bool touched = false;
                const int count = seg.path->CountDirectedIntersectionsOfSegment(seg.index, ray, touched, minParam);
                if (touched)
                    return false;
                sum += seg.end ? count : -count;
            }
    }
    return Decide(sum, minParam, ray, fill, firstCrossing);
}

// A path that starts inside and never meets a stroke of the contour must lie inside as a whole, so
// one node and a crossing test are enough. The hits themselves are not used.
bool GR_Contour::IsContaining(GR_BezierPath2d const& path, GR_Constants::FillType fill) const
{
    if (path.GetPointCount() == 0)
        return false;
    if (!m_box.IsContaining(path.GetInnerBox()))
        return false;
    if (!IsContaining(FirstNode(path), fill))
        return false;
    bool crossed = false;
    std::vector<GR_Segment2d::Intersection> hits;
    ForEachAccess([&](GR_StrokeAccess const& a) {
        if (!crossed && a.GetStroke()->GetPath().GetIntersections(path, true, hits) > 0)
            crossed = true;
    });
    return !crossed;
}

// Boxes that do not meet settle the question at once; otherwise every stroke on the loop has to
// report the path as outside. An empty path counts as neither inside nor outside.
bool GR_Contour::IsOutside(GR_BezierPath2d const& path, GR_Constants::FillType fill) const
{
    if (path.GetPointCount() == 0)
        return false;
    if (m_box.IsEmpty() || !path.GetControlBox().IsIntersecting(m_box))
        return true;
    bool outside = true;
    ForEachAccess([&](GR_StrokeAccess const& a) {
        if (outside && !a.GetStroke()->GetPath().IsOutside(path, fill))
            outside = false;
    });
    return outside;
}

int GR_Contour::TopologicalComparison(GR_Contour const* a, GR_Contour const* b)
{
    if (!a || !b || b->m_box.IsEmpty() || a->m_innerBox.IsEmpty())
        return 2;
    if (!b->m_box.IsContaining(a->m_innerBox) || a->m_first.IsEmpty())
        return 2;
    // One node of a decides, which relies on the two contours not crossing. If that node lies on a
    // stroke of b, the result is 2.
    return b->IsContaining(FirstNode(a->m_first.GetStroke()->GetPath()), GR_Constants::kNonZero) ? 0 : 2;
}

void GR_Contour::GetContourStrokes(GR_StrokeSet& out) const
{
    ForEachAccess([&](GR_StrokeAccess const& a) { out.insert(a.GetStroke()); });
}

void GR_Contour::GetComponentStrokes(GR_StrokeSet& out) const
{
    GetContourStrokes(out);
    for (GR_Contour const* c = m_firstChild.get(); c; c = c->m_nextSibling.get())
        c->GetContourStrokes(out);
}

void GR_Contour::GetContourAndChildrenStrokes(GR_StrokeSet& out) const
{
    GetContourStrokes(out);
    // The same choice of children as in SetContourAndChildrenColor; the two must stay in step for
    // this set to match the strokes painted there.
    for (GR_Contour const* c = m_firstChild.get(); c; c = c->m_nextSibling.get())
        if (c == m_firstChild.get() || c->IsOutlineContour())
            c->GetContourStrokes(out);
}
