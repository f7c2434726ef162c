// Pages, snapping and cutting beside their peers, on the same data in the
// same run:
// - storing and loading a page of 50 panels x 5 layers of 200-stroke
//   drawings, beside memcpy of the same bytes and beside storing the 250
//   drawings alone (what the page adds);
// - GR_SnapData::Test of a box against 1,000 boxes (all sides, both modes),
//   beside a brute-force scan of the same 6,000 lines;
// - cutting a 5,000-stroke drawing with a cutter of 20 painted regions,
//   beside the 22 pastes of the source that the cut makes.
// The shapes come from fixed seeds, so runs repeat. Ratios follow the table.
#include "bench/BenchRatios.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_SnapData.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

GR_StrokeData Segment(double x0, double y0, double x1, double y1)
{
    GR_StrokeData data;
    data.Append(GR_Segment2d(GR_Point2d(x0, y0), GR_Point2d(x1, y1)));
    return data;
}

// The path has five points, the last equal to the first, so the outline is closed. Both colour
// slots share one GR_Color, so it does not matter which of the two a reader asks for.
GR_StrokeData Square(double x0, double y0, double x1, double y1, int colorId)
{
    GR_StrokeData data;
    using P = GR_BezierPath2d::Point;
    data.GetPath().SetChecked({P(float(x0), float(y0)), P(float(x1), float(y0)), P(float(x1), float(y1)),
                               P(float(x0), float(y1)), P(float(x0), float(y0))},
                              {}, 1);
    const UT_SharedPtr<GR_Color> color = GR_Color::CreateWith(CM_ColorId_t(colorId));
    data.SetFirstColor(color);
    data.SetSecondColor(color);
    return data;
}

// Short strokes scattered over the page, not crossing much.
void FillDrawing(GR_VectorDrawingObj& drawing, int strokes, unsigned seed)
{
    // The generator is local and seeded by the caller, so equal seed and stroke count give the
    // same strokes whatever ran before.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> at(-2400, 2400);
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&drawing);
    // The layer and all the inserts lie between BeginOperations and EndOperations, so the whole
    // fill is one group of operations.
    access.BeginOperations(GR_DrawingAccess::eNoResolution);
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, nullptr);
    for (int i = 0; i < strokes; ++i) {
        // The declarators are evaluated in order, so x takes the first draw and y the second.
        // Swapping them changes the data behind the figures.
        const double x = at(rng), y = at(rng);
        access.Insert(Segment(x, y, x + 7, y + 3), layer);
    }
    access.EndOperations(false);
}

// Builds 50 x 5 = 250 drawings of 200 strokes, 50,000 strokes in all. Building is costly, so the
// benchmarks share one instance through Page().
struct PageData
{
    std::unique_ptr<GR_PageObj> page;
    PageData()
    {
        page = std::make_unique<GR_PageObj>();
        unsigned seed = 1;
        for (int p = 0; p < 50; ++p) {
            GR_PageElementObj* element = page->CreatePageElement(nullptr);
            // Tops the element up to five instead of adding five, so layers that a new element
            // already has are counted in.
            while (element->GetLayerCount() < 5)
                element->AddLayer(true, UT_String(), nullptr, element->GetLayerCount(), -1);
            // The seed moves on with each drawing, so no two share a seed: panel p, layer l gets 1
            // + 5p + l, from 1 up to 250.
            for (int l = 0; l < 5; ++l)
                FillDrawing(*element->GetLayerDrawing(l), 200, seed++);
        }
    }
};

// A function-local static is built at the first call and shared by later ones. Callers must leave
// the page as it is, or the store and load figures no longer describe the same data.
PageData& Page()
{
    static PageData data;
    return data;
}

void BM_Page_Store(benchmark::State& state)
{
    for (auto _ : state) {
        // A new memory file and store for each pass, so a pass begins with nothing written and
        // nothing remembered from the last one.
        DB_MemFile mem;
        CPersistentStore out(&mem, true);
        out.StoreObject(Page().page.get());
        benchmark::DoNotOptimize(mem.GetLength());
    }
}

// Writes the same 250 drawings as separate root objects through one store. What BM_Page_Store
// takes beyond this is the cost of the page, its elements and their layer records.
void BM_Page_StoreDrawingsAlone(benchmark::State& state)
{
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore out(&mem, true);
        for (const auto& [id, element] : Page().page->GetPageElements())
            for (const GR_PageElementObj::Layers& layer : element->GetLayers())
                out.StoreObject(layer.drawing);
        benchmark::DoNotOptimize(mem.GetLength());
    }
}

// Stores the page once and copies the bytes out, since the buffer belongs to mem, which ends with
// the function. mem is declared before out, so the store is destroyed while its file still exists.
std::vector<unsigned char> StoredPage()
{
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(Page().page.get());
    return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

void BM_Page_Load(benchmark::State& state)
{
    const std::vector<unsigned char> bytes = StoredPage();
    for (auto _ : state) {
        DB_MemFile mem;
        // Filling the memory file is part of the timed pass, so the load figure contains one copy
        // of the bytes besides the reading.
        mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
        // Writing leaves the position at the end; the store has to start reading at the first
        // byte.
        mem.Seek(0);
        CPersistentStore in(&mem, true);
        // The unique_ptr owns the loaded page and frees it at the end of the pass, so destruction
        // is timed as well.
        std::unique_ptr<CPersistentObjBase> page(in.LoadDynamic());
        benchmark::DoNotOptimize(page.get());
    }
    // Reports throughput over the same byte count as the memcpy peer, which makes the two rates
    // comparable.
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

void BM_Page_Memcpy(benchmark::State& state)
{
    const std::vector<unsigned char> bytes = StoredPage();
    // The target is allocated ahead of the loop, so the passes time copying and not allocation.
    std::vector<unsigned char> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

// Seed 7 is fixed here, so both snapping benchmarks get the same 1,000 boxes. First corners lie
// within 20,000 of the origin on both axes, and widths and heights run from 50 to 400.
std::vector<GR_Box2d> Boxes()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(-20000, 20000), size(50, 400);
    std::vector<GR_Box2d> boxes;
    for (int i = 0; i < 1000; ++i) {
        const double x = at(rng), y = at(rng);
        boxes.emplace_back(GR_Point2d(x, y), GR_Point2d(x + size(rng), y + size(rng)));
    }
    return boxes;
}

// The box being snapped, 208 wide and 293 high, well inside the field that Boxes() covers.
const GR_Box2d kMoved(GR_Point2d(1003, 2007), GR_Point2d(1211, 2300));

void BM_Snap_Test(benchmark::State& state)
{
    GR_SnapData data;
    for (const GR_Box2d& box : Boxes())
        data.Add(box);
    // Filling and mode selection happen before the loop, so the passes time Test alone. The 63
    // passed twice to Test is binary 111111, the six side bits that the brute-force peer forms as
    // 1 << s.
    data.SetSnappingModes(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(data.Test(kMoved, 63, 63));
}

// Every side of the moved box against every line of every box.
void BM_Snap_BruteForce(benchmark::State& state)
{
    const std::vector<GR_Box2d> boxes = Boxes();
    for (auto _ : state) {
        // One best distance for each side, starting at 1e300 so that the first box replaces it.
        // The array is set up again in each pass, so no pass profits from the one before.
        double best[6] = {1e300, 1e300, 1e300, 1e300, 1e300, 1e300};
        for (const GR_Box2d& box : boxes)
            for (int s = 0; s < 6; ++s) {
                const auto side = GR_SnapData::Side(1 << s);
                // Like sides are compared, side s of the box with side s of kMoved: 6 x 1,000 =
                // 6,000 differences a pass. The sign is kept and the magnitudes decide, so -4
                // replaces 5 and is stored as -4; on a tie the earlier box stays.
                const double d = GR_SnapData::SideValue(box, side) - GR_SnapData::SideValue(kMoved, side);
                if (std::fabs(d) < std::fabs(best[s]))
                    best[s] = d;
            }
        benchmark::DoNotOptimize(best);
    }
}

// The source and the cutter are built once and shared through Cut(), so the cut and its paste peer
// work on the same 5,000 strokes.
struct CutData
{
    GR_VectorDrawingObj source;
    GR_VectorDrawingObj cutter;
    CutData()
    {
        FillDrawing(source, 5000, 11);
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&cutter);
        access.BeginOperations(1);
        GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, nullptr);
        for (int i = 0; i < 20; ++i) {
            // The squares are 150 wide at a step of 200, so gaps of 50 keep the regions apart.
            // They run from x = -2000 to 1950, inside the source's range, and the colour ids 5 to
            // 24 differ for each.
            const double x = -2000 + 200.0 * i;
            access.Insert(Square(x, -500, x + 150, 500, 5 + i), layer);
        }
        access.EndOperations(true);
    }
};

CutData& Cut()
{
    static CutData data;
    return data;
}

void BM_Cut_Drawing(benchmark::State& state)
{
    for (auto _ : state) {
        // The caller owns both the vector and the drawings in it: the unique_ptr frees the vector,
        // the loop below frees the pieces. Both are inside the timed pass.
        std::unique_ptr<std::vector<GR_VectorDrawingObj*>> pieces(
            GR_VectorDrawingOperator::generateCutDrawings(&Cut().source, &Cut().cutter, nullptr, -1));
        for (GR_VectorDrawingObj* d : *pieces)
            delete d;
    }
}

void BM_Cut_PastesAlone(benchmark::State& state)
{
    for (auto _ : state) {
        GR_DrawingAccess access(nullptr);
        for (int i = 0; i < 22; ++i) {
            // A fresh target for each paste, so the source goes into an empty drawing all 22
            // times.
            GR_VectorDrawingObj copy;
            access.SetCurrentDrawing(&copy);
            access.Paste(&Cut().source);
        }
    }
}

BENCHMARK(BM_Page_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_StoreDrawingsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snap_Test)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snap_BruteForce)->Unit(benchmark::kMicrosecond);
// A fixed iteration count becomes part of the reported name, as in "BM_Cut_Drawing/iterations:3".
// The pairs in main spell that suffix, so change the count in both places.
BENCHMARK(BM_Cut_Drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Cut_PastesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // In each pair the measured benchmark comes first and its peer second. The names are plain
    // strings, so renaming a function above means renaming it here too.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_Page_Store", "BM_Page_StoreDrawingsAlone"},
                                {"BM_Page_Store", "BM_Page_Memcpy"},
                                {"BM_Page_Load", "BM_Page_Memcpy"},
                                {"BM_Snap_Test", "BM_Snap_BruteForce"},
                                {"BM_Cut_Drawing/iterations:3", "BM_Cut_PastesAlone/iterations:3"}});
}
