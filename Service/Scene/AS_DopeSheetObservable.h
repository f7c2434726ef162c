#pragma once

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

#include <vector>

class AS_CellIterator;
class AS_DopeSheetDrawingObj;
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
    // A record about the transform, keys or effect of `level` of `scene` (subject 5).
    void NotifySceneElement(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                            CDopeSheetObj& scene, AS_DopeSheetLevelObj* level);
    // A record about several levels (subject 1, no level).
    void NotifyLevelList(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                         CDopeSheetObj& scene, const std::vector<std::int32_t>& levelIds,
                         const std::vector<std::int32_t>& commonLevelIds);
    // A drawing record (subject 2).
    void NotifyDrawingLevel(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                            const AS_DrawingKey& key, CDopeSheetObj& scene, AS_DopeSheetLevelObj* level,
                            AS_DopeSheetDrawingObj* drawing);
    // A timing record (subject 3) with a copy of the cells, about their scene.
    void NotifyTiming(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                      const AS_CellIterator& cells);
    // A level-tree record (subject 4).
    void NotifyCompositionOrder(AS_DopeSheetObserverInterface* sender, AS_DopeSheetUpdateData::enNotifKind kind,
                                CDopeSheetObj& scene);
    // Records of subject 6 (frame rate, camera size) and 7 (preferences), no kind.
    void NotifyAnimSettings(AS_DopeSheetObserverInterface* sender);
    void NotifyPreferences(AS_DopeSheetObserverInterface* sender);
    // Tells every observer of a storyline selection; nobody is skipped.
    void notifyStoryline(const AS_StorylineSelectionData& selection);
};

// The notification proxy of one project, owned by its animation set. The
// global cell iterator and the global scene-planning selection manager are
// its first two observers, so they follow every change before any view.
class AS_DopeSheetNotifProxy : public AS_DopeSheetObservable
{
public:
    explicit AS_DopeSheetNotifProxy(CAnimationSetObj* project);
    ~AS_DopeSheetNotifProxy() override;
    // Subjects that can change a scene's length (1 to 5 and 8) first mark
    // its frame range stale: the record's scene, or the current one.
    void UpdateAllObserver(AS_DopeSheetObserverInterface* sender, const AS_DopeSheetUpdateData& data) override;
    CAnimationSetObj* GetProject() const { return m_project; }
    // The proxy of the open project (CAnimationSetObj::s_pAS); null when none is open.
    static AS_DopeSheetNotifProxy* GetInstance();
    // Whether the pointer names a proxy that still exists: observers that
    // outlive their project leave only a live one.
    static bool IsAlive(void const* proxy);

private:
    CAnimationSetObj* m_project;
    AS_DopeSheetObserverInterface* m_selectionObserver = nullptr;
};
