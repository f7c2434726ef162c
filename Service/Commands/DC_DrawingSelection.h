#pragma once

// DC_DrawingSelection: drawings named by key, in the order they were added,
// each optionally with the cells that expose it and with its serialised
// content. Commands that remove, clear, replace or restore drawings keep
// one to know what to undo.

#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <memory>
#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class CDopeSheetObj;
class CPersistentStore;
class DD_DragDataStore;

class DC_DrawingSelection
{
public:
    struct CellInfo
    {
        DopeSheetLevelId level = -1;
        int frame = 0;
        bool operator==(const CellInfo&) const = default;
    };
    using CellList = std::vector<CellInfo>;

    class DrawingInfo
    {
    public:
        DrawingInfo();
        explicit DrawingInfo(const AS_DrawingKey& key, DD_DragDataStore* data = nullptr);
        ~DrawingInfo();
        // Copying moves the drawing data: the source is left without it.
        DrawingInfo(DrawingInfo& other);
        DrawingInfo& operator=(DrawingInfo& other);
        DrawingInfo(DrawingInfo&& other) noexcept;
        DrawingInfo& operator=(DrawingInfo&& other) noexcept;

        const AS_DrawingKey& GetKey() const { return m_key; }
        CellList::const_iterator BeginCell() const { return m_cells.begin(); }
        CellList::const_iterator EndCell() const { return m_cells.end(); }
        const CellList& GetCells() const { return m_cells; }
        CellList& GetCells() { return m_cells; }
        DD_DragDataStore* GetDrawingData() const { return m_data.get(); }
        // Takes the store, freeing the one held before.
        void SetDrawingData(DD_DragDataStore* data);

    private:
        friend class DC_DrawingSelection;
        friend CPersistentStore& operator<<(CPersistentStore&, const DC_DrawingSelection&);
        friend CPersistentStore& operator>>(CPersistentStore&, DC_DrawingSelection&);
        AS_DrawingKey m_key;
        CellList m_cells;
        std::unique_ptr<DD_DragDataStore> m_data;
    };
    using DrawingList = std::vector<DrawingInfo>;

    DC_DrawingSelection();
    ~DC_DrawingSelection();
    DC_DrawingSelection(const DC_DrawingSelection&) = delete;
    DC_DrawingSelection& operator=(const DC_DrawingSelection&) = delete;

    bool IsEmpty() const { return m_drawings.empty(); }
    std::size_t GetCount() const { return m_drawings.size(); }
    DrawingList::const_iterator BeginDrawing() const { return m_drawings.begin(); }
    DrawingList::const_iterator EndDrawing() const { return m_drawings.end(); }
    // The cells of the only drawing; an empty range unless there is
    // exactly one.
    CellList::const_iterator BeginCell() const;
    CellList::const_iterator EndCell() const;

    void AddDrawing(const AS_DrawingKey& key);
    // The iterator's scene, the common id of its current level and the id.
    void AddDrawing(const AS_CellIterator& it, DopeSheetDrawingId id);
    // Takes the data.
    void AddDrawing(const AS_DrawingKey& key, DD_DragDataStore* data);

    // Every drawing the iterator's selection exposes, once each, in order of
    // first appearance (levels left to right, frames top to bottom); with
    // withCells, each new record with every cell exposing it.
    void BuildSelectionFromIterator(const AS_CellIterator& it, bool withCells);
    // Appends the key with its cells; nothing when its scene has gone.
    void BuildSelectionFromDrawing(CAnimationSetObj* set, const AS_DrawingKey& key);
    // Every cell of the scene, also in clone levels, that exposes the drawing.
    static void BuildSelectionFromDrawing(CDopeSheetObj* scene, DrawingInfo& info);

    // The records' drawing data, as shared objects of the store.
    void StoreDrawings(CPersistentStore& store) const;
    void LoadDrawings(CPersistentStore& store);

private:
    friend CPersistentStore& operator<<(CPersistentStore&, const DC_DrawingSelection&);
    friend CPersistentStore& operator>>(CPersistentStore&, DC_DrawingSelection&);
    DrawingList m_drawings;
};

// The keys and cells (the drawing data travels apart): a record count,
// then each key, its cell count and its cells (level id, frame). Counts
// that the bytes left cannot hold are refused as damaged input.
CPersistentStore& operator<<(CPersistentStore& store, const DC_DrawingSelection& selection);
CPersistentStore& operator>>(CPersistentStore& store, DC_DrawingSelection& selection);
