// A pegged drawing of 1,000 strokes dragged by its peg in the program's
// camera view at 1280 x 720, under a Blur (the effect's own radius), per
// move with the view's redraw, beside the same drag with the Blur hidden,
// in interleaved rounds of the same run (goal: within 2x). The Blur goes
// over the drawing as Element > Add Element > Blur puts it, holding the
// drawing under its peg. Each move places the peg a step further, as a live
// drag changes the model, and paints the view with what the event loop
// then delivers, so a move that drew twice would show in the "draws/move"
// counter.
//
// Off screen the view draws both sides in software, as it draws every
// picture with an effect in it.
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Tools/ToolRig.h"

#include "bench/BenchRatios.h"
#include "bench/BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStrokes = 1000;
constexpr int kMoves = 30;

AS_GlobalCellIteratorObservable& Cells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

struct PassCounter : CCanvasObj
{
    int passes = 0;
    void Draw(CGraphicOps&) override { ++passes; }
};

struct EffectDrag
{
    EffectDrag()
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move:\nvector Ball < Move: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        scene->SetCurrentCamera(scene->GetDefaultCamera());
        ball = SceneTests::LevelNamed(*scene, "Ball");
        peg = SceneTests::LevelNamed(*scene, "Move");
        GiveStrokes(ball);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        Cells().Initialize(scene, order);

        // The Blur over the drawing, as the Element menu makes it.
        DC_CreateEffectAroundCommand around(project.get(), true, UT_String("Blur"), FX_Factory::eBlur,
                                            order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, ball->GetLevelId()),
                                            scene->GetId());
        std::unique_ptr<UT_Command>(around.Execute());
        blur = order->GetParent(ball);
        if (!blur || blur->GetLevelType() != eEffectLevel || order->GetParent(blur) != peg) {
            std::fprintf(stderr, "the blur does not hold the drawing under its peg\n");
            std::exit(1);
        }

        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = SmPtr<SP_ScenePlanningToolManager>(new SP_ScenePlanningToolManager(project.get(), settings.get()));
        CScrollDrawView::s_useOpenGL = false;
        view = new CMainSceneView(project.get(), settings.get(), true, "CameraView");
        environment = std::make_unique<CVNEditorEnvironment>(UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(),
                                                             manager, new VL_CameraView(), view);
        view->SetEnvironment(environment.get());
        view->OnInitialUpdate();
        view->GetCanvasWidget()->resize(kWidth, kHeight);
        passes = static_cast<PassCounter*>(view->GetCanvas()->AddCanvasObj(new PassCounter));
        manager->SetCameraView(view);
        manager->SetCurrentView(view);
        app.focusView = view;
        CVNAppCommandInterface::_instance = &app;
        manager->SelectTool(SP_ScenePlanningToolManager::eTransformTool);
        ChoosePeg();
        Paint();
    }
    // The peg's row clicked at frame 1.
    void ChoosePeg()
    {
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        Cells().SetSelection(peg);
        Cells().SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, peg->GetLevelId()));
        Cells().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // 1,000 thick strokes of colour 1 over 1,600 by 1,200 units, put in as
    // the drawing tools put them in.
    static void GiveStrokes(AS_DopeSheetLevelObj* level)
    {
        auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
        auto* drawing = new GR_VectorDrawingObj;
        auto* layer = new GR_Layer(drawing);
        UT_NodePosition position;
        position.Append(0);
        position.Append(0);
        drawing->InsertNodeAt(position, *new GR_LayerNode(layer));
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(drawing);
        access.BeginOperations(1);
        std::mt19937 random(151);
        std::uniform_real_distribution<double> x(-800, 800), y(-600, 600), step(-60, 60);
        for (int i = 0; i < kStrokes; ++i) {
            GR_StrokeData stroke;
            GR_Point2d p(x(random), y(random));
            for (int k = 0; k < 3; ++k) {
                const GR_Point2d q(p.x + step(random), p.y + step(random));
                stroke.Append(GR_Segment2d(p, q));
                p = q;
            }
            stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 8.0f, true));
            access.Insert(stroke, layer);
        }
        access.EndOperations(true);
        drawingLevel->SetCellDrawingId(9151, 0, 1);
        drawingLevel->GetCommon()->InsertDrawing(9151)->SetDrawingObj(drawing);
    }
    void Paint()
    {
        view->HandlePaintEvent();
        GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
        while (!queue->IsEmpty()) {
            queue->OnProcessQueuedCanvasOperations();
            view->HandlePaintEvent();
        }
    }
    void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // One drag of the peg: kMoves moves, each placing the peg a step
    // further as a live drag does and redrawing the view; then the peg back
    // where it was.
    void Drag(bool blurred)
    {
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        order->SetSceneVisible(order->GetIdxFromLevelId(blur->GetLevelId()), blurred);
        auto* moving = dynamic_cast<AS_PegLevelBase*>(peg);
        const double start = moving->GetOffsetEW();
        Paint();
        const int before = passes->passes;
        for (int move = 1; move <= kMoves; ++move) {
            moving->SetOffsetEW(start + 20.0 * move);
            view->InvalidateCanvas();
            Paint();
            Settle();
        }
        draws = passes->passes - before;
        moved = moving->GetOffsetEW() - start;
        moving->SetOffsetEW(start);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* ball = nullptr;
    AS_DopeSheetLevelObj* peg = nullptr;
    AS_DopeSheetLevelObj* blur = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    SmPtr<SP_ScenePlanningToolManager> manager;
    CMainSceneView* view = nullptr;
    PassCounter* passes = nullptr;
    std::unique_ptr<CVNEditorEnvironment> environment;
    ToolTests::FakeApp app;
    int draws = 0;
    double moved = 0.0;
};

EffectDrag& TheDrag()
{
    static EffectDrag* drag = new EffectDrag; // the view lives as long as the program
    return *drag;
}

// Each round drags once under the Blur and once without it, the order
// turning each round; the figures are per move.
void BM_PegDragUnderBlurBesideWithout(benchmark::State& state)
{
    EffectDrag& d = TheDrag();
    int blurredDraws = 0, plainDraws = 0;
    double blurredMoved = 0.0;
    const std::vector<std::function<void()>> sides{[&] {
                                                       d.Drag(true);
                                                       blurredDraws = d.draws;
                                                       blurredMoved = d.moved;
                                                   },
                                                   [&] {
                                                       d.Drag(false);
                                                       plainDraws = d.draws;
                                                   }};
    std::vector<bench_rounds::Times> all(2);
    for (auto _ : state) {
        const auto times = bench_rounds::Interleave(sides, 6);
        for (std::size_t k = 0; k < 2; ++k) {
            all[k].wall.insert(all[k].wall.end(), times[k].wall.begin(), times[k].wall.end());
            all[k].thread.insert(all[k].thread.end(), times[k].thread.begin(), times[k].thread.end());
        }
    }
    state.counters["blur_ms/move"] = bench_rounds::Median(all[0].wall) / kMoves;
    state.counters["plain_ms/move"] = bench_rounds::Median(all[1].wall) / kMoves;
    state.counters["ratio"] = bench_rounds::MedianRatio(all[0].wall, all[1].wall);
    state.counters["ratio_cpu"] = bench_rounds::MedianRatio(all[0].thread, all[1].thread);
    state.counters["rounds"] = double(all[0].wall.size());
    // Passes drawing the view a move: 1 when no move draws twice.
    state.counters["draws/move"] = double(blurredDraws) / kMoves;
    state.counters["plain_draws/move"] = double(plainDraws) / kMoves;
    // How far the drag took the peg, in world units: not 0.
    state.counters["moved"] = blurredMoved;
}

} // namespace

BENCHMARK(BM_PegDragUnderBlurBesideWithout)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv, {});
}
