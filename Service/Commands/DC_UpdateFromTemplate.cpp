/*
 * Walks the chosen drawing levels and, for each template id their drawings carry, opens that
 * template and either compares it with the level or drops its drawings onto the level. The check
 * and the update share Walk and differ only in its flags, so both meet the same levels and
 * templates in the same order. The collection links the two passes: the check fills it, and the
 * update gets it back with the entries to apply. Each drop gives a reverse, and Walk gathers these
 * in one compound command.
 */
#include "Service/Commands/DC_UpdateFromTemplate.h"

#include "Service/DragDrop/Cells/DD_TemplateUpdateDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <algorithm>
#include <memory>

DC_UpdateFromTemplate::DC_UpdateFromTemplate(CAnimationSetObj* set, const AS_CellIterator& it,
                                             const AS_COVisIdxCol& levels)
    : m_it(it)
    , m_set(set)
    , m_levels(levels)
{}

void DC_UpdateFromTemplate::GetTemplateIds(AS_DrawingLevelObj* level, std::vector<UT_Id>& ids)
{
    if (level)
        for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it)
            ids.push_back(it->second->GetTemplateId());
    // unique drops only neighbours that are equal, so the sort must come first: 7, 3, 7 becomes 3,
    // 7, 7 and then 3, 7. Ids already in the list on entry are merged the same way.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void DC_UpdateFromTemplate::CheckChangedDrawings(DD_DrawingUpdateInfoCol& col)
{
    // A check adds no reverse, so Walk returns null and there is nothing to free here.
    delete Walk(col, false, false);
}

UT_ComplexCommand* DC_UpdateFromTemplate::Update(DD_DrawingUpdateInfoCol& col, bool updateColours)
{
    return Walk(col, true, updateColours);
}

UT_ComplexCommand* DC_UpdateFromTemplate::Walk(DD_DrawingUpdateInfoCol& col, bool update, bool updateColours)
{
    auto result = std::make_unique<UT_ComplexCommand>();
    AS_SPCompositionOrder* order = m_it.GetCompositionOrder();
    CDopeSheetObj* scene = m_it.GetDopeSheet();
    AS_MediaManager* media = m_set ? m_set->GetMediaManager() : nullptr;
    if (!order || !scene || !media)
        return nullptr;
    for (const AS_COVisIdx& index : m_levels) {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(index));
        if (!level)
            continue;
        std::vector<UT_Id> ids;
        GetTemplateIds(level, ids);
        for (const UT_Id& id : ids) {
            auto* node = dynamic_cast<QV_QuorvaneTemplate*>(media->FindTemplateNode(id));
            if (!node)
                continue;
            DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
            mode.SetTemplateSource(id, node->GetVersionId());
            if (update)
                mode.SetFunction(DD_DropMode::eAutoColorUpdate, updateColours);
            std::unique_ptr<DD_DragLevelList> levels;
            std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
            std::unique_ptr<DD_DragBmpList> bitmaps;
            int version = 0;
            try {
                node->GetDragLevelList(levels, descriptors, bitmaps, version);
            } catch (const DB_Exception& error) {
                // A damaged template changes none of the drawings taken from it.
                UT_WarningMessage(error.GetMessage());
                continue;
            }
            if (!levels || !descriptors)
                continue;
            // The adapter is handed the raw pointers, so the local owners must let go of them. The
            // bitmaps may be null, as only the other two were tested.
            DD_TemplateUpdateDragAdapter dragged(levels.release(), descriptors.release(), bitmaps.release());
            if (!update) {
                dragged.QueryUpdateDrawings(mode, level, col);
                continue;
            }
            if (UT_Command* reverse = dragged.DropToLevel(m_set, *scene, m_it, mode, level, col))
                result->AddCommand(reverse);
        }
    }
    // An empty compound is freed here by its owner, so the caller has only null to test for.
    if (result->IsEmpty())
        return nullptr;
    return result.release();
}
