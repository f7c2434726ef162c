/*
 * Checks interactive bone editing on a small scene by two routes: straight through the
 * manipulation command in world coordinates, and through the tools with mouse events in device
 * pixels. Natural drags are read back as keyed function values at frame 5, set-up drags as resting
 * data, usually with the undo count or label beside them. The selection, the cell iterator, the
 * current project and the application instance are global, so the fixture puts them in place
 * before a test and clears or restores them after it. A test selects its bone first, because the
 * tools act on the current bone, and then presses, moves and releases.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveBoneManipulationCommand.h"
#include "GUI/ScenePlanning/Tools/SP_BoneInfluenceTool.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasScaleTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;
using Manip = DC_InteractiveBoneManipulationCommand;

namespace {

// Turns what the bone's common part stores into bytes, so that two states can be compared as a
// whole without naming their fields. A change outside that common part does not show here.
std::vector<unsigned char> StoredBone(AS_BoneLevelObj* bone)
{
    DB_MemFile memory;
    {
        // The inner scope ends the store's life before the memory file is measured and read.
        CPersistentStore store(&memory, false);
        bone->GetCommon()->Store(store);
    }
    std::vector<unsigned char> bytes(std::size_t(memory.BytesLeft()));
    memory.Read(bytes.data(), (unsigned long)bytes.size());
    return bytes;
}

// The skeleton Rig with the chain B1 > B2 > B3 > B4 (lengths 300, 200,
// 100 and 50, radius regions) along x from the origin, and B5 beside B1
// with a region path; a camera view with the manager's tools.
class BoneToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the project and the tool manager are built, and uninstalled in TearDown
        // after the manager is gone.
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\nvector Skin: A\n");
        // This static holds a plain pointer to a project the fixture owns, so TearDown must clear
        // it before the project is destroyed.
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        order = scene->GetSPCompositionOrder();
        Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 20), nullptr);
        const char* parent = "Rig";
        const struct
        {
            const char* name;
            double length;
        } chain[] = {{"B1", 300}, {"B2", 200}, {"B3", 100}, {"B4", 50}};
        // Each link becomes the parent of the next: B1 hangs from Rig, B2 from B1, and so on. With
        // lengths 300, 200, 100 and 50 the tips lie at x = 300, 500, 600 and 650, which are the
        // numbers the drags below use.
        for (auto const& link : chain) {
            AS_BoneLevelObj* bone = Add(AS_BoneLevelObj::BuildBone(UT_String(link.name), scene->GetNextLevelId(), 20), parent);
            bone->SetRestingLenght(link.length);
            // Type 2 is the radius region the influence tool edits; B5 below gets type 3, a region
            // path, for which the tool must show nothing.
            bone->SetRestingInfluenceType(2);
            parent = link.name;
        }
        // B5 hangs from the skeleton and not from the chain, so it is no descendant of B1 and
        // takes no part in the chain's delegates.
        Add(AS_BoneLevelObj::BuildBone(UT_String("B5"), scene->GetNextLevelId(), 20), "Rig")->SetRestingInfluenceType(3);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        // The view needs a camera even when the scene has no current one, so the default camera
        // stands in.
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        // Kept so that TearDown can put back whatever instance was there before this test.
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
    }
    void TearDown() override
    {
        CVNAppCommandInterface::_instance = previousApp;
        // The manager holds the address of the camera view, which is declared after it and would
        // be destroyed first. Resetting it here ends it while the camera, settings and project
        // still exist.
        manager.reset();
        CAnimationSetObj::s_pAS = nullptr;
        SP_GlobalSelectionMgrObservable::Uninstall();
        // The cell iterator is reached through a static accessor and not owned by the fixture, so
        // it is given null pointers before the project it was pointed at goes away.
        Cells().Initialize(nullptr, nullptr);
    }
    template <class Level>
    Level* Add(Level* level, const char* parent)
    {
        // The level has to be in the scene first, since the composition order finds it by its id
        // in the next statement.
        scene->AddLevel(level);
        // A null parent gives index -1, which puts the level at the root. A name such as "Rig" is
        // no bone, so Bone() yields null and the plain level lookup supplies the id instead.
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(Bone(parent) ? Bone(parent)->GetLevelId()
                                                                           : SceneTests::LevelNamed(*scene, parent)->GetLevelId())
                                   : -1);
        return level;
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    // Gives null for a level that exists but is not a bone; Add relies on this to tell the
    // skeleton from the bones.
    AS_BoneLevelObj* Bone(const char* name)
    {
        return dynamic_cast<AS_BoneLevelObj*>(SceneTests::LevelNamed(*scene, name));
    }
    // Sets both the selected level and the current cell. The frame matters for natural drags,
    // which key the bone at the current frame; the row comes from the level's visible index.
    void Select(const char* name, int frame = 0)
    {
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, name);
        Cells().SetSelection(level);
        Cells().SetCurrentPos(frame, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
    }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    CGraphicOps& Ops() { return *camera.GetGrOps(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // Rounds to the nearest whole pixel. Drags sent through a tool therefore lose a little
    // precision, and their checks allow wider tolerances than those on the command.
    UT_Point Device(VS_Vector const& world)
    {
        VS_Vector d;
        Ops().WorldToDevice(world, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    // Attaches the recording canvas for this one draw and detaches it again, because the canvas
    // belongs to the caller. The result is the total held by the recording, so a count stands for
    // one draw only if the recording was empty before.
    std::size_t DrawInfluence(SP_BoneInfluenceTool& tool, RecordingCanvas& recording)
    {
        Ops().RendPart()->SetVisualCanvas(&recording);
        tool.Draw(Ops());
        Ops().RendPart()->SetVisualCanvas(nullptr);
        return recording.primitives.size();
    }
    SP_BoneInfluenceTool& Influence()
    {
        manager->SelectTool(SP_ScenePlanningToolManager::eBoneInfluenceTool);
        auto* tool = dynamic_cast<SP_BoneInfluenceTool*>(manager->GetCurrentTool());
        EXPECT_NE(tool, nullptr);
        return *tool;
    }
    // A drag of an influence handle from the world point to the other, with
    // the byte checks of one undo step.
    void DragInfluence(SP_BoneInfluenceTool& tool, int handle, VS_Vector from, VS_Vector to)
    {
        // The bone is taken from the current cell, so the caller must have selected it first.
        AS_BoneLevelObj* bone = Cells().GetCurrentBoneLevelPtr();
        // The view is told which handle it will report as picked, so the press grabs that handle
        // whatever lies under the pointer.
        camera.SetPicked(std::make_unique<SP_PickableHandle>(handle, 0.0));
        const auto press = StoredBone(bone);
        const std::size_t steps = Undo().GetUndoCount();
        const UT_Point at = Device(from), end = Device(to);
        tool.OnLButtonDown(Context(), PL_Keyboard::Flags(false), at, 1.0f);
        float pressure = 1.0f;
        tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &end, &pressure, 1);
        // Taken between the last move and the release: the release has to record the step without
        // altering the bone any further.
        const auto live = StoredBone(bone);
        tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), end);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Bone Influence Region"));
        const auto release = StoredBone(bone);
        EXPECT_EQ(release, live);
        Undo().Undo();
        EXPECT_EQ(StoredBone(bone), press);
        // The redo leaves the bone in its dragged state, so the caller can check the new radii
        // afterwards.
        Undo().Redo();
        EXPECT_EQ(StoredBone(bone), release);
    }
    // A manipulation drag through the command: world points, the
    // skeleton at the origin.
    void Manipulate(Manip& command, const char* bone, int handle, bool natural, VS_Vector pivot,
                    std::vector<VS_Vector> const& points)
    {
        // Frame 5 is where a natural drag leaves its keys and where Rotation() looks by default.
        Select(bone, 5);
        // The handle and the mode are set before Initialize, and the tests that drive the command
        // themselves keep the same order.
        command.SetSelectedHandle(handle);
        command.m_natural = natural;
        command.Initialize(project.get(), Bone(bone));
        // The first point is the press, so the list must not be empty and the moves start at index
        // 1. A list of one point would be a click without a move.
        command.InitialClickAndPivotWorld(points.front(), pivot, 0.0, VS_Matrix());
        for (std::size_t i = 1; i < points.size(); ++i)
            command.MoveHandle(Ops(), points[i]);
        command.Finalize(Context());
    }
    // Gives steps + 1 points, both ends included. Two turns in 64 steps, 2.25 turns in 72 and a
    // quarter turn in 8 all advance 11.25 degrees a point, small enough for the direction of each
    // move to be unambiguous.
    static std::vector<VS_Vector> Circle(VS_Vector centre, double radius, double from, double turns, int steps)
    {
        std::vector<VS_Vector> points;
        for (int i = 0; i <= steps; ++i) {
            const double a = from + turns * 2.0 * M_PI * i / steps;
            points.emplace_back(float(centre.x + radius * std::cos(a)), float(centre.y + radius * std::sin(a)), 0.0f);
        }
        return points;
    }
    double Rotation(const char* bone, int frame = 5)
    {
        // The function counts frames from the bone's first keyframe, so the scene frame is shifted
        // before the lookup.
        return Bone(bone)->GetCommon()->GetRotationAngle()->ValueAt(frame - Bone(bone)->GetFirstKeyframe());
    }

    SP_CanvasTool& Current(int id)
    {
        manager->SelectTool(id);
        return *manager->GetCurrentTool();
    }
    // For the tool ids whose tool is a bone manipulator; the cast checks this and gives access to
    // the handle and mode queries.
    SP_BoneManipulatorTool& Manipulator(int id)
    {
        auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(&Current(id));
        EXPECT_NE(tool, nullptr);
        return *tool;
    }
    // A press, moves and release at the world points, through the tool.
    void Drag(SP_CanvasTool& tool, std::vector<VS_Vector> const& points)
    {
        // No handle is set here. A test that needs one calls SetPicked on the camera first;
        // otherwise the press goes to the tool with nothing prepared.
        tool.OnLButtonDown(Context(), PL_Keyboard::Flags(false), Device(points.front()), 1.0f);
        float pressure = 1.0f;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const UT_Point at = Device(points[i]);
            tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &at, &pressure, 1);
        }
        // The release repeats the last point, so it brings no movement of its own.
        tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), Device(points.back()));
    }

    // Declared first and so destroyed last, after the settings and the manager that were built on
    // its address.
    std::unique_ptr<CAnimationSetObj> project;
    // The scene and its composition order are borrowed from the project and are not freed here.
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    // Must stay above the camera, whose initialiser takes it.
    std::vector<std::string> log;
    FakeSceneView camera{"camera", 1, log};
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST_F(BoneToolsTest, rotation_drags_add_up_turns_in_natural_mode_and_follow_the_angle_in_set_up_mode)
{
    Manip command(settings.get(), false, false);
    const double start = Rotation("B1");
    // Two turns counter-clockwise on screen about the bone start.
    Manipulate(command, "B1", Manip::eRotation, true, VS_Vector(), Circle(VS_Vector(), 150, 0.0, 2.0, 64));
    // Two turns must add up to 720 degrees and not fold back to 0. The absolute value keeps the
    // check independent of which way counts as positive.
    EXPECT_NEAR(std::abs(Rotation("B1") - start), 720.0, 1e-3);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Bone"));
    Undo().Undo();
    EXPECT_NEAR(Rotation("B1"), start, 1e-9);

    // In set-up mode two and a quarter turns leave a quarter turn.
    const double resting = Bone("B1")->GetRestingData().rotation;
    // The pointer travels 2.25 x 360 = 810 degrees, but the resting rotation follows the angle
    // alone: 810 - 720 = 90.
    Manipulate(command, "B1", Manip::eRotation, false, VS_Vector(), Circle(VS_Vector(), 150, 0.0, 2.25, 72));
    EXPECT_NEAR(std::abs(Bone("B1")->GetRestingData().rotation - resting), 90.0, 1e-3);
}

TEST_F(BoneToolsTest, degenerate_presses_change_nothing_or_divide_by_a_thousandth)
{
    Manip command(settings.get(), false, false);
    const std::size_t steps = Undo().GetUndoCount();
    const std::string start = SceneTests::Digest(*project);
    // The drag ends on the pivot, where the pointer has no direction and no angle can be measured.
    // Neither an undo step nor a change in the project digest may result.
    Manipulate(command, "B1", Manip::eRotation, true, VS_Vector(), {VS_Vector(100, 0, 0), VS_Vector()});
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "a pointer on the pivot";
    EXPECT_EQ(SceneTests::Digest(*project), start);

    // The press is on the pivot itself, at distance 0, and 0.001 is used as the divisor instead.
    // The move to 0.002 then gives the factor 0.002 / 0.001 = 2, and the resting length goes from
    // 300 to 600.
    Manipulate(command, "B1", Manip::eLength, false, VS_Vector(), {VS_Vector(), VS_Vector(0.002f, 0, 0)});
    EXPECT_NEAR(Bone("B1")->GetRestingData().length, 300.0 * 2.0, 1e-3) << "0.002 over 0.001";
}

TEST_F(BoneToolsTest, tip_and_length_drags_record_a_rotate_bone_step_with_the_length_in_it)
{
    Manip command(settings.get(), false, false);
    // The step installs fresh functions: read them anew each time.
    auto length = [this] { return Bone("B1")->GetCommon()->GetLength(); };
    const double before = length()->ValueAt(5);
    const double rotation = Rotation("B1");
    // The tip handle changes length and angle together: the distance from the pivot grows from 300
    // to 450, a factor of 1.5, while the direction turns from the x axis to the y axis, 90
    // degrees.
    Manipulate(command, "B1", Manip::eTip, true, VS_Vector(), {VS_Vector(300, 0, 0), VS_Vector(0, 450, 0)});
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Bone"));
    EXPECT_NEAR(length()->ValueAt(5), before * 1.5, 1e-3);
    EXPECT_NEAR(std::abs(Rotation("B1") - rotation), 90.0, 1e-3);
    Undo().Undo();
    EXPECT_NEAR(length()->ValueAt(5), before, 1e-9) << "one step takes both back";
    EXPECT_NEAR(Rotation("B1"), rotation, 1e-9);

    // The pointer makes the same quarter turn, but the length handle uses only the distance: 600 /
    // 300 = 2. The undo above has already brought the bone back to its starting values.
    Manipulate(command, "B1", Manip::eLength, true, VS_Vector(), {VS_Vector(300, 0, 0), VS_Vector(0, 600, 0)});
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Bone")) << "with the rotation recorded unchanged";
    EXPECT_NEAR(length()->ValueAt(5), before * 2.0, 1e-3);
    EXPECT_NEAR(Rotation("B1"), rotation, 1e-9);
}

TEST_F(BoneToolsTest, rotation_delegates_share_the_turn_by_weight_and_the_alternative_swaps_the_sign)
{
    struct Case
    {
        const char* name;
        bool inverted;
        double sign;
    };
    // The two cases share one project, so each must undo its drag before the next one starts.
    for (Case c : {Case{"counter-rotating", false, -1.0}, Case{"alternative: rotating along", true, 1.0}}) {
        SCOPED_TRACE(c.name);
        Manip command(settings.get(), true, c.inverted);
        Select("B1", 5);
        command.SetSelectedHandle(Manip::eRotation);
        command.m_natural = true;
        command.Initialize(project.get(), Bone("B1"));
        command.InitialClickAndPivotWorld(VS_Vector(100, 0, 0), VS_Vector(), 0.0, VS_Matrix());
        const auto& delegates = command.GetRotationDelegates();
        // B2, B3 and B4 are the delegates when B1 turns. The check has to stop the test on a
        // mismatch because the loop below indexes three entries.
        ASSERT_EQ(delegates.size(), 3u);
        // The numerators equal the lengths of B2, B3 and B4. The denominators equal B1's length of
        // 300 plus the x at which each of them starts: 300 + 300, 300 + 500 and 300 + 600. The
        // share thus shrinks down the chain, from a third to an eighth to an eighteenth.
        const double weights[] = {200.0 / 600.0, 100.0 / 800.0, 50.0 / 900.0};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(delegates[i]->GetWeight(), c.sign * weights[i], 1e-12) << i;
        command.MoveHandle(Ops(), VS_Vector(0, 100, 0));
        // Read before Finalize, so the delegates must already turn during the drag. A quarter turn
        // of B1 moves B2 by 90 / 3 = 30 degrees, against B1 or along with it by the sign.
        EXPECT_NEAR(Rotation("B2"), command.GetRotationDelta() * c.sign * weights[0], 1e-6);
        command.Finalize(Context());
        Undo().Undo();
        EXPECT_NEAR(Rotation("B2"), 0.0, 1e-9);
    }
}

TEST_F(BoneToolsTest, a_tip_drag_keeps_the_child_tips_closing_in_on_their_place)
{
    Manip command(settings.get(), false, false);
    GR_Deform::Bone resting, deformed;
    SP_Utils::getBonePosition(order, Bone("B2"), resting, deformed, 5);
    // B2 starts at 300 and is 200 long, so its tip begins at x = 500, y = 0.
    const double tipX = resting.origin.x + resting.vector.x, tipY = resting.origin.y + resting.vector.y;
    Select("B1", 5);
    command.SetSelectedHandle(Manip::eTip);
    command.m_natural = false;
    command.Initialize(project.get(), Bone("B1"));
    command.InitialClickAndPivotWorld(VS_Vector(300, 0, 0), VS_Vector(), 0.0, VS_Matrix());
    // The two constraints are for B2 and B3; B4 is one generation further down and gets none.
    EXPECT_EQ(command.GetConstraintCount(), 2u) << "children and grandchildren";
    // B1's tip rises by 10 units a move up to y = 60. B2 hangs from it and would be carried along,
    // but its tip is drawn back towards its old place over the moves, hence a tolerance of 2
    // instead of an exact match.
    for (int i = 1; i <= 6; ++i)
        command.MoveHandle(Ops(), VS_Vector(300, float(10 * i), 0));
    SP_Utils::getBonePosition(order, Bone("B2"), resting, deformed, 5);
    EXPECT_NEAR(resting.origin.x + resting.vector.x, tipX, 2.0);
    EXPECT_NEAR(resting.origin.y + resting.vector.y, tipY, 2.0);
    command.Finalize(Context());
}

TEST_F(BoneToolsTest, the_influence_tool_shows_radius_regions_only)
{
    SP_BoneInfluenceTool& tool = Influence();
    RecordingCanvas recording(400, 300);
    Select("B5");
    EXPECT_EQ(DrawInfluence(tool, recording), 0u) << "a region path";
    // Even with a handle reported as picked, a press on a bone with a region path must not start
    // an edit or leave an undo step.
    camera.SetPicked(std::make_unique<SP_PickableHandle>(4, 0.0));
    const std::size_t steps = Undo().GetUndoCount();
    tool.OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(200, 150), 1.0f);
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), UT_Point(220, 150));
    EXPECT_EQ(Undo().GetUndoCount(), steps);

    Select("B1");
    // The recording is still empty after B5, so this count belongs to B1 alone.
    EXPECT_GT(DrawInfluence(tool, recording), 8u) << "the outline and eight handles";
    EXPECT_EQ(tool.GetAnchors().size(), 8u);
}

TEST_F(BoneToolsTest, end_radii_dragged_across_their_anchor_become_0_and_one_step_sets_all_eight)
{
    SP_BoneInfluenceTool& tool = Influence();
    Select("B1");
    AS_BoneLevelObj* bone = Bone("B1");
    // A recognisable value in a radius that no drag touches; the last check shows that it survives
    // the steps that write the whole set.
    bone->SetRestingInfluenceRadiusHeight12(77.0);
    // Fills the anchors for the current bone, which are read on the next line.
    tool.PrepareCurrentBone();
    const VS_Vector tip = tool.GetAnchors().at(4), start = tool.GetAnchors().at(5);
    // Handle 4 measures outwards from the tip along the bone. Ending 100 behind the tip would give
    // a negative radius, which is held at 0. Handle 5 mirrors this at the start, where outwards is
    // towards smaller x.
    DragInfluence(tool, 4, VS_Vector(tip.x + 100, tip.y, 0), VS_Vector(tip.x - 100, tip.y, 0));
    EXPECT_EQ(bone->GetRestingInfluenceRadiusTip1(), 0.0) << "back past the tip";
    DragInfluence(tool, 5, VS_Vector(start.x - 100, start.y, 0), VS_Vector(start.x + 100, start.y, 0));
    EXPECT_EQ(bone->GetRestingInfluenceRadiusTip0(), 0.0) << "forward past the start";

    // The radius is 0 by now, so the drag begins on the anchor itself and its full travel of 120
    // becomes the new radius, within the tolerance for pixels.
    DragInfluence(tool, 4, VS_Vector(tip.x, tip.y, 0), VS_Vector(tip.x + 120, tip.y, 0));
    EXPECT_NEAR(bone->GetRestingInfluenceRadiusTip1(), 120.0, 10.0);
    EXPECT_EQ(bone->GetRestingInfluenceType(), 2);
    EXPECT_EQ(bone->GetRestingInfluenceRadiusHeight12(), 77.0) << "the others kept";
}

TEST_F(BoneToolsTest, with_the_rotate_tool_current_a_press_anywhere_rotates_the_current_bone)
{
    Select("B1", 5);
    const double start = Rotation("B1");
    const std::size_t steps = Undo().GetUndoCount();
    // No handle is picked beforehand: the rotate tool has to take hold of the current bone from
    // the press alone.
    Drag(Current(SP_ScenePlanningToolManager::eRotateTool), Circle(VS_Vector(), 150, 0.0, 0.25, 8));
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Bone"));
    EXPECT_NEAR(std::abs(Rotation("B1") - start), 90.0, 1.0) << "keyed at the frame";
    // The turn went into the keyed function, so the resting rotation must still be 0.
    EXPECT_EQ(Bone("B1")->GetRestingData().rotation, 0.0);
}

TEST_F(BoneToolsTest, with_the_scale_tool_current_the_bone_stretches_under_its_direction_s_resize_cursor)
{
    Select("B1", 5);
    SP_CanvasTool& scale = Current(SP_ScenePlanningToolManager::eScaleTool);
    SP_PickableBoneLevelObj overBone(Bone("B1"));
    // B1 lies along x, so its direction is 0 degrees and the cursor must be the one for that
    // angle.
    EXPECT_EQ(scale.GetCursor(Context(), &overBone), SP_CanvasScaleTool::GetCursorFromAngle(0.0));
    Drag(scale, {VS_Vector(200, 0, 0), VS_Vector(250, 0, 0), VS_Vector(300, 0, 0)});
    // The keyed length is a factor on the resting length, not a distance. It comes from the
    // pointer's distances to the bone start, 300 / 200 = 1.5, although the press was not at the
    // tip.
    EXPECT_NEAR(Bone("B1")->GetCommon()->GetLength()->ValueAt(5), 1.5, 0.02);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Bone"));
}

TEST_F(BoneToolsTest, the_square_hides_on_the_parent_s_tip_in_natural_mode_only_and_the_tip_circle_stretches)
{
    Select("B2", 5);
    SP_BoneManipulatorTool& natural = Manipulator(SP_ScenePlanningToolManager::eNaturalBoneManipulatorTool);
    // Handle positions and mode are worked out in this call, so it has to come before the queries.
    natural.CalcHandlePositions();
    EXPECT_TRUE(natural.IsNatural());
    // B2 starts exactly on B1's tip, the case in which the natural tool hides the position square.
    // The set-up tool shows it at the same spot.
    EXPECT_FALSE(natural.IsPositionHandleShown());
    SP_BoneManipulatorTool& setup = Manipulator(SP_ScenePlanningToolManager::eBoneSetupManipulatorTool);
    setup.CalcHandlePositions();
    EXPECT_FALSE(setup.IsNatural());
    EXPECT_TRUE(setup.IsPositionHandleShown());
    EXPECT_NEAR(setup.GetBoneTip().x, 500.0f, 1e-3);

    // The circle at the tip, picked, stretches the resting bone.
    camera.SetPicked(std::make_unique<SP_PickableHandle>(Manip::eTip, 0.0));
    // B2 starts at x = 300, so the pointer's distance goes from 200 to 300. The factor of 1.5
    // takes the resting length from 200 to 300.
    Drag(setup, {VS_Vector(500, 0, 0), VS_Vector(550, 0, 0), VS_Vector(600, 0, 0)});
    EXPECT_NEAR(Bone("B2")->GetRestingData().length, 300.0, 2.0);
    Undo().Undo();
    EXPECT_EQ(Bone("B2")->GetRestingData().length, 200.0);
}

TEST_F(BoneToolsTest, envelopes_shown_or_a_skeleton_without_deformation_make_natural_instances_edit_resting_data)
{
    Select("B1", 5);
    SP_BoneManipulatorTool& natural = Manipulator(SP_ScenePlanningToolManager::eBoneManipulatorTool);
    SP_ScenePlanningToolManager::SetDeformationEnveloppeShown(true);
    natural.CalcHandlePositions();
    // The flag is static and would carry over into other tests, so it is switched off at once. The
    // next check still sees set-up mode because the tool keeps the mode found by its last
    // CalcHandlePositions.
    SP_ScenePlanningToolManager::SetDeformationEnveloppeShown(false);
    EXPECT_FALSE(natural.IsNatural()) << "envelopes shown";
    natural.CalcHandlePositions();
    EXPECT_TRUE(natural.IsNatural());
    dynamic_cast<AS_SkeletonLevelObj*>(SceneTests::LevelNamed(*scene, "Rig"))->GetAttributes().deformationDisabled =
        true;
    // The attribute takes effect only when the tool works out its mode again.
    natural.CalcHandlePositions();
    EXPECT_FALSE(natural.IsNatural()) << "deformation disabled";
}

TEST_F(BoneToolsTest, a_hundred_pixel_jump_moves_in_nineteen_steps_and_the_final_point)
{
    Select("B1", 5);
    SP_BoneManipulatorTool& tool = Manipulator(SP_ScenePlanningToolManager::eBoneManipulatorTool);
    camera.SetPicked(std::make_unique<SP_PickableHandle>(Manip::eRotation, 0.0));
    const UT_Point from = Device(VS_Vector(150, 0, 0));
    tool.OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
    ASSERT_TRUE(tool.InInteractiveMode());
    // The recorder starts after the press, so only notifications from the move are counted.
    SceneTests::NotificationRecorder heard(*project);
    const UT_Point to(from.x, from.y - 100);
    float pressure = 1.0f;
    // One mouse event covers the whole jump; the tool itself has to break it into smaller moves.
    tool.OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, &pressure, 1);
    std::size_t moves = 0;
    for (auto const& h : heard.Seen())
        moves += h.kind == AS_DopeSheetUpdateData::eKeyframesChanged ? 1 : 0;
    // Nineteen intermediate points and the final one make 20 moves, 100 / 20 = 5 pixels each on
    // average. Other kinds of notification are left out of the count.
    EXPECT_EQ(moves, 20u);
    tool.OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
}
