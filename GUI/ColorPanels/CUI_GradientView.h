#pragma once

// CUI_GradientView: the colour picker's gradient editor. The working
// gradient as a bar in the upper two thirds, one marker per stop in the
// strip below it. A click selects a marker (the colour chooser then edits
// its colour) or, in the 17-pixel zone at the bottom, adds one with the
// selected marker's colour; a drag moves the selected marker along the bar,
// and above the strip takes it away until the button comes up (at least two
// stay; at most eight).

#include "Service/Color/CM_GradientData.h"

#include <QWidget>

class CUI_ColorPanelController;

class CUI_GradientView : public QWidget
{
public:
    static constexpr int kMaxMarkers = 8;
    static constexpr int kMinMarkers = 2;
    static constexpr int kZoneHeight = 17;

    CUI_GradientView(CUI_ColorPanelController& parent, QWidget* widgetParent);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // Position along the bar to x, and back; the two are not exact inverses
    // (a marker at 1 stands on the bar's last column, the bar's right edge
    // reads 1).
    qreal GetXPos(double position) const;
    double GetPercent(qreal x) const;
    QRectF BarRect() const;
    // Height of the marker strip below the bar.
    qreal StripHeight() const;

    QSize sizeHint() const override { return QSize(240, 51); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawOneMarker(QPainter& painter, qreal x, const QColor& colour, bool selected) const;
    // y measured up from the view's bottom.
    qreal UpFromBottom(const QPointF& point) const { return height() - point.y(); }

    CUI_ColorPanelController& m_parent;
    bool m_enabled = false;
    bool m_removing = false;
    // The marker dragged off, kept until the button comes up.
    CM_GradientData m_tempData;
};
