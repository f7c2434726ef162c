// The sheet's import commands and the cell commands that go with them:
// images, movies, sounds and plug-in files, the vectorising imports, blank
// cells and in-place editing of a cell.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_CreateCellDlg.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

namespace {

// Gives the type of the current element as an int, or -1 when there is no animation set, no scene
// or no current element. Callers can therefore compare the result with a level type directly, and
// no separate null test is needed.
int ImportCurrentKind()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The animation set and the scene are tested before the iterator is asked for its element, and
    // a null element falls through to -1 on the next line.
    AS_DopeSheetLevelObj* level = CAnimationSetObj::s_pAS && global.GetDopeSheet() ? global.GetCurrentLevelPtr() : nullptr;
    return level ? int(level->GetLevelType()) : -1;
}

bool ImportOneCell()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    return CAnimationSetObj::s_pAS && global.GetDopeSheet() && global.IsOneCellSelection();
}

// True only when the current element is a sound element, a cell name is found at the current frame
// and that name is not empty. The dynamic_cast yields null for another kind of element as well as
// for none, so both cases answer false.
bool ImportCellHoldsSound()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    auto* sound = CAnimationSetObj::s_pAS && global.GetDopeSheet()
                      ? dynamic_cast<AS_SoundLevel*>(global.GetCurrentLevelPtr())
                      : nullptr;
    UT_String name;
    return sound && sound->GetCellName(global.GetCurrentFrame(), name) && !name.empty();
}

// Takes a possibly null ui so that the update handlers below can be single calls. Their conditions
// are arguments, so they are evaluated even when ui is null.
void ImportEnable(GUT_CmdUI* ui, bool enabled)
{
    if (ui)
        ui->SetEnabled(enabled);
}

} // namespace

void CDopeSheetView::OnImportMovie()
{
    if (m_logic)
        m_logic->DopeSheetImportMovie();
}

void CDopeSheetView::OnUpdateImportMovie(GUT_CmdUI* ui)
{
    // Only the element type counts here; unlike the image import, a selection of several cells
    // keeps the movie import enabled.
    ImportEnable(ui, ImportCurrentKind() == eBitmapLevel);
}

void CDopeSheetView::OnDopeSheetImportImages()
{
    if (m_logic)
        m_logic->DopeSheetImportImages();
}

void CDopeSheetView::OnUpdateDopeSheetImportImages(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportCurrentKind() == eBitmapLevel && ImportOneCell());
}

void CDopeSheetView::OnDopeSheetImportImagesWithKeying()
{
    if (m_logic)
        m_logic->DopeSheetImportImagesWithKeying();
}

void CDopeSheetView::OnImportFromPlugin()
{
    if (m_logic)
        m_logic->DopeSheetImportFromPlugin();
}

void CDopeSheetView::OnUpdateImportFromPlugin(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportOneCell() && ImportCurrentKind() == eVectorDrawingLevel);
}

void CDopeSheetView::OnImportAndVectorize()
{
    // The flag tells the two vectorising entries apart: false here, where the update handler asks
    // for one cell of a vector element, and true from the menu entry, which is enabled whatever is
    // selected.
    if (m_logic)
        m_logic->DopeSheetImportVectorize(false);
}

void CDopeSheetView::OnUpdateImportAndVectorize(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportOneCell() && ImportCurrentKind() == eVectorDrawingLevel);
}

void CDopeSheetView::OnMenuImportAndVectorize()
{
    if (m_logic)
        m_logic->DopeSheetImportVectorize(true);
}

void CDopeSheetView::OnUpdateMenuImportAndVectorize(GUT_CmdUI* ui)
{
    ImportEnable(ui, true);
}

void CDopeSheetView::OnVectorizeBitmapLevel()
{
    if (m_logic)
        m_logic->DopeSheetVectorizeBitmapLevel();
}

void CDopeSheetView::OnUpdateVectorizeBitmapLevel(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportCurrentKind() == eBitmapLevel);
}

void CDopeSheetView::OnMenuTWAINAcquireAndVectorize()
{
    if (m_logic)
        m_logic->DopeSheetTWAINAcquireVectorize(true);
}

void CDopeSheetView::OnTWAINAcquireAndVectorize()
{
    // Follows the same convention as the vectorising import: false from this command, true from
    // its Menu counterpart.
    if (m_logic)
        m_logic->DopeSheetTWAINAcquireVectorize(false);
}

void CDopeSheetView::OnUpdateTWAINAcquireAndVectorize(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportOneCell() && ImportCurrentKind() == eVectorDrawingLevel);
}

void CDopeSheetView::OnTWAINAcquire()
{
    if (m_logic)
        m_logic->DopeSheetTWAINAcquire(false);
}

void CDopeSheetView::OnUpdateTWAINAcquire(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportCurrentKind() == eBitmapLevel && ImportOneCell());
}

void CDopeSheetView::OnMenuTWAINAcquire()
{
    if (m_logic)
        m_logic->DopeSheetTWAINAcquire(true);
}

void CDopeSheetView::OnTWAINSelectSource()
{
    if (m_logic)
        m_logic->DopeSheetTWAINSelectSource();
}

// Left empty on purpose of the routing: the handler exists but changes neither the state nor the
// text of the entry.
void CDopeSheetView::OnUpdateTWAINSelectSource(GUT_CmdUI*) {}

void CDopeSheetView::OnImportAndVectorizeToPanel()
{
    if (m_logic)
        m_logic->DopeSheetImportVectorizeWithTexture(true);
}

void CDopeSheetView::OnUpdateImportAndVectorizeToPanel(GUT_CmdUI* ui)
{
    // Depends on a current page element alone, not on the element type or on how many cells are
    // selected.
    ImportEnable(ui, AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement() != nullptr);
}

void CDopeSheetView::OnImportFromWendrelDraw()
{
    if (m_logic)
        m_logic->DopeSheetImportCompanionProject();
}

void CDopeSheetView::OnUpdateImportFromWendrelDraw(GUT_CmdUI* ui)
{
    // The timeline offers the import on vector elements, so it is enabled
    // there as on page elements.
    const int kind = ImportCurrentKind();
    ImportEnable(ui, ImportOneCell() && (kind == ePageLevel || kind == eVectorDrawingLevel));
}

void CDopeSheetView::OnImportSound()
{
    if (m_logic)
        m_logic->DopeSheetImportSound();
}

void CDopeSheetView::OnUpdateImportSound(GUT_CmdUI* ui)
{
    // A cell that already holds a sound disables the import. On an element of another type the
    // first test fails and the cell is not looked up.
    ImportEnable(ui, ImportCurrentKind() == eSoundLevel && !ImportCellHoldsSound());
}

void CDopeSheetView::OnImportSoundAsNewLevel()
{
    if (m_logic)
        m_logic->DopeSheetImportSoundAsNewLayer();
}

void CDopeSheetView::OnUpdateImportSoundAsNewLevel(GUT_CmdUI* ui)
{
    // Needs no current sound element, in contrast to the plain sound import above, so it stays
    // enabled on any selection.
    ImportEnable(ui, true);
}

// Works in two ways: a range of several frames is handled at once without a dialog, while a single
// frame opens the dialog that asks for the number, the side and whether all elements are affected.
void CDopeSheetView::OnDopeSheetAddUnNamedCell()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    DS_DopeSheetGrid* grid = GetGrid();
    if (!m_logic || !grid || !CAnimationSetObj::s_pAS || !global.GetDopeSheet() || global.GetSelectionType() != 1)
        return;
    int firstFrame = 0, firstElement = 0, lastFrame = 0, lastElement = 0;
    grid->GetCellRange(firstFrame, firstElement, lastFrame, lastElement);
    // Both ends of the range are included, so frames 4 to 7 give 7 - 4 + 1 = 4 cells.
    const int count = lastFrame - firstFrame + 1;
    if (count > 1) {
        // A range on an element that is not a bitmap element does nothing: the return below is
        // taken either way, so the dialog never opens for several frames. The final true is the
        // same argument that the dialog's before choice fills further down.
        if (ImportCurrentKind() == eBitmapLevel)
            m_logic->DopeSheetAddEmptyCell(DS_DopeSheetViewImpl::CellCommandMode(), unsigned(count), true);
        return;
    }
    CCreateCellDialog dialog(false, this);
    // The starting values have to be set before Exec, which shows them: one cell, placed before
    // the current one.
    dialog.SetBefore(true);
    dialog.SetNumber(1);
    // Any result other than 1 leaves the sheet untouched, so the choices are read only after the
    // dialog has been accepted.
    if (dialog.Exec() != 1)
        return;
    if (dialog.GetInAllElements())
        m_logic->DopeSheetAddFrame(unsigned(dialog.GetNumber()),
                                   dialog.GetBefore() ? grid->currentRow() : grid->currentRow() + 1,
                                   !dialog.GetBefore());
    else
        m_logic->DopeSheetAddEmptyCell(DS_DopeSheetViewImpl::CellCommandMode(), unsigned(dialog.GetNumber()),
                                       dialog.GetBefore());
}

void CDopeSheetView::OnUpdateDopeSheetAddUnNamedCell(GUT_CmdUI* ui)
{
    ImportEnable(ui, ImportOneCell() && AS_GlobalCellIteratorObservable::GetInstance().GetSelectionType() == 1);
}

void CDopeSheetView::OnRemoveBlankFrame()
{
    // Shares the ordinary clear command, so a change to OnClear also changes what this command
    // does; the limits to blank cells are set in the update handler alone.
    OnClear();
}

void CDopeSheetView::OnUpdateRemoveBlankFrame(GUT_CmdUI* ui)
{
    const int kind = ImportCurrentKind();
    const bool cellKind = kind == eSoundLevel || kind == eMediaLinkLevel || kind == eBitmapLevel ||
                          kind == eVectorDrawingLevel;
    // Enabled for one selected cell that holds nothing, the reverse of the test used by the
    // exposure commands. The cell iterator is a temporary built from the global one and lasts only
    // for this expression.
    ImportEnable(ui, cellKind && ImportOneCell() &&
                         !AS_DopeSheetCellIterator(AS_GlobalCellIteratorObservable::GetInstance()).SelectionWithCells());
}

void CDopeSheetView::OnEditCell()
{
    DS_DopeSheetGrid* grid = GetGrid();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!grid || !global.GetDopeSheet())
        return;
    const int element = global.GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
    const int frame = global.GetCurrentFrame();
    // A negative index means that there is no cell to edit, and it must not reach the grid as a
    // row or column.
    if (element < 0 || frame < 0)
        return;
    // editCell takes the row first, so the two indices swap with the orientation. For frame 11 of
    // element 2 the call is editCell(11, 2) when frames are rows and editCell(2, 11) when they are
    // columns.
    grid->editCell(grid->IsFramesAsRows() ? frame : element, grid->IsFramesAsRows() ? element : frame);
}

void CDopeSheetView::OnUpdateEditCell(GUT_CmdUI* ui)
{
    // The test for a kind of at least 0 rejects the -1 that stands for no element; without it that
    // case would pass, since -1 also differs from eSoundLevel.
    ImportEnable(ui, ImportCurrentKind() != eSoundLevel && ImportCurrentKind() >= 0 && ImportOneCell());
}
