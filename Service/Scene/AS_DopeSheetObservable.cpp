#include "Service/Scene/AS_DopeSheetObservable.h"

#include "Service/Scene/CAnimationSetObj.h"

void AS_DopeSheetObservable::NotifyDopeSheet(AS_DopeSheetObserverInterface* sender,
                                             AS_DopeSheetUpdateData::enNotifKind kind, CDopeSheetObj& scene)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eSceneSubject;
    data.scene = &scene;
    if (kind == AS_DopeSheetUpdateData::eCurrentSceneChanged) {
        data.kind = AS_DopeSheetUpdateData::eCurrentSceneChanging;
        UpdateAllObserver(sender, data);
    }
    data.kind = kind;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyLevel(AS_DopeSheetObserverInterface* sender,
                                         AS_DopeSheetUpdateData::enNotifKind kind, CDopeSheetObj& scene,
                                         AS_DopeSheetLevelObj* level)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eLevelSubject;
    data.kind = kind;
    data.scene = &scene;
    data.level = level;
    UpdateAllObserver(sender, data);
}

AS_DopeSheetNotifProxy* AS_DopeSheetNotifProxy::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy() : nullptr;
}
