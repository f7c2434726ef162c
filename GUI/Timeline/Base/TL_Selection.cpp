/*
 * Keeps selected layers and their cell runs in two parallel vectors, where the same index means
 * the same layer, so additions, removals and sorting must change both. A cursor walks them:
 * GetFirstLayer, GetNextLayer or GotoLayer places it, and GetCells reads the run there. A walk
 * ends when the layer returned is -1.
 */
#include "GUI/Timeline/Base/TL_Selection.h"

#include <cassert>
#include <limits>

TL_Selection::TL_Selection(int layer)
{
    AddLayer(layer);
}

TL_Selection::TL_Selection(const TL_Selection& other)
    : m_layers(other.m_layers)
    , m_cells(other.m_cells)
    , m_currentLayer(other.m_currentLayer)
{}

TL_Selection& TL_Selection::operator=(const TL_Selection& other)
{
    if (this != &other) {
        m_layers = other.m_layers;
        m_cells = other.m_cells;
        m_currentLayer = other.m_currentLayer;
        // The other selection's walk isn't taken over, and the old position might lie past the new
        // end.
        m_cursor = 0;
    }
    return *this;
}

void TL_Selection::AddLayer(int layer)
{
    AddLayer(layer, TL_CellsSelection());
}

void TL_Selection::AddLayer(int layer, const TL_CellsSelection& cells)
{
    // A layer already present keeps its old run; the new cells are ignored.
    if (Find(layer) >= 0)
        return;
    m_layers.push_back(layer);
    m_cells.push_back(cells);
}

// The cursor stays put: with layers 3, 5, 7 and the cursor on 5, removing 5 leaves it on 7.
void TL_Selection::RemoveLayer(int layer)
{
    const int at = Find(layer);
    if (at < 0)
        return;
    m_layers.erase(m_layers.begin() + at);
    m_cells.erase(m_cells.begin() + at);
}

int TL_Selection::GetMinLayer() const
{
    // Also the result when no layer is selected.
    int least = std::numeric_limits<int>::max();
    for (int layer : m_layers)
        if (layer < least)
            least = layer;
    return least;
}

bool TL_Selection::HasCellSelected() const
{
    for (const TL_CellsSelection& cells : m_cells)
        if (cells.IsCell())
            return true;
    return false;
}

bool TL_Selection::IsCellIncluded(int layer, int cell) const
{
    const int at = Find(layer);
    if (at < 0)
        return false;
    const TL_CellsSelection& cells = m_cells[std::size_t(at)];
    // A layer without a cell run counts as selected in full.
    return !cells.IsCell() || cells.IsCellIncluded(cell);
}

int TL_Selection::GetFirstLayer()
{
    m_cursor = 0;
    return LayerAtCursor();
}

int TL_Selection::GetNextLayer()
{
    // Stops one past the end, so further calls keep returning -1.
    if (m_cursor < int(m_layers.size()))
        ++m_cursor;
    return LayerAtCursor();
}

bool TL_Selection::GotoLayer(int layer)
{
    const int at = Find(layer);
    m_cursor = at >= 0 ? at : int(m_layers.size());
    return at >= 0;
}

const TL_CellsSelection& TL_Selection::GetCells() const
{
    // Reading past the end is a caller's mistake; an empty run is the
    // harmless answer in a release build.
    static const TL_CellsSelection s_none;
    assert(m_cursor >= 0 && m_cursor < int(m_cells.size()));
    if (m_cursor < 0 || m_cursor >= int(m_cells.size()))
        return s_none;
    return m_cells[std::size_t(m_cursor)];
}

// Repeatedly moves out the smallest layer with its run, so 5, 2, 9 becomes 2, 5, 9. The cursor
// keeps its index, so restart any walk afterwards.
void TL_Selection::AscendOrder()
{
    std::vector<int> layers;
    std::vector<TL_CellsSelection> cells;
    layers.reserve(m_layers.size());
    cells.reserve(m_cells.size());
    while (!m_layers.empty()) {
        std::size_t least = 0;
        for (std::size_t i = 1; i < m_layers.size(); ++i)
            if (m_layers[i] < m_layers[least])
                least = i;
        layers.push_back(m_layers[least]);
        cells.push_back(m_cells[least]);
        m_layers.erase(m_layers.begin() + std::ptrdiff_t(least));
        m_cells.erase(m_cells.begin() + std::ptrdiff_t(least));
    }
    m_layers = std::move(layers);
    m_cells = std::move(cells);
}

int TL_Selection::Find(int layer) const
{
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i] == layer)
            return int(i);
    return -1;
}

int TL_Selection::LayerAtCursor() const
{
    return m_cursor >= 0 && m_cursor < int(m_layers.size()) ? m_layers[std::size_t(m_cursor)] : -1;
}
