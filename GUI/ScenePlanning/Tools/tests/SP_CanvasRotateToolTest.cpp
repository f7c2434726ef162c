/*
 * Drives the rotate tool and its peg command against a real project, selection and undo history,
 * with a fake camera view and a fake app around them. The fixture builds the scene, makes the tool
 * manager current on the camera and takes the tool from it. A test then selects a level, plants
 * what the view reports as picked, and either sends mouse events to the tool or drives the command
 * directly. Results are read as key texts, pivot positions and project digests, the digests
 * showing that undo and redo meet the exact states at press and release. The cell iterator, the
 * selection manager and the app pointer are shared globals, so TearDown puts them back for the
 * next test.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;
using RotatePeg = DC_InteractiveRotatePegCommand;

namespace {

// "frame=value" for every key of the function, frames local to the peg.
std::string RotationKeyText(CFunctionBase const* function)
{
    std::ostringstream out;
    // A missing function reads "none", while a function without keys gives an empty string, so an
    // expectation can tell the two apart.
    if (!function)
        return "none";
    for (auto const& point : function->GetPointList()) {
        if (out.tellp() > 0)
            out << ' ';
        // Values are rounded to thousandths so that floating-point noise does not reach the text.
        // Adding 0.0 turns a negative zero into plain zero: -0.0001 rounds to -0 and would
        // otherwise print as "-0".
        out << point->GetFrame() << '=' << std::round(point->GetValue() * 1000.0) / 1000.0 + 0.0;
    }
    return out.str();
}

// The hold of the last key on, as the user's "ShouldSnapLastFrame" sets it.
class SnapLastKeyPrefs : public UT_PreferenceAccess
{
public:
    // Installing hands back the preferences that were active, and the destructor installs those
    // again. Nested instances must therefore end in the reverse order of their creation, as scoped
    // locals do.
    SnapLastKeyPrefs()
        : m_previous(UT_PreferenceAccess::Install(this))
    {}
    ~SnapLastKeyPrefs() override { UT_PreferenceAccess::Install(m_previous); }
    // A copy would carry the same previous pointer and reinstall it a second time when it dies, so
    // copying is ruled out.
    SnapLastKeyPrefs(const SnapLastKeyPrefs&) = delete;
    SnapLastKeyPrefs& operator=(const SnapLastKeyPrefs&) = delete;
    int LoadUserPref(const UT_String&, const UT_String& key, int defaultValue) override
    {
        // Just the key name is compared and the first argument is ignored. Other keys fall through
        // to the caller's own default, so no stored user setting can sway a test.
        return key.utf8() == "ShouldSnapLastFrame" ? 1 : defaultValue;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}

private:
    // Borrowed, not owned: it is kept for the destructor and not deleted here.
    UT_PreferenceAccess* m_previous;
};

// Turns a point about the centre in the scene's x-y plane, where y grows upwards. With the centre
// at (0, 0), the point (50, 0) turned by 90 lands on (0, 50). Callers wanting a clockwise mouse
// move pass a negative angle. The result takes its z from the centre, not from the point.
VS_Vector Turned(VS_Vector const& centre, VS_Vector const& from, double degreesCounterClockwise)
{
    const double a = degreesCounterClockwise * M_PI / 180.0;
    const double x = from.x - centre.x, y = from.y - centre.y;
    return VS_Vector(float(centre.x + x * std::cos(a) - y * std::sin(a)),
                     float(centre.y + x * std::sin(a) + y * std::cos(a)), centre.z);
}

// P1 keyed over frames 0 to 19 with the drawing Walk under it, Back alone,
// and Turned under Mirror, whose static east-west scale is -1. The manager
// works in a camera view.
class RotateToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg P1: rot 0=0 19=0\nvector Walk < P1: A A\n"
                                           "vector Back: A\npeg Mirror: rot 0=0\npeg Turned < Mirror: rot 0=0 19=0\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        // Twenty frames of duration put the last local frame at 19, where the peg's second
        // rotation key stands.
        Peg("P1")->SetKeyframeDuration(20);
        Peg("Turned")->SetKeyframeDuration(20);
        Peg("Mirror")->SetPegStaticScaleEW(-1.0);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        // A scene without a current camera falls back on its default one. If neither exists, the
        // assertion ends SetUp, and gtest then skips the test body.
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        ASSERT_NE(sceneCamera, nullptr);
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        // The old pointer has to be read before the fake replaces it, since TearDown restores from
        // this copy.
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        // The tool is chosen through the manager, not constructed here, so the cast that follows
        // also checks that the manager's entry for this identifier is the rotate tool.
        manager->SelectTool(SP_ScenePlanningToolManager::eRotateTool);
        tool = dynamic_cast<SP_CanvasRotateTool*>(manager->GetCurrentTool());
        ASSERT_NE(tool, nullptr);
        Cells().SetEmptySelection();
    }
    void TearDown() override
    {
        // The app pointer is restored first, because the fake is a member of the fixture and dies
        // with it. The manager goes while the project, settings and camera it was given are still
        // alive.
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        // The iterator is process-wide and outlives this scene, so it is reinitialised before the
        // project member is destroyed.
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    // Gives null when the named level is not a peg, as with the drawing Back.
    AS_PegLevelBase* Peg(const char* name) { return dynamic_cast<AS_PegLevelBase*>(Level(name)); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    CGraphicOps& Ops() { return *camera.GetGrOps(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // Selects the level, then makes its row and the frame the current cell. The composition order
    // addresses rows by visible index, so the level's id is translated first.
    void Select(const char* name, int frame = 0)
    {
        Cells().SetSelection(Level(name));
        Cells().SetCurrentPos(frame, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(
                                         AS_COVisIdx::eGroup1, Level(name)->GetLevelId()));
    }
    // The world point the tool makes of a device point: lifted into the
    // plane of the depth's device z.
    VS_Vector WorldAt(UT_Point const& device, VS_Vector const& depth)
    {
        // Just the z of the projected depth point is used; its device x and y are dropped in
        // favour of the mouse's.
        VS_Vector d;
        Ops().WorldToDevice(depth, d);
        VS_Vector world;
        Ops().DeviceToWorld(VS_Vector(float(device.x), float(device.y), d.z), world);
        return world;
    }
    UT_Point Device(VS_Vector const& world)
    {
        // Mouse events carry whole pixels, so the result can be off by up to half a pixel on each
        // axis. Tests that drag through here allow for that in their tolerances.
        VS_Vector d;
        Ops().WorldToDevice(world, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    // A press on the handle, the moves, the release; the digests at the
    // press and at the release.
    struct Drag
    {
        std::string atPress;
        std::string atRelease;
    };
    // The first point serves as the press and again as the first move, and the last serves as the
    // last move and the release, so the list must not be empty. Handle 1 is the pivot and handle 2
    // the end of the arm.
    Drag DragHandle(int handle, std::vector<UT_Point> const& moves,
                    PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        Drag drag;
        drag.atPress = SceneTests::Digest(*project);
        camera.SetPicked(std::make_unique<SP_PickableHandle>(handle, 0.0));
        tool->OnLButtonDown(Context(), flags, moves.front(), 1.0f);
        for (UT_Point const& p : moves)
            tool->OnMouseMove(Context(), flags, &p, nullptr, 1);
        tool->OnLButtonUp(Context(), flags, moves.back());
        drag.atRelease = SceneTests::Digest(*project);
        return drag;
    }
    // One undo entry under the label; undo gives the press, redo the release.
    void ExpectOneStep(Drag const& drag, std::size_t before, const char* label)
    {
        // A failed count ends just this helper, not the calling test. On success the step is left
        // redone, so a caller that wants the press state back has to undo once more.
        ASSERT_EQ(Undo().GetUndoCount(), before + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String(label));
        Undo().Undo();
        EXPECT_EQ(SceneTests::Digest(*project), drag.atPress) << "undo gives back the press";
        Undo().Redo();
        EXPECT_EQ(SceneTests::Digest(*project), drag.atRelease) << "redo gives back the release";
    }
    // Gives null when the tool has no command for the selection or one of another type. The
    // positions are refreshed against the camera's graphics first, because tests read the pivot
    // and the arm end without drawing the tool.
    RotatePeg* PegCommand()
    {
        auto* command = dynamic_cast<RotatePeg*>(tool->RotateCommand());
        if (command)
            command->UpdatePositions(Ops());
        return command;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    // The log is declared before the camera because the camera's initialiser takes it, and members
    // are built in declaration order.
    FakeSceneView camera{"camera", 1, log};
    // Borrowed from the manager, so it must not be used once TearDown has reset the manager.
    SP_CanvasRotateTool* tool = nullptr;
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST_F(RotateToolTest, the_table_holds_the_rotate_tool_and_its_command_fits_the_selection)
{
    Select("P1");
    EXPECT_NE(dynamic_cast<RotatePeg*>(tool->RotateCommand()), nullptr);
    // Back joins the selection beside P1. The command is made for one level, so the tool must
    // answer with null here and must also accept a press, move and release in that state.
    Cells().AddToSelection(
        Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level("Back")->GetLevelId()));
    EXPECT_EQ(tool->RotateCommand(), nullptr) << "two levels: no command, so nothing is drawn";
    const std::string before = SceneTests::Digest(*project);
    const UT_Point from(200, 150), to(260, 100);
    camera.SetPicked(std::make_unique<SP_PickableHandle>(2, 0.0));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
    tool->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
    EXPECT_EQ(SceneTests::Digest(*project), before) << "and a drag does nothing";
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

// Rotating about a pivot p puts a point x at p + R(x - p), so shifting the pivot by d moves the
// picture by d - R d. That shift shrinks to nothing as the turn nears 0 or 360 degrees: at 10
// degrees a pivot shift of 100 moves the picture about 17. The tool therefore refuses the drag
// near an unturned peg.
TEST_F(RotateToolTest, an_alt_drag_needs_the_peg_turned_by_ten_degrees_either_way)
{
    struct Case
    {
        double degrees;
        bool draggable;
    };
    // The limit includes ten itself and is measured around the circle: 355 counts as 5 degrees off
    // and is refused, while 350 and -10 are the same turn and are accepted.
    for (Case c : {Case{5, false}, Case{355, false}, Case{10, true}, Case{350, true}, Case{-10, true}}) {
        SCOPED_TRACE(c.degrees);
        Peg("P1")->SetPegStaticRotation(c.degrees);
        EXPECT_EQ(SP_CanvasRotateTool::CheckForDraggingAngle(Peg("P1")), c.draggable);

        Select("P1");
        const std::string before = SceneTests::Digest(*project);
        // Walk hangs under P1, so the pick is a descendant of the selected peg and not the peg
        // itself.
        camera.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(dynamic_cast<AS_BaseLevelElement*>(Level("Walk"))));
        const PL_Keyboard::Flags alt(int(Qt::AltModifier));
        tool->OnLButtonDown(Context(), alt, UT_Point(200, 150), 1.0f);
        EXPECT_EQ(tool->InInteractiveMode(), c.draggable);
        EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("P1")) << "an Alt-click on a descendant keeps the peg";
        const UT_Point to(230, 170);
        tool->OnMouseMove(Context(), alt, &to, nullptr, 1);
        tool->OnLButtonUp(Context(), alt, to);
        // A refused drag must leave the scene as it was. What an accepted one does to the picture
        // is checked in the test of the descendant drag.
        if (!c.draggable) {
            EXPECT_EQ(SceneTests::Digest(*project), before);
        }
        // Drops whatever the drag registered so that the next angle begins without an earlier
        // pivot shift.
        while (!Undo().IsUndoListEmpty())
            Undo().Undo();
    }
}

TEST_F(RotateToolTest, a_pivot_on_the_origin_still_has_a_fifty_pixel_arm_along_the_turned_x_axis)
{
    // The peg's pivot stays on the origin, so the arm's length cannot come from the distance
    // between the two. The 30 degree key sets the arm's direction apart from the scene's own x
    // axis.
    Peg("P1")->GetPegRotationAngle()->MakeKeyPoint(0, 30.0, false, 0.0, true);
    Select("P1");
    RotatePeg* command = PegCommand();
    ASSERT_NE(command, nullptr);
    VS_Vector p, h;
    Ops().WorldToDevice(command->GetPivotPosition(), p);
    Ops().WorldToDevice(command->GetMainArmEnd(), h);
    // The length is measured in device pixels after projection, because the arm keeps its size on
    // the screen and not in scene units.
    EXPECT_NEAR(std::hypot(h.x - p.x, h.y - p.y), 50.0, 0.5);
    VS_Matrix world;
    Peg("P1")->GetTranslationRotationMatrix(world, 0);
    // Subtracting the transformed origin removes the translation and leaves the bare direction of
    // the peg's x axis.
    const VS_Vector axis = world.TransformVector(VS_Vector(1, 0, 0)) - world.TransformVector(VS_Vector());
    const VS_Vector arm = command->GetMainArmEnd() - command->GetPivotPosition();
    // This is the cosine of the angle between axis and arm. Being within 0.0001 of 1 allows less
    // than one degree, and an arm pointing backwards would give -1.
    const double along = (axis.x * arm.x + axis.y * arm.y) / (std::hypot(axis.x, axis.y) * std::hypot(arm.x, arm.y));
    EXPECT_NEAR(along, 1.0, 1e-4) << "the arm points along the peg's turned x axis";
}

TEST(RotateCue, the_angle_cue_follows_the_arc_rules)
{
    struct Case
    {
        double degrees;
        RotatePeg::Cue cue;
    };
    // The cue depends on the size of the turn, not its sign. Below 3 degrees nothing is shown,
    // from 3 an arc, from 13 an arc with an arrow, and from a full 360 a circle. The cases sit on
    // or just under these limits, so moving one or changing its comparison fails a row.
    for (Case c : {Case{2.9, RotatePeg::Cue::eNone}, Case{-2.9, RotatePeg::Cue::eNone},
                   Case{3, RotatePeg::Cue::eArc}, Case{12.9, RotatePeg::Cue::eArc},
                   Case{-13, RotatePeg::Cue::eArcWithArrow}, Case{359, RotatePeg::Cue::eArcWithArrow},
                   Case{360, RotatePeg::Cue::eCircle}, Case{-725, RotatePeg::Cue::eCircle}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(RotatePeg::RotationCueFor(c.degrees), c.cue);
    }
}

TEST_F(RotateToolTest, shift_snaps_each_move_to_fifteen_degrees_and_a_mirrored_parent_turns_the_other_way)
{
    struct Case
    {
        const char* peg;
        double clockwise; // the mouse's turn about the pivot
        bool snap;
        const char* keys;
    };
    // A clockwise mouse turn raises the angle, except under Mirror, whose negative scale makes 20
    // come out as -20. The snapped rows go up to the next multiple of fifteen: 10 gives 15, -10
    // gives 0 and -20 gives -15. Rounding to the nearest multiple would turn -10 into -15 and
    // fail.
    const Case cases[] = {
        {"P1", 10, true, "0=0 12=15 19=0"},   {"P1", -10, true, "0=0 12=0 19=0"},
        {"P1", -20, true, "0=0 12=-15 19=0"}, {"P1", 20, false, "0=0 12=20 19=0"},
        {"Turned", 20, false, "0=0 12=-20 19=0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.peg) + " " + std::to_string(c.clockwise));
        Select(c.peg, 12);
        RotatePeg* command = PegCommand();
        ASSERT_NE(command, nullptr);
        // The command is driven without the tool, in the order the tool's press, move and release
        // would need: handle, start, move, finish. World positions go in directly, so no pixel
        // rounding blurs the expected whole degrees.
        command->SetSelectedHandle(2);
        command->Initialize(project.get(), Level(c.peg));
        VS_Vector to = Turned(command->GetPivotPosition(), command->GetMainArmEnd(), -c.clockwise);
        command->MoveHandle(Ops(), to, c.snap);
        command->Finalize(Context());
        EXPECT_EQ(RotationKeyText(Peg(c.peg)->GetPegRotationAngle()), c.keys);
        if (!Undo().IsUndoListEmpty())
            Undo().Undo();
        // Each case must start from the same two keys, so the key at 12 has to be gone again.
        EXPECT_EQ(RotationKeyText(Peg(c.peg)->GetPegRotationAngle()), "0=0 19=0");
    }
}

TEST_F(RotateToolTest, a_quarter_turn_of_the_handle_is_one_rotate_peg_step_that_undoes_to_the_press)
{
    Select("P1", 12);
    RotatePeg* command = PegCommand();
    ASSERT_NE(command, nullptr);
    const VS_Vector pivot = command->GetPivotPosition();
    const VS_Vector arm = command->GetMainArmEnd();
    std::vector<UT_Point> moves{Device(arm)};
    // The moves go clockwise in ten degree steps, each measured from the pressed arm and not from
    // the move before. Adding up those totals, 10 + 20 + ... + 90, would give 450 instead of 90.
    for (int step = 1; step <= 9; ++step)
        moves.push_back(Device(Turned(pivot, arm, -10.0 * step)));
    const Drag drag = DragHandle(2, moves);
    const double turned = Peg("P1")->GetPegRotationAngleValueAt(12);
    EXPECT_NEAR(turned, 90.0, 2.0) << "the key follows the mouse, not the sum of the moves";
    // Just the frames are compared, as the value at 12 carries the pixel rounding of the mouse
    // points. The first seven characters end right after "12=".
    EXPECT_EQ(RotationKeyText(Peg("P1")->GetPegRotationAngle()).substr(0, 7), "0=0 12=");
    ExpectOneStep(drag, 0, "Rotate Peg");

    // The turned state has been redone, so one entry stands in the history and the count must stay
    // at one.
    camera.SetPicked(std::make_unique<SP_PickableHandle>(2, 0.0));
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), Device(arm), 1.0f);
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), Device(arm));
    EXPECT_EQ(Undo().GetUndoCount(), 1u) << "releasing without a move registers nothing";
}

TEST_F(RotateToolTest, a_drag_ending_on_the_last_key_keeps_it_and_other_drags_keep_the_hold)
{
    // The preference holds for the whole test and is put back when this object leaves scope.
    SnapLastKeyPrefs prefs;
    // Both keys are set to 40, so the rotation is flat and a clockwise turn of 30 must give 70 at
    // either frame.
    Peg("P1")->GetPegRotationAngle()->MakeKeyPoint(19, 40.0, false, 0.0, true);
    Peg("P1")->GetPegRotationAngle()->MakeKeyPoint(0, 40.0, false, 0.0, true);
    struct Case
    {
        int frame;
        const char* keys;
    };
    // On frame 19 the edited key is the last one and keeps its new 70. On frame 12 a key is added,
    // and the hold then carries its 70 on to the last key, which was 40.
    for (Case c : {Case{19, "0=40 19=70"}, Case{12, "0=40 12=70 19=70"}}) {
        SCOPED_TRACE(c.frame);
        Select("P1", c.frame);
        RotatePeg* command = PegCommand();
        command->SetSelectedHandle(2);
        command->Initialize(project.get(), Level("P1"));
        VS_Vector to = Turned(command->GetPivotPosition(), command->GetMainArmEnd(), -30.0);
        command->MoveHandle(Ops(), to, false);
        command->Finalize(Context());
        EXPECT_EQ(RotationKeyText(Peg("P1")->GetPegRotationAngle()), c.keys);
        Undo().Undo();
    }
}

TEST_F(RotateToolTest, a_pivot_drag_shifts_the_whole_pivot_path_and_with_shift_keys_the_current_frame)
{
    C3DFunction* pivot = Peg("P1")->GetPegPivotPoint();
    ASSERT_NE(pivot, nullptr);
    short number = 0;
    // The path has x = 0 at frame 0 and x = 10 at frame 19, so the pivot at frame 12 lies between
    // keys. That lets a shift of the path be told from a new key.
    pivot->AddPoint(false, C3DPoint(0, 0, 0), 0, number, false, false, 0.0);
    pivot->AddPoint(false, C3DPoint(10, 0, 0), 19, number, false, false, 0.0);
    Select("P1", 12);
    RotatePeg* command = PegCommand();
    const VS_Vector p = command->GetPivotPosition();
    const UT_Point from = Device(p);
    const UT_Point to(from.x + 40, from.y);
    const VS_Vector target = WorldAt(to, p);
    // Read before the drag, since the expected shift is the target minus this value. If it were 6
    // and the target 46, the keys would move by 40, to 40 and 50.
    const double at12 = Peg("P1")->GetPegPivotPointValueAt(12, false).x;

    Drag drag = DragHandle(1, {from, to});
    // The function is fetched again after the drag instead of trusting the pointer taken before
    // it.
    C3DFunction* moved = Peg("P1")->GetPegPivotPoint();
    ASSERT_EQ(moved->GetPointList().size(), 2u) << "no key added";
    EXPECT_NEAR(moved->GetPointList()[0]->x, target.x - at12, 1e-3) << "the whole path shifts";
    EXPECT_NEAR(moved->GetPointList()[1]->x, 10.0 + target.x - at12, 1e-3);
    ExpectOneStep(drag, 0, "Move Pivot Point");
    // The step was left redone, so this returns the path to its two first keys and the count to
    // zero for the Shift drag.
    Undo().Undo();

    drag = DragHandle(1, {from, to}, PL_Keyboard::Flags(int(Qt::ShiftModifier)));
    moved = Peg("P1")->GetPegPivotPoint();
    // With Shift the new key alone takes the target, and the keys at 0 and 19 keep their places.
    ASSERT_EQ(moved->GetPointList().size(), 3u) << "a key at the current frame";
    EXPECT_NEAR(moved->GetPointList()[0]->x, 0.0, 1e-6);
    EXPECT_EQ(moved->GetPointList()[1]->GetFrame(), 12.0);
    EXPECT_NEAR(moved->GetPointList()[1]->x, target.x, 1e-3);
    EXPECT_NEAR(moved->GetPointList()[2]->x, 10.0, 1e-6);
    ExpectOneStep(drag, 0, "Move Pivot Point");
}

TEST_F(RotateToolTest, an_alt_drag_of_a_descendant_keeps_the_picture_under_the_mouse)
{
    AS_PegLevelBase* peg = Peg("P1");
    peg->SetPegStaticRotation(40.0);
    Select("P1", 5);
    const int frame = 5;
    // Combines the peg's matrix with its parent's and is worked out anew at each call, so it shows
    // the peg as the latest move left it.
    auto world = [&]() {
        VS_Matrix m, parent;
        peg->GetMatrix(m, frame);
        SP_Utils::GetParentMatrix(parent, frame, Level("P1"));
        return m * parent;
    };
    const UT_Point press(210, 160);
    VS_Vector origin;
    Ops().WorldToDevice(world().TransformVector(VS_Vector()), origin);
    VS_Vector pressWorld;
    Ops().DeviceToWorld(VS_Vector(float(press.x), float(press.y), origin.z), pressWorld);
    VS_Matrix inverse;
    ASSERT_TRUE(inverse.MatrixInverse(world()));
    // The pressed point is carried back into the peg's own space. If the drag is right, sending
    // this same point forward again lands under the mouse after each move.
    const VS_Vector grabbed = inverse.TransformVector(pressWorld);
    const double rotation = peg->GetPegRotationAngleValueAt(frame);

    const std::string atPress = SceneTests::Digest(*project);
    camera.SetPicked(std::make_unique<SP_PickableBaseLevelObj>(dynamic_cast<AS_BaseLevelElement*>(Level("Walk"))));
    const PL_Keyboard::Flags alt(int(Qt::AltModifier));
    tool->OnLButtonDown(Context(), alt, press, 1.0f);
    ASSERT_TRUE(tool->InInteractiveMode());
    EXPECT_EQ(tool->GetInteractiveCursor(Context(), press), RM_CursorManagerInterface::eDrag);
    // The last target lies on the other side of the press, so an error that built up from move to
    // move would show.
    for (UT_Point to : {UT_Point(230, 150), UT_Point(260, 120), UT_Point(180, 200)}) {
        tool->OnMouseMove(Context(), alt, &to, nullptr, 1);
        VS_Vector mouse;
        Ops().DeviceToWorld(VS_Vector(float(to.x), float(to.y), origin.z), mouse);
        const VS_Vector now = world().TransformVector(grabbed);
        EXPECT_NEAR(now.x, mouse.x, 0.05) << to.x << "," << to.y;
        EXPECT_NEAR(now.y, mouse.y, 0.05) << to.x << "," << to.y;
        // The rotation must stay exactly as it was: the picture follows because the pivot shifts,
        // not because the peg turns.
        EXPECT_DOUBLE_EQ(peg->GetPegRotationAngleValueAt(frame), rotation);
    }
    tool->OnLButtonUp(Context(), alt, UT_Point(180, 200));
    // The digests are gathered by hand because the drag helper plants a handle, and here a drawing
    // is picked.
    const Drag drag{atPress, SceneTests::Digest(*project)};
    EXPECT_NE(drag.atRelease, drag.atPress);
    ExpectOneStep(drag, 0, "Move Pivot Point");
}

TEST_F(RotateToolTest, the_pivot_of_an_element_moves_as_one_move_rotation_pivot_step)
{
    Select("Back");
    RotatePeg* command = PegCommand();
    ASSERT_NE(command, nullptr);
    const VS_Vector p = command->GetPivotPosition();
    // Device y grows downwards, so ten less is up on the screen. The later comparison with the old
    // pivot checks that this is also up in the scene.
    const UT_Point to(Device(p).x + 30, Device(p).y - 10);
    const VS_Vector target = WorldAt(to, p);
    const Drag drag = DragHandle(1, {Device(p), to});
    auto* back = dynamic_cast<AS_BaseLevelElement*>(Level("Back"));
    EXPECT_NEAR(back->GetRotationPivot().x, target.x, 1e-3);
    EXPECT_NEAR(back->GetRotationPivot().y, target.y, 1e-3);
    EXPECT_GT(target.y, p.y) << "up on the screen is up in the scene";
    ExpectOneStep(drag, 0, "Move Rotation Pivot");
}

TEST_F(RotateToolTest, the_cursors_say_what_a_press_would_do)
{
    Select("P1");
    SP_PickableHandle pivot(1, 0.0), square(2, 0.0);
    EXPECT_EQ(tool->GetCursor(Context(), &pivot), RM_CursorManagerInterface::eDrag);
    EXPECT_EQ(tool->GetCursor(Context(), &square), RM_CursorManagerInterface::eRotateC);
    SP_PickablePegLevelObj peg(Level("P1"), false);
    EXPECT_EQ(tool->GetCursor(Context(), &peg), RM_CursorManagerInterface::eSelect) << "the selected peg";
    SP_PickableBaseLevelObj back(dynamic_cast<AS_BaseLevelElement*>(Level("Back")));
    EXPECT_EQ(tool->GetCursor(Context(), &back), RM_CursorManagerInterface::eSelect);
    EXPECT_EQ(tool->GetCursor(Context(), nullptr), RM_CursorManagerInterface::eArrow);
    // Back was selectable a moment ago. In this mode a click looks for a peg instead, and Back has
    // none above it, so the arrow is shown.
    settings->SetPegOnlyMode(true);
    EXPECT_EQ(tool->GetCursor(Context(), &back), RM_CursorManagerInterface::eArrow)
        << "in peg-only mode a drawing without a peg above";
}
