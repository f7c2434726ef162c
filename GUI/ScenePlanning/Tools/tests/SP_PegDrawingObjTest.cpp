/*
 * Tests the overlay drawn for a peg's motion path by counting the primitives that reach a
 * recording canvas. The fixture builds a scene with a peg and a child drawing, gives the peg a
 * path through Keys, and draws through Draw, which empties the canvas logs first so that Count
 * sees one draw alone. What is drawn also depends on the process-wide cell iterator, which
 * MakeCurrent sets and TearDown empties. The last test draws through a picking canvas instead and
 * looks up which object each pick colour stands for.
 */
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The peg Move with a path keyed at the given frames (x = 10 per frame),
// Walk under it, drawn in a top view of 320 x 240 into a recording canvas.
class PegOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 9=0\nvector Walk < Move: A A\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        level = SceneTests::LevelNamed(*scene, "Move");
        peg = dynamic_cast<AS_PegLevelBase*>(level);
        ASSERT_NE(peg, nullptr);
        Keys({0, 4, 9}, 10);
        // A scene may have no current camera, so the view falls back to the default one.
        view.SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera());
        ops.SetWindowCoord(UT_Rect(0, 0, 320, 240));
        view.SetupGraphicOps(ops, 0);
        // The canvas is declared after ops and so is destroyed before it. TearDown has to detach
        // it, or ops would be left with a pointer to a dead canvas.
        ops.RendPart()->SetVisualCanvas(&canvas);
    }
    void TearDown() override
    {
        ops.RendPart()->SetVisualCanvas(nullptr);
        // The iterator outlives the fixture, so it must let go of the scene before project is
        // destroyed.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }
    // Replaces the whole path and the duration but leaves the loop settings as they are. A key at
    // frame 4 lies at x = 40, so the points of {0, 4, 9} stand at 0, 40 and 90.
    void Keys(std::vector<double> const& frames, int duration)
    {
        peg->SetKeyframeDuration(duration);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        for (double frame : frames) {
            short number = 0;
            path->AddPoint(false, C3DPoint(float(frame * 10), 0, 0), frame, number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(path));
    }
    // Sets both the selection and the current position, because the position is held as a visible
    // index and has to be looked up from the level's id.
    void MakeCurrent(AS_DopeSheetLevelObj* current)
    {
        AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(current);
        cells.SetCurrentPos(0, cells.GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                 current->GetLevelId()));
    }
    void Draw(bool pivot, bool ghosts, bool ticks, bool points)
    {
        canvas.ClearLogs();
        SP_PegDrawingObj overlay(level);
        overlay.DrawCatmullCurve(ops, pivot, ghosts, ticks, 0, points, false);
    }
    // Counts the primitives of one kind; with vertices left at 0 their size does not matter.
    int Count(unsigned kind, std::size_t vertices = 0) const
    {
        return int(std::count_if(canvas.primitives.begin(), canvas.primitives.end(), [&](auto const& p) {
            return p.kind == kind && (vertices == 0 || p.vertices.size() == vertices);
        }));
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* level = nullptr;
    AS_PegLevelBase* peg = nullptr;
    VL_TopView view;
    CGraphicOps ops;
    RecordingCanvas canvas{320, 240};
};

} // namespace

TEST_F(PegOverlayTest, a_looping_peg_repeats_its_path_once_per_cycle)
{
    SP_PegDrawingObj overlay(level);
    EXPECT_EQ(overlay.Repetitions(), 1);
    EXPECT_EQ(overlay.CopyEnd(0), 9);
    peg->SetLoopFlag(true);
    peg->SetLoopType(Keyframe::eLoopCycles);
    peg->SetLoopValue(3);
    // Neighbouring cycles share their boundary frame: three cycles of 9 steps and one closing
    // frame give 3 * 9 + 1 = 28, not 30.
    ASSERT_EQ(peg->GetKeyframeRange(), 28);
    EXPECT_EQ(overlay.Repetitions(), 3);
    EXPECT_EQ(overlay.CopyEnd(2), 9);
    Draw(false, false, false, false);
    EXPECT_EQ(Count(VS_CanvasObjBuilder::kPolyline), 3) << "one path per cycle";

    // The loop flag and its value of 3 are still set here, so the single copy comes from the
    // duration alone.
    Keys({0}, 1);
    EXPECT_EQ(overlay.Repetitions(), 1) << "a duration of 1 draws one copy";
}

TEST_F(PegOverlayTest, frame_markers_skip_the_keyed_frames_when_the_points_are_shown)
{
    Draw(false, false, true, false);
    // With the points hidden, each of the frames 0 to 9 gets a marker, the keyed ones included.
    EXPECT_EQ(Count(VS_CanvasObjBuilder::kLineList, 2), 10);
    Draw(false, false, true, true);
    // The keys at 0, 4 and 9 give up their markers to the point boxes, which leaves 10 - 3 = 7.
    EXPECT_EQ(Count(VS_CanvasObjBuilder::kLineList, 2), 7);
    EXPECT_EQ(Count(VS_CanvasObjBuilder::kTriangleStrip, 4), 3) << "a box per key";
    EXPECT_EQ(Count(VS_CanvasObjBuilder::kTriangleStrip, 3), 2) << "the first and the last point's triangles";
}

TEST_F(PegOverlayTest, a_path_of_one_key_draws_a_square_with_the_left_triangle)
{
    Keys({0}, 1);
    Draw(false, false, false, true);
    // These two asserts also guarantee that the loop below replaces both starting extremes;
    // without a square or a triangle the comparison would mean nothing.
    ASSERT_EQ(Count(VS_CanvasObjBuilder::kTriangleStrip, 4), 1);
    ASSERT_EQ(Count(VS_CanvasObjBuilder::kTriangleStrip, 3), 1);
    float squareLeft = 1e9f;
    float triangleRight = -1e9f;
    for (auto const& p : canvas.primitives) {
        if (p.kind != VS_CanvasObjBuilder::kTriangleStrip)
            continue;
        for (VS_Vector const& v : p.vertices) {
            if (p.vertices.size() == 4)
                squareLeft = std::min(squareLeft, v.x);
            else if (p.vertices.size() == 3)
                triangleRight = std::max(triangleRight, v.x);
        }
    }
    EXPECT_LE(triangleRight, squareLeft + 1e-3f) << "the triangle sits on the left";
}

TEST_F(PegOverlayTest, the_ring_is_drawn_for_every_peg_the_ghosts_and_pivot_path_only_for_the_current_one)
{
    MakeCurrent(SceneTests::LevelNamed(*scene, "Walk"));
    ASSERT_NE(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPegLevelBasePtr(), peg);
    Draw(true, true, false, false);
    // The total is compared with the polyline count: one polyline but more than one primitive
    // shows that the ring is drawn as another kind.
    const int others = int(canvas.primitives.size());
    EXPECT_EQ(Count(VS_CanvasObjBuilder::kPolyline), 1) << "the path alone";
    EXPECT_GT(others, 1) << "and the current-frame ring";
    MakeCurrent(level);
    Draw(true, true, false, false);
    EXPECT_GE(Count(VS_CanvasObjBuilder::kPolyline), 3) << "path, pivot path and the ghost through Walk";
}

TEST_F(PegOverlayTest, in_picking_each_point_is_its_own_pickable_object)
{
    // The factory is a static instance, installed for this test alone and set back to null at its
    // end so that later tests don't inherit it.
    SP_PickableLevelObjFactoryImpl::InstallFactory();
    GR_PickingCanvas picking;
    ASSERT_TRUE(picking.BeginDrawForPicking(&canvas, ops));
    // Pick mode is on just for the draw; the lookups below read the table that the draw has
    // filled.
    ops.SetPickMode(1);
    SP_PegDrawingObj overlay(level);
    overlay.m_picking = true;
    overlay.DrawCatmullCurve(ops, false, false, false, 0, true, false);
    ops.SetPickMode(0);
    GR_PickingColorTransform& transform = picking.Transform();
    // Colour indices start at 1 and follow the drawing order: the path takes 1, the three points 2
    // to 4 and the ring 5. Drawing something pickable earlier would shift them all.
    EXPECT_NE(transform.At(GR_PickingColorTransform::ColorOfIndex(1)), nullptr) << "the path";
    for (unsigned i = 2; i <= 4; ++i)
        EXPECT_NE(dynamic_cast<SP_PickableSplinePointObj*>(transform.At(GR_PickingColorTransform::ColorOfIndex(i))),
                  nullptr)
            << "point " << i - 2;
    auto* ring = dynamic_cast<SP_PickableFramePointObj*>(transform.At(GR_PickingColorTransform::ColorOfIndex(5)));
    EXPECT_NE(ring, nullptr) << "the current-frame ring";
    picking.EndDraw();
    SP_PickableLevelObjFactoryInterface::_instance = nullptr;
}
