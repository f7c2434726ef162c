/*
 * Looks colours up by id and counts changes to all maps in one shared number, so an index compares
 * Generation values to see whether it is stale.
 */
#include "Service/Color/CM_ColorMap.h"

#include "Service/Color/CM_BaseColorObj.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> g_generation{0};
}

std::uint64_t CM_ColorMap::Generation()
{
    return g_generation.load(std::memory_order_relaxed);
}

void CM_ColorMap::Touch()
{
    g_generation.fetch_add(1, std::memory_order_relaxed);
}

void CM_ColorMap::clear()
{
    m_map.clear();
    Touch();
}

bool CM_ColorMap::AddColor(CM_BaseColorObj* color)
{
    const bool added = m_map.emplace(color->GetColorId(), color).second;
    if (added)
        Touch();
    return added;
}

std::size_t CM_ColorMap::RemoveColor(CM_BaseColorObj* color)
{
    // Goes by id alone, so it also erases the entry of a different object with the same id.
    const std::size_t erased = m_map.erase(color->GetColorId());
    if (erased)
        Touch();
    return erased;
}

CM_BaseColorObj* CM_ColorMap::Find(CM_ColorId_t const& id) const
{
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
}
