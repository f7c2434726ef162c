// Editing a skeleton with the bone tools loses no skin drawing: a drawing of
// the skin that no bone's region reaches keeps its stored bytes and its
// picture through a new bone, a reparenting and a region resized.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ScenePlanning/Tools/SP_BoneInfluenceTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace skin_reach_shell {

// An unknown id fails the test but returns from this helper only, so the caller carries on without
// the tool.
void ReachTrigger(const char* id)
{
    GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(id));
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

// The level's part of the project's digest: its kind, transform, cells and
// drawing contents.
std::string LevelDigest(CAnimationSetObj& project, const std::string& name)
{
    const std::string all = SceneTests::Digest(project);
    const std::size_t at = all.find("name=\"" + name + "\"");
    // A level that has vanished gives a text that differs from the digest taken while it was
    // there, so its loss shows as a failed comparison.
    if (at == std::string::npos)
        return "missing";
    // The level's part runs to the next line that starts a level, or to the end of the digest when
    // it is the last one.
    const std::size_t end = all.find("\n  L", at);
    // Less the level's place in the scene's order, which new levels shift.
    static const std::regex place(" shared=L[0-9]+");
    // If a new level shifts " shared=L3" to " shared=L4", both are cut out and the two digests
    // still compare equal.
    return std::regex_replace(all.substr(at, end == std::string::npos ? std::string::npos : end - at), place, "");
}

// A filled-outline rectangle, thick, on the current cell's drawing.
bool DrawRectangle(double left, double right, double bottom, double top)
{
    // Draws on whatever cell is current, so the caller has to select the wanted level first.
    GR_VectorDrawingObj* vector = CurrentVectorDrawing();
    CCanvasView* drawingView = App()->GetDrawingEnvironment()->GetCanvasView();
    if (!vector || !drawingView)
        return false;
    const GR_Point2d corners[] = {GR_Point2d(left, bottom), GR_Point2d(right, bottom), GR_Point2d(right, top),
                                  GR_Point2d(left, top)};
    std::vector<GR_Segment2d> sides;
    // The modulo closes the outline: for i = 3 the side runs from the last corner back to corner
    // 0.
    for (int i = 0; i < 4; ++i)
        sides.emplace_back(corners[i], corners[(i + 1) % 4]);
    return AddStrokeLayer(*drawingView->GetGrOps(), vector, sides, 80.0f);
}

class SkinReachShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        App()->OnFileNewIndirect();
        // The releases go to a throwaway widget, so no view receives them; they are meant to clear
        // a key an earlier test left down before the drags depend on modifiers.
        QWidget keys;
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Space})
            QTest::keyRelease(&keys, key, Qt::NoModifier);
    }
    void TearDown() override
    {
        // The tool manager lets go of its view before the base class tears down.
        if (auto manager = App()->GetSceneToolManagerPtr())
            manager->SetCurrentView(nullptr);
        ShellStoryTest::TearDown();
    }
};

} // namespace skin_reach_shell
using namespace skin_reach_shell;

TEST_F(SkinReachShellTest, a_skin_drawing_no_bone_reaches_keeps_its_bytes_and_its_picture_through_the_bone_tools)
{
    AS_DopeSheetLevelObj* near = MakeFirstVectorLevelCurrent();
    ASSERT_NE(near, nullptr);
    ASSERT_TRUE(DrawRectangle(-2000, -800, -300, 300));
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Selection and position are both set before the observers are told, so they see the two in
    // agreement. The column is looked up from the level's id at each call, because new levels
    // shift the positions.
    const auto select = [&](AS_DopeSheetLevelObj* level) {
        cells.SetSelection(level);
        cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };
    SceneTests::AddToProject(*project, "vector Far: A\n");
    AS_DopeSheetLevelObj* far = SceneTests::LevelNamed(*scene, "Far");
    ASSERT_NE(far, nullptr);
    // Far has to be current before the rectangle is drawn, or it would go onto Near. It spans x
    // 800 to 1800, leaving 1600 units between it and Near's right side at -800.
    select(far);
    ASSERT_TRUE(DrawRectangle(800, 1800, -300, 300));

    auto* camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
    ASSERT_NE(camera, nullptr);
    QWidget* widget = camera->GetCanvasWidget();
    if (widget->width() < 64 || widget->height() < 64)
        widget->resize(320, 240);
    SP_ScenePlanningToolManager* manager = App()->GetSceneToolManagerPtr().get();
    ASSERT_NE(manager, nullptr);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    shell_view::Shown(widget);
    CGraphicOps* ops = camera->GetGrOps();
    // World coordinates to the nearest widget pixel, so the places below can be given in the
    // drawings' own units.
    const auto device = [&](float x, float y) {
        VS_Vector d;
        ops->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    };
    // Multiplying before dividing makes the fourth move land exactly on the end point: a drag of
    // -12 pixels passes -3, -6, -9 and -12.
    const auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
        shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        for (int step = 1; step <= 4; ++step)
            shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton, modifiers);
        shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    };
    // Far's part of the view, a little wider than its outline.
    const QRect farArea = QRect(device(700, 400), device(1900, -400)).normalized();
    // QImage::copy fills what lies outside the picture with blank pixels, so an area partly out of
    // view would compare blanks instead of Far.
    ASSERT_TRUE(widget->rect().contains(farArea)) << "Far is in view";
    const auto farPicture = [&] { return shell_view::Shown(widget).copy(farArea); };
    // Gives the bone influence type 2, a radius region, through a command run by the undo manager.
    const auto radius = [&](AS_BoneLevelObj* bone) {
        DC_UpdateBoneCommand::stBoneData_t data;
        data.m_influenceType = 2;
        DC_UpdateBoneCommand command(project, bone->GetLevelId(), DC_UpdateBoneCommand::eInfluenceType, data,
                                     scene->GetId());
        undo->ExecuteBorrowed(command, command.GetLabel());
    };

    // A skeleton over Near with one radius-region bone; Far joins its skin.
    select(near);
    ReachTrigger("sceneBoneDrawingTool");
    // The bone runs from x -1900 to -1500 at y 0, inside Near and far from Far.
    drag(device(-1900, 0), device(-1500, 0), Qt::NoModifier);
    AS_BoneLevelObj* first = cells.GetCurrentBoneLevelPtr();
    ASSERT_NE(first, nullptr);
    radius(first);
    AS_DopeSheetLevelObj* skeleton =
        SP_Utils::getFirstParentOfType(&order, near, eSkeletonLevel, AS_DopeSheetLevelType(-1), false);
    ASSERT_NE(skeleton, nullptr);
    // Far is moved under Near's direct parent, which makes the two drawings siblings in the same
    // skin.
    const int skin = order.GetParentIdx(order.GetIdxFromLevelId(near->GetLevelId()));
    ASSERT_GE(skin, 0);
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(far->GetLevelId()), skin));
    // The bytes and the picture are both taken after Far has joined the skin, so the steps below
    // are measured against the bent skeleton and not against Far on its own.
    const std::string farBytes = LevelDigest(*project, "Far");
    const QImage unreached = farPicture();
    // The skeleton's bones have regions, so its skin is built bent; Far,
    // out of every region, is drawn where it lies.
    QImage background(unreached.size(), unreached.format());
    // The corner pixel lies in the margin outside Far's outline, so filling with it gives the same
    // area without Far. The difference proves that the later comparisons are not between two empty
    // pictures.
    background.fill(unreached.pixel(0, 0));
    EXPECT_GT(shell_view::Differing(unreached, background), 2000) << "Far is drawn";

    // Near, bent by the first bone, shows no line along the bone's region
    // outline (its end cap lies just left of Near), and its selection box
    // is its own drawing's.
    ASSERT_FALSE(SP_ScenePlanningToolManager::showDeformationEnveloppe()) << "envelopes hidden";
    const QImage whole = shell_view::Shown(widget);
    // Sampled at y 700, above both rectangles, which end at 300. The alpha is forced to full here
    // and below so that only colour counts.
    const QRgb paper = whole.pixel(device(-400, 700)) | 0xff000000u;
    const double cap = first->GetRestingInfluenceRadiusTip0();
    // The bone starts at x -1900, so a radius above 150 puts the region's end left of -2050,
    // beyond Near's side at -2000. Even at 25 degrees a radius of 150 reaches about -2036, so the
    // sampled points fall outside the rectangle.
    ASSERT_GT(cap, 150.0);
    for (int degrees = -25; degrees <= 25; degrees += 5) {
        const double a = degrees * M_PI / 180.0;
        const QPoint on = device(float(-1900.0 - cap * std::cos(a)), float(cap * std::sin(a)));
        EXPECT_EQ(whole.pixel(on) | 0xff000000u, paper) << "no outline at " << degrees << " degrees";
    }
    GR_Box2d box;
    ASSERT_TRUE(SP_Utils::GetLevelBBox(near, box, 0));
    // The tolerance lets the box begin between -2045 and -1955. A box that took in the region's
    // end, left of -2050, would fail.
    EXPECT_NEAR(box.m_min.x, -2000.0, 45.0) << "the box stops at Near's own outline";
    EXPECT_NEAR(box.m_max.x, -800.0, 45.0);
    EXPECT_NEAR(box.m_max.y, 300.0, 45.0);

    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    // Declared outside the steps because the first one sets it and the next one uses it. The steps
    // therefore run in order, each on the skeleton the one before left.
    AS_BoneLevelObj* second = nullptr;
    const Step steps[] = {
        {"a new bone, given a radius region",
         [&] {
             select(near);
             ReachTrigger("sceneBoneDrawingTool");
             drag(device(-1300, 100), device(-900, 100), Qt::ShiftModifier);
             second = cells.GetCurrentBoneLevelPtr();
             // The first bone would still be current if the drag had made none. A failed assertion
             // in a step leaves that step only; the comparisons after it still run.
             ASSERT_NE(second, first);
             radius(second);
         }},
        {"the new bone reparented to the first",
         [&] {
             ReachTrigger("sceneBoneParentTool");
             auto* level = static_cast<AS_DopeSheetLevelObj*>(second);
             select(level);
             const std::size_t before = undo->GetUndoCount();
             // Starts at the middle of the second bone, which lies from -1300 to -900 at y 100,
             // and ends on the first bone, at -1600 between -1900 and -1500.
             drag(device(-1100, 100), device(-1600, 0), Qt::NoModifier);
             // The whole drag must make exactly one undo entry, however many moves it sends.
             EXPECT_EQ(undo->GetUndoCount(), before + 1);
             EXPECT_EQ(order.GetParent(second), first);
         }},
        {"the first bone's region widened at its tip",
         [&] {
             select(first);
             ReachTrigger("sceneBoneInfluenceTool");
             auto* tool = dynamic_cast<SP_BoneInfluenceTool*>(manager->GetCurrentTool());
             ASSERT_NE(tool, nullptr);
             shell_view::Shown(widget);
             // The tool has to be working on the first bone before its anchors are read for the
             // drag.
             ASSERT_EQ(tool->PrepareCurrentBone(), first);
             // The handle behind the bone's start (the bone runs along +x),
             // dragged further out.
             const double before = first->GetRestingInfluenceRadiusTip0();
             const VS_Vector start = tool->GetAnchors().at(5);
             // The handle lies one radius left of the anchor: with the anchor at x -1900 and a
             // radius of 200, the press is at -2100.
             const QPoint from = device(float(start.x - before), start.y);
             const std::size_t entries = undo->GetUndoCount();
             // Twelve pixels to the left, away from the bone, so the radius has to grow.
             drag(from, from + QPoint(-12, 0), Qt::NoModifier);
             EXPECT_EQ(undo->GetUndoCount(), entries + 1);
             EXPECT_EQ(undo->GetUndoLabel(), UT_String("Bone Influence Region"));
             EXPECT_GT(first->GetRestingInfluenceRadiusTip0(), before);
         }},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(LevelDigest(*project, "Far"), farBytes) << "Far's stored bytes";
        // Far is painted anew for each comparison, over the same area as the first picture, and
        // not one pixel may differ in colour.
        EXPECT_EQ(shell_view::Differing(unreached, farPicture()), 0) << "Far drawn as before";
    }
}
