// Setting the application up around a working project and taking it off
// again: the tool managers, the common controls, the panels, the window set,
// the tool bars and the project's drop-down menus.

#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/GQL_DropDownHandlers.h"
#include "GUI/Widgets/KLV_StyleFactory.h"
#include "GUI/Widgets/UI_DropDownMenu.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QMainWindow>

// Builds the application's surroundings for a working project and takes them down when it closes.
// Opening goes from the tool managers to the controls that receive them, then to the windows, and
// then tells the observers of the global cell iterator where they stand. Closing stores the window
// settings first, removes windows and controls while the tool managers still exist, and lets go of
// the document after them. The drop-down menus hold handlers made for one animation set, so they
// are created and deleted with each project.
void MainApplication::MakeToolManagers()
{
    CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    SmPtr<DT_DrawingToolManager> drawing(new DT_DrawingToolManager(set));
    SmPtr<SP_ScenePlanningToolManager> scene(
        new SP_ScenePlanningToolManager(set, m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr));
    // Each manager gets a plain pointer to the other, so the two are made as a pair and replaced
    // as a pair. The drawing manager starts as the current one.
    drawing->SetTwinToolManager(scene.get());
    scene->SetTwinToolManager(drawing.get());
    drawing->SetCurrentToolManager(true);
    m_drawingToolManager = drawing;
    m_sceneToolManager = scene;
}

// The overloads with a document act on the working document alone; news of another open document
// changes nothing here.
void MainApplication::OnNewDocument(CVNDocument& document)
{
    if (&document == m_workingDoc)
        OnNewDocument();
}

void MainApplication::OnCloseDocument(CVNDocument& document)
{
    if (&document == m_workingDoc)
        OnCloseDocument();
}

// Expects m_workingDoc to be set already. The steps build on each other: managers before controls,
// windows before the observers are told, and the layout update after the panels exist.
void MainApplication::OnNewDocument()
{
    // The panels read many preferences of the same few groups.
    const UserSettings::ReadScope reading;
    KLV_StyleFactory::Reset();
    GUT_NullTarget::SetActiveDocument(m_workingDoc);
    SetupMainWindowTitle();
    DismissStartScreen(true);
    GR_GlobalPenStyleManager.InitPenStyles();

    MakeToolManagers();
    // Local smart pointers keep both managers alive through the calls below, even if a member were
    // replaced meanwhile.
    SmPtr<DT_DrawingToolManager> drawing = m_drawingToolManager;
    SmPtr<SP_ScenePlanningToolManager> scene = m_sceneToolManager;

    CreateCommonCtrl(drawing, scene);
    CreateApplicationCrtl(drawing, scene);
    CreateWindows();
    if (m_layoutManager)
        m_layoutManager->LoadToolBars();

    // This iterator is shared by the whole application and outlives a project, so its position is
    // validated before the new panels are told of it. They get a general update first, then the
    // change of selection.
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // The iterator may still point past the new project's last frame or at the old one's levels.
    if (CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr)
        set->ValidateIterator(iterator, false);
    AS_CellIteratorObserverData general(AS_CellIteratorObserverData::eGeneralUpdate);
    iterator.UpdateAllObserver(this, general);
    AS_CellIteratorObserverData selection(AS_CellIteratorObserverData::eSelectionChanged);
    iterator.UpdateAllObserver(this, selection);

    CreateDropDownMenus();

    UpdateOnionSkinSettings();
    m_drawingKeysWaiting.clear();
    if (m_layoutManager)
        m_layoutManager->UpdateLayout();
    ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
    BuildMenus();
    if (m_timelineGraphicsView) {
        m_timelineGraphicsView->Initialise();
        m_timelineGraphicsView->ShowWhileItHasTracks();
    }
    // The slot is named by a string, so its spelling must match the method's exactly; renaming the
    // method alone would still compile but the focus would no longer return to the main window.
    PostSlot("restoreMainWinodowsFocus()");
}

// Appends to m_dropDownMenus without clearing it, so the previous project's menus must have been
// deleted before this runs. Each menu has its own configuration switch, on by default.
void MainApplication::CreateDropDownMenus()
{
    if (!m_mainWindow)
        return;
    using Config = UT_Config<GUT_ConfigGUI>;
    CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    // Each handler goes with its menu.
    if (Config::GetBool(GUT_ConfigGUI::eCameraDropDownMenu, true)) {
        auto* menu = new UI_DropDownMenu(m_mainWindow, QStringLiteral("cameraDropDown"));
        menu->SetHandler(GUT_DropDownButtonHandler::eCameraDropDown, new GQL_CameraDropDownhandler(menu, set));
        m_dropDownMenus.push_back(menu);
    }
    if (Config::GetBool(GUT_ConfigGUI::eSceneDropDownMenu, true)) {
        auto* menu = new UI_DropDownMenu(m_mainWindow, QStringLiteral("sceneDropDown"));
        auto* scenes = new GQL_SceneDropDownhandler(menu, set);
        // The timeline's rows follow a scene chosen there.
        scenes->SetLayerListUpdate([this] {
            if (m_timeline && m_timeline->GetLayerList())
                m_timeline->GetLayerList()->Update();
        });
        menu->SetHandler(GUT_DropDownButtonHandler::eSceneDropDown, scenes);
        m_dropDownMenus.push_back(menu);
    }
    // This menu is handled by the layout manager itself, not by a handler made here, so without a
    // layout manager there is no menu.
    if (Config::GetBool(GUT_ConfigGUI::eWorkspaceDropDownMenu, true) && m_layoutManager) {
        auto* menu = new UI_DropDownMenu(m_mainWindow, QStringLiteral("workspaceDropDown"));
        menu->SetHandler(GUT_DropDownButtonHandler::eWorkspaceDropDown, m_layoutManager);
        m_dropDownMenus.push_back(menu);
    }
}

void MainApplication::DeleteDropDownMenus()
{
    for (UI_DropDownMenu* menu : m_dropDownMenus)
        delete menu;
    // Emptied at once, as the list would otherwise keep pointers to deleted menus for the next
    // call.
    m_dropDownMenus.clear();
}

void MainApplication::restoreMainWinodowsFocus()
{
    if (m_mainWindow)
        m_mainWindow->setFocus(Qt::OtherFocusReason);
}

// Does nothing without a working document, so a second call after a close is harmless. The
// document itself is not deleted here; the application just stops pointing to it.
void MainApplication::OnCloseDocument()
{
    if (!m_workingDoc)
        return;
    // Must come before ClearWindows(), while there are still windows whose settings can be stored.
    // The flag is then put back for the next project.
    StoreWindowSettings();
    m_windowSettingsStored = false;
    ClearWindows();
    DeleteProjectViews();
    DeleteApplicationCrtl();
    ClearStatusBar();
    if (m_layoutManager)
        m_layoutManager->DeleteToolBars();
    DeleteCommonCtrl();
    m_drawingToolManager = SmPtr<DT_DrawingToolManager>();
    // Told of the closing while m_workingDoc is still set and before the last member reference to
    // the manager is dropped.
    if (m_sceneToolManager)
        m_sceneToolManager->ProjectClosing();
    m_sceneToolManager = SmPtr<SP_ScenePlanningToolManager>();
    // From here on ProjectOpen() answers false and the commands that depend on it are greyed.
    m_workingDoc = nullptr;
    GUT_NullTarget::SetActiveDocument(nullptr);
    // The closed project's frame previews would only hold memory.
    if (GUT_PreviewCacheInterface* previews = GUT_PreviewCacheInterface::Get())
        previews->clearCache();
    DeleteDropDownMenus();
    m_drawingKeysWaiting.clear();
}
