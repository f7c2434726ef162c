/*
 * Turns each kind of scene change into an AS_DopeSheetUpdateData record and sends it to the
 * attached observers. The notify methods fill in a subject, usually a kind and a scene, plus
 * whatever that subject needs, then call the virtual UpdateAllObserver. In a project's proxy that
 * call first marks the affected scene's frame range stale and then runs the base class's delivery.
 * Storyline selections take a separate path straight to the observers. A set of live proxy
 * addresses, kept by the constructor and destructor, lets IsAlive answer for a pointer whose proxy
 * may be gone.
 */
#include "Service/Scene/AS_DopeSheetObservable.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SelectionManagerIntrf.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <memory>
#include <set>

void AS_DopeSheetObservable::NotifyDopeSheet(AS_DopeSheetObserverInterface* sender,
                                             AS_DopeSheetUpdateData::enNotifKind kind, CDopeSheetObj& scene)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eSceneSubject;
    data.scene = &scene;
    data.sceneId = scene.GetId();
    // A scene switch sends two records from one data object, which differ only in kind, so
    // observers hear eCurrentSceneChanging before eCurrentSceneChanged.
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
    data.sceneId = scene.GetId();
    data.level = level;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifySceneElement(AS_DopeSheetObserverInterface* sender,
                                                AS_DopeSheetUpdateData::enNotifKind kind, CDopeSheetObj& scene,
                                                AS_DopeSheetLevelObj* level)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = kind;
    data.scene = &scene;
    data.sceneId = scene.GetId();
    data.level = level;
    UpdateAllObserver(sender, data);
}

// The subject is the same as in NotifyLevel, but data.level is not set here, so an observer of
// level records has to handle the id lists as well.
void AS_DopeSheetObservable::NotifyLevelList(AS_DopeSheetObserverInterface* sender,
                                             AS_DopeSheetUpdateData::enNotifKind kind, CDopeSheetObj& scene,
                                             const std::vector<std::int32_t>& levelIds,
                                             const std::vector<std::int32_t>& commonLevelIds)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eLevelSubject;
    data.kind = kind;
    data.scene = &scene;
    data.sceneId = scene.GetId();
    data.levelIds = levelIds;
    data.commonLevelIds = commonLevelIds;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyDrawingLevel(AS_DopeSheetObserverInterface* sender,
                                                AS_DopeSheetUpdateData::enNotifKind kind, const AS_DrawingKey& key,
                                                CDopeSheetObj& scene, AS_DopeSheetLevelObj* level,
                                                AS_DopeSheetDrawingObj* drawing)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eDrawingSubject;
    data.kind = kind;
    data.scene = &scene;
    data.sceneId = scene.GetId();
    data.level = level;
    data.drawing = drawing;
    data.drawingKey = key;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyTiming(AS_DopeSheetObserverInterface* sender,
                                          AS_DopeSheetUpdateData::enNotifKind kind, const AS_CellIterator& cells)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eTimingSubject;
    data.kind = kind;
    data.scene = cells.GetDopeSheet();
    // Cells may belong to no scene. The record then carries AS_NoDopeSheetId, and the proxy
    // invalidates the project's current scene instead.
    data.sceneId = data.scene ? data.scene->GetId() : AS_NoDopeSheetId;
    // The shared copy lets an observer keep the cells after the caller's iterator has gone or
    // moved on.
    data.cells = std::make_shared<const AS_CellIterator>(cells);
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyCompositionOrder(AS_DopeSheetObserverInterface* sender,
                                                    AS_DopeSheetUpdateData::enNotifKind kind, CDopeSheetObj& scene)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eCompositionOrderSubject;
    data.kind = kind;
    data.scene = &scene;
    data.sceneId = scene.GetId();
    UpdateAllObserver(sender, data);
}

// No scene or kind is set, and the proxy's switch passes this subject on without invalidating any
// frame range. NotifyPreferences works the same way.
void AS_DopeSheetObservable::NotifyAnimSettings(AS_DopeSheetObserverInterface* sender)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eAnimSettingsSubject;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyPreferences(AS_DopeSheetObserverInterface* sender)
{
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::ePreferencesSubject;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::notifyStoryline(const AS_StorylineSelectionData& selection)
{
    // A copy, so that an observer may detach itself while it is told.
    const std::vector<AS_DopeSheetObserverInterface*> observers = m_observers;
    for (AS_DopeSheetObserverInterface* o : observers)
        o->onStorylineSelectionChanged(selection);
}

AS_DopeSheetNotifProxy* AS_DopeSheetNotifProxy::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy() : nullptr;
}

namespace {
// Function-local, so the set is constructed on first use, before the first proxy is entered in it.
// The addresses are only compared, never followed.
std::set<AS_DopeSheetNotifProxy const*>& LiveProxies()
{
    static std::set<AS_DopeSheetNotifProxy const*> proxies;
    return proxies;
}
} // namespace

AS_DopeSheetNotifProxy::AS_DopeSheetNotifProxy(CAnimationSetObj* project)
    : m_project(project)
{
    LiveProxies().insert(this);
    AddObserver(&AS_GlobalCellIteratorObservable::GetInstance());
    if (AS_SelectionManagerIntrf* selection = AS_SelectionManagerIntrf::Installed()) {
        // Kept so that the destructor removes the very observer that was added, without asking the
        // selection manager again; it may be null, and then nothing is added or removed.
        m_selectionObserver = selection->GetObserver();
        if (m_selectionObserver)
            AddObserver(m_selectionObserver);
    }
}

AS_DopeSheetNotifProxy::~AS_DopeSheetNotifProxy()
{
    RemoveObserver(&AS_GlobalCellIteratorObservable::GetInstance());
    if (m_selectionObserver)
        RemoveObserver(m_selectionObserver);
    LiveProxies().erase(this);
}

void AS_DopeSheetNotifProxy::UpdateAllObserver(AS_DopeSheetObserverInterface* sender,
                                               const AS_DopeSheetUpdateData& data)
{
    switch (data.subject) {
    case AS_DopeSheetUpdateData::eLevelSubject:
    case AS_DopeSheetUpdateData::eDrawingSubject:
    case AS_DopeSheetUpdateData::eTimingSubject:
    case AS_DopeSheetUpdateData::eCompositionOrderSubject:
    case AS_DopeSheetUpdateData::eSceneElementSubject:
    case AS_DopeSheetUpdateData::eEffectSubject: {
        // A record without a scene is taken to concern the current one; with no project either,
        // nothing is invalidated and the record is still delivered.
        CDopeSheetObj* scene = data.scene ? data.scene : (m_project ? m_project->GetCurrentDopeSheet() : nullptr);
        if (scene)
            scene->InvalidateFrameRange();
        break;
    }
    default:
        break;
    }
    // Delivery comes after the invalidation, so an observer that asks for the scene's length does
    // not get the old range. The qualified name is needed: a plain call would be virtual and
    // recurse into this override.
    AS_DopeSheetObservable::UpdateAllObserver(sender, data);
}

bool AS_DopeSheetNotifProxy::IsAlive(void const* proxy)
{
    return LiveProxies().count(static_cast<AS_DopeSheetNotifProxy const*>(proxy)) != 0;
}
