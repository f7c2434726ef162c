// The triangulations beside their peers on the same data in the same run:
// the monotone triangulation beside the GLU tessellator (non-zero winding),
// and the constrained Delaunay adapter beside GEOS's constrained Delaunay.

#include "BenchRatios.h"

#include "Platform/Triangulate/PLTR_Triangulate.h"
#include "Service/Geometry/GR_QVTriangulation.h"

#include <GL/glu.h>

#ifdef CVN_WITH_GEOS
#include <geos_c.h>
#endif

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Path = std::vector<GR_Point2d>;

// A wobbly star: a closed contour that is not convex, with n vertices.
Path Contour(int n, unsigned seed)
{
    // The seed is fixed, so the two benchmarks that ask for the same n and seed triangulate the
    // same points.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(0.7, 1.0);
    Path p;
    for (int k = 0; k < n; ++k) {
        // The angle grows steadily and the radius stays between 1000 x 0.7 x 0.8 = 560 and 1000 x
        // 1.0 x 1.2 = 1200, so the contour runs once around the origin without crossing itself,
        // however the wobble falls.
        const double a = 2 * M_PI * k / n;
        const double r = 1000.0 * wobble(rng) * (1.0 + 0.2 * std::sin(7 * a));
        p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

void BM_Monotone(benchmark::State& state, int n)
{
    const Path contour = Contour(n, 1);
    GR_QVTriangulation t;
    for (auto _ : state) {
        // The points are fed in again within the timed loop, because the GLU side also pays for
        // handing over its vertices in each pass. The triangulation object itself is reused, so
        // its input has to be cleared first.
        t.points.Clear();
        t.points.BeginPath();
        for (const GR_Point2d& p : contour) {
            GR_TriangulationPoint tp;
            tp.x = p.x;
            tp.y = p.y;
            t.points.AddPoint(tp);
        }
        t.points.EndPath();
        t.Triangulate();
        benchmark::DoNotOptimize(t.triangles.data());
    }
    // Read from the last pass. A simple contour of n vertices splits into n - 2 triangles, 998 for
    // 1000, which gives a figure to hold both sides against.
    state.counters["triangles"] = double(t.triangles.size());
}

struct GluCount
{
    // Set back to zero before each polygon; it reaches GluVertex as the polygon data pointer.
    long vertices = 0;
};

void GLAPIENTRY GluBegin(GLenum, void*) {}
void GLAPIENTRY GluEnd(void*) {}
void GLAPIENTRY GluEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY GluVertex(void*, void* data)
{
    ++static_cast<GluCount*>(data)->vertices;
}
void BM_Glu(benchmark::State& state, int n)
{
    const Path contour = Contour(n, 1);
    // GLU keeps the pointers passed to gluTessVertex until the polygon ends, so the coordinates
    // are laid out in full beforehand and the vector must not grow while the tessellator runs.
    std::vector<std::array<GLdouble, 3>> coords;
    for (const GR_Point2d& p : contour)
        coords.push_back({p.x, p.y, 0.0});
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(GluBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(GluEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(GluVertex));
    // An edge-flag callback makes the tessellator emit plain triangles.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(GluEdgeFlag));
    // With the normal given, GLU need not work out the plane of the contour for itself. No combine
    // callback is set: the contour has no crossings that would call for a new vertex, but one that
    // crosses itself would need it.
    gluTessNormal(tess, 0, 0, 1);
    GluCount count;
    for (auto _ : state) {
        count.vertices = 0;
        gluTessBeginPolygon(tess, &count);
        gluTessBeginContour(tess);
        for (auto& c : coords)
            gluTessVertex(tess, c.data(), c.data());
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        benchmark::DoNotOptimize(count.vertices);
    }
    gluDeleteTess(tess);
    // Plain triangles come as three vertices apiece, with no strips or fans, so a third of the
    // count is the number of triangles.
    state.counters["triangles"] = double(count.vertices / 3);
}

// 50,000 boundary points: an outer circle of 40,000 and 100 round holes of 100.
struct Domain
{
    // Flat x, y pairs; a vertex index i stands for points[2i] and points[2i + 1].
    std::vector<double> points;
    // Pairs of vertex indices, one pair per boundary edge.
    std::vector<int> segments;
    // One x, y pair inside each hole, from which the triangulator clears the hole out.
    std::vector<double> holes;
    // The same coordinates ring by ring for GEOS; the outer circle must come first, as rings[0] is
    // taken for the shell.
    std::vector<std::vector<std::pair<double, double>>> rings;
};

const Domain& TheDomain()
{
    // Built once, on the first call, so both libraries work on identical coordinates. The callers
    // fetch it before their timed loops.
    static const Domain d = [] {
        Domain out;
        auto ring = [&out](double cx, double cy, double r, int n, bool hole) {
            // Index of the ring's first vertex, taken before any point is added: 0 for the outer
            // circle, 40000 for the first hole, 40100 for the second.
            const int first = int(out.points.size() / 2);
            std::vector<std::pair<double, double>> pts;
            for (int k = 0; k < n; ++k) {
                const double a = 2 * M_PI * k / n * (hole ? -1 : 1);
                const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
                out.points.push_back(x);
                out.points.push_back(y);
                pts.emplace_back(x, y);
                out.segments.push_back(first + k);
                // The remainder closes the ring: in a hole of 100, k = 99 joins vertex first + 99
                // back to first.
                out.segments.push_back(first + (k + 1) % n);
            }
            if (hole) {
                out.holes.push_back(cx);
                out.holes.push_back(cy);
            }
            out.rings.push_back(std::move(pts));
        };
        // The hole centres run from -3000 to 2850. The farthest is about 4243 from the origin, so
        // with its radius of 200 it stays within 5000, and the spacing of 650 keeps neighbours
        // apart.
        ring(0, 0, 5000, 40000, false);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                ring(-3000 + 650 * i, -3000 + 650 * j, 200, 100, true);
        return out;
    }();
    return d;
}

void BM_Cdt(benchmark::State& state, const char* switches)
{
    // A copy of its own, because the input structure takes pointers to non-const data and the
    // shared domain is const.
    Domain d = TheDomain();
    triangulateio in;
    in.pointlist = d.points.data();
    in.numberofpoints = int(d.points.size() / 2);
    in.segmentlist = d.segments.data();
    in.numberofsegments = int(d.segments.size() / 2);
    in.holelist = d.holes.data();
    in.numberofholes = int(d.holes.size() / 2);
    int triangles = 0;
    for (auto _ : state) {
        triangulateio out;
        triangulate(switches, &in, &out, nullptr);
        triangles = out.numberoftriangles;
        trifree(out.pointlist);
        trifree(out.trianglelist);
        trifree(out.neighborlist);
        trifree(out.edgelist);
    }
    // All 50,000 points lie on the rings, so without added points 100 holes give 50,000 + 2 x 100
    // - 2 = 50,198 triangles.
    state.counters["triangles"] = triangles;
}

void BM_Cdt_50000_points_100_holes(benchmark::State& state)
{
    BM_Cdt(state, "zpenPIQ");
}

void BM_Cdt_50000_points_100_holes_area(benchmark::State& state)
{
    // In Triangle's notation the a switch caps the area of a triangle, so points are added inside
    // the domain. The GEOS run it is measured against has no such cap.
    BM_Cdt(state, "zpenPIQa52428");
}

#ifdef CVN_WITH_GEOS
void BM_Geos_50000_points_100_holes(benchmark::State& state)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    const Domain& d = TheDomain();
    auto makeRing = [ctx](const std::vector<std::pair<double, double>>& pts) {
        // GEOS wants the first point repeated at the end of a ring, hence one more than the
        // points; the last index wraps round to point 0.
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, unsigned(pts.size() + 1), 2);
        for (unsigned i = 0; i <= pts.size(); ++i) {
            const auto& p = pts[i % pts.size()];
            GEOSCoordSeq_setXY_r(ctx, seq, i, p.first, p.second);
        }
        return GEOSGeom_createLinearRing_r(ctx, seq);
    };
    GEOSGeometry* shell = makeRing(d.rings[0]);
    std::vector<GEOSGeometry*> holes;
    for (std::size_t i = 1; i < d.rings.size(); ++i)
        holes.push_back(makeRing(d.rings[i]));
    // The polygon takes over the shell and the holes, as each ring took over its sequence, so
    // destroying the polygon releases them all and they must not be destroyed singly.
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx, shell, holes.data(), unsigned(holes.size()));
    int triangles = 0;
    for (auto _ : state) {
        GEOSGeometry* result = GEOSConstrainedDelaunayTriangulation_r(ctx, polygon);
        triangles = result ? GEOSGetNumGeometries_r(ctx, result) : 0;
        GEOSGeom_destroy_r(ctx, result);
    }
    GEOSGeom_destroy_r(ctx, polygon);
    GEOS_finish_r(ctx);
    state.counters["triangles"] = triangles;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    for (int n : {1000, 20000}) {
        // The names built here must match those in the ratio table below, letter for letter.
        benchmark::RegisterBenchmark(("BM_Monotone_" + std::to_string(n)).c_str(), BM_Monotone, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Glu_" + std::to_string(n)).c_str(), BM_Glu, n)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_Cdt_50000_points_100_holes", BM_Cdt_50000_points_100_holes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Cdt_50000_points_100_holes_area", BM_Cdt_50000_points_100_holes_area)
        ->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_GEOS
    benchmark::RegisterBenchmark("BM_Geos_50000_points_100_holes", BM_Geos_50000_points_100_holes)
        ->Unit(benchmark::kMillisecond);
#endif
    return BenchMainWithRatios(argc, argv,
                               {{"BM_Monotone_1000", "BM_Glu_1000"},
                                {"BM_Monotone_20000", "BM_Glu_20000"},
                                {"BM_Cdt_50000_points_100_holes", "BM_Geos_50000_points_100_holes"},
                                {"BM_Cdt_50000_points_100_holes_area", "BM_Geos_50000_points_100_holes"}});
}
