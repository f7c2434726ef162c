/*
 * Checks how dragging a matrix onto a selected peg or camera changes the scene while the drag
 * runs, after it ends and after undo. The fixture builds a small project with one keyed peg,
 * selects it in the global cell iterator and fills a tool context for a top view. The tests follow
 * the same protocol: Initialize the command, call ApplyTransform for the moves, call Finalize on
 * release, then undo. The static command is expected to change the unkeyed rotation, offsets or
 * camera position, and the dynamic one to key the motion path at the current frame. One
 * free-standing test covers the matrix decomposition by itself.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Unit scale, zero skew and zero vectors elsewhere leave a pure rotation, so the angle a test
// passes in is the whole transform.
VS_Matrix Rotation(double degrees)
{
    VS_Matrix m;
    SP_Utils::ComposeStandardMatrix(m, VS_Vector(0, 0, 0), degrees, 0.0, VS_Vector(1, 1, 1), VS_Vector(0, 0, 0),
                                    VS_Vector(0, 0, 0));
    return m;
}

VS_Matrix Translation(float x, float y, float z)
{
    return VS_Matrix::CreateTranslate(VS_Vector(x, y, z));
}

// A peg whose rotation is 30 degrees throughout, keyed on frames 0 to 9,
// with a motion path through (0, 0, 0) and (20, 0, 0).
class TransformCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=30 9=30\nvector Walk < Move: A A\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        level = SceneTests::LevelNamed(*scene, "Move");
        peg = dynamic_cast<AS_PegLevelBase*>(level);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use peg without
        // checking it again.
        ASSERT_NE(peg, nullptr);
        peg->SetKeyframeDuration(10);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        // The keys sit on the first and last frame of the ten-frame range. From frame 9 on the
        // path holds x = 20, which the test at frame 14 builds on.
        for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {9.0, 20.0f}}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(path));
        // Initialize takes no argument, so the commands learn what to transform and at which frame
        // from this global iterator. Selection and frame must therefore be set before a command is
        // initialized.
        Cells().SetSelection(level);
        Cells().SetCurrentFrame(0);
        context.animationSet = project.get();
        context.undoRedoManager = project->GetUndoRedoManager();
        context.graphicOps = &ops;
        context.viewType = VL_ViewType::eTop;
    }
    // The iterator is a singleton that outlives the fixture. It is detached here, while the
    // project still exists, because the members are destroyed after TearDown.
    void TearDown() override { Cells().Initialize(nullptr, nullptr); }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }

    // Owns the scene, level and peg; the raw pointers below are borrowed from it and are valid for
    // as long as it lives.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* level = nullptr;
    AS_PegLevelBase* peg = nullptr;
    CGraphicOps ops;
    SP_ToolContext context;
};

} // namespace

TEST(SP_RendUtils, the_equivalent_rotation_of_200_degrees_is_minus_160)
{
    CGraphicOps ops;
    VS_Vector t;
    double rotation = 0.0;
    double skew = 0.0;
    VS_Vector scale(1, 1, 1);
    SP_RendUtils::GetEquivalentTransform(ops, VS_Matrix(), VS_Matrix(), VS_Vector(0, 0, 0), VS_Vector(0, 0, 0),
                                         VS_Vector(0, 0, 0), false, false, Rotation(200), t, rotation, skew, scale);
    // 200 - 360 = -160. A turn of 200 degrees could also be written as 20 degrees with both scales
    // at -1, so the scale check below is what pins down this one form.
    EXPECT_NEAR(rotation, -160.0, 1e-3);
    EXPECT_NEAR(skew, 0.0, 1e-3);
    EXPECT_NEAR(scale.x, 1.0f, 1e-5);
    EXPECT_NEAR(t.x, 0.0f, 1e-4);
}

TEST_F(TransformCommandTest, the_selection_walk_takes_pegs_and_cameras_or_peg_parents)
{
    EXPECT_EQ(DC_InteractiveTransformCommand::WalkSelection(true, false).size(), 1u);
    EXPECT_EQ(DC_InteractiveTransformCommand::WalkSelection(true, false)[0].level, level);
}

TEST_F(TransformCommandTest, a_static_rotation_of_45_over_a_30_degree_function_sets_the_static_rotation_to_45)
{
    DC_InteractiveStaticTransformCommand command;
    // Execute yields no reverse command here; the interactive edit runs through Initialize,
    // ApplyTransform and Finalize instead.
    EXPECT_EQ(command.Execute(), nullptr);
    command.Initialize();
    EXPECT_TRUE(command.IsInInteractiveMode());
    ASSERT_EQ(command.GetProperties().size(), 1u);
    // Counted before the drag, to show afterwards that the turn did not go into the rotation
    // function.
    const std::size_t keys = peg->GetPegRotationAngle()->GetPointList().size();
    VS_Matrix turn = Rotation(45);
    command.ApplyTransform(context, turn, false, false, true, false, VS_Vector());
    // The value is already on the peg during the drag, before Finalize. The function's 30 degrees
    // stay apart: the static part becomes 45, not 75 or 15.
    EXPECT_NEAR(peg->GetPegStaticRotation(), 45.0, 1e-3);
    // Finalize receives the same matrix as the last move and must not add it again, or the angle
    // would become 90.
    command.Finalize(context, turn, false, false, true);
    EXPECT_FALSE(command.IsInInteractiveMode());
    EXPECT_NEAR(peg->GetPegStaticRotation(), 45.0, 1e-3);
    EXPECT_EQ(peg->GetPegRotationAngle()->GetPointList().size(), keys) << "no rotation key";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    Undo().Undo();
    EXPECT_NEAR(peg->GetPegStaticRotation(), 0.0, 1e-9);
}

TEST_F(TransformCommandTest, a_static_move_changes_the_offsets_and_holds_at_every_frame)
{
    DC_InteractiveStaticTransformCommand command;
    command.Initialize();
    VS_Matrix move = Translation(7, 3, 0);
    // The x part of the move lands in the EW offset and the y part in the NS offset: (7, 3) gives
    // 7 and 3.
    command.ApplyTransform(context, move, false, false, true, false, VS_Vector());
    EXPECT_NEAR(peg->GetOffsetEW(), 7.0, 1e-3);
    EXPECT_NEAR(peg->GetOffsetNS(), 3.0, 1e-3);
    command.Finalize(context, move, false, false, true);
    EXPECT_NEAR(peg->GetOffsetEW(), 7.0, 1e-3);
    Undo().Undo();
    EXPECT_NEAR(peg->GetOffsetEW(), 0.0, 1e-9);
}

TEST_F(TransformCommandTest, a_dynamic_move_beyond_the_last_key_widens_the_range_and_undoes_in_one_step)
{
    // Frames count from 0, so a duration of 10 covers frames 0 to 9. Frame 14 lies outside and
    // needs a duration of at least 15.
    Cells().SetCurrentFrame(14);
    const std::size_t pathKeys = peg->GetPegMotionPath()->GetPointList().size();
    DC_InteractiveDynamicTransformCommand command;
    command.Initialize();
    // Initialize alone captures nothing; the first ApplyTransform does. A press without a move
    // therefore has nothing to record.
    EXPECT_FALSE(command.IsCaptured());
    VS_Matrix move = Translation(10, 0, 0);
    command.ApplyTransform(context, move, false, false, true, false, VS_Vector());
    EXPECT_TRUE(command.IsCaptured());
    EXPECT_GE(peg->GetKeyframeDuration(), 15) << "the range reaches the current frame";
    // The matrix is measured from the press, not from the previous move. A repeated call rewrites
    // the key at frame 14 instead of adding a second one.
    command.ApplyTransform(context, move, false, false, true, false, VS_Vector());
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), pathKeys + 1) << "one key, whatever the moves";
    command.Finalize(context, move, false, false, true);
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), pathKeys + 1);
    const C3DPoint at = peg->GetPegMotionPathValueAt(14);
    EXPECT_NEAR(at.x, 30.0f, 1e-3) << "the held end 20 moved by 10";
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform"));
    Undo().Undo();
    // A single undo takes back both the widened range and the new key, since they were recorded as
    // one entry.
    EXPECT_EQ(peg->GetKeyframeDuration(), 10);
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), pathKeys);
}

TEST_F(TransformCommandTest, a_dynamic_press_and_release_without_a_move_records_nothing)
{
    DC_InteractiveDynamicTransformCommand command;
    command.Initialize();
    VS_Matrix none;
    // No ApplyTransform came before, so Finalize must leave the undo list empty rather than push a
    // step that changes nothing.
    command.Finalize(context, none, false, false, true);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(TransformCommandTest, a_camera_dragged_in_the_top_view_moves_from_its_captured_position)
{
    // The fixture's scene text declares no camera, so the default levels are added to get one.
    scene->AddDefaultLevelsForNewScene(640, 480, true, 10);
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    Cells().SetSelection(camera);
    const double x = camera->GetPositionEW();
    DC_InteractiveStaticTransformCommand command;
    command.Initialize();
    VS_Matrix move = Translation(5, 0, 0);
    command.ApplyTransform(context, move, false, false, true, false, VS_Vector());
    // Applying the same 5 twice must give x + 5. Adding to the live position would give x + 10.
    command.ApplyTransform(context, move, false, false, true, false, VS_Vector());
    EXPECT_NEAR(camera->GetPositionEW(), x + 5, 1e-3) << "relative to the captured position, not cumulative";
    command.Finalize(context, move, false, false, true);
    EXPECT_NEAR(camera->GetPositionEW(), x + 5, 1e-3);
    Undo().Undo();
    EXPECT_NEAR(camera->GetPositionEW(), x, 1e-3);
}

TEST_F(TransformCommandTest, a_dynamic_move_of_a_camera_on_a_peg_without_a_span_is_reached_from_its_rest)
{
    // A camera under a peg of no span, as a camera added to a scene gets it,
    // beside a drawing's peg of no span; the project is the program's.
    struct Current
    {
        explicit Current(CAnimationSetObj* set)
            : previous(std::exchange(CAnimationSetObj::s_pAS, set))
        {}
        // Runs as well when an ASSERT leaves the test early, so the static pointer does not keep
        // pointing at a project that is about to be destroyed.
        ~Current() { CAnimationSetObj::s_pAS = previous; }
        CAnimationSetObj* previous;
    } current(project.get());
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    // Puts child under a new peg with no span and returns that peg. Both levels are in the scene
    // before the parent change, and their indices are looked up from level ids at that moment.
    auto add = [&](AS_DopeSheetLevelObj* child, const char* parent) {
        scene->AddLevel(child);
        AS_DopeSheetLevelObj* rig = AS_PegLevelObj::BuildPeg(UT_String(parent), scene->GetNextLevelId(), 0);
        scene->AddLevel(rig);
        order.ChangeParent(order.GetIdxFromLevelId(child->GetLevelId()), order.GetIdxFromLevelId(rig->GetLevelId()));
        return dynamic_cast<AS_PegLevelBase*>(rig);
    };
    struct Case
    {
        const char* name;
        // What the user selects, as opposed to rig, the peg that gets the key. With the camera
        // selected, the key lands on its parent peg.
        AS_DopeSheetLevelObj* chosen;
        AS_PegLevelBase* rig;
        std::vector<int> keys;
        // The expected x at index 0, which users see as frame 1; index 11 is likewise called frame
        // 12 below.
        double atFrame1;
    };
    AS_DopeSheetLevelObj* lens = AS_CameraLevelObj::BuildCamera(UT_String("Lens"), scene->GetNextLevelId(), 10, 640, 480);
    AS_PegLevelBase* lensRig = add(lens, "Lens-P");
    AS_PegLevelBase* hop = add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene->GetNextLevelId()), "Hop");
    const Case cases[] = {
        // The frames before the key are reached from where the camera was.
        {"the camera", lens, lensRig, {0, 23}, 0.0},
        // A peg keeps its key where the drag made it, and nothing else.
        {"a drawing's peg", SceneTests::LevelNamed(*scene, "Hop"), hop, {23}, 100.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.chosen, nullptr);
        // The cases share one scene, so this also shows that the first case left the second peg
        // untouched.
        ASSERT_EQ(c.rig->GetKeyframeDuration(), 0);
        Cells().SetSelection(c.chosen);
        Cells().SetCurrentFrame(23);
        const std::size_t steps = Undo().GetUndoCount();
        DC_InteractiveDynamicTransformCommand command;
        command.Initialize();
        VS_Matrix move = Translation(100, 0, 0);
        command.ApplyTransform(context, move, false, false, true, false, VS_Vector());
        command.Finalize(context, move, false, false, true);
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1) << "one step";
        std::vector<int> keys;
        // Path points store frames relative to the peg's first keyframe. Adding it back gives
        // scene frames, which are what the expected lists hold.
        for (auto const& point : c.rig->GetPegMotionPath()->GetPointList())
            keys.push_back(int(point->GetFrame()) + c.rig->GetFirstKeyframe());
        EXPECT_EQ(keys, c.keys);
        EXPECT_NEAR(c.rig->GetPegMotionPathValueAt(23).x, 100.0f, 1e-3);
        // A lone key at 23 holds its value backwards, so the drawing's peg is at 100 here, while
        // the camera's extra key at 0 keeps it at 0.
        EXPECT_NEAR(c.rig->GetPegMotionPathValueAt(0).x, c.atFrame1, 1e-3);
        if (c.atFrame1 == 0.0) {
            // Halfway is 100 * 11 / 23, about 47.8. The margin of 10 leaves room for a curve that
            // is not linear, yet rules out a path that jumps from 0 to 100.
            EXPECT_NEAR(c.rig->GetPegMotionPathValueAt(11).x, 100.0 * 11.0 / 23.0, 10.0) << "on the way at frame 12";
        }
        Undo().Undo();
        EXPECT_EQ(c.rig->GetKeyframeDuration(), 0) << "undone in one step";
        EXPECT_NEAR(c.rig->GetPegMotionPathValueAt(23).x, 0.0f, 1e-3);
    }
}
