/*
 * Paints two scales and their titles over a graph, using one matrix to find the world range at the
 * widget's edges and the other to place each tick. Steps, offsets, labels and titles are kept per
 * axis in a map that the setters fill and the drawing methods read. The tick marks take their
 * edges from m_area, which InitArea sets and which does not follow a resize by itself. The
 * measured width of the vertical title is shared too: it indents the whole vertical scale.
 */
#include "GUI/PropertyPanels/FunctionEditor/CRuler.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <exception>

CRuler::CRuler(eAxisDirection direction, QWidget* parent, const char* name)
    : QWidget(parent)
    , m_direction(direction)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (direction == eBoth || direction == eVertical)
        m_axes[eVertical] = Axis();
    if (direction == eBoth || direction == eHorizontal)
        m_axes[eHorizontal] = Axis();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The ruler paints over the graph and leaves every gesture to it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleFont = QApplication::font(this);
    m_tickFont = m_titleFont;
    // Ticks are three points smaller than titles, for example 6 for a 9 point font. A font of 3
    // points or less, or one sized in pixels, which reports -1, keeps its size.
    if (m_tickFont.pointSizeF() > 3.0)
        m_tickFont.setPointSizeF(m_tickFont.pointSizeF() - 3.0);
}

void CRuler::InitArea()
{
    if (m_direction == eBoth)
        m_area = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
}

void CRuler::SetNegPosLabel(eAxisDirection axis, bool on, const UT_String& negative, const UT_String& positive)
{
    Axis& a = m_axes[axis];
    a.negPos = on;
    a.negative = negative;
    a.positive = positive;
}

void CRuler::SetTitle(eAxisDirection axis, const UT_String& title)
{
    m_axes[axis].title = title;
    // Set for either axis, though only the vertical title is measured from it; for a horizontal
    // title this just repeats the measuring.
    m_titleStale = true;
}

// The two matrices must be inverses of each other, as ticks are chosen with the first and placed
// with the second.
void CRuler::SetMatrices(const VS_Matrix& pixelToWorld, const VS_Matrix& worldToPixel)
{
    m_pixelToWorld = pixelToWorld;
    m_worldToPixel = worldToPixel;
}

const CRuler::Axis* CRuler::AxisOf(eAxisDirection axis) const
{
    // Uses find so that asking about an axis that was never set up adds no entry; the getters then
    // return 0 or an empty title.
    auto it = m_axes.find(axis);
    return it == m_axes.end() ? nullptr : &it->second;
}

double CRuler::GetStep(eAxisDirection axis) const
{
    const Axis* a = AxisOf(axis);
    return a ? a->step : 0.0;
}

double CRuler::GetPegOffset(eAxisDirection axis) const
{
    const Axis* a = AxisOf(axis);
    return a ? a->pegOffset : 0.0;
}

UT_String CRuler::GetTitle(eAxisDirection axis) const
{
    const Axis* a = AxisOf(axis);
    return a ? a->title : UT_String();
}

// Rounds to the nearest whole number first. Horizontal labels count from 1, so value 0 reads "1".
// On a vertical axis with sign labels the suffix replaces the minus: -20 with the negative label
// "L" reads "20L", and -0.4 rounds to a plain "0".
QString CRuler::TickLabel(eAxisDirection axis, double v) const
{
    const Axis* a = AxisOf(axis);
    const long n = std::lround(v);
    if (axis == eHorizontal)
        return QString::number(n + 1);
    if (!a || !a->negPos)
        return QString::number(n);
    if (n < 0)
        return QString::number(-n) + a->negative.ToQString();
    if (n > 0)
        return QString::number(n) + a->positive.ToQString();
    return QStringLiteral("0");
}

double CRuler::WorldX(double px, double py) const
{
    return m_pixelToWorld.TransformVector(VS_Vector(float(px), float(py), 0.0f)).x;
}

double CRuler::WorldY(double px, double py) const
{
    return m_pixelToWorld.TransformVector(VS_Vector(float(px), float(py), 0.0f)).y;
}

float CRuler::PixelX(double x, double y) const
{
    return m_worldToPixel.TransformVector(VS_Vector(float(x), float(y), 0.0f)).x;
}

float CRuler::PixelY(double x, double y) const
{
    return m_worldToPixel.TransformVector(VS_Vector(float(x), float(y), 0.0f)).y;
}

void CRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    try {
        // The vertical ticks are indented by the title width, so a changed title has to be
        // measured before they are drawn.
        if (m_titleStale)
            DrawVerticalTitle(painter, r);
        DrawHorizontalTicks(painter, r);
        DrawVerticalTicks(painter, r);
        // Drawn again after the ticks, so that its background covers what the horizontal scale
        // left in the title column.
        DrawVerticalTitle(painter, r);
        DrawHorizontalTitle(painter, r);
    } catch (const std::exception&) {
        // A failed paint leaves the graph as it is.
    }
}

// Writes the title as upright letters stacked from top to bottom, and measures it first when it is
// stale.
void CRuler::DrawVerticalTitle(QPainter& painter, const QRect& r)
{
    const QPen pen = painter.pen();
    painter.setFont(m_titleFont);
    const QFontMetrics metrics(m_titleFont, this);
    const QString title = GetTitle(eVertical).ToQString();
    if (m_titleStale) {
        // The height is the sum of the letters and the width that of the widest one: widths 7, 5
        // and 9 give 9.
        m_titleHeight = 0;
        m_titleWidth = 0;
        for (QChar c : title) {
            const QSize size = metrics.size(0, QString(c));
            m_titleHeight += size.height();
            m_titleWidth = std::max(m_titleWidth, size.width());
        }
        m_titleStale = false;
    }
    // An empty title has height 0 and gets no strip. Otherwise the strip ends at column
    // m_titleWidth + 3, directly left of the vertical axis line.
    if (m_titleHeight != 0)
        painter.fillRect(QRect(QPoint(0, 1), QPoint(m_titleWidth + 3, r.bottom() + 1)), palette().window());
    int baseline = 1;
    for (QChar c : title) {
        const QSize size = metrics.size(0, QString(c));
        // drawText takes the baseline, so the row is advanced before the letter is drawn.
        baseline += size.height();
        painter.drawText((m_titleWidth - size.width()) / 2 + 3, baseline, QString(c));
    }
    painter.setPen(pen);
}

void CRuler::DrawHorizontalTitle(QPainter& painter, const QRect& r)
{
    const QPen pen = painter.pen();
    painter.setFont(m_titleFont);
    const QString title = GetTitle(eHorizontal).ToQString();
    const QSize size = QFontMetrics(m_titleFont, this).size(0, title);
    // With a right edge of 299 and a text 40 wide, the background runs from 255 to 298 and the
    // text starts at 257.
    painter.fillRect(QRect(QPoint(r.right() - size.width() - 4, r.top() + 1), QPoint(r.right() - 1, r.top() + size.height() + 3)),
                     palette().window());
    painter.drawText(r.right() - size.width() - 2, r.top() + size.height(), title);
    painter.setPen(pen);
}

void CRuler::DrawHorizontalTicks(QPainter& painter, const QRect& r)
{
    const QPen pen = painter.pen();
    painter.setFont(m_tickFont);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    const double s = GetStep(eHorizontal);
    // A step of 0, also returned for a missing axis, leaves only the axis line and avoids the
    // division below.
    if (s != 0.0) {
        const QFontMetrics metrics(m_tickFont, this);
        const QRect& a = m_area;
        const double xs = WorldX(a.left(), a.bottom());
        const double xe = WorldX(r.right(), a.bottom());
        bool major = true;
        // Starts on the multiple of the step at or left of the edge, so the first tick is a major
        // one, and then alternates by half steps. With step 10 and a left edge of 23 it visits 20,
        // 25 and 30, with 25 minor. The step must be positive for the loop to reach its end.
        for (double f = std::floor(xs / s) * s; f <= xe; f += s / 2.0, major = !major) {
            const int px = int(PixelX(f, 0.0));
            if (!major) {
                painter.drawLine(px, a.top() + 1, px, a.top() + 5);
                continue;
            }
            painter.drawLine(px, a.top() + 1, px, a.top() + 8);
            const QString label = TickLabel(eHorizontal, f);
            const QSize size = metrics.size(0, label);
            // Centres the label on its tick: a tick at 100 and a label 20 wide start the text at
            // 90.
            const int lx = int(px - size.width() / 2.0);
            painter.fillRect(QRect(QPoint(lx - 1, a.top() + 10), QPoint(lx + size.width(), a.top() + size.height() + 9)),
                             palette().window());
            painter.drawText(lx, a.top() + size.height() + 9, label);
        }
    }
    painter.setPen(pen);
}

void CRuler::DrawVerticalTicks(QPainter& painter, const QRect& r)
{
    const QPen pen = painter.pen();
    painter.setFont(m_tickFont);
    const int c = m_titleWidth;
    painter.drawLine(r.left() + c + 4, r.top(), r.left() + c + 4, r.bottom());
    const double s = GetStep(eVertical);
    if (s != 0.0) {
        const QFontMetrics metrics(m_tickFont, this);
        const QRect& a = m_area;
        const double p = GetPegOffset(eVertical);
        // The offset is added to both ends, so the labelled range moves while its length stays the
        // same.
        const double yb = WorldY(a.left(), r.bottom()) + p;
        const double yt = WorldY(a.left(), r.top()) + p;
        // Brings the offset range back onto the widget. At one pixel per unit, with world 0 on
        // bottom row 199 and an offset of 5, yb is 5 and maps to row 194; the shift of 5 puts
        // label 5 on row 199.
        const float shift = float(r.bottom()) - PixelY(0.0, yb);
        bool major = true;
        // Flooring matters below zero: with yb at -18 and step 10 the loop starts at -20, so the
        // minor tick at -15 is not lost. World values must grow upwards, or yt lies below yb and
        // nothing is drawn.
        for (double v = std::floor(yb / s) * s; v <= yt; v += s / 2.0, major = !major) {
            const float py = PixelY(0.0, v) + shift;
            const int row = int(py);
            if (!major) {
                painter.drawLine(a.left() + c + 5, row, a.left() + c + 9, row);
                continue;
            }
            painter.drawLine(a.left() + c + 5, row, a.left() + c + 12, row);
            const QString label = TickLabel(eVertical, v);
            const QSize size = metrics.size(0, label);
            // Centres the label on the tick: row 100 and height 12 give 106, so the background
            // covers rows 94 to 105 and the baseline is 105.
            const int base = int(py + size.height() / 2.0f);
            painter.fillRect(QRect(QPoint(a.left() + c + 14, base - size.height()), QPoint(a.left() + c + 15 + size.width(), base - 1)),
                             palette().window());
            painter.drawText(a.left() + c + 15, base - 1, label);
        }
    }
    painter.setPen(pen);
}
