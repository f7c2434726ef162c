/*
 * Builds object lookup, rectangular cell selection, ghost cancelling and the selection notice on
 * nothing more than the abstract row and selection calls of the list.
 */
#include "GUI/TimelineControls/TL_LayerList.h"

#include "GUI/TimelineControls/TL_Layer.h"

#include <algorithm>
#include <cstdlib>

int TL_LayerList::GetIndexForLayer(const TL_Layer& layer) const
{
    // GetLayer is not const: the adapter may bring its rows up to date.
    auto* self = const_cast<TL_LayerList*>(this);
    const int count = GetNumberOfLayers();
    for (int row = 0; row < count; ++row)
        if (self->GetLayer(row) == &layer)
            return row;
    return -1;
}

void TL_LayerList::NotifySelectionListeners()
{
    m_selectionNotifier.NotifyListeners(0);
}

void TL_LayerList::SetFramesSelection(int firstRow, int firstFrame, int lastRow, int lastFrame)
{
    const int step = lastRow < firstRow ? -1 : 1;
    const int rows = std::abs(lastRow - firstRow) + 1;
    const int start = std::min(firstFrame, lastFrame);
    // Both end frames count, in either order: frames 7 and 3 give start 3 and length 5.
    const TL_CellsSelection cells(start, std::max(firstFrame, lastFrame) - start + 1);
    TL_Selection selection;
    for (int i = 0, row = firstRow; i < rows; ++i, row += step) {
        const TL_Layer* layer = GetLayer(row);
        // Rows gathered before the stop stay selected; if the first row fails, the new selection
        // is empty.
        if (!layer || !layer->DoCellsSelection())
            break;
        selection.AddLayer(row, cells);
    }
    SetSelection(selection);
}

void TL_LayerList::CancelGhostSelection()
{
    TL_Selection selection = GetSelection();
    // The walk keeps its place inside the local selection, and -1 ends it.
    for (int row = selection.GetFirstLayer(); row != -1; row = selection.GetNextLayer())
        if (TL_Layer* layer = GetLayer(row))
            layer->CancelGhostSelection();
}
