/*
 * Lets the user drag the current level's drop shadow by handles in the camera view. A press builds
 * a fresh command and runs picking, which answers through the SetSelected methods; they set the
 * handle or change the selection, and m_picked tells the press whether a drag may begin. Each move
 * maps the pointer into the level's parent space, works out new axes and origin, and passes them
 * to the command, which the release finalises. Draw stores the box size and parent matrix, and the
 * drag code works with those same members.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasShadowTool.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveShadowCommand.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasScaleTool.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Utils.h"

#include <cmath>

namespace {

AS_CellIterator& ShadowCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// A null level, a level that is not an effect and an effect of another kind all give null, since
// dynamic_cast passes null through. Callers use that as their test for a shadow level.
FX_DropShadow* ShadowOf(AS_DopeSheetLevelObj* level)
{
    auto* effect = dynamic_cast<AS_EffectLevel*>(level);
    return effect ? dynamic_cast<FX_DropShadow*>(effect->GetEffect()) : nullptr;
}

// The screen angle of the line from a to b, in degrees, as the handles'
// cursors read it.
double LineAngle(VS_Vector const& a, VS_Vector const& b)
{
    // A vertical line has no finite slope, so it is answered before the division.
    if (a.x == b.x)
        return 90.0;
    // The slope is the same whichever end comes first, so swapping a and b changes nothing. The
    // sign is flipped: from (0, 0) to (10, 10) the slope is 1 and the result is about -45.
    return std::atan((double(a.y) - b.y) / (double(a.x) - b.x)) * -180.0 / 3.1416;
}

// Both ends pass through the model matrix and the view before the angle is taken, so a skewed
// shadow or a turned view also turns the cursor.
double DeviceAngle(CGraphicOps& ops, VS_Matrix const& model, VS_Vector const& a, VS_Vector const& b)
{
    VS_Vector da, db;
    ops.WorldToDevice(model.TransformVector(a), da);
    ops.WorldToDevice(model.TransformVector(b), db);
    return LineAngle(da, db);
}

} // namespace

SP_CanvasShadowTool::SP_CanvasShadowTool() = default;

// Defined here because unique_ptr needs the complete DC_InteractiveShadowCommand to delete it, and
// the header only forward-declares that class.
SP_CanvasShadowTool::~SP_CanvasShadowTool() = default;

FX_DropShadow* SP_CanvasShadowTool::CurrentShadow() const
{
    return ShadowOf(ShadowCells().GetCurrentLevelPtr());
}

// All four corners are taken because a rotation can make any of them the extreme one: a 4 by 2 box
// turned by a quarter comes out 2 by 4.
void SP_CanvasShadowTool::TransformBBox(GR_Box2d& box, VS_Matrix const& matrix)
{
    const VS_Vector corners[] = {
        VS_Vector(float(box.m_min.x), float(box.m_min.y), 0.0f), VS_Vector(float(box.m_max.x), float(box.m_min.y), 0.0f),
        VS_Vector(float(box.m_max.x), float(box.m_max.y), 0.0f), VS_Vector(float(box.m_min.x), float(box.m_max.y), 0.0f)};
    GR_Box2d out;
    for (VS_Vector const& c : corners) {
        const VS_Vector p = matrix.TransformVector(c);
        out.Add(GR_Point2d(p.x, p.y), GR_Constants::kClosed);
    }
    box = out;
    // The result is marked as filled whatever came in, so a caller has to skip empty boxes first,
    // as GetShadowLevelBBox does.
    box.m_isEmpty = false;
}

void SP_CanvasShadowTool::GetShadowLevelBBox(AS_DopeSheetLevelObj* level, GR_Box2d& box)
{
    // Emptied before the checks, so that each early return reports an empty box rather than the
    // caller's old values.
    box.SetEmpty();
    AS_SPCompositionOrder* order = ShadowCells().GetCompositionOrder();
    if (!ShadowOf(level) || !order)
        return;
    const int frame = ShadowCells().GetCurrentFrame();
    VS_Matrix parent, inverse;
    SP_Utils::GetParentMatrix(parent, frame, level);
    // The inverse takes world positions back into the level's parent space, which is where the
    // shadow's own matrix is applied.
    inverse.MatrixInverse(parent);
    const int self = order->GetIdxFromLevelId(level->GetLevelId());
    // Descendants are expected to follow their ancestor directly in the composition order, so the
    // walk stops at the first entry that is not below the level. A level missing from the order
    // has a negative index and the loop does not run.
    for (int i = self + 1; self >= 0 && i < order->GetSize() && order->IsAncestorOf(self, i); ++i) {
        AS_DopeSheetLevelObj* child = order->GetLevelPtr(unsigned(i));
        // Other kinds of level add nothing themselves, but the walk still goes on to the drawings
        // beneath them.
        if (!child || (child->GetLevelType() != eVectorDrawingLevel && child->GetLevelType() != eBitmapLevel))
            continue;
        GR_Box2d own;
        SP_Utils::GetLevelBBox(child, own, frame);
        if (own.IsEmpty())
            continue;
        VS_Matrix matrix, childParent;
        if (auto* placed = dynamic_cast<AS_PegLevelBase*>(child))
            placed->GetMatrix(matrix, frame);
        SP_Utils::GetParentMatrix(childParent, frame, child);
        // The left matrix applies first: the child's own placement, then its parents up to the
        // world, then back down into the shadow level's parent space.
        TransformBBox(own, matrix * childParent * inverse);
        box.Add(own);
    }
}

// Model space here means the effect's parent space, without the shadow's own matrix. With no
// command the point passes through unchanged.
void SP_CanvasShadowTool::ModelToWorldCoordinate(CGraphicOps*, VS_Vector const& model, VS_Vector& world) const
{
    world = m_command ? m_command->m_parentMatrix.TransformVector(model) : model;
}

void SP_CanvasShadowTool::DeviceToModelCoordinate(CGraphicOps* ops, bool, UT_Point const& point, VS_Vector& model)
{
    // The output is left untouched on this return, so a caller keeps whatever the point held
    // before.
    if (!m_command || !ops)
        return;
    if (!m_command->m_matrixValid)
        m_command->InitializeMatrix();
    // A screen point has no depth of its own. The parent space's origin is projected to borrow its
    // device depth, which puts the pointer on that plane before it is mapped back to the world.
    VS_Vector depth;
    ops->WorldToDevice(m_command->m_parentMatrix.TransformVector(VS_Vector()), depth);
    VS_Vector world;
    ops->DeviceToWorld(VS_Vector(float(point.x), float(point.y), depth.z), world);
    model = m_command->m_inverseParentMatrix.TransformVector(world);
}

// Runs at each press, before picking, so the command holds the level that was current at that
// moment. OnLButtonDown compares it with the current level afterwards to see whether the pick
// changed the selection.
void SP_CanvasShadowTool::CreateShadowCommand(SP_ToolContext& context)
{
    m_level = ShadowCells().GetCurrentLevelPtr();
    m_command = std::make_unique<DC_InteractiveShadowCommand>(context.settingsMgr ? context.settingsMgr : m_settingsMgr,
                                                              dynamic_cast<AS_EffectLevel*>(m_level));
    m_command->InitializeMatrix();
    m_selectedHandle = eNoHandle;
    m_command->SetSelectedHandle(eNoHandle);
}

// Called during picking when a handle is hit. The tool and the command each keep the handle, and
// both must agree: dragging reads the tool's copy, the translation line reads the command's.
void SP_CanvasShadowTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (m_command)
        m_command->SetSelectedHandle(handle);
    m_picked = true;
}

// Picking an effect counts as a hit although no handle is set; if the level was already current,
// the press then falls back to eMoveHandle. The current position also moves to the level's row,
// keeping the present frame.
void SP_CanvasShadowTool::SetSelectedEffectLevel(AS_EffectLevel* level)
{
    AS_CellIterator& cells = ShadowCells();
    cells.SetSelection(level);
    if (AS_SPCompositionOrder* order = cells.GetCompositionOrder(); order && level)
        cells.SetCurrentPos(cells.GetCurrentFrame(), order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
    NotifyForNewSelection();
    m_picked = true;
}

// m_picked is not set here, so choosing a peg changes the selection without starting a drag.
void SP_CanvasShadowTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    ShadowCells().SetSelection(level);
    NotifyForNewSelection();
}

void SP_CanvasShadowTool::SetEmptySelection()
{
    ShadowCells().SetEmptySelection();
    NotifyForNewSelection();
}

void SP_CanvasShadowTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    // In peg-only mode the click goes to the nearest peg above the element. When there is none, or
    // the element is null, the selection is cleared.
    if (m_settingsMgr && m_settingsMgr->IsPegOnlyMode()) {
        AS_SPCompositionOrder* order = ShadowCells().GetCompositionOrder();
        AS_DopeSheetLevelObj* peg = order && element ? order->GetNextPegParent(element->GetLevelId()) : nullptr;
        if (peg)
            SetSelectedPeg(peg);
        else
            SetEmptySelection();
        return;
    }
    ShadowCells().SetSelection(element);
    NotifyForNewSelection();
}

bool SP_CanvasShadowTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

SP_CanvasTool::Cursor SP_CanvasShadowTool::GetCursor(SP_ToolContext&, SP_PickableObject* underMouse)
{
    if (!underMouse)
        return RM_CursorManagerInterface::eArrow;
    // The handle carries the angle it was drawn with, so the hover cursor needs no geometry of its
    // own. Only the stretching and scaling handles use it.
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse)) {
        switch (handle->GetHandle()) {
        case eYAxisHandle:
        case eXAxisHandle:
        case eScaleHandle: return SP_CanvasScaleTool::GetCursorFromAngle(handle->GetAngle());
        case eMoveHandle: return RM_CursorManagerInterface::eDrag;
        default: return RM_CursorManagerInterface::eArrow;
        }
    }
    if (auto* level = dynamic_cast<SP_PickableLevelObj*>(underMouse);
        level && level->GetLevelObj() && level->GetLevelObj() == ShadowCells().GetCurrentLevelPtr())
        return RM_CursorManagerInterface::eDrag;
    return RM_CursorManagerInterface::eArrow;
}

void SP_CanvasShadowTool::Draw(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera || !CurrentShadow())
        return;
    // While a command exists, drawing shares its parent matrix with the pointer conversion, so the
    // handles stay under the pointer. Otherwise the matrix is read again for the current frame at
    // each draw.
    if (m_command) {
        if (!m_command->m_matrixValid)
            m_command->InitializeMatrix();
        m_parentMatrix = m_command->m_parentMatrix;
    } else {
        m_parentMatrix = VS_Matrix();
        SP_Utils::GetParentMatrix(m_parentMatrix, ShadowCells().GetCurrentFrame(), nullptr);
    }
    m_level = ShadowCells().GetCurrentLevelPtr();
    DrawShadowFurnitures(ops);
}

void SP_CanvasShadowTool::DrawShadowFurnitures(CGraphicOps& ops)
{
    FX_DropShadow* shadow = CurrentShadow();
    if (!shadow)
        return;
    // Shadow matrix first, then the parents: this carries the box from the level's parent space to
    // where the shadow lies in the world.
    VS_Matrix model = shadow->GetMatrix() * m_parentMatrix;
    GR_Box2d box;
    GetShadowLevelBBox(ShadowCells().GetCurrentLevelPtr(), box);
    if (box.IsEmpty()) {
        m_boxWidth = m_boxHeight = 0;
    } else {
        // The sizes are cut to whole units. A box from (10, 20) to (110.8, 70.5) gives 100 by 50,
        // and the rectangle below gets left 10, top 70, right 110 and bottom 20.
        m_boxWidth = int(box.m_max.x - box.m_min.x);
        m_boxHeight = int(box.m_max.y - box.m_min.y);
    }
    // Only a box with no size in either direction is dropped. One flat side is still drawn, which
    // is why SetTransformFactor tests each size before dividing by it.
    if (m_boxWidth == 0 && m_boxHeight == 0)
        return;
    CDRect rect(box.m_min.x, box.m_min.y + m_boxHeight, box.m_min.x + m_boxWidth, box.m_min.y);
    VS_Vector origin(float(box.m_min.x), float(box.m_min.y), 0.0f);
    DrawShadowFurnitures(ops, model, origin, false, rect);
}

void SP_CanvasShadowTool::DrawShadowFurnitures(CGraphicOps& ops, VS_Matrix& model, VS_Vector& p, bool, CDRect& r)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    // This command has no settings and edits nothing; it serves only to set the default drawing
    // colour.
    DC_InteractiveCommand colours(nullptr);
    colours.SetDefaultColor(&builder, ops);
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(model);

    // Wraps a shape so that, in a picking pass, what it draws is tied to a new SP_PickableHandle
    // of that kind. The default colour is set again after BeginPickableObj, and each Begin needs
    // its matching End.
    const auto pickable = [&](int kind, double angle, auto&& draw) {
        GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
        if (picking) {
            pick = picking->BeginPickableObj(new SP_PickableHandle(kind, angle));
            colours.SetDefaultColor(&builder, ops);
        }
        draw();
        if (picking)
            picking->EndPickableObj(pick);
    };
    pickable(eMoveHandle, 0.0, [&] { VU_RendUtils::DrawRectangle(ops, builder, r, false, 0ul, true, 0x000000ul, 1.0f); });

    // Finds the corner nearest to p, with ties going to left and bottom. For left 10, top 70,
    // right 110, bottom 20 and p at (10, 20), the move disc goes to (10, 20), the x handle to
    // (110, 45), the y handle to (60, 70) and the scale handle to (110, 70).
    const double xNear = std::abs(p.x - r.right) < std::abs(p.x - r.left) ? r.right : r.left;
    const double xFar = xNear == r.left ? r.right : r.left;
    const double yNear = std::abs(p.y - r.top) < std::abs(p.y - r.bottom) ? r.top : r.bottom;
    const double yFar = yNear == r.bottom ? r.top : r.bottom;
    const VS_Vector a(float(xNear), float(yNear), p.z);
    const VS_Vector b(float(xFar), float((r.top + r.bottom) / 2.0), p.z);
    const VS_Vector c(float((r.left + r.right) / 2.0), float(yFar), p.z);
    const VS_Vector d(float(xFar), float(yFar), p.z);
    const VS_Vector leftTop(float(r.left), float(r.top), 0.0f), leftBottom(float(r.left), float(r.bottom), 0.0f);
    const VS_Vector rightTop(float(r.right), float(r.top), 0.0f);

    pickable(eMoveHandle, 0.0, [&] { VU_RendUtils::DrawFixedSizeFilledCircle(ops, a, 0xFFFFFFul, 0x000000ul, 10.0); });
    // Each square has its place and the two box corners whose line on screen sets its cursor: the
    // left side, the top side and the diagonal.
    const struct
    {
        int kind;
        VS_Vector at;
        VS_Vector from;
        VS_Vector to;
    } squares[] = {{eYAxisHandle, c, leftTop, leftBottom},
                   {eXAxisHandle, b, rightTop, leftTop},
                   {eScaleHandle, d, rightTop, leftBottom}};
    for (auto const& s : squares) {
        const double angle = DeviceAngle(ops, model, s.from, s.to);
        pickable(s.kind, angle,
                 [&] { VU_RendUtils::DrawFixedSizeFilledSquare(ops, s.at, 0.0, 0xFFFFFFul, 0x000000ul, 10.0); });
    }
    // Shown only for a Shift move, and kept out of the picking pass so that it cannot be hit. Its
    // ends are already world points, hence the plain model matrix.
    if (m_command && m_command->GetSelectedHandle() == eMoveHandle && m_lastFlags.IsShiftPressed() && !picking) {
        ops.SetModelMatrix(VS_Matrix());
        DrawTranslationLine(ops, m_pressWorld, m_currentWorld);
    }
    ops.SetModelMatrix(saved);
}

// Hands the selected handle to the command and picks the drag cursor. The corners start from zero
// instead of the box's minimum, since only the direction of the line is wanted. With Shift held
// the stretching handles use a fixed angle of 90.
void SP_CanvasShadowTool::SetTransformMode(CGraphicOps& ops)
{
    if (!m_command)
        return;
    if (m_selectedHandle == eMoveHandle) {
        m_cursor = RM_CursorManagerInterface::eDrag;
        m_command->SetSelectedHandle(m_selectedHandle);
        return;
    }
    FX_DropShadow* shadow = CurrentShadow();
    const VS_Matrix model = (shadow ? shadow->GetMatrix() : VS_Matrix()) * m_parentMatrix;
    const VS_Vector leftTop(0.0f, float(m_boxHeight), 0.0f), leftBottom(0.0f, 0.0f, 0.0f);
    const VS_Vector rightTop(float(m_boxWidth), float(m_boxHeight), 0.0f);
    double angle = 90.0;
    if (!m_lastFlags.IsShiftPressed()) {
        if (m_selectedHandle == eYAxisHandle)
            angle = DeviceAngle(ops, model, leftTop, leftBottom);
        else if (m_selectedHandle == eXAxisHandle)
            angle = DeviceAngle(ops, model, rightTop, leftTop);
        else if (m_selectedHandle == eScaleHandle)
            angle = DeviceAngle(ops, model, rightTop, leftBottom);
    }
    m_command->SetSelectedHandle(m_selectedHandle);
    m_cursor = SP_CanvasScaleTool::GetCursorFromAngle(angle);
}

// Works from the axes and point stored at the press, not the present ones, so the guide direction
// stays still while the drag changes the shadow. For scaling the guide is the sum of both axes:
// (1, 0) and (0, 1) give the diagonal (1, 1).
void SP_CanvasShadowTool::ConstraintPosition(VS_Vector& v) const
{
    switch (m_selectedHandle) {
    case eYAxisHandle:
    case eXAxisHandle: v = ConstraintLineOnAxes(m_pressXAxis, m_pressYAxis, m_pressPoint, v); break;
    case eScaleHandle:
        v = ConstraintLineOnAxis(VS_Vector(m_pressXAxis.x + m_pressYAxis.x, m_pressXAxis.y + m_pressYAxis.y, 0.0f),
                                 m_pressPoint, v);
        break;
    case eMoveHandle: v = ConstraintLineAt15degrees(m_pressPoint, v); break;
    default: break;
    }
}

void SP_CanvasShadowTool::SetTransformFactor(GR_Vector2d& xa, GR_Vector2d& ya, GR_Point2d& o, VS_Vector const& v)
{
    if (FX_DropShadow* shadow = CurrentShadow()) {
        xa = shadow->m_xAxis;
        ya = shadow->m_yAxis;
        o = shadow->m_origin;
    }
    // The axis handles add the movement since the last event to the present axes, so m_previous
    // must advance after each call. With a box 200 wide, dx of 50 adds 0.25 to xa.x.
    const double dx = double(v.x) - m_previous[0], dy = double(v.y) - m_previous[1];
    switch (m_selectedHandle) {
    case eYAxisHandle:
        if (m_boxHeight > 0) {
            ya.x += dx / m_boxHeight;
            ya.y += dy / m_boxHeight;
        }
        break;
    case eXAxisHandle:
        if (m_boxWidth > 0) {
            xa.x += dx / m_boxWidth;
            xa.y += dy / m_boxWidth;
        }
        break;
    // Absolute, not incremental: m_grab is the press point minus the origin, so the shadow does
    // not jump to the pointer. Pressing at (30, 40) with origin (10, 10) and dragging to (35, 40)
    // gives (15, 10).
    case eMoveHandle: o = {double(v.x) - m_grab.x, double(v.y) - m_grab.y}; break;
    case eScaleHandle: {
        const double ex = double(m_pressPoint.x) - o.x, ey = double(m_pressPoint.y) - o.y;
        const double m = ex * ex + ey * ey;
        // A press on the origin itself gives no factor: the axes stay.
        if (m > 0.0) {
            // Projects the pointer onto the line from origin to press point. With the origin at
            // zero, a press at (100, 50) dragged to (200, 100) gives 25000 / 12500 = 2, so both
            // press axes double; a pointer behind the origin gives a negative factor and flips
            // them.
            const double t = ((double(v.x) - o.x) * ex + (double(v.y) - o.y) * ey) / m;
            xa = {t * m_pressXAxis.x, t * m_pressXAxis.y};
            ya = {t * m_pressYAxis.x, t * m_pressYAxis.y};
        }
        break;
    }
    default: break;
    }
    // An exact zero in a main component becomes 0.01, so an axis scaled to nothing keeps some
    // length and a direction.
    if (ya.y == 0.0)
        ya.y = 0.01;
    if (xa.x == 0.0)
        xa.x = 0.01;
    // Axes pointing the same way would flatten the shadow to a line. Within 0.01 radians the x
    // axis is turned by 0.01 with its length kept: if both lie at 0.5, it moves to 0.51.
    const double ax = std::atan2(xa.y, xa.x), ay = std::atan2(ya.y, ya.x);
    if (std::abs(ax - ay) < 0.01) {
        const double length = std::hypot(xa.x, xa.y);
        xa = {length * std::cos(ax + 0.01), length * std::sin(ax + 0.01)};
    }
}

void SP_CanvasShadowTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_CanvasShadowTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                        float)
{
    m_lastFlags = flags;
    CreateShadowCommand(context);
    m_picked = false;
    if (context.viewType == VL_ViewType::eCamera && context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    AS_DopeSheetLevelObj* current = ShadowCells().GetCurrentLevelPtr();
    // Picking may have made another level current. Such a press only selects: the command is
    // dropped and no drag starts.
    if (!m_command->GetLevelObj() || m_command->GetLevelObj() != current) {
        m_command.reset();
        Redraw(context);
        return;
    }
    if (m_picked) {
        if (m_selectedHandle == eNoHandle)
            SetSelectedHandle(eMoveHandle);
        // The command is initialised before the pointer is converted, and the values stored below
        // are the fixed reference for the whole drag.
        m_command->Initialize(context.animationSet, current);
        if (context.graphicOps) {
            SetTransformMode(*context.graphicOps);
            DeviceToModelCoordinate(context.graphicOps, false, point, m_pressPoint);
        }
        ModelToWorldCoordinate(context.graphicOps, m_pressPoint, m_pressWorld);
        m_currentWorld = m_pressWorld;
        m_previous[0] = m_pressPoint.x;
        m_previous[1] = m_pressPoint.y;
        if (FX_DropShadow* shadow = CurrentShadow()) {
            m_pressXAxis = VS_Vector(float(shadow->m_xAxis.x), float(shadow->m_xAxis.y), 0.0f);
            m_pressYAxis = VS_Vector(float(shadow->m_yAxis.x), float(shadow->m_yAxis.y), 0.0f);
            if (m_selectedHandle == eMoveHandle)
                m_grab = VS_Vector(float(m_pressPoint.x - shadow->m_origin.x),
                                   float(m_pressPoint.y - shadow->m_origin.y), 0.0f);
        }
    }
    m_lastPoint = point;
}

void SP_CanvasShadowTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                      float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    // Of a batch of pointer positions only the newest is used, which loses nothing because the
    // deltas are taken from m_previous.
    const UT_Point point = points[count - 1];
    m_lastFlags = flags;
    if (InInteractiveMode() && context.graphicOps) {
        VS_Vector v;
        DeviceToModelCoordinate(context.graphicOps, false, point, v);
        // Constrained before anything else uses the point, so the translation line and the shadow
        // follow the same position.
        if (flags.IsShiftPressed())
            ConstraintPosition(v);
        ModelToWorldCoordinate(context.graphicOps, v, m_currentWorld);
        GR_Vector2d xa, ya;
        GR_Point2d o;
        SetTransformFactor(xa, ya, o, v);
        // Updated only after SetTransformFactor has read the old values; doing it earlier would
        // make each axis step zero.
        m_previous[0] = v.x;
        m_previous[1] = v.y;
        m_command->Transform(xa, ya, o);
        Redraw(context);
        SetTransformMode(*context.graphicOps);
    }
    m_lastPoint = point;
}

void SP_CanvasShadowTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    // The release point is ignored, as the last move has already set the shadow. ResetTool comes
    // through here too, so an interrupted drag is finalised as well.
    if (InInteractiveMode()) {
        m_command->Finalize(context);
        m_command.reset();
        m_selectedHandle = eNoHandle;
        m_cursor = RM_CursorManagerInterface::eArrow;
    }
    m_picked = false;
    m_grab = VS_Vector();
    m_pressXAxis = m_pressYAxis = VS_Vector();
    m_pressPoint = VS_Vector();
}
