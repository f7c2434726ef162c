#pragma once

// The canvas views of the editors, as the application shell sees them so
// far: a canvas widget that can be asked to redraw, bound to the editor
// environment it draws. CDrawingView draws one drawing, CSceneView a scene
// from above or the side, CMainSceneView through the camera.

#include "GUI/ScenePlanning/SPO_SettingsObserverInterface.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include "GUI/Views/CVNCanvasWidget.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CAnimationSetObj;
class CAutoLightTableControl;
class CanvasColourListener;
class DS_StaticLightTableControl;
class CCanvas;
class CCanvasObj;
class CGraphicOps;
class CGridControl;
class GUT_CmdUI;
class DT_OverlayWindow;
class DT_ToolManager;
class QFocusEvent;
class QImage;
class CVNSoftwareCanvas;
class SR_BitMapRenderer;
class VS_Canvas;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QTabletEvent;
class CCanvasView;
class COnionSkinControl;
class CVNEditorEnvironment;
class SPO_SettingsMgr;
class SP_SceneCanvasAdapter;
class GR_PickingCanvas;
class SP_PickableObject;

// Hears when a canvas view's zoom, offset, rotation or window scale
// changed: the view frame refreshes its scroll bars from it.
class CCanvasListener
{
public:
    virtual ~CCanvasListener() = default;
    virtual void OnZoomChanged() = 0;
};

class CCanvasView : public QObject, public virtual CCanvasViewInterface
{
    Q_OBJECT

public:
    // The name the view the user works in receives under: view commands
    // chosen with the keys elsewhere go to it.
    static constexpr const char* kCurrentViewTarget = "CurrentView";

    CCanvasView(CAnimationSetObj* set, const char* name);
    ~CCanvasView() override;

    CCanvasView* GetCanvasView() override { return this; }
    // The manager the view's input goes to; null without an environment.
    virtual DT_ToolManager* GetToolManager() const = 0;
    void SetEnvironment(CVNEditorEnvironment* environment) { m_environment = environment; }
    CVNEditorEnvironment* GetEnvironment() const { return m_environment; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }

    // The widget the canvas draws in; its frame takes it in.
    QWidget* GetCanvasWidget() const { return m_canvas; }
    CVNCanvasImplementation* GetCanvasHost() const { return m_canvas ? m_host : nullptr; }
    // True when the canvas draws with OpenGL over the shared context.
    bool DrawsWithOpenGL() const { return m_glCanvas != nullptr; }
    VS_Canvas* GetGLCanvas() const { return m_glCanvas.get(); }

    // Set by start-up: views made before the shared context exists start
    // on the software host, and the first of them painted hands them all
    // their OpenGL hosts on a later turn of the event loop. The first window
    // then shows its drawing without waiting for the OpenGL driver.
    static inline bool s_openGLAfterFirstPaint = false;
    // Whether the view is on its software host until it takes OpenGL.
    bool WaitsForOpenGL() const { return m_waitsForOpenGL; }
    // Every view that waits takes its OpenGL host now, in place of its
    // software host; all stay in software when no shared context can be
    // made.
    static void TakeOpenGLNow();
    // While held (from Quit until it is cancelled), the waiting views take
    // no OpenGL host on their own: a quit does not load the driver first.
    static void HoldOpenGL(bool hold);
    // While held (from the moment Quit is asked for until it runs), views
    // paint nothing, the first OpenGL paint above all; released, those
    // that let a paint go by paint again.
    static void HoldPaints(bool hold);
    static bool PaintsHeld();
    // The OpenGL host could not make its own context: on a later turn the
    // view goes back to the software host, rather than stay blank.
    void OnHostContextFailed();

    // Every paint of the canvas widget: the window scale follows the
    // widget, then the canvas objects are drawn.
    void HandlePaintEvent();
    bool HasPainted() const { return m_painted; }
    // What the software canvas drew at the last paint; null before.
    QImage const* GetSoftwarePicture() const;
    // The canvas viewport, the context's window, the projection's aspect
    // and its target aspect follow the widget's size; nothing for a widget
    // of no area.
    void SetWindowScale();
    // The size the canvas draws at: the widget's device pixels on OpenGL,
    // its logical size on the software host.
    QSize DevicePixelSize() const;
    // Width over height of the frame the view's picture keeps: 1 here.
    virtual double GetTargetAspectRatio() const { return 1.0; }
    // The colour the canvas clears to: the current scene's background, or
    // the projection's own colour, as the view kind and the "UIColors"
    // preferences say.
    VS_RGBA GetCanvasBackgroundColor() const;
    void SetSceneBackground(bool scene) { m_sceneBackground = scene; }
    // The canvas clears to GetCanvasBackgroundColor() from now on.
    void UpdateCanvasBackgroundColor();
    VS_RGBA GetAppliedBackgroundColor() const { return m_background; }

    // A view frame binds the view: the background colour is applied.
    virtual void OnInitialUpdate();
    // Before each binding: the tools' overlay goes.
    virtual void OnDisconnect();

    // What the frame's scroll bars show, in world units: the range, the
    // part the window shows, where it is and a line's step.
    virtual void GetWorldHorizontalMinMaxRange(int& min, int& max) const;
    virtual void GetWorldVerticalMinMaxRange(int& min, int& max) const;
    virtual void GetCanvasDimension(int& width, int& height) const;
    virtual void GetCanvasPosition(int& x, int& y) const;
    virtual void SetCanvasPosition(int x, int y);
    virtual void SetHorizontalCanvasPosition(int x);
    virtual void SetVerticalCanvasPosition(int y);
    virtual int GetHorizontalUnitIncrement() const;
    virtual int GetVerticalUnitIncrement() const;

    // Not owned; each is told once per change.
    void AddListener(CCanvasListener* listener);
    void RemoveListener(CCanvasListener* listener);
    std::vector<CCanvasListener*> const& GetListeners() const { return m_listeners; }

signals:
    // The canvas widget was replaced by a host of the other kind.
    void canvasHostChanged();

public slots:
    // The view commands; each redraws and tells the listeners.
    virtual void OnResetCanvasZoom();
    virtual void OnCanvasZoomIn();
    virtual void OnCanvasZoomOut();
    // 30 degrees a step, in the drawing and camera views only.
    virtual void OnCanvasRotateClockwise();
    virtual void OnCanvasRotateCounterClockwise();
    virtual void OnResetCanvasRotation();
    virtual void OnResetCanvasCenter();
    virtual void OnResetCanvasTransform();
    // Centres the view on the pointer while it is over the canvas.
    virtual void OnCenterOnMouse();
    // Swaps the current and the saved view point.
    virtual void OnSceneSwitchviews();
    // A reset is offered while there is something to reset.
    void OnUpdateResetCanvasZoom(GUT_CmdUI* cmd);
    void OnUpdateResetCanvasRotation(GUT_CmdUI* cmd);
    void OnUpdateResetCanvasCenter(GUT_CmdUI* cmd);
    void OnUpdateResetCanvasTransform(GUT_CmdUI* cmd);
    // The grid commands; without a grid they do nothing and are disabled.
    void OnShowHideGrid();
    void OnUpdateShowHideGrid(GUT_CmdUI* cmd);
    void OnShowHideGridMenu();
    void OnUpdateShowHideGridMenu(GUT_CmdUI* cmd);
    void OnNormalGrid();
    void OnUpdateNormalGrid(GUT_CmdUI* cmd);
    void On12FieldGrid();
    void OnUpdate12FieldGrid(GUT_CmdUI* cmd);
    void On16FieldGrid();
    void OnUpdate16FieldGrid(GUT_CmdUI* cmd);
    void OnOverlayGrid();
    void OnUpdateOverlayGrid(GUT_CmdUI* cmd);
    void OnOverlayGridMenu();
    void OnUpdateOverlayGridMenu(GUT_CmdUI* cmd);
    void OnTVSafety();
    void OnUpdateTVSafety(GUT_CmdUI* cmd);
    void OnRatioField();
    void OnUpdateRatioField(GUT_CmdUI* cmd);
    // The Edit menu's cut, copy, paste, delete and selection go to the view's tool
    // manager, which knows the selection; disabled without one.
    void cut();
    void updateCut(GUT_CmdUI* cmd);
    void copy();
    void updateCopy(GUT_CmdUI* cmd);
    void paste();
    void updatePaste(GUT_CmdUI* cmd);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* cmd);
    void selectAll();
    void updateSelectAll(GUT_CmdUI* cmd);
    void deselect();
    void updateDeselect(GUT_CmdUI* cmd);
    // With a copied motion-path point on the clipboard, asks which of its
    // channels to paste onto the selected point.
    void OnEditPasteSpecial();
    void OnUpdateEditPasteSpecial(GUT_CmdUI* cmd);
    // The scene views paste again with the options chosen last.
    void OnEditPasteSpecialAgain();
    void OnUpdateEditPasteSpecialAgain(GUT_CmdUI* cmd);

public:
    // Schedules a redraw of the canvas.
    void InvalidateCanvas() override;
    // Redraws the canvas now, when it shows, with nothing left scheduled;
    // else schedules the redraw.
    void RedrawCanvasNow();
    int InvalidationCount() const { return m_invalidations; }
    // Grows with every draw of the canvas and every new picking canvas.
    int GetDrawCount() const { return m_draws; }
    // Where the pointer was last seen over the canvas.
    UT_Point const& GetLastMousePosition() const { return m_lastMouse; }
    bool IsButtonDown() const { return m_buttonDown; }

    // The environment's projection.
    VL_View* GetViewParameters() override;
    // The canvas objects the view draws, in drawing order.
    CCanvas* GetCanvas() override { return m_canvasObjs.get(); }
    CGraphicOps* GetGrOps() override { return m_ops.get(); }
    // The tools' picking pass draws here, the view's size, whatever the
    // back-end: the view's own canvas never reads back what tools draw.
    VS_PickingCanvas* GetVisualPickingCanvas() override { return m_pickingCanvas.get(); }
    PL_Window GetWindow() override { return PL_Window(m_canvas.data()); }
    // The tools' overlay over the canvas widget, made on first use: kept
    // by the persistent request until released, by the temporary one for
    // the view's life. The view clears it whenever it invalidates.
    DT_OverlayWindow* CreateOverlayWindow() override;
    DT_OverlayWindow* GetOverlayWindow() override;
    DT_OverlayWindow* CreateTemporaryOverlayWindow() override;
    void ReleaseOverlayWindow() override;
    // Null unless the view made them; bound to the view's canvas.
    COnionSkinControl* GetOnionSkinControl() const { return m_onionSkin.get(); }
    CGridControl* GetGridControl() const { return m_grid.get(); }
    CAutoLightTableControl* GetAutoLightTableControl() const { return m_autoLightTable.get(); }
    // A stylus end came into or left the tablet's proximity.
    void OnTabletProximity(QTabletEvent const& event);
    // The space bar is held over a canvas.
    static bool IsSpacePressed();

protected:
    // The canvas widget's input, turned into tool messages.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The context menu a Control click asks for.
    bool event(QEvent* event) override;
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void mouseDoubleClickEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void tabletEvent(QTabletEvent* event);
    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void focusInEvent(QFocusEvent* event);
    // Nothing here; the drawing view shows its menu.
    virtual void contextMenuEvent(QContextMenuEvent* event);
    // Puts the arrow back as the pointer's shape.
    virtual void leaveEvent(QEvent* event);

    // The menus "drawing" and "camera" of "canvas_popup_menus.xml", each
    // asked for; one missing stays null.
    static void LoadPopupMenus(QMenu** drawing, QMenu** camera);
    // The grid over a world of 5000 units.
    void InitGridControl();
    void InitOnionSkinControl();
    void InitAutoLightTableControl();
    void NotifyZoomChanged();
    // From a press to the release, moves are merged as the tool asks.
    static void SetMouseCoalescing(DT_ToolManager* tools);
    // A move of the selection that the pointer takes out of the canvas
    // becomes a drag of the drawing objects to other windows (the library
    // makes a template of them); the selection stays where it was. True
    // when the drag ran.
    bool DragSelectionOut(QMouseEvent const& event);
    // Half the world the scroll bars span.
    virtual int WorldHalfSize() const;
    VL_View* Projection() const;
    // Rotates by the angle when the view may turn.
    void Rotate(double degrees);
    // Draws the canvas objects into the view's canvas.
    virtual void OnDraw();
    // Hands the build queue of bent drawings its next turn.
    void ScheduleQueuedBuilds();
    // Whether what the view shows now is drawn as the export draws it, by
    // the software renderer, also on an OpenGL view (which then shows the
    // software picture): frames the OpenGL canvas cannot draw alike.
    virtual bool NeedsSoftwarePass() const { return false; }
    void ShowSoftwarePicture();
    // The projection and model matrix every draw starts from.
    void SetUpDraw(CGraphicOps& ops);
    virtual void Draw(CGraphicOps& ops);
    // Draws count of the canvas objects from first, inside a draw.
    void DrawCanvasObjects(CGraphicOps& ops, unsigned first, unsigned count);

private:
    // On the software pass: composes what the renderer collected into the
    // picture, so that what is painted next lies over it.
    void ComposeCollected();
    // An OpenGL host with its canvas, or null (m_glCanvas then stays empty)
    // when the shared context or the canvas cannot be made.
    QWidget* MakeOpenGLHost(QWidget* parent);
    // The widget becomes the view's canvas; a host it replaces hands it its
    // place, state and overlay, and goes.
    void InstallHost(QWidget* widget, CVNCanvasImplementation* host);
    // After a paint of the software host while the view waits for OpenGL.
    static void QueueTakeOpenGL();
    void TakeOpenGL();
    // The host's own context could not be made: the view draws in software.
    void FallBackToSoftware();

    CAnimationSetObj* m_set;
    CVNEditorEnvironment* m_environment = nullptr;
    QPointer<QWidget> m_canvas;
    CVNCanvasImplementation* m_host = nullptr;
    int m_invalidations = 0;
    int m_draws = 0;
    bool m_painted = false;
    bool m_sceneBackground = false;
    // Applied by UpdateCanvasBackgroundColor, which a first paint runs
    // when nothing did before.
    VS_RGBA m_background{255, 255, 255, 255};
    bool m_backgroundApplied = false;
    std::vector<CCanvasListener*> m_listeners;
    bool m_buttonDown = false;
    bool m_tabletStroke = false;
    // "Tablet"/"Ignored", read when the pen comes near or down: the store
    // reads its file, which every move of a stroke cannot afford.
    bool m_tabletIgnored = false;
    // A copy of a move waits in the queue; the tablet points collected
    // meanwhile reach the tool with it.
    bool m_moveReposted = false;
    std::vector<UT_Point> m_tabletPoints;
    std::vector<float> m_tabletPressures;
    // The eraser end of the stylus is in the tablet's proximity.
    bool m_eraserInProximity = false;
    UT_Point m_lastMouse;
    UT_Point m_lastPress;
    std::unique_ptr<CCanvas> m_canvasObjs;
    std::unique_ptr<CGraphicOps> m_ops;
    // The software back-end: the canvas the objects draw into and the
    // renderer that rasterises what they drew.
    std::unique_ptr<CVNSoftwareCanvas> m_softCanvas;
    std::unique_ptr<SR_BitMapRenderer> m_softRenderer;
    // A software paint is under way.
    bool m_softwarePass = false;
    // The OpenGL canvas over the widget, when the shared context exists.
    std::unique_ptr<VS_Canvas> m_glCanvas;
    bool m_waitsForOpenGL = false;
    std::unique_ptr<VS_PickingCanvas> m_pickingCanvas;
    // A palette colour whose look changed redraws the view: its strokes
    // show the colour as the palette holds it now.
    std::unique_ptr<CanvasColourListener> m_colourListener;
    std::unique_ptr<CGridControl> m_grid;
    std::unique_ptr<COnionSkinControl> m_onionSkin;
    std::unique_ptr<CAutoLightTableControl> m_autoLightTable;
    // Its Qt parent is the canvas widget, which may go first.
    QPointer<DT_OverlayWindow> m_overlay;
    bool m_persistentOverlay = false;
    bool m_temporaryOverlay = false;
};

// The views that draw the current drawing: the drawing of the current
// level at the current frame, or what the current drawing tool draws in its
// place.
class QVX_BaseDrawingView : public CCanvasView, public AS_CellIteratorObserverInterface
{
    Q_OBJECT

public:
    QVX_BaseDrawingView(CAnimationSetObj* set, const char* name);
    ~QVX_BaseDrawingView() override;

    // Another cell or frame is current: the view redraws.
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;

    // The canvas object that draws the current drawing, for the canvas to
    // own; remembered by the view.
    CCanvasObj* CreateCellIteratorCanvasAdapter();
    CCanvasObj* GetCellIteratorCanvasAdapter() const { return m_cellAdapter; }

private:
    CCanvasObj* m_cellAdapter = nullptr;
};

class CDrawingView : public QVX_BaseDrawingView, public CDrawingViewInterface, public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    // Binds the grid, the light tables and the onion skin to the canvas,
    // and fills the canvas the first time.
    void OnInitialUpdate() override;
    void OnDisconnect() override;
    // Preference changes, another current scene and new scene properties
    // bring the background colour up to date.
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    DT_ToolManager* GetToolManager() const override;
    // Draws the other levels (automatic light table), the onion skins, the
    // current drawing, the stroke display, then the tools' feedback.
    CDrawingView(CAnimationSetObj* set, const char* name);
    ~CDrawingView() override;
    // The static light table, shared with the exposure sheet, for the
    // program's life.
    static DS_StaticLightTableControl* GetStaticLightTableControl();
    // The view's context menu ("drawing" of "canvas_popup_menus.xml"); null
    // when the file or the menu is missing.
    QMenu* GetDrawingMenu() const { return m_drawingMenu; }

    // Shows the world position under the widget point as "X = %d" and
    // "Y = %d" in the status bar; nothing before the first paint.
    void UpdateStatusBar(UT_Point const& point);
    // A world coordinate as the status bar shows it.
    static int StatusBarValue(double world);

public slots:
    // Switches between the scene's background colour and the view's own.
    void OnShowSceneBGColor();
    void OnUpdateShowSceneBGColor(GUT_CmdUI* cmd);
    void OnResetCanvasZoom() override;
    void OnCanvasZoomIn() override;
    void OnCanvasZoomOut() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Runs the drawing menu where the pointer is.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AttachCanvasObj();
    void LoadMenus();
    void BindControls(CCanvas* canvas);

    QMenu* m_drawingMenu = nullptr;
    bool m_attached = false;
};

// A view of the whole scene through a scene-planning canvas object: the
// camera view, through the scene camera, and the top and side views. In the
// camera view the drawing tools draw the current drawing in place.
class CSceneView : public QVX_BaseDrawingView,
                   public CSceneViewInterface,
                   public SPO_SettingsObserverInterface,
                   public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    CSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name);
    ~CSceneView() override;
    // The drawing-tool manager while it is current with a drawing tool
    // chosen in the camera view; else the scene-planning tool manager,
    // told this view is the current one.
    DT_ToolManager* GetToolManager() const override;
    bool IsCameraView() const { return m_camera; }
    // Binds the grid and the onion skin to the canvas, and fills the
    // canvas the first time.
    void OnInitialUpdate() override;
    void OnDisconnect() override;

    void SetDrawSelectionAndDecorationNow(bool now) override { m_drawSelectionAndDecoration = now; }
    bool GetDrawSelectionAndDecorationNow() const { return m_drawSelectionAndDecoration; }
    // The camera view, a vector or page level current, the drawing tools
    // current with a tool chosen, and selections drawn now.
    bool IsValidDrawingContext() const;
    // Null until the first binding with an environment made it.
    SP_SceneCanvasAdapter* GetSceneObject() const { return m_sceneObject; }

    // Kind 4 in the camera view hands the playback's storyline frame to the
    // scene object, kind 6 takes it back; kinds 1 and above 6 are ignored.
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    // The playback range kinds (6 to 8) are ignored; the rest redraw.
    void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) override;
    // Scene-model changes: every kind but 6 redraws; a deleted scene clears
    // the view's camera, a deleted or current scene gives it the scene's
    // current camera, a spline change makes its peg's motion path dirty.
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;

    // The scroll bars over the view offset, scaled by 40 x (4/3)^14 and
    // turned by the view's rotation; the part shown is (4/3)^14 over the
    // zoom factor.
    void GetCanvasDimension(int& width, int& height) const override;
    void GetCanvasPosition(int& x, int& y) const override;
    void SetCanvasPosition(int x, int y) override;
    // Keeps the scroll position inside the world range.
    void ValidatePosition() override;
    // Draws the canvas objects in picking colours into the view's picking
    // canvas, unless the picture there is still the view's as it shows;
    // false when it cannot draw.
    bool BuildPickingCanvas();
    // How many picking pictures the view has drawn.
    int GetPickingPictureCount() const { return m_pickingPictures; }
    // The pickable scene object at the device point; extended, the 24
    // points around it may give one of higher priority.
    SP_PickableObject* PerformPicking(UT_Point const& point, bool extended) override;
    // Not while a drawing tool is in use.
    void OnCenterOnMouse() override;
    // The camera's width over height when the view has a camera.
    double GetTargetAspectRatio() const override;

protected:
    int WorldHalfSize() const override { return 56100; }
    // Draws only once the scene-planning tools know their camera view; over
    // the storyline only the scene object is drawn.
    void Draw(CGraphicOps& ops) override;
    // The camera view shows an effect of the current frame as the export
    // draws it, unless all effects are switched off: OpenGL draws none. It
    // shows every frame in software where the preferences choose that, or
    // where the software renderer was measured faster than OpenGL.
    bool NeedsSoftwarePass() const override;
    // The first OpenGL camera view drawn measures both renderers once the
    // frame is up, when the preferences ask for the faster. Asked for the
    // faster, the first frames of each playback are drawn each way in turn
    // and timed to the screen: the faster way on the scene being played
    // draws the rest of it, and what is shown after it, whatever start-up's
    // measure of its own shapes said. The way chosen is watched on: when
    // its frames fall behind the playback's rate, the other way takes over,
    // and keeps it unless it draws slower still. The first OpenGL frames
    // of a scene also build its canvas objects, which can make them look
    // slower than they are.
    void OnDraw() override;

public:
    // The frames each way a playback times before it chooses.
    static constexpr int kTimedFrames = 2;
    // The frames the way chosen is watched over before it is judged, and
    // those the other way, after it takes over.
    static constexpr int kWatchedFrames = 6;
    static constexpr int kJudgedFrames = 12;
    // Whether the last frame was drawn in software.
    bool DrewInSoftware() const { return m_drewInSoftware; }
    // Replaces the clock of the timed frames (tests): given the way a frame
    // was drawn and what it took, the milliseconds to count for it.
    static void SetFrameTimesForTesting(std::function<double(bool software, double ms)> times);

private:
    // The preferences ask for the faster way, and this view can draw both.
    bool ChoosesFaster() const;
    // Counts a frame of the way chosen; at the end of a watch, the other
    // way takes over, or the one it took over from comes back.
    void Watch(double ms);
    // The scene object, then the current drawing and the tools' feedback,
    // in the order the camera view draws them in place.
    void AttachCanvasObj();
    class DrawingContextObject;

    SPO_SettingsMgr* m_settings;
    SP_SceneCanvasAdapter* m_sceneObject = nullptr;
    std::unique_ptr<GR_PickingCanvas> m_picking;
    // The redraw requests and draws the picking picture was drawn after;
    // it stands until either grows.
    std::pair<int, int> m_pickingStamp{-1, -1};
    int m_pickingPictures = 0;
    bool m_drawSelectionAndDecoration = true;
    bool m_attached = false;
    bool m_camera;
    // Playback's timed frames: how many each way so far, and the fastest
    // of each; once both are known, the way chosen.
    bool m_playing = false;
    int m_timed[2] = {0, 0};
    double m_fastest[2] = {0, 0};
    int m_chosen = -1; // 1 software, 0 OpenGL
    // The watch of the way chosen: its frames and their time so far, the
    // ways taken over, and the mean of the way left.
    int m_watched = 0;
    double m_watchedMs = 0;
    int m_switches = 0;
    double m_leftMs = 0;
    bool m_drewInSoftware = false;
};

// The camera view; it keeps an onion-skin control for the scene it draws.
class CMainSceneView : public CSceneView
{
    Q_OBJECT

public:
    // With a grid and an onion-skin control and the menus "camera" and
    // "drawing".
    CMainSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name);
    ~CMainSceneView() override;
    QMenu* GetCameraMenu() const { return m_cameraMenu; }
    QMenu* GetDrawingMenu() const { return m_drawingMenu; }
    // The drawing menu in a valid drawing context, else the camera menu.
    QMenu* GetContextMenu() const { return IsValidDrawingContext() ? m_drawingMenu : m_cameraMenu; }

public slots:
    // The "UIColors" preference "useSceneBGColorInSV": while it is off the
    // view shows the scene's background colour.
    void OnShowSceneBGColor();
    void OnUpdateShowSceneBGColor(GUT_CmdUI* cmd);
    // The drawing tools' draw-on-top setting.
    void OnShowCurrentDrawingOnTop();
    void OnUpdateShowCurrentDrawingOnTop(GUT_CmdUI* cmd);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_cameraMenu = nullptr;
    QMenu* m_drawingMenu = nullptr;
};
