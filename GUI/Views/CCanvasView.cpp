#include "GUI/Views/CCanvasView.h"

#include "GUI/ToolFramework/DT_OverlayWindow.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"

#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNSoftwareCanvas.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Geometry/Access/GR_ColorTransformAutoSetter.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/Scene/AS_DopeSheetObservable.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

namespace {
// Hands the application's tablet proximity events to a view.
class ProximityWatcher : public QObject
{
public:
    explicit ProximityWatcher(CCanvasView& view)
        : QObject(&view)
        , m_view(view)
    {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance()
            && (event->type() == QEvent::TabletEnterProximity || event->type() == QEvent::TabletLeaveProximity))
            m_view.OnTabletProximity(*static_cast<QTabletEvent*>(event));
        return false;
    }

private:
    CCanvasView& m_view;
};
} // namespace

CCanvasView::CCanvasView(CAnimationSetObj* set, const char* name)
    : m_set(set)
    , m_canvasObjs(std::make_unique<CCanvas>())
    , m_ops(std::make_unique<CGraphicOps>())
    , m_softCanvas(std::make_unique<CVNSoftwareCanvas>())
    // Texture budget, exact transparency, anti-aliased masks and edges.
    , m_softRenderer(std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false))
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    // OpenGL when start-up asked for it and made the shared context;
    // software otherwise.
    if (CScrollDrawView::s_useOpenGL && CVNCanvasGL::CommonContextWidget()
        && CVNCanvasGL::CommonContextWidget()->isValid()) {
        auto* host = new CVNCanvasGL(nullptr);
        m_glCanvas.reset(VS_CanvasGL::CreateCanvas());
        if (host->isValid() && m_glCanvas && m_glCanvas->Create(PL_Window(host))) {
            m_canvas = host;
            m_host = host;
        } else {
            m_glCanvas.reset();
            delete host;
        }
    }
    if (!m_canvas) {
        auto* host = new CVNCanvasWidget(nullptr);
        m_canvas = host;
        m_host = host;
    }
    m_host->SetDelegate(this);
    m_canvasObjs->SetWindow(PL_Window(m_canvas.data()),
                            m_glCanvas ? m_glCanvas.get() : static_cast<VS_Canvas*>(m_softCanvas.get()));
    m_canvas->setObjectName(objectName() + QStringLiteral("Canvas"));
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->setMouseTracking(true);
    m_canvas->installEventFilter(this);
    // The tablet tells the application, not a widget, when a stylus end
    // comes near or goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new ProximityWatcher(*this));
}

CCanvasView::~CCanvasView()
{
    if (m_onionSkin)
        m_onionSkin->SetCanvas(nullptr);
    if (m_autoLightTable)
        m_autoLightTable->SetCanvas(nullptr);
    if (m_grid)
        m_grid->SetCanvas(nullptr);
    m_glCanvas.reset();
    delete m_canvas;
}

QImage const* CCanvasView::GetSoftwarePicture() const
{
    return m_painted && !m_glCanvas ? m_softCanvas->GetImage() : nullptr;
}

void CCanvasView::SetWindowScale()
{
    if (!m_canvas)
        return;
    const int width = m_canvas->width();
    const int height = m_canvas->height();
    if (width <= 0 || height <= 0)
        return;
    const VS_Canvas::Dimension size = m_softCanvas->GetDimension();
    if (!m_glCanvas && (size.width != unsigned(width) || size.height != unsigned(height)))
        m_softCanvas->Create(unsigned(width), unsigned(height), 32);
    m_canvasObjs->SetViewport(0, 0, unsigned(width), unsigned(height));
    m_ops->SetWindowCoord(UT_Rect(0, 0, width, height));
    if (VL_View* view = GetViewParameters())
        view->SetAspectRatio(double(width) / double(height));
    NotifyZoomChanged();
}

void CCanvasView::HandlePaintEvent()
{
    SetWindowScale();
    OnDraw();
    m_painted = true;
}

void CCanvasView::OnDraw()
{
    if (!m_canvas || m_canvas->width() <= 0 || m_canvas->height() <= 0)
        return;
    CGraphicOpsRend* rend = m_ops->RendPart();
    if (!rend)
        return;
    if (m_glCanvas) {
        // The context's own adaptor draws on OpenGL; the back-end swaps.
        m_glCanvas->SetBackground(GetCanvasBackgroundColor());
        GR_GraphicOpsCanvas binding(*m_ops, m_glCanvas.get());
        if (m_glCanvas->BeginDraw(true, true, false)) {
            Draw(*m_ops);
            m_glCanvas->EndDraw(true);
        }
        return;
    }
    // The software renderer draws this pass only; tools that draw between
    // paints keep the context's own adaptor.
    GR_RendererAdaptor* previous = rend->GetAdaptor();
    const bool wasOffline = rend->IsOfflineRendering();
    rend->SetAdaptor(m_softRenderer.get());
    rend->SetOfflineRendering(true);
    m_softCanvas->SetBackground(GetCanvasBackgroundColor());
    {
        GR_GraphicOpsCanvas binding(*m_ops, m_softCanvas.get());
        if (m_softCanvas->BeginDraw(false, true, false)) {
            SetUpDraw(*m_ops);
            // What the renderer collected is composed before the next object
            // draws into the canvas itself, so both keep the list's order.
            m_softRenderer->StartNewImage();
            for (CCanvasObj* object : m_canvasObjs->GetCanvasObjs()) {
                if (!object)
                    continue;
                object->Draw(*m_ops);
                SR_LayerContainer* collected = m_softRenderer->BackContainer();
                if (collected && !collected->Children().empty()) {
                    m_softRenderer->FinishImage(nullptr);
                    m_softRenderer->StartNewImage();
                }
            }
            m_softRenderer->FinishImage(nullptr);
            m_softCanvas->EndDraw(true);
        }
    }
    rend->SetOfflineRendering(wasOffline);
    rend->SetAdaptor(previous);
}

void CCanvasView::SetUpDraw(CGraphicOps& ops)
{
    if (VL_View* view = GetViewParameters()) {
        view->SetupGraphicOps(ops, 0);
        if (CGraphicOpsRend* rend = ops.RendPart())
            rend->SetView(view);
    }
    ops.SetModelMatrix(VS_Matrix());
}

void CCanvasView::Draw(CGraphicOps& ops)
{
    SetUpDraw(ops);
    m_canvasObjs->DrawAllCanvasObj(ops, 0);
}

void CCanvasView::InitGridControl()
{
    m_grid = std::make_unique<CGridControl>();
    m_grid->SetWorldSize(5000);
    m_grid->SetCanvas(m_canvasObjs.get());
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

VL_View* CCanvasView::GetViewParameters()
{
    return m_environment ? m_environment->GetView() : nullptr;
}

DT_OverlayWindow* CCanvasView::CreateOverlayWindow()
{
    if (!m_overlay && m_canvas)
        m_overlay = new DT_OverlayWindow(m_canvas.data(), m_canvasObjs.get());
    m_persistentOverlay = true;
    return m_overlay.data();
}

DT_OverlayWindow* CCanvasView::CreateTemporaryOverlayWindow()
{
    if (!m_overlay && m_canvas)
        m_overlay = new DT_OverlayWindow(m_canvas.data(), m_canvasObjs.get());
    m_temporaryOverlay = true;
    return m_overlay.data();
}

DT_OverlayWindow* CCanvasView::GetOverlayWindow()
{
    return m_overlay.data();
}

void CCanvasView::ReleaseOverlayWindow()
{
    m_persistentOverlay = false;
    if (m_temporaryOverlay)
        return;
    delete m_overlay.data();
    m_overlay = nullptr;
}

void CCanvasView::InvalidateCanvas()
{
    if (m_overlay)
        m_overlay->Clear();
    ++m_invalidations;
    if (m_canvas)
        m_canvas->update();
}

namespace {
// The current drawing: the drawing of the current level at the current
// frame, washed out while the strokes are shown over it, or what the
// current drawing tool draws in its place.
class GlobalCellIteratorCanvasAdapter : public CCanvasObj
{
public:
    explicit GlobalCellIteratorCanvasAdapter(CCanvasView& view)
        : m_view(view)
    {}
    void Draw(CGraphicOps& ops) override
    {
        CVNEditorEnvironment* environment = m_view.GetEnvironment();
        DT_DrawingToolManager* tools = environment ? environment->GetDrawingToolManager().get() : nullptr;
        GR_GraphicOpsWashColorTransform wash(0.85f);
        GR_ColorTransformAutoSetter setter(ops);
        if (tools && (tools->GetShowStroke() || tools->OverrideWashOnCurrentDrawing()))
            setter.Set(&wash);
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        CDopeSheetObj* scene = cells.GetDopeSheet();
        if (scene && scene->GetPalList())
            ops.AttachPalettes(scene->GetPalList(), scene->GetId());
        if (tools && tools->DrawCurrentDrawing(ops))
            return;
        AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
        if (!level || !scene)
            return;
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        const AS_COVisIdx index = cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup0);
        if (order && (index.index < 0 || !order->IsVisible(AS_COVisIdx::eGroup0, index.index)))
            return;
        AS_DopeSheetLevelDrawVisitor visitor(ops, cells.GetCurrentFrame(), false);
        level->Accept(visitor);
    }

private:
    CCanvasView& m_view;
};
} // namespace

QVX_BaseDrawingView::QVX_BaseDrawingView(CAnimationSetObj* set, const char* name)
    : CCanvasView(set, name)
{
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
}

QVX_BaseDrawingView::~QVX_BaseDrawingView()
{
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
}

void QVX_BaseDrawingView::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    InvalidateCanvas();
    // Playback waits for each frame to be shown before it asks for the next.
    QWidget* canvas = GetCanvasWidget();
    if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced && canvas && canvas->isVisible())
        canvas->repaint();
}

CCanvasObj* QVX_BaseDrawingView::CreateCellIteratorCanvasAdapter()
{
    m_cellAdapter = new GlobalCellIteratorCanvasAdapter(*this);
    return m_cellAdapter;
}

namespace {
// The drawing-tool manager of the view's environment as one of its canvas
// objects; the manager is looked up at each draw, so the view never holds
// one that is gone.
class DrawingToolsOverlay : public CCanvasObj
{
public:
    explicit DrawingToolsOverlay(CDrawingView& view)
        : m_view(view)
    {}
    void Draw(CGraphicOps& ops) override
    {
        if (auto* tools = dynamic_cast<DT_DrawingToolManager*>(m_view.GetToolManager()))
            tools->Draw(ops);
    }

private:
    CDrawingView& m_view;
};

// The manager's drawing overlay (the stroke display), above the drawing and
// below the tools' own feedback.
class DrawingOverlay : public CCanvasObj
{
public:
    explicit DrawingOverlay(CDrawingView& view)
        : m_view(view)
    {}
    void Draw(CGraphicOps& ops) override
    {
        if (auto* tools = dynamic_cast<DT_DrawingToolManager*>(m_view.GetToolManager()))
            tools->DrawDrawingOverlay(ops);
    }

private:
    CDrawingView& m_view;
};
} // namespace

CDrawingView::CDrawingView(CAnimationSetObj* set, const char* name)
    : QVX_BaseDrawingView(set, name)
{
    SetSceneBackground(true);
    GetGrOps()->SetRenderMode(true);
    InitGridControl();
    InitOnionSkinControl();
    InitAutoLightTableControl();
    AttachCanvasObj();
}

void CDrawingView::AttachCanvasObj()
{
    CCanvas* canvas = GetCanvas();
    CLightTableControl* lightTable = GetStaticLightTableControl();
    lightTable->SetCanvas(canvas);
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<CGridControl>(GetGridControl(), &CGridControl::DrawUnderlay));
    canvas->AddCanvasObj(
        new CCanvasObjFunctionAdapter<CLightTableControl>(lightTable, &CLightTableControl::DrawUnderlay));
    canvas->AddCanvasObj(new CCanvasObjAdapter<CAutoLightTableControl>(GetAutoLightTableControl()));
    canvas->AddCanvasObj(new CCanvasObjAdapter<COnionSkinControl>(GetOnionSkinControl()));
    canvas->AddCanvasObj(CreateCellIteratorCanvasAdapter());
    canvas->AddCanvasObj(new DrawingOverlay(*this));
    // What the tools redraw over their own changes starts here.
    canvas->SetFirstOverlayIndex(int(canvas->GetCanvasObjs().size()));
    canvas->AddCanvasObj(
        new CCanvasObjFunctionAdapter<CLightTableControl>(lightTable, &CLightTableControl::DrawOverlay));
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<CGridControl>(GetGridControl(), &CGridControl::DrawOverlay));
    canvas->AddCanvasObj(new DrawingToolsOverlay(*this));
}

CLightTableControl* CDrawingView::GetStaticLightTableControl()
{
    static CLightTableControl control;
    return &control;
}

CSceneView::CSceneView(CAnimationSetObj* set, SPO_SettingsMgr*, bool camera, const char* name)
    : QVX_BaseDrawingView(set, name)
    , m_camera(camera)
{}

CMainSceneView::CMainSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name)
    : CSceneView(set, settings, camera, name)
{
    InitOnionSkinControl();
}

namespace {
// A double click this far from the press is a new press.
constexpr double kDoubleClickReach = 10.0;

UT_Point PointOf(QPoint const& p)
{
    return UT_Point(p.x(), p.y());
}

PL_Keyboard::Flags PressFlags(QMouseEvent const& event)
{
    return PL_Keyboard::Flags(int(event.button()) | int(event.modifiers()));
}

PL_Keyboard::Flags FullFlags(QMouseEvent const& event)
{
    return PL_Keyboard::Flags(int(event.buttons()) | int(event.button()) | int(event.modifiers()));
}
} // namespace

bool CCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        focusInEvent(nullptr);
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        if (m_canvas)
            m_canvas->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const double dx = mouse->pos().x() - m_lastPress.x;
        const double dy = mouse->pos().y() - m_lastPress.y;
        if (std::sqrt(dx * dx + dy * dy) > kDoubleClickReach)
            mousePressEvent(mouse);
        else
            mouseDoubleClickEvent(mouse);
        mouseMoveEvent(mouse);
        return true;
    }
    case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::KeyPress: keyPressEvent(static_cast<QKeyEvent*>(event)); return true;
    case QEvent::KeyRelease: keyReleaseEvent(static_cast<QKeyEvent*>(event)); return true;
    case QEvent::ShortcutOverride: {
        // Typed text reaches the view as key presses, not as shortcuts.
        auto* drawing = dynamic_cast<DT_DrawingToolManager*>(GetToolManager());
        if (drawing && drawing->isGrabbingKeyBoard())
            event->accept();
        return true;
    }
    case QEvent::FocusIn: focusInEvent(static_cast<QFocusEvent*>(event)); return false;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        tabletEvent(static_cast<QTabletEvent*>(event));
        // Qt follows it with the matching mouse event.
        return false;
    default: return QObject::eventFilter(watched, event);
    }
}

void CCanvasView::mousePressEvent(QMouseEvent* event)
{
    m_lastPress = PointOf(event->pos());
    DT_ToolManager* tools = GetToolManager();
    if (!tools || m_buttonDown)
        return;
    // The context menu takes a plain right press.
    if (event->button() == Qt::RightButton
        && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::MetaModifier))
        return;
    UT_Point point = m_lastPress;
    float pressure = m_tabletStroke ? m_tabletPressure : 1.0f;
    if (tools->HandleToolMessage(DT_ToolManager::eLButtonDown, PressFlags(*event), &point, &pressure, 1, GetWindow()))
        tools->SetCurrentCursor(point);
    // The brush tools take every pointer sample of the stroke; the others
    // get the moves merged.
    const bool coalesce = tools->currentToolNeedsCoalescing();
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, coalesce);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, coalesce);
    m_buttonDown = true;
}

void CCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    if (event->spontaneous() || !m_buttonDown)
        m_lastMouse = PointOf(event->pos());
    bool handled = false;
    if (m_buttonDown) {
        UT_Point point = PointOf(event->pos());
        m_lastMouse = point;
        float pressure = m_tabletStroke ? m_tabletPressure : 1.0f;
        handled =
            tools->HandleToolMessage(DT_ToolManager::eMouseMove, FullFlags(*event), &point, &pressure, 1, GetWindow());
    }
    if (!handled) {
        PL_Window window = GetWindow();
        tools->OnCursorMove(m_lastMouse, window);
        tools->SetCurrentCursor(m_lastMouse);
    }
}

void CCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    DT_ToolManager* tools = GetToolManager();
    if (tools && (m_buttonDown || m_tabletStroke)) {
        UT_Point point = PointOf(event->pos());
        float pressure = 0.0f;
        if (tools->HandleToolMessage(DT_ToolManager::eLButtonUp, FullFlags(*event), &point, &pressure, 1, GetWindow()))
            tools->SetCurrentCursor(point);
    }
    m_buttonDown = false;
    m_tabletStroke = false;
}

void CCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    UT_Point point = PointOf(event->pos());
    float pressure = 1.0f;
    if (tools->HandleToolMessage(DT_ToolManager::eLButtonDblClk, FullFlags(*event), &point, &pressure, 1, GetWindow()))
        tools->SetCurrentCursor(point);
}

void CCanvasView::tabletEvent(QTabletEvent* event)
{
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    const bool eraser = event->pointerType() == QTabletEvent::Eraser;
    if (!eraser && event->pointerType() != QTabletEvent::Pen)
        return;
    // The first report of the eraser end counts as its coming near, should
    // the proximity itself have gone unreported; the pen tip ends it.
    if (eraser && !m_eraserInProximity) {
        m_eraserInProximity = true;
        tools->HandlerProximity(DT_ToolManager::eEnterProximity, DT_ToolManager::ePenEraser);
    } else if (!eraser) {
        m_eraserInProximity = false;
        tools->HandlerProximity(DT_ToolManager::eEnterProximity, DT_ToolManager::ePenTip);
    }
    if (event->type() == QEvent::TabletPress)
        m_tabletStroke = true;
    if (event->pressure() > 0.0)
        m_tabletPressure = float(event->pressure());
}

void CCanvasView::OnTabletProximity(QTabletEvent const& event)
{
    const bool eraser = event.pointerType() == QTabletEvent::Eraser;
    if (!eraser && event.pointerType() != QTabletEvent::Pen)
        return;
    const bool entering = event.type() == QEvent::TabletEnterProximity;
    m_eraserInProximity = entering && eraser;
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    tools->HandlerProximity(entering ? DT_ToolManager::eEnterProximity : DT_ToolManager::eLeaveProximity,
                            eraser ? DT_ToolManager::ePenEraser : DT_ToolManager::ePenTip);
}

void CCanvasView::keyPressEvent(QKeyEvent* event)
{
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    tools->OnKeyDown(PL_Keyboard::Key(event->key()), event->isAutoRepeat(), UT_String(event->text()));
    tools->SetCurrentCursor(m_lastMouse);
}

void CCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    DT_ToolManager* tools = GetToolManager();
    if (!tools || event->isAutoRepeat())
        return;
    tools->OnKeyUp(PL_Keyboard::Key(event->key()));
    tools->SetCurrentCursor(m_lastMouse);
}

void CCanvasView::focusInEvent(QFocusEvent*)
{
    if (!m_environment)
        return;
    if (DT_DrawingToolManager* drawing = m_environment->GetDrawingToolManager().get())
        if (CCanvasView* canvas = m_environment->GetCanvasView();
            canvas && !m_environment->GetScenePlanningToolManager())
            drawing->SetDrawingView(canvas);
}

DT_ToolManager* CDrawingView::GetToolManager() const
{
    CVNEditorEnvironment* environment = GetEnvironment();
    return environment ? environment->GetDrawingToolManager().get() : nullptr;
}

DT_ToolManager* CSceneView::GetToolManager() const
{
    CVNEditorEnvironment* environment = GetEnvironment();
    return environment ? environment->GetScenePlanningToolManager().get() : nullptr;
}

void CCanvasView::AddListener(CCanvasListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CCanvasView::RemoveListener(CCanvasListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void CCanvasView::NotifyZoomChanged()
{
    // A listener may leave while it is told.
    std::vector<CCanvasListener*> const listeners = m_listeners;
    for (CCanvasListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnZoomChanged();
}

namespace {
// The view's projection changed: redraw and tell the frame.
template <class Change>
void ChangeView(CCanvasView& canvasView, Change change)
{
    VL_View* view = canvasView.GetViewParameters();
    if (!view)
        return;
    change(*view);
    canvasView.InvalidateCanvas();
}
} // namespace

void CCanvasView::OnResetCanvasZoom()
{
    ChangeView(*this, [](VL_View& view) { view.ResetZoom(); });
    NotifyZoomChanged();
}

void CCanvasView::OnCanvasZoomIn()
{
    ChangeView(*this, [](VL_View& view) { view.ZoomIn(); });
    NotifyZoomChanged();
}

void CCanvasView::OnCanvasZoomOut()
{
    ChangeView(*this, [](VL_View& view) { view.ZoomOut(); });
    NotifyZoomChanged();
}

void CCanvasView::Rotate(double degrees)
{
    // The top and side views look along an axis that does not turn.
    if (!m_environment)
        return;
    const QString name = m_environment->GetName().ToQString();
    if (name != tr("Drawing View") && name != tr("Camera View"))
        return;
    ChangeView(*this, [degrees](VL_View& view) { view.SetRotation(view.GetViewPoint().rotation + degrees); });
    NotifyZoomChanged();
}

void CCanvasView::OnCanvasRotateClockwise()
{
    Rotate(-30.0);
}

void CCanvasView::OnCanvasRotateCounterClockwise()
{
    Rotate(30.0);
}

void CCanvasView::OnResetCanvasRotation()
{
    ChangeView(*this, [](VL_View& view) { view.SetRotation(0.0); });
    NotifyZoomChanged();
}

void CCanvasView::OnResetCanvasCenter()
{
    ChangeView(*this, [](VL_View& view) { view.SetViewOffset(0.0, 0.0); });
    NotifyZoomChanged();
}

void CCanvasView::OnResetCanvasTransform()
{
    ChangeView(*this, [](VL_View& view) {
        view.ResetViewPosition();
        view.ResetZoom();
        view.SetRotation(0.0);
    });
    NotifyZoomChanged();
}

void CCanvasView::OnCenterOnMouse()
{
    VL_View* view = GetViewParameters();
    if (!view || !m_canvas)
        return;
    PL_Window const window = GetWindow();
    UT_Rect client;
    if (!window.GetClientRect(client))
        return;
    const UT_Point mouse = window.GetMouseLocation();
    if (mouse.x < client.left || mouse.x > client.right || mouse.y < client.top || mouse.y > client.bottom)
        return;
    view->SetupGraphicOps(*m_ops, 0);
    GR_Point2d unzoomed;
    m_ops->DeviceToUnzoomedNormalizedDevice(GR_Point2d(mouse.x, mouse.y), unzoomed);
    view->SetViewOffset(-unzoomed.x, -unzoomed.y);
    view->SetupGraphicOps(*m_ops, 0);
    InvalidateCanvas();
    NotifyZoomChanged();
}

void CCanvasView::OnSceneSwitchviews()
{
    ChangeView(*this, [](VL_View& view) { view.SwitchViews(); });
    NotifyZoomChanged();
}

VL_View* CCanvasView::Projection() const
{
    return m_environment ? m_environment->GetView() : nullptr;
}

int CCanvasView::WorldHalfSize() const
{
    if (auto* drawing = dynamic_cast<VL_DrawingView*>(Projection()))
        return drawing->GetDrawingExtent();
    return 5000;
}

void CCanvasView::GetWorldHorizontalMinMaxRange(int& min, int& max) const
{
    max = WorldHalfSize();
    min = -max;
}

void CCanvasView::GetWorldVerticalMinMaxRange(int& min, int& max) const
{
    GetWorldHorizontalMinMaxRange(min, max);
}

namespace {
constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}
} // namespace

void CCanvasView::GetCanvasDimension(int& width, int& height) const
{
    width = height = 0;
    VL_View* view = Projection();
    if (!view)
        return;
    const double g = WorldHalfSize() / view->GetCurrentZoomFactor();
    UT_Rect window;
    m_ops->GetWindowCoord(window);
    const double w = window.right - window.left;
    const double h = window.bottom - window.top;
    if (w <= 0.0 || h <= 0.0) {
        width = height = int(g);
        return;
    }
    if (w > h) {
        width = int(g);
        height = int(g * h / w);
    } else {
        height = int(g);
        width = int(g * w / h);
    }
}

void CCanvasView::GetCanvasPosition(int& x, int& y) const
{
    x = y = 0;
    VL_View* view = Projection();
    if (!view)
        return;
    const double w = WorldHalfSize();
    const GR_Point2d offset = view->GetViewOffset();
    const double r = Radians(view->GetViewPoint().rotation);
    x = int(-(offset.x * w * std::cos(r) - offset.y * w * std::sin(r)));
    y = int(offset.x * w * std::sin(r) + offset.y * w * std::cos(r));
}

void CCanvasView::SetCanvasPosition(int x, int y)
{
    VL_View* view = Projection();
    if (!view)
        return;
    const double w = WorldHalfSize();
    const double r = -Radians(view->GetViewPoint().rotation);
    const double px = -x, py = y;
    const double rx = px * std::cos(r) - py * std::sin(r);
    const double ry = py * std::cos(r) + px * std::sin(r);
    view->SetViewOffset(rx / w, ry / w);
    InvalidateCanvas();
}

void CCanvasView::SetHorizontalCanvasPosition(int x)
{
    int oldX = 0, y = 0;
    GetCanvasPosition(oldX, y);
    SetCanvasPosition(x, y);
}

void CCanvasView::SetVerticalCanvasPosition(int y)
{
    int x = 0, oldY = 0;
    GetCanvasPosition(x, oldY);
    SetCanvasPosition(x, y);
}

int CCanvasView::GetHorizontalUnitIncrement() const
{
    VL_View* view = Projection();
    const double factor = view ? view->GetCurrentZoomFactor() : 1.0;
    return std::max(1, int(200.0 / factor));
}

int CCanvasView::GetVerticalUnitIncrement() const
{
    return GetHorizontalUnitIncrement();
}

#define CVN_GRID_COMMAND(Command, Handler, Update, UpdateHandler)                                                     \
    void CCanvasView::Command()                                                                                        \
    {                                                                                                                  \
        if (m_grid)                                                                                                    \
            m_grid->Handler();                                                                                         \
    }                                                                                                                  \
    void CCanvasView::Update(GUT_CmdUI* cmd)                                                                           \
    {                                                                                                                  \
        if (!cmd)                                                                                                      \
            return;                                                                                                    \
        cmd->SetEnabled(m_grid != nullptr);                                                                            \
        if (m_grid)                                                                                                    \
            m_grid->UpdateHandler(cmd);                                                                                \
    }

CVN_GRID_COMMAND(OnShowHideGrid, OnShowHideGrid, OnUpdateShowHideGrid, OnUpdateShowHideGrid)
CVN_GRID_COMMAND(OnShowHideGridMenu, OnShowHideGrid, OnUpdateShowHideGridMenu, OnUpdateShowHideGridMenu)
CVN_GRID_COMMAND(OnNormalGrid, OnNormalGrid, OnUpdateNormalGrid, OnUpdateNormalGrid)
CVN_GRID_COMMAND(On12FieldGrid, On12FieldGrid, OnUpdate12FieldGrid, OnUpdate12FieldGrid)
CVN_GRID_COMMAND(On16FieldGrid, On16FieldGrid, OnUpdate16FieldGrid, OnUpdate16FieldGrid)
CVN_GRID_COMMAND(OnOverlayGrid, OnOverlayGrid, OnUpdateOverlayGrid, OnUpdateOverlayGrid)
CVN_GRID_COMMAND(OnOverlayGridMenu, OnOverlayGrid, OnUpdateOverlayGridMenu, OnUpdateOverlayGridMenu)
CVN_GRID_COMMAND(OnTVSafety, OnTVSafety, OnUpdateTVSafety, OnUpdateTVSafety)
CVN_GRID_COMMAND(OnRatioField, OnRatioField, OnUpdateRatioField, OnUpdateRatioField)

#undef CVN_GRID_COMMAND

void CDrawingView::UpdateStatusBar(UT_Point const& point)
{
    QUI_AppServices* app = QUI_AppServices::Get();
    VL_View* view = GetViewParameters();
    if (!app || !view || !HasPainted())
        return;
    CGraphicOps& ops = *GetGrOps();
    view->SetupGraphicOps(ops, 0);
    GR_Point2d world;
    ops.DeviceToWorld(point, world);
    const auto shown = &CDrawingView::StatusBarValue;
    app->SetStatusBarFirstShortMessage(UT_String(QString::asprintf(qPrintable(tr("X = %d")), shown(world.x))));
    app->SetStatusBarSecondShortMessage(UT_String(QString::asprintf(qPrintable(tr("Y = %d")), shown(world.y))));
}

void CDrawingView::mouseMoveEvent(QMouseEvent* event)
{
    CCanvasView::mouseMoveEvent(event);
    if (!IsButtonDown() && event->buttons() == Qt::NoButton)
        UpdateStatusBar(PointOf(event->pos()));
}

void CDrawingView::keyReleaseEvent(QKeyEvent* event)
{
    CCanvasView::keyReleaseEvent(event);
    UpdateStatusBar(GetLastMousePosition());
}

void CDrawingView::OnResetCanvasZoom()
{
    CCanvasView::OnResetCanvasZoom();
    UpdateStatusBar(GetLastMousePosition());
}

void CDrawingView::OnCanvasZoomIn()
{
    CCanvasView::OnCanvasZoomIn();
    UpdateStatusBar(GetLastMousePosition());
}

void CDrawingView::OnCanvasZoomOut()
{
    CCanvasView::OnCanvasZoomOut();
    UpdateStatusBar(GetLastMousePosition());
}

int CDrawingView::StatusBarValue(double world)
{
    // To the nearest 1/1024 first, then toward zero.
    return int(std::floor(world * 1024.0 + 0.5) / 1024.0);
}

VS_RGBA CCanvasView::GetCanvasBackgroundColor() const
{
    VL_View* view = Projection();
    if (!view)
        return VS_RGBA(255, 255, 255, 255);
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    const auto preference = [preferences](const char* key, bool fallback) {
        return preferences ? preferences->LoadUserPref(UT_String("UIColors"), UT_String(key), fallback ? 1 : 0) != 0
                           : fallback;
    };
    const VL_ViewType::ViewType type = view->GetViewType();
    const bool sceneColour = m_sceneBackground
                             && ((type == VL_ViewType::eCamera && !preference("useSceneBGColorInSV", false))
                                 || (type == VL_ViewType::eDrawing && !preference("useSceneBGColor", true)));
    CAnimationSetObj* set = m_set ? m_set : CAnimationSetObj::s_pAS;
    if (sceneColour && set && set->GetCurrentDopeSheet())
        return set->GetCurrentDopeSheet()->GetBackgroundColor();
    const unsigned packed = view->GetBackgroundColor();
    return VS_RGBA(std::uint8_t(packed & 0xff), std::uint8_t((packed >> 8) & 0xff), std::uint8_t((packed >> 16) & 0xff),
                   255);
}

namespace {
bool UseSceneBackgroundPreference()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    return !preferences || preferences->LoadUserPref(UT_String("UIColors"), UT_String("useSceneBGColor"), 1) != 0;
}
} // namespace

void CDrawingView::OnShowSceneBGColor()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences)
        return;
    preferences->StoreUserPref(UT_String("UIColors"), UT_String("useSceneBGColor"),
                               UseSceneBackgroundPreference() ? 0 : 1);
    CAnimationSetObj* set = GetAnimationSet() ? GetAnimationSet() : CAnimationSetObj::s_pAS;
    if (set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
    InvalidateCanvas();
}

void CDrawingView::OnUpdateShowSceneBGColor(GUT_CmdUI* cmd)
{
    if (!cmd)
        return;
    const bool preference = UseSceneBackgroundPreference();
    cmd->SetEnabled(true);
    cmd->SetCheck(!preference, true);
    cmd->SetText(UT_FormatMessage(UT_String(preference ? tr("Hide %S") : tr("Show %S")),
                                  UT_String(tr("&Scene Background Colour"))));
}
