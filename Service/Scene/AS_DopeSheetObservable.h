#pragma once

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

class AS_DopeSheetLevelObj;
class CAnimationSetObj;

// The observer list of scene notifications, with the typed notify calls.
// The sender is the observer that caused the change and is not called back.
class AS_DopeSheetObservable : public OB_Observable<AS_DopeSheetObserverInterface, const AS_DopeSheetUpdateData,
                                                    &AS_DopeSheetObserverInterface::OnUpdateDopeSheetObj>
{
public:
    // A scene record; kind 5 (current scene changed) is preceded by a kind-6
    // record for the same scene.
    void NotifyDopeSheet(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                         CDopeSheetObj& scene);
    // A level record (subject 1) about `level` of `scene`.
    void NotifyLevel(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                     CDopeSheetObj& scene, AS_DopeSheetLevelObj* level);
};

// The notification proxy of one project, owned by its animation set.
class AS_DopeSheetNotifProxy : public AS_DopeSheetObservable
{
public:
    explicit AS_DopeSheetNotifProxy(CAnimationSetObj* project);
    ~AS_DopeSheetNotifProxy() override;
    CAnimationSetObj* GetProject() const { return m_project; }
    // The proxy of the open project (CAnimationSetObj::s_pAS); null when none is open.
    static AS_DopeSheetNotifProxy* GetInstance();
    // Whether the pointer names a proxy that still exists: observers that
    // outlive their project leave only a live one.
    static bool IsAlive(void const* proxy);

private:
    CAnimationSetObj* m_project;
};
