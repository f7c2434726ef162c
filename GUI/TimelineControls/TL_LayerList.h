#pragma once

// The one contract between the timeline's views and the document adapter:
// an abstract list of rows addressed by row index (0 at the top), and every
// gesture the views hand on. Rows are valid only until the next rebuild, so
// callers keep row indices across one. A selection change made here is
// silent until NotifySelectionListeners().

#include "GUI/Timeline/Base/TL_Selection.h"
#include "GUI/TimelineControls/TL_Notifier.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DD_DropMode;
class TL_BasicWindow;
class TL_DragObject;
class TL_Layer;
class TL_LayersView;
class TL_Menu;
class TL_TracksView;

// The list itself notifies list-changed listeners with code 0; views
// notify code 1 as they start to paint.
class TL_LayerList : public TL_Notifier
{
public:
    using Flags = PL_Keyboard::Flags;

    ~TL_LayerList() override = default;

    // The row whose GetLayer is that object, searched from the top; -1 none.
    int GetIndexForLayer(const TL_Layer& layer) const;
    TL_Notifier* GetSelectionNotifier() { return &m_selectionNotifier; }
    void AddSelectionListener(TL_Listener& listener) { m_selectionNotifier.AddListener(listener); }

    // Set when a timeline binds the list; empty until then.
    void SetViews(TL_LayersView* layersView, TL_TracksView* tracksView)
    {
        m_layersView = layersView;
        m_tracksView = tracksView;
    }
    TL_LayersView* GetLayersView() const { return m_layersView; }
    TL_TracksView* GetTracksView() const { return m_tracksView; }

    virtual void MarkForUpdate(bool keepSelection) = 0;
    virtual void Update(bool shouldRestoreSelection) = 0;
    virtual int GetNumberOfLayers() const = 0;
    virtual TL_Layer* GetLayer(int row) = 0;
    virtual void CenterOnSelectedLevel() = 0;
    virtual TL_Selection GetSelection() const = 0;
    virtual void SetSelection(const TL_Selection& selection) = 0;
    virtual bool ChildIsSelected(int row) const = 0;
    virtual void SetSelectionWithChilds(const TL_Selection& selection) = 0;
    virtual void MoveSelectionOnLayer(int target, bool asChild, bool after) = 0;
    virtual bool TestMoveSelectionOnLayer(int target, bool asChild, bool after) const = 0;
    virtual void NotifySelectionListeners();
    virtual void DragSelectionBars(int grabOffset, int frame, Flags flags) = 0;
    virtual void DropSelectionBars(int grabOffset, int frame, Flags flags) = 0;
    virtual bool CanDragSelectionBars(Flags flags) const = 0;
    virtual void DragStretchSelectionFromEnd(int frame, Flags flags, bool childBar) = 0;
    virtual void DragStretchSelectionFromStart(int frame, Flags flags, bool childBar) = 0;
    virtual void DropStretchSelectionFromEnd(int frame, Flags flags, bool childBar) = 0;
    virtual void DropStretchSelectionFromStart(int frame, Flags flags, bool childBar) = 0;
    virtual void DragHandle(int frame, Flags flags) = 0;
    virtual void DropHandle(int frame, Flags flags) = 0;
    virtual bool CanStretchSelectionFromStart() const = 0;
    virtual bool CanStretchSelectionFromEnd() const = 0;
    virtual void DetachSelection() = 0;
    virtual void DeleteSelection() = 0;
    virtual bool IsSelectionCanBeDeleted() const = 0;
    virtual void CollapseLayer(int row) = 0;
    virtual void ExpandLayer(int row) = 0;
    virtual void ShowChildElements(int row, bool show) = 0;
    virtual void RenameSelection() = 0;
    virtual void DeleteSelectionContent(bool keepTime) = 0;
    virtual void ShowAll(bool show) = 0;
    virtual bool TestHidedLayer() const = 0;
    virtual bool IsSelectionComplete() const = 0;
    virtual int GetEffectiveStartFrame() const = 0;
    virtual int GetEffectiveNumberOfFrames(bool withGhost) const = 0;
    virtual int GetNumberOfFrames(bool withGhost) const = 0;
    virtual int GetSelectionStartFrame() const = 0;
    virtual int GetSelectionNumberOfFrames() const = 0;
    // The rectangle between two corners, walked from firstRow toward
    // lastRow and stopping at a row that does no cell selection.
    virtual void SetFramesSelection(int firstRow, int firstFrame, int lastRow, int lastFrame);
    virtual void UpdateBarFirstFrame(int, int) {}
    virtual void UpdateLayerShowState(int row) = 0;
    // A new object the caller owns.
    virtual TL_DragObject* CreateSelectionDragObject(bool withChildren, bool fromFrameZero, bool allDrawings) = 0;
    virtual void CancelGhostSelection();
    virtual bool TestExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row, Flags flags,
                                         bool asChild, bool after) const = 0;
    virtual bool TestExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row, Flags flags, int frame,
                                         bool fromThisControl) const = 0;
    virtual void ExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row, Flags flags, bool asChild,
                                     bool after) = 0;
    virtual void ExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row, Flags flags, int frame,
                                     int offset, bool fromThisControl) = 0;
    virtual void ClearExternalMoveOnLayer() = 0;
    virtual int GetDragObjectNumberOfLayers(TL_DragObject& object) const = 0;
    virtual int GetDragObjectNumberOfFrames(TL_DragObject& object) const = 0;
    virtual void FillMenuForLayerSelection(TL_Menu& menu) = 0;
    virtual void FillMenuForTrackSelection(TL_Menu& menu) = 0;
    // True when something changed.
    virtual bool ExecuteMenuCommand(int id, TL_BasicWindow& window) = 0;
    virtual void FillTracksViewMenu(TL_Menu& menu) = 0;
    virtual int GetMaxNumberOfFrames() const = 0;
    virtual int GetMaxNumberOfLayers() const = 0;
    virtual void SetSoloMode(bool on) = 0;
    virtual bool IsInSoloMode() const = 0;
    virtual void AddPegElement() = 0;
    virtual void AddPegReparent() = 0;
    virtual void AddElement() = 0;
    virtual void AddVectorElement(bool note) = 0;
    virtual int GetNumberOfScenes() const = 0;
    virtual UT_String GetSceneName(int index) const = 0;
    virtual int GetCurrentScene() const = 0;
    virtual void SetCurrentScene(int index) = 0;

protected:
    TL_Notifier m_selectionNotifier;
    // Not owned; the adapter scrolls both views together through them.
    TL_LayersView* m_layersView = nullptr;
    TL_TracksView* m_tracksView = nullptr;
};
