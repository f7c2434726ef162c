#pragma once

// What the timeline has selected: layers by row index, each with one run of
// cells, plus the layer drawn as the current one. An empty run on a
// selected layer means the whole layer.

#include <vector>

class TL_CellsSelection
{
public:
    TL_CellsSelection() = default;
    TL_CellsSelection(int start, int number)
        : m_start(start)
        , m_number(number)
    {}
    TL_CellsSelection(const TL_CellsSelection&) = default;
    TL_CellsSelection& operator=(const TL_CellsSelection&) = default;
    virtual ~TL_CellsSelection() = default;

    bool IsCell() const { return m_number > 0; }
    bool IsCellIncluded(int cell) const { return m_number > 0 && cell >= m_start && cell < m_start + m_number; }
    int GetStartCell() const { return m_start; }
    int GetNumberOfCells() const { return m_number; }

private:
    int m_start = 0;
    int m_number = 0;
};

class TL_Selection
{
public:
    TL_Selection() = default;
    explicit TL_Selection(int layer);
    // The cursor is not part of the value: copies start with it at 0.
    TL_Selection(const TL_Selection& other);
    TL_Selection& operator=(const TL_Selection& other);
    virtual ~TL_Selection() = default;

    int GetNumberOfLayers() const { return int(m_layers.size()); }
    // A layer already selected keeps its run.
    void AddLayer(int layer);
    void AddLayer(int layer, const TL_CellsSelection& cells);
    void RemoveLayer(int layer);
    bool IsLayerIncluded(int layer) const { return Find(layer) >= 0; }
    // 2147483647 when nothing is selected.
    int GetMinLayer() const;
    bool HasCellSelected() const;
    bool IsCellIncluded(int layer, int cell) const;

    // Iteration: GetFirstLayer, then GetNextLayer until -1; GetCells reads
    // the run under the cursor.
    int GetFirstLayer();
    int GetNextLayer();
    // False when the layer is not selected; the cursor is then past the end.
    bool GotoLayer(int layer);
    const TL_CellsSelection& GetCells() const;

    // Ascending layer order, each run moving with its layer.
    void AscendOrder();

    int GetCurrentSelectedLayer() const { return m_currentLayer; }
    void SetCurrentSelectedLayer(int layer) { m_currentLayer = layer; }

private:
    int Find(int layer) const;
    int LayerAtCursor() const;

    std::vector<int> m_layers;
    std::vector<TL_CellsSelection> m_cells;
    int m_cursor = 0;
    int m_currentLayer = -1;
};
