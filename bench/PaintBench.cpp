// One paint click beside the lookup it ends in, on the same drawing in the
// same run: a grid of closed squares two units apart, clicked in the middle
// square, with closing distance 0 (true crossings only) and 10 (every
// neighbour is within reach of a gap). The peer is FindContainingContour of
// the same point in the layer the click made.

#include "BenchRatios.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/Paint/GR_Paint.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pitch of 12 less a side of 10 leaves the gap of 2 between neighbours, which is below the
// closing distance of 10 and above that of 0.
constexpr double kPitch = 12.0;
constexpr double kSide = 10.0;

struct SquareGrid
{
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    // Takes the address of ops, so ops has to stay declared before it; members are built in this
    // order and destroyed in reverse.
    GR_DrawingAccess access{&ops};
    GR_Point2d click;

    explicit SquareGrid(int strokes)
    {
        access.SetCurrentDrawing(&drawing);
        // Rounds up so that all strokes fit: 1,000 gives 32 columns, with 31 full rows and 8
        // squares in the last; 10,000 gives exactly 100 by 100.
        const int side = int(std::ceil(std::sqrt(double(strokes))));
        std::vector<GR_StrokeData*> data;
        for (int i = 0; i < strokes; ++i) {
            const double x = (i % side) * kPitch;
            const double y = (i / side) * kPitch;
            auto* d = new GR_StrokeData;
            // The first corner is repeated at the end, so four segments from c[k] to c[k + 1]
            // close the square without a special case.
            const GR_Point2d c[] = {{x, y}, {x + kSide, y}, {x + kSide, y + kSide}, {x, y + kSide}, {x, y}};
            for (int k = 0; k < 4; ++k)
                d->Append(GR_Segment2d(c[k], c[k + 1]));
            d->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.0f, true));
            data.push_back(d);
        }
        access.CreateLayerAbove(data, GR_Layer::eOrdinary, nullptr);
        // Index of the square in the middle row and column. For 1,000 strokes it is 16 x 32 + 16 =
        // 528, whose corner is (192, 192), so the click lands at (195.3, 196.1), inside the square
        // and off its centre.
        const int middle = (side / 2) * side + side / 2;
        click = GR_Point2d((middle % side) * kPitch + 3.3, (middle / side) * kPitch + 4.1);
    }
};

void BM_PaintClick(benchmark::State& state, int strokes, double epsilon)
{
    SquareGrid grid(strokes);
    std::size_t boundary = 0;
    for (auto _ : state) {
        GR_Paint paint(grid.access, false, epsilon, 0.0);
        GR_Contour* region = paint.Paint(grid.click, nullptr);
        benchmark::DoNotOptimize(region);
        // Counting and erasing are housekeeping, so the clock stands still until ResumeTiming.
        state.PauseTiming();
        if (!region) {
            state.SkipWithError("the click found no region");
            break;
        }
        // The layer that the click made is the bottom one. Erasing it puts the grid back, so the
        // next click meets the same drawing and not an already painted one.
        GR_Layer* made = grid.drawing.GetBottomLayer();
        boundary = made->GetStrokeCount();
        grid.access.Erase(made);
        state.ResumeTiming();
    }
    state.counters["boundary strokes"] = double(boundary);
}

// Paints once before the loop and leaves the layer in place, then times nothing but the lookup in
// it. paint has to live through the loop because it supplies the point.
void BM_FindContainingContour(benchmark::State& state, int strokes)
{
    SquareGrid grid(strokes);
    GR_Paint paint(grid.access, false, 0.0, 0.0);
    if (!paint.Paint(grid.click, nullptr)) {
        state.SkipWithError("the click found no region");
        return;
    }
    GR_Layer const* made = grid.drawing.GetBottomLayer();
    for (auto _ : state)
        benchmark::DoNotOptimize(made->FindContainingContour(paint.GetPaintPoint()));
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n : {1000, 10000}) {
        const std::string lookup = "BM_FindContainingContour_" + std::to_string(n);
        benchmark::RegisterBenchmark(lookup.c_str(), BM_FindContainingContour, n)->Unit(benchmark::kMicrosecond);
        // Both closing distances are set against the same lookup of that size, which gives four
        // pairs. A click name reads, for example, BM_PaintClick_1000_distance_10; the arguments
        // given to RegisterBenchmark do not alter it, so the pairs match as built.
        for (int e : {0, 10}) {
            const std::string click = "BM_PaintClick_" + std::to_string(n) + "_distance_" + std::to_string(e);
            benchmark::RegisterBenchmark(click.c_str(), BM_PaintClick, n, double(e))->Unit(benchmark::kMicrosecond);
            pairs.emplace_back(click, lookup);
        }
    }
    return BenchMainWithRatios(argc, argv, pairs);
}
