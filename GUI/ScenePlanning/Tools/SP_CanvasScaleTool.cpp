/*
 * Lets the user scale the current level in the camera view by dragging handles or pressing arrow
 * keys. Drawing works out a box, handles and a pivot from the current selection, and in a pick
 * pass registers the handles so that a press can report which one was hit. The press creates a
 * command and records the starting scale and pivot, each move turns the mouse point into the
 * level's own coordinates and then into scale factors or a new pivot, and the release finalizes
 * the command. That order matters, because the moves rely on the values stored at the press. Arrow
 * keys bypass the interactive command and run undoable update commands directly. Drawing also
 * refreshes the stored level and parent matrix, so it is more than a read-only pass.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasScaleTool.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveScaleCommand.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"

#include <cmath>

namespace {

AS_CellIterator& ScaleToolCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

bool Scalable(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePegLevel || kind == eMediaLinkLevel ||
           kind == eSkeletonLevel;
}

// Guards the current-level lookup: an empty selection gives null, which callers must test for.
AS_DopeSheetLevelObj* ScaleCurrentLevel()
{
    return ScaleToolCells().IsEmptySelection() ? nullptr : ScaleToolCells().GetCurrentLevelPtr();
}

// A null level counts as not linked. The flag that HasPivotLinkedParent fills in is required by
// the call but ignored here.
bool PivotLinked(AS_DopeSheetLevelObj* level)
{
    bool first = false;
    return level && SP_Utils::HasPivotLinkedParent(level, first);
}

// The pivot of scaling in the object's own coordinates.
VS_Vector ScalingPivotOf(AS_DopeSheetLevelObj* level, int frame, bool& active)
{
    // Elements are tested before pegs, so an element uses its own scale pivot, which is active
    // whatever the peg pivot setting says.
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
        active = true;
        return VS_Vector(element->GetScalePivot().x, element->GetScalePivot().y, 0.0f);
    }
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    // A peg's pivot counts only when it is set to apply to scaling. Otherwise, and for a null
    // level, the result is a default vector with active false.
    active = peg && peg->GetPivotAppliesToScaling();
    if (!active)
        return VS_Vector();
    const C3DPoint p = peg->GetPegPivotPointValueAt(frame, false);
    return VS_Vector(p.x, p.y, 0.0f);
}

// Zero counts as positive, so multiplying by the sign cannot wipe out a magnitude taken from the
// other axis.
double ScaleSign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

// Keeps a factor at least 0.001 away from zero while preserving its sign: 0.0004 becomes 0.001 and
// -0.0004 becomes -0.001. Exact zero takes the negative side.
double AtLeastAThousandth(double v)
{
    if (std::fabs(v) < 0.001)
        return v > 0.0 ? 0.001 : -0.001;
    return v;
}

// Without preferences new keys are linear; ScaleConstantKeyFrames falls back the other way, to
// non-constant keys.
bool ScaleLinearSplines()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return !preferences || preferences->useLinearSpline;
}

bool ScaleConstantKeyFrames()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return preferences && preferences->createConstantKeyFrame;
}

} // namespace

SP_CanvasScaleTool::SP_CanvasScaleTool() = default;

SP_CanvasScaleTool::~SP_CanvasScaleTool()
{
    m_level = nullptr;
    m_command.reset();
    m_selectedHandle = -1;
    m_savedPivot.reset();
}

// Maps an angle in degrees to one of twelve resize cursors, each covering a 15 degree sector
// centred on its own angle.
SP_CanvasTool::Cursor SP_CanvasScaleTool::GetCursorFromAngle(double a)
{
    using C = RM_CursorManagerInterface;
    if (std::isnan(a))
        return C::eArrow;
    // The two ends of the range meet at the vertical: 85 and -85 describe nearly the same line, so
    // both get the 90 degree cursor.
    if (a >= 82.5 || a < -82.5)
        return C::eResize90;
    const double lower[] = {-82.5, -67.5, -52.5, -37.5, -22.5, -7.5, 7.5, 22.5, 37.5, 52.5, 67.5};
    const Cursor cursors[] = {C::eResizeM75, C::eResizeM60, C::eResizeM45, C::eResizeM30, C::eResizeM15, C::eResize0,
                              C::eResize15,  C::eResize30,  C::eResize45,  C::eResize60,  C::eResize75};
    // Searches from the highest bound down, so the first bound not above the angle wins. For 50,
    // the bounds 67.5 and 52.5 fail and 37.5 matches, giving eResize45. The two arrays must stay
    // the same length and order.
    for (int i = 10; i >= 0; --i)
        if (a >= lower[i])
            return cursors[i];
    return C::eArrow;
}

bool SP_CanvasScaleTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

// The handle is kept here and passed on to the command, if there is one. SetScaleMode may later
// give the command a different handle without changing this one.
void SP_CanvasScaleTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (m_command)
        m_command->SetSelectedHandle(handle);
}

// Computes the box in the level's own coordinates. A null level or a kind not handled below leaves
// the caller's box as it was.
void SP_CanvasScaleTool::SetExtendedBBox(CDRect& box, AS_DopeSheetLevelObj* level)
{
    if (!level)
        return;
    const int frame = ScaleToolCells().GetCurrentFrame();
    const int kind = int(level->GetLevelType());
    // A peg has no picture to measure, so it gets a 500 by 500 box with its lower left corner on
    // the pivot. A pivot at (10, 20) gives left 10, top 520, right 510, bottom 20.
    if (kind == ePegLevel) {
        bool active = false;
        const VS_Vector p = ScalingPivotOf(level, frame, active);
        box = CDRect(p.x, p.y + 500.0f, p.x + 500.0f, p.y);
        return;
    }
    if (kind != eVectorDrawingLevel && kind != eBitmapLevel && kind != eMediaLinkLevel && kind != ePageLevel)
        return;
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element)
        return;
    AS_BaseLevelElementGetBBoxVisitor visitor(frame);
    element->Accept(visitor);
    float left = float(visitor.m_box.m_min.x), right = float(visitor.m_box.m_max.x);
    float bottom = float(visitor.m_box.m_min.y), top = float(visitor.m_box.m_max.y);
    // An empty drawing collapses to the origin first; the minimum size below then turns it into a
    // 500 by 500 box there.
    if (visitor.m_box.IsEmpty())
        left = right = bottom = top = 0.0f;
    // Small pictures are widened to 500 units so the handles stay apart. Only the right and top
    // edges move: 100 to 300 becomes 100 to 600.
    if (right - left < 500.0f)
        right = left + 500.0f;
    if (top - bottom < 500.0f)
        top = bottom + 500.0f;
    box = CDRect(left, top, right, bottom);
}

// Gives the level's full matrix and its scaling pivot. It fails for levels without a peg base and
// for those whose rotation follows a path. The caller must have set m_parentMatrix for this level
// and frame beforehand.
bool SP_CanvasScaleTool::ObjectPlacement(AS_DopeSheetLevelObj* level, VS_Matrix& matrix, VS_Vector& pivot,
                                         bool& pivotActive)
{
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg || peg->IsRotationOrientedToPath())
        return false;
    const int frame = ScaleToolCells().GetCurrentFrame();
    pivot = ScalingPivotOf(level, frame, pivotActive);
    VS_Matrix own;
    peg->GetMatrix(own, frame);
    matrix.MatrixMult(own, m_parentMatrix);
    return true;
}

// Returns the slope, in degrees, of the line between two level points as seen on the device, with
// the sign turned round: device points (0, 0) and (10, 10) give about -45. The order of the two
// points does not matter.
double SP_CanvasScaleTool::DeviceAngle(CGraphicOps& ops, VS_Matrix const& matrix, VS_Vector const& a,
                                       VS_Vector const& b) const
{
    VS_Vector da, db;
    ops.WorldToDevice(matrix.TransformVector(a), da);
    ops.WorldToDevice(matrix.TransformVector(b), db);
    // A vertical line would divide by zero, so it is answered directly. Two points that coincide
    // on the device also end here.
    if (da.x == db.x)
        return 90.0;
    return std::atan((da.y - db.y) / (da.x - db.x)) * -180.0 / 3.1416;
}

SP_CanvasScaleTool::Furniture SP_CanvasScaleTool::GetFurniture(CGraphicOps& ops)
{
    Furniture f;
    AS_DopeSheetLevelObj* level = ScaleCurrentLevel();
    // Handles are offered for exactly one level of a scalable kind with no pivot-linked parent;
    // anything else returns before shown is set.
    if (!level || !ScaleToolCells().IsOneLevelSelection() || !Scalable(int(level->GetLevelType())) ||
        PivotLinked(level))
        return f;
    // These members are side effects that later calls use: ObjectPlacement reads the parent
    // matrix, and the drag code reads m_level.
    m_level = level;
    m_parentMatrix = VS_Matrix();
    SP_Utils::GetParentMatrix(m_parentMatrix, ScaleToolCells().GetCurrentFrame(), level);
    if (!ObjectPlacement(level, f.matrix, f.pivot, f.pivotActive))
        return f;
    SetExtendedBBox(f.box, level);
    const float left = float(f.box.left), right = float(f.box.right);
    const float top = float(f.box.top), bottom = float(f.box.bottom);
    // The handles go on the side farther from the pivot, with ties going to the right and top.
    // With edges at 0 and 500, a pivot at 100 puts them at 500 and a pivot at 400 puts them at 0.
    // SetScaleFactor makes the same choice and must stay in step, or the level would jump when
    // dragged.
    const float farX = std::fabs(f.pivot.x - right) >= std::fabs(f.pivot.x - left) ? right : left;
    const float farY = std::fabs(f.pivot.y - top) >= std::fabs(f.pivot.y - bottom) ? top : bottom;
    f.corner = VS_Vector(farX, farY, f.pivot.z);
    f.northSouth = VS_Vector((left + right) / 2.0f, farY, f.pivot.z);
    f.eastWest = VS_Vector(farX, (top + bottom) / 2.0f, f.pivot.z);
    AS_PegLevelBase* current = ScaleToolCells().GetCurrentPegLevelBasePtr();
    // With proportional scaling one axis cannot change alone, so the two edge handles are hidden
    // and the corner remains.
    f.edgeHandles = !current || !current->GetProportionalScaling();
    f.cornerAngle = DeviceAngle(ops, f.matrix, f.corner, f.pivot);
    // The edge angles come from the left and top sides of the box, so the cursors follow the
    // level's rotation on screen.
    f.northSouthAngle = DeviceAngle(ops, f.matrix, VS_Vector(left, top, 0), VS_Vector(left, bottom, 0));
    f.eastWestAngle = DeviceAngle(ops, f.matrix, VS_Vector(right, top, 0), VS_Vector(left, top, 0));
    f.shown = true;
    return f;
}

// Serves both the visible drawing and the pick pass. It does nothing outside the camera view.
void SP_CanvasScaleTool::Draw(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera)
        return;
    const Furniture f = GetFurniture(ops);
    if (!f.shown)
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    const VS_Matrix saved = ops.GetModelMatrix();
    VS_Matrix inverse;
    inverse.MatrixInverse(f.matrix);
    ops.SetModelMatrix(f.matrix);
    VU_RendUtils::DrawRectangle(ops, builder, f.box, false, 0ul, true, 0ul, 1.0f);
    // A non-null picking transform marks the pick pass; the branches below depend on it.
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    struct Handle
    {
        int kind;
        VS_Vector at;
        double angle;
        bool shown;
    };
    // The handle numbers are shared with SetScaleMode and SetScaleFactor: 0 scales north-south, 1
    // east-west, 2 both. The pivot, drawn further down, is 3.
    for (Handle const& h : {Handle{2, f.corner, f.cornerAngle, true},
                            Handle{0, f.northSouth, f.northSouthAngle, f.edgeHandles},
                            Handle{1, f.eastWest, f.eastWestAngle, f.edgeHandles}}) {
        if (!h.shown)
            continue;
        GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
        if (picking) {
            // Whatever is drawn until EndPickableObj belongs to this handle. It carries its angle
            // so that GetCursor can choose a cursor without recomputing the geometry.
            pick = picking->BeginPickableObj(new SP_PickableHandle(h.kind, h.angle));
            if (m_command)
                m_command->SetDefaultColor(&builder, ops);
        }
        CDRect square;
        VU_RendUtils::SetBBoxFromPoint(f.matrix, inverse, ops, h.at, square, 4.0);
        VU_RendUtils::DrawRectangle(ops, builder, square, true, 0xFFFFFFul, true, 0ul, 1.0f);
        if (picking)
            picking->EndPickableObj(pick);
    }
    // The pivot is transformed by hand on the next line, so the model matrix is cleared first;
    // leaving the level's matrix in place would apply it twice.
    ops.SetModelMatrix(VS_Matrix());
    VS_Vector pivot = f.matrix.TransformVector(f.pivot);
    // An inactive pivot is still shown, in grey instead of green, but is left out of the pick pass
    // so it cannot be grabbed.
    if (!picking || f.pivotActive) {
        GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
        if (picking) {
            pick = picking->BeginPickableObj(new SP_PickableHandle(3, 0.0));
            if (m_command)
                m_command->SetDefaultColor(&builder, ops);
        }
        SP_RendUtils::DrawPivotPoint(ops, pivot, ops.ApplyColor(f.pivotActive ? 0x009600ul : 0xC0C0C0ul), 5.0,
                                     picking != nullptr);
        if (picking)
            picking->EndPickableObj(pick);
    }
    ops.SetModelMatrix(saved);
}

SP_CanvasTool::Cursor SP_CanvasScaleTool::GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse)
{
    bool handled = false;
    const Cursor delegated = onGetCursorDelegate(context, underMouse, handled);
    if (handled)
        return delegated;
    if (!underMouse || context.viewType != VL_ViewType::eCamera)
        return RM_CursorManagerInterface::eArrow;
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse))
        return handle->GetHandle() == 3 ? RM_CursorManagerInterface::eDrag : GetCursorFromAngle(handle->GetAngle());
    AS_DopeSheetLevelObj* level = nullptr;
    if (auto* pickable = dynamic_cast<SP_PickableLevelObj*>(underMouse))
        level = pickable->GetLevelObj();
    else if (auto* frame = dynamic_cast<SP_PickableFramePointObj*>(underMouse))
        level = frame->GetLevel();
    else if (auto* spline = dynamic_cast<SP_PickableSplinePointObj*>(underMouse))
        level = spline->GetLevel();
    if (!level || !Scalable(int(level->GetLevelType())))
        return RM_CursorManagerInterface::eArrow;
    AS_DopeSheetLevelObj* current = ScaleCurrentLevel();
    const int kind = int(level->GetLevelType());
    // In peg-only mode a picture stands for its nearest peg parent. The select cursor appears only
    // if that peg exists and is not already current.
    if (m_settingsMgr && m_settingsMgr->IsPegOnlyMode() &&
        (kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel)) {
        AS_SPCompositionOrder* order = ScaleToolCells().GetCompositionOrder();
        AS_DopeSheetLevelObj* peg = order ? order->GetNextPegParent(level->GetLevelId()) : nullptr;
        return !peg || peg == current ? RM_CursorManagerInterface::eArrow : RM_CursorManagerInterface::eSelect;
    }
    return level == current ? RM_CursorManagerInterface::eArrow : RM_CursorManagerInterface::eSelect;
}

// Records the level even when no command results. Pivot-linked levels get null, levels with a peg
// base get the peg command, and the rest, including a null level, get the plain one.
std::unique_ptr<DC_InteractiveScaleCommand> SP_CanvasScaleTool::CreateScaleCommand(SP_ToolContext&)
{
    AS_DopeSheetLevelObj* level = ScaleToolCells().GetCurrentLevelPtr();
    m_level = level;
    if (PivotLinked(level))
        return nullptr;
    if (dynamic_cast<AS_PegLevelBase*>(level))
        return std::make_unique<DC_InteractiveScalePegCommand>(m_settingsMgr, level);
    return std::make_unique<DC_InteractiveScaleCommand>(m_settingsMgr);
}

void SP_CanvasScaleTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

// Decides which axes the drag affects and picks the matching cursor. It runs at the press and
// again after each scaling move, so pressing or releasing Shift takes effect in mid-drag.
void SP_CanvasScaleTool::SetScaleMode(CGraphicOps& ops)
{
    if (m_selectedHandle == 3) {
        m_interactiveCursor = RM_CursorManagerInterface::eDrag;
        return;
    }
    bool proportional = PL_Keyboard::Flags(true).IsShiftPressed() || m_lastFlags.IsShiftPressed();
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level))
        proportional = proportional || peg->GetProportionalScaling();
    const Furniture f = GetFurniture(ops);
    int mode = 0;
    double angle = f.northSouthAngle;
    // Shift or a proportional peg overrides the picked edge handle and behaves like the corner.
    if (proportional || m_selectedHandle == 2) {
        mode = 2;
        angle = f.cornerAngle;
    } else if (m_selectedHandle != 0) {
        mode = 1;
        angle = f.eastWestAngle;
    }
    // Only the command receives the effective mode. m_selectedHandle keeps the handle that was
    // picked, so letting go of Shift returns to its single axis.
    if (m_command)
        m_command->SetSelectedHandle(mode);
    m_interactiveCursor = GetCursorFromAngle(angle);
}

// Converts a device point to the level's coordinates. With translationOnly the matrix comes from
// GetTranslationMatrix, which the pivot drags use. Returns false without a graphics object or
// command, or when the matrix cannot be inverted; out is then untouched.
bool SP_CanvasScaleTool::DeviceToModelCoordinate(CGraphicOps* ops, bool translationOnly, UT_Point const& point,
                                                 VS_Vector& out)
{
    if (!ops || !m_command)
        return false;
    const int frame = ScaleToolCells().GetCurrentFrame();
    VS_Matrix m;
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level)) {
        if (translationOnly)
            peg->GetTranslationMatrix(m, frame);
        else
            peg->GetMatrix(m, frame);
    }
    // The command's parent matrix is set up on demand and must be ready before GetParentMatrix is
    // used below.
    if (!m_command->m_matrixValid)
        m_command->InitializeMatrix();
    VS_Matrix w;
    w.MatrixMult(m, m_command->GetParentMatrix());
    VS_Vector origin;
    // A mouse point has no depth, so it borrows that of the level's origin; the point then lands
    // at the level's distance from the camera.
    ops->WorldToDevice(w.TransformVector(VS_Vector()), origin);
    VS_Vector world;
    ops->DeviceToWorld(VS_Vector(float(point.x), float(point.y), origin.z), world);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(w))
        return false;
    out = inverse.TransformVector(world);
    return true;
}

// Turns the mouse position v, in the level's own coordinates, into new scale values, measured from
// the pivot to the far edge of the box.
void SP_CanvasScaleTool::SetScaleFactor(double& ns, double& ew, VS_Vector const& v)
{
    auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level);
    const int frame = ScaleToolCells().GetCurrentFrame();
    bool active = false;
    const VS_Vector p = ScalingPivotOf(m_level, frame, active);
    const double ewNow = peg ? peg->GetPegScaleEWValueAt(frame) : 1.0;
    const double nsNow = peg ? peg->GetPegScaleNSValueAt(frame) : 1.0;
    CDRect box;
    SetExtendedBBox(box, m_level);
    const bool proportional = peg && peg->GetProportionalScaling();
    const double farX = std::fabs(p.x - box.right) >= std::fabs(p.x - box.left) ? box.right : box.left;
    const double farY = std::fabs(p.y - box.top) >= std::fabs(p.y - box.bottom) ? box.top : box.bottom;
    const double c = farX - p.x;
    const double d = farY - p.y;
    // v has the current scale divided out, so that scale is multiplied back in. With the pivot at
    // 0, the edge at 500, a current scale of 2 and v.x at 375, the result is 375 * 2 / 500 = 1.5.
    // The divisor is zero only when both edges lie on the pivot.
    const double ewF = c != 0.0 ? double(float((v.x - p.x) * ewNow)) / c : 0.0;
    const double nsF = d != 0.0 ? double(float((v.y - p.y) * nsNow)) / d : 0.0;
    // An axis that is not being dragged keeps the scale it had at the press.
    ns = m_pressNS;
    ew = m_pressEW;
    const bool shift = PL_Keyboard::Flags(true).IsShiftPressed() || m_lastFlags.IsShiftPressed();
    const int mode = proportional || shift ? 2 : m_selectedHandle;
    if (mode == 0) {
        ns = nsF;
    } else if (mode == 1) {
        ew = ewF;
    } else if (mode == 2) {
        ns = nsF;
        ew = ewF;
        if (proportional || shift) {
            // Shift keeps the ratio the scales had at the press, while a proportional level uses 1
            // to 1.
            const double rEW = proportional ? 1.0 : std::fabs(m_pressEW);
            const double rNS = proportional ? 1.0 : std::fabs(m_pressNS);
            // The axis that moved more, relative to the ratio, leads, and the other follows with
            // its own sign. With press scales EW 2 and NS 1 and raw factors 3 and 1.2, 3 * 1 beats
            // 1.2 * 2, so EW is 3 and NS is 3 * 1 / 2 = 1.5.
            if (std::fabs(ewF) * rNS > std::fabs(nsF) * rEW) {
                ew = ewF;
                ns = std::fabs(ewF) * ScaleSign(nsF) * rNS / rEW;
            } else {
                ns = nsF;
                ew = std::fabs(nsF) * ScaleSign(ewF) * rEW / rNS;
            }
        }
    }
    // A zero factor would flatten the level and leave a matrix that DeviceToModelCoordinate could
    // not invert on the next move.
    ns = AtLeastAThousandth(ns);
    ew = AtLeastAThousandth(ew);
}

void SP_CanvasScaleTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                       float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    m_lastFlags = flags;
    // The command is made before picking, for the level current at that moment; the check after
    // picking relies on this to notice a changed selection.
    m_command = CreateScaleCommand(context);
    // Clears the handle from an earlier press, so a value other than -1 below means that this
    // press hit one.
    SetSelectedHandle(-1);
    if (context.viewType == VL_ViewType::eCamera && context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    // The delegate is asked again because picking may have changed the selection. If it takes the
    // press now, the scale command is dropped so that two tools do not handle one drag.
    if (onLButtonDownDelegate(context, flags, point, pressure)) {
        m_command.reset();
        return;
    }
    AS_DopeSheetLevelObj* current = ScaleToolCells().GetCurrentLevelPtr();
    // If picking made another level current, this press only selects: the command made for the
    // earlier level is discarded and the view redrawn.
    if (!m_command || m_command->GetLevelObj() != current) {
        m_command.reset();
        Redraw(context);
        return;
    }
    if (m_selectedHandle != -1) {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(current);
        // The pivot of a peg cannot be dragged here while it does not apply to scaling.
        if (current->GetLevelType() == ePegLevel && m_selectedHandle == 3 && peg &&
            !peg->GetPivotAppliesToScaling()) {
            m_command.reset();
            Redraw(context);
            return;
        }
        m_command->Initialize(context.animationSet, current);
        const int frame = ScaleToolCells().GetCurrentFrame();
        // Baselines for the whole drag: SetScaleFactor falls back on them for idle axes and takes
        // the Shift ratio from them.
        m_pressEW = peg ? peg->GetPegScaleEWValueAt(frame) : 1.0;
        m_pressNS = peg ? peg->GetPegScaleNSValueAt(frame) : 1.0;
        // A private copy of the pivot function as it was at the press. OnMouseMove puts it back
        // briefly to measure from a fixed reference.
        m_savedPivot = peg && peg->GetPegPivotPoint() ? peg->GetPegPivotPoint()->Duplicate(true) : nullptr;
        if (auto* element = dynamic_cast<AS_BaseLevelElement*>(current))
            m_rememberedPivot = VS_Vector(element->GetScalePivot().x, element->GetScalePivot().y,
                                          element->GetScalePivot().z);
        if (context.graphicOps)
            SetScaleMode(*context.graphicOps);
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasScaleTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                     float const* pressures, unsigned count)
{
    if (!points || count == 0)
        return;
    if (m_delegateTool) {
        m_delegateTool->OnMouseMove(context, flags, points, pressures, count);
        return;
    }
    // Of a batch of points only the newest matters, since each move computes an absolute result
    // instead of adding steps.
    const UT_Point point = points[count - 1];
    m_lastPoint = point;
    m_lastFlags = flags;
    if (!InInteractiveMode())
        return;
    const int frame = ScaleToolCells().GetCurrentFrame();
    if (m_selectedHandle != 3) {
        VS_Vector v;
        if (!DeviceToModelCoordinate(context.graphicOps, false, point, v))
            return;
        double ns = 1.0, ew = 1.0;
        SetScaleFactor(ns, ew, v);
        m_command->Scale(ns, ew, frame);
        Redraw(context);
        if (context.graphicOps)
            SetScaleMode(*context.graphicOps);
        return;
    }
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level)) {
        VS_Vector m;
        if (!DeviceToModelCoordinate(context.graphicOps, true, point, m))
            return;
        // Measured from the element's pivot at the press.
        const VS_Vector r = m_rememberedPivot;
        // The point was read with the translation matrix, so its offset from the pivot is
        // multiplied by the element's static scale. A pivot at 10, a point at 30 and a scale of 2
        // give 10 + 20 * 2 = 50.
        VS_Vector pivot(float(r.x + (m.x - r.x) * element->GetPegStaticScaleEW()),
                        float(r.y + (m.y - r.y) * element->GetPegStaticScaleNS()), m.z);
        m_command->MovePivot(pivot, 0);
    } else if (auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level); peg && peg->GetPegPivotPoint()) {
        C3DFunction* live = peg->GetPegPivotPoint();
        std::unique_ptr<C3DFunction> current = live->Duplicate(true);
        // The press-time pivot is put back while the mouse is converted, so that pivot changes
        // made earlier in the drag do not feed into the measurement.
        if (m_savedPivot)
            live->MakeCopy(m_savedPivot.get());
        VS_Vector m;
        const bool placed = DeviceToModelCoordinate(context.graphicOps, true, point, m);
        const C3DPoint was = peg->GetPegPivotPointValueAt(frame, false);
        m_rememberedPivot = VS_Vector(was.x, was.y, was.z);
        // The live pivot must be restored before the command moves it, and also when the
        // conversion failed, or the drag so far would be lost.
        live->MakeCopy(current.get());
        if (placed)
            m_command->MovePivot(m, frame);
    }
    Redraw(context);
}

void SP_CanvasScaleTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    // A delegate owns the whole gesture, so it gets the release and its exit call, and is then
    // dropped without touching this tool's command.
    if (m_delegateTool) {
        m_delegateTool->OnLButtonUp(context, flags, point);
        m_delegateTool->OnExitTool();
        m_delegateTool = nullptr;
        return;
    }
    // Finalize must run before the command is destroyed. Handle, saved pivot and cursor are
    // cleared with it, so nothing carries over to the next drag.
    if (InInteractiveMode()) {
        m_command->Finalize(context);
        m_command.reset();
        m_savedPivot.reset();
        m_selectedHandle = -1;
        m_interactiveCursor = RM_CursorManagerInterface::eArrow;
    }
}

// Returns a changed copy and leaves the given function alone; a null function gives null. The
// frame is counted the way the function counts its keys, which for a peg is from its first key.
std::unique_ptr<CFunctionBase> SP_CanvasScaleTool::ScalePeg(CFunctionBase* function, int frame, double value)
{
    if (!function)
        return nullptr;
    std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
    // An existing key gets the new value and keeps its frame; otherwise a key is added in the
    // style set by the preferences.
    if (copy->IsKeyPoint(frame)) {
        for (auto const& point : copy->GetPointList())
            if (point->GetFrame() == frame) {
                double at = frame;
                copy->MovePoint(short(copy->GetKeyPointNumber(frame)), value, at);
                break;
            }
    } else {
        copy->AddPoint(ScaleLinearSplines(), ScaleConstantKeyFrames(), frame, value, true);
    }
    return copy;
}

// Returns whether the key was used. Selections other than a drawing or a peg leave it to others.
bool SP_CanvasScaleTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    switch (ScaleToolCells().GetSelectionType()) {
    case AS_CellIterator::eSelDrawing:
        return ScaleElement(context, key);
    case AS_CellIterator::eSelPeg:
        return ScalePeg(context, key);
    default:
        return false;
    }
}

bool SP_CanvasScaleTool::ScalePeg(SP_ToolContext& context, PL_Keyboard::Key key)
{
    AS_PegLevelObj* peg = ScaleToolCells().GetCurrentPegLevelPtr();
    CDopeSheetObj* scene = context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
    if (!peg || !scene)
        return false;
    const int frame = ScaleToolCells().GetCurrentFrame();
    double ns = peg->GetPegScaleNSValueAt(frame);
    double ew = peg->GetPegScaleEWValueAt(frame);
    const bool vertical = key.upArrowKey() || key.downArrowKey();
    // Up and down act on north-south, right and left on east-west. Growing multiplies by 1.3 and
    // shrinking divides by it, so opposite keys cancel out: 1.0 to 1.3 and back.
    if (key.upArrowKey())
        ns *= 1.3;
    else if (key.downArrowKey())
        ns /= 1.3;
    else if (key.rightArrowKey())
        ew *= 1.3;
    else if (key.leftArrowKey())
        ew /= 1.3;
    else
        return false;
    // The axis the key changed is copied to the other. With NS 1 and EW 2, Shift and up give 1.3
    // for both.
    if (peg->GetProportionalScaling() || PL_Keyboard::Flags(true).IsShiftPressed()) {
        if (vertical)
            ew = ns;
        else
            ns = ew;
    }
    UT_UndoRedoManager* undo = context.undoRedoManager;
    // The key still counts as used without an undo manager, though nothing is changed.
    if (!undo)
        return true;
    // The span change and both scale updates share one mark, so a single undo takes back the whole
    // key press.
    undo->OpenUndoMark();
    // Keys go where the drag puts them: at the frame counted from the
    // peg's first key, the span first widened to hold it.
    if (UT_Command* reverse =
            DC_UpdatePegCommand::fixPegStartNDuration(peg, frame - peg->GetFirstKeyframe(), context.animationSet))
        undo->AddUndo(reverse, UT_String(QObject::tr("Scale Peg")));
    // Computed after the span fix, because that may have moved the first key. Frame 30 with the
    // first key at 10 gives 20.
    const int k = frame - peg->GetFirstKeyframe();
    // True on the final frame of the span: a first key at 10 and a duration of 50 make that frame
    // 59.
    const bool last = frame == peg->GetFirstKeyframe() + peg->GetKeyframeDuration() - 1;
    DC_UpdatePegCommand::stPegData_t nsData;
    // The release passes the raw pointer to the update data, so the unique_ptr no longer frees the
    // function.
    nsData.m_function = ScalePeg(peg->GetPegScaleNS(), k, ns).release();
    nsData.m_noSnap = last;
    DC_UpdatePegCommand nsUpdate(context.animationSet, peg->GetLevelId(), DC_UpdatePegCommand::eScaleNS, nsData,
                                 scene->GetId());
    // The command is a local object that is only lent to the undo manager, and it must outlive
    // this call; its label is read again when the mark closes.
    undo->ExecuteBorrowed(nsUpdate, nsUpdate.GetLabel());
    DC_UpdatePegCommand::stPegData_t ewData;
    ewData.m_function = ScalePeg(peg->GetPegScaleEW(), k, ew).release();
    ewData.m_noSnap = last;
    DC_UpdatePegCommand ewUpdate(context.animationSet, peg->GetLevelId(), DC_UpdatePegCommand::eScaleEW, ewData,
                                 scene->GetId());
    undo->ExecuteBorrowed(ewUpdate, ewUpdate.GetLabel());
    undo->CloseUndoMark(nsUpdate.GetLabel());
    return true;
}

// Changes the element's static scale, which is one value per axis, so unlike the peg version it
// needs no frame or keys.
bool SP_CanvasScaleTool::ScaleElement(SP_ToolContext& context, PL_Keyboard::Key key)
{
    AS_BaseLevelElement* element = ScaleToolCells().GetCurrentBaseLevelElementPtr();
    CDopeSheetObj* scene = context.animationSet ? context.animationSet->GetCurrentDopeSheet() : nullptr;
    if (!element || !scene)
        return false;
    double ew = element->GetPegStaticScaleEW();
    double ns = element->GetPegStaticScaleNS();
    const bool proportional = element->GetProportionalScaling() || PL_Keyboard::Flags(true).IsShiftPressed();
    const bool vertical = key.upArrowKey() || key.downArrowKey();
    const bool grow = key.upArrowKey() || key.rightArrowKey();
    if (!vertical && !key.rightArrowKey() && !key.leftArrowKey())
        return false;
    UT_UndoRedoManager* undo = context.undoRedoManager;
    // Both axes take one value derived from north-south, whichever arrow was pressed. With NS 1
    // and EW 2, the right arrow sets both to 1.3.
    if (proportional) {
        ns = grow ? ns * 1.3 : ns / 1.3;
        DC_UpdateElementProportionalScaling command(context.animationSet, element->GetLevelId(), ns, ns,
                                                    scene->GetId());
        if (undo)
            undo->ExecuteBorrowed(command, command.GetLabel());
        return true;
    }
    // Without proportional scaling a single axis is sent, and the other is left out of the command
    // altogether.
    DC_UpdateElementCommand::stElementData_t data;
    DC_UpdateElementCommand::enElementDataType kind = DC_UpdateElementCommand::eScaleNS;
    if (vertical) {
        data.value = grow ? ns * 1.3 : ns / 1.3;
    } else {
        kind = DC_UpdateElementCommand::eScaleEW;
        data.value = grow ? ew * 1.3 : ew / 1.3;
    }
    DC_UpdateElementCommand command(context.animationSet, element->GetLevelId(), kind, data, scene->GetId());
    if (undo)
        undo->ExecuteBorrowed(command, command.GetLabel());
    return true;
}
