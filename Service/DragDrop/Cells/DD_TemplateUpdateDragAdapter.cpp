/*
 * Matches the levels of a dragged template to a target level, then reports or carries out the
 * update of its drawings. CompatibleLevels does the matching by descriptor class name.
 * QueryUpdateDrawings walks the matches and lets the target level fill the collection, while
 * DropToLevel leaves the work to the installed handler. The query needs no handler; a drop without
 * one gives null.
 */
#include "Service/DragDrop/Cells/DD_TemplateUpdateDragAdapter.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

DD_TemplateUpdateHandler* DD_TemplateUpdateHandler::s_handler = nullptr;

namespace {

// The descriptor class a level's own drag would have.
std::string UpdateYardstick(const AS_DopeSheetLevelObj& level)
{
    // Kinds outside these three get an empty name, which makes CompatibleLevels return no index.
    switch (level.GetLevelType()) {
    case eVectorDrawingLevel: return DD_DragVectorLevelDescriptor().GetClassName();
    case eBitmapLevel: return DD_DragBitmapLevelDescriptor().GetClassName();
    case ePageLevel: return DD_DragPageLevelDescriptor().GetClassName();
    default: return std::string();
    }
}

} // namespace

DD_TemplateUpdateDragAdapter::DD_TemplateUpdateDragAdapter(DD_DragLevelList* levels,
                                                           DD_DragLevelDescriptorList* descriptors,
                                                           DD_DragBmpList* bitmaps)
    : DD_CellItrDragAdapter(levels, descriptors, bitmaps)
{}

std::vector<unsigned> DD_TemplateUpdateDragAdapter::CompatibleLevels(const AS_DopeSheetLevelObj& level) const
{
    std::vector<unsigned> found;
    DD_DragLevelList* levels = GetLevelList();
    DD_DragLevelDescriptorList* descriptors = GetDescriptorList();
    const std::string yardstick = UpdateYardstick(level);
    if (!levels || !descriptors || yardstick.empty())
        return found;
    // The two lists run in parallel: descriptor i describes level i, so an index counts only when
    // both entries exist.
    for (unsigned i = 0; i < levels->CountLevel(); ++i) {
        const DD_DragLevelDescriptor* descriptor = descriptors->GetLevelDescriptor(i);
        if (descriptor && levels->GetLevel(i) && descriptor->IsCompatibleWith(yardstick))
            found.push_back(i);
    }
    return found;
}

UT_String DD_TemplateUpdateDragAdapter::DraggedLevelName(const DD_DragLevel& level)
{
    // The name is read back from the stored properties, where the level id comes first and must be
    // read to reach it. The store keeps its position between uses, so it is rewound before reading
    // and again for the next reader.
    auto* properties = dynamic_cast<DD_DragDataStore*>(level.GetProperties());
    if (!properties)
        return UT_String();
    properties->Rewind();
    DopeSheetLevelId id = AS_NoLevelId;
    UT_String name;
    properties->GetStore() >> id >> name;
    properties->Rewind();
    return name;
}

bool DD_TemplateUpdateDragAdapter::QueryUpdateDrawings(const DD_DropMode& mode, AS_DopeSheetLevelObj* level,
                                                       DD_DrawingUpdateInfoCol& col) const
{
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level);
    // A level that holds no drawings has nothing to compare, and that still counts as success.
    if (!drawings)
        return true;
    for (unsigned index : CompatibleLevels(*level)) {
        // CompatibleLevels has already left out indexes without a level, so this pointer is not
        // null.
        DD_DragLevel* dragged = GetLevelList()->GetLevel(index);
        col.SetTemplateLevelName(DraggedLevelName(*dragged));
        for (unsigned j = 0; j < dragged->CountSequences(); ++j)
            if (CPersistentObjBase* sequence = dragged->GetSequence(j))
                drawings->QueryUpdateDrawings(*sequence, mode, col);
    }
    return true;
}

UT_Command* DD_TemplateUpdateDragAdapter::DropToLevel(CAnimationSetObj* set, CDopeSheetObj& scene,
                                                      const AS_CellIterator& it, const DD_DropMode& mode,
                                                      AS_DopeSheetLevelObj* level, DD_DrawingUpdateInfoCol& col) const
{
    DD_TemplateUpdateHandler* handler = DD_TemplateUpdateHandler::Get();
    return handler && level ? handler->DropToLevel(*this, set, scene, it, mode, level, col) : nullptr;
}
