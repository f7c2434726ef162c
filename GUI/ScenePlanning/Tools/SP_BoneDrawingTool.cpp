/*
 * Turns a mouse drag in the scene view into a new bone level, or, when a bone was picked in parent
 * mode, into a change of that bone's parent. The press settles which skeleton is worked on and
 * where the drag starts, each move updates the end point and the possible new parent, and the
 * release runs the matching edit. These steps share m_interactive, which lets moves, release and
 * drawing through only after an accepted press, and m_draggedBone, which decides between drawing
 * and reparenting. Bones are read in skeleton space and written back by MoveBone relative to a
 * parent's tip. Each edit collects the reverses of its commands in one group, so that it undoes as
 * a single step.
 */
#include "GUI/ScenePlanning/Tools/SP_BoneDrawingTool.h"

#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The application-wide cell iterator, not a copy: moving its selection or position here changes
// the current level for all code that reads it.
AS_CellIterator& BoneDrawCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Qt finds the text under the context "SP_BoneDrawingTool" and returns the English source when no
// translation is loaded, so both context and text have to match the translation files.
UT_String BoneDrawTr(const char* text)
{
    return UT_String(QCoreApplication::translate("SP_BoneDrawingTool", text));
}

// Selection and position on the level, at the current frame.
void BoneDrawSelect(AS_DopeSheetLevelObj* level)
{
    AS_CellIterator& cells = BoneDrawCells();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    if (!level || !order)
        return;
    // The iterator takes a visible index, not a level id, so the id is looked up in the current
    // order at every call; an index kept from before a reordering could point at another level.
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
    cells.SetSelection(at);
    cells.SetCurrentPos(cells.GetCurrentFrame(), at);
}

// CreateBone and the press handler count on a skeleton level yielding itself here, since they
// compare the result with the current level.
AS_DopeSheetLevelObj* BoneDrawSkeletonOf(AS_DopeSheetLevelObj* level)
{
    return SP_Utils::getFirstParentOfType(BoneDrawCells().GetCompositionOrder(), level, eSkeletonLevel,
                                          AS_DopeSheetLevelType(-1), true);
}

// A null level fails the cast and gives false, so callers can pass the result of a failed search
// directly.
bool BoneDrawIsBoneGroup(AS_DopeSheetLevelObj* level)
{
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(level);
    return group && group->GetGroupType() == AS_ParamGroupLevel::eBoneGroup;
}

// The rest pose in skeleton space; the deformed pose is computed too but dropped. A null bone
// gives a default Bone. The lookup goes through the composition order, so the answer depends on
// the bone's parents at the moment of the call.
GR_Deform::Bone BoneDrawResting(AS_BoneLevelObj* bone)
{
    GR_Deform::Bone resting, deformed;
    if (bone)
        SP_Utils::getBonePosition(BoneDrawCells().GetCompositionOrder(), bone, resting, deformed,
                                  BoneDrawCells().GetCurrentFrame());
    return resting;
}

// Takes ownership of the command and executes it at once. Execute returns the command that
// reverses it, and that reverse, not the command itself, is what goes into the group; without a
// group it is deleted and the change can't be undone from here.
void BoneDrawRun(UT_Command* command, UT_ComplexCommand* group)
{
    std::unique_ptr<UT_Command> owned(command);
    UT_Command* reverse = owned->Execute();
    if (group)
        group->AddCommand(reverse);
    else
        delete reverse;
}

// A snapshot of the scene's order whose undo puts it back.
void BoneDrawSnapshotOrder(CAnimationSetObj* set, UT_ComplexCommand* group)
{
    // ChangeParent is called directly on the order and leaves nothing in the undo group, so this
    // has to run before it: a snapshot taken afterwards would hold the new order.
    AS_CellIterator& cells = BoneDrawCells();
    if (!cells.GetDopeSheet())
        return;
    BoneDrawRun(new DC_ReSwitchLevelCommand(set, true, AS_CellIterator(cells), cells.GetDopeSheet()->GetId()),
                group);
}

} // namespace

SP_BoneDrawingTool::SP_BoneDrawingTool(bool parentMode)
    : m_parentMode(parentMode)
{}

void SP_BoneDrawingTool::ResetTool(SP_ToolContext&)
{
    m_draggedBone = nullptr;
    m_targetBone = nullptr;
}

SP_CanvasTool::Cursor SP_BoneDrawingTool::GetCursor(SP_ToolContext&, SP_PickableObject* picked)
{
    // Only parent mode marks bones with their own cursor; a null pickable fails the cast and falls
    // through to the arrow.
    if (m_parentMode)
        if (auto* level = dynamic_cast<SP_PickableLevelObj*>(picked))
            if (level->GetLevelObj() && level->GetLevelObj()->GetLevelType() == eBoneLevel)
                return RM_CursorManagerInterface::Cursor(2);
    return RM_CursorManagerInterface::eArrow;
}

// Before a drag the bone becomes both the dragged bone and the target; during a drag only the
// target changes, so the bone being moved stays fixed. A level that is not a bone sets the pointer
// to null.
void SP_BoneDrawingTool::SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level)
{
    m_targetBone = dynamic_cast<AS_BoneLevelObj*>(level);
    if (m_interactive)
        return;
    m_draggedBone = m_targetBone;
    SP_CanvasTool::SetSelectedBoneLevel(context, level);
}

// Maps skeleton space to world space at the current frame, by combining the skeleton's own matrix
// with that of its parents. The colour is written only when a skeleton is found, so callers that
// draw must pass in a usable default. Without a skeleton a default matrix is returned.
VS_Matrix SP_BoneDrawingTool::GetFullSkeletonMatrix(VS_RGBA& colour) const
{
    AS_CellIterator& cells = BoneDrawCells();
    AS_DopeSheetLevelObj* skeleton = BoneDrawSkeletonOf(cells.GetCurrentLevelPtr());
    auto* peg = dynamic_cast<AS_PegLevelBase*>(skeleton);
    if (!peg)
        return VS_Matrix();
    const int frame = cells.GetCurrentFrame();
    VS_Matrix own, parent, full;
    peg->GetMatrix(own, frame);
    SP_Utils::GetParentMatrix(parent, frame, skeleton);
    full.MatrixMult(own, parent);
    if (auto* skel = dynamic_cast<AS_SkeletonLevelObj*>(skeleton)) {
        const AS_SkeletonLevelObj::Attributes& a = skel->GetAttributes();
        colour = VS_RGBA(a.red, a.green, a.blue, a.alpha);
    }
    return full;
}

// A mouse point has no depth, so it borrows that of the skeleton's origin: the origin is projected
// to the device, and its z is used to take the point back to world space. Without graphics the raw
// coordinates are returned with z 0.
VS_Vector SP_BoneDrawingTool::ToWorld(SP_ToolContext& context, UT_Point const& point) const
{
    if (!context.graphicOps)
        return VS_Vector(float(point.x), float(point.y), 0.0f);
    VS_RGBA colour;
    const VS_Matrix skeleton = GetFullSkeletonMatrix(colour);
    VS_Vector depth, world;
    context.graphicOps->WorldToDevice(skeleton.TransformVector(VS_Vector()), depth);
    context.graphicOps->DeviceToWorld(VS_Vector(float(point.x), float(point.y), depth.z), world);
    return world;
}

void SP_BoneDrawingTool::Redraw(SP_ToolContext& context)
{
    CGraphicOps* ops = context.graphicOps;
    if (ops && context.canvas && context.canvas->GetCanvas() && ops->RendPart()) {
        // The builder must be aimed at this canvas before Draw, because the tool's own Draw writes
        // into whichever canvas is set.
        ops->RendPart()->SetVisualCanvas(context.canvas->GetCanvas());
        context.canvas->Draw(*ops);
    }
}

void SP_BoneDrawingTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_pressPoint = point;
    m_draggedBone = nullptr;
    m_targetBone = nullptr;
    // Must be cleared before picking: SetSelectedBoneLevel sets m_draggedBone only while no drag
    // is running.
    m_interactive = false;
    AS_CellIterator& cells = BoneDrawCells();
    if (!cells.GetCurrentLevelPtr())
        return;
    bool picked = false;
    if (flags.IsAlternatePressed() || m_parentMode) {
        CSceneViewInterface* view = context.toolManager ? context.toolManager->GetCurrentView() : nullptr;
        if (auto* bone = dynamic_cast<SP_PickableBoneLevelObj*>(view ? view->PerformPicking(point, true) : nullptr)) {
            if (m_parentMode) {
                bone->PerformSelection(context, this);
                // The selection call hands the bone back through m_draggedBone, which was nulled
                // above, so a non-null value proves that this press set it.
                picked = m_draggedBone != nullptr;
            } else {
                BoneDrawSelect(bone->GetLevelObj());
            }
        }
    }
    // Set before the checks below, which clear it again when the press can't start a drag.
    m_interactive = true;
    // Read after the Alt pick, so that Alt-pressing a bone makes that bone the one the new bone
    // grows from.
    AS_BoneLevelObj* remembered = cells.GetCurrentBoneLevelPtr();
    m_currentPoint = ToWorld(context, point);

    AS_DopeSheetLevelObj* skeleton = BoneDrawSkeletonOf(cells.GetCurrentLevelPtr());
    if (skeleton) {
        // Shift starts a separate chain: with the skeleton selected and no remembered bone, the
        // new bone begins at the press point instead of at the tip of the current bone.
        if (!picked && flags.IsShiftPressed()) {
            BoneDrawSelect(skeleton);
            remembered = nullptr;
        }
    } else if (!m_parentMode) {
        // The selected level has no skeleton above it yet, so one is made. This can fail without a
        // message, hence the second lookup and the null test further down.
        createParentSkeletonForSelection(context);
        skeleton = BoneDrawSkeletonOf(cells.GetCurrentLevelPtr());
    }

    // Read again, because the Shift branch or the new skeleton may have changed the current level.
    AS_DopeSheetLevelObj* current = cells.GetCurrentLevelPtr();
    AS_DopeSheetLevelObj* group = dynamic_cast<AS_ParamGroupLevel*>(current)
                                      ? current
                                      : SP_Utils::getFirstParentOfType(cells.GetCompositionOrder(), current,
                                                                       eParameterGroupLevel, AS_DopeSheetLevelType(-1),
                                                                       false);
    bool inside = skeleton && BoneDrawIsBoneGroup(group);
    if (skeleton && !inside) {
        AS_SPCompositionOrder* order = cells.GetCompositionOrder();
        // Bones live in a bone group under the skeleton. When the current level is outside such a
        // group, the skeleton's first child is tried and selected if it is one; a child index
        // below 0 means there is none.
        const int child = order->GetChildIndex(order->GetIdxFromLevelId(skeleton->GetLevelId()), 0, true);
        AS_DopeSheetLevelObj* first =
            child >= 0 && cells.GetDopeSheet() ? cells.GetDopeSheet()->GetLevelPtr(order->GetLevelId(child)) : nullptr;
        if (BoneDrawIsBoneGroup(first)) {
            BoneDrawSelect(first);
            inside = true;
        }
    }
    // A drag needs a skeleton, and the current level must be that skeleton or lie in a bone group.
    // Parent mode also needs a bone under the cursor, so a press on empty space there does
    // nothing.
    if (!skeleton || (!inside && current != skeleton) || (m_parentMode && !picked)) {
        m_interactive = false;
        return;
    }
    if (!remembered || picked) {
        m_startPoint = m_currentPoint;
    } else {
        VS_RGBA colour;
        // The new bone is chained to the remembered one, so the line starts at its tip, not at the
        // cursor. With origin (10, 0) and vector (30, 0) the tip is (40, 0) in skeleton space,
        // which the skeleton matrix then takes to world space.
        const GR_Deform::Bone resting = BoneDrawResting(remembered);
        m_startPoint = GetFullSkeletonMatrix(colour).TransformVector(
            VS_Vector(float(resting.origin.x + resting.vector.x), float(resting.origin.y + resting.vector.y), 0.0f));
    }
    Redraw(context);
}

void SP_BoneDrawingTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const* points,
                                     float const*, unsigned count)
{
    if (!m_interactive || !points || count == 0)
        return;
    // Moves can arrive in batches; only the newest point matters, since just the end of the line
    // is kept.
    const UT_Point& point = points[count - 1];
    if (m_draggedBone) {
        CSceneViewInterface* view = context.toolManager ? context.toolManager->GetCurrentView() : nullptr;
        auto* picked = dynamic_cast<SP_PickableBoneLevelObj*>(view ? view->PerformPicking(point, true) : nullptr);
        AS_BoneLevelObj* target = picked ? dynamic_cast<AS_BoneLevelObj*>(picked->GetLevelObj()) : nullptr;
        AS_SPCompositionOrder* order = BoneDrawCells().GetCompositionOrder();
        // The dragged bone can't be its own parent, and the ancestor test keeps it from being hung
        // below itself. A refused bone counts as no target, so a release over it takes the
        // Unparent path.
        if (target && order
            && (target == m_draggedBone
                || order->IsAncestorOf(order->GetIdxFromLevelId(m_draggedBone->GetLevelId()),
                                       order->GetIdxFromLevelId(target->GetLevelId()))))
            target = nullptr;
        m_targetBone = target;
    }
    m_currentPoint = ToWorld(context, point);
    Redraw(context);
}

void SP_BoneDrawingTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point)
{
    if (!m_interactive)
        return;
    m_interactive = false;
    m_currentPoint = ToWorld(context, point);
    // Three outcomes: another bone as target reparents, no target tries to unparent, and a target
    // equal to the dragged bone, as after a click without a move, changes nothing. Finish runs in
    // all three, so the bone ends up selected and both pointers are cleared.
    if (m_draggedBone) {
        if (m_targetBone && m_targetBone != m_draggedBone)
            Reparent(context);
        else if (!m_targetBone)
            Unparent(context, point);
        Finish(context);
        return;
    }
    if (!m_parentMode)
        CreateBone(context);
}

void SP_BoneDrawingTool::Reparent(SP_ToolContext& context)
{
    AS_SPCompositionOrder* order = BoneDrawCells().GetCompositionOrder();
    if (!order || !context.animationSet)
        return;
    // Both rest poses are read before ChangeParent, while the dragged bone still resolves through
    // its old parents; read later, its old place would be lost. MoveBone then rewrites that place
    // relative to the target's tip, so the bone stays where it was unless it lies close enough to
    // snap.
    const GR_Deform::Bone target = BoneDrawResting(m_targetBone);
    const GR_Deform::Bone dragged = BoneDrawResting(m_draggedBone);
    auto group = std::make_unique<UT_ComplexCommand>();
    BoneDrawSnapshotOrder(context.animationSet, group.get());
    order->ChangeParent(order->GetIdxFromLevelId(m_draggedBone->GetLevelId()),
                        order->GetIdxFromLevelId(m_targetBone->GetLevelId()));
    MoveBone(VS_Vector(float(dragged.origin.x), float(dragged.origin.y), 0.0f),
             VS_Vector(float(dragged.vector.x), float(dragged.vector.y), 0.0f), target, m_draggedBone, context,
             group.get());
    context.animationSet->GetUndoRedoManager()->AddUndo(group.release(), BoneDrawTr("Reparent Bone"));
}

void SP_BoneDrawingTool::Unparent(SP_ToolContext& context, UT_Point const& point)
{
    AS_SPCompositionOrder* order = BoneDrawCells().GetCompositionOrder();
    CDopeSheetObj* scene = BoneDrawCells().GetDopeSheet();
    if (!order || !scene || !context.animationSet)
        return;
    GR_Deform::Bone parentResting, parentDeformed;
    SP_Utils::getParentBonePosition(order, m_draggedBone, parentResting, parentDeformed,
                                    BoneDrawCells().GetCurrentFrame());
    AS_DopeSheetLevelObj* group = SP_Utils::getFirstParentOfType(order, m_draggedBone, eParameterGroupLevel,
                                                                 AS_DopeSheetLevelType(-1), false);
    // Measured between raw mouse points, so the threshold doesn't vary with zoom. The fraction is
    // cut off: a drag of (14, 15) is 20.5 long, becomes 20 and is ignored, while (15, 15) is 21.2,
    // becomes 21 and detaches the bone.
    const int distance = int(std::hypot(double(point.x - m_pressPoint.x), double(point.y - m_pressPoint.y)));
    if (!BoneDrawIsBoneGroup(group) || distance < 21)
        return;
    // Already a direct child of the bone group: nothing to detach from.
    if (order->GetParentIdx(order->GetIdxFromLevelId(m_draggedBone->GetLevelId()))
        == order->GetIdxFromLevelId(group->GetLevelId()))
        return;
    auto undo = std::make_unique<UT_ComplexCommand>();
    BoneDrawSnapshotOrder(context.animationSet, undo.get());
    const GR_Deform::Bone dragged = BoneDrawResting(m_draggedBone);
    order->ChangeParent(order->GetIdxFromLevelId(m_draggedBone->GetLevelId()),
                        order->GetIdxFromLevelId(group->GetLevelId()));
    // Of the three values written here only the length lasts; position and rotation are relative
    // to the old parent and are overwritten by the two commands below, which therefore have to
    // come after.
    MoveBone(VS_Vector(float(dragged.origin.x), float(dragged.origin.y), 0.0f),
             VS_Vector(float(dragged.vector.x), float(dragged.vector.y), 0.0f), parentResting, m_draggedBone,
             context, undo.get());
    // Measured from the skeleton origin now, the bone keeps its place; set
    // inside the step, so that redo lands there too.
    DC_UpdateBoneCommand::stBoneData_t position;
    position.m_restingX = dragged.origin.x;
    position.m_restingY = dragged.origin.y;
    BoneDrawRun(new DC_UpdateBoneCommand(context.animationSet, m_draggedBone->GetLevelId(),
                                         DC_UpdateBoneCommand::eRestingPosition, position, scene->GetId()),
                undo.get());
    DC_UpdateBoneCommand::stBoneData_t rotation;
    // Stored angles run opposite to atan2: a vector of (0, 10) points at 90 degrees and is stored
    // as -90.
    rotation.m_restingValue = -180.0 / M_PI * std::atan2(dragged.vector.y, dragged.vector.x);
    BoneDrawRun(new DC_UpdateBoneCommand(context.animationSet, m_draggedBone->GetLevelId(),
                                         DC_UpdateBoneCommand::eRestingRotation, rotation, scene->GetId()),
                undo.get());
    context.animationSet->GetUndoRedoManager()->AddUndo(undo.release(), BoneDrawTr("Unparent Bone"));
}

void SP_BoneDrawingTool::CreateBone(SP_ToolContext& context)
{
    AS_CellIterator& cells = BoneDrawCells();
    // Lengths below 10 world units count as a click and make no bone, which also leaves Alt-press
    // usable as plain selection.
    const double dx = double(m_currentPoint.x) - m_startPoint.x, dy = double(m_currentPoint.y) - m_startPoint.y;
    if (std::hypot(dx, dy) < 10.0 || !context.animationSet)
        return;
    AS_BoneLevelObj* parent = cells.GetCurrentBoneLevelPtr();
    AS_DopeSheetLevelObj* skeleton = BoneDrawSkeletonOf(cells.GetCurrentLevelPtr());
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    if (!skeleton || !order || !scene)
        return;
    // Taken before the create command, which changes the current bone; afterwards the current bone
    // would be the new one.
    const GR_Deform::Bone parentResting = BoneDrawResting(parent);
    VS_RGBA colour;
    VS_Matrix inverse;
    inverse.MatrixInverse(GetFullSkeletonMatrix(colour));
    // The drag points are in world space, while bones are stored in skeleton space, so both ends
    // go back through the inverse matrix.
    const VS_Vector start = inverse.TransformVector(m_startPoint);
    const VS_Vector end = inverse.TransformVector(m_currentPoint);

    // A copy, so the insertion place can be set without disturbing the global selection.
    AS_CellIterator position(cells);
    AS_DopeSheetLevelObj* reference = cells.GetCurrentLevelPtr();
    // With the skeleton itself selected, its parameter group stands in as the place of insertion;
    // if it has none, nothing is created.
    if (reference == skeleton)
        reference = SP_Utils::GetFirstChildOfType(order, skeleton->GetLevelId(), eParameterGroupLevel);
    if (!reference)
        return;
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, reference->GetLevelId());
    position.SetSelection(at);
    position.SetCurrentPos(cells.GetCurrentFrame(), at);

    const UT_String name = skeleton->GetLevelName() + " " + BoneDrawTr("Bone");
    auto group = std::make_unique<UT_ComplexCommand>();
    BoneDrawRun(new DC_CreateLevelReparentCommand(context.animationSet, true, name, eBoneLevel, at, 0, position,
                                                  scene->GetId(), true),
                group.get());
    // The command reports its result only through the current level. If that is null or still the
    // old parent, no bone was made, and the reverses gathered so far are executed.
    AS_BoneLevelObj* bone = cells.GetCurrentBoneLevelPtr();
    if (!bone || bone == parent) {
        // Nothing was made; whatever ran goes back.
        std::unique_ptr<UT_Command>(group->Execute());
        return;
    }
    // Finish selects and announces whatever m_draggedBone holds, so the new bone has to be put
    // there first.
    m_draggedBone = bone;
    MoveBone(start, VS_Vector(end.x - start.x, end.y - start.y, 0.0f), parentResting, bone, context, group.get());
    context.animationSet->GetUndoRedoManager()->AddUndo(group.release(), BoneDrawTr("Create Bone"));
    Finish(context);
}

// Tells observers that the order changed, selects the edited bone and then refreshes the views
// that follow the cell iterator. Without a dragged bone it only clears the two pointers.
void SP_BoneDrawingTool::Finish(SP_ToolContext& context)
{
    AS_CellIterator& cells = BoneDrawCells();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    if (m_draggedBone && scene && context.animationSet) {
        context.animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, *scene);
        BoneDrawSelect(m_draggedBone);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eGeneralUpdate);
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
    }
    m_draggedBone = nullptr;
    m_targetBone = nullptr;
}

// Writes a bone's rest position, rotation and length in its parent's frame, whose origin is the
// parent's tip and whose x axis runs along the parent. All inputs are in skeleton space. For a
// parent from (0, 0) with vector (0, 100), the tip is (0, 100) and a is 90 degrees; start (0, 130)
// is then 30 beyond the tip and is stored as (30, 0).
void SP_BoneDrawingTool::MoveBone(VS_Vector const& start, VS_Vector const& vector, GR_Deform::Bone const& parentBone,
                                  AS_BoneLevelObj* bone, SP_ToolContext const& context, UT_ComplexCommand* group)
{
    CDopeSheetObj* scene = BoneDrawCells().GetDopeSheet();
    if (!bone || !scene || !context.animationSet)
        return;
    const double tipX = parentBone.origin.x + parentBone.vector.x, tipY = parentBone.origin.y + parentBone.vector.y;
    const double a = (parentBone.vector.x != 0.0 || parentBone.vector.y != 0.0)
                         ? std::atan2(parentBone.vector.y, parentBone.vector.x)
                         : 0.0;
    const double ox = double(start.x) - tipX, oy = double(start.y) - tipY;
    double x = ox * std::cos(-a) - oy * std::sin(-a);
    double y = ox * std::sin(-a) + oy * std::cos(-a);
    // A start within 10 units of the parent's tip snaps onto it, so chained bones join exactly: an
    // offset of (3, 4) has length 5 and becomes (0, 0).
    if (std::hypot(x, y) < 10.0)
        x = y = 0.0;
    const auto run = [&](DC_UpdateBoneCommand::enBoneDataType kind, DC_UpdateBoneCommand::stBoneData_t data) {
        BoneDrawRun(new DC_UpdateBoneCommand(context.animationSet, bone->GetLevelId(), kind, data, scene->GetId()),
                    group);
    };
    DC_UpdateBoneCommand::stBoneData_t position;
    position.m_restingX = x;
    position.m_restingY = y;
    run(DC_UpdateBoneCommand::eRestingPosition, position);
    DC_UpdateBoneCommand::stBoneData_t rotation;
    // The angle relative to the parent, with its sign turned. A bone along (50, 0) under a parent
    // at 90 degrees gives (0 - 90) * -1 = 90. The difference is not wrapped: 170 degrees under a
    // parent at -170 is stored as -340.
    rotation.m_restingValue = (std::atan2(double(vector.y), double(vector.x)) - a) * -180.0 / M_PI;
    run(DC_UpdateBoneCommand::eRestingRotation, rotation);
    DC_UpdateBoneCommand::stBoneData_t length;
    length.m_restingValue = std::hypot(double(vector.x), double(vector.y));
    run(DC_UpdateBoneCommand::eRestingLength, length);
}

// Puts a new skeleton above the current level and selects that level again, so the press can go on
// from it. When something needed is absent it returns before opening the undo mark; from there on,
// each path must cancel or close the mark.
void SP_BoneDrawingTool::createParentSkeletonForSelection(SP_ToolContext& context)
{
    AS_CellIterator& cells = BoneDrawCells();
    AS_DopeSheetLevelObj* current = cells.GetCurrentLevelPtr();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!current || !scene || !order || !importer || !context.animationSet)
        return;
    UT_UndoRedoManager* undo = context.animationSet->GetUndoRedoManager();
    undo->OpenUndoMark();
    auto group = std::make_unique<UT_ComplexCommand>();
    // The id is kept because adding the skeleton can shift indices; the level is found again by id
    // afterwards.
    const DopeSheetLevelId currentId = current->GetLevelId();
    const UT_String name = scene->UniqLevelName(current->GetLevelName() + "-" + BoneDrawTr("Skeleton"));
    if (name.empty() || !importer->AddElement(1, name, eSkeletonLevel, false, 0, cells, true, nullptr, true)) {
        undo->CancelUndoMark();
        return;
    }
    BoneDrawSnapshotOrder(context.animationSet, group.get());
    const int index = order->GetIdxFromLevelId(currentId);
    // The level directly before the current one becomes its parent, which relies on AddElement
    // having put the skeleton there. At index 0 nothing comes before, so the order is left alone.
    if (index > 0)
        order->ChangeParent(index, index - 1);
    undo->AddUndo(group.release(), BoneDrawTr("Add Skeleton effect"));
    BoneDrawSelect(scene->GetLevelPtr(currentId));
    undo->CloseUndoMark(BoneDrawTr("Add Skeleton"));
}

void SP_BoneDrawingTool::Draw(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!m_interactive || !rend || !rend->HasVisualBuilder())
        return;
    // Opaque red is the fallback, since GetFullSkeletonMatrix leaves the colour alone when it
    // finds no skeleton.
    VS_RGBA colour(255, 0, 0, 255);
    const VS_Matrix skeleton = GetFullSkeletonMatrix(colour);
    const VS_Matrix saved = ops.GetModelMatrix();
    VS_Canvas& builder = rend->GetVisualBuilder();
    // No dragged bone means a new one is being drawn. The preview is set up in skeleton space
    // under the skeleton's matrix, the same space CreateBone stores it in, so it shows the bone
    // where the release will put it, before any snapping.
    if (!m_draggedBone) {
        VS_Matrix inverse;
        inverse.MatrixInverse(skeleton);
        const VS_Vector start = inverse.TransformVector(m_startPoint);
        const VS_Vector end = inverse.TransformVector(m_currentPoint);
        ops.SetModelMatrix(skeleton);
        SP_BoneDrawingObj drawn(nullptr);
        drawn.m_colour = colour;
        SP_BoneDrawingObj::DrawBoneData data;
        data.baseX = start.x;
        data.baseY = start.y;
        data.directionX = double(end.x) - start.x;
        data.directionY = double(end.y) - start.y;
        data.linkX = start.x;
        data.linkY = start.y;
        data.graphicOps = &ops;
        data.selected = true;
        data.drawLink = true;
        drawn.DrawBone(data);
        ops.SetModelMatrix(saved);
        return;
    }
    // From here the points are already in world space, so the model matrix must add nothing.
    ops.SetModelMatrix(VS_Matrix());
    builder.SetLineWidth(2.0f);
    builder.AddColor(ops.ApplyColor(SP_RendUtils::Packed(VS_RGBA(255, 0, 0, 255))));
    builder.BeginLineList();
    // Vertices of a line list are read in pairs. This optional pair links the dragged bone's
    // origin to the target's tip, the point MoveBone will measure from; the next pair is the drag
    // line itself.
    if (m_targetBone && m_targetBone != m_draggedBone) {
        const GR_Deform::Bone from = BoneDrawResting(m_draggedBone), to = BoneDrawResting(m_targetBone);
        builder.AddVertice(skeleton.TransformVector(VS_Vector(float(from.origin.x), float(from.origin.y), 0.0f)));
        builder.AddVertice(skeleton.TransformVector(
            VS_Vector(float(to.origin.x + to.vector.x), float(to.origin.y + to.vector.y), 0.0f)));
    }
    builder.AddVertice(m_startPoint);
    builder.AddVertice(m_currentPoint);
    const double bx = double(m_startPoint.x) - m_currentPoint.x, by = double(m_startPoint.y) - m_currentPoint.y;
    const double distance = std::hypot(bx, by);
    // Two barbs at 22.5 degrees to either side of the way back, each a quarter of the line long
    // but at most 100. A line from (0, 0) to (200, 0) gets barbs of 50 ending near (153.8, -19.1)
    // and (153.8, 19.1). A line of no length has no direction, so it gets none.
    if (distance > 0.0) {
        const double head = std::min(distance / 4.0, 100.0);
        const double back = std::atan2(by, bx);
        for (double turn : {M_PI / 8.0, -M_PI / 8.0}) {
            builder.AddVertice(m_currentPoint);
            builder.AddVertice(VS_Vector(float(m_currentPoint.x + head * std::cos(back + turn)),
                                         float(m_currentPoint.y + head * std::sin(back + turn)), m_currentPoint.z));
        }
    }
    builder.EndObject();
    // Line width and model matrix outlive this call, so both are put back for whatever is drawn
    // next.
    builder.SetLineWidth(1.0f);
    ops.SetModelMatrix(saved);
}
