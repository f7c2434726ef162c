/*
 * Calls the application's command handlers, mostly directly rather than through menus, and checks
 * both their effect and what the matching update handlers report as text, check mark and enabled
 * state. The fixture opens a new project for each test and keeps pointers to its drawing and scene
 * tool managers. Those end with the project, so a test that closes it must fetch them again before
 * using them. The onion skin and the grabber setting outlast a project, and teardown puts them
 * back so that one test does not change the next.
 */
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_SmartBoardPlugin.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QDialog>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the states sent to cell iterator observers, in order of arrival. It is registered exactly
// as long as it lives, so a local one hears only its own test and leaves no dangling observer
// behind.
struct StateRecorder : AS_CellIteratorObserverInterface
{
    std::vector<int> states;
    StateRecorder() { AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this); }
    ~StateRecorder() override { AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this); }
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override { states.push_back(int(data.state)); }
};

// Counts pen style updates for as long as it lives, and fails the running test if one arrives
// whose kind is not 2.
struct PenRecorder : GR_PenStyleObserverInterface
{
    int updates = 0;
    PenRecorder() { GR_GlobalPenStyleObservable.AddObserver(this); }
    ~PenRecorder() override { GR_GlobalPenStyleObservable.RemoveObserver(this); }
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override
    {
        ++updates;
        EXPECT_EQ(data.m_kind, 2);
    }
};

// Runs one update handler on a fresh state object and returns the result. What the handler does
// not set keeps its default, so nothing carries over from an earlier call.
GUT_CmdUI StateOf(void (MainApplication::*handler)(GUT_CmdUI*))
{
    GUT_CmdUI state;
    (App()->*handler)(&state);
    return state;
}

// The text tool (a recording one, Shell's main installs them) is typing.
void SetTyping(DT_DrawingToolManager& manager, bool typing)
{
    // Does nothing when the text tool is not the recording one, since the cast then gives null.
    if (auto* text =
            dynamic_cast<ToolTests::RecordingTextTool*>(manager.GetToolOfContext(1, DT_DrawingToolManager::eTextTool)))
        text->typing = typing;
}

// Gives each test an open project and undoes afterwards what would outlast it.
class ApplicationCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        // The onion skin outlasts projects: the stories that turn it on
        // leave it as they found it.
        onionWasOn = App()->IsOnionSkinOn();
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        // Neither pointer owns its manager: closing the project leaves both dangling.
        drawing = App()->GetDrawingToolManager();
        scene = App()->GetCameraEnvironment()->GetScenePlanningToolManager().get();
        ASSERT_TRUE(drawing && scene);
        // The onion skin is read twice, before and after the new project is made. Teardown
        // restores this value while a project is open and the earlier one after closing it.
        onionSkinWasOn = App()->IsOnionSkinOn();
    }
    void TearDown() override
    {
        // A test may have closed the project, and its tool manager with it.
        if (DT_DrawingToolManager* current = App()->GetDrawingToolManager()) {
            // A stroke left open would reach into the steps below, and some commands are refused
            // while a tool is in use.
            if (current->ToolInUse())
                ToolTests::ReleaseOn(*current, 5, 5);
            SetTyping(*current, false);
        }
        // The onion skin as the stories after these expect it.
        if (App()->GetWorkingDocument() && App()->IsOnionSkinOn() != onionSkinWasOn)
            App()->OnTurnOnOffOnion();
        // Whatever a test stored, the grabber setting ends as true. The zoom and grabber test sets
        // it to false and relies on this.
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eGrabberTool);
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eGrabberTool] = true;
        // Also reached when the test has closed the project itself.
        App()->CloseWorkingDoc(false);
        if (App()->IsOnionSkinOn() != onionWasOn)
            App()->OnTurnOnOffOnion();
        // Comes after the onion skin is restored, so that the stored preferences hold the restored
        // state and not the test's.
        PR_PrefsRend::GetInstance()->StoreAllPreferences();
        App()->ResetQuit();
        // Objects handed to deleteLater() are destroyed now instead of during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool onionWasOn = false;
    // Valid only until the project closes; tests that open another one assign it again.
    DT_DrawingToolManager* drawing = nullptr;
    SP_ScenePlanningToolManager* scene = nullptr;
    bool onionSkinWasOn = false;
};

} // namespace

TEST_F(ApplicationCommandsTest, the_hooks_exist_before_the_application_and_answer_for_it)
{
    ASSERT_NE(CVNAppCommandInterface::_instance, nullptr);
    ASSERT_NE(CVNAppRenderInterface::_instance, nullptr);
    CVNAppRenderInterface* render = CVNAppRenderInterface::_instance;
    // The counts are chosen before the skin is known to be on, and the hook must report them once
    // it is.
    App()->OnPreviousDrawingTwo();
    App()->OnNextDrawingOne();
    if (!App()->IsOnionSkinOn())
        App()->OnTurnOnOffOnion();
    EXPECT_EQ(render->GetOnionSkinPreviousDrawing(), 2);
    EXPECT_EQ(render->GetOnionSkinNextDrawing(), 1);
    // While the skin is off the hook reports 0 for both sides, whatever counts were chosen.
    App()->OnTurnOnOffOnion();
    EXPECT_EQ(render->GetOnionSkinPreviousDrawing(), 0);
    EXPECT_EQ(render->GetOnionSkinNextDrawing(), 0);
    App()->OnTurnOnOffOnion();

    EXPECT_EQ(CVNAppCommandInterface::_instance->GetDrawingToolManager(), drawing);
    // Invalidations are counted from the view's creation, so only the difference from these
    // starting values has a meaning.
    std::vector<int> before;
    for (CVNEditorEnvironment* e : {App()->GetDrawingEnvironment(), App()->GetCameraEnvironment(),
                                    App()->GetTopEnvironment(), App()->GetSideEnvironment()})
        before.push_back(e->GetCanvasView()->InvalidationCount());
    // The two calls together must raise the count of each of the four views by exactly one.
    CVNAppCommandInterface::_instance->RefreshAllEditors(nullptr);
    App()->RefreshAllEditorsDelayed();
    // The loop visits the environments in the same order as the one that filled the list, so i
    // picks the matching starting value.
    int i = 0;
    for (CVNEditorEnvironment* e : {App()->GetDrawingEnvironment(), App()->GetCameraEnvironment(),
                                    App()->GetTopEnvironment(), App()->GetSideEnvironment()})
        EXPECT_EQ(e->GetCanvasView()->InvalidationCount(), before[std::size_t(i++)] + 1);
}

TEST_F(ApplicationCommandsTest, a_cancelled_soften_edges_dialog_gives_no_progress)
{
    // The answer has to be set up before the call, because the dialog holds the call until it is
    // closed.
    CvnAnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // The starting values differ from the expected ones, so a call that wrote nothing would be
    // noticed. The count of 10 and the width of 5 are filled in even though the dialog is
    // cancelled.
    int count = 0, width = 0;
    bool accepted = true;
    // A progress object that came back against expectation would be freed by the unique_ptr.
    std::unique_ptr<UT_Progress> progress(
        CVNAppCommandInterface::_instance->GetSoftenEdgesPars(count, width, accepted));
    EXPECT_EQ(progress, nullptr);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(width, 5);
}

TEST_F(ApplicationCommandsTest, onion_skin_counts_cycle_and_wait_for_the_tool)
{
    // The counts only show while the onion skin is on, which outlasts projects.
    if (!App()->IsOnionSkinOn())
        App()->OnTurnOnOffOnion();
    // Three is the last step of the cycle: the next one wraps to 0, and the one after gives 1.
    App()->OnNextDrawingThree();
    App()->OnNextDrawingCycle();
    EXPECT_EQ(App()->GetOnionSkinNextDrawing(), 0);
    App()->OnNextDrawingCycle();
    EXPECT_EQ(App()->GetOnionSkinNextDrawing(), 1);

    // With the pencil pressed, the command for three drawings is ignored and the count stays at 1.
    // The entry is disabled for the same time and comes back with the release.
    drawing->SelectTool(DT_DrawingToolManager::ePencilTool);
    ToolTests::PressOn(*drawing, 5, 5);
    App()->OnNextDrawingThree();
    EXPECT_EQ(App()->GetOnionSkinNextDrawing(), 1);
    EXPECT_FALSE(StateOf(&MainApplication::OnUpdateNextDrawingCycle).IsEnabled());
    ToolTests::ReleaseOn(*drawing, 5, 5);
    EXPECT_TRUE(StateOf(&MainApplication::OnUpdateNextDrawingCycle).IsEnabled());
}

TEST_F(ApplicationCommandsTest, on_off_entries_say_what_they_would_do)
{
    if (!App()->IsOnionSkinOn())
        App()->OnTurnOnOffOnion();
    // The text names the action and not the state, so an active skin reads "Turn Off". The check
    // mark is kept out of menus, and the menu's own handler sets none either.
    GUT_CmdUI on = StateOf(&MainApplication::OnUpdateTurnOnOffOnion);
    EXPECT_EQ(on.GetText(), UT_String("Turn Off Onion Skin"));
    EXPECT_TRUE(on.IsChecked());
    EXPECT_FALSE(on.IsCheckedInMenus());
    EXPECT_FALSE(StateOf(&MainApplication::OnUpdateTurnOnOffOnionMenu).IsChecked());
    App()->OnTurnOnOffOnionMenu();
    EXPECT_EQ(StateOf(&MainApplication::OnUpdateTurnOnOffOnion).GetText(), UT_String("Turn On Onion Skin"));
    // With the skin off, the entries that choose a count are disabled.
    EXPECT_FALSE(StateOf(&MainApplication::OnUpdatePreviousDrawingTwo).IsEnabled());
    App()->OnTurnOnOffOnion();
    // This test does not set the light table itself, so the expected text follows its present
    // value. The "&" marks the shortcut letter and is part of the text.
    EXPECT_EQ(StateOf(&MainApplication::OnUpdateAutoLightTable).GetText(),
              UT_String(App()->AutoLightTableEnabled() ? "Turn Off &Auto LightTable" : "Turn On &Auto LightTable"));

    App()->CloseWorkingDoc(false);
    // The skin was turned on again just above, yet without a project the entry is disabled and
    // offers "Turn On".
    GUT_CmdUI closed = StateOf(&MainApplication::OnUpdateTurnOnOffOnion);
    EXPECT_FALSE(closed.IsEnabled());
    EXPECT_EQ(closed.GetText(), UT_String("Turn On Onion Skin"));
    App()->OnFileNewIndirect();
    // The old manager went with the closed project, so the fixture's pointer is renewed.
    drawing = App()->GetDrawingToolManager();
}

TEST_F(ApplicationCommandsTest, the_light_table_tells_the_views_only_while_the_drawing_editor_shows)
{
    // Created before the first switch, so it hears the update that the switch sends.
    StateRecorder recorder;
    const bool was = App()->AutoLightTableEnabled();
    App()->OnAutoLightTable();
    EXPECT_NE(App()->AutoLightTableEnabled(), was);
    // Comparing the whole list checks the kind of update and also that exactly one was sent.
    EXPECT_EQ(recorder.states, std::vector<int>{AS_CellIteratorObserverData::eGeneralUpdate});
    recorder.states.clear();
    // Takes the drawing editor out of its frame. The switch below must still change the setting,
    // back to its first value, but tell no observer.
    App()->GetDrawingEnvironment()->GetCurrentFrame()->SetEditorEnvironment(nullptr);
    App()->OnAutoLightTableMenu();
    EXPECT_EQ(App()->AutoLightTableEnabled(), was);
    EXPECT_TRUE(recorder.states.empty());
}

TEST_F(ApplicationCommandsTest, zoom_and_grabber_act_on_both_managers_and_keep_the_current_one)
{
    // The drawing manager is made current first, so the check after the command can tell whether
    // choosing a tool in both managers moved that role.
    drawing->SetCurrentToolManager(true);
    App()->OnZoomTool();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eZoomTool);
    EXPECT_EQ(scene->GetCurrentToolID(), SP_ScenePlanningToolManager::kSceneZoomTool);
    EXPECT_TRUE(drawing->IsCurrentToolManager());
    EXPECT_TRUE(StateOf(&MainApplication::OnUpdateZoomTool).IsCheckedInMenus());

    // The same from the other side: now the scene manager is current and has to stay so.
    scene->SetCurrentToolManager(true);
    App()->OnGrabberTool();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eGrabberTool);
    EXPECT_EQ(scene->GetCurrentToolID(), SP_ScenePlanningToolManager::kSceneGrabberTool);
    EXPECT_TRUE(scene->IsCurrentToolManager());

    drawing->SetCurrentToolManager(true);
    // Only the drawing manager is set to zoom; the scene still holds the grabber. Both must end on
    // the grabber, so the cycle follows the current manager instead of turning each one by itself,
    // which would have put the scene on zoom.
    drawing->SelectTool(DT_DrawingToolManager::eZoomTool);
    App()->OnCycleZoom();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eGrabberTool);
    EXPECT_EQ(scene->GetCurrentToolID(), SP_ScenePlanningToolManager::kSceneGrabberTool);
    App()->OnCycleZoom();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eZoomTool);
    EXPECT_EQ(scene->GetCurrentToolID(), SP_ScenePlanningToolManager::kSceneZoomTool);
    EXPECT_TRUE(drawing->IsCurrentToolManager());

    // With the setting off, the entry is disabled and the command itself has no effect either: the
    // drawing manager keeps the zoom tool from the last cycle.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eGrabberTool] = false;
    EXPECT_FALSE(StateOf(&MainApplication::OnUpdateGrabberTool).IsEnabled());
    App()->OnGrabberTool();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eZoomTool);
}

TEST_F(ApplicationCommandsTest, shortcuts_are_held_back_while_typing_or_in_a_file_dialog)
{
    EXPECT_FALSE(App()->GetPreventShortcuts());
    // A process-wide flag that teardown does not reset, so it is cleared right after the check.
    GUT_FileDialog::g_inFileDialog = true;
    EXPECT_TRUE(App()->GetPreventShortcuts());
    GUT_FileDialog::g_inFileDialog = false;
    drawing->SetCurrentToolManager(true);
    // The text tool holds shortcuts back only while it is typing: once typing ends they work
    // again, although the tool is still selected.
    drawing->SelectTool(DT_DrawingToolManager::eTextTool);
    SetTyping(*drawing, true);
    EXPECT_TRUE(App()->GetPreventShortcuts());
    SetTyping(*drawing, false);
    EXPECT_FALSE(App()->GetPreventShortcuts());
}

TEST_F(ApplicationCommandsTest, whiteboard_pens_restore_the_tool_from_before)
{
    // The brush must come back at the end, although pencil and eraser were both chosen in between.
    // The tool to restore is therefore the one from before the first pen, not the one used last.
    drawing->SelectTool(DT_DrawingToolManager::eBrushTool);
    App()->OnSmartBoardPenTool(qRgb(255, 0, 0));
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePencilTool);
    App()->OnSmartBoardEraserTool();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eEraserTool);
    App()->OnSmartBoardNoTool();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eBrushTool);
}

// The start-up hook-up is by signature, so a mismatch would only print a
// warning: the plugin's own signals must reach the tool slots.
TEST_F(ApplicationCommandsTest, whiteboard_plugin_signals_reach_the_tool_slots)
{
    GUT_SmartBoardPlugin* plugin = GUT_SmartBoardPlugin::GetInstance();
    drawing->SelectTool(DT_DrawingToolManager::eBrushTool);
    // Emitted on the plugin itself, with no direct call to the application, so the tool changes
    // only if the connection exists.
    emit plugin->penSelected(qRgb(0, 0, 255));
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::ePencilTool);
    emit plugin->eraserSelected();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eEraserTool);
    emit plugin->noToolSelected();
    EXPECT_EQ(drawing->GetDrawingToolID(), DT_DrawingToolManager::eBrushTool);
}

TEST_F(ApplicationCommandsTest, state_handlers_follow_the_project_and_the_scene)
{
    using Handler = void (MainApplication::*)(GUT_CmdUI*);
    // One update handler with the enabled state expected of it in three situations: no project, a
    // project without a current scene, and a project with one.
    struct Row
    {
        const char* name;
        Handler handler;
        bool closed, openWithoutScene, open;
    };
    // The first five entries need only a project; the last three need a current scene too.
    const Row rows[] = {
        {"add sound annotation", &MainApplication::OnUpdateAddSoundAnnotation, false, true, true},
        {"advanced motion", &MainApplication::OnUpdateAdvancedMotionDlg, false, true, true},
        {"file close", &MainApplication::OnUpdateFileClose, false, true, true},
        {"play movie", &MainApplication::OnUpdatePlayMovie, false, true, true},
        {"printer export", &MainApplication::OnUpdatePrinterExport, false, true, true},
        {"print current frame", &MainApplication::OnUpdatePrintCurrentFrame, false, false, true},
        {"app export", &MainApplication::OnUpdateAppExport, false, false, true},
        {"quick flash export", &MainApplication::OnUpdateQuickFlashExport, false, false, true},
    };
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // The scene and its order are kept because the iterator is emptied below and must get the same
    // two back.
    CDopeSheetObj* sceneObj = iterator.GetDopeSheet();
    ASSERT_NE(sceneObj, nullptr);
    AS_SPCompositionOrder* order = iterator.GetCompositionOrder();
    for (const Row& row : rows)
        EXPECT_EQ(StateOf(row.handler).IsEnabled(), row.open) << row.name;
    // Leaves the project open but without a current scene, which separates the two groups of rows.
    iterator.Initialize(nullptr, nullptr);
    for (const Row& row : rows)
        EXPECT_EQ(StateOf(row.handler).IsEnabled(), row.openWithoutScene) << row.name;
    iterator.Initialize(sceneObj, order);
    drawing->SetCurrentToolManager(true);
    drawing->SelectTool(DT_DrawingToolManager::ePencilTool);
    // Even with project and scene in place, this export is disabled while a stroke is being drawn.
    ToolTests::PressOn(*drawing, 5, 5);
    EXPECT_FALSE(StateOf(&MainApplication::OnUpdateQuickFlashExport).IsEnabled());
    ToolTests::ReleaseOn(*drawing, 5, 5);
    App()->CloseWorkingDoc(false);
    for (const Row& row : rows)
        EXPECT_EQ(StateOf(row.handler).IsEnabled(), row.closed) << row.name;
    // Teardown and the fixture's pointer get a live project again.
    App()->OnFileNewIndirect();
    drawing = App()->GetDrawingToolManager();
}

TEST_F(ApplicationCommandsTest, the_home_dialog_is_made_once)
{
    // Each opening needs an answer of its own, since one answer serves only the next dialog.
    for (int i = 0; i < 2; ++i) {
        CvnAnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        App()->OnHomeButton();
    }
    // The dialog is still there after being rejected, and a further opening must use that same
    // object.
    StandardHomeDlg* first = App()->GetHomeDialog();
    EXPECT_NE(first, nullptr);
    CvnAnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    App()->OnHomeButton();
    EXPECT_EQ(App()->GetHomeDialog(), first);
}

TEST_F(ApplicationCommandsTest, the_current_colour_tells_the_pen_observers_only_when_it_changes)
{
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    ASSERT_NE(pen, nullptr);
    PenRecorder recorder;
    // Counts as a change only if the pen does not already have this colour. The second call
    // repeats the colour and must leave the count at 1.
    App()->ChangeCurrentColor(CM_Rgba(12, 34, 56, 255));
    EXPECT_EQ(recorder.updates, 1);
    App()->ChangeCurrentColor(CM_Rgba(12, 34, 56, 255));
    EXPECT_EQ(recorder.updates, 1);
}

TEST_F(ApplicationCommandsTest, the_status_bar_entry_names_what_it_would_do)
{
    QStatusBar* bar = App()->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    // Remembered so that the bar can be put back at the end as it was found.
    const bool visible = bar->isVisible();
    bar->show();
    GUT_CmdUI state = StateOf(&MainApplication::OnUpdateShowStatusBar);
    // A widget inside a window that is not shown is not visible even after show(), so the expected
    // text is taken from the bar's real state. After hide() the answer is certain and the text is
    // fixed.
    EXPECT_EQ(state.GetText(), UT_String(bar->isVisible() ? "Hide Status &Bar" : "Show Status &Bar"));
    EXPECT_TRUE(state.IsEnabled());
    bar->hide();
    EXPECT_EQ(StateOf(&MainApplication::OnUpdateShowStatusBar).GetText(), UT_String("Show Status &Bar"));
    bar->setVisible(visible);
}

TEST_F(ApplicationCommandsTest, closing_the_project_hides_the_colour_picker)
{
    CUI_ColorPickerCtrl::GetInstance()->Show();
    ASSERT_TRUE(CUI_ColorPickerCtrl::GetInstance()->IsShown());
    // The result is asserted, since a refused closing would make the checks below meaningless.
    ASSERT_TRUE(App()->CloseWorkingDoc(false));
    // Closing hides the picker but does not destroy it, so the object must still exist.
    ASSERT_NE(CUI_ColorPickerCtrl::Existing(), nullptr);
    EXPECT_FALSE(CUI_ColorPickerCtrl::Existing()->IsShown());
}

// Closing (and so quitting) builds no picker window only to hide it.
TEST_F(ApplicationCommandsTest, closing_the_project_makes_no_colour_picker_that_was_never_opened)
{
    // Removes a picker that an earlier test may have opened. Existing() gives null when there is
    // none, so it can show that closing made no new one.
    CUI_ColorPickerCtrl::Destroy();
    ASSERT_TRUE(App()->CloseWorkingDoc(false));
    EXPECT_EQ(CUI_ColorPickerCtrl::Existing(), nullptr);
}
