#pragma once

// CUI_ColorSampling: a spectrum picture from which the user picks a colour
// by clicking or dragging. A pick is final, intermediate (while dragging)
// or advanced (from the colour picker, which may pick a transparent pixel
// and points outside the picture, clamped to its edge); each kind has its
// signal. The picked point is marked with the indicator picture, or with a
// small cross when there is none. With GUI flag 40 (off in the defaults) a
// small preview of the colour flies beside the pointer while the user drags.

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRgb>

class CUI_ColorPreview;
class QTimeLine;

class CUI_ColorSampling : public QLabel
{
    Q_OBJECT

public:
    enum colorTypeSelected { eFinal = 0, eIntermediate = 1, eAdvanced = 2 };

    CUI_ColorSampling(QWidget* parent, const char* name);

    // The strip takes the picture's size and keeps it.
    void SetColorSamplingImage(const QImage& image);
    void SetColorIndicatorImage(const QImage& image) { m_indicatorImage = image; }
    const QImage& ColorSamplingImage() const { return m_samplingImage; }
    const QImage& ColorIndicatorImage() const { return m_indicatorImage; }

    QRgb GetSelectedColor() const { return m_selectedColor; }
    QPoint GetSelectedColorPos() const { return m_selectedPos; }
    // A negative point clears the selection without a signal. A point on a
    // transparent pixel (or outside) changes nothing unless the kind is
    // advanced.
    void SetSelectedColorPos(const QPoint& point, colorTypeSelected kind);
    // The pixel nearest in red, green and blue, scanning column by column;
    // the first of equals wins.
    void GetClosestColor(QRgb& colour, QPoint& position) const;
    // The first pixel equal to the colour, alpha included; (-1, -1) if none.
    QPoint GetFirstPoint(const QRgb& colour) const;

    // Null unless the flying preview is on.
    CUI_ColorPreview* FlyingPreview() const { return m_preview; }

signals:
    void ColorSelected();
    void AdvancedColorSelected();
    void IntermediateColorSelected();

protected slots:
    void showPreview_anim();
    void hidePreview_anim();
    void animationStep(qreal value);
    void animationFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateFlyingPreview();
    QTimeLine* MakeTimeLine(int durationMs, const char* name);

    QRgb m_selectedColor = 0;
    QPoint m_selectedPos{-1, -1};
    QImage m_samplingImage;
    QImage m_indicatorImage;
    bool m_dragging = false;
    bool m_previewEnabled = true;
    CUI_ColorPreview* m_preview = nullptr;
    QTimeLine* m_showTimeLine = nullptr;
    QTimeLine* m_hideTimeLine = nullptr;
    bool m_hideAfterShow = false;
    QPoint m_posBeforePress{0, 0};
};
