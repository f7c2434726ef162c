/*
 * Describes list entries by node, scene, level, drawing or media and looks the objects up anew at
 * each call. The getters build on one another, from GetDopeSheet over GetLevel and GetDrawingLevel
 * to GetDrawingObj, and a null at one step is passed on as null. QV_ItemCol files the entries
 * under rising numbers.
 */
#include "Service/Templates/QV_ItemCol.h"

#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogNode.h"

#include <algorithm>

// The id is copied here so that GetGuid can answer later without reading the node.
QV_ItemElem::QV_ItemElem(QV_Node* node)
    : m_node(node)
    , m_nodeId(node ? node->GetId() : UT_Id(0))
{}

QV_ItemElem::QV_ItemElem(CAnimationSetObj* set, AS_DopeSheetId scene, AS_CommonLevelId level)
    : m_animationSet(set)
    , m_scene(scene)
    , m_level(level)
{}

QV_ItemElem::QV_ItemElem(CAnimationSetObj* set, AS_DopeSheetId scene, const UT_Id& media)
    : m_animationSet(set)
    , m_scene(scene)
    , m_media(media)
{}

QV_ItemElem::QV_ItemElem(const QV_ItemElem& level, DopeSheetDrawingId drawing)
    : m_animationSet(level.m_animationSet)
    , m_scene(level.m_scene)
    , m_level(level.m_level)
    , m_drawing(drawing)
{}

bool QV_ItemElem::IsLocked() const
{
    // An entry without a node counts as locked.
    return !m_node || m_node->IsLocked();
}

QV_CatalogNode* QV_ItemElem::GetCatalogNode() const
{
    // Null for a leaf as well as for an entry without a node.
    return dynamic_cast<QV_CatalogNode*>(m_node);
}

AS_MediaObj* QV_ItemElem::GetMediaObj() const
{
    AS_MediaManager* media = m_animationSet ? m_animationSet->GetMediaManager() : nullptr;
    return media ? media->Find(m_media) : nullptr;
}

CDopeSheetObj* QV_ItemElem::GetDopeSheet() const
{
    if (!m_animationSet)
        return nullptr;
    // A media entry reaches its dope sheet through the media object; its own scene id is not
    // consulted.
    if (!IsMedia())
        return m_animationSet->GetDopeSheet(m_scene);
    AS_MediaObj* media = GetMediaObj();
    return media ? media->GetDopeSheet() : nullptr;
}

AS_DopeSheetLevelObj* QV_ItemElem::GetLevel() const
{
    CDopeSheetObj* scene = GetDopeSheet();
    return scene ? scene->GetLevelPtrByCommonId(m_level) : nullptr;
}

AS_DrawingLevelObj* QV_ItemElem::GetDrawingLevel() const
{
    // A level of another kind gives null, just like a missing one.
    return dynamic_cast<AS_DrawingLevelObj*>(GetLevel());
}

AS_DopeSheetDrawingObj* QV_ItemElem::GetDrawingObj() const
{
    AS_DrawingLevelObj* level = GetDrawingLevel();
    return level ? level->GetDrawing(m_drawing) : nullptr;
}

UT_Id QV_ItemElem::GetGuid() const
{
    return m_node ? m_nodeId : UT_Id();
}

namespace {

QV_ItemElem& EmptyEntry()
{
    // One object serves all misses of both At overloads, so callers must not write through the
    // reference they get for an unknown id: later misses would see the change.
    static QV_ItemElem empty;
    return empty;
}

} // namespace

QV_ItemElem& QV_ItemCol::At(const QV_ItemId& id)
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? EmptyEntry() : it->second;
}

const QV_ItemElem& QV_ItemCol::At(const QV_ItemId& id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? EmptyEntry() : it->second;
}

QV_ItemId QV_ItemCol::Add(const QV_ItemElem& element)
{
    // Counted up before use, as Find answers 0 for no entry.
    ++m_counter;
    m_items.emplace(m_counter, element);
    return m_counter;
}

QV_ItemId QV_ItemCol::Find(const UT_Id& id) const
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    QV_Node* live = media ? media->FindTemplateNode(id) : nullptr;
    // Several entries may hold the same id, for instance one whose node was replaced. When the
    // media manager knows a node for the id, only the entry pointing to that very node matches;
    // otherwise the first entry with the id does.
    for (const auto& entry : m_items)
        if (QV_EqualGUID(id)(entry) && (!live || entry.second.GetNode() == live))
            return entry.first;
    return 0;
}

bool QV_EqualAllId::operator()(const QV_ItemCol::Map::value_type& entry) const
{
    const QV_ItemElem& other = entry.second;
    // Nodes and animation sets are compared as pointers, so two nodes with equal ids still make
    // different entries.
    return other.GetNode() == m_element.GetNode() && other.GetAnimationSet() == m_element.GetAnimationSet() &&
           other.GetSceneId() == m_element.GetSceneId() && other.GetLevelId() == m_element.GetLevelId() &&
           other.GetDrawingId() == m_element.GetDrawingId();
}
