#pragma once

// DD_DrawingDragAdapter: a drag of one drawing of a drawing level, or of all
// its drawings, as one dragged level of the level's kind whose sequence
// holds the drawings with their content.

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"

class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;

class DD_DrawingDragAdapter : public DD_CellItrDragAdapter
{
public:
    DD_DrawingDragAdapter(CDopeSheetObj* scene, AS_DrawingLevelObj* level, AS_DopeSheetDrawingObj* drawing);
    // Every drawing of the level.
    DD_DrawingDragAdapter(CDopeSheetObj* scene, AS_DrawingLevelObj* level);

private:
    void Build(CDopeSheetObj* scene, AS_DrawingLevelObj* level, AS_DopeSheetDrawingObj* drawing);
};
