#include "GUI/ScenePlanning/Tools/DC_InteractiveRotateCommand.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Compositing/VU_Circle.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_FunctionType.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <cmath>

namespace {

AS_CellIterator& RotateCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

constexpr unsigned long kRotateBlack = 0ul;
constexpr unsigned long kRotateGrey = 192ul + 192ul * 256ul + 192ul * 65536ul;
constexpr unsigned long kRotateGreen = 150ul * 256ul;
constexpr unsigned long kRotateTeal = 150ul * 256ul + 150ul * 65536ul;

unsigned long RotateRgb(int r, int g, int b)
{
    return static_cast<unsigned long>(r) + 256ul * static_cast<unsigned long>(g) +
           65536ul * static_cast<unsigned long>(b);
}

double RotateRadians(double degrees)
{
    return degrees * M_PI / 180.0;
}

float RotateLength(VS_Vector const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float RotateLength2d(VS_Vector const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

VS_Vector RotateScaled(VS_Vector const& v, double k)
{
    return VS_Vector(float(v.x * k), float(v.y * k), float(v.z * k));
}

// The rotation of the canvas matrices about z by the degrees, for a row
// vector (positive turns clockwise on a y-up plane, as the pegs do).
VS_Vector RotateTurnZ(VS_Vector const& v, double degrees)
{
    VS_Matrix r;
    r.RotateZMatrix(float(RotateRadians(degrees)));
    return r.TransformVector(v);
}

bool RotateConstantKeys()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return preferences && preferences->createConstantKeyFrame;
}

bool RotateElementKind(AS_DopeSheetLevelObj* level)
{
    const int kind = level ? int(level->GetLevelType()) : -1;
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
}

VS_Matrix RotateParentOf(AS_DopeSheetLevelObj* level, int frame)
{
    VS_Matrix m;
    SP_Utils::GetParentMatrix(m, frame, level);
    return m;
}

// Whether the x and y scalings of the matrix have opposite signs.
bool RotateMirrored(VS_Matrix const& m)
{
    return (m.m[0] < 0.0f) != (m.m[5] < 0.0f);
}

VS_Vector RotateToVector(C3DPoint const& p)
{
    return VS_Vector(p.x, p.y, p.z);
}

} // namespace

bool DC_InteractiveRotatePegCommand::CameraOrAbove() const
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = RotateCells().GetCompositionOrder();
    AS_CameraLevelObj* camera = scene ? scene->GetCurrentCamera() : nullptr;
    if (!camera || !order || !m_level)
        return false;
    const int peg = order->GetIdxFromLevelId(m_level->GetLevelId());
    const int seen = order->GetIdxFromLevelId(camera->GetLevelId());
    return peg >= 0 && seen >= 0 && order->IsAncestorOf(peg, seen);
}

namespace {

} // namespace

DC_InteractiveRotateCommand::DC_InteractiveRotateCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveCommand(settings)
{}

DC_InteractiveRotateCommand::~DC_InteractiveRotateCommand() = default;

DC_InteractiveRotatePegCommand::DC_InteractiveRotatePegCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveRotateCommand(settings)
{}

DC_InteractiveRotatePegCommand::~DC_InteractiveRotatePegCommand() = default;

bool DC_InteractiveRotatePegCommand::SetLevelObj(AS_DopeSheetLevelObj* level)
{
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    m_level = m_peg ? level : nullptr;
    return m_peg != nullptr;
}

void DC_InteractiveRotatePegCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    m_animationSet = set;
    SetLevelObj(level);
    m_childArmEnds.clear();
    m_totalAngle = 0.0;
    m_interactive = true;
    m_lastFrameKeyed = false;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level))
        m_elementOffsetBackup = RotateToVector(element->GetRotationPivot());
}

bool DC_InteractiveRotatePegCommand::SetDraggedElement(AS_PegLevelBase* element)
{
    if (!element) {
        m_draggingLevel = false;
        return true;
    }
    if (element == m_peg) {
        m_draggingLevel = true;
        return true;
    }
    AS_SPCompositionOrder* order = RotateCells().GetCompositionOrder();
    if (!order || !m_level)
        return false;
    AS_CompositionOrder::AllChildScanner scan(order, order->GetIdxFromLevelId(m_level->GetLevelId()));
    for (int i = scan.NextChild(); i >= 0; i = scan.NextChild())
        if (dynamic_cast<AS_PegLevelBase*>(order->GetLevelPtr(i)) == element) {
            m_draggingLevel = true;
            return true;
        }
    return false;
}

VS_Vector DC_InteractiveRotatePegCommand::GetPivotWorldCoordinates(CGraphicOps&)
{
    VS_Vector p = m_pivotPosition;
    if (m_selectedHandle >= 3) {
        const int arm = (m_selectedHandle - 1) / 2 - 1;
        if (arm >= 0 && arm < int(m_childArmEnds.size()))
            p.z = m_childArmEnds[arm].z;
    }
    return p;
}

DC_InteractiveRotatePegCommand::Cue DC_InteractiveRotatePegCommand::RotationCueFor(double degrees)
{
    const double a = std::fabs(degrees);
    if (a >= 360.0)
        return Cue::eCircle;
    if (a < 3.0)
        return Cue::eNone;
    return a >= 13.0 ? Cue::eArcWithArrow : Cue::eArc;
}

// Layout.

bool DC_InteractiveRotatePegCommand::ComputeLayout(CGraphicOps&, Layout& layout, bool withCameras)
{
    if (!m_peg)
        return false;
    const int frame = RotateCells().GetCurrentFrame();
    VS_Matrix own;
    m_peg->GetTranslationRotationMatrix(own, frame);
    const VS_Matrix parent = RotateParentOf(m_level, frame);
    layout.world = own * parent;
    VS_Vector pivot;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level)) {
        pivot = VS_Vector(element->GetRotationPivot().x, element->GetRotationPivot().y, 0.0f);
        layout.pivotPickable = true;
    } else if (dynamic_cast<AS_PegLevelObj*>(m_level) && !m_peg->GetPivotAppliesToScaling()) {
        const C3DPoint p = m_peg->GetPegPivotPointValueAt(frame, false);
        pivot = VS_Vector(p.x, p.y, 0.0f);
    }
    layout.pivotPickable = !m_peg->GetPivotAppliesToScaling();
    layout.pivot = layout.world.TransformVector(pivot);
    layout.origin = layout.world.TransformVector(VS_Vector());
    layout.angle = m_peg->GetPegRotationAngleValueAt(frame);
    if (RotateMirrored(parent))
        layout.angle = -layout.angle;

    layout.childPivots.clear();
    layout.childEnds.clear();
    layout.childShown.clear();
    layout.zmin = layout.zmax = 0.0;
    AS_SPCompositionOrder* order = RotateCells().GetCompositionOrder();
    if (!order || !m_settingsMgr || !m_settingsMgr->ShowElementArms())
        return true;
    AS_CompositionOrder::NoPegRecursionChildScanner scan(order, order->GetIdxFromLevelId(m_level->GetLevelId()));
    for (int i = scan.NextChild(); i >= 0; i = scan.NextChild()) {
        AS_DopeSheetLevelObj* child = order->GetLevelPtr(i);
        if (!child || (!withCameras && child->GetLevelType() == eCameraLevel))
            continue;
        C3DPoint off;
        if (!SP_Utils::GetObjectOffset(child, off))
            continue;
        const bool shown =
            order->IsSceneVisible(i) && child->FirstFrame() <= frame && frame <= child->LastFrame();
        VS_Vector c, e;
        if (shown) {
            e = layout.world.TransformVector(VS_Vector(off.x, off.y, off.z));
            c = layout.world.TransformVector(VS_Vector(pivot.x, pivot.y, off.z));
            layout.zmin = std::min(layout.zmin, double(off.z));
            layout.zmax = std::max(layout.zmax, double(off.z));
        }
        layout.childPivots.push_back(c);
        layout.childEnds.push_back(e);
        layout.childShown.push_back(shown);
    }
    return true;
}

VS_Vector DC_InteractiveRotatePegCommand::ExtendedHandle(CGraphicOps& ops, VS_Vector const& p, VS_Vector const& h,
                                                        double angle, bool& extended) const
{
    VS_Vector pd, hd;
    ops.WorldToDevice(p, pd);
    ops.WorldToDevice(h, hd);
    const VS_Vector d(hd.x - pd.x, hd.y - pd.y, 0.0f);
    const float len = RotateLength2d(d);
    extended = false;
    if (len >= 50.0f)
        return h;
    VS_Vector direction = len >= 1.0f ? RotateScaled(d, 1.0 / len) : VS_Vector(1, 0, 0);
    if (len < 1.0f) {
        // The turned x axis as the view shows it: a world step along it,
        // projected, so that a view of unequal scales keeps the direction.
        const VS_Vector axis = RotateTurnZ(VS_Vector(1, 0, 0), std::fmod(angle, 360.0));
        VS_Vector ahead;
        ops.WorldToDevice(p + axis, ahead);
        const VS_Vector step(ahead.x - pd.x, ahead.y - pd.y, 0.0f);
        if (RotateLength2d(step) > 0.0f)
            direction = RotateScaled(step, 1.0 / RotateLength2d(step));
    }
    VS_Vector handle;
    ops.DeviceToWorld(VS_Vector(pd.x + direction.x * 50.0f, pd.y + direction.y * 50.0f, pd.z), handle);
    handle.z = h.z;
    extended = true;
    return handle;
}

void DC_InteractiveRotatePegCommand::UpdatePositions(CGraphicOps& ops)
{
    Layout layout;
    if (!ComputeLayout(ops, layout, false))
        return;
    bool extended = false;
    m_mainArmEnd = ExtendedHandle(ops, layout.pivot, layout.origin, layout.angle, extended);
    m_pivotPosition = layout.pivot;
    m_childArmEnds = layout.childEnds;
}

// Drawing.

void DC_InteractiveRotatePegCommand::DrawPivotMarker(CGraphicOps& ops, VS_Canvas& builder, VS_Vector position,
                                                     int handle, bool pickable)
{
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    if (picking && !pickable)
        return;
    GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
    if (picking) {
        pick = picking->BeginPickableObj(new SP_PickableHandle(handle, 0.0));
        SetDefaultColor(&builder, ops);
    }
    SP_RendUtils::DrawPivotPoint(ops, position, ops.ApplyColor(pickable ? kRotateGreen : kRotateGrey), 10.0, picking != nullptr);
    if (picking)
        picking->EndPickableObj(pick);
}

void DC_InteractiveRotatePegCommand::DrawSquare(CGraphicOps& ops, VS_Canvas& builder, VS_Vector position, int handle,
                                                double angle)
{
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
    if (picking) {
        pick = picking->BeginPickableObj(new SP_PickableHandle(handle, 0.0));
        SetDefaultColor(&builder, ops);
    }
    SP_RendUtils::DrawFixedSizeFilledSquare(ops, position, angle, ops.ApplyColor(kRotateBlack), 10.0);
    if (picking)
        picking->EndPickableObj(pick);
}

void DC_InteractiveRotatePegCommand::DrawRotationCue(CGraphicOps& ops, VS_Canvas& builder, VS_Vector const& c,
                                                     VS_Vector const& e, VS_Vector const& h, double x)
{
    const VS_Vector h1 = RotateScaled(e - c, 0.5);
    const VS_Vector h2 = RotateScaled(h - c, 0.5);
    const float r = RotateLength(h1);
    const Cue cue = RotationCueFor(x);
    if (cue == Cue::eNone)
        return;
    if (cue == Cue::eCircle) {
        VU_Circle::Build(&builder, c, VS_Vector(0, 0, 1), r, 5);
    } else {
        const double m = std::fmod(x, 360.0);
        const double theta0 = std::atan2(h1.y, h1.x);
        const int n = std::abs(int(std::trunc(m / 2.0)));
        const double sweep = -m * M_PI / 180.0;
        builder.BeginPolyline();
        for (int i = 0; i <= n; ++i) {
            const double t = theta0 + (n ? double(i) / n : 0.0) * sweep;
            builder.AddVertice(VS_Vector(float(c.x + r * std::cos(t)), float(c.y + r * std::sin(t)), c.z));
        }
        builder.EndObject();
    }
    if (cue == Cue::eArc)
        return;
    const float half = RotateLength2d(h2);
    if (half <= 0.0f)
        return;
    VS_Vector perp = x > 0 ? VS_Vector(-h2.y, h2.x, 0) : VS_Vector(h2.y, -h2.x, 0);
    VS_Vector size;
    VS_Vector at = h;
    SP_RendUtils::ScreenSizeToWorld(ops, at, 7, 0, size);
    size.z = 0.0f;
    const double s = RotateLength(size);
    perp = RotateScaled(perp, s / RotateLength(perp));
    const VS_Vector u = RotateScaled(h2, 1.0 / RotateLength(h2));
    const VS_Vector mid = h - h2;
    builder.BeginTriangleStrip();
    builder.AddVertice(mid + perp + RotateScaled(u, 0.5 * s));
    builder.AddVertice(mid + perp - RotateScaled(u, 0.5 * s));
    builder.AddVertice(mid);
    builder.EndObject();
}

VS_Vector DC_InteractiveRotatePegCommand::DrawRotationArmsAndCircle(CGraphicOps& ops, VS_Canvas& builder,
                                                                    VS_Vector const& p, VS_Vector const& h,
                                                                    double a)
{
    bool extended = false;
    const VS_Vector handle = ExtendedHandle(ops, p, h, a, extended);
    builder.AddColor(ops.ApplyColor(kRotateBlack));
    builder.BeginLineList();
    builder.AddVertice(p);
    builder.AddVertice(handle);
    builder.EndObject();
    const double back = std::fmod(-a, 360.0);
    VS_Vector e = p + RotateTurnZ(handle - p, back);
    e.z = p.z;
    builder.AddColor(ops.ApplyColor(kRotateGrey));
    builder.BeginLineList();
    builder.AddVertice(p);
    builder.AddVertice(e);
    builder.EndObject();
    builder.AddColor(ops.ApplyColor(kRotateBlack));
    DrawRotationCue(ops, builder, p, e, handle, a);
    VS_Vector anchor = p + RotateTurnZ(h - p, back);
    SP_RendUtils::DrawAnchor(ops, anchor);
    builder.AddColor(ops.ApplyColor(extended ? RotateRgb(0, 64, 0) : RotateRgb(0, 128, 0)));
    VU_Circle::Build(&builder, p, VS_Vector(0, 0, 1), RotateLength(handle - p), 5);
    return handle;
}

void DC_InteractiveRotatePegCommand::Draw(CGraphicOps& ops, bool)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera)
        return;
    if (!SetLevelObj(RotateCells().GetCurrentLevelPtr()))
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    m_savedModelMatrix = ops.GetModelMatrix();
    Layout layout;
    ComputeLayout(ops, layout, false);
    if (layout.world.m[14] > m_depthLimit)
        return;
    ops.SetModelMatrix(VS_Matrix());
    SetDefaultColor(&builder, ops);

    const VS_Vector handle = DrawRotationArmsAndCircle(ops, builder, layout.pivot, layout.origin, layout.angle);

    m_childArmEnds = layout.childEnds;
    for (std::size_t i = 0; i < layout.childEnds.size(); ++i) {
        if (!layout.childShown[i])
            continue;
        builder.AddColor(ops.ApplyColor(kRotateGrey));
        builder.BeginLineList();
        builder.AddVertice(layout.childPivots[i]);
        builder.AddVertice(layout.childEnds[i]);
        builder.EndObject();
    }
    if (layout.zmin != layout.zmax) {
        const VS_Vector local(m_pivotPosition.x, m_pivotPosition.y, 0.0f);
        VS_Matrix inverse;
        VS_Vector pivot = local;
        if (inverse.MatrixInverse(layout.world))
            pivot = inverse.TransformVector(layout.pivot);
        const VS_Vector a = layout.world.TransformVector(VS_Vector(pivot.x, pivot.y, float(layout.zmin)));
        const VS_Vector b = layout.world.TransformVector(VS_Vector(pivot.x, pivot.y, float(layout.zmax)));
        VS_Vector ad, bd;
        ops.WorldToDevice(a, ad);
        ops.WorldToDevice(b, bd);
        const int n = int(std::trunc(RotateLength2d(bd - ad) * 0.25));
        if (n == 0) {
            builder.AddColor(ops.ApplyColor(kRotateTeal));
            builder.BeginLineList();
            builder.AddVertice(a);
            builder.AddVertice(b);
            builder.EndObject();
        } else {
            VS_Vector top = layout.world.TransformVector(VS_Vector(pivot.x, pivot.y, float(layout.zmax)));
            VS_Vector size;
            SP_RendUtils::ScreenSizeToWorld(ops, top, 8, 0, size);
            const float radius = std::fabs(size.x);
            const double step = (layout.zmax - layout.zmin) / n;
            for (int k = 0; k < n; ++k)
                VU_Circle::BuildFilledOutline(
                    &builder,
                    layout.world.TransformVector(VS_Vector(pivot.x, pivot.y, float(layout.zmin + k * step))),
                    VS_Vector(0, 0, 1), radius, 3, ops.ApplyColor(0xFFFFFFul), ops.ApplyColor(kRotateTeal));
        }
    }
    for (std::size_t i = 0; i < layout.childEnds.size(); ++i) {
        if (!layout.childShown[i])
            continue;
        DrawPivotMarker(ops, builder, layout.childPivots[i], 3 + 2 * int(i), layout.pivotPickable);
        const VS_Vector d = layout.childEnds[i] - layout.childPivots[i];
        const double phi = std::atan2(d.x, d.y) * 180.0 / M_PI;
        DrawSquare(ops, builder, layout.childEnds[i], 4 + 2 * int(i), -phi);
    }
    DrawPivotMarker(ops, builder, layout.pivot, 1, layout.pivotPickable);
    DrawSquare(ops, builder, handle, 2, -layout.angle);
    m_mainArmEnd = handle;
    m_pivotPosition = layout.pivot;
    ops.SetModelMatrix(m_savedModelMatrix);
}

void DC_InteractiveRotatePegCommand::DrawOnlyPivot(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera || !m_peg)
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    m_savedModelMatrix = ops.GetModelMatrix();
    Layout layout;
    ComputeLayout(ops, layout, true);
    ops.SetModelMatrix(VS_Matrix());
    SetDefaultColor(&builder, ops);
    m_childArmEnds = layout.childEnds;
    for (std::size_t i = 0; i < layout.childEnds.size(); ++i)
        if (layout.childShown[i])
            DrawPivotMarker(ops, builder, layout.childPivots[i], 3 + 2 * int(i), layout.pivotPickable);
    DrawPivotMarker(ops, builder, layout.pivot, 1, layout.pivotPickable);
    m_mainArmEnd = layout.origin;
    m_pivotPosition = layout.pivot;
    ops.SetModelMatrix(m_savedModelMatrix);
}

void DC_InteractiveRotatePegCommand::DrawOnlyPivot2(CGraphicOps& ops, VS_Vector position)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(VS_Matrix());
    DrawPivotMarker(ops, rend->GetVisualBuilder(), position, 1, true);
    ops.SetModelMatrix(saved);
}

// Dragging.

void DC_InteractiveRotatePegCommand::Announce(int kind)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!scene || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = m_level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::enNotifKind(kind);
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

void DC_InteractiveRotatePegCommand::OpenGroup(bool fixRange)
{
    m_group = std::make_unique<UT_ComplexCommand>();
    const int frame = RotateCells().GetCurrentFrame();
    if (fixRange)
        if (UT_Command* reverse =
                DC_UpdatePegCommand::fixPegStartNDuration(m_peg, frame - m_peg->GetFirstKeyframe(), m_animationSet))
            m_rangeReverse.reset(reverse);
    if (CFunctionBase* rotation = m_peg->GetPegRotationAngle())
        m_rotationBackup = rotation->Duplicate(true);
    if (C3DFunction* pivot = m_peg->GetPegPivotPoint())
        m_pivotBackup = pivot->Duplicate(true);
}

VS_Vector DC_InteractiveRotatePegCommand::MoveHandle(CGraphicOps& ops, VS_Vector& point, bool snap)
{
    if (!m_peg)
        return point;
    if (m_draggingLevel)
        return m_peg->GetPivotAppliesToScaling() ? point : MovePivotThroughElement(ops, point);
    if (m_selectedHandle < 0)
        return point;
    m_pivotSelected = m_selectedHandle % 2 == 1;
    const bool shift = snap || PL_Keyboard::Flags(true).IsShiftPressed();
    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level);
    if (m_pivotSelected && !element && m_peg->GetPivotAppliesToScaling())
        return point;
    const int frame = RotateCells().GetCurrentFrame();

    if (!m_pivotSelected) {
        VS_Vector p = m_pivotPosition;
        VS_Vector a = m_mainArmEnd;
        if (m_selectedHandle >= 3) {
            const int arm = (m_selectedHandle - 1) / 2 - 1;
            if (arm < 0 || arm >= int(m_childArmEnds.size()))
                return point;
            a = m_childArmEnds[arm];
            p.z = a.z;
        }
        const VS_Vector d = point - p;
        if (RotateLength(d) < 1e-15f)
            return a;
        if (!m_group)
            OpenGroup(true);
        m_rotationDrag = true;
        const VS_Vector u = RotateScaled(d, 1.0 / RotateLength(d));
        const VS_Vector armVector = a - p;
        if (RotateLength(armVector) <= 0.0f)
            return point;
        const VS_Vector w = RotateScaled(armVector, 1.0 / RotateLength(armVector));
        const double cross = double(u.x) * w.y - double(u.y) * w.x;
        const double dot = double(u.x) * w.x + double(u.y) * w.y + double(u.z) * w.z;
        double delta = std::atan2(cross, dot) * 180.0 / M_PI;
        if (snap) {
            const float m = std::fmod(float(delta), 15.0f);
            delta += (m > 7.5f ? 15.0 : 0.0) - m;
        }
        if (RotateMirrored(RotateParentOf(m_level, frame)))
            delta = -delta;
        m_totalAngle += delta;
        CFunctionBase* rotation = m_peg->GetPegRotationAngle();
        if (!rotation)
            return point;
        if (m_rotationBackup)
            rotation->MakeCopy(m_rotationBackup.get(), true);
        const int local = frame - m_peg->GetFirstKeyframe();
        const double v = rotation->ValueAt(local);
        const bool snapLast = m_peg->ShouldSnapLastFrame(eSPFunctionRotation);
        if (m_peg->GetKeyframeDuration() - 1 == local)
            m_lastFrameKeyed = true;
        rotation->MakeKeyPoint(local, v + m_totalAngle, false, 0.0, true);
        if (snapLast && !m_lastFrameKeyed)
            m_peg->SnapLastFrame(eSPFunctionRotation);
        Announce(AS_DopeSheetUpdateData::ePegChanged);
        return point;
    }

    if (element) {
        VS_Matrix t;
        element->GetTranslationMatrix(t, frame);
        const VS_Matrix placed = t * RotateParentOf(m_level, frame);
        VS_Matrix inverse;
        if (!inverse.MatrixInverse(placed))
            return point;
        const VS_Vector local = inverse.TransformVector(point);
        if (!m_group)
            m_group = std::make_unique<UT_ComplexCommand>();
        C3DPoint pivot = element->GetRotationPivot();
        pivot.x = local.x;
        pivot.y = local.y;
        element->SetRotationPivot(pivot);
        point = local;
        Announce(AS_DopeSheetUpdateData::eElementChanged);
        return local;
    }

    // The pivot of the camera's own pegs stays: the view looks through it.
    if (CameraOrAbove())
        return point;
    C3DFunction* pivotFunction = m_peg->GetPegPivotPoint();
    if (!pivotFunction)
        return point;
    if (!m_group)
        OpenGroup(shift || pivotFunction->GetPointList().empty());
    pivotFunction = m_peg->GetPegPivotPoint();
    VS_Matrix m;
    const C3DPoint path = m_peg->GetPegMotionPathValueAt(frame);
    m.TranslateMatrix(path.x, path.y, path.z);
    C3DPoint offset;
    SP_Utils::GetObjectOffset(m_level, offset);
    m = m * VS_Matrix::CreateTranslate(RotateToVector(offset));
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(m * RotateParentOf(m_level, frame)))
        return point;
    const VS_Vector local = inverse.TransformVector(point);
    C3DPoint newPivot(local.x, local.y, 0.0f);
    if (m_pivotBackup)
        pivotFunction->MakeCopy(m_pivotBackup.get());
    const int localFrame = frame - m_peg->GetFirstKeyframe();
    if (!pivotFunction->GetPointList().empty() && !shift) {
        const C3DPoint now = m_peg->GetPegPivotPointValueAt(frame, false);
        C3DPoint by(newPivot.x - now.x, newPivot.y - now.y, newPivot.z - now.z);
        pivotFunction->OffsetFunction(by);
    } else {
        const bool snapLast = m_peg->ShouldSnapLastFrame(eSPFunctionPivotPoint);
        short k = pivotFunction->GetKeyPointNumber(localFrame);
        if (k >= 0 && k == short(pivotFunction->GetPointList().size()) - 1)
            m_lastFrameKeyed = true;
        if (pivotFunction->IsKeyPoint(localFrame)) {
            double at = localFrame;
            pivotFunction->MovePoint(k, newPivot, at);
        } else {
            pivotFunction->AddPoint(RotateConstantKeys(), newPivot, localFrame, k, false, false, 0.0);
        }
        if (snapLast && !m_lastFrameKeyed)
            m_peg->SnapLastFrame(eSPFunctionPivotPoint);
    }
    Announce(AS_DopeSheetUpdateData::ePegChanged);
    return point;
}

VS_Vector DC_InteractiveRotatePegCommand::MovePivotThroughElement(CGraphicOps& ops, VS_Vector& point)
{
    if (!m_peg || !m_draggingLevel)
        return point;
    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level);
    if (!m_group) {
        if (element)
            m_group = std::make_unique<UT_ComplexCommand>();
        else
            OpenGroup(false);
    }
    const int frame = RotateCells().GetCurrentFrame();
    const double angle = m_peg->GetPegRotationAngleValueAt(frame) + m_peg->GetPegStaticRotation();
    if (std::fabs(std::fmod(angle, 360.0)) < 10.0)
        return point;
    const double sx = m_peg->GetPegScaleEWValueAt(frame) * m_peg->GetPegStaticScaleEW();
    const double sy = m_peg->GetPegScaleNSValueAt(frame) * m_peg->GetPegStaticScaleNS();
    const VS_Matrix parent = RotateParentOf(m_level, frame);
    VS_Matrix inverseParent;
    if (!inverseParent.MatrixInverse(parent))
        return point;
    VS_Vector t;
    if (RotateElementKind(m_level))
        t = VS_Vector(float(m_peg->GetOffsetEW()), float(m_peg->GetOffsetNS()), float(m_peg->GetOffsetFB()));
    else
        t = RotateToVector(m_peg->GetPegMotionPathValueAt(frame));
    const VS_Matrix q = inverseParent * VS_Matrix::CreateTranslate(VS_Vector(-t.x, -t.y, -t.z));

    VS_Matrix placed;
    m_peg->GetMatrix(placed, frame);
    VS_Vector originDevice;
    ops.WorldToDevice((placed * parent).TransformVector(VS_Vector()), originDevice);
    VS_Vector pw;
    ops.DeviceToWorld(VS_Vector(m_pressPoint.x, m_pressPoint.y, originDevice.z), pw);
    const VS_Vector a = q.TransformVector(pw);
    const VS_Vector b = q.TransformVector(VS_Vector(point.x, point.y, pw.z));

    VS_Matrix r;
    r.Scale(float(sx), float(sy), 1.0f);
    r.RotateZ(float(RotateRadians(std::fmod(angle, 360.0))));
    VS_Vector o0;
    if (element) {
        o0 = VS_Vector(m_elementOffsetBackup.x, m_elementOffsetBackup.y, 0.0f);
    } else if (m_pivotBackup) {
        const C3DPoint p = m_pivotBackup->ValueAt(frame - m_peg->GetFirstKeyframe());
        o0 = VS_Vector(p.x, p.y, 0.0f);
    }
    const VS_Vector n = (a - b) - o0 + r.TransformVector(o0);
    VS_Matrix s = r;
    s.m[0] -= 1.0f;
    s.m[5] -= 1.0f;
    VS_Matrix inverseS;
    if (!inverseS.MatrixInverse(s))
        return point;
    const VS_Vector p = inverseS.TransformVector(n);
    if (element) {
        C3DPoint pivot = element->GetRotationPivot();
        pivot.x = p.x;
        pivot.y = p.y;
        element->SetRotationPivot(pivot);
        Announce(AS_DopeSheetUpdateData::eElementChanged);
        return point;
    }
    C3DFunction* pivotFunction = m_peg->GetPegPivotPoint();
    if (!pivotFunction)
        return point;
    const C3DPoint newPivot(p.x, p.y, 0.0f);
    if (!pivotFunction->GetPointList().empty()) {
        const C3DPoint now = m_peg->GetPegPivotPointValueAt(frame, false);
        C3DPoint by(newPivot.x - now.x, newPivot.y - now.y, newPivot.z - now.z);
        pivotFunction->OffsetFunction(by);
    } else {
        const int localFrame = frame - m_peg->GetFirstKeyframe();
        short k = pivotFunction->GetKeyPointNumber(localFrame);
        pivotFunction->AddPoint(RotateConstantKeys(), newPivot, localFrame, k, false, false, 0.0);
    }
    Announce(AS_DopeSheetUpdateData::ePegChanged);
    return point;
}

void DC_InteractiveRotatePegCommand::Finalize(SP_ToolContext& context)
{
    if (!m_group) {
        m_interactive = false;
        m_draggingLevel = false;
        return;
    }
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level);
    UT_String label;
    if (element && (m_pivotSelected || m_draggingLevel)) {
        const C3DPoint now = element->GetRotationPivot();
        element->SetRotationPivot(C3DPoint(m_elementOffsetBackup.x, m_elementOffsetBackup.y, m_elementOffsetBackup.z));
        DC_UpdateElementCommand::stElementData_t data;
        data.x = now.x;
        data.y = now.y;
        data.z = now.z;
        if (scene) {
            DC_UpdateElementCommand update(m_animationSet, m_level->GetLevelId(),
                                           DC_UpdateElementCommand::eRotationPivot, data, scene->GetId());
            label = update.GetLabel();
            if (UT_Command* reverse = update.Execute())
                m_group->AddCommand(reverse);
        }
    } else if (m_peg && scene) {
        DC_UpdatePegCommand::stPegData_t data;
        DC_UpdatePegCommand::enPegDataType kind = DC_UpdatePegCommand::eRotation;
        if (m_rotationDrag && !m_pivotSelected && !m_draggingLevel) {
            if (CFunctionBase* rotation = m_peg->GetPegRotationAngle()) {
                data.m_function = rotation->Duplicate(true).release();
                if (m_rotationBackup)
                    rotation->MakeCopy(m_rotationBackup.get(), true);
            }
        } else {
            kind = DC_UpdatePegCommand::ePivot;
            if (C3DFunction* pivot = m_peg->GetPegPivotPoint()) {
                data.m_function3d = pivot->Duplicate(true).release();
                if (m_pivotBackup)
                    pivot->MakeCopy(m_pivotBackup.get());
            }
        }
        data.m_noSnap = m_lastFrameKeyed;
        DC_UpdatePegCommand update(m_animationSet, m_level->GetLevelId(), kind, data, scene->GetId());
        label = update.GetLabel();
        if (UT_Command* reverse = update.Execute())
            m_group->AddCommand(reverse);
        m_interactive = false;
        m_draggingLevel = false;
    }
    // Undone after the change it made room for.
    m_group->AddCommand(m_rangeReverse.release());
    m_rotationBackup.reset();
    m_pivotBackup.reset();
    if (context.undoRedoManager)
        context.undoRedoManager->AddUndo(m_group.release(), label);
    m_group.reset();
    m_rotationDrag = false;
    m_interactive = false;
}
