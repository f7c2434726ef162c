/*
 * Updates a drawing level from the compatible levels of a dragged template and builds the command
 * that reverses the update. The origins of the level's drawings are noted first, because the
 * update may move them and the old values could not be read afterwards. The update then records
 * what it placed in shared cells banks, and those records become a selection of changed drawings.
 * Selection and origins together make the returned command; the result is null for a level that
 * holds no drawings, or when no drawing was placed and no origin moved.
 */
#include "Service/DragDrop/Drops/DD_TemplateDrops.h"

#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <map>
#include <set>
#include <vector>

UT_Command* DD_TemplateDrops::DropToLevel(const DD_TemplateUpdateDragAdapter& dragged, CAnimationSetObj* set,
                                          CDopeSheetObj& scene, const AS_CellIterator& it, const DD_DropMode& mode,
                                          AS_DopeSheetLevelObj* level, DD_DrawingUpdateInfoCol& col)
{
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level);
    if (!drawings)
        return nullptr;
    // The caller's mode is const, so the write mode and delete kind are forced on a copy that
    // serves this drop alone.
    DD_DropMode options = mode;
    options.SetWriteMode(DD_DropMode::eDrawingsOnly);
    options.SetDeleteKind(DD_DropMode::eDeleteLeavesCells);
    DD_SharedCellsBankList banks;
    DB_RegisterObjList registered;
    // Both sets gather over all source levels and sequences. Content is deleted only after the
    // last one, so content loaded early can still be marked used by a later sequence.
    std::set<CPersistentObjBase*> loaded;
    std::set<CPersistentObjBase*> used;
    // The origins before, to give back those the update moves.
    std::map<DopeSheetDrawingId, DC_DrawingTemplateCommand::Origin> before;
    if (AS_CommonDrawingLevel* common = drawings->GetCommon())
        for (auto at = common->BeginDrawing(); at != common->EndDrawing(); ++at)
            before.emplace(at->first, DC_DrawingTemplateCommand::OriginOf(
                                          AS_DrawingKey(scene.GetId(), drawings->GetCommonLevelId(), at->first),
                                          *at->second));
    for (unsigned index : dragged.CompatibleLevels(*level)) {
        DD_DragLevel* source = dragged.GetLevelList()->GetLevel(index);
        col.SetTemplateLevelName(DD_TemplateUpdateDragAdapter::DraggedLevelName(*source));
        for (unsigned j = 0; j < source->CountSequences(); ++j)
            if (CPersistentObjBase* sequence = source->GetSequence(j))
                drawings->UpdateDrawings(*sequence, banks, registered, options, col, loaded, used, scene.GetId());
    }
    for (CPersistentObjBase* content : loaded)
        if (!used.count(content))
            delete content;

    // Overwritten drawings keep their cells and get their content back;
    // created ones have no cells yet and go.
    DC_DrawingSelection changed;
    for (DD_SharedCellsBank* bank : banks.GetBanks()) {
        if (bank->GetCommonLevelId() == AS_NoLevelId)
            continue;
        for (const DD_SharedCellsBank::Placement& placed : bank->GetPlacements())
            if (placed.drawingId != AS_NoDrawingId)
                changed.AddDrawing(AS_DrawingKey(scene.GetId(), bank->GetCommonLevelId(), placed.drawingId),
                                   bank->TakeCellData(placed.label));
    }
    // Every drawing of the level gets its origin back: the ones the update
    // moved, the ones whose records undo and redo reload, and the created
    // ones (their origin now is the one redo must give them).
    std::vector<DC_DrawingTemplateCommand::Origin> origins;
    bool moved = false;
    if (AS_CommonDrawingLevel* common = drawings->GetCommon())
        for (auto at = common->BeginDrawing(); at != common->EndDrawing(); ++at) {
            const AS_DrawingKey key(scene.GetId(), drawings->GetCommonLevelId(), at->first);
            const DC_DrawingTemplateCommand::Origin now = DC_DrawingTemplateCommand::OriginOf(key, *at->second);
            const auto old = before.find(at->first);
            // Example: the level had drawings 1 and 2, and the update moves 2 and creates 3. The
            // list gets the old origins of 1 and 2 and the present origin of 3. Drawing 2 sets the
            // moved flag; 3 does not, having nothing to compare with.
            if (old == before.end()) {
                origins.push_back(now);
                continue;
            }
            moved = moved || !(now == old->second);
            origins.push_back(old->second);
        }
    if (changed.IsEmpty() && !moved)
        return nullptr;
    // Content stays null when only origins moved; the outer command then carries just the origins.
    UT_Command* content =
        changed.IsEmpty() ? nullptr : new DC_RemoveDrawingCommand(set, changed, false, it, scene.GetId());
    return new DC_DrawingTemplateCommand(set, scene.GetId(), content, std::move(origins));
}
