/*
 * Draws the handles that shape a bone's influence region in the camera view and turns dragging one
 * into an interactive bone command. Drawing and pressing both begin with PrepareCurrentBone, which
 * refreshes the skeleton matrix, the bone and the handle anchors that the other methods then read.
 * A press picks a handle and starts the command, moves feed it world positions and redraw, and the
 * release finalizes it. The cursors come from the latest drawing, since their angles depend on how
 * the bone lies on screen.
 */
#include "GUI/ScenePlanning/Tools/SP_BoneInfluenceTool.h"

#include "GUI/ScenePlanning/Tools/DC_InteractiveBoneManipulationCommand.h"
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
#include "Service/Geometry/CDRect.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/SP_Utils.h"

#include <cmath>

namespace {

AS_CellIterator& InfluenceCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The screen direction of the line from a to b, folded into [-90, 90].
double HandleAngle(CGraphicOps& ops, VS_Vector const& a, VS_Vector const& b)
{
    VS_Vector da, db;
    ops.WorldToDevice(a, da);
    ops.WorldToDevice(b, db);
    // Guards the division below; two points that fall on the same device spot also give 90.
    if (da.x == db.x)
        return 90.0;
    // Swapping a and b gives the same quotient, so only the slope counts. Device points (0,0) and
    // (10,10) give -45.
    return std::atan((double(da.y) - db.y) / (double(da.x) - db.x)) * -180.0 / M_PI;
}

// One half turn is enough here, because the caller passes an angle from [-90, 90] plus 90: 45
// becomes 135 and folds to -45.
double Fold(double degrees)
{
    if (degrees > 90.0)
        return degrees - 180.0;
    if (degrees < -90.0)
        return degrees + 180.0;
    return degrees;
}

} // namespace

SP_BoneInfluenceTool::SP_BoneInfluenceTool() = default;

SP_BoneInfluenceTool::~SP_BoneInfluenceTool() = default;

// Returns the current bone only if it sits under a skeleton and its resting influence type is 2.
// The matrix and m_bone are overwritten before that last check while the anchors are not, so
// callers must stop on null rather than use the members.
AS_BoneLevelObj* SP_BoneInfluenceTool::PrepareCurrentBone()
{
    AS_CellIterator& cells = InfluenceCells();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    AS_DopeSheetLevelObj* current = cells.IsEmptySelection() ? nullptr : cells.GetCurrentLevelPtr();
    AS_BoneLevelObj* bone = cells.GetCurrentBoneLevelPtr();
    if (!order || !current || current->GetLevelType() != eBoneLevel || !bone)
        return nullptr;
    auto* skeleton = dynamic_cast<AS_PegLevelBase*>(
        SP_Utils::getFirstParentOfType(order, bone, eSkeletonLevel, AS_DopeSheetLevelType(-1), false));
    // Both casts are needed: the peg base supplies the level's own matrix, the level pointer its
    // parent's.
    auto* skeletonLevel = dynamic_cast<AS_DopeSheetLevelObj*>(skeleton);
    if (!skeleton || !skeletonLevel)
        return nullptr;
    const int frame = cells.GetCurrentFrame();
    VS_Matrix own, parent;
    skeleton->GetMatrix(own, frame);
    SP_Utils::GetParentMatrix(parent, frame, skeletonLevel);
    // Own matrix first, then the parent's, the same inner-to-outer order as local *
    // m_skeletonMatrix in Draw.
    m_skeletonMatrix.MatrixMult(own, parent);
    GR_Deform::Bone deformed;
    SP_Utils::getBonePosition(order, bone, m_bone, deformed, frame);
    if (bone->GetRestingInfluenceType() != 2)
        return nullptr;
    const double sx = m_bone.origin.x, sy = m_bone.origin.y;
    const double dx = m_bone.vector.x, dy = m_bone.vector.y;
    const double length = std::hypot(dx, dy);
    // A bone of zero length gets a zero direction instead of a division by zero, so its middle
    // falls on its start.
    const double ux = length > 0.0 ? dx / length : 0.0, uy = length > 0.0 ? dy / length : 0.0;
    auto world = [this](double x, double y) {
        VS_Vector p = m_skeletonMatrix.TransformVector(VS_Vector(float(x), float(y), 0.0f));
        p.z = 0.0f;
        return p;
    };
    const VS_Vector start = world(sx, sy), tip = world(sx + dx, sy + dy);
    const VS_Vector middle = world(sx + ux * length / 2.0, sy + uy * length / 2.0);
    // Anchors lie on the bone itself, at its tip, start or middle, not where the handles are
    // drawn. They serve as drag pivots, and Draw takes 5 and 4 as the bone's two ends.
    m_anchors.clear();
    for (int id : {4, 8, 11})
        m_anchors[id] = tip;
    for (int id : {5, 6, 9})
        m_anchors[id] = start;
    for (int id : {7, 10})
        m_anchors[id] = middle;
    return bone;
}

SP_CanvasTool::Cursor SP_BoneInfluenceTool::GetCursor(SP_ToolContext&, SP_PickableObject* underMouse)
{
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse)) {
        if (handle->GetHandle() == 4 || handle->GetHandle() == 5)
            return Cursor(m_endCursor);
        if (handle->GetHandle() >= 6 && handle->GetHandle() <= 11)
            return Cursor(m_heightCursor);
    }
    return RM_CursorManagerInterface::eArrow;
}

void SP_BoneInfluenceTool::Draw(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    // Leaving before PrepareCurrentBone keeps the shared members untouched by views that show no
    // handles.
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera)
        return;
    AS_BoneLevelObj* bone = PrepareCurrentBone();
    if (!bone)
        return;
    VS_Matrix local;
    AS_BoneLevelObj::getLocalMatrix(m_bone, m_bone, local);
    const VS_Matrix model = local * m_skeletonMatrix;

    // Measured in device space, so the cursors and squares follow the view as well as the bone.
    const double angle = HandleAngle(ops, m_anchors[5], m_anchors[4]);
    const double handleAngle = Fold(angle + 90.0);
    m_endCursor = SP_CanvasScaleTool::GetCursorFromAngle(angle);
    m_heightCursor = SP_CanvasScaleTool::GetCursorFromAngle(handleAngle);

    const double L = std::hypot(m_bone.vector.x, m_bone.vector.y);
    AS_CommonBoneLevel::InfluenceRegionData region;
    bone->GetRestingInfluenceRegionData(region);
    const double tip0 = region.tip0, tip1 = region.tip1;
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(model);
    VS_Canvas& builder = rend->GetVisualBuilder();
    // In a picking pass the outline is left out, so only the handles can be hit.
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    if (!picking) {
        builder.SetDefaultColor(VS_RGBA(0, 0, 0, 255));
        // Only the middle heights bound the outline.
        const CDRect outline(-tip0, region.height01, L + tip1, -region.height11);
        VU_RendUtils::DrawRectangle(ops, builder, outline, false, 0ul, true, 0x000000ul, 1.0f);
    }
    // Bone space: x runs from 0 at the start to L at the tip, and the second side's heights are
    // negated. With L 100, tip0 10 and tip1 20, handle 5 sits at x -10 and handle 4 at 120.
    const struct
    {
        int id;
        double x;
        double y;
    } handles[] = {
        {4, L + tip1, 0.0},
        {8, L, region.height02},
        {11, L, -region.height12},
        {5, -tip0, 0.0},
        {6, 0.0, region.height00},
        {9, 0.0, -region.height10},
        {7, L / 2.0, region.height01},
        {10, L / 2.0, -region.height11},
    };
    for (auto const& h : handles) {
        GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
        if (picking) {
            // The id stored here is what GetCursor later reads back from the picked object.
            pick = picking->BeginPickableObj(new SP_PickableHandle(h.id, handleAngle));
            builder.SetDefaultColor(picking->GetCurrentColor());
        }
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(h.x), float(h.y), 0.0f), handleAngle,
                                                0x000000ul, 0xFFFFFFul, 12.0);
        if (picking)
            picking->EndPickableObj(pick);
    }
    ops.SetModelMatrix(saved);
}

// Borrows the device depth of the bone's origin, so the mouse point is unprojected at the bone's
// depth. Relies on m_bone and m_skeletonMatrix, so PrepareCurrentBone must have run.
VS_Vector SP_BoneInfluenceTool::ToWorld(CGraphicOps& ops, UT_Point const& point) const
{
    VS_Vector depth;
    ops.WorldToDevice(m_skeletonMatrix.TransformVector(VS_Vector(float(m_bone.origin.x), float(m_bone.origin.y), 0.0f)),
                      depth);
    VS_Vector world;
    ops.DeviceToWorld(VS_Vector(float(point.x), float(point.y), depth.z), world);
    return world;
}

void SP_BoneInfluenceTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_BoneInfluenceTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point, float)
{
    // Cleared before picking, so a press that hits no handle fails the range check below instead
    // of reusing the last one.
    m_handle = -1;
    if (context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    AS_BoneLevelObj* bone = PrepareCurrentBone();
    if (!bone || m_handle < 4 || m_handle > 11 || !context.graphicOps)
        return;
    // The command is created on the first valid press and reused; each press sets its handle and
    // bone again.
    if (!m_command)
        m_command = std::make_unique<DC_InteractiveBoneManipulationCommand>(m_settingsMgr, false, false);
    m_command->SetSelectedHandle(m_handle);
    m_command->m_natural = false;
    m_command->Initialize(context.animationSet, bone);
    const auto anchor = m_anchors.find(m_handle);
    // Every id from 4 to 11 has an anchor after a successful PrepareCurrentBone, so the zero
    // vector is only a fallback.
    m_command->InitialClickAndPivotWorld(ToWorld(*context.graphicOps, point),
                                         anchor != m_anchors.end() ? anchor->second : VS_Vector(), 0.0,
                                         m_skeletonMatrix);
}

void SP_BoneInfluenceTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const* points,
                                       float const*, unsigned count)
{
    if (!m_command || !m_command->IsInteractive() || !points || count == 0 || !context.graphicOps)
        return;
    // Only the newest point of a batch counts: with three points, points[2] is used.
    m_command->MoveHandle(*context.graphicOps, ToWorld(*context.graphicOps, points[count - 1]));
    Redraw(context);
}

void SP_BoneInfluenceTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const&)
{
    // A press that started no drag has nothing to finalize, and only the handle is reset.
    if (m_command && m_command->IsInteractive())
        m_command->Finalize(context);
    m_handle = -1;
}
