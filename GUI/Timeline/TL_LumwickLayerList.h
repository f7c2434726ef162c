#pragma once

// TL_LumwickLayerList: the timeline's rows over the current scene of the
// open project. One internal row per composition-order node, in that
// order; the visible rows are those not hidden under a collapsed row or an
// excluded parameter group. Scene and cell-iterator notifications only
// mark the rows stale; Update rebuilds them once, reusing each level's row
// object. The timeline selection is kept in internal rows and written into
// the cell iterator, and read back from it, so that both follow each other.

#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_LayerList.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <vector>

class AS_CellIterator;
class AS_CellIteratorObservable;
class AS_DopeSheetNotifProxy;
class CAnimationSetObj;
class CDopeSheetObj;
class SPO_SettingsMgr;
class SP_ScenePlanningToolManager;
class ST_SoundRecordManager;
class UT_Command;
class UT_ComplexCommand;

using AS_COVisIdxCol = std::vector<AS_COVisIdx>;

class TL_LumwickLayerList : public QObject,
                            public TL_LayerList,
                            public AS_CellIteratorObserverInterface,
                            public AS_DopeSheetObserverInterface,
                            public TL_LayerRangeSource
{
    Q_OBJECT

public:
    TL_LumwickLayerList();
    ~TL_LumwickLayerList() override;

    // Binds to a project, or unbinds with a null one. Binding to another
    // project first leaves the one bound so far.
    void ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator, SPO_SettingsMgr* settings);
    void SetSPToolManager(SP_ScenePlanningToolManager* tools) { m_toolManager = tools; }
    SP_ScenePlanningToolManager* GetSPToolManager() const { return m_toolManager; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    bool IsNotifyingCellIterator() const { return m_notifyingCellIterator; }
    ST_SoundRecordManager* GetSoundRecordManager() const { return m_soundRecordManager.get(); }

    // Destroys every row and empties the selection.
    void ClearInternalLayers();
    int GetNumberOfInternalLayers() const { return int(m_internalLayers.size()); }
    // Null outside 0 .. GetNumberOfInternalLayers() - 1, and for a node
    // that has no row.
    TL_Layer* GetInternalLayer(int i) const;
    // The internal row of each visible row.
    const std::vector<int>& GetVisibleLayers() const { return m_visibleLayers; }

    // Scene notifications, as the owning timeline hands them on.
    void OnUpdateDopeSheet(const AS_DopeSheetUpdateData& data);
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;

    // Rows.
    void MarkForUpdate(bool keepSelection) override;
    int GetNumberOfLayers() const override { return int(m_visibleLayers.size()); }
    TL_Layer* GetLayer(int row) override;

    // Queries and frame ranges.
    int GetMaxNumberOfFrames() const override { return 16000; }
    int GetMaxNumberOfLayers() const override { return 10000; }
    int GetNumberOfFrames(bool withGhost) const override;
    int GetEffectiveStartFrame() const override;
    int GetEffectiveNumberOfFrames(bool withGhost) const override;
    int GetEffectiveExposureStartFrame() const override;
    int GetEffectiveExposureNumberOfFrames(bool withGhost) const override;
    int GetChildsStartFrame(int row) const;
    int GetChildsEndFrame(int row) const;
    int GetChildsStartFrame(const TL_Layer& row) const override;
    int GetChildsEndFrame(const TL_Layer& row) const override;
    bool MustDrawSoundWaveforms() const override { return m_drawSoundWaveforms; }
    bool IsAddExposurePossible() const { return true; }
    bool TestHidedLayer() const override;
    void SetSoloMode(bool on) override;
    bool IsInSoloMode() const override { return m_soloMode; }
    int GetNumberOfScenes() const override;
    UT_String GetSceneName(int index) const override;
    int GetCurrentScene() const override;
    void SetCurrentScene(int index) override;

    // Selection, in visible rows across the interface.
    TL_Selection GetSelection() const override;
    void SetSelection(const TL_Selection& selection) override;
    void SetInternalSelection(const TL_Selection& selection);
    TL_Selection GetInternalSelection() const { return m_selection; }
    bool ChildIsSelected(int row) const override;
    void SetSelectionWithChilds(const TL_Selection& selection) override;
    void AddChildsToSelection(TL_Selection& selection) const;
    void AddEffectGroupsToSelection(TL_Selection& selection) const;
    bool IsSelectionComplete() const override;
    bool IsSelectChildrenPossible() const;
    bool IsDetachFromParentPossible() const;
    int FindInternalSameLevelPreviousLayerIndex(int i) const;
    int FindInternalSameLevelNextLayerIndex(int i) const;
    int GetSelectionStartFrame() const override;
    // Composition-order positions (group 1) of a selection in internal rows.
    bool GetSelectedLayerRange(const TL_Selection& selection, AS_COVisIdxCol& positions,
                               bool addHiddenChildrenOfLast, bool useCurrentWhenEmpty, bool skipDescendants,
                               bool addAllDescendants) const;
    bool GetSelectedIterator(AS_CellIterator& iterator) const;
    void SetSelectionOnIterator(const TL_Selection& selection, AS_CellIterator& iterator, bool rangeFromRows,
                                bool byRows, bool fromFrameZero) const;
    void ReflectCellIteratorSelection();
    void NotifySelectionListeners() override;

    // Navigation.
    void SelectAll();
    void DeselectAll();
    void SelectParent();
    void SelectChild();
    void SelectChildren();
    void SelectPreviousChild();
    void SelectNextChild();
    void PreviousLevel();
    void NextLevel();
    void SelectSkeletonBoneGroup();
    void CenterOnSelectedLevel() override;

    // Layer state. Scene changes are one undo step each under their label;
    // collapsing, child elements and effect parameter rows are the
    // timeline's own presentation and are set directly.
    void Lock();
    void Unlock();
    void LockAll();
    void UnlockAll();
    void LockOthers();
    void SetAsNoteLevel(bool set);
    void ShowHideAllNoteLevels(bool show);
    void ShowHide();
    void ShowAll(bool show) override;
    void ShowAllOtherElements(bool show);
    void UpdateLayerShowState(int row) override;
    // With a group, the command joins it instead of running.
    void UpdateInternalLayerShowState(int row, UT_ComplexCommand* group, bool withChildren);
    void CollapseExpand();
    void CollapseLayer(int row) override;
    void ExpandLayer(int row) override;
    void ShowChildElements(int row, bool show) override;
    void ShowEffectParameters();
    void ShowAllEffectsParameters() { SetAllEffectsParameters(true); }
    void HideAllEffectsParameters() { SetAllEffectsParameters(false); }
    bool IsShowEffectParametersChecked() const { return m_showEffectParameters; }
    void SetSelectionDefaultColors();
    void ShowSoundWaveform();
    void OnSceneModeSwitch();
    // The waveforms of every sound, under a progress window.
    static void RecomputeWaveforms();
    bool IsShowHidePossible() const { return m_selection.GetNumberOfLayers() > 0; }
    bool IsCollapseExpandPossible() const { return m_selection.GetNumberOfLayers() > 0; }
    bool IsChangeBackgroundPossible() const { return m_selection.GetNumberOfLayers() == 1; }
    bool IsShowEffectParametersPossible() const;

    // Whole elements: each change is one undo step.
    bool CanRenameSelection() const;
    // Asks the new name; the label is the element kind's.
    void RenameSelection() override;
    bool IsSelectionCanBeDeleted() const override;
    // With everything under the selected rows.
    void DeleteSelection() override;
    // Only the top-most selected rows leave their parents.
    void DetachSelection() override;
    // Makes the direct change of the level tree that follows one undo step.
    void PushCurrentCompositionOrder(const UT_String& label);
    bool CanDuplicateSelection() const { return CanCopySelection(false); }
    bool CanCloneSelection() const { return CanCopySelection(true); }
    void DuplicateSelection() { CopySelection(false); }
    void CloneSelection() { CopySelection(true); }

    // Moves through the level tree. Callers test first.
    bool TestMoveSelectionOnLayer(int target, bool asChild, bool after) const override;
    void MoveSelectionOnLayer(int target, bool asChild, bool after) override;
    bool TestInternalMoveSelectionOnLayer(int target, bool attach, bool after) const;
    bool TestInternalMoveLayerOnLayer(int row, int target, bool attach, bool after) const;
    bool IsMoveableParentSelected(int row) const;
    void MoveInternalSelectionOnLayer(const UT_String& label, int target, bool attach, bool after);
    void MoveInternalLayerOnLayer(int node, int target, bool attach, bool after);
    void SendToBackSelection();
    void SendBackwardSelection();
    void BringForwardSelection();
    void BringToFrontSelection();
    bool IsAttachToNextObjectPossible() const;
    void AttachToNextObject();
    bool IsLayerParentOfGroup(const TL_Layer* row, const TL_GroupLayer* group) const;

    // Gestures this list does not take yet: each answers that it cannot,
    // and changes nothing.
    void DragSelectionBars(int, int, Flags) override {}
    void DropSelectionBars(int, int, Flags) override {}
    bool CanDragSelectionBars(Flags) const override { return false; }
    void DragStretchSelectionFromEnd(int, Flags, bool) override {}
    void DragStretchSelectionFromStart(int, Flags, bool) override {}
    void DropStretchSelectionFromEnd(int, Flags, bool) override {}
    void DropStretchSelectionFromStart(int, Flags, bool) override {}
    void DragHandle(int, Flags) override {}
    void DropHandle(int, Flags) override {}
    bool CanStretchSelectionFromStart() const override { return false; }
    bool CanStretchSelectionFromEnd() const override { return false; }
    void DeleteSelectionContent(bool) override {}
    int GetSelectionNumberOfFrames() const override { return 0; }
    TL_DragObject* CreateSelectionDragObject(bool, bool, bool) override { return nullptr; }
    bool TestExternalMoveOnLayer(TL_DragObject&, DD_DropMode&, int, Flags, bool, bool) const override
    {
        return false;
    }
    bool TestExternalMoveOnTrack(TL_DragObject&, DD_DropMode&, int, Flags, int, bool) const override
    {
        return false;
    }
    void ExternalMoveOnLayer(TL_DragObject&, DD_DropMode&, int, Flags, bool, bool) override {}
    void ExternalMoveOnTrack(TL_DragObject&, DD_DropMode&, int, Flags, int, int, bool) override {}
    void ClearExternalMoveOnLayer() override;
    int GetDragObjectNumberOfLayers(TL_DragObject&) const override { return 0; }
    int GetDragObjectNumberOfFrames(TL_DragObject&) const override { return 0; }
    void FillMenuForLayerSelection(TL_Menu&) override {}
    void FillMenuForTrackSelection(TL_Menu&) override {}
    bool ExecuteMenuCommand(int, TL_BasicWindow&) override { return false; }
    void FillTracksViewMenu(TL_Menu&) override {}
    void AddPegElement() override {}
    void AddPegReparent() override {}
    void AddElement() override {}
    void AddVectorElement(bool) override {}

public slots:
    void Update() { Update(true); }
    void UpdateNoRestoreSelection() { Update(false); }
    void Update(bool shouldRestoreSelection) override;

private:
    // Runs the command (which it owns) on the project's undo list.
    bool Execute(UT_Command* command, const UT_String& label);
    // The nodes of the selected range, hidden children of the last included.
    std::vector<int> SelectedNodes() const;
    void ExecuteLocks(const std::map<int, bool>& locks, const UT_String& label);
    void SetRowCollapsed(int row, bool collapsed);
    void SetAllEffectsParameters(bool show);
    static UT_String RenameLabel(int kind);
    bool CanCopySelection(bool clone) const;
    void CopySelection(bool clone);
    // The level ids of the selected rows not inside another selected row.
    std::vector<DopeSheetLevelId> TopMostSelectedIds() const;
    // A rebuild, the listeners told, and the tree change broadcast.
    void AnnounceOrderChange();
    int PreviousSibling(int row) const;
    int FirstSelectedRow() const;
    AS_CompositionOrder* Order() const;
    CDopeSheetObj* CurrentScene() const;
    void Unbind();
    void NoteLevel(const AS_DopeSheetLevelObj* level);
    void NoteLevelId(DopeSheetLevelId id);
    void ForgetChildren() { m_lastSelectedChild.clear(); }
    // Every observer of the global cell iterator but this one.
    void BroadcastCellIterator(int kind);
    // Row r alone, current; both kinds of listener are told.
    void SelectInternalRow(int row);
    // The internal rows after i deeper than it.
    int SubtreeEnd(int i) const;
    // Builds or refreshes the row of node i; null for a node without one.
    TL_Layer* BuildRow(int i, TL_Layer* reused, bool& includeChildGroups, bool& effectRuleApplied);
    int VisibleRowOf(int internalRow) const;
    int InternalRowOf(const TL_Layer& row) const;

    AS_CellIteratorObservable* m_cellIterator = nullptr;
    CAnimationSetObj* m_animationSet = nullptr;
    // The proxy bound to: the project may go before this list unbinds.
    AS_DopeSheetNotifProxy* m_proxy = nullptr;
    std::unique_ptr<ST_SoundRecordManager> m_soundRecordManager;
    std::vector<DopeSheetLevelId> m_levelIds;
    std::vector<std::unique_ptr<TL_Layer>> m_internalLayers;
    std::vector<int> m_visibleLayers;
    TL_Selection m_selection;
    bool m_drawSoundWaveforms = true;
    bool m_showEffectParameters = false;
    bool m_soloMode = false;
    bool m_notifyingCellIterator = false;
    bool m_fullUpdatePending = false;
    bool m_partialUpdatePending = false;
    std::set<DopeSheetLevelId> m_levelsToUpdate;
    SPO_SettingsMgr* m_settingsMgr = nullptr;
    std::map<DopeSheetLevelId, DopeSheetLevelId> m_lastSelectedChild;
    SP_ScenePlanningToolManager* m_toolManager = nullptr;
};
