/*
 * Shows the latest frame through the keying or colour filters, with an onion-skin picture
 * optionally blended over it. Setters and incoming frames store their state, mark the cached
 * pixmap out of date and request a repaint; paintEvent then rebuilds the pixmap through
 * recalculatePixmap and applyFilters. Several changes made before one paint therefore cost one
 * filter run. The display rectangle, kept in m_displayPosition and m_displaySize, must be current
 * before filtering, because applyFilters scales to it. FilterCapturedImage stands apart from this
 * cache and works on the image it is given.
 */
#include "GUI/Acquisition/IA_PreviewWidget.h"

#include <QApplication>
#include <QPainter>

IA_PreviewWidget::IA_PreviewWidget(QWidget* parent, char const* name)
    : QWidget(parent)
    , m_damier(IMA_Filters::CreateDamier(256, 256))
{
    setObjectName(QString::fromLatin1(name));
    // Until setBackgroundImage is called, the checkerboard is also the picture that the onion skin
    // blends in.
    m_background = m_damier;
    filterChanged();
}

void IA_PreviewWidget::RepaintDisplay()
{
    // The display size starts as (-1, -1), which is invalid, so the whole widget is repainted
    // until a size has been worked out.
    update(QRect(m_displayPosition, m_displaySize.isValid() ? m_displaySize : size()));
}

void IA_PreviewWidget::filterChanged()
{
    // Dropping the pixmap does no filtering here; the next paintEvent finds it null and rebuilds
    // it from m_frame.
    m_pixmap = QPixmap();
    m_pixmapOutOfDate = true;
    RepaintDisplay();
}

void IA_PreviewWidget::setLumaCorrection(bool on)
{
    m_lumaCorrection = on;
    filterChanged();
}

void IA_PreviewWidget::setMatte(bool on)
{
    m_matte = on;
    filterChanged();
}

void IA_PreviewWidget::setShowOnionSkin(bool on)
{
    m_showOnionSkin = on;
    filterChanged();
}

void IA_PreviewWidget::setBackground(bool hide)
{
    m_hideBackground = hide;
    filterChanged();
}

void IA_PreviewWidget::setEffectFilterIntensity(double intensity)
{
    m_effectIntensity = intensity;
    filterChanged();
}

void IA_PreviewWidget::setEffectFilter(IMA_Filters::t_EffectFilter effect)
{
    m_effect = effect;
    filterChanged();
}

void IA_PreviewWidget::setChromaKeyColor(QColor const& colour)
{
    m_keyColor = colour;
    filterChanged();
}

void IA_PreviewWidget::setMaximum(double maximum)
{
    m_maximum = maximum;
    filterChanged();
}

void IA_PreviewWidget::setMinimum(double minimum)
{
    m_minimum = minimum;
    filterChanged();
}

void IA_PreviewWidget::setBlend(double blend)
{
    m_blend = blend;
    filterChanged();
}

void IA_PreviewWidget::setColorSpace(IMA_Filters::t_ColorSpace space)
{
    // Mode 3 makes applyFilters take the keying path and mode 2 the colour filter path, so the
    // mode has to follow the colour space.
    m_filterMode = space != IMA_Filters::eNone ? 3 : 2;
    filterChanged();
    m_colorSpace = space;
    filterChanged();
}

// Calls must alternate: a second stop in a row would save eNoEffect over the remembered effect. No
// repaint is requested here, so the change shows at the next pixmap rebuild.
void IA_PreviewWidget::SetForceStopEffectFilter(bool stop)
{
    if (stop) {
        m_suspendedEffect = m_effect;
        m_effect = IMA_Filters::eNoEffect;
    } else {
        m_effect = m_suspendedEffect;
        m_suspendedEffect = IMA_Filters::eNoEffect;
    }
}

void IA_PreviewWidget::setImage(QImage image)
{
    // Frames that arrive between captureBegin and captureEnd are dropped, not queued, so the
    // preview holds still during a capture.
    if (m_capturing)
        return;
    // An open list's popup would lose its frames to the repaints.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->windowType() == Qt::Popup)
        return;
    m_frame = image;
    m_filtered = QImage();
    m_pixmap = QPixmap();
    // The rectangle depends on the frame's shape, so a live stream of equal-sized frames skips
    // this work.
    if (m_frame.size() != m_lastFrameSize) {
        m_lastFrameSize = m_frame.size();
        recalculateDisplayCoordAndSize();
    }
    m_pixmapOutOfDate = true;
    RepaintDisplay();
}

void IA_PreviewWidget::setBackgroundImage(QImage image)
{
    // A null image is accepted and turns the blending off in applyFilters, even while the onion
    // skin is switched on.
    m_background = image;
    if (!m_background.isNull() && m_background.size() != m_lastBackgroundSize) {
        m_lastBackgroundSize = m_background.size();
        recalculateDisplayCoordAndSize();
    }
    m_pixmapOutOfDate = true;
    RepaintDisplay();
}

void IA_PreviewWidget::setMessage(QString text, bool clearImage)
{
    if (text != m_message) {
        m_message = text;
        update();
    }
    if (clearImage && !m_frame.isNull()) {
        m_frame = QImage();
        m_filtered = QImage();
        m_pixmap = QPixmap();
        m_pixmapOutOfDate = true;
        update();
    }
}

void IA_PreviewWidget::restoreDefaultValues()
{
    m_effectIntensity = 1.0;
    m_suspendedEffect = IMA_Filters::eNoEffect;
    m_effect = IMA_Filters::eNoEffect;
    m_colorSpace = IMA_Filters::eNone;
    m_filterMode = 2;
    m_keyColor = Qt::white;
    m_hideBackground = true;
    m_showOnionSkin = false;
    m_aspectRatio = KeepAspect;
    m_matte = false;
    m_lumaCorrection = false;
    m_minimum = 5.0;
    m_maximum = 20.0;
    m_colorThreshold = 1.0;
    m_colorGamma = 1.0;
    m_blend = 0.5;
    filterChanged();
}

void IA_PreviewWidget::ClearPreview(QImage const& image)
{
    m_displaySize = size();
    m_displayPosition = QPoint(0, 0);
    // A null QImage also has size (0, 0), so the next non-empty frame given to setImage differs
    // from this and has its rectangle recalculated.
    m_lastFrameSize = QSize(0, 0);
    m_frame = image;
    m_filtered = QImage();
    m_pixmap = QPixmap();
    m_pixmapOutOfDate = true;
    RepaintDisplay();
}

void IA_PreviewWidget::recalculateDisplayCoordAndSize()
{
    const QSize area = size();
    // The frame's shape decides where it shows; the filters keep it.
    QSize shown = !m_frame.isNull() ? m_frame.size() : m_filtered.size();
    // With nothing to show, the rectangle is the whole widget. Otherwise the picture is fitted and
    // centred: a 1280x720 frame in a 480x360 widget becomes 480x270 at (0, 45).
    if (shown.width() <= 0 || shown.height() <= 0)
        shown = area;
    else
        shown.scale(area, Qt::KeepAspectRatio);
    m_displaySize = shown;
    m_displayPosition = QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    m_pixmap = QPixmap();
    m_pixmapOutOfDate = true;
    update();
}

void IA_PreviewWidget::recalculatePixmap()
{
    if (m_frame.isNull()) {
        m_pixmap = QPixmap();
        return;
    }
    // The checkerboard is rebuilt when the frame size changes and reused for the frames that
    // follow.
    if (m_frame.width() > 0 && m_frame.height() > 0 && m_damier.size() != m_frame.size())
        m_damier = IMA_Filters::CreateDamier(m_frame.width(), m_frame.height());
    m_filtered = applyFilters(m_frame, true);
    if (m_filtered.isNull()) {
        m_pixmap = QPixmap();
        return;
    }
    m_pixmap = QPixmap::fromImage(m_filtered);
    m_pixmapOutOfDate = false;
}

QImage IA_PreviewWidget::applyFilters(QImage const& image, bool)
{
    if (image.isNull())
        return QImage();
    // The eye dropper gets the scaled but unfiltered frame, so the colours on screen come from the
    // camera picture and not from the keyed result.
    if (m_pickingColor)
        return image.scaled(m_displaySize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage input = image;
    bool reduced = false;
    // Large frames shrink before filtering to keep live preview cheap: for a 480x270 display, a
    // 1920x1080 frame is filtered at 480x270. A 160x90 frame is filtered at its own size and
    // enlarged afterwards.
    if (input.width() > m_displaySize.width()) {
        input = input.scaled(m_displaySize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        reduced = true;
    }
    QImage result;
    if (m_filterMode == 3)
        IMA_Filters::filterKeying(m_colorSpace, m_keyColor, int(m_minimum), int(m_maximum), m_effect,
                                  m_effectIntensity, m_matte, m_hideBackground, input, result, m_damier,
                                  m_lumaCorrection, nullptr);
    else
        IMA_Filters::filterColor(m_colorThreshold, m_colorGamma, input, result, &m_damier);
    if (!reduced && input.width() < m_displaySize.width())
        result = result.scaled(m_displaySize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!m_background.isNull() && m_showOnionSkin && !result.isNull()) {
        const Qt::AspectRatioMode mode = m_aspectRatio == KeepAspectByExpanding ? Qt::KeepAspectRatioByExpanding
                                         : m_aspectRatio == IgnoreAspect         ? Qt::IgnoreAspectRatio
                                                                                 : Qt::KeepAspectRatio;
        // The onion skin is scaled to the finished result, so it has to come after the result has
        // reached its display size.
        const QImage scaled = m_background.scaled(result.size(), mode, Qt::SmoothTransformation);
        result = IMA_Filters::blend(m_blend, result, scaled, Qt::white);
    }
    // This is emitted from inside paintEvent, so directly connected slots run during painting and
    // should stay short.
    emit RemoveQueuedCaptureEvent();
    return result;
}

// Unlike the preview, this ignores m_matte and m_hideBackground: the mask view is off and the
// background is hidden, whatever the user is looking at. Neither checkerboard nor onion skin goes
// into the result. Without a colour space the caller gets a deep copy of the unfiltered image.
QImage IA_PreviewWidget::FilterCapturedImage(QImage const& image) const
{
    if (m_colorSpace == IMA_Filters::eNone)
        return image.copy();
    QImage result;
    IMA_Filters::filterKeying(m_colorSpace, m_keyColor, int(m_minimum), int(m_maximum), m_effect, m_effectIntensity,
                              false, true, image, result, QImage(), m_lumaCorrection, nullptr);
    return result;
}

void IA_PreviewWidget::paintEvent(QPaintEvent*)
{
    if (m_pixmapOutOfDate || m_pixmap.isNull()) {
        recalculatePixmap();
        // The receiver gets a pointer to the member pixmap, whose content is replaced at later
        // rebuilds, so it should not be kept as a snapshot.
        if (m_pickingColor)
            emit ImageChanged(&m_pixmap, m_displayPosition, m_displaySize);
    }
    QPainter painter(this);
    if (m_pixmap.isNull()) {
        painter.fillRect(rect(), QColor(128, 128, 128));
        // The message appears on the grey field alone; once there is a picture, it is not drawn.
        if (!m_message.isEmpty()) {
            painter.setPen(QColor(10, 10, 10));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, m_message);
        }
        return;
    }
    // White fills the bars beside or above a picture whose shape differs from the widget's.
    painter.fillRect(rect(), Qt::white);
    painter.drawPixmap(m_displayPosition, m_pixmap);
}

void IA_PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rectangle comes first because filterChanged asks for a repaint of exactly that area.
    recalculateDisplayCoordAndSize();
    filterChanged();
}
