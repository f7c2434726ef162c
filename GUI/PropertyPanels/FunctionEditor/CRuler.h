#pragma once

// CRuler: the frame scale along the top and the value scale along the left
// of the function-curve graph, with the two axis titles. It lies over the
// curve view and takes no input; the view feeds it the mapping, the steps
// and the labels after every change.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QFont>
#include <QRect>
#include <QWidget>

#include <map>

class CRuler : public QWidget
{
    Q_OBJECT

public:
    enum eAxisDirection : int { eVertical = 0, eHorizontal = 1, eBoth = 2 };

    CRuler(eAxisDirection direction, QWidget* parent, const char* name = nullptr);

    virtual void InitArea();

    void SetStep(eAxisDirection axis, double step) { m_axes[axis].step = step; }
    void SetPegOffset(eAxisDirection axis, double offset) { m_axes[axis].pegOffset = offset; }
    void SetNegPosLabel(eAxisDirection axis, bool on, const UT_String& negative, const UT_String& positive);
    // The title of axis 0 (vertical) or 1 (horizontal); the vertical one is
    // measured again at the next paint.
    void SetTitle(eAxisDirection axis, const UT_String& title);
    void SetMatrices(const VS_Matrix& pixelToWorld, const VS_Matrix& worldToPixel);

    double GetStep(eAxisDirection axis) const;
    double GetPegOffset(eAxisDirection axis) const;
    UT_String GetTitle(eAxisDirection axis) const;
    const QFont& TickFont() const { return m_tickFont; }
    const QFont& TitleFont() const { return m_titleFont; }
    int TitleColumnWidth() const { return m_titleWidth; }

    // The label a major tick of the axis shows for value v.
    QString TickLabel(eAxisDirection axis, double v) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Axis
    {
        bool negPos = false;
        double step = 0.0;
        double pegOffset = 0.0;
        UT_String title;
        UT_String negative;
        UT_String positive;
    };

    const Axis* AxisOf(eAxisDirection axis) const;
    double WorldX(double px, double py) const;
    double WorldY(double px, double py) const;
    float PixelX(double x, double y) const;
    float PixelY(double x, double y) const;

    void DrawVerticalTitle(QPainter& painter, const QRect& r);
    void DrawHorizontalTitle(QPainter& painter, const QRect& r);
    void DrawHorizontalTicks(QPainter& painter, const QRect& r);
    void DrawVerticalTicks(QPainter& painter, const QRect& r);

    eAxisDirection m_direction;
    std::map<int, Axis> m_axes;
    QRect m_area;
    VS_Matrix m_pixelToWorld;
    VS_Matrix m_worldToPixel;
    QFont m_titleFont;
    QFont m_tickFont;
    bool m_titleStale = true;
    int m_titleHeight = 0;
    int m_titleWidth = 0;
};
