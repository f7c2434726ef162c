/*
 * Turns mouse and arrow-key input into changes of position or field of view for whatever the
 * shared cell iterator has selected. A press first picks, which can change that selection, then
 * builds one interactive command to suit it; moves feed the command absolute values computed from
 * its start position, and release finalizes and destroys it. The iterator is global state, so the
 * selection is read afresh in each handler instead of being held here. Arrow keys bypass the
 * interactive command and run one update command per press. The ghost element and the handle are
 * set by the selection callbacks and read when the command is created and while it is dragged.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"

namespace {

AS_CellIterator& SelectCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The current position at the level: current frame, its visible index in
// group 1.
void PositionAt(AS_DopeSheetLevelObj* level)
{
    // A null level, such as a cleared selection, or a missing composition order leaves the current
    // position as it was.
    AS_SPCompositionOrder* order = SelectCells().GetCompositionOrder();
    if (!level || !order)
        return;
    SelectCells().SetCurrentPos(SelectCells().GetCurrentFrame(),
                          order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
}

// True only for vector levels with a pivot-linked parent; other level types give false without a
// lookup. The flag the lookup fills in is not needed here.
bool PivotLinkedVector(AS_DopeSheetLevelObj* level)
{
    if (!dynamic_cast<AS_VectorGraphicLevelObj*>(level))
        return false;
    bool first = false;
    return SP_Utils::HasPivotLinkedParent(level, first);
}

// The callers pass kind 1 for cameras and 0 for other levels. A null level gives the default
// matrix, which the drawing code below uses as the identity.
VS_Matrix SelectParentMatrix(AS_DopeSheetLevelObj* level, int kind)
{
    VS_Matrix m;
    if (level)
        SP_Utils::GetParentMatrix(nullptr, SelectCells().GetCurrentFrame(), level->GetLevelId(), kind, m, -1);
    return m;
}

VS_Matrix Inverse(VS_Matrix const& m)
{
    VS_Matrix inverse;
    inverse.MatrixInverse(m);
    return inverse;
}

CDopeSheetObj* SelectScene(SP_ToolContext& context)
{
    return context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
}

// The command is a local of the caller, so it is passed by reference and must not be deleted by
// whoever runs it. Without an undo manager the command still takes effect, but what Execute
// returns is discarded, so the step cannot be undone.
template <class Command>
void Run(SP_ToolContext& context, Command& command)
{
    if (context.undoRedoManager)
        context.undoRedoManager->ExecuteBorrowed(command, command.GetLabel());
    else
        delete command.Execute();
}

} // namespace

SP_CanvasSelectTool::SP_CanvasSelectTool() = default;

SP_CanvasSelectTool::~SP_CanvasSelectTool() = default;

SP_CanvasTool::Cursor SP_CanvasSelectTool::GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse)
{
    if (!underMouse) {
        m_hoverCursor = RM_CursorManagerInterface::eArrow;
        return m_hoverCursor;
    }
    // The view type must be stored before the object is asked for its cursor, because the object
    // is handed this tool and GetStandardHoverCursor reads the stored view to choose between the
    // depth and plane cursors.
    m_lastViewType = context.viewType;
    m_hoverCursor = underMouse->GetHoverCursor(this);
    return m_hoverCursor;
}

void SP_CanvasSelectTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                        float)
{
    // Cleared before picking, so that a handle left from an earlier press cannot reach the new
    // command; picking is given this tool and may set it again through the SetSelected methods.
    m_selectedHandle = -1;
    if (context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    // Evaluated after picking because it tests the resulting selection. No drag starts for a frame
    // point other than the current frame's, for a vector drawing with a pivot-linked parent, or
    // for an empty selection; the press then only selects.
    const bool stop =
        (SelectCells().GetSelectionType() == AS_CellIterator::eSelFramePoint &&
         SelectCells().GetSelectedFramePoint() != AS_CellIterator::CURRENT_FRAME) ||
        PivotLinkedVector(SelectCells().GetCurrentLevelPtr()) || SelectCells().IsEmptySelection();
    if (!stop) {
        // Must precede CreateSelectCommand, which passes this member to each command it
        // constructs.
        m_settingsMgr = context.settingsMgr;
        m_command.reset(CreateSelectCommand(context, flags.IsAlternatePressed()));
        if (m_command) {
            m_command->SetSelectedHandle(m_selectedHandle);
            m_command->Initialize(context.animationSet, SelectCells().GetCurrentLevelPtr());
            m_dragStart = point;
            // Depth mode is fixed at the press: pressing or releasing Alt later in the drag does
            // not switch it. A ghost drag stays in the plane of the view even with Alt held.
            m_command->m_depthMode = flags.IsAlternatePressed() && !m_ghostElement;
        }
    }
    // Recorded even when no command was made, since ResetTool replays the last point and flags as
    // a button release.
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasSelectTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                      float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    // Only the newest point of the batch matters, because positions are computed from the drag
    // start and not added up move by move.
    const UT_Point p = points[count - 1];
    if (m_command) {
        const int frame = SelectCells().GetCurrentFrame();
        AS_DopeSheetLevelObj* current = SelectCells().GetCurrentLevelPtr();
        const int type = SelectCells().GetSelectionType();
        CGraphicOps* ops = context.graphicOps;
        // Handle 0 of a camera never falls through to a translation: when forwarding mode is 4, or
        // the graphics or camera is missing, the move changes nothing.
        if (type == AS_CellIterator::eSelCamera && m_selectedHandle == 0) {
            AS_CameraLevelObj* camera = SelectCells().GetCurrentCameraLevelPtr();
            if (context.forwardingMode != 4 && ops && camera) {
                // The overlay converts the screen position through the graphics model matrix, so
                // the camera's parent matrix has to be in place first.
                ops->SetModelMatrix(SelectParentMatrix(camera, 1));
                SP_CameraDrawingObj overlay(camera, nullptr);
                UT_Point handle = p;
                const double fov = overlay.FOVFromHandleScreenPos(ops, camera->GetFOVValueAt(frame), &handle);
                if (auto* cameraCommand = dynamic_cast<DC_InteractiveSelectCameraCommand*>(m_command.get()))
                    cameraCommand->ChangeFOV(fov);
            }
        } else if (m_command->m_depthMode && m_command->CanMoveFB() && context.viewType == VL_ViewType::eCamera) {
            m_showLine = true;
            // Depth follows vertical mouse travel, 30 units per pixel before the parent's scale.
            // With an identity parent, a point 10 pixels greater in y than the drag start adds 300
            // to z.
            const float dz = float(p.y - m_dragStart.y);
            // Transforming both the origin and the offset and subtracting cancels the parent's
            // translation, leaving only its rotation and scale. A rotated parent can therefore
            // spread a depth drag over x, y and z.
            const VS_Matrix inverse = Inverse(SelectParentMatrix(current, 0));
            const VS_Vector a0 = inverse.TransformVector(VS_Vector(0, 0, 0));
            const VS_Vector a1 = inverse.TransformVector(VS_Vector(0, 0, dz));
            C3DPoint position = m_command->GetStartPosition();
            position.x += (a1.x - a0.x) * 30.0f;
            position.y += (a1.y - a0.y) * 30.0f;
            position.z += (a1.z - a0.z) * 30.0f;
            m_command->ChangePosition(position);
        } else if (ops) {
            m_showLine = true;
            // From here two things are prepared: the point whose depth the drag should keep, and
            // the matrix m from the object's position space to the world. A selection type of 0
            // leaves m at its default.
            C3DPoint local = m_command->GetStartPosition();
            VS_Matrix m;
            if (type == AS_CellIterator::eSelDrawing || type == AS_CellIterator::eSelMediaLink) {
                // The motion path is added only to the point used for the depth. The command's own
                // start position stays free of it, so the path offset is not written into the
                // element's position.
                if (auto* peg = dynamic_cast<AS_PegLevelBase*>(current)) {
                    const C3DPoint path = peg->GetPegMotionPathValueAt(frame);
                    local = C3DPoint(local.x + path.x, local.y + path.y, local.z + path.z);
                }
                m = SelectParentMatrix(current, 0);
            } else if (type == AS_CellIterator::eSelPeg || type == AS_CellIterator::eSelSkeleton) {
                // A ghost is dragged inside the peg's own space, so the peg's matrix is combined
                // with the parent's. An ordinary peg drag changes the peg's position, which is
                // expressed in the parent's space alone.
                if (m_ghostElement) {
                    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(current))
                        peg->GetMatrix(m, frame);
                    m = m * SelectParentMatrix(current, 0);
                } else {
                    m = SelectParentMatrix(current, 0);
                }
            } else if (type == AS_CellIterator::eSelSplinePoint || type == AS_CellIterator::eSelFramePoint) {
                // Path points lie inside the peg's static translation, so that is applied before
                // the parent matrix.
                if (auto* peg = dynamic_cast<AS_PegLevelBase*>(current))
                    peg->GetStaticTranslationMatrix(m, frame);
                m = m * SelectParentMatrix(current, 0);
            } else if (type == AS_CellIterator::eSelCamera) {
                m = SelectParentMatrix(current, 1);
            } else if (type != 0) {
                m = SelectParentMatrix(current, 0);
            }
            double depth = m.TransformVector(VS_Vector(local.x, local.y, local.z)).z;
            CDopeSheetObj* scene = SelectScene(context);
            if (scene && current && current == scene->GetCurrentCamera())
                depth -= 4000.0;
            // Projecting the object's world depth gives the device z at which both mouse points
            // are converted back. Using the same z for both keeps the object under the cursor in a
            // perspective view, where a pixel covers more world distance the farther away the
            // object is.
            VS_Vector deviceDepth;
            ops->WorldToDevice(VS_Vector(0, 0, float(depth)), deviceDepth);
            const VS_Vector a(float(m_dragStart.x), float(m_dragStart.y), deviceDepth.z);
            VS_Vector b(float(p.x), float(p.y), deviceDepth.z);
            // Shift bends the end point to a constrained direction from the drag start. Only x and
            // y are taken over, so the device depth worked out above is kept.
            if (flags.IsShiftPressed()) {
                const VS_Vector constrained = ConstraintLineAt15degrees(a, b);
                b.x = constrained.x;
                b.y = constrained.y;
            }
            VS_Vector wa;
            VS_Vector wb;
            ops->DeviceToWorld(a, wa);
            ops->DeviceToWorld(b, wb);
            // Kept in world coordinates for Draw, which shows the line with an identity model
            // matrix.
            m_lineFrom = wa;
            m_lineTo = wb;
            // The drag is measured in the space where the position is stored. Under a parent that
            // scales by 2, a world drag of 100 units becomes a local change of 50.
            const VS_Matrix inverse = Inverse(m);
            const VS_Vector la = inverse.TransformVector(wa);
            const VS_Vector lb = inverse.TransformVector(wb);
            const VS_Vector d(lb.x - la.x, lb.y - la.y, lb.z - la.z);
            // Each move restarts from the position at the press, so repeated moves do not
            // accumulate. With a start x of 10, local drags of 5 and then 8 give 15 and then 18,
            // not 23.
            C3DPoint position = m_command->GetStartPosition();
            // The axis that the view looks along keeps its start value, so rounding or a tilted
            // parent cannot shift the object in a direction the user cannot see. Other views take
            // all three components.
            switch (context.viewType) {
            case VL_ViewType::eCamera:
                position.x += d.x;
                position.y += d.y;
                break;
            case VL_ViewType::eSide:
                position.z += d.z;
                position.y += d.y;
                break;
            case VL_ViewType::eTop:
                position.z += d.z;
                position.x += d.x;
                break;
            default:
                position.x += d.x;
                position.y += d.y;
                position.z += d.z;
                break;
            }
            m_command->ChangePosition(position);
        }
        // Redraws at once so the drag is visible while it runs; the visual canvas is set on the
        // rendering context before the canvas draws with it.
        if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
            ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
            context.canvas->Draw(*ops);
        }
    }
    m_lastPoint = p;
    m_lastFlags = flags;
}

// Also serves as the reset path through ResetTool, so it has to work with no drag in progress.
void SP_CanvasSelectTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    m_showLine = false;
    if (m_command) {
        // Finalize needs the live command, so it comes before the reset. The ghost is dropped here
        // because it belongs to a single drag.
        m_command->Finalize(context);
        m_command.reset();
        m_hoverCursor = RM_CursorManagerInterface::eArrow;
        m_ghostElement = nullptr;
    }
    // A selected frame point is a temporary state outside forwarding mode 4: after release it is
    // replaced by the path's key point at that frame, or by the whole level if there is none.
    if (context.forwardingMode == 4 || SelectCells().GetSelectionType() != AS_CellIterator::eSelFramePoint)
        return;
    AS_DopeSheetLevelObj* level = SelectCells().GetCurrentLevelPtr();
    AS_PegLevelBase* peg = SelectCells().GetCurrentPegLevelBasePtr();
    if (!peg)
        return;
    // Path key points are looked up relative to the peg's first keyframe: at frame 12 with a first
    // keyframe of 5, the lookup uses 7. A peg without a path gives -1 and so falls back to
    // selecting the level.
    const int rel = SelectCells().GetCurrentFrame() - peg->GetFirstKeyframe();
    const short key = peg->GetPegMotionPath() ? peg->GetPegMotionPath()->GetKeyPointNumber(rel) : short(-1);
    if (key >= 0)
        SelectCells().SelectSplinePoint(level, key);
    else
        SelectCells().SetSelection(level);
    PositionAt(dynamic_cast<AS_DopeSheetLevelObj*>(peg));
    NotifyForNewSelection();
}

bool SP_CanvasSelectTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    // Keys are swallowed during a drag, so a nudge cannot change the object while the interactive
    // command is still working from its start position.
    if (m_command)
        return true;
    if (!key.upArrowKey() && !key.downArrowKey() && !key.leftArrowKey() && !key.rightArrowKey())
        return false;
    CSceneViewInterface* view = context.toolManager ? context.toolManager->GetViewWithFocus() : nullptr;
    VL_View* parameters = view ? view->GetViewParameters() : nullptr;
    if (!parameters)
        return false;
    // The key event carries no modifiers, so Shift and Alt are taken from the keyboard flags.
    const PL_Keyboard::Flags live(true);
    const double zoom = parameters->GetCurrentZoomFactor();
    // Dividing by the zoom keeps the nudge about the same size on screen. At zoom 2 a plain press
    // moves 2.5 units and a Shift press 25; a zoom of 0 counts as 1 to avoid dividing by zero.
    const double step = (live.IsShiftPressed() ? 50.0 : 5.0) / (zoom != 0.0 ? zoom : 1.0);
    double dy = 0.0;
    double dx = 0.0;
    double dz = 0.0;
    // The offsets are ordered dy, dx, dz here and in all the Change methods. They are all doubles,
    // so a swapped pair would compile and move the object along the wrong axis.
    CalculateOffset(parameters->GetViewType(), key, live.IsAlternatePressed(), step, dy, dx, dz);
    switch (SelectCells().GetSelectionType()) {
    case AS_CellIterator::eSelDrawing:
    case AS_CellIterator::eSelMediaLink: ChangeElementOffset(context, dy, dx, dz); return true;
    case AS_CellIterator::eSelPeg: ChangePegOffset(context, dy, dx, dz); return true;
    case AS_CellIterator::eSelCamera: ChangeCameraOffset(context, dy, dx, dz); return true;
    case AS_CellIterator::eSelSplinePoint: ChangeSplinePointOffset(context, dy, dx, dz); return true;
    default: return false;
    }
}

// The line appears only while a drag is running and Shift is held, and not for a selected camera
// in the camera view. Shift is read at draw time, so releasing it hides the line at the next
// redraw.
void SP_CanvasSelectTool::Draw(CGraphicOps& ops)
{
    if (!m_showLine)
        return;
    const bool cameraView = ops.RendPart() && ops.RendPart()->CurrentViewType() == VL_ViewType::eCamera;
    if (cameraView && SelectCells().GetCurrentCameraLevelPtr())
        return;
    if (!PL_Keyboard::Flags(true).IsShiftPressed())
        return;
    // The line's ends are already world coordinates, so the model matrix is cleared for the
    // drawing and then restored for whatever is drawn next.
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(VS_Matrix());
    DrawTranslationLine(ops, m_lineFrom, m_lineTo);
    ops.SetModelMatrix(saved);
}

void SP_CanvasSelectTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    NotifyForNewSelection();
}

void SP_CanvasSelectTool::SetSelectedCamera(AS_CameraLevelObj* camera)
{
    m_selectedHandle = -1;
    SelectCells().SetSelection(camera);
    PositionAt(camera);
}

void SP_CanvasSelectTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    m_selectedHandle = -1;
    SelectCells().SetSelection(level);
    PositionAt(level);
}

// In peg-only mode a click on an element selects its next peg parent instead, and clears the
// selection when it has none. A null element or an unset settings manager skips that rule.
void SP_CanvasSelectTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    AS_SPCompositionOrder* order = SelectCells().GetCompositionOrder();
    if (element && m_settingsMgr && m_settingsMgr->IsPegOnlyMode()) {
        if (AS_DopeSheetLevelObj* peg = order ? order->GetNextPegParent(element->GetLevelId()) : nullptr)
            SetSelectedPeg(peg);
        else
            SetEmptySelection();
        return;
    }
    m_selectedHandle = -1;
    SelectCells().SetSelection(element);
    PositionAt(element);
}

// Only the current frame's point can be selected as a frame point; any other index selects the
// whole level, and OnLButtonDown then offers a drag of the level.
void SP_CanvasSelectTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int index)
{
    if (index != AS_CellIterator::CURRENT_FRAME) {
        SetSelectedPeg(level);
        return;
    }
    m_selectedHandle = -1;
    SelectCells().SelectFramePoint(level, AS_CellIterator::CURRENT_FRAME);
    PositionAt(level);
}

// The point's index doubles as the handle. SetSelectedHandle comes last because it sends the
// selection notice, which should go out once the point is selected.
void SP_CanvasSelectTool::SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int index)
{
    m_selectedHandle = -1;
    SelectCells().SelectSplinePoint(level, index);
    SetSelectedHandle(index);
}

// Leaves the cell selection alone and only remembers the element. That is enough to alter the next
// drag: the peg command receives it, depth mode is turned off and OnMouseMove adds the peg's own
// matrix.
void SP_CanvasSelectTool::SetSelectedGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement* element)
{
    m_selectedHandle = -1;
    m_ghostElement = element;
}

// Handle 0 is the one that OnMouseMove treats as the field-of-view handle on a camera, hence the
// sizing cursor.
SP_CanvasTool::Cursor SP_CanvasSelectTool::GetHandleHoverCursor(int handle)
{
    return handle == 0 ? RM_CursorManagerInterface::eSizeHor : RM_CursorManagerInterface::eDrag;
}

// Shows the plain arrow for the same levels for which OnLButtonDown refuses a drag.
SP_CanvasTool::Cursor SP_CanvasSelectTool::GetDrawingHoverCursor(AS_BaseLevelElement* element)
{
    if (PivotLinkedVector(element))
        return RM_CursorManagerInterface::eArrow;
    return GetStandardHoverCursor();
}

bool SP_CanvasSelectTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

void SP_CanvasSelectTool::SetEmptySelection()
{
    m_selectedHandle = -1;
    SelectCells().SetEmptySelection();
}

// During a drag the command's fixed mode decides; before one, Alt in the last hovered camera view
// predicts the depth drag that a press would start.
SP_CanvasTool::Cursor SP_CanvasSelectTool::GetStandardHoverCursor()
{
    if (m_command)
        return m_command->m_depthMode ? RM_CursorManagerInterface::eSizeVer : RM_CursorManagerInterface::eDrag;
    if (PL_Keyboard::Flags(true).IsAlternatePressed() && m_lastViewType == VL_ViewType::eCamera)
        return RM_CursorManagerInterface::eSizeVer;
    return RM_CursorManagerInterface::eDrag;
}

// The caller owns the returned command; OnLButtonDown puts it in m_command. Null, for no level or
// an unhandled level type, means that no drag starts.
DC_InteractiveSelectCommand* SP_CanvasSelectTool::CreateSelectCommand(SP_ToolContext& context, bool alt)
{
    AS_DopeSheetLevelObj* level = SelectCells().GetCurrentLevelPtr();
    if (!level)
        return nullptr;
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel:
        if (context.forwardingMode == 4)
            return new DC_InteractiveSelectSplinePointByChildCommand(m_settingsMgr);
        return new DC_InteractiveSelectElementCommand(m_settingsMgr);
    case ePegLevel:
    case eSkeletonLevel:
        // The tests run from the most specific selection to the least: the current frame's point,
        // passed as -1, then a chosen path point, where index 0 is valid, and last the whole peg.
        if (SelectCells().GetSelectedFramePoint() == AS_CellIterator::CURRENT_FRAME)
            return new DC_InteractiveSelectSplinePointCommand(m_settingsMgr, -1);
        if (SelectCells().GetSelectedSplinePointIndex() >= 0)
            return new DC_InteractiveSelectSplinePointCommand(m_settingsMgr, SelectCells().GetSelectedSplinePointIndex());
        return new DC_InteractiveSelectPegCommand(m_settingsMgr, alt, m_ghostElement);
    case eCameraLevel:
        if (context.forwardingMode == 4)
            return new DC_InteractiveSelectSplinePointByChildCommand(m_settingsMgr);
        return new DC_InteractiveSelectCameraCommand(m_settingsMgr);
    default: return nullptr;
    }
}

// At most one axis becomes nonzero, and if several arrows are reported the order is up, down, then
// right, left. Alt matters only in the camera view, where it turns up and down into depth: with a
// step of 5, up gives dy = 5, but with Alt dz = -5.
void SP_CanvasSelectTool::CalculateOffset(VL_ViewType::ViewType view, PL_Keyboard::Key key, bool alt, double step,
                                          double& dy, double& dx, double& dz)
{
    dy = dx = dz = 0.0;
    const bool up = key.upArrowKey();
    const bool down = key.downArrowKey();
    const bool right = key.rightArrowKey();
    const bool left = key.leftArrowKey();
    switch (view) {
    case VL_ViewType::eCamera:
        if (up)
            (alt ? dz : dy) = alt ? -step : step;
        else if (down)
            (alt ? dz : dy) = alt ? step : -step;
        else if (right)
            dx = step;
        else if (left)
            dx = -step;
        break;
    // The horizontal screen axis is z here, and right lowers it. In the top view z is the vertical
    // axis, and up lowers it.
    case VL_ViewType::eSide:
        if (up)
            dy = step;
        else if (down)
            dy = -step;
        else if (right)
            dz = -step;
        else if (left)
            dz = step;
        break;
    case VL_ViewType::eTop:
        if (up)
            dz = -step;
        else if (down)
            dz = step;
        else if (right)
            dx = step;
        else if (left)
            dx = -step;
        break;
    default: break;
    }
}

void SP_CanvasSelectTool::ChangeElementOffset(SP_ToolContext& context, double dy, double dx, double dz)
{
    AS_BaseLevelElement* element = SelectCells().GetCurrentBaseLevelElementPtr();
    CDopeSheetObj* scene = SelectScene(context);
    if (!element || !scene)
        return;
    // The command takes absolute offsets, so the nudge is added to the current values and the two
    // unchanged axes are sent along too. With an east-west offset of 10 and a dx of 5, x is 15.
    DC_UpdateElementCommand::stElementData_t data;
    data.x = element->GetOffsetEW() + dx;
    data.y = element->GetOffsetNS() + dy;
    data.z = element->GetOffsetFB() + dz;
    DC_UpdateElementCommand command(context.animationSet, element->GetLevelId(), DC_UpdateElementCommand::eOffset,
                                    data, scene->GetId());
    Run(context, command);
}

void SP_CanvasSelectTool::ChangePegOffset(SP_ToolContext& context, double dy, double dx, double dz)
{
    AS_PegLevelBase* peg = SelectCells().GetCurrentPegLevelBasePtr();
    AS_DopeSheetLevelObj* level = SelectCells().GetCurrentLevelPtr();
    CDopeSheetObj* scene = SelectScene(context);
    if (!peg || !level || !scene)
        return;
    // East-west takes dx, north-south dy and front-back dz, the same pairing as for elements.
    DC_UpdatePegCommand::stPegData_t data;
    data.m_offsetEW = peg->GetOffsetEW() + dx;
    data.m_offsetNS = peg->GetOffsetNS() + dy;
    data.m_offsetFB = peg->GetOffsetFB() + dz;
    DC_UpdatePegCommand command(context.animationSet, level->GetLevelId(), DC_UpdatePegCommand::eOffsets, data,
                                scene->GetId());
    Run(context, command);
}

void SP_CanvasSelectTool::ChangeCameraOffset(SP_ToolContext& context, double dy, double dx, double dz)
{
    AS_CameraLevelObj* camera = SelectCells().GetCurrentCameraLevelPtr();
    CDopeSheetObj* scene = SelectScene(context);
    if (!camera || !scene)
        return;
    // The three unnamed values must be filled in the order east-west, north-south, front-back.
    DC_UpdateCameraCommand::stCAMERA_DATA_t data;
    data.m_value1 = camera->GetPositionEW() + dx;
    data.m_value2 = camera->GetPositionNS() + dy;
    data.m_value3 = camera->GetPositionFB() + dz;
    DC_UpdateCameraCommand command(context.animationSet, camera->GetLevelId(), DC_UpdateCameraCommand::eMove, data,
                                   scene->GetId());
    Run(context, command);
}

void SP_CanvasSelectTool::ChangeSplinePointOffset(SP_ToolContext& context, double dy, double dx, double dz)
{
    AS_PegLevelBase* peg = SelectCells().GetCurrentPegLevelBasePtr();
    AS_DopeSheetLevelObj* level = SelectCells().GetCurrentLevelPtr();
    CDopeSheetObj* scene = SelectScene(context);
    const int index = SelectCells().GetSelectedSplinePointIndex();
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    // With no point selected the index is negative and the lookup is skipped, so the nudge does
    // nothing. The index is narrowed to short, both here and in the command's data.
    C3DFunctionPoint* point = path && index >= 0 ? path->GetFunctionPoint(short(index)) : nullptr;
    if (!point || !level || !scene)
        return;
    DC_UpdateSplinePointCommand::splinePointData_t data;
    data.m_pointNumber = short(index);
    data.m_position = C3DPoint(float(point->x + dx), float(point->y + dy), float(point->z + dz));
    DC_UpdateSplinePointCommand command(context.animationSet, level->GetLevelId(),
                                        DC_UpdateSplinePointCommand::eMovePoint, false, data, scene->GetId());
    Run(context, command);
}
