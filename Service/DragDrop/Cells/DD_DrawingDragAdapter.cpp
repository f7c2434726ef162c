/*
 * Turns a drawing level, or one of its drawings, into the three parts a cell drag holds: levels,
 * descriptors and bitmaps. Both constructors go through Build, which picks a descriptor by the
 * level's kind, has the level write its properties and a sequence of drawings, and hands the three
 * lists to the base class in one last step. When Build returns early no part is set, and
 * GetLevelList gives null.
 */
#include "Service/DragDrop/Cells/DD_DrawingDragAdapter.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <memory>

DD_DrawingDragAdapter::DD_DrawingDragAdapter(CDopeSheetObj* scene, AS_DrawingLevelObj* level,
                                             AS_DopeSheetDrawingObj* drawing)
{
    // A null drawing has to stop here, because Build takes null to mean every drawing of the
    // level.
    if (drawing)
        Build(scene, level, drawing);
}

DD_DrawingDragAdapter::DD_DrawingDragAdapter(CDopeSheetObj* scene, AS_DrawingLevelObj* level)
{
    Build(scene, level, nullptr);
}

void DD_DrawingDragAdapter::Build(CDopeSheetObj* scene, AS_DrawingLevelObj* level, AS_DopeSheetDrawingObj* drawing)
{
    if (!scene || !level)
        return;
    DD_DragLevelDescriptor* descriptor = nullptr;
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel: descriptor = new DD_DragVectorLevelDescriptor(1, true); break;
    case eBitmapLevel: descriptor = new DD_DragBitmapLevelDescriptor(1, true); break;
    case ePageLevel: descriptor = new DD_DragPageLevelDescriptor(1, true); break;
    default: return;
    }
    auto descriptors = std::make_unique<DD_DragLevelDescriptorList>();
    auto bitmaps = std::make_unique<DD_DragBmpList>();
    auto levels = std::make_unique<DD_DragLevelList>(level->GetLevelName(), scene->GetId());
    DB_RegisterObjList registered;
    unsigned count = 0;
    auto* dragged = new DD_DragLevel;
    dragged->SetProperties(level->CreateLevelProperties(), true);
    if (DD_DragSequence* sequence =
            level->CreateDrawingSequence(drawing, registered, count, scene->GetId(), bitmaps.get())) {
        // CreateDrawingSequence has filled in the count, which becomes the sequence's length in
        // the descriptor: a drag of one drawing is one frame high.
        descriptor->AddSequence(0, long(count));
        dragged->AddSequence(0, sequence, true);
    }
    descriptors->AddObjectDescriptor(descriptor, true);
    levels->AddLevel(dragged, true);
    SetParts(levels.release(), descriptors.release(), bitmaps.release());
}
