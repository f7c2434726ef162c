#pragma once

// SP_ScenePlanningToolManager: the tool manager of the camera, top and side
// views. It owns the eighteen scene tools, routes the views' mouse and key
// events to the current one with a small movement threshold, applies the
// keyboard overrides (space: grabber; control and space: zoom; command:
// select), lets the object under the mouse select itself for the tool,
// hands clicks on bones to the bone manipulator and follows selection and
// scene changes. A command target named "ScenePlanningToolManager".

#include "GUI/ScenePlanning/SPO_SettingsObserverInterface.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/ToolFramework/DT_ToolManager.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <map>
#include <memory>
#include <vector>

class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunctionPoint;
class CAnimationSetObj;
class CPasteSpecialDlgIntr;
class SP_CopyPaste;
class UT_Command;
class UT_ComplexCommand;
class CSceneViewInterface;
class GUT_CmdUI;
class SP_CanvasTool;
class SP_PickableObject;
class SP_ToolContext;
class SPO_SettingsMgr;
class TL_TimelineCommHandlerQTIntr;

class SP_ScenePlanningToolManager : public DT_ToolManager,
                                    public AS_CellIteratorObserverInterface,
                                    public AS_DopeSheetObserverInterface,
                                    public SPO_SettingsObserverInterface
{
    Q_OBJECT

public:
    enum ToolEnum : int {
        eNoTool = 0,
        eSelectTool = 1,
        eTransformTool = 2,
        eStaticTransformTool = 3,
        eMotionTransformTool = 4,
        eRotateTool = 5,
        eScaleTool = 6,
        eSkewTool = 7,
        eControlPointTool = 8,
        eGrabberTool = 9,
        eZoomTool = 10,
        eShadowTool = 11,
        eBoneManipulatorTool = 12,
        eNaturalBoneManipulatorTool = 13,
        eNaturalBoneManipulatorAltTool = 14,
        eBoneSetupManipulatorTool = 15,
        eBoneDrawingTool = 16,
        eBoneParentTool = 17,
        eBoneInfluenceTool = 18,
    };
    static constexpr int kMotionTransformTool = eMotionTransformTool;
    static constexpr int kSceneGrabberTool = eGrabberTool;
    static constexpr int kSceneZoomTool = eZoomTool;

    struct SP_ToolGroup
    {
        std::vector<int> tools;
        int defaultTool = eNoTool;
    };

    // Compared with the squared distance in device pixels.
    static float _m_movementThreshold;

    SP_ScenePlanningToolManager(CAnimationSetObj* set, SPO_SettingsMgr* settings);
    ~SP_ScenePlanningToolManager() override;
    // The project goes: the manager stops watching it and forgets it, so a
    // manager still held after the close never reaches it.
    void ProjectClosing();

    // Always true; an inactive id leaves no tool current.
    bool SelectTool(int toolId);
    bool ToolShouldBeActive(int toolId) const;
    void ResetCurrentTool() override;
    void CycleThroughToolGroupAndSelect(SP_ToolGroup const& group);
    // Starts or ends a keyboard override; true when the current tool changed.
    bool OverrideTool();

    SP_CanvasTool* GetCurrentTool() const { return m_currentTool; }
    // The tool under an id of the table, current or not.
    SP_CanvasTool* GetTool(int toolId) const;
    int GetToolCount() const { return int(m_tools.size()); }
    // Puts another tool under an id of the table (the tests' recording
    // tools); the id's tool is given up first when current.
    void ReplaceTool(int toolId, std::unique_ptr<SP_CanvasTool> tool);
    int GetCurrentToolID() const { return m_currentToolId; }
    int GetCurrentToolIdentifier() const override { return GetCurrentToolID(); }
    bool IsOverrideActive() const { return m_overrideActive; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    SPO_SettingsMgr* GetSettingsMgr() const { return m_settingsMgr; }
    SP_ToolContext& GetToolContext() { return *m_toolContext; }
    CSceneViewInterface* GetCurrentView() const { return m_currentView; }
    int GetCurrentViewType() const { return m_currentViewType; }
    CSceneViewInterface* GetViewWithFocus() const;
    CSceneViewInterface* GetCameraView() const { return m_cameraView; }
    CCanvasViewInterface* GetMainCanvasView() const override;
    CSceneViewInterface* GetTopView() const { return m_topView; }
    CSceneViewInterface* GetSideView() const { return m_sideView; }
    void SetCameraView(CSceneViewInterface* view) { m_cameraView = view; }
    void SetTopView(CSceneViewInterface* view) { m_topView = view; }
    void SetSideView(CSceneViewInterface* view) { m_sideView = view; }
    void SetCurrentView(CSceneViewInterface* view);
    void SetCurrentCamera(AS_CameraLevelObj* camera);
    void SetTimelineCommandHandler(TL_TimelineCommHandlerQTIntr* handler) { m_timelineCommandHandler = handler; }
    TL_TimelineCommHandlerQTIntr* GetTimelineCommandHandler() const { return m_timelineCommandHandler; }
    // Top, side and camera view, in this order.
    void InvalidateViews();

    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    bool HandleToolMessage(DrawingViewToolMessage message, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    void SetCurrentCursor(UT_Point const& point) override;
    void OnInteractivePlaybackStart() override { m_playbackRunning = true; }
    void OnInteractivePlaybackStop() override { m_playbackRunning = false; }
    bool IsPlaybackRunning() const { return m_playbackRunning; }
    bool currentToolNeedsCoalescing() const override { return true; }

    // Makes the object under the point select itself for the tool, or
    // empties the selection, then tells the cell iterator's observers.
    void PerformPicking(SP_ToolContext& context, SP_CanvasTool* tool, UT_Point const& point, bool nearby);
    // The selected view camera, or the selected peg it hangs from, as the
    // object a press on no other object of the camera view picks; null
    // otherwise.
    std::unique_ptr<SP_PickableObject> PickedThroughTheLens(SP_ToolContext& context) const;
    // Undo and redo held while the current tool changes the scene live.
    void HoldUndoWhileLive();
    // True from a drag's press to its release: the edit commands wait, as
    // the drag would put back what they change.
    bool LiveDragRunning() const;
    // The bone manipulator for a bone level met by a non-bone tool.
    SP_CanvasTool* getDelegateToolForObject(SP_CanvasTool* tool, AS_DopeSheetLevelObj* level) const;
    bool GetDisableBoneTransforms() const;
    // Which peg functions the timeline's keyframe commands touch.
    void HintApplyOnFunction(bool& position, bool& scale, bool& rotation, bool& skew) const;

    // Shared by every manager for the program's run.
    static bool showDeformationEnveloppe();
    virtual bool forceBoneSetupmode() const;
    static void SetDeformationEnveloppeShown(bool shown);

    // The layer clipboard, for the manager's whole life.
    SP_CopyPaste& GetCopyPaste() { return *m_copyPaste; }
    // A copied point pasted by the selected tool, after the dialog when one
    // is given; a cancelled dialog or a clipboard without a point changes
    // nothing.
    void PerformPastePoint(CPasteSpecialDlgIntr* dialog);
    // The paste steps of one point: with a group the commands are only
    // added to it, without one each is executed as "&Paste Point".
    void PastePointMotion(UT_ComplexCommand* group, C3DPoint position, SP_SplinePointPasteSpec& spec,
                          AS_PegLevelBase* peg, C3DFunctionPoint* point);
    void PastePointMotionProperties(UT_ComplexCommand* group, SP_SplinePointClipboardInfo info,
                                    SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg, C3DFunctionPoint* point);
    void PastePointPivot(UT_ComplexCommand* group, C3DPoint pivot, SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                         C3DFunctionPoint* point);
    void PastePointRotation(UT_ComplexCommand* group, float angle, SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                            C3DFunctionPoint* point);
    void PastePointScale(UT_ComplexCommand* group, float scaleX, float scaleY, SP_SplinePointPasteSpec& spec,
                         AS_PegLevelBase* peg, C3DFunctionPoint* point);

    void OnUpdateSPSettings(SPO_SettingsUpdateData const&) override {}
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;

signals:
    void motionCaptureStart();
    void motionCaptureEnd();
    void motionCaptureFrameChanged(int frame);

public slots:
    void OnSceneSelectTool();
    void OnUpdateSceneSelectTool(GUT_CmdUI* cmdUI);
    void OnTransformTool();
    void OnUpdateTransformTool(GUT_CmdUI* cmdUI);
    // Tool 11 instead of 3 when the selection is exactly an effect.
    void OnStaticTransformTool();
    void OnUpdateStaticTransformTool(GUT_CmdUI* cmdUI);
    void OnMotionTransformTool();
    void OnUpdateMotionTransformTool(GUT_CmdUI* cmdUI);
    // Nothing while a drawing view has the focus.
    void OnRotateTool();
    void OnUpdateRotateTool(GUT_CmdUI* cmdUI);
    void OnScaleTool();
    void OnUpdateScaleTool(GUT_CmdUI* cmdUI);
    // Nothing while a drawing view has the focus.
    void OnSkewTool();
    void OnUpdateSkewTool(GUT_CmdUI* cmdUI);
    // The flips of the current element, of the transform tool's selection
    // or of the current peg's scale.
    void OnElementFlipHorizontal();
    void OnUpdateElementFlipHorizontal(GUT_CmdUI* cmdUI);
    void OnElementFlipVertical();
    void OnUpdateElementFlipVertical(GUT_CmdUI* cmdUI);
    // Keys at the current frame on the channels of the current tool, with a
    // hold key on the left, the right or both sides.
    void OnAddLeftKeyframe();
    void OnUpdateAddLeftKeyframe(GUT_CmdUI* cmdUI);
    void OnAddRightKeyframe();
    void OnUpdateAddRightKeyframe(GUT_CmdUI* cmdUI);
    void OnAddBothKeyframe();
    void OnUpdateAddBothKeyframe(GUT_CmdUI* cmdUI);
    // Delete: the selected inner path point through the motion-path tool,
    // selected bones as one "Delete Element" step, anything else through
    // the timeline.
    void OnClear() override;
    void OnUpdateClear(GUT_CmdUI* cmdUI) override;
    void OnDeleteSplinePoint();
    // Enabled while a path point is selected.
    void OnUpdateDeleteSplinePoint(GUT_CmdUI* cmdUI);

public:
    // Whether the current scene holds a level of that kind.
    bool SceneHasLevelOf(int kind) const;

public slots:
    // A selected path point goes through its own clipboard format, anything
    // else through the layer clipboard.
    void cut() override;
    void updateCut(GUT_CmdUI* cmdUI) override;
    void copy() override;
    void updateCopy(GUT_CmdUI* cmdUI) override;
    void paste() override;
    void updatePaste(GUT_CmdUI* cmdUI) override;
    // The view's dialog: a layer paste special or a point paste special.
    void OnEditPasteSpecial(UT_Dialog* dialog) override;
    void OnUpdateEditPasteSpecial(GUT_CmdUI* cmdUI) override;
    void OnEditPasteSpecialAgain();
    void OnUpdateEditPasteSpecialAgain(GUT_CmdUI* cmdUI);
    void selectAll() override;
    void updateSelectAll(GUT_CmdUI* cmdUI) override;
    void deselect() override;
    void updateDeselect(GUT_CmdUI* cmdUI) override;
    // The path-point and bone tools.
    void OnMotionTool();
    void OnUpdateMotionTool(GUT_CmdUI* cmdUI);
    void OnBoneManipulatorTool();
    void OnUpdateBoneManipulatorTool(GUT_CmdUI* cmdUI);
    void OnNaturalBoneManipulatorTool();
    void OnUpdateNaturalBoneManipulatorTool(GUT_CmdUI* cmdUI);
    void OnNaturalBoneManipulatorAltTool();
    void OnUpdateNaturalBoneManipulatorAltTool(GUT_CmdUI* cmdUI);
    void OnBoneSetupManipulatorTool();
    void OnUpdateBoneSetupManipulatorTool(GUT_CmdUI* cmdUI);
    void OnBoneDrawingTool();
    void OnUpdateBoneDrawingTool(GUT_CmdUI* cmdUI);
    void OnBoneParentTool();
    void OnUpdateBoneParentTool(GUT_CmdUI* cmdUI);
    void OnBoneInfluenceTool();
    void OnUpdateBoneInfluenceTool(GUT_CmdUI* cmdUI);
    // Display toggles of the scene views; the ...Menu twins show the text
    // of their plain command without a check mark.
    void OnPegOnlyMode();
    void OnUpdatePegOnlyMode(GUT_CmdUI* cmdUI);
    void OnShowFrames();
    void OnUpdateShowFrames(GUT_CmdUI* cmdUI);
    void OnDisableAllEffects();
    void OnUpdateDisableAllEffects(GUT_CmdUI* cmdUI);
    void OnShowElementsArms();
    void OnUpdateShowElementsArms(GUT_CmdUI* cmdUI);
    void OnShowElementsArmsMenu();
    void OnUpdateShowElementsArmsMenu(GUT_CmdUI* cmdUI);
    void OnShowPivotPath();
    void OnUpdateShowPivotPath(GUT_CmdUI* cmdUI);
    void OnShowPivotPathMenu();
    void OnUpdateShowPivotPathMenu(GUT_CmdUI* cmdUI);
    void OnShowPegGhosts();
    void OnUpdateShowPegGhosts(GUT_CmdUI* cmdUI);
    void OnShowPegGhostsMenu();
    void OnUpdateShowPegGhostsMenu(GUT_CmdUI* cmdUI);
    void OnShowAllPegs();
    void OnUpdateShowAllPegs(GUT_CmdUI* cmdUI);
    void OnBoneToggleShowEnveloppe();
    void OnUpdateBoneToggleShowEnveloppe(GUT_CmdUI* cmdUI);
    // Selects the scene's current camera when it is not the default one.
    void OnSelectCurrentCamera();
    void OnUpdateSelectCurrentCamera(GUT_CmdUI* cmdUI);
    // Steps the selected motion-path point, or selects the path's first or
    // last point when a peg or an element is selected.
    void OnNextSplinePoint();
    void OnUpdateNextSplinePoint(GUT_CmdUI* cmdUI);
    void OnPreviousSplinePoint();
    void OnUpdatePreviousSplinePoint(GUT_CmdUI* cmdUI);
    void OnSceneZoomTool();
    void OnUpdateSceneZoomTool(GUT_CmdUI* cmdUI);
    void OnSceneGrabberTool();
    void OnUpdateSceneGrabberTool(GUT_CmdUI* cmdUI);
    void OnCycleRotate();
    void onMotionCaptureStart();
    void onMotionCaptureEnd();
    void onMotionCaptureFrameChanged(int frame);

private:
    void InitPredefinedTools();
    void SetupToolGroups();
    void RefreshTools();
    // Makes this manager current with the tool, as every tool command does.
    void SelectToolCommand(int toolId);
    void UpdateToolCommand(GUT_CmdUI* cmdUI, int toolId) const;
    bool DrawingViewFocused() const;
    void AddKeyframe(bool left, bool right);
    bool IsDeletePossible() const;
    void PerformDelete(bool isCut);
    void PerformRemoveLevelCommand();
    void ToggleDisplay(int toggle);
    void UpdateDisplay(GUT_CmdUI* cmdUI, int toggle) const;
    void NavigateSplinePoints(int step);
    void NotifySelection(bool includingThis);
    bool PointSelected() const;
    void CopyPoint();
    void RunPointCommand(UT_ComplexCommand* group, UT_Command* command);

    std::unique_ptr<SP_ToolContext> m_toolContext;
    std::unique_ptr<SP_CopyPaste> m_copyPaste;
    std::map<int, std::unique_ptr<SP_CanvasTool>> m_tools;
    SP_CanvasTool* m_currentTool = nullptr;
    SP_CanvasTool* m_selectedTool = nullptr;
    bool m_overrideActive = false;
    int m_currentToolId = eNoTool;
    CAnimationSetObj* m_animationSet = nullptr;
    CSceneViewInterface* m_currentView = nullptr;
    CSceneViewInterface* m_topView = nullptr;
    CSceneViewInterface* m_sideView = nullptr;
    CSceneViewInterface* m_cameraView = nullptr;
    int m_currentViewType = 1;
    SPO_SettingsMgr* m_settingsMgr = nullptr;
    TL_TimelineCommHandlerQTIntr* m_timelineCommandHandler = nullptr;
    UT_Point m_buttonDownPoint;
    bool m_thresholdPassed = false;
    bool m_playbackRunning = false;
    std::vector<SP_ToolGroup> m_toolGroups;
    // The creation order, which is also the order of destruction.
    std::vector<int> m_creationOrder;
};
