/*
 * Drives the scene planning tools with simulated mouse and key input and checks the bones, pegs,
 * effects and undo list they leave behind. The fixture joins a small project, a tool manager and a
 * fake camera view, and a test decides what lies under the cursor by handing the view a picked
 * object before each event. Helpers convert between pixels and world points and turn the project
 * into one comparable string, State(). The shorter tests cover drawing, chaining, snapping and
 * reparenting bones. The last one runs a long mixed session and compares State() after undoing and
 * then redoing every step.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_Keyframe.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveBoneManipulationCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/SP_BoneDrawingTool.h"
#include "GUI/ScenePlanning/Tools/SP_BoneInfluenceTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasControlPointTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasShadowTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSkewTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Commands/DC_SceneLevelImporter.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <QtCore/Qt>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;

namespace {

// The scene: a plain drawing Skin, the pegs P1 (over Walk) and P2, and the project's camera in a 400 x 300
// camera view; the drawing tool and the parent tool of the manager.
class BoneDrawingToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global services are set up first and the manager near the end: the project is
        // published through s_pAS before the settings and the tool manager are built on it.
        SP_GlobalSelectionMgrObservable::Install();
        // The importer and the application interface are process-wide pointers. The previous
        // values are kept so that TearDown can put them back for other tests.
        previousImporter = DC_AbstractFileImporter::_instance;
        DC_AbstractFileImporter::_instance = &importer;
        project = SceneTests::BuildProject("scene Main\nvector Skin: A\nvector Skin-Skeleton: A\n"
                                           "peg P1: rot 0=0 19=0\nvector Walk < P1: A A\npeg P2: sew 0=1 sns 0=1\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        order = scene->GetSPCompositionOrder();
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        // Falls back to the default camera when the scene has no current one, so the view has a
        // camera to look through.
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        camera.GetViewParameters()->SetCamera(sceneCamera);
        // Gives the view its 400 x 300 drawing surface. Ops(), Device() and World() depend on it
        // for their conversions.
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        // One fake view serves as camera view, current view and focus view, so the tools get the
        // same picks and the same conversions whichever they ask for.
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
    }
    void TearDown() override
    {
        CVNAppCommandInterface::_instance = previousApp;
        DC_AbstractFileImporter::_instance = previousImporter;
        // The manager was given the address of camera, and camera is declared after it, so by
        // default the view would be destroyed first. Resetting the manager here keeps that order
        // right, while the project and settings are still alive too.
        manager.reset();
        CAnimationSetObj::s_pAS = nullptr;
        SP_GlobalSelectionMgrObservable::Uninstall();
        // The iterator outlives the fixture and is detached before the project member is
        // destroyed.
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    AS_BoneLevelObj* Bone(const char* name) { return dynamic_cast<AS_BoneLevelObj*>(Level(name)); }
    // Sets both the selection and the current cell, since tools may read either. The ASSERT
    // returns from this helper but does not stop the calling test.
    void Select(AS_DopeSheetLevelObj* level, int frame = 0)
    {
        ASSERT_NE(level, nullptr);
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        Cells().SetSelection(at);
        Cells().SetCurrentPos(frame, at);
    }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    CGraphicOps& Ops() { return *camera.GetGrOps(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // Rounds to whole pixels, as a mouse would report. A point can shift by up to half a pixel on
    // each axis, which is why tests that aim at a world point use loose tolerances.
    UT_Point Device(VS_Vector const& world)
    {
        VS_Vector d;
        Ops().WorldToDevice(world, d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    VS_Vector World(UT_Point const& device)
    {
        // A pixel has no depth of its own. The device depth of the world origin is borrowed, so
        // the point comes back at the depth where the drawings lie rather than somewhere else
        // along the line of sight.
        VS_Vector depth, world;
        Ops().WorldToDevice(VS_Vector(), depth);
        Ops().DeviceToWorld(VS_Vector(float(device.x), float(device.y), depth.z), world);
        return world;
    }
    // Asking for a tool also makes it the manager's current one, so fetching the parent tool
    // switches away from the drawing tool.
    SP_BoneDrawingTool& Tool(int id)
    {
        manager->SelectTool(id);
        auto* tool = dynamic_cast<SP_BoneDrawingTool*>(manager->GetCurrentTool());
        EXPECT_NE(tool, nullptr);
        return *tool;
    }
    // Plays a complete gesture with a single move, which already goes to the release point. The
    // same modifier flags are sent with the press, the move and the release.
    void Drag(SP_BoneDrawingTool& tool, UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        tool.OnLButtonDown(Context(), flags, from, 1.0f);
        float pressure = 1.0f;
        tool.OnMouseMove(Context(), flags, &to, &pressure, 1);
        tool.OnLButtonUp(Context(), flags, to);
    }
    // Every bone of the scene in skeleton space at rest, by name.
    std::map<std::string, GR_Deform::Bone> RestingBones()
    {
        std::map<std::string, GR_Deform::Bone> bones;
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(scene->GetLevelPtr(order->GetLevelId(i)))) {
                GR_Deform::Bone resting, deformed;
                // Fills both poses; the resting one is kept, so animation on a bone does not
                // affect the comparison.
                SP_Utils::getBonePosition(order, bone, resting, deformed, 0);
                // Keyed by name: two bones with one name would overwrite each other, so the tests
                // rely on the tool giving new bones unique names.
                bones[bone->GetLevelName().utf8()] = resting;
            }
        return bones;
    }
    AS_DopeSheetLevelObj* ParentOf(AS_DopeSheetLevelObj* level)
    {
        // A negative index means the level is at the top of the hierarchy, which is reported as
        // nullptr.
        const int parent = order->GetParentIdx(order->GetIdxFromLevelId(level->GetLevelId()));
        return parent >= 0 ? scene->GetLevelPtr(order->GetLevelId(parent)) : nullptr;
    }
    // A fingerprint of the project for undo and redo checks. To the general digest it adds each
    // bone's resting data, parent, sampled rotation and stored bytes, and the shadow if there is
    // one. Equal strings stand for equal states, so an edit that touches other data needs that
    // data added here to be noticed.
    std::string State()
    {
        std::string text = SceneTests::Digest(*project);
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(scene->GetLevelPtr(order->GetLevelId(i)))) {
                // Written as readable numbers so that a failed comparison shows what differs.
                // to_string keeps six decimals; the stored bytes below catch smaller differences.
                const AS_CommonBoneLevel::AttributeData rest = bone->GetRestingData();
                text += "\n" + bone->GetLevelName().utf8() + " " + std::to_string(rest.positionX) + " " +
                        std::to_string(rest.positionY) + " " + std::to_string(rest.rotation) + " " +
                        std::to_string(rest.length);
                if (AS_DopeSheetLevelObj* parent = ParentOf(bone))
                    text += " under " + parent->GetLevelName().utf8();
                // Frame 3 is where the long session poses its second bone, so the pose shows up as
                // a readable value as well.
                if (CFunctionBase* rotation = bone->GetCommon()->GetRotationAngle())
                    text += " turned " + std::to_string(rotation->ValueAt(3));
                text += " stored " + StoredBytes([bone](CPersistentStore& store) { bone->GetCommon()->Store(store); });
            }
        // Null except in the session test, so the other states carry no shadow part.
        if (shadow)
            text += "\nshadow " + StoredBytes([this](CPersistentStore& store) { shadow->Store(store); });
        return text;
    }
    template <class Write>
    static std::string StoredBytes(Write&& write)
    {
        // The store lives in an inner scope and is destroyed before the memory is measured, so
        // anything it writes on closing is included.
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, false);
            write(store);
        }
        // Sized from the byte count and filled through data(), so zero bytes in the stored form
        // are kept and compared.
        std::string bytes(std::size_t(memory.BytesLeft()), '\0');
        memory.Read(bytes.data(), (unsigned long)bytes.size());
        return bytes;
    }
    // Draws the first bone over Skin: a skeleton, then a bone from a to b.
    void DrawFirstBone(UT_Point a, UT_Point b)
    {
        // The drawing must be the current level: with no bone selected, the tool has to create the
        // skeleton before the bone.
        Select(Level("Skin"));
        Drag(Tool(SP_ScenePlanningToolManager::eBoneDrawingTool), a, b);
    }
    // Comparing the origin and the vector covers place, direction and length together.
    static void ExpectNear(GR_Deform::Bone const& a, GR_Deform::Bone const& b, double tolerance, const char* what)
    {
        EXPECT_NEAR(a.origin.x, b.origin.x, tolerance) << what;
        EXPECT_NEAR(a.origin.y, b.origin.y, tolerance) << what;
        EXPECT_NEAR(a.vector.x, b.vector.x, tolerance) << what;
        EXPECT_NEAR(a.vector.y, b.vector.y, tolerance) << what;
    }

    DC_SceneLevelImporter importer;
    DC_AbstractFileImporter* previousImporter = nullptr;
    // Borrowed by State(). The session test creates the effect, passes it to an effect level and
    // keeps this pointer to read it.
    FX_DropShadow* shadow = nullptr;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    // Declared before camera, which receives it in its initializer and therefore needs it
    // constructed first.
    std::vector<std::string> log;
    FakeSceneView camera{"camera", 1, log};
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

PL_Keyboard::Flags ShiftKey()
{
    return PL_Keyboard::Flags(int(Qt::ShiftModifier));
}

PL_Keyboard::Flags AltKey()
{
    return PL_Keyboard::Flags(int(Qt::AltModifier));
}

} // namespace

TEST_F(BoneDrawingToolTest, the_manager_makes_the_drawing_and_the_parent_tool_which_show_the_resting_pose)
{
    EXPECT_FALSE(Tool(SP_ScenePlanningToolManager::eBoneDrawingTool).IsParentMode());
    EXPECT_TRUE(Tool(SP_ScenePlanningToolManager::eBoneParentTool).IsParentMode());
    // With bone transforms off, bones appear at rest, the pose in which reparenting has to keep
    // them in place.
    EXPECT_TRUE(Tool(SP_ScenePlanningToolManager::eBoneParentTool).GetDisableBoneTransforms());
}

TEST_F(BoneDrawingToolTest, drawing_over_a_plain_drawing_puts_a_skeleton_above_it_and_starts_the_bone_at_the_press)
{
    // Taken before the gesture, so it must come back once both the bone and the skeleton are
    // undone.
    const std::string start = State();
    const UT_Point a(200, 150), b(260, 110);
    DrawFirstBone(a, b);

    // The name is made unique: "Skin-Skeleton" is taken by a drawing.
    AS_DopeSheetLevelObj* skeleton = SP_Utils::getFirstParentOfType(order, Level("Skin"), eSkeletonLevel,
                                                                    AS_DopeSheetLevelType(-1), false);
    ASSERT_NE(skeleton, nullptr) << "the drawing is under a new skeleton";
    EXPECT_NE(skeleton->GetLevelName(), UT_String("Skin-Skeleton"));
    // "Skin-Skeleton" has 13 characters. The prefix alone is compared, so the test does not depend
    // on how the name was made unique.
    EXPECT_EQ(skeleton->GetLevelName().substr(0, 13), UT_String("Skin-Skeleton"));
    // The drawing does not hang directly from the skeleton: a skin group lies between them, just
    // as a bone group lies between the skeleton and its root bones.
    auto* skin = dynamic_cast<AS_ParamGroupLevel*>(ParentOf(Level("Skin")));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetGroupType(), AS_ParamGroupLevel::eSkinGroup) << "the drawing is the skeleton's skin";

    AS_BoneLevelObj* bone = Cells().GetCurrentBoneLevelPtr();
    ASSERT_NE(bone, nullptr) << "the new bone is current";
    EXPECT_EQ(bone->GetLevelName(), skeleton->GetLevelName() + " Bone");
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(ParentOf(bone));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupType(), AS_ParamGroupLevel::eBoneGroup);
    // This is the scene's single bone, so the first map entry is the right one. The value is
    // copied out before the temporary map goes away.
    const GR_Deform::Bone resting = RestingBones().begin()->second;
    // The pixels are converted to world points and compared directly with the skeleton-space pose,
    // so the new skeleton must not bring a displacement of its own.
    const VS_Vector from = World(a), to = World(b);
    ExpectNear(resting, GR_Deform::Bone{GR_Point2d(from.x, from.y), GR_Vector2d(to.x - from.x, to.y - from.y)}, 1e-3,
               "the bone lies from the press to the release");

    // Two steps: the skeleton, then the bone.
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Bone"));
    const std::string end = State();
    // Undo takes the latest step first: "Create Bone" goes, and the label then names the skeleton
    // step that came before it.
    Undo().Undo();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Add Skeleton"));
    Undo().Undo();
    EXPECT_EQ(State(), start);
    Undo().Redo();
    Undo().Redo();
    EXPECT_EQ(State(), end);
}

TEST_F(BoneDrawingToolTest, a_bone_continues_from_the_current_bone_s_tip_and_shift_starts_a_new_chain)
{
    DrawFirstBone(UT_Point(150, 150), UT_Point(220, 150));
    AS_BoneLevelObj* first = Cells().GetCurrentBoneLevelPtr();
    ASSERT_NE(first, nullptr);
    SP_BoneDrawingTool& tool = Tool(SP_ScenePlanningToolManager::eBoneDrawingTool);

    // Pressed anywhere, the new bone starts at the tip and is its child.
    Drag(tool, UT_Point(40, 40), UT_Point(260, 100));
    AS_BoneLevelObj* second = Cells().GetCurrentBoneLevelPtr();
    ASSERT_NE(second, first);
    EXPECT_EQ(ParentOf(second), first);
    // A child bone's resting position is an offset from its parent's tip, so exactly 0, 0 means
    // that it starts on the tip, although the press was at (40, 40).
    EXPECT_EQ(second->GetRestingData().positionX, 0.0);
    EXPECT_EQ(second->GetRestingData().positionY, 0.0);
    auto bones = RestingBones();
    const GR_Deform::Bone tip = bones[first->GetLevelName().utf8()];
    // The tip is the origin plus the vector, and the child's origin must agree with it in skeleton
    // space too.
    EXPECT_NEAR(bones[second->GetLevelName().utf8()].origin.x, tip.origin.x + tip.vector.x, 1e-3);

    // Shift: a new chain from the press, under the bone group.
    const std::size_t steps = Undo().GetUndoCount();
    Drag(tool, UT_Point(100, 250), UT_Point(100, 200), ShiftKey());
    // One step rather than two: the skeleton exists already, so a new chain adds a bone and
    // nothing else.
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    AS_BoneLevelObj* third = Cells().GetCurrentBoneLevelPtr();
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(ParentOf(third));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupType(), AS_ParamGroupLevel::eBoneGroup);
    EXPECT_NEAR(RestingBones()[third->GetLevelName().utf8()].origin.y, World(UT_Point(100, 250)).y, 1e-3);

    // Alt-click on the first bone continues from it.
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(first));
    // The pixel (10, 10) is far from the first bone; the picked object decides. The current bone
    // was the third one, so without Alt the new bone would have continued from there.
    Drag(tool, UT_Point(10, 10), UT_Point(300, 40), AltKey());
    EXPECT_EQ(ParentOf(Cells().GetCurrentBoneLevelPtr()), first);
}

TEST_F(BoneDrawingToolTest, short_drags_make_no_bone_and_a_start_near_the_parent_tip_attaches_to_it)
{
    DrawFirstBone(UT_Point(150, 150), UT_Point(220, 150));
    AS_BoneLevelObj* bone = Cells().GetCurrentBoneLevelPtr();
    ASSERT_NE(bone, nullptr);
    SP_BoneDrawingTool& tool = Tool(SP_ScenePlanningToolManager::eBoneDrawingTool);
    const std::size_t steps = Undo().GetUndoCount();
    const std::string before = State();
    const VS_Vector here = World(UT_Point(100, 100));
    // The release is 5 world units from the press, converted to pixels. Shift matters: without it
    // the bone would start at the current bone's tip, far from here, and would be long enough to
    // be created.
    Drag(tool, UT_Point(100, 100), Device(VS_Vector(here.x + 5.0f, here.y, here.z)), ShiftKey());
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "under 10 units";
    EXPECT_EQ(State(), before);

    // MoveBone: a start 9 units from the parent tip is on it; 11 is not.
    const GR_Deform::Bone parent{GR_Point2d(0, 0), GR_Vector2d(0, 100)};
    // The parent runs from (0, 0) to (0, 100), so the starts lie at y = 109 and y = 111. The first
    // snaps to the tip and stores 0; the second keeps its distance of 11, measured along the
    // parent.
    const struct
    {
        const char* name;
        float offset;
        double stored;
    } rows[] = {{"within 10", 9.0f, 0.0}, {"beyond 10", 11.0f, 11.0}};
    for (auto const& row : rows) {
        // Collects the commands that MoveBone issues. They have already taken effect when the call
        // returns, since the bone is read right after it, and the group is not added to the undo
        // list.
        UT_ComplexCommand group;
        SP_BoneDrawingTool::MoveBone(VS_Vector(0, 100 + row.offset, 0), VS_Vector(0, 50, 0), parent, bone, Context(),
                                     &group);
        EXPECT_NEAR(bone->GetRestingData().positionX, row.stored, 1e-4) << row.name;
        // The new vector (0, 50) points the same way as the parent's (0, 100), so the angle
        // relative to the parent is 0 and the length is 50.
        EXPECT_NEAR(bone->GetRestingData().rotation, 0.0, 1e-9) << row.name << ": along the parent";
        EXPECT_NEAR(bone->GetRestingData().length, 50.0, 1e-4) << row.name;
        // The number of commands is the same for both rows, so snapping changes a stored value and
        // not the set of commands.
        EXPECT_EQ(group.GetCommandCount(), 3u) << row.name;
    }
}

TEST_F(BoneDrawingToolTest, reparenting_keeps_skeleton_space_places_and_never_targets_a_descendant)
{
    DrawFirstBone(UT_Point(100, 150), UT_Point(180, 150));
    AS_BoneLevelObj* a = Cells().GetCurrentBoneLevelPtr();
    SP_BoneDrawingTool& draw = Tool(SP_ScenePlanningToolManager::eBoneDrawingTool);
    // No Shift, so this bone starts at A's tip and becomes its child; the press position is
    // ignored. The next drag uses Shift and makes C a separate chain.
    Drag(draw, UT_Point(0, 0), UT_Point(240, 110));
    AS_BoneLevelObj* b = Cells().GetCurrentBoneLevelPtr();
    Drag(draw, UT_Point(200, 250), UT_Point(260, 260), ShiftKey());
    AS_BoneLevelObj* c = Cells().GetCurrentBoneLevelPtr();
    ASSERT_TRUE(a && b && c);
    // The reference for the whole test: whatever the hierarchy becomes, each bone has to stay
    // where it is now.
    const auto places = RestingBones();

    SP_BoneDrawingTool& parent = Tool(SP_ScenePlanningToolManager::eBoneParentTool);
    // A over its own child B: no target, and within 20 pixels no detach.
    const std::string start = State();
    const std::size_t steps = Undo().GetUndoCount();
    // The order of a parent gesture is fixed: set the pick to the bone to be dragged, press, set
    // the pick to what lies under the cursor, move, release. A pick set too late would be missed
    // by the event.
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(a));
    parent.OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(140, 150), 1.0f);
    EXPECT_EQ(parent.GetDraggedBone(), a);
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(b));
    // From (140, 150) this is 10 pixels on each axis, about 14 in distance, so it stays under the
    // 20 pixels that would detach the bone.
    const UT_Point near(150, 160);
    float pressure = 1.0f;
    parent.OnMouseMove(Context(), PL_Keyboard::Flags(false), &near, &pressure, 1);
    // Making B the parent of A would close a loop, as B already hangs below A.
    EXPECT_EQ(parent.GetTargetBone(), nullptr) << "a descendant is never a target";
    parent.OnLButtonUp(Context(), PL_Keyboard::Flags(false), near);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(State(), start);

    // C onto B: C becomes B's child where it was.
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(c));
    parent.OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(230, 255), 1.0f);
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(b));
    const UT_Point onB(220, 130);
    parent.OnMouseMove(Context(), PL_Keyboard::Flags(false), &onB, &pressure, 1);
    EXPECT_EQ(parent.GetTargetBone(), b);
    parent.OnLButtonUp(Context(), PL_Keyboard::Flags(false), onB);
    EXPECT_EQ(ParentOf(c), b);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Reparent Bone"));
    // Checks the bones that were not dragged as well. at() throws for an unknown name, so a bone
    // renamed by the operation would also be noticed.
    for (auto const& [name, place] : RestingBones())
        ExpectNear(place, places.at(name), 1e-2, name.c_str());
    const std::string reparented = State();

    // B away from every bone, 30 pixels: detached, still in place.
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(b));
    parent.OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(200, 130), 1.0f);
    // With nothing under the cursor there is no target, and the distance from the press decides
    // whether the bone is detached.
    camera.SetPicked(nullptr);
    const UT_Point away(230, 130);
    parent.OnMouseMove(Context(), PL_Keyboard::Flags(false), &away, &pressure, 1);
    parent.OnLButtonUp(Context(), PL_Keyboard::Flags(false), away);
    // A detached bone moves to the bone group, so it remains part of the same skeleton as a root
    // bone.
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(ParentOf(b));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupType(), AS_ParamGroupLevel::eBoneGroup);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Unparent Bone"));
    // C is B's child by now, so it has to stay in place as well while its parent changes level.
    for (auto const& [name, place] : RestingBones())
        ExpectNear(place, places.at(name), 1e-2, name.c_str());
    const std::string detached = State();

    // The state is compared after each single undo and redo, which shows that the two operations
    // are separate steps and reverse independently.
    Undo().Undo();
    EXPECT_EQ(State(), reparented);
    Undo().Undo();
    EXPECT_EQ(State(), start);
    Undo().Redo();
    EXPECT_EQ(State(), reparented);
    Undo().Redo();
    EXPECT_EQ(State(), detached) << "redo lands where the release did";
}

TEST_F(BoneDrawingToolTest, the_parent_tool_needs_a_picked_bone_and_shows_the_select_cursor_over_bones)
{
    DrawFirstBone(UT_Point(100, 150), UT_Point(180, 150));
    AS_BoneLevelObj* bone = Cells().GetCurrentBoneLevelPtr();
    SP_BoneDrawingTool& parent = Tool(SP_ScenePlanningToolManager::eBoneParentTool);
    camera.SetPicked(nullptr);
    parent.OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(140, 150), 1.0f);
    // Without a bone under the press there is nothing to drag, so the tool must not enter its
    // interactive mode.
    EXPECT_FALSE(parent.InInteractiveMode());
    SP_PickableBoneLevelObj over(bone);
    // The cursor is asked for while the parent tool is current; the next check switches to the
    // drawing tool, which shows an arrow over the same bone.
    EXPECT_EQ(parent.GetCursor(Context(), &over), RM_CursorManagerInterface::Cursor(2));
    EXPECT_EQ(Tool(SP_ScenePlanningToolManager::eBoneDrawingTool).GetCursor(Context(), &over),
              RM_CursorManagerInterface::eArrow);
}

TEST_F(BoneDrawingToolTest, a_session_over_pegs_and_bones_undoes_to_the_start_and_redoes_to_the_end)
{
    auto* p1 = dynamic_cast<AS_PegLevelBase*>(Level("P1"));
    auto* p2 = dynamic_cast<AS_PegLevelBase*>(Level("P2"));
    ASSERT_TRUE(p1 && p2);
    // P1 covers frames 0 to 19 and P2 frames 10 to 19, so frame 12, used for both of them below,
    // lies inside either range.
    p1->SetKeyframeDuration(20);
    p2->SetFirstkeyframe(10);
    p2->SetKeyframeDuration(10);
    p2->SetProportionalScaling(true);
    // P1 moves along a three-point path (frames 0, 8 and 16); a drop shadow
    // falls from the drawing Skin-Skeleton.
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), p1->GetPegVelocityBox());
    for (auto const& [frame, x] : {std::pair{0.0, -300.0f}, {8.0, 0.0f}, {16.0, 300.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
    }
    p1->SetPegMotionPath(std::move(path));
    // Created before the start state is taken, because State() adds the shadow's bytes once this
    // pointer is set.
    shadow = new FX_DropShadow();
    AS_EffectLevel* shadowLevel = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), shadow);
    ASSERT_TRUE(scene->AddLevel(shadowLevel));
    ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(Level("Skin-Skeleton")->GetLevelId()),
                                    order->GetIdxFromLevelId(shadowLevel->GetLevelId())));
    // The edits above belong to the start state. The undo count is noted with it, so that the end
    // of the test goes back exactly to this point.
    const std::string start = State();
    const std::size_t first = Undo().GetUndoCount();
    // Each step of the session leaves one undo entry more.
    auto oneStep = [this](std::size_t before, const char* what) {
        EXPECT_EQ(Undo().GetUndoCount(), before + 1) << what;
    };

    // Rotate P1 at frame 12 by its handle, a quarter turn.
    Select(Level("P1"), 12);
    manager->SelectTool(SP_ScenePlanningToolManager::eRotateTool);
    auto* rotate = dynamic_cast<SP_CanvasRotateTool*>(manager->GetCurrentTool());
    ASSERT_NE(rotate, nullptr);
    auto* command = dynamic_cast<DC_InteractiveRotatePegCommand*>(rotate->RotateCommand());
    ASSERT_NE(command, nullptr);
    // The pivot and the arm end depend on the view, so they are computed from its graphics before
    // they are read.
    command->UpdatePositions(Ops());
    const VS_Vector pivot = command->GetPivotPosition(), arm = command->GetMainArmEnd();
    camera.SetPicked(std::make_unique<SP_PickableHandle>(2, 0.0));
    rotate->OnLButtonDown(Context(), PL_Keyboard::Flags(false), Device(arm), 1.0f);
    // Turns the arm end about the pivot by -10 degrees a step. At step 9 the angle is -90, so an
    // arm of (dx, dy) has become (dy, -dx).
    for (int step = 1; step <= 9; ++step) {
        const double a = -10.0 * step * M_PI / 180.0;
        const VS_Vector at(float(pivot.x + (arm.x - pivot.x) * std::cos(a) - (arm.y - pivot.y) * std::sin(a)),
                           float(pivot.y + (arm.x - pivot.x) * std::sin(a) + (arm.y - pivot.y) * std::cos(a)),
                           pivot.z);
        const UT_Point p = Device(at);
        rotate->OnMouseMove(Context(), PL_Keyboard::Flags(false), &p, nullptr, 1);
        // The release happens at the last step's pixel, so it adds no further turn.
        if (step == 9)
            rotate->OnLButtonUp(Context(), PL_Keyboard::Flags(false), p);
    }
    // The absolute value leaves the direction open, and the 2 degrees cover the rounding of the
    // drag to whole pixels.
    EXPECT_NEAR(std::fabs(p1->GetPegRotationAngleValueAt(12)), 90.0, 2.0);

    // Skew P1 at frame 12 by its lower handle.
    manager->SelectTool(SP_ScenePlanningToolManager::eSkewTool);
    auto* skew = dynamic_cast<SP_CanvasSkewTool*>(manager->GetCurrentTool());
    ASSERT_NE(skew, nullptr);
    Select(Level("P1"), 12);
    // The selection is set again after the tool was chosen, so the box is recomputed before the
    // handle position is read from it.
    skew->RecomputeBox();
    {
        const std::size_t before = Undo().GetUndoCount();
        const UT_Point from = Device(skew->GetHandlePosition(false)), to(from.x + 40, from.y);
        camera.SetPicked(std::make_unique<SP_PickableHandle>(7, 0.0));
        skew->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
        skew->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, nullptr, 1);
        skew->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
        oneStep(before, "skew");
        EXPECT_NE(p1->GetPegSkewingAngleValueAt(12), 0.0);
    }

    // Scale P2 with the arrow keys; keys at both sides of frame 5 of P1.
    Select(Level("P2"), 12);
    manager->SelectTool(SP_ScenePlanningToolManager::eScaleTool);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(manager->GetCurrentTool()->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Right), false));
    Select(Level("P1"), 5);
    manager->SelectTool(SP_ScenePlanningToolManager::eRotateTool);
    manager->OnAddBothKeyframe();
    // ... and the keys of frame 12 of P1 deleted again, as the timeline does.
    {
        const std::size_t before = Undo().GetUndoCount();
        // The call deletes the keys itself and returns the commands that bring them back. They are
        // therefore recorded with AddUndo and not executed.
        UT_ComplexCommand* reverses = SP_Keyframe::DeleteKeyframe(
            12, order->GetIdxFromLevelId(p1->GetLevelId()), false, true, false, true, false, false);
        ASSERT_NE(reverses, nullptr);
        Undo().AddUndo(reverses, UT_String("Remove Keyframe"));
        oneStep(before, "delete keyframe");
        // -1 means that no key lies on that frame.
        EXPECT_EQ(p1->GetPegSkewingAngle()->GetKeyPointNumber(12), -1);
    }
    manager->OnElementFlipHorizontal();

    // Shape the shadow: move it, then stretch it by its corner.
    Select(shadowLevel);
    // With an effect level selected, the manager's static transform entry gives the shadow tool,
    // so the selection has to come first.
    manager->OnStaticTransformTool();
    auto* shade = dynamic_cast<SP_CanvasShadowTool*>(manager->GetCurrentTool());
    ASSERT_NE(shade, nullptr);
    const GR_Point2d shadowStart = shadow->m_origin;
    // -1 is a marker of this loop and not a handle: it makes the pick the shadow itself, which
    // moves it. The second pass picks the scale handle.
    for (int handle : {-1, int(SP_CanvasShadowTool::eScaleHandle)}) {
        const std::size_t before = Undo().GetUndoCount();
        if (handle < 0)
            camera.SetPicked(std::make_unique<SP_PickableEffectLevelObj>(shadowLevel));
        else
            camera.SetPicked(std::make_unique<SP_PickableHandle>(handle, 0.0));
        // Computed anew in each pass, because the first pass moves the shadow's origin.
        const UT_Point from = Device(VS_Vector(float(shadow->m_origin.x) + 100.0f, float(shadow->m_origin.y) + 50.0f, 0));
        const UT_Point to(from.x + 30, from.y - 20);
        float pressure = 1.0f;
        shade->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
        shade->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, &pressure, 1);
        shade->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
        oneStep(before, "shadow");
    }
    EXPECT_NE(shadow->m_origin.x, shadowStart.x);

    // Path points of P1: Alt-click a key at frame 4, drag the point of frame
    // 8, delete the new point, then copy the first point onto the moved one.
    Select(Level("P1"), 0);
    manager->SelectTool(SP_ScenePlanningToolManager::eControlPointTool);
    auto* points = dynamic_cast<SP_CanvasControlPointTool*>(manager->GetCurrentTool());
    ASSERT_NE(points, nullptr);
    // Gives the pixel where the path passes at a frame, which may be fractional, so clicks can be
    // aimed between keys.
    auto onPath = [&](double frame) {
        const C3DPoint p = p1->GetPegMotionPath()->ValueAt(frame);
        return Device(VS_Vector(p.x, p.y, p.z));
    };
    // The skew keyed the path at frame 12 as well.
    const std::size_t pathPoints = p1->GetPegMotionPath()->GetPointList().size();
    {
        const std::size_t before = Undo().GetUndoCount();
        camera.SetPicked(std::make_unique<SP_PickablePegLevelObj>(Level("P1"), false));
        // 4.2 lies between two whole frames on purpose: the new key has to land on a whole one.
        const UT_Point at = onPath(4.2);
        points->OnLButtonDown(Context(), AltKey(), at, 1.0f);
        points->OnLButtonUp(Context(), AltKey(), at);
        oneStep(before, "add a path point");
        ASSERT_EQ(p1->GetPegMotionPath()->GetPointList().size(), pathPoints + 1);
        // The new key falls between the points of frames 0 and 8, so it has index 1 and the point
        // of frame 8 moves to index 2.
        const double added = p1->GetPegMotionPath()->GetFunctionPoint(1)->GetFrame();
        EXPECT_EQ(added, std::round(added)) << "a whole frame near the click";
        EXPECT_NEAR(added, 4.2, 1.0);
    }
    {
        const std::size_t before = Undo().GetUndoCount();
        Cells().SelectSplinePoint(Level("P1"), 2);
        camera.SetPicked(std::make_unique<SP_PickableSplinePointObj>(Level("P1"), 2));
        const UT_Point from = onPath(8.0), to(from.x, from.y - 40);
        float pressure = 1.0f;
        points->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
        points->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, &pressure, 1);
        points->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
        oneStep(before, "move a path point");
        // Pixel y grows downwards and world y upwards, so a drag of 40 pixels up must raise the
        // point's y.
        EXPECT_GT(p1->GetPegMotionPath()->GetFunctionPoint(2)->y, 10.0f);
    }
    {
        const std::size_t before = Undo().GetUndoCount();
        // Removes the key added above. The dragged point of frame 8 drops back from index 2 to
        // index 1, which is where the paste below goes.
        Cells().SelectSplinePoint(Level("P1"), 1);
        EXPECT_TRUE(points->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Delete), false));
        oneStep(before, "delete a path point");
        ASSERT_EQ(p1->GetPegMotionPath()->GetPointList().size(), pathPoints);
    }
    {
        const std::size_t before = Undo().GetUndoCount();
        Cells().SelectSplinePoint(Level("P1"), 0);
        // Copy and paste work on the selected spline point, so the selection is changed between
        // them: point 0 is the source and point 1 the target.
        manager->copy();
        Cells().SelectSplinePoint(Level("P1"), 1);
        manager->paste();
        oneStep(before, "paste a path point");
        // The first point of the path has x = -300, and the pasted point must take over that
        // value.
        EXPECT_FLOAT_EQ(p1->GetPegMotionPath()->GetFunctionPoint(1)->x, -300.0f);
    }

    // Two bones over Skin, the second detached, posed naturally, then set up.
    DrawFirstBone(UT_Point(100, 150), UT_Point(180, 150));
    SP_BoneDrawingTool& draw = Tool(SP_ScenePlanningToolManager::eBoneDrawingTool);
    Drag(draw, UT_Point(0, 0), UT_Point(240, 110));
    AS_BoneLevelObj* second = Cells().GetCurrentBoneLevelPtr();
    ASSERT_NE(second, nullptr);
    SP_BoneDrawingTool& parent = Tool(SP_ScenePlanningToolManager::eBoneParentTool);
    camera.SetPicked(std::make_unique<SP_PickableBoneLevelObj>(second));
    parent.OnLButtonDown(Context(), PL_Keyboard::Flags(false), UT_Point(210, 130), 1.0f);
    camera.SetPicked(nullptr);
    // From (210, 130) this is 30 pixels on each axis, about 42 in distance, enough to detach the
    // bone with nothing picked.
    const UT_Point away(240, 160);
    float pressure = 1.0f;
    parent.OnMouseMove(Context(), PL_Keyboard::Flags(false), &away, &pressure, 1);
    parent.OnLButtonUp(Context(), PL_Keyboard::Flags(false), away);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Unparent Bone"));
    GR_Deform::Bone resting, deformed;
    // The bone's base and tip are read after it was detached, and serve as pivot and grip for the
    // poses below.
    SP_Utils::getBonePosition(order, second, resting, deformed, 0);
    const VS_Vector base(float(resting.origin.x), float(resting.origin.y), 0.0f);
    const VS_Vector tip(float(resting.origin.x + resting.vector.x), float(resting.origin.y + resting.vector.y), 0.0f);
    // Frame 3 matches the frame at which State() samples the rotation.
    Select(second, 3);
    for (bool natural : {true, false}) {
        DC_InteractiveBoneManipulationCommand pose(settings.get(), false, false);
        pose.SetSelectedHandle(DC_InteractiveBoneManipulationCommand::eRotation);
        // The handle and the mode are set before Initialize, so the command starts up with them in
        // place.
        pose.m_natural = natural;
        pose.Initialize(project.get(), second);
        // Grips the bone at its tip with the base as pivot, so the move that follows turns it
        // about its base.
        pose.InitialClickAndPivotWorld(tip, base, 0.0, VS_Matrix());
        pose.MoveHandle(Ops(), VS_Vector(tip.x - 20.0f, tip.y + 40.0f, 0.0f));
        pose.Finalize(Context());
    }

    // Widen the second bone's influence region at its tip, once the bone
    // panel has given it the radius form.
    {
        DC_UpdateBoneCommand::stBoneData_t radius;
        radius.m_influenceType = 2;
        DC_UpdateBoneCommand command(project.get(), second->GetLevelId(), DC_UpdateBoneCommand::eInfluenceType, radius,
                                     scene->GetId());
        // The command is a local object, so it is run as borrowed and the undo manager does not
        // take ownership of it.
        Undo().ExecuteBorrowed(command, command.GetLabel());
    }
    Select(second, 0);
    manager->SelectTool(SP_ScenePlanningToolManager::eBoneInfluenceTool);
    auto* influence = dynamic_cast<SP_BoneInfluenceTool*>(manager->GetCurrentTool());
    ASSERT_NE(influence, nullptr);
    // Builds the anchors for the current bone, so the selection and the tool must be in place
    // before it. The size is asserted before an anchor is taken by index.
    influence->PrepareCurrentBone();
    ASSERT_EQ(influence->GetAnchors().size(), 8u);
    {
        const std::size_t before = Undo().GetUndoCount();
        const double tip1 = second->GetRestingInfluenceRadiusTip1();
        // Copied, because the tool can rebuild its anchors while the drag runs.
        const VS_Vector anchor = influence->GetAnchors().at(4);
        camera.SetPicked(std::make_unique<SP_PickableHandle>(4, 0.0));
        const UT_Point from = Device(anchor);
        // Moves the anchor away from the base by 0.3 of its distance: an anchor 100 units from the
        // base ends up at 130.
        const UT_Point to = Device(VS_Vector(anchor.x + 0.3f * (anchor.x - base.x), anchor.y + 0.3f * (anchor.y - base.y), 0));
        float pressure = 1.0f;
        influence->OnLButtonDown(Context(), PL_Keyboard::Flags(false), from, 1.0f);
        influence->OnMouseMove(Context(), PL_Keyboard::Flags(false), &to, &pressure, 1);
        influence->OnLButtonUp(Context(), PL_Keyboard::Flags(false), to);
        oneStep(before, "influence");
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Bone Influence Region"));
        EXPECT_GT(second->GetRestingInfluenceRadiusTip1(), tip1);
    }

    // Counted from the mark taken at the start. The exact number is left open, and the lower bound
    // makes sure that the session really recorded its steps.
    const std::size_t steps = Undo().GetUndoCount() - first;
    EXPECT_GE(steps, 20u);
    const std::string end = State();
    // Without a difference between the two states, the undo and redo comparisons below would prove
    // nothing.
    EXPECT_NE(end, start);
    for (std::size_t i = 0; i < steps; ++i)
        ASSERT_TRUE(Undo().Undo()) << i;
    EXPECT_EQ(State(), start) << "undo everything";
    // Uses the count taken before undoing, so exactly the steps that were undone are redone.
    for (std::size_t i = 0; i < steps; ++i)
        ASSERT_TRUE(Undo().Redo()) << i;
    EXPECT_EQ(State(), end) << "redo everything";
}
