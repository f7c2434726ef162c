#pragma once

// DS_RefreshThumbSys: the bookkeeping of the exposure grid's background
// thumbnail refresh: which cells are known to be out of date, and the queue
// of cells waiting for a new picture.

#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <cstdint>
#include <list>
#include <map>

class AS_CompositionOrder;

class DS_RefreshThumbSys
{
public:
    // A grid cell, ordered by element id, then frame.
    struct ColRow
    {
        std::int32_t frame = 0;
        DopeSheetLevelId level = -1;
        bool operator<(const ColRow& o) const { return level != o.level ? level < o.level : frame < o.frame; }
        bool operator==(const ColRow& o) const { return level == o.level && frame == o.frame; }
    };

    void UpdateCurrent(DopeSheetLevelId level, int frame, bool onlyIfOutOfDate, bool atFront);
    void UpdateGlobal(DopeSheetLevelId level, int frame, bool flag);
    // The cell's picture is current: flagged so, and no longer queued.
    void RemoveCurrent(DopeSheetLevelId level, int frame);
    // The first queued occurrence leaves the queue, flagged out of date.
    void SkipCurrent(const ColRow& cell);
    void ResetCurrent();
    // Every cell flagged out of date is queued, in cell order.
    void MakeAllunSynchCurrent();
    bool GetCurrent(ColRow* cell) const;
    static int GetIdxFromRow(const ColRow& cell, const AS_CompositionOrder& order);
    void ClearAll();

    const std::list<ColRow>& GetQueue() const { return m_queue; }
    // The cell's flag; false without an entry.
    bool HasFlag(DopeSheetLevelId level, int frame, bool* flag) const;

private:
    std::map<ColRow, bool> m_flags;
    std::list<ColRow> m_queue;
};
