/*
 * Triangulates points and segments with CGAL and hands the result back in plain malloc blocks.
 * triangulate() resets the output record, parses the switches and calls Run, which inserts the
 * points and segments, marks which faces belong to the domain, refines them if an area bound is
 * given, and copies the result out. The index stored in each vertex links CGAL's vertices to the
 * output numbering: input points get theirs on insertion, added points only after refinement.
 * Marking must come before refinement, since the mesher works from those marks. A failure inside
 * Run, by return value or exception, ends in ClearRecord, so Run itself may leave the record half
 * filled.
 */
#include "Platform/Triangulate/PLTR_Triangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;

// Index of the vertex in the output, counted from zero whatever the switches say; the base is
// added on writing. It stays -1 for a vertex that no input point made, such as the crossing of two
// segments or a point added by the mesher.
struct VertexInfo
{
    int index = -1;
};

using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K, CGAL::Delaunay_mesh_vertex_base_2<K>>;
using Fb = CGAL::Delaunay_mesh_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using Point = CDT::Point;
using FaceHandle = CDT::Face_handle;
using VertexHandle = CDT::Vertex_handle;

struct Switches
{
    bool zeroBased = false;
    bool pslg = false;
    bool edges = false;
    bool neighbours = false;
    double maxArea = 0.0; // 0: no bound
};

// Switches may come in any order, and an empty string is valid and leaves the defaults. On refusal
// 'out' may already hold some flags, so the caller must not use it.
bool ParseSwitches(const char* s, Switches& out)
{
    if (!s)
        return false;
    for (const char* c = s; *c;) {
        switch (*c) {
        case 'z': out.zeroBased = true; ++c; break;
        case 'p': out.pslg = true; ++c; break;
        case 'e': out.edges = true; ++c; break;
        case 'n': out.neighbours = true; ++c; break;
        case 'P':
        case 'N':
        case 'I':
        case 'Q': ++c; break;
        case 'a': {
            ++c;
            char* end = nullptr;
            // strtod also finds where the number ends, and scanning resumes there: "a2.9n" gives
            // 2.9 and then the switch n. It takes exponents too, so "a1e2" is 100, while "a1e" is
            // 1 followed by the switch e.
            const double a = std::strtod(c, &end);
            // A bare "a" means per-region areas, which we do not offer.
            if (end == c || !(a > 0.0) || !std::isfinite(a))
                return false;
            out.maxArea = a;
            c = end;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Bad when the area exceeds the bound; larger faces are refined first.
struct AreaCriteria
{
    using Quality = double;
    double bound = 0.0;

    struct Is_bad
    {
        double bound;
        // Quality is the bound divided by the area, so below 1 means too large: bound 2 and area 4
        // give 0.5, which is bad. An area equal to the bound gives 1 and passes.
        CGAL::Mesh_2::Face_badness operator()(Quality q) const
        {
            return q < 1.0 ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }
        CGAL::Mesh_2::Face_badness operator()(const FaceHandle& fh, Quality& q) const
        {
            const double area = std::abs(CGAL::to_double(
                CGAL::area(fh->vertex(0)->point(), fh->vertex(1)->point(), fh->vertex(2)->point())));
            // A face of zero area gets the best quality, which avoids a division by zero and keeps
            // the mesher from trying to split it.
            q = area > 0.0 ? bound / area : std::numeric_limits<double>::max();
            return (*this)(q);
        }
    };
    // The mesher obtains its face test through this call; the returned object carries its own copy
    // of the bound.
    Is_bad is_bad_object() const { return Is_bad{bound}; }
};

// Floods the faces reachable from 'start' across unconstrained edges out of
// the domain.
void FloodOut(const CDT& cdt, FaceHandle start)
{
    // Infinite faces are out from the start; the flood must still leave
    // them, or the outside of a concave boundary stays in.
    if (!start->is_in_domain() && !cdt.is_infinite(start))
        return;
    std::deque<FaceHandle> queue;
    // The domain mark doubles as the visited mark. Clearing it before the face is queued means no
    // face is queued twice and the loop ends.
    start->set_in_domain(false);
    queue.push_back(start);
    while (!queue.empty()) {
        FaceHandle f = queue.front();
        queue.pop_front();
        for (int i = 0; i < 3; ++i) {
            FaceHandle n = f->neighbor(i);
            // Edge (f, i) is the one opposite vertex i, the same edge that neighbor(i) shares, so
            // the constraint tested is the one being crossed.
            if (n->is_in_domain() && !cdt.is_constrained(CDT::Edge(f, i))) {
                n->set_in_domain(false);
                queue.push_back(n);
            }
        }
    }
}

// Without segments the domain is the whole convex hull. With them, the outside is flooded away
// first, then the region around each hole point.
void MarkDomain(const CDT& cdt, const std::vector<Point>& holes, bool pslg)
{
    // Sets the mark on all faces before any flood, since FloodOut reads it to tell which faces are
    // still to be visited.
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->set_in_domain(!cdt.is_infinite(f));
    if (!pslg)
        return;
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        if (cdt.is_infinite(f))
            FloodOut(cdt, f);
    for (const Point& h : holes) {
        CDT::Locate_type lt;
        int li = 0;
        FaceHandle f = cdt.locate(h, lt, li);
        // A hole point outside the hull lands in an infinite face and is ignored. One in a region
        // already cleared makes FloodOut return at once.
        if (f != FaceHandle() && !cdt.is_infinite(f))
            FloodOut(cdt, f);
    }
}

template<typename T>
T* Take(std::size_t count)
{
    // malloc(0) may return null, so an empty block still gets room for one element. Null from here
    // therefore means that memory ran out, which is how Run reads it.
    return static_cast<T*>(std::malloc(count ? count * sizeof(T) : sizeof(T)));
}

// Frees the four kinds of block that Run allocates. The segment and hole lists are left alone,
// because Run never sets them in the output.
void ClearRecord(triangulateio& r)
{
    std::free(r.pointlist);
    std::free(r.trianglelist);
    std::free(r.neighborlist);
    std::free(r.edgelist);
    r.pointlist = nullptr;
    r.numberofpoints = 0;
    r.trianglelist = nullptr;
    r.numberoftriangles = 0;
    r.numberofcorners = 0;
    r.neighborlist = nullptr;
    r.edgelist = nullptr;
    r.numberofedges = 0;
}

bool Run(const Switches& sw, const triangulateio& in, triangulateio& out)
{
    const int base = sw.zeroBased ? 0 : 1;
    const int n = in.numberofpoints;
    // These checks come before the vectors are sized: a negative count cast to size_t would become
    // a huge one.
    if (n < 0 || (n > 0 && !in.pointlist) || in.numberofsegments < 0 || in.numberofholes < 0)
        return false;
    if (in.numberofsegments > 0 && !in.segmentlist)
        return false;
    if (in.numberofholes > 0 && !in.holelist)
        return false;

    CDT cdt;
    // Maps each input index to its vertex; duplicate points share one handle.
    std::vector<VertexHandle> handles(static_cast<std::size_t>(n));
    std::vector<Point> inputPoints(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = in.pointlist[2 * i], y = in.pointlist[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        inputPoints[std::size_t(i)] = Point(x, y);
    }
    // Points along a boundary, inserted in their order, make every new
    // point flip a long fan of edges; in spatial order, each starting its
    // search at the last, the insertion costs n log n.
    std::vector<std::size_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), std::size_t(0));
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<K, CGAL::Pointer_property_map<Point>::type>;
    // Only the indices are sorted. inputPoints keeps the caller's order, which the segments and
    // the output rely on.
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(inputPoints)));
    FaceHandle hint;
    for (std::size_t i : order) {
        VertexHandle v = cdt.insert(inputPoints[i], hint);
        // A duplicate point goes to the lowest index that names it.
        if (v->info().index < 0 || int(i) < v->info().index)
            v->info().index = int(i);
        handles[i] = v;
        hint = v->face();
    }
    if (sw.pslg) {
        for (int s = 0; s < in.numberofsegments; ++s) {
            // Subtracting the base turns both conventions into zero-based indices, so a one-based
            // 0 becomes -1 and is refused below.
            const int a = in.segmentlist[2 * s] - base, b = in.segmentlist[2 * s + 1] - base;
            if (a < 0 || b < 0 || a >= n || b >= n)
                return false;
            // A segment whose ends coincide has no length and constrains nothing, so it is skipped
            // rather than refused.
            if (handles[std::size_t(a)] != handles[std::size_t(b)])
                cdt.insert_constraint(handles[std::size_t(a)], handles[std::size_t(b)]);
        }
    }
    std::vector<Point> holes;
    if (sw.pslg)
        for (int h = 0; h < in.numberofholes; ++h)
            holes.emplace_back(in.holelist[2 * h], in.holelist[2 * h + 1]);

    // The dimension is 2 only with three points that are not in line. With fewer, or all in line,
    // there are no faces, and the run still succeeds with the points and zero triangles.
    if (cdt.dimension() == 2) {
        MarkDomain(cdt, holes, sw.pslg);
        if (sw.maxArea > 0.0) {
            AreaCriteria criteria;
            criteria.bound = sw.maxArea;
            CGAL::Delaunay_mesher_2<CDT, AreaCriteria> mesher(cdt, criteria);
            // True tells the mesher that the faces already carry their domain marks; otherwise it
            // would mark the whole hull and fill the holes again.
            mesher.init(true);
            // The mesher ends on any input, but a cap keeps a pathological
            // one (near-coincident constraints) from running for minutes.
            double domainArea = 0.0;
            for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
                if (f->is_in_domain())
                    domainArea += std::abs(CGAL::area(f->vertex(0)->point(), f->vertex(1)->point(),
                                                      f->vertex(2)->point()));
            // For a square of area 100 with 4 vertices and a bound of 2 the cap is 800 + 256 +
            // 1024 = 2080 steps. If it is reached, the mesh so far is returned and some triangles
            // may still exceed the bound.
            const double cap = 16.0 * domainArea / sw.maxArea + 64.0 * double(cdt.number_of_vertices()) + 1024.0;
            for (double steps = 0.0; !mesher.is_refinement_done() && steps < cap; steps += 1.0)
                mesher.step_by_step_refine_mesh();
        }
    }

    // Points: the input as given, then the added vertices in iteration order.
    int count = n;
    // Runs after refinement, when no more vertices can appear. With four input points, the first
    // added vertex gets index 4.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (v->info().index < 0)
            v->info().index = count++;
    std::vector<double> points(2 * std::size_t(count));
    // Taken from inputPoints, not from the vertices, because a duplicate has no vertex carrying
    // its index and its slot would stay zero.
    for (int i = 0; i < n; ++i) {
        points[2 * std::size_t(i)] = inputPoints[std::size_t(i)].x();
        points[2 * std::size_t(i) + 1] = inputPoints[std::size_t(i)].y();
    }
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        const int i = v->info().index;
        if (i >= n) {
            points[2 * std::size_t(i)] = v->point().x();
            points[2 * std::size_t(i) + 1] = v->point().y();
        }
    }

    // Holds domain faces only, so a failed lookup of a neighbour means the border: a hole, the
    // outside or an infinite face.
    std::map<FaceHandle, int> faceIndex;
    std::vector<FaceHandle> faces;
    if (cdt.dimension() == 2)
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            if (f->is_in_domain()) {
                faceIndex.emplace(f, int(faces.size()));
                faces.push_back(f);
            }

    out.numberofpoints = count;
    out.pointlist = Take<double>(points.size());
    out.numberofcorners = 3;
    out.numberoftriangles = int(faces.size());
    out.trianglelist = Take<int>(3 * faces.size());
    if (sw.neighbours)
        out.neighborlist = Take<int>(3 * faces.size());
    // Blocks already taken are not freed here; the caller's ClearRecord does that.
    if (!out.pointlist || !out.trianglelist || (sw.neighbours && !out.neighborlist))
        return false;
    if (!points.empty())
        std::memcpy(out.pointlist, points.data(), points.size() * sizeof(double));
    std::vector<int> edges;
    for (std::size_t t = 0; t < faces.size(); ++t) {
        FaceHandle f = faces[t];
        for (int i = 0; i < 3; ++i) {
            // CGAL keeps the vertices of a face counter-clockwise, so copying them in order gives
            // the promised orientation.
            out.trianglelist[3 * t + std::size_t(i)] = f->vertex(i)->info().index + base;
            FaceHandle nb = f->neighbor(i);
            auto it = faceIndex.find(nb);
            if (sw.neighbours)
                out.neighborlist[3 * t + std::size_t(i)] = it == faceIndex.end() ? -1 : it->second + base;
            // Each edge once: from the face of lower index, or from the only face.
            if (sw.edges && (it == faceIndex.end() || it->second > int(t))) {
                // The edge opposite corner i joins the other two, for i = 0 corners 1 and 2. One
                // shared by faces 2 and 5 is written at t = 2, since 5 > 2, and skipped at t = 5.
                edges.push_back(f->vertex(CDT::ccw(i))->info().index + base);
                edges.push_back(f->vertex(CDT::cw(i))->info().index + base);
            }
        }
    }
    if (sw.edges) {
        out.numberofedges = int(edges.size() / 2);
        out.edgelist = Take<int>(edges.size());
        if (!out.edgelist)
            return false;
        if (!edges.empty())
            std::memcpy(out.edgelist, edges.data(), edges.size() * sizeof(int));
    }
    return true;
}

} // namespace

// The two records must be distinct, because the output is reset before the input is read.
bool triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout)
{
    if (!in || !out || vorout)
        return false;
    // Whatever the output record held is not ours to free.
    *out = triangulateio();
    Switches sw;
    if (!ParseSwitches(switches, sw))
        return false;
    try {
        if (Run(sw, *in, *out))
            return true;
    } catch (const std::exception&) {
        // CGAL reports a failed precondition or assertion by exception.
    }
    // Reached both when Run returns false and when it throws, also for lack of memory in a vector,
    // so no partly filled block gets out.
    ClearRecord(*out);
    return false;
}

// Matches the malloc in Take; a null block is accepted.
void trifree(void* block)
{
    std::free(block);
}
