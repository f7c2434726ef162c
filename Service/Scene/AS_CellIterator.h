#pragma once

// AS_CellIterator: the cursor and selection through which views, tools and
// commands address a scene: a current cell (a frame and a level) and a
// selection of cells. So far the current level is named by its id in the
// scene, and the selection is only counted.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

class AS_BitmapLevelObj;
class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CDopeSheetObj;

class AS_CellIterator
{
public:
    virtual ~AS_CellIterator() = default;

    // Attaches to the scene and its order, puts the cursor on frame 0 with no
    // current level and resets the selection.
    void Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    // Detaches from the scene and its order.
    void ResetCompOrder();

    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    AS_SPCompositionOrder* GetCompositionOrder() const { return m_order; }
    int GetSelectionCount() const { return m_selectionCount; }

    void SetCurrentPos(int frame, DopeSheetLevelId level)
    {
        m_frame = frame;
        m_level = level;
    }
    void SetCurrentFrame(int frame) { m_frame = frame; }
    int GetCurrentFrame() const { return m_frame; }
    // The level at the cursor; null without a current level, a scene or a
    // composition order.
    AS_DopeSheetLevelObj* GetCurrentLevelPtr() const;
    // The current level when it is a bitmap level; null otherwise.
    AS_BitmapLevelObj* GetCurrentBitmapLevelPtr() const;

private:
    CDopeSheetObj* m_scene = nullptr;
    AS_SPCompositionOrder* m_order = nullptr;
    int m_selectionCount = 0;
    int m_frame = 0;
    DopeSheetLevelId m_level = AS_NoLevelId;
};

// A cell iterator with the observers that follow it.
class AS_CellIteratorObservable
    : public AS_CellIterator,
      public OB_Observable<AS_CellIteratorObserverInterface, const AS_CellIteratorObserverData,
                           &AS_CellIteratorObserverInterface::OnUpdateCellIterator>
{};

// The application-wide current cell and selection. It hears every scene
// notification of the open project first (the notification proxy attaches
// it); so far it does not react to them.
class AS_GlobalCellIteratorObservable : public AS_CellIteratorObservable, public AS_DopeSheetObserverInterface
{
public:
    static AS_GlobalCellIteratorObservable& GetInstance();
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData&) override {}
};
