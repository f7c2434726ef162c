/*
 * Inserts each arriving point into a doubly linked list in sweep order, while the same records
 * chain the points along their path. Links are indices into the vector, so they stay valid when it
 * grows. A path runs BeginPath, AddPoint for its vertices, then EndPath, which closes the ring;
 * lastIndex, sweepFirst and sweepLast carry the places where the next search may start.
 */
#include "Service/Geometry/GR_TriangulationPointCollection.h"

#include "Service/Geometry/GR_Point2d.h"

#include <cmath>

namespace {

// a comes after b in sweep order.
bool Follows(const GR_TriangulationPoint& a, const GR_TriangulationPoint& b)
{
    return a.y < b.y || (a.y == b.y && a.x > b.x);
}

bool StrictlyPrecedes(const GR_TriangulationPoint& a, const GR_TriangulationPoint& b)
{
    return a.y > b.y || (a.y == b.y && a.x < b.x);
}

bool SamePlace(const GR_TriangulationPoint& a, const GR_TriangulationPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

GR_TriangulationPointCollection::GR_TriangulationPointCollection()
{
    points.reserve(kInitialCapacity);
}

void GR_TriangulationPointCollection::BeginPath()
{
    pathStart = size();
}

int GR_TriangulationPointCollection::AddPoint(GR_TriangulationPoint& p)
{
    // Snapping comes first because the repeat, order and coincidence tests below compare
    // coordinates exactly.
    p.x = GR_Snap(p.x);
    p.y = GR_Snap(p.y);
    p.coincident = false;

    if (lastIndex >= 0 && lastIndex < size() && lastIndex > pathStart && points[std::size_t(lastIndex)].x == p.x
        && points[std::size_t(lastIndex)].y == p.y)
        return 0;

    if (points.empty() && points.capacity() < kInitialCapacity)
        points.reserve(kInitialCapacity);
    else if (!points.empty() && points.size() == points.capacity())
        points.reserve(2 * points.capacity());

    if (points.empty()) {
        // The first point is both ends of the sweep list. Its index 0 is also the value returned
        // for a dropped repeat.
        p.prev = -1;
        p.sweepPrev = -1;
        p.sweepNext = -1;
        points.push_back(p);
        lastIndex = sweepFirst = sweepLast = 0;
        return 0;
    }

    const int index = size();
    // For a path's first point this is the last point of the path before, until EndPath overwrites
    // it.
    p.prev = lastIndex;
    // Start the sorted search at whichever of the last point, the sweep's
    // first and its last is nearest vertically: paths arrive in order.
    int o = lastIndex;
    const double d = std::fabs(p.y - points[std::size_t(lastIndex)].y);
    if (d > std::fabs(p.y - points[std::size_t(sweepFirst)].y))
        o = sweepFirst;
    else if (d > std::fabs(p.y - points[std::size_t(sweepLast)].y))
        o = sweepLast;
    lastIndex = index;

    // Finds a neighbour of p's place. With points at heights 10 and 5 and p at 7, a search from 5
    // stops at once, since 10 does not follow p, and p is linked between them.
    if (Follows(points[std::size_t(o)], p)) {
        while (o != sweepFirst && Follows(points[std::size_t(points[std::size_t(o)].sweepPrev)], p))
            o = points[std::size_t(o)].sweepPrev;
    } else {
        while (o != sweepLast && StrictlyPrecedes(points[std::size_t(o)], p))
            o = points[std::size_t(o)].sweepNext;
    }

    GR_TriangulationPoint& at = points[std::size_t(o)];
    if (StrictlyPrecedes(at, p)) {
        p.sweepPrev = o;
        p.sweepNext = at.sweepNext;
        if (at.sweepNext >= 0)
            points[std::size_t(at.sweepNext)].sweepPrev = index;
        at.sweepNext = index;
    } else {
        p.sweepNext = o;
        p.sweepPrev = at.sweepPrev;
        if (at.sweepPrev >= 0)
            points[std::size_t(at.sweepPrev)].sweepNext = index;
        at.sweepPrev = index;
    }
    // Equal points are adjacent in sweep order; the search may stop on
    // either side of a run of them, so both neighbours are checked.
    for (int nb : {p.sweepPrev, p.sweepNext})
        if (nb >= 0 && SamePlace(points[std::size_t(nb)], p)) {
            points[std::size_t(nb)].coincident = true;
            p.coincident = true;
        }

    // Skipped for a path's first point, so the ring closed by the previous EndPath stays intact.
    if (index > pathStart)
        points[std::size_t(index - 1)].next = index;
    if (p.sweepNext == -1)
        sweepLast = index;
    if (p.sweepPrev == -1)
        sweepFirst = index;
    // Stored last, so the copy carries the links and flag set above.
    points.push_back(p);
    return index;
}

void GR_TriangulationPointCollection::EndPath()
{
    const int count = size();
    // An empty path has pathStart equal to count and is left alone. Points 4 to 6 get 6 linked to
    // 4; a single point links to itself.
    if (pathStart >= 0 && pathStart < count) {
        points[std::size_t(count - 1)].next = pathStart;
        points[std::size_t(pathStart)].prev = count - 1;
    }
}

void GR_TriangulationPointCollection::Clear()
{
    points.clear();
    lastIndex = -1;
    sweepFirst = -1;
    sweepLast = -1;
    pathStart = 0;
}
