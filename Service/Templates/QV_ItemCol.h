#pragma once

// The item model that a library browser's panes share. Every entry a pane
// shows (a library node, or a scene, level or drawing of the project or of
// a loaded template's scene) is registered under a small key; the panes
// hand each other keys only, and find entries again after a change through
// the persistent ids the entries hold.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>
#include <map>

class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_MediaObj;
class CAnimationSetObj;
class CDopeSheetObj;
class QV_CatalogNode;
class QV_LeftTreeCtrlItemIntr;
class QV_Node;

// 0 is no entry; collections issue keys from 2 up and never reuse one.
using QV_ItemId = std::int32_t;

class QV_ItemElem
{
public:
    // The empty entry.
    QV_ItemElem() = default;
    explicit QV_ItemElem(QV_Node* node);
    // A level of a project scene; the scene itself when level is -1.
    QV_ItemElem(CAnimationSetObj* set, AS_DopeSheetId scene, AS_CommonLevelId level);
    // The scene a media object (a template) holds loaded.
    QV_ItemElem(CAnimationSetObj* set, AS_DopeSheetId scene, const UT_Id& media);
    // A drawing below a level entry. The media id is dropped, so the entry
    // names the project's scene of that id.
    QV_ItemElem(const QV_ItemElem& level, DopeSheetDrawingId drawing);

    QV_Node* GetNode() const { return m_node; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    AS_DopeSheetId GetSceneId() const { return m_scene; }
    const UT_Id& GetMediaId() const { return m_media; }
    AS_CommonLevelId GetLevelId() const { return m_level; }
    DopeSheetDrawingId GetDrawingId() const { return m_drawing; }
    QV_LeftTreeCtrlItemIntr* GetTreeItem() const { return m_treeItem; }

    // True without a node (scene entries cannot be changed from a library).
    bool IsLocked() const;
    QV_CatalogNode* GetCatalogNode() const;
    AS_MediaObj* GetMediaObj() const;
    bool IsMedia() const { return !(m_media == UT_Id(0)); }
    bool IsDopeSheet() const { return m_scene != -1 && m_level == -1 && !IsMedia(); }
    CDopeSheetObj* GetDopeSheet() const;
    AS_DopeSheetLevelObj* GetLevel() const;
    AS_DrawingLevelObj* GetDrawingLevel() const;
    AS_DopeSheetDrawingObj* GetDrawingObj() const;
    // The node's id (kept from construction, so an entry whose node went
    // still answers without touching it); for any other entry a new id at
    // every call, equal to nothing.
    UT_Id GetGuid() const;
    void SetTreeItem(QV_LeftTreeCtrlItemIntr* item) { m_treeItem = item; }

private:
    QV_Node* m_node = nullptr;
    UT_Id m_nodeId = UT_Id(0);
    CAnimationSetObj* m_animationSet = nullptr;
    AS_DopeSheetId m_scene = -1;
    UT_Id m_media = UT_Id(0);
    AS_CommonLevelId m_level = -1;
    DopeSheetDrawingId m_drawing = -1;
    QV_LeftTreeCtrlItemIntr* m_treeItem = nullptr;
};

class QV_ItemCol
{
public:
    using Map = std::map<QV_ItemId, QV_ItemElem>;
    using const_iterator = Map::const_iterator;
    using iterator = Map::iterator;

    iterator Begin() { return m_items.begin(); }
    iterator End() { return m_items.end(); }
    const_iterator Begin() const { return m_items.begin(); }
    const_iterator End() const { return m_items.end(); }
    std::size_t Size() const { return m_items.size(); }

    // The entry of the key; the shared empty entry for an unknown key,
    // which callers never change.
    QV_ItemElem& At(const QV_ItemId& id);
    const QV_ItemElem& At(const QV_ItemId& id) const;
    QV_ItemId Add(const QV_ItemElem& element);
    void RemoveItem(const QV_ItemId& id) { m_items.erase(id); }
    // The first entry, in key order, whose GetGuid() is the id; 0 when none.
    // Entries whose node the project's media manager no longer holds under
    // that id (deleted, or made again by an undo) are passed over.
    QV_ItemId Find(const UT_Id& id) const;

private:
    Map m_items;
    QV_ItemId m_counter = 1;
};

// Search predicates over the collection's (key, entry) pairs.
class QV_EqualAllId
{
public:
    explicit QV_EqualAllId(const QV_ItemElem& element)
        : m_element(element)
    {}
    bool operator()(const QV_ItemCol::Map::value_type& entry) const;

private:
    QV_ItemElem m_element;
};

// The scene's own entry.
class QV_EqualSceneId
{
public:
    explicit QV_EqualSceneId(AS_DopeSheetId scene)
        : m_scene(scene)
    {}
    bool operator()(const QV_ItemCol::Map::value_type& entry) const
    {
        return entry.second.GetSceneId() == m_scene && entry.second.GetLevelId() == -1;
    }

private:
    AS_DopeSheetId m_scene;
};

// The level's entry and those of its drawings.
class QV_EqualLevelId
{
public:
    QV_EqualLevelId(AS_DopeSheetId scene, AS_CommonLevelId level)
        : m_scene(scene)
        , m_level(level)
    {}
    bool operator()(const QV_ItemCol::Map::value_type& entry) const
    {
        return entry.second.GetSceneId() == m_scene && entry.second.GetLevelId() == m_level;
    }

private:
    AS_DopeSheetId m_scene;
    AS_CommonLevelId m_level;
};

// Only node entries can match.
class QV_EqualGUID
{
public:
    explicit QV_EqualGUID(const UT_Id& id)
        : m_id(id)
    {}
    bool operator()(const QV_ItemCol::Map::value_type& entry) const { return entry.second.GetGuid() == m_id; }

private:
    UT_Id m_id;
};
