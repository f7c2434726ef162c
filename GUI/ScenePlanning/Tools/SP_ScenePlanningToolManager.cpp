/*
 * Routes mouse, keyboard, menu and selection events of the scene views to one current scene tool.
 * All tools live in one table for the manager's life and work through a shared context holding the
 * project, the undo manager, the settings and the view in use. SelectTool makes the lasting
 * choice, recorded as an id, while OverrideTool puts another tool in its place as long as certain
 * keys are held, leaving that id alone. Input handlers first settle the override, then call the
 * tool, then tell the undo manager whether a live drag is running. Menu commands come in pairs:
 * one acts, the other sets the item's enabled state, check or text from the same state.
 */
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SP_CopyPaste.h"
#include "GUI/ScenePlanning/SP_Keyframe.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/TL_TimelineCommHandlerQTIntr.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/SP_BoneDrawingTool.h"
#include "GUI/ScenePlanning/Tools/SP_BoneInfluenceTool.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasControlPointTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasGrabberTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasScaleTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSkewTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasShadowTool.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveMotionSketchTransformCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTransformTool.h"
#include "GUI/ScenePlanning/Tools/SP_InertCanvasTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Effects/FX_BaseKeyframedEffect.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <algorithm>
#include <optional>

// Compared with the squared distance from the press, so 9 means more than three pixels. A move of
// (3, 0) gives 9 and is still withheld; (3, 1) gives 10 and passes.
float SP_ScenePlanningToolManager::_m_movementThreshold = 9.0f;

namespace {

// One flag for the whole process, not one per manager. It answers both showDeformationEnveloppe
// and forceBoneSetupmode, so the two cannot disagree.
bool g_deformationEnveloppeShown = false;

// The creation order of the tool table.
constexpr int kCreationOrder[] = {1, 2, 4, 3, 11, 5, 6, 7, 8, 10, 9, 12, 13, 14, 15, 16, 17, 18};

// Builds the tool for one id. An id without a case gets an inert tool rather than null, so the
// table filled from this function holds an object for each id in the creation order.
std::unique_ptr<SP_CanvasTool> MakeTool(int id, SP_ScenePlanningToolManager* manager)
{
    switch (id) {
    case SP_ScenePlanningToolManager::eSelectTool:
        return std::make_unique<SP_CanvasSelectTool>();
    case SP_ScenePlanningToolManager::eTransformTool:
        // The three transform tools are one class in different modes. Code that casts to
        // SP_CanvasTransformTool therefore matches any of them and must test the id when the mode
        // matters.
        return std::make_unique<SP_CanvasTransformTool>(SP_CanvasTransformTool::eDynamic);
    case SP_ScenePlanningToolManager::eStaticTransformTool:
        return std::make_unique<SP_CanvasTransformTool>(SP_CanvasTransformTool::eStatic);
    case SP_ScenePlanningToolManager::eMotionTransformTool:
        return std::make_unique<SP_CanvasTransformTool>(SP_CanvasTransformTool::eMotionSketch);
    case SP_ScenePlanningToolManager::eRotateTool:
        return std::make_unique<SP_CanvasRotateTool>();
    case SP_ScenePlanningToolManager::eScaleTool:
        return std::make_unique<SP_CanvasScaleTool>();
    case SP_ScenePlanningToolManager::eSkewTool:
        return std::make_unique<SP_CanvasSkewTool>();
    case SP_ScenePlanningToolManager::eControlPointTool:
        return std::make_unique<SP_CanvasControlPointTool>();
    case SP_ScenePlanningToolManager::eGrabberTool:
        return std::make_unique<SP_CanvasGrabberTool>();
    case SP_ScenePlanningToolManager::eZoomTool:
        return std::make_unique<SP_CanvasZoomTool>();
    case SP_ScenePlanningToolManager::eShadowTool:
        return std::make_unique<SP_CanvasShadowTool>();
    case SP_ScenePlanningToolManager::eBoneInfluenceTool:
        return std::make_unique<SP_BoneInfluenceTool>();
    case SP_ScenePlanningToolManager::eBoneManipulatorTool:
        // Four ids share the bone manipulator class and differ in three flags: the first is set
        // for the setup tool, the second for both natural tools, the third for the alternative
        // natural tool.
        return std::make_unique<SP_BoneManipulatorTool>(manager, false, false, false);
    case SP_ScenePlanningToolManager::eNaturalBoneManipulatorTool:
        return std::make_unique<SP_BoneManipulatorTool>(manager, false, true, false);
    case SP_ScenePlanningToolManager::eNaturalBoneManipulatorAltTool:
        return std::make_unique<SP_BoneManipulatorTool>(manager, false, true, true);
    case SP_ScenePlanningToolManager::eBoneSetupManipulatorTool:
        return std::make_unique<SP_BoneManipulatorTool>(manager, true, false, false);
    case SP_ScenePlanningToolManager::eBoneDrawingTool:
        // Drawing and parenting bones are one class as well; the flag tells them apart.
        return std::make_unique<SP_BoneDrawingTool>(false);
    case SP_ScenePlanningToolManager::eBoneParentTool:
        return std::make_unique<SP_BoneDrawingTool>(true);
    default:
        return std::make_unique<SP_InertCanvasTool>();
    }
}

} // namespace

// Both pointers may be null: each use here is guarded, and the manager then runs without the
// project's or the settings' notifications.
SP_ScenePlanningToolManager::SP_ScenePlanningToolManager(CAnimationSetObj* set, SPO_SettingsMgr* settings)
    : DT_ToolManager("ScenePlanningToolManager")
    , m_animationSet(set)
    , m_settingsMgr(settings)
{
    m_copyPaste = std::make_unique<SP_CopyPaste>();
    SetupToolGroups();
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->AddObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
    if (m_settingsMgr)
        m_settingsMgr->AddObserver(this);
    // Needs the set and the settings already stored, because it copies them into the tool context
    // and hands the settings to the first tool it selects.
    InitPredefinedTools();
    // Registered last, so that a menu command reaching this target finds the tool table and the
    // context built.
    GUT_ActionTargetList::RegisterTarget(this);
}

// Undoes the constructor's registrations, the command target first, so that no command or
// notification arrives while the tools are being destroyed. After ProjectClosing the set and the
// settings are null and their observers are already gone.
SP_ScenePlanningToolManager::~SP_ScenePlanningToolManager()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->RemoveObserver(this);
    if (m_settingsMgr)
        m_settingsMgr->RemoveObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    // Both pointers refer into the tool table and must not outlive its entries.
    m_currentTool = m_selectedTool = nullptr;
    // Destroys the tools in the order they were made, not in the order of the table's keys.
    for (int id : m_creationOrder)
        m_tools.erase(id);
}

// Lets go of the project while the manager itself lives on. The pointers are nulled after the
// observers are removed, so the destructor does not touch objects that may be gone by then. The
// registration with the global cell iterator stays until the destructor.
void SP_ScenePlanningToolManager::ProjectClosing()
{
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->RemoveObserver(this);
    if (m_settingsMgr)
        m_settingsMgr->RemoveObserver(this);
    m_animationSet = nullptr;
    m_settingsMgr = nullptr;
    // The context holds its own copies of these pointers and the tools read them from there, so
    // clearing the members alone would leave the tools with the closed project.
    if (m_toolContext) {
        m_toolContext->animationSet = nullptr;
        m_toolContext->undoRedoManager = nullptr;
        m_toolContext->settingsMgr = nullptr;
    }
}

// Fills the table, then the context, then selects the first tool. That order matters: SelectTool
// looks the tool up in the table.
void SP_ScenePlanningToolManager::InitPredefinedTools()
{
    for (int id : kCreationOrder) {
        m_tools[id] = MakeTool(id, this);
        // The order is remembered for the destructor, which takes the tools down by this list.
        m_creationOrder.push_back(id);
    }
    // The motion-sketch recording is announced to the manager's listeners.
    if (auto* tool = dynamic_cast<SP_CanvasTransformTool*>(m_tools[eMotionTransformTool].get()))
        if (auto* sketch = dynamic_cast<DC_InteractiveMotionSketchTransformCommand*>(tool->GetTransformCommand())) {
            connect(sketch, &DC_InteractiveMotionSketchTransformCommand::captureStart, this,
                    &SP_ScenePlanningToolManager::onMotionCaptureStart);
            connect(sketch, &DC_InteractiveMotionSketchTransformCommand::captureEnd, this,
                    &SP_ScenePlanningToolManager::onMotionCaptureEnd);
            connect(sketch, &DC_InteractiveMotionSketchTransformCommand::captureFrameChanged, this,
                    &SP_ScenePlanningToolManager::onMotionCaptureFrameChanged);
        }
    // Canvas, graphics and view are not set here; SetCurrentView fills them in when a view becomes
    // current.
    m_toolContext = std::make_unique<SP_ToolContext>();
    m_toolContext->animationSet = m_animationSet;
    m_toolContext->undoRedoManager = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    m_toolContext->settingsMgr = m_settingsMgr;
    m_toolContext->toolManager = this;
    // The static transform tool is the starting choice. Going through SelectTool gives it the
    // settings and enters it like any later choice.
    SelectTool(eStaticTransformTool);
}

// The single group pairs Rotate with Skew and names no default, so cycling into it from some other
// tool starts at its first entry, Rotate.
void SP_ScenePlanningToolManager::SetupToolGroups()
{
    m_toolGroups.clear();
    m_toolGroups.push_back(SP_ToolGroup{{eRotateTool, eSkewTool}, eNoTool});
}

// Returns null for an id that is not in the table. The pointer is borrowed: the table keeps
// ownership, and ReplaceTool ends the old object's life.
SP_CanvasTool* SP_ScenePlanningToolManager::GetTool(int toolId) const
{
    const auto it = m_tools.find(toolId);
    return it == m_tools.end() ? nullptr : it->second.get();
}

// Swaps the object behind an existing id; an unknown id or a null tool changes nothing, so this
// cannot add an id. The pointers to the old object are cleared before it is destroyed.
void SP_ScenePlanningToolManager::ReplaceTool(int toolId, std::unique_ptr<SP_CanvasTool> tool)
{
    const auto it = m_tools.find(toolId);
    if (it == m_tools.end() || !tool)
        return;
    const bool current = it->second.get() == m_currentTool;
    if (it->second.get() == m_selectedTool)
        m_selectedTool = nullptr;
    if (current)
        m_currentTool = nullptr;
    // Destroys the old tool. As m_currentTool is null by now, the SelectTool call below sees a
    // different target, enters the new tool, and does not try to reset or leave the old one.
    it->second = std::move(tool);
    if (current)
        SelectTool(toolId);
}

// Says whether a tool may be taken up now. Scene Select is refused while one of the three
// transform tools is the chosen id, so holding Command with a transform tool brings no override.
// Other ids pass as soon as they are in the table.
bool SP_ScenePlanningToolManager::ToolShouldBeActive(int toolId) const
{
    if (!m_tools.count(toolId))
        return false;
    if (toolId == eSelectTool)
        return m_currentToolId != eTransformTool && m_currentToolId != eStaticTransformTool
               && m_currentToolId != eMotionTransformTool;
    return true;
}

// Makes a lasting choice and ends any override. An id missing from the table leaves no current
// tool but is still recorded. The result is true in each case, so callers learn nothing from it
// about whether a tool was found.
bool SP_ScenePlanningToolManager::SelectTool(int toolId)
{
    // Scene Select chosen while a transform tool is current is still
    // chosen: left inactive, the user's next drag would do nothing.
    SP_CanvasTool* target = ToolShouldBeActive(toolId) || toolId == eSelectTool ? GetTool(toolId) : nullptr;
    // Compares objects, not ids. During an override m_currentTool is the override tool, so
    // choosing the remembered id again counts as a change and takes the full path; that is how
    // OverrideTool returns to it.
    if (target != m_currentTool) {
        if (m_currentTool) {
            // Reset comes before leaving, and both before m_currentTool moves on, because
            // ResetCurrentTool works on whatever m_currentTool points to.
            ResetCurrentTool();
            m_currentTool->OnExitTool();
        }
        m_currentTool = m_selectedTool = target;
        m_currentToolId = toolId;
        m_overrideActive = false;
        if (target) {
            // The settings go in before OnEnterTool, so the tool has them when it is entered.
            target->SetSettingsMgr(m_settingsMgr);
            target->OnEnterTool();
        }
        InvalidateViews();
        emit GUT_IdleTimeValidator::GetInstance()->validate();
    } else {
        // The same tool chosen again is neither reset nor entered, so what it is doing goes on
        // undisturbed. No redraw is asked for either, which is why several commands invalidate the
        // views themselves.
        m_currentTool = m_selectedTool = target;
        m_currentToolId = toolId;
        m_overrideActive = false;
    }
    // Emitted even when the same tool was chosen again; listeners must accept repeats.
    emit ToolSelected();
    return true;
}

// The undo hold is worked out again after the reset, because a reset that ends a drag must also
// let undo and redo go on.
void SP_ScenePlanningToolManager::ResetCurrentTool()
{
    if (m_currentTool && m_toolContext)
        m_currentTool->ResetTool(*m_toolContext);
    HoldUndoWhileLive();
}

// Picks the next usable tool of a group. For {Rotate, Skew} with Rotate current, start is 0 and
// first is 1, so entry 1, Skew, is taken; with Skew current, (1 + 1) % 2 gives 0 and Rotate
// returns. An empty group does nothing.
void SP_ScenePlanningToolManager::CycleThroughToolGroupAndSelect(SP_ToolGroup const& group)
{
    const int n = int(group.tools.size());
    if (n == 0)
        return;
    int start = 0;
    int first = 0;
    const auto current = std::find(group.tools.begin(), group.tools.end(), m_currentToolId);
    if (current != group.tools.end()) {
        start = int(current - group.tools.begin());
        // Moves on past the current tool only when this manager already has the input. Coming from
        // another tool manager, first is 0 and the tool last used here is taken up again instead
        // of its neighbour.
        first = IsCurrentToolManager() ? 1 : 0;
    } else if (group.defaultTool != eNoTool) {
        const auto def = std::find(group.tools.begin(), group.tools.end(), group.defaultTool);
        // A default that is not a member of the group falls back to the first entry.
        start = def == group.tools.end() ? 0 : int(def - group.tools.begin());
    }
    // Counting to n without wrapping back to the start means that, with first at 1, the current
    // tool is not chosen again; a group of one then changes nothing.
    for (int k = first; k < n; ++k) {
        const int id = group.tools[std::size_t((start + k) % n)];
        if (id != eNoTool && ToolShouldBeActive(id)) {
            SelectTool(id);
            return;
        }
    }
}

// Brings the current tool into line with the keys held now. It is called around input events and
// after tool choices, and returns true when it switched to an override tool or back from one.
bool SP_ScenePlanningToolManager::OverrideTool()
{
    // A tool in the middle of a drag is not replaced. Keys pressed or released meanwhile take
    // effect at the next call, which HandleToolMessage makes right after the button is released.
    if (m_currentTool && m_currentTool->InInteractiveMode())
        return false;
    // The key state is asked for here and not taken from the event, so callers without an event,
    // such as a selection change, can use this too.
    const PL_Keyboard::Flags live(true);
    const bool space = PL_Keyboard::IsSpacePressed();
    std::optional<int> candidate;
    // Control+Space gives Zoom, Space alone the Grabber, Command without Space or Control gives
    // Select. Alternate blocks the Grabber but not the other two: Alternate+Space selects nothing,
    // Control+Alternate+Space still zooms.
    if (live.IsControlPressed() && space && !live.IsShiftPressed() && !live.IsCommandPressed())
        candidate = eZoomTool;
    else if (space && !live.IsControlPressed() && !live.IsAlternatePressed() && !live.IsShiftPressed()
             && !live.IsCommandPressed())
        candidate = eGrabberTool;
    else if (live.IsCommandPressed() && !space && !live.IsControlPressed())
        candidate = eSelectTool;
    if (candidate && ToolShouldBeActive(*candidate) && GetTool(*candidate)) {
        SP_CanvasTool* tool = GetTool(*candidate);
        // The tool asked for is already in use, either from an earlier call with the same keys or
        // because the user chose it. Nothing is entered twice.
        if (tool == m_currentTool)
            return false;
        // m_currentToolId is left alone from here on: it keeps naming the user's choice, which is
        // what the keys' release goes back to. Tests on that id elsewhere therefore see the chosen
        // tool, not the override.
        m_overrideActive = true;
        m_selectedTool = m_currentTool;
        if (m_selectedTool)
            m_selectedTool->OnEnterOverride();
        // The override tool receives the settings but no OnEnterTool call; the tool that steps
        // aside is told through OnEnterOverride instead of being left.
        m_currentTool = tool;
        tool->SetSettingsMgr(m_settingsMgr);
        InvalidateViews();
        return true;
    }
    // No keys ask for an override and none is running, the usual case.
    if (!m_overrideActive)
        return false;
    if (m_selectedTool)
        m_selectedTool->OnExitOverride();
    // The override tool is reset and left; the remembered one entered again.
    SelectTool(m_currentToolId);
    InvalidateViews();
    m_overrideActive = false;
    return true;
}

// Null when no view has the focus or when the focused one is not a scene view.
CSceneViewInterface* SP_ScenePlanningToolManager::GetViewWithFocus() const
{
    return dynamic_cast<CSceneViewInterface*>(GetCanvasViewWithFocus());
}

// The camera view is the main one whichever view has the focus; it may be null.
CCanvasViewInterface* SP_ScenePlanningToolManager::GetMainCanvasView() const
{
    return m_cameraView;
}

// Points the tool context at a view, so the tools draw and pick there. The context must exist.
// Passing null empties the view's fields but keeps the last view type. Giving the same view again
// returns at once, without reading its canvas or parameters anew.
void SP_ScenePlanningToolManager::SetCurrentView(CSceneViewInterface* view)
{
    if (view == m_currentView)
        return;
    m_currentView = view;
    if (view) {
        m_toolContext->canvas = view->GetCanvas();
        m_toolContext->graphicOps = view->GetGrOps();
        m_toolContext->view = view->GetViewParameters();
        if (m_toolContext->view) {
            m_currentViewType = m_toolContext->view->GetViewType();
            m_toolContext->viewType = m_currentViewType;
        }
    } else {
        m_toolContext->canvas = nullptr;
        m_toolContext->graphicOps = nullptr;
        m_toolContext->view = nullptr;
    }
}

// Gives the camera to all three views, not just the current one, so they go on showing the scene
// through the same camera. Null is ignored, which lets callers pass the result of a failed cast.
void SP_ScenePlanningToolManager::SetCurrentCamera(AS_CameraLevelObj* camera)
{
    if (!camera)
        return;
    for (CSceneViewInterface* view : {m_cameraView, m_topView, m_sideView})
        if (VL_View* parameters = view ? view->GetViewParameters() : nullptr)
            parameters->SetCamera(camera);
    InvalidateViews();
}

// Asks for a redraw of those scene views that exist; during start-up or in a smaller layout some
// may be null.
void SP_ScenePlanningToolManager::InvalidateViews()
{
    for (CSceneViewInterface* view : {m_topView, m_sideView, m_cameraView})
        if (view)
            view->InvalidateCanvas();
}

// Refreshes the current tool and, during an override, also the one waiting behind it, so that it
// is up to date when the keys are released. The flag tells a tool which of the two it is.
void SP_ScenePlanningToolManager::RefreshTools()
{
    if (m_currentTool)
        m_currentTool->Refresh(*m_toolContext, false);
    if (m_overrideActive && m_selectedTool)
        m_selectedTool->Refresh(*m_toolContext, true);
}

// A change of frame or position just refreshes the tools; a change of selection may also change
// which tool is current.
void SP_ScenePlanningToolManager::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    switch (data.state) {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eGeneralUpdate:
    case AS_CellIteratorObserverData::ePlaybackFrameAdvanced:
    case AS_CellIteratorObserverData::ePlaybackControlsStep:
    case AS_CellIteratorObserverData::ePlaybackStopped:
        RefreshTools();
        break;
    case AS_CellIteratorObserverData::eSelectionChanged: {
        SP_CanvasTool* const before = m_currentTool;
        // SelectTool would end the override, so while one is held the chosen tool stays as it is.
        if (!m_overrideActive) {
            // Static Transform and Shadow stand in for each other: selecting an effect turns the
            // first into the second, and selecting something else turns it back. Other tools keep
            // their id, and SelectTool then neither resets nor enters them again.
            int id = m_currentToolId;
            const bool effect =
                AS_GlobalCellIteratorObservable::GetInstance().GetSelectionType() == AS_CellIterator::eSelEffect;
            if (id == eStaticTransformTool && effect)
                id = eShadowTool;
            else if (id == eShadowTool && !effect)
                id = eStaticTransformTool;
            SelectTool(id);
        }
        // Comes after the choice above because it tests the chosen id and the keys may still be
        // held. The refresh follows so that it reaches the tool finally in use.
        OverrideTool();
        RefreshTools();
        if (m_currentTool != before)
            InvalidateViews();
        break;
    }
    default:
        break;
    }
}

// A scene that is still changing is skipped before anything else is looked at, so the tools are
// not refreshed in the middle of the change.
void SP_ScenePlanningToolManager::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    using Data = AS_DopeSheetUpdateData;
    if (data.kind == Data::eCurrentSceneChanging)
        return;
    if (data.subject == Data::eSceneElementSubject
        || (data.subject == Data::eTimingSubject && (int(data.kind) == 25 || int(data.kind) == 26)))
        RefreshTools();
    // When the notified level is a camera the views are switched to it. SetCurrentCamera ignores
    // the null of a failed cast.
    if (int(data.kind) == 37 && data.level && data.level->GetLevelType() == eCameraLevel)
        SetCurrentCamera(dynamic_cast<AS_CameraLevelObj*>(data.level));
}

// The override is settled first, so the key that completes a combination goes to the tool it
// brings in. A redraw follows only when the tool reports the key as handled.
bool SP_ScenePlanningToolManager::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const&)
{
    OverrideTool();
    if (!m_currentTool)
        return false;
    const bool handled = m_currentTool->OnKeyDown(*m_toolContext, key, autoRepeat);
    HoldUndoWhileLive();
    if (handled)
        InvalidateViews();
    return handled;
}

// Releasing the keys of an override brings the chosen tool back before the key is handed on. The
// release is passed on only when the chosen id is Transform or Static Transform. Unlike a key
// press, it redraws the views whether handled or not.
bool SP_ScenePlanningToolManager::OnKeyUp(PL_Keyboard::Key key)
{
    OverrideTool();
    bool handled = false;
    if ((m_currentToolId == eTransformTool || m_currentToolId == eStaticTransformTool) && m_currentTool)
        handled = m_currentTool->OnKeyUp(*m_toolContext, key);
    HoldUndoWhileLive();
    InvalidateViews();
    return handled;
}

// Common entry for the mouse events of a scene view. It refuses them during playback, without a
// tool or without points; otherwise it returns true even for a message with no case below.
bool SP_ScenePlanningToolManager::HandleToolMessage(DrawingViewToolMessage message, PL_Keyboard::Flags flags,
                                                    UT_Point const* points, float* pressures, int count,
                                                    PL_Window const&)
{
    OverrideTool();
    if (!m_currentTool || m_playbackRunning || !points || count <= 0)
        return false;
    // Declared outside the branch so that the attachment to the current view's canvas lasts while
    // the tool's handler runs below. Without a view, graphics or canvas it stays unattached.
    GR_GraphicOpsCanvas bound;
    if (m_currentView && m_currentView->GetGrOps() && m_currentView->GetCanvas())
        bound.Attach(*m_currentView->GetGrOps(), m_currentView->GetCanvas()->GetCanvas());
    // Fixed for this message: a handler that changes the selection can lead to another tool
    // becoming current, and the object called must not change halfway. It stays alive, since the
    // table still owns it.
    SP_CanvasTool* tool = m_currentTool;
    // Keeps a slightly shaky click from becoming a drag. After a press at (100, 100), a move to
    // (103, 100) is withheld and one to (103, 101) passes. Once passed, the threshold stays passed
    // until the next press, even if the pointer returns to where it started.
    if (!m_thresholdPassed && message == eMouseMove) {
        if (tool->NeedThresholdOnMouseMove()) {
            // The newest point of the batch decides. When it passes, the tool receives the whole
            // batch; batches withheld earlier are not sent again.
            const UT_Point& last = points[count - 1];
            const int dx = m_buttonDownPoint.x - last.x;
            const int dy = m_buttonDownPoint.y - last.y;
            if (float(dx * dx + dy * dy) > _m_movementThreshold)
                m_thresholdPassed = true;
        } else {
            m_thresholdPassed = true;
        }
    }
    // Input without pressure counts as full pressure.
    const float pressure = pressures ? pressures[0] : 1.0f;
    switch (message) {
    case eLButtonDown:
        // Starts a new threshold measurement. It is set before the tool's handler, so moves that
        // follow are measured from this press.
        m_buttonDownPoint = points[0];
        m_thresholdPassed = false;
        tool->OnLButtonDown(*m_toolContext, flags, points[0], pressure);
        break;
    case eLButtonUp:
        tool->OnLButtonUp(*m_toolContext, flags, points[0]);
        // OverrideTool refuses to act during a drag. With the button up it can catch up with keys
        // pressed or released in the meantime.
        OverrideTool();
        break;
    case eMouseMove:
        if (m_thresholdPassed)
            tool->OnMouseMove(*m_toolContext, flags, points, pressures, unsigned(count));
        break;
    case eLButtonDblClk:
        tool->OnLButtonDblClk(*m_toolContext, flags, points[0]);
        break;
    case eRButtonUp:
        tool->OnRButtonUp(*m_toolContext, flags, points[0]);
        break;
    default:
        break;
    }
    // The press may have begun a live change and the release may have ended it, so the hold on
    // undo is brought up to date after the handler.
    HoldUndoWhileLive();
    // Moves with Grabber or Zoom as the chosen tool ask for no redraw here. The test is on the
    // chosen id: a Grabber held through Space over Rotate still redraws on each move.
    if (!(message == eMouseMove && (m_currentToolId == eGrabberTool || m_currentToolId == eZoomTool)))
        InvalidateViews();
    return true;
}

// Called after key and mouse handlers and after a tool's reset, the places where a tool may enter
// or leave its interactive mode. Without a current tool the hold is released.
void SP_ScenePlanningToolManager::HoldUndoWhileLive()
{
    // From a drag's press to its release the tool changes the scene live;
    // undo and redo wait for the step it records.
    if (UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr)
        undo->SetLiveChangeRunning(m_currentTool && m_currentTool->InInteractiveMode());
}

// Reads the hold back from the undo manager instead of asking the tool. Without a project there is
// no drag. Deleting is refused while this is true.
bool SP_ScenePlanningToolManager::LiveDragRunning() const
{
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    return undo && undo->IsLiveChangeRunning();
}

// Turns a press into a selection: first the object under the point, then the camera looked
// through, and otherwise nothing selected. The tool makes the selection, so it decides how to
// combine it with what was selected before.
void SP_ScenePlanningToolManager::PerformPicking(SP_ToolContext& context, SP_CanvasTool* tool,
                                                 UT_Point const& point, bool nearby)
{
    if (!tool)
        return;
    SP_PickableObject* picked = m_currentView ? m_currentView->PerformPicking(point, nearby) : nullptr;
    if (picked) {
        picked->PerformSelection(context, tool);
    } else if (std::unique_ptr<SP_PickableObject> lens = PickedThroughTheLens(context)) {
        // The camera view's picture is all the camera's lens: with that
        // camera, or a peg carrying it, selected, a press on no other
        // object takes hold of it.
        lens->PerformSelection(context, tool);
    } else {
        tool->SetEmptySelection();
    }
    // Runs in all three cases, because emptying the selection is also a change that others must
    // hear of.
    tool->NotifyForNewSelection();
}

// Null unless the current level carries the view's camera and is really selected; a level that is
// merely current is not enough. The caller owns the returned object, unlike one picked by the
// view.
std::unique_ptr<SP_PickableObject> SP_ScenePlanningToolManager::PickedThroughTheLens(SP_ToolContext& context) const
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    // Without this test any press on empty picture would grab the camera, and clicking beside an
    // object could no longer clear the selection.
    if (!level || !order || !SP_CanvasTool::CarriesViewCamera(context, level)
        || !cells.IsLevelSelected(level->GetLevelId()))
        return nullptr;
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
        return std::make_unique<SP_PickableCameraLevelObj>(camera);
    if (dynamic_cast<AS_PegLevelBase*>(level))
        return std::make_unique<SP_PickablePegLevelObj>(level, false);
    // Some other kind of level carries the camera; it is not grabbed through the lens.
    return nullptr;
}

// A tool that meets a bone level hands over to the bone manipulator. Null means that the asking
// tool keeps the object, either because the level is no bone or because the tool is a bone tool
// itself.
SP_CanvasTool* SP_ScenePlanningToolManager::getDelegateToolForObject(SP_CanvasTool* tool,
                                                                     AS_DopeSheetLevelObj* level) const
{
    if (!level || level->GetLevelType() != eBoneLevel)
        return nullptr;
    // Relies on the bone tools' ids being consecutive from the manipulator to the influence tool.
    // A bone tool given an id outside that range would be replaced by the manipulator here.
    for (int id = eBoneManipulatorTool; id <= eBoneInfluenceTool; ++id)
        if (GetTool(id) == tool)
            return nullptr;
    return GetTool(eBoneManipulatorTool);
}

// Shows an arrow without a tool and during playback. In a drag the tool names its cursor from the
// point alone, so the picking pass is made only while the pointer hovers.
void SP_ScenePlanningToolManager::SetCurrentCursor(UT_Point const& point)
{
    if (!m_currentView)
        return;
    RM_CursorManagerInterface::Cursor kind = RM_CursorManagerInterface::eArrow;
    if (m_currentTool && !m_playbackRunning) {
        if (m_currentTool->InInteractiveMode())
            kind = m_currentTool->GetInteractiveCursor(*m_toolContext, point);
        else
            kind = m_currentTool->GetCursor(*m_toolContext, m_currentView->PerformPicking(point, true));
    }
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        cursors->ChangeCursor(kind, m_currentView->GetWindow());
}

// During an override the waiting tool answers, so holding Space for the Grabber does not switch
// the bones' effect on or off for a moment.
bool SP_ScenePlanningToolManager::GetDisableBoneTransforms() const
{
    if (m_overrideActive && m_selectedTool)
        return m_selectedTool->GetDisableBoneTransforms();
    return m_currentTool ? m_currentTool->GetDisableBoneTransforms() : false;
}

// Tells which of a peg's values the chosen tool is about: Rotate, Scale and Skew name their own,
// the control point tool position, and the rest all four. It goes by the chosen id, so an override
// does not change the answer.
void SP_ScenePlanningToolManager::HintApplyOnFunction(bool& position, bool& scale, bool& rotation, bool& skew) const
{
    position = scale = rotation = skew = false;
    switch (m_currentToolId) {
    case eRotateTool:
        rotation = true;
        break;
    case eScaleTool:
        scale = true;
        break;
    case eSkewTool:
        skew = true;
        break;
    case eControlPointTool:
        position = true;
        break;
    default:
        position = scale = rotation = skew = true;
        break;
    }
}

bool SP_ScenePlanningToolManager::showDeformationEnveloppe()
{
    return g_deformationEnveloppeShown;
}

// Bones are held in setup mode exactly as long as the envelopes are shown; both read the same
// flag.
bool SP_ScenePlanningToolManager::forceBoneSetupmode() const
{
    return g_deformationEnveloppeShown;
}

// Changes the flag without a redraw. The menu command that uses it invalidates the views itself.
void SP_ScenePlanningToolManager::SetDeformationEnveloppeShown(bool shown)
{
    g_deformationEnveloppeShown = shown;
}

// Common path of the tool commands. This manager takes the input first, then the tool is selected,
// and last the keys already held are looked at, so choosing a tool with Space down shows the
// Grabber at once.
void SP_ScenePlanningToolManager::SelectToolCommand(int toolId)
{
    SetCurrentToolManager(true);
    SelectTool(toolId);
    OverrideTool();
}

// Checks the item whose id is the chosen one, provided this manager has the input. As an override
// leaves that id alone, the check mark does not jump while keys are held. A focused drawing view
// disables and unchecks the item.
void SP_ScenePlanningToolManager::UpdateToolCommand(GUT_CmdUI* cmdUI, int toolId) const
{
    if (!cmdUI)
        return;
    const bool enabled = !DrawingViewFocused();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && IsCurrentToolManager() && ToolShouldBeActive(m_currentToolId) &&
                        m_currentToolId == toolId,
                    true);
}

void SP_ScenePlanningToolManager::OnSceneSelectTool()
{
    SelectToolCommand(eSelectTool);
}

void SP_ScenePlanningToolManager::OnUpdateSceneSelectTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eSelectTool);
}

void SP_ScenePlanningToolManager::OnTransformTool()
{
    SelectToolCommand(eTransformTool);
}

void SP_ScenePlanningToolManager::OnUpdateTransformTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eTransformTool);
}

// False when no view has the focus or the focused one has no parameters, so the scene tools stay
// enabled then.
bool SP_ScenePlanningToolManager::DrawingViewFocused() const
{
    CCanvasViewInterface* focused = GetCanvasViewWithFocus();
    VL_View* view = focused ? focused->GetViewParameters() : nullptr;
    return view && view->GetViewType() == VL_ViewType::eDrawing;
}

// Repeats the test of the update handler, so the command does nothing in a drawing view even if it
// arrives by a way that skips the menu's state.
void SP_ScenePlanningToolManager::OnRotateTool()
{
    if (DrawingViewFocused())
        return;
    SelectToolCommand(eRotateTool);
    // SelectTool redraws only when the tool changes; this redraw also covers choosing the current
    // tool again.
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateRotateTool(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const bool enabled = !DrawingViewFocused();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && IsCurrentToolManager() && ToolShouldBeActive(m_currentToolId) &&
                        m_currentToolId == eRotateTool,
                    true);
}

void SP_ScenePlanningToolManager::OnScaleTool()
{
    SelectToolCommand(eScaleTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateScaleTool(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const bool enabled = !DrawingViewFocused();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && IsCurrentToolManager() && ToolShouldBeActive(m_currentToolId) &&
                        m_currentToolId == eScaleTool,
                    true);
}

void SP_ScenePlanningToolManager::OnSkewTool()
{
    if (DrawingViewFocused())
        return;
    SelectToolCommand(eSkewTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateSkewTool(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const bool enabled = !DrawingViewFocused();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && IsCurrentToolManager() && ToolShouldBeActive(m_currentToolId) &&
                        m_currentToolId == eSkewTool,
                    true);
}

// Makes the same swap as a selection change does: with an effect selected, Shadow is taken in
// place of Static Transform.
void SP_ScenePlanningToolManager::OnStaticTransformTool()
{
    const bool effect =
        AS_GlobalCellIteratorObservable::GetInstance().GetSelectionType() == AS_CellIterator::eSelEffect;
    SelectToolCommand(effect ? eShadowTool : eStaticTransformTool);
}

// One item stands for both tools, so it is checked for either id.
void SP_ScenePlanningToolManager::OnUpdateStaticTransformTool(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const bool enabled = !DrawingViewFocused();
    cmdUI->SetEnabled(enabled);
    cmdUI->SetCheck(enabled && IsCurrentToolManager() && ToolShouldBeActive(m_currentToolId) &&
                        (m_currentToolId == eStaticTransformTool || m_currentToolId == eShadowTool),
                    true);
}

namespace {

// The peg flip: the scale at the current frame negated, keyed.
void FlipPegScale(SP_ToolContext& context, AS_PegLevelBase* peg, bool horizontal)
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* set = context.animationSet;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    CFunctionBase* function = horizontal ? peg->GetPegScaleEW() : peg->GetPegScaleNS();
    if (!peg || !scene || !function || !context.undoRedoManager)
        return;
    const int frame = cells.GetCurrentFrame();
    // Taken at the scene frame, including frames between keys, so the flip mirrors what is visible
    // there and not the nearest key's value.
    const double value = -(horizontal ? peg->GetPegScaleEWValueAt(frame) : peg->GetPegScaleNSValueAt(frame));
    // The function counts from the peg's first key frame. With the first key at 5 and the current
    // frame 12, f is 7.
    const int f = frame - peg->GetFirstKeyframe();
    // The edit is made on a duplicate and given to the command below; the peg's own function is
    // not altered directly here.
    std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
    auto group = std::make_unique<UT_ComplexCommand>();
    // A key already at this frame gets the new value in place; otherwise one is added. MovePoint
    // takes an index, so the list is searched for the point at that frame.
    if (copy->IsKeyPoint(f)) {
        CFunctionPointList& points = copy->GetPointList();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i] && points[i]->GetFrame() == f) {
                double moved = value;
                double frameOut = f;
                copy->MovePoint(short(i), moved, frameOut);
                break;
            }
    } else {
        // Without preferences the new point is linear and not constant.
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        copy->AddPoint(preferences ? preferences->useLinearSpline : true,
                       preferences ? preferences->createConstantKeyFrame : false, f, value, true);
    }
    DC_UpdatePegCommand::stPegData_t data;
    // The command data takes over the copy, so the unique_ptr must let go of it here.
    data.m_function = copy.release();
    // True when the key falls on the last frame of the peg's keys: for a duration of 10, that is f
    // equal to 9.
    data.m_noSnap = peg->GetKeyframeDuration() - 1 == f;
    DC_UpdatePegCommand update(set, peg->GetLevelId(),
                               horizontal ? DC_UpdatePegCommand::eScaleEW : DC_UpdatePegCommand::eScaleNS, data,
                               scene->GetId());
    // Execute applies the change at once and hands back the command that reverses it. Null adds
    // nothing to the group.
    if (UT_Command* reverse = update.Execute())
        group->AddCommand(reverse);
    // Adjusts the peg's start and duration once the new key is in. Its reverse joins the same
    // group, so one undo takes back both changes.
    if (UT_Command* reverse = DC_UpdatePegCommand::fixPegStartNDuration(peg, f, set))
        group->AddCommand(reverse);
    context.undoRedoManager->AddUndo(group.release(), UT_String(horizontal ? SP_ScenePlanningToolManager::tr("Flip Horizontal")
                                                                         : SP_ScenePlanningToolManager::tr("Flip Vertical")));
}

// Flips the current drawing element. False means that there was no element to flip, or no project,
// and tells the callers to go on to the transform tool or the peg.
bool FlipElement(SP_ToolContext& context, bool horizontal)
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_BaseLevelElement* element = cells.GetCurrentBaseLevelElementPtr();
    CAnimationSetObj* set = context.animationSet;
    if (!element || !set || !set->GetCurrentDopeSheet() || !context.undoRedoManager)
        return false;
    DC_UpdateElementCommand command(set, element->GetLevelId(),
                                    horizontal ? DC_UpdateElementCommand::eFlipHorizontal
                                               : DC_UpdateElementCommand::eFlipVertical,
                                    DC_UpdateElementCommand::stElementData_t{}, set->GetCurrentDopeSheet()->GetId());
    // The command is a local object, so it is run as borrowed; ExecuteCommand would take ownership
    // through a unique_ptr.
    context.undoRedoManager->ExecuteBorrowed(command, command.GetLabel());
    return true;
}

} // namespace

// Tries three things in turn: the current element, the selection held by a transform tool, the
// current peg's horizontal scale. The first that applies ends the command. Without a tool context
// nothing happens.
void SP_ScenePlanningToolManager::OnElementFlipHorizontal()
{
    if (!m_toolContext || FlipElement(*m_toolContext, true))
        return;
    if (m_currentToolId == eTransformTool || m_currentToolId == eStaticTransformTool) {
        if (auto* tool = dynamic_cast<SP_CanvasTransformTool*>(GetCurrentTool()))
            tool->FlipSelection(*m_toolContext, true, false);
        // Returns even if the cast failed, so with a transform tool chosen the peg's scale is not
        // keyed as a fallback.
        return;
    }
    if (AS_PegLevelBase* peg = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPegLevelBasePtr())
        FlipPegScale(*m_toolContext, peg, true);
}

// Like the horizontal flip, with one more condition before the transform tool is used: each
// selected level must be a peg, or an element sitting directly under a peg. If one is not, the
// current peg's vertical scale is flipped instead.
void SP_ScenePlanningToolManager::OnElementFlipVertical()
{
    if (!m_toolContext || FlipElement(*m_toolContext, false))
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    bool pass = true;
    // A copy is walked, so the global current level stays where it is; cells is still needed
    // unmoved for the peg below.
    AS_CellIterator walk(cells);
    for (bool more = walk.FirstLevel(); more && pass; more = walk.NextLevel()) {
        AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
        if (!level)
            continue;
        if (level->GetLevelType() == ePegLevel)
            continue;
        AS_DopeSheetLevelObj* parent = dynamic_cast<AS_BaseLevelElement*>(level) && cells.GetCompositionOrder()
                                           ? cells.GetCompositionOrder()->GetParent(level)
                                           : nullptr;
        // A level that is no element has no parent by the line above and fails the test, which
        // also ends the loop. A selection of pegs alone never gets here and passes.
        pass = parent && parent->GetLevelType() == ePegLevel;
    }
    if (pass && (m_currentToolId == eTransformTool || m_currentToolId == eStaticTransformTool)) {
        if (auto* tool = dynamic_cast<SP_CanvasTransformTool*>(GetCurrentTool()))
            tool->FlipSelection(*m_toolContext, false, true);
        return;
    }
    if (AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr())
        FlipPegScale(*m_toolContext, peg, false);
}

void SP_ScenePlanningToolManager::OnUpdateElementFlipHorizontal(GUT_CmdUI* cmdUI)
{
    OnUpdateElementFlipVertical(cmdUI);
}

// Serves both flips. Drawing, bitmap, link and page levels enable them directly. Any other level
// needs a current peg and, with Transform or Static Transform chosen, also a canvas in the tool
// context.
void SP_ScenePlanningToolManager::OnUpdateElementFlipVertical(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    bool enabled = false;
    if (level) {
        const int kind = level->GetLevelType();
        enabled = kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
        if (!enabled && cells.GetCurrentPegLevelBasePtr())
            enabled = (m_currentToolId != eTransformTool && m_currentToolId != eStaticTransformTool) ||
                      (m_toolContext && m_toolContext->canvas && m_toolContext->canvas->GetCanvas());
    }
    cmdUI->SetEnabled(enabled);
}

// The chosen tool decides which values are keyed: Select and Transform key all four, while Control
// Point, Rotate, Scale and Skew key their own one. left and right are passed on to the keying of
// pegs and elements; effects do not use them.
void SP_ScenePlanningToolManager::AddKeyframe(bool left, bool right)
{
    const int id = m_currentToolId;
    const bool position = id == eSelectTool || id == eTransformTool || id == eControlPointTool;
    const bool rotation = id == eSelectTool || id == eTransformTool || id == eRotateTool;
    const bool scale = id == eSelectTool || id == eTransformTool || id == eScaleTool;
    const bool skew = id == eSelectTool || id == eTransformTool || id == eSkewTool;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    int frame = cells.GetCurrentFrame();
    // With a motion path point selected, the key belongs at that point and not at the current
    // frame. An index beyond the path's end is ignored and the current frame is kept.
    if (position && cells.GetSelectedSplinePointIndex() >= 0) {
        AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
        C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
        const int index = cells.GetSelectedSplinePointIndex();
        if (path && index < int(path->GetPointList().size())) {
            C3DFunctionPoint const& point = *path->GetPointList()[std::size_t(index)];
            // A point not locked in time has no frame of its own to key, so the whole command
            // stops, including the other values.
            if (!point.GetLockedInTime())
                return;
            // The point's own frame: it counts from the peg's first key
            // frame, the keying from the scene's first frame.
            frame = int(point.GetFrame()) + peg->GetFirstKeyframe();
        }
    }
    AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    if (!level || !order || !m_animationSet)
        return;
    // An effect keys all its values at the frame, so that its panel edits
    // them there.
    if (auto* effectLevel = dynamic_cast<AS_EffectLevel*>(level)) {
        CDopeSheetObj* scene = m_animationSet->GetCurrentDopeSheet();
        // last is inclusive: with the first frame 10 and a duration of 5 it is 14. Frames outside,
        // and effects that hold no keyframes, are left alone.
        const int first = effectLevel->FirstFrame();
        const int last = first + effectLevel->GetFunctionDuration() - 1;
        if (!scene || !dynamic_cast<FX_BaseKeyframedEffect*>(effectLevel->GetEffect()) || frame < first
            || frame > last)
            return;
        std::unique_ptr<UT_Command> command;
        // The colour transform has its own command and is tested for first. Both commands take the
        // frame counted from the effect's start, so frame 12 with first at 10 is keyed at 2.
        if (dynamic_cast<FX_ColorTransform*>(effectLevel->GetEffect()))
            command = std::make_unique<DC_AddColorTransformPointCommand>(m_animationSet, m_settingsMgr,
                                                                         level->GetLevelId(), frame - first,
                                                                         scene->GetId());
        else
            command = std::make_unique<DC_AddEffectKeyFrameCommand>(m_animationSet, m_settingsMgr, level->GetLevelId(),
                                                                    frame - first, scene->GetId());
        if (UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager())
            undo->ExecuteCommand(std::move(command), UT_String("Add Keyframe"));
        return;
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Without preferences the new key is not constant.
    const bool constant = preferences && preferences->createConstantKeyFrame;
    // Returns the undo group for changes already made, which is why it is added below with AddUndo
    // and not executed again. Null means that there is nothing to record.
    UT_ComplexCommand* group =
        SP_Keyframe::AddKeyFrame(frame, order->GetIdxFromLevelId(level->GetLevelId()), false, left, right, position,
                                 rotation, scale, skew, false, false, constant);
    if (!group)
        return;
    // The undo manager takes over the group; without one it must be deleted here.
    if (UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager())
        undo->AddUndo(group, UT_String("Add Keyframe"));
    else
        delete group;
}

void SP_ScenePlanningToolManager::OnAddLeftKeyframe()
{
    AddKeyframe(true, false);
}

void SP_ScenePlanningToolManager::OnUpdateAddLeftKeyframe(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(true);
}

void SP_ScenePlanningToolManager::OnAddRightKeyframe()
{
    AddKeyframe(false, true);
}

void SP_ScenePlanningToolManager::OnUpdateAddRightKeyframe(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(true);
}

void SP_ScenePlanningToolManager::OnAddBothKeyframe()
{
    AddKeyframe(true, true);
}

void SP_ScenePlanningToolManager::OnUpdateAddBothKeyframe(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(true);
}

namespace {

// The display settings the toggles invert, their menu names and verbs.
struct SceneDisplayToggle
{
    // Getter and setter as member pointers, so that one pair of functions, ToggleDisplay and
    // UpdateDisplay, can serve all the settings.
    bool (SPO_SettingsMgr::*get)() const;
    void (SPO_SettingsMgr::*set)(bool);
    // Null leaves the item's text as it is; the verbs are then not read.
    const char* name;
    // The verb shown while the setting is on, so it names what the command will do next: a setting
    // that shows something has Hide here and Show in verbOff.
    const char* verbOn;
    const char* verbOff;
    bool checkInMenus;
};

// The values index kSceneDisplayToggles directly. A new entry must be put at the same position in
// both, or a command will toggle another setting.
enum SceneDisplayToggleId {
    ePegOnlyToggle,
    eFramesToggle,
    eEffectsToggle,
    eArmsToggle,
    ePivotPathToggle,
    eGhostsToggle,
    eAllPegsToggle,
};

// QT_TRANSLATE_NOOP only marks the texts for translation; UpdateDisplay translates them with tr
// when the menu is shown. The effects entry is worded the other way round because its setting
// means disabled: while it is on, the item offers Enable.
const SceneDisplayToggle kSceneDisplayToggles[] = {
    {&SPO_SettingsMgr::IsPegOnlyMode, &SPO_SettingsMgr::SetPegOnlyMode, QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "&Peg-Only Mode"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Turn Off %S"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Turn On %S"), false},
    {&SPO_SettingsMgr::DisplayPegTicks, &SPO_SettingsMgr::SetDisplayPegTicks,
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "&Frame Markers"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Hide %S"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Show %S"), false},
    {&SPO_SettingsMgr::DisableAllEffects, &SPO_SettingsMgr::SetDisableAllEffects,
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "&All Effects"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Enable %S"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Disable %S"), false},
    {&SPO_SettingsMgr::ShowElementArms, &SPO_SettingsMgr::SetShowElementArms,
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "&Elements Arms"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Hide %S"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Show %S"), false},
    {&SPO_SettingsMgr::DisplayPivotPath, &SPO_SettingsMgr::SetDisplayPivotPath,
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "&Pivot Path"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Hide %S"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Show %S"), false},
    {&SPO_SettingsMgr::DisplayPegGhosts, &SPO_SettingsMgr::SetDisplayPegGhosts,
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Peg &Ghosts"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Hide %S"),
     QT_TRANSLATE_NOOP("SP_ScenePlanningToolManager", "Show %S"), false},
    {&SPO_SettingsMgr::DisplayAllPegs, &SPO_SettingsMgr::SetDisplayAllPegs, nullptr, nullptr, nullptr, true},
};

} // namespace

// Reads the setting, stores its opposite and redraws. Peg-only mode asks for no redraw here. The
// index is used unchecked, so callers must pass one of the enum's values.
void SP_ScenePlanningToolManager::ToggleDisplay(int toggle)
{
    if (!m_settingsMgr)
        return;
    SceneDisplayToggle const& t = kSceneDisplayToggles[toggle];
    (m_settingsMgr->*t.set)(!(m_settingsMgr->*t.get)());
    if (toggle != ePegOnlyToggle)
        InvalidateViews();
}

// Sets the check and builds the text from the verb and the name: with the peg ghosts on, "Hide %S"
// and "Peg &Ghosts" give "Hide Peg &Ghosts". Without settings the item stays untouched.
void SP_ScenePlanningToolManager::UpdateDisplay(GUT_CmdUI* cmdUI, int toggle) const
{
    if (!cmdUI || !m_settingsMgr)
        return;
    SceneDisplayToggle const& t = kSceneDisplayToggles[toggle];
    const bool on = (m_settingsMgr->*t.get)();
    cmdUI->SetCheck(on, t.checkInMenus);
    if (t.name)
        cmdUI->SetText(UT_FormatMessage(UT_String(tr(on ? t.verbOn : t.verbOff)), UT_String(tr(t.name))));
}

void SP_ScenePlanningToolManager::OnPegOnlyMode()
{
    ToggleDisplay(ePegOnlyToggle);
}

void SP_ScenePlanningToolManager::OnUpdatePegOnlyMode(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, ePegOnlyToggle);
}

void SP_ScenePlanningToolManager::OnShowFrames()
{
    ToggleDisplay(eFramesToggle);
}

void SP_ScenePlanningToolManager::OnUpdateShowFrames(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, eFramesToggle);
}

void SP_ScenePlanningToolManager::OnDisableAllEffects()
{
    ToggleDisplay(eEffectsToggle);
}

void SP_ScenePlanningToolManager::OnUpdateDisableAllEffects(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, eEffectsToggle);
    // Nothing to turn off in a scene without effects (and nothing left off
    // unless the user turned it off).
    if (cmdUI && !(m_settingsMgr && m_settingsMgr->DisableAllEffects()))
        cmdUI->SetEnabled(SceneHasLevelOf(eEffectLevel));
}

// Looks through the composition order for the first level of the kind and stops there. No project,
// scene or order gives false, which disables the items that depend on it.
bool SP_ScenePlanningToolManager::SceneHasLevelOf(int kind) const
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    for (int i = 0; order && i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)); level && level->GetLevelType() == kind)
            return true;
    return false;
}

void SP_ScenePlanningToolManager::OnShowElementsArms()
{
    ToggleDisplay(eArmsToggle);
}

void SP_ScenePlanningToolManager::OnUpdateShowElementsArms(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, eArmsToggle);
}

void SP_ScenePlanningToolManager::OnShowElementsArmsMenu()
{
    OnShowElementsArms();
    // The arms are drawn from a peg to its elements while it is rotated.
    if (m_settingsMgr && m_settingsMgr->ShowElementArms() && m_currentToolId != eRotateTool)
        if (GUT_AppServices* services = GUT_AppServices::Get())
            services->ShowHint(tr("The elements' arms show while you turn a peg with the Rotate tool."));
}

// Takes the check off again after the shared update: in the menu the text already says Hide or
// Show, and a check beside it would state the setting twice.
void SP_ScenePlanningToolManager::OnUpdateShowElementsArmsMenu(GUT_CmdUI* cmdUI)
{
    OnUpdateShowElementsArms(cmdUI);
    if (cmdUI)
        cmdUI->SetCheck(false, false);
}

void SP_ScenePlanningToolManager::OnShowPivotPath()
{
    ToggleDisplay(ePivotPathToggle);
}

void SP_ScenePlanningToolManager::OnUpdateShowPivotPath(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, ePivotPathToggle);
}

void SP_ScenePlanningToolManager::OnShowPivotPathMenu()
{
    OnShowPivotPath();
}

void SP_ScenePlanningToolManager::OnUpdateShowPivotPathMenu(GUT_CmdUI* cmdUI)
{
    OnUpdateShowPivotPath(cmdUI);
    if (cmdUI)
        cmdUI->SetCheck(false, false);
}

void SP_ScenePlanningToolManager::OnShowPegGhosts()
{
    ToggleDisplay(eGhostsToggle);
}

void SP_ScenePlanningToolManager::OnUpdateShowPegGhosts(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, eGhostsToggle);
}

void SP_ScenePlanningToolManager::OnShowPegGhostsMenu()
{
    OnShowPegGhosts();
}

void SP_ScenePlanningToolManager::OnUpdateShowPegGhostsMenu(GUT_CmdUI* cmdUI)
{
    OnUpdateShowPegGhosts(cmdUI);
    if (cmdUI)
        cmdUI->SetCheck(false, false);
}

void SP_ScenePlanningToolManager::OnShowAllPegs()
{
    ToggleDisplay(eAllPegsToggle);
}

void SP_ScenePlanningToolManager::OnUpdateShowAllPegs(GUT_CmdUI* cmdUI)
{
    UpdateDisplay(cmdUI, eAllPegsToggle);
}

// Besides the views, the idle-time validator is told, so that menu and button states can follow
// the new flag.
void SP_ScenePlanningToolManager::OnBoneToggleShowEnveloppe()
{
    SetDeformationEnveloppeShown(!showDeformationEnveloppe());
    if (GUT_IdleTimeValidator* validator = GUT_IdleTimeValidator::GetInstance())
        emit validator->validate();
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateBoneToggleShowEnveloppe(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetCheck(showDeformationEnveloppe(), false);
    // A scene without bones has no envelopes to show.
    cmdUI->SetEnabled(SceneHasLevelOf(eBoneLevel));
}

// Sends a selection change to the cell iterator's observers on the manager's behalf. Leaving
// itself out avoids running its own reaction, which would select a tool again.
void SP_ScenePlanningToolManager::NotifySelection(bool includingThis)
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    // Declared by value, so the loop runs over its own list even if an observer registers or
    // leaves while being told.
    const auto observers = AS_GlobalCellIteratorObservable::GetInstance().GetObservers();
    // The cast picks the observer base of this object: with several base classes the addresses can
    // differ, and comparing them must be done on the same type.
    for (AS_CellIteratorObserverInterface* observer : observers)
        if (observer && (includingThis || observer != static_cast<AS_CellIteratorObserverInterface*>(this)))
            observer->OnUpdateCellIterator(data);
}

// The scene's default camera is not selected by this command; a missing scene or camera also ends
// it.
void SP_ScenePlanningToolManager::OnSelectCurrentCamera()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_CameraLevelObj* camera = scene ? scene->GetCurrentCamera() : nullptr;
    if (!camera || camera == scene->GetDefaultCamera())
        return;
    AS_GlobalCellIteratorObservable::GetInstance().SetSelection(camera);
    NotifySelection(false);
}

void SP_ScenePlanningToolManager::OnUpdateSelectCurrentCamera(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    cmdUI->SetEnabled(scene && scene->GetCurrentCamera() != scene->GetDefaultCamera());
}

// Moves the selection along the current peg's motion path. From a selected point it goes step
// places on, without a range check here; the update handlers disable the commands at either end.
// With no point selected, a path of 5 points starts at 0 going forward and at 5 - 1 = 4 going
// back.
void SP_ScenePlanningToolManager::NavigateSplinePoints(int step)
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
    if (step == 0 || !peg)
        return;
    if (cells.GetSelectionType() == AS_CellIterator::eSelSplinePoint) {
        cells.SelectSplinePoint(cells.GetCurrentLevelPtr(), cells.GetSelectedSplinePointIndex() + step);
    } else if (C3DFunction* path = peg->GetPegMotionPath(); path && !path->GetPointList().empty()) {
        const int count = int(path->GetPointList().size());
        cells.SelectSplinePoint(cells.GetCurrentLevelPtr(), step > 0 ? 0 : count + step);
    }
    // This manager is included, so its own tools are refreshed for the newly selected point.
    NotifySelection(true);
}

void SP_ScenePlanningToolManager::OnNextSplinePoint()
{
    NavigateSplinePoints(1);
}

// With a drawing or peg selected the command can enter the path. On a point it needs a following
// one: with 5 points, index 3 enables it and index 4 does not.
void SP_ScenePlanningToolManager::OnUpdateNextSplinePoint(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const int type = cells.GetSelectionType();
    bool enabled = type == AS_CellIterator::eSelDrawing || type == AS_CellIterator::eSelPeg;
    if (type == AS_CellIterator::eSelSplinePoint) {
        AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
        C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
        enabled = path && cells.GetSelectedSplinePointIndex() < int(path->GetPointList().size()) - 1;
    }
    cmdUI->SetEnabled(enabled);
}

void SP_ScenePlanningToolManager::OnPreviousSplinePoint()
{
    NavigateSplinePoints(-1);
}

// Mirror of the next-point rule: on a point there must be one before it, so index 0 disables the
// command.
void SP_ScenePlanningToolManager::OnUpdatePreviousSplinePoint(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const int type = cells.GetSelectionType();
    bool enabled = type == AS_CellIterator::eSelDrawing || type == AS_CellIterator::eSelPeg;
    if (type == AS_CellIterator::eSelSplinePoint)
        enabled = cells.GetSelectedSplinePointIndex() > 0;
    cmdUI->SetEnabled(enabled);
}

void SP_ScenePlanningToolManager::OnMotionTool()
{
    SelectToolCommand(eControlPointTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateMotionTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eControlPointTool);
}

void SP_ScenePlanningToolManager::OnBoneManipulatorTool()
{
    SelectToolCommand(eBoneManipulatorTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateBoneManipulatorTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eBoneManipulatorTool);
}

void SP_ScenePlanningToolManager::OnNaturalBoneManipulatorTool()
{
    SelectToolCommand(eNaturalBoneManipulatorTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateNaturalBoneManipulatorTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eNaturalBoneManipulatorTool);
}

void SP_ScenePlanningToolManager::OnNaturalBoneManipulatorAltTool()
{
    SelectToolCommand(eNaturalBoneManipulatorAltTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateNaturalBoneManipulatorAltTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eNaturalBoneManipulatorAltTool);
}

void SP_ScenePlanningToolManager::OnBoneSetupManipulatorTool()
{
    SelectToolCommand(eBoneSetupManipulatorTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateBoneSetupManipulatorTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eBoneSetupManipulatorTool);
}

void SP_ScenePlanningToolManager::OnBoneDrawingTool()
{
    SelectToolCommand(eBoneDrawingTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateBoneDrawingTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eBoneDrawingTool);
}

void SP_ScenePlanningToolManager::OnBoneParentTool()
{
    SelectToolCommand(eBoneParentTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateBoneParentTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eBoneParentTool);
}

void SP_ScenePlanningToolManager::OnBoneInfluenceTool()
{
    SelectToolCommand(eBoneInfluenceTool);
    InvalidateViews();
}

void SP_ScenePlanningToolManager::OnUpdateBoneInfluenceTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eBoneInfluenceTool);
}

// Both end points of the path must stay. Of 5 points those numbered 1 to 3 can go, and a path of
// two points has none to give up. The test uses the point's own number, not its index in the list.
bool SP_ScenePlanningToolManager::IsDeletePossible() const
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_PegLevelBase* peg = cells.GetCurrentPegLevelBasePtr();
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    const int index = cells.GetSelectedSplinePointIndex();
    if (!path || index < 0 || index >= int(path->GetPointList().size()))
        return false;
    const int number = path->GetPointList()[std::size_t(index)]->GetPointNumber();
    return number > 0 && number < int(path->GetPointList().size()) - 1;
}

// Removes the selected levels in one undo step. Without a scene, a composition order or an undo
// manager, nothing is done.
void SP_ScenePlanningToolManager::PerformRemoveLevelCommand()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_CellIterator walk(AS_GlobalCellIteratorObservable::GetInstance());
    AS_SPCompositionOrder* order = walk.GetCompositionOrder();
    if (!scene || !order || !m_animationSet->GetUndoRedoManager())
        return;
    // All ids are gathered before the command runs, because removing a level while walking would
    // change the order being walked. The command works with ids, which do not shift as indices do.
    std::vector<DopeSheetLevelId> ids;
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel())
        if (walk.GetCurrentLevelPtr())
            ids.push_back(order->GetVisibleLevelId(walk.GetCurrentLevelIdx(AS_COVisIdx::eGroup1)));
    if (ids.empty())
        return;
    DC_RemoveLevelCommand command(m_animationSet, true, scene->GetId(), ids);
    m_animationSet->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String(tr("Delete Element")));
}

// Sorts the deletion by what is selected: a spline point goes to the control point tool, a bone to
// the level removal, anything else to the timeline. isCut matters to the control point tool alone.
void SP_ScenePlanningToolManager::PerformDelete(bool isCut)
{
    // The dragging tool still works on the selected objects, and undo waits for its step, so
    // nothing may be deleted under it.
    if (LiveDragRunning())
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    if (cells.GetSelectionType() == AS_CellIterator::eSelSplinePoint) {
        // The tool is fetched from the table, so a point can be deleted whichever tool is current.
        if (auto* tool = dynamic_cast<SP_CanvasControlPointTool*>(GetTool(eControlPointTool)); tool && m_toolContext)
            tool->DeleteControlPoint(*m_toolContext, isCut);
        return;
    }
    if (cells.GetCurrentLevelSelectionType() == AS_CellIterator::eSelBone) {
        PerformRemoveLevelCommand();
        return;
    }
    if (!cells.IsEmptySelection() && m_timelineCommandHandler)
        m_timelineCommandHandler->OnDelete();
}

void SP_ScenePlanningToolManager::OnClear()
{
    PerformDelete(false);
}

// Tests the selection before the shared path, which would otherwise delete levels or cells when no
// point is selected.
void SP_ScenePlanningToolManager::OnDeleteSplinePoint()
{
    if (AS_GlobalCellIteratorObservable::GetInstance().GetSelectionType() == AS_CellIterator::eSelSplinePoint)
        PerformDelete(false);
}

void SP_ScenePlanningToolManager::OnUpdateDeleteSplinePoint(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(AS_GlobalCellIteratorObservable::GetInstance().GetSelectionType()
                          == AS_CellIterator::eSelSplinePoint);
}

// Follows the cases of PerformDelete, so that the item is enabled when the command has something
// to do, and a running drag comes first. For a point the text changes to Delete Point only if the
// point may go.
void SP_ScenePlanningToolManager::OnUpdateClear(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const int type = cells.GetSelectionType();
    if (LiveDragRunning()) {
        cmdUI->SetEnabled(false);
    } else if (type == AS_CellIterator::eSelBone) {
        cmdUI->SetText(UT_String(tr("&Delete")));
        cmdUI->SetEnabled(true);
    } else if (type == AS_CellIterator::eSelSplinePoint) {
        const bool possible = IsDeletePossible();
        cmdUI->SetText(UT_String(possible ? tr("&Delete Point") : tr("&Delete")));
        cmdUI->SetEnabled(possible);
    } else {
        cmdUI->SetText(UT_String(tr("&Delete")));
        cmdUI->SetEnabled(!cells.IsEmptySelection() && m_timelineCommandHandler &&
                          m_timelineCommandHandler->IsDeletePossible());
    }
}

void SP_ScenePlanningToolManager::OnMotionTransformTool()
{
    SelectToolCommand(eMotionTransformTool);
}

void SP_ScenePlanningToolManager::OnUpdateMotionTransformTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eMotionTransformTool);
}

void SP_ScenePlanningToolManager::OnSceneZoomTool()
{
    SelectToolCommand(eZoomTool);
}

void SP_ScenePlanningToolManager::OnUpdateSceneZoomTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eZoomTool);
}

void SP_ScenePlanningToolManager::OnSceneGrabberTool()
{
    SelectToolCommand(eGrabberTool);
}

void SP_ScenePlanningToolManager::OnUpdateSceneGrabberTool(GUT_CmdUI* cmdUI)
{
    UpdateToolCommand(cmdUI, eGrabberTool);
}

// Cycling must come first: it asks whether this manager already had the input. Taking the input
// before that would make a return from the drawing tools skip from Rotate to Skew instead of going
// back to Rotate.
void SP_ScenePlanningToolManager::OnCycleRotate()
{
    if (!m_toolGroups.empty())
        CycleThroughToolGroupAndSelect(m_toolGroups.front());
    SetCurrentToolManager(true);
}

// Passes the sketch tool's recording on in two ways, first as the manager's own signal, then
// directly to the timeline handler if there is one. The end and the frame changes follow the same
// order.
void SP_ScenePlanningToolManager::onMotionCaptureStart()
{
    emit motionCaptureStart();
    if (m_timelineCommandHandler)
        m_timelineCommandHandler->OnMotionCaptureStart();
}

void SP_ScenePlanningToolManager::onMotionCaptureEnd()
{
    emit motionCaptureEnd();
    if (m_timelineCommandHandler)
        m_timelineCommandHandler->OnMotionCaptureEnd();
}

void SP_ScenePlanningToolManager::onMotionCaptureFrameChanged(int frame)
{
    emit motionCaptureFrameChanged(frame);
    if (m_timelineCommandHandler)
        m_timelineCommandHandler->OnMotionCaptureFrame(frame);
}
