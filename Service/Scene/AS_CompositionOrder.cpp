#include "Service/Scene/AS_CompositionOrder.h"

void AS_CompositionOrder::GetFrameRange(int& first, int& last)
{
    if (m_stale) {
        RecalculateFrameRange();
        m_stale = false;
    }
    first = m_first;
    last = m_last;
}

void AS_CompositionOrder::RecalculateFrameRange()
{
    // Without nodes nothing is drawn.
    m_first = -1;
    m_last = -1;
}
