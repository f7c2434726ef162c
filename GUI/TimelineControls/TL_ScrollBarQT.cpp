/*
 * Drives one QScrollBar for a scroll bar control. What the program sets goes down to the bar with
 * its signals blocked, while the user's scrolling comes back through onValueChanged to the
 * control's listeners. Size, position, orientation, range and increment are stored before the bar
 * is looked for, so CreateQTVisualControl can apply values that came first.
 */
#include "GUI/TimelineControls/TL_ScrollBarQT.h"

#include <algorithm>

namespace {

// The program's own changes to a bar are not the user's scrolling.
class ScrollBarSilence
{
public:
    // blockSignals returns the earlier state, which is kept so that silences can nest:
    // CreateQTVisualControl holds one while SetRange makes another, and the inner one leaves the
    // signals blocked when it ends.
    explicit ScrollBarSilence(QScrollBar* bar)
        : m_bar(bar)
        , m_was(bar->blockSignals(true))
    {}
    ~ScrollBarSilence() { m_bar->blockSignals(m_was); }

private:
    QScrollBar* m_bar;
    bool m_was;
};

} // namespace

void TL_ScrollBarQT::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    if (!m_bar)
        return;
    ScrollBarSilence silence(m_bar);
    if (m_orientation == Qt::Horizontal)
        m_bar->resize(std::max(0, width), m_bar->height());
    else
        m_bar->resize(m_bar->width(), std::max(0, height));
}

void TL_ScrollBarQT::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
    if (!m_bar)
        return;
    ScrollBarSilence silence(m_bar);
    m_bar->move(x, y);
}

void TL_ScrollBarQT::SetOrientation(Orientation orientation)
{
    m_orientation = orientation != eHorizontal ? Qt::Vertical : Qt::Horizontal;
}

void TL_ScrollBarQT::SetRange(int range)
{
    m_range = range;
    if (!m_bar)
        return;
    ScrollBarSilence silence(m_bar);
    m_bar->setMinimum(0);
    // The page step comes off because the position marks the start of the visible part: range 1000
    // with page step 300 stops at 700, and range 200 gives 0, a bar that cannot move.
    m_bar->setMaximum(std::max(0, range - m_bar->pageStep()));
}

int TL_ScrollBarQT::GetScrollPosition()
{
    return m_bar ? m_bar->value() : 0;
}

void TL_ScrollBarQT::SetBarSize(int size)
{
    if (!m_bar)
        return;
    ScrollBarSilence silence(m_bar);
    m_bar->setPageStep(size);
    // The maximum depends on the page step, so it is worked out again from the stored range.
    m_bar->setMaximum(std::max(0, m_range - size));
}

void TL_ScrollBarQT::SetScrollPosition(int position)
{
    if (!m_bar)
        return;
    ScrollBarSilence silence(m_bar);
    m_bar->setValue(position);
}

void TL_ScrollBarQT::SetScrollIncrement(int increment)
{
    m_increment = increment;
    if (!m_bar)
        return;
    ScrollBarSilence silence(m_bar);
    m_bar->setSingleStep(increment);
}

int TL_ScrollBarQT::GetOrientedWidth()
{
    if (!m_bar)
        return 0;
    return m_orientation == Qt::Horizontal ? m_bar->height() : m_bar->width();
}

void TL_ScrollBarQT::CreateQTVisualControl(QWidget* parent, int /*index*/)
{
    m_bar = new QScrollBar(m_orientation, parent);
    ScrollBarSilence silence(m_bar);
    if (m_orientation == Qt::Horizontal) {
        m_bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_bar->setFixedHeight(m_bar->sizeHint().height());
        m_bar->resize(std::max(0, m_width), m_bar->height());
    } else {
        m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_bar->setFixedWidth(m_bar->sizeHint().width());
        m_bar->resize(m_bar->width(), std::max(0, m_height));
    }
    m_bar->move(m_x, m_y);
    // With tracking on, the value follows the slider during a drag and not just on release.
    m_bar->setTracking(true);
    m_bar->setSingleStep(m_increment);
    SetRange(m_range);
    m_bar->show();
    connect(m_bar, &QScrollBar::valueChanged, this, &TL_ScrollBarQT::onValueChanged);
}

void TL_ScrollBarQT::scrollWidget(int count, bool singleSteps)
{
    if (!m_bar)
        return;
    const auto forward = singleSteps ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderPageStepAdd;
    const auto backward = singleSteps ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderPageStepSub;
    // No silence here: a step that changes the value is reported to listeners like the user's own.
    // A count of -3 makes three backward steps, 0 none.
    for (int i = 0; i < std::abs(count); ++i)
        m_bar->triggerAction(count > 0 ? forward : backward);
}

void TL_ScrollBarQT::onValueChanged(int /*value*/)
{
    // The value is not passed on; a listener reads it back with GetScrollPosition.
    if (TL_VisualControl* control = GetVisualControl())
        control->NotifyListeners(0);
}
