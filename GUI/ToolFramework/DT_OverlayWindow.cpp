/*
 * Draws short-lived tool feedback into the visual canvas that the graphic ops carry. The rectangle
 * and the lasso open their draw with BeginFallbackDraw, turn device points into model points with
 * ModelOf, emit their figures and close with EndDraw(true); the text caret opens its draw itself.
 * Rectangle and lasso take the widget's highlight colour, or plain blue without a widget. The
 * cursor widget is not owned here: it is hidden on request and forgotten once it is destroyed.
 */
#include "GUI/ToolFramework/DT_OverlayWindow.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace {

VS_Canvas* CanvasOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend ? rend->GetVisualCanvas() : nullptr;
}

VS_Vector ModelOf(CGraphicOps const& ops, int x, int y)
{
    GR_Point2d model;
    ops.DeviceToModel(UT_Point(x, y), model);
    return VS_Vector(float(model.x), float(model.y));
}

VS_RGBA ColorOf(QColor const& color, int alpha)
{
    return VS_RGBA(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()), uint8_t(alpha));
}

} // namespace

DT_OverlayWindow::DT_OverlayWindow(QWidget* widget, CCanvas* canvas)
    : QObject(widget)
    , m_widget(widget)
    , m_canvas(canvas)
{
    CreateOverlayWindow();
}

DT_OverlayWindow::~DT_OverlayWindow()
{
    DestroyOverlayWindow();
}

void DT_OverlayWindow::CreateOverlayWindow() {}

void DT_OverlayWindow::DestroyOverlayWindow() {}

void DT_OverlayWindow::Clear()
{
    if (m_cursorWidget)
        m_cursorWidget->setVisible(false);
}

void DT_OverlayWindow::SetWidget(QWidget* widget)
{
    m_widget = widget;
    // Qt deletes children with their parent, so the overlay has to leave the old widget here or it
    // would be destroyed along with it.
    setParent(widget);
}

void DT_OverlayWindow::SetCursorWidget(QWidget* cursor)
{
    // Dropping the old link first keeps a single connection, even when the same widget is set
    // twice.
    if (m_cursorWidget)
        disconnect(m_cursorWidget, &QObject::destroyed, this, &DT_OverlayWindow::OnCursorDestroyed);
    m_cursorWidget = cursor;
    if (cursor)
        connect(cursor, &QObject::destroyed, this, &DT_OverlayWindow::OnCursorDestroyed);
}

void DT_OverlayWindow::OnCursorDestroyed(QObject* object)
{
    if (object == m_cursorWidget)
        m_cursorWidget = nullptr;
}

// On true a draw is open and the caller has to close it with EndDraw. True also means that
// CanvasOf(ops) is not null, which is why the callers dereference it without a check.
bool DT_OverlayWindow::BeginFallbackDraw(CGraphicOps const& ops, bool& restored) const
{
    VS_Canvas* canvas = CanvasOf(ops);
    if (!canvas)
        return false;
    restored = canvas->RestoreOverlay();
    if (!canvas->BeginDraw(true, !restored, false))
        return false;
    if (!restored && m_canvas)
        m_canvas->DrawAllCanvasObj(const_cast<CGraphicOps&>(ops), 0);
    return true;
}

void DT_OverlayWindow::DrawSelectRect(CGraphicOps const& ops, int x1, int y1, int x2, int y2, bool)
{
    bool restored = false;
    if (!BeginFallbackDraw(ops, restored))
        return;
    VS_Canvas& builder = *CanvasOf(ops);
    const VS_Vector a = ModelOf(ops, x1, y1), b = ModelOf(ops, x2, y1), c = ModelOf(ops, x2, y2),
                    d = ModelOf(ops, x1, y2);
    const QColor highlight =
        m_widget ? m_widget->palette().brush(QPalette::Active, QPalette::Highlight).color() : QColor(Qt::blue);
    builder.AddColor(ColorOf(highlight.darker(120), 50));
    builder.BeginTriangleStrip();
    // The strip order a, d, b, c gives the triangles a-d-b and d-b-c, which together fill the
    // rectangle; going round the corners in turn would not.
    for (VS_Vector const& v : {a, d, b, c})
        builder.AddVertice(v);
    builder.EndObject();
    builder.AddColor(ColorOf(highlight, 255));
    builder.BeginPolyline();
    for (VS_Vector const& v : {a, b, c, d, a})
        builder.AddVertice(v);
    builder.EndObject();
    builder.EndDraw(true);
}

void DT_OverlayWindow::EraseSelectRect(CGraphicOps const&, int, int, int, int, bool) {}

void DT_OverlayWindow::DrawLassoPath(CGraphicOps const& ops, std::vector<UT_Point> const& points, int newSegments,
                                     bool)
{
    const int n = int(points.size());
    if (n < 2 || newSegments <= 0)
        return;
    // With 10 points and 3 new segments k is 3, and over a restored picture only points 6 to 9 are
    // drawn. With 3 points and 5 new segments k drops to 2 and start is 0. When nothing was
    // restored, the whole path is drawn.
    const int k = n > newSegments ? newSegments : n - 1;
    bool restored = false;
    if (!BeginFallbackDraw(ops, restored))
        return;
    const int start = restored ? n - k - 1 : 0;
    VS_Canvas& builder = *CanvasOf(ops);
    const QColor highlight =
        m_widget ? m_widget->palette().brush(QPalette::Active, QPalette::Highlight).color() : QColor(Qt::blue);
    builder.AddColor(ColorOf(highlight.lighter(120), 255));
    builder.BeginPolyline();
    for (int i = start; i < n; ++i)
        builder.AddVertice(ModelOf(ops, points[std::size_t(i)].x, points[std::size_t(i)].y));
    builder.EndObject();
    builder.EndDraw(true);
}

void DT_OverlayWindow::DrawTextCursor(CGraphicOps const& ops, UT_Point const& from, UT_Point const& to)
{
    VS_Canvas* canvas = CanvasOf(ops);
    // Unlike the other figures the caret does not fall back to redrawing the objects: without a
    // restored picture nothing is drawn.
    if (!canvas || !canvas->RestoreOverlay() || !canvas->BeginDraw(true, false, false))
        return;
    canvas->SetLineWidth(1.0f);
    canvas->AddColor(VS_RGBA(0, 0, 0, 255));
    canvas->BeginLineList();
    canvas->AddVertice(ModelOf(ops, from.x, from.y));
    canvas->AddVertice(ModelOf(ops, to.x, to.y));
    canvas->EndObject();
    canvas->EndDraw(true);
}

void DT_OverlayWindow::EraseTextCursor(CGraphicOps const&, UT_Point const&, UT_Point const&)
{
    if (m_cursorWidget)
        m_cursorWidget->setVisible(false);
}
