/*
 * Holds references to recently used objects in one QCache per kind, so their data stays loaded
 * until eviction destroys the reference. Budgets and object sizes are both turned into whole cost
 * units, and a kind must get its budget before it is used.
 */
#include "Service/Persistence/UT_SimpleCacheMgr.h"

#include <algorithm>
#include <cassert>

UT_SimpleCacheMgr* UT_SimpleCacheMgr::Instance()
{
    static UT_SimpleCacheMgr manager;
    return &manager;
}

UT_SimpleCacheMgr::UT_SimpleCacheMgr() = default;
UT_SimpleCacheMgr::~UT_SimpleCacheMgr() = default;

int UT_SimpleCacheMgr::BudgetCost(long bytes)
{
    // Rounds down but gives at least 1: 150,000 bytes cost 1, 250,000 cost 2.
    return bytes < 2 * kCostUnit ? 1 : static_cast<int>(bytes / kCostUnit);
}

int UT_SimpleCacheMgr::ObjectCost(unsigned long bytes)
{
    return static_cast<int>(std::max(1ul, bytes / static_cast<unsigned long>(kCostUnit)));
}

void UT_SimpleCacheMgr::SetMaximumMemoryUsage(int kind, long bytes)
{
    auto& cache = m_caches[kind];
    if (!cache)
        cache = std::make_unique<Cache>(BudgetCost(bytes));
    else
        cache->setMaxCost(BudgetCost(bytes));
}

void UT_SimpleCacheMgr::SetMaximumTotalMemoryUsage(long bytes)
{
    if (m_caches.empty())
        return;
    // Kinds added later get no share. 2 units over 3 caches give 0 each, which holds nothing,
    // since an object costs at least 1.
    const int each = BudgetCost(bytes) / static_cast<int>(m_caches.size());
    for (auto& [kind, cache] : m_caches)
        cache->setMaxCost(each);
}

void UT_SimpleCacheMgr::ReferenceIsUsed(int kind, const UT_CacheablePtrInterface* object)
{
    const auto it = m_caches.find(kind);
    assert(it != m_caches.end() && "cache kind used before its budget was set");
    if (it == m_caches.end())
        return;
    // The cache owns the reference; one that does not fit is destroyed at once.
    it->second->insert(object->Id(), object->CreateRef(), ObjectCost(object->Size()));
}

void UT_SimpleCacheMgr::Removed(const UT_Id& id)
{
    // Stops at the first cache that held the id.
    for (auto& [kind, cache] : m_caches)
        if (cache->remove(id.GetValue()))
            return;
}

void UT_SimpleCacheMgr::ClearCache()
{
    for (auto& [kind, cache] : m_caches)
        cache->clear();
}

int UT_SimpleCacheMgr::GetMaxCost(int kind) const
{
    const auto it = m_caches.find(kind);
    return it == m_caches.end() ? 0 : it->second->maxCost();
}

bool UT_SimpleCacheMgr::Holds(int kind, std::int64_t id) const
{
    const auto it = m_caches.find(kind);
    return it != m_caches.end() && it->second->contains(id);
}

int UT_SimpleCacheMgr::Count(int kind) const
{
    const auto it = m_caches.find(kind);
    return it == m_caches.end() ? 0 : it->second->count();
}
