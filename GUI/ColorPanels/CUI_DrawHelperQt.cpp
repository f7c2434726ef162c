#include "GUI/ColorPanels/CUI_DrawHelperQt.h"

#include "Service/Color/Values/CM_Rgba.h"

#include <QImage>
#include <QPainter>
#include <QRect>

namespace {

// Each channel of the colour and of the background, weighted by alpha,
// truncated separately and added.
QRgb Blend(const CM_Rgba& c, int background)
{
    const auto mix = [&c, background](int channel) {
        return background * (255 - c.Alpha()) / 255 + channel * c.Alpha() / 255;
    };
    return qRgb(mix(c.Red()), mix(c.Green()), mix(c.Blue()));
}

} // namespace

void CUI_DrawHelperQt::DrawSolidColorRect(const QRect& rect, QPainter& painter, const CM_Rgba& colour)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRgb opaque = qRgb(colour.Red(), colour.Green(), colour.Blue());
    const QRgb overWhite = Blend(colour, 255);
    const QRgb overGrey = Blend(colour, 210);
    QImage swatch(rect.size(), QImage::Format_RGB32);
    for (int row = 0; row < rect.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(swatch.scanLine(row));
        for (int col = 0; col < rect.width(); ++col)
            line[col] = row <= rect.height() / 2 ? opaque : ((col / 4 + row / 4) % 2 == 0 ? overWhite : overGrey);
    }
    // The painter's clip skips the points outside it.
    painter.drawImage(rect.topLeft(), swatch);
}
