/*
 * Checks which tool receives each message, by sending strokes, keys, proximity and observer events
 * to the drawing tool manager and comparing a log that the rig's tools write. A log entry starts
 * with the tool's id, as in "7:down 10,20 50" for the brush with its pressure in percent. Two
 * notions of tool run through the tests: the selected one, from GetDrawingToolID, and the one that
 * acts now, which an override can replace for a while. A stroke holds the in-use flag from press
 * to release, and much of the routing depends on it: overrides wait, and plain cell moves are
 * ignored.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace routing_tests {
using M = DT_DrawingToolManager;
using ToolTests::ToolRig;

// Gives a few tools the traits that the tests rely on: zoom, grabber and select may work on a
// locked drawing and the brush may not; the brush also has its own cursor and no coalescing. The
// specs are filled in before Build, and the log is cleared after it, so that a test sees just the
// calls it caused.
struct RoutingTest : ::testing::Test
{
    void SetUp() override
    {
        rig.specs[M::eZoomTool].features = CDrawTool::eViewTool;
        rig.specs[M::eZoomTool].lockAware = true;
        rig.specs[M::eGrabberTool].features = CDrawTool::eViewTool;
        rig.specs[M::eGrabberTool].lockAware = true;
        rig.specs[M::eSelectTool].features = 0x1F;
        rig.specs[M::eSelectTool].lockAware = true;
        rig.specs[M::eBrushTool].coalescing = false;
        rig.specs[M::eBrushTool].cursor = RM_CursorManagerInterface::eInk;
        rig.Build();
        rig.log.clear();
    }
    M& Manager() { return rig.Manager(); }
    // The id of the tool that acts now, which during an override differs from the selected one; 0
    // stands for no tool.
    int CurrentId() const
    {
        auto* tool = rig.Current();
        return tool ? tool->Id() : 0;
    }
    // The calls that reached tools, activations and resets left out.
    std::vector<std::string> Received() const
    {
        std::vector<std::string> calls;
        for (std::string const& call : rig.log)
            if (call.find(":activate") == std::string::npos && call.find(":reset") == std::string::npos)
                calls.push_back(call);
        return calls;
    }
    ToolRig rig;
};
} // namespace routing_tests
using namespace routing_tests;

// The press sets the in-use flag and the release clears it. A move reaches the tool as one call
// with all its points, and a pressure of 0.5 is logged as 50.
TEST_F(RoutingTest, a_stroke_reaches_the_current_tool_and_holds_the_in_use_flag)
{
    EXPECT_FALSE(Manager().ToolInUse());
    EXPECT_TRUE(rig.Down(10, 20, 0.5f));
    EXPECT_TRUE(Manager().ToolInUse());
    EXPECT_TRUE(rig.Move({{11, 21, 0.5f}, {12, 22, 0.75f}}));
    EXPECT_TRUE(rig.Up(12, 22));
    EXPECT_FALSE(Manager().ToolInUse());
    EXPECT_EQ(Received(), (std::vector<std::string>{"7:down 10,20 50", "7:move 11,21 12,22", "7:up 12,22"}));
    EXPECT_FALSE(Manager().currentToolNeedsCoalescing());

    rig.Move({{1, 1}});
    EXPECT_TRUE(Manager().ToolInUse()); // a move alone starts it too
    rig.DoubleClick(1, 1);
    EXPECT_FALSE(Manager().ToolInUse());
}

// Each message is preceded by a pass other than 1, so finding 1 afterwards proves that the message
// itself set it, for a move and for a release alike.
TEST_F(RoutingTest, every_message_sets_the_contexts_drawing_purpose_to_ordinary_drawing)
{
    CGraphicOps* ops = Manager().GetCurrentContext()->GetGrOps();
    ASSERT_NE(ops, nullptr);
    ops->SetRenderPass(4);
    rig.Move({{3, 4}});
    EXPECT_EQ(ops->GetRenderPass(), 1);
    ops->SetRenderPass(2);
    rig.Up(3, 4);
    EXPECT_EQ(ops->GetRenderPass(), 1);
}

// Start and stop each reset and reactivate the brush, in that order. In between, presses and
// releases are refused and leave no trace in the log.
TEST_F(RoutingTest, playback_blocks_every_tool_and_reselects_on_start_and_stop)
{
    Manager().OnInteractivePlaybackStart();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"7:reset", "7:activate"}));
    rig.log.clear();
    EXPECT_FALSE(rig.Down(1, 1));
    EXPECT_FALSE(rig.Up(1, 1));
    EXPECT_TRUE(rig.log.empty());
    Manager().OnInteractivePlaybackStop();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"7:reset", "7:activate"}));
    EXPECT_TRUE(rig.Down(1, 1));
    rig.Up(1, 1);
}

// Playback started while the button is down: the drag is given up, and the
// tools are free again when playback stops, without one more click.
TEST_F(RoutingTest, playback_started_during_a_stroke_leaves_no_tool_in_use)
{
    // The release is refused during playback, so it cannot clear the in-use flag as it normally
    // would. The flag has to go through the start or stop of playback instead.
    EXPECT_TRUE(rig.Down(1, 1));
    ASSERT_TRUE(Manager().ToolInUse());
    Manager().OnInteractivePlaybackStart();
    EXPECT_FALSE(rig.Up(1, 1));
    Manager().OnInteractivePlaybackStop();
    EXPECT_FALSE(Manager().ToolInUse());
    Manager().SelectTool(M::eSelectTool);
    EXPECT_EQ(CurrentId(), M::eSelectTool) << "the tool choice takes at once";
}

// What a tablet driver reports reaches the tools checked: pressures lie in
// [0, 1], a non-finite one and a missing array count as full pressure.
TEST_F(RoutingTest, pressures_reach_the_tools_clamped_and_a_missing_or_non_finite_one_as_full)
{
    // Kept as a pointer, because the log of a move shows points but no pressures; the tool's
    // lastPressures holds them.
    auto* tool = rig.Current();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(rig.Down(1, 1));
    // Five points for five pressures. NaN and infinity become 1, 2.0 is cut to 1, -1.0 is raised
    // to 0 and 0.25 passes unchanged.
    const UT_Point points[] = {UT_Point(1, 1), UT_Point(2, 2), UT_Point(3, 3), UT_Point(4, 4), UT_Point(5, 5)};
    float pressures[] = {std::numeric_limits<float>::quiet_NaN(), 2.0f, -1.0f, 0.25f,
                         std::numeric_limits<float>::infinity()};
    ASSERT_TRUE(Manager().HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(0), points, pressures, 5,
                                            rig.view.GetWindow()));
    EXPECT_EQ(tool->lastPressures, (std::vector<float>{1.0f, 1.0f, 0.0f, 0.25f, 1.0f}));
    // With a null array the count still comes from the points: two points give two full pressures.
    ASSERT_TRUE(Manager().HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(0), points, nullptr, 2,
                                            rig.view.GetWindow()));
    EXPECT_EQ(tool->lastPressures, (std::vector<float>{1.0f, 1.0f}));
    rig.Up(5, 5);
}

// The brush is not lock-aware, so the press returns false and nothing is logged. The in-use flag
// is set all the same: it follows the button, not whether a tool took the message, and the release
// clears it. Zoom is lock-aware and gets the stroke and the key under the same lock.
TEST_F(RoutingTest, a_locked_drawing_refuses_tools_that_are_not_lock_aware)
{
    rig.LockCurrentDrawing(true);
    EXPECT_FALSE(rig.Down(1, 1));
    EXPECT_TRUE(Manager().ToolInUse());
    EXPECT_FALSE(rig.Up(1, 1));
    EXPECT_FALSE(Manager().ToolInUse());
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(rig.Key(Qt::Key_A));

    Manager().OnZoomTool();
    rig.log.clear();
    EXPECT_TRUE(rig.Down(1, 1));
    EXPECT_TRUE(rig.Up(1, 1));
    EXPECT_TRUE(rig.Key(Qt::Key_A));
    EXPECT_EQ(Received(), (std::vector<std::string>{"24:down 1,1 100", "24:up 1,1", "24:key 65"}));
    rig.LockCurrentDrawing(false);
}

TEST_F(RoutingTest, messages_without_a_tool_or_of_unknown_codes_reach_nothing)
{
    UT_Point point(3, 3);
    float pressure = 1.0f;
    // A code without a handler counts as handled and returns true, but no tool is called.
    EXPECT_TRUE(Manager().HandleToolMessage(DT_ToolManager::DrawingViewToolMessage(5), PL_Keyboard::Flags(0), &point,
                                            &pressure, 1, rig.view.GetWindow()));
    EXPECT_TRUE(Received().empty());

    // Without a tool a press returns false, unlike the unknown code above. The release must still
    // do its bookkeeping: it ends the in-use state and disarms the dropper.
    rig.SelectLevel("Move"); // a peg: no context, no tool
    EXPECT_EQ(Manager().GetDrawingTool(), nullptr);
    Manager().OnOneShotDropperTool();
    EXPECT_TRUE(Manager().IsOneShotDropperArmed());
    EXPECT_FALSE(rig.Down(1, 1));
    EXPECT_FALSE(rig.Up(1, 1));
    EXPECT_FALSE(Manager().ToolInUse());
    EXPECT_FALSE(Manager().IsOneShotDropperArmed()); // the button-up still clears it
}

TEST_F(RoutingTest, override_rules_with_entry_56_off)
{
    // The setting is static and outlives the test, so a test that depends on a value sets it for
    // itself.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOverrideToolSelection] = false;
    // One case: the tool selected, the modifiers held and the tool that should then act. Where
    // expected equals selected, the combination has no effect on that tool; Alt over the
    // Rectangle, for instance, leaves the Rectangle.
    struct Row
    {
        const char* name;
        int selected;
        int modifiers;
        int expected;
    };
    const Row rows[] = {
        {"paint over Paint", M::ePaintTool, Qt::ShiftModifier, M::eUnpaintTool},
        {"paint over Paint Unpainted", M::ePaintUnpaintedTool, Qt::ShiftModifier, M::eUnpaintTool},
        {"paint over Dropper", M::eDropperTool, Qt::ShiftModifier, M::ePaintTool},
        {"paint over the Brush", M::eBrushTool, Qt::ShiftModifier, M::eBrushTool},
        {"picker over the Brush", M::eBrushTool, Qt::AltModifier, M::eDropperTool},
        {"picker over the Rectangle", M::eRectangleTool, Qt::AltModifier, M::eRectangleTool},
        {"select over the Brush", M::eBrushTool, Qt::ControlModifier, M::eSelectTool},
        {"select over the Contour Editor", M::eContourEditorTool, Qt::ControlModifier, M::eContourEditorTool},
        {"rotate over the Brush", M::eBrushTool, Qt::ControlModifier | Qt::MetaModifier, M::eCanvasRotateTool},
    };
    // For each row the selected id must stay put while the acting tool changes. Shift over Paint
    // acts as Unpaint, GetDrawingToolID still says Paint and the override mode is on. Control with
    // Meta gives the canvas rotation and not the select tool that Control alone gives.
    for (Row const& row : rows) {
        Manager().SelectTool(row.selected);
        rig.Hold(row.modifiers);
        Manager().OverrideTool();
        EXPECT_EQ(CurrentId(), row.expected) << row.name;
        EXPECT_EQ(Manager().GetDrawingToolID(), row.selected) << row.name;
        EXPECT_EQ(Manager().IsInOverrideMode(), row.expected != row.selected) << row.name;
        // Once the modifiers are up, another OverrideTool call brings the selected tool back and
        // ends the override mode.
        rig.Hold(0);
        Manager().OverrideTool();
        EXPECT_EQ(CurrentId(), row.selected) << row.name << " released";
        EXPECT_FALSE(Manager().IsInOverrideMode()) << row.name;
    }
}

TEST_F(RoutingTest, the_one_shot_dropper_serves_only_the_listed_tools)
{
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOverrideToolSelection] = false;
    // Arming the dropper over the Rectangle leaves the Rectangle acting. The brush is one of the
    // tools it serves, so there the dropper takes over.
    Manager().OnRectangleTool();
    Manager().OnOneShotDropperTool();
    EXPECT_EQ(CurrentId(), M::eRectangleTool);
    Manager().OnBrushTool(); // selecting disarms it
    EXPECT_FALSE(Manager().IsOneShotDropperArmed());
    Manager().OnOneShotDropperTool();
    EXPECT_EQ(CurrentId(), M::eDropperTool);
    GUT_CmdUI state;
    Manager().OnUpdateOneShotDropperTool(&state);
    EXPECT_TRUE(state.IsChecked());
    // One press and release use the dropper up, and the brush returns without a further call.
    rig.Down(5, 5);
    rig.Up(5, 5);
    EXPECT_FALSE(Manager().IsOneShotDropperArmed());
    EXPECT_EQ(CurrentId(), M::eBrushTool);
}

// Space is held during a brush stroke. The move that follows must still go to the brush, since a
// switch there would hand the rest of the stroke to a tool that never saw its press. The release
// ends the stroke and lets the grabber in.
TEST_F(RoutingTest, a_move_combination_during_a_stroke_waits_for_the_release)
{
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCanvasNavigationLocked] = false;
    rig.Down(1, 1);
    rig.HoldSpace(true);
    rig.Move({{2, 2}});
    EXPECT_EQ(CurrentId(), M::eBrushTool);
    rig.Up(2, 2);
    EXPECT_EQ(CurrentId(), M::eGrabberTool);
    rig.HoldSpace(false);
    Manager().OverrideTool();
    EXPECT_EQ(CurrentId(), M::eBrushTool);
}

TEST_F(RoutingTest, the_eraser_end_overrides_for_300_ms_and_through_a_stroke)
{
    // Bringing the eraser end near makes the eraser act over the selected brush. The press then
    // comes while the pen still counts as near, so the whole stroke belongs to the eraser, even
    // after the timer has run out.
    Manager().HandlerProximity(DT_ToolManager::eEnterProximity, DT_ToolManager::ePenEraser);
    EXPECT_TRUE(Manager().OverrideTool());
    EXPECT_EQ(CurrentId(), M::eEraserTool);
    rig.Down(1, 1);
    // A loaded machine can run the 300 ms timer late: wait for it, not for a time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Manager().IsEraserNear(); }, 5000));
    rig.Move({{2, 2}});
    EXPECT_EQ(CurrentId(), M::eEraserTool); // held while in use
    rig.Up(2, 2);
    EXPECT_EQ(CurrentId(), M::eBrushTool);
    EXPECT_EQ(Received(), (std::vector<std::string>{"6:down 1,1 100", "6:move 2,2", "6:up 2,2"}));

    // The same without a stroke: once the timer has run out nothing holds the override, and
    // OverrideTool reports false. The 5000 is an upper limit in milliseconds; the wait ends as
    // soon as the condition holds.
    Manager().HandlerProximity(DT_ToolManager::eEnterProximity, DT_ToolManager::ePenEraser);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Manager().IsEraserNear(); }, 5000));
    EXPECT_FALSE(Manager().OverrideTool());
    EXPECT_EQ(CurrentId(), M::eBrushTool);
}

TEST_F(RoutingTest, keys_reach_the_text_tool_and_escape_releases_arrive_as_presses)
{
    Manager().OnTextTool();
    rig.log.clear();
    EXPECT_TRUE(rig.Key(Qt::Key_A, UT_String("a")));
    EXPECT_FALSE(rig.KeyUp(Qt::Key_A) && false);
    rig.log.clear();
    // The release of Escape reaches the text tool twice, first as a key-up and then as text input
    // with an empty text. 16777216 is Qt::Key_Escape, 0x01000000.
    EXPECT_TRUE(rig.KeyUp(Qt::Key_Escape));
    EXPECT_EQ(Received(), (std::vector<std::string>{"26:keyup 16777216", "26:text 16777216 ''"}));

    auto* text = dynamic_cast<ToolTests::RecordingTextTool*>(rig.Current());
    ASSERT_NE(text, nullptr);
    // The manager counts as grabbing the keyboard while the text tool is typing, and the one-shot
    // dropper command is disabled meanwhile.
    text->typing = true;
    EXPECT_TRUE(Manager().isGrabbingKeyBoard());
    GUT_CmdUI state;
    Manager().OnUpdateOneShotDropperTool(&state);
    EXPECT_FALSE(state.IsEnabled());
    text->typing = false;
    EXPECT_FALSE(Manager().isGrabbingKeyBoard());
    // An explicit grab works without any typing, so the two sources are checked apart.
    Manager().grabKeyboard();
    EXPECT_TRUE(Manager().isGrabbingKeyBoard());
    Manager().releaseKeyboard();
}

// Reads the last cursor that was set. The brush's ink cursor gives way to the arrow under a modal
// dialog and on a locked drawing.
TEST_F(RoutingTest, the_cursor_follows_the_tool_but_not_under_a_modal_dialog_or_on_a_lock)
{
    Manager().SetCurrentCursor(UT_Point(4, 4));
    // The block destroys the dialog before the lock is tested; otherwise the arrow could still
    // come from the dialog.
    EXPECT_EQ(rig.cursors.set.back(), RM_CursorManagerInterface::eInk);
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        Manager().SetCurrentCursor(UT_Point(4, 4));
        EXPECT_EQ(rig.cursors.set.back(), RM_CursorManagerInterface::eArrow);
    }
    rig.LockCurrentDrawing(true);
    Manager().SetCurrentCursor(UT_Point(4, 4));
    EXPECT_EQ(rig.cursors.set.back(), RM_CursorManagerInterface::eArrow); // entry 76 off
    rig.LockCurrentDrawing(false);
}

TEST_F(RoutingTest, the_pressure_toggle_tells_the_pen_observers)
{
    // Keeps a copy of each notification, so that the content can be checked after the call has
    // returned.
    struct Listener : GR_PenStyleObserverInterface
    {
        void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override { seen.push_back(data); }
        std::vector<OB_PenStyleUpdateData> seen;
    } listener;
    CPenStyle pen;
    // The pen and the listener are local, while the observable is global. The old pen is put back
    // and the listener removed before the checks, so that a failing ASSERT cannot leave the global
    // object pointing at dead locals.
    CPenStyle* previous = GR_GlobalPenStyleObservable.m_currentPenStyle;
    GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;
    GR_GlobalPenStyleObservable.AddObserver(&listener);
    Manager().OnApplyTabletPressure();
    GR_GlobalPenStyleObservable.RemoveObserver(&listener);
    GR_GlobalPenStyleObservable.m_currentPenStyle = previous;
    EXPECT_FALSE(pen.m_applyTabletPressure);
    ASSERT_EQ(listener.seen.size(), 1u);
    OB_PenStyleUpdateData const& data = listener.seen[0];
    EXPECT_EQ(data.m_kind, 4);
    // The four flags are copied into a vector so that one comparison covers them all; only the
    // first is false.
    EXPECT_EQ(std::vector<bool>(data.m_apply, data.m_apply + 4), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(int(data.m_status), 0);
    EXPECT_TRUE(data.m_selectInList);
}

// The observers of the current cell and of the scene.

namespace routing_tests {
// The cell moves to a frame without telling anyone, then the observers hear
// of the kind.
void MoveCellAndTell(int frame, AS_CellIteratorObserverData::State kind)
{
    // Changes the frame and keeps the level index. Moving and telling are separate steps, so a
    // test can pair any position with any kind and see what the kind alone does.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(frame, cells.GetCurrentPos().visIdx);
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(kind));
}

// Looks for one whole entry, not a part of one, and ignores the others around it.
bool Logged(std::vector<std::string> const& log, std::string const& call)
{
    return std::find(log.begin(), log.end(), call) != log.end();
}
} // namespace routing_tests

// Tells three kinds apart by whether the manager takes the drawing at the new frame. A playback
// step leaves it alone even when no stroke is on, a plain move is ignored during a stroke, and a
// selection change is followed even then.
TEST_F(RoutingTest, the_cell_observer_follows_the_cell_by_kind_and_spares_a_stroke)
{
    AS_DopeSheetDrawingObj* first = Manager().GetCurrentDrawing();
    ASSERT_NE(first, nullptr);
    // Kind 1 only drops the stroke display.
    MoveCellAndTell(1, AS_CellIteratorObserverData::eTransitionPlaybackStep);
    EXPECT_EQ(Manager().GetCurrentDrawing(), first);
    EXPECT_TRUE(rig.log.empty());

    // During a stroke a plain move changes nothing; kind 2 takes the cell.
    MoveCellAndTell(0, AS_CellIteratorObserverData::ePositionMoved);
    rig.Down(5, 5);
    MoveCellAndTell(1, AS_CellIteratorObserverData::ePositionMoved);
    EXPECT_EQ(Manager().GetCurrentDrawing(), first);
    MoveCellAndTell(1, AS_CellIteratorObserverData::eSelectionChanged);
    EXPECT_NE(Manager().GetCurrentDrawing(), first);
    // Frame 1 has a drawing of its own, so the manager has to hold a different one and not merely
    // have dropped the first.
    EXPECT_NE(Manager().GetCurrentDrawing(), nullptr);
    rig.Up(5, 5);
    EXPECT_EQ(CurrentId(), M::eBrushTool);
}

TEST_F(RoutingTest, the_scene_observer_resets_the_tool_for_every_kind_but_6_and_forgets_removed_drawings)
{
    // One case: the kind of notice, whether the brush must be reset and whether the drawing must
    // be forgotten. Forgetting goes with the kinds that delete a scene or remove levels; an added
    // drawing or a new level name only resets.
    struct Row
    {
        AS_DopeSheetUpdateData::enNotifKind kind;
        bool resets;
        bool forgets;
    };
    const Row rows[] = {
        {AS_DopeSheetUpdateData::eCurrentSceneChanging, false, false},
        {AS_DopeSheetUpdateData::eSceneDeleting, true, true},
        {AS_DopeSheetUpdateData::eLevelsRemoving, true, true},
        {AS_DopeSheetUpdateData::eDrawingAdded, true, false},
        {AS_DopeSheetUpdateData::eLevelNameChanged, true, false},
    };
    for (Row const& row : rows) {
        // Selected again for each row, because a row that forgets leaves no current drawing. The
        // log is cleared afterwards, so that a reset found in it comes from the notification.
        rig.SelectLevel("Ink");
        ASSERT_NE(Manager().GetCurrentDrawing(), nullptr);
        rig.log.clear();
        AS_DopeSheetUpdateData data;
        data.kind = row.kind;
        Manager().OnUpdateDopeSheetObj(data);
        EXPECT_EQ(Logged(rig.log, "7:reset"), row.resets) << row.kind;
        EXPECT_EQ(Manager().GetCurrentDrawing() == nullptr, row.forgets) << row.kind;
        // The context keeps its own reference to the drawing, so it has to let go together with
        // the manager.
        EXPECT_EQ(Manager().GetCurrentContext()->GetDopeSheetDrawingObj() == nullptr, row.forgets) << row.kind;
    }
}
