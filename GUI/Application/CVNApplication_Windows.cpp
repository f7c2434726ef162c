// The product's panel set and its window set: which panels a project gets,
// and the windows, under their fixed ids, that hold them in the layout.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/DrawingTools/FUI_FontTabDlg.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"
#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleSelection.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/TimelineControls/TL_DockWindow.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/GUT_BasePanelDlg.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_MotionCaptureToolDlg.h"
#include "GUI/Windows/QUI_SoftPreviewWindow.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"
#include "GUI/Acquisition/IA_ImageAcquisitionWindow.h"
#include "GUI/LipSync/LS_LipSyncView.h"
#include "GUI/Templates/QV_ArtLibrary.h"
#include "GUI/Templates/QV_Frame.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"

#include <QCoreApplication>
#include <QLayout>

#include <algorithm>
#include <map>

namespace {

// The text must also be marked with QT_TRANSLATE_NOOP under this same context, or no translation
// is found and the source text comes back.
UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CVNApplication", text));
}

// What a panel's window holds: the stand-in that makes it, if there is one.
QWidget* Content(GUT_DeferredPanel* host, QWidget* panel)
{
    // Null when there is neither a host nor a panel, which AddWindow and ClearWindows take to mean
    // that the project has no such panel.
    return host ? static_cast<QWidget*>(host) : panel;
}

} // namespace

// Builds a project's panels in two ways. Some are made at once; others get a GUT_DeferredPanel
// whose lambda creates the panel later and stores it in the same member that direct creation would
// fill. Except for the exposure sheet, a panel left from an earlier project is deleted, and then
// its old host, before the new host is made.
void CVNApplication::CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>& drawingTools,
                                          SmPtr<SP_ScenePlanningToolManager>& sceneTools)
{
    // Has to come first: PanelParent returns a parent only for a window that already exists and is
    // still empty, and the PanelParent calls below are evaluated now, not when the lambdas run.
    PrepareWindows();
    // Tabbed behind in a new project, as are the text, cells and pen panels
    // below: made when its tab is first raised. The default library opens
    // on the first run all the same.
    OpenDefaultTemplatesOnFirstRun();
    DeleteTemplateBrowser(m_templateBrowser);
    delete m_templateBrowserHost;
    m_templateBrowserHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateTemplateBrowser(0, m_templateBrowser, UT_String(), UT_String("forms/TemplateBrowser.ui"), false, false,
                              true);
        return m_templateBrowser;
    }, PanelParent(CVN_Window::eTemplateBrowser));
    // The art library, the function editor and the storyline are hidden in a
    // new project: each is made when its window first shows.
    DeleteArtLibrary(m_artLibrary);
    delete m_artLibraryHost;
    // The lambda may run long after this method has returned, so it captures its own copy of the
    // smart pointer instead of a reference to the caller's.
    m_artLibraryHost = new GUT_DeferredPanel([this, drawingTools]() -> QWidget* {
        CreateArtLibrary(m_artLibrary, drawingTools.get());
        return m_artLibrary;
    }, PanelParent(CVN_Window::eArtLibrary));
    DeleteFctEditor(m_fctEditor);
    delete m_fctEditorHost;
    m_fctEditorHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateFctEditor(m_fctEditor);
        // CreateFctEditor has to have filled the member by now, as it is used without a test.
        // Observers are added here because there is no editor to attach before the lambda runs.
        m_fctEditor->editor()->AddObservers();
        return m_fctEditor;
    }, PanelParent(CVN_Window::eFunctionEditor));
    // A sound track left from an earlier project sits in the frame that
    // CreateTimelineView replaces, bound to that project.
    delete m_timelineGraphicsView;
    m_timelineGraphicsView = nullptr;
    // Fills the handler, the timeline and the dock together. The lines below use the timeline and
    // the handler directly, and PlaceSoundTrack returns without placing anything if there is no
    // dock, so none of them can move above this call.
    CreateTimelineView(m_timelineHandler, m_timeline, m_timelineDock);
    m_timeline->OnSceneModeSwitch();
    m_timeline->SetSPToolManager(sceneTools.get());
    if (sceneTools)
        sceneTools->SetTimelineCommandHandler(m_timelineHandler);
    UpdateTimelineTitle();
    CreateTimelineGraphicsView(m_timelineGraphicsView);
    PlaceSoundTrack();
    // Tabbed behind the timeline in a new project: made when its tab is
    // first raised, or once the window has painted, as it follows the
    // cells and takes the exposure commands.
    if (!m_dopeSheetView && !m_dopeSheetHost)
        m_dopeSheetHost = new GUT_DeferredPanel([this]() -> QWidget* {
            // The exposure sheet is kept from one project to the next: neither this method nor
            // DeleteApplicationCrtl deletes it or its host, so a new host is made only when both
            // are missing.
            CreateDopeSheetView(m_dopeSheetView);
            return m_dopeSheetView;
        }, PanelParent(CVN_Window::eDopeSheet));
    CreatePropertyTabsWindow(m_propertyTabs);
    CreatePropertiesWnd(m_propertiesWnd);
    // Made when its tab is first raised or a text command runs.
    FUI_FontTabDlg::StartProgramFont();
    DeleteFontWnd(m_fontWnd);
    delete m_fontHost;
    m_fontHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateFontWnd(m_fontWnd);
        return m_fontWnd;
    }, PanelParent(CVN_Window::eFont));
    delete m_fontCommands;
    // Given a function rather than a pointer, because the text panel may not exist yet. The cast
    // gives null if GetTextPanel returns nothing or a widget of another class.
    m_fontCommands = new FUI_FontCommandsTarget([this] { return qobject_cast<FUI_FontTabDlg*>(GetTextPanel()); }, this);
    CreateColorWnd(m_colorWnd);
    // A tool window nobody opened yet: made once the window has painted
    // (it hands the tools the first pot's colour), or when asked for.
    DeleteFavoriteColorWnd(m_favoriteColorWnd);
    // This panel has no host. The flag records that it is still to be made, and
    // DeleteApplicationCrtl clears it along with the panel.
    m_favoriteColorsDue = true;
    DeleteElementCellWnd(m_elementCellWnd);
    delete m_elementCellHost;
    m_elementCellHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateElementCellWnd(m_elementCellWnd);
        return m_elementCellWnd;
    }, PanelParent(CVN_Window::eCells));
    // The project's pens are followed from its start; the Pen panel shows
    // them once its tab is first raised. Line styles are edited while a line
    // tool is chosen.
    DeletePenWnd(m_penWnd);
    delete m_penHost;
    delete m_penSelection;
    m_penSelection = new CPenStyleSelection;
    m_penSelection->setParent(this);
    m_penSelection->SetDrawingToolManager(drawingTools.get());
    if (drawingTools)
        QObject::connect(drawingTools.get(), SIGNAL(ToolSelected()), m_penSelection, SLOT(OnDrawingToolChanged()));
    m_penSelection->SetWorkingDoc(GetWorkingDoc());
    m_penHost = new GUT_DeferredPanel([this, drawingTools]() -> QWidget* {
        CreatePenWnd(m_penWnd);
        // A panel made late has missed the ToolSelected signals sent so far. It is given the
        // manager directly and connected for the later ones; without a manager it is still
        // returned, only unconnected.
        if (m_penWnd && drawingTools) {
            m_penWnd->SetDrawingToolManager(drawingTools.get());
            QObject::connect(drawingTools.get(), SIGNAL(ToolSelected()), m_penWnd, SLOT(OnDrawingToolChanged()));
        }
        return m_penWnd;
    }, PanelParent(CVN_Window::ePen));
    DeleteTransitionManagerDlg(m_transitionManager);
    delete m_storylineHost;
    m_storylineHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateTransitionManagerDlg(m_transitionManager);
        return m_transitionManager;
    }, PanelParent(CVN_Window::eTransitionManager));
    // The dialog takes the manager by reference, so it cannot be made without one. If there is no
    // layer panel, AddWindow later removes the empty Layers window that PrepareWindows put in.
    if (drawingTools)
        CreatePanelLayerListDlg(m_layerManager, *drawingTools);
    // Hidden in a new project: made when its window first shows.
    DeleteSoftPrewiewWindow(m_softPreview);
    delete m_softPreviewHost;
    m_softPreviewHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateSoftPreviewWindow(m_softPreview);
        return m_softPreview;
    }, PanelParent(CVN_Window::eSoftPreview));
    CreateMotionCaptureWindow(m_motionCapture, sceneTools);
    // Hidden in a new project: made when its window first shows.
    DeleteLipSyncWindow(m_lipSync);
    delete m_lipSyncHost;
    m_lipSyncHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateLipSyncWindow(m_lipSync);
        return m_lipSync;
    }, PanelParent(CVN_Window::eLipSync));
    // It follows the current tool of either manager.
    CreateToolsPropertiesDlg(m_toolsProperties);
    m_toolsProperties->SetDrawingToolManager(drawingTools.get());
    m_toolsProperties->SetSceneToolManager(sceneTools.get());
    // Called once by hand, because no signal will announce a tool that was chosen before this
    // panel existed.
    m_toolsProperties->OnDrawingToolChanged();
    // Goes through the getters, because by the time it runs either panel may already have been
    // made on request.
    MakeAfterFirstPaint([this] {
        GetDopeSheetView();
        GetFavouriteColours();
    });
}

// Undoes CreateApplicationCrtl, apart from the exposure sheet. Each panel is deleted before its
// host, and the host member is then set to null: CreateApplicationCrtl deletes these members again
// for the next project, and ClearWindows tests them, so a stale pointer would be deleted twice or
// taken for a live panel.
void CVNApplication::DeleteApplicationCrtl()
{
    DeleteFctEditor(m_fctEditor);
    delete m_fctEditorHost;
    m_fctEditorHost = nullptr;
    DeleteTemplateBrowser(m_templateBrowser);
    delete m_templateBrowserHost;
    m_templateBrowserHost = nullptr;
    DeleteArtLibrary(m_artLibrary);
    delete m_artLibraryHost;
    m_artLibraryHost = nullptr;
    // The scene tools outlive the handler until the document's end.
    if (m_sceneToolManager)
        m_sceneToolManager->SetTimelineCommandHandler(nullptr);
    // The sound track sits in the timeline's window, which goes next.
    delete m_timelineGraphicsView;
    m_timelineGraphicsView = nullptr;
    DeleteTimelineView(m_timelineHandler, m_timeline, m_timelineDock);
    DeletePropertyTabsWindow(m_propertyTabs);
    DeletePropertiesWnd(m_propertiesWnd);
    delete m_fontCommands;
    m_fontCommands = nullptr;
    DeleteFontWnd(m_fontWnd);
    delete m_fontHost;
    m_fontHost = nullptr;
    DeleteColorWnd(m_colorWnd);
    DeleteFavoriteColorWnd(m_favoriteColorWnd);
    m_favoriteColorsDue = false;
    DeleteElementCellWnd(m_elementCellWnd);
    delete m_elementCellHost;
    m_elementCellHost = nullptr;
    DeletePenWnd(m_penWnd);
    delete m_penHost;
    m_penHost = nullptr;
    delete m_penSelection;
    m_penSelection = nullptr;
    DeleteTransitionManagerDlg(m_transitionManager);
    delete m_storylineHost;
    m_storylineHost = nullptr;
    DeletePanelLayerListDlg(m_layerManager);
    DeleteImageAcquisitionDlg(m_imageAcquisition);
    DeleteSoftPrewiewWindow(m_softPreview);
    delete m_softPreviewHost;
    m_softPreviewHost = nullptr;
    DeleteMotionCaptureWindow(m_motionCapture);
    DeleteLipSyncWindow(m_lipSync);
    delete m_lipSyncHost;
    m_lipSyncHost = nullptr;
    DeleteToolsPropertiesDlg(m_toolsProperties);
}

void CVNApplication::PlaceSoundTrack()
{
    // Null if there is no dock or no implementation behind it. The static_cast is not checked at
    // run time, so the native window has to be a TL_QTDockWnd.
    auto* frame = m_timelineDock && m_timelineDock->GetImplementation()
                      ? static_cast<TL_QTDockWnd*>(m_timelineDock->GetImplementation()->GetNativeWindow())
                      : nullptr;
    if (!m_timelineGraphicsView || !frame)
        return;
    // Below the timeline; shown once a scene has a sound track.
    const TL_SoundTrackGeometry geometry = TL_SoundTrackGeometry::FromConfig();
    // Leaves 12 pixels beyond the track height but never goes below 24: a height of 20 gives 32,
    // while 8 gives 20 and is raised to 24.
    m_timelineGraphicsView->setFixedHeight(std::max(24, geometry.trackHeight + 12));
    frame->SetBottomWidget(m_timelineGraphicsView);
    m_timelineGraphicsView->hide();
}

namespace {

// The panels' windows in the order the main window takes them.
struct PanelWindow
{
    const char* name;
    const char* title; // null: the exposure sheet's configured name
    int id;
};

// One table drives PrepareWindows, CreateWindows and the last pass of ClearWindows. Row order is
// the order in which the windows are added. A new row also needs an entry for its id in the map in
// CreateWindows, where at() throws if the id is missing. Titles are only marked here; TitleOf
// translates them when asked, so the language is not fixed when the table is initialised.
const PanelWindow kPanelWindows[] = {
    {"TimeLineWindow", QT_TRANSLATE_NOOP("CVNApplication", "Timeline"), CVN_Window::eTimeLine},
    {"DopeSheetWindow", nullptr, CVN_Window::eDopeSheet},
    {"FonctionEditorWindow", QT_TRANSLATE_NOOP("CVNApplication", "Function Editor"), CVN_Window::eFunctionEditor},
    {"TemplateBrowserWindow", QT_TRANSLATE_NOOP("CVNApplication", "Library"), CVN_Window::eTemplateBrowser},
    {"ArtLibraryWindow", QT_TRANSLATE_NOOP("CVNApplication", "Art Library"), CVN_Window::eArtLibrary},
    {"TransitionManagerWindow", QT_TRANSLATE_NOOP("CVNApplication", "Storyline"), CVN_Window::eTransitionManager},
    {"LayerManagerWindow", QT_TRANSLATE_NOOP("CVNApplication", "Layers"), CVN_Window::eLayerManager},
    {"ElementPropertiesWindow", QT_TRANSLATE_NOOP("CVNApplication", "Properties"), CVN_Window::eElementProperties},
    {"FontWindow", QT_TRANSLATE_NOOP("CVNApplication", "Text"), CVN_Window::eFont},
    {"ColorWindow", QT_TRANSLATE_NOOP("CVNApplication", "Colour Palette"), CVN_Window::eColor},
    {"CellsWindow", QT_TRANSLATE_NOOP("CVNApplication", "Cells"), CVN_Window::eCells},
    {"PenWindow", QT_TRANSLATE_NOOP("CVNApplication", "Pen"), CVN_Window::ePen},
    {"ElementPropertiesWindow", QT_TRANSLATE_NOOP("CVNApplication", "Properties"), CVN_Window::eSceneElementProperties},
    {"SoftPreviewWindow", QT_TRANSLATE_NOOP("CVNApplication", "Effect Preview"), CVN_Window::eSoftPreview},
    {"MotionCaptureDlg", QT_TRANSLATE_NOOP("CVNApplication", "Instant Motion"), CVN_Window::eMotionCapture},
    {"LipSyncView", QT_TRANSLATE_NOOP("CVNApplication", "Lip-sync"), CVN_Window::eLipSync},
    // The window set's free slot 8, docked right, already in the Window menu.
    {"ToolPropertiesWindow", QT_TRANSLATE_NOOP("CVNApplication", "Tool Properties"), CVN_Window::eToolProperties},
};

UT_String TitleOf(const PanelWindow& window)
{
    return window.title ? Tr(window.title)
                        : UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eExposureSheet);
}

} // namespace

// Brings a panel and its window together. An empty window under the id receives the widget, or is
// removed if there is no widget. Otherwise a new window is made, again only for a widget. The
// result is null when there is no layout manager or no widget, and callers must allow for that.
CVN_Window* CVNApplication::AddWindow(const char* name, const UT_String& title, QWidget* widget, int id)
{
    if (!m_layoutManager)
        return nullptr;
    if (auto* made = dynamic_cast<CVN_Window*>(m_layoutManager->GetWindow(id)); made && !made->internalWidget()) {
        if (!widget) {
            m_layoutManager->RemoveWindows(id, true);
            return nullptr;
        }
        made->SetInternalWidget(widget);
        return made;
    }
    if (!widget)
        return nullptr;
    auto* window = new CVN_Window(UT_String(name), title, widget,
                                  id == CVN_Window::eDrawingView ? QUI_Window::eDrawingView : QUI_Window::ePanel,
                                  CVN_Window::WindowID(id));
    m_layoutManager->AddWindows(window);
    return window;
}

// Gives an editor view a window if its environment is one of the four known ones. It is called by
// PrepareWindows and again by CreateWindows; the HasWindow test makes the second call add only
// what is still missing.
void CVNApplication::AddEditorWindows()
{
    for (CScrollDrawView* frame : m_editorViews) {
        CVNEditorEnvironment* environment = frame->GetEditorEnvironment();
        int id = 0;
        const char* name = nullptr;
        // The view is classed by which environment object it uses, not by its title. With no match
        // the name stays null and the view gets no window.
        if (environment == m_drawingEnv)
            id = CVN_Window::eDrawingView, name = "DrawingViewWindow";
        else if (environment == m_cameraEnv)
            id = CVN_Window::eCameraView, name = "CameraViewWindow";
        else if (environment == m_topEnv)
            id = CVN_Window::eTopView, name = "TopViewWindow";
        else if (environment == m_sideEnv)
            id = CVN_Window::eSideView, name = "SideViewWindow";
        if (!name || !m_layoutManager || m_layoutManager->HasWindow(id))
            continue;
        auto* window = new CVN_Window(UT_String(name), environment->GetName(), frame,
                                      id == CVN_Window::eDrawingView ? QUI_Window::eDrawingView : QUI_Window::ePanel,
                                      CVN_Window::WindowID(id));
        // DrawingViewInFocus searches this map to learn which view a window shows; with a layout
        // manager, a drawing window missing from it would never count as in focus.
        m_windowToView[window] = frame;
        m_layoutManager->AddWindows(window);
    }
}

void CVNApplication::PrepareWindows()
{
    if (!m_layoutManager)
        return;
    AddEditorWindows();
    // The scene's property tabs share the Properties window's command name:
    // only a product that makes them gets their window.
    for (const PanelWindow& panel : kPanelWindows)
        if (panel.id != CVN_Window::eSceneElementProperties && !m_layoutManager->HasWindow(panel.id))
            m_layoutManager->AddWindows(new CVN_Window(UT_String(panel.name), TitleOf(panel), nullptr,
                                                       QUI_Window::ePanel, CVN_Window::WindowID(panel.id)));
}

QWidget* CVNApplication::PanelParent(int windowId) const
{
    const QUI_Window* window = m_layoutManager ? m_layoutManager->GetWindow(windowId) : nullptr;
    // A window that already holds a widget gives null, as does a missing one, and the panel is
    // then made without a parent until CreateWindows hands it to a window.
    return window && !window->internalWidget() ? window->ContentParent() : nullptr;
}

void CVNApplication::CreateWindows()
{
    AddEditorWindows();
    QWidget* timeline = m_timelineDock && m_timelineDock->GetImplementation()
                          ? static_cast<QWidget*>(m_timelineDock->GetImplementation()->GetNativeWindow())
                          : nullptr;
    // A null entry means the project lacks that panel, and AddWindow then removes the empty window
    // prepared for it. The scene's property tabs have no prepared window, so theirs is made here,
    // and only if the panel exists.
    const std::map<int, QWidget*> panels = {
        {CVN_Window::eTimeLine, timeline},
        {CVN_Window::eDopeSheet, Content(m_dopeSheetHost, m_dopeSheetView)},
        {CVN_Window::eFunctionEditor, Content(m_fctEditorHost, m_fctEditor)},
        {CVN_Window::eTemplateBrowser, Content(m_templateBrowserHost, m_templateBrowser)},
        {CVN_Window::eArtLibrary, Content(m_artLibraryHost, m_artLibrary)},
        {CVN_Window::eTransitionManager, Content(m_storylineHost, m_transitionManager)},
        {CVN_Window::eLayerManager, m_layerManager},
        {CVN_Window::eElementProperties, m_propertiesWnd},
        {CVN_Window::eFont, Content(m_fontHost, m_fontWnd)},
        {CVN_Window::eColor, m_colorWnd},
        {CVN_Window::eCells, Content(m_elementCellHost, m_elementCellWnd)},
        {CVN_Window::ePen, Content(m_penHost, m_penWnd)},
        {CVN_Window::eSceneElementProperties, m_propertyTabs},
        {CVN_Window::eSoftPreview, Content(m_softPreviewHost, m_softPreview)},
        {CVN_Window::eMotionCapture, m_motionCapture},
        {CVN_Window::eLipSync, m_lipSyncHost},
        {CVN_Window::eToolProperties, m_toolsProperties},
    };
    // Goes by the table, as iterating the map would give the windows in order of id instead.
    for (const PanelWindow& panel : kPanelWindows) {
        CVN_Window* window = AddWindow(panel.name, TitleOf(panel), panels.at(panel.id), panel.id);
        if (panel.id == CVN_Window::eElementProperties)
            m_propertiesWindow = window;
        else if (panel.id == CVN_Window::eMotionCapture)
            m_motionCaptureWindow = window;
        else if (panel.id == CVN_Window::eLipSync)
            m_lipSyncWindow = window;
    }
}

// Removes the windows whose panels exist, then the panel windows left without content. A panel
// member that is already null makes its entry in the list below be skipped; its window is then
// removed only if it holds no widget.
void CVNApplication::ClearWindows()
{
    RemoveWindow(CVN_Window::eTimeLine, true);
    if (Content(m_dopeSheetHost, m_dopeSheetView))
        RemoveWindow(CVN_Window::eDopeSheet, true);
    RemoveWindow(CVN_Window::eFunctionEditor, true);
    if (Content(m_templateBrowserHost, m_templateBrowser))
        RemoveWindow(CVN_Window::eTemplateBrowser, true);
    RemoveWindow(CVN_Window::eToolProperties, true);
    // The pointers serve only as yes-or-no tests and are not followed, so const void* can hold
    // panels of unrelated classes.
    const std::pair<const void*, int> optional[] = {
        {m_propertiesWnd, CVN_Window::eElementProperties},
        {Content(m_fontHost, m_fontWnd), CVN_Window::eFont},
        {m_colorWnd, CVN_Window::eColor},
        {Content(m_elementCellHost, m_elementCellWnd), CVN_Window::eCells},
        {Content(m_penHost, m_penWnd), CVN_Window::ePen},
        {m_propertyTabs, CVN_Window::eSceneElementProperties},
        {Content(m_softPreviewHost, m_softPreview), CVN_Window::eSoftPreview},
        {Content(m_storylineHost, m_transitionManager), CVN_Window::eTransitionManager},
        {m_motionCapture, CVN_Window::eMotionCapture},
        {m_lipSyncHost, CVN_Window::eLipSync},
        {m_layerManager, CVN_Window::eLayerManager},
        {Content(m_artLibraryHost, m_artLibrary), CVN_Window::eArtLibrary},
    };
    for (const auto& [panel, id] : optional)
        if (panel)
            RemoveWindow(id, true);
    // Made ahead for a panel that never came (a project that failed to open).
    for (const PanelWindow& panel : kPanelWindows)
        if (QUI_Window* window = m_layoutManager ? m_layoutManager->GetWindow(panel.id) : nullptr;
            window && !window->internalWidget())
            RemoveWindow(panel.id, true);
}

// Matches the ids of the editor windows to the views they now hold. The windows are taken off the
// action targets, renumbered, filed again under their new ids and then registered again in id
// order. Without a layout manager nothing changes.
void CVNApplication::UpdateEditorWindowID()
{
    if (!m_layoutManager)
        return;
    std::vector<QUI_Window*> editors;
    // Counts on the editor ids forming one run from eDrawingView to eSideView. The windows are
    // collected before any id changes, so looking up by id is not mixed with renumbering.
    for (int id = CVN_Window::eDrawingView; id <= CVN_Window::eSideView; ++id)
        if (QUI_Window* window = m_layoutManager->GetWindow(id)) {
            GUT_ActionTargetList::UnregisterTarget(window);
            editors.push_back(window);
        }
    const struct
    {
        const char* text;
        int id;
        const char* name;
    } kinds[] = {
        {"Drawing View", CVN_Window::eDrawingView, "DrawingViewWindow"},
        {"Camera View", CVN_Window::eCameraView, "CameraViewWindow"},
        {"Side View", CVN_Window::eSideView, "SideViewWindow"},
        {"Top View", CVN_Window::eTopView, "TopViewWindow"},
    };
    for (QUI_Window* window : editors) {
        auto* frame = qobject_cast<CScrollDrawView*>(window->internalWidget());
        CVNEditorEnvironment* environment = frame ? frame->GetEditorEnvironment() : nullptr;
        if (!environment)
            continue;
        // The kind is found by comparing displayed names, so the environment must have been named
        // with the same "MainApplication" translation. For example, a window filed as the camera
        // view whose environment is now named "Top View" gets eTopView and "TopViewWindow". A name
        // that matches none leaves the window as it was.
        for (const auto& kind : kinds)
            if (environment->GetName().ToQString() == QCoreApplication::translate("MainApplication", kind.text)) {
                window->SetWindowId(kind.id);
                window->SetInternalName(UT_String(kind.name));
                window->SetWindowTitle(environment->GetName());
                break;
            }
    }
    // Has to follow the renumbering: the loop below looks the windows up by their new ids.
    m_layoutManager->RefileWindows(CVN_Window::eDrawingView, CVN_Window::eSideView);
    for (int id = CVN_Window::eDrawingView; id <= CVN_Window::eSideView; ++id)
        if (QUI_Window* window = m_layoutManager->GetWindow(id))
            GUT_ActionTargetList::RegisterTarget(window);
}
