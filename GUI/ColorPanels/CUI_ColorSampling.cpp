/*
 * Turns mouse positions on a picture into picked colours and shows the drag in a small animated
 * preview. Press, move and release all go through SetSelectedColorPos, which stores position and
 * colour, then emits the signal for the kind of pick. The preview exists only when the GUI flag is
 * on, so the mouse handlers test its pointer. Two time lines share one step slot and one finish
 * slot, and the step slot tells growing from fading by whether the show line is running.
 */
#include "GUI/ColorPanels/CUI_ColorSampling.h"

#include "GUI/ColorPanels/CUI_ColorPreview.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimeLine>

#include <algorithm>
#include <cmath>

CUI_ColorSampling::CUI_ColorSampling(QWidget* parent, const char* name)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    setCursor(Qt::CrossCursor);
    m_previewEnabled = UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool40, true);
    if (!m_previewEnabled)
        return;
    const UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    // Child of the top-level window, so the strip's own edges do not clip it, and that window
    // deletes it.
    m_preview = new CUI_ColorPreview(window(), "preview");
    m_preview->SetBackgroundImage(skins->LoadPixmap(QStringLiteral("colorPalette/colorPreviewBackground.png")));
    // SetColorMask rebuilds the swatch at the background's size, so the background goes in first.
    m_preview->SetColorMask(skins->LoadPixmap(QStringLiteral("colorPalette/colorPreviewMask.png")).mask());
    m_preview->setWindowFlags(Qt::FramelessWindowHint);
    m_preview->setAutoFillBackground(false);
    m_preview->hide();
}

void CUI_ColorSampling::SetColorSamplingImage(const QImage& image)
{
    resize(image.size());
    // The widget is held at the picture's size because mouse positions are used directly as pixel
    // positions, with no scaling.
    setFixedSize(image.size());
    // One plain format, so the searches read rows directly.
    m_samplingImage = image.convertToFormat(QImage::Format_ARGB32);
    setPixmap(QPixmap::fromImage(image));
}

void CUI_ColorSampling::SetSelectedColorPos(const QPoint& point, colorTypeSelected kind)
{
    // One negative coordinate is enough to clear the mark. m_selectedColor keeps its last value.
    if (point.x() < 0 || point.y() < 0) {
        m_selectedPos = QPoint(-1, -1);
        update();
        return;
    }
    // A point outside the picture counts as alpha 0, so the test below handles it like a
    // transparent pixel.
    const int alpha = m_samplingImage.valid(point) ? qAlpha(m_samplingImage.pixel(point)) : 0;
    if (alpha == 0 && kind != eAdvanced)
        return;
    // Only an advanced pick can be moved here, as the others already lie inside. In a picture 200
    // wide, x = 250 becomes 199.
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

// Both searches answer the first pixel in column order (x, then y), but
// read the image row by row: a later row only wins with a smaller x.
void CUI_ColorSampling::GetClosestColor(QRgb& colour, QPoint& position) const
{
    // With no picture, both arguments keep the caller's values.
    if (m_samplingImage.isNull())
        return;
    const int red = qRed(colour);
    const int green = qGreen(colour);
    const int blue = qBlue(colour);
    // Squared distance, alpha ignored. The largest value is 3 * 255 * 255 = 195075, which fits an
    // int.
    const auto distance = [red, green, blue](QRgb pixel) {
        const int r = qRed(pixel) - red;
        const int g = qGreen(pixel) - green;
        const int b = qBlue(pixel) - blue;
        return r * r + g * g + b * b;
    };
    const int width = m_samplingImage.width();
    QPoint best(0, 0);
    int bestDistance = distance(m_samplingImage.pixel(best));
    for (int y = 0; y < m_samplingImage.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_samplingImage.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = distance(line[x]);
            // With equal distances at (7, 0) and (3, 5), the later one wins because 3 < 7. Within
            // one column the upper pixel stays, since x is then not smaller.
            if (d < bestDistance || (d == bestDistance && x < best.x())) {
                bestDistance = d;
                best = QPoint(x, y);
            }
        }
    }
    // The argument goes in as the wanted colour and comes out as the pixel really found, with that
    // pixel's alpha.
    colour = m_samplingImage.pixel(best);
    position = best;
}

QPoint CUI_ColorSampling::GetFirstPoint(const QRgb& colour) const
{
    QPoint first(-1, -1);
    const int width = m_samplingImage.width();
    for (int y = 0; y < m_samplingImage.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_samplingImage.constScanLine(y));
        // After a hit at x = 10, later rows are searched only from 0 to 9, because only a smaller
        // x can still win.
        const int end = first.x() < 0 ? width : first.x();
        for (int x = 0; x < end; ++x)
            if (line[x] == colour) {
                first = QPoint(x, y);
                break;
            }
    }
    return first;
}

void CUI_ColorSampling::mousePressEvent(QMouseEvent* event)
{
    // Saved before the pick below overwrites it; the release needs it to put the old colour back.
    m_posBeforePress = m_selectedPos;
    m_dragging = true;
    SetSelectedColorPos(event->pos(), eIntermediate);
    if (m_preview) {
        UpdateFlyingPreview();
        showPreview_anim();
    }
}

void CUI_ColorSampling::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    SetSelectedColorPos(event->pos(), eIntermediate);
    if (m_preview)
        UpdateFlyingPreview();
}

// The listeners get the colour of before the drag back, then the final one.
void CUI_ColorSampling::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    if (m_preview)
        hidePreview_anim();
    // If nothing was selected before the press, the saved point is (-1, -1): the mark is cleared
    // and no intermediate signal goes out.
    SetSelectedColorPos(m_posBeforePress, eIntermediate);
    SetSelectedColorPos(event->pos(), eFinal);
}

void CUI_ColorSampling::UpdateFlyingPreview()
{
    QColor colour = QColor::fromRgba(m_selectedColor);
    // Full alpha keeps the checkerboard out of the swatch's lower half.
    colour.setAlpha(255);
    m_preview->SetColor(colour);
    m_preview->move(mapToGlobal(m_selectedPos) + QPoint(5, 5));
    m_preview->update();
}

QTimeLine* CUI_ColorSampling::MakeTimeLine(int durationMs, const char* name)
{
    auto* line = new QTimeLine(durationMs, this);
    line->setObjectName(QString::fromLatin1(name));
    line->setEasingCurve(QEasingCurve::OutCurve);
    connect(line, &QTimeLine::valueChanged, this, &CUI_ColorSampling::animationStep);
    connect(line, &QTimeLine::finished, this, &CUI_ColorSampling::animationFinished);
    return line;
}

void CUI_ColorSampling::showPreview_anim()
{
    if (!m_showTimeLine)
        m_showTimeLine = MakeTimeLine(350, "show");
    // The hide line must not tick during a show: animationStep would take its values for growth.
    // stop() does not emit finished, so animationFinished is not called.
    if (m_hideTimeLine && m_hideTimeLine->state() == QTimeLine::Running)
        m_hideTimeLine->stop();
    if (m_showTimeLine->state() == QTimeLine::Running)
        m_showTimeLine->stop();
    m_showTimeLine->setCurrentTime(0);
    m_showTimeLine->start();
}

// A hide asked for while the preview still grows waits for the end of it.
void CUI_ColorSampling::hidePreview_anim()
{
    if (!m_hideTimeLine)
        m_hideTimeLine = MakeTimeLine(250, "hide");
    if (m_showTimeLine && m_showTimeLine->state() == QTimeLine::Running) {
        m_hideAfterShow = true;
        return;
    }
    m_hideTimeLine->setCurrentTime(0);
    m_hideTimeLine->start();
}

void CUI_ColorSampling::animationFinished()
{
    // Both time lines end here. The flag is set only by a postponed hide and cleared before that
    // hide starts, so the end of the hide does not start another.
    if (!m_hideAfterShow)
        return;
    m_hideAfterShow = false;
    hidePreview_anim();
}

void CUI_ColorSampling::animationStep(qreal value)
{
    if (!m_preview)
        return;
    const qreal v = value == 0 ? 0.00001 : value;
    // A logarithmic curve that rises fast and then levels off: value 0.5 gives about 0.86, and 1
    // gives 1. Below about 0.0067 the result would be negative, so it is held at a tiny positive
    // scale, which also keeps the transform invertible.
    qreal f = std::log(v) * 0.2 + 1;
    if (f <= 0)
        f = 0.00001;
    if (m_showTimeLine && m_showTimeLine->state() == QTimeLine::Running) {
        CUI_ColorPreview::SharedOpacity() = 1.0;
        CUI_ColorPreview::SharedTransform() = QTransform::fromScale(f, f);
        if (m_preview->isHidden())
            m_preview->show();
        m_preview->update();
    } else if (value != 1) {
        // Fading runs the same curve backwards at full size: value 0.5 leaves an opacity of about
        // 0.14.
        CUI_ColorPreview::SharedOpacity() = 1 - f;
        CUI_ColorPreview::SharedTransform().reset();
        m_preview->update();
    } else {
        m_preview->hide();
        // The opacity is shared by all previews, so it is put back once this one is hidden.
        CUI_ColorPreview::SharedOpacity() = 1.0;
    }
}

void CUI_ColorSampling::paintEvent(QPaintEvent* event)
{
    // The label draws the picture first, so the mark lies on top of it.
    QLabel::paintEvent(event);
    if (m_selectedPos.x() < 0 || m_selectedPos.y() < 0)
        return;
    QPainter painter(this);
    const int x = m_selectedPos.x();
    const int y = m_selectedPos.y();
    if (m_indicatorImage.isNull()) {
        painter.setPen(Qt::black);
        // The arms cover 1 to 8 pixels from the point, so the picked pixel itself stays visible.
        // For x = 20 they span 12 to 19 and 21 to 28.
        painter.drawLine(x - 8, y, x - 1, y);
        painter.drawLine(x + 8, y, x + 1, y);
        painter.drawLine(x, y - 8, x, y - 1);
        painter.drawLine(x, y + 8, x, y + 1);
    } else {
        painter.drawImage(x - m_indicatorImage.width() / 2, y - m_indicatorImage.height() / 2, m_indicatorImage);
    }
}
