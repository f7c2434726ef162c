/*
 * Makes levels in a scene, places them beside a reference level, clones them and collects their
 * common ids. Creation adds each level to the scene and appends its ids to the caller's lists; the
 * placing function then takes those ids and moves the levels in the composition order. Levels are
 * passed around by id because their indexes change with each move.
 */
#include "Service/Commands/DC_Level.h"

#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>

namespace DC_Level {

// The two lists are appended to, so they may already hold entries of the caller. Their old sizes
// are noted first, and a failure deletes and cuts off just what this call added. A count of 0 also
// answers null, with nothing made.
AS_DopeSheetLevelObj* DC_CreateLevel(CDopeSheetObj* scene, unsigned int count, const UT_String& name,
                                     const AS_DopeSheetLevelType& type, int arg, std::vector<DopeSheetLevelId>& ids,
                                     std::vector<AS_CommonLevelId>& commonIds)
{
    if (!scene)
        return nullptr;
    const std::size_t idsBefore = ids.size(), commonsBefore = commonIds.size();
    ids.reserve(idsBefore + count);
    commonIds.reserve(commonsBefore + count);
    // Levels made before a failure are taken out again, so that a null
    // answer leaves the scene as it was.
    auto fail = [&]() -> AS_DopeSheetLevelObj* {
        for (std::size_t i = idsBefore; i < ids.size(); ++i)
            scene->DeleteLevel(ids[i], false);
        ids.resize(idsBefore);
        commonIds.resize(commonsBefore);
        return nullptr;
    };
    AS_DopeSheetLevelObj* first = nullptr;
    for (unsigned int n = 0; n < count; ++n) {
        // Asked anew for each level, after the previous one was added, so that the names within
        // one call differ from each other as well.
        const UT_String unique = scene->UniqLevelName(name);
        if (unique.empty()) {
            UT_ErrorMessage(UT_String(QCoreApplication::translate(
                "DC_Level", "Unable to create the level(s) using the given name.\n[E1027]")));
            return fail();
        }
        int width = 0, height = 0;
        // A new camera takes the size of the scene's default camera; other kinds, or a scene
        // without one, pass 0 by 0.
        if (type == eCameraLevel && scene->GetDefaultCamera()) {
            width = static_cast<int>(scene->GetDefaultCamera()->GetWidth());
            height = static_cast<int>(scene->GetDefaultCamera()->GetHeight());
        }
        AS_DopeSheetLevelObj* level =
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(type, unique, scene->GetNextLevelId(), arg, width, height);
        if (!level)
            return fail();
        if (!first)
            first = level;
        ids.push_back(level->GetLevelId());
        commonIds.push_back(level->GetCommonLevelId());
        scene->AddLevel(level, false);
        // Done after AddLevel, since the level needs an index in the composition order before it
        // can be hidden.
        if (type == ePegLevel)
            if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
                order->SetSceneVisible(order->GetIdxFromLevelId(level->GetLevelId()), false);
    }
    return first;
}

bool PlaceBeside(AS_SPCompositionOrder& order, const std::vector<DopeSheetLevelId>& ids,
                 const AS_DopeSheetLevelType& kind, const AS_COVisIdx& position, DopeSheetLevelId reference,
                 bool before, bool asNote)
{
    // Without a reference there is nothing to place beside, and false tells the caller that no
    // parameter group is involved.
    if (kind == eSoundLevel || reference == AS_NoLevelId)
        return false;
    const auto node = [&](DopeSheetLevelId id) { return order.GetIdxFromLevelId(id); };
    bool underGroup = false;
    const int parent = order.GetParentIdx(node(reference));
    if (parent != -1) {
        // Indexes shift as levels move: the parent is followed by id.
        const DopeSheetLevelId parentId = order.GetLevelId(parent);
        for (DopeSheetLevelId id : ids)
            order.ChangeParent(node(id), node(parentId));
        underGroup = dynamic_cast<AS_ParamGroupLevel*>(order.GetLevelPtr(unsigned(node(parentId)))) != nullptr;
        // The caller will hang these levels under the reference, so they are placed after it
        // whatever was asked.
        if (underGroup)
            before = false;
    }
    for (DopeSheetLevelId id : ids) {
        // Both indexes are looked up again on each pass because the previous reorder may have
        // shifted them. A level not visible in this group has a negative index and is left where
        // it is, without the note mark being set.
        const AS_COVisIdx at = order.GetVisIdxFromLevelId(position.group, id);
        const AS_COVisIdx beside = order.GetVisIdxFromLevelId(position.group, reference);
        if (at.index < 0 || beside.index < 0)
            continue;
        order.SetNoteLevel(node(id), asNote);
        order.ReorderVisibleLevel(at, beside.index, before);
    }
    return underGroup;
}

// newLevel is written in either case: it holds AS_NoLevelId when the scene is null or the cloning
// failed.
bool DC_CloneLevel(CDopeSheetObj* scene, const DopeSheetLevelId& level, DopeSheetLevelId& newLevel, bool withData)
{
    newLevel = scene ? scene->CloneLevel(level, AS_NoLevelId, withData) : AS_NoLevelId;
    return newLevel != AS_NoLevelId;
}

// Appends to commonIds without clearing it, and ids already there count as duplicates too. If
// levels 3 and 4 are clones sharing common id 7, then 7 is added once, at the place of level 3.
void DC_BuildCommonLevelIds(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> levels,
                            std::vector<AS_CommonLevelId>& commonIds)
{
    for (const DopeSheetLevelId id : levels) {
        const AS_DopeSheetLevelObj* level = scene.GetLevelPtr(id);
        if (!level)
            continue;
        const AS_CommonLevelId common = level->GetCommonLevelId();
        if (std::find(commonIds.begin(), commonIds.end(), common) == commonIds.end())
            commonIds.push_back(common);
    }
}

} // namespace DC_Level
