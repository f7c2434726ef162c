// A bone dragged over a drawing of 5,000 strokes in the program's camera view
// at 1280 x 720, per mouse move with the view's redraw, beside redrawing the
// same view with the same drawing unbent (its skeleton's deformation off),
// as often (goal: within 2x). The strokes go in as the drawing tools put
// them in, cut where they cross (some 64,000 pieces). The skeleton is made
// by the bone tool itself, two drags along the drawing, and the second bone
// is turned by its tip with the Bone Manipulator; each move is followed by
// what the event loop then delivers, so a move that drew twice would show
// in the "draws/move" counter.
//
// Off screen the view draws in software; under X11 (bench/bonedrag.sh starts
// Xvfb with Mesa) it draws on OpenGL, where the bent mesh is built once and
// each move only moves its distinct vertices.
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Import/IM_GeneralFileImporter.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Tools/ToolRig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStrokes = 5000;
constexpr int kMoves = 50;

AS_CellIterator& Cells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The shared OpenGL context of the views, made once; false without X11 or
// without a context.
bool OpenGLViews()
{
    static const bool made = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        VS_FrameworkGL::Register();
        VS_Framework::CreateOpenGLFramework();
        VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
        GR_InstallDefaultRenderer();
        return CVNCanvasGL::CommonContextGLCreate();
    }();
    return made;
}

struct PassCounter : CCanvasObj
{
    int passes = 0;
    void Draw(CGraphicOps&) override { ++passes; }
};

struct BoneDrag
{
    BoneDrag()
    {
        SP_GlobalSelectionMgrObservable::Install();
        // The bone tool adds the skeleton as the program's importer adds
        // elements.
        IM_GeneralFileImporter::Install();
        project = SceneTests::BuildProject("scene Main\nvector Skin: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        scene->SetCurrentCamera(scene->GetDefaultCamera());
        AS_DopeSheetLevelObj* skin = SceneTests::LevelNamed(*scene, "Skin");
        GiveStrokes(skin);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = SmPtr<SP_ScenePlanningToolManager>(new SP_ScenePlanningToolManager(project.get(), settings.get()));
        CScrollDrawView::s_useOpenGL = OpenGLViews();
        // The view draws on OpenGL whatever the start-up measure of this
        // (shared, busy) machine would choose: the benchmark times that path.
        if (CScrollDrawView::s_useOpenGL)
            PR_Preferences::GetInstance()->cameraViewFrames = PR_Preferences::eOpenGLFrames;
        view = new CMainSceneView(project.get(), settings.get(), true, "CameraView");
        environment = std::make_unique<CVNEditorEnvironment>(UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(),
                                                             manager, new VL_CameraView(), view);
        view->SetEnvironment(environment.get());
        view->OnInitialUpdate();
        CScrollDrawView::s_useOpenGL = false;
        QWidget* widget = view->GetCanvasWidget();
        widget->resize(kWidth, kHeight);
        host = qobject_cast<CVNCanvasGL*>(widget);
        if (host) {
            widget->show();
            QElapsedTimer clock;
            clock.start();
            while (!widget->testAttribute(Qt::WA_Mapped) && clock.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // Last in the view's list, it counts the passes that draw the picture.
        passes = static_cast<PassCounter*>(view->GetCanvas()->AddCanvasObj(new PassCounter));
        manager->SetCameraView(view);
        manager->SetCurrentView(view);
        app.focusView = view;
        CVNAppCommandInterface::_instance = &app;
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        Cells().Initialize(scene, order);
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, skin->GetLevelId());
        Cells().SetSelection(at);
        Cells().SetCurrentPos(0, at);
        Paint();

        // Two bones along the drawing, made as the user makes them.
        manager->SelectTool(SP_ScenePlanningToolManager::eBoneDrawingTool);
        Drag(Device(-1800, 0), Device(0, 0), 4);
        Drag(Device(0, 0), Device(1800, 0), 4);
        bone = Cells().GetCurrentBoneLevelPtr();
        skeleton = dynamic_cast<AS_SkeletonLevelObj*>(
            SP_Utils::getFirstParentOfType(order, skin, eSkeletonLevel, AS_DopeSheetLevelType(-1), false));
        if (!bone || !skeleton) {
            std::fprintf(stderr, "the bone tool made no skeleton over the drawing\n");
            std::exit(1);
        }
        manager->SelectTool(SP_ScenePlanningToolManager::eBoneManipulatorTool);
        Paint();
        if (auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool())) {
            tool->CalcHandlePositions();
            VS_Vector end;
            view->GetGrOps()->WorldToDevice(tool->GetBoneTip(), end);
            tip = QPoint(int(std::lround(end.x)), int(std::lround(end.y)));
        }
    }
    // The 5,000 thick strokes of colour 1 over a band 4,000 by 1,200 units.
    static void GiveStrokes(AS_DopeSheetLevelObj* level)
    {
        auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
        auto* drawing = new GR_VectorDrawingObj;
        auto* layer = new GR_Layer(drawing);
        UT_NodePosition position;
        position.Append(0);
        position.Append(0);
        drawing->InsertNodeAt(position, *new GR_LayerNode(layer));
        // Put in as the drawing tools put strokes in, cut where they cross.
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(drawing);
        access.BeginOperations(1);
        std::mt19937 random(133);
        std::uniform_real_distribution<double> x(-2000, 2000), y(-600, 600), step(-60, 60);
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
        drawingLevel->SetCellDrawingId(9133, 0, 1);
        drawingLevel->GetCommon()->InsertDrawing(9133)->SetDrawingObj(drawing);
    }
    QPoint Device(double x, double y) const
    {
        VS_Vector d;
        view->GetGrOps()->WorldToDevice(VS_Vector(float(x), float(y), 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QWidget* widget = view->GetCanvasWidget();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    void Drag(QPoint from, QPoint to, int steps)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= steps; ++step)
            Mouse(QEvent::MouseMove, from + (to - from) * step / steps, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // One paint of the view (shown and swapped on OpenGL), with the builds
    // of bent drawings it queued.
    void Paint()
    {
        auto paint = [this] {
            if (host)
                host->updateGL();
            else
                view->HandlePaintEvent();
        };
        paint();
        GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
        while (!queue->IsEmpty()) {
            queue->OnProcessQueuedCanvasOperations();
            paint();
        }
    }
    // What the event loop delivers after an event: the paints asked for,
    // then the builds of bent drawings they queued, each with its paint.
    void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
        while (!queue->IsEmpty()) {
            queue->OnProcessQueuedCanvasOperations();
            Paint();
        }
    }
    // Where the moves of a drag put the pointer: round the elbow, upwards.
    QPoint Along(int move) const
    {
        const QPoint elbow = Device(0, 0);
        const double r = std::hypot(tip.x() - elbow.x(), tip.y() - elbow.y());
        const double a = -move * (M_PI / 3.0) / kMoves;
        return QPoint(int(std::lround(elbow.x() + r * std::cos(a))), int(std::lround(elbow.y() + r * std::sin(a))));
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_BoneLevelObj* bone = nullptr;
    AS_SkeletonLevelObj* skeleton = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    SmPtr<SP_ScenePlanningToolManager> manager;
    CMainSceneView* view = nullptr;
    CVNCanvasGL* host = nullptr;
    PassCounter* passes = nullptr;
    std::unique_ptr<CVNEditorEnvironment> environment;
    QPoint tip;
    ToolTests::FakeApp app;
};

BoneDrag& TheDrag()
{
    static BoneDrag* drag = new BoneDrag; // the view lives as long as the program
    return *drag;
}

// 50 moves of a bone drag, each with the redraw it makes the view do (and
// any it leaves asked for, delivered as the event loop would); the press,
// the release and its undo outside the timing.
void BM_BoneDragMovesWithRedraw(benchmark::State& state)
{
    BoneDrag& d = TheDrag();
    d.skeleton->GetAttributes().deformationDisabled = false;
    double turned = 0.0;
    int draws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.Mouse(QEvent::MouseButtonPress, d.tip, Qt::LeftButton);
        d.Settle();
        const int before = d.passes->passes;
        state.ResumeTiming();
        for (int move = 1; move <= kMoves; ++move) {
            d.Mouse(QEvent::MouseMove, d.Along(move), Qt::LeftButton);
            d.Settle();
        }
        state.PauseTiming();
        draws = d.passes->passes - before;
        turned = d.bone ? d.bone->GetCommon()->GetRotationAngle()->ValueAt(0) : 0.0;
        d.Mouse(QEvent::MouseButtonRelease, d.Along(kMoves), Qt::NoButton);
        d.project->GetUndoRedoManager()->Undo();
        d.Paint();
        state.ResumeTiming();
    }
    // Degrees the drag turned the bone: about 60 when it reaches it.
    state.counters["turned"] = turned;
    // Passes drawing the view's picture a move: 1 when no move draws twice.
    state.counters["draws/move"] = double(draws) / kMoves;
    state.counters["opengl"] = d.host ? 1 : 0;
}

// The peer: the same view redrawn as often with the drawing unbent.
void BM_UnbentRedraw(benchmark::State& state)
{
    BoneDrag& d = TheDrag();
    d.skeleton->GetAttributes().deformationDisabled = true;
    d.Paint();
    for (auto _ : state)
        for (int move = 1; move <= kMoves; ++move)
            d.Paint();
    d.skeleton->GetAttributes().deformationDisabled = false;
}

} // namespace

BENCHMARK(BM_BoneDragMovesWithRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnbentRedraw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv, {{"BM_BoneDragMovesWithRedraw", "BM_UnbentRedraw"}});
}
