#pragma once

// AS_MediaManager: the project's media objects (library items shown inside
// its scenes through media link levels), one per library item, and the map
// from library node ids to nodes through which stored media objects find
// their nodes again. Observers hear of additions, releases and lost nodes.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/UtilitiesSrv/OB_Observable.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_NodeMap;
class CDopeSheetObj;
class CPersistentStore;
class QV_Node;
class QV_TemplateNode;

struct AS_MediaManagerUpdateData
{
    // 0 added, 1 released (removed from the manager), 2 its node was deleted.
    enum : int { eAdded = 0, eReleased = 1, eNodeDeleted = 2 };
    int Operation = eAdded;
    AS_MediaObj* media = nullptr;
};

class AS_MediaManagerObserverInterface
{
public:
    virtual ~AS_MediaManagerObserverInterface() = default;
    virtual void OnUpdateMediaManager(const AS_MediaManagerUpdateData& data) = 0;
};

class AS_MediaManager
    : public OB_Observable<AS_MediaManagerObserverInterface, const AS_MediaManagerUpdateData,
                           &AS_MediaManagerObserverInterface::OnUpdateMediaManager>
{
public:
    using MediaList = std::vector<UT_SharedPtr<AS_MediaObj>>;
    static constexpr AS_DopeSheetId kFirstMediaSceneId = 2147483647;

    AS_MediaManager();
    ~AS_MediaManager() override;

    // The manager of the current project, or the one a project body being
    // read is filling (see LoadScope).
    static AS_MediaManager* GetInstance();
    // While alive, GetInstance answers this manager: the levels of a project
    // body being read resolve their media against the body's own block.
    class LoadScope
    {
    public:
        explicit LoadScope(AS_MediaManager* manager);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

    private:
        AS_MediaManager* m_previous;
    };

    MediaList::const_iterator Begin() const { return m_media.begin(); }
    MediaList::const_iterator End() const { return m_media.end(); }
    std::size_t GetCount() const { return m_media.size(); }

    AS_MediaObj* Find(const AS_DopeSheetId& sceneId) const;
    AS_MediaObj* Find(const UT_Id& guid) const;
    QV_Node* FindTemplateNode(const UT_Id& id) const;
    // Called by the template library whenever a node enters a catalogue:
    // media objects of that guid get their node back.
    bool InsertTemplateNode(QV_Node* node);
    // Called by the template library when a node or a whole library goes;
    // the removed node, or null.
    QV_Node* RemoveTemplateNode(const UT_Id& id);
    // The library nodes registered with the manager a project had before its
    // body was read: the libraries are read first, into that one.
    void CopyTemplateNodes(const AS_MediaManager& from);

    // A media object the manager does not keep (previews, motion templates).
    static AS_MediaObj* CreateMediaObjPtr(const QV_TemplateNode& node, int sceneId);
    void Add(AS_MediaObj* media);
    AS_MediaObj* FindOrAddTemplate(const QV_TemplateNode& node);
    AS_MediaObj* FindOrAddMedia(const AS_MediaObj& media);
    // A scene id for media without one; the node of an old store's library
    // path (legacy); the node the map holds under the guid.
    void FixMediaNodePtr(bool legacy, AS_MediaObj* media);
    void RecoverLostMedia(bool legacy, AS_MediaObj* media);
    // Removes the object when nothing else holds it and it is not edited.
    void ReleaseMediaObj(AS_MediaObj* media);
    void Cleanup();

    // Cleanup, then the count and each media object as a shared object.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);
    void AfterStoreCompleted() {}

    // Hands this manager to media link levels (the scene calls the first
    // when a level is added, the project the second for each scene).
    void SetMediaManager(AS_DopeSheetLevelObj* level);
    void SetMediaManager(CDopeSheetObj* scene);

    AS_DopeSheetId GetNextMediaSceneId() const { return m_nextSceneId; }

private:
    void Notify(int operation, AS_MediaObj* media);

    MediaList m_media;
    AS_DopeSheetId m_nextSceneId = kFirstMediaSceneId;
    std::unique_ptr<AS_NodeMap> m_nodes;
};
