#pragma once

#include "Service/Persistence/UT_CacheablePtrInterface.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <QCache>

#include <map>
#include <memory>

// Keeps the most recently used cacheable objects loaded by holding a
// reference to each, one least-recently-used cache per kind with its own
// budget. Costs count in units of 100,000 bytes.
class UT_SimpleCacheMgr
{
public:
    static constexpr long kCostUnit = 100000;

    static UT_SimpleCacheMgr* Instance();
    // The program uses Instance(); tests make managers of their own.
    UT_SimpleCacheMgr();
    virtual ~UT_SimpleCacheMgr();

    void SetMaximumMemoryUsage(int kind, long bytes);
    // Splits the budget evenly among the caches.
    void SetMaximumTotalMemoryUsage(long bytes);
    // The kind must have been created with SetMaximumMemoryUsage.
    void ReferenceIsUsed(int kind, const UT_CacheablePtrInterface* object);
    void Removed(const UT_Id& id);
    void ClearCache();

    static int BudgetCost(long bytes);
    static int ObjectCost(unsigned long bytes);

    int GetMaxCost(int kind) const;
    bool Holds(int kind, std::int64_t id) const;
    int Count(int kind) const;

private:
    using Cache = QCache<qint64, UT_CacheableRef>;
    std::map<int, std::unique_ptr<Cache>> m_caches;
};
