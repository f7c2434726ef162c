#pragma once

// IA_PreviewWidget: the capture device's live picture as the capture will
// come out: keyed against a checkerboard (or passed through the colour
// paper filter), the key mask filtered, an onion-skin picture blended over
// it. Filtering runs when a frame is painted, at most at display size;
// FilterCapturedImage keys a full-size capture the same way.

#include "Service/Acquisition/IMA_Filters.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class IA_PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    enum t_aspectRatio : int { KeepAspect = 0, KeepAspectByExpanding = 1, IgnoreAspect = 2 };

    IA_PreviewWidget(QWidget* parent, char const* name);

    QSize sizeHint() const override { return QSize(480, 360); }

    void setLumaCorrection(bool on);
    void setMatte(bool on);
    void setShowOnionSkin(bool on);
    void setBackground(bool hide);
    void setEffectFilterIntensity(double intensity);
    void setEffectFilter(IMA_Filters::t_EffectFilter effect);
    void setChromaKeyColor(QColor const& colour);
    void setMaximum(double maximum);
    void setMinimum(double minimum);
    void setBlend(double blend);
    void setColorSpace(IMA_Filters::t_ColorSpace space);
    void setOnionSkinAspectRatio(t_aspectRatio ratio) { m_aspectRatio = ratio; }
    // While a range slider is dragged the effect filter is suspended.
    void SetForceStopEffectFilter(bool stop);

    double EffectFilterIntensity() const { return m_effectIntensity; }
    double Blend() const { return m_blend; }
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    IMA_Filters::t_ColorSpace ColorSpace() const { return m_colorSpace; }
    IMA_Filters::t_EffectFilter EffectFilter() const { return m_effect; }
    QPoint DisplayPosition() const { return m_displayPosition; }
    QSize DisplaySize() const { return m_displaySize; }
    QPixmap* DisplayPixmap() { return &m_pixmap; }
    QImage FilteredFrame() const { return m_filtered; }
    QImage Frame() const { return m_frame; }

    void ClearPreview(QImage const& image);
    QImage FilterCapturedImage(QImage const& image) const;

    // Set by the capture window while the eye dropper is active.
    bool m_pickingColor = false;

public slots:
    void setImage(QImage image);
    void setBackgroundImage(QImage image);
    void setMessage(QString text, bool clearImage);
    void setMessage(QString text) { setMessage(text, false); }
    void restoreDefaultValues();

signals:
    void ImageChanged(QPixmap* pixmap, QPoint position, QSize size);
    void RemoveQueuedCaptureEvent();

protected slots:
    void captureBegin() { m_capturing = true; }
    void captureEnd() { m_capturing = false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage applyFilters(QImage const& image, bool display);
    void recalculatePixmap();
    void recalculateDisplayCoordAndSize();
    void filterChanged();
    void RepaintDisplay();

    QSize m_lastFrameSize{-1, -1};
    QSize m_lastBackgroundSize{-1, -1};
    QPoint m_displayPosition{0, 0};
    QSize m_displaySize{-1, -1};
    QImage m_frame;
    QImage m_background;
    QImage m_filtered;
    QImage m_damier;
    QPixmap m_pixmap;
    int m_filterMode = 2;
    double m_colorThreshold = 1.0;
    double m_colorGamma = 1.0;
    double m_blend = 0.5;
    double m_minimum = 5.0;
    double m_maximum = 20.0;
    bool m_pixmapOutOfDate = true;
    bool m_capturing = false;
    QColor m_keyColor{Qt::white};
    bool m_hideBackground = true;
    bool m_showOnionSkin = false;
    bool m_matte = false;
    bool m_lumaCorrection = false;
    double m_effectIntensity = 1.0;
    IMA_Filters::t_ColorSpace m_colorSpace = IMA_Filters::eNone;
    IMA_Filters::t_EffectFilter m_effect = IMA_Filters::eNoEffect;
    t_aspectRatio m_aspectRatio = KeepAspect;
    QString m_message;
    IMA_Filters::t_EffectFilter m_suspendedEffect = IMA_Filters::eNoEffect;
};
