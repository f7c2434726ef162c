/*
 * Moves, rotates, scales, skews, flips and nudges the selected levels. A press runs picking, whose
 * objects call back into the selection setters and SetSelectedHandle; moves turn the mouse into a
 * world point, build a matrix from it and hand that to the command, and the release finalizes it.
 * The command needs Initialize before ApplyTransform and Finalize after. m_selectedHandle decides
 * which matrix is built, and m_applyingTransform keeps Refresh from resetting the pivot while the
 * tool itself changes the scene. The bounding box and the pivot are recomputed from the selection
 * held in the global cell iterator.
 */
#include "GUI/ScenePlanning/Tools/SP_CanvasTransformTool.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveMotionSketchTransformCommand.h"
#include "GUI/ScenePlanning/Tools/DC_InteractiveTransformCommand.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Geometry/CDRect.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/VU_Utils.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

AS_CellIterator& TransformToolCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Core configuration flag 2; a missing entry counts as set.
bool GroupRules()
{
    return UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eSceneTransformLevelValid, true);
}

// Walks an iterator of its own, so the position of the shared one is not moved. A level met more
// than once is listed once, in the order first met; the bounding box takes its depth from the
// front of this list.
std::vector<AS_DopeSheetLevelObj*> TransformToolSelected()
{
    std::vector<AS_DopeSheetLevelObj*> levels;
    AS_CellIterator walk(TransformToolCells());
    for (bool more = walk.FirstLevel(); more; more = walk.NextLevel())
        if (AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr())
            if (std::find(levels.begin(), levels.end(), level) == levels.end())
                levels.push_back(level);
    return levels;
}

// Gives -1 without a level or a composition order, so callers test the sign before using the
// result as an index.
int IndexOf(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
    return order && level ? order->GetIdxFromLevelId(level->GetLevelId()) : -1;
}

bool AncestorSelected(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
    if (!order || !level)
        return false;
    return TransformToolCells().HasSelectedParent(
        order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
}

bool Selected(AS_DopeSheetLevelObj* level)
{
    return level && TransformToolCells().IsLevelSelected(level->GetLevelId());
}

// These four kinds count as one family when a selection is checked for mixed content.
bool DrawingKind(int kind)
{
    return kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == eMediaLinkLevel || kind == ePageLevel;
}

// Without a level the result is the identity, which leaves whatever it is multiplied with
// unchanged.
VS_Matrix TransformToolParent(AS_DopeSheetLevelObj* level, int frame)
{
    VS_Matrix m;
    if (level)
        SP_Utils::GetParentMatrix(nullptr, frame, level->GetLevelId(), 0, m, -1);
    return m;
}

float Norm(VS_Vector const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

VS_Vector Minus(VS_Vector const& a, VS_Vector const& b)
{
    return VS_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Translation by -c, the operation, translation by c.
VS_Matrix About(VS_Vector const& c, VS_Matrix const& operation)
{
    // Products here apply from left to right. With c at x 10 and a scale of 2, a point at 12 goes
    // to 2, then 4, then 14, while c itself stays at 10.
    return VS_Matrix::CreateTranslate(VS_Vector(-c.x, -c.y, -c.z)) * operation * VS_Matrix::CreateTranslate(c);
}

} // namespace

SP_CanvasTransformTool::SP_CanvasTransformTool(TransformMode mode)
    : m_mode(mode)
{
    // One command object serves the tool for its whole life, so each new interaction has to begin
    // with its Initialize.
    if (mode == eStatic)
        m_transformCommand = std::make_unique<DC_InteractiveStaticTransformCommand>();
    else if (mode == eDynamic)
        m_transformCommand = std::make_unique<DC_InteractiveDynamicTransformCommand>();
    else
        m_transformCommand = std::make_unique<DC_InteractiveMotionSketchTransformCommand>();
}

SP_CanvasTransformTool::~SP_CanvasTransformTool() = default;

bool SP_CanvasTransformTool::InInteractiveMode()
{
    // A pivot drag never initializes the transform command, and a camera handle works through a
    // command of its own, so both need a test beside the transform command's own state.
    return m_selectedHandle == 1 || m_cameraCommand ||
           (m_transformCommand && m_transformCommand->IsInInteractiveMode());
}

// Handle numbers: -1 is the selection's body, 0 the camera's field of view, 1 the pivot, 2
// rotation, 3 scaling in y, 4 scaling in x, 5 and 6 the corners, 7 the skew along x and 8 the skew
// along y. A picked handle counts as a hit on the selection; passing -1 drops the handle but
// leaves the hit flag alone.
void SP_CanvasTransformTool::SetSelectedHandle(int handle)
{
    m_selectedHandle = handle;
    if (handle != -1)
        m_hitSelection = true;
}

// Selection rules.

bool SP_CanvasTransformTool::IsValidForSelection(AS_DopeSheetLevelObj* level, bool checkGroup)
{
    // Asks whether the level may be selected. checkGroup adds the test against the levels selected
    // already, and has no effect when the group rules are switched off in the configuration.
    if (!level)
        return false;
    checkGroup = checkGroup && GroupRules();
    const bool effectSelection = TransformToolCells().GetSelectionType() == AS_CellIterator::eSelEffect;
    const int kind = level->GetLevelType();
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
        const bool pegOnly = m_settingsMgr && m_settingsMgr->IsPegOnlyMode();
        if (!pegOnly) {
            // A level below a selected ancestor already moves along with it, so it is not selected
            // beside it. A selection of effects is exempt from this rule.
            if (AncestorSelected(level) && !effectSelection)
                return false;
            return checkGroup ? ValidateForPeg(level) : true;
        }
        // In peg-only mode the effect exemption does not apply, and what gets checked against the
        // group is the peg above the element. An element without such a peg, or a locked one, is
        // refused.
        if (AncestorSelected(level))
            return false;
        AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
        AS_DopeSheetLevelObj* peg = order ? order->GetNextPegParent(element->GetLevelId()) : nullptr;
        if (!peg || level->IsScenePlanningLocked())
            return false;
        return checkGroup ? ValidateForPeg(peg) : true;
    }
    if (kind == ePegLevel || kind == eSkeletonLevel) {
        if (AncestorSelected(level) && !effectSelection)
            return false;
        return checkGroup ? ValidateForPeg(level) : true;
    }
    // A static tool moves the camera directly, the dynamic one through its parent peg, and the
    // motion sketch not at all.
    if (kind == eCameraLevel)
        return m_mode == eStatic || CameraMovesByItsPeg(level);
    return false;
}

bool SP_CanvasTransformTool::CameraMovesByItsPeg(AS_DopeSheetLevelObj* camera) const
{
    // The keying commands move a camera through the peg it hangs from.
    AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
    return m_mode == eDynamic && order && dynamic_cast<AS_PegLevelBase*>(order->GetParent(camera));
}

// Checks the candidate against each selected level in turn and stops at the first conflict.
// Without a composition order or a candidate there is nothing to compare, and the answer is true.
bool SP_CanvasTransformTool::ValidateForPeg(AS_DopeSheetLevelObj* candidate)
{
    AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
    if (!order || !candidate)
        return true;
    const int c = IndexOf(candidate);
    for (AS_DopeSheetLevelObj* selected : TransformToolSelected()) {
        AS_DopeSheetLevelObj* counted = selected;
        // A page is compared through its parent when it has one.
        if (selected->GetLevelType() == ePageLevel)
            if (AS_DopeSheetLevelObj* parent = order->GetParent(selected))
                counted = parent;
        const int s = IndexOf(counted);
        // The candidate does not conflict with itself when it is already part of the selection.
        if (s == c)
            continue;
        // Being related in either direction is a conflict: with a peg selected its child is
        // refused, and with the child selected the peg is.
        if (s >= 0 && c >= 0 && (order->IsAncestorOf(s, c) || order->IsAncestorOf(c, s)))
            return false;
        // Two pegs that carry the same common level id may not be selected together; a peg without
        // such an id is not held back by this.
        if (counted->GetLevelType() == ePegLevel && candidate->GetLevelType() == ePegLevel &&
            counted->GetCommonLevelId() != AS_NoLevelId && counted->GetCommonLevelId() == candidate->GetCommonLevelId())
            return false;
    }
    return true;
}

// An empty selection passes, so a caller that needs something selected has to test for that as
// well, as Draw does.
bool SP_CanvasTransformTool::ValidateExistingSelection()
{
    const std::vector<AS_DopeSheetLevelObj*> selected = TransformToolSelected();
    if (selected.empty())
        return true;
    const int k0 = selected.front()->GetLevelType();
    for (AS_DopeSheetLevelObj* level : selected) {
        const int k = level->GetLevelType();
        // Each level is compared with the first: a bitmap beside a vector drawing passes, a
        // drawing beside a peg does not.
        if (DrawingKind(k0) != DrawingKind(k))
            return false;
        if (k == eEffectLevel)
            return false;
        if (!IsValidForSelection(level, false))
            return false;
    }
    return true;
}

// Applies a picked level to the selection, depending on whether it is selected and whether Shift
// is adding. It leaves its results in m_hitSelection, which lets OnLButtonDown start a drag, and
// in m_selectionChanged, which that press has cleared beforehand.
void SP_CanvasTransformTool::SetSelectedLevel(AS_DopeSheetLevelObj* level)
{
    if (!level)
        return;
    AS_CellIterator& cells = TransformToolCells();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    const AS_COVisIdx index =
        order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()) : AS_COVisIdx();
    // With Shift a selected level is taken out and the pivot is set up afresh; without Shift the
    // press is a hit, so the whole selection can be dragged.
    if (Selected(level)) {
        if (m_addToSelection) {
            cells.RemoveFromSelection(index);
            m_selectionChanged = true;
            InitPivotPoint(true);
        } else {
            m_hitSelection = true;
        }
    } else {
        if (IsValidForSelection(level, m_addToSelection)) {
            m_selectionChanged = true;
            // A replacing pick also moves the current position, because the current level is the
            // one the pivot comes from. An added level leaves the pivot where it is.
            if (!m_addToSelection || cells.IsEmptySelection()) {
                cells.SetSelection(level);
                cells.SetCurrentPos(cells.GetCurrentFrame(), index);
                InitPivotPoint(true);
            } else {
                cells.AddToSelection(index);
            }
        }
        // A newly selected level is normally not dragged by the same press. Two cases are: a level
        // whose selected ancestor should move in its place, and a camera that can be selected.
        if ((!m_addToSelection && AncestorSelected(level))
            || (level->GetLevelType() == eCameraLevel && IsValidForSelection(level, false)))
            m_hitSelection = true;
    }
    if (m_selectionChanged) {
        CalcBoundingBox();
        NotifyForNewSelection();
    }
}

// Decides what a picked element stands for, in a fixed order: a visible deforming skeleton first,
// then the peg above it in peg-only mode, then the element itself if its kind allows, then a
// parent peg. When none of these fits, the selection is cleared.
void SP_CanvasTransformTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    if (!element)
        return;
    AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
    AS_DopeSheetLevelObj* found =
        SP_Utils::getFirstParentOfType(order, element, eSkeletonLevel, AS_DopeSheetLevelType(-1), true);
    if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(found);
        skeleton && !skeleton->GetAttributes().deformationDisabled && order &&
        order->IsSceneVisible(order->GetIdxFromLevelId(skeleton->GetLevelId()))) {
        SetSelectedLevel(skeleton);
        return;
    }
    if (m_settingsMgr && m_settingsMgr->IsPegOnlyMode()) {
        if (AS_DopeSheetLevelObj* peg = order ? order->GetNextPegParent(element->GetLevelId()) : nullptr)
            SetSelectedPeg(peg);
        else
            SetEmptySelection();
        return;
    }
    const int kind = element->GetLevelType();
    // An element that is already selected goes straight through, whatever its kind, so that it can
    // be dragged or taken out with Shift.
    if (Selected(element) || kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePegLevel ||
        kind == eMediaLinkLevel || kind == eSkeletonLevel) {
        SetSelectedLevel(element);
        return;
    }
    AS_DopeSheetLevelObj* parent = order ? order->GetParent(element) : nullptr;
    if (!element->IsScenePlanningLocked() && dynamic_cast<AS_PegLevelBase*>(parent))
        SetSelectedLevel(parent);
    else
        SetEmptySelection();
}

void SP_CanvasTransformTool::SetSelectedCamera(AS_CameraLevelObj* camera)
{
    if (m_mode != eStatic && !CameraMovesByItsPeg(camera))
        return;
    // The handle is dropped so that a press on the camera moves its body.
    m_selectedHandle = -1;
    SetSelectedLevel(camera);
}

void SP_CanvasTransformTool::SetEmptySelection()
{
    // A Shift press that hits nothing keeps what is selected, so a rubber band begun there can add
    // to it.
    if (m_addToSelection)
        return;
    AS_CellIterator& cells = TransformToolCells();
    m_selectionChanged = !cells.IsEmptySelection();
    if (!m_selectionChanged)
        return;
    cells.SetEmptySelection();
    InitPivotPoint(true);
    m_boundingBox.SetEmpty();
    NotifyForNewSelection();
}

// Box and pivot.

void SP_CanvasTransformTool::CalcBoundingBox()
{
    // Rebuilds the box in world coordinates from nothing. An element adds its own box; a peg has
    // none and takes those of its child elements.
    m_boundingBox.SetEmpty();
    AS_SPCompositionOrder* order = TransformToolCells().GetCompositionOrder();
    int position = 0;
    for (AS_DopeSheetLevelObj* level : TransformToolSelected()) {
        if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
            AddToBoundingBox(element, position == 0);
        } else if (dynamic_cast<AS_PegLevelBase*>(level) && order) {
            // The first mark depends on the place in the selection, not on the box being empty, so
            // the depth comes from the first selected level even when later ones are nearer or
            // farther.
            bool first = position == 0;
            const int parent = IndexOf(level);
            for (int n = 0; parent >= 0; ++n) {
                const int child = order->GetChildIndex(parent, n, true);
                if (child < 0)
                    break;
                if (auto* childElement = dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(unsigned(child)))) {
                    AddToBoundingBox(childElement, first);
                    first = false;
                }
                // Weather-effect children are not counted here.
            }
        }
        ++position;
    }
}

void SP_CanvasTransformTool::AddToBoundingBox(AS_BaseLevelElement* element, bool first)
{
    const int frame = TransformToolCells().GetCurrentFrame();
    AS_BaseLevelElementGetBBoxVisitor visitor(frame);
    element->Accept(visitor);
    // An empty box from a later element adds nothing. The first element goes on even with an empty
    // box, because its depth is still wanted.
    if (!first && visitor.m_box.IsEmpty())
        return;
    VS_Matrix m;
    element->GetMatrix(m, frame);
    // The element's own matrix acts first and its parents' after it, which takes the box to world
    // coordinates.
    m = m * TransformToolParent(element, frame);
    double depth = 0.0;
    const GR_Box2d box = VU_Utils::TransformBox(visitor.m_box, m, depth, 0.0);
    if (first)
        m_boxDepth = depth;
    if (visitor.m_box.IsEmpty())
        return;
    // The first real box is assigned; the ones after it widen it.
    if (m_boundingBox.IsEmpty())
        m_boundingBox = box;
    else
        m_boundingBox.Add(box);
}

// The current level supplies the pivot for the whole selection, however many levels are selected.
AS_DopeSheetLevelObj* SP_CanvasTransformTool::GetReferenceLevel() const
{
    return TransformToolCells().GetCurrentLevelPtr();
}

// Reads the pivot stored with the reference level and refreshes the world pivot from it.
// resetOffset also discards the displacement the user gave the pivot; a mere change of frame keeps
// it.
void SP_CanvasTransformTool::InitPivotPoint(bool resetOffset)
{
    if (resetOffset)
        m_pivotOffset = VS_Vector(0, 0, 0);
    AS_DopeSheetLevelObj* level = GetReferenceLevel();
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
        const C3DPoint pivot = element->GetRotationPivot();
        m_basePivot = VS_Vector(pivot.x, pivot.y, pivot.z);
    } else if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level)) {
        const C3DPoint pivot = peg->GetPegPivotPointValueAt(TransformToolCells().GetCurrentFrame(), false);
        m_basePivot = VS_Vector(pivot.x, pivot.y, pivot.z);
    }
    // During a handle drag the world pivot stays frozen, since the matrix is measured about it
    // from the press onward.
    if (!(InInteractiveMode() && m_selectedHandle != -1 && m_selectedHandle != 1))
        m_worldPivot = GetWorldBasePivot();
}

VS_Vector SP_CanvasTransformTool::GetWorldBasePivot() const
{
    const VS_Vector v(m_basePivot.x + m_pivotOffset.x, m_basePivot.y + m_pivotOffset.y,
                      m_basePivot.z + m_pivotOffset.z);
    AS_DopeSheetLevelObj* level = GetReferenceLevel();
    const int frame = TransformToolCells().GetCurrentFrame();
    // A peg's pivot is kept in the peg's own space and goes through its translation at the current
    // frame and then through its parents. Levels that are neither peg nor camera return the sum
    // unchanged.
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level)) {
        VS_Matrix m;
        peg->GetTranslationMatrix(m, frame);
        return (m * TransformToolParent(level, frame)).TransformVector(v);
    }
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
        return VS_Vector(v.x, v.y, float(camera->GetPositionFB() - 4000.0));
    return v;
}

// Turns a world position into the offset that makes GetWorldBasePivot return it, for pegs alone.
// With a base pivot at x 10 and a peg moved by 100, a world x of 130 goes back to 30 and the
// offset becomes 20. A matrix without an inverse leaves the old offset in place.
void SP_CanvasTransformTool::SetWorldPivot(VS_Vector const& world)
{
    AS_DopeSheetLevelObj* level = GetReferenceLevel();
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return;
    const int frame = TransformToolCells().GetCurrentFrame();
    VS_Matrix m;
    peg->GetTranslationMatrix(m, frame);
    m = m * TransformToolParent(level, frame);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(m))
        return;
    m_pivotOffset = Minus(inverse.TransformVector(world), m_basePivot);
}

VS_Vector SP_CanvasTransformTool::DragPivot()
{
    // Handle drags work about the pivot saved at the press. Computing it again would let the pivot
    // follow the levels that are being changed and feed back into the next matrix.
    if (InInteractiveMode() && m_selectedHandle != -1 && m_selectedHandle != 1)
        return m_worldPivot;
    return GetWorldBasePivot();
}

// The interactive matrix.

void SP_CanvasTransformTool::CalculateCurrentTransform(VS_Matrix& matrix, VS_Vector const& point, bool& flipX,
                                                       bool& flipY)
{
    // The flips are cleared first, as scaling is the only branch that sets them. The matrix
    // normally covers the whole drag since the press, not the last move; for the view's own camera
    // the caller shifts the press point so that it covers one step.
    flipX = flipY = false;
    const bool shift = PL_Keyboard::Flags(true).IsShiftPressed();
    switch (m_selectedHandle) {
    case -1:
        matrix = VS_Matrix::CreateTranslate(Minus(point, m_pressWorldPoint));
        // Remembered for the 15 degree constraint, the translation line and the command's own
        // drawing, all of which ask for a body drag.
        m_translating = true;
        break;
    case 2: RotationHandle(matrix, point, shift); break;
    case 3:
    case 4:
    case 5:
    case 6: ScalingHandle(matrix, point, flipX, flipY, shift); break;
    case 7:
    case 8: SkewingHandle(matrix, point); break;
    default: matrix = VS_Matrix(); break;
    }
}

// Each factor is the mouse's distance from the pivot divided by the press point's. With the pivot
// at x 100 and a press at 150, moving to 200 gives 100 / 50 = 2, and moving to 50 gives -1, a
// mirror image.
void SP_CanvasTransformTool::ScalingHandle(VS_Matrix& matrix, VS_Vector const& point, bool& flipX, bool& flipY,
                                           bool uniform)
{
    const VS_Vector c = DragPivot();
    const VS_Vector u = Minus(point, c);
    const VS_Vector u0 = Minus(m_pressWorldPoint, c);
    if (Norm(u) <= 1e-15f) {
        matrix = VS_Matrix();
        return;
    }
    // A press level with the pivot on one axis offers nothing to divide by, so that factor is 1.
    // One close to zero becomes 0.0001, because a factor of zero would flatten the level and leave
    // the matrix without an inverse.
    auto factor = [](float a, float b) {
        double f = b != 0.0f ? double(a) / double(b) : 1.0;
        if (std::fabs(f) < 0.0001)
            f = 0.0001;
        return f;
    };
    double sx = factor(u.x, u0.x);
    double sy = factor(u.y, u0.y);
    if (m_selectedHandle == 4) {
        sy = 1.0;
    } else if (m_selectedHandle == 3) {
        sx = 1.0;
    } else if (m_selectedHandle == 5 || m_selectedHandle == 6) {
        // The larger size is used on both axes while each keeps its sign: 2 and -0.5 become 2 and
        // -2, so a mirrored side stays mirrored.
        if (uniform) {
            const double big = std::max(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(big, sx);
            sy = std::copysign(big, sy);
        }
    } else {
        sx = sy = 1.0;
    }
    matrix = About(c, VS_Matrix::CreateScale(VS_Vector(float(sx), float(sy), 1.0f)));
    // Read after the handle has fixed its other axis at 1, so a side handle cannot report a flip
    // on the axis it does not scale.
    flipX = sx < 0.0;
    flipY = sy < 0.0;
}

void SP_CanvasTransformTool::RotationHandle(VS_Matrix& matrix, VS_Vector const& point, bool snap)
{
    const VS_Vector c = DragPivot();
    const VS_Vector a = Minus(point, c);
    const VS_Vector b = Minus(m_pressWorldPoint, c);
    // At the pivot there is no direction to measure, so the result is no rotation.
    if (Norm(a) <= 1e-15f || Norm(b) <= 1e-15f) {
        matrix = VS_Matrix();
        return;
    }
    const double nx = a.x / Norm(a);
    const double ny = a.y / Norm(a);
    const double mx = b.x / Norm(b);
    const double my = b.y / Norm(b);
    // The cross and dot products of the two unit vectors give a signed angle from the mouse back
    // to the press. A press at (1, 0) dragged to (0, 1) gives -90 degrees, which is the sign
    // RotateZ receives.
    double angle = std::atan2(nx * my - ny * mx, nx * mx + ny * my);
    // Snapping takes the step below, not the nearest one: 44 degrees becomes 30 and -10 becomes
    // -15.
    if (snap)
        angle = 15.0 * std::floor(angle * 180.0 / M_PI / 15.0) * M_PI / 180.0;
    VS_Matrix rotation;
    rotation.RotateZ(float(angle));
    matrix = About(c, rotation);
    // Kept in degrees for the squares of the box, which are drawn turned by it until the release
    // sets it back to 0.
    m_rotationAngle = angle * 180.0 / M_PI;
}

void SP_CanvasTransformTool::SkewingHandle(VS_Matrix& matrix, VS_Vector const& point)
{
    const VS_Vector c = DragPivot();
    const VS_Vector press = m_pressWorldPoint;
    const bool sides = m_selectedHandle == 8;
    VS_Vector p = point;
    VS_Vector anchor;
    // Only movement along the edge counts: the mouse is held to the press point's x for a side
    // handle and to its y for an upper or lower one. The anchor is the point on the pivot's line
    // level with the press.
    if (sides) {
        anchor = VS_Vector(c.x, press.y, c.z);
        p.x = press.x;
    } else {
        anchor = VS_Vector(press.x, c.y, c.z);
        p.y = press.y;
    }
    // In double precision: the angle comes from an arc cosine near 1 for
    // small drags, which single precision would spoil.
    double vx = double(p.x) - anchor.x, vy = double(p.y) - anchor.y, vz = double(p.z) - anchor.z;
    // When the pivot lies beyond the press the vector is reversed, so the angle is always taken
    // from the positive axis. A side pressed 100 left of the pivot and dragged up by 100 gives
    // (-100, 100), turned into (100, -100) and so -45 degrees.
    if ((sides && c.x > press.x) || (!sides && c.y > press.y)) {
        vx = -vx;
        vy = -vy;
        vz = -vz;
    }
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double bx = double(press.x) - anchor.x, by = double(press.y) - anchor.y, bz = double(press.z) - anchor.z;
    const double base = std::sqrt(bx * bx + by * by + bz * bz);
    // On the pivot's own line the factor would divide by zero; it stays 1.
    const double g = base > 0.0 ? length / base : 1.0;
    // The arc cosine gives the size of the angle without its sign, which is restored from the
    // component across the axis. A vector of no length keeps the angle 0.
    double angle = 0.0;
    if (length > 1e-15) {
        if (sides) {
            angle = std::acos(std::clamp(vx / length, -1.0, 1.0));
            if (vy < 0)
                angle = -angle;
        } else {
            angle = std::acos(std::clamp(vy / length, -1.0, 1.0));
            if (vx < 0)
                angle = -angle;
        }
    }
    VS_Matrix operation;
    // The factor goes with the angle: pressed 100 right of the pivot and dragged up by 100, the
    // vector is 141.4 long, so the scale is 1.414 and the skew 45 degrees. Scale comes before
    // skew.
    if (sides) {
        operation.Scale(float(g), 1.0f, 1.0f);
        operation.SkewY(float(angle));
    } else {
        operation.Scale(1.0f, float(g), 1.0f);
        operation.SkewX(float(angle));
    }
    matrix = About(c, operation);
}

void SP_CanvasTransformTool::FlipSelection(SP_ToolContext& context, bool horizontal, bool vertical)
{
    // Runs a complete interaction in one call, with no drag around it. The motion sketch takes no
    // flips.
    if (m_mode == eMotionSketch || !m_transformCommand)
        return;
    // A factor of -1 mirrors about the pivot: with the pivot at x 50, a point at 70 lands at 30.
    m_currentMatrix = About(DragPivot(), VS_Matrix::CreateScale(VS_Vector(horizontal ? -1.0f : 1.0f,
                                                                           vertical ? -1.0f : 1.0f, 1.0f)));
    if (context.graphicOps && context.canvas && context.canvas->GetCanvas() && context.graphicOps->RendPart())
        context.graphicOps->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
    m_applyingTransform = true;
    m_transformCommand->Initialize();
    m_transformCommand->ApplyTransform(context, m_currentMatrix, horizontal, vertical, true, false, VS_Vector());
    m_transformCommand->Finalize(context, m_currentMatrix, horizontal, vertical, false);
    m_applyingTransform = false;
    SetSelectedHandle(-1);
    m_currentMatrix = VS_Matrix();
    CalcBoundingBox();
    m_rotationAngle = 0.0;
    Redraw(context);
}

// Handles that work in the same direction share a cursor, such as 3 with 8 and 4 with 7, and the
// corners use the two diagonals. Handle 0 shows a resize cursor only in static mode, the one mode
// in which a press starts the camera command.
SP_CanvasTool::Cursor SP_CanvasTransformTool::HandleCursor(int handle, TransformMode mode)
{
    switch (handle) {
    case 0: return mode == eStatic ? RM_CursorManagerInterface::eSizeHor : RM_CursorManagerInterface::eArrow;
    case 1: return RM_CursorManagerInterface::eDrag;
    case 2: return RM_CursorManagerInterface::eRotateC;
    case 3:
    case 8: return RM_CursorManagerInterface::eResize90;
    case 4:
    case 7: return RM_CursorManagerInterface::eResize0;
    case 5: return RM_CursorManagerInterface::eResize45;
    case 6: return RM_CursorManagerInterface::eResizeM45;
    default: return RM_CursorManagerInterface::eArrow;
    }
}

SP_CanvasTool::Cursor SP_CanvasTransformTool::GetInteractiveCursor(SP_ToolContext&, UT_Point const&)
{
    if (!InInteractiveMode())
        return RM_CursorManagerInterface::eArrow;
    // A nudge by arrow keys is interactive too, but the mouse is not dragging then, so the arrow
    // stays.
    if (m_selectedHandle == -1)
        return m_nudging ? RM_CursorManagerInterface::eArrow : RM_CursorManagerInterface::eDrag;
    return HandleCursor(m_selectedHandle, m_mode);
}

SP_CanvasTool::Cursor SP_CanvasTransformTool::GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse)
{
    bool handled = false;
    // A delegate for the current bone answers before anything under the mouse is looked at.
    const Cursor delegated = onGetCursorDelegate(context, underMouse, handled);
    if (handled)
        return delegated;
    if (!underMouse)
        return RM_CursorManagerInterface::eArrow;
    if (auto* handle = dynamic_cast<SP_PickableHandle*>(underMouse))
        return HandleCursor(handle->GetHandle(), m_mode);
    AS_DopeSheetLevelObj* level = nullptr;
    if (auto* pickable = dynamic_cast<SP_PickableLevelObj*>(underMouse))
        level = pickable->GetLevelObj();
    // The query brings no key flags with it, so Shift is read from the live keyboard.
    const bool shift = PL_Keyboard::Flags(true).IsShiftPressed();
    if (!Selected(level)) {
        // An unselected level below a selected ancestor shows the hover cursor of a selected one,
        // since a press on it drags that ancestor.
        if (AncestorSelected(level) && !m_rubberBand)
            return underMouse->GetHoverCursor(this);
        return IsValidForSelection(level, shift) ? RM_CursorManagerInterface::eSelect
                                                 : RM_CursorManagerInterface::eArrow;
    }
    return IsValidForSelection(level, shift) && !m_rubberBand ? underMouse->GetHoverCursor(this)
                                                               : RM_CursorManagerInterface::eArrow;
}

// Interaction.

VS_Vector SP_CanvasTransformTool::ToWorld(SP_ToolContext& context, UT_Point const& point, VS_Vector* device)
{
    CGraphicOps* ops = context.graphicOps;
    if (!ops)
        return VS_Vector(float(point.x), float(point.y), 0.0f);
    // A mouse position has no depth, so it borrows the pivot's device depth; the world point then
    // lies at the depth of the thing being dragged. With a fixed projection both directions use
    // the matrices saved at the press, not the live view.
    VS_Vector pivot;
    if (m_fixedProjection)
        pivot = m_pressToDevice.TransformVector(DragPivot());
    else
        ops->WorldToDevice(DragPivot(), pivot);
    const VS_Vector d(float(point.x), float(point.y), pivot.z);
    if (device)
        *device = d;
    if (m_fixedProjection)
        return m_pressToWorld.TransformVector(d);
    VS_Vector world;
    ops->DeviceToWorld(d, world);
    return world;
}

void SP_CanvasTransformTool::FixProjectionForDrag(SP_ToolContext& context)
{
    // A drag that carries the camera the view looks through moves the view
    // under the mouse: its points are read in the view of the press, or in
    // steps from one move to the next for the camera itself (mode 0).
    m_fixedProjection = false;
    m_viewCameraSteps = false;
    CGraphicOps* ops = context.graphicOps;
    if (!ops || context.viewType != VL_ViewType::eCamera)
        return;
    AS_CellIterator& cells = TransformToolCells();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    // Steps are for a static drag whose current level is the scene's current camera itself. A
    // camera moved through a peg takes the fixed projection below.
    if (m_mode == eStatic && scene && cells.GetCurrentLevelPtr()
        && cells.GetCurrentLevelPtr() == scene->GetCurrentCamera()) {
        m_viewCameraSteps = true;
    } else {
        for (AS_DopeSheetLevelObj* level : TransformToolSelected())
            if (CarriesViewCamera(context, level)) {
                // The view matrix and its inverse are saved as a pair. If there is no inverse the
                // flag stays false and points go on being read through the live view.
                m_pressToDevice = ops->GetMatrix();
                m_fixedProjection = m_pressToWorld.MatrixInverse(m_pressToDevice);
                break;
            }
    }
    // The press may have picked the camera in place of its peg: the press
    // point is read again at the depth of what is dragged now.
    if (m_viewCameraSteps || m_fixedProjection)
        m_pressWorldPoint = ToWorld(context, m_pressPoint, &m_pressDevicePoint);
}

void SP_CanvasTransformTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_CanvasTransformTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                           float pressure)
{
    // An arrow-key nudge owns the command until its key is released.
    if (m_nudging)
        return;
    // The delegate is tried twice. This call serves a bone that was current before the press; the
    // one after picking serves a bone that the press has just selected.
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    // The motion sketch has to know the animation set before Initialize starts it.
    if (auto* sketch = dynamic_cast<DC_InteractiveMotionSketchTransformCommand*>(m_transformCommand.get()))
        sketch->SetAnimationSet(context.animationSet);
    m_pressPoint = point;
    m_pressWorldPoint = ToWorld(context, point, &m_pressDevicePoint);
    // Cleared before picking, because the picked objects report through these very members.
    SetSelectedHandle(-1);
    m_hitSelection = false;
    m_selectionChanged = false;
    m_addToSelection = flags.IsShiftPressed() && GroupRules();
    // Picking can change the selection and so notify observers; the flag makes Refresh ignore
    // calls until picking is over.
    m_applyingTransform = true;
    if (context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
    m_applyingTransform = false;
    if (!m_hitSelection && onLButtonDownDelegate(context, flags, point, pressure))
        return;
    // A drag needs both a hit and a selection the tool can handle. The projection is settled
    // before the pivot and the command, since it may read the press point again.
    if (m_hitSelection && ValidateExistingSelection()) {
        FixProjectionForDrag(context);
        if (m_selectedHandle == -1) {
            m_worldPivot = DragPivot();
            if (m_transformCommand)
                m_transformCommand->Initialize();
        } else {
            // Holds the skew handles on display for the drag even if Alt is let go meanwhile.
            m_altAtPress = flags.IsAlternatePressed();
            if (m_selectedHandle != 1) {
                // A handle of a selected camera in static mode changes the camera's own settings
                // and goes to a separate command; other handles work on the transform command.
                if (m_mode != eStatic || TransformToolCells().GetSelectionType() != AS_CellIterator::eSelCamera) {
                    m_worldPivot = DragPivot();
                    if (m_transformCommand)
                        m_transformCommand->Initialize();
                } else {
                    m_cameraCommand = std::make_unique<DC_InteractiveSelectCameraCommand>(m_settingsMgr);
                    m_cameraCommand->Initialize(context.animationSet, TransformToolCells().GetCurrentLevelPtr());
                    m_cameraCommand->SetSelectedHandle(0);
                    m_cameraCommand->m_depthMode = flags.IsAlternatePressed();
                }
            }
        }
        Redraw(context);
    } else if (GroupRules() && context.viewType == VL_ViewType::eCamera) {
        // A press that starts no drag becomes a rubber band in the camera view, and the box and
        // its handles stay hidden until the release.
        m_rubberBand = true;
        m_rubberBandStarted = false;
        m_widgetsVisible = false;
    }
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasTransformTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                                         float const* pressures, unsigned count)
{
    if (!points || count == 0)
        return;
    if (m_delegateTool) {
        // A delegate gets the whole batch of points, whereas this tool uses the last one alone.
        m_delegateTool->OnMouseMove(context, flags, points, pressures, count);
        return;
    }
    const UT_Point point = points[count - 1];
    if (m_nudging) {
        m_lastPoint = point;
        m_lastFlags = flags;
        return;
    }
    if (m_rubberBand && context.viewType == VL_ViewType::eCamera) {
        // The band appears once the mouse has been more than 3 pixels from the press, so a
        // slightly shaky click selects nothing by area. The distance is taken to the point of the
        // previous move.
        if (!m_rubberBandStarted) {
            const double dx = double(m_pressPoint.x) - m_lastPoint.x;
            const double dy = double(m_pressPoint.y) - m_lastPoint.y;
            if (std::sqrt(dx * dx + dy * dy) > 3.0)
                m_rubberBandStarted = true;
        }
        if (m_rubberBandStarted)
            Redraw(context);
        m_lastPoint = point;
        m_lastFlags = flags;
        return;
    }
    if (!InInteractiveMode()) {
        m_lastPoint = point;
        m_lastFlags = flags;
        return;
    }
    VS_Vector d;
    ToWorld(context, point, &d);
    // The constraint works in device coordinates, so the 15 degree steps are those seen on screen.
    // Only x and y are taken over, as the constrained point has no depth.
    if (m_mode != eMotionSketch && m_translating && flags.IsShiftPressed()) {
        const VS_Vector constrained =
            ConstraintLineAt15degrees(VS_Vector(float(m_pressPoint.x), float(m_pressPoint.y), 0), d);
        d.x = constrained.x;
        d.y = constrained.y;
    }
    if (context.graphicOps)
        context.graphicOps->DeviceToWorld(d, m_currentWorldPoint);
    if (m_selectedHandle == 0 && m_cameraCommand) {
        // The field-of-view drag of the static tool.
        if (AS_CameraLevelObj* camera = TransformToolCells().GetCurrentCameraLevelPtr(); camera && context.graphicOps) {
            // The camera's parents become the model matrix before the overlay works out a field of
            // view from the handle's position on screen.
            VS_Matrix parents;
            SP_Utils::GetParentMatrix(nullptr, TransformToolCells().GetCurrentFrame(), camera->GetLevelId(), 1,
                                      parents, -1);
            context.graphicOps->SetModelMatrix(parents);
            SP_CameraDrawingObj overlay(camera, camera);
            UT_Point handle = point;
            m_cameraCommand->ChangeFOV(overlay.FOVFromHandleScreenPos(
                context.graphicOps, camera->GetFOVValueAt(TransformToolCells().GetCurrentFrame()), &handle));
        }
    } else if (m_selectedHandle == 1) {
        // Dragging the pivot changes nothing but the tool's offset; the command is told once, at
        // the release.
        SetWorldPivot(m_currentWorldPoint);
    } else if (m_transformCommand) {
        if (m_viewCameraSteps && context.graphicOps) {
            // Each move gives the step from the one before, both read in
            // the view as it is now.
            context.graphicOps->DeviceToWorld(m_pressDevicePoint, m_pressWorldPoint);
            CalculateCurrentTransform(m_currentMatrix, m_currentWorldPoint, m_flipX, m_flipY);
            // The end of this step is the start of the next, so the steps add up to the whole
            // drag.
            m_pressDevicePoint = d;
        } else {
            CalculateCurrentTransform(m_currentMatrix, m_currentWorldPoint, m_flipX, m_flipY);
        }
        m_applyingTransform = true;
        m_transformCommand->ApplyTransform(context, m_currentMatrix, m_flipX, m_flipY,
                                           context.viewType != VL_ViewType::eCamera, false, m_currentWorldPoint);
        m_applyingTransform = false;
    }
    // While rotating or skewing, the box stays as it was at the press and is drawn through the
    // current matrix. Measuring it again from the changed levels would show the change twice.
    if (m_selectedHandle != 2 && m_selectedHandle != 7 && m_selectedHandle != 8)
        CalcBoundingBox();
    Redraw(context);
    m_lastPoint = point;
    m_lastFlags = flags;
}

void SP_CanvasTransformTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (m_nudging)
        return;
    if (m_delegateTool) {
        // The delegate sees its release and its exit before it is forgotten; if the pointer stayed
        // set, later moves and keys would still go to it.
        m_delegateTool->OnLButtonUp(context, flags, point);
        m_delegateTool->OnExitTool();
        m_delegateTool = nullptr;
        return;
    }
    if (m_rubberBand) {
        // A band that never grew past the threshold selects nothing.
        if (m_rubberBandStarted)
            RubberBandSelection(context, m_pressPoint, point);
        m_rubberBand = m_rubberBandStarted = false;
        m_widgetsVisible = true;
        CalcBoundingBox();
        Redraw(context);
    } else if (InInteractiveMode()) {
        if (m_selectedHandle == 1) {
            if (m_transformCommand)
                m_transformCommand->FinalizePivotMove(context);
            SetSelectedHandle(-1);
            CalcBoundingBox();
            Redraw(context);
        } else if (m_cameraCommand) {
            // Destroying the camera command after Finalize also ends the interactive state, which
            // counts its existence.
            m_cameraCommand->Finalize(context);
            m_cameraCommand.reset();
            SetSelectedHandle(-1);
        } else if (m_transformCommand) {
            VS_Vector at;
            const VS_Vector w = ToWorld(context, point, &at);
            if (m_viewCameraSteps && context.graphicOps)
                context.graphicOps->DeviceToWorld(m_pressDevicePoint, m_pressWorldPoint);
            // The matrix is built once more for the release point, which may differ from the last
            // move.
            CalculateCurrentTransform(m_currentMatrix, w, m_flipX, m_flipY);
            m_applyingTransform = true;
            m_transformCommand->Finalize(context, m_currentMatrix, m_flipX, m_flipY,
                                         context.viewType != VL_ViewType::eCamera);
            m_applyingTransform = false;
            // The pivot frozen for the handle drag is turned back into an offset under the changed
            // peg, so it stays put on screen. This has to come before the handle is cleared, since
            // a body drag is told apart by -1.
            if (m_selectedHandle != -1)
                SetWorldPivot(m_worldPivot);
            SetSelectedHandle(-1);
            // The box is drawn through this matrix and angle, so both go back to neutral once the
            // levels hold the change themselves.
            m_currentMatrix = VS_Matrix();
            CalcBoundingBox();
            m_rotationAngle = 0.0;
            m_translating = false;
            m_fixedProjection = false;
            m_viewCameraSteps = false;
            Redraw(context);
        }
    }
    m_hitSelection = false;
}

bool SP_CanvasTransformTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool autoRepeat)
{
    if (m_delegateTool)
        return m_delegateTool->OnKeyDown(context, key, autoRepeat);
    // Draw reads the live Alt and Shift keys, so pressing a modifier alone already needs a redraw.
    if (key.modifierKey()) {
        Redraw(context);
        return true;
    }
    const bool arrow = key.upArrowKey() || key.downArrowKey() || key.leftArrowKey() || key.rightArrowKey();
    if (!arrow || m_mode == eMotionSketch || !m_transformCommand)
        return true;
    // A mouse drag owns the command until its release: a key would start a
    // second interaction over it and cost the first its undo.
    if (!m_nudging && InInteractiveMode())
        return true;
    // The first arrow key opens the interaction; repeats and further arrows join it until a key is
    // released, which makes one change of them all.
    if (!m_nudging) {
        m_nudging = true;
        m_transformCommand->Initialize();
        m_currentMatrix = VS_Matrix();
        // The view's own camera moves by each key's step, as a drag of it
        // moves from one mouse move to the next.
        CDopeSheetObj* scene = TransformToolCells().GetDopeSheet();
        m_viewCameraSteps = m_mode == eStatic && context.viewType == VL_ViewType::eCamera && scene
                            && TransformToolCells().GetCurrentLevelPtr()
                            && TransformToolCells().GetCurrentLevelPtr() == scene->GetCurrentCamera();
    }
    CSceneViewInterface* view = context.toolManager ? context.toolManager->GetViewWithFocus() : nullptr;
    if (VL_View* parameters = view ? view->GetViewParameters() : nullptr) {
        const PL_Keyboard::Flags live(true);
        const double zoom = parameters->GetCurrentZoomFactor();
        // Dividing by the zoom keeps the step the same size on screen: at zoom 2 a key moves 2.5
        // units, or 25 with Shift. A zoom of 0 counts as 1.
        const double step = (live.IsShiftPressed() ? 50.0 : 5.0) / (zoom != 0.0 ? zoom : 1.0);
        double y = 0.0;
        double x = 0.0;
        double z = 0.0;
        const auto type = parameters->GetViewType();
        const bool alt = live.IsAlternatePressed();
        // Arrows follow the plane each view shows. In the camera view up and down move y, or z
        // with Alt, where up lowers z; the side view maps left and right to z, and the top view up
        // and down.
        if (type == VL_ViewType::eCamera) {
            if (key.upArrowKey())
                (alt ? z : y) = alt ? -step : step;
            else if (key.downArrowKey())
                (alt ? z : y) = alt ? step : -step;
            else
                x = key.rightArrowKey() ? step : -step;
        } else if (type == VL_ViewType::eSide) {
            if (key.upArrowKey() || key.downArrowKey())
                y = key.upArrowKey() ? step : -step;
            else
                z = key.rightArrowKey() ? -step : step;
        } else if (type == VL_ViewType::eTop) {
            if (key.upArrowKey() || key.downArrowKey())
                z = key.upArrowKey() ? -step : step;
            else
                x = key.rightArrowKey() ? step : -step;
        }
        const VS_Matrix move = VS_Matrix::CreateTranslate(VS_Vector(float(x), float(y), float(z)));
        // The command normally receives the sum of the nudge so far: three steps of 5 arrive as 5,
        // 10 and 15. The view's own camera receives 5 each time.
        m_currentMatrix = m_viewCameraSteps ? move : m_currentMatrix * move;
        m_applyingTransform = true;
        m_transformCommand->ApplyTransform(context, m_currentMatrix, false, false, true, false, VS_Vector());
        m_applyingTransform = false;
    }
    Redraw(context);
    return true;
}

bool SP_CanvasTransformTool::OnKeyUp(SP_ToolContext& context, PL_Keyboard::Key key)
{
    if (m_delegateTool)
        return m_delegateTool->OnKeyUp(context, key);
    if (key.modifierKey())
        Redraw(context);
    // Releasing a key ends the nudge, even if it is a modifier or another arrow is still held.
    EndNudge(context);
    return true;
}

void SP_CanvasTransformTool::EndNudge(SP_ToolContext& context)
{
    if (m_nudging && m_transformCommand) {
        // The steps have been applied one by one, so Finalize gets the identity; the last step
        // would otherwise count again.
        if (m_viewCameraSteps)
            m_currentMatrix = VS_Matrix();
        m_viewCameraSteps = false;
        m_applyingTransform = true;
        m_transformCommand->Finalize(context, m_currentMatrix, false, false, true);
        m_applyingTransform = false;
        SetSelectedHandle(-1);
        m_currentMatrix = VS_Matrix();
        CalcBoundingBox();
        m_rotationAngle = 0.0;
        Redraw(context);
    }
    // Cleared outside the test, so mouse presses are accepted again in any case.
    m_nudging = false;
}

void SP_CanvasTransformTool::OnEnterTool()
{
    AS_DopeSheetLevelObj* current = TransformToolCells().GetCurrentLevelPtr();
    // Coming back from an override keeps the displaced pivot if the same level is still current,
    // and sets up a new one if it is not.
    if (m_enteredByOverride) {
        m_enteredByOverride = false;
        if (current == m_overrideLevel) {
            CalcBoundingBox();
            return;
        }
        m_overrideLevel = current;
        InitPivotPoint(true);
        CalcBoundingBox();
        return;
    }
    m_lastLevelId = current ? current->GetLevelId() : -1;
    if (ValidateExistingSelection()) {
        InitPivotPoint(true);
        CalcBoundingBox();
    }
}

void SP_CanvasTransformTool::Refresh(SP_ToolContext&, bool)
{
    // Changes made by the tool itself are ignored here, as is a selection it cannot handle.
    if (m_applyingTransform || !ValidateExistingSelection())
        return;
    AS_DopeSheetLevelObj* current = TransformToolCells().GetCurrentLevelPtr();
    const int id = current ? current->GetLevelId() : -1;
    const int frame = TransformToolCells().GetCurrentFrame();
    // With the same level and frame, something else has changed the scene: the pivot holds its
    // world position and the offset is worked out again. On a new frame the offset is kept and the
    // world position follows; on a new level the offset is dropped.
    if (id == m_lastLevelId && frame == m_lastFrame) {
        SetWorldPivot(m_worldPivot);
    } else {
        InitPivotPoint(id != m_lastLevelId);
        m_lastLevelId = id;
        m_lastFrame = frame;
    }
    CalcBoundingBox();
}

// Drawing.

void SP_CanvasTransformTool::Draw(CGraphicOps& ops)
{
    if (!TransformToolCells().IsEmptySelection() && !m_boundingBox.IsEmpty() && m_widgetsVisible &&
        ValidateExistingSelection())
        DrawWidgets(ops);
    if (m_rubberBand)
        DrawRubberBand(ops);
    // The motion sketch shows its recorded drag positions.
    if (m_translating && m_transformCommand)
        m_transformCommand->Draw(ops);
}

void SP_CanvasTransformTool::DrawRubberBand(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder() || rend->CurrentViewType() != VL_ViewType::eCamera)
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    if (m_transformCommand)
        m_transformCommand->SetDefaultColor(&builder, ops);
    // The model matrix is the identity while the band is drawn, since its corners are world
    // points; the caller's matrix is restored at the end.
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(VS_Matrix());
    // The band lies at the depth of the world origin, and the first corner is repeated to close
    // it.
    VS_Vector origin;
    ops.WorldToDevice(VS_Vector(), origin);
    VS_Vector a, b;
    ops.DeviceToWorld(VS_Vector(float(m_pressPoint.x), float(m_pressPoint.y), origin.z), a);
    ops.DeviceToWorld(VS_Vector(float(m_lastPoint.x), float(m_lastPoint.y), origin.z), b);
    const std::vector<VS_Vector> corners{VS_Vector(a.x, a.y, a.z), VS_Vector(b.x, a.y, a.z),
                                         VS_Vector(b.x, b.y, a.z), VS_Vector(a.x, b.y, a.z),
                                         VS_Vector(a.x, a.y, a.z)};
    // A thin black line over a wider white one stays visible on light and dark drawings alike.
    for (const auto& [colour, width] : {std::pair<unsigned long, int>{0xFFFFFFul, 3}, {0ul, 1}}) {
        builder.AddColor(ops.ApplyColor(colour));
        builder.SetLineWidth(width);
        builder.BeginPolyline();
        for (VS_Vector const& v : corners)
            builder.AddVertice(v);
        builder.EndObject();
    }
    ops.SetModelMatrix(saved);
}

void SP_CanvasTransformTool::RubberBandSelection(SP_ToolContext& context, UT_Point const& p0, UT_Point const& p1)
{
    AS_CellIterator& cells = TransformToolCells();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    CGraphicOps* ops = context.graphicOps;
    if (!order || !ops)
        return;
    // The band can be dragged in any direction, so its corners are sorted first.
    const double xmin = std::min(p0.x, p1.x), xmax = std::max(p0.x, p1.x);
    const double ymin = std::min(p0.y, p1.y), ymax = std::max(p0.y, p1.y);
    const int frame = cells.GetCurrentFrame();
    const VS_Matrix saved = ops->GetModelMatrix();
    // Starts as the Shift state of the press. After the first level is taken it follows the group
    // rules, so later ones are checked against those already chosen.
    bool add = m_addToSelection;
    const unsigned count = unsigned(order->GetSize());
    for (unsigned i = 0; i < count; ++i) {
        auto* element = dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(i));
        if (!element || !order->IsSceneVisible(int(i)) || element->IsScenePlanningLocked())
            continue;
        const int kind = element->GetLevelType();
        AS_DopeSheetLevelObj* target = element;
        // Kinds that are not selected directly are represented by their parent, as in a single
        // click.
        if (!(kind == eVectorDrawingLevel || kind == eBitmapLevel || kind == ePegLevel ||
              kind == eMediaLinkLevel || kind == eSkeletonLevel))
            target = order->GetParent(element);
        if (!dynamic_cast<AS_PegLevelBase*>(target) || Selected(target))
            continue;
        // Takes the element to device coordinates. The band is brought back through the inverse
        // and tested in the element's own space, so a turned or skewed element is met by its real
        // shape and not by an upright box. One without an inverse is skipped.
        VS_Matrix w;
        element->GetMatrix(w, frame);
        w = w * TransformToolParent(element, frame) * ops->GetMatrix();
        VS_Matrix inverse;
        if (!inverse.MatrixInverse(w))
            continue;
        // The band's corners take the device depth of the element's origin, so they come back on
        // the element's plane.
        const float z = w.TransformVector(VS_Vector()).z;
        auto local = [&](double x, double y) {
            const VS_Vector v = inverse.TransformVector(VS_Vector(float(x), float(y), z));
            return GR_Point2d(v.x, v.y);
        };
        const GR_Point2d corners[5] = {local(xmin, ymin), local(xmin, ymax), local(xmax, ymax), local(xmax, ymin),
                                       local(xmin, ymin)};
        GR_BezierPath2d path;
        for (int k = 0; k < 4; ++k)
            path.Append(GR_Segment2d(corners[k], corners[k + 1]));
        AS_BaseLevelElementIsIntersectingVisitor meets(frame, path);
        element->Accept(meets);
        AS_DopeSheetLevelObj* found =
            SP_Utils::getFirstParentOfType(order, element, eSkeletonLevel, AS_DopeSheetLevelType(-1), true);
        if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(found);
            skeleton && !skeleton->GetAttributes().deformationDisabled &&
            order->IsSceneVisible(order->GetIdxFromLevelId(skeleton->GetLevelId())))
            target = skeleton;
        // Comes after the skeleton and so overrides it: in peg-only mode the peg is selected.
        if (m_settingsMgr && m_settingsMgr->IsPegOnlyMode())
            if (AS_DopeSheetLevelObj* peg = order->GetNextPegParent(element->GetLevelId()))
                target = peg;
        if (meets.m_result && IsValidForSelection(target, add)) {
            m_selectionChanged = true;
            const bool wasEmpty = cells.IsEmptySelection();
            const AS_COVisIdx index = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, target->GetLevelId());
            if (wasEmpty)
                cells.SetSelection(target);
            else
                cells.AddToSelection(index);
            // The first level to enter an empty selection becomes the current one and supplies the
            // pivot; later ones only join it.
            if (wasEmpty) {
                cells.SetCurrentPos(frame, index);
                InitPivotPoint(true);
            }
            add = GroupRules();
        }
    }
    ops->SetModelMatrix(saved);
    if (m_selectionChanged) {
        CalcBoundingBox();
        NotifyForNewSelection();
    }
}

void SP_CanvasTransformTool::DrawHandle(CGraphicOps& ops, VS_Vector const& position, int id, double angle,
                                        double size)
{
    GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
    // In pick mode the square is drawn as a pickable object carrying its handle number, which is
    // how a press finds its way to SetSelectedHandle. Each begin needs its end, or what is drawn
    // next would count as this handle.
    if (picking)
        pick = picking->BeginPickableObj(new SP_PickableHandle(id, 0.0));
    VS_Vector at = position;
    const unsigned long black = 0ul;
    const unsigned long white = 0xFFFFFFul;
    const bool staticMode = m_mode == eStatic;
    // Static mode swaps the two colours, so the handles show which kind of tool is active.
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, -angle, staticMode ? white : black, staticMode ? black : white,
                                            size);
    if (picking)
        picking->EndPickableObj(pick);
}

void SP_CanvasTransformTool::DrawSideSkewHandle(CGraphicOps& ops, float x0, float y0, float x1, float y1, int id)
{
    GR_PickingColorTransform* picking = ops.GetPickingTransform();
    CGraphicOpsRend* rend = ops.RendPart();
    if (!picking || !rend || !rend->HasVisualBuilder())
        return;
    GR_PickingColorTransform::Context pick = picking->BeginPickableObj(new SP_PickableHandle(id, 0.0));
    // The corners are sorted so that the rectangle has its minimum x and maximum y first,
    // whichever order the caller gave.
    VU_RendUtils::DrawRectangle(ops, rend->GetVisualBuilder(),
                                CDRect(std::min(x0, x1), std::max(y0, y1), std::max(x0, x1), std::min(y0, y1)), true,
                                0ul, false, 0ul, 1.0f);
    picking->EndPickableObj(pick);
}

void SP_CanvasTransformTool::DrawSkewHandles(CGraphicOps& ops, float l, float r, float t, float b, bool altMode)
{
    // The visible skew squares replace the scaling ones while Alt counts as held; the strips below
    // work without it.
    if (altMode) {
        const float mx = (l + r) / 2;
        const float my = (t + b) / 2;
        DrawHandle(ops, VS_Vector(mx, t, 0), 7, m_rotationAngle, 8);
        DrawHandle(ops, VS_Vector(mx, b, 0), 7, m_rotationAngle, 8);
        DrawHandle(ops, VS_Vector(l, my, 0), 8, m_rotationAngle, 8);
        DrawHandle(ops, VS_Vector(r, my, 0), 8, m_rotationAngle, 8);
    }
    // The strips exist for picking alone, so a normal draw stops here.
    if (ops.GetPickMode() == 0)
        return;
    // The invisible strips along the edges, in world units, with gaps for
    // the corner and middle squares.
    const float hw = std::fabs(std::trunc((r - l) / 2));
    const float hh = std::fabs(std::trunc((t - b) / 2));
    for (const float y : {t, b}) {
        DrawSideSkewHandle(ops, l + 20, y - 15, l + hw - 20, y + 15, 7);
        DrawSideSkewHandle(ops, l + hw + 20, y - 15, r - 20, y + 15, 7);
    }
    for (const float x : {r, l}) {
        DrawSideSkewHandle(ops, x - 15, t - 20, x + 15, t - hh + 20, 8);
        DrawSideSkewHandle(ops, x - 15, t - hh - 20, x + 15, b + 20, 8);
    }
}

void SP_CanvasTransformTool::DrawWidgets(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    if (m_transformCommand)
        m_transformCommand->SetDefaultColor(&builder, ops);
    const VS_Matrix saved = ops.GetModelMatrix();
    // Rotation and skew keep the box of the press and show progress through the matrix. Other
    // drags measure the box anew, so the matrix must not be applied to it as well.
    VS_Matrix model = (m_selectedHandle == 2 || m_selectedHandle == 7 || m_selectedHandle == 8) ? m_currentMatrix
                                                                                                 : VS_Matrix();
    // The box is flat, so it is first moved to its depth and then transformed.
    model = VS_Matrix::CreateTranslate(VS_Vector(0, 0, float(m_boxDepth))) * model;
    ops.SetModelMatrix(model);
    const bool cameraView = rend->CurrentViewType() == VL_ViewType::eCamera;
    // The box and handles are left out when the selection lies beyond the camera depth; the pivot
    // further down is still drawn.
    if (cameraView && m_boxDepth <= m_cameraDepth) {
        const float l = float(m_boundingBox.m_min.x);
        const float r = float(m_boundingBox.m_max.x);
        const float b = float(m_boundingBox.m_min.y);
        const float t = float(m_boundingBox.m_max.y);
        builder.AddColor(ops.ApplyColor(0ul));
        builder.SetLineWidth(1);
        builder.BeginPolyline();
        for (VS_Vector const& v : {VS_Vector(l, t, 0), VS_Vector(r, t, 0), VS_Vector(r, b, 0), VS_Vector(l, b, 0),
                                   VS_Vector(l, t, 0)})
            builder.AddVertice(v);
        builder.EndObject();
        auto* peg = dynamic_cast<AS_PegLevelBase*>(TransformToolCells().GetCurrentLevelPtr());
        // A peg whose rotation follows its path gets the outline but neither scaling, skew nor
        // rotation handles.
        const bool oriented = peg && peg->IsRotationOrientedToPath();
        // During a drag the live key is ignored, so the set of handles does not change under the
        // mouse.
        const bool alt = m_altAtPress || (!InInteractiveMode() && PL_Keyboard::Flags(true).IsAlternatePressed());
        if (!oriented)
            DrawSkewHandles(ops, l, r, t, b, alt);
        if (!oriented && !alt) {
            const float mx = (l + r) / 2;
            const float my = (t + b) / 2;
            const double a = m_rotationAngle;
            DrawHandle(ops, VS_Vector(l, my, 0), 4, a, 8);
            DrawHandle(ops, VS_Vector(r, my, 0), 4, a, 8);
            DrawHandle(ops, VS_Vector(mx, t, 0), 3, a, 8);
            DrawHandle(ops, VS_Vector(mx, b, 0), 3, a, 8);
            DrawHandle(ops, VS_Vector(l, t, 0), 6, a, 8);
            DrawHandle(ops, VS_Vector(r, b, 0), 6, a, 8);
            DrawHandle(ops, VS_Vector(l, b, 0), 5, a, 8);
            DrawHandle(ops, VS_Vector(r, t, 0), 5, a, 8);
            // The rotation knob: 40 pixels right of the right-middle square.
            VS_Vector p = model.TransformVector(VS_Vector(r, my, 0));
            // The second point gives the direction in which the box's right side faces after the
            // transform, so the knob turns with the box.
            const VS_Vector q = model.TransformVector(VS_Vector(r + 20, my, 0));
            VS_Vector offset;
            VU_RendUtils::ScreenSizeToWorld(ops, p, 40.0, 0.0, offset);
            const VS_Vector direction = Minus(q, p);
            // The ratio stretches the direction to 40 pixels: if those are 60 world units and the
            // direction is 20 long, it is 3. Without a direction the knob falls on the square.
            const float length = Norm(direction) > 0 ? Norm(offset) / Norm(direction) : 0.0f;
            const VS_Vector knob(p.x + direction.x * length, p.y + direction.y * length, p.z + direction.z * length);
            // Both ends of the line are world points already, so the model matrix must not move
            // them again.
            ops.SetModelMatrix(VS_Matrix());
            builder.AddColor(ops.ApplyColor(0ul));
            builder.BeginLineList();
            builder.AddVertice(p);
            builder.AddVertice(knob);
            builder.EndObject();
            DrawHandle(ops, knob, 2, 0.0, 8);
        }
    }
    ops.SetModelMatrix(VS_Matrix());
    if (m_mode != eMotionSketch && m_translating && PL_Keyboard::Flags(true).IsShiftPressed())
        DrawTranslationLine(ops, m_pressWorldPoint, m_currentWorldPoint);
    if (cameraView) {
        GR_PickingColorTransform* picking = ops.GetPickMode() != 0 ? ops.GetPickingTransform() : nullptr;
        GR_PickingColorTransform::Context pick{VS_RGBA(0, 0, 0, 255)};
        if (picking)
            pick = picking->BeginPickableObj(new SP_PickableHandle(1, 0.0));
        // Drawn after the box and as handle 1, at the frozen position during a handle drag and at
        // the live one otherwise.
        VS_Vector pivot = DragPivot();
        SP_RendUtils::DrawPivotPoint(ops, pivot, ops.ApplyColor(0ul + 36ul * 256ul + 255ul * 65536ul), 5.0,
                                     picking != nullptr);
        if (picking)
            picking->EndPickableObj(pick);
    }
    // The caller gets back the model matrix it had set.
    ops.SetModelMatrix(saved);
}
