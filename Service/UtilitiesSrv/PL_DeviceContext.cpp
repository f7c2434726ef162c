/*
 * Draws points, lines, text, polygons and rectangles through a QPainter that the context either
 * owns or borrows. Create makes an owned painter and SetPainter borrows one; both first delete a
 * painter owned until then. Coordinates are shifted first and then checked or clipped, so the
 * drawing range applies to device coordinates and not to the caller's. Without a painter the
 * drawing calls do nothing, though LineTo still moves the current position.
 */
#include "Service/UtilitiesSrv/PL_DeviceContext.h"

#include "Service/UtilitiesSrv/PL_Bitmap.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
// For example 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor ToQColor(unsigned long c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

bool InRange(int v)
{
    return !PL_DeviceContextSimple::ShouldClipCoord(v);
}
} // namespace

PL_DeviceContextSimple::PL_DeviceContextSimple() = default;

PL_DeviceContextSimple::PL_DeviceContextSimple(QPainter* painter)
    : m_painter(painter)
{}

PL_DeviceContextSimple::~PL_DeviceContextSimple()
{
    if (m_ownsPainter)
        delete m_painter;
}

// The old painter is deleted before the new one is stored, so the argument must not be the painter
// already owned. Passing null just releases it; m_ownsPainter then stays true, which is harmless
// because deleting null does nothing.
void PL_DeviceContextSimple::AdoptPainter(QPainter* painter)
{
    if (m_ownsPainter)
        delete m_painter;
    m_painter = painter;
    m_ownsPainter = true;
}

PL_DeviceContextSimple& PL_DeviceContextSimple::Create(PL_Bitmap const& bitmap)
{
    // Only one painter may be active on a device: release ours first.
    AdoptPainter(nullptr);
    QPixmap* pixmap = bitmap.GetQPixmap();
    // Without a pixmap the painter is attached to no device: GetPainter is then not null, but the
    // painter is inactive.
    AdoptPainter(pixmap ? new QPainter(pixmap) : new QPainter());
    return *this;
}

void PL_DeviceContextSimple::SetPainter(QPainter* painter)
{
    if (m_ownsPainter)
        delete m_painter;
    m_painter = painter;
    m_ownsPainter = false;
}

void PL_DeviceContextSimple::DrawPoint(UT_Point const& point, unsigned long color) const
{
    int x = point.x + m_offset.x;
    int y = point.y + m_offset.y;
    if (!m_painter || !InRange(x) || !InRange(y))
        return;
    // The pen set by ChangePen has to survive a single point drawn in another colour.
    QPen previous = m_painter->pen();
    m_painter->setPen(QPen(ToQColor(color), 1));
    m_painter->drawPoint(x, y);
    m_painter->setPen(previous);
}

int PL_DeviceContextSimple::ClipCoord(int v)
{
    return std::clamp(v, min_drawing_coord, max_drawing_coord);
}

bool PL_DeviceContextSimple::ShouldClipCoord(int v)
{
    return v < min_drawing_coord || v > max_drawing_coord;
}

PL_DeviceContext::PL_DeviceContext() = default;

PL_DeviceContext::PL_DeviceContext(QPainter* painter)
    : PL_DeviceContextSimple(painter)
{}

PL_DeviceContext::~PL_DeviceContext() = default;

PL_DeviceContext& PL_DeviceContext::Create(PL_Window const& window)
{
    AdoptPainter(nullptr);
    QWidget* widget = window.GetQWidget();
    AdoptPainter(widget ? new QPainter(widget) : new QPainter());
    return *this;
}

void PL_DeviceContext::LineTo(UT_Point const& point)
{
    double x1 = m_position.x + m_origin.x, y1 = m_position.y + m_origin.y;
    double x2 = point.x + m_origin.x, y2 = point.y + m_origin.y;
    // Stored before any of the returns below, so the next LineTo starts here even if this segment
    // is not drawn.
    m_position = point;

    double const lo = min_drawing_coord, hi = max_drawing_coord;
    // Clip one axis at a time; u is the axis clipped, v the one interpolated.
    auto clip = [&](double& u1, double& v1, double& u2, double& v2) {
        // With the ends in ascending order only the first can lie below lo and only the second
        // above hi. Swapping both coordinates keeps each end point together.
        if (u1 > u2) {
            std::swap(u1, u2);
            std::swap(v1, v2);
        }
        if (u1 < lo) {
            if (u2 < lo)
                return false;
            // From (-20000, 0) to (0, 1000): 3616 of 20000 units lie below -16384, so v1 becomes
            // 180.8, cut to 180, and u1 becomes -16384. The divisor cannot be 0, since u1 < lo <=
            // u2 here.
            v1 = double(int(v1 + (v2 - v1) * (lo - u1) / (u2 - u1)));
            u1 = lo;
        }
        if (u2 > hi) {
            if (u1 > hi)
                return false;
            v2 = double(int(v1 + (v2 - v1) * (hi - u1) / (u2 - u1)));
            u2 = hi;
        }
        return true;
    };
    // The second call swaps the roles of x and y and works on ends already clipped in x. A line
    // wholly outside on either axis is dropped.
    if (!clip(x1, y1, x2, y2) || !clip(y1, x1, y2, x2))
        return;
    if (!m_painter)
        return;
    QPainterPath path;
    path.moveTo(int(x1), int(y1));
    path.lineTo(int(x2), int(y2));
    // strokePath uses the pen alone, so the current brush cannot fill the path.
    m_painter->strokePath(path, m_painter->pen());
}

void PL_DeviceContext::ChangePen(unsigned long color, unsigned width) const
{
    // Square caps extend a line by half its width beyond each end. Width 0 is Qt's cosmetic pen,
    // one pixel wide at any scale.
    if (m_painter)
        m_painter->setPen(QPen(QBrush(ToQColor(color)), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}

void PL_DeviceContext::ChangeBrush(unsigned long color) const
{
    if (m_painter)
        m_painter->setBrush(QBrush(ToQColor(color)));
}

void PL_DeviceContext::ChangeFont(QFont const& font) const
{
    if (m_painter)
        m_painter->setFont(font);
}

void PL_DeviceContext::DrawText(UT_String const& text, UT_Point const& point, unsigned long) const
{
    int x = point.x + m_origin.x;
    int y = point.y + m_origin.y;
    if (!m_painter || !InRange(x) || !InRange(y))
        return;
    // The point is the left end of the baseline, not the top left corner, and the text takes the
    // colour of the current pen.
    m_painter->drawText(QPoint(x, y), text.ToQString());
}

int PL_DeviceContext::GetTextSize(UT_String const& text) const
{
    if (!m_painter)
        return 0;
    return QFontMetrics(m_painter->font()).horizontalAdvance(text.ToQString());
}

void PL_DeviceContext::GetFontInfo(int& lineHeight, int& descent) const
{
    // Without a painter the application's default font is measured, so callers still get usable
    // numbers.
    QFontMetrics metrics = m_painter ? QFontMetrics(m_painter->font()) : QFontMetrics(QFont());
    lineHeight = metrics.height();
    descent = metrics.descent();
}

void PL_DeviceContext::FillPolygon(std::vector<UT_Point> const& points) const
{
    if (!m_painter || points.empty())
        return;
    QPainterPath path;
    bool first = true;
    for (UT_Point const& p : points) {
        int x = p.x + m_origin.x, y = p.y + m_origin.y;
        // One corner out of range drops the whole polygon; moving that corner to the limit would
        // change its shape.
        if (!InRange(x) || !InRange(y))
            return;
        if (first)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
        first = false;
    }
    path.closeSubpath();
    m_painter->drawPath(path);
}

UT_Rect PL_DeviceContext::Placed(UT_Rect const& r) const
{
    // Each edge is clipped alone: a rectangle partly out of range shrinks, and one wholly outside
    // collapses onto the limit, so edges 20000 and 21000 both become 16383.
    return UT_Rect(ClipCoord(r.left + m_origin.x), ClipCoord(r.top + m_origin.y), ClipCoord(r.right + m_origin.x),
                   ClipCoord(r.bottom + m_origin.y));
}

void PL_DeviceContext::FrameRect(UT_Rect const& rect) const
{
    if (!m_painter)
        return;
    UT_Rect r = Placed(rect);
    // A one-pixel outline of a w-wide QRect covers w + 1 columns; this one
    // stays on the inclusive right and bottom edges.
    m_painter->drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void PL_DeviceContext::FillRect(UT_Rect const& rect) const
{
    if (!m_painter)
        return;
    UT_Rect r = Placed(rect);
    // A QRect made from two corners includes both: left 2 and right 5 fill four columns.
    m_painter->fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)), m_painter->brush());
}

bool PL_DeviceContext::GetClipRect(UT_Rect& rect) const
{
    if (!m_painter)
        return false;
    QRect vp = m_painter->viewport();
    if (vp.isEmpty())
        return false;
    // Back to the caller's coordinates, with inclusive right and bottom edges: a 100 by 50
    // viewport at 0,0 and origin (10, 0) give left -10, top 0, right 89, bottom 49. When false is
    // returned, rect is left untouched.
    rect = UT_Rect(vp.left() - m_origin.x, vp.top() - m_origin.y, vp.right() - m_origin.x, vp.bottom() - m_origin.y);
    return true;
}

bool PL_DeviceContext::RectIsVisible(UT_Rect const& rect) const
{
    if (!m_painter)
        return false;
    UT_Rect r = Placed(rect);
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).intersects(m_painter->viewport());
}
