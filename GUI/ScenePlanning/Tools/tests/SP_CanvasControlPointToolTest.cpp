/*
 * Drives a canvas control-point tool through its manager on a small project and judges it by four
 * results: the path's points as text, the undo stack, the selection and a digest of the project.
 * The fixture lays keys at frames 0, 4 and 8, makes the tool current in a fake camera view and
 * turns path frames into pixels for the clicks. What a click lands on comes from the pick object
 * put in the view beforehand. The cell iterator, selection manager and app interface are global
 * state, so tear-down has to put them back for the next test.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasControlPointTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CDiscretized3DCurve.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <Qt>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ScenePlanningTests::FakeSceneView;

namespace {

// Gives a path a text that one comparison can check: frames in list order, K for a point locked in
// time and s for one that is not. An unlocked point at 5.3 among the fixture's keys gives "0K 4K
// 5.3s 8K". Positions are left out, so paths that differ only in shape read the same.
std::string PathPoints(C3DFunction const* path)
{
    std::ostringstream out;
    for (auto const& point : path->GetPointList()) {
        // The write position is not above zero until something is written, so the first point gets
        // no leading space.
        if (out.tellp() > 0)
            out << ' ';
        // Rounding to hundredths hides small arithmetic noise: 2.996 becomes 299.6, then 300, and
        // prints as 3.
        out << std::round(point->GetFrame() * 100.0) / 100.0 << (point->GetLockedInTime() ? "K" : "s");
    }
    return out.str();
}

// Peg Path with a three-keyframe motion path along x (frames 0, 4 and 8),
// the control-point tool current in a camera view.
class ControlPointToolTest : public ::testing::Test
{
protected:
    // The tool under test is the one the manager hands out, borrowed as a raw pointer, so the
    // project, path, manager and views are in place before it is fetched. The selection is made
    // last, with the tool already current.
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Path: rot 0=0\nvector Walk < Path: A A\n");
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        Peg()->SetFirstkeyframe(0);
        Peg()->SetKeyframeDuration(9);
        // The curve is filled while this function still owns it and then moved into the peg;
        // afterwards it can be reached only through the peg.
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), Peg()->GetPegVelocityBox());
        for (auto const& [frame, x] : {std::pair{0.0, -4000.0f}, {4.0, 0.0f}, {8.0, 4000.0f}}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        Peg()->SetPegMotionPath(std::move(path));
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        AS_CameraLevelObj* sceneCamera =
            scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        ASSERT_NE(sceneCamera, nullptr);
        camera.GetViewParameters()->SetCamera(sceneCamera);
        camera.UseGraphics(400, 300);
        manager->SetCameraView(&camera);
        manager->SetCurrentView(&camera);
        app.focusView = &camera;
        // The former app interface is kept so that tear-down can put it back; the fake one dies
        // with the fixture and must not stay installed.
        previousApp = CVNAppCommandInterface::_instance;
        CVNAppCommandInterface::_instance = &app;
        manager->SelectTool(SP_ScenePlanningToolManager::eControlPointTool);
        tool = dynamic_cast<SP_CanvasControlPointTool*>(manager->GetCurrentTool());
        ASSERT_NE(tool, nullptr);
        Cells().SetSelection(Level());
        // The position needs a visible index, so it is looked up from the level's id in the
        // composition order and does not rest on where the level happens to sit.
        Cells().SetCurrentPos(
            0, Cells().GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level()->GetLevelId()));
    }
    // The manager goes first, while the project, settings and camera it was given by pointer still
    // exist. The global iterator outlives the fixture, so it is reset here to keep it from holding
    // on to a level of a destroyed project.
    void TearDown() override
    {
        CVNAppCommandInterface::_instance = previousApp;
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level() { return SceneTests::LevelNamed(*scene, "Path"); }
    AS_PegLevelBase* Peg() { return dynamic_cast<AS_PegLevelBase*>(Level()); }
    // Asks the peg afresh on each call, so a test that replaces the motion path gets the new curve
    // and not a dangling pointer.
    C3DFunction* Path() { return Peg()->GetPegMotionPath(); }
    SP_ToolContext& Context() { return manager->GetToolContext(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    // The device point of the path at a (fractional) frame.
    UT_Point OnPath(double frame)
    {
        // Evaluates the path, projects the point with the camera's matrices and rounds to whole
        // pixels. The rounding shifts the clicked frame slightly, which is why exact frames are
        // compared with a tolerance.
        const C3DPoint p = Path()->ValueAt(frame);
        VS_Vector d;
        camera.GetGrOps()->WorldToDevice(VS_Vector(p.x, p.y, p.z), d);
        return UT_Point(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    // A click on the path with the peg picked under it.
    void ClickPath(double frame, PL_Keyboard::Flags flags)
    {
        // The pick object must be in the view before the press. Each click gets a new one, because
        // ownership passes to the view.
        camera.SetPicked(std::make_unique<SP_PickablePegLevelObj>(Level(), false));
        const UT_Point at = OnPath(frame);
        tool->OnLButtonDown(Context(), flags, at, 1.0f);
        tool->OnLButtonUp(Context(), flags, at);
    }
    static PL_Keyboard::Flags Alt() { return PL_Keyboard::Flags(int(Qt::AltModifier)); }
    static PL_Keyboard::Flags Shift() { return PL_Keyboard::Flags(int(Qt::ShiftModifier)); }

    // Members are destroyed in reverse order of declaration, so the project outlives the settings
    // and manager built on it, and the log outlives the camera that writes to it.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
    std::vector<std::string> log;
    FakeSceneView camera{"camera", 1, log};
    SP_CanvasControlPointTool* tool = nullptr;
    ToolTests::FakeApp app;
    CVNAppCommandInterface* previousApp = nullptr;
};

} // namespace

TEST_F(ControlPointToolTest, an_alt_click_keys_the_nearest_whole_frame_as_one_add_point_step)
{
    struct Case
    {
        double frame;
        const char* points;
    };
    // The nearest whole frame wins on either side: 2.6 goes up to 3, 2.3 goes down to 2, and the
    // halfway case 5.5 goes up to 6.
    for (Case c : {Case{2.6, "0K 3K 4K 8K"}, Case{2.3, "0K 2K 4K 8K"}, Case{5.5, "0K 4K 6K 8K"}}) {
        SCOPED_TRACE(c.frame);
        // The previous round left a spline point selected; selecting the whole level gives each
        // case the same start, and the digest is taken after it.
        Cells().SetSelection(Level());
        const std::string before = SceneTests::Digest(*project);
        const std::size_t steps = Undo().GetUndoCount();
        ClickPath(c.frame, Alt());
        EXPECT_EQ(PathPoints(Path()), c.points);
        ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Add Point"));
        // The comparison adds 0 or 1: a key at 2 or 3 lands between 0 and 4 and has index 1, while
        // the key at 6 follows the one at 4 and has index 2.
        EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1 + (c.frame > 4)) << "the new point is selected";
        const std::string after = SceneTests::Digest(*project);
        Undo().Undo();
        EXPECT_EQ(SceneTests::Digest(*project), before);
        Undo().Redo();
        EXPECT_EQ(SceneTests::Digest(*project), after);
        // The redo put the key back, so it is undone once more; the next case again starts from
        // keys 0, 4 and 8.
        Undo().Undo();
    }
    Cells().SetSelection(Level());
    const std::size_t steps = Undo().GetUndoCount();
    // 4.2 rounds to frame 4, which already holds a key, so not even an empty undo step may appear.
    ClickPath(4.2, Alt());
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "a key already at the nearest frame: nothing added";
}

TEST_F(ControlPointToolTest, a_shift_click_adds_a_point_not_locked_in_time_at_the_exact_frame)
{
    ClickPath(5.3, Shift());
    ASSERT_EQ(Path()->GetPointList().size(), 4u);
    // The list is ordered by frame, so the point near 5.3 sits at index 2, between the keys at 4
    // and 8.
    C3DFunctionPoint const& added = *Path()->GetPointList()[2];
    EXPECT_FALSE(added.GetLockedInTime());
    EXPECT_NEAR(added.GetFrame(), 5.3, 0.05);
    EXPECT_NE(added.GetFrame(), 5.0) << "not rounded to a whole frame";
    const std::size_t steps = Undo().GetUndoCount();
    // Drops the selection of the added point, so that the plain click starts from the peg alone.
    Cells().SetSelection(Level());
    ClickPath(6.0, PL_Keyboard::Flags(false));
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "a plain click adds nothing";
}

TEST_F(ControlPointToolTest, delete_removes_an_inner_point_and_selects_the_next_but_never_an_end)
{
    ClickPath(2.0, Alt());
    ASSERT_EQ(PathPoints(Path()), "0K 2K 4K 8K");
    // With four points, 0 and 3 are the two ends. The tool still returns true for them: it
    // consumes the key even though it refuses the deletion.
    for (int end : {0, 3}) {
        Cells().SelectSplinePoint(Level(), end);
        const std::size_t steps = Undo().GetUndoCount();
        EXPECT_TRUE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Delete), false));
        EXPECT_EQ(Undo().GetUndoCount(), steps) << "the end point " << end << " stays";
        EXPECT_EQ(PathPoints(Path()), "0K 2K 4K 8K");
    }
    Cells().SelectSplinePoint(Level(), 1);
    const std::string before = SceneTests::Digest(*project);
    EXPECT_TRUE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Delete), false));
    EXPECT_EQ(PathPoints(Path()), "0K 4K 8K");
    // The index stays 1 but now means another point: once frame 2 is gone, the key at frame 4 has
    // moved down into its place.
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1) << "the point that followed";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Remove Point"));
    Undo().Undo();
    EXPECT_EQ(SceneTests::Digest(*project), before);
    Cells().SetSelection(Level());
    EXPECT_FALSE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Delete), false))
        << "without a selected point the key is not the tool's";
}

TEST_F(ControlPointToolTest, a_frame_marker_selects_the_peg_but_the_current_frame_ring_its_key)
{
    // Frame 3 has no key, and a numbered marker leads to the peg as a whole, not to a spline
    // point.
    tool->SetSelectedFramePoint(Level(), 3);
    EXPECT_EQ(Cells().GetSelectionType(), int(AS_CellIterator::eSelPeg));
    Cells().SetCurrentFrame(4);
    tool->SetSelectedFramePoint(Level(), AS_CellIterator::CURRENT_FRAME);
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1) << "the key at the current frame";
    // Frame 5 has no key to select, so the special current-frame value itself stays as the
    // selected frame point.
    Cells().SetCurrentFrame(5);
    tool->SetSelectedFramePoint(Level(), AS_CellIterator::CURRENT_FRAME);
    EXPECT_EQ(Cells().GetSelectedFramePoint(), AS_CellIterator::CURRENT_FRAME);
    EXPECT_TRUE(tool->GetDrawMotionPoints());
}

TEST_F(ControlPointToolTest, an_override_gives_back_the_path_selection_it_found)
{
    // The override leaves nothing current: the position off every level.
    auto loseThePeg = [] {
        // Both steps are needed: an emptied selection alone could leave a peg current through the
        // position, so the position is also moved to index 99, where there is no level.
        Cells().SetEmptySelection();
        Cells().SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 99));
    };
    Cells().SelectSplinePoint(Level(), 1);
    tool->OnEnterOverride();
    loseThePeg();
    ASSERT_EQ(Cells().GetCurrentPegLevelBasePtr(), nullptr);
    tool->OnExitOverride();
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1) << "the point selected again";

    // The second round enters with point 1 selected and then switches to the whole peg. The first
    // exit finds a peg current and leaves the selection alone, yet keeps what it remembered, so
    // the later exit without a peg can still bring point 1 back.
    tool->OnEnterOverride();
    Cells().SetSelection(Level());
    tool->OnExitOverride();
    EXPECT_EQ(Cells().GetSelectionType(), int(AS_CellIterator::eSelPeg)) << "a peg still current: unchanged";
    loseThePeg();
    tool->OnExitOverride();
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1) << "the flag stayed set until the peg was gone";
}

TEST_F(ControlPointToolTest, hits_behind_the_camera_are_ignored_and_the_nearest_to_the_viewer_wins)
{
    ClickPath(6.0, PL_Keyboard::Flags(false)); // the press takes the view and the matrices
    VS_Vector eye, direction;
    tool->CameraParameters(eye, direction);
    ASSERT_EQ(direction.z, -1.0f) << "a camera view looks down its z axis";
    std::vector<SP_CanvasControlPointTool::stSelection_t> hits(3);
    // The view looks toward negative z, so a point with a larger z than the eye lies behind it. Of
    // the other two, z = 0 is 500 units nearer to the eye than z = -500, although it comes last in
    // the list.
    hits[0].position = C3DPoint(0, 0, eye.z + 100.0f); // behind the camera
    hits[0].frame = 1.0;
    hits[1].position = C3DPoint(0, 0, -500.0f);
    hits[1].frame = 2.0;
    hits[2].position = C3DPoint(0, 0, 0.0f);
    hits[2].frame = 3.0;
    SP_CanvasControlPointTool::stSelection_t chosen;
    ASSERT_TRUE(tool->ChoosePoint(hits, chosen));
    EXPECT_EQ(chosen.frame, 3.0) << "the nearest hit in front";
    // With no hit in front, the choice must fail and not fall back on the least bad one.
    std::vector<SP_CanvasControlPointTool::stSelection_t> behind(1, hits[0]);
    EXPECT_FALSE(tool->ChoosePoint(behind, chosen));
}

TEST_F(ControlPointToolTest, edit_delete_offers_and_removes_only_an_inner_point)
{
    struct Case
    {
        int point;
        const char* text;
        bool enabled;
    };
    // The fixture's path has three points, so 0 and 2 are ends. For those the command keeps its
    // general text and is disabled; the text names a point only when one can be removed.
    for (Case c : {Case{0, "&Delete", false}, Case{1, "&Delete Point", true}, Case{2, "&Delete", false}}) {
        SCOPED_TRACE(c.point);
        Cells().SelectSplinePoint(Level(), c.point);
        GUT_CmdUI ui;
        manager->OnUpdateClear(&ui);
        EXPECT_EQ(ui.GetText(), UT_String(c.text));
        EXPECT_EQ(ui.IsEnabled(), c.enabled);
    }
    Cells().SelectSplinePoint(Level(), 1);
    manager->OnClear();
    EXPECT_EQ(PathPoints(Path()), "0K 8K");
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Remove Point"));
    Undo().Undo();
    EXPECT_EQ(PathPoints(Path()), "0K 4K 8K");
    Cells().SetEmptySelection();
    GUT_CmdUI ui;
    manager->OnUpdateClear(&ui);
    EXPECT_FALSE(ui.IsEnabled()) << "nothing selected";
}

TEST_F(ControlPointToolTest, a_hit_lies_within_four_pixels_of_the_segment_not_only_within_its_box)
{
    // A sloped path is needed here: the box around a horizontal segment has no room for a click
    // that is inside it yet far from the line.
    auto diagonal = std::make_unique<CCatmullCurve>(C3DPoint(), Peg()->GetPegVelocityBox());
    for (auto const& [frame, x] : {std::pair{0.0, -3000.0f}, {8.0, 3000.0f}}) {
        short number = 0;
        diagonal->AddPoint(false, C3DPoint(x, 0.75f * x, 0), frame, number, true, false, 0.0);
    }
    Peg()->SetPegMotionPath(std::move(diagonal));
    ClickPath(4.0, PL_Keyboard::Flags(false)); // the press takes the view and the matrices
    // The longest projected segment of the path; its middle, and the way
    // across it.
    Path()->DiscretizeCurve(false);
    const CDiscretized3DCurve& curve = Path()->GetDiscretizedCurve();
    double longest = 0.0, mx = 0.0, my = 0.0, nx = 0.0, ny = 0.0;
    // Neighbouring points are projected to pixels and compared as segments. The bound i + 1 keeps
    // the second point in range and skips the loop for a curve of fewer than two points.
    for (int i = 0; i + 1 < curve.GetCurvePointCount(); ++i) {
        C3DCurvePoint a, b;
        curve.GetCurvePoint(i, a);
        curve.GetCurvePoint(i + 1, b);
        VS_Vector da, db;
        camera.GetGrOps()->WorldToDevice(VS_Vector(a.position.x, a.position.y, a.position.z), da);
        camera.GetGrOps()->WorldToDevice(VS_Vector(b.position.x, b.position.y, b.position.z), db);
        const double length = std::hypot(db.x - da.x, db.y - da.y);
        // As the longest length starts at zero, a segment of zero length never gets in, and the
        // divisions below cannot divide by zero.
        if (length > longest) {
            longest = length;
            mx = (da.x + db.x) / 2.0;
            my = (da.y + db.y) / 2.0;
            // The unit normal is the direction turned by a right angle. For a segment from
            // (100,100) to (130,140) the length is 50, the middle (115,120) and the normal (-0.8,
            // 0.6); ten pixels off is then (107,126), still inside the box.
            nx = -(db.y - da.y) / length;
            ny = (db.x - da.x) / length;
        }
    }
    ASSERT_GT(longest, 40.0) << "a segment whose box is wide enough to hold a click off it";
    struct Case
    {
        const char* name;
        double off;
        bool hit;
    };
    // Two pixels lies within the tolerance of four and ten lies outside it, so a test against the
    // box alone would fail the last case.
    for (Case c : {Case{"on the segment", 0.0, true}, Case{"two pixels off", 2.0, true},
                   Case{"ten pixels off, inside the segment's box", 10.0, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<SP_CanvasControlPointTool::stSelection_t> hits;
        tool->FindPoints(Context(), UT_Point(int(std::lround(mx + c.off * nx)), int(std::lround(my + c.off * ny))),
                         hits);
        EXPECT_EQ(!hits.empty(), c.hit);
    }
    Cells().SetSelection(Level());
    const std::size_t steps = Undo().GetUndoCount();
    camera.SetPicked(std::make_unique<SP_PickablePegLevelObj>(Level(), false));
    const UT_Point off(int(std::lround(mx + 10.0 * nx)), int(std::lround(my + 10.0 * ny)));
    tool->OnLButtonDown(Context(), Alt(), off, 1.0f);
    tool->OnLButtonUp(Context(), Alt(), off);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "an Alt-click off the path adds no key";
}

TEST_F(ControlPointToolTest, undoing_an_added_point_gives_back_the_path_s_timing_frame_by_frame)
{
    // Samples x at 17 half-frame steps from 0 to 8 and then at the nine frame marks. The step 0.5
    // is exact in binary, so the loop does reach 8.0. Comparing keys alone would miss a path whose
    // keys are right but whose timing between them has changed.
    const auto timing = [this] {
        std::ostringstream out;
        for (double f = 0.0; f <= 8.0; f += 0.5) {
            const C3DPoint p = Peg()->GetPegMotionPathValueAt(f);
            out << std::round(p.x * 100.0) / 100.0 << ' ';
        }
        // The frame marks the view draws along the path.
        for (int f = 0; f <= 8; ++f) {
            C3DPoint point, before, after;
            Peg()->GetPegMotionPathBracketedFramePoint(f, point, before, after);
            out << '|' << std::round(point.x * 100.0) / 100.0;
        }
        return out.str();
    };
    const std::string before = timing();
    ClickPath(2.6, Alt());
    ASSERT_EQ(PathPoints(Path()), "0K 3K 4K 8K");
    const std::string added = timing();
    Cells().SelectSplinePoint(Level(), 1);
    ASSERT_TRUE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Delete), false));
    // Undo runs backwards through the two steps: the first brings back the key at 3, the second
    // takes away its addition.
    Undo().Undo();
    EXPECT_EQ(timing(), added) << "the deletion undone";
    Undo().Undo();
    EXPECT_EQ(timing(), before) << "the addition undone";
}

TEST_F(ControlPointToolTest, delete_waits_while_the_point_is_dragged)
{
    Cells().SelectSplinePoint(Level(), 1);
    camera.SetPicked(std::make_unique<SP_PickableSplinePointObj>(Level(), 1));
    const UT_Point at = OnPath(4.0);
    const PL_Keyboard::Flags none(0);
    tool->OnLButtonDown(Context(), none, at, 1.0f);
    // Thirty pixels down changes the point's position but not its frame, so the path text stays
    // the same through the drag.
    const UT_Point moved[] = {UT_Point(at.x, at.y + 30)};
    const float pressure[] = {1.0f};
    tool->OnMouseMove(Context(), none, moved, pressure, 1);
    ASSERT_TRUE(tool->InInteractiveMode());
    manager->HoldUndoWhileLive();
    const std::size_t steps = Undo().GetUndoCount();
    // The key is consumed but has no effect, and the menu command is held back as well; removing
    // the point now would pull it from under the drag.
    EXPECT_TRUE(tool->OnKeyDown(Context(), PL_Keyboard::Key(Qt::Key_Delete), false));
    manager->OnClear();
    GUT_CmdUI ui;
    manager->OnUpdateClear(&ui);
    EXPECT_FALSE(ui.IsEnabled()) << "Edit > Delete waits for the release";
    EXPECT_EQ(PathPoints(Path()), "0K 4K 8K");
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    tool->OnLButtonUp(Context(), none, moved[0]);
    manager->HoldUndoWhileLive();
    EXPECT_EQ(PathPoints(Path()), "0K 4K 8K");
    // The last undo step must not be a removal, which shows that the earlier requests were dropped
    // and not queued until the release.
    EXPECT_NE(Undo().GetUndoLabel(), UT_String("Remove Point"));
    manager->OnClear();
    EXPECT_EQ(PathPoints(Path()), "0K 8K") << "after the release Delete removes the point";
}
