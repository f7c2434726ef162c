// The drawing model beside its peers, on the same data in the same run:
// - rebuilding the topology (contours, components and their nesting) of a
//   layer of 5,000 and 20,000 random crossing strokes, split at their
//   crossings as the drawing access does before the topology runs, beside
//   CGAL's Arrangement_2 built from the same pieces;
// - 10^5 box queries on the geometric hash table holding 5,000 and 20,000
//   strokes, beside Boost.Geometry's R-tree over the same strokes' boxes;
// - storing a changed stroke into a layer of 10,000 strokes, repaired
//   incrementally, beside a full rebuild of the same layer.
// The strokes come from fixed seeds, so runs repeat. The ratios are printed
// after the table (of the medians when repeated).
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_GeometricHashTable.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_PEERS
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Sweep_line_2_algorithms.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Segment
{
    // The layers and the peers are both built from these endpoints, so they work on the same
    // coordinates.
    GR_Point2d a, b;
};

// Crossing strokes at a density where each crosses about two others: the
// side grows with the count, the stroke length stays.
constexpr double kStrokeLength = 250.0;

double SideFor(int n)
{
    // A stroke of length L among n others in an area A crosses about 2nL²/(πA) of them, which is 2
    // for A = nL²/π. The side is about 9,974 for 5,000 strokes and twice that for 20,000.
    return std::sqrt(n * kStrokeLength * kStrokeLength / M_PI);
}

std::vector<Segment> RandomStrokes(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    const double side = SideFor(n);
    std::uniform_real_distribution<double> at(0.0, side), angle(0.0, 2.0 * M_PI);
    std::vector<Segment> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        // Only the starts are confined to the square; an end may lie up to one stroke length
        // outside it, at negative coordinates too.
        const GR_Point2d a(at(rng), at(rng));
        const double t = angle(rng);
        out.push_back({a, GR_Point2d(a.x + kStrokeLength * std::cos(t), a.y + kStrokeLength * std::sin(t))});
    }
    return out;
}

// Splits the strokes at their crossings (found through a grid of cells of
// the stroke length); both pieces at a crossing share one snapped point.
std::vector<Segment> SplitAtCrossings(const std::vector<Segment>& strokes)
{
    // With cells as long as a stroke, a stroke spans at most two cells in each direction, so it is
    // listed in four at most.
    const double cell = kStrokeLength;
    std::map<std::pair<int, int>, std::vector<int>> grid;
    auto cellOf = [&](const GR_Point2d& p) {
        // Floor rather than a plain cast, because coordinates can be negative: -10 belongs to cell
        // -1, while truncation would put it in cell 0 along with +10.
        return std::make_pair(int(std::floor(p.x / cell)), int(std::floor(p.y / cell)));
    };
    for (int i = 0; i < int(strokes.size()); ++i) {
        const auto c0 = cellOf(strokes[i].a), c1 = cellOf(strokes[i].b);
        // Lists the stroke in each cell its bounding box touches, even those it doesn't pass
        // through. Two crossing strokes are therefore both listed in the cell that holds their
        // crossing.
        for (int x = std::min(c0.first, c1.first); x <= std::max(c0.first, c1.first); ++x)
            for (int y = std::min(c0.second, c1.second); y <= std::max(c0.second, c1.second); ++y)
                grid[{x, y}].push_back(i);
    }
    // For each stroke, its cuts as the position along the stroke (0 at a, 1 at b) and the snapped
    // point.
    std::vector<std::vector<std::pair<double, GR_Point2d>>> cuts(strokes.size());
    for (const auto& [key, members] : grid)
        for (std::size_t p = 0; p < members.size(); ++p)
            for (std::size_t q = p + 1; q < members.size(); ++q) {
                const Segment& s = strokes[std::size_t(members[p])];
                const Segment& r = strokes[std::size_t(members[q])];
                const GR_Vector2d d1 = s.b - s.a, d2 = r.b - r.a, w = r.a - s.a;
                // Zero for parallel strokes, which are skipped; strokes lying on top of each other
                // along one line thus get no cut.
                const double denom = d1.Cross(d2);
                if (denom == 0.0)
                    continue;
                // Solves s.a + d1 * t = r.a + d2 * u by taking cross products. For (0,0)-(10,0)
                // and (5,-5)-(5,5), denom is 100 and both t and u come out as 0.5, the point (5,
                // 0).
                const double t = w.Cross(d2) / denom, u = w.Cross(d1) / denom;
                // The bounds are strict, so strokes that merely touch at an end are not cut.
                if (!(t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0))
                    continue;
                const GR_Point2d hit = s.a + d1 * t;
                // Strokes are listed in index order in every cell, so a pair is computed in the
                // same order wherever it meets and gives the identical point. Just one cell can
                // match it, and the pair is not cut twice. The test has to use the point before
                // snapping, as snapping could move it across a cell border.
                if (cellOf(hit) != key)
                    continue; // counted in the cell that holds the crossing
                const GR_Point2d snapped = hit.Snapped();
                cuts[std::size_t(members[p])].emplace_back(t, snapped);
                cuts[std::size_t(members[q])].emplace_back(u, snapped);
            }
    std::vector<Segment> pieces;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        auto& c = cuts[i];
        // Cuts arrive in the order of the grid cells; the pieces can be chained from a to b only
        // once the cuts are sorted along the stroke.
        std::sort(c.begin(), c.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        GR_Point2d from = strokes[i].a.Snapped();
        for (const auto& [t, p] : c) {
            // Two cuts can snap to the same point, or a cut to the start; the piece between them
            // would have no length and is left out.
            if (p != from)
                pieces.push_back({from, p});
            from = p;
        }
        // The ends are snapped like the cuts, so all pieces have snapped coordinates. A stroke
        // with two distinct inner cuts gives three pieces.
        const GR_Point2d end = strokes[i].b.Snapped();
        if (end != from)
            pieces.push_back({from, end});
    }
    return pieces;
}

GR_StrokeData Data(const Segment& s)
{
    // No line style or colour is set, as the topology and the queries are measured on bare
    // geometry.
    GR_StrokeData data;
    data.Append(GR_Segment2d(s.a, s.b));
    return data;
}

// One drawing holding one layer of the pieces.
struct LayerOf
{
    // Must come before the layer, whose constructor takes its address.
    GR_VectorDrawingObj drawing;
    GR_Layer* layer;
    explicit LayerOf(const std::vector<Segment>& pieces)
    {
        layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(0);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
        // The strokes are inserted as they are, without splitting, so the caller passes pieces
        // that are already cut at their crossings. The topology isn't built here; callers do that
        // with UpdateTopology.
        for (const Segment& s : pieces) {
            GR_StrokeData data = Data(s);
            layer->Insert(data);
        }
    }
};

const std::vector<Segment>& Pieces(int n)
{
    // Filled on the first request for a count, so the later benchmarks get the very same pieces
    // and the splitting isn't repeated. Map entries stay in place when others are added, which
    // keeps the returned references valid.
    static std::map<int, std::vector<Segment>> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, SplitAtCrossings(RandomStrokes(n, 1234u + unsigned(n)))).first;
    return it->second;
}

void BM_LayerTopologyRebuild(benchmark::State& state)
{
    LayerOf built(Pieces(int(state.range(0))));
    for (auto _ : state) {
        // Freeing the contours makes UpdateTopology start from nothing; otherwise it would find
        // the finished topology of the previous iteration.
        built.layer->FreeContours();
        built.layer->UpdateTopology();
    }
    std::size_t components = 0;
    // Walks the contour tree parents first. Each component contributes one outline contour, and
    // the remaining contours are counted as regions, which gives figures to set beside those of
    // BM_CGAL_Arrangement. The walk is outside the timed loop.
    for (GR_Contour* c = built.layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        components += c->IsOutlineContour() ? 1 : 0;
    state.counters["strokes"] = double(built.layer->GetStrokeCount());
    state.counters["regions"] = double(built.layer->GetContourCount() - components);
    state.counters["components"] = double(components);
}

void BM_LayerFromStrokes(benchmark::State& state)
{
    const std::vector<Segment>& pieces = Pieces(int(state.range(0)));
    for (auto _ : state) {
        // Built and destroyed inside the loop, so the time covers inserting the strokes and
        // tearing the drawing down as well as the topology.
        LayerOf built(pieces);
        built.layer->UpdateTopology();
        benchmark::DoNotOptimize(built.layer->GetContourCount());
    }
    state.counters["strokes"] = double(pieces.size());
}

// 10^5 query boxes about a stroke long, over the strokes' area.
std::vector<GR_Box2d> QueryBoxes(int n)
{
    // A fixed seed, so the hash table and the R-tree get the same boxes for the same n.
    std::mt19937 rng(99);
    const double side = SideFor(n);
    // Box sides range from 50 to 250 whatever n is. As the density of strokes is constant too, a
    // query finds about as many strokes among 20,000 as among 5,000.
    std::uniform_real_distribution<double> at(0.0, side), size(0.2 * kStrokeLength, kStrokeLength);
    std::vector<GR_Box2d> boxes;
    for (int i = 0; i < 100000; ++i) {
        const GR_Point2d lo(at(rng), at(rng));
        boxes.emplace_back(lo, GR_Point2d(lo.x + size(rng), lo.y + size(rng)));
    }
    return boxes;
}

// The unsplit random strokes of the box-query runs, kept outside any layer.
struct QueryStrokes
{
    // Entry i of segments belongs to entry i of owned, and RTreeBoxQueries relies on this pairing.
    std::vector<Segment> segments;
    GR_VectorDrawingObj drawing;
    GR_Layer layer{&drawing};
    // Declared after the layer, so the strokes are destroyed before the layer they point to.
    std::vector<std::unique_ptr<GR_VectorStroke>> owned;
    GR_Box2d box;
    explicit QueryStrokes(int n)
        : segments(RandomStrokes(n, 77u + unsigned(n)))
    {
        for (const Segment& s : segments) {
            owned.push_back(std::make_unique<GR_VectorStroke>(Data(s), &layer));
            // Grows to enclose the strokes; the hash table is laid out over this box.
            box.Add(owned.back()->GetPath().GetControlBox());
        }
    }
};

void BM_HashBoxQueries(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QueryStrokes strokes(n);
    // As the drawing access sizes it: the drawing's box, 128 cells of 64.
    GR_GeometricHashTable table(strokes.box, 128, 64);
    // The table is given raw pointers; the strokes stay owned by QueryStrokes, which is declared
    // earlier and so outlives the table.
    for (const auto& s : strokes.owned)
        table.Insert(s.get());
    const std::vector<GR_Box2d> boxes = QueryBoxes(n);
    std::size_t found = 0;
    GR_StrokeSet out;
    for (auto _ : state) {
        found = 0;
        for (const GR_Box2d& q : boxes) {
            // Emptied before each query so that its size counts the results of that query alone.
            // Reusing one set also spares creating a new one per query.
            out.clear();
            table.RangeQuery(q, out);
            found += out.size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// A layer of 10,000 strokes: 2,500 squares of four edges each. The changed
// stroke is one edge of a middle square, bent and straightened in turn.
struct Squares
{
    std::vector<Segment> edges;
    Segment changed;
    Squares()
    {
        for (int gx = 0; gx < 50; ++gx)
            for (int gy = 0; gy < 50; ++gy) {
                // Squares of 60 on a pitch of 100 leave gaps of 40, so no two squares touch and
                // each is a component of its own.
                const double x = gx * 100.0, y = gy * 100.0;
                const GR_Point2d c[4] = {{x, y}, {x + 60, y}, {x + 60, y + 60}, {x, y + 60}};
                for (int k = 0; k < 4; ++k)
                    edges.push_back({c[k], c[(k + 1) % 4]});
            }
        // Squares are stored by gx, then gy, with four edges each. Index 5,100 is the first edge
        // of square (25, 25), from (2500, 2500) to (2560, 2500).
        changed = edges[4 * (25 * 50 + 25)];
    }
};

GR_StrokeData Bent(const Segment& s)
{
    GR_StrokeData data;
    // The middle moves 10 outward, to (2530, 2490) for the changed edge. The square below ends at
    // y = 2460, so the bent stroke crosses nothing, and with its ends unmoved the square stays
    // closed.
    const GR_Point2d mid((s.a.x + s.b.x) * 0.5, (s.a.y + s.b.y) * 0.5 - 10);
    data.Append(GR_Segment2d(s.a, mid));
    data.Append(GR_Segment2d(mid, s.b));
    return data;
}

// Both variants make the same change and differ in a single call, so their ratio shows what the
// incremental repair saves.
template <bool Full>
void ChangeStroke(benchmark::State& state)
{
    const Squares squares;
    LayerOf built(squares.edges);
    built.layer->UpdateTopology();
    GR_VectorStroke* current = nullptr;
    // Finds the layer's own object for the edge. Neighbouring edges share one end with it, but no
    // other has both ends in this order. The loop below depends on this match.
    for (GR_VectorStroke* s : built.layer->GetStrokes())
        if (s->GetPath().GetPoint(0) == squares.changed.a && s->GetPath().GetPoint(1) == squares.changed.b)
            current = s;
    bool bent = false;
    for (auto _ : state) {
        // Erase takes the stroke out of the layer but leaves the object to the caller, so it is
        // deleted here, after the layer has let go of it.
        built.layer->Erase(current);
        delete current;
        // The first iteration bends the stroke and the next straightens it, so each one brings a
        // real change of geometry.
        bent = !bent;
        GR_StrokeData data = bent ? Bent(squares.changed) : Data(squares.changed);
        built.layer->Insert(data);
        // The stroke just inserted is the last in the list; its pointer is needed for the Erase of
        // the next iteration.
        current = built.layer->GetStrokes().Back();
        // Dropping the contours first turns the update below into a full rebuild.
        if (Full)
            built.layer->FreeContours();
        built.layer->UpdateTopology();
    }
    state.counters["strokes"] = double(built.layer->GetStrokeCount());
    state.counters["contours"] = double(built.layer->GetContourCount());
}

void BM_ChangedStrokeIncremental(benchmark::State& state)
{
    ChangeStroke<false>(state);
}

void BM_ChangedStrokeFullRebuild(benchmark::State& state)
{
    ChangeStroke<true>(state);
}

#ifdef CVN_WITH_PEERS
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactTraits = CGAL::Arr_segment_traits_2<ExactKernel>;

// Whether snapping made two pieces cross (checked exactly, once).
bool PiecesCross(const std::vector<Segment>& pieces)
{
    // Snapping moves ends a little, so two pieces that were apart may come to cross. Shared end
    // points don't count as a crossing.
    std::vector<ExactTraits::Curve_2> exact;
    for (const Segment& s : pieces)
        exact.emplace_back(ExactKernel::Point_2(s.a.x, s.a.y), ExactKernel::Point_2(s.b.x, s.b.y));
    return CGAL::do_curves_intersect(exact.begin(), exact.end());
}

void BM_CGAL_Arrangement(benchmark::State& state)
{
    std::vector<Traits::X_monotone_curve_2> curves;
    for (const Segment& s : Pieces(int(state.range(0))))
        curves.emplace_back(Kernel::Point_2(s.a.x, s.a.y), Kernel::Point_2(s.b.x, s.b.y));
    // Checked before the loop, so the exact arithmetic costs no measured time.
    const bool crossing = PiecesCross(Pieces(int(state.range(0))));
    std::size_t faces = 0;
    double components = 0;
    for (auto _ : state) {
        Arrangement arrangement;
        // The insertion for non-intersecting curves skips the search for crossings but requires
        // that no two curves meet in their interiors. If snapping broke that, the general
        // insertion has to be used.
        if (crossing)
            CGAL::insert(arrangement, curves.begin(), curves.end());
        else
            CGAL::insert_non_intersecting_curves(arrangement, curves.begin(), curves.end());
        // The count includes the unbounded face. A single square has 4 vertices, 4 edges and 2
        // faces, which gives 4 - 4 + 2 - 1 = 1 component and 2 - 1 = 1 region.
        faces = arrangement.number_of_faces();
        benchmark::DoNotOptimize(faces);
        // Euler: vertices - edges + faces = 1 + components.
        components =
            double(arrangement.number_of_vertices()) - double(arrangement.number_of_edges()) + double(faces) - 1;
    }
    state.counters["strokes"] = double(curves.size());
    state.counters["regions"] = double(faces - 1); // the bounded faces
    state.counters["components"] = components;
    state.counters["general_insert"] = crossing ? 1 : 0;
}

namespace bg = boost::geometry;
using BgPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BgBox = bg::model::box<BgPoint>;
using Entry = std::pair<BgBox, GR_VectorStroke*>;

// The R-tree over the same strokes' boxes. With toSet, its results go into
// the drawing model's stroke set, as the hash's do.
template <bool ToSet>
void RTreeBoxQueries(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QueryStrokes strokes(n);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < strokes.segments.size(); ++i) {
        const Segment& s = strokes.segments[i];
        // Strokes run in any direction, so the lower and upper corners have to be picked by
        // coordinate.
        entries.emplace_back(BgBox(BgPoint(std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)),
                                   BgPoint(std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y))),
                             strokes.owned[i].get());
    }
    // Given the entries as a range, the tree is packed in one go instead of by single insertions.
    // This is not timed, just as filling the hash table isn't.
    const bg::index::rtree<Entry, bg::index::quadratic<16>> tree(entries.begin(), entries.end());
    const std::vector<GR_Box2d> boxes = QueryBoxes(n);
    std::size_t found = 0;
    std::vector<Entry> out;
    GR_StrokeSet set;
    for (auto _ : state) {
        found = 0;
        for (const GR_Box2d& q : boxes) {
            // Boxes that only touch count as intersecting too.
            const auto box = bg::index::intersects(BgBox(BgPoint(q.m_min.x, q.m_min.y), BgPoint(q.m_max.x, q.m_max.y)));
            if (ToSet) {
                set.clear();
                // Each hit goes straight into the set, without a list in between, so the added
                // time is that of the set itself.
                tree.query(box, boost::make_function_output_iterator([&](const Entry& e) { set.insert(e.second); }));
                found += set.size();
            } else {
                out.clear();
                tree.query(box, std::back_inserter(out));
                found += out.size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_RTreeBoxQueries(benchmark::State& state)
{
    RTreeBoxQueries<false>(state);
}

void BM_RTreeBoxQueriesToSet(benchmark::State& state)
{
    RTreeBoxQueries<true>(state);
}
#endif

// Keeps each run's time and prints the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median when repeated, else the one run.
        for (const Run& run : runs) {
            // Without the check, a single run reported after the median would overwrite it. If
            // there is no median, the last run of a name is the one kept.
            if (run.run_type == Run::RT_Iteration && !m_medians.count(run.run_name.str()))
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // run_name leaves out the suffix of the aggregate, so the median is stored under
                // the same key as the single runs.
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
                m_medians.insert(run.run_name.str());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char* what, const std::string& a, const std::string& b) const
    {
        auto x = m_times.find(a), y = m_times.find(b);
        // Times are in the unit each benchmark was registered with, so a ratio holds because both
        // sides use milliseconds. If either run is missing, nothing is printed.
        if (x != m_times.end() && y != m_times.end() && y->second > 0)
            std::printf("%-58s %8.2f\n", what, x->second / y->second);
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    for (int n : {5000, 20000}) {
        benchmark::RegisterBenchmark("BM_LayerTopologyRebuild", BM_LayerTopologyRebuild)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LayerFromStrokes", BM_LayerFromStrokes)->Arg(n)->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_PEERS
        benchmark::RegisterBenchmark("BM_CGAL_Arrangement", BM_CGAL_Arrangement)->Arg(n)->Unit(benchmark::kMillisecond);
#endif
    }
    for (int n : {5000, 20000}) {
        benchmark::RegisterBenchmark("BM_HashBoxQueries", BM_HashBoxQueries)->Arg(n)->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_PEERS
        benchmark::RegisterBenchmark("BM_RTreeBoxQueries", BM_RTreeBoxQueries)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RTreeBoxQueriesToSet", BM_RTreeBoxQueriesToSet)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::RegisterBenchmark("BM_ChangedStrokeIncremental", BM_ChangedStrokeIncremental)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ChangedStrokeFullRebuild", BM_ChangedStrokeFullRebuild)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time of the first over time of the second)\n");
    for (const char* n : {"5000", "20000"}) {
        const std::string s(n);
        // These benchmarks have no fixed iteration count, so their names end with the argument, as
        // in BM_HashBoxQueries/5000.
        reporter.PrintRatio(("topology rebuild / CGAL arrangement, " + s).c_str(), "BM_LayerTopologyRebuild/" + s,
                            "BM_CGAL_Arrangement/" + s);
        reporter.PrintRatio(("layer from strokes / CGAL arrangement, " + s).c_str(), "BM_LayerFromStrokes/" + s,
                            "BM_CGAL_Arrangement/" + s);
        reporter.PrintRatio(("hash box queries / R-tree box queries, " + s).c_str(), "BM_HashBoxQueries/" + s,
                            "BM_RTreeBoxQueries/" + s);
        reporter.PrintRatio(("hash box queries / R-tree into a stroke set, " + s).c_str(), "BM_HashBoxQueries/" + s,
                            "BM_RTreeBoxQueriesToSet/" + s);
    }
    for (const char* name : {"BM_LayerTopologyRebuild", "BM_LayerFromStrokes", "BM_CGAL_Arrangement",
                             "BM_HashBoxQueries", "BM_RTreeBoxQueries", "BM_RTreeBoxQueriesToSet"}) {
        const std::string s(name);
        // Shows how the cost grows with four times the strokes. For the topology benchmarks a
        // ratio near 4 means linear growth; for the box queries, whose number and results per
        // query stay about the same, near 1 means the size hardly matters.
        reporter.PrintRatio((s + ": 20,000 / 5,000").c_str(), s + "/20000", s + "/5000");
    }
    // Registered without an argument, so the names carry no suffix.
    reporter.PrintRatio("changed stroke: incremental / full rebuild", "BM_ChangedStrokeIncremental",
                        "BM_ChangedStrokeFullRebuild");
    benchmark::Shutdown();
    return 0;
}
