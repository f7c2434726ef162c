/*
 * Rotates the current level interactively, or drags an element under it, by driving a rotate
 * command held in m_command. A press builds a new command, lets picking choose a handle or dragged
 * element, and initializes the command if either was found; moves feed it world positions, and the
 * release finalizes and discards it. Between drags, Draw obtains the command through
 * RotateCommand, which reuses it while it accepts the current level. A delegate tool that takes
 * the press receives the moves and the release instead. Selection, frame and level order come from
 * the global cell iterator.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasRotateTool.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Utils.h"

#include <cmath>

namespace {

AS_CellIterator& RotateToolCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Used both to decide whether a peg rotate command can be built and to limit which levels under
// the mouse get more than the arrow cursor.
bool RotateRotatable(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePegLevel || kind == eMediaLinkLevel ||
           kind == eSkeletonLevel;
}

AS_DopeSheetLevelObj* RotateCurrentLevel()
{
    return RotateToolCells().IsEmptySelection() ? nullptr : RotateToolCells().GetCurrentLevelPtr();
}

// a is a strict ancestor of b in the scene's composition order.
bool RotateAbove(AS_DopeSheetLevelObj* a, AS_DopeSheetLevelObj* b)
{
    AS_SPCompositionOrder* order = RotateToolCells().GetCompositionOrder();
    if (!order || !a || !b || a == b)
        return false;
    // A negative index means the level is not in the composition order; the answer is then false
    // and IsAncestorOf is not asked.
    const int ia = order->GetIdxFromLevelId(a->GetLevelId());
    const int ib = order->GetIdxFromLevelId(b->GetLevelId());
    return ia >= 0 && ib >= 0 && ia != ib && order->IsAncestorOf(ia, ib);
}

} // namespace

SP_CanvasRotateTool::SP_CanvasRotateTool() = default;

SP_CanvasRotateTool::~SP_CanvasRotateTool() = default;

// Adds the animated and static rotation and folds the sum into one turn. It accepts only angles at
// least 10 degrees away from unrotated, in either direction: 365 folds to 5 and fails, 355 fails
// as well, and -45 becomes 45 and passes. fmod keeps the sign of its input, hence the fabs.
bool SP_CanvasRotateTool::CheckForDraggingAngle(AS_PegLevelBase* peg)
{
    if (!peg)
        return false;
    const int frame = RotateToolCells().GetCurrentFrame();
    const double a =
        std::fabs(std::fmod(peg->GetPegRotationAngleValueAt(frame) + peg->GetPegStaticRotation(), 360.0));
    return a >= 10.0 && a <= 350.0;
}

// Returns null for anything but a single selected level of a rotatable kind. When the selection is
// not one level it also discards the held m_command, so a caller must not keep a raw pointer to it
// across this call.
std::unique_ptr<DC_InteractiveRotateCommand> SP_CanvasRotateTool::CreateRotateCommand()
{
    if (!RotateToolCells().IsOneLevelSelection()) {
        m_command.reset();
        return nullptr;
    }
    AS_DopeSheetLevelObj* level = RotateToolCells().GetCurrentLevelPtr();
    if (!level || !RotateRotatable(int(level->GetLevelType())))
        return nullptr;
    return std::make_unique<DC_InteractiveRotatePegCommand>(m_settingsMgr);
}

// Returns the command for the current level, building it on demand. Whenever the result is null
// m_command is empty too, so OnLButtonDown can ignore the result and test the member. The returned
// pointer is owned by m_command and lasts only until the next reset.
DC_InteractiveRotateCommand* SP_CanvasRotateTool::RotateCommand()
{
    if (!RotateToolCells().IsOneLevelSelection()) {
        m_command.reset();
        return nullptr;
    }
    AS_DopeSheetLevelObj* level = RotateToolCells().GetCurrentLevelPtr();
    if (m_command) {
        // SetLevelObj doubles as the test for reuse: a held command that refuses the current level
        // is thrown away and a new one built below.
        if (m_command->SetLevelObj(level))
            return m_command.get();
        m_command.reset();
    }
    m_command = CreateRotateCommand();
    if (!m_command) {
        // Draws nothing and ignores drags.
        m_command = std::make_unique<DC_InteractiveRotateCommand>(m_settingsMgr);
        return m_command.get();
    }
    if (!m_command->SetLevelObj(level)) {
        m_command.reset();
        return nullptr;
    }
    return m_command.get();
}

bool SP_CanvasRotateTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

void SP_CanvasRotateTool::SetSelectedHandle(int handle)
{
    if (m_command)
        m_command->SetSelectedHandle(handle);
}

// Judges by the flags stored at the press, not the live keyboard, so m_pressFlags must be set
// before picking runs. elementMayBeCurrent widens the test from strict descendants to the current
// level itself.
bool SP_CanvasRotateTool::AltClickOnDescendant(AS_DopeSheetLevelObj* level, bool elementMayBeCurrent) const
{
    if (!m_pressFlags.IsAlternatePressed())
        return false;
    AS_DopeSheetLevelObj* current = RotateCurrentLevel();
    if (!current || !level)
        return false;
    return RotateAbove(current, level) || (elementMayBeCurrent && current == level);
}

// An Alt-click on a descendant never changes the selection, even when the drag is refused because
// the current level is turned too little or the command declines. m_draggedElement is set only
// after the command has accepted the element, which keeps the two in step.
void SP_CanvasRotateTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    if (AltClickOnDescendant(level, false)) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        if (m_command && CheckForDraggingAngle(dynamic_cast<AS_PegLevelBase*>(RotateCurrentLevel())) &&
            m_command->SetDraggedElement(peg))
            m_draggedElement = peg;
        return;
    }
    SP_CanvasTool::SetSelectedPeg(level);
}

void SP_CanvasRotateTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    auto* current = dynamic_cast<AS_PegLevelBase*>(RotateCurrentLevel());
    // Unlike for pegs, the current level itself may be dragged here. If the current level is not
    // an AS_PegLevelBase, the click falls through to ordinary selection.
    if (current && AltClickOnDescendant(element, true)) {
        if (m_command && CheckForDraggingAngle(current) && m_command->SetDraggedElement(element))
            m_draggedElement = element;
        return;
    }
    SP_CanvasTool::SetSelectedBaseLevelElement(element);
}

// Draws at once into the context's canvas. The visual canvas has to be attached to the render part
// before Draw; if any of the pieces is absent nothing is drawn.
void SP_CanvasRotateTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_CanvasRotateTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                        float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    // Each press starts from a fresh command, so no handle or drag state survives from an earlier
    // one.
    m_command.reset();
    RotateCommand();
    m_pressPoint = point;
    // Stored before picking, because AltClickOnDescendant reads these flags when a level is
    // reported as selected.
    m_pressFlags = flags;
    m_draggedElement = nullptr;
    if (m_command) {
        // Handle and dragged element are cleared so that whatever the code below finds in them was
        // set during this press.
        m_command->SetSelectedHandle(-1);
        m_command->SetDraggedElement(nullptr);
        // The handles sit where the last draw put them; a press may come
        // before any draw of the present state.
        if (auto* peg = dynamic_cast<DC_InteractiveRotatePegCommand*>(m_command.get()); peg && context.graphicOps)
            peg->UpdatePositions(*context.graphicOps);
    }
    // In views other than the camera view this step is skipped, and the handle and dragged element
    // keep the cleared values from above.
    if (context.viewType == VL_ViewType::eCamera && context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    // The delegate gets a second chance once picking is done. If it takes the press, the command
    // is dropped so that this tool does not rotate alongside it.
    if (onLButtonDownDelegate(context, flags, point, pressure)) {
        m_command.reset();
        return;
    }
    if (m_command) {
        // When the selection has moved to another level, the command is still bound to the old one
        // and must go; the next Draw builds one for the new level. This press then only selects.
        if (m_command->GetLevelObj() != RotateToolCells().GetCurrentLevelPtr()) {
            m_command.reset();
            Redraw(context);
        } else if (m_command->GetSelectedHandle() != -1) {
            m_command->Initialize(context.animationSet, m_command->GetLevelObj());
            Redraw(context);
        } else if (m_draggedElement) {
            // Reached only when no handle was hit, so a handle takes precedence over an element.
            // The press point, in device coordinates, is handed over for this kind of drag only.
            m_command->Initialize(context.animationSet, m_command->GetLevelObj());
            Redraw(context);
            m_command->SetPressPoint(VS_Vector(float(point.x), float(point.y), 0.0f));
        }
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasRotateTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                      float const* pressures, unsigned count)
{
    if (!points || count == 0)
        return;
    // The delegate receives the whole batch, while this tool uses just its last point.
    if (m_delegateTool) {
        m_delegateTool->OnMouseMove(context, flags, points, pressures, count);
        return;
    }
    const UT_Point point = points[count - 1];
    if (m_command && m_command->IsInteractive() && context.graphicOps) {
        CGraphicOps& ops = *context.graphicOps;
        // The mouse has no depth of its own, so it borrows that of the pivot: the pivot is
        // projected to the device and its z is used to map the mouse back to the world.
        const VS_Vector pivot = m_command->GetPivotWorldCoordinates(ops);
        VS_Vector device;
        ops.WorldToDevice(pivot, device);
        VS_Vector world;
        ops.DeviceToWorld(VS_Vector(float(point.x), float(point.y), device.z), world);
        m_command->MoveHandle(ops, world, flags.IsShiftPressed());
        // The next move turns from where this one left the arm, also when
        // the view draws nothing in between.
        if (auto* peg = dynamic_cast<DC_InteractiveRotatePegCommand*>(m_command.get()))
            peg->UpdatePositions(ops);
        Redraw(context);
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasRotateTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (m_delegateTool) {
        m_delegateTool->OnLButtonUp(context, flags, point);
        // The delegate must see the release before it is told to exit, and is forgotten last, so
        // that later events come back to this tool.
        m_delegateTool->OnExitTool();
        m_delegateTool = nullptr;
        return;
    }
    // A press that only selected something never made the command interactive; it is then neither
    // finalized nor discarded, and Draw may reuse it.
    if (m_command && m_command->IsInteractive()) {
        m_command->Finalize(context);
        m_command.reset();
        m_draggedElement = nullptr;
    }
}

void SP_CanvasRotateTool::Draw(CGraphicOps& ops)
{
    AS_CellIterator& cells = RotateToolCells();
    // The handles give way while a point of the motion path is selected, and below also when the
    // level's rotation is oriented to its path.
    if (cells.GetSelectedSplinePointIndex() != -1 || cells.GetSelectedFramePoint() != -1)
        return;
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(RotateCurrentLevel()); peg && peg->IsRotationOrientedToPath())
        return;
    DC_InteractiveRotateCommand* command = RotateCommand();
    if (!command)
        return;
    command->m_pickingDraw = ops.GetPickMode() != 0;
    command->SetDepthLimit(m_cameraDepth);
    bool firstDrawing = false;
    AS_DopeSheetLevelObj* level = command->GetLevelObj();
    // The last argument is false only when there is a level and it has a pivot-linked parent.
    // firstDrawing merely satisfies the call; its value is not read here.
    command->Draw(ops, !level || !SP_Utils::HasPivotLinkedParent(level, firstDrawing));
}

SP_CanvasTool::Cursor SP_CanvasRotateTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    if (!m_command)
        return RM_CursorManagerInterface::eArrow;
    const int handle = m_command->GetSelectedHandle();
    // Odd handles show the drag cursor and even ones the rotate cursor: 3 drags, 2 rotates. The
    // test for -1 has to come first, as -1 % 2 is nonzero in C++ and would pass for an odd handle.
    if (handle != -1)
        return handle % 2 ? RM_CursorManagerInterface::eDrag : RM_CursorManagerInterface::eRotateC;
    return m_command->IsDraggingLevel() ? RM_CursorManagerInterface::eDrag : RM_CursorManagerInterface::eArrow;
}

// Predicts what a click would do: a delegate's answer comes first, then handles, then the level
// behind a picked level, frame point or spline point.
SP_CanvasTool::Cursor SP_CanvasRotateTool::GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse)
{
    if (context.viewType != VL_ViewType::eCamera)
        return RM_CursorManagerInterface::eArrow;
    bool handled = false;
    const Cursor delegated = onGetCursorDelegate(context, underMouse, handled);
    if (handled)
        return delegated;
    if (!underMouse)
        return RM_CursorManagerInterface::eArrow;
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse))
        return handle->GetHandle() % 2 ? RM_CursorManagerInterface::eDrag : RM_CursorManagerInterface::eRotateC;
    AS_DopeSheetLevelObj* level = nullptr;
    if (auto* pickable = dynamic_cast<SP_PickableLevelObj*>(underMouse))
        level = pickable->GetLevelObj();
    else if (auto* frame = dynamic_cast<SP_PickableFramePointObj*>(underMouse))
        level = frame->GetLevel();
    else if (auto* spline = dynamic_cast<SP_PickableSplinePointObj*>(underMouse))
        level = spline->GetLevel();
    if (!level || !RotateRotatable(int(level->GetLevelType())))
        return RM_CursorManagerInterface::eArrow;
    AS_DopeSheetLevelObj* current = RotateCurrentLevel();
    const bool alt = PL_Keyboard::Flags(true).IsAlternatePressed();
    auto* currentPeg = dynamic_cast<AS_PegLevelBase*>(current);
    bool selectable = false;
    bool draggable = false;
    // For the current level, a non-peg turned by 45 degrees is draggable but not selectable: it
    // shows the drag cursor with Alt and the arrow without. Turned by only 5 degrees it counts as
    // selectable.
    if (level == current) {
        if (level->GetLevelType() == ePegLevel)
            selectable = true;
        else if (CheckForDraggingAngle(currentPeg))
            draggable = true;
        else
            selectable = true;
    } else if (alt && current && RotateAbove(current, level)) {
        // If the current level is turned too little, neither flag is set and the arrow shows,
        // matching SetSelectedPeg, which ignores such a click.
        draggable = CheckForDraggingAngle(currentPeg);
    } else if (m_settingsMgr && m_settingsMgr->IsPegOnlyMode()) {
        const int kind = int(level->GetLevelType());
        const bool drawing =
            kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
        AS_SPCompositionOrder* order = RotateToolCells().GetCompositionOrder();
        // In peg-only mode a drawing is selectable only if a peg parent exists above it in the
        // composition order.
        selectable = !drawing || (order && order->GetNextPegParent(level->GetLevelId()));
    } else {
        selectable = true;
    }
    if (alt && draggable)
        return RM_CursorManagerInterface::eDrag;
    return selectable ? RM_CursorManagerInterface::eSelect : RM_CursorManagerInterface::eArrow;
}
