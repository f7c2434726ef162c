/*
 * Changes the selection for picked scene objects by writing it to the global cell iterator and
 * then telling that iterator's observers. It also lends a click or a cursor query on the current
 * bone to a delegate tool supplied by the manager, and turns a dragged line onto an axis or a 15
 * degree step while keeping its length. The selection lives in the shared iterator, not in the
 * tool; m_delegateTool is the state that carries a lent click over to the moves and release that
 * follow.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/SP_Utils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

AS_GlobalCellIteratorObservable& ToolCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Degrees from -180 to 180, counter-clockwise from the x axis. A zero vector gives 0, so a drag
// without length counts as one along x.
double AngleOf(double x, double y)
{
    return x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x) * kDegrees;
}

// The short way round, in whole degrees.
int Distance(double a, double b)
{
    // Folds the difference to at most 180: headings of 170 and -170 differ by 340 and come out 20
    // apart. The cast then drops the fraction, so two candidates less than a degree apart can tie
    // in the caller.
    double d = std::fmod(std::fabs(a - b), 360.0);
    if (d > 180.0)
        d = 360.0 - d;
    return int(d);
}

// z is set to 0 here, so a caller that needs depth has to keep its own, as the transform tool does
// by taking x and y alone from a constrained point.
VS_Vector Turned(VS_Vector const& from, double degrees, double length)
{
    const double radians = degrees * kRadians;
    return VS_Vector(float(from.x + std::cos(radians) * length), float(from.y + std::sin(radians) * length), 0.0f);
}

} // namespace

SP_CanvasTool::Cursor SP_CanvasTool::GetCursor(SP_ToolContext& context, SP_PickableObject*)
{
    // Without a manager or a current view the query is answered for the point (0, 0).
    UT_Point point(0, 0);
    if (context.toolManager && context.toolManager->GetCurrentView())
        point = context.toolManager->GetCurrentView()->GetWindow().GetMouseLocation();
    return GetInteractiveCursor(context, point);
}

void SP_CanvasTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    ToolCells().SetSelection(level);
    NotifyForNewSelection();
}

void SP_CanvasTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    // A visible, deforming skeleton found from the element upward is selected in its place, ahead
    // of the peg-only rule below. One with deformation disabled or out of sight is passed over.
    AS_SPCompositionOrder* order = ToolCells().GetCompositionOrder();
    AS_DopeSheetLevelObj* found =
        SP_Utils::getFirstParentOfType(order, element, eSkeletonLevel, AS_DopeSheetLevelType(-1), true);
    if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(found);
        skeleton && !skeleton->GetAttributes().deformationDisabled
        && order->IsSceneVisible(order->GetIdxFromLevelId(skeleton->GetLevelId()))) {
        ToolCells().SetSelection(skeleton);
        NotifyForNewSelection();
        return;
    }
    // In peg-only mode an element stands for the next peg above it; with no such peg the click
    // clears the selection instead of taking the element itself.
    if (element && m_settingsMgr && m_settingsMgr->IsPegOnlyMode() && order) {
        if (AS_DopeSheetLevelObj* peg = order->GetNextPegParent(element->GetLevelId()))
            SetSelectedPeg(peg);
        else
            SetEmptySelection();
        return;
    }
    ToolCells().SetSelection(element);
    NotifyForNewSelection();
}

void SP_CanvasTool::SetSelectedBoneLevel(SP_ToolContext&, AS_DopeSheetLevelObj* bone)
{
    ToolCells().SetSelection(bone);
    NotifyForNewSelection();
}

void SP_CanvasTool::GetPasteSpecs(SP_SplinePointPasteSpec& spec)
{
    spec = SP_SplinePointPasteSpec{};
}

void SP_CanvasTool::NotifyForNewSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    // A copy: an observer may leave the list while it is told.
    const auto observers = ToolCells().GetObservers();
    for (AS_CellIteratorObserverInterface* observer : observers)
        if (observer)
            observer->OnUpdateCellIterator(data);
}

bool SP_CanvasTool::CarriesViewCamera(SP_ToolContext const& context, AS_DopeSheetLevelObj const* level)
{
    if (!level || context.viewType != VL_ViewType::eCamera || !context.view)
        return false;
    AS_CameraLevelObj* camera = context.view->GetCamera();
    if (!camera)
        return false;
    if (level == camera)
        return true;
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
    if (!order)
        return false;
    // The level is tested as the ancestor and the camera as the descendant. An index below 0
    // stands for a level the order does not hold, and must not reach IsAncestorOf.
    const int above = order->GetIdxFromLevelId(level->GetLevelId());
    const int below = order->GetIdxFromLevelId(camera->GetLevelId());
    return above >= 0 && below >= 0 && order->IsAncestorOf(above, below);
}

void SP_CanvasTool::SetEmptySelection()
{
    ToolCells().SetEmptySelection();
    NotifyForNewSelection();
}

// The delegate is remembered as well as called: the transform tool sends later moves and the
// release to m_delegateTool, and has to clear it on button-up to get its own events back.
bool SP_CanvasTool::onLButtonDownDelegate(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                          float pressure)
{
    if (AS_BoneLevelObj* bone = ToolCells().GetCurrentBoneLevelPtr())
        m_delegateTool = context.toolManager ? context.toolManager->getDelegateToolForObject(this, bone) : nullptr;
    if (!m_delegateTool)
        return false;
    m_delegateTool->OnEnterTool();
    m_delegateTool->OnLButtonDown(context, flags, point, pressure);
    return true;
}

// Asks the delegate between an enter and an exit call of its own, so a hover leaves it as if it
// had not been used. The host tool's id is lent to it for the length of the query.
SP_CanvasTool::Cursor SP_CanvasTool::onGetCursorDelegate(SP_ToolContext& context, SP_PickableObject* underMouse,
                                                         bool& handled)
{
    SP_CanvasTool* const saved = m_delegateTool;
    SP_CanvasTool* candidate = saved;
    if (AS_BoneLevelObj* bone = ToolCells().GetCurrentBoneLevelPtr())
        candidate = context.toolManager ? context.toolManager->getDelegateToolForObject(this, bone) : nullptr;
    handled = false;
    if (!candidate)
        return RM_CursorManagerInterface::eArrow;
    candidate->m_hostToolId = context.toolManager ? context.toolManager->GetCurrentToolID() : 0;
    candidate->OnEnterTool();
    const Cursor cursor = candidate->GetCursor(context, underMouse);
    candidate->OnExitTool();
    candidate->m_hostToolId = 0;
    handled = true;
    // Put back to the value on entry, so that hovering over a bone does not leave a delegate to
    // catch the next mouse move.
    m_delegateTool = saved;
    return cursor;
}

void SP_CanvasTool::DrawTranslationLine(CGraphicOps& ops, VS_Vector& from, VS_Vector& to)
{
    constexpr unsigned long kLine = 0xFF8040;
    if (VS_Canvas* canvas = ops.RendPart() ? ops.RendPart()->GetVisualCanvas() : nullptr)
        VU_RendUtils::DrawLine(ops, *canvas, from, to, int(kLine));
    VU_RendUtils::DrawFixedSizeFilledCircle(ops, from, kLine, 0xFFFFFF, 6.0);
    VU_RendUtils::DrawFixedSizeFilledCircle(ops, to, kLine, 0xFFFFFF, 6.0);
}

// Compares the drag's heading with the axis and with its opposite; a tie goes to the opposite.
// With axis (1, 0) a drag of (3, 4) heads 53 degrees, against 126 to the other side, and becomes
// (5, 0): the full length is kept, not the projection.
VS_Vector SP_CanvasTool::ConstraintLineOnAxis(VS_Vector const& axis, VS_Vector const& from, VS_Vector const& to) const
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    const double drag = AngleOf(dx, dy);
    const double plus = AngleOf(axis.x, axis.y);
    const float nx = -axis.x, ny = -axis.y;
    const double minus = AngleOf(nx, ny);
    const double chosen = Distance(drag, plus) < Distance(drag, minus) ? plus : minus;
    return Turned(from, chosen, std::sqrt(dx * dx + dy * dy));
}

VS_Vector SP_CanvasTool::ConstraintLineOnAxes(VS_Vector const& axis1, VS_Vector const& axis2, VS_Vector const& from,
                                              VS_Vector const& to) const
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    const double n = dx * dx + dy * dy;
    const auto angleTo = [&](double vx, double vy) {
        const double d = (vx * vx + vy * vy) * n;
        // A zero-length drag or axis counts as 90 degrees off. The clamp is needed because
        // rounding can push the cosine just past 1, where acos gives no number.
        const double c = d == 0.0 ? 0.0 : (dx * vx + dy * vy) / std::sqrt(d);
        return std::acos(std::clamp(c, -1.0, 1.0));
    };
    const double p1 = angleTo(axis1.x, axis1.y), m1n = angleTo(-double(axis1.x), -double(axis1.y));
    const double p2 = angleTo(axis2.x, axis2.y), m2n = angleTo(-double(axis2.x), -double(axis2.y));
    const double m1 = std::min(p1, m1n), m2 = std::min(p2, m2n);
    double vx, vy;
    // A drag of (3, 1) is about 18 degrees from x and 72 from y, so with those axes x wins. The
    // strict comparisons decide the ties.
    if (m2 > m1) {
        const bool plus = m1n > p1;
        vx = plus ? axis1.x : -double(axis1.x);
        vy = plus ? axis1.y : -double(axis1.y);
    } else {
        const bool plus = m2n > p2;
        vx = plus ? axis2.x : -double(axis2.x);
        vy = plus ? axis2.y : -double(axis2.y);
    }
    return Turned(from, AngleOf(vx, vy), std::sqrt(n));
}

VS_Vector SP_CanvasTool::ConstraintLineAt15degrees(VS_Vector const& from, VS_Vector const& to) const
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    // Adding a half before the floor rounds to the nearest step: 40 degrees gives 3.17, so 3 and
    // 45; 37 degrees gives 2.97, so 2 and 30.
    const double snapped = std::floor(AngleOf(dx, dy) / 15.0 + 0.5) * 15.0;
    return Turned(from, snapped, std::sqrt(dx * dx + dy * dy));
}
