/*
 * Turns the coloured regions of a layer into lines running along their middles. ExtractCenterLine
 * first collects boundary points, segments and hole points of the regions, then works them one at
 * a time. Triangulate cuts a region into triangles and adds centre-line pieces to a graph of
 * vertices and edges, HairRemoval trims short side branches and sets the mean width, and
 * FillLayerWithStrokes turns the remaining chains into strokes. With an outline layer, OrderAndFit
 * then recolours and reorders them and, depending on the mode, fits curves. The graph lives in
 * members, so ClearGraph must run before each region.
 */
#include "Service/Geometry/Access/GR_CenterLineExtractor.h"

#include "Platform/Triangulate/PLTR_Triangulate.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_ContourLocator.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_Color.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {
// The last weight is slightly larger so that the three decimals add up to 1.
constexpr double kThird = 0.3333333333333333;
constexpr double kLastThird = 0.3333333333333334;
// Shift in x and y for a second colour lookup when no contour contains a vertex at its exact
// position.
constexpr double kHalfGrid = 0.00048828125;
// A long ear's two long sides together exceed this many times its base.
constexpr double kLongEar = 6.0;
// HairRemoval follows a branch for at most this many edges from its tip.
constexpr int kMaxHairEdges = 10;

// The points of one boundary walk, shared by every extractor: only one
// extraction runs at a time.
std::vector<GR_Point2d> sTmpPoints;

GR_Point2d Mid(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

double Dist(GR_Point2d const& a, GR_Point2d const& b)
{
    return (b - a).Length();
}

GR_Point2d Centroid(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c)
{
    return GR_Point2d(a.x * kThird + b.x * kThird + c.x * kLastThird, a.y * kThird + b.y * kThird + c.y * kLastThird);
}

bool IsNoColour(CM_ColorId_t const& id)
{
    return id == CM_ColorId_t();
}

// A contour walk is a ring of accesses; a ring that does not close within
// twice the layer's stroke count feeds nothing.
bool WalkContour(GR_Layer const* layer, GR_Contour const* contour, std::vector<GR_StrokeAccess>& out)
{
    out.clear();
    GR_StrokeAccess const start = contour->GetFirstAccess();
    if (start.IsEmpty())
        return false;
    // Leaves room for each stroke to be passed on both sides, plus a margin: 3 strokes allow 8
    // steps. On failure out may hold part of a walk, so callers must go by the return value.
    const std::size_t limit = 2 * std::size_t(layer->GetStrokeCount()) + 2;
    GR_StrokeAccess a = start;
    do {
        if (a.IsEmpty() || out.size() >= limit)
            return false;
        out.push_back(a);
        a = a.GetNextInContour();
    } while (a != start);
    return true;
}

// A polyline stroke through the points, every point a node.
GR_StrokeData PolylineData(std::vector<GR_Point2d> const& points)
{
    // A degree-0 segment sets the starting point and each further point adds a straight segment.
    // The list must not be empty, because its front is read unconditionally.
    GR_StrokeData data;
    GR_Bezier2d first;
    first.m_degree = 0;
    first.m_points[0] = points.front();
    data.Append(first);
    for (std::size_t i = 1; i < points.size(); ++i)
        data.Append(GR_Bezier2d(points[i - 1], points[i]));
    return data;
}

// The arrays are released with free because Triangulate allocates its input with malloc, while the
// record itself comes from new.
struct RecordDeleter
{
    void operator()(triangulateio* r) const
    {
        std::free(r->pointlist);
        std::free(r->trianglelist);
        std::free(r->segmentlist);
        std::free(r->holelist);
        std::free(r->neighborlist);
        std::free(r->edgelist);
        delete r;
    }
};
using Record = std::unique_ptr<triangulateio, RecordDeleter>;
} // namespace

// ---------------------------------------------------------------------------
// Region input

void GR_CenterLineExtractor::FeedContourPointsToCollection(GR_Layer const* layer, GR_Contour const* contour,
                                                           RegionInput& input) const
{
    std::vector<GR_StrokeAccess> walk;
    if (!WalkContour(layer, contour, walk))
        return;
    std::size_t count = 0;
    for (GR_StrokeAccess const& a : walk)
        count += a.GetStroke()->GetPath().GetPointCount();
    if (count <= 2)
        return;
    sTmpPoints.clear();
    for (GR_StrokeAccess const& a : walk) {
        GR_BezierPath2d const& path = a.GetStroke()->GetPath();
        const std::size_t n = path.GetPointCount();
        // One case walks the stroke forwards without its last point, the other backwards without
        // its first. The next stroke of the ring supplies the point left out, so joints are not
        // doubled.
        if (a.GetExtremity() == GR_StrokeAccess::eEnd) {
            for (std::size_t i = 0; i + 1 < n; ++i)
                sTmpPoints.push_back(path.GetPoint(i));
        } else {
            for (std::size_t i = n; i-- > 1;)
                sTmpPoints.push_back(path.GetPoint(i));
        }
        // Looks across each stroke: a contour on the other side that has no colour and is not an
        // outline contour is noted as a hole. FindHolePoints later puts a point into it, so that
        // the triangulation leaves it empty.
        GR_Contour const* other = layer->FindContour(a.GetOpposite());
        if (other && !other->GetInsideColor() && !other->IsOutlineContour())
            input.holeContours.insert(other);
    }
    // Drops a closing point equal to the first, then a last-but-one point equal to it: A B C D A E
    // becomes A B C D E.
    if (sTmpPoints.size() > 1 && sTmpPoints.back() == sTmpPoints.front())
        sTmpPoints.pop_back();
    if (sTmpPoints.size() > 2 && sTmpPoints[sTmpPoints.size() - 2] == sTmpPoints.front())
        sTmpPoints.erase(sTmpPoints.end() - 2);
    if (sTmpPoints.size() <= 2)
        return;
    // Several boundaries share one input, so indices start at base: with base 4 and 3 points the
    // segments are 4-5, 5-6 and 6-4. Storing the points in reverse only changes the direction of
    // the ring.
    const int base = int(input.points.size());
    const int n = int(sTmpPoints.size());
    for (int i = n; i-- > 0;)
        input.points.push_back(sTmpPoints[std::size_t(i)]);
    for (int j = 0; j + 1 < n; ++j)
        input.segments.emplace_back(base + j, base + j + 1);
    input.segments.emplace_back(base + n - 1, base);
}

// Gives equal positions one index, in order of first appearance, and renumbers the segments.
// Points A, B, A, C map to 0, 1, 0, 2, so segment 2-3 becomes 0-2. A segment whose two ends merge
// is dropped. It must run after all boundaries of the region are fed and before Triangulate, which
// copies these lists as they stand.
void GR_CenterLineExtractor::MergePoints(RegionInput& input)
{
    PointIndex index;
    std::vector<int> moved(input.points.size());
    std::vector<GR_Point2d> kept;
    for (std::size_t i = 0; i < input.points.size(); ++i) {
        auto [it, fresh] = index.emplace(input.points[i], int(kept.size()));
        if (fresh)
            kept.push_back(input.points[i]);
        moved[i] = it->second;
    }
    std::vector<Edge> segments;
    for (Edge const& s : input.segments) {
        const Edge e(moved[std::size_t(s.first)], moved[std::size_t(s.second)]);
        if (e.first != e.second)
            segments.push_back(e);
    }
    input.points = std::move(kept);
    input.segments = std::move(segments);
}

// Looks for an ear of each hole: a corner that turns the wanted way and whose triangle has no
// other boundary point strictly inside. On a boundary that does not cross itself, the centroid of
// such a triangle lies within the hole. A hole whose walk fails, or that has fewer than 3 points,
// gets no point.
void GR_CenterLineExtractor::FindHolePoints(RegionInput& input) const
{
    for (GR_Contour const* hole : input.holeContours) {
        std::vector<GR_StrokeAccess> walk;
        GR_Layer const* layer = hole->GetFirstAccess().GetStroke() ? hole->GetFirstAccess().GetStroke()->GetLayer()
                                                                   : nullptr;
        if (!layer || !WalkContour(layer, hole, walk))
            continue;
        GR_BezierPath2d boundary;
        for (GR_StrokeAccess const& a : walk) {
            if (a.GetExtremity() == GR_StrokeAccess::eEnd)
                boundary.Append(a.GetStroke()->GetPath());
            else
                boundary.AppendReverse(a.GetStroke()->GetPath());
        }
        const std::size_t n = boundary.GetPointCount();
        if (n < 3)
            continue;
        std::vector<GR_Point2d> p(n);
        for (std::size_t i = 0; i < n; ++i)
            p[i] = boundary.GetPoint(i);
        const double wanted = hole->IsOutlineContour() ? 1.0 : -1.0;
        // Used as it is when the search below finds no ear.
        GR_Point2d found = Centroid(p[0], p[1], p[2]);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            GR_Point2d const& a = p[k];
            GR_Point2d const& b = p[k + 1];
            GR_Point2d const& c = k + 2 == n ? p[0] : p[k + 2];
            const double turn = (b - a).Cross(c - b);
            // The negated comparison also skips straight corners, where the product is 0, and
            // repeated points.
            if (!(turn * wanted > 0.0))
                continue;
            bool empty = true;
            for (std::size_t i = 0; i < n && empty; ++i) {
                GR_Point2d const& q = p[i];
                // Corners are compared by position, so a repeated boundary point does not block
                // its own ear. A point exactly on an edge gives a zero product and does not count
                // as inside either.
                if (q == a || q == b || q == c)
                    continue;
                const double d1 = (b - a).Cross(q - a);
                const double d2 = (c - b).Cross(q - b);
                const double d3 = (a - c).Cross(q - c);
                if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))
                    empty = false;
            }
            if (empty) {
                found = Centroid(a, b, c);
                break;
            }
        }
        input.holePoints.push_back(found);
    }
}

// ---------------------------------------------------------------------------
// Triangles to centre-line pieces

int GR_CenterLineExtractor::VertexOf(GR_Point2d const& p, double width)
{
    // A vertex that exists already takes the mean of its stored width and the new one, so later
    // pieces weigh more: widths 4, 8 and 2 give 6 and then 4. Positions must be snapped before the
    // call, or pieces that should meet get separate vertices.
    auto it = vertexIndex.find(p);
    if (it != vertexIndex.end()) {
        VertexInfo& v = vertices[std::size_t(it->second)];
        v.width = (v.width + width) * 0.5;
        return it->second;
    }
    const int index = int(vertices.size());
    vertexIndex.emplace(p, index);
    vertices.push_back({p, width, CM_ColorId_t()});
    return index;
}

// Snaps the caller's points in place, and the triangle methods rely on that when they look the
// same points up in vertexIndex afterwards. Each piece is stored in both directions, so the
// neighbours of a vertex v are found in one run starting at Edge(v, INT_MIN).
void GR_CenterLineExtractor::AddCenterLineStroke(GR_Point2d& p, GR_Point2d& q, double width)
{
    p = p.Snapped();
    q = q.Snapped();
    const int a = VertexOf(p, width);
    const int b = VertexOf(q, width);
    // A piece shrunk to one point on the grid joins nothing.
    if (a == b)
        return;
    edges.emplace(a, b);
    edges.emplace(b, a);
}

// Handles a triangle whose side a to b lies on the boundary: the line joins the middles of the
// other two sides. The width is the extent of those sides across the line. With c (0, 0), a (0, 4)
// and b (3, 4) it joins (0, 2) and (1.5, 2) and gets width 4, the distance from c to the boundary
// side.
void GR_CenterLineExtractor::Process2NeighbourTriangle(int c, int a, int b)
{
    GR_Point2d const& pc = trianglePoints[std::size_t(c)];
    GR_Point2d const& pa = trianglePoints[std::size_t(a)];
    GR_Point2d const& pb = trianglePoints[std::size_t(b)];
    GR_Point2d mca = Mid(pc, pa), mcb = Mid(pc, pb);
    const GR_Vector2d d = mca - mcb;
    const double u = d.Length();
    const double width =
        u == 0.0 ? (Dist(pc, pa) + Dist(pc, pb)) / 2 : (std::fabs((pc - pa).Cross(d)) + std::fabs((pc - pb).Cross(d))) / 2 / u;
    AddCenterLineStroke(mca, mcb, width);
}

// Ends the line in a triangle whose only neighbour lies across a to b. With a (-1, 0), b (1, 0)
// and p (0, 5) the long sides add up to about 10.2, not above 6 * 2 = 12, so the line runs to p,
// which becomes a tip for HairRemoval. With p (0, 7) they add up to about 14.1, so the line stops
// at the centroid and no tip is recorded.
void GR_CenterLineExtractor::Process1NeighbourTriangle(int p, int a, int b)
{
    // A reference, unlike pa and pb: snapping writes the new position back into trianglePoints,
    // and the lookup for tips finds the vertex by that position.
    GR_Point2d& pp = trianglePoints[std::size_t(p)];
    GR_Point2d const pa = trianglePoints[std::size_t(a)];
    GR_Point2d const pb = trianglePoints[std::size_t(b)];
    GR_Point2d m = Mid(pa, pb);
    const GR_Vector2d e = pb - pa;
    const double ab = e.Length();
    if (Dist(pp, pa) + Dist(pp, pb) > kLongEar * ab) {
        GR_Point2d g = Centroid(pp, pa, pb);
        const double gm = Dist(g, m);
        const double width = gm == 0.0 ? ab : std::fabs(e.Cross(g - m)) / gm;
        AddCenterLineStroke(g, m, width);
        return;
    }
    const double mp = Dist(m, pp);
    const double width = mp == 0.0 ? ab : std::fabs(e.Cross(m - pp)) / mp;
    AddCenterLineStroke(m, pp, width);
    tips.push_back(vertexIndex.at(pp));
}

// Joins the middles of the three sides at a junction. Without centre the junction is the middle of
// b to c, the side shared with another triangle that has three neighbours; with centre it is a
// point inside this triangle. The junction is recorded because FillLayerWithStrokes ends its
// strokes there.
void GR_CenterLineExtractor::Process3NeighbourTriangle(int a, int b, int c, bool centre)
{
    GR_Point2d const pa = trianglePoints[std::size_t(a)];
    GR_Point2d const pb = trianglePoints[std::size_t(b)];
    GR_Point2d const pc = trianglePoints[std::size_t(c)];
    const double ab = Dist(pa, pb), bc = Dist(pb, pc), ca = Dist(pc, pa);
    GR_Point2d mab = Mid(pa, pb), mbc = Mid(pb, pc), mca = Mid(pc, pa);
    if (!centre) {
        const double width = (ab + bc + ca) / 3;
        AddCenterLineStroke(mab, mbc, width);
        // The same middle as mbc before snapping, so it snaps to the same vertex and the two
        // pieces meet there.
        GR_Point2d bend = Mid(pb, pc);
        AddCenterLineStroke(bend, mca, width);
        junctions.insert(vertexIndex.at(mbc));
        if (debugOutput)
            StoreDebugPath(mbc, pa, pb, pc, true);
        return;
    }
    const double longest = std::max({ab, bc, ca});
    const double shortest = std::min({ab, bc, ca});
    GR_Point2d p;
    // Sides 3, 4 and 5 use the centroid, since 5 <= 6. Sides 1, 4 and 4 do not, since 4 > 2: a
    // slender triangle gets its junction midway between the middles of its two longer sides.
    if (longest <= 2 * shortest)
        p = Centroid(pa, pb, pc);
    else if (ab == shortest)
        p = Mid(mbc, mca);
    else if (bc == shortest)
        p = Mid(mca, mab);
    else
        p = Mid(mab, mbc);
    const double width = (ab + bc + ca) / 3;
    AddCenterLineStroke(mab, p, width);
    GR_Point2d q = p;
    AddCenterLineStroke(mbc, q, width);
    GR_Point2d r = p;
    AddCenterLineStroke(mca, r, width);
    junctions.insert(vertexIndex.at(p));
    if (debugOutput)
        StoreDebugPath(p, pa, pb, pc, false);
}

// Keeps the triangle's outline under its junction until Tag3NeighbourTriangleIfNecessary decides
// on it. When two triangles share a bend point, the second outline runs a, b, first triangle's a,
// c, a and so surrounds both.
void GR_CenterLineExtractor::StoreDebugPath(GR_Point2d const& key, GR_Point2d const& a, GR_Point2d const& b,
                                            GR_Point2d const& c, bool bend)
{
    std::vector<GR_Point2d> points{a, b};
    if (bend) {
        auto earlier = pendingDebugPaths.find(key);
        if (earlier != pendingDebugPaths.end() && earlier->second.GetPointCount() > 0)
            points.push_back(earlier->second.GetPoint(0));
    }
    points.push_back(c);
    points.push_back(a);
    pendingDebugPaths[key] = PolylineData(points).GetPath();
}

// Called once a path's edges are gone, so two or more edges still leaving mean that at least three
// met here. A junction that trimming has reduced to two edges therefore shows no outline. The
// pending outline is used up by the first call for the vertex, whichever way it goes.
void GR_CenterLineExtractor::Tag3NeighbourTriangleIfNecessary(int vertex)
{
    GR_Point2d const& p = vertices[std::size_t(vertex)].position;
    auto it = pendingDebugPaths.find(p);
    if (it == pendingDebugPaths.end())
        return;
    auto first = edges.lower_bound(Edge(vertex, INT_MIN));
    int leaving = 0;
    for (; first != edges.end() && first->first == vertex && leaving < 2; ++first)
        ++leaving;
    if (leaving >= 2)
        debugPaths[p] = it->second;
    pendingDebugPaths.erase(it);
}

bool GR_CenterLineExtractor::Triangulate(RegionInput const& input)
{
    Record in(new triangulateio), out(new triangulateio);
    in->numberofpoints = int(input.points.size());
    in->pointlist = static_cast<double*>(std::malloc(sizeof(double) * 2 * input.points.size()));
    for (std::size_t i = 0; i < input.points.size(); ++i) {
        in->pointlist[2 * i] = input.points[i].x;
        in->pointlist[2 * i + 1] = input.points[i].y;
    }
    in->numberofsegments = int(input.segments.size());
    if (!input.segments.empty()) {
        in->segmentlist = static_cast<int*>(std::malloc(sizeof(int) * 2 * input.segments.size()));
        for (std::size_t i = 0; i < input.segments.size(); ++i) {
            in->segmentlist[2 * i] = input.segments[i].first;
            in->segmentlist[2 * i + 1] = input.segments[i].second;
        }
    }
    in->numberofholes = int(input.holePoints.size());
    if (!input.holePoints.empty()) {
        in->holelist = static_cast<double*>(std::malloc(sizeof(double) * 2 * input.holePoints.size()));
        for (std::size_t i = 0; i < input.holePoints.size(); ++i) {
            in->holelist[2 * i] = input.holePoints[i].x;
            in->holelist[2 * i + 1] = input.holePoints[i].y;
        }
    }
    char switches[] = "zpenPNIQ";
    if (!triangulate(switches, in.get(), out.get(), nullptr))
        return false;
    // The triangulation may add points where boundaries cross: take its own
    // point list, and leave out triangles whose corners it does not hold.
    const int pointCount = out->numberofpoints;
    trianglePoints.clear();
    for (int i = 0; i < pointCount; ++i)
        trianglePoints.emplace_back(out->pointlist[2 * i], out->pointlist[2 * i + 1]);
    const int triangles = out->numberoftriangles;
    if (!out->trianglelist || !out->neighborlist || out->numberofcorners < 3)
        return false;
    const int corners = out->numberofcorners;
    // Counts the sides of triangle t that have a neighbour. A negative t, which marks a missing
    // neighbour, counts as 0.
    auto neighbourCount = [&](int t) {
        if (t < 0 || t >= triangles)
            return 0;
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += out->neighborlist[3 * t + i] >= 0 ? 1 : 0;
        return n;
    };
    for (int t = 0; t < triangles; ++t) {
        const int k0 = out->trianglelist[corners * t];
        const int k1 = out->trianglelist[corners * t + 1];
        const int k2 = out->trianglelist[corners * t + 2];
        if (k0 < 0 || k1 < 0 || k2 < 0 || k0 >= pointCount || k1 >= pointCount || k2 >= pointCount)
            continue;
        const int n0 = out->neighborlist[3 * t];
        const int n1 = out->neighborlist[3 * t + 1];
        const int n2 = out->neighborlist[3 * t + 2];
        const int count = (n0 >= 0) + (n1 >= 0) + (n2 >= 0);
        // Entry i of the neighbour list is the triangle across from corner i. Two neighbours make
        // a stretch of line, one an end, three a branching; a triangle without neighbours adds
        // nothing. The corners are rotated, not swapped, so that the side that matters (closed,
        // open or shared) is formed by the last two of the three.
        if (count == 2) {
            if (n0 < 0)
                Process2NeighbourTriangle(k0, k1, k2);
            else if (n2 < 0)
                Process2NeighbourTriangle(k2, k0, k1);
            else
                Process2NeighbourTriangle(k1, k2, k0);
        } else if (count == 1) {
            if (n0 >= 0)
                Process1NeighbourTriangle(k0, k1, k2);
            else if (n2 >= 0)
                Process1NeighbourTriangle(k2, k0, k1);
            else
                Process1NeighbourTriangle(k1, k2, k0);
        } else if (count == 3) {
            // The first neighbour that is itself a branching decides which shared side carries the
            // junction. Only when there is none does the junction go inside the triangle.
            if (neighbourCount(n0) == 3)
                Process3NeighbourTriangle(k0, k1, k2, false);
            else if (neighbourCount(n1) == 3)
                Process3NeighbourTriangle(k1, k2, k0, false);
            else if (neighbourCount(n2) == 3)
                Process3NeighbourTriangle(k2, k0, k1, false);
            else
                Process3NeighbourTriangle(k2, k0, k1, true);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Clean-up and strokes

bool GR_CenterLineExtractor::GetNextEdge(Edge const& edge, Edge& next) const
{
    // Looks at the edges leaving b except the way back to a. Exactly one gives that edge and true.
    // None gives the edge itself and true: a free end. Several give the edge itself and false: a
    // branching. A caller that ignores the result can thus stop on next == edge in both of the
    // last cases.
    const int a = edge.first, b = edge.second;
    int count = 0;
    Edge only;
    for (auto it = edges.lower_bound(Edge(b, INT_MIN)); it != edges.end() && it->first == b; ++it) {
        if (it->second == a)
            continue;
        if (++count == 1)
            only = *it;
    }
    if (count == 1) {
        next = only;
        return true;
    }
    next = edge;
    return count == 0;
}

// Trims the branch at each tip. Edges up to the mean width from the tip go in any case, those up
// to twice that only when the last edge looked at ended at a branching. With mean 4 and edges of
// 3, 2 and 2 up to a branching, the running lengths 3, 5 and 7 stay within 8 and the whole branch
// goes. If no branching is met, only the first of them goes.
void GR_CenterLineExtractor::HairRemoval()
{
    // Edges are stored both ways, so a vertex counts once for each edge that meets it. The floor
    // of 1 keeps the limits and the later stroke thickness above zero.
    auto mean = [this] {
        if (edges.empty())
            return 1.0;
        double sum = 0.0;
        for (Edge const& e : edges)
            sum += vertices[std::size_t(e.first)].width;
        return std::max(1.0, sum / double(edges.size()));
    };
    meanWidth = mean();
    const double shortLimit = meanWidth;
    const double longLimit = 2 * meanWidth;
    for (int tip : tips) {
        auto first = edges.lower_bound(Edge(tip, INT_MIN));
        // A tip may have no edge left, because an earlier tip's trimming took it or because its
        // piece shrank to one point.
        if (first == edges.end() || first->first != tip)
            continue;
        std::vector<Edge> trimmed, doubtful;
        Edge current = *first;
        double length = 0.0;
        bool result = true;
        for (int step = 0; step < kMaxHairEdges; ++step) {
            Edge next;
            result = GetNextEdge(current, next);
            // The far end is free as well, so this line joins nothing else. Stopping before the
            // edge is added keeps at least this last one.
            if (next == current && result)
                break;
            length += Dist(vertices[std::size_t(current.first)].position, vertices[std::size_t(current.second)].position);
            if (length <= shortLimit)
                trimmed.push_back(current);
            else if (length <= longLimit)
                doubtful.push_back(current);
            if (next == current || length > longLimit || !result)
                break;
            current = next;
        }
        // Erased before the next tip is looked at, so a branching that has lost a branch can pass
        // for an ordinary vertex, and the order of the tips matters. The vertex stays in
        // junctions, however, so strokes still end there.
        for (Edge const& e : trimmed) {
            edges.erase(e);
            edges.erase(Edge(e.second, e.first));
        }
        if (!result)
            for (Edge const& e : doubtful) {
                edges.erase(e);
                edges.erase(Edge(e.second, e.first));
            }
    }
    // Taken again over what is left; ExtractCenterLine derives the stroke thickness from this
    // value.
    meanWidth = mean();
}

// Fills pieces with pairs of first index and colour, plus a closing pair holding n, so a piece
// runs up to the index before the next pair's. Breaks are looked for only from index 2 to n - 3.
// Eight vertices coloured R R R B B B B B give (0, R), (3, B), (8, B): indices 0 to 2 and 3 to 7.
void GR_CenterLineExtractor::SplitPathAtColorBreaks(std::deque<int> const& path,
                                                    std::vector<std::pair<int, CM_ColorId_t>>& pieces)
{
    pieces.clear();
    if (path.empty())
        return;
    auto colourAt = [&](std::size_t k) { return vertices[std::size_t(path[k])].colorId; };
    const std::size_t n = path.size();
    CM_ColorId_t c = colourAt(0);
    // A junction vertex is shared by several paths, so the first piece takes its colour from
    // further along: index 2, or index 1 when the path has only two vertices.
    if (junctions.count(path[0]) && n >= 2)
        c = colourAt(n == 2 ? 1 : 2);
    if (n == 2) {
        pieces.emplace_back(0, c);
        pieces.emplace_back(2, c);
        return;
    }
    pieces.emplace_back(0, c);
    for (std::size_t k = 2; k + 3 <= n; ++k) {
        CM_ColorId_t const& here = colourAt(k);
        if (!(here == c)) {
            pieces.emplace_back(int(k), here);
            c = here;
        }
    }
    pieces.emplace_back(int(n), c);
}

void GR_CenterLineExtractor::FillLayerWithStrokes(GR_Layer const*, GR_Layer const* colorLayer, GR_Layer* targetLayer,
                                                  GR_LineStyle& style, GR_DrawingAccess& access)
{
    if (colorLayer) {
        // The layer's own answers, without walking whole contours for every
        // vertex.
        const GR_ContourLocator contours(*colorLayer);
        // Looking at e.first alone reaches each vertex that still has an edge, because edges are
        // stored in both directions.
        for (Edge const& e : edges) {
            VertexInfo& v = vertices[std::size_t(e.first)];
            if (!IsNoColour(v.colorId))
                continue;
            GR_Contour const* contour = contours.FindContainingContour(v.position);
            if (!contour)
                contour = contours.FindContainingContour(v.position + GR_Vector2d(kHalfGrid, kHalfGrid));
            if (contour)
                if (UT_SharedPtr<GR_Color> colour = contour->GetInsideColor())
                    v.colorId = colour->GetColorID();
        }
    }
    // Bounds the walks below by the number of edges, so they end even if a chain runs into a ring
    // that does not lead back to the start edge.
    const std::size_t limit = edges.size() + 2;
    // Each round takes one chain out of the graph. It begins with the first edge left, extends it
    // at both ends up to a free end, a branching or a recorded junction, and erases the edges it
    // used in both directions. The start edge goes at least, so the loop ends.
    while (!edges.empty()) {
        const Edge start = *edges.begin();
        std::deque<int> path{start.first, start.second};
        std::vector<Edge> used{start};
        bool closed = false;
        if (!junctions.count(start.second)) {
            Edge current = start;
            for (std::size_t guard = 0; guard < limit; ++guard) {
                Edge next;
                GetNextEdge(current, next);
                if (next == start) {
                    path.push_back(start.first);
                    closed = true;
                    break;
                }
                if (next == current)
                    break;
                current = next;
                used.push_back(next);
                path.push_back(next.second);
                if (junctions.count(next.second))
                    break;
            }
        }
        // Repeats the walk from the other end of the start edge and puts the vertices at the
        // front. A ring found above is complete already, and a start at a junction must not run on
        // past it.
        if (!closed && !junctions.count(start.first)) {
            const Edge back(start.second, start.first);
            Edge current = back;
            for (std::size_t guard = 0; guard < limit; ++guard) {
                Edge next;
                GetNextEdge(current, next);
                if (next == back) {
                    path.push_front(back.first);
                    break;
                }
                if (next == current)
                    break;
                current = next;
                used.push_back(next);
                path.push_front(next.second);
                if (junctions.count(next.second))
                    break;
            }
        }
        for (Edge const& e : used) {
            edges.erase(e);
            edges.erase(Edge(e.second, e.first));
        }
        // Vertices without a colour borrow one: from the vertex before them or, for the first,
        // from the next coloured one along the path. If the whole path has none, the style's
        // colour is used, which is the caller's or the one set for the piece handled last.
        if (colorLayer)
            for (std::size_t k = 0; k < path.size(); ++k) {
                VertexInfo& v = vertices[std::size_t(path[k])];
                if (!IsNoColour(v.colorId))
                    continue;
                if (k > 0) {
                    v.colorId = vertices[std::size_t(path[k - 1])].colorId;
                    continue;
                }
                v.colorId = style.GetColorID();
                for (std::size_t j = 1; j < path.size(); ++j)
                    if (!IsNoColour(vertices[std::size_t(path[j])].colorId)) {
                        v.colorId = vertices[std::size_t(path[j])].colorId;
                        break;
                    }
            }
        if (path.size() > 1 && targetLayer) {
            std::vector<std::pair<int, CM_ColorId_t>> pieces;
            SplitPathAtColorBreaks(path, pieces);
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
                std::vector<GR_Point2d> points;
                for (int k = pieces[i].first; k < pieces[i + 1].first; ++k)
                    points.push_back(vertices[std::size_t(path[std::size_t(k)])].position);
                // A piece of one vertex would be a stroke without length.
                if (points.size() < 2)
                    continue;
                style.SetColorID(pieces[i].second);
                if (GR_VectorStroke* stroke = access.Insert(PolylineData(points), targetLayer))
                    access.SetLineStyle(stroke, style);
            }
        }
        if (debugOutput) {
            Tag3NeighbourTriangleIfNecessary(path.front());
            if (path.back() != path.front())
                Tag3NeighbourTriangleIfNecessary(path.back());
        }
    }
}

// Returns a node without predecessors, or end() for an empty graph. If no such node exists the
// graph contains a cycle; the node with the fewest predecessors is then freed by removing its
// incoming links on both sides, so that MoveInOrder can go on.
GR_CenterLineExtractor::StrokeGraph::iterator GR_CenterLineExtractor::FindSinkingNode()
{
    if (strokeGraph.empty())
        return strokeGraph.end();
    auto first = strokeGraph.begin();
    if (first->second.predecessors.empty())
        return first;
    auto fewest = first;
    for (auto it = strokeGraph.begin(); it != strokeGraph.end(); ++it) {
        if (it->second.predecessors.empty())
            return it;
        if (it->second.predecessors.size() < fewest->second.predecessors.size())
            fewest = it;
    }
    // A cycle: cut it at the stroke with the fewest predecessors.
    while (!fewest->second.predecessors.empty()) {
        GR_VectorStroke* p = *fewest->second.predecessors.begin();
        fewest->second.predecessors.erase(fewest->second.predecessors.begin());
        auto node = strokeGraph.find(p);
        if (node != strokeGraph.end())
            node->second.successors.erase(fewest->first);
    }
    return fewest;
}

// The indices in vertexIndex, edges, tips and junctions refer to vertices, so these must be
// emptied together. strokeGraph is not touched here; OrderAndFit clears it before use.
void GR_CenterLineExtractor::ClearGraph()
{
    trianglePoints.clear();
    vertexIndex.clear();
    vertices.clear();
    edges.clear();
    tips.clear();
    junctions.clear();
    pendingDebugPaths.clear();
    debugPaths.clear();
}

void GR_CenterLineExtractor::ConstrainShortStrokes(std::vector<GR_VectorStroke*> const& strokes,
                                                   GR_DrawingAccess& access)
{
    // Records that x has to be moved before y. Strokes unknown to strokeGraph are ignored, so
    // OrderAndFit must enter its strokes before it calls this method.
    auto before = [this](GR_VectorStroke* x, GR_VectorStroke* y) {
        if (!x || !y || !strokeGraph.count(x) || !strokeGraph.count(y))
            return;
        strokeGraph[x].successors.insert(y);
        strokeGraph[y].predecessors.insert(x);
    };
    // Picks strokes shorter than twice their thickness, under 6 for a thickness of 3, that
    // continue a single stroke at one end and reach a branching at the other. Such a stub takes
    // the colour of t, the stroke it continues, and both are to be moved before the strokes to the
    // right and left at the branching.
    for (GR_VectorStroke* s : strokes) {
        if (!(s->GetPath().GetPolygonLength() < 2.0 * s->GetLineStyle().GetThickness()))
            continue;
        GR_StrokeAccess start(s, GR_StrokeAccess::eStart), end(s, GR_StrokeAccess::eEnd);
        const int ds = start.GetJointDegree(), de = end.GetJointDegree();
        GR_StrokeAccess from, to;
        if (ds == 2 && de >= 3) {
            from = start;
            to = end;
        } else if (de == 2 && ds >= 3) {
            from = end;
            to = start;
        } else {
            continue;
        }
        GR_VectorStroke* t = from.GetRightTurn().GetStroke();
        if (!t)
            continue;
        GR_LineStyle style = s->GetLineStyle();
        style.SetColorID(t->GetLineStyle().GetColorID());
        access.SetLineStyle(s, style);
        GR_VectorStroke* right = to.GetRightTurn().GetStroke();
        GR_VectorStroke* left = to.GetLeftTurn().GetStroke();
        before(s, right);
        before(s, left);
        before(t, right);
        before(t, left);
    }
}

// Inserts the strokes one by one into the new layer, predecessors first, and erases the originals.
// Handling a node takes it out of its successors' predecessor sets, which frees them for a later
// round. Each round erases one node, so the loop ends.
void GR_CenterLineExtractor::MoveInOrder(GR_Layer* layer, GR_DrawingAccess& access)
{
    while (!strokeGraph.empty()) {
        auto n = FindSinkingNode();
        if (n == strokeGraph.end())
            break;
        GR_VectorStroke* s = n->first;
        for (GR_VectorStroke* after : n->second.successors) {
            auto node = strokeGraph.find(after);
            if (node != strokeGraph.end())
                node->second.predecessors.erase(s);
        }
        n->second.successors.clear();
        GR_StrokeData data;
        // Below mode 2 the path is copied point for point; from 2 on it is refitted using
        // fitTolerance.
        if (fitMode < 2) {
            data.GetPath() = s->GetPath();
        } else {
            GR_BezierPath2dFitter fitter(fitTolerance, 3, GR_BezierPath2dFitter::eRecursive,
                                         GR_BezierPath2dFitter::eChordLength,
                                         GR_BezierPath2dFitter::eCornerDetection,
                                         GR_BezierPath2dFitter::eLinearInterpolation,
                                         GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
            fitter.Fit(s->GetPath(), data.GetPath(), false);
        }
        s->CopyAttributes(data);
        access.Insert(data, layer);
        access.Erase(s);
        strokeGraph.erase(n);
    }
}

GR_Layer* GR_CenterLineExtractor::OrderAndFit(GR_Layer const* outlineLayer, GR_Layer* targetLayer,
                                              GR_DrawingAccess& access)
{
    // The outline strokes are put in among the centre lines so that ending the batch splits the
    // lines where they meet an outline. Each resulting part can then be coloured by the contour it
    // lies in.
    for (GR_VectorStroke const* s : outlineLayer->GetStrokes()) {
        GR_StrokeData copy;
        copy.GetPath() = s->GetPath();
        GR_LineStyle hidden;
        hidden.SetLineType(GR_LineStyle::eType1);
        copy.SetLineStyle(hidden);
        access.Insert(copy, targetLayer);
    }
    // Records what happens to targetLayer while the batches end, since ending one can remove the
    // layer. It is a local object, so it must be unregistered before the method returns.
    GR_DrawingAccess::GR_LayerListener listener(*targetLayer);
    access.AddListener(&listener);
    auto restart = [&] {
        access.EndOperations(true);
        access.BeginOperations(1);
    };
    restart();
    const bool gone = listener.m_lastEvent.m_type == GR_DrawingAccess::GR_Listener::Event::eNodeErased;
    GR_Layer* target = gone ? nullptr : listener.m_layer;
    strokeGraph.clear();
    if (target) {
        std::vector<GR_VectorStroke*> strokes;
        for (GR_VectorStroke* s : target->GetStrokes())
            strokes.push_back(s);
        for (GR_VectorStroke* s : strokes) {
            GR_BezierPath2d const& path = s->GetPath();
            GR_LineStyle style = s->GetLineStyle();
            GR_Contour const* contour = nullptr;
            // The middle of the knot range stands for the whole stroke: 5 knots give parameter 2,
            // the third knot. A path without knots has no middle and is treated as lying in no
            // contour.
            if (path.GetKnotCount() > 0)
                contour = outlineLayer->FindContainingContour(path.Evaluate((path.GetKnotCount() - 1) * 0.5));
            UT_SharedPtr<GR_Color> colour = contour ? contour->GetInsideColor() : UT_SharedPtr<GR_Color>();
            if (colour)
                style.SetColorID(colour->GetColorID());
            else
                style.SetLineType(GR_LineStyle::eColored);
            access.SetLineStyle(s, style);
            // Enters the stroke with no constraints yet. Only strokes in this graph are moved to
            // the new layer by MoveInOrder.
            strokeGraph[s];
        }
        ConstrainShortStrokes(strokes, access);
    }
    if (target) {
        GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
        MoveInOrder(layer, access);
    }
    restart();
    access.RemoveListener(&listener);
    // Emptied by the move, the target layer may be gone now.
    if (listener.m_lastEvent.m_type == GR_DrawingAccess::GR_Listener::Event::eNodeErased)
        return nullptr;
    return target;
}

void GR_CenterLineExtractor::ExtractCenterLine(GR_Layer const* outlineLayer, GR_Layer const* colorLayer,
                                               GR_Layer* targetLayer, GR_LineStyle& style, GR_DrawingAccess& access,
                                               double tolerance, int mode, GR_Layer* debugLayer)
{
    fitTolerance = tolerance;
    fitMode = mode;
    if (debugLayer && outlineLayer)
        for (GR_VectorStroke* s : outlineLayer->GetStrokes())
            access.Copy(s, debugLayer);
    debugOutput = debugLayer != nullptr;
    if (!colorLayer)
        return;
    colorLayer->UpdateTopology();
    // Every region is read before the first is worked: the batches the work
    // ends split strokes wherever new lines meet them, and strokes of the
    // same path in the colour layer with them, which deletes strokes that
    // the contours of the regions still to come walk through.
    std::vector<RegionInput> inputs;
    // Takes coloured regions only; each feeds its own boundary and the outline contours directly
    // inside it. An entry with too few points stays in inputs and is skipped in the second loop.
    for (GR_Contour const* c = colorLayer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
        if (c->IsOutlineContour() || !c->GetInsideColor())
            continue;
        RegionInput& input = inputs.emplace_back();
        FeedContourPointsToCollection(colorLayer, c, input);
        for (GR_Contour const* child = c->GetFirstChild().get(); child; child = child->GetNextSibling().get())
            if (child->IsOutlineContour())
                FeedContourPointsToCollection(colorLayer, child, input);
        if (input.points.size() < 3)
            continue;
        // Merging can bring the count below 3, which is why it is tested again before hole points
        // are looked for.
        MergePoints(input);
        if (input.points.size() >= 3)
            FindHolePoints(input);
    }
    for (RegionInput const& input : inputs) {
        // Tested for each region, because OrderAndFit returns null when its layer is gone and the
        // next region then needs a new one.
        if (!targetLayer)
            targetLayer = access.CreateLayerAbove(GR_Layer::eCentreLine, static_cast<UT_Node const*>(nullptr));
        ClearGraph();
        if (input.points.size() < 3)
            continue;
        if (!Triangulate(input))
            continue;
        HairRemoval();
        // Needs the mean that HairRemoval has just set; a mean width of 8 gives a thickness of 4.
        style.SetThickness(float(0.5 * meanWidth));
        FillLayerWithStrokes(nullptr, colorLayer, targetLayer, style, access);
        if (outlineLayer && targetLayer)
            targetLayer = OrderAndFit(outlineLayer, targetLayer, access);
        // Written out region by region, since ClearGraph empties debugPaths before the next one.
        if (debugOutput)
            for (auto const& [key, path] : debugPaths) {
                GR_StrokeData data;
                data.GetPath() = path;
                GR_LineStyle hidden = style;
                hidden.SetLineType(GR_LineStyle::eColored);
                data.SetLineStyle(hidden);
                access.Insert(data, debugLayer);
            }
    }
}
