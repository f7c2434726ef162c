#include "GUI/Views/CCanvasView.h"

#include "GUI/Views/CCanvasObjAdapter.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"

CCanvasView::CCanvasView(CAnimationSetObj* set, const char* name)
    : m_set(set)
    , m_canvas(new QWidget())
    , m_canvasObjs(std::make_unique<CCanvas>())
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_canvas->setObjectName(objectName() + QStringLiteral("Canvas"));
    m_canvas->setFocusPolicy(Qt::StrongFocus);
}

CCanvasView::~CCanvasView()
{
    if (m_onionSkin)
        m_onionSkin->SetCanvas(nullptr);
    if (m_autoLightTable)
        m_autoLightTable->SetCanvas(nullptr);
    delete m_canvas;
}

void CCanvasView::InitOnionSkinControl()
{
    m_onionSkin = std::make_unique<COnionSkinControl>();
    m_onionSkin->SetCanvas(m_canvasObjs.get());
}

void CCanvasView::InitAutoLightTableControl()
{
    m_autoLightTable = std::make_unique<CAutoLightTableControl>();
    m_autoLightTable->SetCanvas(m_canvasObjs.get());
}

void CCanvasView::InvalidateCanvas()
{
    ++m_invalidations;
    if (m_canvas)
        m_canvas->update();
}

CDrawingView::CDrawingView(CAnimationSetObj* set, const char* name)
    : CCanvasView(set, name)
{
    InitOnionSkinControl();
    InitAutoLightTableControl();
    AttachCanvasObj();
}

void CDrawingView::AttachCanvasObj()
{
    CCanvas& canvas = GetCanvas();
    canvas.AddCanvasObj(new CCanvasObjAdapter<CAutoLightTableControl>(GetAutoLightTableControl()));
    canvas.AddCanvasObj(new CCanvasObjAdapter<COnionSkinControl>(GetOnionSkinControl()));
}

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
{
    InitOnionSkinControl();
}
