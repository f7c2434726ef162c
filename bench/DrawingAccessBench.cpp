// The drawing access beside its peers, on the same data in the same run:
// - one new stroke crossing about 100 of 5,000, 10,000 and 20,000 strokes
//   of a layer, closed as one batch, beside intersecting the new path with
//   every path of the layer by brute force (the work the hash table saves)
//   and beside a full topology rebuild of the layer;
// - the self-merge of an imported drawing of 20,000 strokes, beside CGAL's
//   Arrangement_2 of the same strokes (the planar map alone);
// - GR_Merge of 500 and 2,000 small layers, beside computing the layers'
//   boxes alone.
// Fixed seeds, so runs repeat. Ratios (time over time) follow the table.
#include "Service/Drawing/CGraphicOps.h"
#include "bench/BenchTimes.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/Merge/GR_Merge.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <benchmark/benchmark.h>

#ifdef CVN_WITH_PEERS
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#endif

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

GR_StrokeData Segment(GR_Point2d a, GR_Point2d b)
{
    GR_StrokeData d;
    d.Append(GR_Segment2d(a, b));
    // Every stroke gets the same style, so strokes made here differ in geometry alone.
    d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.0f, true));
    return d;
}

// n short horizontal strokes in rows 10 apart, none crossing: a vertical
// line crosses one stroke per row, 100 rows.
std::vector<GR_StrokeData> Rows(int n)
{
    const int rows = 100;
    // Integer division: n should be a multiple of 100, or fewer than n strokes come out. 5,000
    // gives 50 per row, each 8 long on a pitch of 10, so neighbours in a row stay 2 apart.
    const int perRow = n / rows;
    std::vector<GR_StrokeData> out;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < perRow; ++k)
            out.push_back(Segment({k * 10.0, r * 10.0}, {k * 10.0 + 8.0, r * 10.0 + 0.5}));
    return out;
}

// Random crossing strokes (each crossing about two others).
std::vector<GR_StrokeData> Random(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    // A stroke of length L among n others in an area A crosses about 2nL²/(πA) of them; choosing A
    // = nL²/π makes that 2 whatever n is. For 20,000 strokes the side is about 19,947.
    const double side = std::sqrt(n * 250.0 * 250.0 / M_PI);
    std::uniform_real_distribution<double> pos(0.0, side), angle(0.0, 2 * M_PI);
    std::vector<GR_StrokeData> out;
    for (int i = 0; i < n; ++i) {
        // Both ends are rounded to whole coordinates, so a stroke is only roughly 250 long. Ends
        // may fall outside the square that holds the starts.
        const GR_Point2d a(std::round(pos(rng)), std::round(pos(rng)));
        const double t = angle(rng);
        out.push_back(Segment(a, GR_Point2d(std::round(a.x + 250 * std::cos(t)), std::round(a.y + 250 * std::sin(t)))));
    }
    return out;
}

// Puts the strokes into one layer directly (no splitting): the layer as an
// importer leaves it.
GR_Layer* RawLayer(GR_VectorDrawingObj& drawing, std::vector<GR_StrokeData> const& strokes)
{
    auto* layer = new GR_Layer(&drawing);
    UT_NodePosition at;
    at.Append(0);
    // The new layer goes behind the children the root already has. A drawing without a root yet
    // gets its first layer at index 0.
    at.Append(drawing.GetRootnode() ? drawing.GetRootnode()->CountImmediateChildren() : 0);
    drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
    // Inserts a copy of each stroke, since the input is const and BM_SelfMerge passes the same
    // vector again in every iteration.
    for (GR_StrokeData s : strokes)
        layer->Insert(s);
    return layer;
}

struct CrossingSetup
{
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    // Declared after ops and drawing, so it is destroyed before the two objects it was given
    // pointers to.
    GR_DrawingAccess access{&ops};
    GR_Layer* layer = nullptr;
    explicit CrossingSetup(int n)
    {
        // The strokes go in before the drawing becomes current, and the topology is built before
        // the matrix is loaded. All this happens in the constructor, so it stays out of the timed
        // loops.
        layer = RawLayer(drawing, Rows(n));
        access.SetCurrentDrawing(&drawing);
        layer->UpdateTopology();
        access.LoadMatrix();
    }
};

GR_StrokeData Crossing(int i, int n)
{
    // Starts at the middle of a stroke (4 of 8) in column i % (n / 100), and the drift of 0.5 over
    // its height keeps it on that column. For n = 5,000, i = 19 gives x = 194.019; i = 50 returns
    // to column 0, where the small term moves it to 4.05 so that it doesn't repeat the first line.
    const double x = 4.0 + 10.0 * (i % (n / 100)) + 0.001 * i;
    // From -5 to 995 the line passes the rows at 0 to 990, 100 in all, and ends clear of the first
    // and the last.
    return Segment({x, -5.0}, {x + 0.5, 995.0});
}

void BM_CrossingStrokeBatch(benchmark::State& state)
{
    const int n = int(state.range(0));
    CrossingSetup s(n);
    int i = 0;
    for (auto _ : state) {
        s.access.BeginOperations(1);
        // The layer is not restored between iterations, so each batch works on a layer that holds
        // the earlier crossing strokes too. That is why main fixes the number of iterations.
        s.access.Insert(Crossing(i++, n), s.layer);
        s.access.EndOperations(true);
    }
    state.counters["strokes"] = double(s.layer->GetStrokeCount());
}

void BM_CrossingBruteForce(benchmark::State& state)
{
    const int n = int(state.range(0));
    CrossingSetup s(n);
    // The probe is never inserted, so the layer stays the same and the benchmark library may
    // choose any iteration count.
    const GR_StrokeData probe = Crossing(0, n);
    std::size_t hits = 0;
    std::vector<GR_Segment2d::Intersection> out;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports the crossings of one pass and not their sum
        // over the iterations.
        hits = 0;
        for (GR_VectorStroke* stroke : s.layer->GetStrokes()) {
            out.clear();
            hits += std::size_t(probe.GetIntersections(stroke->GetPath(), false, out));
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["crossings"] = double(hits);
}

void BM_CrossingFullTopology(benchmark::State& state)
{
    const int n = int(state.range(0));
    CrossingSetup s(n);
    for (auto _ : state) {
        // Without dropping the contours first, UpdateTopology would have an existing topology to
        // start from and the loop would not time a full rebuild.
        s.layer->FreeContours();
        s.layer->UpdateTopology();
    }
    state.counters["contours"] = double(s.layer->GetContourCount());
}

void BM_SelfMerge(benchmark::State& state)
{
    // Count and seed must stay equal to those in BM_CGAL_ArrangementOfStrokes, or the two would
    // work on different strokes.
    const std::vector<GR_StrokeData> strokes = Random(int(state.range(0)), 11);
    CGraphicOps ops;
    std::size_t after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Merging changes the drawing, so each iteration needs a fresh one; building and
        // destroying it is kept out of the time.
        auto drawing = std::make_unique<GR_VectorDrawingObj>();
        RawLayer(*drawing, strokes);
        // The flag has to be set before SetCurrentDrawing below, the call in which the imported
        // drawing gets merged.
        drawing->SetMergeFlag(GR_VectorDrawingObj::eImportedFile);
        state.ResumeTiming();
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(drawing.get());
        after = drawing->GetBottomLayer() ? drawing->GetBottomLayer()->GetStrokeCount() : 0;
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.counters["strokes_after"] = double(after);
}

#ifdef CVN_WITH_PEERS
// Exact constructions: the inexact kernel trips CGAL's preconditions on
// these nearly parallel crossings.
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;

void BM_CGAL_ArrangementOfStrokes(benchmark::State& state)
{
    std::vector<Traits::Curve_2> curves;
    for (GR_StrokeData const& s : Random(int(state.range(0)), 11)) {
        // Each stroke is a single segment, so its first and last points describe it fully. The
        // conversion to exact points is done once, outside the timed loop.
        const GR_Point2d a = s.GetPoint(0), b = s.GetPoint(s.GetPointCount() - 1);
        curves.emplace_back(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y));
    }
    std::size_t edges = 0;
    for (auto _ : state) {
        Arrangement arrangement;
        // The general insert finds the crossings itself and splits the curves there, so the
        // strokes go in unsplit, as they do in BM_SelfMerge.
        CGAL::insert(arrangement, curves.begin(), curves.end());
        edges = arrangement.number_of_edges();
        benchmark::DoNotOptimize(edges);
    }
    state.counters["edges"] = double(edges);
}
#endif

// L small layers: squares on a grid, half of them overlapping a neighbour.
std::unique_ptr<GR_VectorDrawingObj> SmallLayers(int count)
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    for (int i = 0; i < count; ++i) {
        // Fifty squares to a row, 20 wide on a pitch of 15, so adjacent squares overlap in a strip
        // 5 wide. Square 51 starts at (15, 15) and overlaps square 50, which spans 0 to 20 in x.
        const double x = (i % 50) * 15.0, y = (i / 50) * 15.0;
        GR_StrokeData sq;
        sq.Append(GR_Segment2d({x, y}, {x + 20, y}));
        sq.Append(GR_Segment2d({x + 20, y}, {x + 20, y + 20}));
        sq.Append(GR_Segment2d({x + 20, y + 20}, {x, y + 20}));
        sq.Append(GR_Segment2d({x, y + 20}, {x, y}));
        // The colour ids cycle through 7, 8 and 9. Neighbours in a row or column differ, while
        // squares 0 and 51, which overlap at a corner, share id 7.
        sq.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7 + i % 3), 2.0f, true));
        RawLayer(*drawing, {sq});
    }
    return drawing;
}

void BM_LayerMerge(benchmark::State& state)
{
    CGraphicOps ops;
    std::size_t layers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The merge changes the layers, so it gets a new drawing each time. Setting up the access
        // is part of the measured time.
        auto drawing = SmallLayers(int(state.range(0)));
        state.ResumeTiming();
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(drawing.get());
        GR_Merge merge(access);
        merge.Merge(nullptr);
        layers = drawing->GetLayerCount();
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.counters["layers_after"] = double(layers);
}

void BM_LayerBoxesOnly(benchmark::State& state)
{
    CGraphicOps ops;
    auto drawing = SmallLayers(int(state.range(0)));
    for (auto _ : state) {
        for (GR_LayerNode* n = drawing->GetBottomLayerNode(); n; n = n->GetNextLayerNode()) {
            GR_Layer* layer = n->GetLayer();
            // Unlike the merge, this loop reuses one drawing; freeing the contours keeps a pass
            // from relying on those of the pass before.
            layer->FreeContours();
            GR_Box2d box = layer->GetLineStyleBox();
            box.Add(layer->GetColoredContourBox());
            box.Add(layer->GetSemiTransparentContourBox(ops));
            benchmark::DoNotOptimize(box);
            benchmark::DoNotOptimize(layer->GetLineStyleColor());
        }
    }
}

class TimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keeps the times for the ratios, then lets the base class print the usual table.
        m_kept.Keep(runs);
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(std::string const& what, std::string const& a, std::string const& b) const
    {
        const auto& times = m_kept.Times();
        auto x = times.find(a), y = times.find(b);
        // A benchmark that was filtered out or not compiled in has no time, and its ratio is then
        // left out without a message.
        if (x != times.end() && y != times.end() && y->second > 0)
            std::printf("%-60s %8.3f\n", what.c_str(), x->second / y->second);
    }

private:
    BenchTimes m_kept;
};

} // namespace

int main(int argc, char** argv)
{
    // The name of each run is the registered name followed by the argument and, where fixed, the
    // iteration count, as in BM_CrossingStrokeBatch/5000/iterations:20. The ratios below look runs
    // up by these strings.
    for (int n : {5000, 10000, 20000}) {
        benchmark::RegisterBenchmark("BM_CrossingStrokeBatch", BM_CrossingStrokeBatch)
            ->Arg(n)
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_CrossingBruteForce", BM_CrossingBruteForce)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_CrossingFullTopology", BM_CrossingFullTopology)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_SelfMerge", BM_SelfMerge)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond);
#ifdef CVN_WITH_PEERS
    benchmark::RegisterBenchmark("BM_CGAL_ArrangementOfStrokes", BM_CGAL_ArrangementOfStrokes)
        ->Arg(20000)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
#endif
    for (int n : {500, 2000}) {
        benchmark::RegisterBenchmark("BM_LayerMerge", BM_LayerMerge)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LayerBoxesOnly", BM_LayerBoxesOnly)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    // Initialize takes the library's own flags out of argv, so whatever remains is unknown and
    // ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time of the first over time of the second)\n");
    for (const char* n : {"5000", "10000", "20000"}) {
        const std::string s(n);
        // The suffix repeats the Iterations(20) of the registration. If one changes without the
        // other, the lookup fails and the ratio disappears from the output.
        reporter.PrintRatio("crossing batch / brute-force intersections, " + s, "BM_CrossingStrokeBatch/" + s + "/iterations:20",
                            "BM_CrossingBruteForce/" + s);
        reporter.PrintRatio("crossing batch / full topology rebuild, " + s, "BM_CrossingStrokeBatch/" + s + "/iterations:20",
                            "BM_CrossingFullTopology/" + s);
    }
    // Without CVN_WITH_PEERS the second name is never registered, so this line isn't printed.
    reporter.PrintRatio("self-merge / CGAL arrangement, 20000", "BM_SelfMerge/20000/iterations:2",
                        "BM_CGAL_ArrangementOfStrokes/20000/iterations:2");
    for (const char* n : {"500", "2000"}) {
        const std::string s(n);
        reporter.PrintRatio("layer merge / layer boxes only, " + s, "BM_LayerMerge/" + s + "/iterations:3",
                            "BM_LayerBoxesOnly/" + s);
    }
    benchmark::Shutdown();
    return 0;
}
