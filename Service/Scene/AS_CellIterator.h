#pragma once

// AS_CellIterator: walks the cells of one scene in its composition order and
// keeps a selection of cells. So far it only knows what it is attached to.

class AS_SPCompositionOrder;
class CDopeSheetObj;

class AS_CellIterator
{
public:
    virtual ~AS_CellIterator() = default;

    // Attaches to the scene and its order and resets the selection.
    void Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order);

    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    AS_SPCompositionOrder* GetCompositionOrder() const { return m_order; }
    int GetSelectionCount() const { return m_selectionCount; }

private:
    CDopeSheetObj* m_scene = nullptr;
    AS_SPCompositionOrder* m_order = nullptr;
    int m_selectionCount = 0;
};

// The application-wide iterator over the current scene.
class AS_GlobalCellIteratorObservable : public AS_CellIterator
{
public:
    static AS_GlobalCellIteratorObservable& GetInstance();
};
