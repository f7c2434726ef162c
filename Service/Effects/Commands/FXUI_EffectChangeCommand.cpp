/*
 * Helpers shared by the effect commands: finding a level in the current scene, announcing its
 * change and comparing values.
 */
#include "Service/Effects/Commands/FXUI_EffectChangeCommand_p.h"

#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <cmath>

namespace FXUI_EffectChange {

AS_EffectLevel* FindLevel(CAnimationSetObj* set, DopeSheetLevelId level)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // The cast also gives null for a level that is not an effect level.
    return scene ? dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(level)) : nullptr;
}

void Notify(CAnimationSetObj* set, DopeSheetLevelId level)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr;
    // With no scene or no proxy nobody is told, and the caller is not informed of it.
    if (!scene || !proxy)
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = scene->GetLevelPtr(level);
    data.subject = AS_DopeSheetUpdateData::eEffectSubject;
    data.kind = AS_DopeSheetUpdateData::eEffectChanged;
    proxy->UpdateAllObserver(nullptr, data);
}

bool Differs(double wanted, double present)
{
    // The comparison is exact, with no tolerance: 0.1 + 0.2 differs from 0.3 in doubles.
    return std::isnan(wanted) || std::isnan(present) || wanted != present;
}

} // namespace FXUI_EffectChange
