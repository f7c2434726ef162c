/*
 * Keeps the frame and exposure symbol columns as long as the track's frame count and answers
 * lookups in them. Changing the count empties both columns, so symbols are set after it.
 */
#include "GUI/TimelineControls/TL_Track.h"

#include <cassert>

unsigned long TL_Track::ms_defaultBackgroundColor = 0;

TL_Track::TL_Track(int start, int numberOfFrames, unsigned long barColor, bool hasBackgroundColor,
                   unsigned long backgroundColor)
    : m_startFrame(start)
    , m_numberOfFrames(numberOfFrames)
    , m_exposureStartFrame(start)
    , m_exposureNumberOfFrames(numberOfFrames)
    , m_barColor(barColor)
    , m_hasBackgroundColor(hasBackgroundColor)
    , m_backgroundColor(backgroundColor)
{
    // A negative count makes empty columns, while m_numberOfFrames keeps the number as given.
    const std::size_t size = std::size_t(numberOfFrames > 0 ? numberOfFrames : 0);
    m_frameSymbols.Reset(size);
    m_exposureSymbols.Reset(size);
}

void TL_Track::SetStartFrame(int frame, bool alsoExposure)
{
    m_startFrame = frame;
    if (alsoExposure)
        m_exposureStartFrame = frame;
}

void TL_Track::SetNumberOfFrames(int n, bool alsoExposure)
{
    m_numberOfFrames = n;
    if (alsoExposure)
        m_exposureNumberOfFrames = n;
    // Both columns are emptied even when n is unchanged or alsoExposure is false; that flag
    // decides only whether the exposure count follows.
    const std::size_t size = std::size_t(n > 0 ? n : 0);
    m_frameSymbols.Reset(size);
    m_exposureSymbols.Reset(size);
    m_backgroundBoxes.clear();
}

void TL_Track::SetBackgroundColor(unsigned long color)
{
    m_backgroundColor = color;
    m_hasBackgroundColor = true;
}

unsigned long TL_Track::GetBackgroundColor() const
{
    return m_hasBackgroundColor ? m_backgroundColor : ms_defaultBackgroundColor;
}

TL_FrameSymbol* TL_Track::GetFrameSymbol(int i) const
{
    // An index outside the column gives null, the same answer as an entry without a symbol.
    return i >= 0 && i < int(m_frameSymbols.Size()) ? m_frameSymbols.Get(std::size_t(i)) : nullptr;
}

TL_ExposureSymbol* TL_Track::GetExposureSymbol(int i) const
{
    return i >= 0 && i < int(m_exposureSymbols.Size()) ? m_exposureSymbols.Get(std::size_t(i)) : nullptr;
}
