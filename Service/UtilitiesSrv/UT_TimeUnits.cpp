/*
 * Computes labels and shading for frame cells from one shared numbering setting; indices count
 * from 0, shown numbers from 1.
 */
#include "Service/UtilitiesSrv/UT_TimeUnits.h"

#include <cstdio>

UT_TimeUnits& UT_TimeUnits::GetInstance()
{
    static UT_TimeUnits instance;
    return instance;
}

int UT_TimeUnits::GetLabelDelta() const
{
    return m_system == eFeet ? 16 : 10;
}

bool UT_TimeUnits::ShouldLabelCell(int frame) const
{
    switch (m_system) {
    case eFrames: return (frame + 1) % 10 == 0;
    case eFeet: return (frame + 1) % 16 == 0;
    }
    return false;
}

int UT_TimeUnits::GetCellColorIndex(int frame) const
{
    switch (m_system) {
    case eFrames: return (frame + 1) % 10 == 0 ? 1 : 0;
    // Blocks of eight frames alternate: 0 to 7 give 1, 8 to 15 give 0.
    case eFeet: return (frame / 8) % 2 == 0 ? 1 : 0;
    }
    return 0;
}

int UT_TimeUnits::GetFrameLabel(int frame, char* buffer) const
{
    constexpr std::size_t kLabelBytes = 24;
    if (m_system == eFeet)
        return std::snprintf(buffer, kLabelBytes, "%d:%d", (frame + 1) / 16, (frame + 1) % 16);
    return std::snprintf(buffer, kLabelBytes, "%d", frame + 1);
}
