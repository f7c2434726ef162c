#pragma once

// MainApplication: the program's one application object. It is the Qt
// application and the last receiver of routed commands; it owns the main
// window, the menu bar, the layout manager, the accelerators, the status-bar
// fields and the recent-files list, runs the start-up after construction
// (ManageStartup), turns the platform's quit request and file-open requests
// into its own commands, and stores what outlives a run when it goes.
//
// Commands that replace or end the working project are posted (PostSlot)
// so that the menu or dialog that issued them has closed first; a posted
// slot that throws reports the error instead of ending the event loop.

#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/QUI_AppServices.h"

#include <QMainWindow>
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/SmPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include "Service/Color/Values/CM_Rgba.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QRgb>
#include <QSize>

#include <functional>
#include <list>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

class AS_SceneExportIterator;
class CCanvasView;
class EX_WebExporter;
class GUT_DeferredPanel;
class FUI_FontCommandsTarget;
class CPenStyleSelection;
class IC_Connection;
class ICG_LoadDlg;
class VL_DrawingView;
class CCanvasViewInterface;
class CDopeSheetView;
class CInteractivePlaybackControl;
class CPenStyleEditorDlg;
class CPropertyBar;
class CScrollDrawView;
class CUI_ColorDlg;
class CUI_FavoriteColorDlg;
class CVNDocument;
class CVNEditorEnvironment;
class DS_ElementInfoTabDlg;
class DT_ToolManager;
class GUT_BasePanelDlg;
class IA_ImageAcquisitionDialog;
class AA_MenuManager;
class LS_LipSyncView;
class NUI_FunctionEditorWnd;
class QUI_MotionCaptureToolDlg;
class QUI_SoftPreviewWindow;
class QUI_ToolsPropertiesDlg;
class QUI_Window;
class QV_CategoriesSelector;
class QV_ArtLibrary;
class QV_Frame;
class SQ_PageElementLayerListDlg;
class SQ_TransitionManagerDlg;
class StandardHomeDlg;
class TL_DockWindow;
class TL_LumwickTimeline;
class TL_TimelineCommandHandlerQT;
class TL_TimelineGraphicsView;
class UT_Progress;
class CAnimationSetObj;
class CVN_NewProjectDlgInterface;
class DT_DrawingToolManager;
class GUT_DropDownButtonHandler;
class NU_ProjectWizard;
class NU_Tutorial;
class SP_ScenePlanningToolManager;
class UI_DropDownMenu;
class WM_SideWebMessageDlg;
class CVN_AcceleratorHandler;
class CVN_RecentFileList;
class GUT_Action;
class GUT_CmdUI;
class QAction;
class QDialog;
class QMenu;
class QKeyEvent;
class QDateTime;
class QLabel;
class QMenuBar;
class QProgressBar;
class QEventLoop;
class QSplashScreen;
class QStatusBar;
class QTimer;
class QUI_LayoutManagerInterface;

class MainApplication : public QApplication,
                        public AS_CellIteratorObserverInterface,
                        public AS_DopeSheetObserverInterface,
                        public WM_AppContext,
                        public QUI_AppServices,
                        public CVNDocumentHost
{
    Q_OBJECT

public:
    // What the status bar shows, gathered from the project.
    struct StatusBarState
    {
        // Selection type of the global cell iterator; 0 without a level.
        int selectionType = 0;
        UT_String levelName;
        // A selected motion-path point: its peg's first key frame and time.
        bool hasSplinePoint = false;
        double firstKeyFrame = 0;
        double splinePointTime = 0;
        // Interactive playback and its measured rate.
        bool playing = false;
        double frameRate = 0;
        // Drawings waiting for their deformation.
        int queuedDeformations = 0;
        // The library's thumbnail generation.
        bool generatingThumbnails = false;
        int thumbnailCount = 0;
        int thumbnailDone = 0;
    };

    MainApplication(int& argc, char** argv);
    ~MainApplication() override;
    // What the program keeps when it ends (preferences, shortcuts, recent
    // projects, the main window's place), written once a group.
    void StoreLastingSettings();

    // The running application object, or null.
    static MainApplication* Instance();

    bool notify(QObject* receiver, QEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Everything between construction and the event loop; failures throw.
    virtual bool ManageStartup();
    void InitMacApplication();
    virtual QMainWindow* CreateMainWindow();
    virtual void InitFor(const PL_FileSpec&) {}

    // The start-up behaviour's slot ("OnFileNew()"), the registered
    // document's open slot when there is one, null for none.
    static const char* StartupSlot(int behaviour, bool hasRegisteredDocument);

    // Runs the slot of this object after `delayMs` from the event loop.
    virtual void PostSlot(const char* signature, int delayMs = 0);
    // Runs it from the event loop ahead of the events already waiting
    // there (repaints above all): what the user asked for (Quit) comes
    // before work it makes pointless.
    virtual void PostSlotFirst(const char* signature);

    void BuildMenus();

    // Closing; false when the user kept the project.
    // `beforeTeardown` runs once the project may close, before it is deleted.
    virtual bool CloseWorkingDoc(bool quitting, const std::function<void()>& beforeTeardown = {});
    void OnCloseDocument();
    // Another document than the working one (a copy saved elsewhere) leaves
    // the application's editors alone.
    void OnCloseDocument(CVNDocument& document) override;

    // Opening: closes the working project and loads the file; a failed load
    // returns to the start screen. Nothing thrown leaves it.
    void fileOpen(const PL_FileSpec& file, bool onCloud);
    // A start-screen entry naming a file; false when it cannot be opened.
    bool OnOpenProjectFile(const NU_Tutorial& entry);
    // A package folder opens its project file: the one named after the
    // package, else the first by name; otherwise the folder itself.
    static PL_FileSpec ResolveProjectPackage(const PL_FileSpec& file);
    // Sets the application up around a project just opened or created.
    void OnNewDocument();
    void OnNewDocument(CVNDocument& document) override;
    void AddRecentFile(const PL_FileSpec& file, bool onCloud) override;
    // The project's template libraries and the global ones are saved only
    // while the project has its template browser.
    // The program has a Library panel, made or not yet: its libraries are
    // saved with the project.
    bool HasTemplateBrowser() const override { return m_templateBrowser || m_templateBrowserHost; }
    virtual CVNDocument* CreateDocument(QObject* parent);
    // While a modal dialog or a file dialog is open, nothing is dropped in.
    bool GetPreventExternalDrop() const override;

    // The start screen.
    void BuildWelcomeScreen();
    virtual QWidget* CreateWelcomeScreen(QWidget* parent);
    void LayoutProjectWizard();
    virtual CVN_NewProjectDlgInterface* CreateNewProjectDlg(QWidget* parent);
    NU_ProjectWizard* GetWelcomeWidget() const;
    WM_SideWebMessageDlg* GetStartScreen() const;

    // The project's tool managers (empty without a project) and drop-downs.
    const SmPtr<DT_DrawingToolManager>& GetDrawingToolManagerPtr() const { return m_drawingToolManager; }
    const SmPtr<SP_ScenePlanningToolManager>& GetSceneToolManagerPtr() const { return m_sceneToolManager; }
    const std::vector<UI_DropDownMenu*>& GetDropDownMenus() const { return m_dropDownMenus; }

    // Status bar and titles.
    void SetupStatusBar();
    void SetStatusBarLongMessage(const UT_String& text);
    void ShowHint(const QString& text) override;
    // The status bar names the files an export wrote (the first and last of
    // more than two, with their count), with a link that shows their
    // folder; it stays until the next export.
    void ShowFileWritten(const QString& path) { ShowFilesWritten(QStringList{path}); }
    void ShowFilesWritten(const QStringList& paths);
    // What an export that says it wrote `files` tells: the files, or that
    // one of them cannot be found; false then.
    bool ReportFilesWritten(const QStringList& files);
    void ClearFileWritten();
    QLabel* GetFileWrittenNote() const { return m_fileWritten; }
    void SetStatusBarFirstShortMessage(const UT_String& text) override;
    void SetStatusBarSecondShortMessage(const UT_String& text) override;
    void SetStatusBarFrameRateMessage(const UT_String& text);
    void ClearStatusBar();
    void RefreshStatusBar();
    // So far the playback fields; the product fills in the rest.
    virtual StatusBarState GetStatusBarState() const;
    void ApplyStatusBarState(const StatusBarState& state);
    static void GetSplinePointPos(UT_String& out, const UT_String& levelName, const StatusBarState& state);
    static void ShowHide(QWidget* widget);
    // Playing: the frame-rate field in place of the two short fields.
    void ShowPlaybackStatusFields(bool playing);
    void SetupMainWindowTitle() override;
    // The title's unsaved-changes mark ("*") and the window-modified state
    // follow the project; refreshed with the commands' states.
    void ShowUnsavedChanges();

    // Reactions to the project's notifications (registered while a project
    // is open): titles and status bar.
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;
    // Whether interactive playback runs (the playback control of a project).
    bool InPlayback() const override;
    void StopPlayback() override;
    // Interactive playback starts or stops: the tool managers stop and
    // resume their tools.
    Q_INVOKABLE void OnInteractivePlaybackStart();
    Q_INVOKABLE void OnInteractivePlaybackStop();
    virtual bool LibraryIsVisible() const;
    bool ShouldHideFloatingWindow() const;
    int TimelineGraphicsViewDropTemplateSoundLevelId() const;
    void RemoveExposure();
    // Makes the colour the current drawing colour; tells the pen-style
    // observers only when the pen's colour changes.
    void ChangeCurrentColor(const CM_Rgba& colour) override;

    // Editors.
    virtual void CreateEditorsView(CVNEditorEnvironment* environment);
    virtual void DeleteEditorsView(CVNEditorEnvironment* environment);
    virtual void OnSwitchToEditor(CScrollDrawView* frame, CVNEditorEnvironment* environment);
    void RefreshAllEditors(CCanvasView* except);
    void RefreshAllViewsFromRenderer();
    CVNEditorEnvironment* GetDrawingEnvironment() const { return m_drawingEnv; }
    CVNEditorEnvironment* GetCameraEnvironment() const { return m_cameraEnv; }
    CVNEditorEnvironment* GetTopEnvironment() const { return m_topEnv; }
    CVNEditorEnvironment* GetSideEnvironment() const { return m_sideEnv; }
    const std::vector<CScrollDrawView*>& GetEditorViews() const { return m_editorViews; }
    QUI_Window* WindowOfFrame(CScrollDrawView* frame) const;

    // The window set.
    void RemoveWindow(int id, bool deleteWindow);
    virtual void UpdateEditorWindowID() {}

    // Panels, by factory and twin deleter.
    // The exposure sheet, made now if it was not yet.
    CDopeSheetView* GetDopeSheetView();
    // The Library panel's frame, made now if it was not yet.
    QV_Frame* GetTemplateBrowserPtr();
    QWidget* GetPropertyTabsWindow() const { return m_propertyTabs; }
    CInteractivePlaybackControl* GetPlaybackControl() const { return m_playback; }
    void CreateTemplateBrowser(int templatesType, QV_Frame*& frame, const UT_String& name, const UT_String& formFile,
                               bool flag1, bool flag2, bool flag3, QWidget* parent = nullptr);
    void CreateTemplateBrowser(int templatesType, QV_Frame*& frame, const UT_String& name, const UT_String& formFile,
                               const std::list<UT_String>& libraries, bool flag1, bool flag2, bool flag3,
                               QWidget* parent = nullptr);
    void DeleteTemplateBrowser(QV_Frame*& frame);
    // The program's default library, once: on the first run.
    void OpenDefaultTemplatesOnFirstRun();
    // The art library bound to the drawing tools, attached to the project.
    void CreateArtLibrary(QV_ArtLibrary*& library, DT_DrawingToolManager* tools);
    void DeleteArtLibrary(QV_ArtLibrary*& library);
    // Panels a new project keeps hidden are made when their window first
    // shows; these make them now if they are not made yet.
    QV_ArtLibrary* GetArtLibrary();
    NUI_FunctionEditorWnd* GetFunctionEditor();
    SQ_TransitionManagerDlg* GetStoryline();
    DS_ElementInfoTabDlg* GetCellsPanel();
    GUT_BasePanelDlg* GetTextPanel();
    CPenStyleEditorDlg* GetPenPanel();
    CUI_FavoriteColorDlg* GetFavouriteColours();
    QUI_SoftPreviewWindow* GetEffectPreview();
    virtual void CreateDopeSheetView(CDopeSheetView*& view);
    virtual void CreateTimelineGraphicsView(TL_TimelineGraphicsView*& view);
    virtual void CreateFctEditor(NUI_FunctionEditorWnd*& editor);
    void DeleteFctEditor(NUI_FunctionEditorWnd*& editor);
    virtual void CreateTimelineView(TL_TimelineCommandHandlerQT*& handler, TL_LumwickTimeline*& timeline,
                                    TL_DockWindow*& dock);
    void DeleteTimelineView(TL_TimelineCommandHandlerQT*& handler, TL_LumwickTimeline*& timeline, TL_DockWindow*& dock);
    virtual void CreateTransitionManagerDlg(SQ_TransitionManagerDlg*& dialog);
    void DeleteTransitionManagerDlg(SQ_TransitionManagerDlg*& dialog);
    // The layer manager of page elements, made once with the drawing tools
    // and attached to the current project on every call.
    virtual void CreatePanelLayerListDlg(SQ_PageElementLayerListDlg*& panel, DT_DrawingToolManager& tools);
    void DeletePanelLayerListDlg(SQ_PageElementLayerListDlg*& panel);
    virtual void CreatePropertyTabsWindow(QWidget*& window);
    void DeletePropertyTabsWindow(QWidget*& window);
    virtual void CreatePropertiesWnd(CPropertyBar*& panel);
    void DeletePropertiesWnd(CPropertyBar*& panel);
    virtual void CreateFontWnd(GUT_BasePanelDlg*& panel);
    void DeleteFontWnd(GUT_BasePanelDlg*& panel);
    virtual void CreateColorWnd(CUI_ColorDlg*& panel);
    void DeleteColorWnd(CUI_ColorDlg*& panel);
    virtual void CreateFavoriteColorWnd(CUI_FavoriteColorDlg*& panel);
    virtual void DeleteFavoriteColorWnd(CUI_FavoriteColorDlg*& panel);
    // The favourite pots' colours kept in the user's settings under a set's
    // name; false when there is no favourite panel (or, restoring, nothing
    // was kept under that name).
    virtual bool SaveFavoriteColorPots(const UT_String& setName);
    virtual bool RestoreFavoriteColorPots(const UT_String& setName);
    virtual void CreateElementCellWnd(DS_ElementInfoTabDlg*& panel);
    void DeleteElementCellWnd(DS_ElementInfoTabDlg*& panel);
    virtual void CreatePenWnd(CPenStyleEditorDlg*& panel);
    void DeletePenWnd(CPenStyleEditorDlg*& panel);
    virtual void CreateImageAcquisitionDlg(IA_ImageAcquisitionDialog*& dialog);
    virtual void DeleteImageAcquisitionDlg(IA_ImageAcquisitionDialog*& dialog);
    virtual void CreateSoftPreviewWindow(QUI_SoftPreviewWindow*& window);
    virtual void DeleteSoftPrewiewWindow(QUI_SoftPreviewWindow*& window);
    void CreateMotionCaptureWindow(QUI_MotionCaptureToolDlg*& window, SmPtr<SP_ScenePlanningToolManager>& sceneTools);
    void DeleteMotionCaptureWindow(QUI_MotionCaptureToolDlg*& window);
    virtual void CreateLipSyncWindow(LS_LipSyncView*& view);
    virtual void DeleteLipSyncWindow(LS_LipSyncView*& view);
    // The panel of the current tool's properties, in its dock when the dock
    // is made ahead of it (without a parent otherwise), hidden.
    virtual void CreateToolsPropertiesDlg(QUI_ToolsPropertiesDlg*& dlg);
    void DeleteToolsPropertiesDlg(QUI_ToolsPropertiesDlg*& dlg);
    QUI_ToolsPropertiesDlg* GetToolsPropertiesDlg() const { return m_toolsProperties; }
    virtual CInteractivePlaybackControl* CreateInteractivePlaybackControl();

    // Onion skin, light table and view tools.
    int GetOnionSkinPreviousDrawing() const;
    int GetOnionSkinNextDrawing() const;
    bool AutoLightTableEnabled() const { return m_autoLightTable; }
    bool IsOnionSkinOn() const { return m_onionSkinOn; }
    DT_ToolManager* GetCurrentToolManager();
    DT_DrawingToolManager* GetDrawingToolManager() const;
    bool DoScrollDrawViewHaveToolBar() const { return false; }
    virtual void DynamicToolProperties(bool, int) {}
    // The canvas view whose canvas has the focus, or null.
    CCanvasViewInterface* CanvasViewWithFocus() const;
    UT_Progress* GetSoftenEdgesPars(int& count, int& width, bool& accepted);
    StandardHomeDlg* GetHomeDialog() const { return m_homeDialog; }

    // Focus queries.
    virtual bool XSheetInFocus() const;
    virtual bool DrawingViewInFocus() const;
    // Shortcuts stay off while text is typed and while modal or transient
    // interface is up; with the key pressed, a Control chord a drawing's
    // text has no use for stays on.
    bool GetPreventShortcuts(QKeyEvent const* key = nullptr) const;

    // Style sheets, web pages and external documents.
    static void GetStyleList(std::list<UT_String>& names);
    void ApplyStyleSheet(const UT_String& path) override;
    bool ShowURL(const QString& address, bool localFile) override;
    void OpenExternFile(const UT_String& path) override;

    UI_Accelerators& GetAccelerators() { return m_accelerators; }
    UI_Accelerators* GetAccelerators() const override { return const_cast<UI_Accelerators*>(&m_accelerators); }
    CVNDocument* GetWorkingDocument() const { return m_workingDoc; }
    QUI_DocumentInterface* GetWorkingDoc() const override;
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return m_layoutManager; }
    CVN_RecentFileList* GetRecentFileList() const { return m_recentFiles; }
    QMainWindow* GetMainWindow() const override { return m_mainWindow; }
    QMenuBar* GetMenuBar() const { return m_menuBar; }
    QStatusBar* GetStatusBar() const { return m_statusBar; }
    const RM_GuiResource::tMenuBarMap& GetMenuBarElements() const { return m_menuBarElements; }
    const std::vector<QMenu*>& GetSpecialMenus() const { return m_specialMenus; }
    bool IsStartupComplete() const { return m_startupComplete; }
    bool IsFileConverterMode() const { return m_fileConverterMode; }
    bool IsEditLayoutMode() const { return m_editLayoutMode; }
    const PL_FileSpec& GetRegisteredDocument() const { return m_registeredDoc; }
    const UT_String& GetLanguageName() const { return m_languageName; }

    // Records a document to open (the first document path of the command
    // line, a file-open request); opened at once once start-up is complete.
    void RegisterDocument(const PL_FileSpec& file);

    // Web-message context of the product.
    QString getWebAppID() const override;
    QString getAppVersion() const override;
    QString getAppBuildNumber() const override;
    QString getLanguage() const override;
    QString getWMResourcesFolder() const override;
    QString getWMResourcesSubFolder() const override;
    QString getPersistentPrefFolder() const override;
    void openWebSite(const QString& url) override;

public slots:
    // New Template from Selection chosen before the library panel was
    // opened: the panel is made and takes it.
    // From the exposure sheet, the chosen cells; elsewhere the drawing
    // selection.
    void ExportTemplate();
    void UpdateExportTemplate(GUT_CmdUI* cmdUI);
    bool SheetHasFocus() const;
    void OnFileOpen();
    void OnFileOpenIndirect() override;
    void OpenRecent(int index);
    void OpenLastDocuement();
    bool OnOpenProjectFile();
    void OnOpenExistingFile();
    virtual void OnFileOpenRegistered();
    void OnOpenProjectWizard();
    void OnProjectWizardDone();
    void OnCreateNewProject();
    void OnActivateIcloudOnStartup(bool on);
    void OnFileNew();
    void OnFileNewWizard();
    void OnStartingFileNewWizard();
    void OnFileNewIndirect();
    void OnFileNewWizardIndirect() override;
    void restoreMainWinodowsFocus();
    void switchToDrawing(CScrollDrawView* frame);
    void switchToCamera(CScrollDrawView* frame);
    void switchToTop(CScrollDrawView* frame);
    void switchToSide(CScrollDrawView* frame);
    void RefreshAllEditorsDelayed();
    void RefreshAllViewsFromRendererDelayed();
    void raiseMotionCaptureWindow();
    void raiseLipsyncWindow();
    void raisePropertyWindow();
    void RaiseLipsyncWindow() override { raiseLipsyncWindow(); }
    void RaisePropertyWindow() override { raisePropertyWindow(); }
    void OnSaveGlobalTemplates();
    bool interactiveRenderUpdateBlocked() const;
    bool InteractiveRenderUpdateBlocked() const override { return interactiveRenderUpdateBlocked(); }

    void OnTurnOnOffOnion();
    void OnUpdateTurnOnOffOnion(GUT_CmdUI* cmdUI);
    void OnTurnOnOffOnionMenu();
    void OnUpdateTurnOnOffOnionMenu(GUT_CmdUI* cmdUI);
    void OnPreviousDrawingNone();
    void OnPreviousDrawingOne();
    void OnPreviousDrawingTwo();
    void OnPreviousDrawingThree();
    void OnNextDrawingNone();
    void OnNextDrawingOne();
    void OnNextDrawingTwo();
    void OnNextDrawingThree();
    void OnUpdatePreviousDrawingNone(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingOne(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingTwo(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingThree(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingNone(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingOne(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingTwo(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingThree(GUT_CmdUI* cmdUI);
    void OnPreviousDrawingCycle();
    void OnNextDrawingCycle();
    void OnUpdatePreviousDrawingCycle(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingCycle(GUT_CmdUI* cmdUI);
    void OnShowOutlineOnOnionSkin();
    void OnUpdateShowOutlineOnOnionSkin(GUT_CmdUI* cmdUI);
    void OnShowOutlineOnSelection();
    void OnUpdateShowOutlineOnSelection(GUT_CmdUI* cmdUI);
    void OnAutoLightTable();
    void OnUpdateAutoLightTable(GUT_CmdUI* cmdUI);
    void OnAutoLightTableMenu();
    void OnUpdateAutoLightTableMenu(GUT_CmdUI* cmdUI);

    void OnZoomTool();
    void OnUpdateZoomTool(GUT_CmdUI* cmdUI);
    void OnGrabberTool();
    void OnUpdateGrabberTool(GUT_CmdUI* cmdUI);
    void OnCycleZoom();
    void OnUpdateCycleZoom(GUT_CmdUI* cmdUI);
    void OnSmartBoardPenTool(QRgb colour);
    void OnSmartBoardEraserTool();
    void OnSmartBoardNoTool();

    // Frame, drawing and level steps over the global cell iterator.
    virtual void OnGlobalNextFrame();
    virtual void OnGlobalPrevFrame();
    virtual void OnUpdateGlobalPrevFrame(GUT_CmdUI* cmdUI);
    virtual void OnUpdateGlobalNextFrame(GUT_CmdUI* cmdUI);
    void OnNextFrameBigStep();
    void OnPreviousFrameBigStep();
    // Greyed where the step would stay put: no project, or at the end it
    // steps towards.
    void OnUpdateNextFrameBigStep(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousFrameBigStep(GUT_CmdUI* cmdUI);
    void OnFirstFrame();
    void OnUpdateFirstFrame(GUT_CmdUI* cmdUI);
    void OnLastFrame();
    void OnUpdateLastFrame(GUT_CmdUI* cmdUI);
    void OnGlobalNextDrawing();
    void OnGlobalPrevDrawing();
    void OnUpdateGlobalNextDrawing(GUT_CmdUI* cmdUI);
    void OnUpdateGlobalPrevDrawing(GUT_CmdUI* cmdUI);
    void OnGlobalNextDopeSheetLevel();
    void OnGlobalPrevDopeSheetLevel();
    // Enabled when there is a level to step to.
    void OnUpdateGlobalNextDopeSheetLevel(GUT_CmdUI* cmdUI);
    void OnUpdateGlobalPrevDopeSheetLevel(GUT_CmdUI* cmdUI);
    void OnGlobalNextLevel();
    void OnGlobalPrevLevel();
    void OnUpdateGlobalNextLevel(GUT_CmdUI* cmdUI);
    void OnUpdateGlobalPrevLevel(GUT_CmdUI* cmdUI);
    void OnSelectSkeletonBoneGroup();
    // Enabled when the scene has a skeleton.
    void OnUpdateSelectSkeletonBoneGroup(GUT_CmdUI* cmdUI);

    void OnUpdateAddSoundAnnotation(GUT_CmdUI* cmdUI);
    void OnUpdateAdvancedMotionDlg(GUT_CmdUI* cmdUI);
    void OnUpdateRandomAutoAnimate(GUT_CmdUI* cmdUI);
    void OnUpdateIPADExport(GUT_CmdUI* cmdUI);
    void OnUpdateShowAnimProperties(GUT_CmdUI* cmdUI);
    void OnUpdatePrinterExport(GUT_CmdUI* cmdUI);
    void OnUpdateSnapshotExport(GUT_CmdUI* cmdUI);
    void OnUpdateDMPlaySceneAll(GUT_CmdUI* cmdUI);
    void OnUpdateSPPlayScene(GUT_CmdUI* cmdUI);
    void OnUpdatePlayMovie(GUT_CmdUI* cmdUI);
    void OnUpdateFileClose(GUT_CmdUI* cmdUI);
    void OnUpdateMenuStartImageAcquisitionAndVectorize(GUT_CmdUI* cmdUI);
    void OnUpdateMenuStartImageAcquisition(GUT_CmdUI* cmdUI);
    void OnUpdatePdfDrawingExport(GUT_CmdUI* cmdUI);
    void OnUpdateAppExport(GUT_CmdUI* cmdUI);
    void OnUpdateDefaultPrintCurrentFrame(GUT_CmdUI* cmdUI);
    void OnUpdatePrintCurrentFrame(GUT_CmdUI* cmdUI);
    void OnUpdateQuickFlashExport(GUT_CmdUI* cmdUI);
    void OnUpdateJpgExport(GUT_CmdUI* cmdUI);
    void OnFlipLoopPlayStop();
    void OnUpdateFlipLoopPlayStop(GUT_CmdUI* cmdUI);
    void OnSelectPrevCatalog();
    void OnUpdateSelectPrevCatalog(GUT_CmdUI* cmdUI);
    void OnSelectNextCatalog();
    void OnUpdateSelectNextCatalog(GUT_CmdUI* cmdUI);
    void OnSnapLastKeyFrame();
    void OnUpdateSnapLastKeyFrame(GUT_CmdUI* cmdUI);
    void OnRemoveSelectedSoundItem();
    void OnUpdateRemoveSelectedSoundItem(GUT_CmdUI* cmdUI);
    // The favourite colour pots, a tool window over the main window.
    void OnShowFavoriteColors();
    void OnUpdateShowFavoriteColors(GUT_CmdUI* cmdUI);
    // The sound element editor on the current sound element.
    void OnEditSound();
    void OnUpdateEditSound(GUT_CmdUI* cmdUI);
    // Lip-sync computed for the current sound clip, as one undoable step.
    void OnLipSyncSound();
    void OnUpdateLipSyncSound(GUT_CmdUI* cmdUI);
    void OnUpdateShowStatusBar(GUT_CmdUI* cmdUI);
    // View > Language > English: the one language this copy ships, always
    // the one in use; choosing it keeps it.
    void OnLanguageEnglish();
    void OnUpdateLanguageEnglish(GUT_CmdUI* cmdUI);
    void OnHomeButton();
    void OnStartImageAcquisition();
    void OnMenuStartImageAcquisition();
    void OnMenuStartImageAcquisitionAndVectorize();
    void OnReloadCVNTemplates();
    // Greyed while no library panel can show what was loaded.
    void OnUpdateReloadCVNTemplates(GUT_CmdUI* cmdUI);
    void OnEditCurrentColor() override {}
    void OnQuit();
    void OnQuitWithDelay();
    // What the open project's windows and panels keep between runs (the
    // workspace, the favourite colours, the playback rate, the motion
    // capture window's place, the effect preview's choices, the function
    // editor's frame sync), stored as their close would store it.
    void StoreWindowSettings();
    // A Quit closed the project and stored the lasting settings: the rest
    // of the program's end changes nothing on disk.
    bool QuitStoredEverything() const { return m_quitting && m_lastingStored; }
    void OnLastWindowClosed();
    void OnFileClose();
    void OnLoadSkinsManager();
    void OnShowStatusBar();
    void CloseActiveWindow();
    void OnBringAllToFront();
    void OnMinimizeWindow();
    void OnUpdateMinimizeWindow(GUT_CmdUI* cmdUI);
    void UpdateUI();
    void OnShowAnimProperties();
    void OnShowPreferences();
    // The global libraries that lay in the previous global folder are no
    // longer remembered among the user's; then refreshes the onion skin.
    virtual void OnPreferencesChanged(const PL_FileSpec& previousGlobalLibraryFolder);
    void OnAppAbout();
    void OnContextHelp();
    // File-converter mode: the set becomes the working project with one
    // drawing editor and nothing else; Close undoes that.
    void InitMainAppForFileConverter(CAnimationSetObj* set);
    void OnCloseMainAppForFileConverter();
    void OnSwitchFileFormat();
    // The project to the tablet app, through the converter.
    void OnIPADExport();
    void SaveToIPAD(UT_String path);
    // Export, print and playback.
    void OnQuickFlashExport();
    void OnPrinterExport();
    void OnPrintCurrentFrame();
    void OnDefaultPrintCurrentFrame();
    void OnPdfDrawingExport();
    void OnSnapshotExport();
    virtual void OnAppExport();
    virtual void OnAppExportPrintComicStrip();
    virtual void OnJpgExport();
    void OnPlayMovie();
    void OnDMPlaySceneAll();
    void OnDMPlaySceneSelection();
    void OnUpdateDMPlaySceneSelection(GUT_CmdUI* cmdUI);
    void OnSPPlayScene();
    // Saving the global library: while the library panel exists and the
    // global libraries changed.
    void OnUpdateSaveGlobalTemplates(GUT_CmdUI* cmdUI);
    void OnAddSoundAnnotation();
    void OnAdvancedMotionDlg();
    // Three motions of the basic motion library on the "Foreground"
    // element; the library is read at the first use.
    void OnRandomAutoAnimate();
    // Cloud documents.
    void OnFileOpenICloud() override;
    void OnOpenDashBoard();
    virtual void OnHelp();
    virtual void OnHelpPDF();
    virtual void OnHelpHtml();
    void OnGettingStarted();
    void ShowQuickStartVideo();
    void OnMoreClipArtPage();
    void OnProductHomePage();
    void OnCheckForUpdates();
    virtual void UpdateExposureSheetTitle() {}
    virtual void UpdateTimelineTitle() {}
    // A window of the window set became the active one.
    virtual void TopLevelWindowActivated(int) {}

signals:
    // After the working document went (tests and panels follow it).
    void workingDocumentClosed();

protected:
    // The project's controls, panels and windows; the product's class
    // builds them.
    void CreateCommonCtrl(SmPtr<DT_DrawingToolManager>& drawingTools, SmPtr<SP_ScenePlanningToolManager>& sceneTools);
    void DeleteCommonCtrl();
    virtual void CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>&, SmPtr<SP_ScenePlanningToolManager>&) {}
    // Runs `then` from the event loop once the main window has painted: the
    // project's panels nobody sees yet, which still follow the project.
    virtual void MakeAfterFirstPaint(std::function<void()> then);
    virtual void DeleteApplicationCrtl() {}
    virtual void CreateWindows() {}
    virtual void ClearWindows() {}
    // Where the panel of that window is made: inside its dock, when the
    // dock is made ahead of it; null otherwise.
    virtual QWidget* PanelParent(int) const { return nullptr; }
    // The exposure sheet and the editor frames, with their windows.
    void DeleteProjectViews();
    // Brings up a scene view, or the panel, when the user cannot see one.
    void BringUpSceneView();
    void BringUpWindow(int id);
    // A command chosen from a menu: a tool shows its palette, and a
    // command whose effect only one kind of panel shows brings that panel
    // up when none is in sight (a scene view for the scene-planning
    // commands, the exposure sheet for its display options).
    void OnMenuCommand(QAction* action);
    // Takes one editor window out of the layout and deletes it with its frame.
    void DropEditorWindow(std::map<QUI_Window*, CScrollDrawView*>::iterator entry);
public:
    void UpdateOnionSkinSettings();
protected:
    CAnimationSetObj* CurrentAnimationSet() const;
    void RaiseRemembered(QUI_Window* window);
    bool DrawingToolInUse() const;
    // The end of a frame or drawing step: the selection follows when asked,
    // the timeline title, then the observers (the application among them
    // only when `tellSelf`).
    void FinishNavigation(bool selectionFollows, bool tellSelf);
    // Frame and drawing steps need a project and no drawing stroke under way.
    bool CanNavigate() const;
    void RedrawEditors();
    void UpdateOnOff(GUT_CmdUI* cmdUI, bool on, const char* name);
    void SetOnionSkinCount(bool previous, int count);
    void UpdateOnionSkinCount(GUT_CmdUI* cmdUI, bool previous, int count);
    SP_ScenePlanningToolManager* SceneToolManager() const;
    void SelectViewTool(bool zoom);
    void UpdateViewTool(GUT_CmdUI* cmdUI, bool zoom);
    DT_DrawingToolManager* WhiteboardTarget() const;
    bool ProjectOpen() const;
    bool ScenePresent() const;
    static void EnableWhen(GUT_CmdUI* cmdUI, bool enabled);
    QV_CategoriesSelector* VisibleCatalogSelector() const;
    void ShowImageAcquisition(int mode);

    // Stores the start screen's show-web-messages choice and hides it; also
    // takes it out of the main window when `detach`. The main window gets
    // back the room the start screen made it take.
    void DismissStartScreen(bool detach);
    void GiveBackStartScreenRoom(QSize forced);
    void SetWaitCursor(bool wait);
    // Records the file to open, dismisses the start screen and posts the open.
    void OpenRegistered(const PL_FileSpec& file);
    void FailedOpen(const PL_FileSpec& requested, CVNDocument* document, const UT_String& reason);
    // A new project of these settings becomes the working one.
    void CreateProject(const UT_String& name, int frameRate, int cameraWidth, int cameraHeight);
    void CreateDropDownMenus();
    void DeleteDropDownMenus();

    // New twin tool managers, the drawing one current.
    void MakeToolManagers();
    ICG_LoadDlg* NewDashboard();
    IC_Connection* CloudConnection();
    void RunDialogExport(QWidget* parent);
    void DeletePendingWebExporter();
    // The drawing editor's projection (null without it) and a copy of it
    // for an export (a default one without it).
    VL_DrawingView* DrawingView() const;
    std::unique_ptr<VL_DrawingView> CopyOfDrawingView() const;
    // A new empty file of the private cache with that extension; invalid
    // when it cannot be made.
    static PL_FileSpec NewTemporaryMovie(const QString& extension);
    int ExportProgressRange(const AS_SceneExportIterator& frames) const;

    // The project folder to hand to the converter; false (after the
    // empty-project box) when it holds no project file.
    bool FindTabletProjectFolder(UT_String& folder);

public:
    // The program's private cache folder ($XDG_CACHE_HOME/Celvane), made
    // when missing.
    static UT_String PrivateCacheFolder();
    // The output path and target of a tablet export to `path`: the file
    // name's last extension is the target and is taken off.
    static UT_String TabletOutputPath(const UT_String& path, UT_String& extension);

    // Shows an exported file: SWF in the browser's preview page, any other
    // movie in the player (a player failure becomes a warning).
    // `title` names what plays (a scene); the file's name without one.
    void ShowPlayback(const PL_FileSpec& file, const UT_String* text, const UT_String& title = UT_String());
    // The whole project in a new temporary movie of the private cache,
    // owned by the caller; invalid when nothing was written.
    PL_FileSpec ExportWithQuickTime(int fileType, const QString& extension);
    PL_FileSpec ExportPreviewMovie(int fileType, const QString& extension) override
    {
        return ExportWithQuickTime(fileType, extension);
    }
    // The frames in a temporary movie, shown, then deleted.
    // Renders the frames into a temporary movie and plays it in the player
    // titled `title`.
    void PlayWithQuickTime(const AS_SceneExportIterator& frames, const UT_String& title = UT_String());
    // What a play command plays, as the player's title: the project's name,
    // or the current scene's with `what` after it ("Scene 1 (selection)").
    UT_String PlaybackTitle(bool wholeProject, const char* what) const;
    bool IsExportInProgress() const { return m_exportInProgress; }
    // The advanced motion preview: 800 pixels wide, as tall as the camera's
    // proportions ask, 1 to 8,000 pixels.
    static QSize MotionPreviewSize(int cameraWidth, int cameraHeight);
    // The overwrite question of a drawing's voice note; true for Yes.
    virtual bool AskOverwriteSoundAnnotation();

    // Downloads (or takes from Documents) the document of that bare file
    // name and opens it once it arrived; other names are refused.
    void OpenFileFromICloud(const std::string& name, bool merge, bool onCloud);
    // Opens the staging copy of the last download as the registered document.
    void OpenICloud();
    void RenameFileFromICloud(const std::string& oldName, const std::string& newName, bool onCloud);
    void DeleteFromICloud(const std::string& name, bool onCloud);
    // After a load answer: the connection is let go (deleteLater) once no
    // request made through it waits for its answer.
    void DiscardCloudConnection(IC_Connection* connection);
    void ReleaseCloudConnectionIfDiscarded(IC_Connection* connection);
    IC_Connection* GetCloudConnection() const { return m_cloudConnection; }
    ICG_LoadDlg* GetCloudDashboard() const { return m_cloudDashboard; }
    const PL_FileSpec& GetCloudStagingFile() const { return m_cloudStagingFile; }
    bool CloudDocumentsActive() const { return m_cloudDocumentsActive; }
    bool IsCloudOnStartup() const override { return m_cloudDocumentsActive; }
    void SetCloudOnStartup(bool on) override { m_cloudDocumentsActive = on; }
    bool IsCloudActivationPending() const override { return m_cloudActivationPending; }
    void SetCloudActivationPending(bool on) override { m_cloudActivationPending = on; }
    EX_WebExporter* GetPendingWebExporter() const { return m_webExporter; }

protected:
    // Runs a slot of this object by signature; errors become messages.
    void RunSlot(const QByteArray& signature);
    // The two halves of BuildMenus: the bar from the definition file, and
    // the generated menus' handlers and the recent-files list.
    void PlaceMenuBar(const UT_String& file, const QStringList& expected);
    void AttachGeneratedMenus();
    // The quit's farewell message, shown in place of the main window
    // unless the desktop asked for the quit; whether it was shown.
    bool ShowFarewell();
    // The end of OnQuit.
    virtual void QuitEventLoop() { QCoreApplication::quit(); }
    // From the end of start-up on, the desktop's quit request runs OnQuit.
    void ArmQuitSignal();
    // Told as each step of ManageStartup ends ("preferences", "fonts",
    // "window", "actions", "builders", "menus"), for timing it; a
    // diagnostic line each.
    virtual void StartupPhaseDone(const char* phase);

    UI_Accelerators m_accelerators;
    CVN_AcceleratorHandler* m_acceleratorHandler = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMainWindow* m_mainWindow = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QUI_LayoutManagerInterface* m_layoutManager = nullptr;
    QSplashScreen* m_splash = nullptr;
    // From the application object's making to the main window's first
    // expose (-1 until then); kept at the end, it decides whether the next
    // start shows the splash.
    QElapsedTimer m_sinceMade;
    qint64 m_startupMs = -1;
    // Runs the event loop until the widget's window is on the screen, the
    // widget is gone or limitMs have passed; it sleeps between events.
    static void WaitUntilExposed(QWidget* widget, int limitMs, bool withUserInput);
    CVN_RecentFileList* m_recentFiles = nullptr;
    CVNDocument* m_workingDoc = nullptr;
    RM_GuiResource::tMenuBarMap m_menuBarElements;
    // What the bar was last built from (see BuildMenus).
    QByteArray m_menuBarSource;
    QPointer<NU_ProjectWizard> m_welcomeWidget;
    QPointer<WM_SideWebMessageDlg> m_startScreen;
    // The main window's size before the start screen came; invalid while
    // no start screen is up.
    QSize m_sizeBeforeStartScreen;
    bool m_cloudDocumentsActive = false;
    bool m_cloudActivationPending = false;
    SmPtr<DT_DrawingToolManager> m_drawingToolManager;
    SmPtr<SP_ScenePlanningToolManager> m_sceneToolManager;
    std::vector<UI_DropDownMenu*> m_dropDownMenus;
    // Drawings whose thumbnails wait for the exposure-sheet view.
    std::set<long long> m_drawingKeysWaiting;

    // The project's editors and their frames.
    CVNEditorEnvironment* m_drawingEnv = nullptr;
    CVNEditorEnvironment* m_cameraEnv = nullptr;
    CVNEditorEnvironment* m_topEnv = nullptr;
    CVNEditorEnvironment* m_sideEnv = nullptr;
    std::vector<CScrollDrawView*> m_editorViews;
    std::map<QUI_Window*, CScrollDrawView*> m_windowToView;
    CCanvasView* m_skipRefresh = nullptr;
    CInteractivePlaybackControl* m_playback = nullptr;

    // The project's panels.
    QV_Frame* m_templateBrowser = nullptr;
    QV_Frame* m_catalogBrowsers[2] = {nullptr, nullptr};
    QV_ArtLibrary* m_artLibrary = nullptr;
    // Made at the first random auto-animate; a child of the application.
    AA_MenuManager* m_autoAnimate = nullptr;
    NUI_FunctionEditorWnd* m_fctEditor = nullptr;
    TL_TimelineCommandHandlerQT* m_timelineHandler = nullptr;
    TL_LumwickTimeline* m_timeline = nullptr;
    TL_DockWindow* m_timelineDock = nullptr;
    TL_TimelineGraphicsView* m_timelineGraphicsView = nullptr;
    CDopeSheetView* m_dopeSheetView = nullptr;
    QWidget* m_propertyTabs = nullptr;
    CPropertyBar* m_propertiesWnd = nullptr;
    GUT_BasePanelDlg* m_fontWnd = nullptr;
    CUI_ColorDlg* m_colorWnd = nullptr;
    CUI_FavoriteColorDlg* m_favoriteColorWnd = nullptr;
    DS_ElementInfoTabDlg* m_elementCellWnd = nullptr;
    CPenStyleEditorDlg* m_penWnd = nullptr;
    SQ_TransitionManagerDlg* m_transitionManager = nullptr;
    SQ_PageElementLayerListDlg* m_layerManager = nullptr;
    IA_ImageAcquisitionDialog* m_imageAcquisition = nullptr;
    QUI_SoftPreviewWindow* m_softPreview = nullptr;
    QUI_MotionCaptureToolDlg* m_motionCapture = nullptr;
    LS_LipSyncView* m_lipSync = nullptr;
    // Hold the panels a new project keeps hidden, made when their window
    // first shows.
    GUT_DeferredPanel* m_lipSyncHost = nullptr;
    GUT_DeferredPanel* m_artLibraryHost = nullptr;
    GUT_DeferredPanel* m_fctEditorHost = nullptr;
    GUT_DeferredPanel* m_storylineHost = nullptr;
    // Hold the panels a new project tabs behind others, made when their tab
    // is first raised.
    GUT_DeferredPanel* m_elementCellHost = nullptr;
    GUT_DeferredPanel* m_templateBrowserHost = nullptr;
    GUT_DeferredPanel* m_fontHost = nullptr;
    GUT_DeferredPanel* m_penHost = nullptr;
    GUT_DeferredPanel* m_dopeSheetHost = nullptr;
    GUT_DeferredPanel* m_softPreviewHost = nullptr;
    // The favourite colours are made once the new project's window has
    // painted, or when asked for first.
    bool m_favoriteColorsDue = false;
    // Which pen is selected, made or not the Pen panel; a child of the
    // application.
    CPenStyleSelection* m_penSelection = nullptr;
    // Bold and Italic reach the text panel through it, made or not; a
    // child of the application.
    FUI_FontCommandsTarget* m_fontCommands = nullptr;
    QUI_ToolsPropertiesDlg* m_toolsProperties = nullptr;
    QPointer<QUI_Window> m_propertiesWindow;
    QPointer<QUI_Window> m_motionCaptureWindow;
    QPointer<QUI_Window> m_lipSyncWindow;
    StandardHomeDlg* m_homeDialog = nullptr;
    // The focus when What's This mode began; given back when its popup shows.
    QPointer<QWidget> m_contextHelpFocus;
    // The farewell message shown while the program ends.
    QPointer<QDialog> m_farewell;
    // The document of file-converter mode; it outlives the mode and goes
    // with the next one or with the application.
    QPointer<CVNDocument> m_converterDocument;
    // The exporter of an upload left running by the last dialog export.
    EX_WebExporter* m_webExporter = nullptr;
    ICG_LoadDlg* m_cloudDashboard = nullptr;
    IC_Connection* m_cloudConnection = nullptr;
    std::set<IC_Connection*> m_discardedConnections;
    PL_FileSpec m_cloudStagingFile;
    bool m_exportInProgress = false;
    // A play command's player is open: another play waits for it.
    bool m_playerOpen = false;

    // The onion skin as the menus show it; the light table lasts one run.
    bool m_onionSkinOn = true;
    int m_onionSkinPrev = 0;
    int m_onionSkinNext = 0;
    bool m_autoLightTable = false;
    // The drawing tool before a whiteboard pen or eraser; 0 for none.
    int m_whiteboardSavedTool = 0;
    QTimer* m_refreshEditorsTimer = nullptr;
    QTimer* m_refreshViewsTimer = nullptr;
    QPointer<QWidget> m_lastClosedWindow;

    QLabel* m_longMessage = nullptr;
    QLabel* m_fileWritten = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_shortMessage1 = nullptr;
    QLabel* m_shortMessage2 = nullptr;
    QLabel* m_frameRateMessage = nullptr;
    int m_deformationSteps = 0;

    UT_String m_languageName;
    PL_FileSpec m_registeredDoc;
    bool m_registeredDocOnCloud = false;
    // A load shows its progress and so runs what was posted meanwhile.
    bool m_opening = false;
    bool m_startupComplete = false;
    bool m_fileConverterMode = false;
    bool m_editLayoutMode = false;
    bool m_closing = false;
    bool m_quitting = false;
    // The quit has stored the lasting settings (StoreLastingSettings).
    bool m_lastingStored = false;
    // The open project's windows and panels have stored what they keep
    // (StoreWindowSettings); their close stores nothing again.
    bool m_windowSettingsStored = false;
    bool m_aboutToQuitConnected = false;
    // The desktop's quit requests run OnQuit once ManageStartup has returned;
    // one that came before waits for that.
    bool m_quitSignalArmed = false;
    bool m_quitRequestedEarly = false;
    // A quit the desktop asked for (logout, kill) shows no quit message: a
    // modal window would hold the session's end.
    bool m_quitFromDesktop = false;

    // The application-menu entries, made by the first build that places a menu.
    bool m_applicationEntriesMade = false;
    GUT_Action* m_preferencesEntry = nullptr;
    GUT_Action* m_aboutEntry = nullptr;
    QAction* m_quitEntry = nullptr;
    // The menus found by the last build: Goodies, Language, Skins, Page
    // format, Open Recent, Window (null when not found).
    std::vector<QMenu*> m_specialMenus;
    // The handlers of the Goodies, Language, Skins and Page format menus of
    // the last build (children of the application).
    QPointer<QObject> m_menuHandlers[4];
};
