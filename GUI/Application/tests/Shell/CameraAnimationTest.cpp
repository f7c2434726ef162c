// Animating in the camera view as a user does it: bones that bend the
// drawing, the camera moved by hand, keys where the user sets them. Each story
// looks at the camera view's own picture (OpenGL under X11, the software
// canvas off screen) and at the frame the renderer draws for an export.
#include "GUI/Application/tests/Shell/ShellCameraFrames.h"
#include "GUI/Application/tests/Shell/ShellCameraView.h"
#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_FrameSymbols.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_Track.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "TestSupport/Tools/ToolRig.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionPoint.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTransformTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Canvas/VS_Matrix.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/CvnModal.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/MediaDialogs/MMX_QuickTimePlaybackDlg.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace camera_animation_shell {

// Ink of the drawing: its blue (no overlay of the views is blue).
bool Ink(QRgb p)
{
    return qBlue(p) > 140 && qRed(p) < 90 && qGreen(p) < 90;
}

void Dump(QImage const& image, const char* name)
{
    if (const char* folder = std::getenv("CVN_TEST_DUMP"))
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// A thick blue stroke along the segments, as a new layer of the drawing.
bool AddBlueStrokes(CAnimationSetObj& set, CGraphicOps& ops, GR_VectorDrawingObj* drawing,
                    std::vector<GR_Segment2d> const& segments, float thickness)
{
    const CM_ColorId_t blue = SceneTests::AddColour(SceneTests::PaletteOf(set), 97133, CM_Rgba(20, 40, 220, 255));
    return AddStrokeLayer(ops, drawing, segments, thickness, blue);
}

int InkCount(QImage const& image, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Ink(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The frame as the renderer draws it for an export, with the map from world
// points to its pixels.
struct Rendered
{
    QImage image;
    std::function<QPoint(float, float)> at;
};

class CameraAnimationShellTest : public ShellCameraViewTest
{
protected:
    void SetUp() override
    {
        NewProject();
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
        Attach();
    }
    // The camera view attached and drawn once.
    void Attach()
    {
        ShellCameraViewTest::Attach();
        Shown();
    }
    // A row of the timeline clicked: the level selected and current at the
    // frame.
    void Choose(AS_DopeSheetLevelObj* level, int frame) const
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(level);
        cells.SetCurrentPos(frame, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                         level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // The view clicked into first, as the scene tools want their view.
    static void FocusView(QWidget* view)
    {
        QApplication::setActiveWindow(view->window());
        view->setFocus(Qt::MouseFocusReason);
        shell_view::Mouse(view, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    }
    QPoint Device(float x, float y) const
    {
        VS_Vector d;
        camera->GetGrOps()->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    void Drag(QPoint from, QPoint to, int steps = 4) { ShellDrag(widget, from, to, steps); }
    Rendered Render(int frame) const
    {
        ShellFrame shot = ShellRenderFrame(*set, scene, frame);
        Rendered out;
        out.image = shot.image;
        out.at = [at = shot.at](float x, float y) { return at(x, y, 0.0f).toPoint(); };
        return out;
    }

    // A drawing of 20 frames, current, holding a thick blue square outline
    // from (-500, -300) to (300, 500).
    AS_DopeSheetLevelObj* BlueSquare()
    {
        AS_DopeSheetLevelObj* layer = ExposeFirstVectorDrawing(set, 20);
        EXPECT_EQ(MakeFirstVectorLevelCurrent(), layer);
        const GR_Point2d corners[] = {GR_Point2d(-500, -300), GR_Point2d(300, -300), GR_Point2d(300, 500),
                                      GR_Point2d(-500, 500)};
        std::vector<GR_Segment2d> sides;
        for (int i = 0; i < 4; ++i)
            sides.emplace_back(corners[i], corners[(i + 1) % 4]);
        EXPECT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(), sides, 120.0f));
        return layer;
    }
};

} // namespace camera_animation_shell
using namespace camera_animation_shell;

TEST_F(CameraAnimationShellTest, a_bent_bone_bends_the_drawing_in_the_camera_view_and_undo_gives_the_straight_one_back)
{
    // A thick outlined band along x, with a tab at its top left so a mirror
    // cannot pass.
    AS_DopeSheetLevelObj* layer = MakeFirstVectorLevelCurrent();
    ASSERT_NE(layer, nullptr);
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    const GR_Point2d corners[] = {GR_Point2d(-1200, -300), GR_Point2d(1200, -300), GR_Point2d(1200, 300),
                                  GR_Point2d(-1200, 300)};
    std::vector<GR_Segment2d> sides;
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    sides.emplace_back(GR_Point2d(-1100, 300), GR_Point2d(-1100, 700));
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), vector, sides, 80.0f));
    const QImage drawn = Shown();
    const int inked = InkCount(drawn);
    ASSERT_GT(inked, 200) << "the band shows in the camera view";

    // Two bones along the band, the second from the middle to the right.
    Trigger("sceneBoneDrawingTool");
    Drag(Device(-900, 0), Device(0, 0));
    Drag(Device(0, 0), Device(900, 0));
    AS_BoneLevelObj* second = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentBoneLevelPtr();
    ASSERT_NE(second, nullptr);
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();

    // The Bone Manipulator turns the second bone by its tip.
    Trigger("sceneBoneManipulatorTool");
    const QImage straight = Shown();
    const Rendered straightFrame = Render(0);
    EXPECT_GT(InkCount(straight), inked / 2) << "the skinned band still shows";
    auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    tool->CalcHandlePositions();
    const QPoint tip = Device(850, 0);
    // Each move of the drag draws the view's picture once, with all the
    // event loop then delivers: a last object in its list counts the passes.
    struct PassCounter : CCanvasObj
    {
        int passes = 0;
        void Draw(CGraphicOps&) override { ++passes; }
    };
    auto* counter = static_cast<PassCounter*>(camera->GetCanvas()->AddCanvasObj(new PassCounter));
    std::vector<int> draws;
    shell_view::Mouse(widget, QEvent::MouseButtonPress, tip, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step) {
        const int before = counter->passes;
        shell_view::Mouse(widget, QEvent::MouseMove, tip + (Device(600, 600) - tip) * step / 8, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        draws.push_back(counter->passes - before);
    }
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, Device(600, 600), Qt::NoButton);
    EXPECT_EQ(draws, std::vector<int>(8, 1)) << "draws of the camera view, move by move";
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Bone"));
    ASSERT_GT(std::abs(second->GetCommon()->GetRotationAngle()->ValueAt(0)), 10.0);
    const QImage bent = Shown();
    const Rendered bentFrame = Render(0);
    Dump(drawn, "drawn");
    Dump(straight, "straight");
    Dump(bent, "bent");
    Dump(straightFrame.image, "straightFrame");
    Dump(bentFrame.image, "bentFrame");

    // Drawn, and bent: the right end has left its place, the left end has not.
    EXPECT_GT(InkCount(bent), inked / 2) << "the bent band is drawn";
    const QPoint rightEnd = bentFrame.at(1200, 0);
    const QPoint leftEnd = bentFrame.at(-1200, 0);
    EXPECT_TRUE(Ink(straightFrame.image.pixel(rightEnd)));
    EXPECT_FALSE(Ink(bentFrame.image.pixel(rightEnd))) << "the right end moved";
    EXPECT_TRUE(Ink(bentFrame.image.pixel(leftEnd))) << "the left end stays";
    const QRect leftPart(straightFrame.at(-1300, 800), straightFrame.at(-700, -400));
    EXPECT_EQ(InkCount(straightFrame.image, leftPart.normalized()), InkCount(bentFrame.image, leftPart.normalized()));

    // The view shows what the export renders: the ink at the band's ends.
    for (auto [x, y] : {std::pair{-1200.0f, 0.0f}, {-1100.0f, 600.0f}, {0.0f, -300.0f}}) {
        EXPECT_TRUE(Ink(bent.pixel(Device(x, y)))) << x << "," << y;
        EXPECT_TRUE(Ink(bentFrame.image.pixel(bentFrame.at(x, y)))) << x << "," << y;
    }

    // Undo gives the straight picture back, pixel for pixel.
    undo->Undo();
    EXPECT_EQ(second->GetCommon()->GetRotationAngle()->ValueAt(0), 0.0);
    const QImage again = Shown();
    Dump(again, "again");
    EXPECT_EQ(again, straight) << shell_view::Differing(again, straight) << " pixels differ";
    EXPECT_EQ(Render(0).image, straightFrame.image);

    // Redo, save, open again: the bent frame again; then a bend made after
    // opening bends it further.
    undo->Redo();
    CvnTestTemp temp;
    const QString saveTo = temp.file("Bent");
    ShellSaveAs saving(saveTo);
    const UT_String boneName = second->GetLevelName();
    const double pose = second->GetCommon()->GetRotationAngle()->ValueAt(0);
    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    manager->SetCurrentView(nullptr);
    App()->CloseWorkingDoc(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager = nullptr;
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    Attach();
    auto* bone = dynamic_cast<AS_BoneLevelObj*>(SceneTests::LevelNamed(*scene, boneName.utf8()));
    ASSERT_NE(bone, nullptr);
    EXPECT_NEAR(bone->GetCommon()->GetRotationAngle()->ValueAt(0), pose, 1e-3);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(bone);
    cells.SetCurrentPos(0, cells.GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, bone->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    Trigger("sceneBoneManipulatorTool");
    const QImage reopened = Shown();
    Dump(reopened, "reopened");
    EXPECT_LT(shell_view::Differing(reopened, bent), reopened.width() * reopened.height() / 100)
        << "the bent band as it was saved";
    EXPECT_TRUE(Ink(reopened.pixel(Device(-1200, 0))));
    EXPECT_FALSE(Ink(reopened.pixel(Device(1200, 0))));

    UT_UndoRedoManager* reopenedUndo = set->GetUndoRedoManager();
    auto* reopenedTool = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool());
    ASSERT_NE(reopenedTool, nullptr);
    reopenedTool->CalcHandlePositions();
    VS_Vector end;
    camera->GetGrOps()->WorldToDevice(reopenedTool->GetBoneTip(), end);
    const QPoint from(int(std::lround(end.x)), int(std::lround(end.y)));
    Drag(from, from + QPoint(40, 60), 8);
    ASSERT_EQ(reopenedUndo->GetUndoCount(), 1u);
    EXPECT_EQ(reopenedUndo->GetUndoLabel(), UT_String("Rotate Bone"));
    EXPECT_GT(std::abs(bone->GetCommon()->GetRotationAngle()->ValueAt(0) - pose), 5.0) << "the bone turned";
    const QImage further = Shown();
    Dump(further, "further");
    const Rendered furtherFrame = Render(0);
    EXPECT_GT(shell_view::Differing(further, reopened), 100) << "the view shows the new bend";
    EXPECT_NE(furtherFrame.image, bentFrame.image) << "and the export too";
}

namespace camera_animation_shell {

// A device point on the middle row, or the nearest row to it, where the
// view picks the camera itself, nearby objects weighed as a press weighs
// them; (-1, -1) when it picks it nowhere.
QPoint WherePicksCamera(CSceneView& view, QWidget& widget)
{
    for (int dy = 0; dy < widget.height() / 2; dy += 2)
        for (int y : {widget.height() / 2 - dy, widget.height() / 2 + dy})
            for (int x = 0; x < widget.width(); x += 2)
                if (dynamic_cast<SP_PickableCameraLevelObj*>(view.PerformPicking(UT_Point(x, y), true)))
                    return QPoint(x, y);
    return QPoint(-1, -1);
}

// The mean column of the drawing's ink; -1 without ink.
double InkColumn(QImage const& image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image.pixel(x, y))) {
                sum += x;
                ++count;
            }
    return count ? sum / count : -1.0;
}

} // namespace camera_animation_shell

TEST_F(CameraAnimationShellTest, the_camera_is_moved_by_hand_in_the_camera_view_and_the_top_view_and_undone)
{
    // A blue mark at the top left of the drawing, shown over ten frames, so
    // that the picture shows which way the camera went.
    ASSERT_NE(ExposeFirstVectorDrawing(set, 10), nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-900, 300), GR_Point2d(-500, 300)),
                                GR_Segment2d(GR_Point2d(-900, 300), GR_Point2d(-900, 500))},
                               60.0f));
    AS_CameraLevelObj* lens = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
    ASSERT_NE(lens, nullptr);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* rigLevel = order->GetParent(lens);
    auto* rig = dynamic_cast<AS_PegLevelBase*>(rigLevel);
    ASSERT_NE(rig, nullptr) << "the new scene's camera hangs from its peg";
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    auto choose = [this](AS_DopeSheetLevelObj* level, int frame) { Choose(level, frame); };
    auto focus = &FocusView;
    const QPoint empty(widget->width() * 3 / 4, widget->height() * 3 / 4);

    // Static Transform with the camera chosen: a drag anywhere the picture
    // shows nothing else takes hold of the lens; the camera goes right, the
    // picture left, one step.
    focus(widget);
    choose(lens, 0);
    Trigger("sceneStaticTransformTool");
    const QImage still = Shown();
    const double column = InkColumn(still);
    ASSERT_GT(column, 0.0);
    ASSERT_FALSE(Ink(still.pixel(empty)));
    ASSERT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eStaticTransformTool);
    std::size_t steps = undo->GetUndoCount();
    Drag(empty, empty + QPoint(40, 0), 8);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Transform"));
    const double moved = lens->GetPositionEW();
    EXPECT_GT(moved, 50.0);
    EXPECT_LT(moved, 500.0) << "the lens follows the mouse, no further";
    EXPECT_EQ(cells.GetCurrentLevelPtr(), lens) << "still the one chosen";
    const QImage panned = Shown();
    EXPECT_LT(InkColumn(panned), column - 5.0) << "the picture moves the other way";
    const Rendered exported = Render(0);
    EXPECT_LT(InkColumn(exported.image), InkColumn(Render(0).image) + 1.0);
    undo->Undo();
    EXPECT_EQ(lens->GetPositionEW(), 0.0);
    EXPECT_EQ(Shown(), still) << "undone, the picture is the one before";
    const QImage stillFrame = Render(0).image;
    undo->Redo();
    EXPECT_EQ(lens->GetPositionEW(), moved);
    EXPECT_LT(InkColumn(Render(0).image), InkColumn(stillFrame) - 2.0) << "the exported frame follows the camera";
    undo->Undo();

    // The Transform tool keys the camera's peg at the frame where the drag
    // is made, whether the camera or its peg is chosen.
    for (AS_DopeSheetLevelObj* chosen : {static_cast<AS_DopeSheetLevelObj*>(lens), rigLevel}) {
        SCOPED_TRACE(chosen->GetLevelName().utf8());
        choose(chosen, 6);
        Trigger("sceneTransformTool");
        steps = undo->GetUndoCount();
        Drag(empty, empty + QPoint(40, 0), 8);
        ASSERT_EQ(undo->GetUndoCount(), steps + 1);
        EXPECT_EQ(undo->GetUndoLabel(), UT_String("Transform"));
        EXPECT_EQ(lens->GetPositionEW(), 0.0) << "the camera itself stays on its peg";
        const double keyed = rig->GetPegMotionPathValueAt(6).x;
        EXPECT_GT(keyed, 50.0);
        EXPECT_LT(keyed, 1000.0);
        // Seen with the camera chosen: the peg's path drawn over the
        // picture when the peg is chosen is not the drawing.
        choose(lens, 6);
        EXPECT_LT(InkColumn(Shown()), column - 5.0) << "the picture moves the other way at frame 7";
        undo->Undo();
        EXPECT_NEAR(rig->GetPegMotionPathValueAt(6).x, 0.0, 1e-3);
    }

    // The top view shows the camera's field; a drag on it with Scene Select
    // moves the camera there too, as one "Move Camera" step.
    auto* top = dynamic_cast<CSceneView*>(App()->GetTopEnvironment()->GetCanvasView());
    ASSERT_NE(top, nullptr);
    QWidget* above = top->GetCanvasWidget();
    OnScreen(*top);
    shell_view::Shown(above);
    const QPoint field = WherePicksCamera(*top, *above);
    ASSERT_GE(field.x(), 0) << "the camera's field is drawn in the top view";
    focus(above);
    choose(rigLevel, 0);
    Trigger("sceneSelectTool");
    const QImage beforeTop = Shown();
    const double topColumn = InkColumn(beforeTop);
    steps = undo->GetUndoCount();
    shell_view::Mouse(above, QEvent::MouseButtonPress, field, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        shell_view::Mouse(above, QEvent::MouseMove, field + QPoint(5 * step, 0), Qt::LeftButton);
    shell_view::Mouse(above, QEvent::MouseButtonRelease, field + QPoint(40, 0), Qt::NoButton);
    EXPECT_EQ(cells.GetCurrentLevelPtr(), lens) << "the press picks the camera";
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Move Camera"));
    EXPECT_GT(lens->GetPositionEW(), 50.0);
    EXPECT_LT(InkColumn(Shown()), topColumn - 2.0) << "the camera view shows the camera's new place";
    undo->Undo();
    EXPECT_EQ(lens->GetPositionEW(), 0.0);
    choose(rigLevel, 0);
    EXPECT_EQ(Shown(), beforeTop);
}

namespace camera_animation_shell {

// The frames at which the timeline's row of the level shows a key symbol
// (the track's symbols count from the start of its bar).
std::vector<int> TimelineKeys(AS_DopeSheetLevelObj* level, int frames)
{
    std::vector<int> keys;
    TL_LumwickLayerList* rows = App()->Timeline()->GetLayerList();
    rows->Update(true);
    for (int row = 0; row < rows->GetNumberOfLayers(); ++row) {
        TL_Layer* layer = rows->GetLayer(row);
        if (!layer || layer->GetName() != level->GetLevelName())
            continue;
        for (int f = 0; f < frames; ++f) {
            auto* symbol = dynamic_cast<TL_PegSymbol*>(layer->GetTrack().GetFrameSymbol(f));
            if (symbol
                && (symbol->GetMotion() == TL_PegSymbol::eKeyFrame || symbol->GetRotation() == TL_PegSymbol::eKeyFrame
                    || symbol->GetScale() == TL_PegSymbol::eKeyFrame))
                keys.push_back(layer->GetTrack().GetStartFrame() + f);
        }
    }
    return keys;
}

std::vector<int> PathKeys(AS_PegLevelBase& peg)
{
    std::vector<int> keys;
    if (C3DFunction* path = peg.GetPegMotionPath())
        for (auto const& point : path->GetPointList())
            keys.push_back(int(point->GetFrame()) + peg.GetFirstKeyframe());
    return keys;
}

std::vector<int> CurveKeys(CFunctionBase* curve, int first)
{
    std::vector<int> keys;
    if (curve)
        for (auto const& key : curve->GetPointList())
            keys.push_back(int(key->GetFrame()) + first);
    return keys;
}

} // namespace camera_animation_shell

TEST_F(CameraAnimationShellTest, keys_go_where_the_user_sets_them_and_show_in_properties_the_timeline_and_the_function_editor)
{
    // One drawing exposed over 20 frames.
    AS_DopeSheetLevelObj* layer = ExposeFirstVectorDrawing(set, 20);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(MakeFirstVectorLevelCurrent(), layer);
    auto* element = dynamic_cast<AS_PegLevelBase*>(layer);
    ASSERT_NE(element, nullptr);
    // A square outline with a bar inside: a press on the bar, inside the
    // box of the outline and away from the pivot and the handles, drags it.
    const GR_Point2d corners[] = {GR_Point2d(-500, -500), GR_Point2d(500, -500), GR_Point2d(500, 500),
                                  GR_Point2d(-500, 500)};
    std::vector<GR_Segment2d> sides;
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(), sides, 60.0f));
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-250, -400), GR_Point2d(-250, 400))}, 60.0f));
    App()->GetMainWindow()->show();
    if (App()->GetLayoutManager()->GetWindow(11)->window()->isHidden())
        Trigger("ElementPropertiesWindowShowHide");
    QCoreApplication::processEvents();
    shell_timeline::Show(App(), [](const char* id) { Trigger(id); });
    OnScreen(*camera);
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    shell_view::Mouse(widget, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    auto goTo = [&](AS_DopeSheetLevelObj* level, int frame) {
        cells.SetSelection(level);
        cells.SetCurrentPos(frame, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();

    // Moved with the Transform tool at frames 1 and 12: two keys, no more.
    Trigger("sceneTransformTool");
    for (int frame : {0, 11}) {
        goTo(layer, frame);
        Shown();
        const C3DPoint now = element->GetPegMotionPathValueAt(frame);
        const QPoint at = Device(float(now.x + element->GetOffsetEW()) - 250.0f, float(now.y + element->GetOffsetNS()) + 200.0f);
        Drag(at, at + QPoint(frame ? 0 : 30, frame ? 30 : 0), 6);
    }
    EXPECT_EQ(PathKeys(*element), (std::vector<int>{0, 11}));
    EXPECT_EQ(TimelineKeys(layer, 30), (std::vector<int>{0, 11})) << "the timeline shows the two";

    // Properties show where it stands at each frame.
    CElementTabDlg* tab = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<CElementTabDlg*>(w); found && found->isVisible())
            tab = found;
    ASSERT_NE(tab, nullptr) << "the element's tab is the one shown";
    auto field = [tab](const char* name) { return tab->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    goTo(layer, 0);
    const QString low = field("offsetNS")->text();
    goTo(layer, 11);
    EXPECT_NE(field("offsetNS")->text(), low) << "lower at frame 12, as the picture shows";
    EXPECT_EQ(field("offsetEW")->text(), [&] {
        goTo(layer, 0);
        return field("offsetEW")->text();
    }()) << "and as far right as at frame 1";

    // A rotation typed at frame 7 of the moving element is keyed there, as a
    // drag keys it, and shows as such in the function editor and the timeline.
    goTo(layer, 6);
    const std::size_t steps = undo->GetUndoCount();
    QLineEdit* rotation = field("rotation");
    rotation->setText(QStringLiteral("45"));
    QTest::keyClick(rotation, Qt::Key_Return);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(CurveKeys(element->GetPegRotationAngle(), element->GetFirstKeyframe()), (std::vector<int>{0, 6, 11}));
    EXPECT_NEAR(element->GetPegStaticRotation() + element->GetPegRotationAngleValueAt(6), 45.0, 1e-6);
    EXPECT_EQ(rotation->text(), QStringLiteral("45 deg"));
    goTo(layer, 0);
    EXPECT_EQ(rotation->text(), QStringLiteral("0 deg")) << "frame 1 keeps its rotation";
    goTo(layer, 6);
    Trigger("OpenFunctionEditor");
    CFunctionEditor2* editor = App()->GetFunctionEditor() ? App()->GetFunctionEditor()->editor() : nullptr;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation);
    bool seen = false;
    for (auto const& key : editor->GetAdapter()->GetPointList())
        seen = seen || (int(key->GetFrame()) == 6 && std::abs(key->GetValue() - 45.0) < 1e-3);
    EXPECT_TRUE(seen) << "the function editor shows the key at frame 7 with 45";
    EXPECT_EQ(TimelineKeys(layer, 30), (std::vector<int>{0, 6, 11}));
    undo->Undo();
    EXPECT_EQ(CurveKeys(element->GetPegRotationAngle(), element->GetFirstKeyframe()), (std::vector<int>{0, 11}));

    // A new peg holds no key the user did not set: the timeline shows none.
    // Insert Keyframe at frame 20 makes the one there, in one step.
    {
        ShellBoxes boxes;
        Trigger("addPegElement");
    }
    auto* pegLevel = SceneTests::LevelNamed(*scene, "Peg");
    ASSERT_NE(pegLevel, nullptr);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(pegLevel);
    EXPECT_EQ(TimelineKeys(pegLevel, 30), (std::vector<int>{}));
    EXPECT_EQ(CurveKeys(peg->GetPegRotationAngle(), peg->GetFirstKeyframe()), (std::vector<int>{}));
    goTo(pegLevel, 19);
    const std::size_t before = undo->GetUndoCount();
    Trigger("insertKeyframe");
    ASSERT_EQ(undo->GetUndoCount(), before + 1);
    EXPECT_EQ(TimelineKeys(pegLevel, 30), (std::vector<int>{19}));
    EXPECT_EQ(PathKeys(*peg), (std::vector<int>{19}));
    // Remove Keyframe takes it away again, in one step.
    Trigger("removeKeyframe");
    ASSERT_EQ(undo->GetUndoCount(), before + 2);
    EXPECT_EQ(TimelineKeys(pegLevel, 30), (std::vector<int>{}));
    undo->Undo();
    EXPECT_EQ(TimelineKeys(pegLevel, 30), (std::vector<int>{19}));
    undo->Undo();
    EXPECT_EQ(TimelineKeys(pegLevel, 30), (std::vector<int>{}));
}

TEST_F(CameraAnimationShellTest, the_camera_dragged_at_frame_24_is_keyed_there_and_reached_from_its_rest_in_both_views)
{
    // An L of ink at the top left of a drawing shown over 30 frames: the
    // picture shows how far the camera went at each frame.
    ASSERT_NE(ExposeFirstVectorDrawing(set, 30), nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-900, 300), GR_Point2d(-500, 300)),
                                GR_Segment2d(GR_Point2d(-900, 300), GR_Point2d(-900, 500))},
                               60.0f));
    AS_CameraLevelObj* lens = scene->GetCurrentCamera();
    ASSERT_NE(lens, nullptr);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* rigLevel = order->GetParent(lens);
    auto* rig = dynamic_cast<AS_PegLevelBase*>(rigLevel);
    ASSERT_NE(rig, nullptr);
    // The new scene's camera peg spans frames from its rest at frame 1,
    // with no other key.
    EXPECT_EQ(rig->GetFirstKeyframe(), 0);
    EXPECT_GE(rig->GetKeyframeDuration(), 1);
    EXPECT_EQ(PathKeys(*rig), (std::vector<int>{0}));
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    auto choose = [this](AS_DopeSheetLevelObj* level, int frame) { Choose(level, frame); };
    auto focus = &FocusView;
    // Where the ink is at frames 1, 12 and 24: in the camera view, and in
    // the software frame an export draws, each as a share of its width.
    const int frames[] = {0, 11, 23};
    struct Columns
    {
        double view[3];
        double exported[3];
    };
    auto columns = [&](AS_DopeSheetLevelObj* chosen) {
        Columns c{};
        for (int i = 0; i < 3; ++i) {
            choose(chosen, frames[i]);
            const QImage shown = Shown();
            const QImage image = Render(frames[i]).image;
            Dump(shown, (std::string("camera-drag-view-") + std::to_string(frames[i])).c_str());
            c.view[i] = InkColumn(shown) / shown.width();
            c.exported[i] = InkColumn(image) / image.width();
        }
        return c;
    };
    focus(widget);
    const Columns rest = columns(lens);
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(rest.view[i], 0.0);
        EXPECT_NEAR(rest.view[i], rest.view[0], 1e-9) << "at rest the camera is still";
        EXPECT_NEAR(rest.exported[i], rest.view[i], 0.02) << "the view shows what an export draws";
    }

    // Tools > Transform at frame 24, a drag of the camera: one step, a key
    // at frame 24, the frames before reached from the rest.
    auto expectReachedFromRest = [&](const char* where, Columns const& rest) {
        SCOPED_TRACE(where);
        EXPECT_EQ(PathKeys(*rig), (std::vector<int>{0, 23}));
        EXPECT_EQ(TimelineKeys(rigLevel, 30), (std::vector<int>{0, 23}));
        EXPECT_EQ(lens->GetPositionEW(), 0.0) << "the camera itself stays on its peg";
        const double at24 = rig->GetPegMotionPathValueAt(23).x;
        EXPECT_NEAR(rig->GetPegMotionPathValueAt(0).x, 0.0, 1e-3);
        EXPECT_GT(at24, 50.0);
        EXPECT_NEAR(rig->GetPegMotionPathValueAt(11).x, at24 * 11.0 / 23.0, at24 * 0.1) << "half way at frame 12";
        const Columns keyed = columns(lens);
        for (int k = 0; k < 2; ++k) {
            const double* c = k == 0 ? keyed.view : keyed.exported;
            const double* r = k == 0 ? rest.view : rest.exported;
            SCOPED_TRACE(k == 0 ? "camera view" : "software frame");
            EXPECT_NEAR(c[0], r[0], 0.002) << "frame 1 as at rest";
            EXPECT_LT(c[1], r[1] - 0.005) << "frame 12 on the way";
            EXPECT_LT(c[2], c[1] - 0.005) << "frame 24 furthest: the picture moves against the camera";
            // The camera moves at an even pace from its rest to frame 24.
            EXPECT_NEAR((r[1] - c[1]) / (r[2] - c[2]), 11.0 / 23.0, 0.1) << "half way at frame 12";
        }
    };
    const QPoint empty(widget->width() * 3 / 4, widget->height() * 3 / 4);
    choose(lens, 23);
    Trigger("sceneTransformTool");
    std::size_t steps = undo->GetUndoCount();
    Drag(empty, empty + QPoint(40, 0), 8);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Transform"));
    expectReachedFromRest("dragged in the camera view", rest);
    undo->Undo();
    EXPECT_EQ(PathKeys(*rig), (std::vector<int>{0}));
    const Columns undone = columns(lens);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(undone.view[i], rest.view[i], 1e-9) << "undone, frame " << frames[i] + 1 << " is at rest again";

    // The same drag of the cone's apex in the top view.
    auto* top = dynamic_cast<CSceneView*>(App()->GetTopEnvironment()->GetCanvasView());
    ASSERT_NE(top, nullptr);
    QWidget* above = top->GetCanvasWidget();
    OnScreen(*top);
    shell_view::Shown(above);
    // The camera view at rest again, beside the top view.
    const Columns restBesideTop = columns(lens);
    focus(above);
    choose(lens, 23);
    Trigger("sceneTransformTool");
    const QPoint apex = WherePicksCamera(*top, *above);
    ASSERT_GE(apex.x(), 0) << "the camera's cone is drawn in the top view";
    steps = undo->GetUndoCount();
    shell_view::Mouse(above, QEvent::MouseButtonPress, apex, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        shell_view::Mouse(above, QEvent::MouseMove, apex + QPoint(5 * step, 0), Qt::LeftButton);
    shell_view::Mouse(above, QEvent::MouseButtonRelease, apex + QPoint(40, 0), Qt::NoButton);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Transform"));
    focus(widget);
    expectReachedFromRest("dragged in the top view", restBesideTop);

    // Extend Duration... on the camera's peg row: the span grows to the
    // frames typed, the keys stay where they are; one undo takes it back.
    choose(rigLevel, 0);
    App()->Timeline()->GetLayerList()->MarkForUpdate(true);
    App()->Timeline()->GetLayerList()->Update(true);
    GUT_Action* extend = App()->GetAccelerators().GetAction(QStringLiteral("extendPegDuration"));
    ASSERT_NE(extend, nullptr);
    extend->validateAction();
    ASSERT_TRUE(extend->GetQAction()->isEnabled()) << "Extend Duration... is there for the camera's peg";
    const int span = rig->GetKeyframeDuration();
    CvnAnswerNextModal([](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, "48");
        QTest::keyClick(field, Qt::Key_Return);
    });
    steps = undo->GetUndoCount();
    const C3DPoint dragged = rig->GetPegMotionPathValueAt(23);
    Trigger("extendPegDuration");
    EXPECT_EQ(rig->GetKeyframeDuration(), 48);
    const std::vector<int> extended = PathKeys(*rig);
    EXPECT_EQ(std::vector<int>(extended.begin(), extended.begin() + std::min<std::size_t>(2, extended.size())),
              (std::vector<int>{0, 23}))
        << "the keys set stay where they are";
    for (int f : {30, 47})
        EXPECT_NEAR(rig->GetPegMotionPathValueAt(f).x, dragged.x, 1e-3) << "the frames added hold the camera there";
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    undo->Undo();
    EXPECT_EQ(rig->GetKeyframeDuration(), span);
}

namespace camera_animation_shell {

// Where the ink lies across the picture: its left and right edges as
// shares of the width; {-1, -1} without ink.
std::pair<double, double> InkSpan(QImage const& image)
{
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (right < 0)
        return {-1.0, -1.0};
    return {double(left) / image.width(), double(right + 1) / image.width()};
}

// Where the ink lies down the picture: its top and bottom edges as shares
// of the height; {-1, -1} without ink.
std::pair<double, double> InkRows(QImage const& image)
{
    return InkSpan(image.transformed(QTransform(0, 1, 1, 0, 0, 0)));
}

} // namespace camera_animation_shell

TEST_F(CameraAnimationShellTest, play_scene_and_the_storyline_player_draw_the_second_scene_as_the_camera_view_shows_it)
{
    // Scene-1 with a mark at the left, Scene-2 (made from the Storyline
    // window) with a wide bar at the right, a Wipe between them.
    ASSERT_NE(ExposeFirstVectorDrawing(set, 12), nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-1500, 300), GR_Point2d(-900, 300))}, 80.0f));
    CDopeSheetObj* first = scene;
    Trigger("TransitionManagerWindowShowHide");
    QCoreApplication::processEvents();
    const std::size_t scenes = set->GetDopeSheetCount();
    Trigger("ndNewscene");
    ASSERT_EQ(set->GetDopeSheetCount(), scenes + 1) << "the Storyline's New Scene adds one";
    CDopeSheetObj* second = set->GetDopeSheetAt(scenes);
    ASSERT_NE(second, nullptr);
    AS_SceneTransition::Data wipe = first->GetTransition().GetData();
    wipe.m_type = AS_SceneTransition::eWipe;
    first->GetTransition().SetData(wipe);
    set->SetCurrentDopeSheet(second);
    QCoreApplication::processEvents();
    Attach();
    ASSERT_EQ(scene, second);
    ASSERT_NE(ExposeFirstVectorDrawing(set, 12), nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    ASSERT_TRUE(AddBlueStrokes(*set, *camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-200, -600), GR_Point2d(1800, -200)),
                                GR_Segment2d(GR_Point2d(-200, -600), GR_Point2d(-200, 400))},
                               80.0f));
    // A frame after the wipe into Scene-2 is over.
    const int frame = std::max(wipe.m_thisDuration, wipe.m_thatDuration) + 2;
    AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(frame);
    const QImage viewed = Shown();
    Dump(viewed, "scene-2-camera-view");
    const std::pair<double, double> expected = InkSpan(viewed);
    ASSERT_GT(expected.second - expected.first, 0.2) << "the bar shows across the Camera View";
    const std::pair<double, double> software = InkSpan(Render(frame).image);
    EXPECT_NEAR(software.first, expected.first, 0.02) << "the software frame as the view shows it";
    EXPECT_NEAR(software.second, expected.second, 0.02);

    // Play > Play Scene, and Play > Play Movie over both scenes: the movie
    // played, decoded by ffmpeg, shows the bar where the Camera View shows
    // it (at the scene's frame, and at the movie's last frame, Scene-2's).
    if (MovieTests::ToolsPresent()) {
        auto played = [](const char* action, int index) {
            QImage picture;
            MMX_QuickTimePlaybackDlg::SetRunner([&picture, index](MMX_QuickTimePlaybackDlg& player) {
                const QString movie = player.Movie().GetFilePath().ToQString();
                const MovieTests::Probe probe = MovieTests::ProbeMovie(movie);
                const MovieTests::Stream* video = probe.Of("video");
                ASSERT_NE(video, nullptr) << movie.toStdString();
                const std::vector<QImage> frames = MovieTests::DecodeFrames(movie, video->width, video->height);
                ASSERT_GT(int(frames.size()), index);
                picture = frames[index < 0 ? frames.size() - 1 : std::size_t(index)];
            });
            Trigger(action);
            MMX_QuickTimePlaybackDlg::SetRunner(nullptr);
            return picture;
        };
        for (auto [action, index] : {std::pair("dmPlaySceneAll", frame), std::pair("playMovie", -1)}) {
            SCOPED_TRACE(action);
            const QImage picture = played(action, index);
            ASSERT_FALSE(picture.isNull()) << "a movie was played";
            Dump(picture, (std::string("scene-2-") + action).c_str());
            const std::pair<double, double> span = InkSpan(picture);
            EXPECT_NEAR(span.first, expected.first, 0.02) << "Scene-2 drawn at the Camera View's size";
            EXPECT_NEAR(span.second, expected.second, 0.02);
        }
    }

    // The Storyline's player over the whole project: a frame of Scene-2
    // after the wipe, in the Camera View, is the Camera View's own picture,
    // in the view's shape and in one much wider than the camera frame.
    const int global = set->getDopesheetGlobalStartFrame(second, nullptr) + frame;
    const QSize shape = widget->size();
    for (const QSize size : {shape, QSize(shape.width() * 2, shape.height() * 3 / 4)}) {
        SCOPED_TRACE(size.width());
        widget->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(widget->size(), size);
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentFrame(frame);
        const QImage framed = Shown();
        const std::pair<double, double> across = InkSpan(framed);
        const std::pair<double, double> down = InkRows(framed);
        ASSERT_GT(across.second - across.first, 0.1) << "the bar shows across the Camera View";
        AS_CellIteratorObserverData advanced(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
        advanced.flag = 1;
        advanced.extra = global;
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, advanced);
        ASSERT_TRUE(camera->GetSceneObject()->IsTransitionMode());
        const QImage storyline = shell_view::Shown(widget);
        Dump(storyline, (std::string("scene-2-storyline-") + std::to_string(size.width())).c_str());
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackStopped));
        const std::pair<double, double> story = InkSpan(storyline);
        const std::pair<double, double> storyDown = InkRows(storyline);
        EXPECT_NEAR(story.first, across.first, 0.02) << "the storyline player draws Scene-2 at the Camera View's size";
        EXPECT_NEAR(story.second, across.second, 0.02);
        EXPECT_NEAR(storyDown.first, down.first, 0.02) << "and in its proportions";
        EXPECT_NEAR(storyDown.second, down.second, 0.02);
        // Outside the camera frame the player shows black.
        const QRgb corner = storyline.pixel(1, storyline.height() / 2);
        if (size != shape) {
            EXPECT_LT(qRed(corner) + qGreen(corner) + qBlue(corner), 60) << "the window beside the frame is black";
        }
    }
    widget->resize(shape);
}

TEST_F(CameraAnimationShellTest, a_value_typed_on_a_peg_with_one_key_is_keyed_at_the_frame)
{
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    AS_CameraLevelObj* lens = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
    ASSERT_NE(lens, nullptr);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* rigLevel = order->GetParent(lens);
    auto* rig = dynamic_cast<AS_PegLevelBase*>(rigLevel);
    ASSERT_NE(rig, nullptr);
    App()->GetMainWindow()->show();
    if (App()->GetLayoutManager()->GetWindow(11)->window()->isHidden())
        Trigger("ElementPropertiesWindowShowHide");
    QCoreApplication::processEvents();
    OnScreen(*camera);
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    shell_view::Mouse(widget, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    auto choose = [&](AS_DopeSheetLevelObj* level, int frame) {
        cells.SetSelection(level);
        cells.SetCurrentPos(frame, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();

    // One Transform drag on the camera's peg at frame 7: its one key.
    choose(rigLevel, 6);
    Trigger("sceneTransformTool");
    const QPoint empty(widget->width() * 3 / 4, widget->height() * 3 / 4);
    Drag(empty, empty + QPoint(40, 0), 8);
    ASSERT_FALSE(PathKeys(*rig).empty());

    // Rotation 45 typed at frame 13 keys the rotation there; the static
    // rotation, shared by every frame, stays as it was.
    choose(rigLevel, 12);
    CPegTabDlg* tab = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<CPegTabDlg*>(w); found && found->isVisible())
            tab = found;
    ASSERT_NE(tab, nullptr) << "the peg's tab is the one shown";
    ASSERT_EQ(tab->GetPeg(), rig);
    QLineEdit* rotation = tab->findChild<QLineEdit*>(QStringLiteral("rotation"));
    ASSERT_NE(rotation, nullptr);
    const double still = rig->GetPegStaticRotation();
    const std::size_t steps = undo->GetUndoCount();
    rotation->setText(QStringLiteral("45"));
    QTest::keyClick(rotation, Qt::Key_Return);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(rig->GetPegStaticRotation(), still);
    const std::vector<int> keyed = CurveKeys(rig->GetPegRotationAngle(), rig->GetFirstKeyframe());
    EXPECT_NE(std::find(keyed.begin(), keyed.end(), 12), keyed.end()) << "a rotation key at frame 13";
    EXPECT_NEAR(rig->GetPegStaticRotation() + rig->GetPegRotationAngleValueAt(12), 45.0, 1e-6);
    EXPECT_EQ(rotation->text(), QStringLiteral("45 deg"));
    undo->Undo();
    EXPECT_EQ(CurveKeys(rig->GetPegRotationAngle(), rig->GetFirstKeyframe()).size(), keyed.size() - 1);
    EXPECT_NEAR(rig->GetPegStaticRotation() + rig->GetPegRotationAngleValueAt(12), still, 1e-6);
}

namespace camera_animation_shell {

// The real drawing tools in place of the recording ones shell's main puts.
class CameraDrawingShellTest : public CameraAnimationShellTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        DT_InstallDrawingTools();
        CameraAnimationShellTest::SetUp();
    }
    void TearDown() override
    {
        CameraAnimationShellTest::TearDown();
        ToolTests::RecordingToolSet::Reinstall();
    }
};

} // namespace camera_animation_shell

TEST_F(CameraDrawingShellTest, a_brush_stroke_in_the_camera_view_lands_under_the_pointer)
{
    ASSERT_NE(ExposeFirstVectorDrawing(set, 1), nullptr);
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    App()->ChangeCurrentColor(CM_Rgba(20, 40, 220, 255));
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    Trigger("brushTool");
    const QImage bare = Shown();
    ASSERT_EQ(InkCount(bare), 0);
    // Off the centre, so that a mapping scaled about it misses the path.
    const int row = widget->height() / 4;
    const QPoint from(widget->width() * 3 / 5, row), to(widget->width() * 17 / 20, row);
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    Drag(from, to, 12);
    ASSERT_EQ(undo->GetUndoCount(), steps + 1) << "the stroke is one step";
    const QImage inked = Shown();
    Dump(inked, "camera-brush");
    const QRect path(from.x(), row - 6, to.x() - from.x() + 1, 13);
    const int along = InkCount(inked, path);
    EXPECT_GT(along, (to.x() - from.x()) * 2) << "the stroke lies under the pointer's path";
    EXPECT_LT(InkCount(inked) - along, along / 4) << "and nowhere else";
    for (int x : {from.x() + 10, (from.x() + to.x()) / 2, to.x() - 10}) {
        bool hit = false;
        for (int y = row - 4; y <= row + 4; ++y)
            hit = hit || Ink(inked.pixel(x, y));
        EXPECT_TRUE(hit) << "ink under the pointer at x " << x;
    }
    undo->Undo();
    EXPECT_EQ(InkCount(Shown()), 0);
}

namespace camera_animation_shell {

// How many pixels of the row, left to right, pass between white and full
// ink: the width of the edges a blur softens.
int SoftPixels(QImage const& image, int row)
{
    int soft = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, row);
        const int red = qRed(p);
        // Between the ink's red (20) and the paper's (255), off both.
        if (qBlue(p) > 150 && red > 50 && red < 225)
            ++soft;
    }
    return soft;
}

// The darkest grey of the image, where a black shadow over white paper
// shows; 255 without one.
int DarkestGrey(QImage const& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qGreen(p) - qBlue(p)) < 8)
                darkest = std::min(darkest, qRed(p));
        }
    return darkest;
}

// Every key of the blur's radius set to the given radius.
void SetBlurRadius(FX_BlurEffect& blur, double radius)
{
    std::vector<int> keys;
    for (auto const& key : blur.GetRadiusFunction()->GetPointList())
        keys.push_back(int(key->GetFrame()));
    for (int f : keys)
        blur.GetRadiusFunction()->MakeKeyPoint(f, radius, false, 0.0, true);
}

} // namespace camera_animation_shell

TEST_F(CameraAnimationShellTest, effects_show_in_the_camera_view_as_the_export_draws_them)
{
    AS_DopeSheetLevelObj* layer = BlueSquare();
    ASSERT_FALSE(HasFailure());
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The newest effect of the menu's kind, wrapped round the drawing.
    auto add = [&](const char* action) -> AS_EffectLevel* {
        {
            ShellBoxes boxes;
            Trigger(action);
        }
        AS_EffectLevel* made = nullptr;
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_EffectLevel*>(order->GetLevelPtr(unsigned(i))))
                if (!made || level->GetLevelId() > made->GetLevelId())
                    made = level;
        if (made && order->GetParent(layer) != made)
            order->ChangeParent(order->GetIdxFromLevelId(layer->GetLevelId()),
                                order->GetIdxFromLevelId(made->GetLevelId()));
        cells.SetSelection(layer);
        cells.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, layer->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return made;
    };
    const QImage plain = Shown();
    const int row = Device(-500, 100).y();
    const int sharp = SoftPixels(plain, row);

    // A blur of radius 40: the view softens the edges as much as the
    // exported frame does, in proportion to the frame's size in the view.
    AS_EffectLevel* blurLevel = add("addBlurFxElement");
    ASSERT_NE(blurLevel, nullptr);
    auto* blur = dynamic_cast<FX_BlurEffect*>(blurLevel->GetEffect());
    ASSERT_NE(blur, nullptr);
    SetBlurRadius(*blur, 40.0);
    const QImage blurred = Shown();
    const Rendered exported = Render(0);
    const int exportedRow = exported.at(-500, 100).y();
    const double scale = double(Device(300, 100).x() - Device(-500, 100).x())
                         / double(exported.at(300, 100).x() - exported.at(-500, 100).x());
    const int soft = SoftPixels(blurred, row);
    const int exportedSoft = SoftPixels(exported.image, exportedRow);
    EXPECT_GT(exportedSoft, 40) << "the export blurs";
    EXPECT_GT(soft, sharp + 10) << "the view blurs";
    EXPECT_NEAR(soft, exportedSoft * scale, exportedSoft * scale * 0.35 + 4) << "as much as the export, scaled";

    // View > Disable All Effects shows the drawing sharp again.
    Trigger("sceneDisableAllEffects");
    EXPECT_LE(SoftPixels(Shown(), row), sharp + 2);
    Trigger("sceneDisableAllEffects");
    EXPECT_GT(SoftPixels(Shown(), row), sharp + 10);
    order->ChangeParent(order->GetIdxFromLevelId(layer->GetLevelId()), -1);
    order->SetSceneVisible(order->GetIdxFromLevelId(blurLevel->GetLevelId()), false);

    // A drop shadow 300 units off, then with its elements hidden: the shadow
    // shows in the view and in the export alike, also alone.
    shell_timeline::Show(App(), [](const char* id) { Trigger(id); });
    QWidget* tracks = shell_timeline::Pane(App()->Timeline()->GetTracksView());
    ASSERT_NE(tracks, nullptr);
    QApplication::setActiveWindow(tracks->window());
    tracks->setFocus(Qt::OtherFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(tracks, &in);
    AS_EffectLevel* shadowLevel = add("addDropShadowFxElement");
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(tracks, &out);
    ASSERT_NE(shadowLevel, nullptr);
    auto* shadow = dynamic_cast<FX_DropShadow*>(shadowLevel->GetEffect());
    ASSERT_NE(shadow, nullptr);
    shadow->m_origin = GR_Point2d(300, -300);
    EXPECT_LT(DarkestGrey(Render(0).image), 200) << "the export draws the shadow";
    EXPECT_LT(DarkestGrey(Shown()), 200) << "so does the view";
    shadow->m_hideElements = true;
    QImage alone = Shown();
    // The selected drawing's pivot marker stays drawn, in blue.
    const QPoint pivot = Device(0, 0);
    for (int y = pivot.y() - 12; y <= pivot.y() + 12; ++y)
        for (int x = pivot.x() - 12; x <= pivot.x() + 12; ++x)
            if (alone.valid(x, y))
                alone.setPixel(x, y, qRgb(255, 255, 255));
    const Rendered aloneFrame = Render(0);
    EXPECT_LT(DarkestGrey(aloneFrame.image), 200) << "the export draws the shadow alone";
    EXPECT_LT(DarkestGrey(alone), 200) << "so does the view";
    EXPECT_EQ(InkCount(aloneFrame.image), 0) << "without the drawing";
    EXPECT_EQ(InkCount(alone), 0);
}

TEST_F(CameraAnimationShellTest, with_a_new_blur_current_the_camera_view_blurs_as_the_exported_image_sequence)
{
    AS_DopeSheetLevelObj* layer = BlueSquare();
    ASSERT_FALSE(HasFailure());
    const int row = Device(-500, 100).y();
    const int sharp = SoftPixels(Shown(), row);
    {
        ShellBoxes boxes;
        Trigger("addBlurFxElement");
    }
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    auto* blurLevel = dynamic_cast<AS_EffectLevel*>(order->GetParent(layer));
    ASSERT_NE(blurLevel, nullptr);
    ASSERT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelId(), blurLevel->GetLevelId())
        << "the new effect is the current element";
    auto* blur = dynamic_cast<FX_BlurEffect*>(blurLevel->GetEffect());
    ASSERT_NE(blur, nullptr);
    SetBlurRadius(*blur, 40.0);
    const int soft = SoftPixels(Shown(), row);

    // File > Export, an image sequence of the first frame, read back by
    // ImageMagick and laid on white paper as the view shows it.
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    CvnTestTemp temp;
    ShellExportChoice choice;
    choice.path = temp.file("frame.png");
    choice.format = QStringLiteral("Image Sequence");
    choice.type = "spCurrentScene";
    choice.range = "frameRange";
    choice.from = QStringLiteral("1");
    choice.to = QStringLiteral("1");
    {
        ShellBoxes boxes;
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        ASSERT_EQ(answer.Seen(), 1);
    }
    const QStringList written = QDir(temp.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
    const QImage decoded = CvnOutside::ReadWithImageMagick(temp.file(written[0]));
    ASSERT_FALSE(decoded.isNull());
    QImage exported(decoded.size(), QImage::Format_ARGB32);
    exported.fill(Qt::white);
    {
        QPainter paper(&exported);
        paper.drawImage(0, 0, decoded);
    }
    const Rendered frame = Render(0);
    ASSERT_EQ(exported.size(), frame.image.size());
    const int exportedSoft = SoftPixels(exported, frame.at(-500, 100).y());
    const double scale = double(Device(300, 100).x() - Device(-500, 100).x())
                         / double(frame.at(300, 100).x() - frame.at(-500, 100).x());
    EXPECT_GT(exportedSoft, 40) << "the export blurs";
    EXPECT_GT(soft, sharp + 10) << "the view blurs with the effect current";
    EXPECT_NEAR(soft, exportedSoft * scale, exportedSoft * scale * 0.35 + 4) << "as much as the export, scaled";
}

TEST_F(CameraAnimationShellTest, a_new_effect_goes_over_the_chosen_element_and_one_undo_takes_it_back)
{
    AS_DopeSheetLevelObj* layer = ExposeFirstVectorDrawing(set, 20);
    ASSERT_EQ(MakeFirstVectorLevelCurrent(), layer);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    const AS_DopeSheetLevelObj* home = order->GetParent(layer);
    const std::string start = SceneTests::Digest(*set);
    auto choose = [&] {
        cells.SetSelection(layer);
        cells.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, layer->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };

    // From the Element menu with the camera view in front.
    choose();
    const std::size_t steps = undo.GetUndoCount();
    {
        ShellBoxes boxes;
        Trigger("addBlurFxElement");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("Window > Camera View"))
            << "the notice names the command that shows the effect";
    }
    auto* blur = dynamic_cast<AS_EffectLevel*>(order->GetParent(layer));
    ASSERT_NE(blur, nullptr) << "the blur holds the drawing";
    EXPECT_NE(dynamic_cast<FX_BlurEffect*>(blur->GetEffect()), nullptr);
    EXPECT_EQ(order->GetParent(blur), home) << "where the drawing was";
    EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "one step";
    Trigger("editUndo");
    EXPECT_EQ(order->GetParent(layer), home);
    EXPECT_EQ(SceneTests::Digest(*set), start);

    // From the timeline's Element menu.
    shell_timeline::Show(App(), [](const char* id) { Trigger(id); });
    QWidget* tracks = shell_timeline::Pane(App()->Timeline()->GetTracksView());
    ASSERT_NE(tracks, nullptr);
    QApplication::setActiveWindow(tracks->window());
    tracks->setFocus(Qt::OtherFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(tracks, &in);
    choose();
    Trigger("addDropShadowFxElement");
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(tracks, &out);
    auto* shadow = dynamic_cast<AS_EffectLevel*>(order->GetParent(layer));
    ASSERT_NE(shadow, nullptr) << "the shadow holds the drawing";
    EXPECT_NE(dynamic_cast<FX_DropShadow*>(shadow->GetEffect()), nullptr);
    Trigger("editUndo");
    EXPECT_EQ(order->GetParent(layer), home);
    EXPECT_EQ(SceneTests::Digest(*set), start);
}

TEST_F(CameraAnimationShellTest, the_effects_palette_from_the_window_menu_puts_its_effect_over_the_chosen_drawing)
{
    AS_DopeSheetLevelObj* layer = BlueSquare();
    ASSERT_FALSE(HasFailure());
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(layer);
    cells.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, layer->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    const int row = Device(-500, 100).y();
    const int sharp = SoftPixels(Shown(), row);

    // Window > Effects, as the menu shows it, with the palette not yet up.
    auto* layout = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(layout, nullptr);
    if (UI_CarbonFloatingToolBar* up = layout->EffectsPalette(); up && up->Window())
        up->Window()->hide();
    QAction* item = nullptr;
    for (QAction* top : App()->GetMenuBar()->actions())
        if (top->menu() && top->text().remove('&') == QLatin1String("Window")) {
            emit top->menu()->aboutToShow();
            for (QAction* entry : top->menu()->actions())
                if (entry->text().remove('&') == QLatin1String("Effects"))
                    item = entry;
        }
    ASSERT_NE(item, nullptr);
    // The menu hands its chosen entry to the layout manager.
    layout->OnDropDownMenuActivated(GUT_DropDownButtonHandler::eWindowMenu, GUT_MenuItemId::ItemId(item));
    Settle();
    UI_CarbonFloatingToolBar* palette = layout->EffectsPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(palette->Window(), nullptr);
    EXPECT_TRUE(palette->Window()->isVisible());
    EXPECT_GE(palette->Window()->height(), 100) << "a palette of buttons, not an empty title";
    QStringList commands;
    UI_BevelToolButton* blurButton = nullptr;
    for (UI_BevelToolButton* button : palette->Buttons())
        if (GUT_Action* action = button->CurrentAction()) {
            commands << action->objectName();
            if (action->objectName() == QLatin1String("addBlurFxElement"))
                blurButton = button;
        }
    EXPECT_EQ(commands, (QStringList{"addColorFxElement", "addClipFxElement", "addDropShadowFxElement",
                                     "addBlurFxElement", "addShakeFxElement", "addWeatherFxElement",
                                     "addHollywoodFxElement"}));
    ASSERT_NE(blurButton, nullptr);
    ASSERT_NE(blurButton->Control(), nullptr);

    // Its Blur button: one step, the drawing under a blur, softened in the
    // Camera View as in the exported frame.
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    {
        ShellBoxes boxes;
        QTest::mouseClick(blurButton->Control(), Qt::LeftButton);
        Settle();
    }
    auto* blurLevel = dynamic_cast<AS_EffectLevel*>(order->GetParent(layer));
    ASSERT_NE(blurLevel, nullptr) << "the blur holds the drawing";
    auto* blur = dynamic_cast<FX_BlurEffect*>(blurLevel->GetEffect());
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    for (auto const& key : blur->GetRadiusFunction()->GetPointList())
        blur->GetRadiusFunction()->MakeKeyPoint(int(key->GetFrame()), 40.0, false, 0.0, true);
    const Rendered exported = Render(0);
    EXPECT_GT(SoftPixels(exported.image, exported.at(-500, 100).y()), 40) << "the export blurs";
    EXPECT_GT(SoftPixels(Shown(), row), sharp + 10) << "so does the view";
    palette->Window()->hide();
}
