#include "GUI/Views/CCanvasView.h"

#include "GUI/ToolFramework/DT_OverlayWindow.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"

#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Drawing/CGraphicOps.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include <cmath>

CCanvasView::CCanvasView(CAnimationSetObj* set, const char* name)
    : m_set(set)
    , m_canvas(new QWidget())
    , m_canvasObjs(std::make_unique<CCanvas>())
    , m_ops(std::make_unique<CGraphicOps>())
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_canvas->setObjectName(objectName() + QStringLiteral("Canvas"));
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->setMouseTracking(true);
    m_canvas->installEventFilter(this);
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
    : CCanvasView(set, name)
{
    InitOnionSkinControl();
    InitAutoLightTableControl();
    AttachCanvasObj();
}

void CDrawingView::AttachCanvasObj()
{
    CCanvas* canvas = GetCanvas();
    canvas->AddCanvasObj(new CCanvasObjAdapter<CAutoLightTableControl>(GetAutoLightTableControl()));
    canvas->AddCanvasObj(new CCanvasObjAdapter<COnionSkinControl>(GetOnionSkinControl()));
    canvas->AddCanvasObj(new DrawingOverlay(*this));
    // The drawing tools' overlay comes last and is what tools redraw on
    // their own.
    canvas->SetFirstOverlayIndex(int(canvas->GetCanvasObjs().size()));
    canvas->AddCanvasObj(new DrawingToolsOverlay(*this));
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
    // Every eraser event re-arms the eraser override; a pen event ends it.
    if (eraser)
        tools->HandlerProximity(DT_ToolManager::eEnterProximity, DT_ToolManager::ePenEraser);
    else
        tools->HandlerProximity(DT_ToolManager::eLeaveProximity, DT_ToolManager::ePenTip);
    if (event->type() == QEvent::TabletPress)
        m_tabletStroke = true;
    if (event->pressure() > 0.0)
        m_tabletPressure = float(event->pressure());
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
