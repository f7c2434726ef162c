#include "GUI/Views/CCanvasView.h"

CCanvasView::CCanvasView(CAnimationSetObj* set, const char* name)
    : m_set(set)
    , m_canvas(new QWidget())
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_canvas->setObjectName(objectName() + QStringLiteral("Canvas"));
    m_canvas->setFocusPolicy(Qt::StrongFocus);
}

CCanvasView::~CCanvasView()
{
    delete m_canvas;
}

void CCanvasView::InvalidateCanvas()
{
    ++m_invalidations;
    if (m_canvas)
        m_canvas->update();
}

CDrawingView::CDrawingView(CAnimationSetObj* set, const char* name)
    : CCanvasView(set, name)
{}

CLightTableControl* CDrawingView::GetStaticLightTableControl()
{
    static CLightTableControl control;
    return &control;
}

CSceneView::CSceneView(CAnimationSetObj* set, SPO_SettingsMgr*, bool camera, const char* name)
    : CCanvasView(set, name)
    , m_camera(camera)
{}

CMainSceneView::CMainSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name)
    : CSceneView(set, settings, camera, name)
{}
