/*
 * Turns a polygon outline into a triangle mesh with the Triangle library, and builds a grid over a
 * finished mesh that lists the triangles near each cell. compute() empties the output, snaps the
 * outline into distinct points and index pairs, splits edges that cross, and copies the result
 * into the C record that triangulate() reads. A second record receives the mesh, which is copied
 * into vectors before both records release their lists. An outline with fewer than three distinct
 * points, or with all its points on one line, stops before the library call, so the mesh stays
 * empty. The grid relies on triangle boxes that are computed on first request and cached in the
 * mesh.
 */
#include "Service/Geometry/GR_Delaunay.h"

#include "Platform/Triangulate/PLTR_Triangulate.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace GR_Delaunay {

namespace {

// Orders points by x, then y. The edge sweep depends on this one order both for the ends within a
// segment and for its stopping test.
bool LexLess(const GR_Point2d& a, const GR_Point2d& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

double Cross(const GR_Vector2d& u, const GR_Vector2d& v)
{
    return u.x * v.y - u.y * v.x;
}

// Puts the lesser end first, so an edge given as a-b or b-a becomes the same set key and
// duplicates collapse into one.
CMUTriangulateIOWrapper::SegmentXY Ordered(const GR_Point2d& a, const GR_Point2d& b)
{
    return LexLess(b, a) ? CMUTriangulateIOWrapper::SegmentXY{b, a} : CMUTriangulateIOWrapper::SegmentXY{a, b};
}

GR_Vector2d Unit(const GR_Vector2d& v)
{
    const double l = v.Length();
    return l > 0.0 ? v / l : GR_Vector2d();
}

// Uses malloc because the record's destructor releases the lists with free. T must be plain data,
// as the bytes are copied directly. Returns null when allocation fails, and buildData() then sets
// the matching count to 0.
template<typename T>
T* CopyBlock(const T* data, std::size_t count)
{
    T* block = static_cast<T*>(std::malloc(count * sizeof(T)));
    if (block)
        std::memcpy(block, data, count * sizeof(T));
    return block;
}

} // namespace

void Triangulation::reset()
{
    m_points.clear();
    m_triangles.clear();
    m_neighbours.clear();
    m_restingPoints.clear();
    m_boxes.clear();
}

// Returns null for an index out of range, otherwise a pointer into the cache, valid until m_boxes
// is resized or cleared. Although const, the method writes that cache. Boxes are discarded only
// when their count differs from the triangle count, so replacing the triangles with the same
// number of others needs reset() first.
const GR_Box2d* Triangulation::boxOf(int index) const
{
    if (index < 0 || std::size_t(index) >= m_triangles.size())
        return nullptr;
    if (m_boxes.size() != m_triangles.size())
        m_boxes.resize(m_triangles.size());
    GR_Box2d& box = m_boxes[std::size_t(index)];
    // An empty box doubles as the mark for "not computed yet".
    if (box.IsEmpty()) {
        // All three corners are checked before the first is added, so a bad triangle never gets a
        // partial box.
        const Triangle& t = m_triangles[std::size_t(index)];
        const int32_t corners[3] = {t.a, t.b, t.c};
        for (int32_t c : corners)
            if (c < 0 || std::size_t(c) >= m_points.size())
                return &box; // a corner outside the point list has no box
        for (int32_t c : corners)
            box.Add(m_points[std::size_t(c)], GR_Constants::kClosed);
    }
    return &box;
}

// Files each triangle under every cell its box may touch, row by row (j * n + i). The lists hold
// triangle indices in ascending order. With no points the cells exist but stay empty.
TriangulationHash::TriangulationHash(const Triangulation& triangulation, int n)
    : m_n(n < 1 ? 1 : n) // fewer than one cell per side would index outside the grid
{
    m_cells.resize(std::size_t(m_n) * std::size_t(m_n));
    const std::vector<GR_Point2d>& pts = triangulation.m_points;
    if (pts.empty())
        return;
    GR_Point2d lo = pts.front(), hi = pts.front();
    for (const GR_Point2d& p : pts) {
        lo.x = std::fmin(lo.x, p.x);
        lo.y = std::fmin(lo.y, p.y);
        hi.x = std::fmax(hi.x, p.x);
        hi.y = std::fmax(hi.y, p.y);
    }
    // Rounds outwards to multiples of 16 after a margin of 1: x from 5 to 100 gives 0 to 112. The
    // margin keeps width and height above zero even for a single point, which the divisions below
    // need.
    m_bounds = GR_Box2d(GR_Point2d(std::floor((lo.x - 1.0) / 16.0) * 16.0, std::floor((lo.y - 1.0) / 16.0) * 16.0),
                        GR_Point2d(std::ceil((hi.x + 1.0) / 16.0) * 16.0, std::ceil((hi.y + 1.0) / 16.0) * 16.0));
    const double w = m_bounds.GetWidth(), h = m_bounds.GetHeight();
    auto clamp = [this](double v) {
        // Written as a negation so that NaN also lands in cell 0.
        if (!(v > 0.0))
            return 0;
        return v >= double(m_n - 1) ? m_n - 1 : int(v);
    };
    const int count = int(triangulation.m_triangles.size());
    for (int t = 0; t < count; ++t) {
        const GR_Box2d* box = triangulation.boxOf(t);
        if (!box || box->IsEmpty())
            continue;
        const int i0 = clamp(std::trunc((std::floor(box->m_min.x) - m_bounds.m_min.x) / w * m_n));
        // Rounding up can include one column more than the box needs, but does not miss one. With
        // 4 columns over 0 to 112, a box from 30.5 to 60.2 gives 30/112*4 = 1.07, so 1, and
        // 61/112*4 = 2.18, so 3.
        const int i1 = clamp(std::ceil((std::ceil(box->m_max.x) - m_bounds.m_min.x) / w * m_n));
        const int j0 = clamp(std::trunc((std::floor(box->m_min.y) - m_bounds.m_min.y) / h * m_n));
        const int j1 = clamp(std::ceil((std::ceil(box->m_max.y) - m_bounds.m_min.y) / h * m_n));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                m_cells[std::size_t(j) * std::size_t(m_n) + std::size_t(i)].push_back(t);
    }
}

// Comparing all four coordinates keeps segments that share a start apart in the set. Sorting by
// start first is what lets the sweep stop early.
bool CMUTriangulateIOWrapper::SegmentLessXY::operator()(const SegmentXY& a, const SegmentXY& b) const
{
    if (a.m_start.x != b.m_start.x)
        return a.m_start.x < b.m_start.x;
    if (a.m_start.y != b.m_start.y)
        return a.m_start.y < b.m_start.y;
    if (a.m_end.x != b.m_end.x)
        return a.m_end.x < b.m_end.x;
    return a.m_end.y < b.m_end.y;
}

CMUTriangulateIOWrapper::CMUTriangulateIOWrapper()
    : m_record(new triangulateio)
{}

// Snapping can merge points, so the count is tested again after the polygon is added. buildData()
// comes last because the record holds copies and would not see later changes to the points or
// segments.
CMUTriangulateIOWrapper::CMUTriangulateIOWrapper(const std::vector<GR_Point2d>& polygon)
    : CMUTriangulateIOWrapper()
{
    if (polygon.size() < 3)
        return;
    addPolygon(polygon);
    if (m_points.size() >= 3) {
        resolveIntersections();
        buildData();
    }
}

CMUTriangulateIOWrapper::~CMUTriangulateIOWrapper()
{
    std::free(m_record->pointlist);
    std::free(m_record->trianglelist);
    std::free(m_record->segmentlist);
    std::free(m_record->holelist);
    std::free(m_record->neighborlist);
    std::free(m_record->edgelist);
    delete m_record;
}

// Points that snap to the same position share one index, so m_points holds no duplicates. Other
// steps rely on this, such as the test for points on one line.
int CMUTriangulateIOWrapper::addPoint(const GR_Point2d& p)
{
    const GR_Point2d s = p.Snapped();
    auto it = m_pointIndex.find(s);
    if (it != m_pointIndex.end())
        return it->second;
    const int index = int(m_points.size());
    m_points.push_back(s);
    m_pointIndex.emplace(s, index);
    return index;
}

// Adds one segment per edge as a pair of point indices. Neighbours that snap together give no
// segment, and the closing edge is added only if the last point is not already the first. Corners
// A, B, C give (1,0), (2,1), (0,2), and so do A, B, C, A.
void CMUTriangulateIOWrapper::addPolygon(const std::vector<GR_Point2d>& polygon)
{
    if (polygon.empty())
        return;
    const int first = addPoint(polygon.front());
    int prev = first;
    for (std::size_t k = 1; k < polygon.size(); ++k) {
        const int cur = addPoint(polygon[k]);
        if (cur != prev)
            m_segments.emplace_back(cur, prev);
        prev = cur;
    }
    if (prev != first)
        m_segments.emplace_back(first, prev);
}

// The three go together: segments and the lookup map hold indices into m_points. Hole points are
// kept.
void CMUTriangulateIOWrapper::clearPoints()
{
    m_points.clear();
    m_segments.clear();
    m_pointIndex.clear();
}

// Replaces crossing or overlapping edges by pieces, sweeping over segments sorted by start, and
// returns the number of resolutions. Points and segments are rebuilt only if something was
// resolved, otherwise their numbering stays as it was. The record is not updated here, so
// buildData() must follow.
int CMUTriangulateIOWrapper::resolveIntersections()
{
    using Set = std::set<SegmentXY, SegmentLessXY>;
    Set set;
    for (const Segment& s : m_segments)
        set.insert(Ordered(m_points[std::size_t(s.first)], m_points[std::size_t(s.second)]));

    // Each resolution splits or merges segments; the cap only guards against
    // snapping that keeps producing new crossings.
    const std::size_t maxResolutions = 64 * set.size() + 1000000;
    int resolved = 0;
    auto insertIfProper = [&set](const GR_Point2d& a, const GR_Point2d& b) {
        if (a != b)
            set.insert(Ordered(a, b));
    };
    Set::iterator mark = set.begin(), l = set.begin();
    while (l != set.end() && std::size_t(resolved) < maxResolutions) {
        Set::iterator s = std::next(l);
        bool restarted = false;
        // Segments are sorted by start, so once one starts at or beyond the end of l, neither it
        // nor a later one can meet l except at that end point.
        while (s != set.end() && LexLess(s->m_start, l->m_end)) {
            const GR_Segment2d ls(l->m_start, l->m_end), ss(s->m_start, s->m_end);
            GR_Segment2d::Intersection first, second;
            const int count = ls.GetIntersection(ss, first, second);
            const double tl = first.m_first.m_param, ts = first.m_second.m_param;
            // A meeting at an end of both segments is a shared corner and needs no split.
            const bool atEnds = (tl == 0.0 || tl == 1.0) && (ts == 0.0 || ts == 1.0);
            if (count != 0 && !atEnds) {
                // Both values are copied, and mark is compared, before the erasures, which
                // invalidate the iterators.
                const SegmentXY lv = *l, sv = *s;
                const bool markGone = mark == l || mark == s;
                set.erase(l);
                set.erase(s);
                ++resolved;
                if (count == 1) {
                    // Splits both segments at the snapped crossing: (0,0)-(4,4) and (0,4)-(4,0)
                    // become four pieces meeting at (2,2). A piece whose ends coincide after
                    // snapping is dropped.
                    const GR_Point2d x = first.m_first.m_point.Snapped();
                    insertIfProper(lv.m_start, x);
                    insertIfProper(sv.m_start, x);
                    insertIfProper(x, lv.m_end);
                    insertIfProper(x, sv.m_end);
                } else {
                    // The union of the two overlapping pieces: S may end
                    // inside L, so the far end is the larger of both ends.
                    insertIfProper(lv.m_start, LexLess(lv.m_end, sv.m_end) ? sv.m_end : lv.m_end);
                }
                if (markGone)
                    mark = set.begin();
                l = mark == set.end() ? set.end() : std::next(mark);
                restarted = true;
                break;
            }
            ++s;
        }
        if (restarted)
            continue;
        if (s != set.end()) {
            mark = l;
            ++l;
        } else {
            ++l;
        }
    }

    if (resolved > 0) {
        // Numbers the points anew from the surviving segments, so a point that no segment ends at
        // any more disappears.
        clearPoints();
        for (const SegmentXY& s : set) {
            if (s.m_start == s.m_end)
                continue;
            const int a = addPoint(s.m_start);
            const int b = addPoint(s.m_end);
            m_segments.emplace_back(a, b);
        }
    }

    // As the points are distinct, a zero cross product for every three successive ones means that
    // all lie on one line. The lists are then cleared, which makes run() return before calling the
    // library.
    bool degenerate = m_points.size() < 3;
    if (!degenerate) {
        degenerate = true;
        for (std::size_t k = 2; k < m_points.size() && degenerate; ++k)
            degenerate = Cross(m_points[k - 1] - m_points[k - 2], m_points[k] - m_points[k - 2]) == 0.0;
    }
    if (degenerate)
        clearPoints();
    return resolved;
}

// Copies points, segments and holes into the record, freeing earlier copies first, so it can be
// called again after a change. Coordinates are stored as x, y pairs and segments as pairs of
// zero-based indices. A failed allocation leaves a count of 0 with a null list.
void CMUTriangulateIOWrapper::buildData()
{
    triangulateio& r = *m_record;
    std::vector<double> xy;
    xy.reserve(2 * m_points.size());
    for (const GR_Point2d& p : m_points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    std::free(r.pointlist);
    r.pointlist = xy.empty() ? nullptr : CopyBlock(xy.data(), xy.size());
    r.numberofpoints = r.pointlist ? int(m_points.size()) : 0;

    std::free(r.segmentlist);
    r.segmentlist = nullptr;
    r.numberofsegments = 0;
    if (!m_segments.empty()) {
        std::vector<int> ab;
        ab.reserve(2 * m_segments.size());
        for (const Segment& s : m_segments) {
            ab.push_back(s.first);
            ab.push_back(s.second);
        }
        r.segmentlist = CopyBlock(ab.data(), ab.size());
        r.numberofsegments = r.segmentlist ? int(m_segments.size()) : 0;
    }

    std::free(r.holelist);
    r.holelist = nullptr;
    r.numberofholes = 0;
    if (!m_holePoints.empty()) {
        std::vector<double> hxy;
        for (const GR_Point2d& p : m_holePoints) {
            hxy.push_back(p.x);
            hxy.push_back(p.y);
        }
        r.holelist = CopyBlock(hxy.data(), hxy.size());
        r.numberofholes = r.holelist ? int(m_holePoints.size()) : 0;
    }
}

// Looks for a convex corner whose triangle with its two neighbours holds no other corner, and
// returns the centroid of that triangle after shortening its sides. Returns false, leaving result
// untouched, when the area is below 2 or no corner qualifies.
bool CMUTriangulateIOWrapper::findPointInsidePolygon(const std::vector<GR_Point2d>& P, GR_Point2d& result)
{
    const std::size_t n = P.size();
    double area = 0.0;
    // Sums a fan of signed triangles from the first corner. The sign gives the winding and is
    // needed below to tell convex corners from reflex ones.
    if (n >= 3)
        for (std::size_t k = 1; k + 1 < n; ++k)
            area += Cross(P[k] - P[0], P[k + 1] - P[0]);
    area *= 0.5;
    if (std::fabs(area) < 2.0)
        return false;

    bool found = false;
    for (std::size_t i = 1; i < n; ++i) {
        const std::size_t ip = i - 1, in = i + 1 == n ? 0 : i + 1;
        const GR_Point2d prev = P[ip], cur = P[i], next = P[in];
        GR_Vector2d e1 = cur - prev, e2 = next - cur;
        const double turn = Cross(e1, e2);
        // Skips corners that are straight or turn against the winding.
        if (area > 0.0 ? !(turn > 0.0) : !(turn < 0.0))
            continue;

        bool empty = true;
        for (std::size_t k = 0; k < n && empty; ++k) {
            if (k == ip || k == i || k == in)
                continue;
            // A point is inside when it lies on the same side of all three directed edges,
            // whichever the winding. For (0,0), (4,0), (0,4) the point (1,1) gives cross products
            // 4, 8 and 4, all positive, so this corner is rejected.
            const bool s1 = Cross(e1, P[k] - prev) > 0.0;
            const bool s2 = Cross(e2, P[k] - cur) > 0.0;
            if (s1 != s2)
                continue;
            const bool s3 = Cross(prev - next, P[k] - next) > 0.0;
            if (s1 == s3)
                empty = false;
        }
        if (!empty)
            continue;

        GR_Point2d prevS = prev, nextS = next;
        // Pulls each side's far end in to where another edge crosses it. Each test uses the side
        // as already shortened, so the nearest crossing remains. Hits at cur are ignored, since
        // they would shrink the side to nothing.
        for (std::size_t k = 0; k < n; ++k) {
            const GR_Segment2d edge(P[k], P[k + 1 == n ? 0 : k + 1]);
            GR_Segment2d::IntersectionType hit;
            if (k != ip && k != i && GR_Segment2d(cur, prevS).GetNonColinearIntersection(edge, hit)
                && hit.m_point != cur)
                prevS = hit.m_point;
            if (k != i && k != in && GR_Segment2d(cur, nextS).GetNonColinearIntersection(edge, hit)
                && hit.m_point != cur)
                nextS = hit.m_point;
        }
        result = GR_Point2d(0.3333333333333333 * prevS.x + 0.3333333333333333 * cur.x + 0.3333333333333334 * nextS.x,
                            0.3333333333333333 * prevS.y + 0.3333333333333333 * cur.y + 0.3333333333333334 * nextS.y);
        found = true;
        // With unit vectors this is the sine of the corner angle, independent of edge length.
        // Above 0.35, roughly 20 to 160 degrees, the point is accepted at once. A sharper or
        // flatter corner only leaves a fallback, which a later candidate overwrites.
        if (std::fabs(Cross(Unit(e1), Unit(e2))) > 0.35)
            return true;
    }
    return found;
}

// Replaces points, triangles and neighbours in out, and leaves its boxes and resting points alone.
void CMUTriangulateIOWrapper::fetchTriangulation(Triangulation& out) const
{
    const triangulateio& r = *m_record;
    const int np = r.pointlist ? r.numberofpoints : 0;
    out.m_points.clear();
    out.m_triangles.clear();
    out.m_neighbours.clear();
    for (int i = 0; i < np; ++i)
        out.m_points.emplace_back(r.pointlist[2 * i], r.pointlist[2 * i + 1]);
    const int nt = r.trianglelist ? r.numberoftriangles : 0;
    // A triangle with a corner outside the point list is dropped, and the
    // neighbour indices follow the kept triangles.
    std::vector<int32_t> kept(std::size_t(nt > 0 ? nt : 0), -1);
    int32_t count = 0;
    for (int t = 0; t < nt; ++t) {
        const int* c = r.trianglelist + 3 * t;
        if (c[0] >= 0 && c[0] < np && c[1] >= 0 && c[1] < np && c[2] >= 0 && c[2] < np) {
            kept[std::size_t(t)] = count++;
            out.m_triangles.push_back(Triangle{c[0], c[1], c[2]});
        }
    }
    if (r.neighborlist) {
        // Translates to the new numbering, with -1 for no neighbour or a dropped one. If the
        // middle of three triangles is dropped, kept is 0, -1, 1, so neighbour 2 becomes 1 and
        // neighbour 1 becomes -1.
        auto map = [&](int nb) { return nb >= 0 && nb < nt ? kept[std::size_t(nb)] : -1; };
        for (int t = 0; t < nt; ++t) {
            if (kept[std::size_t(t)] < 0)
                continue;
            const int* nb = r.neighborlist + 3 * t;
            out.m_neighbours.push_back(Triangle{map(nb[0]), map(nb[1]), map(nb[2])});
        }
    }
}

// The switches must match the rest of the code: z for the zero-based indices used throughout, p to
// read the segments, n to fill the neighbour list. The area limit is cut to a whole number, so
// 819.2 gives "zpenPIQa819", and a limit of 1 or less is left out.
std::string switchesFor(const Settings& settings)
{
    char area[32] = "";
    // An area at or beyond the int range (a quality of 0 or less) would
    // overflow the whole-number switch; it bounds nothing anyway.
    if (settings.m_maxArea > 1.0 && settings.m_maxArea < double(INT_MAX))
        std::snprintf(area, sizeof area, "a%d", int(settings.m_maxArea));
    char all[64];
    std::snprintf(all, sizeof all, "zpenPIQ%s", area);
    return all;
}

// Expects a record already filled by buildData(). With fewer than three points it returns without
// touching out, so a caller that reuses a mesh must reset it beforehand, as compute() does.
void run(CMUTriangulateIOWrapper& input, Triangulation& out, const Settings& settings)
{
    if (input.points().size() < 3)
        return;
    CMUTriangulateIOWrapper output;
    const std::string switches = switchesFor(settings);
    triangulate(switches.c_str(), &input.record(), &output.record(), nullptr);
    output.fetchTriangulation(out);
}

void compute(const std::vector<GR_Point2d>& polygon, Triangulation& out, Settings& settings)
{
    out.reset();
    CMUTriangulateIOWrapper input(polygon);
    run(input, out, settings);
}

} // namespace GR_Delaunay
