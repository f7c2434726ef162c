/*
 * Keeps a cell selection in exposure-sheet columns (group 3), whatever group the source iterator
 * used. Construction and assignment both end in AssignFrom, which copies a group 3 source as it is
 * and otherwise translates its selected levels and position through node indices of the
 * composition order. The cell name and the test for cells then work on the translated state.
 */
#include "Service/Scene/AS_DopeSheetCellIterator.h"

#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <algorithm>

AS_DopeSheetCellIterator::AS_DopeSheetCellIterator(const AS_CellIterator& other)
{
    AssignFrom(other);
}

AS_DopeSheetCellIterator::AS_DopeSheetCellIterator(const AS_DopeSheetCellIterator& other)
    : AS_CellIterator()
{
    AssignFrom(other);
}

AS_DopeSheetCellIterator& AS_DopeSheetCellIterator::operator=(const AS_CellIterator& other)
{
    if (this != &other)
        AssignFrom(other);
    return *this;
}

AS_DopeSheetCellIterator& AS_DopeSheetCellIterator::operator=(const AS_DopeSheetCellIterator& other)
{
    // The cast picks the overload for the base type; without it this operator would call itself
    // without end.
    return *this = static_cast<const AS_CellIterator&>(other);
}

void AS_DopeSheetCellIterator::AssignFrom(const AS_CellIterator& src)
{
    if (src.GetSelectionGroup() == AS_COVisIdx::eGroup3) {
        CopyFields(src);
        return;
    }
    m_order = src.GetCompositionOrder();
    m_scene = src.GetDopeSheet();
    resetSelection();
    m_group = AS_COVisIdx::eGroup3;
    const AS_LevelsSelection& from = src.GetAbsoluteSelection();
    const int nodes = m_order ? m_order->GetSize() : 0;
    // Gives -1 for a node outside the order, and so for every node when there is no order.
    auto toColumn = [this, nodes](int node) {
        if (node < 0 || node >= nodes)
            return -1;
        return m_order->GetVisIdxFromIdx(AS_COVisIdx::eGroup3, node).index;
    };
    for (int level : from.GetLevels()) {
        const int column = toColumn(level);
        // Selected levels that have no column are dropped here, along with their frames.
        if (column >= 0)
            m_selection.AddLevel(column, *from.GetFramesOf(level));
    }
    // Groups 0 and 1 count every node, so their index is the node index already; a group 2 index
    // must first be looked up. If group 2 index 1 names node 5 and node 5 is column 2, the
    // position becomes group 3 index 2.
    const AS_COVisIdx position = src.GetCurrentPos().visIdx;
    int node = -1;
    if (m_order) {
        if (position.group == AS_COVisIdx::eGroup0 || position.group == AS_COVisIdx::eGroup1)
            node = position.index;
        else
            node = m_order->GetIdxFromVisIdx(position);
    }
    m_position = CSelection(src.GetCurrentFrame(), AS_COVisIdx(AS_COVisIdx::eGroup3, toColumn(node)));
    ComputeSelectionType();
    m_wholeLevels = src.IsWholeLevels();
}

UT_String AS_DopeSheetCellIterator::GetCellName() const
{
    AS_DrawingLevelObj* level = GetCurrentDrawingLevelPtr();
    if (!level)
        return DB_Messages::Translate("NoLevel");
    // A negative frame gives an empty name, as the cast would turn -1 into a huge frame number.
    return GetCurrentFrame() >= 0 ? level->GetCellName(unsigned(GetCurrentFrame())) : UT_String();
}

namespace {

// Whether the level shows something between the two frames.
bool LevelHasCells(AS_DopeSheetLevelObj& level, int first, int last)
{
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(&level);
    // An overlap test with both ends included: for frames 10 to 20, a level spanning 15 to 30
    // counts, one spanning 21 to 30 does not.
    if (!drawings)
        return level.Range() != 0 && level.FirstFrame() <= last && level.LastFrame() >= first;
    return !drawings->IsEmpty(first, last);
}

} // namespace

bool AS_DopeSheetCellIterator::SelectionWithCells() const
{
    // The walk moves a copy, so this iterator's own position stays put.
    AS_CellIterator walk(*this);
    const int top = GetTopFrame();
    const int bottom = GetBottomFrame();
    for (bool more = walk.TopLeft(); more; more = walk.NextTopLevel())
        if (AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr())
            if (LevelHasCells(*level, top, bottom))
                return true;
    return false;
}
