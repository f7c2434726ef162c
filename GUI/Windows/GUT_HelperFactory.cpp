/*
 * A lookup tries the kept helpers first and falls back to the registered makers, storing what a
 * maker builds. A maker replaced later therefore leaves a type that already has its helper
 * unchanged.
 */
#include "GUI/Windows/GUT_HelperFactory.h"

#include "GUI/Windows/DS_GridItemTypeHelperAbstract.h"

GUT_HelperFactory GUT_HelperFactory::_instance;

GUT_HelperFactory::GUT_HelperFactory() = default;
GUT_HelperFactory::~GUT_HelperFactory() = default;

DS_GridItemTypeHelperAbstract* GUT_HelperFactory::GetGridItemHelper(const AS_DopeSheetLevelType& type,
                                                                    const DS_DopeSheetGridItem* item)
{
    if (const auto it = m_helpers.find(type); it != m_helpers.end()) {
        it->second->SetGridItem(item);
        return it->second.get();
    }
    const auto maker = m_makers.find(type);
    if (maker == m_makers.end())
        return nullptr;
    std::unique_ptr<DS_GridItemTypeHelperAbstract> helper(maker->second(item));
    // A maker may return null. Nothing is stored then, so the next request for this type calls the
    // maker again.
    if (!helper)
        return nullptr;
    DS_GridItemTypeHelperAbstract* made = helper.get();
    m_helpers[type] = std::move(helper);
    return made;
}

void GUT_HelperFactory::RegisterHelperKind(AS_DopeSheetLevelType type, Maker maker)
{
    if (maker)
        m_makers[type] = std::move(maker);
    else
        m_makers.erase(type);
}

void GUT_HelperFactory::Clear()
{
    m_helpers.clear();
    m_makers.clear();
}
