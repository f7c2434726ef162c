#pragma once

// GUT_HelperFactory: hands each exposure-sheet grid item the helper of its
// level's kind. One helper per level kind is made on first demand, kept for
// the rest of the run and handed out again, each time pointed at the grid
// item that asked. Which helper a kind gets is registered by the exposure
// sheet at start-up; a kind without a registered maker gets none.
// GUI thread only: the helpers' current grid item is shared.

#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <functional>
#include <map>
#include <memory>

class DS_DopeSheetGridItem;
class DS_GridItemTypeHelperAbstract;

class GUT_HelperFactory
{
public:
    using Maker = std::function<DS_GridItemTypeHelperAbstract*(const DS_DopeSheetGridItem* item)>;

    GUT_HelperFactory();
    virtual ~GUT_HelperFactory();
    GUT_HelperFactory(const GUT_HelperFactory&) = delete;
    GUT_HelperFactory& operator=(const GUT_HelperFactory&) = delete;

    // The helper for `type`, now serving `item`; null for a kind without one.
    DS_GridItemTypeHelperAbstract* GetGridItemHelper(const AS_DopeSheetLevelType& type,
                                                     const DS_DopeSheetGridItem* item);

    // Registers the maker of the helper of `type` (replacing an earlier
    // one); a null maker removes it. Helpers made already stay.
    void RegisterHelperKind(AS_DopeSheetLevelType type, Maker maker);
    // Deletes every helper made so far and forgets the makers.
    void Clear();

    static GUT_HelperFactory _instance;

private:
    std::map<AS_DopeSheetLevelType, std::unique_ptr<DS_GridItemTypeHelperAbstract>> m_helpers;
    std::map<AS_DopeSheetLevelType, Maker> m_makers;
};
