// A weather frame of 1,000 rain sprites composed and drawn off-screen into a
// canvas that counts what it is given, beside the same sprite drawn 1,000
// times with the particles' matrices through GR_DrawingRenderer into the
// same canvas (both from the sprite's built canvas object). Then the same
// frame rasterised by the frame renderer into a software bitmap, beside the
// sprite drawn 1,000 times through its decorator into that bitmap.

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Effects/Particles/FX_WeatherEffectData.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Compositing/VL_View.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "bench/BenchRatios.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The project, its default camera and the frame renderer are all set up with this one size, so the
// picture is not scaled between them.
constexpr unsigned kW = 640, kH = 360;
// Rendering, composing and Placements() all use this frame, so each benchmark and its peer work
// from the same moment of the rain.
constexpr int kFrame = 59;
// This is the cap given to the effect. The number really present at the frame can be lower, which
// is why it is reported in the "particles" counters.
constexpr int kParticles = 1000;

// A canvas that discards geometry and keeps only a vertex total. Both matrix setters still
// invalidate the cached world-to-device matrix, so a new model matrix cannot leave a stale product
// behind.
class CountingCanvas : public VS_Canvas
{
public:
    void SetProjectionMatrixImpl(VS_Matrix const&) override { InvalidateWorld2NormalizedDevice(); }
    void SetModelMatrixImpl(VS_Matrix const&) override { InvalidateWorld2NormalizedDevice(); }
    double GetZProjected() override { return 0.0; }
    void RenderVertices(unsigned, unsigned count, unsigned, VS_TextureCoord const*, VS_CanvasTextureObj const*) override
    {
        // The total runs across draws and iterations: 10 iterations of 6,000 vertices leave
        // 60,000, and the benchmarks divide by the iteration count to get 6,000 per frame.
        vertices += count;
    }
    std::size_t vertices = 0;
};

// Members are destroyed in reverse order, so the renderer goes before the canvas and adaptor whose
// addresses it was given, and the project goes last. The scene and weather pointers are borrowed
// and are not deleted here.
struct WeatherFrame
{
    std::unique_ptr<CAnimationSetObj> project = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* scene = nullptr;
    FX_WeatherEffect* weather = nullptr;
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor{true, true, false, false, true, true, false};
    VS_FrameRenderer renderer;

    WeatherFrame()
    {
        PLT_Bundle::SetResourceFolder(UT_String::FromUTF8(CVN_BENCH_SOURCE_ROOT "/Resources"));
        FX_InstallParticleEffects();
        project->SettingsChanged(24, int(kW), int(kH));
        // The global current project points into this object until the destructor clears it. Two
        // of these frames must not overlap, because the first one destroyed would null the pointer
        // for the other.
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetDopeSheetCount() == 1 ? project->GetDopeSheetAt(0) : project->AddDopeSheet(UT_String("S"));
        scene->AddDefaultCamera(int(kW), int(kH));
        // Rain that fills its capacity: a strong emission, no floor contact.
        FX_WeatherEffect defaults;
        FX_WeatherEffectData d;
        int type = 0;
        // Reading a default effect fills in the type and every setting it supplies; only the three
        // fields below are then overridden before both go to the real effect.
        defaults.dataForFrame(0, type, d);
        d.maxNumberOfParticles = kParticles;
        d.base.intensity = 200;
        d.background = 0;
        // Added as the exposure sheet adds it, then given the effect.
        DC_CreateEffectCommand create(project.get(), false, UT_String("Weather"), 1, FX_Factory::eNatureParticles,
                                      AS_COVisIdx(AS_COVisIdx::eGroup3, 0), scene->GetId());
        // The object returned by Execute() is not needed, so it is deleted at once; deleting a
        // null result would also be harmless.
        delete create.Execute();
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        // The new effect is found by type, walking the composition order. If several levels
        // carried a weather effect, each would get the data and the last would be kept.
        // Placements() uses the pointer without a check, so it relies on one being found.
        for (int i = 0; i < order.GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(order.GetLevelId(i))))
                if (auto* made = dynamic_cast<FX_WeatherEffect*>(level->GetEffect())) {
                    made->setDataForFrame(0, type, d);
                    weather = made;
                }
        renderer.Setup(true, kW, kH, &canvas, nullptr, &adaptor, 32);
        renderer.SetRenderScene(scene);
        // One render happens here, ahead of any timed loop, so first-time work is not measured.
        // BM_SameSpriteDrawn1000Times also takes its graphic ops and view from the renderer after
        // this call.
        renderer.Render(kFrame, nullptr, nullptr);
    }
    ~WeatherFrame()
    {
        // The destructor body runs before the members are destroyed, so the global is cleared
        // while the project still exists and never points at a freed one.
        CAnimationSetObj::s_pAS = nullptr;
        FX_WeatherEffect::clearEverything();
    }

    // Pixels that differ from the top-left one: what the frame painted.
    double Painted()
    {
        const QImage* image = canvas.GetImage();
        if (!image || image->isNull())
            return 0;
        // A fixed 32-bit format makes the pixel comparison independent of the format the canvas
        // uses.
        const QImage argb = image->convertToFormat(QImage::Format_ARGB32);
        // The corner pixel stands for the background and always equals itself, so a 640 by 360
        // image can give at most 230,399.
        const QRgb ground = argb.pixel(0, 0);
        double n = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                n += argb.pixel(x, y) != ground ? 1 : 0;
        return n;
    }

    // The placements and sprite the effect draws at the frame.
    std::vector<VS_Matrix> Placements() const
    {
        std::vector<VS_Matrix> out;
        // A particle for which the effect returns false is left out, so the result may hold fewer
        // matrices than this count. Sprite index and opacity are dropped because the peers draw a
        // single sprite.
        const int n = weather->getNumParticlesForFrame(scene, kFrame, nullptr, 0);
        for (int i = 0; i < n; ++i) {
            VS_Matrix placement;
            int sprite = 0;
            double opacity = 1;
            if (weather->getParticleInfoForFrame(scene, kFrame, VS_Matrix(), i, placement, sprite, opacity, nullptr,
                                                 0))
                out.push_back(placement);
        }
        return out;
    }
};

void BM_WeatherFrameOf1000Sprites(benchmark::State& state)
{
    // Setup sits outside the loop and is not timed; the same holds for the counters computed after
    // it.
    WeatherFrame frame;
    for (auto _ : state)
        if (!frame.renderer.Render(kFrame, nullptr, nullptr)) {
            state.SkipWithError("the frame did not render");
            return;
        }
    state.counters["particles"] = double(frame.weather->getNumParticlesForFrame(frame.scene, kFrame, nullptr, 0));
    state.counters["painted"] = frame.Painted();
}

void BM_SameSpriteDrawn1000Times(benchmark::State& state)
{
    WeatherFrame frame;
    // The matrices are gathered before timing, so the loop measures drawing alone, without the
    // cost of working out particles.
    const std::vector<VS_Matrix> placements = frame.Placements();
    GR_VectorDrawingObj* sprite = FX_WeatherEffect::getSpriteCollection(0, -1).front();
    CM_PaletteList* palettes = FX_WeatherEffect::getSpritePaletteList();
    CGraphicOps& ops = *frame.renderer.GetGraphicOps();
    for (auto _ : state) {
        // Bound anew in each iteration and released at the end of the loop body, after EndDraw().
        // The canvas is then fetched back through the ops, and a null one or a refused BeginDraw()
        // ends the benchmark with an error.
        GR_GraphicOpsCanvas binding(ops, &frame.canvas);
        VS_Canvas* canvas = ops.RendPart()->GetVisualCanvas();
        if (!canvas || !canvas->BeginDraw(false, true, false)) {
            state.SkipWithError("the canvas did not open");
            return;
        }
        frame.adaptor.StartNewImage();
        frame.renderer.GetView()->SetupGraphicOps(ops, kFrame);
        palettes->AddNewScene(ops.GetSceneId());
        // The previous palettes are kept and put back after the sprites, so each iteration starts
        // from the same attachment.
        CM_PaletteList* previous = ops.AttachPalettes(palettes, ops.GetSceneId());
        for (const VS_Matrix& m : placements) {
            ops.SetModelMatrix(m);
            // The decorator is looked up for every sprite, so that lookup is part of the measured
            // cost per draw.
            GR_DrawingObjDecoratorFactory::GetDecorator(sprite, true)->Draw(ops);
        }
        ops.AttachPalettes(previous, ops.GetSceneId());
        // The calls nest: the adaptor's image starts after BeginDraw() and finishes before
        // EndDraw().
        frame.adaptor.FinishImage(nullptr);
        canvas->EndDraw(true);
    }
    state.counters["particles"] = double(placements.size());
    state.counters["painted"] = frame.Painted();
}

// The frame's graphic ops drawing into a counting canvas, without an
// adaptor: drawings go through their canvas objects.
struct CountedFrame
{
    WeatherFrame frame;
    CountingCanvas canvas;
    CGraphicOps ops;
    CountedFrame()
    {
        // Members are built before this body runs, so the reset comes after the weather frame has
        // already rendered once into its bitmap.
        ResetCanvasLayerForTests();
        ops.SetRenderMode(false);
        ops.RendPart()->SetVisualCanvas(&canvas);
        ops.AttachPalettes(frame.scene->GetPalList(), frame.scene->GetId());
    }
    ~CountedFrame()
    {
        // The ops hold palettes that come from the scene and a pointer to the counting canvas.
        // Both are detached here while their owners are still alive.
        ops.AttachPalettes(nullptr, AS_NoDopeSheetId);
        ops.RendPart()->SetVisualCanvas(nullptr);
    }
};

void BM_WeatherFrameIntoACanvas(benchmark::State& state)
{
    CountedFrame counted;
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    AS_SPCompositionOrder& order = *counted.frame.scene->GetSPCompositionOrder();
    AS_CameraLevelObj* camera = counted.frame.scene->GetCurrentCamera();
    for (auto _ : state) {
        // Composing and drawing are both timed. The data object lives outside the loop and is
        // handed to each Compose() again.
        compositor.Compose(data, order, kFrame, AS_NoLevelId, camera, false, false, false, VL_ViewType::eCamera);
        AS_DopeSheetRenderer().Draw(counted.ops, data, nullptr);
    }
    // No reset is needed before the loop, since nothing has drawn into this canvas earlier.
    state.counters["vertices/frame"] = double(counted.canvas.vertices) / double(state.iterations());
}

// The compose pass alone: what of the frame above is the rendering list.
void BM_WeatherFrameComposeOnly(benchmark::State& state)
{
    // Same fixture and same Compose() arguments as BM_WeatherFrameIntoACanvas, so the difference
    // between the two times is the drawing.
    CountedFrame counted;
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    AS_SPCompositionOrder& order = *counted.frame.scene->GetSPCompositionOrder();
    AS_CameraLevelObj* camera = counted.frame.scene->GetCurrentCamera();
    for (auto _ : state)
        compositor.Compose(data, order, kFrame, AS_NoLevelId, camera, false, false, false, VL_ViewType::eCamera);
    state.counters["entries"] = double(data.GetRenderingList().size());
}

void BM_SameSpriteThroughTheDrawingRenderer(benchmark::State& state)
{
    CountedFrame counted;
    const std::vector<VS_Matrix> placements = counted.frame.Placements();
    GR_VectorDrawingObj* sprite = FX_WeatherEffect::getSpriteCollection(0, -1).front();
    CM_PaletteList* palettes = FX_WeatherEffect::getSpritePaletteList();
    CGraphicOps& ops = counted.ops;
    palettes->AddNewScene(ops.GetSceneId());
    CM_PaletteList* previous = ops.AttachPalettes(palettes, ops.GetSceneId());
    GR_DrawingRenderer drawer;
    // This first draw yields the shader that the loop reuses, so building it is not timed. It may
    // also send vertices to the canvas, hence the reset that follows.
    SmPtr<VS_Shader> shader = drawer.draw(ops, sprite);
    counted.canvas.vertices = 0;
    for (auto _ : state)
        for (const VS_Matrix& m : placements) {
            ops.SetModelMatrix(m);
            drawer.drawShader(ops, sprite, shader);
        }
    ops.AttachPalettes(previous, ops.GetSceneId());
    state.counters["vertices/frame"] = double(counted.canvas.vertices) / double(state.iterations());
}

// The sprites the composed frame draws, each with its matrix, in the order
// the frame draws them: rain alternates two sprites, so a peer drawing one of
// them would skip the frame's switching between sprites.
void BM_FramesSpritesThroughTheDrawingRenderer(benchmark::State& state)
{
    CountedFrame counted;
    CGraphicOps& ops = counted.ops;
    struct Draw
    {
        VS_Matrix matrix;
        GR_VectorDrawingObj* sprite = nullptr;
        // Points into the shaders vector, so it can only be set once that vector has stopped
        // growing.
        SmPtr<VS_Shader>* shader = nullptr;
    };
    std::vector<Draw> draws;
    std::vector<std::pair<GR_VectorDrawingObj*, SmPtr<VS_Shader>>> shaders;
    CM_PaletteList* palettes = FX_WeatherEffect::getSpritePaletteList();
    palettes->AddNewScene(ops.GetSceneId());
    CM_PaletteList* previous = ops.AttachPalettes(palettes, ops.GetSceneId());
    GR_DrawingRenderer drawer;
    {
        // The block limits the compositor and its data to the preparation; what the loop needs is
        // copied into draws.
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        compositor.Compose(data, *counted.frame.scene->GetSPCompositionOrder(), kFrame, AS_NoLevelId,
                           counted.frame.scene->GetCurrentCamera(), false, false, false, VL_ViewType::eCamera);
        auto const& list = data.GetRenderingList();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!it.Block())
                continue;
            CM_PaletteList* theirs = nullptr;
            auto* level = dynamic_cast<AS_EffectLevel*>(it->m_level);
            // The effect is asked for a frame relative to its level: an entry at frame 59 on a
            // level starting at frame 1 asks for 58. A level that is not an effect level counts as
            // starting at 0.
            const int start = level ? level->GetStartFrame() : 0;
            auto* sprite = dynamic_cast<GR_VectorDrawingObj*>(counted.frame.weather->getSpriteForParticleAtFrame(
                ops, it->m_particleLevel, it->m_subOrder, it->m_frame - start, theirs, start));
            // The cast gives null both for a missing sprite and for one that is not a vector
            // drawing.
            if (!sprite) {
                state.SkipWithError("a particle has no vector sprite");
                return;
            }
            // The shader stays null for now, because a later emplace_back may move the stored
            // shaders. One shader is built per distinct sprite, however many particles use it.
            draws.push_back(Draw{it->m_matrix, sprite, nullptr});
            if (std::none_of(shaders.begin(), shaders.end(), [&](auto const& known) { return known.first == sprite; }))
                shaders.emplace_back(sprite, drawer.draw(ops, sprite));
        }
    }
    // The list is complete, so addresses of its elements are now stable and every draw finds its
    // sprite's entry.
    for (Draw& d : draws)
        for (auto& [sprite, shader] : shaders)
            if (sprite == d.sprite)
                d.shader = &shader;
    // Drops whatever the shader-building draws above added, leaving only the loop's vertices.
    counted.canvas.vertices = 0;
    for (auto _ : state)
        for (const Draw& d : draws) {
            ops.SetModelMatrix(d.matrix);
            drawer.drawShader(ops, d.sprite, *d.shader);
        }
    ops.AttachPalettes(previous, ops.GetSceneId());
    state.counters["particles"] = double(draws.size());
    state.counters["sprites"] = double(shaders.size());
    state.counters["vertices/frame"] = double(counted.canvas.vertices) / double(state.iterations());
}

} // namespace

// CVN_BENCH_ITERATIONS fixes the iteration count (for instruction counting).
int main(int argc, char** argv)
{
    const char* fixed = std::getenv("CVN_BENCH_ITERATIONS");
    // Unset, non-numeric or zero text gives 0, and then, as with a negative number, the library
    // chooses the iteration count itself.
    const long iterations = fixed ? std::strtol(fixed, nullptr, 10) : 0;
    const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
        {"BM_WeatherFrameIntoACanvas", BM_WeatherFrameIntoACanvas},
        {"BM_WeatherFrameComposeOnly", BM_WeatherFrameComposeOnly},
        {"BM_SameSpriteThroughTheDrawingRenderer", BM_SameSpriteThroughTheDrawingRenderer},
        {"BM_FramesSpritesThroughTheDrawingRenderer", BM_FramesSpritesThroughTheDrawingRenderer},
        {"BM_WeatherFrameOf1000Sprites", BM_WeatherFrameOf1000Sprites},
        {"BM_SameSpriteDrawn1000Times", BM_SameSpriteDrawn1000Times},
    };
    for (const auto& [name, fn] : all) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
    }
    // The library appends a fixed iteration count to the benchmark's name, so with 50 the ratio
    // lookup needs "BM_WeatherFrameComposeOnly/iterations:50". Without the suffix the pairs would
    // not match the reported names.
    const std::string suffix = iterations > 0 ? "/iterations:" + std::to_string(iterations) : "";
    std::vector<std::pair<std::string, std::string>> pairs;
    // The measured benchmark comes first and its peer second. The names must match the table above
    // exactly; a benchmark may appear in several pairs.
    for (const auto& [ours, peer] : {std::pair{"BM_WeatherFrameIntoACanvas", "BM_FramesSpritesThroughTheDrawingRenderer"},
                                     std::pair{"BM_WeatherFrameIntoACanvas", "BM_SameSpriteThroughTheDrawingRenderer"},
                                     std::pair{"BM_WeatherFrameComposeOnly", "BM_SameSpriteThroughTheDrawingRenderer"},
                                     std::pair{"BM_WeatherFrameOf1000Sprites", "BM_SameSpriteDrawn1000Times"}})
        pairs.emplace_back(ours + suffix, peer + suffix);
    return BenchMainWithRatios(argc, argv, std::move(pairs));
}
