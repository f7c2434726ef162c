// The panel factories: each makes one panel of the open project into the
// application's pointer, its twin deletes it and nulls the pointer. Panels
// drawn as forms raise an error naming the form when it cannot be loaded,
// so that no null panel is left for the window set.

#include "GUI/Application/MainApplication.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/CUI_FavoriteColorDlg.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/DrawingTools/FUI_FontTabDlg.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"
#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/EffectPanels/FXUI_Blur.h"
#include "GUI/EffectPanels/FXUI_ColorTransform.h"
#include "GUI/EffectPanels/FXUI_DropShadow.h"
#include "GUI/EffectPanels/FXUI_Shake.h"
#include "GUI/EffectPanels/FXUI_Weather.h"
#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"
#include "GUI/PropertyPanels/PropertyTabs/CBoneTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/PropertyPanels/PropertyTabs/CSkeletonTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSplineTabDlg.h"
#include "GUI/SoundEditor/SE_SoundTabDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/TimelineControls/TL_DockWindow.h"
#include "GUI/TimelineControls/TL_DockWindowQT.h"
#include "GUI/TimelineControls/TL_SplitterWindowQT.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_MotionCaptureToolDlg.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_SoftPreviewWindow.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "GUI/Windows/QUI_Window.h"
#include "GUI/Acquisition/IA_ImageAcquisitionWindow.h"
#include "GUI/LipSync/LS_LipSyncView.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "GUI/Templates/QV_ArtLibrary.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/Templates/QV_LibraryCommands.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

// A panel of a form of the resources, of the class asked for.
// Made in `parent` when given (a dock's viewport, so the dock need not
// move it).
template <class Panel>
Panel* LoadPanel(const char* form, QWidget* parent = nullptr)
{
    // Works in one pass with a single point of failure: an empty path, a file that does not open,
    // a form the factory cannot build and a root widget of another class all end with a null panel
    // and so in the same throw. As the throw comes before any assignment, the pointer a caller
    // meant to fill keeps its former value.
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String(form), true);
    QFile file(path.ToQString());
    QWidget* built = nullptr;
    if (!path.empty() && file.open(QIODevice::ReadOnly)) {
        UI_WidgetFactory factory;
        built = factory.load(&file, parent);
        file.close();
    }
    // qobject_cast gives null both for a null widget and for one of another class. In the second
    // case the built widget still exists and belongs to nobody here, so it is deleted before the
    // throw; deleting null in the first case does nothing.
    auto* panel = qobject_cast<Panel*>(built);
    if (!panel) {
        delete built;
        throw std::runtime_error(std::string("cannot load the panel form ") + form);
    }
    // FinishCreate runs once the widgets of the form exist and before the caller hands over a
    // document, since the callers that call Initialize do so on the returned panel. The panel
    // comes back hidden, so showing it is left to others.
    panel->FinishCreate();
    panel->hide();
    return panel;
}

// Takes the pointer by reference, so the caller's own variable is nulled and not a copy. Null is
// accepted, so callers need a test only for the steps that come before the deletion, and a second
// call does nothing.
template <class T>
void DeleteAndNull(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

} // namespace

// Null when no document is open. The factories pass this result on unchecked, so a panel can be
// made without a project and gets a null set.
CAnimationSetObj* MainApplication::CurrentAnimationSet() const
{
    return m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
}

// Forwards to the longer overload with an empty list of libraries, so both forms share one path
// for deleting and connecting.
void MainApplication::CreateTemplateBrowser(int templatesType, QV_Frame*& frame, const UT_String& name,
                                            const UT_String& formFile, bool flag1, bool flag2, bool flag3,
                                            QWidget* parent)
{
    CreateTemplateBrowser(templatesType, frame, name, formFile, std::list<UT_String>(), flag1, flag2, flag3, parent);
}

void MainApplication::CreateTemplateBrowser(int templatesType, QV_Frame*& frame, const UT_String& name,
                                            const UT_String& formFile, const std::list<UT_String>& libraries,
                                            bool flag1, bool flag2, bool flag3, QWidget* parent)
{
    // An existing frame is taken down first, so calling this again replaces the browser. The
    // pointer is already null while the new frame is being constructed, so an exception there
    // leaves no dangling pointer.
    DeleteTemplateBrowser(frame);
    frame = new QV_Frame(parent, name, formFile, templatesType, libraries, flag1, flag2, flag3);
    frame->setCaption(name);
    frame->ConnectToAnimationSet(CurrentAnimationSet());
}

// Runs its work until the preference is set. The preference is written last, so if loading throws,
// the mark is not set and the next call tries again. With a browser present its templates are
// reloaded; without one the default library is opened through the commands, and no browser panel
// is asked for here.
void MainApplication::OpenDefaultTemplatesOnFirstRun()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (preferences->DefaultTemplatesLoaded())
        return;
    if (m_templateBrowser)
        m_templateBrowser->ReloadCVNTemplates();
    else
        QV_LibraryCommands::OpenDefaultLibrary();
    preferences->SetDefaultTemplatesLoaded();
}

bool MainApplication::SheetHasFocus() const
{
    // Counts the sheet itself and the widgets inside it. isAncestorOf stops at window borders, so
    // a focused dialog in a window of its own does not count, even if the sheet is its parent.
    // With no sheet or no focused widget the answer is false.
    const QWidget* focus = QApplication::focusWidget();
    return m_dopeSheetView && focus && (focus == m_dopeSheetView || m_dopeSheetView->isAncestorOf(focus));
}

void MainApplication::ExportTemplate()
{
    // Goes through the getter and not the member, so a browser still waiting in its host gets its
    // chance to be made. Without a library neither route exports, not even the one from the cells.
    QV_Frame* library = GetTemplateBrowserPtr();
    if (!library)
        return;
    // From the exposure sheet the chosen cells make the template.
    if (SheetHasFocus()) {
        AS_CellIterator chosen(AS_GlobalCellIteratorObservable::GetInstance());
        DD_CellItrDragAdapter cells(chosen, DD_DragMode());
        library->ExportTemplateFromCells(cells);
        return;
    }
    library->ExportTemplate();
}

// Decides in the same order as ExportTemplate, the sheet first, so the command's state matches the
// source that would be used. It reads m_templateBrowser directly: refreshing a menu item must not
// cause the panel to be built. Until there is a browser, the selection of the current drawing
// tools decides.
void MainApplication::UpdateExportTemplate(GUT_CmdUI* cmdUI)
{
    if (SheetHasFocus()) {
        const AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cmdUI->SetEnabled(m_workingDoc && !InPlayback() && cells.GetDopeSheet() && cells.GetCompositionOrder());
        return;
    }
    if (m_templateBrowser) {
        m_templateBrowser->UpdateExportTemplate(cmdUI);
        return;
    }
    DT_DrawingToolManager* tools = QV_TemplateMerge::CurrentDrawingTools();
    cmdUI->SetEnabled(m_workingDoc && tools && !tools->IsSelectionEmpty());
}

// The host's Panel() is called for its effect and its result is dropped; the member is read only
// afterwards, so a browser made during that call is the one returned. The result may still be
// null, so callers test it. The other getters with a host follow the same pattern.
QV_Frame* MainApplication::GetTemplateBrowserPtr()
{
    if (m_templateBrowserHost)
        m_templateBrowserHost->Panel();
    return m_templateBrowser;
}

void MainApplication::DeleteTemplateBrowser(QV_Frame*& frame)
{
    if (!frame)
        return;
    // The frame is emptied and detached from the animation set while it is still whole; the
    // deletion comes last. CreateTemplateBrowser relies on this for replacing a frame, too.
    frame->ClearItemListView();
    frame->ConnectToAnimationSet(nullptr);
    DeleteAndNull(frame);
}

void MainApplication::CreateArtLibrary(QV_ArtLibrary*& library, DT_DrawingToolManager* tools)
{
    // Replaces any earlier library, detaching it first. The new one has no parent, so
    // DeleteArtLibrary is what frees it unless it is given a parent later.
    DeleteArtLibrary(library);
    library = new QV_ArtLibrary(tools, nullptr);
    library->ConnectToAnimationSet(CurrentAnimationSet());
}

QV_ArtLibrary* MainApplication::GetArtLibrary()
{
    if (m_artLibraryHost)
        m_artLibraryHost->Panel();
    return m_artLibrary;
}

NUI_FunctionEditorWnd* MainApplication::GetFunctionEditor()
{
    if (m_fctEditorHost)
        m_fctEditorHost->Panel();
    return m_fctEditor;
}

SQ_TransitionManagerDlg* MainApplication::GetStoryline()
{
    if (m_storylineHost)
        m_storylineHost->Panel();
    return m_transitionManager;
}

DS_ElementInfoTabDlg* MainApplication::GetCellsPanel()
{
    if (m_elementCellHost)
        m_elementCellHost->Panel();
    return m_elementCellWnd;
}

GUT_BasePanelDlg* MainApplication::GetTextPanel()
{
    if (m_fontHost)
        m_fontHost->Panel();
    return m_fontWnd;
}

CPenStyleEditorDlg* MainApplication::GetPenPanel()
{
    if (m_penHost)
        m_penHost->Panel();
    return m_penWnd;
}

void MainApplication::MakeAfterFirstPaint(std::function<void()> then)
{
    GUT_DeferredPanel::AfterFirstPaint(m_mainWindow, this, std::move(then));
}

CDopeSheetView* MainApplication::GetDopeSheetView()
{
    if (m_dopeSheetHost)
        m_dopeSheetHost->Panel();
    return m_dopeSheetView;
}

CUI_FavoriteColorDlg* MainApplication::GetFavouriteColours()
{
    // The flag is cleared before the attempt, so creation is tried once: a failure is reported a
    // single time and later calls quietly return the null pointer. It also keeps a nested call
    // during creation from starting a second panel.
    if (m_favoriteColorsDue) {
        m_favoriteColorsDue = false;
        try {
            CreateFavoriteColorWnd(m_favoriteColorWnd);
        } catch (const std::exception& e) {
            // The text is looked up in the translation context of GUT_DeferredPanel, so the
            // wording must stay identical to the entry there for its translation to be found.
            UT_ErrorMessage(UT_String(QCoreApplication::translate("GUT_DeferredPanel", "The panel cannot be shown: %1")
                                          .arg(QString::fromUtf8(e.what()))));
        }
    }
    return m_favoriteColorWnd;
}

QUI_SoftPreviewWindow* MainApplication::GetEffectPreview()
{
    if (m_softPreviewHost)
        m_softPreviewHost->Panel();
    return m_softPreview;
}

void MainApplication::DeleteArtLibrary(QV_ArtLibrary*& library)
{
    if (!library)
        return;
    library->ConnectToAnimationSet(nullptr);
    DeleteAndNull(library);
}

// Makes an editor only when there is none. An existing editor is left as it is, with the animation
// set it was constructed with, so changing the project takes a DeleteFctEditor first.
void MainApplication::CreateFctEditor(NUI_FunctionEditorWnd*& editor)
{
    if (!editor)
        editor = new NUI_FunctionEditorWnd(CurrentAnimationSet(), m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr,
                                           nullptr);
}

void MainApplication::DeleteFctEditor(NUI_FunctionEditorWnd*& editor)
{
    if (editor)
        editor->editor()->RemoveObservers();
    DeleteAndNull(editor);
}

void MainApplication::CreateTimelineView(TL_TimelineCommandHandlerQT*& handler, TL_LumwickTimeline*& timeline,
                                         TL_DockWindow*& dock)
{
    // The order follows the constructors: the handler is passed to the splitter, the splitter to
    // the timeline, and the handler again to the dock's widget. The handler therefore has to exist
    // first and learns of the timeline afterwards through SetTimeline.
    DeleteAndNull(handler);
    handler = new TL_TimelineCommandHandlerQT();
    if (timeline)
        DeleteAndNull(timeline);
    auto* splitter = new TL_SplitterWindowQT(handler);
    timeline = new TL_LumwickTimeline(splitter);
    handler->SetTimeline(timeline);
    DeleteAndNull(dock);
    dock = new TL_DockWindow(new TL_DockWindowQT(handler, nullptr));
    dock->SetReference(timeline);
    dock->Create();
    // Data is connected only once the timeline, dock and handler know each other. Without a
    // document all that is passed is null, apart from the global cell observable.
    timeline->ConnectToDataSet(CurrentAnimationSet(), &AS_GlobalCellIteratorObservable::GetInstance(),
                               m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr);
    handler->SetDopeSheet(CurrentAnimationSet() ? CurrentAnimationSet()->GetCurrentDopeSheet() : nullptr);
}

void MainApplication::DeleteTimelineView(TL_TimelineCommandHandlerQT*& handler, TL_LumwickTimeline*& timeline,
                                         TL_DockWindow*& dock)
{
    // Timeline and handler let go of the project's data before anything is deleted. The handler is
    // deleted last because the splitter and the dock's widget were constructed with it.
    if (timeline)
        timeline->ConnectToDataSet(nullptr, nullptr, nullptr);
    if (handler)
        handler->SetDopeSheet(nullptr);
    // The timeline is no widget: its panes' widgets belong to the dock's
    // frame, which goes with the dock.
    DeleteAndNull(timeline);
    DeleteAndNull(dock);
    DeleteAndNull(handler);
}

void MainApplication::CreateDopeSheetView(CDopeSheetView*& view)
{
    // An existing view is kept. A new one is made directly inside the deferred host if there is
    // one, otherwise in the parent found for the exposure sheet, so it need not be moved there
    // later.
    if (view)
        return;
    view = new CDopeSheetView(m_dopeSheetHost ? m_dopeSheetHost : PanelParent(CVN_Window::eDopeSheet));
    view->SetLightTableCtrl(CDrawingView::GetStaticLightTableControl());
    UpdateExposureSheetTitle();
}

void MainApplication::CreateTimelineGraphicsView(TL_TimelineGraphicsView*& view)
{
    if (!view)
        view = new TL_TimelineGraphicsView();
}

void MainApplication::CreatePropertyTabsWindow(QWidget*& window)
{
    // Makes no window. Setting null gives the twin a defined pointer, on which its deletion does
    // nothing.
    window = nullptr;
}

void MainApplication::DeletePropertyTabsWindow(QWidget*& window)
{
    DeleteAndNull(window);
}

void MainApplication::CreatePropertiesWnd(CPropertyBar*& panel)
{
    // The panel makes every form it hosts by class name.
    CElementTabDlg::RegisterWidget();
    CPegTabDlg::RegisterWidget();
    CSkeletonTabDlg::RegisterWidget();
    CBoneTabDlg::RegisterWidget();
    CCameraTabDlg::RegisterWidget();
    CSplineTabDlg::RegisterWidget();
    FXUI_ColorTransform::RegisterWidget();
    FXUI_DropShadow::RegisterWidget();
    FXUI_Blur::RegisterWidget();
    FXUI_Shake::RegisterWidget();
    FXUI_Weather::RegisterWidget();
    SE_SoundTabDlg::RegisterWidget();
    SQ_SceneAndTransitionProperty::RegisterWidget();
    QWidget* parent = PanelParent(CVN_Window::eElementProperties);
    // The widget classes above have to be registered before this point, as the bar looks up its
    // forms by those names. If no parent is found for the panel, the main window serves as one.
    panel = new CPropertyBar(parent ? parent : m_mainWindow, nullptr);
    panel->hide();
    panel->Initialize(m_workingDoc);
}

void MainApplication::DeletePropertiesWnd(CPropertyBar*& panel)
{
    // Initialize(nullptr) takes the document away before the destructor runs. The other twins
    // whose factory passed the document do the same, so a panel is not torn down while still
    // attached to it.
    if (panel)
        panel->Initialize(nullptr);
    DeleteAndNull(panel);
}

void MainApplication::CreateFontWnd(GUT_BasePanelDlg*& panel)
{
    // Registration comes before loading, because the factory can build the form's own widget class
    // only when it knows it. The former pointer is overwritten and not deleted, so the panel must
    // have been deleted or never made.
    FUI_FontTabDlg::RegisterWidget();
    panel = LoadPanel<FUI_FontTabDlg>("forms/FUI_FontDlgForm.ui", PanelParent(CVN_Window::eFont));
}

void MainApplication::DeleteFontWnd(GUT_BasePanelDlg*& panel)
{
    // Needs no Initialize(nullptr), since CreateFontWnd gives this panel no document. Deleting
    // through the base type works because widget destructors are virtual.
    DeleteAndNull(panel);
}

void MainApplication::CreateColorWnd(CUI_ColorDlg*& panel)
{
    CUI_ColorDlg::RegisterWidget();
    panel = LoadPanel<CUI_ColorDlg>("forms/CUI_PaletteEditor.ui", PanelParent(CVN_Window::eColor));
    panel->Initialize(m_workingDoc);
}

void MainApplication::DeleteColorWnd(CUI_ColorDlg*& panel)
{
    if (panel)
        panel->Initialize(nullptr);
    DeleteAndNull(panel);
}

namespace {
const char* const kFavoriteGroup = "FavoriteColors";
// The set the panel keeps between runs.
const char* const kFavoriteSet = "Default";

// The pots in a stable order, each with its form name.
std::vector<CUI_FavoriteColor*> FavoritePots(QWidget* panel)
{
    // Pots without an object name are left out: PotKey would give them all the same key and they
    // would overwrite each other's colour. findChildren searches all levels, so pots nested in
    // group boxes are found as well.
    std::vector<CUI_FavoriteColor*> pots;
    if (panel)
        for (CUI_FavoriteColor* pot : panel->findChildren<CUI_FavoriteColor*>())
            if (!pot->objectName().isEmpty())
                pots.push_back(pot);
    // The order is by text and not by number, so a pot named "pot10" comes before "pot2". Each
    // colour is stored under its pot's name, so the order does not affect which pot gets which
    // colour.
    std::sort(pots.begin(), pots.end(),
              [](const CUI_FavoriteColor* a, const CUI_FavoriteColor* b) { return a->objectName() < b->objectName(); });
    return pots;
}

UT_String PotKey(const UT_String& setName, const CUI_FavoriteColor& pot)
{
    // A pot named "pot1" in the set "Default" gets the key "Default/pot1". Renaming a pot in the
    // form therefore cuts it off from its stored colour.
    return UT_String(setName.ToQString() + "/" + pot.objectName());
}
} // namespace

void MainApplication::CreateFavoriteColorWnd(CUI_FavoriteColorDlg*& panel)
{
    // Made without a parent; OnShowFavoriteColors attaches it to the main window. The addresses
    // are compared below because RestoreFavoriteColorPots works on m_favoriteColorWnd and not on
    // the argument: for any other pointer it would fill the wrong panel.
    panel = CUI_FavoriteColorDlg::loader(nullptr);
    if (!panel)
        throw std::runtime_error("cannot load the panel form forms/CUI_FavotieColorDlg.ui");
    panel->hide();
    // The user's pots before the panel hands the first one to the drawing.
    if (&panel == &m_favoriteColorWnd)
        RestoreFavoriteColorPots(UT_String(kFavoriteSet));
    panel->Initialize(m_workingDoc);
}

void MainApplication::OnShowFavoriteColors()
{
    CUI_FavoriteColorDlg* panel = GetFavouriteColours();
    if (!panel)
        return;
    // True on the first showing, when the panel is not yet a window of the main window. Later
    // calls skip the block, so the place and size the user gave the panel survive.
    if (panel->parentWidget() != m_mainWindow || !panel->isWindow()) {
        // A tool window of the main window: it stays over it and goes with it.
        panel->setParent(m_mainWindow, Qt::Tool);
        panel->setWindowTitle(tr("Favourite Colours"));
        // The size has to be settled before the move, because centring uses the panel's own
        // rectangle. With the main window's centre at 800,500 and the panel's centre at 100,150,
        // its top left corner goes to 700,350.
        panel->adjustSize();
        if (m_mainWindow)
            panel->move(m_mainWindow->geometry().center() - panel->rect().center());
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void MainApplication::OnUpdateShowFavoriteColors(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_favoriteColorWnd || m_favoriteColorsDue);
}

void MainApplication::DeleteFavoriteColorWnd(CUI_FavoriteColorDlg*& panel)
{
    // The colours are read from the pots, so they are saved before the document is withdrawn and
    // the panel deleted. The address check matches the one in CreateFavoriteColorWnd, as saving
    // also reads the member.
    if (panel && &panel == &m_favoriteColorWnd)
        SaveFavoriteColorPots(UT_String(kFavoriteSet));
    if (panel)
        panel->Initialize(nullptr);
    DeleteAndNull(panel);
}


void MainApplication::StoreWindowSettings()
{
    // Stores once; later calls return here. A call without a document does not set the flag, so a
    // later call with one can still store.
    if (!m_workingDoc || m_windowSettingsStored)
        return;
    // A picker never opened is not made only to be hidden.
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing())
        picker->Hide();
    if (m_layoutManager)
        m_layoutManager->ClosingApplication();
    if (m_favoriteColorWnd)
        SaveFavoriteColorPots(UT_String(kFavoriteSet));
    if (m_playback)
        m_playback->StoreSettings();
    if (m_motionCapture)
        m_motionCapture->StoreSettings();
    // Here the members are read directly. GetEffectPreview and GetFunctionEditor would ask their
    // hosts for the panels, and storing settings would then build panels that were never opened.
    if (m_softPreview)
        m_softPreview->StoreSettings();
    if (m_fctEditor && m_fctEditor->editor())
        m_fctEditor->editor()->StoreSettings();
    m_windowSettingsStored = true;
}

bool MainApplication::SaveFavoriteColorPots(const UT_String& setName)
{
    const std::vector<CUI_FavoriteColor*> pots = FavoritePots(m_favoriteColorWnd);
    // No panel or no named pots counts as failure and writes nothing, so colours stored earlier
    // stay untouched.
    if (pots.empty())
        return false;
    // Lives until the function returns and so spans the writes of all pots.
    UserSettings::WriteBatch batch;
    bool written = true;
    for (const CUI_FavoriteColor* pot : pots) {
        const CM_Rgba c = pot->GetColor();
        // Red 255, green 128, blue 0 and alpha 255 become "255,128,0,255".
        // RestoreFavoriteColorPots expects exactly this order and four parts, so both have to
        // change together.
        const QString value = QString("%1,%2,%3,%4").arg(c.Red()).arg(c.Green()).arg(c.Blue()).arg(c.Alpha());
        // The write stands to the left of && so that it is always carried out. The other way
        // round, one failed write would skip the remaining pots; as it stands they are still saved
        // and the result is false.
        written = UserSettings::PL_WriteUserSetting(UserSettings::CurrentUser, UT_String(), UT_String(kFavoriteGroup),
                                                    PotKey(setName, *pot), UT_String(value))
                  && written;
    }
    return written;
}

bool MainApplication::RestoreFavoriteColorPots(const UT_String& setName)
{
    bool restored = false;
    UserSettings::ReadScope scope;
    for (CUI_FavoriteColor* pot : FavoritePots(m_favoriteColorWnd)) {
        const QStringList parts = UserSettings::PL_ReadUserSetting(UserSettings::CurrentUser, UT_String(),
                                                                   UT_String(kFavoriteGroup), PotKey(setName, *pot),
                                                                   UT_String())
                                      .ToQString()
                                      .split(',');
        // Anything that is not four parts, such as "12,34,56", is passed over and the pot keeps
        // the colour it has.
        if (parts.size() != 4)
            continue;
        int v[4];
        bool ok = true;
        // Stops at the first bad part. For "255,300,0,255" the second value fails the range check,
        // the loop ends and the pot is skipped whole, so no colour is put together from half a
        // setting.
        for (int i = 0; i < 4 && ok; ++i) {
            v[i] = parts[i].toInt(&ok);
            ok = ok && v[i] >= 0 && v[i] <= 255;
        }
        if (!ok)
            continue;
        pot->InitColor(CM_Rgba(v[0], v[1], v[2], v[3]));
        restored = true;
    }
    // True as soon as one pot took a stored colour; it does not mean that all of them did.
    return restored;
}

void MainApplication::CreateElementCellWnd(DS_ElementInfoTabDlg*& panel)
{
    DS_ElementInfoTabDlg::RegisterWidget();
    panel = LoadPanel<DS_ElementInfoTabDlg>("forms/DS_ElementInfoTabDlg.ui", PanelParent(CVN_Window::eCells));
    panel->Initialize(m_workingDoc);
}

void MainApplication::DeleteElementCellWnd(DS_ElementInfoTabDlg*& panel)
{
    if (panel)
        panel->Initialize(nullptr);
    DeleteAndNull(panel);
}

void MainApplication::CreatePenWnd(CPenStyleEditorDlg*& panel)
{
    CPenStyleEditorDlg::RegisterWidget();
    panel = LoadPanel<CPenStyleEditorDlg>("forms/DUI_PenStyleEditor.ui", PanelParent(CVN_Window::ePen));
    // The selection goes in before the document, so it is already set when Initialize runs.
    panel->SetSelection(m_penSelection);
    panel->Initialize(m_workingDoc);
}

void MainApplication::DeletePenWnd(CPenStyleEditorDlg*& panel)
{
    if (panel)
        panel->Initialize(nullptr);
    DeleteAndNull(panel);
}

void MainApplication::CreateTransitionManagerDlg(SQ_TransitionManagerDlg*& dialog)
{
    if (!dialog) {
        dialog = new SQ_TransitionManagerDlg(m_mainWindow);
        dialog->FinishCreate();
    }
    // Runs on every call, so calling this again points an existing dialog at the current animation
    // set without making a new one.
    dialog->setAnimationSet(CurrentAnimationSet());
}

void MainApplication::DeleteTransitionManagerDlg(SQ_TransitionManagerDlg*& dialog)
{
    if (dialog)
        dialog->setAnimationSet(nullptr);
    DeleteAndNull(dialog);
}

void MainApplication::CreatePanelLayerListDlg(SQ_PageElementLayerListDlg*& panel, DT_DrawingToolManager& tools)
{
    // The tools are used only when the panel is made. A later call with other tools keeps the
    // existing panel with its first ones and renews just the animation set and the list.
    if (!panel) {
        QWidget* parent = PanelParent(CVN_Window::eLayerManager);
        panel = new SQ_PageElementLayerListDlg(parent ? parent : m_mainWindow, tools);
        panel->FinishCreate();
    }
    // The set goes in before UpdateList, so that the list is refreshed for the current set.
    panel->SetAnimationSetObj(CurrentAnimationSet());
    panel->UpdateList();
}

void MainApplication::DeletePanelLayerListDlg(SQ_PageElementLayerListDlg*& panel)
{
    if (panel)
        panel->SetAnimationSetObj(nullptr);
    DeleteAndNull(panel);
}

void MainApplication::CreateImageAcquisitionDlg(IA_ImageAcquisitionDialog*& dialog)
{
    IA_ImageAcquisitionWindow::RegisterWidget();
    if (!dialog)
        dialog = new IA_ImageAcquisitionDialog(QString(), m_mainWindow);
    // Applies to an existing dialog too, so every call leaves it hidden.
    dialog->hide();
}

void MainApplication::DeleteImageAcquisitionDlg(IA_ImageAcquisitionDialog*& dialog)
{
    DeleteAndNull(dialog);
}

void MainApplication::CreateSoftPreviewWindow(QUI_SoftPreviewWindow*& window)
{
    // The parent is chosen in three steps: the deferred host, then the parent found for this kind
    // of panel, then the main window.
    QWidget* parent = m_softPreviewHost ? m_softPreviewHost : PanelParent(CVN_Window::eSoftPreview);
    window = new QUI_SoftPreviewWindow(parent ? parent : m_mainWindow, "");
    window->hide();
    window->Initialize(m_workingDoc);
}

void MainApplication::DeleteSoftPrewiewWindow(QUI_SoftPreviewWindow*& window)
{
    if (window)
        window->Initialize(nullptr);
    DeleteAndNull(window);
}

void MainApplication::CreateToolsPropertiesDlg(QUI_ToolsPropertiesDlg*& dlg)
{
    dlg = new QUI_ToolsPropertiesDlg(PanelParent(CVN_Window::eToolProperties));
    dlg->hide();
}

void MainApplication::DeleteToolsPropertiesDlg(QUI_ToolsPropertiesDlg*& dlg)
{
    if (dlg) {
        // Both tool managers are withdrawn before the deletion, though the factory sets neither of
        // them: they are handed to the dialog elsewhere.
        dlg->SetDrawingToolManager(nullptr);
        dlg->SetSceneToolManager(nullptr);
    }
    DeleteAndNull(dlg);
}

void MainApplication::CreateMotionCaptureWindow(QUI_MotionCaptureToolDlg*& window,
                                                SmPtr<SP_ScenePlanningToolManager>& sceneTools)
{
    QWidget* parent = PanelParent(CVN_Window::eMotionCapture);
    window = new QUI_MotionCaptureToolDlg(parent ? parent : m_mainWindow);
    window->hide();
    // Hands over a plain pointer taken from the smart pointer; the twin withdraws it with
    // init(nullptr) before deleting the window.
    window->init(sceneTools.get());
}

void MainApplication::DeleteMotionCaptureWindow(QUI_MotionCaptureToolDlg*& window)
{
    if (window)
        window->init(nullptr);
    DeleteAndNull(window);
}

void MainApplication::CreateLipSyncWindow(LS_LipSyncView*& view)
{
    // The lip-sync panel's library sits below the widget factory.
    UI_WidgetFactory::RegisterCreator(QStringLiteral("LS_LipSyncView"), [](QWidget* parent, const QString& name) {
        auto* panel = new LS_LipSyncView(parent);
        panel->setObjectName(name);
        return panel;
    });
    view = LoadPanel<LS_LipSyncView>("forms/LS_LipSyncView.ui");
}

void MainApplication::DeleteLipSyncWindow(LS_LipSyncView*& view)
{
    DeleteAndNull(view);
}

void MainApplication::RaiseRemembered(QUI_Window* window)
{
    // Callers may pass null for a panel that was not made, and nothing happens then.
    if (!window)
        return;
    // Hiding first makes Show act on a window that is already visible as well. A minimized panel
    // stays minimized, while one that is maximized goes back to its normal size through
    // showNormal.
    window->Hide();
    window->Show();
    if (QWidget* panel = window->internalWidget(); panel && !panel->isMinimized())
        panel->showNormal();
}

void MainApplication::raiseMotionCaptureWindow()
{
    RaiseRemembered(m_motionCapture ? m_motionCaptureWindow.data() : nullptr);
}

void MainApplication::raiseLipsyncWindow()
{
    RaiseRemembered(m_lipSyncWindow.data());
}

void MainApplication::raisePropertyWindow()
{
    RaiseRemembered(m_propertiesWnd ? m_propertiesWindow.data() : nullptr);
}

void MainApplication::OnSaveGlobalTemplates()
{
    // Saves only when there are both a template browser and an open document; otherwise the
    // command does nothing.
    if (HasTemplateBrowser() && m_workingDoc)
        m_workingDoc->DoFileSave(true, false, false);
}
