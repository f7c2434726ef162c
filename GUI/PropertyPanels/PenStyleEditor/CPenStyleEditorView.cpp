/*
 * Paints the global current pen inside a frame in a fixed 75 by 75 widget. The pen is read afresh
 * at each paint, so a change shows only once the widget is repainted.
 */
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorView.h"

#include "GUI/ToolFramework/GUT_PenStyleRender.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QPainter>

CPenStyleEditorView::CPenStyleEditorView(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    setFixedSize(75, 75);
}

void CPenStyleEditorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    if (const CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle) {
        const PL_DeviceContext dc(&painter);
        // At the fixed width of 75 the square runs from 3 to 72.
        UT_Rect square(3, 3, w - 3, w - 3);
        GUT_PenStyleRender(*pen).DrawInEditor(dc, square, 0x969696, 0);
    }
    // The widget's own area, wherever the form places it.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, height() - 2)));
}
