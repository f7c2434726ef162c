/*
 * Answers mouse, size and repaint requests for a widget that may be null.
 */
#include "Service/UtilitiesSrv/PL_Window.h"

#include <QCursor>
#include <QWidget>

UT_Point PL_Window::GetMouseLocation() const
{
    if (!m_widget)
        return UT_Point();
    QPoint p = m_widget->mapFromGlobal(QCursor::pos());
    return UT_Point(p.x(), p.y());
}

bool PL_Window::GetClientRect(UT_Rect& rect) const
{
    if (!m_widget)
        return false;
    // Inclusive corners: 100 by 50 gives (0, 0, 99, 49).
    rect = UT_Rect(0, 0, m_widget->width() - 1, m_widget->height() - 1);
    return true;
}

void PL_Window::Invalidate() const
{
    if (m_widget)
        m_widget->update();
}
