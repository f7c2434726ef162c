/*
 * Maps values to x positions and back from one scale set by SetRulerData, and draws ticks, labels
 * and the optional range from that scale. A press near a range end picks it up and starts the
 * pulse. OnPulse then polls the cursor, writes the clamped value into the shared dialog data and
 * scrolls the superview, until OnMouseUp ends the drag.
 */
#include "GUI/SoundEditor/SE_Ruler.h"

#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"

#include <QFont>

#include <cmath>

namespace {

// Red goes into the lowest byte: (212, 208, 200) becomes 0xC8D0D4.
constexpr unsigned long RulerRgb(int r, int g, int b)
{
    return unsigned(r) | (unsigned(g) << 8) | (unsigned(b) << 16);
}

} // namespace

SE_Ruler::SE_Ruler(SE_SoundLevelDlgData* data)
    : m_data(data)
{
    SetViewId(kId);
}

void SE_Ruler::SetRulerData(float origin, float maximum, float pixelsPerUnit, float unitValue, int decimals)
{
    m_origin = origin;
    m_maximum = maximum;
    m_pixelsPerUnit = pixelsPerUnit;
    m_unitValue = unitValue;
    m_decimals = decimals;
}

int SE_Ruler::GetValuePosition(float v) const
{
    if (m_unitValue == 0)
        return 0;
    // The cast truncates toward zero. With origin 0, 10 pixels per unit and a unit of 0.5, value 2
    // lands at x 40, and CalcValue(40) gives 2 again.
    return int((v - m_origin) * m_pixelsPerUnit / m_unitValue);
}

float SE_Ruler::CalcValue(int x) const
{
    if (m_pixelsPerUnit == 0)
        return m_origin;
    return float(x) / m_pixelsPerUnit * m_unitValue + m_origin;
}

void SE_Ruler::EnableRange(bool on)
{
    m_rangeShown = on;
    Refresh(true);
}

void SE_Ruler::CalcRulerDivision(float& tickPixels, float& tickValue, long& ticksPerLabel) const
{
    // n is how many units it takes to fill at least 40 pixels, the spacing aimed at between
    // labels. A scale of zero or less gives 0, which the drawing code must test before using it as
    // a divisor.
    const long n = m_pixelsPerUnit > 0 ? long(std::ceil(40.0f / m_pixelsPerUnit)) : 0;
    tickPixels = m_pixelsPerUnit;
    tickValue = m_unitValue;
    ticksPerLabel = n;
    struct Step
    {
        long from;
        long perLabel;
        float factor;
    };
    // Ordered from the largest threshold down, because the first match wins. At 2 pixels per unit
    // n is 20, so the {11, 4, 5} row applies: a tick each 5 units (10 pixels) and a label each 4
    // ticks (40 pixels). For n below 6 a tick stays one unit wide.
    static const Step steps[] = {{20001, 4, 7500}, {10001, 4, 5000}, {1001, 4, 2500}, {501, 4, 250},
                                 {101, 10, 50},    {51, 4, 25},      {21, 5, 10},     {11, 4, 5},
                                 {6, 10, 1}};
    for (Step const& s : steps)
        if (n >= s.from) {
            ticksPerLabel = s.perLabel;
            tickPixels *= s.factor;
            tickValue *= s.factor;
            return;
        }
    if (n == 3)
        ticksPerLabel = 4;
}

void SE_Ruler::OnCreateInit()
{
    if (SE_View* super = GetSuperView()) {
        MoveViewTo(0, 0);
        // The width is that of the superview's image, not of its visible part, so the ruler spans
        // the whole scrollable length.
        ResizeViewTo(super->GetImageSize().x, kHeight);
    }
}

void SE_Ruler::DrawBackground(PL_DeviceContext& dc, UT_Point const& size)
{
    dc.ChangeBrush(RulerRgb(212, 208, 200));
    dc.FillRect(UT_Rect(0, 0, size.x, size.y - 1));
    dc.ChangePen(RulerRgb(255, 255, 255), 1);
    dc.MoveTo(UT_Point(0, 0));
    dc.LineTo(UT_Point(0, size.y));
    dc.ChangePen(RulerRgb(64, 64, 64), 1);
    dc.MoveTo(UT_Point(0, size.y - 1));
    dc.LineTo(UT_Point(size.x, size.y - 1));
    dc.ChangePen(RulerRgb(128, 128, 128), 1);
    dc.MoveTo(UT_Point(0, size.y - 2));
    dc.LineTo(UT_Point(size.x, size.y - 2));
}

void SE_Ruler::DrawRangeDiamonds(PL_DeviceContext& dc, UT_Point const&)
{
    if (!m_data)
        return;
    float s = 0, e = 0;
    m_data->GetRange(s, e);
    dc.ChangeBrush(0);
    dc.ChangePen(0, 1);
    for (float v : {s, e}) {
        const int x = GetValuePosition(v);
        // The diamond spans y 4 to 12 around the exact value position, which lies inside the rows
        // OnMouseDown accepts.
        dc.FillPolygon({UT_Point(x, 12), UT_Point(x + 4, 8), UT_Point(x, 4), UT_Point(x - 4, 8)});
    }
}

void SE_Ruler::OnDraw(PL_DeviceContext& dc)
{
    UT_Rect clip;
    if (!dc.GetClipRect(clip))
        return;
    const UT_Point size(std::max(GetViewSize().x, clip.right - clip.left), GetViewSize().y);
    DrawBackground(dc, size);
    const bool range = m_rangeShown && m_data;
    if (range) {
        float s = 0, e = 0;
        m_data->GetRange(s, e);
        dc.ChangeBrush(RulerRgb(242, 238, 230));
        dc.FillRect(UT_Rect(GetValuePosition(s) + 1, 4, GetValuePosition(e) - 3, 13));
    }
    dc.ChangePen(RulerRgb(64, 64, 64), 1);
    float tickPixels = 0, tickValue = 0;
    long perLabel = 0;
    CalcRulerDivision(tickPixels, tickValue, perLabel);
    // With a zero tick width both stay 0, so the loops below handle tick 0 alone and nothing is
    // divided by zero.
    long first = 0, last = 0;
    if (tickPixels != 0) {
        last = long(clip.right / tickPixels);
        first = long(std::max(0, clip.left) / tickPixels);
    }
    const bool ticks = last >= first;
    if (ticks)
        for (long i = first; i <= last; ++i) {
            const int x = int(i * tickPixels);
            // Labelled ticks start at the top edge. The others start at three quarters of the
            // height less one, which is y 15 for a height of 22.
            dc.MoveTo(UT_Point(x, (perLabel != 0 && i % perLabel != 0) ? size.y * 3 / 4 - 1 : 0));
            dc.LineTo(UT_Point(x, size.y - 1));
        }
    // Drawn after the band and the ticks so that the diamonds stay on top of them.
    if (range)
        DrawRangeDiamonds(dc, size);
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPointSize(8);
    dc.ChangeFont(font);
    if (!ticks)
        return;
    for (long i = first; i <= last; ++i) {
        if (perLabel != 0 && i % perLabel != 0)
            continue;
        const float x = float(i) * tickPixels;
        // A label whose tick is within 5 pixels of the right end is left out.
        if (!(x + 5 < size.x))
            continue;
        const QString text = QString::number(double(float(i) * tickValue + m_origin), 'f', m_decimals);
        dc.DrawText(UT_String(text), UT_Point(int(x + 2), size.y - 8), 0);
    }
}

int SE_Ruler::ValueAt(int x) const
{
    // Positions inside the first unit count as 1, not 0: with origin 0 and 10 pixels per unit of
    // 1, x 25 is 2.5 and yields 3.
    return int(CalcValue(x)) + 1;
}

void SE_Ruler::OnMouseDown(int x, int y)
{
    if (!m_rangeShown || !m_data || SE_View::sClickCount != 1)
        return;
    if (y < 4 || y > 14)
        return;
    float s = 0, e = 0;
    m_data->GetRange(s, e);
    // The start is tested first, so it wins when both ends lie within 12 pixels of the press.
    if (std::abs(x - GetValuePosition(s)) < 12)
        m_rangeDrag = 1;
    else if (std::abs(x - GetValuePosition(e)) < 12)
        m_rangeDrag = 2;
    if (m_rangeDrag != 0) {
        // Remembering the value under the press means the range does not move until the pointer
        // reaches another value.
        m_lastDragged = ValueAt(x);
        StartPulse();
    }
}

void SE_Ruler::OnPulse()
{
    if (m_rangeDrag == 0 || !m_data) {
        StopPulse();
        return;
    }
    UT_Point p;
    if (!GetCursorPosition(p))
        return;
    CWnd2ViewPoint(p);
    float s = 0, e = 0;
    m_data->GetRange(s, e);
    int v = ValueAt(p.x);
    bool changed = false;
    if (v != m_lastDragged) {
        if (m_rangeDrag == 1) {
            // The start stays at least one below the end: with the end at 10, a pointer at 12
            // gives 9. The origin limit comes second and so prevails if the two conflict.
            if (v >= e)
                v = int(e - 1);
            if (v <= m_origin)
                v = int(m_origin + 1);
            if (float(v) != s) {
                m_data->SetRange(float(v), e);
                m_lastDragged = v;
                changed = true;
            }
        } else {
            // Mirror of the start's limits: with the start at 4, a pointer at 2 gives 5, and the
            // maximum has the last word.
            if (v <= s)
                v = int(s + 1);
            if (v >= m_maximum)
                v = int(m_maximum - 1);
            if (float(v) != e) {
                m_data->SetRange(s, float(v));
                m_lastDragged = v;
                changed = true;
            }
        }
    }
    bool scrolled = false;
    if (SE_View* super = GetSuperView()) {
        // Shifts the point from the ruler's own coordinates into those of the superview's image.
        // This runs even when the value has not changed, so the view can go on scrolling while the
        // pointer rests.
        UT_Point q(p.x + GetViewPosition().x - super->GetImagePosition().x,
                   p.y + GetViewPosition().y - super->GetImagePosition().y);
        scrolled = super->AutoScrollImage(q);
    }
    if (scrolled || changed)
        Refresh(true);
}

void SE_Ruler::OnMouseUp(int, int)
{
    m_rangeDrag = 0;
    StopPulse();
}
