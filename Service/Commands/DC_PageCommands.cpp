#include "Service/Commands/DC_PageCommands.h"

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The application's selection becomes the iterator's, and the sheet hears
// of the change.
void AnnounceSelection(CAnimationSetObj* set, const AS_CellIterator& it)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.CopySelection(it);
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    global.UpdateAllObserver(nullptr, data);
    if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(global));
}

// Whether a cell that the removal of the iterator's selection keeps shows
// the drawing of its current level.
bool ShownOutside(CAnimationSetObj* set, const AS_CellIterator& it, const DD_DropMode& mode, DopeSheetDrawingId id)
{
    CDopeSheetObj* scene = it.GetDopeSheet();
    if (!scene)
        return false;
    DC_DrawingSelection exposing;
    exposing.BuildSelectionFromDrawing(set, AS_DrawingKey(scene->GetId(), it.GetCommonLevelId(), id));
    std::vector<DopeSheetLevelId> removed;
    if (!it.IsEmptySelection() && mode.GetDeleteKind() != DD_DropMode::eDeleteLeavesCells)
        for (const AS_CellIterator& at : DC_SelectedLevels(it))
            removed.push_back(at.GetCurrentLevelId());
    const int top = it.GetTopFrame();
    const int bottom = it.GetBottomFrame();
    for (auto cell = exposing.BeginCell(); cell != exposing.EndCell(); ++cell) {
        const bool inRemoval = cell->frame >= top && cell->frame <= bottom &&
                               std::find(removed.begin(), removed.end(), cell->level) != removed.end();
        if (!inRemoval)
            return true;
    }
    return false;
}

} // namespace

// Creating a page.

DC_CreatePageCommand::DC_CreatePageCommand(CAnimationSetObj* set, bool notify, unsigned int count,
                                           bool createDrawings, const AS_CellIterator& it, const DD_DropMode& mode,
                                           const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_cells(set, notify, count, createDrawings, it, mode, scene, true)
    , m_count(count)
    , m_it(it)
    , m_mode(mode)
{}

void DC_CreatePageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
    InitCellIterator(m_work);
}

UT_Command* DC_CreatePageCommand::Execute()
{
    m_work = m_it;
    const std::size_t length = DC_SetCellCountCommand::CellCount(m_it);
    std::unique_ptr<UT_Command> cellsReverse(m_cells.Execute());
    // The page's own reverse takes the place of the cells' when one page
    // was made; it only knows the current cell, so more cells (or none)
    // keep the reverse that removes exactly what was inserted.
    const bool onePage = m_count == 1 && DC_SelectedLevels(m_it).size() == 1;

    // Only a drawing without content gets an empty one: a page that is
    // there already keeps its elements and layers.
    if (AS_DopeSheetDrawingObj* drawing = m_work.GetDrawing(); drawing && !drawing->GetDrawingObj())
        drawing->CreateDrawing();

    m_work.SetSelectionToCurrentPos();
    if (m_notify)
        AnnounceSelection(m_animationSet, m_work);
    if (!onePage)
        return cellsReverse.release();
    // A page made past the element's end grew it with empty cells up to
    // there: undo gives the element its own length back.
    std::vector<std::unique_ptr<UT_Command>> lengths;
    if (DC_SetCellCountCommand::CellCount(m_it) > length + 1)
        lengths.push_back(
            std::make_unique<DC_SetCellCountCommand>(m_animationSet, m_notify, m_it, length, GetSceneId()));
    return DC_WithCellCounts(new DC_DeletePageCommand(m_animationSet, m_notify, m_work, m_mode, GetSceneId()),
                             std::move(lengths));
}

// Deleting a page.

DC_DeletePageCommand::DC_DeletePageCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                           const DD_DropMode& mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_work(it)
    , m_it(it)
    , m_mode(mode)
{}

void DC_DeletePageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_work);
    InitCellIterator(m_it);
}

UT_Command* DC_DeletePageCommand::Execute()
{
    m_work = m_it;
    const AS_DopeSheetDrawingObj* drawing = m_work.GetDrawing();
    if (!drawing)
        return nullptr;
    // The drawing goes only when no cell the removal keeps, here or in a
    // clone, still shows it: else those cells would show a drawing that
    // has gone. A drawing shown elsewhere stays; only the cells go.
    const std::size_t length = DC_SetCellCountCommand::CellCount(m_work);
    DC_DrawingSelection page;
    if (!ShownOutside(m_animationSet, m_work, m_mode, drawing->GetDrawingId()))
        page.AddDrawing(m_work, drawing->GetDrawingId());
    std::unique_ptr<UT_Command> removal(
        DC_CreateRemoveCellsAndDrawingsCommand(m_animationSet, m_notify, m_work, m_mode, page, GetSceneId()));
    UT_Command* restore = removal->Execute();

    // Redo removes what this removed, the whole selection; the user is
    // left on the current cell alone.
    const AS_CellIterator removed = m_work;
    m_work.SetSelectionToCurrentPos();
    if (m_notify)
        AnnounceSelection(m_animationSet, m_work);
    // A selection reaching past the element's end is put back with empty
    // cells there: the element gets its own length back.
    std::vector<std::unique_ptr<UT_Command>> lengths;
    if (removed.GetBottomFrame() >= int(length))
        lengths.push_back(
            std::make_unique<DC_SetCellCountCommand>(m_animationSet, m_notify, removed, length, GetSceneId()));
    return DC_WithCellCounts(new DC_AddPageCommand(m_animationSet, m_notify, restore, removed, m_mode, GetSceneId()),
                             std::move(lengths));
}

// Putting a page back.

DC_AddPageCommand::DC_AddPageCommand(CAnimationSetObj* set, bool notify, UT_Command* reverse,
                                     const AS_CellIterator& it, const DD_DropMode& mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_reverse(reverse)
    , m_it(it)
    , m_mode(mode)
{}

DC_AddPageCommand::~DC_AddPageCommand() = default;

int DC_AddPageCommand::GetSize()
{
    return (m_reverse ? m_reverse->GetSize() : 0) + 152;
}

void DC_AddPageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

UT_Command* DC_AddPageCommand::Execute()
{
    if (m_reverse) {
        // The held commands keep iterators of their own to rebind.
        m_reverse->RestoreContext();
        delete m_reverse->Execute();
    }
    if (m_notify) {
        AS_CellIterator current(m_it);
        current.SetSelectionToCurrentPos();
        AnnounceSelection(m_animationSet, current);
    }
    return new DC_DeletePageCommand(m_animationSet, m_notify, m_it, m_mode, GetSceneId());
}
