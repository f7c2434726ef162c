/*
 * Drives the function editor with mouse, key and wheel events and with direct calls to its slots,
 * then checks the model, the undo stack and the view. A test opens an editor on a level's
 * function, picks a key or a frame, acts, and compares the function's keys, written as frame=value
 * pairs. Many start from the peg Spin, whose rotation is 0=0 10=30 20=0. The undo count is taken
 * before an action, so that one edit can be told from none and from several. Pixel positions are
 * worked out from the view's own mapping, so they must be taken again once a key has moved or the
 * window has changed.
 */
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/tests/FunctionEditorTestSupport.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionAdapter.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "GUI/PropertyPanels/FunctionEditor/CReshapeDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CValuesDlg.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace fe_tests;

namespace {

// Adds one editor to the scene of the base class. Tests reach it through Open, which may be called
// again within a test and then replaces the editor.
class EditorFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        access.StoreUserPref(UT_String("Scene"), UT_String("ShouldSnapLastFrame"), 1);
    }
    void TearDown() override
    {
        // The editor was given a plain pointer to the project, so it goes before the base class
        // takes the scene down.
        editor.reset();
        SceneFixture::TearDown();
    }

    // A shown editor on the level's function of the kind.
    CFunctionEditor2& Open(AS_DopeSheetLevelObj* level, enSPFunctionType kind)
    {
        editor = std::make_unique<CFunctionEditor2>(project.get(), nullptr, nullptr);
        editor->resize(640, 400);
        editor->show();
        // The tests turn keys into pixels and back, which needs the size the shown widget really
        // has.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->AddObservers();
        // The level comes first, as the kind chosen on the next line applies to the current level.
        // With eSPFctNone the editor opens without a curve.
        editor->InitForLevel(level);
        editor->OnCurveChanged(kind);
        return *editor;
    }
    CViewArea& View() { return *editor->GetViewArea(); }
    // The pixel of a key counted from 0. A function counts frames from its level's start and
    // stores values in its own unit, so the start frame is added and FtoD converts to the
    // displayed unit. The result is cut to whole pixels and can lie a fraction beside the key.
    QPoint KeyPixel(int index)
    {
        auto const& key = editor->GetAdapter()->GetPointList()[std::size_t(index)];
        const QPointF p = View().WorldToPixel(View().GetStartFrame() + key->GetFrame(), View().FtoD(key->GetValue()));
        return QPoint(int(p.x()), int(p.y()));
    }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }

    std::unique_ptr<CFunctionEditor2> editor;
};

struct KindCase
{
    enSPFunctionType kind;
    const char* title;
    const char* verticalLabel;
    bool oneDimensional;
    // The notice kind as a plain number, compared after a cast of the enum.
    int notification;
    // In displayed units: 360 for a rotation in degrees, 100 for a velocity in percent.
    double viewHeight;
};

} // namespace

// One editor walks through all the kinds, so a title, unit or window left over from the kind
// before would show up: rotation must open 360 high right after the scales' 5, and velocity 100
// high right after the 360 of skewing.
TEST_F(EditorFixture, each_kind_of_a_peg_sets_its_title_units_height_and_notification)
{
    const KindCase cases[] = {
        {eSPFctVScale, "Function Editor - Vertical Scale (Spin)", " S", false, 30, 5},
        {eSPFctHScale, "Function Editor - Horizontal Scale (Spin)", " S", false, 30, 5},
        {eSPFctRotation, "Function Editor - Rotation (Spin)", "Degrees", false, 30, 360},
        {eSPFctSkewing, "Function Editor - Skewing (Spin)", "Degrees", false, 30, 360},
        {eSPFctVelocity, "Function Editor - Velocity (Spin)", "%", false, 34, 100},
        {eSPFctMotionPath, "1D Editor - Motion Path (Spin)", "Fields", true, 30, 6},
        {eSPFctPivotPath, "1D Editor - Pivot Point (Spin)", "Fields", true, 30, 6},
    };
    // Opened without a kind, so that the first case is a change of kind like the others.
    Open(Level("Spin"), eSPFctNone);
    for (const KindCase& c : cases) {
        editor->OnCurveChanged(c.kind);
        EXPECT_EQ(editor->GetCurveKind(), c.kind) << c.title;
        EXPECT_EQ(editor->GetTitle().ToQString(), QString(c.title));
        EXPECT_EQ(editor->GetTarget().verticalLabel.ToQString(), QString(c.verticalLabel)) << c.title;
        EXPECT_EQ(editor->GetTarget().horizontalLabel.ToQString(), QString("Frames")) << c.title;
        EXPECT_EQ(editor->Is1DMode(), c.oneDimensional) << c.title;
        EXPECT_EQ(int(editor->GetTarget().notification.kind), c.notification) << c.title;
        EXPECT_EQ(View().GetAdapter(), editor->GetAdapter()) << c.title;
        double x0, y0, w, h;
        View().GetWindowPosition(x0, y0, w, h);
        EXPECT_DOUBLE_EQ(h, c.viewHeight) << c.title;
    }
}

TEST_F(EditorFixture, a_path_chosen_after_another_kind_is_shown_whole_also_below_zero)
{
    // Down through zero and well above the path's first window of 6 fields.
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), Peg("Spin")->GetPegVelocityBox());
    // The middle key lies far below zero and the last one far above it, so a window that starts at
    // zero or keeps a fixed height cannot hold both.
    for (auto const& [frame, y] : {std::pair{0.0, 500.0f}, {8.0, -3000.0f}, {16.0, 9000.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(0, y, 0), frame, number, true, false, 0.0);
    }
    Peg("Spin")->SetPegMotionPath(std::move(path));
    Open(Level("Spin"), eSPFctRotation);
    // The switch from rotation is what is tested: the window must be fitted to the path's keys and
    // not be kept from the angle curve.
    editor->OnCurveChanged(eSPFctMotionPath);
    double x0, y0, w, h;
    View().GetWindowPosition(x0, y0, w, h);
    double low = 0, high = 0;
    bool first = true;
    for (auto const& key : editor->GetAdapter()->GetPointList()) {
        // The window is measured in displayed units, so the stored values are converted before
        // they are compared with it.
        const double v = View().FtoD(key->GetValue());
        low = first ? v : std::min(low, v);
        high = first ? v : std::max(high, v);
        first = false;
    }
    // Both assertions guard the test itself: without any key, or without one below zero, the
    // comparisons after them would prove nothing.
    ASSERT_FALSE(first);
    ASSERT_LT(low, 0.0);
    EXPECT_LE(y0, low);
    EXPECT_GE(y0 + h, high);
}

TEST_F(EditorFixture, choosing_the_kind_shown_again_changes_nothing)
{
    Open(Level("Spin"), eSPFctRotation);
    CFunctionAdapterBase* adapter = editor->GetAdapter();
    // A window that no kind sets by itself. Setting rotation up again would bring the height back
    // to 360, so the 60 found at the end shows that the second choice did nothing.
    View().SetWindowPosition(3, 4, 50, 60);
    editor->OnCurveChanged(eSPFctRotation);
    EXPECT_EQ(editor->GetAdapter(), adapter);
    double x0, y0, w, h;
    View().GetWindowPosition(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(h, 60);
}

// Goes through three changes of level: to another peg, where the kind is kept, to a peg that does
// not offer the kind, where a related one is taken, and to no level, where the kind, title and
// adapter are all emptied.
TEST_F(EditorFixture, the_kind_follows_the_current_level_as_far_as_it_fits)
{
    Open(Level("Spin"), eSPFctRotation);
    editor->InitForLevel(Level("Even"));
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation) << "peg to peg keeps rotation";
    EXPECT_EQ(editor->GetTitle().ToQString(), QString("Function Editor - Rotation (Even)"));

    // A proportional level never shows the vertical scale.
    editor->OnCurveChanged(eSPFctVScale);
    // Set while the editor stands on Even with the vertical scale chosen. On the move to Spin that
    // kind no longer fits, and the horizontal scale takes its place.
    Peg("Spin")->SetProportionalScaling(true);
    editor->InitForLevel(Level("Spin"));
    EXPECT_EQ(editor->GetCurveKind(), eSPFctHScale);

    // Without a level the editor is empty.
    editor->InitForLevel(nullptr);
    EXPECT_EQ(editor->GetCurveKind(), eSPFctNone);
    EXPECT_EQ(editor->GetTitle().ToQString(), QString("Function Editor"));
    EXPECT_EQ(View().GetAdapter(), nullptr);
}

// Projections 0, 1 and 2 must give the unit codes 4, 3 and 5 in turn.
TEST_F(EditorFixture, the_paths_show_one_axis_in_the_fields_of_its_projection)
{
    Open(Level("Spin"), eSPFctMotionPath);
    const int codes[] = {4, 3, 5};
    for (int projection = 0; projection < 3; ++projection) {
        editor->OnProjectionChanged(projection);
        EXPECT_EQ(editor->GetDisplayedUnit(), codes[projection]) << projection;
    }
    // The loop ends on projection 2, so the adapter must now read the Z axis of the path.
    auto* path = dynamic_cast<C3DFunctionAdapter*>(editor->GetAdapter());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetAxis(), C3DFunctionAdapter::eZ);
    // Entered with projection 2 still chosen. The pivot path does not take it, so the editor has
    // to fall back to 0 and not keep an axis it cannot show.
    editor->OnCurveChanged(eSPFctPivotPath);
    EXPECT_EQ(editor->GetProjection(), 0) << "the pivot path has no front-back view";
}

TEST_F(EditorFixture, radians_show_a_rotation_in_a_view_two_pi_high_and_store_degrees)
{
    // Set before the editor is opened, so that the view and the conversions are set up in radians
    // from the start.
    PR_Preferences::GetInstance()->angleUnit = 1;
    Open(Level("Spin"), eSPFctRotation);
    double x0, y0, w, h;
    View().GetWindowPosition(x0, y0, w, h);
    EXPECT_DOUBLE_EQ(h, 6.283185307179586);
    EXPECT_EQ(editor->GetTarget().verticalLabel.ToQString(), QString("Radians"));
    // The two conversions must undo each other, 180 degrees to pi and back. The view is checked as
    // well, with 30 degrees to pi / 6, because the curve is drawn through its own FtoD.
    EXPECT_NEAR(editor->FtoD(180.0), M_PI, 1e-9);
    EXPECT_NEAR(editor->DtoF(M_PI), 180.0, 1e-9);
    EXPECT_NEAR(View().FtoD(30.0), M_PI / 6.0, 1e-9);
}

// Covers a full round: the stored 0 is read when the editor is made, switched on, and written back
// as 1 when it is destroyed. The final load has 0 as its default, so a 1 can only come from the
// stored preference.
TEST_F(EditorFixture, sync_frame_is_read_at_construction_and_kept_at_destruction)
{
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Scene"), UT_String("SyncFrame"), 0);
    Open(Level("Spin"), eSPFctRotation);
    EXPECT_FALSE(editor->GetSyncFrame());
    editor->SetSyncFrame(true);
    // Destroyed here and not left to TearDown, because the preference is read right afterwards.
    editor.reset();
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Scene"), UT_String("SyncFrame"), 0), 1);
}

TEST_F(EditorFixture, dragging_a_rotation_key_is_one_rotate_peg_step_that_undo_takes_back)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    const std::size_t steps = Undo().GetUndoCount();
    const QPoint key = KeyPixel(1);
    // The key follows the pointer: it ends where the mapping puts the pointer.
    const double target = View().PixelToWorld(key.x(), key.y() - 60).y();
    Drag(&View(), key, key + QPoint(0, -60), Qt::NoModifier, 12);

    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Peg"));
    const double raised = peg->GetPegRotationAngle()->GetPointList()[1]->GetValue();
    EXPECT_NEAR(raised, target, 0.01);
    // The view shows 360 degrees in at most the editor's 400 pixels, so 60 pixels are 54 degrees
    // or more and the key rises from 30 to beyond 80.
    EXPECT_GT(raised, 80.0);
    // The first key must not move along with the dragged one.
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()).substr(0, 4), "0=0 ");
    // The backup is the editor's copy of the function from before an edit. If it were not renewed
    // after the commit, the next edit would start from the old keys.
    EXPECT_EQ(Keys(editor->GetBackupFunction()), Keys(peg->GetPegRotationAngle())) << "a new copy for the next edit";

    Undo().Undo();
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 20=0");
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation);
    EXPECT_EQ(editor->GetAdapter()->GetPointList().size(), 3u) << "the editor follows the undo";
    Undo().Redo();
    EXPECT_NEAR(peg->GetPegRotationAngle()->GetPointList()[1]->GetValue(), raised, 1e-6);
}

// The peg's last two keys hold the same value. Moving the key at 10 must carry the one at 20
// along, while moving the key at 20 by itself must leave the one at 10 alone.
TEST_F(EditorFixture, an_inner_key_snaps_the_last_frame_and_the_last_key_does_not)
{
    SceneTests::AddToProject(*project, "peg Hold: rot 0=0 10=20 20=20\n");
    AS_PegLevelBase* peg = Peg("Hold");
    // A precondition: if the peg did not snap its last frame, the first half of the test would
    // have nothing to check.
    ASSERT_TRUE(peg->ShouldSnapLastFrame(eSPFunctionRotation));
    Open(Level("Hold"), eSPFctRotation);
    View().SetWindowPosition(0, 0, 30, 60);
    QPoint key = KeyPixel(1);
    Drag(&View(), key, key + QPoint(0, -40), Qt::NoModifier, 10);
    CFunctionBase* rotation = peg->GetPegRotationAngle();
    EXPECT_NEAR(rotation->GetPointList()[2]->GetValue(), rotation->GetPointList()[1]->GetValue(), 1e-6)
        << "the last key follows the one before it";

    // Worked out again, since the first drag has moved this key too.
    key = KeyPixel(2);
    const double before = rotation->GetPointList()[1]->GetValue();
    Drag(&View(), key, key + QPoint(0, 40), Qt::NoModifier, 10);
    // Fetched again after the drag and not kept from before it.
    rotation = peg->GetPegRotationAngle();
    EXPECT_NEAR(rotation->GetPointList()[1]->GetValue(), before, 1e-6);
    EXPECT_LT(rotation->GetPointList()[2]->GetValue(), before - 5) << "40 pixels are about 7 degrees here";
}

TEST_F(EditorFixture, dragging_to_a_huge_value_stores_the_adapter_s_limit)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    // With a window two million high, the top edge stands for a value far above the limit, so the
    // drag to y = 0 asks for more than the function may hold.
    View().SetWindowPosition(0, 0, 30, 2000000);
    const QPoint key = KeyPixel(1);
    Drag(&View(), key, QPoint(key.x(), 0), Qt::NoModifier, 40);
    EXPECT_LE(peg->GetPegRotationAngle()->GetPointList()[1]->GetValue(), 700000.0);
}

TEST_F(EditorFixture, option_dragging_a_key_duplicates_it_and_command_dragging_retimes_it)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    View().SetWindowPosition(0, 0, 30, 60);
    // Pixels per frame, measured from the view, so the distances below are whole frames whatever
    // the widget's width.
    const double perFrame = View().WorldToPixel(1, 0).x() - View().WorldToPixel(0, 0).x();
    QPoint key = KeyPixel(1);
    // Four frames to the right with Alt held: the key at 10 stays and a copy with the same value
    // lands at 14.
    Drag(&View(), key, key + QPoint(int(std::lround(4 * perFrame)), 0), Qt::AltModifier, 8);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 14=30 20=0");
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Peg"));

    Undo().Undo();
    key = KeyPixel(1);
    // Three frames to the right with Control held, which Qt reports for the Command key on macOS:
    // the key itself moves from 10 to 13, keeps its value, and no copy stays behind.
    Drag(&View(), key, key + QPoint(int(std::lround(3 * perFrame)), 0), Qt::ControlModifier, 8);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 13=30 20=0");

    // Back to where it started: the function as it was.
    Undo().Undo();
    key = KeyPixel(1);
    // Sent one by one, because the pointer has to travel 40 pixels out and return to its start
    // before the button is released. The key must return with it and leave no trace of the way.
    Mouse(&View(), QEvent::MouseButtonPress, key, Qt::LeftButton, Qt::ControlModifier);
    for (int dx : {4, 20, 40, 20, 0})
        Mouse(&View(), QEvent::MouseMove, key + QPoint(dx, 0), Qt::LeftButton, Qt::ControlModifier);
    Mouse(&View(), QEvent::MouseButtonRelease, key, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 20=0");
}

TEST_F(EditorFixture, a_camera_fov_edit_is_one_change_fov_step_and_moving_its_first_key_moves_the_camera)
{
    scene->AddDefaultLevelsForNewScene(640, 480, true, 20);
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetConstantFOV(true);
    Open(camera, eSPFctFOV);
    // The level is set, but a constant field of view has no curve, so the asked kind is turned
    // down and the title stays bare.
    EXPECT_EQ(editor->GetCurveKind(), eSPFctNone) << "a constant field of view shows nothing";
    EXPECT_EQ(editor->GetTitle().ToQString(), QString("Function Editor"));

    camera->SetConstantFOV(false);
    auto fov = std::make_unique<CSpline>();
    fov->AddPoint(false, false, 0, 40, false);
    fov->AddPoint(false, false, 10, 60, false);
    fov->AddPoint(false, false, 19, 40, false);
    camera->GetFOVBox()->Set(std::move(fov));
    // Goes to no level and back so that the editor is set up anew on the keys just stored. It then
    // picks the field of view by itself; nothing chooses the kind again.
    editor->InitForLevel(nullptr);
    editor->InitForLevel(camera);
    ASSERT_EQ(editor->GetCurveKind(), eSPFctFOV);
    const std::size_t steps = Undo().GetUndoCount();
    const QPoint key = KeyPixel(1);
    // Sixty pixels down lowers the middle key from 60 to under 55. The camera's start must stay at
    // 0, since a key inside the function does not carry the level along.
    Drag(&View(), key, key + QPoint(0, 60), Qt::NoModifier, 12);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Change FOV"));
    EXPECT_LT(camera->GetFOV()->GetPointList()[1]->GetValue(), 55.0);
    EXPECT_EQ(camera->FirstFrame(), 0);
    Undo().Undo();
    EXPECT_EQ(Keys(camera->GetFOV()), "0=40 10=60 19=40");
}

TEST_F(EditorFixture, a_zoom_slider_scales_its_own_axis_and_the_wheel_zooms_only_with_control)
{
    Open(Level("Spin"), eSPFctRotation);
    // The slider counts in thousandths, so 1500 is a scale of 1.5. It drives only the horizontal
    // axis; the vertical scale must still be 1.
    editor->GetHSlider()->setValue(1500);
    double sx, sy;
    View().GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sx, 1.5);
    EXPECT_DOUBLE_EQ(sy, 1.0);

    // One wheel notch, 120 in Qt's units, with Control held scales the vertical axis by 1.25, and
    // the slider has to follow to 1250.
    QWheelEvent zoom(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.get(), &zoom);
    View().GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sy, 1.25);
    EXPECT_EQ(editor->GetVSlider()->value(), 1250) << "the sliders follow the view";

    const int before = editor->GetVScrollBar()->value();
    // The same notch with Shift held moves the vertical scroll bar by 120 and must leave the scale
    // at 1.25.
    QWheelEvent scroll(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.get(), &scroll);
    EXPECT_EQ(editor->GetVScrollBar()->value(), before - 120);
    View().GetScale(sx, sy);
    EXPECT_DOUBLE_EQ(sy, 1.25);
}

TEST_F(EditorFixture, space_holds_the_grabber_and_gives_back_the_tool_before_it)
{
    Open(Level("Spin"), eSPFctRotation);
    editor->OnToolBtnClicked(NUI_FECommon::eFEDZoom);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &press);
    EXPECT_EQ(View().GetTool(), NUI_FECommon::eFEDGrabber);
    // An automatic repeat, as a held key sends. It must be ignored: if the editor remembered the
    // current tool again here, it would remember the grabber, and the release would not bring the
    // zoom back.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(editor.get(), &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &release);
    EXPECT_EQ(View().GetTool(), NUI_FECommon::eFEDZoom);
    EXPECT_FALSE(editor->IsTemporaryGrabber());
}

// With sync on, selecting frame 7 moves the scene there. With it off, the selection of 12 must
// leave the scene at 7.
TEST_F(EditorFixture, a_selected_frame_becomes_the_scene_s_current_frame_while_sync_is_on)
{
    Open(Level("Spin"), eSPFctRotation);
    editor->SetSyncFrame(true);
    View().SetSelection(7, 0, false);
    EXPECT_EQ(Cells().GetCurrentFrame(), 7);
    editor->SetSyncFrame(false);
    View().SetSelection(12, 0, false);
    EXPECT_EQ(Cells().GetCurrentFrame(), 7);
}

TEST_F(EditorFixture, add_and_delete_go_through_the_key_frame_operations_as_one_step_each)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    // There is no key at 5, so this selects a bare frame, which is what the add button needs here.
    View().SetSelection(5, 0, false);
    ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelFrame);
    const std::size_t steps = Undo().GetUndoCount();
    editor->OnToolBtnClicked(NUI_FECommon::eFEDAddPoint);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Add Keyframe"));
    // The new key takes the curve's own value, 15, half-way between 0 at frame 0 and 30 at frame
    // 10, so adding it does not bend the curve.
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()).substr(0, 8), "0=0 5=15");
    EXPECT_EQ(editor->GetAdapter()->GetPointList().size(), 4u);

    // The same call now meets the key just added and selects a key point, which is what the delete
    // button works on.
    View().SetSelection(5, 0, false);
    ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelKeyPoint);
    editor->OnToolBtnClicked(NUI_FECommon::eFEDDeletePoint);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Remove Keyframe"));
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 20=0");
    // Two undo steps, for the delete and then the add, must lead back to the three keys from the
    // start.
    Undo().Undo();
    Undo().Undo();
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 20=0");
}

// A straight motion path run at an even speed, so an unlocked key half-way
// along stands half-way in time.
TEST_F(EditorFixture, locking_a_key_in_time_takes_the_nearest_free_whole_frame_or_beeps)
{
    // One path per case: a first key at 0, a last key, an unlocked key half-way, and further
    // locked keys that take up the frames it might move to.
    struct LockCase
    {
        const char* name;
        int last;                // the last key's frame (the unlocked key stands at last / 2)
        std::vector<int> others; // further locked keys on the way
        double lockedAt;         // -1: refused with a beep
    };
    // From 4.5 the frames 4 and 5 are equally near, so the first three cases fix the order of
    // choice: 5 if it is free, then 4, and a refusal when both are taken. In the last case the key
    // is already on a whole frame and only its lock changes.
    const LockCase cases[] = {
        {"at 4.5, the frame after", 9, {}, 5},
        {"at 4.5 with a key at 5, the frame before", 9, {5}, 4},
        {"at 4.5 with keys at 4 and 5, a beep", 9, {4, 5}, -1},
        {"exactly on frame 4, where it stands", 8, {}, 4},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        C3DFunction* path = Peg("Spin")->GetPegMotionPath();
        ASSERT_NE(path, nullptr);
        // The cases share the peg's path, so the keys of the case before are removed first.
        path->ClearPoints(0, 1000);
        std::vector<std::pair<double, bool>> keys{{0.0, true}, {c.last / 2.0, false}, {double(c.last), true}};
        for (int frame : c.others)
            keys.emplace_back(frame, true);
        // Puts the further keys in frame order among the first three, so that the path is built
        // from start to end: 0, 4.5, 5, 9 in the second case.
        std::sort(keys.begin(), keys.end());
        for (auto [frame, locked] : keys) {
            short number = 0;
            // Spreads the keys over a distance of 10 in proportion to their frames, which makes
            // the speed even: with a last frame of 9, the key at 4.5 stands at x = 5.
            const float x = float(frame * 10.0 / c.last);
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, locked, false, 0);
        }
        Open(Level("Spin"), eSPFctMotionPath);
        auto* adapter = dynamic_cast<C3DFunctionAdapter*>(editor->GetAdapter());
        ASSERT_NE(adapter, nullptr);
        // The key's index depends on how many locked keys stand before it, so it is looked up by
        // its lock.
        int unlocked = -1;
        for (int i = 0; i < int(adapter->GetPointList().size()); ++i)
            if (!adapter->GetLockedInTime(short(i)))
                unlocked = i;
        ASSERT_GE(unlocked, 0);
        // The frame of the unlocked key must come out half-way in time; the cases depend on it
        // starting at 4.5 or 4.
        ASSERT_NEAR(adapter->GetPointList()[std::size_t(unlocked)]->GetFrame(), c.last / 2.0, 1e-6);
        const QPoint at = KeyPixel(unlocked);
        // Selected by a click as a user would. The two assertions after it make sure that the
        // click met the unlocked key and not a neighbour half a frame away.
        Mouse(&View(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(&View(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelKeyPoint);
        ASSERT_EQ(View().GetPointNumber(), unlocked);

        // The beep counter belongs to the class and keeps counting over all cases, so only the
        // difference tells whether this case beeped.
        const int beeps = CFunctionEditor2::BeepCount();
        const std::size_t steps = Undo().GetUndoCount();
        const int frameBefore = View().GetAbsoluteFrameNumber();
        editor->OnToolBtnClicked(NUI_FECommon::eFEDLockInTime);
        auto& model = Peg("Spin")->GetPegMotionPath()->GetPointList();
        // Locking must neither add nor drop a key, or the index used on the next line would point
        // at another one.
        ASSERT_EQ(model.size(), keys.size());
        C3DFunctionPoint* key = model[std::size_t(unlocked)].get();
        // A refusal is complete: one beep, the key still unlocked, and no undo step for an edit
        // that did not happen.
        if (c.lockedAt < 0) {
            EXPECT_EQ(CFunctionEditor2::BeepCount(), beeps + 1);
            EXPECT_FALSE(key->GetLockedInTime());
            EXPECT_EQ(Undo().GetUndoCount(), steps);
        } else {
            EXPECT_EQ(CFunctionEditor2::BeepCount(), beeps);
            EXPECT_TRUE(key->GetLockedInTime());
            EXPECT_EQ(key->GetFrame(), c.lockedAt);
            EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
            // The editor is set up again with the selection on the same frame.
            EXPECT_EQ(View().GetAbsoluteFrameNumber(), frameBefore);
        }
        // Closes the editor before the next round clears and rebuilds the path it was showing.
        editor.reset();
    }
}

TEST_F(EditorFixture, the_first_and_last_keys_of_a_path_stay_locked_in_time)
{
    C3DFunction* path = Peg("Spin")->GetPegMotionPath();
    ASSERT_NE(path, nullptr);
    short number = 0;
    path->AddPoint(false, C3DPoint(0, 0, 0), 0, number, true, false, 0);
    path->AddPoint(false, C3DPoint(5, 0, 0), 5, number, true, false, 0);
    path->AddPoint(false, C3DPoint(10, 0, 0), 10, number, true, false, 0);
    Open(Level("Spin"), eSPFctMotionPath);
    auto* adapter = dynamic_cast<C3DFunctionAdapter*>(editor->GetAdapter());
    ASSERT_NE(adapter, nullptr);
    const std::size_t steps = Undo().GetUndoCount();
    for (double frame : {0.0, 10.0}) {
        View().SetSelection(frame, 0, false);
        ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelKeyPoint);
        // Passed by reference and overwritten with the key's state after the call. For an end key
        // it comes back true, as the lock cannot be taken off.
        bool locked = false;
        editor->LockInTime(locked);
        EXPECT_TRUE(locked);
        EXPECT_TRUE(adapter->GetLockedInTime(short(View().GetPointNumber())));
    }
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "nothing to undo";
    // An inner key unlocks, as one step.
    View().SetSelection(5, 0, false);
    // The value passed in does not ask for a state: true goes in, yet the locked key at 5 comes
    // out unlocked. The call switches the key and reports the result.
    bool locked = true;
    editor->LockInTime(locked);
    EXPECT_FALSE(locked);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
}

// A command run without notices may delete the edited level; the editor
// finds out before it paints or commits and shows nothing.
TEST_F(EditorFixture, a_level_deleted_without_a_notice_empties_the_editor_before_it_paints_or_commits)
{
    // Each round deletes its level, so each has its own: Spin is deleted before a paint, Even
    // before a commit.
    for (const char* name : {"Spin", "Even"}) {
        const bool paint = std::string(name) == "Spin";
        SCOPED_TRACE(paint ? "painting" : "committing");
        Open(Level(name), paint ? eSPFctRotation : eSPFctHScale);
        ASSERT_NE(editor->GetCurveKind(), eSPFctNone);
        const std::size_t steps = Undo().GetUndoCount();
        scene->DeleteLevel(Level(name)->GetLevelId(), false);
        // Grabbing draws the widget into a pixmap, so the view's painting runs at once without
        // waiting for the event loop.
        if (paint)
            View().grab();
        else
            editor->ApplyChanges(true);
        EXPECT_EQ(editor->GetLevel(), nullptr);
        EXPECT_EQ(editor->GetCurveKind(), eSPFctNone);
        EXPECT_EQ(editor->GetAdapter(), nullptr);
        // A commit for a level that is gone must not leave an undo step behind.
        EXPECT_EQ(Undo().GetUndoCount(), steps) << "nothing recorded";
    }
}

namespace {

// Rotation keys 0=0 5=10 8=10 12=10 15=40 20=0 on the peg.
void SetSteps(AS_PegLevelBase* peg)
{
    // The keys at 5, 8 and 12 share the value 10 and form the run that the uniform command has to
    // clear, up to the different key at 15.
    auto steps = std::make_unique<CSpline>();
    for (auto [frame, value] : std::vector<std::pair<double, double>>{{0, 0}, {5, 10}, {8, 10}, {12, 10}, {15, 40}, {20, 0}})
        steps->AddPoint(false, false, frame, value, false);
    peg->SetPegRotationAngle(std::move(steps));
}

} // namespace

TEST_F(EditorFixture, keys_added_and_made_uniform_beside_a_frame_are_one_step_each)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    // Add right at frame 5, the next key at 10: a key at 5 and one at 6 that
    // holds key 10's value.
    View().SetSelection(5, 0, false);
    std::size_t steps = Undo().GetUndoCount();
    editor->OnAddRightKeyframe();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 5=15 6=30 10=30 20=0");
    Undo().Undo();
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 20=0");

    // Uniform right at frame 5: the following keys holding the value at 5
    // go, the first different one takes it.
    SetSteps(peg);
    // The function was replaced directly on the peg, so the editor is sent to no level and back to
    // take up the new keys.
    editor->InitForLevel(nullptr);
    editor->InitForLevel(Level("Spin"));
    View().SetSelection(5, 0, false);
    steps = Undo().GetUndoCount();
    editor->OnUniformRightKeyframe();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    // The value at the selected frame is 10: the keys at 8 and 12 hold it too and are dropped, the
    // key at 15 is the first to differ and goes from 40 to 10, and the one at 20 is out of reach.
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 5=10 15=10 20=0");
    Undo().Undo();
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 5=10 8=10 12=10 15=40 20=0");
}

// The editor holds a typed value to 100000 stored units, and the rotation's
// adapter then to its own range.
TEST_F(EditorFixture, a_huge_typed_value_is_held_to_the_adapter_s_range)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    View().SetSelection(10, 0, false);
    ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelKeyPoint);
    // 200000 is first cut to 100000 by the editor and then to 10000 by the adapter, so the smaller
    // limit decides what is stored. The negative value below takes the same way.
    editor->OnValuesChanged(CValuesDlg::eFieldValue, 200000);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=10000 20=0");
    editor->OnValuesChanged(CValuesDlg::eFieldValue, -200000);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=-10000 20=0");
}

TEST_F(EditorFixture, the_constant_preset_holds_the_value_at_the_selected_frame_and_no_segment_beeps)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    // Read before the edit, since the constant segment is to take the value the curve had at the
    // selected frame and not that of either end key.
    const double atFive = peg->GetPegRotationAngle()->ValueAt(5);
    View().SetSelection(5, 0, false);
    ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelFrame);
    std::size_t steps = Undo().GetUndoCount();
    editor->OnReshapeClicked(CReshapeDlg::eReshapeConstant, false);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    // One frame near each end and the selected one itself, all between the keys at 0 and 10, must
    // now hold the same value.
    for (double frame : {1.0, 5.0, 9.0})
        EXPECT_NEAR(peg->GetPegRotationAngle()->ValueAt(frame), atFive, 1e-6) << frame;
    EXPECT_NE(std::lround(peg->GetPegRotationAngle()->ValueAt(15)), std::lround(atFive)) << "the next segment stays";
    Undo().Undo();

    // Past the last key there is no segment: a beep and nothing recorded.
    const std::string before = Keys(peg->GetPegRotationAngle());
    // The last key is at 20, so frame 25 lies in no segment and the linear preset has nothing to
    // work on. The selection has to survive the refusal, frame and all.
    View().SetSelection(25, 0, false);
    steps = Undo().GetUndoCount();
    const int beeps = CFunctionEditor2::BeepCount();
    editor->OnReshapeClicked(CReshapeDlg::eReshapeLinear, false);
    EXPECT_EQ(CFunctionEditor2::BeepCount(), beeps + 1);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), before);
    EXPECT_EQ(View().GetSelectionType(), CViewArea::eSelFrame);
    EXPECT_EQ(View().GetAbsoluteFrameNumber(), 25);
}

namespace {

// Application services that answer only whether playback runs, switched by the test through its
// flag; the others return null.
struct PlaybackServices : QUI_AppServices
{
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return nullptr; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    bool InPlayback() const override { return playing; }
    bool playing = false;
};

// Writes down the state number of each notice in order, so a test can check which notices came and
// that there were no more.
struct HeardCells : AS_CellIteratorObserverInterface
{
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override { states.push_back(int(data.state)); }
    std::vector<int> states;
};

} // namespace

TEST_F(EditorFixture, sync_frame_moves_the_scene_only_for_a_new_frame_of_a_function_outside_playback)
{
    Open(Level("Spin"), eSPFctRotation);
    editor->SetSyncFrame(true);
    PlaybackServices services;
    // Installs a pointer to a local object for the whole application, so it must be taken out
    // again before the test ends.
    QUI_AppServices::Install(&services);
    HeardCells heard;
    Cells().AddObserver(&heard);
    View().SetSelection(7, 0, false);
    EXPECT_EQ(Cells().GetCurrentFrame(), 7);
    // The whole list is compared, so a second notice for the same selection would fail as well.
    EXPECT_EQ(heard.states, std::vector<int>{AS_CellIteratorObserverData::eSelectionChanged})
        << "the others hear kind 2, the editor does not follow its own notice";
    EXPECT_EQ(editor->GetCurveKind(), eSPFctRotation);

    struct RefusalCase
    {
        const char* name;
        double frame;
        bool playing;
        bool function;
    };
    // The scene stands at frame 7 throughout, and each case gives one reason to stay there. A
    // refusal is also silent: no observer may hear of it.
    const RefusalCase refusals[] = {
        {"during playback", 12, true, true},
        {"a frame before the scene", -3, false, true},
        {"without a function", 12, false, false},
        {"the frame already current", 7, false, true},
    };
    for (const RefusalCase& c : refusals) {
        SCOPED_TRACE(c.name);
        heard.states.clear();
        services.playing = c.playing;
        if (!c.function)
            editor->OnCurveChanged(eSPFctNone);
        View().SetSelection(c.frame, 0, false);
        // Called directly as well, so the refusal is checked for an explicit sync and not only for
        // the one that follows a selection.
        editor->SyncFrame();
        EXPECT_EQ(Cells().GetCurrentFrame(), 7);
        EXPECT_TRUE(heard.states.empty());
        // Brings the function back after the case that runs without one; for the others the kind
        // is already chosen and this changes nothing.
        editor->OnCurveChanged(eSPFctRotation);
    }
    // The observer and the services are locals, so both are taken out before they go out of scope.
    Cells().RemoveObserver(&heard);
    QUI_AppServices::Install(nullptr);
}

TEST_F(EditorFixture, moving_the_first_fov_key_moves_the_camera_s_start_and_a_key_delete_is_one_camera_step)
{
    scene->AddDefaultLevelsForNewScene(640, 480, true, 20);
    AS_CameraLevelObj* camera = scene->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetConstantFOV(false);
    auto fov = std::make_unique<CSpline>();
    fov->AddPoint(false, false, 0, 40, false);
    fov->AddPoint(false, false, 10, 60, false);
    fov->AddPoint(false, false, 19, 40, false);
    camera->GetFOVBox()->Set(std::move(fov));
    Open(camera, eSPFctFOV);
    ASSERT_EQ(editor->GetCurveKind(), eSPFctFOV);
    ASSERT_EQ(camera->FirstFrame(), 0);

    // Command-drag the first key three frames on: the camera starts 3 later.
    std::size_t steps = Undo().GetUndoCount();
    const QPoint first = KeyPixel(0);
    // The pixel of the frame three after the camera's start. Only its x is used; the drag keeps
    // the key's own y, so the value is meant to stay at 40.
    const QPointF target = View().WorldToPixel(View().GetStartFrame() + 3, View().FtoD(40));
    Drag(&View(), first, QPoint(int(target.x()), first.y()), Qt::ControlModifier, 6);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Change FOV"));
    // Moving the first key moves the level itself: the camera starts at 3, the editor's start
    // frame follows, and one undo step takes back both the start and the keys.
    EXPECT_EQ(camera->FirstFrame(), 3);
    EXPECT_EQ(editor->GetStartFrame(), 3);
    Undo().Undo();
    EXPECT_EQ(camera->FirstFrame(), 0);
    EXPECT_EQ(Keys(camera->GetFOV()), "0=40 10=60 19=40");

    // Deleting the middle key goes through the adapter as one camera step.
    editor->InitForLevel(nullptr);
    editor->InitForLevel(camera);
    View().SetSelection(10, 0, false);
    ASSERT_EQ(View().GetSelectionType(), CViewArea::eSelKeyPoint);
    steps = Undo().GetUndoCount();
    editor->OnToolBtnClicked(NUI_FECommon::eFEDDeletePoint);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    // The first and last keys stay where they were; only the selected one at 10 goes.
    EXPECT_EQ(Keys(camera->GetFOV()), "0=40 19=40");
    Undo().Undo();
    EXPECT_EQ(Keys(camera->GetFOV()), "0=40 10=60 19=40");
}

TEST_F(EditorFixture, a_bone_length_edit_is_one_bone_length_step)
{
    AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
    scene->AddLevel(bone);
    bone->SetKeyframeDuration(10);
    auto length = std::make_unique<CSpline>(1.0f);
    length->AddPoint(false, false, 0, 1, false);
    length->AddPoint(false, false, 5, 3, false);
    // Ten frames counted from 0 end at 9, so the last key stands on the bone's last frame.
    length->AddPoint(false, false, 9, 1, false);
    bone->GetCommon()->GetLengthBox()->Set(std::move(length));
    Open(bone, eSPFctLength);
    ASSERT_EQ(editor->GetCurveKind(), eSPFctLength);
    // Compared character for character, including the two blanks after the word Length.
    EXPECT_EQ(editor->GetTitle().ToQString(), QString("Function Editor - Length  (Arm)"));
    const std::size_t steps = Undo().GetUndoCount();
    const QPoint key = KeyPixel(1);
    // Downwards, so the middle key's length of 3 must fall below 2.9, and the drag must be
    // recorded under the bone's own label.
    Drag(&View(), key, key + QPoint(0, 40), Qt::NoModifier, 8);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Bone Length"));
    EXPECT_LT(bone->GetCommon()->GetLength()->GetPointList()[1]->GetValue(), 2.9);
    Undo().Undo();
    EXPECT_EQ(Keys(bone->GetCommon()->GetLength()), "0=1 5=3 9=1");
}

TEST_F(EditorFixture, model_notices_bring_the_editor_in_step_by_their_category_and_kind)
{
    using D = AS_DopeSheetUpdateData;
    // One notice and its expected effect. What the editor does depends on the subject, then on the
    // kind and on whether the edited level is named.
    struct NoticeCase
    {
        const char* name;
        D::enSubject subject;
        D::enNotifKind kind;
        bool ofTarget;    // the notice names the edited level
        bool emptied;     // the editor shows nothing after it
        bool reread;      // the editor's copy of the function is taken again
    };
    // The timing notice names another level and still makes the editor read the function again,
    // while the preferences notice names the edited level with the same kind and does not. The
    // subject therefore has to be looked at before the other two.
    const NoticeCase cases[] = {
        {"scene deleting", D::eSceneSubject, D::eSceneDeleting, true, true, false},
        {"current scene changed", D::eSceneSubject, D::eCurrentSceneChanged, true, true, false},
        {"current scene changing", D::eSceneSubject, D::eCurrentSceneChanging, true, false, false},
        {"timing", D::eTimingSubject, D::ePegChanged, false, false, true},
        {"the peg changed", D::eSceneElementSubject, D::ePegChanged, true, false, true},
        {"its keys changed", D::eSceneElementSubject, D::eKeyframesChanged, true, false, true},
        {"another level's peg changed", D::eSceneElementSubject, D::ePegChanged, false, false, false},
        {"preferences", D::ePreferencesSubject, D::ePegChanged, true, false, false},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AS_PegLevelBase* peg = Peg("Spin");
        // Each round starts from the same three keys and a new editor, as the round before has
        // left the peg with the changed keys.
        auto fresh = std::make_unique<CSpline>();
        fresh->AddPoint(false, false, 0, 0, false);
        fresh->AddPoint(false, false, 10, 30, false);
        fresh->AddPoint(false, false, 20, 0, false);
        peg->SetPegRotationAngle(std::move(fresh));
        Open(Level("Spin"), eSPFctRotation);
        ASSERT_EQ(Keys(editor->GetBackupFunction()), "0=0 10=30 20=0");
        // Changed behind the editor's back.
        auto changed = std::make_unique<CSpline>();
        // The peg now holds 0=5 10=50 while the editor's copy still has the old keys, so the copy
        // shows afterwards whether the notice made it read again.
        changed->AddPoint(false, false, 0, 5, false);
        changed->AddPoint(false, false, 10, 50, false);
        peg->SetPegRotationAngle(std::move(changed));
        D data;
        data.subject = c.subject;
        data.kind = c.kind;
        data.level = c.ofTarget ? Level("Spin") : Level("Even");
        // Handed straight to the editor, so that the effect checked below is that of this one
        // notice.
        editor->OnUpdateDopeSheetObj(data);
        EXPECT_EQ(editor->GetCurveKind() == eSPFctNone, c.emptied);
        if (!c.emptied) {
            EXPECT_EQ(Keys(editor->GetBackupFunction()), c.reread ? "0=5 10=50" : "0=0 10=30 20=0");
        }
    }
}

TEST_F(EditorFixture, the_bars_and_sliders_follow_the_view_without_driving_it_back)
{
    Open(Level("Spin"), eSPFctRotation);
    View().SetScale(2, 1.5);
    View().SetTranslate(-5, 20);
    // The spies are set up after the view was scaled and moved, so they count only what the call
    // below sends.
    QSignalSpy hSlider(editor->GetHSlider(), &QSlider::valueChanged);
    QSignalSpy vSlider(editor->GetVSlider(), &QSlider::valueChanged);
    QSignalSpy hScroll(editor->GetHScrollBar(), &QScrollBar::valueChanged);
    QSignalSpy vScroll(editor->GetVScrollBar(), &QScrollBar::valueChanged);
    editor->OnViewAreaExpand();
    double x0, y0, w, h;
    View().GetWindowPosition(x0, y0, w, h);
    EXPECT_EQ(editor->GetHSlider()->value(), 2000);
    EXPECT_EQ(editor->GetVSlider()->value(), 1500);
    // Bars count in thousandths of the window. Horizontally the sign is turned, so a shift of -5
    // puts the bar at 5 * 1000 / w, while vertically a shift of 20 gives 20 * 1000 / h.
    EXPECT_EQ(editor->GetHScrollBar()->value(), int(5 * 1000.0 / w));
    EXPECT_EQ(editor->GetVScrollBar()->value(), int(20 * 1000.0 / h));
    // The values must be set without a signal. Otherwise the bars would drive the view in turn,
    // with positions already cut to whole numbers, and shift it a little.
    EXPECT_TRUE(hSlider.isEmpty() && vSlider.isEmpty() && hScroll.isEmpty() && vScroll.isEmpty());
    double sx, sy, tx, ty;
    View().GetScale(sx, sy);
    View().GetTranslate(tx, ty);
    EXPECT_DOUBLE_EQ(sx, 2);
    EXPECT_DOUBLE_EQ(ty, 20);
}

TEST_F(EditorFixture, a_click_on_a_key_or_a_refused_drag_records_no_empty_rotate_peg_step)
{
    AS_PegLevelBase* peg = Peg("Spin");
    Open(Level("Spin"), eSPFctRotation);
    View().SetWindowPosition(0, 0, 30, 60);
    const std::size_t steps = Undo().GetUndoCount();
    // Two plain clicks, on two keys.
    for (int k : {1, 2}) {
        // A press and a release on the same pixel, with no move between them. Selecting another
        // key must not count as an edit either, so two different keys are clicked.
        const QPoint key = KeyPixel(k);
        Mouse(&View(), QEvent::MouseButtonPress, key, Qt::LeftButton, Qt::NoModifier);
        Mouse(&View(), QEvent::MouseButtonRelease, key, Qt::NoButton, Qt::NoModifier);
    }
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "nothing changed, nothing recorded";
    // A command drag onto the next key's frame is refused: the key stays.
    const double perFrame = View().WorldToPixel(1, 0).x() - View().WorldToPixel(0, 0).x();
    const QPoint key = KeyPixel(1);
    // Ten frames on from 10 is frame 20, which already holds a key. The move is refused, and
    // neither the keys nor the undo stack may change.
    Drag(&View(), key, key + QPoint(int(std::lround(10 * perFrame)), 0), Qt::ControlModifier, 8);
    EXPECT_EQ(Keys(peg->GetPegRotationAngle()), "0=0 10=30 20=0");
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    // A real drag still records its step.
    Drag(&View(), key, key + QPoint(0, -30), Qt::NoModifier, 8);
    // Shows that the check for an unchanged function does not swallow a true edit. The key has not
    // moved since its pixel was taken, so the same position still meets it.
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
}
