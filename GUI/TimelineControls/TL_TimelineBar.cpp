/*
 * Maps mouse positions on a short slider to a value, and that value to the width of a frame cell.
 * The bar hands each mouse event to its selector after subtracting the selector's position, so the
 * selector works in its own coordinates. Presses, drags and wheel steps end in a new value, a
 * repaint and code 0; the bar listens for that and sends code 0 to its own listeners, who can then
 * read GetCellWidth. The step list gives the value range: linear over the track in continuous
 * mode, interval by interval otherwise.
 */
#include "GUI/TimelineControls/TL_TimelineBar.h"

#include "GUI/TimelineControls/TL_Bitmap.h"
#include "GUI/TimelineControls/TL_GraphicToolbox.h"
#include "GUI/TimelineControls/TL_Window.h"

#include <algorithm>

namespace {

// Pixels from the selector's left edge to the start of its track.
constexpr int kTrackStart = 5;
constexpr int kSelectorX = 21;

// Positions beyond the track stick to its ends: x 5 gives 0, x 29 gives 24, x 53 and more give 48.
int TrackPosition(int x)
{
    return std::clamp(x - kTrackStart, 0, TL_ScaleFactorSelector::kTrackLength);
}

} // namespace

TL_ScaleFactorSelector::TL_ScaleFactorSelector(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
{
    SetSize(61, 16);
}

// The index is clamped, so a step count larger than the list reads the last value, and an empty
// list reads 0.
int TL_ScaleFactorSelector::StepValue(int i) const
{
    if (m_stepValues.empty())
        return 0;
    return m_stepValues[std::size_t(std::clamp(i, 0, int(m_stepValues.size()) - 1))];
}

void TL_ScaleFactorSelector::SetStepValue(int index, int value)
{
    // The clear comes before the append test, so index 0 given again finds an empty list and is
    // stored as its first value.
    if (index < int(m_stepValues.size()))
        m_stepValues.clear();
    if (index == int(m_stepValues.size()))
        m_stepValues.push_back(value);
}

int TL_ScaleFactorSelector::GetSteppedCurrentValue() const
{
    if (m_continuous)
        return m_currentValue;
    // Snaps to the nearer end of the interval, a tie going to the lower one: with steps 0 and 100,
    // 50 gives 0 and 51 gives 100.
    for (int i = 0; i + 1 < m_steps; ++i) {
        const int low = StepValue(i);
        const int high = StepValue(i + 1);
        if (low <= m_currentValue && m_currentValue < high)
            return 2 * (m_currentValue - low) > high - low ? high : low;
    }
    // The intervals leave out their upper end, so a value at the last step matches none of them
    // and ends here.
    return StepValue(m_steps - 1);
}

void TL_ScaleFactorSelector::ChangeValue(int value)
{
    // At a limit the clamped value is the old one, so further steps neither repaint nor notify.
    if (value == m_currentValue)
        return;
    m_currentValue = value;
    Refresh();
    NotifyListeners(0);
}

void TL_ScaleFactorSelector::IncrementPosition()
{
    // Clamped after the step: 98 goes to 100, not 102.
    ChangeValue(std::min(m_currentValue + 4, StepValue(m_steps - 1)));
}

void TL_ScaleFactorSelector::DecrementPosition()
{
    ChangeValue(std::max(m_currentValue - 4, StepValue(0)));
}

bool TL_ScaleFactorSelector::SetNewVisualPos(int p)
{
    p = std::clamp(p, 0, kTrackLength);
    if (m_continuous) {
        // With steps 0 and 100, p 24 gives 100 * 24 / 48 = 50.
        m_currentValue = StepValue(0) + int(double(StepValue(1) - StepValue(0)) * p / kTrackLength);
    } else {
        // One step has no intervals: the value stays at its only step.
        const int a = m_steps > 1 ? kTrackLength / (m_steps - 1) : 0;
        // Four steps make intervals of 16 pixels: p 40 falls in interval 2 with 8 left over, half
        // way from step 2 to step 3. The test on a avoids a division by zero with one step.
        const int k = a > 0 ? p / a : m_steps - 1;
        if (k >= m_steps - 1)
            m_currentValue = StepValue(m_steps - 1);
        else
            m_currentValue = StepValue(k) + int(double(StepValue(k + 1) - StepValue(k)) * (p % a) / a);
    }
    // Unlike ChangeValue, this notifies even when the value comes out the same.
    Refresh();
    NotifyListeners(0);
    return true;
}

TL_VisualControl* TL_ScaleFactorSelector::OnLeftButtonDown(int x, int y, Flags)
{
    // The track and the thumb take presses, the ticks below them do not.
    if (x < 0 || x >= GetWidth() || y <= 0 || y > 12)
        return nullptr;
    // The thumb jumps to the press at once; the capture then lets the drag go on outside the
    // control.
    SetNewVisualPos(TrackPosition(x));
    if (TL_BasicWindow* window = GetBasicWindow())
        window->StartMouseCapture();
    return this;
}

void TL_ScaleFactorSelector::OnMouseMove(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(TrackPosition(x));
}

void TL_ScaleFactorSelector::OnLeftButtonUp(int x, int, Flags, TL_VisualControl* capture)
{
    if (capture == this)
        SetNewVisualPos(TrackPosition(x));
}

void TL_ScaleFactorSelector::OnMouseWheel(int, int, int delta, int, Flags flags)
{
    // Without the Command key the wheel leaves the zoom alone.
    if (!flags.IsCommandPressed() || delta == 0)
        return;
    if (delta > 0)
        IncrementPosition();
    else
        DecrementPosition();
}

// The way back from value to pixels, 50 of 0 to 100 giving 24. In stepped mode the thumb sits on
// the nearest tick, while m_currentValue keeps the value between the steps.
int TL_ScaleFactorSelector::ThumbOffset() const
{
    if (m_continuous) {
        const int span = StepValue(1) - StepValue(0);
        // Equal first and second steps leave no span to divide by, so the thumb rests at the
        // start.
        return span != 0 ? (m_currentValue - StepValue(0)) * kTrackLength / span : 0;
    }
    if (m_steps < 2)
        return 0;
    const int s = kTrackLength / (m_steps - 1);
    for (int j = 0; j + 1 < m_steps; ++j) {
        const int low = StepValue(j);
        const int high = StepValue(j + 1);
        if (low <= m_currentValue && m_currentValue < high)
            return j * s + (2 * (m_currentValue - low) > high - low ? s : 0);
    }
    return kTrackLength;
}

void TL_ScaleFactorSelector::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int, int)
{
    if (!toolbox)
        return;
    const int X = originX + GetPositionX();
    const int Y = originY + GetPositionY();
    const unsigned long light = toolbox->GetHilightColor();
    const unsigned long dark = toolbox->GetDarkShadowColor();
    const unsigned long shadow = toolbox->GetShadowColor();
    const unsigned long face = toolbox->GetFaceColor();
    toolbox->DrawLine(X + 5, Y + 8, X + 55, Y + 8, light, 0);
    toolbox->DrawLine(X + 5, Y + 9, X + 55, Y + 9, dark, 0);
    // One step draws one tick, at the start.
    for (int i = 0; i < m_steps; ++i) {
        // Ticks start at X + 6, the middle of the thumb at offset 0; two steps put them at X + 6
        // and X + 54.
        const int tick = X + 6 + (m_steps > 1 ? int(double(kTrackLength) / (m_steps - 1) * i) : 0);
        toolbox->DrawLine(tick, Y + 13, tick, Y + 14, shadow, 0);
    }
    // Every part of the thumb is placed from T, so it moves as one shape, five pixels wide and
    // centred on T + 6.
    const int T = X + ThumbOffset();
    toolbox->DrawSolidRectangle(T + 5, Y + 2, 3, 8, face);
    toolbox->SetPixel(T + 6, Y + 9, face);
    toolbox->DrawLine(T + 4, Y + 1, T + 8, Y + 1, light, 0);
    toolbox->DrawLine(T + 4, Y + 2, T + 4, Y + 9, light, 0);
    toolbox->SetPixel(T + 5, Y + 10, light);
    toolbox->DrawLine(T + 8, Y + 2, T + 8, Y + 9, dark, 0);
    toolbox->SetPixel(T + 7, Y + 10, dark);
    toolbox->DrawLine(T + 6, Y + 11, T + 6, Y + 12, dark, 0);
    toolbox->DrawLine(0, Y + 15, 81, Y + 15, light, 0);
    toolbox->DrawLine(0, Y + 16, 81, Y + 16, dark, 0);
}

TL_TimelineBar::TL_TimelineBar(TL_VisualControl* parent)
    : TL_GenericVisualControl(parent)
    , m_selector(this)
{
    m_selector.SetNumberOfSteps(2);
    m_selector.SetStepValue(0, 0);
    m_selector.SetStepValue(1, 100);
    // Continuous over 0 to 100, which GetCellWidth turns into widths from 5 to 30.
    m_selector.SetContinuousMode(true);
    m_selector.AddListener(*this);
    m_selector.SetPosition(kSelectorX, 0);
    SetSize(m_selector.GetWidth() + kSelectorX, m_selector.GetHeight());
}

void TL_TimelineBar::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    // The selector starts the mouse capture through its own window, so it must get the same one as
    // the bar.
    m_selector.SetBasicWindow(window);
}

void TL_TimelineBar::SetSize(int width, int height)
{
    TL_GenericVisualControl::SetSize(width, height);
    // Centres the selector and rounds down: height 30 puts its 16 pixels at y 7, height 16 at y 1.
    m_selector.SetPosition(m_selector.GetPositionX(), (height - m_selector.GetHeight() - 1) / 2 + 1);
}

int TL_TimelineBar::GetCellWidth() const
{
    const int v = m_selector.GetSteppedCurrentValue();
    // The reverse of SetCellWidth: width 17 is stored as 48, and 48 / 4 + 5 is 17 again. Negative
    // values, from widths below 5, give 5.
    return v < 0 ? 5 : v / 4 + 5;
}

void TL_TimelineBar::OnNotified(TL_Notifier* sender)
{
    if (sender == &m_selector)
        NotifyListeners(0);
}

TL_VisualControl* TL_TimelineBar::OnLeftButtonDown(int x, int y, Flags flags)
{
    const int sx = x - m_selector.GetPositionX();
    const int sy = y - m_selector.GetPositionY();
    if (sx < 0 || sy < 0 || sx >= m_selector.GetWidth() || sy >= m_selector.GetHeight())
        return nullptr;
    // The selector comes back as the control that took the press; its move and release handlers
    // compare the capture with themselves, so the bar passes that argument on unchanged.
    return m_selector.OnLeftButtonDown(sx, sy, flags);
}

void TL_TimelineBar::OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_selector.OnMouseMove(x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), flags, capture);
}

void TL_TimelineBar::OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture)
{
    m_selector.OnLeftButtonUp(x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), flags, capture);
}

void TL_TimelineBar::OnMouseWheel(int x, int y, int delta, int orientation, Flags flags)
{
    m_selector.OnMouseWheel(x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), delta, orientation, flags);
}

void TL_TimelineBar::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height)
{
    if (!toolbox)
        return;
    const int X = originX + GetPositionX();
    const int Y = originY + GetPositionY();
    const int W = GetWidth();
    const int H = GetHeight();
    toolbox->DrawLine(X, Y, X + W - 1, Y, toolbox->GetHilightColor(), 0);
    toolbox->DrawSolidRectangle(X, Y + 1, W, H - 1, toolbox->GetFaceColor());
    if (TL_BasicWindow* window = GetBasicWindow()) {
        const TL_Bitmap icon = window->CreateBitmap(TL_BitmapImplementation::eMagnifier);
        if (icon.GetImplementation())
            toolbox->DrawBitmap(X + 5, Y + (H - icon.GetHeight()) / 2, icon);
    }
    // The bar's corner is the origin here, as the selector adds its own position when it draws.
    m_selector.Draw(toolbox, X, Y, x - m_selector.GetPositionX(), y - m_selector.GetPositionY(), width, height);
}
