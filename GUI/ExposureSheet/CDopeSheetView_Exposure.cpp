#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"
#include "GUI/ExposureSheet/DS_RenameDlg.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"

#include <QCoreApplication>

#include <vector>

namespace {

// The current element's named cells when it is a drawing, image, media or
// page element and the selection holds cells; else null.
AS_NamedCellLevelInterface* ExposureLevel(const AS_CellIterator& cells)
{
    if (!CAnimationSetObj::s_pAS || !cells.GetDopeSheet() || cells.IsEmptySelection())
        return nullptr;
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    switch (level ? level->GetLevelType() : eSoundLevel) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel: break;
    default: return nullptr;
    }
    if (!AS_DopeSheetCellIterator(cells).SelectionWithCells())
        return nullptr;
    return dynamic_cast<AS_NamedCellLevelInterface*>(level);
}

// The length of the exposure at the selection's top-left cell, the
// iterator moved there.
int ExposureAtTopLeft(AS_CellIterator& cells, AS_NamedCellLevelInterface& level)
{
    cells.TopLeft();
    int frame = cells.GetCurrentFrame();
    return level.GetCurrentExposure(frame);
}

UT_String TrExposure(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

// The element under the iterator's current position when it names its
// cells; else null.
AS_NamedCellLevelInterface* ExposureNamedCellsAt(const AS_CellIterator& cells)
{
    if (!CAnimationSetObj::s_pAS || !cells.GetDopeSheet())
        return nullptr;
    return dynamic_cast<AS_NamedCellLevelInterface*>(cells.GetCurrentLevelPtr());
}

bool ExposureShowsDrawing(AS_NamedCellLevelInterface& level, int frame)
{
    if (frame < 0)
        return false;
    AS_MediaName name;
    level.GetCellName(unsigned(frame), name);
    return !name.GetNames().empty() && !name.GetNames().back().empty();
}

// Whether some frame from 0 to `last` shows a drawing.
bool ExposureShowsDrawingUpTo(AS_NamedCellLevelInterface& level, int last)
{
    for (int frame = last; frame >= 0; --frame)
        if (ExposureShowsDrawing(level, frame))
            return true;
    return false;
}

void EnableWhenExposed(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(ExposureLevel(AS_GlobalCellIteratorObservable::GetInstance()) != nullptr);
}

} // namespace

void CDopeSheetView::ChangeExposureBy(int delta)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_NamedCellLevelInterface* level = ExposureLevel(global);
    if (!level)
        return;
    const int length = ExposureAtTopLeft(global, *level);
    if (delta < 0 && length < 2)
        return;
    AS_CellIterator cells(global);
    const int frame = global.GetCurrentFrame();
    std::vector<int> timing;
    level->GetRangeTiming(frame, frame, timing);
    if (timing.empty())
        return;
    cells.SetSelectionToCurrentPos();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_RestoreTimingCommand change(project, true, false, length + delta, timing, 1, cells,
                                   global.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(change, TrExposure(delta > 0 ? "Add Exposure" : "Remove Exposure"));
}

void CDopeSheetView::DopeSheetAddExposure(int frames)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_NamedCellLevelInterface* level = ExposureLevel(global);
    if (!level || frames == 0)
        return;
    const int length = ExposureAtTopLeft(global, *level);
    if (frames < 0) {
        CExposureDialog dialog(this);
        dialog.SetFrames(length);
        if (dialog.Exec() != 1)
            return;
        frames = dialog.GetFrames();
    }
    const int frame = global.GetCurrentFrame();
    std::vector<int> timing;
    level->GetRangeTiming(frame, frame, timing);
    if (timing.empty())
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_RestoreTimingCommand change(project, true, false, frames, timing,
                                   global.GetBottomFrame() - global.GetTopFrame() + 1, global,
                                   global.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(change, TrExposure("Change Exposure"));
}

void CDopeSheetView::OnAddExposure()
{
    ChangeExposureBy(1);
}

void CDopeSheetView::OnUpdateAddExposure(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnRemoveExposure()
{
    ChangeExposureBy(-1);
}

void CDopeSheetView::OnUpdateRemoveExposure(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // Asked on a copy: showing a menu moves no cursor.
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_NamedCellLevelInterface* level = ExposureLevel(cells);
    ui->SetEnabled(level && ExposureAtTopLeft(cells, *level) >= 2 &&
                   UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eRemoveExposureCommand, true));
}

void CDopeSheetView::OnSetExposureTo1()
{
    DopeSheetAddExposure(1);
}

void CDopeSheetView::OnUpdateSetExposureTo1(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnSetExposureTo2()
{
    DopeSheetAddExposure(2);
}

void CDopeSheetView::OnUpdateSetExposureTo2(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnSetExposureTo3()
{
    DopeSheetAddExposure(3);
}

void CDopeSheetView::OnUpdateSetExposureTo3(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::OnSetExposure()
{
    DopeSheetAddExposure(-1);
}

void CDopeSheetView::OnUpdateSetExposure(GUT_CmdUI* ui)
{
    EnableWhenExposed(ui);
}

void CDopeSheetView::SetExposureTo()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.TopLeft();
    AS_DopeSheetCellIterator cells(global);
    AS_NamedCellLevelInterface* level = ExposureNamedCellsAt(cells);
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!level || !project)
        return;
    int top = cells.GetTopFrame();
    bool ask = false;
    if (cells.SelectionWithCells()) {
        ask = cells.IsOneCellSelection();
    } else {
        // An empty cell extends the drawing above it.
        while (top >= 0 && !ExposureShowsDrawing(*level, top))
            --top;
        if (top < 0)
            return;
    }
    int bottom = cells.GetBottomFrame();
    int start = top;
    level->GetCurrentExposure(start);
    if (ask) {
        DS_ExtendExposureDlg dialog(start, this);
        dialog.SetFrame(bottom + 1);
        if (dialog.Exec() != 1)
            return;
        bottom = dialog.GetFrame() - 1;
    }
    if (bottom < start)
        return;
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(start, column, bottom, column);
    cells.SetCurrentPos(start, column);
    std::vector<int> timing;
    level->GetRangeTiming(start, start, timing);
    DC_RestoreTimingCommand change(project, true, true, bottom - start + 1, timing, 1, cells,
                                   global.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(change, TrExposure("Change Exposure"));
}

void CDopeSheetView::UpdateSetExposureTo(bool& enabled, bool& oneCell) const
{
    enabled = oneCell = false;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    AS_NamedCellLevelInterface* level = ExposureNamedCellsAt(cells);
    if (!level || cells.IsEmptySelection())
        return;
    const int top = cells.GetTopFrame();
    enabled = ExposureShowsDrawingUpTo(*level, top);
    oneCell = enabled && ExposureShowsDrawing(*level, top) && cells.IsOneCellSelection();
}

void CDopeSheetView::OnExtendExposure()
{
    SetExposureTo();
}

void CDopeSheetView::OnUpdateExtendExposure(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    bool enabled = false;
    bool oneCell = false;
    UpdateSetExposureTo(enabled, oneCell);
    ui->SetEnabled(enabled);
    ui->SetText(TrExposure(oneCell ? "&Extend Exposure..." : "&Extend Exposure"));
}
