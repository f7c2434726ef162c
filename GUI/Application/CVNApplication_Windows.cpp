// The product's panel set and its window set: which panels a project gets,
// and the windows, under their fixed ids, that hold them in the layout.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"
#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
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

namespace {

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CVNApplication", text));
}

// What a panel's window holds: the stand-in that makes it, if there is one.
QWidget* Content(GUT_DeferredPanel* host, QWidget* panel)
{
    return host ? static_cast<QWidget*>(host) : panel;
}

} // namespace

void CVNApplication::CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>& drawingTools,
                                          SmPtr<SP_ScenePlanningToolManager>& sceneTools)
{
    CreateTemplateBrowser(0, m_templateBrowser, UT_String(), UT_String("forms/TemplateBrowser.ui"), false, false, true);
    // The art library, the function editor and the storyline are hidden in a
    // new project: each is made when its window first shows.
    DeleteArtLibrary(m_artLibrary);
    delete m_artLibraryHost;
    m_artLibraryHost = new GUT_DeferredPanel([this, drawingTools]() -> QWidget* {
        CreateArtLibrary(m_artLibrary, drawingTools.get());
        return m_artLibrary;
    });
    DeleteFctEditor(m_fctEditor);
    delete m_fctEditorHost;
    m_fctEditorHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateFctEditor(m_fctEditor);
        m_fctEditor->editor()->AddObservers();
        return m_fctEditor;
    });
    // A sound track left from an earlier project sits in the frame that
    // CreateTimelineView replaces, bound to that project.
    delete m_timelineGraphicsView;
    m_timelineGraphicsView = nullptr;
    CreateTimelineView(m_timelineHandler, m_timeline, m_timelineDock);
    m_timeline->OnSceneModeSwitch();
    m_timeline->SetSPToolManager(sceneTools.get());
    if (sceneTools)
        sceneTools->SetTimelineCommandHandler(m_timelineHandler);
    UpdateTimelineTitle();
    CreateTimelineGraphicsView(m_timelineGraphicsView);
    PlaceSoundTrack();
    CreateDopeSheetView(m_dopeSheetView);
    CreatePropertyTabsWindow(m_propertyTabs);
    CreatePropertiesWnd(m_propertiesWnd);
    CreateFontWnd(m_fontWnd);
    CreateColorWnd(m_colorWnd);
    CreateFavoriteColorWnd(m_favoriteColorWnd);
    CreateElementCellWnd(m_elementCellWnd);
    CreatePenWnd(m_penWnd);
    // The pen panel edits line styles while a line tool is chosen.
    if (m_penWnd && drawingTools) {
        m_penWnd->SetDrawingToolManager(drawingTools.get());
        QObject::connect(drawingTools.get(), SIGNAL(ToolSelected()), m_penWnd, SLOT(OnDrawingToolChanged()));
    }
    DeleteTransitionManagerDlg(m_transitionManager);
    delete m_storylineHost;
    m_storylineHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateTransitionManagerDlg(m_transitionManager);
        return m_transitionManager;
    });
    if (drawingTools)
        CreatePanelLayerListDlg(m_layerManager, *drawingTools);
    CreateSoftPreviewWindow(m_softPreview);
    CreateMotionCaptureWindow(m_motionCapture, sceneTools);
    // Hidden in a new project: made when its window first shows.
    DeleteLipSyncWindow(m_lipSync);
    delete m_lipSyncHost;
    m_lipSyncHost = new GUT_DeferredPanel([this]() -> QWidget* {
        CreateLipSyncWindow(m_lipSync);
        return m_lipSync;
    });
    // It follows the current tool of either manager.
    CreateToolsPropertiesDlg(m_toolsProperties);
    m_toolsProperties->SetDrawingToolManager(drawingTools.get());
    m_toolsProperties->SetSceneToolManager(sceneTools.get());
    m_toolsProperties->OnDrawingToolChanged();
}

void CVNApplication::DeleteApplicationCrtl()
{
    DeleteFctEditor(m_fctEditor);
    delete m_fctEditorHost;
    m_fctEditorHost = nullptr;
    DeleteTemplateBrowser(m_templateBrowser);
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
    DeleteFontWnd(m_fontWnd);
    DeleteColorWnd(m_colorWnd);
    DeleteFavoriteColorWnd(m_favoriteColorWnd);
    DeleteElementCellWnd(m_elementCellWnd);
    DeletePenWnd(m_penWnd);
    DeleteTransitionManagerDlg(m_transitionManager);
    delete m_storylineHost;
    m_storylineHost = nullptr;
    DeletePanelLayerListDlg(m_layerManager);
    DeleteImageAcquisitionDlg(m_imageAcquisition);
    DeleteSoftPrewiewWindow(m_softPreview);
    DeleteMotionCaptureWindow(m_motionCapture);
    DeleteLipSyncWindow(m_lipSync);
    delete m_lipSyncHost;
    m_lipSyncHost = nullptr;
    DeleteToolsPropertiesDlg(m_toolsProperties);
}

void CVNApplication::PlaceSoundTrack()
{
    auto* frame = m_timelineDock && m_timelineDock->GetImplementation()
                      ? static_cast<TL_QTDockWnd*>(m_timelineDock->GetImplementation()->GetNativeWindow())
                      : nullptr;
    if (!m_timelineGraphicsView || !frame)
        return;
    // Below the timeline; shown once a scene has a sound track.
    const TL_SoundTrackGeometry geometry = TL_SoundTrackGeometry::FromConfig();
    m_timelineGraphicsView->setFixedHeight(std::max(24, geometry.trackHeight + 12));
    frame->SetBottomWidget(m_timelineGraphicsView);
    m_timelineGraphicsView->hide();
}

CVN_Window* CVNApplication::AddWindow(const char* name, const UT_String& title, QWidget* widget, int id)
{
    if (!m_layoutManager || !widget)
        return nullptr;
    auto* window = new CVN_Window(UT_String(name), title, widget,
                                  id == CVN_Window::eDrawingView ? QUI_Window::eDrawingView : QUI_Window::ePanel,
                                  CVN_Window::WindowID(id));
    m_layoutManager->AddWindows(window);
    return window;
}

void CVNApplication::CreateWindows()
{
    for (CScrollDrawView* frame : m_editorViews) {
        CVNEditorEnvironment* environment = frame->GetEditorEnvironment();
        int id = 0;
        const char* name = nullptr;
        if (environment == m_drawingEnv)
            id = CVN_Window::eDrawingView, name = "DrawingViewWindow";
        else if (environment == m_cameraEnv)
            id = CVN_Window::eCameraView, name = "CameraViewWindow";
        else if (environment == m_topEnv)
            id = CVN_Window::eTopView, name = "TopViewWindow";
        else if (environment == m_sideEnv)
            id = CVN_Window::eSideView, name = "SideViewWindow";
        if (!name || !m_layoutManager)
            continue;
        auto* window = new CVN_Window(UT_String(name), environment->GetName(), frame,
                                      id == CVN_Window::eDrawingView ? QUI_Window::eDrawingView : QUI_Window::ePanel,
                                      CVN_Window::WindowID(id));
        m_windowToView[window] = frame;
        m_layoutManager->AddWindows(window);
    }
    QWidget* timeline = m_timelineDock && m_timelineDock->GetImplementation()
                          ? static_cast<QWidget*>(m_timelineDock->GetImplementation()->GetNativeWindow())
                          : nullptr;
    AddWindow("TimeLineWindow", Tr("Timeline"), timeline, CVN_Window::eTimeLine);
    AddWindow("DopeSheetWindow",
              UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eExposureSheet),
              m_dopeSheetView, CVN_Window::eDopeSheet);
    AddWindow("FonctionEditorWindow", Tr("Function Editor"), Content(m_fctEditorHost, m_fctEditor),
              CVN_Window::eFunctionEditor);
    AddWindow("TemplateBrowserWindow", Tr("Library"), m_templateBrowser, CVN_Window::eTemplateBrowser);
    AddWindow("ArtLibraryWindow", Tr("Art Library"), Content(m_artLibraryHost, m_artLibrary),
              CVN_Window::eArtLibrary);
    AddWindow("TransitionManagerWindow", Tr("Storyline"), Content(m_storylineHost, m_transitionManager),
              CVN_Window::eTransitionManager);
    AddWindow("LayerManagerWindow", Tr("Layers"), m_layerManager, CVN_Window::eLayerManager);

    m_propertiesWindow = AddWindow("ElementPropertiesWindow", Tr("Properties"), m_propertiesWnd,
                                   CVN_Window::eElementProperties);
    AddWindow("FontWindow", Tr("Text"), m_fontWnd, CVN_Window::eFont);
    AddWindow("ColorWindow", Tr("Colour Palette"), m_colorWnd, CVN_Window::eColor);
    AddWindow("CellsWindow", Tr("Cells"), m_elementCellWnd, CVN_Window::eCells);
    AddWindow("PenWindow", Tr("Pen"), m_penWnd, CVN_Window::ePen);
    AddWindow("ElementPropertiesWindow", Tr("Properties"), m_propertyTabs, CVN_Window::eSceneElementProperties);
    AddWindow("SoftPreviewWindow", Tr("Effect Preview"), m_softPreview, CVN_Window::eSoftPreview);
    m_motionCaptureWindow = AddWindow("MotionCaptureDlg", Tr("Instant Motion"), m_motionCapture,
                                      CVN_Window::eMotionCapture);
    m_lipSyncWindow = AddWindow("LipSyncView", Tr("Lip-sync"), m_lipSyncHost, CVN_Window::eLipSync);
    // The window set's free slot 8, docked right, already in the Window menu.
    AddWindow("ToolPropertiesWindow", Tr("Tool Properties"), m_toolsProperties, CVN_Window::eToolProperties);
}

void CVNApplication::ClearWindows()
{
    RemoveWindow(CVN_Window::eTimeLine, true);
    if (m_dopeSheetView)
        RemoveWindow(CVN_Window::eDopeSheet, true);
    RemoveWindow(CVN_Window::eFunctionEditor, true);
    if (m_templateBrowser)
        RemoveWindow(CVN_Window::eTemplateBrowser, true);
    RemoveWindow(CVN_Window::eToolProperties, true);
    const std::pair<const void*, int> optional[] = {
        {m_propertiesWnd, CVN_Window::eElementProperties},
        {m_fontWnd, CVN_Window::eFont},
        {m_colorWnd, CVN_Window::eColor},
        {m_elementCellWnd, CVN_Window::eCells},
        {m_penWnd, CVN_Window::ePen},
        {m_propertyTabs, CVN_Window::eSceneElementProperties},
        {m_softPreview, CVN_Window::eSoftPreview},
        {Content(m_storylineHost, m_transitionManager), CVN_Window::eTransitionManager},
        {m_motionCapture, CVN_Window::eMotionCapture},
        {m_lipSyncHost, CVN_Window::eLipSync},
        {m_layerManager, CVN_Window::eLayerManager},
        {Content(m_artLibraryHost, m_artLibrary), CVN_Window::eArtLibrary},
    };
    for (const auto& [panel, id] : optional)
        if (panel)
            RemoveWindow(id, true);
}

void CVNApplication::UpdateEditorWindowID()
{
    if (!m_layoutManager)
        return;
    std::vector<QUI_Window*> editors;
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
        for (const auto& kind : kinds)
            if (environment->GetName().ToQString() == QCoreApplication::translate("MainApplication", kind.text)) {
                window->SetWindowId(kind.id);
                window->SetInternalName(UT_String(kind.name));
                window->SetWindowTitle(environment->GetName());
                break;
            }
    }
    m_layoutManager->RefileWindows(CVN_Window::eDrawingView, CVN_Window::eSideView);
    for (int id = CVN_Window::eDrawingView; id <= CVN_Window::eSideView; ++id)
        if (QUI_Window* window = m_layoutManager->GetWindow(id))
            GUT_ActionTargetList::RegisterTarget(window);
}
