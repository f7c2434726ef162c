/*
 * Walks the current scene's composition order and stops at the first level whose name matches when
 * case is ignored.
 */
#include "Service/Commands/DC_LevelNames_p.h"

#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_String.h"

namespace DC_LevelNames {

bool FreeInCurrentScene(CAnimationSetObj* set, const UT_String& name)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    const AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // Nodes without a level are skipped; without an order the loop never starts and the name
    // counts as free.
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)))
            if (UT_CompareNoCase(level->GetLevelName(), name) == 0)
                return false;
    return true;
}

} // namespace DC_LevelNames
