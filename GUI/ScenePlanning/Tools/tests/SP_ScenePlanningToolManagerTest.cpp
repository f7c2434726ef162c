/*
 * Tests the scene planning tool manager: which tool is current, how view messages reach it, and
 * how menu commands change the settings, the selection and the scene. The fixture puts the manager
 * over a small project and three fake views, and its recording tools and views write to one shared
 * log, so the order of calls across them can be checked. Send plays mouse messages, while
 * UpdateBySlot runs command updates by slot name through Qt's meta object. The selection lives in
 * the process-wide cell iterator, which TearDown empties. Tests that edit keyframes also set the
 * static current project for the duration of the edit.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_MotionCaptureToolDlg.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/ScenePlanning/ScenePlanningTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMetaObject>

#include <memory>
#include <utility>

using ScenePlanningTests::FakeSceneView;
using ScenePlanningTests::RecordingSceneTool;
using Manager = SP_ScenePlanningToolManager;

// The manager is built without a project or settings, so choosing a tool and updating its menu
// entry must work with both null.
TEST(SP_ScenePlanningToolManager, the_motion_transform_command_selects_tool_4_and_checks_its_entry)
{
    SP_ScenePlanningToolManager manager(nullptr, nullptr);
    GUT_CmdUI state;
    manager.OnUpdateMotionTransformTool(&state);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_FALSE(state.IsChecked());
    manager.OnMotionTransformTool();
    EXPECT_EQ(manager.GetCurrentToolID(), SP_ScenePlanningToolManager::kMotionTransformTool);
    manager.OnUpdateMotionTransformTool(&state);
    EXPECT_TRUE(state.IsChecked());
    EXPECT_TRUE(state.IsCheckedInMenus());
}

TEST(SP_ScenePlanningToolManager, drives_the_motion_capture_and_tool_property_windows)
{
    SP_ScenePlanningToolManager manager(nullptr, nullptr);
    QUI_MotionCaptureToolDlg dialog(nullptr);
    // The dialog holds no tool state of its own: its command changes the manager, and its update
    // reads the check back from there.
    dialog.init(&manager);
    dialog.OnMotionTransformTool();
    EXPECT_EQ(manager.GetCurrentToolID(), SP_ScenePlanningToolManager::kMotionTransformTool);
    GUT_CmdUI state;
    dialog.OnUpdateMotionTransformTool(&state);
    EXPECT_TRUE(state.IsChecked());

    QUI_ToolsPropertiesDlg panel(nullptr);
    // Declared after the panel and so destroyed before it. If the panel has become its parent, the
    // other order would make Qt delete an object that lives on the stack.
    QWidget speed;
    panel.RegisterSceneToolWidget({SP_ScenePlanningToolManager::kMotionTransformTool}, &speed);
    panel.SetSceneToolManager(&manager);
    // No widget is registered for tool 2, so the panel shows its notice label in place of a
    // properties widget.
    manager.SelectTool(2);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{panel.GetNoticeLabel()}));
    manager.SelectTool(SP_ScenePlanningToolManager::kMotionTransformTool);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{&speed}));
}

namespace {

// A project with a peg and a drawing, the manager over it with the three
// fake views, and recording tools under the ids a test asks for.
class ToolManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the manager is built and removed after it is gone, so it exists for the
        // manager's whole life.
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 4=40\nvector Walk < Move: A A\n"
                                           "vector Back: A\n");
        project->SetCurrentDopeSheet(project->GetCurrentDopeSheet(), CAnimationSetObj::eProjectScene);
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<Manager>(project.get(), settings.get());
        manager->SetTopView(&top);
        manager->SetSideView(&side);
        manager->SetCameraView(&camera);
    }
    void TearDown() override
    {
        // Must come first. The fake views and the log are declared after the manager and would
        // otherwise be destroyed while it still points to them.
        manager.reset();
        SP_GlobalSelectionMgrObservable::Uninstall();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }
    // Puts a recording tool under the id and hands it over to the manager. The returned reference
    // stays good until that id is replaced again or the manager is reset.
    RecordingSceneTool& Record(int id, bool threshold = true)
    {
        auto tool = std::make_unique<RecordingSceneTool>(id, log, threshold);
        // Taken before the move, after which the unique_ptr no longer gives access to the tool.
        RecordingSceneTool& kept = *tool;
        manager->ReplaceTool(id, std::move(tool));
        return kept;
    }
    // Select is inactive while a transform id is current.
    void Use(int id)
    {
        // Going through rotate first means that the wanted tool is entered from the same starting
        // point, whatever was current before.
        manager->SelectTool(Manager::eRotateTool);
        manager->SelectTool(id);
    }
    // Sends all points as one message with a full pressure of 1 for each, no modifier keys and an
    // empty window. The result is the manager's own answer on whether the message was taken.
    bool Send(Manager::DrawingViewToolMessage message, std::vector<UT_Point> points)
    {
        std::vector<float> pressures(points.size(), 1.0f);
        return manager->HandleToolMessage(message, PL_Keyboard::Flags(false), points.data(), pressures.data(),
                                          int(points.size()), PL_Window());
    }
    // Returns the tool calls since the last time and empties the log, dropping the redraws. Tests
    // for which redraws matter read log directly.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        for (const std::string& entry : log)
            if (entry.find(":invalidate") == std::string::npos)
                calls.push_back(entry);
        log.clear();
        return calls;
    }
    // Searches by name each time, so it gives null once the level has been deleted and finds it
    // again after an undo.
    AS_DopeSheetLevelObj* Level(const char* name)
    {
        return SceneTests::LevelNamed(*project->GetCurrentDopeSheet(), name);
    }

    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<Manager> manager;
    // Shared by the recording tools and the views, and declared before the views because they take
    // it in their initialisers.
    std::vector<std::string> log;
    FakeSceneView top{"top", 3, log}, side{"side", 2, log}, camera{"camera", 1, log};
};

} // namespace

TEST_F(ToolManagerTest, starts_with_the_static_transform_tool_and_registers_as_a_target)
{
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eStaticTransformTool);
    EXPECT_EQ(manager->GetCurrentTool(), manager->GetTool(Manager::eStaticTransformTool));
    EXPECT_EQ(manager->GetCurrentView(), nullptr);
    // With no view set as current, the view type still has a defined value of 1.
    EXPECT_EQ(manager->GetCurrentViewType(), 1);
    EXPECT_EQ(manager->GetToolCount(), 18);
    // The ids run without a gap from 1 to 18, so each of them must have a tool behind it.
    for (int id = 1; id <= 18; ++id)
        EXPECT_NE(manager->GetTool(id), nullptr) << id;
    EXPECT_EQ(manager->objectName(), QStringLiteral("ScenePlanningToolManager"));
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(manager.get()));
    EXPECT_EQ(manager->GetToolContext().toolManager, manager.get());
    EXPECT_EQ(manager->GetToolContext().undoRedoManager, project->GetUndoRedoManager());
}

TEST_F(ToolManagerTest, routes_moves_only_past_the_threshold_and_redraws_top_side_camera)
{
    Record(Manager::eSelectTool);
    Use(Manager::eSelectTool);
    // The camera view is current, yet the redraws below reach all three views in a fixed order of
    // top, side, camera.
    manager->SetCurrentView(&camera);
    log.clear();
    EXPECT_TRUE(Send(Manager::eLButtonDown, {{10, 10}}));
    EXPECT_EQ(log,
              (std::vector<std::string>{"1:down(10,10)", "top:invalidate", "side:invalidate", "camera:invalidate"}));
    log.clear();
    Send(Manager::eMouseMove, {{13, 10}});                     // a squared distance of 9 is still inside
    // The newest sample (13, 11) has a squared distance of 9 + 1 = 10 from the press at (10, 10)
    // and passes. The far sample (20, 40) has no say in this, but the tool still gets the batch of
    // three whole.
    Send(Manager::eMouseMove, {{20, 40}, {12, 10}, {13, 11}}); // the newest sample decides
    // Only 1 away from the press: once the threshold has been crossed it stays open until the next
    // press, even if the mouse returns.
    Send(Manager::eMouseMove, {{11, 10}});                     // and every later move passes
    Send(Manager::eLButtonUp, {{11, 10}});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1:move3(13,11)", "1:move1(11,10)", "1:up(11,10)"}));
    Send(Manager::eLButtonDown, {{0, 0}});
    Send(Manager::eMouseMove, {{1, 0}});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1:down(0,0)"})) << "a new press sets the threshold again";
}

TEST_F(ToolManagerTest, a_tool_without_the_threshold_gets_every_move_and_playback_drops_messages)
{
    Record(Manager::eSelectTool, false);
    Use(Manager::eSelectTool);
    log.clear();
    Send(Manager::eLButtonDown, {{0, 0}});
    Send(Manager::eMouseMove, {{1, 0}});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1:down(0,0)", "1:move1(1,0)"}));
    // During playback the press is answered with false and neither a tool nor a view hears of it.
    manager->OnInteractivePlaybackStart();
    EXPECT_FALSE(Send(Manager::eLButtonDown, {{0, 0}}));
    EXPECT_TRUE(log.empty());
    manager->OnInteractivePlaybackStop();
    manager->SelectTool(99); // no tool under it
    // Emptied after the selection, so that leaving the old tool is not mistaken for routing of the
    // press.
    log.clear();
    EXPECT_FALSE(Send(Manager::eLButtonDown, {{0, 0}}));
    EXPECT_TRUE(log.empty()) << "nothing routed, nothing redrawn";
}

TEST_F(ToolManagerTest, moves_of_the_grabber_and_zoom_redraw_nothing)
{
    // The raw log is compared here, not Calls, because the point is that no redraw follows the
    // move.
    for (int id : {int(Manager::eGrabberTool), int(Manager::eZoomTool)}) {
        Record(id, false);
        manager->SelectTool(id);
        log.clear();
        Send(Manager::eMouseMove, {{5, 5}});
        EXPECT_EQ(log, (std::vector<std::string>{std::to_string(id) + ":move1(5,5)"}));
    }
}

TEST_F(ToolManagerTest, selecting_tools_resets_and_leaves_the_old_one_and_select_is_chosen_from_a_transform_tool)
{
    Record(Manager::eStaticTransformTool);
    Record(Manager::eRotateTool);
    log.clear();
    manager->SelectTool(Manager::eRotateTool);
    // The old tool is reset before it is left, and the new one is entered last, so two tools are
    // never active together.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"3:reset", "3:exit", "5:enter"}));
    manager->SelectTool(Manager::eStaticTransformTool);
    // Called only to empty the log.
    Calls();
    // No override lends the select tool to a transform tool, which selects
    // itself; chosen from the menu it is the current tool at once.
    EXPECT_FALSE(manager->ToolShouldBeActive(Manager::eSelectTool));
    manager->SelectTool(Manager::eSelectTool);
    EXPECT_NE(manager->GetCurrentTool(), nullptr);
    EXPECT_EQ(manager->GetCurrentTool(), manager->GetTool(Manager::eSelectTool));
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eSelectTool);
    EXPECT_TRUE(manager->ToolShouldBeActive(Manager::eSelectTool));
}

TEST_F(ToolManagerTest, cycling_rotate_goes_from_any_tool_to_rotate_then_skew_then_rotate)
{
    // Scale is not part of the cycle, so the first step goes to rotate rather than to skew.
    manager->SelectTool(Manager::eScaleTool);
    manager->OnCycleRotate();
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eRotateTool);
    manager->OnCycleRotate();
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eSkewTool);
    manager->OnCycleRotate();
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eRotateTool);
}

TEST_F(ToolManagerTest, hints_the_functions_of_the_current_tool)
{
    // One row for each tool with the four functions it is expected to report. The select tool
    // stands for all four, the others for one each.
    struct Case
    {
        int id;
        bool position, scale, rotation, skew;
    };
    const Case cases[] = {
        {Manager::eRotateTool, false, false, true, false}, {Manager::eScaleTool, false, true, false, false},
        {Manager::eSkewTool, false, false, false, true},   {Manager::eControlPointTool, true, false, false, false},
        {Manager::eSelectTool, true, true, true, true},
    };
    for (const Case& c : cases) {
        manager->SelectTool(c.id);
        // Left unset on purpose of the check: HintApplyOnFunction has to write all four, including
        // those that are false.
        bool position, scale, rotation, skew;
        manager->HintApplyOnFunction(position, scale, rotation, skew);
        EXPECT_EQ(position, c.position) << c.id;
        EXPECT_EQ(scale, c.scale) << c.id;
        EXPECT_EQ(rotation, c.rotation) << c.id;
        EXPECT_EQ(skew, c.skew) << c.id;
    }
}

TEST_F(ToolManagerTest, key_up_reaches_only_the_transform_tools_but_always_redraws)
{
    // The tool would say it handled the key, so the false below shows that the key release never
    // reached it.
    Record(Manager::eRotateTool).keyHandled = true;
    manager->SelectTool(Manager::eRotateTool);
    log.clear();
    EXPECT_FALSE(manager->OnKeyUp(PL_Keyboard::Key(Qt::Key_Left)));
    EXPECT_EQ(log, (std::vector<std::string>{"top:invalidate", "side:invalidate", "camera:invalidate"}));
    log.clear();
    EXPECT_TRUE(manager->OnKeyDown(PL_Keyboard::Key(Qt::Key_Left), false, UT_String()));
    EXPECT_EQ(log.front(), "5:keyDown");
    // The key press gives one tool call and three redraws, whereas the release above gave the
    // redraws alone.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ToolManagerTest, a_selection_other_than_an_effect_gives_the_static_transform_back)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The notification is built by hand and passed straight to the manager, so the test does not
    // depend on when the iterator sends it.
    AS_CellIteratorObserverData changed(AS_CellIteratorObserverData::eSelectionChanged);
    SceneTests::AddToProject(*project, "peg Other: rot 0=0\n");
    cells.SetSelection(Level("Move"));
    manager->OnUpdateCellIterator(changed);
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eStaticTransformTool);
    // The shadow tool stays only as long as an effect is selected; a peg is selected here, so the
    // next notification drops it.
    manager->SelectTool(Manager::eShadowTool);
    manager->OnUpdateCellIterator(changed);
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eStaticTransformTool) << "anything but an effect switches back";
}

TEST_F(ToolManagerTest, picking_selects_through_the_picked_object_or_empties_the_selection)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Listens from here on, so a selection change that happened without telling the observers
    // would be noticed.
    SceneTests::CellIteratorRecorder heard;
    Use(Manager::eSelectTool);
    manager->SetCurrentView(&top);
    // The press must ask the current view, here the top one, for the object under the mouse; the
    // camera view has nothing to offer.
    camera.SetPicked(nullptr);
    top.SetPicked(std::make_unique<SP_PickablePegLevelObj>(Level("Move"), false));
    Send(Manager::eLButtonDown, {{4, 4}});
    EXPECT_EQ(cells.GetCurrentLevelPtr(), Level("Move"));
    ASSERT_FALSE(heard.Seen().empty());
    EXPECT_EQ(heard.Seen().back().state, AS_CellIteratorObserverData::eSelectionChanged);
    // A press on nothing is not ignored: it clears the selection made by the press before.
    top.SetPicked(nullptr);
    Send(Manager::eLButtonDown, {{4, 4}});
    EXPECT_TRUE(cells.IsEmptySelection());
    // One query for each press, with no second look at the same place.
    EXPECT_EQ(top.pickedAt.size(), 2u);
}

TEST_F(ToolManagerTest, bones_are_handed_to_the_bone_manipulator_by_tools_other_than_the_bone_tools)
{
    // The bone is never added to a scene, so the test owns it and frees it itself.
    std::unique_ptr<AS_BoneLevelObj> bone(AS_BoneLevelObj::BuildBone(UT_String("Bone"), 900, 10));
    SP_CanvasTool* manipulator = manager->GetTool(Manager::eBoneManipulatorTool);
    EXPECT_EQ(manager->getDelegateToolForObject(manager->GetTool(Manager::eSelectTool), bone.get()), manipulator);
    // Null means that no other tool takes over: a bone tool keeps its bone, and the same answer is
    // given for a peg or for no object.
    EXPECT_EQ(manager->getDelegateToolForObject(manager->GetTool(Manager::eBoneDrawingTool), bone.get()), nullptr);
    EXPECT_EQ(manager->getDelegateToolForObject(manager->GetTool(Manager::eSelectTool), Level("Move")), nullptr);
    EXPECT_EQ(manager->getDelegateToolForObject(manager->GetTool(Manager::eSelectTool), nullptr), nullptr);
}

TEST_F(ToolManagerTest, the_motion_capture_slots_reach_the_timeline_handler)
{
    ScenePlanningTests::RecordingTimelineHandler timeline;
    // Without a handler this must do nothing. The log below would start with a second captureStart
    // if the call were kept for later.
    manager->onMotionCaptureStart();
    manager->SetTimelineCommandHandler(&timeline);
    manager->onMotionCaptureStart();
    manager->onMotionCaptureFrameChanged(7);
    manager->onMotionCaptureEnd();
    EXPECT_EQ(timeline.log, (std::vector<std::string>{"captureStart", "captureFrame 7", "captureEnd"}));
}

TEST_F(ToolManagerTest, select_all_and_deselect_go_to_the_timeline)
{
    GUT_CmdUI ui;
    // Enabled beforehand, so the update has to turn the command off actively when there is no
    // timeline.
    ui.SetEnabled(true);
    manager->updateDeselect(&ui);
    EXPECT_FALSE(ui.IsEnabled()) << "no timeline to ask";
    ScenePlanningTests::RecordingTimelineHandler timeline;
    manager->SetTimelineCommandHandler(&timeline);
    manager->selectAll();
    manager->deselect();
    EXPECT_EQ(timeline.log, (std::vector<std::string>{"selectAll", "deselectAll"}));
}

namespace {

// Runs an update slot by its name and returns the state it leaves. The connection is direct, so
// the slot has finished before the local state is copied out; a queued call would be left with a
// dangling pointer. A misspelt slot fails the expectation and leaves the state enabled and
// unchecked.
GUT_CmdUI UpdateBySlot(QObject* target, const char* slot)
{
    GUT_CmdUI ui;
    ui.SetEnabled(true); // the routing enables a command before its update slot runs
    EXPECT_TRUE(QMetaObject::invokeMethod(target, slot, Qt::DirectConnection, Q_ARG(GUT_CmdUI*, &ui))) << slot;
    return ui;
}

} // namespace

TEST_F(ToolManagerTest, the_display_toggles_invert_their_setting_and_show_their_text_and_check)
{
    // One toggle command with its update slot and the text shown while the setting is on or off.
    // An empty text means that the update is expected to leave the text alone.
    struct Case
    {
        const char* command;
        const char* update;
        const char* textOn;
        const char* textOff;
        // Tells whether the menu entry carries a check as well; where it does not, the text alone
        // shows the state there.
        bool checkInMenus;
        // Whether the command stays enabled when the scene has nothing it
        // acts on (the fixture's scene has no effect and no bone): on, when
        // set, and off.
        bool enabledOn, enabledOff;
    };
    const Case cases[] = {
        {"OnPegOnlyMode", "OnUpdatePegOnlyMode", "Turn Off &Peg-Only Mode", "Turn On &Peg-Only Mode", false, true, true},
        {"OnShowFrames", "OnUpdateShowFrames", "Hide &Frame Markers", "Show &Frame Markers", false, true, true},
        // Effects turned off can be turned on again, none can be turned off.
        {"OnDisableAllEffects", "OnUpdateDisableAllEffects", "Enable &All Effects", "Disable &All Effects", false, true,
         false},
        {"OnShowElementsArms", "OnUpdateShowElementsArms", "Hide &Elements Arms", "Show &Elements Arms", false, true,
         true},
        {"OnShowPivotPath", "OnUpdateShowPivotPath", "Hide &Pivot Path", "Show &Pivot Path", false, true, true},
        {"OnShowPegGhosts", "OnUpdateShowPegGhosts", "Hide Peg &Ghosts", "Show Peg &Ghosts", false, true, true},
        {"OnShowAllPegs", "OnUpdateShowAllPegs", "", "", true, true, true},
        {"OnBoneToggleShowEnveloppe", "OnUpdateBoneToggleShowEnveloppe", "", "", false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.command);
        // The defaults differ from setting to setting, so the starting state is read rather than
        // assumed.
        const bool was = UpdateBySlot(manager.get(), c.update).IsChecked();
        // The first round inverts the setting and the second one brings it back. This tries both
        // states and leaves the setting as it was for the next case.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), c.command, Qt::DirectConnection));
            const bool on = round == 0 ? !was : was;
            const GUT_CmdUI ui = UpdateBySlot(manager.get(), c.update);
            EXPECT_EQ(ui.IsChecked(), on);
            EXPECT_EQ(ui.IsCheckedInMenus(), on && c.checkInMenus);
            EXPECT_EQ(ui.IsEnabled(), on ? c.enabledOn : c.enabledOff);
            EXPECT_EQ(ui.GetText(), UT_String(on ? c.textOn : c.textOff));
        }
    }
}

TEST_F(ToolManagerTest, the_menu_twins_show_the_plain_text_without_a_check)
{
    const std::pair<const char*, const char*> twins[] = {
        {"OnShowElementsArmsMenu", "OnUpdateShowElementsArmsMenu"},
        {"OnShowPivotPathMenu", "OnUpdateShowPivotPathMenu"},
        {"OnShowPegGhostsMenu", "OnUpdateShowPegGhostsMenu"},
    };
    for (auto const& [command, update] : twins) {
        SCOPED_TRACE(command);
        // Taken before the toggle as the reference; only the change of text is checked, whichever
        // state the setting started in.
        const UT_String before = UpdateBySlot(manager.get(), update).GetText();
        ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), command, Qt::DirectConnection));
        const GUT_CmdUI ui = UpdateBySlot(manager.get(), update);
        EXPECT_FALSE(ui.IsChecked());
        EXPECT_FALSE(ui.IsCheckedInMenus());
        EXPECT_NE(ui.GetText(), before) << "the text follows the setting";
        EXPECT_TRUE(ui.GetText().find(UT_String("Hide ")) == 0 || ui.GetText().find(UT_String("Show ")) == 0);
    }
    // The pivot path twin has been run once, so this setting must now differ from that of a fresh
    // settings object over the same project.
    EXPECT_TRUE(settings->DisplayPivotPath() != SPO_SettingsMgr(project.get()).DisplayPivotPath())
        << "the twin toggles the same setting";
}

// Commands are looked up by slot name while the program runs, so renaming a slot still compiles
// but breaks its command. This list catches that.
TEST_F(ToolManagerTest, the_scene_planning_command_slots_are_on_the_meta_object)
{
    const char* names[] = {
        "OnSceneSelectTool()",
        "OnUpdateSceneSelectTool(GUT_CmdUI*)",
        "OnTransformTool()",
        "OnUpdateTransformTool(GUT_CmdUI*)",
        "OnStaticTransformTool()",
        "OnUpdateStaticTransformTool(GUT_CmdUI*)",
        "OnMotionTransformTool()",
        "OnUpdateMotionTransformTool(GUT_CmdUI*)",
        "OnRotateTool()",
        "OnUpdateRotateTool(GUT_CmdUI*)",
        "OnScaleTool()",
        "OnUpdateScaleTool(GUT_CmdUI*)",
        "OnSkewTool()",
        "OnUpdateSkewTool(GUT_CmdUI*)",
        "OnSceneGrabberTool()",
        "OnUpdateSceneGrabberTool(GUT_CmdUI*)",
        "OnSceneZoomTool()",
        "OnUpdateSceneZoomTool(GUT_CmdUI*)",
        "OnCycleRotate()",
        "OnPegOnlyMode()",
        "OnUpdatePegOnlyMode(GUT_CmdUI*)",
        "OnShowFrames()",
        "OnUpdateShowFrames(GUT_CmdUI*)",
        "OnDisableAllEffects()",
        "OnUpdateDisableAllEffects(GUT_CmdUI*)",
        "OnShowElementsArms()",
        "OnUpdateShowElementsArms(GUT_CmdUI*)",
        "OnShowElementsArmsMenu()",
        "OnUpdateShowElementsArmsMenu(GUT_CmdUI*)",
        "OnShowPivotPath()",
        "OnUpdateShowPivotPath(GUT_CmdUI*)",
        "OnShowPivotPathMenu()",
        "OnUpdateShowPivotPathMenu(GUT_CmdUI*)",
        "OnShowPegGhosts()",
        "OnUpdateShowPegGhosts(GUT_CmdUI*)",
        "OnShowPegGhostsMenu()",
        "OnUpdateShowPegGhostsMenu(GUT_CmdUI*)",
        "OnShowAllPegs()",
        "OnUpdateShowAllPegs(GUT_CmdUI*)",
        "OnBoneToggleShowEnveloppe()",
        "OnUpdateBoneToggleShowEnveloppe(GUT_CmdUI*)",
        "OnSelectCurrentCamera()",
        "OnUpdateSelectCurrentCamera(GUT_CmdUI*)",
        "OnNextSplinePoint()",
        "OnUpdateNextSplinePoint(GUT_CmdUI*)",
        "OnPreviousSplinePoint()",
        "OnUpdatePreviousSplinePoint(GUT_CmdUI*)",
        "OnElementFlipHorizontal()",
        "OnUpdateElementFlipHorizontal(GUT_CmdUI*)",
        "OnElementFlipVertical()",
        "OnUpdateElementFlipVertical(GUT_CmdUI*)",
        "OnAddLeftKeyframe()",
        "OnUpdateAddLeftKeyframe(GUT_CmdUI*)",
        "OnAddRightKeyframe()",
        "OnUpdateAddRightKeyframe(GUT_CmdUI*)",
        "OnAddBothKeyframe()",
        "OnUpdateAddBothKeyframe(GUT_CmdUI*)",
        "OnMotionTool()",
        "OnUpdateMotionTool(GUT_CmdUI*)",
        "OnBoneManipulatorTool()",
        "OnUpdateBoneManipulatorTool(GUT_CmdUI*)",
        "OnNaturalBoneManipulatorTool()",
        "OnUpdateNaturalBoneManipulatorTool(GUT_CmdUI*)",
        "OnNaturalBoneManipulatorAltTool()",
        "OnUpdateNaturalBoneManipulatorAltTool(GUT_CmdUI*)",
        "OnBoneSetupManipulatorTool()",
        "OnUpdateBoneSetupManipulatorTool(GUT_CmdUI*)",
        "OnBoneDrawingTool()",
        "OnUpdateBoneDrawingTool(GUT_CmdUI*)",
        "OnBoneParentTool()",
        "OnUpdateBoneParentTool(GUT_CmdUI*)",
        "OnBoneInfluenceTool()",
        "OnUpdateBoneInfluenceTool(GUT_CmdUI*)",
        "OnClear()",
        "OnUpdateClear(GUT_CmdUI*)",
        "OnDeleteSplinePoint()",
        "cut()",
        "updateCut(GUT_CmdUI*)",
        "copy()",
        "updateCopy(GUT_CmdUI*)",
        "paste()",
        "updatePaste(GUT_CmdUI*)",
        "OnEditPasteSpecial(UT_Dialog*)",
        "OnUpdateEditPasteSpecial(GUT_CmdUI*)",
        "OnEditPasteSpecialAgain()",
        "OnUpdateEditPasteSpecialAgain(GUT_CmdUI*)",
        "selectAll()",
        "updateSelectAll(GUT_CmdUI*)",
        "deselect()",
        "updateDeselect(GUT_CmdUI*)",
    };
    // indexOfSlot gives -1 for an unknown signature. It compares plain strings, so both sides must
    // be in Qt's normalised form.
    for (const char* slot : names)
        EXPECT_GE(Manager::staticMetaObject.indexOfSlot(QMetaObject::normalizedSignature(slot)), 0) << slot;
}

TEST_F(ToolManagerTest, spline_point_navigation_goes_to_the_first_or_last_point_and_always_notifies)
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    ASSERT_NE(peg, nullptr);
    SceneTests::CellIteratorRecorder heard;
    cells.SetSelection(Level("Move"));
    // Point navigation works on the current level, so the peg needs the current position as well
    // as the selection.
    cells.SetCurrentPos(
        0, cells.GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, Level("Move")->GetLevelId()));
    // The peg is built with rotation keys only and may have no path at all, which counts as zero
    // points.
    const std::size_t points = peg->GetPegMotionPath() ? peg->GetPegMotionPath()->GetPointList().size() : 0;
    EXPECT_TRUE(UpdateBySlot(manager.get(), "OnUpdateNextSplinePoint").IsEnabled()) << "a peg is selected";
    manager->OnNextSplinePoint();
    // With no points to go to, the index stays at -1 instead of becoming 0.
    EXPECT_EQ(cells.GetSelectedSplinePointIndex(), points == 0 ? -1 : 0);
    EXPECT_FALSE(heard.Seen().empty()) << "observers are told even for an empty path";

    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
    for (auto const& [frame, x] : {std::pair{0.0, 0.0f}, {2.0, 10.0f}, {4.0, 20.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
    }
    peg->SetPegMotionPath(std::move(path));
    // Selecting the level again leaves no point selected, so the step back starts from nothing and
    // lands on the last point, 2, rather than on the first.
    cells.SetSelection(Level("Move"));
    manager->OnPreviousSplinePoint();
    EXPECT_EQ(cells.GetSelectedSplinePointIndex(), 2) << "the last point";
    EXPECT_FALSE(UpdateBySlot(manager.get(), "OnUpdateNextSplinePoint").IsEnabled()) << "at the end of the path";
    EXPECT_TRUE(UpdateBySlot(manager.get(), "OnUpdatePreviousSplinePoint").IsEnabled());
    // Two steps lead from 2 over 1 to 0, where the previous command is disabled.
    manager->OnPreviousSplinePoint();
    manager->OnPreviousSplinePoint();
    EXPECT_EQ(cells.GetSelectedSplinePointIndex(), 0);
    EXPECT_FALSE(UpdateBySlot(manager.get(), "OnUpdatePreviousSplinePoint").IsEnabled()) << "at the start";
}

TEST_F(ToolManagerTest, select_current_camera_is_disabled_on_the_default_camera)
{
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // Worked out from the scene, so the test holds whether or not the scene has a camera of its
    // own.
    const bool distinct = scene->GetCurrentCamera() != scene->GetDefaultCamera();
    EXPECT_EQ(UpdateBySlot(manager.get(), "OnUpdateSelectCurrentCamera").IsEnabled(), distinct);
    AS_GlobalCellIteratorObservable::GetInstance().SetEmptySelection();
    manager->OnSelectCurrentCamera();
    // On the default camera the command must leave the emptied selection empty; otherwise it
    // selects the camera.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().IsEmptySelection(), !distinct);
}

TEST_F(ToolManagerTest, each_tool_command_selects_its_id_and_only_its_update_shows_checked)
{
    // Each command's name has to start with "On", because the name of its update slot is derived
    // from it below.
    const std::pair<const char*, int> commands[] = {
        {"OnSceneSelectTool", Manager::eSelectTool},
        {"OnTransformTool", Manager::eTransformTool},
        {"OnStaticTransformTool", Manager::eStaticTransformTool},
        {"OnMotionTransformTool", Manager::eMotionTransformTool},
        {"OnRotateTool", Manager::eRotateTool},
        {"OnScaleTool", Manager::eScaleTool},
        {"OnSkewTool", Manager::eSkewTool},
        {"OnMotionTool", Manager::eControlPointTool},
        {"OnBoneManipulatorTool", Manager::eBoneManipulatorTool},
        {"OnNaturalBoneManipulatorTool", Manager::eNaturalBoneManipulatorTool},
        {"OnNaturalBoneManipulatorAltTool", Manager::eNaturalBoneManipulatorAltTool},
        {"OnBoneSetupManipulatorTool", Manager::eBoneSetupManipulatorTool},
        {"OnBoneDrawingTool", Manager::eBoneDrawingTool},
        {"OnBoneParentTool", Manager::eBoneParentTool},
        {"OnBoneInfluenceTool", Manager::eBoneInfluenceTool},
    };
    for (auto const& [command, id] : commands) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(QMetaObject::invokeMethod(manager.get(), command, Qt::DirectConnection));
        EXPECT_EQ(manager->GetCurrentToolID(), id);
        // After each command all fifteen updates are run, so a check left standing on the former
        // tool is found as well as a missing one.
        for (auto const& [other, otherId] : commands) {
            // Skipping the two letters of "On" turns OnRotateTool into OnUpdateRotateTool.
            const std::string slot = std::string("OnUpdate") + (other + 2);
            const GUT_CmdUI ui = UpdateBySlot(manager.get(), slot.c_str());
            EXPECT_TRUE(ui.IsEnabled()) << slot;
            // Select waits while a transform id is current, so it never shows
            // checked right after the transform command.
            if (id != Manager::eSelectTool) {
                EXPECT_EQ(ui.IsChecked(), otherId == id) << slot;
            }
            EXPECT_EQ(ui.IsCheckedInMenus(), ui.IsChecked()) << slot;
        }
    }
}

TEST_F(ToolManagerTest, deleting_selected_bones_is_one_delete_element_step)
{
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // The id is taken from the scene so that it can't collide with a level already there. The bone
    // is handed to the scene by AddLevel and is not freed here.
    AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 10);
    ASSERT_TRUE(scene->AddLevel(bone));
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(bone);
    // Deleting acts on the current level, so the position is moved onto the bone in addition to
    // selecting it.
    cells.SetCurrentPos(0, cells.GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, bone->GetLevelId()));
    // Checked first, since the delete command depends on the kind of selection and would take
    // another path for anything but a bone.
    ASSERT_EQ(cells.GetCurrentLevelSelectionType(), int(AS_CellIterator::eSelBone));
    GUT_CmdUI ui;
    manager->OnUpdateClear(&ui);
    EXPECT_EQ(ui.GetText(), UT_String("&Delete"));
    EXPECT_TRUE(ui.IsEnabled());
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    manager->OnClear();
    // One step more, however many levels go, so a single undo brings everything back.
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Delete Element"));
    // Looked up by name instead of through the bone pointer, which need not be valid after the
    // deletion.
    EXPECT_EQ(Level("Arm"), nullptr);
    undo.Undo();
    EXPECT_NE(Level("Arm"), nullptr);
}

TEST_F(ToolManagerTest, with_an_effect_selected_the_static_transform_command_selects_the_shadow_tool_shown_checked)
{
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_EffectLevel* shadow = AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), new FX_DropShadow());
    ASSERT_TRUE(scene->AddLevel(shadow));
    AS_GlobalCellIteratorObservable::GetInstance().SetSelection(shadow);
    // The switch to the shadow tool hangs on this selection type; with another type the command
    // would select the static transform itself.
    ASSERT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetSelectionType(), int(AS_CellIterator::eSelEffect));
    manager->OnStaticTransformTool();
    // The same command gives another tool depending on the selection, so its menu entry has to
    // count both tools as its own or it would look unselected.
    EXPECT_EQ(manager->GetCurrentToolID(), Manager::eShadowTool);
    const GUT_CmdUI ui = UpdateBySlot(manager.get(), "OnUpdateStaticTransformTool");
    EXPECT_TRUE(ui.IsEnabled());
    EXPECT_TRUE(ui.IsChecked()) << "11 counts as the static transform";
    EXPECT_TRUE(ui.IsCheckedInMenus());
}

TEST_F(ToolManagerTest, add_keyframe_on_a_locked_path_point_keys_the_points_frame_of_a_peg_starting_late)
{
    // The peg's keys start at frame 10; its path has locked points at
    // relative frames 0, 5 and 10 (scene frames 10, 15 and 20).
    auto* peg = dynamic_cast<AS_PegLevelBase*>(Level("Move"));
    ASSERT_NE(peg, nullptr);
    // From here on scene frame and relative frame differ by 10, so mixing up the two would put the
    // key in the wrong place.
    peg->SetFirstkeyframe(10);
    peg->SetKeyframeDuration(11);
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
    for (auto const& [frame, x] : {std::pair{0.0, -500.0f}, {5.0, 0.0f}, {10.0, 500.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
    }
    peg->SetPegMotionPath(std::move(path));
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.Initialize(project->GetCurrentDopeSheet(), project->GetCurrentDopeSheet()->GetSPCompositionOrder());
    // The current frame 12 is relative frame 2, while the selected point 1 lies at relative frame
    // 5. Keeping them apart shows which of the two the command uses.
    cells.SetCurrentPos(12, cells.GetCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                              Level("Move")->GetLevelId()));
    cells.SelectSplinePoint(Level("Move"), 1);
    ASSERT_EQ(cells.GetCurrentLevelPtr(), Level("Move"));
    ASSERT_EQ(cells.GetSelectedSplinePointIndex(), 1);
    manager->SelectTool(Manager::eTransformTool);
    // The static project is needed only for the edit and the undo, and is cleared at the end so
    // that it does not point to a destroyed project.
    CAnimationSetObj::s_pAS = project.get();
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    manager->OnAddBothKeyframe();
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    EXPECT_EQ(peg->GetFirstKeyframe(), 10) << "the point's frame lies in the span: it keeps its start";
    EXPECT_EQ(peg->GetKeyframeDuration(), 11);
    // GetKeyPointNumber takes a relative frame and gives a negative number where there is no key.
    // Frame 5 therefore has one and frame 2 has none.
    EXPECT_GE(peg->GetPegRotationAngle()->GetKeyPointNumber(5), 0) << "the rotation is keyed at the point's frame";
    EXPECT_LT(peg->GetPegRotationAngle()->GetKeyPointNumber(2), 0) << "and not at the current one";
    project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(peg->GetFirstKeyframe(), 10);
    // The undo must take away the rotation key too, not only restore the span.
    EXPECT_LT(peg->GetPegRotationAngle()->GetKeyPointNumber(5), 0);
    CAnimationSetObj::s_pAS = nullptr;
}

TEST_F(ToolManagerTest, add_keyframe_on_an_effect_keys_its_values_at_the_current_frame_in_one_step)
{
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    auto* blur = new FX_BlurEffect();
    AS_EffectLevel* level = AS_EffectLevel::BuildLevel(UT_String("Soft"), scene->GetNextLevelId(), blur);
    ASSERT_TRUE(scene->AddLevel(level));
    // A duration of 20 puts frame 6 inside the effect's span.
    level->SetFunctionDuration(20);
    // Makes sure that the key found later was added by the command and was not there from the
    // start.
    ASSERT_FALSE(blur->IsKeyFrame(6));
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.Initialize(scene, scene->GetSPCompositionOrder());
    cells.SetSelection(level);
    // Set after the selection, so that the command sees the effect as the current level at frame
    // 6.
    cells.SetCurrentFrame(6);
    ASSERT_EQ(cells.GetCurrentLevelPtr(), level);
    CAnimationSetObj::s_pAS = project.get();
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    manager->OnAddBothKeyframe();
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Add Keyframe"));
    EXPECT_TRUE(blur->IsKeyFrame(6));
    undo.Undo();
    // Fetched from the level again, as the undo may have put another effect object in place of the
    // one blur points to.
    auto* restored = dynamic_cast<FX_BlurEffect*>(level->GetEffect());
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->IsKeyFrame(6));
    CAnimationSetObj::s_pAS = nullptr;
}
