/*
 * Keeps one process-wide list of level ids with two flags, and stores and loads it as a counted
 * block of 32-bit ids.
 */
#include "Service/Scene/AS_BkgAutoExtention.h"

#include "Service/Persistence/CPersistentStore.h"

#include <algorithm>
#include <cstdint>
#include <utility>

AS_BkgAutoExtention& AS_BkgAutoExtention::GetInstance()
{
    // Never destroyed: composition orders may ask for it while statics go.
    static AS_BkgAutoExtention* instance = new AS_BkgAutoExtention();
    return *instance;
}

bool AS_BkgAutoExtention::Contains(const DopeSheetLevelId& id) const
{
    return std::find(m_levels.begin(), m_levels.end(), id) != m_levels.end();
}

void AS_BkgAutoExtention::Store(CPersistentStore& store) const
{
    store << m_first << m_second << std::uint32_t(m_levels.size());
    for (const DopeSheetLevelId id : m_levels)
        store << std::int32_t(id);
}

void AS_BkgAutoExtention::Load(CPersistentStore& store)
{
    bool first = false;
    bool second = true;
    std::uint32_t count = 0;
    store >> first >> second >> count;
    // The count is checked before the vector is sized from it. 4ull makes the product 64 bits
    // wide: a count of 0x40000000 would wrap to 0 in 32 bits.
    store.CheckBytesLeft(4ull * count);
    std::vector<DopeSheetLevelId> levels(count);
    for (DopeSheetLevelId& id : levels) {
        std::int32_t value = 0;
        store >> value;
        id = value;
    }
    // Members change only after the whole block has been read, so a read that throws keeps the old
    // list.
    m_first = first;
    m_second = second;
    m_levels = std::move(levels);
}
