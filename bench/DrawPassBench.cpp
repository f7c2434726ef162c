// The draw side of a frame: 200 vector drawings (20 filled squares and 20
// thick lines each) drawn through their decorators from the cached
// optimised canvas objects into a canvas that only counts, beside the first
// build of the same 200 drawings.
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "bench/BenchRatios.h"

#include <memory>
#include <vector>

namespace {

constexpr int kDrawings = 200;
constexpr int kShapes = 20;

// Nothing is rasterised here, so the time measured is that of walking the drawings and handing
// over their vertices.
class CountingCanvas : public VS_Canvas
{
public:
    void SetProjectionMatrixImpl(VS_Matrix const&) override { InvalidateWorld2NormalizedDevice(); }
    void SetModelMatrixImpl(VS_Matrix const&) override { InvalidateWorld2NormalizedDevice(); }
    double GetZProjected() override { return 0.0; }
    void RenderVertices(unsigned, unsigned count, unsigned, VS_TextureCoord const*, VS_CanvasTextureObj const*) override
    {
        // A running total over all passes, never reset; it gives the benchmarks a result that the
        // optimiser can't discard.
        vertices += count;
    }
    std::size_t vertices = 0;
};

std::unique_ptr<GR_VectorDrawingObj> MakeDrawing(int seed)
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    auto* layer = new GR_Layer(drawing.get());
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    for (int i = 0; i < kShapes; ++i) {
        // The seed shifts a whole drawing. Shapes step 200 apart and a square is 150 wide, so the
        // squares of a row leave gaps of 50. With seed 3, shape 2 starts at x = 403, y = 30.
        const double x = 200.0 * i + seed, y = 10.0 * seed;
        GR_StrokeData square;
        // The first corner is repeated at the end, so the four consecutive pairs give a closed
        // outline.
        const GR_Point2d p[] = {{x, y}, {x + 150, y}, {x + 150, y + 150}, {x, y + 150}, {x, y}};
        for (int k = 0; k < 4; ++k)
            square.Append(GR_Segment2d(p[k], p[k + 1]));
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1 + i % 3)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1 + i % 3)));
        layer->Insert(square);
        GR_StrokeData line;
        line.Append(GR_Segment2d(GR_Point2d(x, y + 300), GR_Point2d(x + 150, y + 320)));
        line.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(4), 6, true));
        layer->Insert(line);
    }
    return drawing;
}

struct DrawPass
{
    CountingCanvas canvas;
    CGraphicOps ops;
    std::vector<std::unique_ptr<GR_VectorDrawingObj>> drawings;
    DrawPass()
    {
        ResetCanvasLayerForTests();
        ops.RendPart()->SetVisualCanvas(&canvas);
        for (int i = 0; i < kDrawings; ++i)
            drawings.push_back(MakeDrawing(i));
    }
    // The destructor body runs before the members are destroyed, so ops drops its raw pointer
    // while the canvas is still alive.
    ~DrawPass() { ops.RendPart()->SetVisualCanvas(nullptr); }
    void DrawAll()
    {
        for (auto& d : drawings)
            GR_DrawingObjDecoratorFactory::GetDecorator(d.get(), true)->Draw(ops);
    }
};

void BM_draw_200_cached_drawings(benchmark::State& state)
{
    DrawPass pass;
    // One untimed pass builds the cached objects, so the loop measures their reuse and not their
    // construction.
    pass.DrawAll();
    for (auto _ : state)
        pass.DrawAll();
    benchmark::DoNotOptimize(pass.canvas.vertices);
}
BENCHMARK(BM_draw_200_cached_drawings)->Unit(benchmark::kMillisecond);

void BM_first_build_of_the_same_200(benchmark::State& state)
{
    DrawPass pass;
    for (auto _ : state) {
        // Handing over an empty pointer drops the drawing's cached object, so the DrawAll below
        // has to build it again. The 200 resets are part of the measured time.
        for (auto& d : pass.drawings) {
            SmPtr<VS_Shader> none;
            d->setOptimizedShader(none);
        }
        pass.DrawAll();
    }
    benchmark::DoNotOptimize(pass.canvas.vertices);
}
BENCHMARK(BM_first_build_of_the_same_200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both names must match the functions registered with BENCHMARK above.
    return BenchMainWithRatios(argc, argv, {{"BM_draw_200_cached_drawings", "BM_first_build_of_the_same_200"}});
}
