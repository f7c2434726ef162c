/*
 * Checks the geometry that constrains a canvas drag, the choice of level that an element click
 * leads to, and the pickable objects a factory makes for levels and points. The geometry tests
 * need only an inert tool. The selection tests share a fixture that builds a small project and
 * read the result back from the global cell iterator, which outlives each test and so has to be
 * detached again. The last test covers the factory and how its objects behave when given null
 * pointers.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_InertCanvasTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The angle becomes radians for cos and sin. Since z is 0, adding the result to a point leaves
// that point's z alone: Polar(8, 10) is about (9.90, 1.39, 0).
VS_Vector Polar(double degrees, double length)
{
    const double r = degrees * M_PI / 180.0;
    return VS_Vector(float(std::cos(r) * length), float(std::sin(r) * length), 0.0f);
}

} // namespace

TEST(SP_CanvasTool, a_drag_snaps_to_multiples_of_15_degrees_and_keeps_its_length)
{
    SP_InertCanvasTool tool;
    const VS_Vector from(10, 20, 5);
    struct Case
    {
        double drag, expected;
    };
    // The switch between two steps lies halfway, at 7.5 degrees, so 8 goes up to 15 and 7 down to
    // 0, with -8 mirroring 8. 172 / 15 is about 11.5 but just under it, so it goes to 11 steps,
    // 165, and not to 180.
    for (const Case c : {Case{8, 15}, Case{7, 0}, Case{-8, -15}, Case{50, 45}, Case{172, 165}}) {
        const VS_Vector to = from + Polar(c.drag, 10);
        const VS_Vector got = tool.ConstraintLineAt15degrees(from, to);
        const VS_Vector want = from + Polar(c.expected, 10);
        EXPECT_NEAR(got.x, want.x, 1e-4) << c.drag;
        EXPECT_NEAR(got.y, want.y, 1e-4) << c.drag;
        // The start has z 5 and so has the wanted point, yet the result has z 0, so z is compared
        // with 0 and not with want.z.
        EXPECT_EQ(got.z, 0.0f) << "the result lies in the plane";
    }
    // A drag of no length has no angle to snap; the start's x and y must come back unchanged.
    const VS_Vector still = tool.ConstraintLineAt15degrees(from, from);
    EXPECT_EQ(still.x, from.x);
    EXPECT_EQ(still.y, from.y);
}

TEST(SP_CanvasTool, a_drag_turns_onto_the_nearer_direction_of_an_axis_or_of_two)
{
    SP_InertCanvasTool tool;
    const VS_Vector from(0, 0, 0);
    // The drag is turned, not projected: (-10, 1) is nearest to the negative x direction and keeps
    // its length sqrt(100 + 1), about 10.05, where a projection would give 10.
    const VS_Vector back = tool.ConstraintLineOnAxis(VS_Vector(1, 0, 0), from, VS_Vector(-10, 1, 0));
    EXPECT_NEAR(back.x, -std::sqrt(101.0), 1e-4);
    EXPECT_NEAR(back.y, 0.0, 1e-4);
    // (1, 5) lies about 79 degrees from x and 11 from y, so y wins and the length sqrt(26) is
    // kept.
    const VS_Vector up = tool.ConstraintLineOnAxes(VS_Vector(1, 0, 0), VS_Vector(0, 1, 0), from, VS_Vector(1, 5, 0));
    EXPECT_NEAR(up.x, 0.0, 1e-4);
    EXPECT_NEAR(up.y, std::sqrt(26.0), 1e-4);
    // A zero first axis counts as 90 degrees away: the second wins.
    const VS_Vector second = tool.ConstraintLineOnAxes(VS_Vector(0, 0, 0), VS_Vector(0, 1, 0), from,
                                                       VS_Vector(5, 1, 0));
    EXPECT_NEAR(second.x, 0.0, 1e-4);
    // The drag is about 79 degrees from y, still below the 90 of the zero axis. The sign of y is
    // left open here.
    EXPECT_NEAR(std::fabs(second.y), std::sqrt(26.0), 1e-4);
}

namespace {

// Builds the chain Rig over Move over Walk, with Loose outside it, so one scene offers an element
// below both a peg and a skeleton and an element below neither.
class ElementSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0\nvector Walk < Move: A\nvector Loose: A\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), 700, 10);
        // The skeleton has to be in the scene before its id 700 can be looked up in the
        // composition order below.
        scene->AddLevel(skeleton);
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        order.ChangeParent(order.GetIdxFromLevelId(Level("Move")->GetLevelId()), order.GetIdxFromLevelId(700));
    }
    void TearDown() override
    {
        SP_GlobalSelectionMgrObservable::Uninstall();
        // The iterator is global, while the scene goes away with the project when the fixture is
        // destroyed, so its pointers are cleared first.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    AS_BaseLevelElement* Element(const char* name) { return dynamic_cast<AS_BaseLevelElement*>(Level(name)); }
    AS_DopeSheetLevelObj* Current() { return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr(); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SkeletonLevelObj* skeleton = nullptr;
    SP_InertCanvasTool tool;
};

} // namespace

TEST_F(ElementSelectionTest, a_visible_deforming_skeleton_takes_the_selection)
{
    tool.SetSelectedBaseLevelElement(Element("Walk"));
    // Rig is not Walk's direct parent: the search passes over the peg Move to reach it.
    EXPECT_EQ(Current(), skeleton);
    skeleton->GetAttributes().deformationDisabled = true;
    tool.SetSelectedBaseLevelElement(Element("Walk"));
    EXPECT_EQ(Current(), Level("Walk"));
}

TEST_F(ElementSelectionTest, peg_only_mode_selects_the_nearest_peg_or_nothing)
{
    // With deformation on, Rig would take the selection, as the test above shows, and hide the peg
    // rule.
    skeleton->GetAttributes().deformationDisabled = true;
    SPO_SettingsMgr settings(project.get());
    settings.SetPegOnlyMode(true);
    tool.SetSettingsMgr(&settings);
    tool.SetSelectedBaseLevelElement(Element("Walk"));
    EXPECT_EQ(Current(), Level("Move"));
    tool.SetSelectedBaseLevelElement(Element("Loose"));
    // Loose has no peg above it. The earlier selection of Move must not remain either.
    EXPECT_TRUE(AS_GlobalCellIteratorObservable::GetInstance().IsEmptySelection());
    // The settings object is local and the tool is a fixture member that outlives it, so the
    // pointer is taken back before the end of the test.
    tool.SetSettingsMgr(nullptr);
    tool.SetSelectedBaseLevelElement(Element("Loose"));
    EXPECT_EQ(Current(), Level("Loose")) << "without settings there is no peg-only mode";
}

TEST(SP_PickableObject, the_factory_makes_objects_by_level_kind)
{
    auto project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0\nvector Walk: A\n");
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    SP_PickableLevelObjFactoryImpl factory;
    // The factory hands back a raw pointer that the caller owns, hence the unique_ptr. The flag
    // passed as true comes back from the peg object as IsOnPivotPath.
    std::unique_ptr<GR_PickableObj> peg(factory.GetPickableDSLevelObj(SceneTests::LevelNamed(scene, "Move"), true));
    ASSERT_NE(dynamic_cast<SP_PickablePegLevelObj*>(peg.get()), nullptr);
    EXPECT_TRUE(static_cast<SP_PickablePegLevelObj*>(peg.get())->IsOnPivotPath());
    EXPECT_EQ(static_cast<SP_PickableObject*>(peg.get())->GetPickingPriority(), 2);
    std::unique_ptr<GR_PickableObj> drawing(factory.GetPickableDSLevelObj(SceneTests::LevelNamed(scene, "Walk"), true));
    EXPECT_NE(dynamic_cast<SP_PickableBaseLevelObj*>(drawing.get()), nullptr);
    EXPECT_EQ(factory.GetPickableDSLevelObj(nullptr, false), nullptr);
    std::unique_ptr<SP_PickableSplinePointObj> point(factory.GetPickableSplinePointObj(nullptr, 2));
    EXPECT_EQ(point->GetPickingPriority(), 3);
    std::unique_ptr<SP_PickableFramePointObj> frame(factory.GetPickableFramePointObj(nullptr, -2));
    EXPECT_EQ(frame->GetGhostElement(), nullptr);
    SP_ToolContext context;
    SP_PickableGhostSpline ghost(nullptr, nullptr);
    SP_InertCanvasTool other;
    // Both pointers inside the ghost are null and the tool is not the select tool; the call only
    // has to return.
    ghost.PerformSelection(context, &other);
    EXPECT_EQ(ghost.GetHoverCursor(&other), RM_CursorManagerInterface::eArrow) << "only the select tool moves ghosts";
    EXPECT_EQ(ghost.GetHoverCursor(nullptr), RM_CursorManagerInterface::eArrow);
}
