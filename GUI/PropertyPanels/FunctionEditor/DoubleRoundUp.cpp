#include "GUI/PropertyPanels/FunctionEditor/DoubleRoundUp.h"

#include <cmath>

DoubleRoundUp::DoubleRoundUp(QObject* parent, int decimals)
    : QDoubleValidator(parent)
    , m_decimals(decimals)
{}

void DoubleRoundUp::roundDouble(QString& text) const
{
    if (m_decimals < 0)
        return;
    const double value = text.toDouble();
    const double scale = std::pow(10.0, m_decimals);
    // In double arithmetic, so a large number (300000.12345 at 4 decimals)
    // is cut right instead of overflowing a 32-bit integer.
    text = QString::number(std::trunc(value * scale) / scale, 'f', m_decimals);
}
