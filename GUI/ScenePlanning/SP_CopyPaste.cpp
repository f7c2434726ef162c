/*
 * Copies, cuts and pastes layers of the scene-planning views at the current frame. Copy and Cut
 * both start from GetLayers, which gathers the current level, the selected levels and some of
 * their direct children; Copy then stores them on the clipboard, while Cut runs an undoable
 * command. Paste drops the clipboard at the global cell iterator, with default options or those
 * kept in m_mode from the last confirmed dialog. That iterator is the state these operations
 * share.
 */
#include "GUI/ScenePlanning/SP_CopyPaste.h"

#include "GUI/ScenePlanning/TL_PasteSpecialDlgIntr.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QObject>

#include <algorithm>
#include <memory>

namespace {

AS_GlobalCellIteratorObservable& Cells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Compares the index alone, which is enough as long as the whole collection belongs to one group;
// GetLayers sees to that.
bool Contains(AS_COVisIdxCol const& layers, int index)
{
    return std::any_of(layers.begin(), layers.end(), [index](AS_COVisIdx const& v) { return v.index == index; });
}

// Groups 0 and 1 count nodes; the others map through their own lists.
int NodeOf(AS_CompositionOrder* order, AS_COVisIdx v)
{
    // An index outside the visible range gives -1 instead of reaching the order's lookup.
    if (v.index < 0 || v.index >= order->GetVisibleSize(v.group))
        return -1;
    if (v.group == AS_COVisIdx::eGroup0 || v.group == AS_COVisIdx::eGroup1)
        return v.index;
    return order->GetIdxFromVisIdx(v);
}

// Child kinds that follow their parent. Pegs and skeletons are missing, so a child peg is copied
// only when it is itself current or selected.
bool TakenAlong(AS_DopeSheetLevelType kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
}

} // namespace

SP_CopyPaste::SP_CopyPaste()
    : m_mode(DD_DropMode::GetSPDefault())
{
    // These are the options the dialog shows first, and the ones a special paste without a dialog
    // uses until a choice is confirmed.
    m_mode.SetWriteMode(DD_DropMode::eInsert);
    m_mode.SetFunction(DD_DropMode::ePegVelocity, false);
    m_mode.SetFunction(DD_DropMode::eExposureExtension, true);
}

bool SP_CopyPaste::CanCopy() const
{
    AS_DopeSheetLevelObj* level = Cells().GetCurrentLevelPtr();
    if (!level)
        return false;
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePegLevel:
    case eMediaLinkLevel:
    case eSkeletonLevel:
        return true;
    default:
        return false;
    }
}

bool SP_CopyPaste::CanPaste() const
{
    return DC_ClipBoardInfo::IsClipboardDataAvailable();
}

// Adds the layer and its direct children of the kinds TakenAlong accepts, relying on descendants
// following their parent in visible order. With a peg at 2, its drawing at 3, a child peg at 4,
// that peg's drawing at 5 and an unrelated layer at 6, the result is 2 and 3: 4 is the wrong kind,
// 5 is too deep and 6 ends the walk.
void SP_CopyPaste::GetSubLayers(AS_CompositionOrder* order, AS_COVisIdx layer, AS_COVisIdxCol& layers)
{
    if (!order)
        return;
    const int count = order->GetVisibleSize(layer.group);
    if (!Contains(layers, layer.index))
        layers.push_back(layer);
    const int parent = NodeOf(order, layer);
    for (int i = layer.index + 1; i < count; ++i) {
        const AS_COVisIdx next(layer.group, i);
        const int child = NodeOf(order, next);
        if (order->GetParentIdx(child) == parent) {
            AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(next);
            if (level && TakenAlong(level->GetLevelType()) && !Contains(layers, i))
                layers.push_back(next);
            continue;
        }
        // A deeper descendant is passed over, since more direct children may follow it; the first
        // layer outside the subtree stops the search.
        if (!order->IsAncestorOf(parent, child))
            break;
    }
}

bool SP_CopyPaste::GetLayers(AS_COVisIdxCol& layers)
{
    AS_GlobalCellIteratorObservable& cells = Cells();
    AS_DopeSheetLevelObj* current = cells.GetCurrentLevelPtr();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    if (!current || !order)
        return false;
    GetSubLayers(order, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, current->GetLevelId()), layers);
    // The selected levels are looked up in the group of the first layer found, so that indexes
    // stay comparable.
    const AS_COVisIdx::eVisGroup group = layers.empty() ? AS_COVisIdx::eGroup1 : layers.front().group;
    AS_CellIterator walk(cells);
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel())
        if (AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr())
            GetSubLayers(order, order->GetVisIdxFromLevelId(group, level->GetLevelId()), layers);
    // The current level was added first wherever it stands, so sorting restores the visible order;
    // Cut relies on it when it takes the front layer as its position.
    std::sort(layers.begin(), layers.end(),
              [](AS_COVisIdx const& a, AS_COVisIdx const& b) { return a.index < b.index; });
    return true;
}

void SP_CopyPaste::Copy()
{
    AS_GlobalCellIteratorObservable& cells = Cells();
    AS_COVisIdxCol layers;
    GetLayers(layers);
    // GetLayers's result needs no test of its own: when it fails, the empty collection returns
    // here.
    if (!cells.GetDopeSheet() || !cells.GetCompositionOrder() || layers.empty())
        return;
    const int frame = cells.GetCurrentFrame();
    // The same frame is passed as start and end, so a single frame is stored. The returned memory
    // file is owned here and freed on return.
    std::unique_ptr<DB_MemFile> memory(DD_DragUtilCmd::StoreSelection(*cells.GetDopeSheet(),
                                                                     *cells.GetCompositionOrder(), layers, frame,
                                                                     frame, DD_DragMode(false),
                                                                     DD_DropMode::GetClipBoardDefault()));
    if (memory)
        DC_ClipBoardInfo::SetClipboardData(*memory);
}

void SP_CopyPaste::Cut()
{
    AS_COVisIdxCol layers;
    if (!GetLayers(layers) || layers.empty())
        return;
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene || !set->GetUndoRedoManager())
        return;
    AS_CellIterator it(Cells());
    const int frame = it.GetCurrentFrame();
    // The selection is set on a local iterator, covering the gathered children as well as what the
    // user selected.
    it.SetSelection(layers, frame, frame);
    it.SetCurrentPos(frame, layers.front());
    // The command is a local object that ends with Cut, so nothing may hold on to it after it has
    // been executed.
    DC_CutCommand command(set, true, it, DD_DropMode::GetClipBoardDefault(), scene->GetId());
    set->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String(QObject::tr("Cu&t")));
}

void SP_CopyPaste::Paste(bool special, TL_PasteSpecialDlgIntr* dialog, bool drawingsByReference)
{
    // The drop defaults carry the peg and bone keys of the copied layers
    // along with their cells.
    DD_DropMode mode;
    if (special) {
        // The repeat before any confirmed choice pastes with the initial
        // options: there is no dialog to ask.
        if (dialog) {
            dialog->SetDropMode(m_mode);
            // Cancelling returns before m_mode is touched, so the options confirmed earlier
            // survive.
            if (dialog->Exec() == 0)
                return;
            m_mode = dialog->GetDropMode();
            m_remembered = true;
        }
        mode = m_mode;
    }
    // Set after the options are chosen, so these two override the dialog's values, and on the
    // local copy, so m_mode keeps its own.
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    mode.SetNameConflictMode(drawingsByReference ? 0 : 2);

    AS_GlobalCellIteratorObservable& cells = Cells();
    // Taken before the paste so that the selection can be put back afterwards.
    const AS_CellIterator before(cells);
    unsigned int levels = 0;
    unsigned int frames = 0;
    DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj::s_pAS, cells, mode, true, levels, frames);
    cells.CopySelection(before);

    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    // The list is copied, so an observer that registers or leaves during its call does not upset
    // the loop.
    const auto observers = cells.GetObservers();
    for (AS_CellIteratorObserverInterface* observer : observers)
        if (observer)
            observer->OnUpdateCellIterator(data);
}
