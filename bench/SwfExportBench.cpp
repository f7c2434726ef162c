// The scene-to-SWF export beside its peers: a 200-frame scene of ten vector
// levels exported, beside rendering the same frames at 640 x 480 with the
// frame renderer in the same run; and the shape cache: a level whose 20
// drawings are each held for ten frames, beside a level of 200 distinct
// drawings of the same kind. The optimiser's share is its work on the
// export's drawings beside the whole export.

#include "bench/BenchRatios.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Swf/Export/FL_DrawingOptimizer.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kFrames = 200;

// A drawing of a few boxes and round blobs, shifted by `k`: what a
// character's drawing holds, so that building its shape costs what it would.
GR_VectorDrawingObj* Boxes(const CM_ColorId_t& colour, int k)
{
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    for (int b = 0; b < 4; ++b) {
        const double x = -2000 + 900 * b + 7 * k;
        SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(x, -300 - 40 * b), GR_Point2d(x + 600, 300 + 20 * b)),
                                 colour);
        const std::vector<GR_Point2d> blob = SceneTests::EllipseOutline(x + 300, 900 + 30 * b, 280, 200, 120);
        SceneTests::AddFilledOutline(*drawing, blob.data(), int(blob.size()), colour);
    }
    return drawing;
}

struct Project
{
    // `levels` levels; each level's drawing changes every `hold` frames.
    Project(int levels, int hold)
    {
        project.SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = &project;
        scene = project.AddDopeSheet(UT_String("Bench"));
        project.SetCurrentDopeSheet(scene);
        CM_Palette& palette = SceneTests::PaletteOf(project);
        for (int l = 0; l < levels; ++l) {
            const CM_ColorId_t colour =
                SceneTests::AddColour(palette, 96000 + l, CM_Rgba(20 * l, 200 - 15 * l, 90, 255));
            AS_DrawingLevelObj* level =
                SceneTests::AddDrawnLevel(*scene, UT_String("L"), Boxes(colour, 0), double(l), unsigned(kFrames));
            for (int f = hold; f < kFrames; f += hold) {
                AS_DopeSheetDrawingObj* cell = level->GetCommon()->CreateDrawing();
                cell->SetDrawingObj(Boxes(colour, f));
                level->SetCellDrawingId(cell->GetDrawingId(), unsigned(f), unsigned(hold));
            }
        }
    }
    ~Project() { CAnimationSetObj::s_pAS = nullptr; }
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
};

void ExportOnce(Project& p, const QString& path)
{
    AS_SceneExportIterator frames;
    frames.InitIterator(&p.project, AS_SceneExportIterator::eWholeProject);
    static const CM_PaletteList none;
    const CM_PaletteList* palettes = p.project.GetMainPaletteList();
    FL_FlashExport exporter(true, 24, 640, 480, false, false, false, 80, false, false, palettes ? *palettes : none,
                            p.scene->GetId(), nullptr, nullptr);
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    exporter.BeginExport(frames.GetTotalNbOfFrames());
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    exporter.EndExport(PL_FileSpec(UT_String(path)));
}

void BM_SceneToSwf(benchmark::State& state)
{
    Project p(10, 10);
    QTemporaryDir folder;
    for (auto _ : state)
        ExportOnce(p, folder.filePath(QStringLiteral("bench.swf")));
}

void BM_RenderFrames(benchmark::State& state)
{
    Project p(10, 10);
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, 640u, 480u, &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(p.scene);
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f)
            benchmark::DoNotOptimize(renderer.Render(f, nullptr, nullptr));
}

// The optimiser's share of the export: every edge of the export's 200
// distinct drawings (20 per level) simplified as the export does.
void BM_OptimiseDrawings(benchmark::State& state)
{
    std::vector<std::unique_ptr<GR_VectorDrawingObj>> drawings;
    for (int l = 0; l < 10; ++l)
        for (int f = 0; f < kFrames; f += 10)
            drawings.emplace_back(Boxes(CM_ColorId_t(96000 + l), f));
    FL_DrawingOptimizer optimizer;
    optimizer.SetFrameSize(640, 640);
    for (auto _ : state)
        for (const auto& drawing : drawings)
            for (unsigned i = 0; i < drawing->GetLayerCount(); ++i)
                for (const GR_VectorStroke* stroke : drawing->GetLayerAt(i)->GetStrokes())
                    benchmark::DoNotOptimize(optimizer.Simplify(stroke->GetPath()));
}

void BM_ShapeCacheHeld(benchmark::State& state)
{
    Project p(1, 10);
    QTemporaryDir folder;
    for (auto _ : state)
        ExportOnce(p, folder.filePath(QStringLiteral("held.swf")));
}

void BM_ShapeCacheDistinct(benchmark::State& state)
{
    Project p(1, 1);
    QTemporaryDir folder;
    for (auto _ : state)
        ExportOnce(p, folder.filePath(QStringLiteral("distinct.swf")));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_SceneToSwf_200x10", BM_SceneToSwf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RenderFrames_200x10", BM_RenderFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OptimiseDrawings_200x10", BM_OptimiseDrawings)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ShapeCacheHeld_20", BM_ShapeCacheHeld)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ShapeCacheDistinct_200", BM_ShapeCacheDistinct)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_SceneToSwf_200x10", "BM_RenderFrames_200x10"},
                                {"BM_OptimiseDrawings_200x10", "BM_SceneToSwf_200x10"},
                                {"BM_ShapeCacheHeld_20", "BM_ShapeCacheDistinct_200"}});
}
