#pragma once

// The canvas views of the editors, as the application shell sees them so
// far: a canvas widget that can be asked to redraw, bound to the editor
// environment it draws. CDrawingView draws one drawing, CSceneView a scene
// from above or the side, CMainSceneView through the camera.

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class CAnimationSetObj;
class CAutoLightTableControl;
class CCanvas;
class CGraphicOps;
class DT_OverlayWindow;
class DT_ToolManager;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class CCanvasView;
class COnionSkinControl;
class CVNEditorEnvironment;
class SPO_SettingsMgr;

// What the scene tools hold of a scene view.
class CSceneViewInterface
{
public:
    virtual ~CSceneViewInterface() = default;
};

// The light table the exposure sheet and the drawing view share.
class CLightTableControl : public QObject
{
    Q_OBJECT
};

class CCanvasView : public QObject, public virtual CCanvasViewInterface
{
    Q_OBJECT

public:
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
    // Schedules a redraw of the canvas.
    void InvalidateCanvas() override;
    int InvalidationCount() const { return m_invalidations; }

    // The environment's projection.
    VL_View* GetViewParameters() override;
    // The canvas objects the view draws, in drawing order.
    CCanvas* GetCanvas() override { return m_canvasObjs.get(); }
    CGraphicOps* GetGrOps() override { return m_ops.get(); }
    // The views have no picking pass of their own yet.
    VS_PickingCanvas* GetVisualPickingCanvas() override { return nullptr; }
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
    CAutoLightTableControl* GetAutoLightTableControl() const { return m_autoLightTable.get(); }
    // A stylus end came into or left the tablet's proximity.
    void OnTabletProximity(QTabletEvent const& event);

protected:
    // The canvas widget's input, turned into tool messages.
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void mouseDoubleClickEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void tabletEvent(QTabletEvent* event);
    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void focusInEvent(QFocusEvent* event);

    void InitOnionSkinControl();
    void InitAutoLightTableControl();

private:
    CAnimationSetObj* m_set;
    CVNEditorEnvironment* m_environment = nullptr;
    QPointer<QWidget> m_canvas;
    int m_invalidations = 0;
    bool m_buttonDown = false;
    bool m_tabletStroke = false;
    float m_tabletPressure = 1.0f;
    // The eraser end of the stylus is in the tablet's proximity.
    bool m_eraserInProximity = false;
    UT_Point m_lastMouse;
    UT_Point m_lastPress;
    std::unique_ptr<CCanvas> m_canvasObjs;
    std::unique_ptr<CGraphicOps> m_ops;
    std::unique_ptr<COnionSkinControl> m_onionSkin;
    std::unique_ptr<CAutoLightTableControl> m_autoLightTable;
    // Its Qt parent is the canvas widget, which may go first.
    QPointer<DT_OverlayWindow> m_overlay;
    bool m_persistentOverlay = false;
    bool m_temporaryOverlay = false;
};

class CDrawingView : public CCanvasView, public CDrawingViewInterface
{
    Q_OBJECT

public:
    DT_ToolManager* GetToolManager() const override;
    // Draws the other levels (automatic light table), then the onion skins.
    CDrawingView(CAnimationSetObj* set, const char* name);
    static CLightTableControl* GetStaticLightTableControl();

private:
    void AttachCanvasObj();
};

class CSceneView : public CCanvasView, public CSceneViewInterface
{
    Q_OBJECT

public:
    CSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name);
    DT_ToolManager* GetToolManager() const override;
    bool IsCameraView() const { return m_camera; }

private:
    bool m_camera;
};

// The camera view; it keeps an onion-skin control for the scene it draws.
class CMainSceneView : public CSceneView
{
    Q_OBJECT

public:
    CMainSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name);
};
