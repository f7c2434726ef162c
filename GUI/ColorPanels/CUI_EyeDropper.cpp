/*
 * Acts as an event filter on its parent widget and turns mouse positions there into colours of
 * m_image. The constructor hooks the filter in, eventFilter() passes moves and presses to the two
 * handlers, and these emit a colour only for points that Inside() accepts. m_lastPos keeps the
 * latest mouse position so that OnImageChanged() can replay it when the picture is replaced.
 */
#include "GUI/ColorPanels/CUI_EyeDropper.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Resources/RM_GuiResource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

CUI_EyeDropper::CUI_EyeDropper(QObject* parent, const QImage& image, const QPoint& origin, const QSize& size)
    : QObject(parent)
    , m_image(image)
    , m_origin(origin)
    , m_size(size)
{
    // Without a parent there is nothing to watch, so the object stays idle.
    if (!parent)
        return;
    parent->installEventFilter(this);
    if (auto* widget = qobject_cast<QWidget*>(parent)) {
        // Without tracking, Qt delivers moves only while a button is held, and hovering would
        // report no colour.
        widget->setMouseTracking(true);
        widget->unsetCursor();
        if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
            cursors->ChangeCursor(RM_CursorManagerInterface::ePickColor, widget);
    }
}

CUI_EyeDropper::~CUI_EyeDropper()
{
    if (auto* widget = qobject_cast<QWidget*>(parent()))
        widget->unsetCursor();
}

QRgb CUI_EyeDropper::GetCurrentColor(const QPoint& point) const
{
    // With the origin at (10, 20), the widget point (15, 22) reads pixel (5, 2).
    const QPoint at = point - m_origin;
    return m_image.valid(at) ? m_image.pixel(at) : qRgba(255, 255, 255, 255);
}

bool CUI_EyeDropper::Inside(const QPoint& p) const
{
    // Both ends count: the far edges report white.
    return m_origin.x() <= p.x() && p.x() <= m_origin.x() + m_size.width() && m_origin.y() <= p.y() &&
           p.y() <= m_origin.y() + m_size.height();
}

bool CUI_EyeDropper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return false;
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouseMoveEvent(mouse);
        m_lastPos = mouse->pos();
        // The widget still gets the move; only presses are kept from it, even those outside the
        // picture.
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mousePressEvent(mouse);
        m_lastPos = mouse->pos();
        return true;
    }
    return false;
}

void CUI_EyeDropper::mouseMoveEvent(QMouseEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(parent());
    if (Inside(event->pos())) {
        if (widget)
            // The hot spot is the picture's pipette tip, as for the cursor manager's.
            widget->setCursor(RM_GuiResource::RM_LoadCursor(UT_String("pick_col.png"), 1, 14));
        emit ColorChanged(GetCurrentColor(event->pos()));
    } else if (widget) {
        widget->unsetCursor();
    }
}

void CUI_EyeDropper::mousePressEvent(QMouseEvent* event)
{
    if (Inside(event->pos()))
        emit ColorSelected(GetCurrentColor(event->pos()));
}

void CUI_EyeDropper::OnImageChanged(QPixmap* pixmap, QPoint origin, QSize)
{
    if (QObject* watched = parent()) {
        QMouseEvent move(QEvent::MouseMove, m_lastPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() runs the filter before it returns, so this must precede the assignment to
        // m_image. The position is (0, 0) until a first move or press.
        QApplication::sendEvent(watched, &move);
    }
    // A null pixmap keeps the old picture, yet the origin below still changes.
    if (pixmap)
        m_image = pixmap->toImage();
    m_origin = origin;
}
