// The element header's column-move marker: the pointer's target line and,
// for a refused move, the red refusal box over the header.

#include "GUI/ExposureSheet/DS_TableHeaderHack.h"

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <cstdlib>

// Written by Follow on each step of a move and left alone by Clear, so GetLastPosition still gives
// the last move's position after the button is released.
int DS_TableHeaderHack::s_lastPosition = 0;

namespace {

// Transparent to the pointer and to the eye, except for the marker.
class HeaderMarkOverlay : public QWidget
{
public:
    // Keeps a reference to the marker and calls back into it to paint. That holds because the
    // marker's destructor deletes the overlay.
    HeaderMarkOverlay(QWidget* parent, const DS_TableHeaderHack& hack)
        : QWidget(parent)
        , m_hack(hack)
    {
        setObjectName(QStringLiteral("DS_TableHeaderMark"));
        // Pointer events pass through to the header's viewport beneath, where the event filter
        // listens for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_hack.PaintMark(painter);
    }

private:
    const DS_TableHeaderHack& m_hack;
};

} // namespace

DS_TableHeaderHack::DS_TableHeaderHack(DS_DopeSheetGrid* grid)
    : QObject(grid)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("DS_TableHeaderHack"));
    // With frames as columns nothing is watched: the header, viewport and overlay pointers stay
    // null, and the other methods test for that.
    if (!grid->IsFramesAsRows())
        return;
    m_header = grid->horizontalHeader();
    m_viewport = m_header->viewport();
    m_overlay = new HeaderMarkOverlay(m_viewport, *this);
    m_overlay->hide();
    m_viewport->installEventFilter(this);
}

DS_TableHeaderHack::~DS_TableHeaderHack()
{
    // The header is also a child of the grid and may be destroyed first. The guarded pointers are
    // then null, and deleting a null overlay does nothing.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    delete m_overlay.data();
}

QRect DS_TableHeaderHack::GetRefusalRect() const
{
    if (m_mark != eRefused || !m_header)
        return QRect();
    // The line after the last section has no section to ask, so it is the header's length less the
    // scroll offset: length 600 scrolled by 150 puts it at 450. sectionViewportPosition already
    // allows for scrolling.
    const int line = m_target >= m_header->count()
                         ? m_header->length() - m_header->offset()
                         : m_header->sectionViewportPosition(m_header->logicalIndex(m_target));
    const int width = m_header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_header);
    const int top = 2;
    const int bottom = m_header->viewport()->height() - 1 - 3;
    return QRect(QPoint(line - width / 2, top), QPoint(line - width / 2 + width - 1, bottom));
}

void DS_TableHeaderHack::PaintMark(QPainter& painter) const
{
    const QRect box = GetRefusalRect();
    if (box.isEmpty())
        return;
    QPen pen(Qt::red, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Each edge twice, one pixel apart inwards, and both diagonals.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // A one-pixel outline reaches one pixel past the given right and bottom. The reduced sizes
    // keep the outer outline within the box and the inner one a pixel inside it on all four sides.
    painter.drawRect(box.adjusted(1, 1, -2, -2));
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
}

bool DS_TableHeaderHack::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: nothing is asked of the header before the
    // event is known to be ours.
    if (!m_header || !m_viewport || watched != m_viewport.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        Clear();
        if (mouse->button() == Qt::LeftButton && m_header->sectionsMovable()) {
            // Left at -1 when the press misses every section, which keeps MouseMove from starting
            // a move.
            m_pressedVisual = m_header->visualIndexAt(mouse->pos().x());
            m_pressAlong = mouse->pos().x();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_pressedVisual < 0 || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Once the drag distance is passed the move stays on until Clear, even if the pointer
        // returns to where it was pressed.
        if (!m_moving && std::abs(mouse->pos().x() - m_pressAlong) >= QApplication::startDragDistance())
            m_moving = true;
        if (m_moving)
            Follow(mouse->pos().x());
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        // Leaving the header in mid-move keeps the marker; leaving before the move began drops the
        // press. A release ends both.
        if (event->type() == QEvent::MouseButtonRelease || !m_moving)
            Clear();
        break;
    case QEvent::Resize:
        if (m_overlay)
            m_overlay->setGeometry(m_header->viewport()->rect());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DS_TableHeaderHack::Follow(int along)
{
    s_lastPosition = along;
    const int count = m_header->count();
    // The header line nearest to the pointer, in contents coordinates.
    const int at = along + m_header->offset();
    int best = 0;
    int bestDistance = -1;
    for (int line = 0; line <= count; ++line) {
        const int x = line == count ? m_header->length() : m_header->sectionPosition(m_header->logicalIndex(line));
        const int distance = std::abs(x - at);
        if (bestDistance < 0 || distance < bestDistance) {
            best = line;
            bestDistance = distance;
        }
    }
    m_target = best;
    if (best == m_pressedVisual || best == m_pressedVisual + 1) {
        m_mark = eOwnPlace;
    } else {
        // Copies, because the grid rewrites its arguments and reports a refusal by setting the
        // destination to -1.
        int from = m_pressedVisual;
        int to = best;
        m_grid->GetAbsoluteColumnIndexForMove(from, to);
        m_mark = to == -1 ? eRefused : eAllowed;
    }
    if (m_overlay) {
        m_overlay->setGeometry(m_header->viewport()->rect());
        m_overlay->setVisible(m_mark == eRefused);
        m_overlay->raise();
        m_overlay->update();
    }
    m_header->viewport()->update();
}

void DS_TableHeaderHack::Clear()
{
    m_pressedVisual = -1;
    m_moving = false;
    m_mark = eNoMove;
    m_target = -1;
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->update();
    }
}
