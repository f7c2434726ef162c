#pragma once

// The canvas views of the editors, as the application shell sees them so
// far: a canvas widget that can be asked to redraw, bound to the editor
// environment it draws. CDrawingView draws one drawing, CSceneView a scene
// from above or the side, CMainSceneView through the camera.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class CAnimationSetObj;
class CAutoLightTableControl;
class CCanvas;
class CCanvasView;
class COnionSkinControl;
class CVNEditorEnvironment;
class SPO_SettingsMgr;

// What tools and commands hold of a canvas view.
class CCanvasViewInterface
{
public:
    virtual ~CCanvasViewInterface() = default;
    virtual CCanvasView* GetCanvasView() = 0;
};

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

class CCanvasView : public QObject, public CCanvasViewInterface
{
    Q_OBJECT

public:
    CCanvasView(CAnimationSetObj* set, const char* name);
    ~CCanvasView() override;

    CCanvasView* GetCanvasView() override { return this; }
    void SetEnvironment(CVNEditorEnvironment* environment) { m_environment = environment; }
    CVNEditorEnvironment* GetEnvironment() const { return m_environment; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }

    // The widget the canvas draws in; its frame takes it in.
    QWidget* GetCanvasWidget() const { return m_canvas; }
    // Schedules a redraw of the canvas.
    void InvalidateCanvas();
    int InvalidationCount() const { return m_invalidations; }

    // The canvas objects the view draws, in drawing order.
    CCanvas& GetCanvas() const { return *m_canvasObjs; }
    // Null unless the view made them; bound to the view's canvas.
    COnionSkinControl* GetOnionSkinControl() const { return m_onionSkin.get(); }
    CAutoLightTableControl* GetAutoLightTableControl() const { return m_autoLightTable.get(); }

protected:
    void InitOnionSkinControl();
    void InitAutoLightTableControl();

private:
    CAnimationSetObj* m_set;
    CVNEditorEnvironment* m_environment = nullptr;
    QPointer<QWidget> m_canvas;
    int m_invalidations = 0;
    std::unique_ptr<CCanvas> m_canvasObjs;
    std::unique_ptr<COnionSkinControl> m_onionSkin;
    std::unique_ptr<CAutoLightTableControl> m_autoLightTable;
};

class CDrawingView : public CCanvasView
{
    Q_OBJECT

public:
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
