#pragma once

// The template update's replacement of drawings: the drawings it overwrote
// get their content back and the ones it created go, through one drawing
// removal command, which is the update's reverse.

#include "Service/DragDrop/Cells/DD_TemplateUpdateDragAdapter.h"

class DD_TemplateDrops : public DD_TemplateUpdateHandler
{
public:
    UT_Command* DropToLevel(const DD_TemplateUpdateDragAdapter& dragged, CAnimationSetObj* set, CDopeSheetObj& scene,
                            const AS_CellIterator& it, const DD_DropMode& mode, AS_DopeSheetLevelObj* level,
                            DD_DrawingUpdateInfoCol& col) override;
};
