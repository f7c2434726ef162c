#include "GUI/ExposureSheet/CDopeSheetView.h"

CDopeSheetView::CDopeSheetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CDopeSheetView"));
}
