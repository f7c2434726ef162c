/*
 * Turns the drag of one bone handle into live edits of the bone, then into a single undo entry.
 * Initialize binds the bone, InitialClickAndPivotWorld records the press and builds the helpers
 * for the bones below, and each MoveHandle edits the model directly and announces it. Finalize
 * collects the dragged state as commands, puts the old state back, executes the commands and
 * registers their reverses. With m_natural set the edits are keys on the bone's functions at the
 * current frame; otherwise they change its resting data. The saved state shared by these steps is
 * taken once, just before the first change.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveBoneManipulationCommand.h"

#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kDegrees = 180.0 / M_PI;

// The current frame and the composition order come from the global iterator, so every helper here
// works at whatever frame is current when it is called.
AS_CellIterator& BoneCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Keys of the saved values and functions.
enum Key : int {
    kPosX = 0,
    kPosY = 1,
    kRotation = 2,
    kLength = 3,
    // From here on the keys name resting values only; FunctionOf answers null for them.
    kTip0 = 4,
    kTip1 = 5,
    kHeight00 = 6,
    kHeight01 = 7,
    kHeight02 = 8,
    kHeight10 = 9,
    kHeight11 = 10,
    kHeight12 = 11,
};

// Returns the bone's own function, not a copy, so keys set through it change the model at once.
// Null comes back for a null bone, a bone without common data or a radius key; the helpers below
// accept that null, which is why their callers don't test for it.
CFunctionBase* FunctionOf(AS_BoneLevelObj* bone, int key)
{
    AS_CommonBoneLevel* common = bone ? bone->GetCommon() : nullptr;
    if (!common)
        return nullptr;
    switch (key) {
    case kPosX: return common->GetPositionX();
    case kPosY: return common->GetPositionY();
    case kRotation: return common->GetRotationAngle();
    case kLength: return common->GetLength();
    default: return nullptr;
    }
}

std::unique_ptr<CFunctionBase> CopyOf(CFunctionBase* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

// Copies the content back into the bone's existing function object instead of replacing it, so the
// bone keeps the same pointer throughout the drag.
void Restore(CFunctionBase* function, CFunctionBase* saved)
{
    if (function && saved)
        function->MakeCopy(saved, true);
}

void Key(CFunctionBase* function, int frame, double value)
{
    if (function)
        function->MakeKeyPoint(frame, value, false, 0.0, true);
}

double ValueOf(CFunctionBase* function, double frame)
{
    return function ? function->ValueAt(frame) : 0.0;
}

int RelativeFrame(AS_BoneLevelObj* bone)
{
    const int current = BoneCells().GetCurrentFrame();
    const int first = bone->FirstFrame();
    return first < current ? current - first : current;
}

void BonePose(AS_BoneLevelObj* bone, GR_Deform::Bone& resting, GR_Deform::Bone& deformed)
{
    SP_Utils::getBonePosition(BoneCells().GetCompositionOrder(), bone, resting, deformed,
                              BoneCells().GetCurrentFrame());
}

// For unit vectors this is the sine of the signed angle from a to b: (1,0) and (0,1) give 1, the
// reverse order gives -1. Callers rely on that order for the direction of a turn.
double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

void Unit(double& x, double& y)
{
    const double l = std::hypot(x, y);
    if (l > 0.0) {
        x /= l;
        y /= l;
    } else {
        // A vector without length has no direction; left at zero it makes Cross return 0, so no
        // turn results.
        x = y = 0.0;
    }
}

// Two unit vectors on the same 1/1024 grid point.
bool SameDirection(double ax, double ay, double bx, double by)
{
    // The grid absorbs rounding: 0.70710 and 0.70712 both land on 724/1024. The callers only need
    // to tell a direction from its opposite, for which this is fine enough.
    constexpr double g = 1.0 / 1024.0;
    auto snap = [](double v) { return std::floor(v / g + 0.5) * g; };
    return snap(ax) == snap(bx) && snap(ay) == snap(by);
}

// Null without a current scene or a bone. The data is moved into the command, and the caller owns
// the command until it gives it to a group.
DC_UpdateBoneCommand* BoneCommand(CAnimationSetObj* set, AS_BoneLevelObj* bone, int kind,
                                  DC_UpdateBoneCommand::stBoneData_t data)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene || !bone)
        return nullptr;
    return new DC_UpdateBoneCommand(set, bone->GetLevelId(), DC_UpdateBoneCommand::enBoneDataType(kind),
                                     std::move(data), scene->GetId());
}

// A command installing a copy of the function as it is now, the function
// put back as it was.
void FunctionCommand(CAnimationSetObj* set, AS_BoneLevelObj* bone, int key, CFunctionBase* saved,
                     UT_ComplexCommand* group)
{
    CFunctionBase* function = FunctionOf(bone, key);
    if (!function || !group)
        return;
    DC_UpdateBoneCommand::stBoneData_t data;
    // The copy has to be taken before Restore below, which overwrites the dragged keys in the
    // bone's function.
    std::unique_ptr<CFunctionBase> now = function->Duplicate(true);
    int kind = DC_UpdateBoneCommand::eRotationFunction;
    switch (key) {
    case kPosX: data.m_positionX = now.release(); kind = DC_UpdateBoneCommand::ePositionXFunction; break;
    case kPosY: data.m_positionY = now.release(); kind = DC_UpdateBoneCommand::ePositionYFunction; break;
    case kLength: data.m_length = now.release(); kind = DC_UpdateBoneCommand::eLengthFunction; break;
    default: data.m_rotation = now.release(); break;
    }
    // With the old function back in place, executing the command later changes the bone from its
    // state before the drag, and so its reverse leads back there.
    Restore(function, saved);
    group->AddCommand(BoneCommand(set, bone, kind, std::move(data)));
}

} // namespace

// Constraints.

DC_InteractiveBoneConstraintCommand::DC_InteractiveBoneConstraintCommand(CAnimationSetObj* set, AS_BoneLevelObj* bone)
    : m_animationSet(set && bone ? set : nullptr)
    , m_bone(set && bone ? bone : nullptr)
{}

DC_InteractiveBoneConstraintCommand::~DC_InteractiveBoneConstraintCommand() = default;

// Remembers where this bone's tip is at the press, the point apply keeps aiming at while the bones
// above move. It must therefore run before the first move. The natural form also copies both
// functions for finalize; the resting form needs just the two plain values.
void DC_InteractiveBoneConstraintCommand::init(bool natural)
{
    m_natural = natural;
    if (!m_animationSet || !m_bone)
        return;
    GR_Deform::Bone resting, deformed;
    BonePose(m_bone, resting, deformed);
    if (natural) {
        m_savedRotation = CopyOf(FunctionOf(m_bone, kRotation));
        m_savedLength = CopyOf(FunctionOf(m_bone, kLength));
        const int relative = RelativeFrame(m_bone);
        m_initialRotation = ValueOf(FunctionOf(m_bone, kRotation), relative);
        m_initialLength = ValueOf(FunctionOf(m_bone, kLength), relative);
        m_targetX = deformed.origin.x + deformed.vector.x;
        m_targetY = deformed.origin.y + deformed.vector.y;
    } else {
        const AS_CommonBoneLevel::AttributeData data = m_bone->GetRestingData();
        m_initialLength = data.length;
        m_initialRotation = data.rotation;
        m_targetX = resting.origin.x + resting.vector.x;
        m_targetY = resting.origin.y + resting.vector.y;
    }
}

// The bone's origin has moved with its parent, so the bone is turned and stretched until its tip
// is back at the target. The pose is read afresh on each call and includes earlier corrections,
// which lets the corrections build on each other.
void DC_InteractiveBoneConstraintCommand::apply(UT_ComplexCommand* group)
{
    if (!m_animationSet || !m_bone)
        return;
    GR_Deform::Bone resting, deformed;
    BonePose(m_bone, resting, deformed);
    if (m_natural) {
        const int e = BoneCells().GetCurrentFrame() - m_bone->GetFirstKeyframe();
        // The group is passed only on the move that created it, so this step is recorded once per
        // drag.
        if (group)
            group->AddCommand(DC_UpdateBoneCommand::fixBoneStartNDuration(m_bone, e, m_animationSet));
        double ax = m_targetX - deformed.origin.x, ay = m_targetY - deformed.origin.y;
        const double distance = std::hypot(ax, ay);
        double bx = deformed.vector.x, by = deformed.vector.y;
        Unit(ax, ay);
        Unit(bx, by);
        // No saved function is restored first: the new angle is added to the last corrected one.
        // Target comes before current direction in Cross, the same sense as the new-before-last
        // order in MoveHandle. When the bone is 30 degrees off, the sine 0.5 gives 28.65 degrees
        // and leaves 1.35 for the next move.
        CFunctionBase* rotation = FunctionOf(m_bone, kRotation);
        // The sine used as the angle: repeated moves close in on the target.
        Key(rotation, e, ValueOf(rotation, e) + Cross(ax, ay, bx, by) * kDegrees);
        // The length function holds a factor of the resting length, not a distance: a target 3
        // away from the origin of a bone of resting length 2 is keyed as 1.5. A resting length of
        // zero has no such factor, and the length is then left unkeyed.
        const double restingLength = m_bone->GetRestingData().length;
        if (restingLength != 0.0)
            Key(FunctionOf(m_bone, kLength), e, distance / restingLength);
        return;
    }
    double ax = m_targetX - resting.origin.x, ay = m_targetY - resting.origin.y;
    const double distance = std::hypot(ax, ay);
    double bx = resting.vector.x, by = resting.vector.y;
    Unit(ax, ay);
    Unit(bx, by);
    // Resting data takes the distance itself, without the division used for the length function.
    m_bone->SetRestingRotation(m_bone->GetRestingData().rotation + Cross(ax, ay, bx, by) * kDegrees);
    m_bone->SetRestingLenght(distance);
}

void DC_InteractiveBoneConstraintCommand::finalize(UT_ComplexCommand* group)
{
    if (!m_animationSet || !m_bone || !group)
        return;
    if (m_natural) {
        FunctionCommand(m_animationSet, m_bone, kRotation, m_savedRotation.get(), group);
        FunctionCommand(m_animationSet, m_bone, kLength, m_savedLength.get(), group);
        return;
    }
    // Read before the setters below put the values from the press back; the commands carry these
    // dragged values.
    const AS_CommonBoneLevel::AttributeData now = m_bone->GetRestingData();
    m_bone->SetRestingLenght(m_initialLength);
    m_bone->SetRestingRotation(m_initialRotation);
    DC_UpdateBoneCommand::stBoneData_t length;
    length.m_restingValue = now.length;
    group->AddCommand(BoneCommand(m_animationSet, m_bone, DC_UpdateBoneCommand::eRestingLength, std::move(length)));
    DC_UpdateBoneCommand::stBoneData_t rotation;
    rotation.m_restingValue = now.rotation;
    group->AddCommand(
        BoneCommand(m_animationSet, m_bone, DC_UpdateBoneCommand::eRestingRotation, std::move(rotation)));
}

// Rotation delegates.

DC_InteractiveRotationDelegateCommand::DC_InteractiveRotationDelegateCommand(
    CAnimationSetObj* set, AS_BoneLevelObj* bone, double weight, DC_InteractiveBoneManipulationCommand* owner)
    : m_animationSet(set)
    , m_bone(bone)
    , m_weight(weight)
    , m_owner(owner)
{}

DC_InteractiveRotationDelegateCommand::~DC_InteractiveRotationDelegateCommand() = default;

// The angle is sampled once at the press. apply adds to this fixed value, so repeated moves do not
// pile up.
void DC_InteractiveRotationDelegateCommand::init()
{
    if (!m_animationSet || !m_bone)
        return;
    m_savedRotation = CopyOf(FunctionOf(m_bone, kRotation));
    m_initialValue = ValueOf(FunctionOf(m_bone, kRotation), RelativeFrame(m_bone));
}

void DC_InteractiveRotationDelegateCommand::apply(UT_ComplexCommand* group)
{
    if (!m_animationSet || !m_bone || !m_owner)
        return;
    const int key = BoneCells().GetCurrentFrame() - m_bone->GetFirstKeyframe();
    if (group)
        group->AddCommand(DC_UpdateBoneCommand::fixBoneStartNDuration(m_bone, key, m_animationSet));
    // The whole turn since the press is scaled, not the last step: from 10 degrees, a turn of 20
    // with weight -0.25 gives 5. MoveHandle has to update the owner's delta before it runs the
    // delegates.
    Key(FunctionOf(m_bone, kRotation), key, m_initialValue + m_owner->GetRotationDelta() * m_weight);
}

void DC_InteractiveRotationDelegateCommand::finalize(UT_ComplexCommand* group)
{
    if (m_animationSet && m_bone)
        FunctionCommand(m_animationSet, m_bone, kRotation, m_savedRotation.get(), group);
}

// The manipulation.

DC_InteractiveBoneManipulationCommand::DC_InteractiveBoneManipulationCommand(SPO_SettingsMgr* settings,
                                                                             bool delegatesAllowed,
                                                                             bool delegatesInverted)
    : DC_InteractiveCommand(settings)
    , m_delegatesAllowed(delegatesAllowed)
    , m_delegatesInverted(delegatesInverted)
{}

// Each delegate holds a plain pointer to this command, so none may live longer than it.
DC_InteractiveBoneManipulationCommand::~DC_InteractiveBoneManipulationCommand()
{
    clearDelegates();
}

// Frame relative to the bone's first keyframe, negative when the current frame lies before it.
// MoveHandle raises a negative value to 0 before using it as a key position.
int DC_InteractiveBoneManipulationCommand::KeyFrame() const
{
    return m_bone ? BoneCells().GetCurrentFrame() - m_bone->GetFirstKeyframe() : 0;
}

void DC_InteractiveBoneManipulationCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    // A handle must have been chosen first; otherwise the command stays inactive and later moves
    // are ignored.
    if (m_handle == eNoHandle)
        return;
    // A level that is not a bone leaves m_bone null, and MoveHandle then returns without doing
    // anything.
    m_bone = dynamic_cast<AS_BoneLevelObj*>(level);
    m_animationSet = set;
    m_interactive = true;
}

void DC_InteractiveBoneManipulationCommand::InitialClickAndPivotWorld(VS_Vector const& click, VS_Vector const& pivot,
                                                                      double initialAngle,
                                                                      VS_Matrix const& skeletonMatrix)
{
    // Points arrive in world space; MoveHandle uses this inverse to compare them in the skeleton's
    // space, where the bone's pose is measured.
    m_inverseSkeleton = VS_Matrix();
    m_inverseSkeleton.MatrixInverse(skeletonMatrix);
    // m_click stays at the press for the whole drag, while m_last follows the pointer during
    // natural rotation.
    m_click = m_last = click;
    m_pivot = pivot;
    m_initialAngle = initialAngle;
    m_accumulatedRotation = 0.0;
    m_rotationDelta = 0.0;
    AS_SPCompositionOrder* order = BoneCells().GetCompositionOrder();
    if (m_handle == eTip && m_bone && order) {
        const int self = order->GetIdxFromLevelId(m_bone->GetLevelId());
        const int depth = order->GetLevelDepth(self);
        // Levels below the bone follow it in the order with a greater depth, so the first level at
        // its own depth or above ends the walk, as does the first that is no bone. For a bone at
        // depth 3, bones at depths 4 and 5 are held, those at 6 are skipped, and a level at 3
        // stops the loop.
        for (int i = self + 1; self >= 0 && i < order->GetSize(); ++i) {
            const int d = order->GetLevelDepth(i);
            auto* bone = dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(unsigned(i)));
            if (d <= depth || !order->GetLevelPtr(unsigned(i)) || !bone)
                break;
            if (d - depth > 2)
                continue;
            auto constraint = std::make_unique<DC_InteractiveBoneConstraintCommand>(m_animationSet, bone);
            // Measured now, while the bones are still in the pose of the press.
            constraint->init(m_natural);
            m_constraints.push_back(std::move(constraint));
        }
    }
    if (m_handle == eRotation)
        buildRotationDelegates();
}

// Gives the bones below a share of the rotation, sized by their resting lengths. It applies to
// natural rotation only, and Alt is read once here, so pressing or releasing it during the drag
// changes nothing.
void DC_InteractiveBoneManipulationCommand::buildRotationDelegates()
{
    AS_SPCompositionOrder* order = BoneCells().GetCompositionOrder();
    if (!m_delegatesAllowed || !m_natural || !m_bone || !order)
        return;
    const bool alt = PL_Keyboard::Flags(true).IsAlternatePressed();
    // Alt flips the configured sense. With neither Alt nor inversion this is false and the weights
    // turn negative, so the lower bones turn against the dragged one; either of the two alone
    // makes them turn along with it.
    const bool along = alt != m_delegatesInverted;
    const int self = order->GetIdxFromLevelId(m_bone->GetLevelId());
    if (self < 0)
        return;
    const int depth = order->GetLevelDepth(self);
    // Pairs of depth and length, starting with the dragged bone; each later bone pushes the length
    // of the one visited before it. In a plain chain with resting lengths 4, 2 and 1, the second
    // bone gets 2/(4+4) = 0.25 and the third 1/(4+4+2) = 0.1.
    std::vector<std::pair<int, double>> stack{{depth, m_bone->GetRestingData().length}};
    double previous = stack.back().second;
    for (int i = self + 1; i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        const int d = order->GetLevelDepth(i);
        if (!level || d <= depth)
            break;
        // Leaves the branches already finished, so the sum covers only entries at smaller depths
        // than this level's, plus its own.
        while (!stack.empty() && stack.back().first >= d)
            stack.pop_back();
        stack.emplace_back(d, previous);
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(level);
        if (!bone)
            break;
        previous = bone->GetRestingData().length;
        double sum = 0.0;
        for (auto const& entry : stack)
            sum += entry.second;
        // Lengths that add up to zero give weight 0 instead of a division by zero.
        double weight = stack.empty() || sum == 0.0 ? 0.0 : previous / sum;
        if (!along)
            weight = -weight;
        auto delegate = std::make_unique<DC_InteractiveRotationDelegateCommand>(m_animationSet, bone, weight, this);
        delegate->init();
        m_delegates.push_back(std::move(delegate));
    }
}

// Drops the helpers without finalizing them; changes they have already made to their bones stay
// unless finalize put them back beforehand.
void DC_InteractiveBoneManipulationCommand::clearDelegates()
{
    while (!m_constraints.empty())
        m_constraints.pop_back();
    while (!m_delegates.empty())
        m_delegates.pop_back();
}

// The first move that changes something gets here before its change is made. Later calls return at
// once, so the saved state stays that of the start however many moves follow.
void DC_InteractiveBoneManipulationCommand::CreateUndoCommandIfNeeded()
{
    if (m_undo)
        return;
    m_undo = std::make_unique<UT_ComplexCommand>();
    if (m_natural && m_bone)
        m_undo->AddCommand(DC_UpdateBoneCommand::fixBoneStartNDuration(m_bone, KeyFrame(), m_animationSet));
    // Runs after the start and duration step, so the saved functions already reflect it.
    SetInitialFunctionsFromSelectedHandle();
}

void DC_InteractiveBoneManipulationCommand::SetInitialFunctionsFromSelectedHandle()
{
    if (!m_bone || m_handle == eNoHandle)
        return;
    if (m_natural) {
        m_savedFunctions.clear();
        auto save = [this](int key) { m_savedFunctions[key] = CopyOf(FunctionOf(m_bone, key)); };
        if (m_handle == ePosition) {
            save(kPosX);
            save(kPosY);
        } else if (m_handle == eRotation) {
            save(kRotation);
        } else if (m_handle == eTip || m_handle == eLength) {
            // The length handle never turns the bone, but CreateCommandForFunctions writes a
            // rotation step for it too and needs this copy.
            save(kRotation);
            save(kLength);
        }
        return;
    }
    m_savedValues.clear();
    const AS_CommonBoneLevel::AttributeData data = m_bone->GetRestingData();
    if (m_handle == ePosition) {
        m_savedValues[kPosX] = data.positionX;
        m_savedValues[kPosY] = data.positionY;
    } else if (m_handle == eRotation) {
        m_savedValues[kRotation] = data.rotation;
    } else if (m_handle == eTip || m_handle == eLength) {
        m_savedValues[kRotation] = data.rotation;
        m_savedValues[kLength] = data.length;
    } else {
        // A radius handle changes one value, yet all eight are saved because the command at the
        // end carries and restores the whole set.
        m_savedValues[kTip0] = m_bone->GetRestingInfluenceRadiusTip0();
        m_savedValues[kTip1] = m_bone->GetRestingInfluenceRadiusTip1();
        m_savedValues[kHeight00] = m_bone->GetRestingInfluenceRadiusHeight00();
        m_savedValues[kHeight01] = m_bone->GetRestingInfluenceRadiusHeight01();
        m_savedValues[kHeight02] = m_bone->GetRestingInfluenceRadiusHeight02();
        m_savedValues[kHeight10] = m_bone->GetRestingInfluenceRadiusHeight10();
        m_savedValues[kHeight11] = m_bone->GetRestingInfluenceRadiusHeight11();
        m_savedValues[kHeight12] = m_bone->GetRestingInfluenceRadiusHeight12();
    }
}

// The drag writes to the bone directly and not through commands, so observers hear of the change
// only from here.
void DC_InteractiveBoneManipulationCommand::Announce()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!scene || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = m_bone;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::eKeyframesChanged;
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

VS_Vector DC_InteractiveBoneManipulationCommand::MoveHandle(CGraphicOps&, VS_Vector point)
{
    if (!m_interactive || m_handle == eNoHandle || !m_bone)
        return VS_Vector();
    // Whole points: the skeleton's own place counts where a radius is
    // measured from the bone.
    const VS_Vector c = m_inverseSkeleton.TransformVector(point);
    const VS_Vector k = m_inverseSkeleton.TransformVector(m_click);
    const VS_Vector p = m_inverseSkeleton.TransformVector(m_pivot);
    const VS_Vector l = m_inverseSkeleton.TransformVector(m_last);
    // Must be noted before any branch below creates the group; it decides whether the helpers
    // record their start and duration step.
    const bool hadUndo = m_undo != nullptr;
    const int f = std::max(KeyFrame(), 0);

    if (m_handle == eRotation || m_handle == eTip) {
        // A pointer on the pivot has no direction. Returning here, before the undo group exists,
        // means such a move leaves no trace.
        double vx = double(c.x) - p.x, vy = double(c.y) - p.y;
        if (std::hypot(vx, vy) < 1e-15)
            return VS_Vector();
        CreateUndoCommandIfNeeded();
        Unit(vx, vy);
        double wx = double(l.x) - p.x, wy = double(l.y) - p.y;
        Unit(wx, wy);
        // Signed angle from the new direction to the last one, between -180 and 180 degrees: new
        // (0,1) and last (1,0) give -90.
        const double step = std::atan2(Cross(vx, vy, wx, wy), vx * wx + vy * wy) * kDegrees;
        if (m_natural) {
            CFunctionBase* rotation = FunctionOf(m_bone, kRotation);
            // Each move starts from the saved function and adds the whole turn so far. With a
            // saved angle of 10 and two steps of 5, the keys are 15 and then 20; without the
            // restore the second would be 25.
            Restore(rotation, m_savedFunctions[kRotation].get());
            // Because m_last moves along, the steps are small and their sum can pass a full turn.
            // In the resting branch m_last stays at the press, so the step there is the entire
            // turn.
            m_accumulatedRotation += step;
            m_rotationDelta = m_accumulatedRotation;
            Key(rotation, f, ValueOf(rotation, f) + m_accumulatedRotation);
            m_last = point;
        } else {
            m_bone->SetRestingRotation(m_savedValues[kRotation] + step);
        }
    }
    if (m_handle == ePosition) {
        const double dx = double(c.x) - k.x, dy = double(c.y) - k.y;
        CreateUndoCommandIfNeeded();
        // The drag is turned back by the initial angle, in radians, to get it along the axes of
        // the position values. At a quarter turn, a drag of (0,2) becomes (2,0).
        const double cs = std::cos(-m_initialAngle), sn = std::sin(-m_initialAngle);
        const double px = dx * cs - dy * sn, py = dx * sn + dy * cs;
        if (m_natural) {
            for (auto const& [key, delta] : {std::pair{int(kPosX), px}, std::pair{int(kPosY), py}}) {
                CFunctionBase* function = FunctionOf(m_bone, key);
                Restore(function, m_savedFunctions[key].get());
                Key(function, f, ValueOf(function, f) + delta);
            }
        } else {
            m_bone->SetRestingPosX(m_savedValues[kPosX] + px);
            m_bone->SetRestingPosY(m_savedValues[kPosY] + py);
        }
    }
    if (m_handle == eTip || m_handle == eLength) {
        // The length scales with the pointer's distance from the pivot: pressed at 10 and now at
        // 15, a length of 0.8 becomes 1.2. The small substitute avoids a division by zero when the
        // press was on the pivot itself.
        const double pressDistance = std::hypot(double(k.x) - p.x, double(k.y) - p.y);
        const double ratio =
            std::hypot(double(c.x) - p.x, double(c.y) - p.y) / (pressDistance > 0.0 ? pressDistance : 0.001);
        CreateUndoCommandIfNeeded();
        if (m_natural) {
            CFunctionBase* length = FunctionOf(m_bone, kLength);
            Restore(length, m_savedFunctions[kLength].get());
            Key(length, f, ValueOf(length, f) * ratio);
        } else {
            m_bone->SetRestingLenght(m_savedValues[kLength] * ratio);
        }
    }
    UT_ComplexCommand* fresh = hadUndo ? nullptr : m_undo.get();
    // Constraints were collected from the top of the hierarchy down, and each reads its pose when
    // applied, so a lower bone sees the corrections already made above it.
    for (auto& constraint : m_constraints)
        constraint->apply(fresh);
    for (auto& delegate : m_delegates)
        delegate->apply(fresh);

    // The radii are resting data: natural drags leave them be.
    if (m_handle >= eRadiusTip1 && !m_natural) {
        GR_Deform::Bone resting, deformed;
        BonePose(m_bone, resting, deformed);
        const double sx = resting.origin.x, sy = resting.origin.y;
        // For the radius handles this is the first call, and it has to come before the setters so
        // that the old radii are saved.
        CreateUndoCommandIfNeeded();
        if (m_handle == eRadiusTip1) {
            double ux = double(p.x) - sx, uy = double(p.y) - sy;
            Unit(ux, uy);
            const double uu = ux * ux + uy * uy;
            // Projects the pointer on the line from the bone's origin through the pivot, measured
            // from the pivot. With origin (0,0) and pivot (10,0), a pointer at (13,4) gives radius
            // 3; one at (8,0) falls on the bone's side and gives 0.
            const double t = uu > 0.0 ? ((double(c.x) - p.x) * ux + (double(c.y) - p.y) * uy) / uu : 0.0;
            double qx = ux * t, qy = uy * t;
            const double length = std::hypot(qx, qy);
            Unit(qx, qy);
            m_bone->SetRestingInfluenceRadiusTip1(length > 0.0 && SameDirection(qx, qy, ux, uy) ? length : 0.0);
        } else if (m_handle == eRadiusTip0) {
            double ux = resting.vector.x, uy = resting.vector.y;
            Unit(ux, uy);
            // The mirror case at the origin: only a pointer behind the bone counts. For a bone
            // along (1,0) from (0,0), (-3,1) gives radius 3 and (2,0) gives 0.
            const double t = (double(c.x) - sx) * ux + (double(c.y) - sy) * uy;
            double qx = ux * t, qy = uy * t;
            const double length = std::hypot(qx, qy);
            Unit(qx, qy);
            m_bone->SetRestingInfluenceRadiusTip0(length > 0.0 && SameDirection(qx, qy, ux, uy) ? 0.0 : length);
        } else {
            // Only movement along the line from pivot to press changes the radius. Pressed at
            // (0,4) from the pivot and dragged to (3,6), it becomes 6. Since a length is taken,
            // crossing the pivot to (0,-2) gives 2, not a negative radius.
            const double nx = double(k.x) - p.x, ny = double(k.y) - p.y;
            const double dx = double(c.x) - k.x, dy = double(c.y) - k.y;
            const double nn = nx * nx + ny * ny;
            const double t = nn > 0.0 ? (dx * nx + dy * ny) / nn : 0.0;
            const double radius = std::hypot(nx + nx * t, ny + ny * t);
            switch (m_handle) {
            case eRadiusHeight00: m_bone->SetRestingInfluenceRadiusHeight00(radius); break;
            case eRadiusHeight01: m_bone->SetRestingInfluenceRadiusHeight01(radius); break;
            case eRadiusHeight02: m_bone->SetRestingInfluenceRadiusHeight02(radius); break;
            case eRadiusHeight10: m_bone->SetRestingInfluenceRadiusHeight10(radius); break;
            case eRadiusHeight11: m_bone->SetRestingInfluenceRadiusHeight11(radius); break;
            case eRadiusHeight12: m_bone->SetRestingInfluenceRadiusHeight12(radius); break;
            default: break;
            }
        }
    }
    Announce();
    return VS_Vector();
}

void DC_InteractiveBoneManipulationCommand::AddBoneRestingOffsetCommandToComplexCommand(int kind, double x, double y,
                                                                                      UT_ComplexCommand* group,
                                                                                      UT_String& label)
{
    DC_UpdateBoneCommand::stBoneData_t data;
    data.m_restingX = x;
    data.m_restingY = y;
    AddBoneFunctionCommandToComplexCommand(kind, std::move(data), group, label);
}

void DC_InteractiveBoneManipulationCommand::AddBoneRestingDoubleValueCommandToComplexCommand(int kind, double value,
                                                                                           UT_ComplexCommand* group,
                                                                                           UT_String& label)
{
    DC_UpdateBoneCommand::stBoneData_t data;
    data.m_restingValue = value;
    AddBoneFunctionCommandToComplexCommand(kind, std::move(data), group, label);
}

void DC_InteractiveBoneManipulationCommand::AddBoneFunctionCommandToComplexCommand(
    int kind, DC_UpdateBoneCommand::stBoneData_t data, UT_ComplexCommand* group, UT_String& label)
{
    DC_UpdateBoneCommand* command = BoneCommand(m_animationSet, m_bone, kind, std::move(data));
    if (!command || !group) {
        // No group took the command over, so it is freed here; deleting null is harmless.
        delete command;
        return;
    }
    // Each added command overwrites the label, so the last one added names the undo entry. It is
    // read before the group takes ownership.
    label = command->GetLabel();
    group->AddCommand(command);
}

// Returns a group the caller owns, not yet executed, and leaves the bone as it was before the
// drag. Without a bone the group is empty.
UT_ComplexCommand* DC_InteractiveBoneManipulationCommand::CreateCommandForFunctions(UT_String& label)
{
    auto group = std::make_unique<UT_ComplexCommand>();
    if (!m_bone)
        return group.release();
    // The dragged resting values have to be read before the branches below put the saved ones
    // back.
    const AS_CommonBoneLevel::AttributeData now = m_bone->GetRestingData();
    auto functionStep = [&](int key, int kind) {
        FunctionCommand(m_animationSet, m_bone, key, m_savedFunctions[key].get(), group.get());
        // FunctionCommand may add nothing, so the label is taken only when the group's last
        // command is of the expected kind.
        if (group->GetCommandCount() > 0)
            if (auto* last = dynamic_cast<DC_UpdateBoneCommand*>(group->GetCommand(group->GetCommandCount() - 1));
                last && last->GetKind() == kind)
                label = last->GetLabel();
    };
    if (m_handle == ePosition) {
        if (m_natural) {
            functionStep(kPosX, DC_UpdateBoneCommand::ePositionXFunction);
            functionStep(kPosY, DC_UpdateBoneCommand::ePositionYFunction);
        } else {
            m_bone->SetRestingPosX(m_savedValues[kPosX]);
            m_bone->SetRestingPosY(m_savedValues[kPosY]);
            AddBoneRestingOffsetCommandToComplexCommand(DC_UpdateBoneCommand::eRestingPosition, now.positionX,
                                                        now.positionY, group.get(), label);
        }
    }
    // Length goes first and rotation second, so a tip or length drag ends up with the rotation
    // step's label.
    if (m_handle == eTip || m_handle == eLength) {
        if (m_natural) {
            functionStep(kLength, DC_UpdateBoneCommand::eLengthFunction);
        } else {
            m_bone->SetRestingLenght(m_savedValues[kLength]);
            AddBoneRestingDoubleValueCommandToComplexCommand(DC_UpdateBoneCommand::eRestingLength, now.length,
                                                             group.get(), label);
        }
    }
    if (m_handle == eRotation || m_handle == eTip || m_handle == eLength) {
        if (m_natural) {
            functionStep(kRotation, DC_UpdateBoneCommand::eRotationFunction);
        } else {
            m_bone->SetRestingRotation(m_savedValues[kRotation]);
            AddBoneRestingDoubleValueCommandToComplexCommand(DC_UpdateBoneCommand::eRestingRotation, now.rotation,
                                                             group.get(), label);
        }
    }
    if (m_handle >= eRadiusTip1 && !m_natural) {
        DC_UpdateBoneCommand::stBoneData_t data;
        data.m_influenceType = 2;
        // The eight radii and the path are gathered before the saved radii are put back, since the
        // command must carry the dragged state. The path is passed on as it stands.
        data.m_radiusTip0 = m_bone->GetRestingInfluenceRadiusTip0();
        data.m_radiusTip1 = m_bone->GetRestingInfluenceRadiusTip1();
        data.m_radiusHeight00 = m_bone->GetRestingInfluenceRadiusHeight00();
        data.m_radiusHeight01 = m_bone->GetRestingInfluenceRadiusHeight01();
        data.m_radiusHeight02 = m_bone->GetRestingInfluenceRadiusHeight02();
        data.m_radiusHeight10 = m_bone->GetRestingInfluenceRadiusHeight10();
        data.m_radiusHeight11 = m_bone->GetRestingInfluenceRadiusHeight11();
        data.m_radiusHeight12 = m_bone->GetRestingInfluenceRadiusHeight12();
        data.m_regionPath = m_bone->GetRestingInfluenceRegionPath();
        m_bone->SetRestingInfluenceRadiusHeight00(m_savedValues[kHeight00]);
        m_bone->SetRestingInfluenceRadiusHeight01(m_savedValues[kHeight01]);
        m_bone->SetRestingInfluenceRadiusHeight02(m_savedValues[kHeight02]);
        m_bone->SetRestingInfluenceRadiusTip0(m_savedValues[kTip0]);
        m_bone->SetRestingInfluenceRadiusHeight10(m_savedValues[kHeight10]);
        m_bone->SetRestingInfluenceRadiusHeight11(m_savedValues[kHeight11]);
        m_bone->SetRestingInfluenceRadiusHeight12(m_savedValues[kHeight12]);
        m_bone->SetRestingInfluenceRadiusTip1(m_savedValues[kTip1]);
        AddBoneFunctionCommandToComplexCommand(DC_UpdateBoneCommand::eInfluenceRegion, std::move(data), group.get(),
                                               label);
    }
    m_savedFunctions.clear();
    m_savedValues.clear();
    // The helpers' steps follow the bone's own and join the same group, so one undo reverts them
    // together; they leave the label alone.
    for (auto& constraint : m_constraints)
        constraint->finalize(group.get());
    for (auto& delegate : m_delegates)
        delegate->finalize(group.get());
    return group.release();
}

void DC_InteractiveBoneManipulationCommand::Finalize(SP_ToolContext& context)
{
    if (!m_interactive)
        return;
    // No group means that no move had any effect, and nothing is registered.
    if (m_undo) {
        UT_String label;
        std::unique_ptr<UT_ComplexCommand> commands(CreateCommandForFunctions(label));
        if (!commands->IsEmpty()) {
            // Building the commands has put the old state back; executing them applies the dragged
            // state again and yields the reverses that undo needs.
            m_undo->AddCommand(commands->Execute());
            // The tool's own manager comes first, then the project's. Without either, the edit
            // stays but cannot be undone, and the group is freed below.
            UT_UndoRedoManager* undo =
                context.undoRedoManager ? context.undoRedoManager
                                        : (m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr);
            if (undo)
                undo->AddUndo(m_undo.release(), label);
        }
        m_undo.reset();
    }
    clearDelegates();
    m_bone = nullptr;
    // Clearing the handle means Initialize refuses to start another drag until one is chosen
    // again.
    m_handle = eNoHandle;
    m_initialAngle = 0.0;
    m_interactive = false;
}
