/*
 * Splits filled outlines into monotone polygons with a sweep from the highest point to the lowest,
 * then cuts those of non-zero winding into triangles. Triangulate can first have crossing edges
 * broken, then passes each vertex to a handler chosen by whether its neighbours lie above or
 * below. The handlers share activePolygons, ordered west to east, and pendingPolygons, keyed by
 * the merge vertex that waits for a diagonal. A polygon that closes goes through
 * TriangulateAndReleasePolygon, which fills chain for the triangulation and returns the object to
 * the pool.
 */
#include "Service/Geometry/GR_QVTriangulation.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace {

// Bounds the rescans of ResolveIntersections: a snapped break point shifts the edges slightly,
// which can create new crossings.
constexpr int kMaxResolutionPasses = 21;

// Exact comparison works because sides are built from stored points. Side() closes both ends and
// the append methods change only the points, so the end modes agree too.
bool SameSide(const GR_Segment2d& a, const GR_Segment2d& b)
{
    return a.m_start == b.m_start && a.m_end == b.m_end && a.m_startMode == b.m_startMode
           && a.m_endMode == b.m_endMode;
}

// v lies east of the side from p1 to p2.
bool EastOf(const GR_Point2d& v, const GR_Segment2d& side)
{
    const GR_Point2d& p1 = side.m_start;
    const GR_Point2d& p2 = side.m_end;
    // The side must run from its upper to its lower end. For p1 (0, 10), p2 (0, 0) and v (5, 5)
    // the value is 0 * -5 - (-10) * 5 = 50, so v is east; a point on the line gives 0 and is not.
    return (p2.x - p1.x) * (v.y - p1.y) - (p2.y - p1.y) * (v.x - p1.x) > 0.0;
}

// A level edge to the right counts as downward: (1, 0) is, (-1, 0) is not. The bottom search in
// TriangulateAndReleasePolygon breaks ties in height the same way.
bool Downward(const GR_Vector2d& d)
{
    return d.y < 0.0 || (d.y == 0.0 && d.x > 0.0);
}

} // namespace

// Start and end come first to put the hits of one segment side by side, then the parameter to
// order them along it; ResolveIntersections depends on both.
bool GR_QVTriangulation::IntersectionComp::operator()(const Intersection& a, const Intersection& b) const
{
    if (a.start != b.start)
        return a.start < b.start;
    if (a.end != b.end)
        return a.end < b.end;
    if (a.parameter != b.parameter)
        return a.parameter < b.parameter;
    if (a.point.x != b.point.x)
        return a.point.x < b.point.x;
    return a.point.y < b.point.y;
}

GR_QVTriangulation::GR_QVTriangulation(TriangulationCallback* cb)
    : callback(cb)
{}

GR_QVTriangulation::~GR_QVTriangulation() = default;

// Polygons store one index for a group of coincident points, the first in sweep order, so that
// ends can be compared by index.
int GR_QVTriangulation::FirstAtSamePlace(int v) const
{
    if (v < 0 || !points[v].coincident)
        return v;
    while (points[v].sweepPrev >= 0 && SamePlace(points[v].sweepPrev, v))
        v = points[v].sweepPrev;
    return v;
}

GR_Segment2d GR_QVTriangulation::Side(int a, int b) const
{
    return GR_Segment2d(P(a), P(b), GR_Constants::kClosed, GR_Constants::kClosed);
}

// --- polygons --------------------------------------------------------------

void GR_QVTriangulation::MonotonePolygon::AppendOnLeftSide(int v)
{
    v = owner->FirstAtSamePlace(v);
    // The new side starts where the old one ended, so the start is moved before the end is
    // overwritten. The front of vertices is the lower end of the left chain, the back that of the
    // right chain.
    leftSide.m_start = leftSide.m_end;
    vertices.push_front(v);
    leftSide.m_end = owner->P(v);
}

void GR_QVTriangulation::MonotonePolygon::AppendOnRightSide(int v)
{
    v = owner->FirstAtSamePlace(v);
    rightSide.m_start = rightSide.m_end;
    vertices.push_back(v);
    rightSide.m_end = owner->P(v);
}

// Leaves the vertices as west, top, east. Both sides begin as a point at top, so the first append
// on each makes it run from top to west or to east.
void GR_QVTriangulation::MonotonePolygon::Init(int west, int top, int east)
{
    vertices.clear();
    west = owner->FirstAtSamePlace(west);
    top = owner->FirstAtSamePlace(top);
    east = owner->FirstAtSamePlace(east);
    vertices.push_back(top);
    anchor = top;
    leftSide = rightSide = owner->Side(top, top);
    AppendOnLeftSide(west);
    AppendOnRightSide(east);
}

// The fields are reset because the pool hands back released objects with their old anchor and
// position. allPolygons owns the objects; the sets and the free list hold plain pointers.
GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::NewPolygon()
{
    MonotonePolygon* p = nullptr;
    if (!freePolygons.empty()) {
        p = freePolygons.back();
        freePolygons.pop_back();
    } else {
        allPolygons.push_back(std::make_unique<MonotonePolygon>());
        p = allPolygons.back().get();
    }
    p->owner = this;
    p->pending = false;
    p->winding = 0;
    p->pooled = false;
    p->position = -1;
    p->anchor = -1;
    p->vertices.clear();
    p->leftSide = p->rightSide = GR_Segment2d();
    return p;
}

// Positions rise from west to east, and removals may leave gaps. With polygons at 0, 1 and 2,
// inserting after 0 moves the last two to 2 and 3 and gives p position 1. A polygon already listed
// gets the new number but keeps its place in the list.
void GR_QVTriangulation::InsertPolygonInSetAfter(MonotonePolygon* p, int pos)
{
    bool present = false;
    for (MonotonePolygon* q : activePolygons) {
        if (q == p)
            present = true;
        else if (q->position > pos)
            ++q->position;
    }
    p->position = pos + 1;
    if (present)
        return;
    if (pos < 0) {
        activePolygons.push_front(p);
        return;
    }
    auto it = std::find_if(activePolygons.begin(), activePolygons.end(),
                           [pos](MonotonePolygon* q) { return q->position > pos; });
    activePolygons.insert(it, p);
}

// Walks from west to east up to the first polygon whose left side is not west of v. The result
// contains v or has it on its right side; it is null when v lies between polygons. pos is set even
// then: it is the last polygon that begins west of v, or -1, after which a new one can be
// inserted.
GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::FindEdgeDirectlyLeftOf(int v, int& pos)
{
    pos = -1;
    MonotonePolygon* result = nullptr;
    const GR_Point2d pv = P(v);
    for (MonotonePolygon* p : activePolygons) {
        if (!EastOf(pv, p->leftSide))
            break;
        pos = p->position;
        // A pending polygon here is only the western half of its region; the partner kept under
        // the shared anchor supplies the eastern boundary.
        if (p->pending) {
            auto it = pendingPolygons.find(p->anchor);
            if (it != pendingPolygons.end() && !EastOf(pv, it->second->rightSide))
                result = p;
        } else if (!EastOf(pv, p->rightSide)) {
            result = p;
        }
    }
    return result;
}

GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::FindEdgeDirectlyLeftOf(int v)
{
    int pos = -1;
    return FindEdgeDirectlyLeftOf(v, pos);
}

// The exact index is tried on all polygons before another point at the same place is accepted, so
// a coincident point cannot win over the polygon that ends in v itself.
GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::FindPolygonWithEnd(int v, bool front)
{
    auto end = [front](MonotonePolygon* p) { return front ? p->vertices.front() : p->vertices.back(); };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !points[v].coincident)
            break;
        auto matches = [&](MonotonePolygon* p) {
            return !p->vertices.empty() && (pass == 0 ? end(p) == v : SamePlace(end(p), v));
        };
        for (MonotonePolygon* p : activePolygons)
            if (matches(p))
                return p;
        for (auto& [key, p] : pendingPolygons)
            if (matches(p))
                return p;
    }
    return nullptr;
}

GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::FindPolygonWithSide(const GR_Segment2d& s, bool left)
{
    auto matches = [&](MonotonePolygon* p) { return SameSide(left ? p->leftSide : p->rightSide, s); };
    for (MonotonePolygon* p : activePolygons)
        if (matches(p))
            return p;
    for (auto& [key, p] : pendingPolygons)
        if (matches(p))
            return p;
    return nullptr;
}

// Only the lower end of s is compared, not its start. A polygon is complete when both its chains
// end there, or when its left chain does and the right chain of its pending partner does.
GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::FindCompletePolygonWithLeftSide(const GR_Segment2d& s)
{
    const GR_Point2d at = s.m_end;
    auto frontAt = [&](MonotonePolygon* p) { return !p->vertices.empty() && P(p->vertices.front()) == at; };
    auto closed = [&](MonotonePolygon* p) { return SamePlace(p->vertices.front(), p->vertices.back()); };
    for (MonotonePolygon* p : activePolygons) {
        if (!frontAt(p))
            continue;
        if (closed(p))
            return p;
        if (p->pending) {
            auto it = pendingPolygons.find(p->anchor);
            if (it != pendingPolygons.end() && !it->second->vertices.empty() && P(it->second->vertices.back()) == at)
                return p;
        }
    }
    for (auto& [key, p] : pendingPolygons)
        if (frontAt(p) && closed(p))
            return p;
    return nullptr;
}

GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::TakePending(int anchor)
{
    auto it = pendingPolygons.find(anchor);
    if (it == pendingPolygons.end())
        return nullptr;
    MonotonePolygon* m = it->second;
    pendingPolygons.erase(it);
    return m;
}

// Cuts the region of p along the diagonal from its anchor to v: p keeps the western part and the
// eastern one is returned. The caller still has to give the returned part its winding and anchor
// and insert it into the active list.
GR_QVTriangulation::MonotonePolygon* GR_QVTriangulation::InsertDiagonal(MonotonePolygon* p, int v)
{
    // A pending region is already parted at the anchor, so the diagonal only lengthens both
    // halves. Without a partner the result is null.
    if (p->pending) {
        p->AppendOnRightSide(v);
        MonotonePolygon* m = TakePending(p->anchor);
        if (m)
            m->AppendOnLeftSide(v);
        return m;
    }
    MonotonePolygon* d = NewPolygon();
    d->rightSide = p->rightSide;
    d->leftSide = p->rightSide = Side(p->anchor, v);
    std::size_t i = 0;
    // The anchor goes to both parts. With vertices 4, 1, 2, 5, anchor 2 and v 7, p becomes 4, 1,
    // 2, 7 and d becomes 7, 2, 5.
    auto it = std::find(p->vertices.begin(), p->vertices.end(), p->anchor);
    if (it != p->vertices.end())
        i = std::size_t(it - p->vertices.begin());
    d->vertices.assign(p->vertices.begin() + std::ptrdiff_t(i), p->vertices.end());
    p->vertices.resize(i + 1);
    p->vertices.push_back(FirstAtSamePlace(v));
    d->vertices.push_front(FirstAtSamePlace(v));
    return d;
}

void GR_QVTriangulation::RemoveFromActive(MonotonePolygon* p)
{
    activePolygons.remove(p);
}

// Without the pooled flag a second release would put the object on the free list twice, and two
// later polygons would share it. Anchor and position stay readable until NewPolygon reuses the
// object; several handlers read the anchor after the release.
void GR_QVTriangulation::ReleasePolygon(MonotonePolygon* p)
{
    if (!p || p->pooled)
        return;
    activePolygons.remove(p);
    for (auto it = pendingPolygons.begin(); it != pendingPolygons.end();) {
        if (it->second == p)
            it = pendingPolygons.erase(it);
        else
            ++it;
    }
    p->vertices.clear();
    p->pooled = true;
    freePolygons.push_back(p);
}

void GR_QVTriangulation::TriangulateAndReleasePolygon(MonotonePolygon* p)
{
    if (!p)
        return;
    // Winding 0 means the region lies outside the filled area, so it is released without
    // triangles.
    if (p->winding != 0 && p->vertices.size() > 2) {
        chain.clear();
        // A closed polygon holds its last vertex at both ends, and one copy is dropped. Read
        // backwards, the vertices climb the right chain to the top and descend the left one, which
        // is counter-clockwise.
        const bool skipBack = SamePlace(p->vertices.back(), p->vertices.front());
        for (auto it = p->vertices.rbegin(); it != p->vertices.rend(); ++it) {
            if (skipBack && it == p->vertices.rbegin())
                continue;
            chain.push_back(*it);
        }
        topPosition = bottomPosition = 0;
        for (int i = 1; i < int(chain.size()); ++i) {
            const GR_TriangulationPoint& c = points[chain[std::size_t(i)]];
            const GR_TriangulationPoint& b = points[chain[std::size_t(bottomPosition)]];
            const GR_TriangulationPoint& t = points[chain[std::size_t(topPosition)]];
            if (c.y < b.y || (c.y == b.y && c.x > b.x))
                bottomPosition = i;
            if (c.y > t.y || (c.y == t.y && c.x < t.x))
                topPosition = i;
        }
        if (callback) {
            std::vector<GR_Point2d>& out = callback->GetPolygonPoints();
            out.clear();
            for (int c : chain)
                out.push_back(P(c));
            callback->PolygonReady();
        }
        TriangulateMonotonePolygon();
    }
    ReleasePolygon(p);
}

// --- the sweep -------------------------------------------------------------

void GR_QVTriangulation::Triangulate(bool resolveIntersections)
{
    addedPointCount = 0;
    triangles.clear();
    triangles.reserve(2 * std::size_t(points.size()));
    const int n = points.size();
    if (n < 3)
        return;
    // Three points give one triangle directly, without the crossing search, the sweep or the
    // winding test; the callback still receives the outline.
    if (n == 3) {
        if (callback) {
            std::vector<GR_Point2d>& out = callback->GetPolygonPoints();
            out.clear();
            for (int i = 0; i < 3; ++i)
                out.push_back(P(i));
            callback->PolygonReady();
        }
        triangles.push_back(GR_Delaunay::Triangle{0, 1, 2});
        return;
    }

    if (resolveIntersections)
        ResolveIntersections();

    // Counted again because ResolveIntersections may have added points. The count also bounds the
    // loop over the sweep links.
    const int count = points.size();
    int v = points.sweepFirst;
    for (int step = 0; step < count && v >= 0; ++step) {
        currentVertex = v;
        const int c = points[v].prev, g = points[v].next;
        if (c < 0 || g < 0) {
            v = points[v].sweepNext;
            continue;
        }
        // Deals with all points at this place in one call and returns the sweep point after them,
        // so none of them is visited again.
        if (points[v].coincident) {
            v = HandleDegeneratedVextex(v);
            continue;
        }
        const bool cBelow = Below(c, v), gBelow = Below(g, v);
        if (cBelow != gBelow) {
            HandleRegularVertex(v, cBelow ? g : c, cBelow ? c : g);
        } else if (SamePlace(c, g)) {
            if (cBelow) {
                // Both edges run down to one place and enclose no area, so v is cut out of the
                // ring. The two lower points come later in the sweep and are then handled with the
                // new links.
                points[c].next = g;
                points[g].prev = c;
            } else {
                HandleDegeneratedEndVertex(v);
            }
        } else {
            // With both neighbours below, a positive k means that next lies east of prev: v (0,
            // 0), prev (-1, -1) and next (1, -1) give 1 + 1 = 2. The path then turns clockwise
            // over v, and the wedge below has a winding one lower than its surroundings; in the
            // other case it is one higher.
            const double k = (points[c].x - points[v].x) * (points[g].y - points[v].y)
                             - (points[c].y - points[v].y) * (points[g].x - points[v].x);
            if (cBelow) {
                if (k > 0.0)
                    HandleSplitOrStartVertex(v, c, g, -1);
                else
                    HandleSplitOrStartVertex(v, g, c, +1);
            } else {
                HandleMergeOrEndVertex(v);
            }
        }
        v = points[currentVertex].sweepNext;
    }

    // Polygons that did not close yield no triangles and just return to the pool. The pooled flag
    // keeps an object that stands in both sets from being added twice.
    for (auto& [key, p] : pendingPolygons) {
        p->vertices.clear();
        if (!p->pooled) {
            p->pooled = true;
            freePolygons.push_back(p);
        }
    }
    pendingPolygons.clear();
    for (MonotonePolygon* p : activePolygons)
        if (!p->pooled) {
            p->vertices.clear();
            p->pooled = true;
            freePolygons.push_back(p);
        }
    activePolygons.clear();
    currentVertex = points.sweepFirst;
}

// --- intersection resolution -----------------------------------------------

void GR_QVTriangulation::ResolveIntersections()
{
    // Each pass sweeps the whole outline again. The loop ends when a pass finds nothing, or at the
    // limit, where the breaks of the last pass are kept without another check.
    for (int pass = 1;; ++pass) {
        activeSegments.clear();
        intersections.clear();
        recorded.clear();
        const int count = points.size();
        int v = points.sweepFirst;
        for (int step = 0; step < count && v >= 0; ++step) {
            for (auto it = activeSegments.begin(); it != activeSegments.end();) {
                // Active edges run downward, so one that ends at this place is done and is removed
                // before the edges that leave v are tested.
                if (it->segment.m_end == P(v))
                    it = activeSegments.erase(it);
                else
                    ++it;
            }
            for (int u : {points[v].prev, points[v].next})
                if (u >= 0 && (Below(u, v) || SamePlace(u, v)))
                    InsertInSetAndTestIntersections(v, u);
            v = points[v].sweepNext;
        }
        const bool found = !intersections.empty();
        if (found) {
            std::sort(intersections.begin(), intersections.end(), IntersectionComp());
            // Several crossings of one segment break it in parameter order:
            // each from the point the one before produced.
            int produced = -1;
            for (std::size_t i = 0; i < intersections.size(); ++i) {
                const Intersection& r = intersections[i];
                const bool sameSegment =
                    i > 0 && intersections[i - 1].start == r.start && intersections[i - 1].end == r.end;
                if (!sameSegment)
                    produced = -1;
                // For an edge from 3 to 8 hit at 0.25 and 0.6, the first break makes, say, point
                // 10 and the second must split 10 to 8: 3 and 8 are no longer neighbours, and
                // BreakSegment would refuse them.
                const int from = sameSegment && produced >= 0 ? produced : r.start;
                const int made = BreakSegment(from, r.end, r.point);
                if (made >= 0)
                    produced = made;
            }
        }
        if (pass >= kMaxResolutionPasses) {
            qCDebug(cvnDiagnostics, "Warning.... infinite loop detected in triangulation.");
            break;
        }
        if (!found)
            break;
    }
    activeSegments.clear();
    intersections.clear();
    recorded.clear();
}

void GR_QVTriangulation::InsertInSetAndTestIntersections(int a, int b)
{
    const GR_Segment2d s = Side(a, b);
    auto record = [this](const Intersection& r) {
        if (recorded.insert(r).second)
            intersections.push_back(r);
    };
    for (const GR_QVTriangulationSegment& e : activeSegments) {
        GR_Segment2d::Intersection hits[2];
        const int n = e.segment.GetIntersection(s, hits[0], hits[1]);
        for (int h = 0; h < n; ++h) {
            const GR_Segment2d::Intersection& x = hits[h];
            // Only hits strictly inside a segment break it, so edges that share an end stay whole
            // and in a T junction just the edge that is touched is split. Snapping puts the point
            // on the 1/1024 grid: 0.3 becomes 307/1024.
            if (x.m_first.m_param > 0.0 && x.m_first.m_param < 1.0)
                record(Intersection{e.start, e.end, x.m_first.m_param, x.m_first.m_point.Snapped()});
            if (x.m_second.m_param > 0.0 && x.m_second.m_param < 1.0)
                record(Intersection{a, b, x.m_second.m_param, x.m_second.m_point.Snapped()});
        }
    }
    activeSegments.insert(GR_QVTriangulationSegment{s, a, b});
}

// Puts a new point between the neighbours a and b and returns its index, or -1 when the ring was
// left as it is. A point equal to either end is refused, since it would make an edge without
// length.
int GR_QVTriangulation::BreakSegment(int a, int b, const GR_Point2d& point)
{
    if (a < 0 || b < 0 || point == P(a) || point == P(b))
        return -1;
    // The direction of the path decides the winding, so the new point is linked in the order in
    // which a and b already follow each other.
    const bool beforeA = points[a].prev == b;
    const bool afterA = points[a].next == b;
    if (!beforeA && !afterA)
        return -1;
    const int before = points.size();
    points.BeginPath();
    GR_TriangulationPoint np;
    np.x = point.x;
    np.y = point.y;
    np.next = -1;
    const int index = points.AddPoint(np);
    if (points.size() == before + 1 && index == before) {
        if (beforeA) {
            points[index].next = a;
            points[index].prev = b;
            points[b].next = index;
            points[a].prev = index;
        } else {
            points[index].prev = a;
            points[index].next = b;
            points[a].next = index;
            points[b].prev = index;
        }
        ++addedPointCount;
        return index;
    }
    qCDebug(cvnDiagnostics, "QVTriangulation::BreakSegment error");
    return -1;
}

// --- vertex handlers -------------------------------------------------------

void GR_QVTriangulation::HandleSplitOrStartVertex(int v, int west, int east, int dir)
{
    int pos = -1;
    MonotonePolygon* l = FindEdgeDirectlyLeftOf(v, pos);
    int w = 0;
    // Inside a region v is a split vertex: the diagonal to the anchor divides it, the western part
    // goes on along the edge to west and the eastern part along the edge to east. Outside any
    // region v simply starts a polygon.
    if (l) {
        MonotonePolygon* d = InsertDiagonal(l, v);
        w = l->winding;
        l->anchor = v;
        l->pending = false;
        l->AppendOnRightSide(west);
        // A pending polygon without its partner yields no diagonal polygon;
        // only the left one is updated then.
        if (d) {
            d->winding = w;
            d->anchor = v;
            d->pending = false;
            d->AppendOnLeftSide(east);
            InsertPolygonInSetAfter(d, pos);
        }
    }
    // A clockwise hole (dir -1) in a region of winding 1 opens no polygon below v, while dir 1
    // would open one of winding 2.
    if (w == -dir)
        return; // the wedge below v has winding 0
    MonotonePolygon* n = NewPolygon();
    n->winding = dir + w;
    n->Init(west, v, east);
    // Inserted at the same pos after d, so the order becomes left part, wedge, right part: with
    // pos 0, d first gets 1 and moves to 2 when n takes 1.
    InsertPolygonInSetAfter(n, pos);
}

// The outline passes through v, so the polygon east of it grows on its left chain and the one west
// of it on its right chain.
void GR_QVTriangulation::HandleRegularVertex(int v, int /*above*/, int below)
{
    MonotonePolygon* p = FindPolygonWithLeftSide(v);
    if (p) {
        if (p->pending) {
            auto it = pendingPolygons.find(p->anchor);
            if (it != pendingPolygons.end() && it->second != p) {
                MonotonePolygon* m = it->second;
                const int position = p->position;
                TriangulateAndReleasePolygon(p);
                pendingPolygons.erase(p->anchor);
                // The diagonal from the old merge vertex to v has completed p, and its partner
                // takes over the region below. The partner's left chain still ends at that merge
                // vertex, so v is appended before the next vertex.
                m->AppendOnLeftSide(v);
                m->AppendOnLeftSide(below);
                m->anchor = v;
                m->pending = false;
                InsertPolygonInSetAfter(m, position);
            }
        } else {
            p->AppendOnLeftSide(below);
            p->anchor = v;
            p->pending = false;
        }
    }
    p = FindPolygonWithRightSide(v);
    if (!p)
        return;
    // Here p is the eastern half of a pair, and the diagonal from its anchor h to v completes it.
    // The western half, whose right chain ends at h, then continues through v.
    if (p->pending) {
        const int h = p->anchor;
        TriangulateAndReleasePolygon(p);
        p = FindPolygonWithRightSide(h);
        if (!p)
            return;
        p->AppendOnRightSide(v);
    }
    p->AppendOnRightSide(below);
    p->anchor = v;
    p->pending = false;
}

// Makes the region west of v wait at v. If it already waits at an earlier merge vertex, the
// diagonal from there to v completes the eastern partner, whose release also removes it from
// pendingPolygons. The western half stays in the active list.
void GR_QVTriangulation::CloseDirectlyLeftAt(int v)
{
    MonotonePolygon* l = FindEdgeDirectlyLeftOf(v);
    if (!l)
        return;
    if (l->pending) {
        l->AppendOnRightSide(v);
        auto it = pendingPolygons.find(l->anchor);
        if (it != pendingPolygons.end() && it->second != l) {
            MonotonePolygon* m = it->second;
            m->AppendOnLeftSide(v);
            TriangulateAndReleasePolygon(m);
        }
    }
    l->anchor = v;
    l->pending = true;
}

// Two polygons can have a left chain that ends in v, the one enclosed by the two edges and the one
// east of them, hence the two rounds. The region to the west comes last.
void GR_QVTriangulation::HandleMergeOrEndVertex(int v)
{
    for (int round = 0; round < 2; ++round) {
        MonotonePolygon* p = FindPolygonWithLeftSide(v);
        if (!p)
            break;
        if (p->anchor != v && p->pending) {
            auto it = pendingPolygons.find(p->anchor);
            if (it != pendingPolygons.end() && it->second != p) {
                MonotonePolygon* m = it->second;
                TriangulateAndReleasePolygon(p);
                pendingPolygons.erase(p->anchor);
                m->AppendOnLeftSide(v);
                if (SamePlace(m->vertices.front(), m->vertices.back())) {
                    TriangulateAndReleasePolygon(m);
                } else {
                    m->anchor = v;
                    m->pending = true;
                    pendingPolygons[v] = m;
                }
            }
        } else if (SamePlace(p->vertices.front(), p->vertices.back())) {
            TriangulateAndReleasePolygon(p); // an end vertex
        } else if (p->anchor != v) {
            // The eastern region needs a diagonal from v to a lower vertex, so it waits under v.
            // If the second round finds it again, its anchor equals v and it is left alone.
            RemoveFromActive(p);
            p->anchor = v;
            p->pending = true;
            pendingPolygons[v] = p;
        }
    }
    CloseDirectlyLeftAt(v);
}

// Both edges come down from one place and enclose nothing, so the regions on either side meet as
// at a merge vertex: the eastern one waits under v, and CloseDirectlyLeftAt treats the western
// one.
void GR_QVTriangulation::HandleDegeneratedEndVertex(int v)
{
    MonotonePolygon* p = FindPolygonWithLeftSide(v);
    if (!p)
        return;
    if (p->pending) {
        auto it = pendingPolygons.find(p->anchor);
        if (it != pendingPolygons.end() && it->second != p) {
            MonotonePolygon* m = it->second;
            TriangulateAndReleasePolygon(p);
            pendingPolygons.erase(p->anchor);
            m->AppendOnLeftSide(v);
            m->anchor = v;
            m->pending = true;
            pendingPolygons[v] = m;
            p = m;
        }
    } else {
        RemoveFromActive(p);
        p->anchor = v;
        p->pending = true;
        pendingPolygons[v] = p;
    }
    if (!p->pooled && !p->vertices.empty() && SamePlace(p->vertices.front(), p->vertices.back()))
        TriangulateAndReleasePolygon(p);
    CloseDirectlyLeftAt(v);
}

int GR_QVTriangulation::HandleDegeneratedVextex(int v)
{
    // Collects the points at this place, merges their edges into a star of distinct directions and
    // treats the wedges between neighbouring edges one by one.
    std::vector<int> group{v};
    int after = points[v].sweepNext;
    while (after >= 0 && SamePlace(after, v)) {
        group.push_back(after);
        after = points[after].sweepNext;
    }

    MonotonePolygon* left = FindEdgeDirectlyLeftOf(v);
    int w = left ? left->winding : 0;

    std::vector<DegeneratedSegment> star;
    auto addEdge = [&](int h, int q, int k) {
        // Edges to the same place share one entry. An edge passed once in each direction sums to 0
        // but stays in the star, as a polygon may run along it.
        for (DegeneratedSegment& e : star)
            if (SamePlace(e.to, q)) {
                e.count += k;
                return;
            }
        const GR_Vector2d dir = P(q) - P(h);
        if (dir.IsZero())
            return;
        if (!Below(q, h)) {
            // An edge from above takes part only while a polygon runs along it.
            const GR_Segment2d side = Side(q, h);
            if (!FindPolygonWithRightSide(side) && !FindPolygonWithLeftSide(side))
                return;
        }
        star.push_back(DegeneratedSegment{dir, h, q, k});
    };
    for (int h : group) {
        const int p = points[h].prev, n = points[h].next;
        if (p < 0 || n < 0)
            continue;
        if (SamePlace(p, n)) {
            points[n].prev = p;
            points[p].next = n;
            continue;
        }
        // Adding these counts while turning clockwise gives the winding behind each edge. At the
        // lowest point of a counter-clockwise outline the incoming left edge raises 0 to 1 and the
        // outgoing right edge brings it back to 0.
        addEdge(h, n, -1);
        addEdge(h, p, +1);
    }
    std::stable_sort(star.begin(), star.end(), DegeneratedSegmentComp());
    // The walk turns clockwise: each wedge lies between the edge before
    // (P) and the edge after (E) going clockwise around v, starting with
    // the wedge through the negative x direction, whose winding is w.
    std::reverse(star.begin(), star.end());

    // A single direction bounds no wedge. Coming from above it ends a doubled edge with regions on
    // its sides; going down it opens nothing.
    if (star.size() == 1) {
        if (!Downward(star.front().direction))
            HandleDegeneratedEndVertex(star.front().from);
        return after;
    }
    if (star.size() < 2)
        return after;

    const DegeneratedSegment* prevEdge = &star.back();
    bool first = true;
    for (const DegeneratedSegment& e : star) {
        const DegeneratedSegment& pe = *prevEdge;
        const bool eDown = Downward(e.direction), pDown = Downward(pe.direction);
        if (eDown && pDown) {
            // Tells a wedge below v from one that reaches around over the top. For e (-1, -1) and
            // pe (1, -1) cross is 1 + 1 = 2: the wedge lies below, with e on its west side.
            const double cross = e.direction.x * pe.direction.y - e.direction.y * pe.direction.x;
            if (cross > 0.0) {
                if (w != 0) {
                    MonotonePolygon* n = NewPolygon();
                    n->Init(e.to, v, pe.to);
                    n->winding = w;
                    // The polygon along the west edge is the exact neighbour to insert after; the
                    // search by v serves only when there is none.
                    MonotonePolygon* beside = FindPolygonWithRightSide(Side(v, e.to));
                    int pos = -1;
                    if (beside)
                        pos = beside->position;
                    else
                        FindEdgeDirectlyLeftOf(v, pos);
                    InsertPolygonInSetAfter(n, pos);
                }
            } else {
                // The wedge reaches over the top, so the region around v is split as in
                // HandleSplitOrStartVertex. Its winding becomes the start value for the wedges
                // that follow, or 0 outside any region.
                int pos = -1;
                MonotonePolygon* l = FindEdgeDirectlyLeftOf(v, pos);
                if (l) {
                    MonotonePolygon* d = InsertDiagonal(l, v);
                    w = l->winding;
                    l->anchor = v;
                    l->pending = false;
                    l->AppendOnRightSide(pe.to);
                    if (d) {
                        d->winding = w;
                        d->anchor = v;
                        d->pending = false;
                        d->AppendOnLeftSide(e.to);
                        InsertPolygonInSetAfter(d, pos);
                    }
                } else {
                    w = 0;
                }
            }
        } else if (eDown && !pDown) {
            // The wedge lies east of v, and the polygon whose left side came down pe goes on along
            // e. If it is pending, the diagonal to its anchor completes it and the partner goes on
            // in its place.
            MonotonePolygon* q = FindPolygonWithLeftSide(Side(pe.to, v));
            if (q) {
                if (q->pending) {
                    const int position = q->position;
                    const int anchor = q->anchor;
                    TriangulateAndReleasePolygon(q);
                    MonotonePolygon* m = TakePending(anchor);
                    if (m && m != q) {
                        m->AppendOnLeftSide(v);
                        m->anchor = v;
                        m->pending = false;
                        InsertPolygonInSetAfter(m, position);
                        m->AppendOnLeftSide(e.to);
                    }
                } else {
                    q->AppendOnLeftSide(e.to);
                    q->anchor = v;
                    q->pending = false;
                }
            }
        } else if (!eDown && pDown) {
            // The mirror case west of v: the right chain goes on along pe. A pending polygon found
            // here is the eastern half, which the diagonal completes before the western half
            // continues.
            MonotonePolygon* q = FindPolygonWithRightSide(Side(e.to, v));
            if (q) {
                if (q->pending) {
                    const int h = q->anchor;
                    TriangulateAndReleasePolygon(q);
                    MonotonePolygon* r = FindPolygonWithRightSide(h);
                    if (r) {
                        r->AppendOnRightSide(v);
                        r->AppendOnRightSide(pe.to);
                        r->anchor = v;
                        r->pending = false;
                    }
                } else {
                    q->AppendOnRightSide(pe.to);
                    q->anchor = v;
                    q->pending = false;
                }
            }
        } else {
            // Both edges come from above. In the first wedge, which reaches around below v, a
            // region to the west that still waits at an older merge vertex gets its diagonal to v
            // before the closing polygons are looked up.
            if (first) {
                MonotonePolygon* l = FindEdgeDirectlyLeftOf(v);
                if (l && l->pending) {
                    const int old = l->anchor;
                    l->AppendOnRightSide(v);
                    l->anchor = v;
                    auto it = pendingPolygons.find(old);
                    if (it != pendingPolygons.end() && it->second != l) {
                        MonotonePolygon* x = it->second;
                        x->AppendOnLeftSide(v);
                        TriangulateAndReleasePolygon(x);
                    }
                }
            }
            // A polygon closing at v, replaced by its partner when pending.
            auto closeWithPartner = [&](MonotonePolygon* q) {
                if (!q || !q->pending)
                    return q;
                auto it = pendingPolygons.find(q->anchor);
                if (it == pendingPolygons.end() || it->second == q)
                    return q;
                MonotonePolygon* m = it->second;
                const int position = q->position;
                const int anchor = q->anchor;
                TriangulateAndReleasePolygon(q);
                pendingPolygons.erase(anchor);
                m->AppendOnLeftSide(v);
                m->anchor = v;
                m->pending = false;
                InsertPolygonInSetAfter(m, position);
                return m;
            };
            MonotonePolygon* q = FindCompletePolygonWithLeftSide(Side(pe.to, v));
            if (q)
                TriangulateAndReleasePolygon(closeWithPartner(q));
            // No edge leads down from v, so the regions beside it wait for a later diagonal. The
            // eastern one moves to pendingPolygons, the western one stays where it is, and the
            // common anchor v joins them as a pair.
            if (first) {
                MonotonePolygon* r = FindPolygonWithLeftSide(Side(pe.to, v));
                if (r) {
                    r = closeWithPartner(r);
                    RemoveFromActive(r);
                    r->anchor = v;
                    r->pending = true;
                    pendingPolygons[v] = r;
                    MonotonePolygon* right = FindPolygonWithRightSide(Side(e.to, v));
                    if (right) {
                        right->anchor = v;
                        right->pending = true;
                    }
                }
            }
        }
        w += e.count;
        prevEdge = &e;
        first = false;
    }
    return after;
}

// --- monotone polygons -----------------------------------------------------

bool GR_QVTriangulation::MergeMonotoneChains()
{
    const int n = int(chain.size());
    sideFlags.assign(std::size_t(n), 0);
    mergedOrder.assign(std::size_t(n), 0);
    auto pt = [this](int pos) { return P(chain[std::size_t(pos)]); };
    auto below = [&](int a, int b) { return Below(chain[std::size_t(a)], chain[std::size_t(b)]); };
    const int t = topPosition;
    mergedOrder[0] = t;
    // The chain is counter-clockwise, so j descends the left side with rising index (flag 1) and k
    // the right side with falling index (flag 0); the modulo carries both across the ends of the
    // array.
    int j = (t + 1) % n, k = (t - 1 + n) % n;
    const GR_Point2d pt0 = pt(t), pk = pt(k), pj = pt(j);
    // For a top at (0, 0) with k at (1, -1) and j at (-1, -1) the value is -2 and the merge goes
    // on. A positive value means the sides are swapped; the polygon then yields no triangles.
    if ((pk.x - pt0.x) * (pj.y - pt0.y) - (pk.y - pt0.y) * (pj.x - pt0.x) > 0.0) {
        sideFlags[std::size_t(t)] = 1;
        return false;
    }
    int filled = 1;
    for (int rounds = 0; filled < n - 1; ++rounds) {
        if (rounds >= n)
            return false; // two chains with vertices at one place never advance
        // The higher candidate is taken each time, so mergedOrder runs from top to bottom. The
        // bottom is held back for the last slot because both chains end in it.
        while (filled < n - 1 && k != bottomPosition && below(j, k)) {
            mergedOrder[std::size_t(filled++)] = k;
            sideFlags[std::size_t(k)] = 0;
            k = (k - 1 + n) % n;
        }
        while (filled < n - 1 && j != bottomPosition && below(k, j)) {
            mergedOrder[std::size_t(filled++)] = j;
            sideFlags[std::size_t(j)] = 1;
            j = (j + 1) % n;
        }
    }
    mergedOrder[std::size_t(n - 1)] = bottomPosition;
    sideFlags[std::size_t(bottomPosition)] = 1;
    return true;
}

void GR_QVTriangulation::TriangulateMonotonePolygon()
{
    const int n = int(chain.size());
    if (n < 3)
        return;
    auto emitTriangle = [this](int a, int b, int c) {
        triangles.push_back(
            GR_Delaunay::Triangle{chain[std::size_t(a)], chain[std::size_t(b)], chain[std::size_t(c)]});
    };
    if (n == 3) {
        emitTriangle(0, 1, 2);
        return;
    }
    if (!MergeMonotoneChains())
        return;
    auto pt = [this](int pos) { return P(chain[std::size_t(pos)]); };
    // The stack holds vertices already passed that still border an uncut area. When all corners
    // can be cut, n vertices give n - 2 triangles.
    stack.assign({mergedOrder[0], mergedOrder[1]});
    for (int i = 2; i <= n - 2; ++i) {
        const int cur = mergedOrder[std::size_t(i)];
        if (sideFlags[std::size_t(cur)] == sideFlags[std::size_t(stack.back())]) {
            int last = stack.back();
            stack.pop_back();
            while (!stack.empty()) {
                const int e = stack.back();
                const GR_Vector2d d1 = pt(last) - pt(cur), d2 = pt(e) - pt(cur);
                // Checks that the corner at last can be cut off inside the polygon. On the left
                // chain, cur (0, 0), last (-1, 1) and e (0, 2) give -2 and a triangle; with last
                // at (1, 1) the value is 2, the corner is reflex and stays on the stack.
                const double x = d1.x * d2.y - d1.y * d2.x;
                if ((sideFlags[std::size_t(cur)] == 1 && x > 0.0) || (sideFlags[std::size_t(cur)] == 0 && !(x > 0.0)))
                    break;
                emitTriangle(cur, last, e);
                last = e;
                stack.pop_back();
            }
            stack.push_back(last);
            stack.push_back(cur);
        } else {
            // From the opposite chain cur is joined to every neighbouring pair on the stack. The
            // previous vertex and cur remain as the edge from which the next triangles start.
            for (std::size_t m = 1; m < stack.size(); ++m)
                emitTriangle(cur, stack[m - 1], stack[m]);
            stack.assign({mergedOrder[std::size_t(i - 1)], cur});
        }
    }
    const int cur = mergedOrder[std::size_t(n - 1)];
    // The bottom vertex closes what is left with a fan. Corner order differs between the two
    // chains, so the triangles share no common orientation.
    for (std::size_t m = 1; m < stack.size(); ++m)
        emitTriangle(cur, stack[m - 1], stack[m]);
}
