/*
 * Ties a canvas host to its view and paints the software host by letting the view draw first and
 * then copying its picture to the widget.
 */
#include "GUI/Views/CVNCanvasWidget.h"

#include "GUI/Views/CCanvasView.h"

#include <QPainter>

void CVNCanvasImplementation::SetDelegate(CCanvasView* view)
{
    m_delegate = view;
}

CCanvasView* CVNCanvasImplementation::GetDelegateView() const
{
    // Null when no view was set or the view was destroyed, since QPointer clears itself.
    return qobject_cast<CCanvasView*>(m_delegate.data());
}

CVNCanvasWidget::CVNCanvasWidget(QWidget* parent)
    : QWidget(parent)
{}

void CVNCanvasWidget::GetDelegate(QObject** out)
{
    if (out)
        *out = m_delegate.data();
}

void CVNCanvasWidget::paintEvent(QPaintEvent*)
{
    CCanvasView* view = GetDelegateView();
    if (!view)
        return;
    // Must come before the picture is fetched, so that the fresh one is shown.
    view->HandlePaintEvent();
    if (QImage const* picture = view->GetSoftwarePicture()) {
        QPainter painter(this);
        painter.drawImage(0, 0, *picture);
    }
}
