#pragma once

// TL_LumwickLayerList: the timeline's rows over the current scene of the
// open project. One internal row per composition-order node, in that
// order; the visible rows are those not hidden under a collapsed row or an
// excluded parameter group. Scene and cell-iterator notifications only
// mark the rows stale; Update rebuilds them once, reusing each level's row
// object. The timeline selection is kept in internal rows and written into
// the cell iterator, and read back from it, so that both follow each other.

#include "Service/DragDrop/DD_DropMode.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_LayerList.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AS_CellIterator;
class AS_CellIteratorObservable;
class AS_PegLevelBase;
class AS_PegLevelObj;
class TL_BasicWindow;
class AS_DopeSheetNotifProxy;
class CAnimationSetObj;
class CDopeSheetObj;
class DC_KeyedLevels;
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
                            public TL_LayerRangeSource,
                            public CUI_ColorPickerListener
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
    // GUI boolean 55, true when absent.
    bool IsRemoveExposurePossible() const;

    // Cells and exposures of the selection; each edit one undo step, the
    // copy none.
    bool IsCellsSelectionEditable() const;
    bool IsCopyCellsPossible() const;
    bool IsCutCellsPossible() const;
    bool IsPasteCellsPossible() const;
    bool IsDeleteCellsPossible() const;
    bool IsEditExposurePossible() const;
    bool IsRemoveBlankFramePossible() const;
    bool IsInsertBlankFramePossible() const;
    bool IsOneCellSelected() const;
    void CutCells(bool special);
    void CopyCells();
    // Whether something was pasted; special asks for the options the first
    // time, and every time with askAgain.
    bool PasteCells(bool special, bool askAgain);
    void DeleteCells();
    void RemoveBlankFrame();
    void InsertBlankFrame();
    // A negative exposure asks for it.
    void SetExposureTo(int exposure);
    void AddExposure() { CommonAddRemoveExposure(true); }
    void RemoveExposure() { CommonAddRemoveExposure(false); }
    // Cells inserted at the selection: a run gets as many numbered cells
    // (blank ones on an image row), one cell asks with the insert-cell
    // dialog.
    bool IsInsertCellsPossible() const;
    void InsertCells();
    // Cells before (or after) the iterator's selection.
    void AddEmptyCell(const AS_CellIterator& it, const DD_DropMode& mode, unsigned count, bool before);
    void CreateNamedCell(const AS_CellIterator& it, const DD_DropMode& mode, unsigned count, bool before);
    // Frames inserted in every level of the scene.
    void AddFrameImpl(const AS_CellIterator& it, unsigned count, int frame, bool after);
    bool IsExtendExposurePossible(bool& oneFilledCell) const;
    bool IsExtendPossible(bool& first, bool& second) const;
    // The selected levels' exposures extended to the frame the user gives.
    void ExtendLevel();
    bool IsCreateCyclePossible() const;
    void CreateCycle();
    void CreateAdvancedCycle();
    // Whether a level of the selected range is of one of the kinds.
    bool HasAtLeastOneLevelSelectedOfType(int first, int second, int third) const;
    bool HasAtLeastOneDrawingSelected() const;
    // The drawings whose template changed, updated once the user agrees.
    void UpdateDrawingFromTemplate();
    bool IsInsertNotePossible() const;
    // One row selected, and it is a sound row.
    bool IsEditSelectionPossible() const;
    // The scene's first sound element named as the configuration names
    // that kind of sound track; null when there is none.
    AS_SoundLevel* FindDefaultSoundTrackLevelName(UT_ConfigCore::DefaultLevelName_t kind) const;
    // Where a recording goes: the recording sound element, else the effects
    // one, else the current sound element; null without any.
    AS_SoundLevel* RecordingLevel() const;
    // Records a voice into the scene's recording sound element (else its
    // effects element, else the current sound element) over a preview of
    // the project; a kept recording is one "Record Sound" step.
    void RecordSound();
    // The current element's note, through the annotation dialog.
    void InsertSelectionAnnotation();
    // A drawing of its own for the rest of the current exposure of each
    // selected drawing element, a copy of the one shown there; one step.
    void DuplicateDrawing();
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
    // Whether PreviousLevel or NextLevel would move the selection.
    bool CanStepLevel(bool forward) const;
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
    // Whether Unlock (the selected rows) or Unlock All (every row) has a
    // locked row to unlock, and Show All a hidden element to show.
    bool HasLockedRow(bool selectedOnly) const;
    bool HasHiddenElement() const;
    void SetAsNoteLevel(bool set);
    void ShowHideAllNoteLevels(bool show);
    // Whether the scene has an annotation element (something for the two
    // commands above to act on).
    bool HasNoteLevels() const;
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
    // Whether the scene has an effect element.
    bool HasEffects() const;
    bool IsShowEffectParametersChecked() const { return m_showEffectParameters; }
    void SetSelectionDefaultColors();
    // Hand the first selected row's bar or background colour to the
    // colour picker; its changes come back through OnColorPickerChange.
    void ChangeSelectionBarColor(TL_BasicWindow& window);
    void ChangeBackgroundColor(TL_BasicWindow& window);
    bool IsPickingBackgroundColor() const { return m_pickingBackgroundColor; }
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor&) override {}
    void OnColorPickerChange(const CM_SingleVersionColor& colour) override;
    void OnColorTypeChange(bool) override {}
    void ShowSoundWaveform();
    void OnSceneModeSwitch();
    // The waveforms of every sound, under a progress window.
    static void RecomputeWaveforms();
    // File Import: files of every importable kind into the scene at the
    // global cell as one "Insert Files" step; false when nothing came in.
    static bool FileImport();
    bool IsShowHidePossible() const { return m_selection.GetNumberOfLayers() > 0; }
    bool IsCollapseExpandPossible() const { return m_selection.GetNumberOfLayers() > 0; }
    bool IsChangeBackgroundPossible() const { return m_selection.GetNumberOfLayers() == 1; }
    bool IsShowEffectParametersPossible() const;

    // Whole elements: each change is one undo step.
    bool CanRenameSelection() const;
    // Asks the new name; the label is the element kind's.
    void RenameSelection() override;
    bool IsSelectionCanBeDeleted() const override;
    // The selection could go but for the scene's last elements with cells,
    // which a scene keeps.
    bool IsSelectionTheLastElements() const;
    // With everything under the selected rows.
    void DeleteSelection() override;
    // Only the top-most selected rows leave their parents.
    void DetachSelection() override;
    // Makes the direct change of the level tree that follows one undo step.
    // The reverse of a change of the composition order about to be made,
    // recorded once the change is made only if it changed the scene.
    std::unique_ptr<UT_Command> SaveCompositionOrder() const;
    void RecordOrderChange(std::unique_ptr<UT_Command> reverse, const UT_String& label, const std::string& before);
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

    // Key frames. Each command is one undo step; all but AddDefaultKeyframe
    // leave the timeline selection as it was.
    void AddKeyframe() { AddOrRemoveKeyframe(true); }
    void RemoveKeyframe() { AddOrRemoveKeyframe(false); }
    bool CanAddDefaultKeyframe() const;
    void AddDefaultKeyframe();
    void AddDefaultKeyframe(UT_ComplexCommand* group, AS_PegLevelObj* peg, std::vector<int>& visited);
    void AddDefaultKeyframeToPeg(UT_ComplexCommand* group, AS_PegLevelBase* peg);
    void OnSetConstantKeyframe(bool constant);
    void SetConstantKeyframe(DopeSheetLevelId id, bool constant, UT_ComplexCommand* group);
    void OnSetConstantZ(bool defaultValue);
    void UniformKeyframe(bool left, bool right);
    void RemoveAllKeyframes();
    void RemoveAllKeyframesOnLevel(DopeSheetLevelId id, UT_ComplexCommand* group);
    void ResetSelectedElement();
    void ResetElement(DopeSheetLevelId id, UT_ComplexCommand* group);

    // Bar timing: the views change a row's track, these carry it into the
    // scene as one undo step. Rows are internal rows.
    bool IsChangeDurationPossible() const;
    bool IsChangeNumberOfLoopsPossible() const;
    bool IsChangeBarStartFramePossible() const;
    void ChangeDuration(TL_BasicWindow& window);
    void ChangeNumberOfLoops(TL_BasicWindow& window);
    void ChangeBarStartFrame(TL_BasicWindow& window);
    // Beside the list interface's (int, int) form, which stays callable.
    using TL_LayerList::UpdateBarFirstFrame;
    void UpdateBarFirstFrame(int visibleRow, Flags flags);
    void UpdateInternalBarFirstFrame(int row, UT_ComplexCommand* group);
    void UpdateInternalBarDuration(int row, bool stretch, bool fromStart, bool skipRow);
    void UpdateInternalBarDurationStretch(int row, bool stretch, bool fromStart, double ratio, int anchor, int offset,
                                          int startFrame, int numberOfFrames);
    // One key-frame timing update of the level into the group: a bone
    // update for a bone, a peg update for a keyframed transform, nothing
    // for other levels. Kinds are the peg update's.
    void UpdateDurationCommand(AS_DopeSheetLevelObj* level, int kind, Keyframe::LoopTypes_t loopType, bool loopFlag,
                               double total, int keyframeDuration, int firstKeyframe, bool stretch, bool fromStart,
                               double shift, CAnimationSetObj* set, DopeSheetLevelId id, const AS_DopeSheetId& scene,
                               UT_ComplexCommand& group);

    // Bar, handle and edge drags: a preview on every move, one undo step at
    // the drop.
    void DragSelectionBars(int grabOffset, int frame, Flags flags) override;
    void DropSelectionBars(int grabOffset, int frame, Flags flags) override;
    bool CanDragSelectionBars(Flags) const override { return m_selection.GetNumberOfLayers() > 0; }
    void DragStretchSelectionFromEnd(int frame, Flags flags, bool withChildren) override;
    void DragStretchSelectionFromStart(int frame, Flags flags, bool withChildren) override;
    void DropStretchSelectionFromEnd(int frame, Flags flags, bool withChildren) override;
    void DropStretchSelectionFromStart(int frame, Flags flags, bool withChildren) override;
    void DragHandle(int frame, Flags flags) override;
    void DropHandle(int frame, Flags flags) override;
    bool CanStretchSelectionFromStart() const override;
    bool CanStretchSelectionFromEnd() const override;
    // The selected cells go as one step; with removeTime the later cells
    // move up, else the cells are left empty.
    void DeleteSelectionContent(bool removeTime) override;
    int GetSelectionNumberOfFrames() const override;
    // The caller owns the object.
    TL_DragObject* CreateSelectionDragObject(bool withChildren, bool fromFrameZero, bool allDrawings) override;

    // Drops from other windows, the library and the desktop onto rows and
    // tracks; each drop is one undo step.
    bool TestExternalMoveOnLayer(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags flags, bool ontoRow,
                                 bool after) const override;
    bool TestExternalMoveOnTrack(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags flags, int frame,
                                 bool internal) const override;
    void ExternalMoveOnLayer(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags flags, bool ontoRow,
                             bool after) override;
    void ExternalMoveOnTrack(TL_DragObject& drag, DD_DropMode& mode, int visibleRow, Flags flags, int frame,
                             int delta, bool internal) override;
    void ClearExternalMoveOnLayer() override;
    int GetDragObjectNumberOfLayers(TL_DragObject& drag) const override;
    int GetDragObjectNumberOfFrames(TL_DragObject& drag) const override;
    // 2147483647 for levels without sequences.
    int GetDragObjectFirstFrame(TL_DragObject& drag) const;
    // Context menus: every entry is a named action.
    void FillMenuForLayerSelection(TL_Menu& menu) override;
    void FillMenuForTrackSelection(TL_Menu& menu) override;
    bool ExecuteMenuCommand(int, TL_BasicWindow&) override { return false; }
    void FillTracksViewMenu(TL_Menu& menu) override;
    // New elements at the scene's current element, at most the layer limit
    // in all; one undo step each.
    bool AddElement(int count, const UT_String& name, int kind, bool note, int length);
    void AddMediaElement();
    void AddCameraElement();
    void AddSkeletonElement();
    void AddSoundElement();
    void AddImageElement();
    void AddDropShadowFxElement();
    void AddColorFxElement();
    void AddClipFxElement();
    void AddBlurFxElement();
    void AddShakeFxElement();
    void AddWeatherFxElement();
    void AddHollywoodFxElement();
    void AddPegElement() override;
    // A parent peg for each top-most selected element, named after it.
    void AddPegReparent() override;
    // The add-element dialog.
    void AddElement() override;
    void AddVectorElement(bool note) override;

public slots:
    // The desktop files of the last drop between rows, one event-loop turn
    // after it; nothing once the project or its scene changed.
    void DropExtFile();
    void Update() { Update(true); }
    void UpdateNoRestoreSelection() { Update(false); }
    void Update(bool shouldRestoreSelection) override;

private:
    void FinishLayerDrop(std::unique_ptr<UT_Command> command, bool openedMark);
    void AddNamedElement(const char* name, int kind, bool note, int length, bool translate = true);
    void SelectAdded();
    struct Menus;
    // Menus is complete only where the menus are filled.
    struct MenusDeleter {
        void operator()(Menus* menus) const;
    };
    Menus& GetMenus();
    // The first row of the selection, in its order; null without one.
    TL_Layer* FirstSelectedInternalLayer() const;
    // A copy of the scene's cell iterator, reduced to its current cell
    // when it selects whole levels.
    AS_CellIterator CurrentCellIterator() const;
    // After an edit of a sound row: waveforms again, listeners told.
    void RefreshSoundRows(const AS_CellIterator& it);
    void CommonAddRemoveExposure(bool add);
    // Runs the command (which it owns) on the project's undo list; one
    // that leaves the scene as it was records no step.
    bool Execute(UT_Command* command, const UT_String& label);
    // Records the group (which it owns): executed, or, when its commands
    // are the reverses of changes already applied, added as they are. A
    // group that leaves the scene as it was (`before` for an applied one)
    // records no step. Undo gives the keyed levels back as they were
    // (`pegs` for an applied group).
    bool RecordGroup(UT_ComplexCommand* group, const UT_String& label, bool applied,
                     const std::string* before = nullptr, const DC_KeyedLevels* pegs = nullptr);
    // The current scene as the project file keeps it.
    std::string SceneState() const;
    void AddOrRemoveKeyframe(bool add);
    // The channels the current scene-planning tool edits; all without one.
    void KeyChannels(bool& motion, bool& rotation, bool& scale, bool& skew) const;
    // Each level of the selected range, the current level when none is.
    void ForEachRangeLevel(bool addHiddenChildrenOfLast,
                           const std::function<void(AS_DopeSheetLevelObj&, int)>& visit) const;
    void PickSelectionColor(bool background);
    // An iterator on one column of the scene over the frames.
    AS_CellIterator ColumnIterator(int node, int first, int last, int current, bool wholeLevel) const;
    // Removes the level's cells outside a bar from S to E.
    UT_Command* TrimCells(int node, AS_DopeSheetLevelObj* level, bool fromStart, int S, int E) const;
    TL_Layer* OnlySelectedRow(int& row) const;
    TL_Layer* FirstSelectedLayer(int& row) const;
    int ClampedBarTarget(int grabOffset, int frame) const;
    int HandleOffset(const TL_Layer& layer, int frame) const;
    bool IsLoopMode(AS_DopeSheetLevelObj* level, Flags flags) const;
    // The first selected row and its level for a stretch drop; a row
    // without a level (or without a project) loses its ghost and is null.
    TL_Layer* StretchDropRow(int& row, AS_DopeSheetLevelObj*& level) const;
    // The frames a stretch spans: the row's bar, or with its children theirs.
    void StretchSpan(int row, const TL_Track& track, bool withChildren, int& first, int& last) const;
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
    std::unique_ptr<Menus, MenusDeleter> m_menus;
    // The drop options of the tracks, and a desktop drop waiting for its
    // turn of the event loop.
    // Drops on the timeline insert.
    DD_DropMode m_defaultDropMode = [] {
        DD_DropMode mode = DD_DropMode::GetSPDefault();
        mode.SetWriteMode(DD_DropMode::eInsert);
        return mode;
    }();
    DD_DropMode m_dropMode = DD_DropMode::DrawingTimingOnly();
    bool m_dropOption = false;
    int m_dropRow = -1;
    std::vector<UT_String> m_dropFiles;
    bool m_dropFlag = false;
    CAnimationSetObj* m_dropProject = nullptr;
    AS_DopeSheetId m_dropScene;
    bool m_drawSoundWaveforms = true;
    DD_DropMode m_cutSpecialMode = DD_DropMode::GetClipBoardDefault();
    DD_DropMode m_pasteSpecialMode = DD_DropMode::DrawingTimingOnly();
    bool m_pasteSpecialModeChosen = false;
    bool m_showEffectParameters = false;
    bool m_soloMode = false;
    bool m_pickingBackgroundColor = false;
    bool m_notifyingCellIterator = false;
    bool m_fullUpdatePending = false;
    bool m_partialUpdatePending = false;
    std::set<DopeSheetLevelId> m_levelsToUpdate;
    SPO_SettingsMgr* m_settingsMgr = nullptr;
    std::map<DopeSheetLevelId, DopeSheetLevelId> m_lastSelectedChild;
    SP_ScenePlanningToolManager* m_toolManager = nullptr;
};
