#pragma once

// CUI_EyeDropper: turns a widget that shows a picture (a camera preview, an
// imported image) into a colour picker. It watches the mouse over its
// parent, reports the colour under the pointer while it moves and the
// colour clicked; a press is always swallowed. No window of its own.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QSize>

class QMouseEvent;
class QPixmap;

class CUI_EyeDropper : public QObject
{
    Q_OBJECT

public:
    // The parent must be the widget showing the image, whose top-left pixel
    // lies at `origin` in the widget.
    CUI_EyeDropper(QObject* parent, const QImage& image, const QPoint& origin, const QSize& size);
    ~CUI_EyeDropper() override;

    // The image's pixel under the widget point, alpha included; opaque white
    // off the image.
    QRgb GetCurrentColor(const QPoint& point) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ColorChanged(QRgb colour);
    void ColorSelected(QRgb colour);

protected slots:
    // For live pictures: reports the pointer's colour again from the old
    // picture, then switches to the new one. The size stays.
    void OnImageChanged(QPixmap* pixmap, QPoint origin, QSize size);

protected:
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);

private:
    bool Inside(const QPoint& point) const;

    QImage m_image;
    QPoint m_origin;
    QSize m_size;
    QPoint m_lastPos{0, 0};
};
