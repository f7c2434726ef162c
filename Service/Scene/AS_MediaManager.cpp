/*
 * Keeps a project's media objects in a list of shared pointers and links them to library nodes by
 * matching guids. Finding or adding an object goes through that list, and a new one is announced
 * to observers once it is in. Objects are released when the list holds the last reference, which
 * storing also triggers. During a load, a scoped static pointer takes precedence over the current
 * project's manager.
 */
#include "Service/Scene/AS_MediaManager.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_NodeMap.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QtGlobal>

#include <algorithm>

namespace {

AS_MediaManager* s_loading = nullptr;

// A stored entry is at least its shared-object marker and a number.
constexpr unsigned long long kSmallestEntryBytes = 6;

} // namespace

// Scopes may nest: each one remembers the pointer it replaced, so they must end in reverse order
// of creation.
AS_MediaManager::LoadScope::LoadScope(AS_MediaManager* manager)
    : m_previous(s_loading)
{
    s_loading = manager;
}

AS_MediaManager::LoadScope::~LoadScope()
{
    s_loading = m_previous;
}

AS_MediaManager::AS_MediaManager()
    : m_nodes(std::make_unique<AS_NodeMap>())
{
    qCDebug(cvnDiagnostics, "AS_MediaManager");
}

AS_MediaManager::~AS_MediaManager() = default;

AS_MediaManager* AS_MediaManager::GetInstance()
{
    // Without a load in progress or a current project the answer is null, so callers need to check
    // it.
    if (s_loading)
        return s_loading;
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetMediaManager() : nullptr;
}

AS_MediaObj* AS_MediaManager::Find(const AS_DopeSheetId& sceneId) const
{
    for (const auto& m : m_media)
        if (m->GetDopeSheetId() == sceneId)
            return m.get();
    return nullptr;
}

AS_MediaObj* AS_MediaManager::Find(const UT_Id& guid) const
{
    for (const auto& m : m_media)
        if (m->GetGuid() == guid)
            return m.get();
    return nullptr;
}

QV_Node* AS_MediaManager::FindTemplateNode(const UT_Id& id) const
{
    return m_nodes->Find(id);
}

// Media objects are relinked whatever the map's Insert answers; the return value reports only the
// map's result.
bool AS_MediaManager::InsertTemplateNode(QV_Node* node)
{
    if (!node)
        return false;
    const bool added = m_nodes->Insert(node);
    if (auto* templ = dynamic_cast<QV_TemplateNode*>(node))
        for (const auto& m : m_media)
            if (m->GetGuid() == templ->GetId())
                m->SetTemplateNode(templ);
    return added;
}

void AS_MediaManager::CopyTemplateNodes(const AS_MediaManager& from)
{
    if (&from != this)
        *m_nodes = *from.m_nodes;
}

// The media object stays in the list after losing its node, and observers are told while the map
// still holds that node.
QV_Node* AS_MediaManager::RemoveTemplateNode(const UT_Id& id)
{
    if (AS_MediaObj* media = Find(id)) {
        media->NotifyNodeDeleted();
        Notify(AS_MediaManagerUpdateData::eNodeDeleted, media);
    }
    return m_nodes->Remove(id);
}

AS_MediaObj* AS_MediaManager::CreateMediaObjPtr(const QV_TemplateNode& node, int sceneId)
{
    return new AS_MediaObj(node, sceneId);
}

// The list takes a shared reference and does not look for duplicates; the FindOrAdd methods search
// by guid first.
void AS_MediaManager::Add(AS_MediaObj* media)
{
    m_media.emplace_back(media);
    Notify(AS_MediaManagerUpdateData::eAdded, media);
}

AS_MediaObj* AS_MediaManager::FindOrAddTemplate(const QV_TemplateNode& node)
{
    if (AS_MediaObj* media = Find(node.GetId()))
        return media;
    // Ids count down from kFirstMediaSceneId: the first new object gets 2147483647, the next
    // 2147483646.
    auto* media = new AS_MediaObj(node, m_nextSceneId--);
    Add(media);
    return media;
}

// The argument itself is not kept. On a miss a copy is added, already linked to its node when
// observers hear of it, so callers should go on with the returned pointer.
AS_MediaObj* AS_MediaManager::FindOrAddMedia(const AS_MediaObj& media)
{
    if (AS_MediaObj* found = Find(media.GetGuid()))
        return found;
    auto* copy = new AS_MediaObj(media);
    if (QV_Node* node = m_nodes->Find(media.GetGuid()))
        if (auto* templ = dynamic_cast<QV_TemplateNode*>(node))
            copy->SetTemplateNode(templ);
    Add(copy);
    return copy;
}

void AS_MediaManager::FixMediaNodePtr(bool legacy, AS_MediaObj* media)
{
    if (media->GetDopeSheetId() == AS_NoDopeSheetId)
        media->SetDopeSheetId(m_nextSceneId--);
    // This must precede the node lookup below, because a match by path replaces the guid that
    // lookup uses.
    if (legacy) {
        UT_String path;
        bool local = false;
        media->GetCompatibilityURL(path, local);
        if (QV_Node* node = m_nodes->CompatibilityFind(path, local))
            media->SetGuid(node->GetId());
    }
    if (QV_Node* node = m_nodes->Find(media->GetGuid()))
        media->SetTemplateNode(dynamic_cast<QV_TemplateNode*>(node));
}

void AS_MediaManager::RecoverLostMedia(bool legacy, AS_MediaObj* media)
{
    FixMediaNodePtr(legacy, media);
    Add(media);
}

void AS_MediaManager::ReleaseMediaObj(AS_MediaObj* media)
{
    const auto it = std::find_if(m_media.begin(), m_media.end(), [&](const auto& m) { return m.get() == media; });
    // A count of 1 means the list is the sole holder. Unknown, shared or edited objects are left
    // alone.
    if (it == m_media.end() || media->GetRefCount() != 1 || media->IsEdited())
        return;
    // Observers are told before the erase, since erasing drops the last reference and the pointer
    // would then dangle.
    Notify(AS_MediaManagerUpdateData::eReleased, media);
    m_media.erase(it);
}

void AS_MediaManager::Cleanup()
{
    // Releasing erases: walk a copy of the pointers.
    std::vector<AS_MediaObj*> all;
    for (const auto& m : m_media)
        all.push_back(m.get());
    for (AS_MediaObj* media : all)
        ReleaseMediaObj(media);
}

void AS_MediaManager::Store(CPersistentStore& store) const
{
    // Storing therefore changes the list and can notify observers; it comes before the count is
    // written so that the count matches the entries.
    const_cast<AS_MediaManager*>(this)->Cleanup();
    store << static_cast<unsigned int>(m_media.size());
    for (const auto& m : m_media)
        store.StoreRegisteredObj(m.get());
}

void AS_MediaManager::Load(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    if (count < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // The cast makes the product 64-bit, so a large count cannot overflow it: 10 entries ask for
    // 60 bytes.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestEntryBytes);
    MediaList loaded;
    for (int i = 0; i < count; ++i) {
        auto* media = store.LoadRegisteredAs<AS_MediaObj>();
        if (!media)
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
        // The same object twice is one entry.
        if (std::none_of(loaded.begin(), loaded.end(), [&](const auto& m) { return m.get() == media; }))
            loaded.emplace_back(media);
    }
    // File versions 30 and 31 take the legacy route, which finds nodes by library path.
    const int version = store.GetFileVersion();
    for (const auto& m : loaded)
        FixMediaNodePtr(version == 30 || version == 31, m.get());
    // Entries join the list only after all were read, so an exception above leaves it unchanged.
    // They are appended to what is there, without an added notification.
    m_media.insert(m_media.end(), loaded.begin(), loaded.end());
}

void AS_MediaManager::SetMediaManager(AS_DopeSheetLevelObj* level)
{
    // A null level or one of another kind fails the cast and is skipped.
    if (auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        link->SetMediaManager(this);
}

void AS_MediaManager::SetMediaManager(CDopeSheetObj* scene)
{
    if (!scene)
        return;
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i)
        SetMediaManager(scene->GetLevelListElem(i).GetLevel());
}

void AS_MediaManager::Notify(int operation, AS_MediaObj* media)
{
    AS_MediaManagerUpdateData data;
    data.Operation = operation;
    data.media = media;
    UpdateAllObserver(nullptr, data);
}
