// Animating in the camera view as a user does it: bones that bend the
// drawing, the camera moved by hand, keys where the user sets them. Each story
// looks at the camera view's own picture (OpenGL under X11, the software
// canvas off screen) and at the frame the renderer draws for an export.
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>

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
    auto* stroke = new GR_StrokeData;
    for (GR_Segment2d const& segment : segments)
        stroke->Append(segment);
    stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, blue, thickness, true));
    std::vector<GR_StrokeData*> strokes{stroke};
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    return access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr) != nullptr;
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

class CameraAnimationShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
        Attach();
    }
    void TearDown() override
    {
        if (manager)
            manager->SetCurrentView(nullptr);
        {
            ShellBoxes discard;
            App()->CloseWorkingDoc(false);
        }
        App()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The open project's camera view, on the screen when it draws with
    // OpenGL.
    void Attach()
    {
        manager = App()->GetSceneToolManagerPtr().get();
        ASSERT_NE(manager, nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        scene = set->GetCurrentDopeSheet();
        camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
        ASSERT_NE(camera, nullptr);
        widget = camera->GetCanvasWidget();
        if (widget->width() < 200 || widget->height() < 150)
            widget->resize(400, 300);
        if (camera->DrawsWithOpenGL()) {
            for (QWidget* w = widget; w; w = w->parentWidget())
                if (auto* dock = qobject_cast<QDockWidget*>(w)) {
                    dock->show();
                    dock->raise();
                }
            widget->window()->show();
            RunUntil([this] { return widget->isVisible() && widget->testAttribute(Qt::WA_Mapped); });
        }
        Shown();
    }
    // What the view shows once every bent drawing waiting for its mesh has
    // been built and drawn.
    QImage Shown()
    {
        camera->InvalidateCanvas();
        QImage shown = shell_view::Shown(widget);
        GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
        for (int turn = 0; turn < 20 && !queue->IsEmpty(); ++turn) {
            RunUntil([queue] { return queue->IsEmpty(); }, 2000);
            shown = shell_view::Shown(widget);
        }
        return shown;
    }
    QPoint Device(float x, float y) const
    {
        VS_Vector d;
        camera->GetGrOps()->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    void Drag(QPoint from, QPoint to, int steps = 4)
    {
        shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= steps; ++step)
            shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / steps, Qt::LeftButton);
        shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    Rendered Render(int frame) const
    {
        struct Renderer
        {
            SR_BitMapCanvasQImage canvas;
            SR_BitMapRenderer adaptor{true, true, false, false, true, true, false};
            VS_FrameRenderer renderer;
        };
        auto held = std::make_shared<Renderer>();
        held->renderer.Setup(true, unsigned(set->GetCameraWidth()), unsigned(set->GetCameraHeight()), &held->canvas,
                             nullptr, &held->adaptor, 32);
        held->renderer.SetRenderScene(scene);
        Rendered out;
        EXPECT_TRUE(held->renderer.Render(frame, nullptr, nullptr));
        if (held->canvas.GetImage())
            out.image = held->canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
        out.at = [held](float x, float y) {
            VS_Vector d;
            held->renderer.GetGraphicOps()->WorldToDevice(VS_Vector(x, y, 0.0f), d);
            return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
        };
        return out;
    }

    SP_ScenePlanningToolManager* manager = nullptr;
    CAnimationSetObj* set = nullptr;
    CDopeSheetObj* scene = nullptr;
    CSceneView* camera = nullptr;
    QWidget* widget = nullptr;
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
    Drag(tip, Device(600, 600), 8);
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
