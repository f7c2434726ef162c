#pragma once

// The drop of dragged cells into existing levels: before writing, the cells
// the drop will overwrite are captured in a replace command, which is the
// drop's reverse; drawings the drop creates are removed again by it.

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"

class DC_DrawingSelection;
class DD_SharedCellsBankList;

class DD_CellDrops : public DD_CellDropHandler
{
public:
    UT_Command* DropToColumns(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set, CDopeSheetObj& scene,
                              AS_SPCompositionOrder& order, const DD_DropMode& mode, const AS_COVisIdxCol& columns,
                              int frame, bool passThrough, bool record, bool select) override;
    UT_Command* DropToNewLevels(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set, CDopeSheetObj& scene,
                                AS_SPCompositionOrder& order, const DD_DropMode& mode, AS_COVisIdx column, int frame,
                                bool record) override;

private:
    UT_Command* DropColumns(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set, CDopeSheetObj& scene,
                            AS_SPCompositionOrder& order, const DD_DropMode& mode, const AS_COVisIdxCol& columns,
                            int frame, bool passThrough, bool record, bool select, bool handProperties);
};

// The drawings a drop made in the scene, as the banks recorded them:
// undoing the drop deletes them.
void DD_AddCreatedDrawings(CAnimationSetObj* set, const DD_SharedCellsBankList& banks, const AS_DopeSheetId& scene,
                           DC_DrawingSelection& drawings);

// Installs the drops and the template update (once; later calls change
// nothing).
void DD_InstallCellDrops();
