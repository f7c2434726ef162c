// Gap closing of the paint fill: which near approach counts as a gap, the
// temporary strokes that close gaps, and the checks of outlines found
// across them.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/Paint/GR_Paint.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"

#include <algorithm>
#include <cmath>

namespace {

using Intersection = GR_Segment2d::Intersection;

constexpr double kDiscretizeStep = 0.2;
constexpr double kPi = 3.141592653589793;

GR_BezierPath2d GapPath(GR_Point2d const& a, GR_Point2d const& b)
{
    GR_BezierPath2d path;
    path.Append(GR_Segment2d(a, b));
    return path;
}

GR_LineStyle GapLineStyle()
{
    return GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(0), 1.0f, true);
}

// Snaps to multiples of 1/1024, upwards for a positive n and downwards otherwise, zero included.
// For v = 0.3 the result is 308/1024 with n = 1 and 307/1024 with n = -1; a value already on that
// grid stays put.
double RoundOut(double v, double n)
{
    return n > 0.0 ? std::ceil(v * 1024.0) / 1024.0 : std::floor(v * 1024.0) / 1024.0;
}

// Twice the signed area, fanned from the first point (positive
// counter-clockwise), halved.
double PolygonArea(std::vector<GR_Point2d> const& v)
{
    if (v.size() < 3)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        sum += (v[i] - v[0]).Cross(v[i + 1] - v[0]);
    return sum * 0.5;
}

bool Within(double a, double u, double b)
{
    return a <= u && u <= b;
}

} // namespace

// The gap test.

GR_Paint::PaintGapTest::PaintGapTest(GR_Paint& paint, PaintOutline const& outline, PathKey current,
                                     PathKey candidate)
    : m_paint(&paint)
    , m_walked(&paint.GetWalkedIntervals())
    , m_outline(outline)
    , m_current(current)
    , m_candidate(candidate)
{}

// Both result lists are reused, so the sorted crossings hold the latest call's meetings. IsValid
// therefore copies what it needs before asking about another path.
int GR_Paint::PaintGapTest::GetIntersections(GR_BezierPath2d const& g, GR_BezierPath2d const& path) const
{
    m_all.clear();
    m_sorted.clear();
    if (g.GetSegmentCount() == 0 || path.GetSegmentCount() == 0)
        return 0;
    g.GetIntersections(path, true, m_all);
    std::stable_sort(m_all.begin(), m_all.end(), [](Intersection const& a, Intersection const& b) {
        return a.m_first.m_param < b.m_first.m_param;
    });
    // Meetings at exactly the same parameter of g collapse into the last one found: parameters
    // 0.2, 0.5, 0.5 give a count of 2. The exact comparison relies on the sort having put equal
    // parameters side by side.
    for (Intersection const& x : m_all) {
        if (!m_sorted.empty() && m_sorted.back().m_first.m_param == x.m_first.m_param)
            m_sorted.back() = x;
        else
            m_sorted.push_back(x);
    }
    // Where the two tangents are not opposite, as at a corner or a path end, point and tangents
    // are taken again from the path itself, because the range tests decide sides by these
    // directions.
    for (Intersection& x : m_sorted)
        if (x.m_second.m_backward != -x.m_second.m_forward)
            path.EvaluateAndRound(x.m_second.m_param, x.m_second);
    return int(m_sorted.size());
}

// Tells whether g meets a walked stretch with the stretch's walking direction coming next after
// g's backward direction. An interval keeps the direction of the walk in its order: (1, 3) was
// walked with rising parameter, (3, 1) with falling, so at u = 2 the first asks for the forward
// tangent and the second for the backward one. Both ends count as walked, and a path without
// intervals gives false.
bool GR_Paint::PaintGapTest::RangeTest(PathKey const& path, Intersection const& x) const
{
    auto it = m_walked->find(path);
    if (it == m_walked->end())
        return false;
    const double u = x.m_second.m_param;
    const Intersection::Direction d = x.GetNextNonAlignedDirection(Intersection::DirFirstBackward);
    for (Interval const& iv : it->second) {
        if (Within(iv.first, u, iv.second) && d == Intersection::DirSecondForward)
            return true;
        if (Within(iv.second, u, iv.first) && d == Intersection::DirSecondBackward)
            return true;
    }
    return false;
}

// Mirror of RangeTest: same intervals, opposite tangent. It is not its negation, since both are
// false off the walked stretches, and both can be true where a stretch was walked in both
// directions.
bool GR_Paint::PaintGapTest::InverseRangeTest(PathKey const& path, Intersection const& x) const
{
    auto it = m_walked->find(path);
    if (it == m_walked->end())
        return false;
    const double u = x.m_second.m_param;
    const Intersection::Direction d = x.GetNextNonAlignedDirection(Intersection::DirFirstBackward);
    for (Interval const& iv : it->second) {
        if (Within(iv.first, u, iv.second) && d == Intersection::DirSecondBackward)
            return true;
        if (Within(iv.second, u, iv.first) && d == Intersection::DirSecondForward)
            return true;
    }
    return false;
}

bool GR_Paint::PaintGapTest::IsValid(Intersection& gap) const
{
    // A distance of zero or less is a real meeting, not a gap, and passes unchanged.
    if (gap.m_gapDistance <= 0.0)
        return true;
    const GR_BezierPath2d g = GapPath(gap.m_first.m_point, gap.m_second.m_point);
    const int n = GetIntersections(g, *m_current.m_path);
    Intersection b, e;
    // The segment may touch the two paths at its own ends and nowhere else. Within one path that
    // makes two meetings, start and end; between two paths it makes one on each. Any further
    // meeting means the segment cuts through one of them.
    if (m_current.m_path == m_candidate.m_path) {
        if (n != 2)
            return false;
        b = m_sorted[0];
        e = m_sorted[1];
    } else {
        if (n != 1)
            return false;
        b = m_sorted[0];
        if (GetIntersections(g, *m_candidate.m_path) != 1)
            return false;
        e = m_sorted[0];
    }
    // From here e is the nearest known end of the gap, and the crossings map holds the paths met
    // exactly there. A nearer hit empties the map before entering itself; a tie is added beside
    // the others.
    m_crossings.clear();
    m_crossings[m_candidate] = e;

    const PathKey ray = KeyOf(m_outline.m_rayPath);
    for (auto const& [key, intervals] : *m_walked) {
        (void)intervals;
        if (key == m_current || key == m_candidate || key == ray)
            continue;
        Intersection hit;
        // The search starts with its limit at the far end of g and looks beyond b. If the end is
        // at 1.0 and a walked path is hit at 0.6, e moves to 0.6, and a later path hit at 0.8 is
        // skipped.
        hit.m_first.m_param = double(std::max(1u, g.GetSegmentCount()));
        if (!g.GetMinIntersection(*key.m_path, b, hit))
            continue;
        if (e.IsLess(hit))
            continue;
        if (hit.IsLess(e)) {
            m_crossings.clear();
            e = hit;
        }
        m_crossings[key] = hit;
    }

    // The ray is handled apart from the strokes because crossing it before the end does not stop
    // the gap; such crossings are counted by side instead. This call also refills the sorted
    // crossings that the loop below reads.
    if (GetIntersections(g, m_outline.m_rayPath) > 2)
        return false;
    int balance = 0;
    for (Intersection const& c : m_sorted) {
        if (c.m_first.m_param < e.m_first.m_param) {
            if (RangeTest(ray, c))
                ++balance;
            if (InverseRangeTest(ray, c))
                --balance;
        } else if (c.m_first.m_param == e.m_first.m_param && c.IsLess(e)) {
            m_crossings.clear();
            e = c;
            m_crossings[ray] = c;
        }
    }
    // Crossings of the ray must cancel out or leave one inverse crossing over. That one can offset
    // a single walked stretch met at the end: -1 + 1 = 0 passes, while 0 + 1 = 1 is refused.
    if (balance != 0 && balance != -1)
        return false;
    for (auto const& [key, crossing] : m_crossings)
        if (RangeTest(key, crossing))
            ++balance;
    if (balance > 0)
        return false;

    // The gap now ends at the first walked path reached, which need not be the candidate. Its
    // start stays as it was.
    gap.m_second.m_point = e.m_second.m_point;
    gap.m_second.m_backward = e.m_second.m_backward;
    gap.m_second.m_forward = e.m_second.m_forward;
    gap.m_second.m_param = e.m_second.m_param;
    if (e.m_second.m_backward == -e.m_second.m_forward) {
        // Inside the crossed curve: onto the grid, away from the gap's start.
        const GR_Vector2d d = e.m_second.m_forward;
        // The sign of c tells on which side of the tangent the gap starts, and out is the normal
        // pointing to the other side. With d = (1, 0) and the start above, c is positive and out
        // is (0, -1), so y is rounded down. The rounded end thus never falls back to the start's
        // side of the tangent. c has to be taken before the point is changed.
        const double c = d.Cross(gap.m_first.m_point - gap.m_second.m_point);
        const GR_Vector2d out = c >= 0.0 ? GR_Vector2d(d.y, -d.x) : GR_Vector2d(-d.y, d.x);
        gap.m_second.m_point.x = RoundOut(gap.m_second.m_point.x, out.x);
        gap.m_second.m_point.y = RoundOut(gap.m_second.m_point.y, out.y);
    }
    // Recomputed last, since shortening and rounding have both moved the end point.
    gap.m_gapVector = gap.m_second.m_point - gap.m_first.m_point;
    return true;
}

// Gap strokes.

GR_Layer* GR_Paint::AddBridgeLayer(GR_Point2d const& a, GR_Point2d const& b)
{
    auto* data = new GR_StrokeData;
    data->Append(GR_Segment2d(a, b));
    data->SetLineStyle(GapLineStyle());
    std::vector<GR_StrokeData*> strokes{data};
    GR_Layer* layer = m_access.CreateLayerAbove(strokes, GR_Layer::eCloseGap, nullptr);
    // Registering the layer here is what lets DeleteAllGapLayers find it; a null result is passed
    // on to the caller unregistered. The gap flag is not set here but in CreateGapLayer.
    if (layer)
        m_gapLayers.insert(layer);
    return layer;
}

void GR_Paint::CreateGapLayer(Intersection const& gap)
{
    if (GR_Layer* layer = AddBridgeLayer(gap.m_first.m_point, gap.m_second.m_point))
        for (GR_VectorStroke* s : layer->GetStrokes())
            s->SetFlag(GR_VectorStroke::kGapStroke, true);
}

void GR_Paint::DeleteAllGapLayers()
{
    // All erasures share one batch. The set is cleared afterwards so that a second call does not
    // touch the same layers again.
    m_access.BeginOperations(1);
    for (GR_Layer* layer : m_gapLayers)
        for (GR_VectorStroke* s : layer->GetStrokes())
            m_access.Erase(s);
    m_access.EndOperations(true);
    m_gapLayers.clear();
}

// Outlines across gaps.

void GR_Paint::FilterGaps(PaintOutline& o)
{
    if (!m_useLineThickness && m_epsilon <= 0.0)
        return;
    o.m_strokes.clear();
    const std::size_t n = o.m_walk.size();
    for (std::size_t k = 0; k < n; ++k) {
        GR_VectorStroke* s = o.m_walk[k].second.GetStroke();
        if (!IsGapStroke(s)) {
            o.m_strokes.insert(s);
            continue;
        }
        // The other side of the closed gap.
        PaintOutline start;
        // The next event is where the walk leaves this gap stroke. Swapping its two curves makes
        // it an entry onto the stroke, to be followed the opposite way. The index wraps, so the
        // last event of three uses event 0.
        start.m_startIntersection = o.m_walk[(k + 1) % n].first;
        start.m_startIntersection.Swap();
        start.m_startAccess = o.m_walk[k].second.GetOpposite();
        // Walks write into the outline they are given, so each attempt starts from a fresh copy of
        // start.
        PaintOutline other = start;
        if (!FollowContour(other, false)) {
            PaintOutline retry = start;
            if (!FollowContourAfterInsertingStroke(retry)) {
                o.m_strokes.insert(s);
                continue;
            }
            other = retry;
        }
        double area = 0.0;
        const double d = (o.m_walk[k].first.m_first.m_point - other.m_startIntersection.m_first.m_point).Length();
        // A useful region beyond the gap must not be absorbed as it is. One more attempt looks for
        // a shorter closure that cuts off a small part next to the gap; if there is none, the gap
        // stroke is kept.
        if (IsOutlineUseful(other, d, area)) {
            PaintOutline retry = start;
            if (!FollowContourAfterInsertingStroke(retry)) {
                o.m_strokes.insert(s);
                continue;
            }
            other = retry;
        }
        for (GR_VectorStroke* x : other.m_strokes)
            if (x != s && !IsGapStroke(x))
                o.m_strokes.insert(x);
    }
}

bool GR_Paint::IsOutlineUseful(PaintOutline const& o, double x, double& area) const
{
    std::vector<GR_Point2d> v;
    GR_BezierPathDiscretizer(kDiscretizeStep).Discretize(o.m_outlinePath, v);
    // Clockwise outlines get a positive area here. A negative one, walked counter-clockwise,
    // counts as useful whatever its size.
    area = -PolygonArea(v);
    // With epsilon 1, x = 3 and a minimum gap area of 5, the threshold is 2 + 9 + 5 = 16, so a
    // wider gap needs a larger region behind it.
    const double threshold = 2.0 * m_epsilon * m_epsilon + x * x + m_minimumGapArea;
    if (area < 0.0)
        return true;
    if (area < threshold)
        return false;

    if (!v.empty()) {
        double mx = 0.0, my = 0.0, mxx = 0.0, myy = 0.0, mxy = 0.0;
        for (GR_Point2d const& p : v) {
            mx += p.x;
            my += p.y;
            mxx += p.x * p.x;
            myy += p.y * p.y;
            mxy += p.x * p.y;
        }
        const double count = double(v.size());
        mx /= count;
        my /= count;
        const double varX = mxx / count - mx * mx;
        const double varY = myy / count - my * my;
        const double cov = mxy / count - mx * my;
        // The two values below are the eigenvalues of the points' covariance matrix, and their
        // roots are the spread along the main axes. Variances 9 and 0.25 without covariance give
        // spreads 3 and 0.5; with epsilon 0.3 the limit is 0.6, so this long thin region is
        // rejected although its area passed. The clamp to zero keeps rounding errors out of the
        // square root.
        const double l = -(varX + varY);
        const double g = std::sqrt(std::max(0.0, l * l - 4.0 * (varX * varY - cov * cov)));
        const double first = std::abs((g - l) / 2.0);
        const double second = std::abs((-l - g) / 2.0);
        if (std::sqrt(first) < 2.0 * m_epsilon || std::sqrt(second) < 2.0 * m_epsilon)
            return false;
    }

    double length = 0.0, cover = 0.0;
    for (std::size_t k = 0; k < o.m_walk.size(); ++k) {
        const double thickness = GroupThickness(o.m_walk[k].second.GetStroke());
        const double piece = k < o.m_pieceLengths.size() ? o.m_pieceLengths[k] : 0.0;
        length += piece;
        cover += thickness * piece;
    }
    // Circumference of a circle of the same area. A longer, ragged outline has its stroke cover
    // scaled down to this length: area 100 gives about 35.4, so an outline of 70.9 with thickness
    // 2 covers 70.9 instead of 141.8, leaving 29.1 to compare with the threshold.
    const double perimeter = 2.0 * std::sqrt(kPi * area);
    if (length > 0.0 && length > perimeter)
        cover *= perimeter / length;
    return threshold <= area - cover;
}

// Looks for a straight stroke shorter than the one the outline starts on, near it and joining the
// outline's two sides, then walks again with it in place. True means that the new outline is small
// enough to absorb. The outline passed in is overwritten on failure too, so callers hand over a
// copy.
bool GR_Paint::FollowContourAfterInsertingStroke(PaintOutline& o)
{
    const PaintOutline saved = o;
    GR_VectorStroke const* s = o.m_startAccess.GetStroke();
    if (!s || s->GetPath().GetPointCount() == 0)
        return false;
    GR_BezierPath2d const& sp = s->GetPath();
    const GR_Point2d a = sp.GetPoint(0);
    const GR_Point2d b = sp.GetPoint(sp.GetPointCount() - 1);
    const GR_Segment2d bridge(a, b);

    m_gapStrokeAllowance = 20;
    const bool walked = FollowContour(o, false);
    // Reset before the result is looked at, so a failed walk does not leave the raised allowance
    // in force.
    m_gapStrokeAllowance = 0;
    if (!walked)
        return false;

    std::vector<GR_Point2d> v;
    GR_BezierPathDiscretizer(kDiscretizeStep).Discretize(o.m_outlinePath, v);
    const std::size_t n = v.size();
    if (n == 0)
        return false;
    // i = n stands for not found. An edge running along the whole stroke is preferred, in either
    // direction; failing that, the first vertex equal to one of its ends will do.
    std::size_t i = n;
    for (std::size_t j = 0; j < n && i == n; ++j) {
        GR_Point2d const& next = v[(j + 1) % n];
        if ((v[j] == a && next == b) || (v[j] == b && next == a))
            i = j;
    }
    for (std::size_t j = 0; j < n && i == n; ++j)
        if (v[j] == a || v[j] == b)
            i = j;
    if (i == n)
        return false;

    // The two lists run away from vertex i in opposite directions. With n = 10 and i = 0 they take
    // vertices 1 to 5 and 9 to 5, meeting halfway; longer outlines stop at 20 points a side. A
    // single vertex gives empty lists and ends the search below.
    const std::size_t count = n < 40 ? n / 2 : 20;
    const GR_Vector2d ab = b - a;
    const double abSq = ab.LengthSq();
    auto inReach = [&](GR_Point2d const& p) {
        // A stroke whose ends coincide has no direction to project on, and this avoids dividing by
        // zero.
        if (abSq == 0.0)
            return true;
        const double t = (p - a).Dot(ab) / abSq;
        return t >= -1.5 && t <= 1.5;
    };
    std::vector<GR_Point2d> l1, l2;
    for (std::size_t k = 0; k < count; ++k) {
        GR_Point2d const& p1 = v[(i + 1 + k) % n];
        if (!inReach(p1))
            break;
        l1.push_back(p1);
        GR_Point2d const& p2 = v[((i + n) - ((1 + k) % n)) % n];
        if (!inReach(p2))
            break;
        l2.push_back(p2);
    }
    if (l1.empty() || l2.empty())
        return false;

    // The original stroke sets the length to beat, so a candidate must be strictly shorter and
    // must not touch it. With ends 3 and 4 apart in x and y, the squared length to beat is 25.
    GR_Segment2d best = bridge;
    double bestSq = ab.LengthSq();
    auto consider = [&](GR_Point2d const& p, GR_Point2d const& q) {
        const GR_Segment2d candidate(p, q);
        const double lengthSq = (q - p).LengthSq();
        if (lengthSq >= bestSq)
            return;
        if (p == a && q == b)
            return;
        if (candidate.IsIntersecting(bridge))
            return;
        best = candidate;
        bestSq = lengthSq;
    };
    // A list with one point has no segment to measure from, so the points are paired directly.
    if (l1.size() < 2 || l2.size() < 2) {
        for (GR_Point2d const& p : l1)
            for (GR_Point2d const& q : l2)
                consider(p, q);
    } else {
        // A result exactly on a segment end is moved a thousandth of the length inwards: on a
        // segment from 0 to 10, parameter 0 gives 0.01 and parameter 1 gives 9.99. The length is
        // measured again after this in consider.
        auto nudge = [](GR_Segment2d::PointInfo const& info, GR_Segment2d const& seg) {
            if (info.m_param == 0.0)
                return seg.m_start + (seg.m_end - seg.m_start) * 0.001;
            if (info.m_param == 1.0)
                return seg.m_start + (seg.m_end - seg.m_start) * 0.999;
            return info.m_point;
        };
        for (std::size_t p = 0; p + 1 < l1.size(); ++p)
            for (std::size_t q = 0; q + 1 < l2.size(); ++q) {
                const GR_Segment2d s1(l1[p], l1[p + 1]);
                const GR_Segment2d s2(l2[q], l2[q + 1]);
                Intersection r[2];
                const int found = s1.GetGap(s2, bestSq, r[0], r[1]);
                for (int k = 0; k < found; ++k)
                    consider(nudge(r[k].m_first, s1), nudge(r[k].m_second, s2));
            }
    }
    // Must be decided before the lengthening below, which changes both ends.
    const bool moved = !(best.m_start == a && best.m_end == b);
    if (moved && best.m_start != best.m_end) {
        const GR_Vector2d d = best.m_end - best.m_start;
        // Lengthens the stroke by an eighth at both ends, so a stroke from 0 to 8 runs from -1 to
        // 9 and crosses the outline's sides rather than just reaching them. The longer stroke can
        // now hit the original one, hence the second intersection test.
        best = GR_Segment2d(best.m_start - d * 0.125, best.m_start + d * 1.125);
    }
    if (!moved || best.IsIntersecting(bridge) || best.m_start == best.m_end)
        return false;

    // The new stroke stays in the drawing even if the walk after it fails; its layer is removed
    // with the other gap layers.
    AddBridgeLayer(best.m_start, best.m_end);
    // The first walk has filled the outline, so the second one starts again from the saved state.
    o = saved;
    m_gapStrokeAllowance = 20;
    const bool again = FollowContour(o, false);
    m_gapStrokeAllowance = 0;
    if (!again)
        return false;
    double area = 0.0;
    return !IsOutlineUseful(o, ab.Length(), area);
}
