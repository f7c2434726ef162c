// One animator's session with the scene-planning tools, from a new project
// to the saved and reopened file: a shape under a peg, turned in the camera
// view, flipped, keyed from the Element menu, its motion path edited point by
// point with the Edit commands, every step undone and redone, then bones
// drawn across the shape and bent, and the project saved and opened again.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace scene_story_shell {

GUT_Action* StoryAction(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    EXPECT_NE(action, nullptr) << id;
    if (action)
        action->validateAction();
    return action;
}

// The menu bar's entry of that title and text (without the accelerator
// marks).
QAction* StoryMenuEntry(const char* menu, const char* text)
{
    for (QAction* title : App()->GetMenuBar()->actions())
        if (title->text() == menu && title->menu())
            for (QAction* item : title->menu()->actions())
                if (QString(item->text()).remove('&') == text)
                    return item;
    return nullptr;
}

// A peg's keys and path, and every bone's place, parent and pose: what the
// story checks after each step.
std::string StoryState(CDopeSheetObj& scene)
{
    std::string text = SceneTests::Digest(*App()->GetWorkingDocument()->GetAnimationSet());
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    for (int i = 0; i < order.GetSize(); ++i)
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(scene.GetLevelPtr(order.GetLevelId(i)))) {
            const AS_CommonBoneLevel::AttributeData rest = bone->GetRestingData();
            const int parent = order.GetParentIdx(i);
            AS_DopeSheetLevelObj* up = parent >= 0 ? scene.GetLevelPtr(order.GetLevelId(parent)) : nullptr;
            char line[240];
            std::snprintf(line, sizeof line, "\n%s<%s %.2f,%.2f %.2f %.2f pose %.3f", bone->GetLevelName().utf8().c_str(),
                          up ? up->GetLevelName().utf8().c_str() : "-", rest.positionX, rest.positionY, rest.rotation,
                          rest.length, bone->GetCommon()->GetRotationAngle()->ValueAt(0));
            text += line;
        }
    return text;
}

// The state as a saved file keeps it: keys as floats, to three decimals,
// and the drawings' contents left out (they load when first drawn).
std::string AsStored(std::string const& state)
{
    static const std::regex number("-?[0-9]+\\.[0-9]+");
    static const std::regex content(" content=[^\\n]*");
    std::string out;
    const std::string text = std::regex_replace(state, content, "");
    auto begin = std::sregex_iterator(text.begin(), text.end(), number);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        out += text.substr(last, std::size_t(it->position()) - last);
        char value[48];
        std::snprintf(value, sizeof value, "%.3f", std::stod(it->str()) + 0.0);
        out += std::string(value) == "-0.000" ? "0.000" : value;
        last = std::size_t(it->position() + it->length());
    }
    return out + text.substr(last);
}

class SceneStoryShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        QWidget keys;
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Space})
            QTest::keyRelease(&keys, key, Qt::NoModifier);
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
    }
    void TearDown() override
    {
        GUT_FileDialog::SetSaveAsScript(nullptr);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
        if (auto manager = App()->GetSceneToolManagerPtr())
            manager->SetCurrentView(nullptr);
        ShellStoryTest::TearDown();
    }
};

} // namespace scene_story_shell
using namespace scene_story_shell;

TEST_F(SceneStoryShellTest, a_peg_turned_flipped_keyed_and_moved_along_its_path_then_boned_undoes_redoes_and_is_kept_on_disk)
{
    // A wide filled-outline rectangle off the peg's centre line on the first
    // drawing (exposed at frame 0), and a peg above its layer (added through
    // the scene model).
    AS_DopeSheetLevelObj* layer = MakeFirstVectorLevelCurrent();
    ASSERT_NE(layer, nullptr);
    const UT_String layerName = layer->GetLevelName();
    CCanvasView* drawingView = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(drawingView, nullptr);
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    ASSERT_NE(vector, nullptr);
    const GR_Point2d corners[] = {GR_Point2d(-1200, -150), GR_Point2d(1200, -150), GR_Point2d(1200, 450),
                                  GR_Point2d(-1200, 450)};
    std::vector<GR_Segment2d> sides;
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    ASSERT_TRUE(AddStrokeLayer(*drawingView->GetGrOps(), vector, sides, 80.0f));
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    SceneTests::AddToProject(*project, "peg Rig: rot 0=0 19=0\n");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Rig"));
    ASSERT_NE(peg, nullptr);
    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*scene, "Rig");
    peg->SetKeyframeDuration(20);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(layer->GetLevelId()),
                                   order.GetIdxFromLevelId(peg->GetLevelId())));
    // The peg's three-point motion path starts at the origin.
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
    for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {4.0, 600.0f}, {8.0, 1200.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
    }
    peg->SetPegMotionPath(std::move(path));
    peg->GetPegMotionPath()->MakeDirty();

    // In the view frame, Camera.
    CScrollDrawView* frame = App()->GetDrawingEnvironment()->GetCurrentFrame();
    ASSERT_NE(frame, nullptr);
    auto* cameraButton = frame->findChild<QToolButton*>(QStringLiteral("switchToCamera"));
    ASSERT_NE(cameraButton, nullptr);
    cameraButton->click();
    CVNEditorEnvironment* cameraEnvironment = App()->GetCameraEnvironment();
    ASSERT_NE(cameraEnvironment->GetCurrentFrame(), nullptr) << "the camera view is shown";
    auto* camera = dynamic_cast<CSceneView*>(cameraEnvironment->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    widget->window()->show();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::MouseFocusReason);
    SP_ScenePlanningToolManager* manager = App()->GetSceneToolManagerPtr().get();
    ASSERT_NE(manager, nullptr);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const auto select = [&](AS_DopeSheetLevelObj* level, int at) {
        cells.SetSelection(level);
        cells.SetCurrentPos(at, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };
    // The state and the picture after each step, for the undo walk.
    struct Step
    {
        std::string label, state;
        QImage picture;
    };
    std::vector<Step> steps{{"start", StoryState(*scene), {}}};
    const std::size_t firstEntry = undo->GetUndoCount();
    const auto recorded = [&](const char* label) {
        EXPECT_EQ(undo->GetUndoCount(), firstEntry + steps.size()) << label << ": one undo entry a step";
        steps.push_back({label, StoryState(*scene), shell_view::Shown(widget)});
        EXPECT_NE(steps.back().state, steps[steps.size() - 2].state) << label;
    };

    // The scene tool bar's Rotate: Tools > Rotate is checked.
    GUT_Action* rotateAction = StoryAction("sceneRotateTool");
    rotateAction->GetQAction()->trigger();
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eRotateTool);
    QAction* toolsRotate = StoryMenuEntry("&Tools", "Rotate");
    ASSERT_NE(toolsRotate, nullptr);
    rotateAction->validateAction();
    EXPECT_TRUE(toolsRotate->isChecked());

    // The peg selected at frame 0; a quarter turn about its pivot.
    select(rig, 0);
    const QImage untouched = shell_view::Shown(widget);
    steps.front().picture = untouched;
    auto* rotate = dynamic_cast<SP_CanvasRotateTool*>(manager->GetCurrentTool());
    ASSERT_NE(rotate, nullptr);
    auto* command = dynamic_cast<DC_InteractiveRotatePegCommand*>(rotate->GetCommand());
    ASSERT_NE(command, nullptr);
    CGraphicOps* ops = camera->GetGrOps();
    VS_Vector pivot, arm;
    ops->WorldToDevice(command->GetPivotPosition(), pivot);
    ops->WorldToDevice(command->GetMainArmEnd(), arm);
    const double r = std::hypot(arm.x - pivot.x, arm.y - pivot.y);
    ASSERT_GT(r, 40.0) << "the arm is drawn";
    const double a0 = std::atan2(arm.y - pivot.y, arm.x - pivot.x);
    const auto around = [&](double turn) {
        return QPoint(int(std::lround(pivot.x + r * std::cos(a0 + turn))),
                      int(std::lround(pivot.y + r * std::sin(a0 + turn))));
    };
    shell_view::Mouse(widget, QEvent::MouseButtonPress, around(0), Qt::LeftButton);
    ASSERT_TRUE(rotate->InInteractiveMode()) << "the press picks the rotation square";
    for (int step = 1; step <= 18; ++step)
        shell_view::Mouse(widget, QEvent::MouseMove, around(step * M_PI / 36.0), Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, around(M_PI / 2.0), Qt::NoButton);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Peg"));
    EXPECT_NEAR(std::fabs(peg->GetPegRotationAngleValueAt(0)), 90.0, 3.0);
    EXPECT_GE(peg->GetPegRotationAngle()->GetKeyPointNumber(0), 0) << "a rotation key at the current frame";
    recorded("rotate");
    EXPECT_GT(shell_view::Differing(untouched, steps.back().picture), 0) << "the shape turns in the view";

    // Element > Flip Horizontal mirrors it.
    QAction* flip = StoryMenuEntry("E&lement", "Flip Horizontal");
    ASSERT_NE(flip, nullptr);
    flip->trigger();
    recorded("flip");
    EXPECT_GT(shell_view::Differing(steps[steps.size() - 2].picture, steps.back().picture), 0) << "mirrored";

    // Frame 10, Element > Add Keyframe (Both): keys at 10.
    select(rig, 10);
    QAction* addBoth = StoryMenuEntry("E&lement", "Add Keyframe (Both)");
    ASSERT_NE(addBoth, nullptr);
    addBoth->trigger();
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Add Keyframe"));
    EXPECT_GE(peg->GetPegRotationAngle()->GetKeyPointNumber(10), 0) << "a rotation key at 10";
    recorded("add keyframe");

    // The motion-path tool; an Alt-click on the path adds a point at the
    // nearest whole frame.
    StoryAction("sceneMotionTool")->GetQAction()->trigger();
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eControlPointTool);
    select(rig, 0);
    shell_view::Shown(widget);
    const C3DPoint onPath = peg->GetPegMotionPath()->ValueAt(2.7);
    VS_Vector device;
    ops->WorldToDevice(VS_Vector(onPath.x, onPath.y, onPath.z), device);
    const QPoint at(int(std::lround(device.x)), int(std::lround(device.y)));
    shell_view::Mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::AltModifier);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::AltModifier);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Add Point"));
    std::string frames;
    for (auto const& point : peg->GetPegMotionPath()->GetPointList())
        frames += (frames.empty() ? "" : " ") + std::to_string(int(point->GetFrame()));
    EXPECT_EQ(frames, "0 3 4 8") << "a keyframe point at frame 3";
    recorded("add point");

    // Edit > Copy on the last point, Edit > Paste on the one of frame 4.
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), widget);
    cells.SelectSplinePoint(rig, 3);
    GUT_Action* copy = StoryAction("editCopy");
    EXPECT_EQ(QString(copy->GetQAction()->text()).remove('&'), "Copy Point");
    copy->GetQAction()->trigger();
    cells.SelectSplinePoint(rig, 2);
    GUT_Action* paste = StoryAction("editPaste");
    ASSERT_TRUE(paste->GetQAction()->isEnabled());
    paste->GetQAction()->trigger();
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("&Paste Point"));
    EXPECT_FLOAT_EQ(peg->GetPegMotionPath()->GetPointList()[2]->x, 1200.0f) << "the copied point's place";
    recorded("paste point");

    // Edit > Delete on the inner point of frame 3.
    cells.SelectSplinePoint(rig, 1);
    GUT_Action* remove = StoryAction("editDelete");
    EXPECT_EQ(QString(remove->GetQAction()->text()).remove('&'), "Delete Point");
    remove->GetQAction()->trigger();
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Remove Point"));
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), 3u);
    recorded("delete point");

    // Edit > Undo step by step gives back each state; the picture of the
    // turn and the flip changes back with them.
    select(rig, 0);
    for (std::size_t i = steps.size() - 1; i > 0; --i) {
        SCOPED_TRACE(steps[i].label);
        const QImage before = shell_view::Shown(widget);
        widget->setFocus(Qt::MouseFocusReason);
        GUT_Action* undoAction = StoryAction("editUndo");
        ASSERT_TRUE(undoAction->GetQAction()->isEnabled());
        undoAction->GetQAction()->trigger();
        EXPECT_EQ(StoryState(*scene), steps[i - 1].state);
        if (steps[i].label == "rotate" || steps[i].label == "flip") {
            EXPECT_GT(shell_view::Differing(before, shell_view::Shown(widget)), 0) << "the view shows the undo";
        }
    }
    EXPECT_EQ(undo->GetUndoCount(), firstEntry);
    // With the tool and the selection of the start, the start's picture.
    rotateAction->GetQAction()->trigger();
    select(rig, 0);
    // The frame marks along the path are spaced from the path's timing as
    // rebuilt by its commands, a few pixels off those of the path the test
    // set directly; the shape and the tool's arm are where they were.
    EXPECT_LT(shell_view::Differing(untouched, shell_view::Shown(widget)), 200) << "the view shows the start again";
    // Redo all the way gives back the end.
    for (std::size_t i = 1; i < steps.size(); ++i)
        ASSERT_TRUE(undo->Redo()) << steps[i].label;
    EXPECT_EQ(StoryState(*scene), steps.back().state);

    // The bone tool bar's Bone: two drags across the shape (turned upright
    // at frame 0) make a skeleton with two bones.
    select(layer, 0);
    StoryAction("sceneBoneDrawingTool")->GetQAction()->trigger();
    EXPECT_EQ(manager->GetCurrentToolID(), SP_ScenePlanningToolManager::eBoneDrawingTool);
    shell_view::Shown(widget);
    const auto world = [&](float x, float y) {
        VS_Vector d;
        ops->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    };
    const auto drag = [&](QPoint from, QPoint to) {
        shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    const std::size_t beforeBones = undo->GetUndoCount();
    drag(world(0, -900), world(0, 0));
    drag(world(500, 0), world(0, 900));
    EXPECT_EQ(undo->GetUndoCount(), beforeBones + 3) << "a skeleton and two bones";
    AS_DopeSheetLevelObj* skeleton =
        SP_Utils::getFirstParentOfType(&order, layer, eSkeletonLevel, AS_DopeSheetLevelType(-1), false);
    ASSERT_NE(skeleton, nullptr) << "the shape's layer is under a new skeleton";
    AS_BoneLevelObj* second = cells.GetCurrentBoneLevelPtr();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(order.GetParent(second), nullptr);
    EXPECT_EQ(order.GetParent(second)->GetLevelType(), eBoneLevel) << "the second bone goes on from the first";

    // The natural bone manipulator drags the second bone's tip: the shape bends.
    StoryAction("sceneNaturalBoneManipulatorTool")->GetQAction()->trigger();
    auto* manipulator = dynamic_cast<SP_BoneManipulatorTool*>(manager->GetCurrentTool());
    ASSERT_NE(manipulator, nullptr);
    const QImage straight = shell_view::Shown(widget);
    manipulator->CalcHandlePositions();
    VS_Vector tip;
    ops->WorldToDevice(manipulator->GetBoneTip(), tip);
    const QPoint from(int(std::lround(tip.x)), int(std::lround(tip.y)));
    drag(from, from + QPoint(-10, -40));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Rotate Bone"));
    const double pose = second->GetCommon()->GetRotationAngle()->ValueAt(0);
    EXPECT_NE(pose, 0.0);
    EXPECT_GT(shell_view::Differing(straight, shell_view::Shown(widget)), 0) << "the shape bends in the view";

    // Save, close and open again: the keys, the path and the bones are kept.
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    GUT_AdvancedProgress::SetClosingDelay(0);
    CvnTestTemp temp;
    const QString saveTo = temp.file("Story");
    GUT_FileDialog::SetSaveAsScript(
        [&](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
    const std::string saved = StoryState(*scene);
    StoryAction("fileSave")->GetQAction()->trigger();
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    manager->SetCurrentView(nullptr);
    App()->CloseWorkingDoc(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    CDopeSheetObj* reopened = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(AsStored(StoryState(*reopened)), AsStored(saved)) << "keys, path, flip and bones as saved";
    auto* drawing = SceneTests::LevelNamed(*reopened, layerName.utf8());
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(SP_Utils::getFirstParentOfType(reopened->GetSPCompositionOrder(), drawing, eSkeletonLevel,
                                             AS_DopeSheetLevelType(-1), false),
              nullptr)
        << "the drawing is still the skeleton's skin";
}
