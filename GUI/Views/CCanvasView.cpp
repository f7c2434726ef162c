/*
 * Draws the editor's canvas views and feeds their input to the tool manager. A paint sizes the
 * buffers and then runs the canvas's object list through either the OpenGL canvas or the software
 * renderer. Input reaches a view through an event filter on its host widget, where tablet samples
 * are buffered and sent to the tools with the mouse events that follow them. The host can be
 * replaced while the view lives, so it has to be reached through m_canvas each time. Views share
 * the queue for OpenGL, the list of missed paints, the space key state and the static light table.
 */
#include "GUI/Views/CCanvasView.h"

#include "GUI/PropertyPanels/PropertyTabs/CPasteSpecialDlg.h"
#include "GUI/TimelineControls/TL_PasteSpecialDlg.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_TextAccess.h"

#include "Service/Compositing/CCanvasObjAdapter.h"
#include "GUI/ExposureSheet/DS_StaticLightTableControl.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Platform/Desktop/PLD_FrontProcess.h"
#include "Platform/Input/PLI_Keyboard.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNCanvasGL.h"
#include "GUI/Views/CVNSoftwareCanvas.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Geometry/Access/GR_ColorTransformAutoSetter.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"

#include "Service/Persistence/DB_MemFile.h"

#include <QAbstractEventDispatcher>
#include <QDrag>
#include <QMimeData>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGLWidget>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

namespace {
// Hands the application's tablet proximity events to a view.
class ProximityWatcher : public QObject
{
public:
    // The view is the parent, so the watcher is deleted with it, and Qt drops a destroyed object
    // from the application's event filters.
    explicit ProximityWatcher(CCanvasView& view)
        : QObject(&view)
        , m_view(view)
    {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of every object, so the receiver is compared
        // as well as the type. Returning false lets the watchers of the other views see the same
        // report.
        if (watched == QCoreApplication::instance()
            && (event->type() == QEvent::TabletEnterProximity || event->type() == QEvent::TabletLeaveProximity))
            m_view.OnTabletProximity(*static_cast<QTabletEvent*>(event));
        return false;
    }

private:
    CCanvasView& m_view;
};

// The views on their software host until they take OpenGL.
std::vector<CCanvasView*>& WaitingViews()
{
    // The pointers are not owned. A view enters at the end of its construction, leaves when it is
    // picked for the switch, and is erased by its destructor if it is still here.
    static std::vector<CCanvasView*> views;
    return views;
}
} // namespace

// Registration lasts exactly as long as the object. Copying is deleted because a copy would not
// have registered itself, yet would unregister when destroyed.
class CanvasColourListener : public CM_ColorEditorObserverInterface
{
public:
    explicit CanvasColourListener(CCanvasView& view)
        : m_view(view)
    {
        CM_GlobalColorEditorObservable.AddObserver(this);
    }
    ~CanvasColourListener() override { CM_GlobalColorEditorObservable.RemoveObserver(this); }
    CanvasColourListener(const CanvasColourListener&) = delete;
    CanvasColourListener& operator=(const CanvasColourListener&) = delete;

    void OnUpdateColorEditor(CM_ColorUpdateData const&) override
    {
        // The shaders built for the drawings keep the colours they were
        // built with until they are told the palette changed.
        VS_CanvasObjManager* objects = VS_CanvasObjManager::Instance();
        objects->MarkAllCanvasObjColorsDirty();
        objects->MarkAllCachedCanvasObjColorsDirty();
        // Marking colours dirty paints nothing by itself, so the view is asked to redraw. Each
        // view has its own listener and therefore refreshes itself.
        m_view.InvalidateCanvas();
    }

private:
    CCanvasView& m_view;
};

// The software canvas and renderer are made whichever host is chosen: a view on OpenGL still uses
// them for a software pass and when it falls back. The picking canvas starts at one pixel and gets
// its real size from SetWindowScale at the first paint.
CCanvasView::CCanvasView(CAnimationSetObj* set, const char* name)
    : m_set(set)
    , m_canvasObjs(std::make_unique<CCanvas>())
    , m_ops(std::make_unique<CGraphicOps>())
    , m_softCanvas(std::make_unique<CVNSoftwareCanvas>())
    // Texture budget, exact transparency, anti-aliased masks and edges.
    , m_softRenderer(std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false))
    , m_pickingCanvas(std::make_unique<VS_PickingCanvas>(1, 1, false))
    , m_colourListener(std::make_unique<CanvasColourListener>(*this))
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    // OpenGL when start-up asked for it and the shared context can be made
    // (the first view makes it); software otherwise. The host makes its own
    // context when it is first shown. Before the shared context exists the
    // view may start in software and take OpenGL after the first paint.
    QWidget* host = nullptr;
    if (CScrollDrawView::s_useOpenGL) {
        if (s_openGLAfterFirstPaint && !CVNCanvasGL::CommonContextWidget())
            m_waitsForOpenGL = true;
        else
            host = MakeOpenGLHost(nullptr);
    }
    // A null host covers three cases: OpenGL was not asked for, the view is to wait for it, or
    // making it failed. All three start on the software widget.
    if (host) {
        InstallHost(host, qobject_cast<CVNCanvasGL*>(host));
    } else {
        auto* software = new CVNCanvasWidget(nullptr);
        InstallHost(software, software);
    }
    if (m_waitsForOpenGL)
        WaitingViews().push_back(this);
    // The tablet tells the application, not a widget, when a stylus end
    // comes near or goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new ProximityWatcher(*this));
    // A tool that wants every sample says so at its press; the samples
    // queued behind that press must not be merged before it can.
    PLI_Keyboard::KeepMovesAfterEachPress();
}

// Returns a host only together with a working m_glCanvas; on failure both are gone. The rest of
// the view reads m_glCanvas to tell which way it draws, so the two must stay in step.
QWidget* CCanvasView::MakeOpenGLHost(QWidget* parent)
{
    if (!CVNCanvasGL::CommonContextGLCreate())
        return nullptr;
    auto* host = new CVNCanvasGL(parent);
    m_glCanvas.reset(VS_CanvasGL::CreateCanvas());
    if (m_glCanvas && m_glCanvas->Create(PL_Window(host)))
        return host;
    // The canvas was created on the host's window, so it goes before the widget does.
    m_glCanvas.reset();
    delete host;
    return nullptr;
}

// Serves the first installation, where there is no old host, as well as both later switches.
// m_glCanvas must already match the new widget, because it decides which canvas the object list is
// bound to.
void CCanvasView::InstallHost(QWidget* widget, CVNCanvasImplementation* host)
{
    QPointer<QWidget> old = m_canvas;
    m_canvas = widget;
    m_host = host;
    m_host->SetDelegate(this);
    m_canvasObjs->SetWindow(PL_Window(widget),
                            m_glCanvas ? m_glCanvas.get() : static_cast<VS_Canvas*>(m_softCanvas.get()));
    widget->setObjectName(objectName() + QStringLiteral("Canvas"));
    // Tool windows over the main window keep to the canvas, whichever host
    // draws it.
    widget->setProperty(QUI_Window::kToolWindowArea, true);
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setMouseTracking(true);
    // Input reaches the view through this filter. When a host is replaced the filter comes off the
    // old widget, so late events there no longer reach the tools.
    widget->installEventFilter(this);
    if (!old)
        return;
    // The new host takes the old one's place in its frame, over it until
    // the old one goes, so that the frame never shows through.
    old->removeEventFilter(this);
    if (old->testAttribute(Qt::WA_SetCursor))
        widget->setCursor(old->cursor());
    // The new widget takes over parent, geometry and layout cell. replaceWidget returns the layout
    // item of the old widget, which the caller has to delete; a null result is fine for delete.
    if (QWidget* parent = old->parentWidget()) {
        if (widget->parentWidget() != parent)
            widget->setParent(parent);
        widget->setGeometry(old->geometry());
        if (QLayout* layout = parent->layout())
            delete layout->replaceWidget(old, widget);
    }
    // A tool may be holding the overlay during the switch, so it is moved to the new widget
    // instead of being rebuilt.
    if (m_overlay)
        m_overlay->SetWidget(widget);
    // Read before the old widget is hidden, since hiding it takes its focus away.
    const bool focused = old->hasFocus();
    // isHidden tells a widget that is hidden itself from one that is merely inside a parent not on
    // the screen.
    if (!old->isHidden()) {
        widget->show();
        widget->raise();
    }
    if (focused)
        widget->setFocus(Qt::OtherFocusReason);
    // Deletion waits for the event loop, so an event the old host is still handling finishes on a
    // live widget.
    old->hide();
    old->deleteLater();
    emit canvasHostChanged();
}

namespace {
// Two independent switches for the whole process: the first stops the queued move to OpenGL, the
// second makes paint events note the view instead of drawing it.
bool g_openGLHeld = false;
bool g_paintsHeld = false;
// The views that let a paint go by while paints were held.
std::vector<CCanvasView*>& MissedPaints()
{
    static std::vector<CCanvasView*> views;
    return views;
}
} // namespace

void CCanvasView::QueueTakeOpenGL()
{
    // Allows one pending timer at a time, however many paints ask. With three views waiting, the
    // switches take three turns: each turn handles one view and then queues the next.
    static bool queued = false;
    if (queued || g_openGLHeld || WaitingViews().empty())
        return;
    queued = true;
    // After this paint has reached the screen: the user sees the drawing
    // while the OpenGL driver loads. One view a turn of the event loop, so
    // that what the user asks meanwhile (Quit above all) waits for one
    // view's switch at most.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        queued = false;
        if (g_openGLHeld)
            return;
        // The driver still loading on its own thread: the window stays
        // free to answer until it has.
        if (VS_FrameworkGL::DriverWarmingUp()) {
            // Set again before the retry so that a paint in the next five milliseconds does not
            // start a second chain. The retry clears it first, or QueueTakeOpenGL would return at
            // its own guard.
            queued = true;
            QTimer::singleShot(5, QCoreApplication::instance(), [] {
                queued = false;
                QueueTakeOpenGL();
            });
            return;
        }
        // A view on the screen first, then the hidden ones; none in the
        // middle of a stroke (it takes OpenGL at the release).
        std::vector<CCanvasView*>& waiting = WaitingViews();
        const auto free = [](CCanvasView* view) { return !view->m_buttonDown && !view->m_tabletStroke; };
        auto ready = std::find_if(waiting.begin(), waiting.end(), [&free](CCanvasView* view) {
            return free(view) && view->m_canvas && view->m_canvas->isVisible();
        });
        // No visible view is free, so a hidden one may use the turn.
        if (ready == waiting.end())
            ready = std::find_if(waiting.begin(), waiting.end(), free);
        // The remaining views are all in a stroke. Nothing is scheduled here; the next paint of a
        // waiting view, or the end of a hold, starts the chain again.
        if (ready == waiting.end())
            return;
        CCanvasView* view = *ready;
        // Taken off the list before the switch, so the view is tried once whether or not OpenGL
        // can be made for it.
        waiting.erase(ready);
        view->TakeOpenGL();
        QueueTakeOpenGL();
    });
}

// A timer that is already running sees the flag and gives up. Releasing the hold has to queue
// again itself, because paints during the hold queued nothing.
void CCanvasView::HoldOpenGL(bool hold)
{
    g_openGLHeld = hold;
    if (!hold)
        QueueTakeOpenGL();
}

void CCanvasView::HoldPaints(bool hold)
{
    g_paintsHeld = hold;
    if (hold)
        return;
    // The shared list is emptied by the swap before any view is asked to redraw, so paints held
    // later start a fresh list and this loop walks a vector nobody else changes.
    std::vector<CCanvasView*> missed;
    missed.swap(MissedPaints());
    for (CCanvasView* view : missed)
        view->InvalidateCanvas();
}

bool CCanvasView::PaintsHeld()
{
    return g_paintsHeld;
}

// Switches the waiting views at once instead of one per turn. It looks neither at the hold nor at
// whether the driver is still loading; those belong to the queued path.
void CCanvasView::TakeOpenGLNow()
{
    // A view in the middle of a stroke takes it at the release.
    std::vector<CCanvasView*> waiting;
    // Swapping first lets views in a stroke be pushed back onto the shared list while the loop
    // walks the local copy.
    waiting.swap(WaitingViews());
    for (CCanvasView* view : waiting) {
        if (view->m_buttonDown || view->m_tabletStroke)
            WaitingViews().push_back(view);
        else
            view->TakeOpenGL();
    }
}

// The waiting flag is cleared first, so a failure is not retried at each paint: the view simply
// keeps the software host it has. The new widget is made under the old one's parent, where
// InstallHost expects to put it.
void CCanvasView::TakeOpenGL()
{
    m_waitsForOpenGL = false;
    if (!CScrollDrawView::s_useOpenGL)
        return;
    QWidget* host = MakeOpenGLHost(m_canvas ? m_canvas->parentWidget() : nullptr);
    if (!host)
        return;
    qCDebug(cvnDiagnostics) << "OpenGL host took over" << objectName();
    InstallHost(host, qobject_cast<CVNCanvasGL*>(host));
    InvalidateCanvas();
}

// Deferred because the report comes from the host that is about to be replaced. With the view as
// the timer's context, the call is dropped if the view is destroyed first.
void CCanvasView::OnHostContextFailed()
{
    QTimer::singleShot(0, this, &CCanvasView::FallBackToSoftware);
}

// The guard on m_glCanvas makes a repeated report do nothing, since the first one has already
// dropped the canvas.
void CCanvasView::FallBackToSoftware()
{
    if (!m_glCanvas)
        return;
    qCDebug(cvnDiagnostics) << "No OpenGL context for" << objectName() << "- it draws in software";
    // The canvas's objects belong to the shared context.
    if (QGLWidget* shared = CVNCanvasGL::CommonContextWidget(); shared && shared->isValid())
        shared->makeCurrent();
    // OpenGL objects can only be released with their context current, hence the call just above.
    // The reset also has to come before InstallHost, which would otherwise bind the object list to
    // this canvas again.
    m_glCanvas.reset();
    auto* software = new CVNCanvasWidget(m_canvas ? m_canvas->parentWidget() : nullptr);
    InstallHost(software, software);
    InvalidateCanvas();
}

// The view leaves both shared lists first, so that neither a queued switch nor the end of held
// paints can reach it. The controls then let go of the canvas object list while it still exists.
CCanvasView::~CCanvasView()
{
    std::vector<CCanvasView*>& waiting = WaitingViews();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    std::vector<CCanvasView*>& missed = MissedPaints();
    missed.erase(std::remove(missed.begin(), missed.end(), this), missed.end());
    if (m_onionSkin)
        m_onionSkin->SetCanvas(nullptr);
    if (m_autoLightTable)
        m_autoLightTable->SetCanvas(nullptr);
    if (m_grid)
        m_grid->SetCanvas(nullptr);
    // Goes before the widget whose window it was created on.
    m_glCanvas.reset();
    delete m_canvas;
}

// Gives null until the first paint has filled the picture, and also while the view draws on
// OpenGL, even if a software pass has used the canvas.
QImage const* CCanvasView::GetSoftwarePicture() const
{
    return m_painted && !m_glCanvas ? m_softCanvas->GetImage() : nullptr;
}

// The size of the picture in real pixels. A widget of 400 by 300 points at a ratio of 1.5 gives
// 600 by 450 on OpenGL, but stays 400 by 300 in software.
QSize CCanvasView::DevicePixelSize() const
{
    if (!m_canvas)
        return {};
    // The software picture is scaled by the painter that shows it.
    if (!m_glCanvas)
        return m_canvas->size();
    const qreal ratio = m_canvas->devicePixelRatioF();
    return QSize(qRound(m_canvas->width() * ratio), qRound(m_canvas->height() * ratio));
}

// Runs before each drawn paint and brings the buffers, the viewport and the projection into line
// with the widget. An empty widget is left alone: there is nothing to allocate, and the aspect
// ratio below would divide by zero.
void CCanvasView::SetWindowScale()
{
    if (!m_canvas)
        return;
    const int width = m_canvas->width();
    const int height = m_canvas->height();
    if (width <= 0 || height <= 0)
        return;
    const VS_Canvas::Dimension size = m_softCanvas->GetDimension();
    // Only a software view resizes the canvas here, and only when the size differs. A view on
    // OpenGL leaves it to OnDraw, which sizes it if a software pass is needed.
    if (!m_glCanvas && (size.width != unsigned(width) || size.height != unsigned(height)))
        m_softCanvas->Create(unsigned(width), unsigned(height), 32);
    int x = 0, y = 0;
    unsigned pickWidth = 0, pickHeight = 0;
    m_pickingCanvas->GetWindowPos(x, y, pickWidth, pickHeight);
    if (pickWidth != unsigned(width) || pickHeight != unsigned(height)) {
        m_pickingCanvas->Create(unsigned(width), unsigned(height));
        // This step comes on top of the one in OnDraw, so the first paint at a new size raises the
        // count by two.
        ++m_draws;
    }
    // OpenGL draws into the window's device pixels; the ops, the mouse and
    // the picking canvas stay in the widget's logical points.
    const QSize device = DevicePixelSize();
    m_canvasObjs->SetViewport(0, 0, unsigned(device.width()), unsigned(device.height()));
    m_ops->SetWindowCoord(UT_Rect(0, 0, width, height));
    if (VL_View* view = GetViewParameters()) {
        view->SetAspectRatio(double(width) / double(height));
        view->SetCameraAspect(GetTargetAspectRatio());
    }
    NotifyZoomChanged();
}

void CCanvasView::HandlePaintEvent()
{
    // A held paint draws nothing and leaves m_painted alone, so a view that has not been drawn yet
    // goes on ignoring input. Each view is noted once, however many of its paints are held.
    if (g_paintsHeld) {
        if (std::find(MissedPaints().begin(), MissedPaints().end(), this) == MissedPaints().end())
            MissedPaints().push_back(this);
        return;
    }
    // Must come before OnDraw, which draws into the buffers and through the window coordinates set
    // here.
    SetWindowScale();
    OnDraw();
    m_painted = true;
    if (m_waitsForOpenGL)
        QueueTakeOpenGL();
}

// Draws the object list in one of two ways. With an OpenGL canvas and no need for a software pass,
// it goes straight to that canvas. Otherwise the software renderer makes the picture, and a view
// on OpenGL then copies it to its window.
void CCanvasView::OnDraw()
{
    if (!m_canvas || m_canvas->width() <= 0 || m_canvas->height() <= 0)
        return;
    CGraphicOpsRend* rend = m_ops->RendPart();
    if (!rend)
        return;
    ++m_draws;
    if (m_glCanvas && !NeedsSoftwarePass()) {
        // The context's own adaptor draws on OpenGL; the back-end swaps.
        if (!m_backgroundApplied)
            UpdateCanvasBackgroundColor();
        m_glCanvas->SetBackground(m_background);
        GR_GraphicOpsCanvas binding(*m_ops, m_glCanvas.get());
        if (m_glCanvas->BeginDraw(true, true, false)) {
            Draw(*m_ops);
            m_glCanvas->EndDraw(true);
        }
        ScheduleQueuedBuilds();
        return;
    }
    // The software renderer draws this pass only; tools that draw between
    // paints keep the context's own adaptor.
    if (m_glCanvas) {
        // SetWindowScale does not size the software canvas of a view on OpenGL, so it is brought
        // to the widget's size when a pass needs it.
        const VS_Canvas::Dimension size = m_softCanvas->GetDimension();
        if (size.width != unsigned(m_canvas->width()) || size.height != unsigned(m_canvas->height()))
            m_softCanvas->Create(unsigned(m_canvas->width()), unsigned(m_canvas->height()), 32);
    }
    // The adaptor and the offline flag are saved here and put back after the inner block, whether
    // or not BeginDraw succeeded. Without that, tools drawing between paints would go to the
    // software renderer.
    GR_RendererAdaptor* previous = rend->GetAdaptor();
    const bool wasOffline = rend->IsOfflineRendering();
    rend->SetAdaptor(m_softRenderer.get());
    rend->SetOfflineRendering(true);
    if (!m_backgroundApplied)
        UpdateCanvasBackgroundColor();
    m_softCanvas->SetBackground(m_background);
    {
        GR_GraphicOpsCanvas binding(*m_ops, m_softCanvas.get());
        if (m_softCanvas->BeginDraw(false, true, false)) {
            // While this is set, DrawCanvasObjects composes after each object. It is cleared
            // before EndDraw so that drawing outside the pass does not touch the renderer's image.
            m_softwarePass = true;
            m_softRenderer->StartNewImage();
            // An object draws its overlays (the camera's frame, selection
            // boxes, handles, peg paths) straight into the picture, on top of
            // the drawings it had the renderer collect before them.
            m_softCanvas->SetBeforeDirectPaint([this] { ComposeCollected(); });
            Draw(*m_ops);
            // The callback is only valid during the pass; left in place, a later direct paint
            // would try to compose an image that is no longer open.
            m_softCanvas->SetBeforeDirectPaint(nullptr);
            // With nothing collected since the last compose, composing the
            // whole picture would only make its opaque pixels opaque again.
            SR_LayerContainer* collected = m_softRenderer->BackContainer();
            // Discarding needs all three conditions: no layers waiting, no group still open, and
            // an opaque background. With a background alpha below 255 the picture still goes
            // through FinishImage.
            if (collected && collected->Children().empty() && m_softRenderer->LayerStack().size() == 1
                && m_background.a == 255)
                m_softRenderer->DiscardImage();
            else
                m_softRenderer->FinishImage(nullptr);
            m_softwarePass = false;
            m_softCanvas->EndDraw(true);
        }
    }
    rend->SetOfflineRendering(wasOffline);
    rend->SetAdaptor(previous);
    if (m_glCanvas)
        ShowSoftwarePicture();
    ScheduleQueuedBuilds();
}

// Copies the finished software picture into the OpenGL window. It is made in logical points, so at
// a device ratio of 2 a picture of 400 by 300 is scaled to 800 by 600 before it is written.
void CCanvasView::ShowSoftwarePicture()
{
    auto* gl = dynamic_cast<VS_CanvasGL*>(m_glCanvas.get());
    QImage const* picture = m_softCanvas->GetImage();
    if (!gl || !picture || picture->isNull())
        return;
    // OpenGL reads rows from the bottom up, and fills device pixels.
    QImage rows = picture->convertToFormat(QImage::Format_RGBA8888).mirrored();
    const QSize device = DevicePixelSize();
    if (!device.isEmpty() && rows.size() != device)
        rows = rows.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (gl->BeginDraw(true, true, false)) {
        gl->PutBuffer(0, 0, unsigned(rows.width()), unsigned(rows.height()), true, rows.constBits());
        gl->EndDraw(true);
    }
}

void CCanvasView::ScheduleQueuedBuilds()
{
    // A bent drawing is built on a later turn of the event loop, one per
    // turn, and drawn by the redraw that build asks for; the queue only
    // moves when a view hands it that turn.
    GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
    // Called after each draw, so a queue that is not yet empty gets its next turn from the redraw
    // that the previous build caused.
    if (!queue->IsEmpty())
        QTimer::singleShot(0, queue, &GR_QueuedCanvasOperationManager::OnProcessQueuedCanvasOperations);
}

// Stores the colour for later paints. OnDraw calls it only if it has not run yet, so a later
// change of scene, preference or projection shows only when someone calls this again.
void CCanvasView::UpdateCanvasBackgroundColor()
{
    m_background = GetCanvasBackgroundColor();
    m_backgroundApplied = true;
    if (m_glCanvas)
        m_glCanvas->SetBackground(m_background);
    m_softCanvas->SetBackground(m_background);
}

void CCanvasView::OnInitialUpdate()
{
    UpdateCanvasBackgroundColor();
    // The first view shown takes the view commands chosen away from every
    // view, until the user works in another.
    GUT_ActionTarget current{std::string(kCurrentViewTarget)};
    if (!GUT_ActionTargetList::ResolveTarget(current))
        GUT_ActionTargetList::RegisterTarget(this, kCurrentViewTarget);
}

// Deletes the overlay whoever asked for it, and clears both claims so that the next request starts
// from nothing.
void CCanvasView::OnDisconnect()
{
    delete m_overlay.data();
    m_persistentOverlay = false;
    m_temporaryOverlay = false;
}

void CCanvasView::SetUpDraw(CGraphicOps& ops)
{
    if (VL_View* view = GetViewParameters()) {
        view->SetupGraphicOps(ops, 0);
        if (CGraphicOpsRend* rend = ops.RendPart())
            rend->SetView(view);
    }
    // The objects start from an identity model matrix even when there is no view, so nothing left
    // from the previous draw can displace them.
    ops.SetModelMatrix(VS_Matrix());
}

void CCanvasView::Draw(CGraphicOps& ops)
{
    SetUpDraw(ops);
    DrawCanvasObjects(ops, 0, unsigned(m_canvasObjs->GetCanvasObjs().size()));
}

// Draws a range of the list, clamped to its end. The sum is made in size_t so that a large count
// cannot wrap: with 9 objects, first 7 and count 5, the end is 9 and objects 7 and 8 are drawn.
void CCanvasView::DrawCanvasObjects(CGraphicOps& ops, unsigned first, unsigned count)
{
    // On the software path, what the renderer collected is composed before
    // the next object draws into the canvas itself, so both keep the list's
    // order.
    auto const& objects = m_canvasObjs->GetCanvasObjs();
    const std::size_t end = std::min<std::size_t>(objects.size(), std::size_t(first) + count);
    for (std::size_t i = first; i < end; ++i) {
        if (!objects[i])
            continue;
        objects[i]->Draw(ops);
        if (m_softwarePass)
            ComposeCollected();
    }
}

// Called between objects and, through the canvas callback, just before an object paints directly.
// It flushes what was collected so that later painting lands on top of it.
void CCanvasView::ComposeCollected()
{
    // Inside a stencil, a flattened or a blurred group the layers wait for
    // their group to close.
    if (m_softRenderer->LayerStack().size() != 1)
        return;
    SR_LayerContainer* collected = m_softRenderer->BackContainer();
    if (collected && !collected->Children().empty()) {
        m_softRenderer->FinishImage(nullptr);
        // Leaves an open image behind, which the next objects collect into and which OnDraw
        // finishes or discards at the end.
        m_softRenderer->StartNewImage();
    }
}

// The drawing view calls the three Init methods from its constructor. In a view that does not, the
// control stays null, which is why the destructor and the grid commands test for it.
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

// Null until the view has been given an environment, so callers test the result.
VL_View* CCanvasView::GetViewParameters()
{
    return m_environment ? m_environment->GetView() : nullptr;
}

// The view has at most one overlay, shared by two kinds of user and tracked by two flags. This one
// marks it as lasting: it survives the release of the mouse and goes with ReleaseOverlayWindow or
// OnDisconnect.
DT_OverlayWindow* CCanvasView::CreateOverlayWindow()
{
    if (!m_overlay && m_canvas)
        m_overlay = new DT_OverlayWindow(m_canvas.data(), m_canvasObjs.get());
    m_persistentOverlay = true;
    return m_overlay.data();
}

// Marks the overlay as needed for the current press only. The mouse release drops this claim and
// deletes the overlay, unless the lasting claim is set as well.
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

// Gives up the lasting claim. If a press is still using the overlay it stays, and the mouse
// release deletes it.
void CCanvasView::ReleaseOverlayWindow()
{
    m_persistentOverlay = false;
    if (m_temporaryOverlay)
        return;
    delete m_overlay.data();
    m_overlay = nullptr;
}

// Schedules a repaint and returns at once; Qt merges several such requests into one paint. The
// overlay is cleared because what it shows was drawn over the old picture.
void CCanvasView::InvalidateCanvas()
{
    if (m_overlay)
        m_overlay->Clear();
    ++m_invalidations;
    if (m_canvas)
        m_canvas->update();
}

// Paints before it returns, which scheduling a repaint does not do. A canvas that is not visible
// cannot be painted now, so the call becomes an ordinary invalidation.
void CCanvasView::RedrawCanvasNow()
{
    if (!m_canvas || !m_canvas->isVisible()) {
        InvalidateCanvas();
        return;
    }
    if (m_overlay)
        m_overlay->Clear();
    ++m_invalidations;
    // An update scheduled as well would draw the same picture a second time.
    m_canvas->repaint();
}

namespace {
// The current drawing: the drawing of the current level at the current
// frame, washed out while the strokes are shown over it, or what the
// current drawing tool draws in its place.
// The drawing an effect holds: the first shown drawing under it; none
// when it holds none.
AS_DopeSheetLevelObj* DrawingHeldBy(AS_CompositionOrder const& order, AS_EffectLevel const& effect)
{
    const int at = order.GetIdxFromLevelId(effect.GetLevelId());
    if (at < 0)
        return nullptr;
    // Children that are hidden or are not drawings are passed over. The loop has no upper bound of
    // its own; a negative child index ends it.
    for (int n = 0;; ++n) {
        const int child = order.GetChildIndex(at, n, false);
        if (child < 0)
            return nullptr;
        if (order.IsLevelVisible(child))
            if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(order.GetLevelPtr(unsigned(child))))
                return drawing;
    }
}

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
        // Declared before the setter on purpose: locals are destroyed in reverse order, so the
        // setter goes while the transform it points to still exists.
        GR_GraphicOpsWashColorTransform wash(0.85f);
        GR_ColorTransformAutoSetter setter(ops);
        if (tools && (tools->GetShowStroke() || tools->OverrideWashOnCurrentDrawing()))
            setter.Set(&wash);
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        CDopeSheetObj* scene = cells.GetDopeSheet();
        if (scene && scene->GetPalList())
            ops.AttachPalettes(scene->GetPalList(), scene->GetId());
        // Comes after the palettes are attached, so that a tool drawing in place of the cell has
        // them too. A true result means the tool has drawn it and the stored cell must not be
        // drawn as well.
        if (tools && tools->DrawCurrentDrawing(ops))
            return;
        AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
        if (!level || !scene)
            return;
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // Visibility is tested for the level the user chose. For an effect this happens before it
        // is exchanged for the drawing under it, so a hidden effect shows nothing.
        const AS_COVisIdx index = cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup0);
        if (order && (index.index < 0 || !order->IsVisible(AS_COVisIdx::eGroup0, index.index)))
            return;
        // An effect chosen: the drawing it holds, as while that is chosen.
        if (auto* effect = dynamic_cast<AS_EffectLevel*>(level); effect && order)
            if (!(level = DrawingHeldBy(*order, *effect)))
                return;
        AS_DopeSheetLevelDrawVisitor visitor(ops, cells.GetCurrentFrame(), false);
        level->Accept(visitor);
    }

private:
    CCanvasView& m_view;
};
} // namespace

// The view observes the cell iterator for its whole life. The iterator is a shared instance that
// does not depend on the view, so the destructor has to take the view off again.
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
    // Playback waits for each frame to be shown before it asks for the next.
    if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
        RedrawCanvasNow();
    else
        InvalidateCanvas();
}

// Makes a new object at each call and remembers the latest one. AttachCanvasObj puts it into the
// canvas list.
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

// The grid, onion skin and automatic light table are made here because BindControls and
// AttachCanvasObj, which run later from OnInitialUpdate, ask for them.
CDrawingView::CDrawingView(CAnimationSetObj* set, const char* name)
    : QVX_BaseDrawingView(set, name)
{
    SetSceneBackground(true);
    GetGrOps()->SetRenderMode(true);
    InitGridControl();
    InitOnionSkinControl();
    InitAutoLightTableControl();
    LoadMenus();
    if (set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->AddObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
}

// Unregisters with the same cast used when registering, so the proxy gets the address it knows.
// The environment's tools are not touched here.
CDrawingView::~CDrawingView()
{
    if (CAnimationSetObj* set = GetAnimationSet(); set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->RemoveObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    // The light table lives on after the view: it must not keep its canvas.
    if (GetStaticLightTableControl()->GetCanvas() == GetCanvas())
        GetStaticLightTableControl()->SetCanvas(nullptr);
    delete m_drawingMenu;
}

// Called with the canvas when the view is set up and with null when it is disconnected. The static
// light table is one object for all drawing views, so it belongs to the view that bound it last.
void CDrawingView::BindControls(CCanvas* canvas)
{
    if (CAutoLightTableControl* lightTable = GetAutoLightTableControl())
        lightTable->SetCanvas(canvas);
    if (COnionSkinControl* onionSkin = GetOnionSkinControl())
        onionSkin->SetCanvas(canvas);
    if (CGridControl* grid = GetGridControl())
        grid->SetCanvas(canvas);
    GetStaticLightTableControl()->SetCanvas(canvas);
}

void CDrawingView::OnInitialUpdate()
{
    CCanvasView::OnInitialUpdate();
    BindControls(GetCanvas());
    // A frame binding the view again finds it filled.
    if (!m_attached) {
        AttachCanvasObj();
        m_attached = true;
    }
}

// The controls let go of the canvas before the base class takes the overlay down.
void CDrawingView::OnDisconnect()
{
    BindControls(nullptr);
    CCanvasView::OnDisconnect();
}

void CDrawingView::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    using Data = AS_DopeSheetUpdateData;
    // Ignored because the scene is still about to change. The colour is read on the notice that
    // follows the change.
    if (data.kind == Data::eCurrentSceneChanging)
        return;
    // Only two scene notices matter here, along with any preferences notice, since the stored
    // background colour depends on nothing else that is reported this way.
    const bool scene = data.subject == Data::eSceneSubject
                       && (data.kind == Data::eCurrentSceneChanged || data.kind == Data::eScenePropertiesChanged);
    if (data.subject != Data::ePreferencesSubject && !scene)
        return;
    UpdateCanvasBackgroundColor();
    InvalidateCanvas();
}

// Either argument may be null when the caller does not want that menu. A wanted pointer must come
// in as null, because a menu is stored only where none is yet; the rest are deleted. The caller
// owns what it receives.
void CCanvasView::LoadPopupMenus(QMenu** drawing, QMenu** camera)
{
    GUT_AppServices* app = GUT_AppServices::Get();
    UI_Accelerators* accelerators = app ? app->GetAccelerators() : nullptr;
    if (!accelerators)
        return;
    RM_GuiResource::tMenuBarMap menus;
    try {
        QWidget parent;
        RM_GuiResource::RM_LoadMenus(UT_String("canvas_popup_menus.xml"), *accelerators, &parent, &menus);
        // Menus are recognised by their translated title, so these two words have to be translated
        // the same way as the titles in the map.
        const UT_String drawingKey(QCoreApplication::translate("Menu", "drawing"));
        const UT_String cameraKey(QCoreApplication::translate("Menu", "camera"));
        for (auto& [title, entry] : menus) {
            if (!entry.second)
                continue;
            // The menus were loaded under the temporary parent, which would delete them when the
            // block ends. The window flags are passed along because setParent without them resets
            // them, and the menu would stop being a popup.
            entry.second->setParent(nullptr, entry.second->windowFlags());
            if (drawing && title == drawingKey && !*drawing)
                *drawing = entry.second;
            else if (camera && title == cameraKey && !*camera)
                *camera = entry.second;
            else
                delete entry.second;
        }
    } catch (std::exception const& error) {
        // A broken file leaves the view without its menus, as a missing one does.
        qWarning("canvas_popup_menus.xml: %s", error.what());
    }
}

void CDrawingView::LoadMenus()
{
    LoadPopupMenus(&m_drawingMenu, nullptr);
}

void CDrawingView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (m_drawingMenu)
        m_drawingMenu->exec(event->globalPos());
}

// The order of these calls is the order of drawing, bottom to top. Starting from an empty list,
// six objects come first (grid and light table underlays, automatic light table, onion skin,
// current drawing, stroke display), so the first overlay index is 6. The light table and grid
// overlays and the tools' feedback follow. Moving a call across that index changes what the tools
// redraw.
void CDrawingView::AttachCanvasObj()
{
    CCanvas* canvas = GetCanvas();
    DS_StaticLightTableControl* lightTable = GetStaticLightTableControl();
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<CGridControl>(GetGridControl(), &CGridControl::DrawUnderlay));
    canvas->AddCanvasObj(
        new CCanvasObjFunctionAdapter<DS_StaticLightTableControl>(lightTable, &DS_StaticLightTableControl::DrawUnderlay));
    canvas->AddCanvasObj(new CCanvasObjAdapter<CAutoLightTableControl>(GetAutoLightTableControl()));
    canvas->AddCanvasObj(new CCanvasObjAdapter<COnionSkinControl>(GetOnionSkinControl()));
    canvas->AddCanvasObj(CreateCellIteratorCanvasAdapter());
    canvas->AddCanvasObj(new DrawingOverlay(*this));
    // What the tools redraw over their own changes starts here.
    canvas->SetFirstOverlayIndex(int(canvas->GetCanvasObjs().size()));
    canvas->AddCanvasObj(
        new CCanvasObjFunctionAdapter<DS_StaticLightTableControl>(lightTable, &DS_StaticLightTableControl::DrawOverlay));
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<CGridControl>(GetGridControl(), &CGridControl::DrawOverlay));
    canvas->AddCanvasObj(new DrawingToolsOverlay(*this));
}

// One control shared by all drawing views, created at first use and kept until the program ends.
DS_StaticLightTableControl* CDrawingView::GetStaticLightTableControl()
{
    static DS_StaticLightTableControl control;
    return &control;
}


namespace {
// A double click this far from the press is a new press.
constexpr double kDoubleClickReach = 10.0;

UT_Point PointOf(QPoint const& p)
{
    return UT_Point(p.x(), p.y());
}

// Qt's button and modifier values use separate bits, so they fit in one number: Shift with the
// left button gives 0x02000001.
PL_Keyboard::Flags PressFlags(QMouseEvent const& event)
{
    return PL_Keyboard::Flags(int(event.button()) | int(event.modifiers()));
}

// At a release Qt no longer lists the released button among the pressed ones, so the button of the
// event itself is added.
PL_Keyboard::Flags FullFlags(QMouseEvent const& event)
{
    return PL_Keyboard::Flags(int(event.buttons()) | int(event.button()) | int(event.modifiers()));
}
} // namespace

namespace {
// Held over a canvas: the right button and the context menu go to the tools.
bool s_spacePressed = false;

// The live modifiers, with those the event carries (the same on a real
// desktop; a sent event brings its own).
Qt::KeyboardModifiers LiveModifiers(Qt::KeyboardModifiers event)
{
    return event | PLI_Keyboard::CurrentModifiers();
}

// Meta is the key the user knows as Control: alone, it asks for the
// context menu.
bool IsControlAlone(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::MetaModifier) && !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
}

// Reads the preference anew at each call. The view keeps the answer in m_tabletIgnored at a press
// or when a stylus comes near, so one stroke is treated the same way throughout.
bool TabletIgnored()
{
    return PR_Preferences::GetInstance()->LoadUserPref(UT_String("Tablet"), UT_String("Ignored"), 0) != 0;
}

// Whether events wait in the queue. Asking polls the dispatcher's sources,
// which costs more than a move itself, so an answer holds until the event
// loop runs again, for a millisecond at most: a tablet reports every few
// milliseconds, so each report still asks, and a burst of moves delivered
// in one go asks only a few times.
bool EventsPending()
{
    // A guarded pointer, so a destroyed dispatcher reads as null and its successor is recognised
    // as new. The signal is connected once for each dispatcher.
    static QPointer<QAbstractEventDispatcher> watched;
    static QElapsedTimer asked;
    static bool pending = false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    if (watched != dispatcher) {
        watched = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { asked.invalidate(); });
        asked.invalidate();
    }
    // The answer is asked for again when the loop has woken since, or when 1,000,000 nanoseconds,
    // one millisecond, have passed.
    if (!asked.isValid() || asked.nsecsElapsed() >= 1000000) {
        pending = dispatcher->hasPendingEvents();
        asked.start();
    }
    return pending;
}

// Halves round upward: 2.5 gives 3, -2.5 gives -2.
QPoint RoundedGlobal(QPointF const& p)
{
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}
} // namespace

bool CCanvasView::IsSpacePressed()
{
    return s_spacePressed;
}

// The menu request that eventFilter posts after a Control click arrives here. It is passed back
// under the present host, which may not be the widget that was clicked.
bool CCanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && m_canvas)
        return eventFilter(m_canvas, event);
    return QObject::event(event);
}

// Sorts the events of the host widget. Returning true keeps an event from the widget; false lets
// the widget handle it as well. Events of any other object go to the base class.
bool CCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Called directly because a press on a canvas that already has the focus brings no focus
        // event, yet must still make this view the current one. The handler does not use its
        // argument.
        focusInEvent(nullptr);
        if (mouse->modifiers() == Qt::MetaModifier && !s_spacePressed) {
            // X11 turns no Control click into a context-menu request; the
            // view asks for one itself.
            if (mouse->button() == Qt::LeftButton)
                // Through the view, which holds it for whichever host it
                // has by then.
                QCoreApplication::postEvent(this, new QContextMenuEvent(QContextMenuEvent::Mouse, mouse->pos(),
                                                                        mouse->globalPos(), Qt::NoModifier));
        } else {
            mousePressEvent(mouse);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        // Done after the tools have handled the release, since they may still draw on the overlay
        // while doing so.
        m_temporaryOverlay = false;
        if (!m_persistentOverlay) {
            delete m_overlay.data();
            m_overlay = nullptr;
        }
        if (m_canvas)
            m_canvas->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Measured from the last press. A second click 3 and 4 pixels away is at distance 5 and
        // counts as a double click; at 8 and 8 it is about 11.3 away and counts as a new press.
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
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Set before the tools hear of the key, so that anything they ask during the call sees it
        // held.
        if (key->key() == Qt::Key_Space)
            s_spacePressed = true;
        keyPressEvent(key);
        return true;
    }
    case QEvent::KeyRelease: {
        // A held key can report releases between its repeats; only the real one clears the state.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
            s_spacePressed = false;
        keyReleaseEvent(key);
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Typed text reaches the view as key presses, not as shortcuts,
        // but for the Control chords the text has no use for.
        auto* drawing = dynamic_cast<DT_DrawingToolManager*>(GetToolManager());
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the event is what makes Qt send the key on as a key press instead of
        // triggering a shortcut.
        if (drawing && drawing->isGrabbingKeyBoard() && DT_TextAccess::TakesKey(key->key(), int(key->modifiers())))
            event->accept();
        return true;
    }
    case QEvent::FocusIn: focusInEvent(static_cast<QFocusEvent*>(event)); return false;
    case QEvent::Hide:
        // A view out of sight is not the one the view commands act on; the
        // one the user worked in before it is again.
        GUT_ActionTargetList::UnregisterTarget(this);
        return false;
    case QEvent::Enter: return true;
    case QEvent::Leave: leaveEvent(event); return true;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const Qt::KeyboardModifiers live = LiveModifiers(menu->modifiers());
        // Control, Alt or the space bar held means that the right button belongs to the tools, so
        // no menu opens.
        if (!(live & (Qt::ControlModifier | Qt::AltModifier)) && !s_spacePressed)
            contextMenuEvent(menu);
        return true;
    }
    case QEvent::TabletPress: {
        if (QApplication::activeModalWidget())
            return false;
        auto* tablet = static_cast<QTabletEvent*>(event);
        if (IsControlAlone(LiveModifiers(tablet->modifiers())) && !s_spacePressed) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, tablet->pos(), tablet->globalPos(), Qt::NoModifier);
            contextMenuEvent(&menu);
            return true;
        }
        // Settled at the press and used for the moves and the release, so a change of the
        // preference does not split a stroke.
        m_tabletIgnored = TabletIgnored();
        if (m_tabletIgnored)
            return QObject::eventFilter(watched, event);
        // Only buffers the sample. The event is left unaccepted, so the mouse press Qt makes from
        // it comes next, and mousePressEvent sends the buffered sample to the tool.
        tabletEvent(tablet);
        // Left unaccepted, Qt follows it with the matching mouse event.
        return false;
    }
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        if (m_tabletIgnored)
            return QObject::eventFilter(watched, event);
        tabletEvent(static_cast<QTabletEvent*>(event));
        return false;
    default: return QObject::eventFilter(watched, event);
    }
}

// Called just after the button goes down, when the tool has had its chance to say what it needs.
// With no tools, merging stays on; the release and a drag out of the view turn it on again.
void CCanvasView::SetMouseCoalescing(DT_ToolManager* tools)
{
    PLI_Keyboard::SetMouseCoalescingEnabled(!tools || tools->currentToolNeedsCoalescing());
}

void CCanvasView::mousePressEvent(QMouseEvent* event)
{
    // Before the first paint the window coordinates have not been set up, so a pointer position
    // could not be mapped. The other input handlers start with the same test.
    if (!m_painted)
        return;
    // Noted before any of the early returns, because the double click test measures from the last
    // press even if the tools did not get it.
    m_lastPress = PointOf(event->pos());
    // The context menu takes a plain right press.
    if (event->button() == Qt::RightButton
        && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::MetaModifier) && !s_spacePressed)
        return;
    DT_ToolManager* tools = GetToolManager();
    // A second button pressed during a stroke is ignored, so the tools get one button-down for
    // each button-up.
    if (!tools || m_buttonDown)
        return;
    // The drawing tools map the pointer through the view pressed in (the
    // Drawing View's page or the Camera View's camera), never another's.
    if (auto* drawing = dynamic_cast<DT_DrawingToolManager*>(tools);
        drawing && drawing->GetDrawingView() != static_cast<CCanvasViewInterface*>(this))
        drawing->SetDrawingView(this);
    const PL_Keyboard::Flags flags = PressFlags(*event);
    bool handled = false;
    if (m_tabletStroke) {
        const bool any = !m_tabletPoints.empty();
        // The first sample goes out as the button-down and the rest as one move. With four samples
        // buffered, the press carries sample 0 and the move carries samples 1 to 3.
        handled = tools->HandleToolMessage(DT_ToolManager::eLButtonDown, flags, any ? m_tabletPoints.data() : nullptr,
                                           any ? m_tabletPressures.data() : nullptr, 1, GetWindow());
        SetMouseCoalescing(tools);
        if (m_tabletPoints.size() > 1)
            handled = tools->HandleToolMessage(DT_ToolManager::eMouseMove, flags, m_tabletPoints.data() + 1,
                                               m_tabletPressures.data() + 1, int(m_tabletPoints.size() - 1),
                                               GetWindow());
        // Cleared once sent, so the next move delivers only samples that arrived after the press.
        m_tabletPoints.clear();
        m_tabletPressures.clear();
    } else {
        UT_Point point = m_lastPress;
        float pressure = 1.0f;
        handled = tools->HandleToolMessage(DT_ToolManager::eLButtonDown, flags, &point, &pressure, 1, GetWindow());
        SetMouseCoalescing(tools);
    }
    if (handled)
        tools->SetCurrentCursor(PointOf(event->pos()));
    // Set whether or not the tool handled the press, so that it also receives the moves and the
    // release.
    m_buttonDown = true;
    NotifyZoomChanged();
}

// Sends movement to the tool during a press and otherwise only updates the cursor. With a tablet
// the positions come from the buffered samples, and the mouse event merely decides when they are
// delivered.
void CCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_painted)
        return;
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    if (event->spontaneous()) {
        m_lastMouse = PointOf(event->pos());
        // With more events waiting, a copy of the move goes to the end of the queue and the
        // samples keep collecting. If five tablet reports are waiting, they can reach the tool in
        // one message instead of five. The flag allows one such copy at a time.
        if (m_tabletStroke && !m_moveReposted && EventsPending() && m_canvas) {
            m_moveReposted = true;
            QCoreApplication::postEvent(m_canvas, new QMouseEvent(QEvent::MouseMove, event->localPos(),
                                                                  event->windowPos(), event->screenPos(),
                                                                  event->button(), event->buttons(),
                                                                  event->modifiers()));
        }
    } else {
        // A posted event is not spontaneous, so this is where the copy arrives. Clearing the flag
        // lets the collected samples go out below.
        m_moveReposted = false;
        // A move sent by the program itself is where the pointer is too.
        m_lastMouse = PointOf(event->pos());
    }
    bool sent = false;
    bool handled = false;
    if (m_tabletStroke) {
        // No new sample has come since the last delivery, so the tool has nothing to draw and only
        // the cursor follows.
        if (m_tabletPoints.empty()) {
            PL_Window window = GetWindow();
            tools->OnCursorMove(m_lastMouse, window);
            NotifyZoomChanged();
            return;
        }
        if (m_buttonDown && !m_moveReposted) {
            handled = tools->HandleToolMessage(DT_ToolManager::eMouseMove, FullFlags(*event), m_tabletPoints.data(),
                                               m_tabletPressures.data(), int(m_tabletPoints.size()), GetWindow());
            sent = true;
            m_tabletPoints.clear();
            m_tabletPressures.clear();
        }
    } else if (m_buttonDown) {
        // Only a real movement of the pointer may turn a selection move into a drag; a posted move
        // may not.
        if (event->spontaneous() && DragSelectionOut(*event))
            return;
        UT_Point point = m_lastMouse;
        float pressure = 1.0f;
        handled =
            tools->HandleToolMessage(DT_ToolManager::eMouseMove, FullFlags(*event), &point, &pressure, 1, GetWindow());
        sent = true;
    }
    // The tool got nothing, or did not use what it got, so the cursor is updated as in plain
    // hovering.
    if (!sent || !handled) {
        PL_Window window = GetWindow();
        tools->OnCursorMove(m_lastMouse, window);
        tools->SetCurrentCursor(m_lastMouse);
    }
    NotifyZoomChanged();
}

// Turns moving a selection into a drag once the pointer leaves the canvas. It returns false, and
// the ordinary move goes on, while the pointer is inside, nothing is being moved, or the tools
// decline to hand the move over.
bool CCanvasView::DragSelectionOut(QMouseEvent const& event)
{
    auto* drawing = dynamic_cast<DT_DrawingToolManager*>(GetToolManager());
    if (!drawing || !m_canvas || m_canvas->rect().contains(event.pos()) || !drawing->IsMovingSelection())
        return false;
    DB_MemFile record;
    if (!drawing->TakeMoveAsDrag(record))
        return false;
    // The drag takes the button from here: no release comes to the view.
    m_buttonDown = false;
    PLI_Keyboard::SetMouseCoalescingEnabled(true);
    // Copies from the record's present position to its end, not the whole record. An empty
    // remainder gives an empty byte array, and no read is made.
    QByteArray bytes(int(record.GetLength() - record.GetPos()), Qt::Uninitialized);
    if (!bytes.isEmpty())
        record.Read(bytes.data(), static_cast<unsigned long>(bytes.size()));
    auto* data = new QMimeData;
    data->setData(DT_DrawingToolManager::DrawingObjectsDragFormat().ToQString(), bytes);
    auto* drag = new QDrag(m_canvas);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    InvalidateCanvas();
    return true;
}

void CCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_painted)
        return;
    DT_ToolManager* tools = GetToolManager();
    // A release with no press before it is not sent on. The state below is reset all the same, so
    // the next press starts clean even if there were no tools to tell.
    if (tools && (m_buttonDown || m_tabletStroke)) {
        UT_Point point = PointOf(event->pos());
        float pressure = 0.0f;
        if (tools->HandleToolMessage(DT_ToolManager::eLButtonUp, FullFlags(*event), &point, &pressure, 1, GetWindow()))
            tools->SetCurrentCursor(point);
    }
    m_buttonDown = false;
    m_tabletStroke = false;
    m_tabletPoints.clear();
    m_tabletPressures.clear();
    PLI_Keyboard::SetMouseCoalescingEnabled(true);
}

void CCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_painted)
        return;
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    UT_Point point = PointOf(event->pos());
    float pressure = 1.0f;
    if (tools->HandleToolMessage(DT_ToolManager::eLButtonDblClk, FullFlags(*event), &point, &pressure, 1, GetWindow()))
        tools->SetCurrentCursor(point);
    NotifyZoomChanged();
}

// Buffers stylus samples; it sends no drawing message itself. The mouse events that Qt derives
// from the tablet events deliver the samples, which is why this has to run before them.
void CCanvasView::tabletEvent(QTabletEvent* event)
{
    if (!m_painted)
        return;
    if (!PLD_FrontProcess::IsFrontProcess())
        PLD_FrontProcess::MakeFrontProcess(m_canvas);
    const bool eraser = event->pointerType() == QTabletEvent::Eraser;
    // Pointers other than a pen tip or an eraser are left to the ordinary mouse handling.
    if (!eraser && event->pointerType() != QTabletEvent::Pen)
        return;
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    // Each eraser report re-arms the eraser override; the pen tip ends it.
    m_eraserInProximity = eraser;
    if (eraser)
        tools->HandlerProximity(DT_ToolManager::eEnterProximity, DT_ToolManager::ePenEraser);
    else
        tools->HandlerProximity(DT_ToolManager::eLeaveProximity, DT_ToolManager::ePenTip);
    // The position is taken from the finer global coordinates and rounded, then mapped into
    // whatever host the view has now.
    const auto at = [this, event] {
        const QPoint global = RoundedGlobal(event->globalPosF());
        const QPoint local = m_canvas ? m_canvas->mapFromGlobal(global) : global;
        return UT_Point(local.x(), local.y());
    };
    // Only a press opens a stroke. Movement before it, with the stylus merely near, adds nothing
    // to the buffer.
    if (!m_tabletStroke) {
        m_tabletPoints.clear();
        m_tabletPressures.clear();
        if (event->type() != QEvent::TabletPress)
            return;
        m_tabletPoints.push_back(at());
        m_tabletPressures.push_back(float(event->pressure()));
        m_tabletStroke = true;
        return;
    }
    if (event->type() != QEvent::TabletMove)
        return;
    const float pressure = float(event->pressure());
    // A report without pressure has no contact to draw.
    if (pressure == 0.0f)
        return;
    const UT_Point point = at();
    // Skipped only if position and pressure both match the last buffered sample; a change of
    // pressure on the same spot is kept.
    if (!m_tabletPoints.empty() && m_tabletPoints.back() == point && m_tabletPressures.back() == pressure)
        return;
    m_tabletPoints.push_back(point);
    m_tabletPressures.push_back(pressure);
}

// Each view gets this from its watcher on the application. The eraser counts as near only on its
// own arrival, so a pen tip arriving, or either end leaving, clears the state.
void CCanvasView::OnTabletProximity(QTabletEvent const& event)
{
    const bool eraser = event.pointerType() == QTabletEvent::Eraser;
    if (!eraser && event.pointerType() != QTabletEvent::Pen)
        return;
    const bool entering = event.type() == QEvent::TabletEnterProximity;
    if (entering)
        m_tabletIgnored = TabletIgnored();
    m_eraserInProximity = entering && eraser;
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    tools->HandlerProximity(entering ? DT_ToolManager::eEnterProximity : DT_ToolManager::eLeaveProximity,
                            eraser ? DT_ToolManager::ePenEraser : DT_ToolManager::ePenTip);
}

void CCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (!m_painted)
        return;
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    tools->OnKeyDown(PL_Keyboard::Key(event->key(), int(event->modifiers())), event->isAutoRepeat(),
                    UT_String(event->text()));
    // A key event carries no position, so the cursor is refreshed at the last known one, as a key
    // may change what the tool shows there.
    tools->SetCurrentCursor(m_lastMouse);
}

void CCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_painted)
        return;
    DT_ToolManager* tools = GetToolManager();
    // Releases made by key repeat are dropped, so the tools see one key-up when the key is really
    // let go.
    if (!tools || event->isAutoRepeat())
        return;
    tools->OnKeyUp(PL_Keyboard::Key(event->key()));
    tools->SetCurrentCursor(m_lastMouse);
}

void CCanvasView::contextMenuEvent(QContextMenuEvent*) {}

void CCanvasView::leaveEvent(QEvent*)
{
    // Pushing a cursor and popping it at once leaves the override stack as it was, while making Qt
    // apply a cursor again.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QApplication::restoreOverrideCursor();
}

// Makes this view the target of the view commands. The argument is not used, which lets a mouse
// press call it with null. The drawing tools are pointed at the environment's canvas only where no
// scene planning tools are in charge.
void CCanvasView::focusInEvent(QFocusEvent*)
{
    GUT_ActionTargetList::RegisterTarget(this, kCurrentViewTarget);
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

void CCanvasView::AddListener(CCanvasListener* listener)
{
    // Adding a listener twice has no effect, so it is told once and one removal is enough.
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
    // Walks the copy but checks each entry against the live list. If the first listener removes
    // the second while being told, the second is still in the copy but is skipped.
    for (CCanvasListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnZoomChanged();
}

namespace {
// The view's projection changed: redraw and tell the frame.
template <class Change>
void ChangeView(CCanvasView& canvasView, Change change)
{
    // Without a view nothing changes and nothing is redrawn. Telling the listeners is left to the
    // callers.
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
    // The environment is recognised by its display name, compared with the translated text, so
    // both names must go through the same translation.
    const QString name = m_environment->GetName().ToQString();
    if (name != tr("Drawing View") && name != tr("Camera View"))
        return;
    // The angle adds to the present one: three clockwise commands from 0 give -90.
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

// Resets position, zoom and rotation in a single change, so the view is invalidated once.
void CCanvasView::OnResetCanvasTransform()
{
    ChangeView(*this, [](VL_View& view) {
        view.ResetViewPosition();
        view.ResetZoom();
        view.SetRotation(0.0);
    });
    NotifyZoomChanged();
}

namespace {
bool Zoomed(const VL_View& view)
{
    // The view counts as zoomed in two cases: the zoom is not 0, or the field of view differs from
    // that of a newly made view point.
    return view.GetViewPoint().zoom != 0 || view.GetViewPoint().fov != VL_View::ViewPoint().fov;
}
bool Turned(const VL_View& view)
{
    return view.GetViewPoint().rotation != 0.0;
}
bool Moved(const VL_View& view)
{
    return view.GetViewPoint().offsetX != 0.0 || view.GetViewPoint().offsetY != 0.0;
}
} // namespace

void CCanvasView::OnUpdateResetCanvasZoom(GUT_CmdUI* cmd)
{
    const VL_View* view = GetViewParameters();
    cmd->SetEnabled(view && Zoomed(*view));
}

void CCanvasView::OnUpdateResetCanvasRotation(GUT_CmdUI* cmd)
{
    const VL_View* view = GetViewParameters();
    cmd->SetEnabled(view && Turned(*view));
}

void CCanvasView::OnUpdateResetCanvasCenter(GUT_CmdUI* cmd)
{
    const VL_View* view = GetViewParameters();
    cmd->SetEnabled(view && Moved(*view));
}

void CCanvasView::OnUpdateResetCanvasTransform(GUT_CmdUI* cmd)
{
    const VL_View* view = GetViewParameters();
    // Enabled if at least one of the three single resets would have something to do.
    cmd->SetEnabled(view && (Zoomed(*view) || Turned(*view) || Moved(*view)));
}

// Moves the point under the pointer to the middle of the view. A pointer outside the window
// changes nothing and brings a hint instead.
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
    if (mouse.x < client.left || mouse.x > client.right || mouse.y < client.top || mouse.y > client.bottom) {
        if (GUT_AppServices* services = GUT_AppServices::Get())
            services->ShowHint(tr("Centre on Mouse centres the view on the pointer, which was not over the view."));
        return;
    }
    // The graphics context may still hold another set-up, so the present view is loaded before the
    // pointer is converted.
    view->SetupGraphicOps(*m_ops, 0);
    GR_Point2d unzoomed;
    m_ops->DeviceToUnzoomedNormalizedDevice(GR_Point2d(mouse.x, mouse.y), unzoomed);
    // The offset is the negated position of the pointer: a point at 0.25, -0.5 gives the offset
    // -0.25, 0.5, which brings it to the origin in the middle.
    view->SetViewOffset(-unzoomed.x, -unzoomed.y);
    // Loaded again so that a conversion made before the next paint already uses the new offset.
    view->SetupGraphicOps(*m_ops, 0);
    InvalidateCanvas();
    NotifyZoomChanged();
}

void CCanvasView::OnSceneSwitchviews()
{
    ChangeView(*this, [](VL_View& view) { view.SwitchViews(); });
    NotifyZoomChanged();
}

// The same lookup as GetViewParameters for const methods, with the same null result when there is
// no environment.
VL_View* CCanvasView::Projection() const
{
    return m_environment ? m_environment->GetView() : nullptr;
}

// The distance from the centre of the world to its edge. The scroll range, the size and the
// position are all scaled by it, so they have to take it from here.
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

// The longer side of the window gets the half size divided by the zoom factor, and the shorter one
// follows in proportion. With 5000, a factor of 2 and a window of 800 by 600, the result is 2500
// by 1875.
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
    // Without a usable window size there is no proportion to apply, so both sides get the full
    // value.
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

// The reverse of GetCanvasPosition: it negates x, turns by the opposite angle and divides by the
// half size, so -1250, 2500 gives the offset 0.25, 0.5 again. A sign changed in one method must be
// changed in the other.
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

// The present y is read first and passed back, since in a rotated view the offset depends on both
// coordinates together.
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
    // The step shrinks as the view zooms in, so it looks about the same on the screen: 200 at a
    // factor of 1, 50 at 4. Above 200 the division would give 0, so 1 is the least.
    return std::max(1, int(200.0 / factor));
}

int CCanvasView::GetVerticalUnitIncrement() const
{
    return GetHorizontalUnitIncrement();
}

// Writes a command and its update handler, both passed on to the grid. The names on the view and
// on the grid are separate arguments because some menu commands share a grid action but have an
// update handler of their own. Without a grid the command does nothing and its item is disabled.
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

#define CVN_EDIT_COMMAND(Command, Update)                                                                              \
    void CCanvasView::Command()                                                                                        \
    {                                                                                                                  \
        if (DT_ToolManager* tools = GetToolManager())                                                                  \
            tools->Command();                                                                                          \
    }                                                                                                                  \
    void CCanvasView::Update(GUT_CmdUI* cmd)                                                                           \
    {                                                                                                                  \
        if (!cmd)                                                                                                      \
            return;                                                                                                    \
        DT_ToolManager* tools = GetToolManager();                                                                      \
        cmd->SetEnabled(tools != nullptr);                                                                             \
        if (tools)                                                                                                     \
            tools->Update(cmd);                                                                                        \
    }

CVN_EDIT_COMMAND(cut, updateCut)
CVN_EDIT_COMMAND(copy, updateCopy)
CVN_EDIT_COMMAND(paste, updatePaste)
CVN_EDIT_COMMAND(OnClear, OnUpdateClear)
CVN_EDIT_COMMAND(selectAll, updateSelectAll)
CVN_EDIT_COMMAND(deselect, updateDeselect)

#undef CVN_EDIT_COMMAND

namespace {

bool CanvasPointOnClipboard()
{
    return PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat());
}

} // namespace

void CCanvasView::OnEditPasteSpecial()
{
    DT_ToolManager* tools = GetToolManager();
    if (!tools)
        return;
    QWidget* canvas = GetCanvasWidget();
    QWidget* parent = canvas ? canvas->window() : nullptr;
    // Spline points on the clipboard decide first, whatever the tools are. Only without them do
    // the scene planning tools get the timeline's dialog; for other tools the command then does
    // nothing.
    if (CanvasPointOnClipboard()) {
        CPasteSpecialDlg dialog(parent);
        tools->OnEditPasteSpecial(&dialog);
        return;
    }
    // The scene views paste layers with the timeline's options.
    if (!dynamic_cast<SP_ScenePlanningToolManager*>(tools))
        return;
    TL_PasteSpecialDlg dialog(TL_PasteSpecialDlgIntr::PasteSpecial, parent);
    tools->OnEditPasteSpecial(&dialog);
}

void CCanvasView::OnUpdateEditPasteSpecial(GUT_CmdUI* cmd)
{
    if (!cmd)
        return;
    DT_ToolManager* tools = GetToolManager();
    // Mirrors the conditions in OnEditPasteSpecial, so the item is enabled only where the command
    // would open a dialog. The tools then have the last word on its state.
    const bool asked = tools && (CanvasPointOnClipboard() || dynamic_cast<SP_ScenePlanningToolManager*>(tools));
    cmd->SetEnabled(asked);
    if (asked)
        tools->OnUpdateEditPasteSpecial(cmd);
}

void CCanvasView::OnEditPasteSpecialAgain()
{
    if (auto* tools = dynamic_cast<SP_ScenePlanningToolManager*>(GetToolManager()))
        tools->OnEditPasteSpecialAgain();
}

void CCanvasView::OnUpdateEditPasteSpecialAgain(GUT_CmdUI* cmd)
{
    if (!cmd)
        return;
    auto* tools = dynamic_cast<SP_ScenePlanningToolManager*>(GetToolManager());
    cmd->SetEnabled(tools != nullptr);
    if (tools)
        tools->OnUpdateEditPasteSpecialAgain(cmd);
}

void CDrawingView::UpdateStatusBar(UT_Point const& point)
{
    QUI_AppServices* app = QUI_AppServices::Get();
    VL_View* view = GetViewParameters();
    // The conversion below needs the window coordinates, which the first paint sets.
    if (!app || !view || !HasPainted())
        return;
    CGraphicOps& ops = *GetGrOps();
    // Loads the present projection first, so the coordinates match a zoom or rotation that has not
    // been painted yet.
    view->SetupGraphicOps(ops, 0);
    GR_Point2d world;
    ops.DeviceToWorld(point, world);
    const auto shown = &CDrawingView::StatusBarValue;
    // The translated text serves as the format, so each translation must keep a single %d to match
    // the int passed.
    app->SetStatusBarFirstShortMessage(UT_String(QString::asprintf(qPrintable(tr("X = %d")), shown(world.x))));
    app->SetStatusBarSecondShortMessage(UT_String(QString::asprintf(qPrintable(tr("Y = %d")), shown(world.y))));
}

void CDrawingView::mouseMoveEvent(QMouseEvent* event)
{
    CCanvasView::mouseMoveEvent(event);
    // While a button is down the coordinates are left alone; they follow the pointer again when it
    // moves freely.
    if (!IsButtonDown() && event->buttons() == Qt::NoButton)
        UpdateStatusBar(PointOf(event->pos()));
}

void CDrawingView::keyReleaseEvent(QKeyEvent* event)
{
    CCanvasView::keyReleaseEvent(event);
    // The tools have handled the key by now, so if they changed the view, the unmoved pointer lies
    // over a different world point.
    UpdateStatusBar(GetLastMousePosition());
}

void CDrawingView::OnResetCanvasZoom()
{
    // The zoom comes first, so the coordinates are worked out with the new factor. The two
    // commands below keep the same order.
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

// Chooses between white when there is no projection, the scene's colour, and the projection's own
// colour. The scene's colour is used only if the view allows it and a scene is open.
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
    // In both kinds of view the preference must be off for the scene's colour to be used. The
    // fallbacks differ: with nothing stored, the camera view takes the scene's colour and the
    // drawing view its own.
    const bool sceneColour = m_sceneBackground
                             && ((type == VL_ViewType::eCamera && !preference("useSceneBGColorInSV", false))
                                 || (type == VL_ViewType::eDrawing && !preference("useSceneBGColor", true)));
    CAnimationSetObj* set = m_set ? m_set : CAnimationSetObj::s_pAS;
    if (sceneColour && set && set->GetCurrentDopeSheet())
        return set->GetCurrentDopeSheet()->GetBackgroundColor();
    // The colour is packed with red in the lowest byte: 0xC08040 gives red 64, green 128 and blue
    // 192. Alpha is set to full, as the packed value supplies none here.
    const unsigned packed = view->GetBackgroundColor();
    return VS_RGBA(std::uint8_t(packed & 0xff), std::uint8_t((packed >> 8) & 0xff), std::uint8_t((packed >> 16) & 0xff),
                   255);
}

namespace {
bool UseSceneBackgroundPreference()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    // Uses the same key and the same fallback as GetCanvasBackgroundColor for the drawing view; if
    // one changes, the command and the picture would disagree.
    return !preferences || preferences->LoadUserPref(UT_String("UIColors"), UT_String("useSceneBGColor"), 1) != 0;
}
} // namespace

void CDrawingView::OnShowSceneBGColor()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences)
        return;
    // Stored before anyone is notified, so that observers reading the preference in response find
    // the new value.
    preferences->StoreUserPref(UT_String("UIColors"), UT_String("useSceneBGColor"),
                               UseSceneBackgroundPreference() ? 0 : 1);
    CAnimationSetObj* set = GetAnimationSet() ? GetAnimationSet() : CAnimationSetObj::s_pAS;
    if (set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
    // Repeated here for this view itself, so that its colour changes even when there is no
    // animation set or proxy to send the notice.
    UpdateCanvasBackgroundColor();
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
