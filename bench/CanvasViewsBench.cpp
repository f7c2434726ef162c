// One paint of the drawing view without OpenGL at 1280 x 720, the field
// chart shown (its lines and letters painted straight into the picture),
// beside one empty compose pass of the software renderer over a picture of
// the same size, the least a software paint costs.
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CGridControl.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "bench/BenchRatios.h"

#include <QWidget>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_drawing_view_paint_with_the_field_chart(benchmark::State& state)
{
    CDrawingView view(nullptr, "DrawingView");
    view.GetCanvasWidget()->resize(kWidth, kHeight);
    if (view.GetGridControl() && !view.GetGridControl()->IsVisible())
        view.OnShowHideGrid();
    view.HandlePaintEvent();
    for (auto _ : state)
        view.HandlePaintEvent();
    benchmark::DoNotOptimize(view.GetSoftwarePicture());
}
BENCHMARK(BM_drawing_view_paint_with_the_field_chart)->Unit(benchmark::kMillisecond);

void BM_one_empty_software_compose_pass(benchmark::State& state)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(kWidth, kHeight, 32);
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    renderer.Attach(&canvas);
    for (auto _ : state) {
        canvas.BeginDraw(false, true, false);
        renderer.StartNewImage();
        renderer.FinishImage(nullptr);
        canvas.EndDraw(true);
    }
    benchmark::DoNotOptimize(canvas.GetImage());
}
BENCHMARK(BM_one_empty_software_compose_pass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_drawing_view_paint_with_the_field_chart", "BM_one_empty_software_compose_pass"}});
}
