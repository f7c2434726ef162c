// The onion-skin and light-table commands, the view tools that act on both
// tool managers at once, the whiteboard's tool switches, and the hooks
// through which tools and renderers reach the application.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/SoundEditor/SE_SimpleSoundRecordDlg.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolsService.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SoftenEdgeDlg.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/QUI_Window.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

QString AppText(const char* text)
{
    return QCoreApplication::translate("MainApplication", text);
}

// Core flag 37 present and false takes the Grabber away.
bool GrabberAllowed()
{
    return UT_CoreConfig::GetBool(UT_ConfigCore::eGrabberTool, true);
}

// The application's answers to tools and canvas code.
class CVNAppCommandImplement : public CVNAppCommandInterface
{
public:
    CCanvasViewInterface* CanvasWndWithFocus() override
    {
        // Instance() is asked at each call and not kept, because this object is a global built
        // before main and can be called when there is no application. The plain queries then
        // answer null, false or -1, and the commands do nothing.
        MainApplication* app = MainApplication::Instance();
        return app ? app->CanvasViewWithFocus() : nullptr;
    }
    bool XSheetInFocus() override { return MainApplication::Instance() && MainApplication::Instance()->XSheetInFocus(); }
    bool DrawingViewInFocus() override
    {
        return MainApplication::Instance() && MainApplication::Instance()->DrawingViewInFocus();
    }
    void EnableTabletContext(bool) override {}
    void RefreshAllEditors(CCanvasViewInterface* except) override
    {
        if (MainApplication* app = MainApplication::Instance())
            app->RefreshAllEditors(except ? except->GetCanvasView() : nullptr);
    }
    void RefreshStatusBar() override
    {
        if (MainApplication* app = MainApplication::Instance())
            app->RefreshStatusBar();
    }
    DT_ToolManager* GetCurrentToolManager() override
    {
        return MainApplication::Instance() ? MainApplication::Instance()->GetCurrentToolManager() : nullptr;
    }
    DT_DrawingToolManager* GetDrawingToolManager() override
    {
        return MainApplication::Instance() ? MainApplication::Instance()->GetDrawingToolManager() : nullptr;
    }
    UT_Progress* GetSoftenEdgesPars(int& count, int& width, bool& accepted) override
    {
        MainApplication* app = MainApplication::Instance();
        return app ? app->GetSoftenEdgesPars(count, width, accepted) : nullptr;
    }
    bool InPlayback() override { return MainApplication::Instance() && MainApplication::Instance()->InPlayback(); }
    void StopPlayback() override
    {
        if (MainApplication* app = MainApplication::Instance())
            app->StopPlayback();
    }
    int TimelineGraphicsViewDropTemplateSoundLevelId() override
    {
        MainApplication* app = MainApplication::Instance();
        return app ? app->TimelineGraphicsViewDropTemplateSoundLevelId() : -1;
    }
    // Runs the dialog to its end and answers true only when a usable file was recorded and passed
    // to the callback. Cancelling, an invalid file or a failed access test answers false without
    // calling it.
    bool RecordSound(const std::function<void(const PL_FileSpec&)>& use) override
    {
        MainApplication* app = MainApplication::Instance();
        SE_SimpleSoundRecordDlg dialog(app ? app->GetMainWindow() : nullptr, nullptr);
        if (dialog.Exec() != 1)
            return false;
        PL_FileSpec recorded = dialog.GetRecordedFile();
        if (!recorded.IsValid() || recorded.TestAccess(false) != 0)
            return false;
        use(recorded);
        return true;
    }
    bool LibraryIsVisible() override
    {
        return MainApplication::Instance() && MainApplication::Instance()->LibraryIsVisible();
    }
    void DynamicToolProperties(bool show, int tool) override
    {
        if (MainApplication* app = MainApplication::Instance())
            app->DynamicToolProperties(show, tool);
    }
};

class CVNAppRenderImplement : public CVNAppRenderInterface
{
public:
    // The focus is given from the event loop a millisecond later, so the work in hand is done
    // first. The widget is the timer's receiver, so Qt drops the call if it is deleted before
    // then.
    void setWinFocus(QWidget* widget) override
    {
        if (widget)
            QTimer::singleShot(1, widget, SLOT(setFocus()));
    }
    // The caller gives the focus when this answers false.
    bool isWinInFocus(QWidget* widget) override { return widget && widget->hasFocus(); }
    bool InPlayback() override { return MainApplication::Instance() && MainApplication::Instance()->InPlayback(); }
    int GetOnionSkinPreviousDrawing() override
    {
        return MainApplication::Instance() ? MainApplication::Instance()->GetOnionSkinPreviousDrawing() : 0;
    }
    int GetOnionSkinNextDrawing() override
    {
        return MainApplication::Instance() ? MainApplication::Instance()->GetOnionSkinNextDrawing() : 0;
    }
    bool AutoLightTableEnabled() override
    {
        return MainApplication::Instance() && MainApplication::Instance()->AutoLightTableEnabled();
    }
    void RefreshAllViewsFromRenderer() override
    {
        if (MainApplication* app = MainApplication::Instance())
            app->RefreshAllViewsFromRenderer();
    }
};

// These three must stay above g_hooksInstalled: globals of one source file are built in the order
// they are written, and its initialiser hands out their addresses.
CVNAppCommandImplement g_commandImplement;
CVNAppRenderImplement g_renderImplement;
DT_DrawingToolsService g_drawingTools;

// Before main: the hooks are there from the start.
const bool g_hooksInstalled = [] {
    // The interfaces are given the addresses of globals, which nobody may delete. The stored true
    // is of no interest; the initialiser exists for these three steps.
    CVNAppCommandInterface::_instance = &g_commandImplement;
    CVNAppRenderInterface::_instance = &g_renderImplement;
    DC_DrawingToolsInterface::Install(&g_drawingTools);
    return true;
}();

} // namespace

// Onion skin and light table.

int MainApplication::GetOnionSkinPreviousDrawing() const
{
    // The count is kept while the onion skin is off and only reported as 0, so switching it on
    // again brings the same number back.
    return m_onionSkinOn ? m_onionSkinPrev : 0;
}

int MainApplication::GetOnionSkinNextDrawing() const
{
    return m_onionSkinOn ? m_onionSkinNext : 0;
}

// The cast gives null when the scene-planning manager is the current one, and the answer is then
// false. The const_cast is there because GetCurrentToolManager() is not const, though it changes
// no member.
bool MainApplication::DrawingToolInUse() const
{
    auto* drawing = dynamic_cast<DT_DrawingToolManager*>(const_cast<MainApplication*>(this)->GetCurrentToolManager());
    return drawing && drawing->ToolInUse();
}

void MainApplication::RedrawEditors()
{
    if (!m_workingDoc)
        return;
    // An environment without a current frame is skipped before its canvas view is used, as that
    // pointer is not checked here. The top and side views are not redrawn.
    for (CVNEditorEnvironment* environment : {m_drawingEnv, m_cameraEnv})
        if (environment && environment->GetCurrentFrame())
            environment->GetCanvasView()->InvalidateCanvas();
}

// The three members are working copies of the preferences, and the getters read these copies. A
// drawing tool in use holds the redraw back.
void MainApplication::UpdateOnionSkinSettings()
{
    const PR_PrefsRend* render = PR_PrefsRend::GetInstance();
    m_onionSkinOn = render->onionSkinEnabled != 0;
    m_onionSkinPrev = render->OnionSkinPrev();
    m_onionSkinNext = render->OnionSkinNext();
    if (m_workingDoc && m_onionSkinOn && !DrawingToolInUse())
        RedrawEditors();
}

// The preference is written too, so a later UpdateOnionSkinSettings() does not bring the old state
// back.
void MainApplication::OnTurnOnOffOnion()
{
    m_onionSkinOn = !m_onionSkinOn;
    RedrawEditors();
    PR_PrefsRend::GetInstance()->onionSkinEnabled = m_onionSkinOn ? 1 : 0;
}

void MainApplication::OnTurnOnOffOnionMenu()
{
    OnTurnOnOffOnion();
}

// With a document open and the option on, "Onion Skin" gives "Turn Off Onion Skin", checked.
// Without a document the text is "Turn On Onion Skin", disabled and unchecked, whatever the
// option's state.
void MainApplication::UpdateOnOff(GUT_CmdUI* cmdUI, bool on, const char* name)
{
    if (!cmdUI)
        return;
    const bool open = m_workingDoc != nullptr;
    const QString text = AppText(open && on ? "Turn Off %1" : "Turn On %1").arg(AppText(name));
    cmdUI->SetText(UT_String(text));
    cmdUI->SetEnabled(open);
    cmdUI->SetCheck(open && on, false);
}

void MainApplication::OnUpdateTurnOnOffOnion(GUT_CmdUI* cmdUI)
{
    UpdateOnOff(cmdUI, m_onionSkinOn, "Onion Skin");
}

// Uses the same text and enabling, then takes the check off, which leaves the wording to tell the
// state. The order matters: the shared update sets the check.
void MainApplication::OnUpdateTurnOnOffOnionMenu(GUT_CmdUI* cmdUI)
{
    OnUpdateTurnOnOffOnion(cmdUI);
    if (cmdUI)
        cmdUI->SetCheck(false, false);
}

// Refused without a document or while a drawing tool is in use. The count goes into both the
// member and the preference, so the two stay in step when the settings are next read.
void MainApplication::SetOnionSkinCount(bool previous, int count)
{
    if (!m_workingDoc || DrawingToolInUse())
        return;
    PR_PrefsRend* render = PR_PrefsRend::GetInstance();
    if (previous)
        m_onionSkinPrev = render->onionSkinPrev = count;
    else
        m_onionSkinNext = render->onionSkinNext = count;
    RedrawEditors();
}

// The check depends on the stored count alone, so the chosen number stays marked while the onion
// skin is off and the commands are disabled.
void MainApplication::UpdateOnionSkinCount(GUT_CmdUI* cmdUI, bool previous, int count)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(m_workingDoc && m_onionSkinOn);
    cmdUI->SetCheck((previous ? m_onionSkinPrev : m_onionSkinNext) == count, true);
}

void MainApplication::OnPreviousDrawingNone() { SetOnionSkinCount(true, 0); }
void MainApplication::OnPreviousDrawingOne() { SetOnionSkinCount(true, 1); }
void MainApplication::OnPreviousDrawingTwo() { SetOnionSkinCount(true, 2); }
void MainApplication::OnPreviousDrawingThree() { SetOnionSkinCount(true, 3); }
void MainApplication::OnNextDrawingNone() { SetOnionSkinCount(false, 0); }
void MainApplication::OnNextDrawingOne() { SetOnionSkinCount(false, 1); }
void MainApplication::OnNextDrawingTwo() { SetOnionSkinCount(false, 2); }
void MainApplication::OnNextDrawingThree() { SetOnionSkinCount(false, 3); }
void MainApplication::OnUpdatePreviousDrawingNone(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, true, 0); }
void MainApplication::OnUpdatePreviousDrawingOne(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, true, 1); }
void MainApplication::OnUpdatePreviousDrawingTwo(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, true, 2); }
void MainApplication::OnUpdatePreviousDrawingThree(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, true, 3); }
void MainApplication::OnUpdateNextDrawingNone(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, false, 0); }
void MainApplication::OnUpdateNextDrawingOne(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, false, 1); }
void MainApplication::OnUpdateNextDrawingTwo(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, false, 2); }
void MainApplication::OnUpdateNextDrawingThree(GUT_CmdUI* cmdUI) { UpdateOnionSkinCount(cmdUI, false, 3); }

void MainApplication::OnPreviousDrawingCycle()
{
    // Runs 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 is 0; these are the four counts the fixed
    // commands offer.
    SetOnionSkinCount(true, (m_onionSkinPrev + 1) % 4);
}

void MainApplication::OnNextDrawingCycle()
{
    SetOnionSkinCount(false, (m_onionSkinNext + 1) % 4);
}

// Also disabled while a drawing tool is in use, when SetOnionSkinCount() would ignore the command.
void MainApplication::OnUpdatePreviousDrawingCycle(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_workingDoc && m_onionSkinOn && !DrawingToolInUse());
}

void MainApplication::OnUpdateNextDrawingCycle(GUT_CmdUI* cmdUI)
{
    OnUpdatePreviousDrawingCycle(cmdUI);
}

void MainApplication::OnShowOutlineOnOnionSkin()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->outlineOnOnionSkin = !preferences->outlineOnOnionSkin;
    RedrawEditors();
}

void MainApplication::OnUpdateShowOutlineOnOnionSkin(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // Like the onion skin's counts: nothing to outline while it is off.
    cmdUI->SetEnabled(m_workingDoc != nullptr && m_onionSkinOn);
    cmdUI->SetCheck(PR_Preferences::GetInstance()->outlineOnOnionSkin, true);
}

void MainApplication::OnShowOutlineOnSelection()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->outlineOnSelection = !preferences->outlineOnSelection;
}

void MainApplication::OnUpdateShowOutlineOnSelection(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(m_workingDoc != nullptr);
    cmdUI->SetCheck(PR_Preferences::GetInstance()->outlineOnSelection, true);
}

// The flag flips even without a document. The redraw and the notice need a drawing view with a
// frame; the notice tells the cell iterator's observers, which the redraw alone does not.
void MainApplication::OnAutoLightTable()
{
    m_autoLightTable = !m_autoLightTable;
    if (m_workingDoc && m_drawingEnv && m_drawingEnv->GetCurrentFrame()) {
        m_drawingEnv->GetCanvasView()->InvalidateCanvas();
        AS_CellIteratorObserverData general(AS_CellIteratorObserverData::eGeneralUpdate);
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, general);
    }
}

void MainApplication::OnAutoLightTableMenu()
{
    OnAutoLightTable();
}

void MainApplication::OnUpdateAutoLightTable(GUT_CmdUI* cmdUI)
{
    UpdateOnOff(cmdUI, m_autoLightTable, "&Auto LightTable");
}

void MainApplication::OnUpdateAutoLightTableMenu(GUT_CmdUI* cmdUI)
{
    OnUpdateAutoLightTable(cmdUI);
    if (cmdUI)
        cmdUI->SetCheck(false, false);
}

// Tool managers and view tools.

DT_ToolManager* MainApplication::GetCurrentToolManager()
{
    // The drawing view comes first when it has the focus. Otherwise the camera view's drawing
    // manager is taken if it is current and its tool ID is not 0, and the scene-planning manager
    // if not. The pointers are borrowed: the smart pointers behind them keep the ownership.
    if (DrawingViewInFocus() && m_drawingEnv)
        return m_drawingEnv->GetDrawingToolManager().get();
    if (m_cameraEnv) {
        DT_DrawingToolManager* drawing = m_cameraEnv->GetDrawingToolManager().get();
        if (drawing && drawing->IsCurrentToolManager() && drawing->GetDrawingToolID() != 0)
            return drawing;
        return m_cameraEnv->GetScenePlanningToolManager().get();
    }
    return nullptr;
}

// Answers for the drawing view only, so it is null without one even if the camera view has a
// drawing manager of its own.
DT_DrawingToolManager* MainApplication::GetDrawingToolManager() const
{
    return m_drawingEnv ? m_drawingEnv->GetDrawingToolManager().get() : nullptr;
}

// Asks the drawing view's manager whichever one is current, where DrawingToolInUse() asks the
// current one.
bool MainApplication::interactiveRenderUpdateBlocked() const
{
    DT_DrawingToolManager* drawing = GetDrawingToolManager();
    return drawing && drawing->ToolInUse();
}

SP_ScenePlanningToolManager* MainApplication::SceneToolManager() const
{
    return m_cameraEnv ? m_cameraEnv->GetScenePlanningToolManager().get() : nullptr;
}

void MainApplication::SelectViewTool(bool zoom)
{
    DT_DrawingToolManager* drawing = GetDrawingToolManager();
    SP_ScenePlanningToolManager* scene = SceneToolManager();
    // Noted before either tool is set, so the end of the method does not depend on what those
    // calls do to the current manager. If drawing was not current, the scene manager is made
    // current.
    const bool drawingWasCurrent = drawing && drawing->IsCurrentToolManager();
    if (drawing)
        zoom ? drawing->OnZoomTool() : drawing->OnGrabberTool();
    if (scene)
        zoom ? scene->OnSceneZoomTool() : scene->OnSceneGrabberTool();
    if (drawingWasCurrent)
        drawing->SetCurrentToolManager(true);
    else if (scene)
        scene->SetCurrentToolManager(true);
}

void MainApplication::OnZoomTool()
{
    SelectViewTool(true);
}

void MainApplication::OnGrabberTool()
{
    if (GrabberAllowed())
        SelectViewTool(false);
}

// Each manager answers into a state of its own, so the second cannot overwrite the first. The
// command is then enabled or checked if either one says so.
void MainApplication::UpdateViewTool(GUT_CmdUI* cmdUI, bool zoom)
{
    if (!cmdUI)
        return;
    GUT_CmdUI drawingState, sceneState;
    if (DT_DrawingToolManager* drawing = GetDrawingToolManager()) {
        drawingState.SetEnabled(true);
        zoom ? drawing->OnUpdateZoomTool(&drawingState) : drawing->OnUpdateGrabberTool(&drawingState);
    }
    if (SP_ScenePlanningToolManager* scene = SceneToolManager()) {
        sceneState.SetEnabled(true);
        zoom ? scene->OnUpdateSceneZoomTool(&sceneState) : scene->OnUpdateSceneGrabberTool(&sceneState);
    }
    cmdUI->SetEnabled(drawingState.IsEnabled() || sceneState.IsEnabled());
    cmdUI->SetCheck(drawingState.IsChecked() || sceneState.IsChecked(), true);
    // Comes last, so a Grabber that is not allowed stays disabled whatever the managers answered.
    if (!zoom && !GrabberAllowed())
        cmdUI->SetEnabled(false);
}

void MainApplication::OnUpdateZoomTool(GUT_CmdUI* cmdUI)
{
    UpdateViewTool(cmdUI, true);
}

void MainApplication::OnUpdateGrabberTool(GUT_CmdUI* cmdUI)
{
    UpdateViewTool(cmdUI, false);
}

void MainApplication::OnUpdateCycleZoom(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen() && GetDrawingToolManager()); }

// The drawing manager does the cycling and the scene manager copies the tool it ends on.
void MainApplication::OnCycleZoom()
{
    DT_DrawingToolManager* drawing = GetDrawingToolManager();
    if (!drawing)
        return;
    SP_ScenePlanningToolManager* scene = SceneToolManager();
    const bool drawingWasCurrent = drawing->IsCurrentToolManager();
    // When the scene manager has a view tool, the drawing manager is made current before cycling.
    // drawingWasCurrent is read earlier, so this switch does not spoil it.
    if (scene
        && (scene->GetCurrentToolID() == SP_ScenePlanningToolManager::kSceneZoomTool
            || scene->GetCurrentToolID() == SP_ScenePlanningToolManager::kSceneGrabberTool))
        drawing->SetCurrentToolManager(true);
    drawing->OnCycleZoom();
    if (!scene)
        return;
    // Asked after the cycle, so it sees the new tool. A tool other than zoom or grabber leaves the
    // scene manager's as it was.
    if (drawing->GetDrawingToolID() == DT_DrawingToolManager::eZoomTool)
        scene->OnSceneZoomTool();
    else if (drawing->GetDrawingToolID() == DT_DrawingToolManager::eGrabberTool)
        scene->OnSceneGrabberTool();
    if (drawingWasCurrent)
        drawing->SetCurrentToolManager(true);
    else
        scene->SetCurrentToolManager(true);
}

// The camera view's drawing manager goes first; the drawing view's is used only when there is no
// camera environment.
DT_DrawingToolManager* MainApplication::WhiteboardTarget() const
{
    if (m_cameraEnv)
        return m_cameraEnv->GetDrawingToolManager().get();
    return GetDrawingToolManager();
}

void MainApplication::OnSmartBoardPenTool(QRgb colour)
{
    if (DT_DrawingToolManager* target = WhiteboardTarget()) {
        // Saved only at the first switch. With tool 7 in use, the pen saves 7, a following eraser
        // keeps 7, and OnSmartBoardNoTool() selects 7 again and resets to 0, which stands for
        // nothing saved.
        if (m_whiteboardSavedTool == 0)
            m_whiteboardSavedTool = target->GetDrawingToolID();
        target->OnPencilTool();
        // The colour's own alpha is dropped and 255 passed in its place.
        ChangeCurrentColor(CM_Rgba(qRed(colour), qGreen(colour), qBlue(colour), 255));
    }
    // Queued for the event loop, so the validation runs after the tool change has finished.
    QTimer::singleShot(0, GUT_IdleTimeValidator::GetInstance(), SLOT(OnValidate()));
}

void MainApplication::OnSmartBoardEraserTool()
{
    if (DT_DrawingToolManager* target = WhiteboardTarget()) {
        if (m_whiteboardSavedTool == 0)
            m_whiteboardSavedTool = target->GetDrawingToolID();
        target->OnEraserTool();
    }
    QTimer::singleShot(0, GUT_IdleTimeValidator::GetInstance(), SLOT(OnValidate()));
}

void MainApplication::OnSmartBoardNoTool()
{
    if (DT_DrawingToolManager* target = WhiteboardTarget())
        if (m_whiteboardSavedTool != 0)
            target->SelectTool(m_whiteboardSavedTool);
    // Reset even without a target, so the next pen or eraser saves the tool afresh.
    m_whiteboardSavedTool = 0;
    QTimer::singleShot(0, GUT_IdleTimeValidator::GetInstance(), SLOT(OnValidate()));
}

// The focus must be on the canvas widget itself; focus on a panel, a field or a child of the
// canvas gives null.
CCanvasViewInterface* MainApplication::CanvasViewWithFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    for (CVNEditorEnvironment* environment : {m_drawingEnv, m_cameraEnv, m_topEnv, m_sideEnv})
        if (environment && environment->GetCanvasView() && environment->GetCanvasView()->GetCanvasWidget() == focus)
            return environment->GetCanvasView();
    return nullptr;
}

// The count and width are filled in even when the dialog is cancelled; accepted and the null
// result tell the caller which case it is. The dialog starts from 10 and 5. On acceptance the
// progress window comes back hidden, so showing it is left to the caller.
UT_Progress* MainApplication::GetSoftenEdgesPars(int& count, int& width, bool& accepted)
{
    DT_SoftenEdgeDlg dialog(m_mainWindow);
    dialog.SetNum(10);
    dialog.SetWidth(5);
    accepted = dialog.Exec() == 1;
    count = dialog.GetNum();
    width = dialog.GetWidth();
    if (!accepted)
        return nullptr;
    auto* progress = new GUT_ProgressWnd(m_mainWindow, nullptr, true, Qt::WindowFlags());
    progress->hide();
    return progress;
}

namespace {
// The exposure sheet's display options, which only the sheet shows.
bool ShowsInTheSheet(const QString& id)
{
    // Matched exactly, capitals included. A new command that shows only in the sheet needs its ID
    // here for OnMenuCommand() to bring the sheet up.
    static const QStringList ids = {"dopesheetShowBmp",  "dopesheetShowLevelName", "dopesheetExposureWithText",
                                    "updateAllThumbnails", "toggleSLT",            "sendSelectionToSLT",
                                    "toggleElementList",  "showExposureSheetToolbar"};
    return ids.contains(id);
}
} // namespace

void MainApplication::BringUpSceneView()
{
    // Nothing to bring up in a main window the user does not see.
    if (!m_workingDoc || !m_layoutManager || !m_mainWindow || !m_mainWindow->isVisible())
        return;
    // A camera, top or side view shown in any frame, docked or central (a
    // tab behind another is hidden).
    for (CVNEditorEnvironment* environment : {m_cameraEnv, m_topEnv, m_sideEnv}) {
        CScrollDrawView* frame = environment ? environment->GetCurrentFrame() : nullptr;
        // The separate test for a minimised window is needed because Qt still counts its widgets
        // as visible.
        if (frame && frame->isVisible() && !frame->window()->isMinimized())
            return;
    }
    BringUpWindow(CVN_Window::eCameraView);
}

void MainApplication::BringUpWindow(int id)
{
    if (!m_workingDoc || !m_layoutManager)
        return;
    if (QUI_Window* window = m_layoutManager->GetWindow(id); window && !window->IsInView()) {
        // The panel comes up for the eyes; the keys stay where the user was.
        const QPointer<QWidget> active = QApplication::activeWindow();
        // A QPointer turns null if BringToFront() leads to the widget's deletion, so neither is
        // used after it is gone.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        window->BringToFront();
        // The window is activated before the focus is set, because a widget in an inactive window
        // gets the keys only once its window is active.
        if (active && active != QApplication::activeWindow())
            QApplication::setActiveWindow(active);
        if (focus && focus != QApplication::focusWidget())
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void MainApplication::OnMenuCommand(QAction* chosen)
{
    // A layout manager of another type gives null, and the command then brings nothing up.
    auto* layout = dynamic_cast<QUI_LayoutManagerMacImpl*>(m_layoutManager);
    if (!chosen || !layout || !m_workingDoc)
        return;
    // The map runs from ID to action, so the ID is found by comparing pointers. The first match
    // ends the search; an action not in the map does nothing.
    for (const auto& [id, qaction] : m_accelerators.GetSimpleActionMap())
        if (qaction == chosen) {
            GUT_Action* action = m_accelerators.GetAction(id);
            // Called for each matched command, and its answer steers the rest: true marks a tool,
            // which does not bring the scene view up.
            const bool tool = layout->ShowPaletteOf(action);
            // What the scene-planning display commands do shows in the
            // camera, top and side views (a tool waits for the user to use
            // it in one); the sheet's options in the sheet.
            if (!tool && action && action->GetTarget().GetName() == "ScenePlanningToolManager")
                BringUpSceneView();
            else if (ShowsInTheSheet(id))
                BringUpWindow(CVN_Window::eDopeSheet);
            return;
        }
}
