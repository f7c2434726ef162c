/*
 * Checks the drop-shadow tool: the box it measures around the drawings under a shadow level, and
 * how its handles change the origin and the two axes of the effect. The tests prepare the effect
 * or the drawing, then run a shared drag helper that also verifies undo and redo by comparing
 * stored bytes. A raw pointer to the effect lets them read its fields afterwards. The tool is
 * obtained by selecting an effect level before asking the manager for the transform tool, so that
 * order has to stay.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveShadowCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasShadowTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <Qt>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;

namespace {

// Turns the effect into the bytes it would be saved as. Comparing these covers whatever the effect
// stores, without a list of fields to keep up to date here.
std::vector<unsigned char> Stored(FX_DropShadow const& shadow)
{
    // The inner block ends the store before the bytes are counted, so anything written when it is
    // destroyed is included.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        shadow.Store(store);
    }
    std::vector<unsigned char> bytes(std::size_t(memory.BytesLeft()));
    memory.Read(bytes.data(), (unsigned long)bytes.size());
    return bytes;
}

// The drop-shadow level Shadow over the drawing Ink, and Bare, a shadow
// without children; the shadow tool current in a camera view.
class ShadowToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\nvector Ink: A\n");
        // A global pointer to the project, set back to null in teardown because the project dies
        // with the fixture.
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        // The pointer is kept for direct access to the fields. The fixture does not delete it; it
        // goes into the level that is built next.
        shadow = new FX_DropShadow();
        AS_EffectLevel* level = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), shadow);
        ASSERT_TRUE(scene->AddLevel(level));
        ASSERT_TRUE(scene->AddLevel(
            AS_EffectLevel::BuildLevel(UT_String("Bare"), scene->GetNextLevelId(), new FX_DropShadow())));
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // Puts Ink beneath Shadow, which is what gives the shadow something to measure. Bare gets
        // no child on purpose.
        ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(Level("Ink")->GetLevelId()),
                                        order->GetIdxFromLevelId(level->GetLevelId())));
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        // The selection decides which tool the next call makes current, so it has to come first.
        Select("Shadow");
        manager->OnStaticTransformTool();
        tool = dynamic_cast<SP_CanvasShadowTool*>(manager->GetCurrentTool());
        ASSERT_NE(tool, nullptr) << "an effect selected gives the shadow tool";
    }
    void TearDown() override
    {
        // The fake view must not keep a recording canvas, since those are local to the draw
        // helper.
        camera.GetGrOps()->RendPart()->SetVisualCanvas(nullptr);
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        CAnimationSetObj::s_pAS = nullptr;
        SP_GlobalSelectionMgrObservable::Uninstall();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*scene, name); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    CGraphicOps& Ops() { return *camera.GetGrOps(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // Sets the selected level and also the current position, at frame 0 and the row of the level.
    // The row is looked up from the level id in the composition order.
    void Select(const char* name)
    {
        Cells().SetSelection(Level(name));
        Cells().SetCurrentPos(0, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                      Level(name)->GetLevelId()));
    }
    // Draws into a recording canvas; the number of primitives drawn.
    std::size_t DrawTool()
    {
        // The canvas dies on return, so it is detached again before that. Tests also call this
        // ahead of reading the tool's box size, which reflects the last draw.
        RecordingCanvas recording(400, 300);
        Ops().RendPart()->SetVisualCanvas(&recording);
        tool->Draw(Ops());
        Ops().RendPart()->SetVisualCanvas(nullptr);
        return recording.primitives.size();
    }
    // Converts scene units to whole pixels. Rounding can shift a point by up to half a pixel in x
    // and y, which is why the drag tests compare with tolerances.
    UT_Point Device(double x, double y)
    {
        VS_Vector d;
        Ops().WorldToDevice(VS_Vector(float(x), float(y), 0.0f), d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    // A drag from the press to the release, grabbing the handle (-1: the
    // shadow level itself); checks the one undo step and its bytes.
    void Drag(int handle, UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags(false))
    {
        if (handle < 0)
            camera.SetPicked(std::make_unique<SP_PickableEffectLevelObj>(dynamic_cast<AS_EffectLevel*>(Level("Shadow"))));
        else
            camera.SetPicked(std::make_unique<SP_PickableHandle>(handle, 0.0));
        // Drawn before the press so that the drag starts from the current box, for instance after
        // a test has rescaled Ink.
        DrawTool();
        // Taken before the press, so the undo below has to bring back the state from before the
        // whole gesture.
        const auto press = Stored(*shadow);
        const std::size_t steps = Undo().GetUndoCount();
        tool->OnLButtonDown(Context(), flags, from, 1.0f);
        // A failed assert leaves this helper but not the calling test, which goes on with its own
        // checks.
        ASSERT_TRUE(tool->InInteractiveMode());
        // Two moves instead of one: a drag from (100, 50) to (200, 90) passes through (150, 70).
        // Intermediate moves must not add undo steps of their own.
        const UT_Point middle((from.x + to.x) / 2, (from.y + to.y) / 2);
        float pressure = 1.0f;
        tool->OnMouseMove(Context(), flags, &middle, &pressure, 1);
        tool->OnMouseMove(Context(), flags, &to, &pressure, 1);
        const auto live = Stored(*shadow);
        tool->OnLButtonUp(Context(), flags, to);
        const auto release = Stored(*shadow);
        EXPECT_EQ(release, live) << "the release keeps the last move";
        // One step is expected even when the drag leaves the axes as they were.
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Change Drop Shadow"));
        Undo().Undo();
        EXPECT_EQ(Stored(*shadow), press);
        // Ends with the change applied again, so callers see the dragged values and have one step
        // they can undo.
        Undo().Redo();
        EXPECT_EQ(Stored(*shadow), release);
    }

    // The project comes first and is destroyed last, after the settings and the manager that were
    // built on it.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    FX_DropShadow* shadow = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    FakeSceneView camera{"camera", 1, log};
    SP_CanvasShadowTool* tool = nullptr;
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST_F(ShadowToolTest, the_box_covers_the_drawings_below_and_keeps_whole_units)
{
    GR_Box2d box;
    // Both calls must give an empty box, for different reasons: Bare has no children, and Ink is
    // not a shadow level.
    SP_CanvasShadowTool::GetShadowLevelBBox(Level("Bare"), box);
    EXPECT_TRUE(box.IsEmpty());
    SP_CanvasShadowTool::GetShadowLevelBBox(Level("Ink"), box);
    EXPECT_TRUE(box.IsEmpty()) << "not a shadow";
    Select("Bare");
    EXPECT_EQ(DrawTool(), 0u) << "nothing to shadow, nothing drawn";
    EXPECT_EQ(tool->GetShadowBoxWidth(), 0);

    Select("Shadow");
    SP_CanvasShadowTool::GetShadowLevelBBox(Level("Shadow"), box);
    ASSERT_FALSE(box.IsEmpty());
    // Scale the drawing so that its box is 10.7 units wide.
    auto* ink = dynamic_cast<AS_BaseLevelElement*>(Level("Ink"));
    // Width follows the scale, so the factor is the target over the present width: a box 20 units
    // wide would need 0.535.
    ink->SetElementScaleEW(10.7 / box.GetWidth());
    SP_CanvasShadowTool::GetShadowLevelBBox(Level("Shadow"), box);
    EXPECT_NEAR(box.GetWidth(), 10.7, 1e-3);
    EXPECT_GT(DrawTool(), 0u);
    // The fraction is cut off, not rounded: 10.7 becomes 10 rather than 11.
    EXPECT_EQ(tool->GetShadowBoxWidth(), 10);
}

TEST_F(ShadowToolTest, dragging_the_shadow_moves_its_origin_and_shift_keeps_it_on_15_degree_lines)
{
    // The checks use the distance from this start, so they do not depend on where a new shadow has
    // its origin.
    const GR_Point2d start = shadow->m_origin;
    Drag(-1, Device(0, 0), Device(300, -200));
    EXPECT_NEAR(shadow->m_origin.x - start.x, 300.0, 20.0);
    EXPECT_NEAR(shadow->m_origin.y - start.y, -200.0, 20.0);
    EXPECT_DOUBLE_EQ(shadow->m_xAxis.x, 1.0) << "a move keeps the axes";

    // The first drag stays in effect, so the second needs its own starting point.
    const GR_Point2d before = shadow->m_origin;
    // The pull of (400, 130) points at about 18 degrees, and Shift brings it to the nearest line,
    // at 15.
    Drag(SP_CanvasShadowTool::eMoveHandle, Device(0, 0), Device(400, 130), PL_Keyboard::Flags(int(Qt::ShiftModifier)));
    const double degrees =
        std::atan2(shadow->m_origin.y - before.y, shadow->m_origin.x - before.x) * 180.0 / M_PI;
    // The remainder is signed and measured to the nearest multiple, so 14.9999 counts as -0.0001.
    // A plain modulo would give 14.9999 and fail.
    EXPECT_NEAR(std::remainder(degrees, 15.0), 0.0, 1e-3) << degrees;
}

TEST_F(ShadowToolTest, the_axis_handles_stretch_and_the_corner_scales_both_axes)
{
    // A tall box makes the drag many pixels long, so the rounding to whole pixels hardly affects
    // the ratio checked below.
    dynamic_cast<AS_BaseLevelElement*>(Level("Ink"))->SetElementScaleNS(50.0);
    DrawTool();
    const int height = tool->GetShadowBoxHeight();
    ASSERT_GT(height, 100);
    // Half the box height down halves the y axis.
    const GR_Vector2d y0 = shadow->m_yAxis;
    // The drag is measured against the box height: with a height of 200, pulling 100 units down
    // leaves half of the y axis. The x axis must not change.
    Drag(SP_CanvasShadowTool::eYAxisHandle, Device(0, 0), Device(0, -0.5 * height));
    EXPECT_NEAR(shadow->m_yAxis.y, 0.5 * y0.y, 0.05);
    EXPECT_DOUBLE_EQ(shadow->m_xAxis.x, 1.0);

    // A corner drag back across the origin mirrors both axes.
    Undo().Undo();
    // Read after the undo, which has also put the y axis back to y0, so both original axes are
    // valid for the corner drag.
    const GR_Vector2d x0 = shadow->m_xAxis;
    const GR_Point2d o = shadow->m_origin;
    // Starts at (200, 100) from the origin and ends at (-200, -100), a factor of -1 in both
    // directions.
    Drag(SP_CanvasShadowTool::eScaleHandle, Device(o.x + 200, o.y + 100), Device(o.x - 200, o.y - 100));
    EXPECT_NEAR(shadow->m_xAxis.x, -x0.x, 0.05);
    EXPECT_NEAR(shadow->m_yAxis.y, -y0.y, 0.05);
}

TEST_F(ShadowToolTest, an_axis_never_lies_flat_and_the_two_never_run_parallel)
{
    // The axes are set directly to degenerate values. The small move that follows is there to make
    // the tool correct them; the handle itself does not touch the axes.
    shadow->m_xAxis = {0.0, -1.0};
    shadow->m_yAxis = {2.0, 0.0};
    Drag(SP_CanvasShadowTool::eMoveHandle, Device(0, 0), Device(40, 40));
    // A component of exactly 0 is replaced by 0.01, so the shadow never collapses to a line.
    EXPECT_DOUBLE_EQ(shadow->m_yAxis.y, 0.01) << "a horizontal y axis";
    EXPECT_DOUBLE_EQ(shadow->m_xAxis.x, 0.01) << "a vertical x axis";

    shadow->m_xAxis = {1.0, 1.0};
    shadow->m_yAxis = {2.0, 2.0};
    Drag(SP_CanvasShadowTool::eMoveHandle, Device(0, 0), Device(40, 40));
    // Both axes start at 45 degrees. The x axis is turned by 0.01 radians, to about 45.57 degrees,
    // while its length stays at the square root of 2.
    EXPECT_NEAR(std::atan2(shadow->m_xAxis.y, shadow->m_xAxis.x), M_PI / 4 + 0.01, 1e-9) << "turned off the y axis";
    EXPECT_NEAR(std::hypot(shadow->m_xAxis.x, shadow->m_xAxis.y), std::sqrt(2.0), 1e-9) << "keeping its length";
}

TEST_F(ShadowToolTest, without_height_the_y_handle_changes_nothing_and_a_press_without_a_pick_nothing_at_all)
{
    auto* ink = dynamic_cast<AS_BaseLevelElement*>(Level("Ink"));
    // Flattens the drawing, so there is no box height against which a pull on the y handle could
    // be measured. The axis has to keep its exact value instead of becoming infinite or undefined.
    ink->SetElementScaleNS(0.0);
    DrawTool();
    ASSERT_EQ(tool->GetShadowBoxHeight(), 0);
    const GR_Vector2d y0 = shadow->m_yAxis;
    Drag(SP_CanvasShadowTool::eYAxisHandle, Device(0, 0), Device(50, -120));
    EXPECT_DOUBLE_EQ(shadow->m_yAxis.x, y0.x);
    EXPECT_DOUBLE_EQ(shadow->m_yAxis.y, y0.y);

    camera.SetPicked(nullptr);
    // Counted anew because the drag above has already left a step in the list.
    const std::size_t steps = Undo().GetUndoCount();
    tool->OnLButtonDown(Context(), PL_Keyboard::Flags(false), Device(0, 0), 1.0f);
    EXPECT_FALSE(tool->InInteractiveMode());
    // A release without a running drag must be ignored rather than recorded.
    tool->OnLButtonUp(Context(), PL_Keyboard::Flags(false), Device(10, 10));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}
