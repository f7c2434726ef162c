#include "GUI/ExposureSheet/DS_RefreshThumbSys.h"

#include "Service/Scene/AS_CompositionOrder.h"

#include <algorithm>

void DS_RefreshThumbSys::UpdateCurrent(DopeSheetLevelId level, int frame, bool onlyIfOutOfDate, bool atFront)
{
    const ColRow cell{frame, level};
    const auto entry = m_flags.find(cell);
    if (entry == m_flags.end()) {
        // A cell never seen is queued last, and only on request.
        if (!onlyIfOutOfDate)
            m_queue.push_back(cell);
        return;
    }
    if (entry->second && onlyIfOutOfDate)
        return;
    if (atFront)
        m_queue.push_front(cell);
    else
        m_queue.push_back(cell);
    entry->second = true;
}

void DS_RefreshThumbSys::UpdateGlobal(DopeSheetLevelId level, int frame, bool flag)
{
    m_flags[ColRow{frame, level}] = flag;
}

void DS_RefreshThumbSys::RemoveCurrent(DopeSheetLevelId level, int frame)
{
    const ColRow cell{frame, level};
    m_flags[cell] = true;
    m_queue.remove(cell);
}

void DS_RefreshThumbSys::SkipCurrent(const ColRow& cell)
{
    const auto at = std::find(m_queue.begin(), m_queue.end(), cell);
    if (at == m_queue.end())
        return;
    m_queue.erase(at);
    m_flags[cell] = false;
}

void DS_RefreshThumbSys::ResetCurrent()
{
    for (const ColRow& cell : m_queue)
        m_flags[cell] = false;
    m_queue.clear();
}

void DS_RefreshThumbSys::MakeAllunSynchCurrent()
{
    for (auto& [cell, flag] : m_flags)
        if (!flag) {
            m_queue.push_back(cell);
            flag = true;
        }
}

bool DS_RefreshThumbSys::GetCurrent(ColRow* cell) const
{
    if (!cell || m_queue.empty())
        return false;
    *cell = m_queue.front();
    return true;
}

int DS_RefreshThumbSys::GetIdxFromRow(const ColRow& cell, const AS_CompositionOrder& order)
{
    return order.GetIdxFromLevelId(cell.level);
}

void DS_RefreshThumbSys::ClearAll()
{
    m_flags.clear();
    m_queue.clear();
}

bool DS_RefreshThumbSys::HasFlag(DopeSheetLevelId level, int frame, bool* flag) const
{
    const auto entry = m_flags.find(ColRow{frame, level});
    if (entry == m_flags.end())
        return false;
    if (flag)
        *flag = entry->second;
    return true;
}
