// The application as the last target of the command chain: the state
// handlers of commands whose work lies elsewhere, and the small commands and
// queries that forward to a panel, a dialog or a tool.

#include "GUI/Application/CVN_Window.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/TimelineControls/TL_DockWindow.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Acquisition/IA_ImageAcquisitionWindow.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/Templates/QV_ArtLibrary.h"
#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LibraryCommands.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <vector>

// Decides which application commands are offered and passes small commands on to the panel, dialog
// or tool that does the work. The state handlers combine a few shared conditions: an open project,
// a current scene, no export running, and whether the panel concerned exists. Panels may be
// absent, so their pointers are tested before use, and some dialogs are created at first use and
// then kept. The start and stop of playback are spread from here to the timeline, the tool
// managers and the status bar, and a colour change is written to the current pen before its
// observers are told.
bool MainApplication::ProjectOpen() const
{
    return m_workingDoc != nullptr;
}

// Asks the global cell iterator, not the working document, which is why several handlers below
// test both this and ProjectOpen().
bool MainApplication::ScenePresent() const
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet() != nullptr;
}

// Takes a null cmdUI, so the handlers that come through here can pass theirs on untested.
void MainApplication::EnableWhen(GUT_CmdUI* cmdUI, bool enabled)
{
    if (cmdUI)
        cmdUI->SetEnabled(enabled);
}

// Offered everywhere: on a cell without a drawing the command says that a
// note belongs to a drawing.
// Both act on the open project's scene: greyed on the start page.
void MainApplication::OnUpdateAddSoundAnnotation(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen()); }
void MainApplication::OnUpdateAdvancedMotionDlg(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen()); }
void MainApplication::OnUpdateRandomAutoAnimate(GUT_CmdUI* cmdUI)
{
    // Asks the project's own animation set for its current scene, and not the global iterator as
    // ScenePresent() does.
    EnableWhen(cmdUI, CurrentAnimationSet() && CurrentAnimationSet()->GetCurrentDopeSheet());
}
void MainApplication::OnUpdateIPADExport(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen()); }
void MainApplication::OnUpdateShowAnimProperties(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen()); }
// Exports, playback and closing share the m_exportInProgress condition: none of them is offered
// while an export is running.
void MainApplication::OnUpdatePrinterExport(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen() && !m_exportInProgress); }
void MainApplication::OnUpdateSnapshotExport(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, ProjectOpen() && !m_exportInProgress); }
void MainApplication::OnUpdateDMPlaySceneAll(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && !m_exportInProgress);
}
void MainApplication::OnUpdateSPPlayScene(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && !m_exportInProgress);
}
void MainApplication::OnUpdatePlayMovie(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && !m_exportInProgress);
}
void MainApplication::OnUpdateFileClose(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && !m_exportInProgress);
}
void MainApplication::OnUpdateMenuStartImageAcquisitionAndVectorize(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent());
}
void MainApplication::OnUpdateMenuStartImageAcquisition(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent());
}
void MainApplication::OnUpdatePdfDrawingExport(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent() && !m_exportInProgress);
}
void MainApplication::OnUpdateAppExport(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent() && !m_exportInProgress);
}
void MainApplication::OnUpdateDefaultPrintCurrentFrame(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent() && !m_exportInProgress);
}
void MainApplication::OnUpdateJpgExport(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent() && !m_exportInProgress);
}
void MainApplication::OnUpdatePrintCurrentFrame(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent() && !m_exportInProgress);
}

// Has one condition more than the other exports: it is also greyed while a drawing tool is in use.
void MainApplication::OnUpdateQuickFlashExport(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && ScenePresent() && !DrawingToolInUse() && !m_exportInProgress);
}

void MainApplication::OnFlipLoopPlayStop()
{
    if (m_playback)
        m_playback->OnPlayStop();
}

// The playback control sets the state itself, as it knows whether it is playing; without one the
// command is greyed.
void MainApplication::OnUpdateFlipLoopPlayStop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (m_playback)
        m_playback->OnUpdatePlayStop(cmdUI);
    else
        cmdUI->SetEnabled(false);
}

// Fixes which strip the previous and next library commands act on when several browsers are shown:
// the template browser comes first, then the art library, then the catalog browsers in list order.
// Null means that no strip can be stepped through, and the commands then do nothing.
QV_CategoriesSelector* MainApplication::VisibleCatalogSelector() const
{
    // The shown browser that has a strip of libraries.
    if (m_templateBrowser && m_templateBrowser->isVisible() && m_templateBrowser->GetCategoriesSelector())
        return m_templateBrowser->GetCategoriesSelector();
    if (m_artLibrary && m_artLibrary->isVisible())
        return m_artLibrary->GetCategoriesSelector();
    for (QV_Frame* browser : m_catalogBrowsers)
        if (browser && browser->isVisible() && browser->GetCategoriesSelector())
            return browser->GetCategoriesSelector();
    return nullptr;
}

void MainApplication::OnSelectPrevCatalog()
{
    if (QV_CategoriesSelector* selector = VisibleCatalogSelector())
        selector->OnSelectPrev();
}

void MainApplication::OnSelectNextCatalog()
{
    if (QV_CategoriesSelector* selector = VisibleCatalogSelector())
        selector->OnSelectNext();
}

void MainApplication::OnUpdateSelectPrevCatalog(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, VisibleCatalogSelector() != nullptr);
}

// Both directions share one state: a visible strip enables them together, wherever its selection
// stands.
void MainApplication::OnUpdateSelectNextCatalog(GUT_CmdUI* cmdUI)
{
    OnUpdateSelectPrevCatalog(cmdUI);
}

void MainApplication::OnSnapLastKeyFrame()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Flipped in the shared preferences and stored at once, so the setting does not wait for the
    // preferences dialog to be accepted.
    preferences->shouldSnapLastFrame = !preferences->shouldSnapLastFrame;
    preferences->StoreSceneSettings();
    // A setting: what it changes shows only at the next edit of a peg.
    ShowHint(QCoreApplication::translate("MainApplication", preferences->shouldSnapLastFrame
                                                                 ? "Snapping is on: when a peg's last two keys are "
                                                                   "alike, a change of the one keeps the other with it."
                                                                 : "Snapping of the last key frame is off."));
}

void MainApplication::OnUpdateSnapLastKeyFrame(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // Without a project the command is greyed and its tick is left as it was.
    cmdUI->SetEnabled(ProjectOpen());
    if (ProjectOpen())
        cmdUI->SetCheck(PR_Preferences::GetInstance()->shouldSnapLastFrame, true);
}

void MainApplication::OnRemoveSelectedSoundItem()
{
    // Tested here as well as in the state handler, since the selection can change between the
    // update of the command and its call.
    if (m_timelineGraphicsView && m_timelineGraphicsView->HasSelectedSoundItem())
        m_timelineGraphicsView->RemoveSelectedSoundItem();
}

void MainApplication::OnUpdateRemoveSelectedSoundItem(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_timelineGraphicsView && m_timelineGraphicsView->HasSelectedSoundItem());
}

void MainApplication::OnUpdateShowStatusBar(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // The entry carries no tick because its text tells the state: with the bar visible it reads
    // "Hide Status &Bar", otherwise "Show Status &Bar". The translated name is put into the
    // translated pattern, so a language can place it before or after the verb.
    cmdUI->SetCheck(false, false);
    const QString name = QCoreApplication::translate("MainApplication", "Status &Bar");
    const bool visible = m_statusBar && m_statusBar->isVisible();
    const QString text =
        QCoreApplication::translate("MainApplication", visible ? "Hide %1" : "Show %1").arg(name);
    cmdUI->SetText(UT_String(text));
    // With no status bar at all the text says "Show" but the entry is greyed.
    cmdUI->SetEnabled(m_statusBar != nullptr);
}

// The dialog is made once and run again on later calls, so it may still hold what the previous run
// left in it.
void MainApplication::OnHomeButton()
{
    if (!m_homeDialog)
        m_homeDialog = new StandardHomeDlg(m_mainWindow);
    m_homeDialog->Exec();
}

void MainApplication::ShowImageAcquisition(int mode)
{
    // Made at its first use: a new project should not pay for its form.
    if (!m_imageAcquisition && m_mainWindow)
        CreateImageAcquisitionDlg(m_imageAcquisition);
    // Tested again because the window may not exist: without a main window none is created above.
    if (m_imageAcquisition)
        m_imageAcquisition->ShowDialog(mode);
}

// The three commands share one window and differ in the mode they hand to it.
void MainApplication::OnStartImageAcquisition() { ShowImageAcquisition(0); }
void MainApplication::OnMenuStartImageAcquisition() { ShowImageAcquisition(1); }
void MainApplication::OnMenuStartImageAcquisitionAndVectorize() { ShowImageAcquisition(2); }

// A browser that exists reloads itself. When there is none yet but the application can have one,
// opening the default library does the loading instead. When it cannot have one, the method leaves
// without raising a window or showing the hint.
void MainApplication::OnReloadCVNTemplates()
{
    if (m_templateBrowser)
        m_templateBrowser->ReloadCVNTemplates();
    else if (HasTemplateBrowser())
        QV_LibraryCommands::OpenDefaultLibrary();
    else
        return;
    // The library shows what was loaded.
    BringUpWindow(CVN_Window::eTemplateBrowser);
    ShowHint(QCoreApplication::translate("MainApplication", "The shipped templates were loaded again."));
}

void MainApplication::OnUpdateReloadCVNTemplates(GUT_CmdUI* cmdUI) { EnableWhen(cmdUI, HasTemplateBrowser()); }

// A pending replay counts as playback, so a loop waiting for its next pass is still seen as
// running, and StopPlayback() cancels it too.
bool MainApplication::InPlayback() const
{
    return m_playback && (m_playback->IsPlaying() || m_playback->IsReplayPending());
}

void MainApplication::StopPlayback()
{
    // InPlayback() has already proved that m_playback is not null.
    if (InPlayback())
        m_playback->OnStop();
}

namespace {
// The drawing environment's drawing-tool manager and the camera
// environment's scene-planning manager.
std::vector<DT_ToolManager*> PlaybackToolManagers(CVNEditorEnvironment* drawing, CVNEditorEnvironment* camera)
{
    // Either environment may be missing or have no manager, so the result holds none, one or two
    // entries. They are plain pointers, used at once by the callers' loops and not kept.
    std::vector<DT_ToolManager*> managers;
    if (drawing && drawing->GetDrawingToolManager())
        managers.push_back(drawing->GetDrawingToolManager().get());
    if (camera && camera->GetScenePlanningToolManager())
        managers.push_back(camera->GetScenePlanningToolManager().get());
    return managers;
}
} // namespace

// The counterpart of OnInteractivePlaybackStop(): what is told of the start here is told of the
// end there, in the same order. Both do nothing without a working document, so a stop that arrives
// after the project was closed touches no panel.
void MainApplication::OnInteractivePlaybackStart()
{
    if (!m_workingDoc)
        return;
    UpdateTimelineTitle();
    if (m_timeline)
        m_timeline->OnPlayForward();
    for (DT_ToolManager* manager : PlaybackToolManagers(m_drawingEnv, m_cameraEnv))
        manager->OnInteractivePlaybackStart();
    // While playing the status bar tells the rate reached in place of the
    // two short fields.
    ShowPlaybackStatusFields(true);
}

void MainApplication::OnInteractivePlaybackStop()
{
    if (!m_workingDoc)
        return;
    UpdateTimelineTitle();
    if (m_timeline)
        m_timeline->OnStopPlayback();
    for (DT_ToolManager* manager : PlaybackToolManagers(m_drawingEnv, m_cameraEnv))
        manager->OnInteractivePlaybackStop();
    // Gives the status bar back the fields that the start replaced with the playback rate.
    ShowPlaybackStatusFields(false);
    // Commands greyed while playing come back at once, not at the next input.
    QTimer::singleShot(0, GUT_IdleTimeValidator::GetInstance(), SLOT(OnValidate()));
}

// Counts the template browser and the catalog browsers. The art library is not asked, so this can
// be false while VisibleCatalogSelector() still finds a strip.
bool MainApplication::LibraryIsVisible() const
{
    if (m_templateBrowser && m_templateBrowser->isVisible())
        return true;
    for (const QV_Frame* browser : m_catalogBrowsers)
        if (browser && browser->isVisible())
            return true;
    return false;
}

// The modal dialog is recognised by its object name, so that name and this string must change
// together. With another modal dialog, or none, the answer is false.
bool MainApplication::ShouldHideFloatingWindow() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("CUI_OffsetTintDlg");
}

// -1 stands for no sound level when there is no timeline view to ask.
int MainApplication::TimelineGraphicsViewDropTemplateSoundLevelId() const
{
    return m_timelineGraphicsView ? m_timelineGraphicsView->DropTemplateSoundLevelId() : -1;
}

void MainApplication::RemoveExposure()
{
    if (m_timelineHandler)
        m_timelineHandler->OnRemoveExposure();
}

// Gives the current pen a colour of the project's palettes and tells its observers. Needs a
// palette list and a scene, because the colour is sought, and added if missing, for that scene's
// id.
void MainApplication::ChangeCurrentColor(const CM_Rgba& colour)
{
    CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    CM_PaletteList* palettes = set ? set->GetCurrentPaletteList() : nullptr;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!palettes || !scene)
        return;
    const std::list<CM_ColorId_t> ids = palettes->GetOrAddColor(scene->GetId(), colour);
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    // Leaves when the pen already has this colour id, so picking the same colour twice sends no
    // second update.
    if (ids.empty() || !pen || pen->m_colorId == ids.front())
        return;
    // The first id is used when several are returned. It is written to the pen before
    // UpdateAllObserver(), so an observer that reads the pen finds the new colour.
    pen->m_colorId = ids.front();
    OB_PenStyleUpdateData data;
    data.m_kind = 2;
    // The four switches come from the configuration and are on when it does not set them. The
    // first two are read from the core settings, the others from the interface settings.
    data.m_apply[0] = UT_CoreConfig::GetBool(UT_ConfigCore::eCurrentColorChange, true);
    data.m_apply[1] = UT_CoreConfig::GetBool(UT_ConfigCore::eCurrentColorChange2, true);
    data.m_apply[2] = UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool37, true);
    data.m_apply[3] = UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool38, true);
    data.m_status = OB_PenStyleUpdateData::Status(0);
    data.m_selectInList = true;
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
}
