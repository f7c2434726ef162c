#pragma once

// The levels whose background is auto-extended: the drawing-level group of
// every composition order leaves them out. One list for the process; the
// scene model itself adds nothing to it.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <vector>

class AS_BkgAutoExtention : public CPersistentObjBase
{
public:
    static AS_BkgAutoExtention& GetInstance();

    // Two flags, the count, then each level id.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    bool Contains(const DopeSheetLevelId& id) const;
    const std::vector<DopeSheetLevelId>& GetLevels() const { return m_levels; }
    std::vector<DopeSheetLevelId>& GetLevels() { return m_levels; }

private:
    AS_BkgAutoExtention() = default;

    bool m_first = false;
    bool m_second = true;
    std::vector<DopeSheetLevelId> m_levels;
};
