#include "GUI/ColorPanels/CUI_ColorSampling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

CUI_ColorSampling::CUI_ColorSampling(QWidget* parent, const char* name)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    setCursor(Qt::CrossCursor);
}

void CUI_ColorSampling::SetColorSamplingImage(const QImage& image)
{
    resize(image.size());
    setFixedSize(image.size());
    m_samplingImage = image;
    setPixmap(QPixmap::fromImage(image));
}

void CUI_ColorSampling::SetSelectedColorPos(const QPoint& point, colorTypeSelected kind)
{
    if (point.x() < 0 || point.y() < 0) {
        m_selectedPos = QPoint(-1, -1);
        update();
        return;
    }
    const int alpha = m_samplingImage.valid(point) ? qAlpha(m_samplingImage.pixel(point)) : 0;
    if (alpha == 0 && kind != eAdvanced)
        return;
    const QPoint clamped(std::clamp(point.x(), 0, m_samplingImage.width() - 1),
                         std::clamp(point.y(), 0, m_samplingImage.height() - 1));
    if (m_samplingImage.valid(clamped)) {
        m_selectedPos = clamped;
        m_selectedColor = m_samplingImage.pixel(clamped);
        switch (kind) {
        case eFinal:
            emit ColorSelected();
            break;
        case eIntermediate:
            emit IntermediateColorSelected();
            break;
        case eAdvanced:
            emit AdvancedColorSelected();
            break;
        }
    }
    update();
}

void CUI_ColorSampling::GetClosestColor(QRgb& colour, QPoint& position) const
{
    if (m_samplingImage.isNull())
        return;
    const auto distance = [&colour](QRgb pixel) {
        const int r = qRed(pixel) - qRed(colour);
        const int g = qGreen(pixel) - qGreen(colour);
        const int b = qBlue(pixel) - qBlue(colour);
        return r * r + g * g + b * b;
    };
    QPoint best(0, 0);
    int bestDistance = distance(m_samplingImage.pixel(best));
    for (int x = 0; x < m_samplingImage.width(); ++x)
        for (int y = 0; y < m_samplingImage.height(); ++y)
            if (const int d = distance(m_samplingImage.pixel(x, y)); d < bestDistance) {
                bestDistance = d;
                best = QPoint(x, y);
            }
    colour = m_samplingImage.pixel(best);
    position = best;
}

QPoint CUI_ColorSampling::GetFirstPoint(const QRgb& colour) const
{
    for (int x = 0; x < m_samplingImage.width(); ++x)
        for (int y = 0; y < m_samplingImage.height(); ++y)
            if (m_samplingImage.pixel(x, y) == colour)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

void CUI_ColorSampling::mousePressEvent(QMouseEvent* event)
{
    m_posBeforePress = m_selectedPos;
    m_dragging = true;
    SetSelectedColorPos(event->pos(), eIntermediate);
}

void CUI_ColorSampling::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        SetSelectedColorPos(event->pos(), eIntermediate);
}

// The listeners get the colour of before the drag back, then the final one.
void CUI_ColorSampling::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    SetSelectedColorPos(m_posBeforePress, eIntermediate);
    SetSelectedColorPos(event->pos(), eFinal);
}

void CUI_ColorSampling::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_selectedPos.x() < 0 || m_selectedPos.y() < 0)
        return;
    QPainter painter(this);
    const int x = m_selectedPos.x();
    const int y = m_selectedPos.y();
    if (m_indicatorImage.isNull()) {
        painter.setPen(Qt::black);
        painter.drawLine(x - 8, y, x - 1, y);
        painter.drawLine(x + 8, y, x + 1, y);
        painter.drawLine(x, y - 8, x, y - 1);
        painter.drawLine(x, y + 8, x, y + 1);
    } else {
        painter.drawImage(x - m_indicatorImage.width() / 2, y - m_indicatorImage.height() / 2, m_indicatorImage);
    }
}
