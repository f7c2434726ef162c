// The scene-planning tools on large scenes, each beside the least the same
// work costs without the tool:
// - rotating a peg of 500 rotation keys with its drawing in the program's
//   camera view at 1280 x 720, 100 moves each with the view's redraw,
//   beside the plain redraw and beside a copy of the rotation function
//   with one key made in it a move;
// - posing the first bone of a 40-bone chain with rotation delegates by a
//   1,000-pixel jump of the pointer (200 sub-steps), beside the bone
//   positions of the chain at as many frames;
// - hovering over a 1,000-point motion path with the control-point tool
//   (the hits and the choice among them), beside projecting the path's
//   curve points alone;
// - copying and pasting 50 layers of 500 cells through the system
//   clipboard, beside storing the same cells into mime data set on the
//   clipboard directly.

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_CopyPaste.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveBoneManipulationCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasControlPointTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/Compositing/VL_View.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CDiscretized3DCurve.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBones = 40;
constexpr int kJump = 1000;
constexpr int kPathPoints = 1000;
constexpr int kLayers = 50;
constexpr int kCells = 500;
constexpr int kRotateKeys = 500;
constexpr int kRotateFrames = 1000;
constexpr int kMoves = 100;

AS_CellIterator& BenchCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// A project with the tool manager in a 1280 x 720 camera view.
struct ToolScene
{
    explicit ToolScene(const std::string& description)
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        order = scene->GetSPCompositionOrder();
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        AS_CameraLevelObj* sceneCamera = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(kWidth, kHeight);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        CVNAppCommandInterface::_instance = &app;
    }
    void Select(AS_DopeSheetLevelObj* level, int frame)
    {
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        BenchCells().SetSelection(at);
        BenchCells().SetCurrentPos(frame, at);
    }
    UT_Point Device(VS_Vector const& world)
    {
        VS_Vector d;
        camera.GetGrOps()->WorldToDevice(world, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    SP_ToolContext& Context() { return manager->GetToolContext(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    ScenePlanningTests::FakeSceneView camera{"camera", 1, log};
    ToolTests::FakeApp app;
};

// The peg Rig with 500 rotation keys over 1,000 frames and a square drawing
// under it, in the program's camera view at 1280 x 720 with the rotate tool.
struct RotatingPeg
{
    RotatingPeg()
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Rig: rot 0=0\nvector Shape < Rig: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        scene->SetCurrentCamera(scene->GetDefaultCamera());
        AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
        peg = dynamic_cast<AS_PegLevelBase*>(rig);
        peg->SetKeyframeDuration(kRotateFrames);
        CFunctionBase* rotation = peg->GetPegRotationAngle();
        for (int i = 1; i < kRotateKeys; ++i)
            rotation->AddPoint(false, false, 2.0 * i, 30.0 * std::sin(i * 0.1), false);
        GiveSquare(SceneTests::LevelNamed(*scene, "Shape"));
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = SmPtr<SP_ScenePlanningToolManager>(new SP_ScenePlanningToolManager(project.get(), settings.get()));
        view = new CMainSceneView(project.get(), settings.get(), true, "CameraView");
        environment = std::make_unique<CVNEditorEnvironment>(UT_String("Camera View"), SmPtr<DT_DrawingToolManager>(),
                                                             manager, new VL_CameraView(), view);
        view->SetEnvironment(environment.get());
        view->OnInitialUpdate();
        view->GetCanvasWidget()->resize(kWidth, kHeight);
        manager->SetCameraView(view);
        manager->SetCurrentView(view);
        app.focusView = view;
        CVNAppCommandInterface::_instance = &app;
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        BenchCells().Initialize(scene, order);
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, rig->GetLevelId());
        BenchCells().SetSelection(at);
        BenchCells().SetCurrentPos(kRotateFrames / 2 + 1, at);
        manager->SelectTool(SP_ScenePlanningToolManager::eRotateTool);
        tool = dynamic_cast<SP_CanvasRotateTool*>(manager->GetCurrentTool());
        view->HandlePaintEvent();
        auto* command = tool ? dynamic_cast<DC_InteractiveRotatePegCommand*>(tool->GetCommand()) : nullptr;
        if (command) {
            VS_Vector p, a;
            view->GetGrOps()->WorldToDevice(command->GetPivotPosition(), p);
            view->GetGrOps()->WorldToDevice(command->GetMainArmEnd(), a);
            pivot = QPointF(p.x, p.y);
            arm = QPointF(a.x, a.y);
        }
    }
    // A 1,000-unit square of colour 1 on the level's only cell.
    static void GiveSquare(AS_DopeSheetLevelObj* level)
    {
        auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
        auto* drawing = new GR_VectorDrawingObj;
        auto* layer = new GR_Layer(drawing);
        UT_NodePosition position;
        position.Append(0);
        position.Append(0);
        drawing->InsertNodeAt(position, *new GR_LayerNode(layer));
        const GR_Point2d p[] = {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}, {-500, -500}};
        GR_StrokeData square;
        for (int k = 0; k < 4; ++k)
            square.Append(GR_Segment2d(p[k], p[k + 1]));
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        layer->Insert(square);
        drawingLevel->SetCellDrawingId(9001, 0, kRotateFrames);
        drawingLevel->GetCommon()->InsertDrawing(9001)->SetDrawingObj(drawing);
    }
    QPoint Around(double turn) const
    {
        const double r = std::hypot(arm.x() - pivot.x(), arm.y() - pivot.y());
        const double a0 = std::atan2(arm.y() - pivot.y(), arm.x() - pivot.x());
        return QPoint(int(std::lround(pivot.x() + r * std::cos(a0 + turn))),
                      int(std::lround(pivot.y() + r * std::sin(a0 + turn))));
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QWidget* widget = view->GetCanvasWidget();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_PegLevelBase* peg = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    SmPtr<SP_ScenePlanningToolManager> manager;
    CMainSceneView* view = nullptr;
    std::unique_ptr<CVNEditorEnvironment> environment;
    SP_CanvasRotateTool* tool = nullptr;
    QPointF pivot, arm;
    ToolTests::FakeApp app;
};

RotatingPeg& ThePeg()
{
    static RotatingPeg* peg = new RotatingPeg; // the view lives as long as the program
    return *peg;
}

// 100 moves of a rotate drag, each with the view's redraw (the tool's own
// redraw of its overlay, and the paint the move asks for); the press, the
// release and its undo outside the timing.
void BM_RotateMovesWithRedraw(benchmark::State& state)
{
    RotatingPeg& r = ThePeg();
    double turned = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        r.Mouse(QEvent::MouseButtonPress, r.Around(0.0), Qt::LeftButton);
        const double before = r.peg->GetPegRotationAngleValueAt(kRotateFrames / 2 + 1);
        state.ResumeTiming();
        for (int move = 1; move <= kMoves; ++move) {
            r.Mouse(QEvent::MouseMove, r.Around(move * M_PI / 2.0 / kMoves), Qt::LeftButton);
            r.view->HandlePaintEvent();
        }
        state.PauseTiming();
        turned = std::fabs(r.peg->GetPegRotationAngleValueAt(kRotateFrames / 2 + 1) - before);
        r.Mouse(QEvent::MouseButtonRelease, r.Around(M_PI / 2.0), Qt::NoButton);
        r.project->GetUndoRedoManager()->Undo();
        state.ResumeTiming();
    }
    state.counters["turned"] = turned;
}

// The first peer: the same view redrawn as often, with nothing moving.
void BM_PlainRedraw(benchmark::State& state)
{
    RotatingPeg& r = ThePeg();
    for (auto _ : state)
        for (int move = 1; move <= kMoves; ++move)
            r.view->HandlePaintEvent();
}

// The tool's own work of the 100 moves: the rotate command turned to each
// pointer place and its handles placed again, as a move does before it
// redraws.
void BM_RotateCommandMoves(benchmark::State& state)
{
    RotatingPeg& r = ThePeg();
    CGraphicOps& ops = *r.view->GetGrOps();
    const int frame = kRotateFrames / 2 + 1;
    double turned = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        r.Mouse(QEvent::MouseButtonPress, r.Around(0.0), Qt::LeftButton);
        auto* command = dynamic_cast<DC_InteractiveRotatePegCommand*>(r.tool->GetCommand());
        const double before = r.peg->GetPegRotationAngleValueAt(frame);
        state.ResumeTiming();
        for (int move = 1; command && move <= kMoves; ++move) {
            const QPoint at = r.Around(move * M_PI / 2.0 / kMoves);
            VS_Vector device;
            ops.WorldToDevice(command->GetPivotWorldCoordinates(ops), device);
            VS_Vector world;
            ops.DeviceToWorld(VS_Vector(float(at.x()), float(at.y()), device.z), world);
            command->MoveHandle(ops, world, false);
            command->UpdatePositions(ops);
        }
        state.PauseTiming();
        turned = std::fabs(r.peg->GetPegRotationAngleValueAt(frame) - before);
        r.Mouse(QEvent::MouseButtonRelease, r.Around(M_PI / 2.0), Qt::NoButton);
        r.project->GetUndoRedoManager()->Undo();
        state.ResumeTiming();
    }
    // Degrees turned by the moves: about 90 when they reach the peg.
    state.counters["turned"] = turned;
}

// The second peer: a copy of the rotation function and one key made in it,
// once a move.
void BM_CopyAndKeyRotation(benchmark::State& state)
{
    RotatingPeg& r = ThePeg();
    CFunctionBase* rotation = r.peg->GetPegRotationAngle();
    std::unique_ptr<CFunctionBase> copy = rotation->Duplicate(true);
    for (auto _ : state)
        for (int move = 1; move <= kMoves; ++move) {
            copy->MakeCopy(rotation, true);
            copy->MakeKeyPoint(kRotateFrames / 2 + 1, move * 0.9, false, 0.0, true);
            benchmark::DoNotOptimize(copy.get());
        }
}

// The skeleton Rig with a chain of 40 bones of 20 units along x.
struct Chain : ToolScene
{
    Chain()
        : ToolScene("scene Main\nvector Skin: A\n")
    {
        Place(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 20), nullptr);
        AS_DopeSheetLevelObj* parent = SceneTests::LevelNamed(*scene, "Rig");
        for (int i = 0; i < kBones; ++i) {
            AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String(("B" + std::to_string(i)).c_str()),
                                                              scene->GetNextLevelId(), 20);
            Place(bone, parent);
            bone->SetRestingLenght(20.0);
            bones.push_back(bone);
            parent = bone;
        }
    }
    void Place(AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        scene->AddLevel(level);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    }
    std::vector<AS_BoneLevelObj*> bones;
};

Chain& TheChain()
{
    static Chain chain;
    return chain;
}

// One pointer event carrying the 1,000-pixel jump, through the natural
// manipulator with delegates, in 200 sub-steps; the release and its undo
// outside the timing.
void BM_PoseBoneJump(benchmark::State& state)
{
    Chain& c = TheChain();
    c.Select(c.bones.front(), 5);
    c.manager->SelectTool(SP_ScenePlanningToolManager::eNaturalBoneManipulatorTool);
    SP_CanvasTool& tool = *c.manager->GetCurrentTool();
    const UT_Point from = c.Device(VS_Vector(10, 0, 0));
    const UT_Point to(from.x, from.y - kJump);
    double turn = 0.0, delegated = 0.0;
    for (auto _ : state) {
        c.camera.SetPicked(std::make_unique<SP_PickableHandle>(DC_InteractiveBoneManipulationCommand::eRotation, 0.0));
        tool.OnLButtonDown(c.Context(), PL_Keyboard::Flags(false), from, 1.0f);
        float pressure = 1.0f;
        tool.OnMouseMove(c.Context(), PL_Keyboard::Flags(false), &to, &pressure, 1);
        state.PauseTiming();
        turn = c.bones.front()->GetCommon()->GetRotationAngle()->ValueAt(5);
        delegated = c.bones[1]->GetCommon()->GetRotationAngle()->ValueAt(5);
        tool.OnLButtonUp(c.Context(), PL_Keyboard::Flags(false), to);
        c.project->GetUndoRedoManager()->Undo();
        state.ResumeTiming();
    }
    // The first bone's turn and its child's delegated share, in degrees.
    state.counters["turn"] = turn;
    state.counters["child"] = delegated;
}

// The peer: the resting and posed places of every bone of the chain, at
// as many frames as the jump has sub-steps.
void BM_ChainPositions(benchmark::State& state)
{
    Chain& c = TheChain();
    for (auto _ : state) {
        for (int step = 0; step < kJump / 5; ++step)
            for (AS_BoneLevelObj* bone : c.bones) {
                GR_Deform::Bone resting, deformed;
                SP_Utils::getBonePosition(c.order, bone, resting, deformed, 5);
                benchmark::DoNotOptimize(deformed);
            }
    }
}

// The peg Path along a 1,000-point Catmull path, the control-point tool
// current and pressed once on the path (which takes the peg and the
// matrices).
struct LongPath : ToolScene
{
    LongPath()
        : ToolScene("scene Main\npeg Path: rot 0=0\nvector Walk < Path: A A\n")
    {
        level = SceneTests::LevelNamed(*scene, "Path");
        peg = dynamic_cast<AS_PegLevelBase*>(level);
        peg->SetFirstkeyframe(0);
        peg->SetKeyframeDuration(kPathPoints);
        auto curve = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        for (int i = 0; i < kPathPoints; ++i) {
            short number = 0;
            const double a = i * 0.05;
            curve->AddPoint(false, C3DPoint(float(-4000.0 + 8.0 * i), float(1500.0 * std::sin(a)), 0.0f), double(i),
                            number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(curve));
        manager->SelectTool(SP_ScenePlanningToolManager::eControlPointTool);
        tool = dynamic_cast<SP_CanvasControlPointTool*>(manager->GetCurrentTool());
        Select(level, 0);
        camera.SetPicked(std::make_unique<SP_PickablePegLevelObj>(level, false));
        const UT_Point at = OnPath(500.5);
        tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), at, 1.0f);
        tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), at);
        peg->GetPegMotionPath()->DiscretizeCurve(false);
    }
    UT_Point OnPath(double frame)
    {
        const C3DPoint p = peg->GetPegMotionPath()->ValueAt(frame);
        return Device(VS_Vector(p.x, p.y, p.z));
    }
    AS_DopeSheetLevelObj* level = nullptr;
    AS_PegLevelBase* peg = nullptr;
    SP_CanvasControlPointTool* tool = nullptr;
};

LongPath& ThePath()
{
    static LongPath path;
    return path;
}

// One hover: the hits under the pointer and the one chosen.
void BM_HoverPath(benchmark::State& state)
{
    LongPath& p = ThePath();
    const UT_Point at = p.OnPath(500.5);
    std::vector<SP_CanvasControlPointTool::stSelection_t> hits;
    for (auto _ : state) {
        hits.clear();
        p.tool->FindPoints(p.Context(), at, hits);
        SP_CanvasControlPointTool::stSelection_t chosen;
        benchmark::DoNotOptimize(p.tool->ChoosePoint(hits, chosen));
    }
}

// The peer: every curve point of the path projected to the device.
void BM_ProjectPathPoints(benchmark::State& state)
{
    LongPath& p = ThePath();
    const CDiscretized3DCurve& curve = p.peg->GetPegMotionPath()->GetDiscretizedCurve();
    const int count = curve.GetCurvePointCount();
    CGraphicOps& ops = *p.camera.GetGrOps();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            C3DCurvePoint point;
            curve.GetCurvePoint(i, point);
            VS_Vector device;
            ops.WorldToDevice(VS_Vector(point.position.x, point.position.y, point.position.z), device);
            benchmark::DoNotOptimize(device);
        }
    }
}

// 50 drawing layers of 500 cells, all selected at frame 250.
struct Layers
{
    Layers()
    {
        DD_InstallCellDrops();
        std::string description = "scene Main\n";
        for (int l = 0; l < kLayers; ++l) {
            description += "vector L" + std::to_string(l) + ":";
            for (int f = 0; f < kCells; ++f)
                description += f % 2 ? " A" : " B";
            description += "\n";
        }
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        for (int l = 0; l < kLayers; ++l)
            levels.push_back(order->GetVisIdxFromLevelId(
                AS_COVisIdx::eGroup1, SceneTests::LevelNamed(*scene, "L" + std::to_string(l))->GetLevelId()));
    }
    void Select()
    {
        BenchCells().Initialize(scene, scene->GetSPCompositionOrder());
        BenchCells().SetSelection(levels, kFrame, kFrame);
        BenchCells().SetCurrentPos(kFrame, levels.front());
    }
    static constexpr int kFrame = 250;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_COVisIdxCol levels;
    SP_CopyPaste clipboard;
};

Layers& TheLayers()
{
    static Layers layers;
    return layers;
}

// Copy, then Paste over the same cells; the paste undone outside the timing.
void BM_LayerCopyPaste(benchmark::State& state)
{
    Layers& l = TheLayers();
    for (auto _ : state) {
        state.PauseTiming();
        l.Select();
        state.ResumeTiming();
        l.clipboard.Copy();
        l.clipboard.Paste(false, nullptr, true);
        state.PauseTiming();
        l.project->GetUndoRedoManager()->Undo();
        state.ResumeTiming();
    }
}

// The peer: the same cells stored as a drag object and set on the
// clipboard as mime data.
void BM_StoreSelectionOnClipboard(benchmark::State& state)
{
    Layers& l = TheLayers();
    for (auto _ : state) {
        std::unique_ptr<DB_MemFile> memory(DD_DragUtilCmd::StoreSelection(*l.scene, *l.scene->GetSPCompositionOrder(),
                                                                         l.levels, Layers::kFrame, Layers::kFrame,
                                                                         DD_DragMode(false),
                                                                         DD_DropMode::GetClipBoardDefault()));
        const long size = memory ? long(memory->BytesLeft()) : 0;
        QByteArray bytes(int(size), '\0');
        if (memory)
            memory->Read(bytes.data(), (unsigned long)size);
        auto* mime = new QMimeData();
        mime->setData(QString::fromUtf8(DC_ClipBoardInfo::GetClipboardFormat().utf8().c_str()), bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
    }
}

} // namespace

BENCHMARK(BM_RotateMovesWithRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateCommandMoves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndKeyRotation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoseBoneJump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectPathPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerCopyPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSelectionOnClipboard)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_RotateMovesWithRedraw", "BM_PlainRedraw"},
                                   {"BM_RotateCommandMoves", "BM_CopyAndKeyRotation"},
                                   {"BM_PoseBoneJump", "BM_ChainPositions"},
                                   {"BM_HoverPath", "BM_ProjectPathPoints"},
                                   {"BM_LayerCopyPaste", "BM_StoreSelectionOnClipboard"},
                               });
}
