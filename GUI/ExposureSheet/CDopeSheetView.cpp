#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

namespace {

// Whether the selection of a vector element shows a drawing and none of
// its drawings is locked.
bool CanEmptyCells(const AS_CellIterator& cells)
{
    const AS_DrawingLevelObj* level = cells.GetCurrentDrawingLevelPtr();
    if (!level || level->GetLevelType() != eVectorDrawingLevel || !cells.GetDopeSheet())
        return false;
    DC_DrawingSelection drawings;
    drawings.BuildSelectionFromIterator(cells, false);
    if (drawings.IsEmpty())
        return false;
    for (auto info = drawings.BeginDrawing(); info != drawings.EndDrawing(); ++info) {
        auto* owner = dynamic_cast<AS_DrawingLevelObj*>(
            cells.GetDopeSheet()->GetLevelPtrByCommonId(info->GetKey().level));
        const AS_DopeSheetDrawingObj* drawing = owner ? owner->GetDrawing(info->GetKey().drawing) : nullptr;
        if (drawing && drawing->IsDrawingLocked())
            return false;
    }
    return true;
}

} // namespace

CDopeSheetView::CDopeSheetView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DopeSheetView"));
    // A click on the panel gives it the focus, so the routed Edit commands reach it.
    setFocusPolicy(Qt::StrongFocus);
    GUT_ActionTargetList::RegisterTarget(this);
}

CDopeSheetView::~CDopeSheetView()
{
    GUT_ActionTargetList::UnregisterTarget(this);
}

void CDopeSheetView::OnDopeSheetEmptyCell()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    if (!project || !CanEmptyCells(cells))
        return;
    DC_ClearDrawingCommand clear(project, true, cells, cells.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteCommand(
        &clear, UT_String(QCoreApplication::translate("CDopeSheetView", "Clear Drawing")));
}

void CDopeSheetView::OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(CAnimationSetObj::s_pAS && CanEmptyCells(AS_GlobalCellIteratorObservable::GetInstance()));
}
