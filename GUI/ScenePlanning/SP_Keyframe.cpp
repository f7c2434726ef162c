/*
 * Adds, deletes, flattens and re-types keys on the animation functions of peg and bone layers in
 * the current scene. The public methods look a layer up by index, turn scene frames into frames
 * relative to its first key, edit working functions and install the result through update
 * commands. Adding, deleting and flattening run those commands at once and return a group of their
 * reverses, which the caller owns; null means that nothing was changed. SetConstantInterval
 * instead queues forward commands, not yet run, in a group the caller supplies. The layer's start
 * and duration are adjusted only after the functions are installed, and observers are told last,
 * so that they see the finished state.
 */
#include "GUI/ScenePlanning/SP_Keyframe.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C2DPoint.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <cstddef>
#include <memory>

namespace {

// Without a preferences object the answer is true, so new keys are linear by default.
bool KeyframeLinearKeys()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return !preferences || preferences->useLinearSpline;
}

// Without a preferences object the answer is false, so a key becomes constant only on an explicit
// preference.
bool KeyframeConstantKeys()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return preferences && preferences->createConstantKeyFrame;
}

// Null when there is no animation set or no current scene. A non-null result therefore also proves
// that the animation set exists, which callers rely on when they use s_pAS directly.
CDopeSheetObj* KeyframeScene()
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    return set ? set->GetCurrentDopeSheet() : nullptr;
}

AS_DopeSheetLevelObj* KeyframeLevelAt(int levelIndex)
{
    CDopeSheetObj* scene = KeyframeScene();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // The sign has to be tested before the cast: -1 would turn into a huge unsigned index instead
    // of being refused.
    if (!order || levelIndex < 0)
        return nullptr;
    return order->GetLevelPtr(static_cast<unsigned>(levelIndex));
}

// Tells the observers of the scene that a layer changed. Call it once, after the last command of
// an edit, so that observers do not read a half-updated layer.
void KeyframeAnnounce(AS_DopeSheetLevelObj* level, AS_DopeSheetUpdateData::enNotifKind kind)
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = KeyframeScene();
    // set needs no test of its own: KeyframeScene returns null without an animation set, and the
    // first half of the condition then ends the call.
    if (!scene || !set->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = kind;
    set->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// Execute and the range helpers may give back no reverse; a null one is dropped here so that the
// group holds only real commands.
void KeyframeAdopt(UT_ComplexCommand* group, UT_Command* reverse)
{
    if (reverse)
        group->AddCommand(reverse);
}

// Applies one changed copy at once; its reverse joins the group.
void ExecutePeg(UT_ComplexCommand* group, AS_PegLevelBase* peg, DC_UpdatePegCommand::enPegDataType kind,
                std::unique_ptr<CFunctionBase> function, bool keepLast)
{
    CDopeSheetObj* scene = KeyframeScene();
    if (!scene)
        return;
    // The copy leaves its unique_ptr only after the scene check above, so an early return still
    // frees it. The command is a local: it runs once here, and only its reverse outlives the call.
    DC_UpdatePegCommand::stPegData_t data;
    data.m_function = function.release();
    data.m_noSnap = keepLast;
    DC_UpdatePegCommand command(CAnimationSetObj::s_pAS, peg->GetLevelId(), kind, data, scene->GetId());
    KeyframeAdopt(group, command.Execute());
}

// The path counterpart of the scalar overload: the same steps, but the copy travels in
// m_function3d, the slot for three-dimensional functions such as the motion path and the pivot.
void ExecutePeg(UT_ComplexCommand* group, AS_PegLevelBase* peg, DC_UpdatePegCommand::enPegDataType kind,
                std::unique_ptr<C3DFunction> path, bool keepLast)
{
    CDopeSheetObj* scene = KeyframeScene();
    if (!scene)
        return;
    DC_UpdatePegCommand::stPegData_t data;
    data.m_function3d = path.release();
    data.m_noSnap = keepLast;
    DC_UpdatePegCommand command(CAnimationSetObj::s_pAS, peg->GetLevelId(), kind, data, scene->GetId());
    KeyframeAdopt(group, command.Execute());
}

// The bone record slot of an update kind.
CFunctionBase*& BoneSlot(DC_UpdateBoneCommand::stBoneData_t& data, int kind)
{
    // Returns a reference into the record so that the caller can assign through it. Kinds not
    // listed fall back to rotation, as they do in BoneFunctionOfKind and
    // ConvertBoneFunctionTypeToComandType; the three switches must stay in step, or a function
    // would be read from one channel and written to another.
    switch (kind) {
    case DC_UpdateBoneCommand::ePositionXFunction: return data.m_positionX;
    case DC_UpdateBoneCommand::ePositionYFunction: return data.m_positionY;
    case DC_UpdateBoneCommand::eLengthFunction: return data.m_length;
    default: return data.m_rotation;
    }
}

// The bone's function (owned by the bone) of an update kind.
CFunctionBase* BoneFunctionOfKind(AS_BoneLevelObj* bone, int kind)
{
    AS_CommonBoneLevel* common = bone ? bone->GetCommon() : nullptr;
    if (!common)
        return nullptr;
    // The result still belongs to the bone, so callers that want to change it must work on a
    // duplicate.
    switch (kind) {
    case DC_UpdateBoneCommand::ePositionXFunction: return common->GetPositionX();
    case DC_UpdateBoneCommand::ePositionYFunction: return common->GetPositionY();
    case DC_UpdateBoneCommand::eLengthFunction: return common->GetLength();
    default: return common->GetRotationAngle();
    }
}

// Installs a bone function (a copy of the caller's working function, which
// the caller keeps and frees); its reverse joins the group.
void ExecuteBone(UT_ComplexCommand* group, AS_BoneLevelObj* bone, int kind, CFunctionBase* function)
{
    CDopeSheetObj* scene = KeyframeScene();
    if (!scene || !function)
        return;
    DC_UpdateBoneCommand::stBoneData_t data;
    // The duplicate goes into the record while the caller's function stays where it is. The same
    // working function can thus be edited further or freed without touching what the bone
    // received.
    BoneSlot(data, kind) = function->Duplicate(true).release();
    DC_UpdateBoneCommand command(CAnimationSetObj::s_pAS, bone->GetLevelId(),
                                 DC_UpdateBoneCommand::enBoneDataType(kind), data, scene->GetId());
    KeyframeAdopt(group, command.Execute());
}

// The function's own key list: an adapter hands out its model function's
// keys only through the overridable accessor.
std::size_t KeyIndexAt(CFunctionBase& function, double frame)
{
    // Returns the position in the list, or the list's size when no key sits on the frame, so
    // callers compare against size() before indexing. The exact comparison works because the
    // frames looked up here are whole numbers, which a double holds without rounding.
    const auto& points = function.GetPointList();
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i]->GetFrame() == frame)
            return i;
    return points.size();
}

// Same contract as KeyIndexAt, for path keys: a list position, or size() when the frame has no
// key.
std::size_t PathIndexAt(C3DFunction const& path, double frame)
{
    const auto& points = path.GetPointList();
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i]->GetFrame() == frame)
            return i;
    return points.size();
}

// Collapses a handle onto its key, so that it no longer bends the curve on that side. A missing
// handle is ignored, which lets callers pass the outer handles of end keys without a test.
void HandleOntoKey(CUIControlPoint* handle, CFunctionPoint const& key)
{
    if (handle)
        handle->SetPoint(key.GetFrame(), key.GetValue());
}

// The kind of a new scalar key comes from the user's preferences, whereas path keys get their
// constant flag from the caller.
void AddScalarKey(CFunctionBase* function, double frame, double value)
{
    function->AddPoint(KeyframeLinearKeys(), KeyframeConstantKeys(), frame, value, true);
}

// index is a position in the key list, not a frame. MovePoint gets local variables for value and
// frame, so whatever it writes into them stays here and the caller's value is untouched.
void SetKeyValue(CFunctionBase* function, std::size_t index, double value)
{
    double v = value;
    double frameOut = 0.0;
    function->MovePoint(static_cast<short>(index), v, frameOut);
}

// Exact comparison without tolerance: a key that is off by a rounding error counts as a different
// position and ends the run that the uniform functions are collapsing.
bool SamePosition(C3DPoint const& a, C3DPoint const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Both ends are included.
bool InRange(int value, int first, int last)
{
    return value >= first && value <= last;
}

} // namespace

// Types without a case of their own map to the rotation update.
int SP_Keyframe::ConvertBoneFunctionTypeToComandType(enSPFunctionType type)
{
    switch (type) {
    case eSPFunctionBonePositionX: return DC_UpdateBoneCommand::ePositionXFunction;
    case eSPFunctionBonePositionY: return DC_UpdateBoneCommand::ePositionYFunction;
    case eSPFunctionBoneLength: return DC_UpdateBoneCommand::eLengthFunction;
    default: return DC_UpdateBoneCommand::eRotationFunction;
    }
}

// Puts a key on the frame and, on request, holds the neighbouring values right up to it. With keys
// at 5 and 20 and the new one at 10, right adds a key at 11 with the value of 20, and left adds
// one at 9 with the value of 5. The function then rests from 5 to 9, passes through the key at 10
// and rests again from 11 to 20. Works in place on the function it is given.
void SP_Keyframe::AddKeyframeToFunction(CFunctionBase* function, int relativeFrame, bool left, bool right, bool)
{
    if (!function)
        return;
    const double t = relativeFrame;
    // An existing key keeps its value; a new one takes the value the function already has there,
    // so the key alone does not change the value at that frame.
    if (!function->IsKeyPoint(t))
        AddScalarKey(function, t, function->ValueAt(t));
    auto& points = function->GetPointList();
    std::size_t k = KeyIndexAt(*function, t);
    if (k >= points.size())
        return;
    if (right && k + 1 < points.size()) {
        CFunctionPoint& next = *points[k + 1];
        // A neighbour on the very next frame leaves no room for a holding key: with t at 10 and
        // next at 11, nothing is added.
        if (next.GetFrame() > t + 1.0) {
            // Read before the insertion, since adding a key changes the list that next was reached
            // through.
            const double value = next.GetValue();
            HandleOntoKey(points[k]->GetRightControlPoint(), *points[k]);
            HandleOntoKey(next.GetLeftControlPoint(), next);
            AddScalarKey(function, t + 1.0, value);
            const std::size_t held = KeyIndexAt(*function, t + 1.0);
            if (held < points.size()) {
                // Writing the value again and collapsing both handles makes the stretch flat: its
                // two end keys share one value and the handles facing each other lie on the keys,
                // so the curve cannot bulge between them.
                SetKeyValue(function, held, value);
                HandleOntoKey(points[held]->GetLeftControlPoint(), *points[held]);
                HandleOntoKey(points[held]->GetRightControlPoint(), *points[held]);
            }
        }
    }
    // Looked up afresh because the right side may have inserted a key, and checked against the
    // size again before it is used as an index.
    k = KeyIndexAt(*function, t);
    if (left && k > 0 && k < points.size()) {
        CFunctionPoint& previous = *points[k - 1];
        // Mirror of the right side: the holding key needs at least one free frame between the
        // previous key and t.
        if (t - 1.0 > previous.GetFrame()) {
            const double value = previous.GetValue();
            HandleOntoKey(points[k]->GetLeftControlPoint(), *points[k]);
            HandleOntoKey(previous.GetRightControlPoint(), previous);
            AddScalarKey(function, t - 1.0, value);
            const std::size_t held = KeyIndexAt(*function, t - 1.0);
            if (held < points.size()) {
                SetKeyValue(function, held, value);
                HandleOntoKey(points[held]->GetLeftControlPoint(), *points[held]);
                HandleOntoKey(points[held]->GetRightControlPoint(), *points[held]);
            }
        }
    }
}

// The path version of the same hold. It needs no handle work; instead each holding key copies the
// position and the constant flag of the neighbour it stands for.
void SP_Keyframe::AddKeyframeToFunction(C3DFunction* path, int relativeFrame, bool left, bool right, bool constant)
{
    if (!path)
        return;
    const double t = relativeFrame;
    short number = 0;
    if (!path->IsKeyPoint(t))
        path->AddPoint(constant, path->ValueAt(t), t, number, true, false, 0.0);
    auto& points = path->GetPointList();
    std::size_t k = PathIndexAt(*path, t);
    if (k >= points.size())
        return;
    if (right && k + 1 < points.size()) {
        C3DFunctionPoint const& next = *points[k + 1];
        if (next.GetFrame() > t + 1.0) {
            // Position and flag are copied out before AddPoint changes the key list, so the new
            // key does not depend on a reference into it.
            const C3DPoint position = next.Position();
            const bool held = next.IsConstant();
            path->AddPoint(held, position, t + 1.0, number, true, false, 0.0);
        }
    }
    k = PathIndexAt(*path, t);
    if (left && k > 0 && k < points.size()) {
        C3DFunctionPoint const& previous = *points[k - 1];
        if (t - 1.0 > previous.GetFrame()) {
            const C3DPoint position = previous.Position();
            const bool held = previous.IsConstant();
            path->AddPoint(held, position, t - 1.0, number, true, false, 0.0);
        }
    }
}

// Makes the function flat from the frame to the nearest differing key on each requested side.
// Example for right, from frame 0: keys 0:5, 10:5, 20:5, 30:8, 40:1 lose 10 and 20, and 30 is set
// to 5, giving 0:5, 30:5, 40:1. Keys beyond the first differing one are not touched.
void SP_Keyframe::UniformKeyframeToFunction(CFunctionBase* function, int relativeFrame, bool left, bool right)
{
    if (!function)
        return;
    const double t = relativeFrame;
    if (!function->IsKeyPoint(t))
        AddScalarKey(function, t, function->ValueAt(t));
    auto& points = function->GetPointList();
    if (KeyIndexAt(*function, t) >= points.size())
        return;
    // The value is copied, as the loops below remove and move keys while comparing against it.
    const double value = points[KeyIndexAt(*function, t)]->GetValue();
    if (right) {
        for (;;) {
            // The index is searched again on each pass because a removal shifts the list; on the
            // left side the key itself moves down by one with each key removed.
            const std::size_t k = KeyIndexAt(*function, t);
            if (k + 1 >= points.size())
                break;
            CFunctionPoint& next = *points[k + 1];
            if (next.GetValue() == value) {
                // An equal key at the very end is kept, so the function does not get shorter.
                // Reaching it also means that the whole side is already flat.
                if (k + 2 == points.size())
                    break;
                // RemovePoint is given the key's own point number, while SetKeyValue is given a
                // list position. The reference next must not be used after this call, hence the
                // direct jump to the next pass.
                function->RemovePoint(next.GetPointNumber());
                continue;
            }
            SetKeyValue(function, k + 1, value);
            // With equal values at both ends, collapsing the two handles that face each other
            // makes the segment flat. The handles on the far sides stay as they are.
            HandleOntoKey(points[k + 1]->GetLeftControlPoint(), *points[k + 1]);
            HandleOntoKey(points[k]->GetRightControlPoint(), *points[k]);
            break;
        }
    }
    if (left) {
        for (;;) {
            const std::size_t k = KeyIndexAt(*function, t);
            if (k == 0 || k >= points.size())
                break;
            CFunctionPoint& previous = *points[k - 1];
            if (previous.GetValue() == value) {
                // The first key is kept even when it is equal, so that the function still begins
                // on the same frame.
                if (k == 1)
                    break;
                function->RemovePoint(previous.GetPointNumber());
                continue;
            }
            SetKeyValue(function, k - 1, value);
            HandleOntoKey(points[k - 1]->GetRightControlPoint(), *points[k - 1]);
            HandleOntoKey(points[k]->GetLeftControlPoint(), *points[k]);
            break;
        }
    }
}

// Path version of the flattening: keys that repeat the position are removed up to the first that
// differs. That one is not simply overwritten: if it is locked in time it is moved to the position
// on its own frame, otherwise it may be removed.
void SP_Keyframe::UniformKeyframeTo3DFunction(C3DFunction* path, int relativeFrame, bool left, bool right)
{
    if (!path)
        return;
    const double t = relativeFrame;
    short number = 0;
    if (!path->IsKeyPoint(t))
        path->AddPoint(false, path->ValueAt(t), t, number, true, false, 0.0);
    auto& points = path->GetPointList();
    if (PathIndexAt(*path, t) >= points.size())
        return;
    const C3DPoint position = points[PathIndexAt(*path, t)]->Position();
    if (right) {
        for (;;) {
            const std::size_t k = PathIndexAt(*path, t);
            if (k + 1 >= points.size())
                break;
            C3DFunctionPoint& next = *points[k + 1];
            if (SamePosition(next.Position(), position)) {
                if (k + 2 == points.size())
                    break;
                path->RemovePoint(next.GetPointNumber());
                continue;
            }
            if (next.GetLockedInTime()) {
                // The key's own frame is passed along with the new position, because a locked key
                // has to keep its time.
                double frameOut = next.GetFrame();
                path->MovePoint(next.GetPointNumber(), position, frameOut);
            } else {
                path->RemovePoint(next.GetPointNumber());
            }
            break;
        }
    }
    if (left) {
        for (;;) {
            const std::size_t k = PathIndexAt(*path, t);
            if (k == 0 || k >= points.size())
                break;
            C3DFunctionPoint& previous = *points[k - 1];
            // Noted before any removal, because it decides whether previous is the start of the
            // path. An unlocked first key that differs stays in place with its old position.
            const bool first = k == 1;
            if (SamePosition(previous.Position(), position)) {
                if (first)
                    break;
                path->RemovePoint(previous.GetPointNumber());
                continue;
            }
            if (previous.GetLockedInTime()) {
                double frameOut = previous.GetFrame();
                path->MovePoint(previous.GetPointNumber(), position, frameOut);
            } else if (!first) {
                path->RemovePoint(previous.GetPointNumber());
            }
            break;
        }
    }
}

// Adds keys on a range of scene frames to the chosen channels of a peg. The add flag only matters
// when neither side is to be held: without it such a call ends early, but once past that check the
// frames get their keys in any case.
UT_ComplexCommand* SP_Keyframe::AddKeyFrame(int firstFrame, int lastFrame, int levelIndex, bool add, bool left,
                                            bool right, bool motion, bool rotation, bool scale, bool skew,
                                            bool velocity, bool pivot, bool constant)
{
    AS_DopeSheetLevelObj* level = KeyframeLevelAt(levelIndex);
    AS_PegLevelBase* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return nullptr;
    const int first = peg->GetFirstKeyframe();
    const int duration = peg->GetKeyframeDuration();
    bool end = false;
    // Holding to the left needs something before the range, and holding to the right something
    // after it. For a peg with keys from 10 to 29, a range of 10 to 12 drops left and a range of
    // 25 to 29 drops right. end records that the range touches or passes either end of the peg.
    if (first < firstFrame) {
        end = false;
    } else {
        left = false;
        end = true;
    }
    if (peg->GetLastKeyframe() <= lastFrame) {
        right = false;
        end = true;
    }
    if (!add && !left && !right)
        return nullptr;
    // True when the peg's last frame lies in the range: with first 10 and duration 20 that is
    // frame 29. It is handed to the commands as m_noSnap.
    const bool keepLast = InRange(first + duration - 1, firstFrame, lastFrame);
    auto group = std::make_unique<UT_ComplexCommand>();
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    int r0 = firstFrame - first;
    int r1 = lastFrame - first;
    // The range starts before the peg, so the start is adjusted first and the relative frames are
    // shifted to match. With first 10 and range 5 to 8, r0 is -5 and r1 is -2; afterwards they are
    // 0 and 3. Keys set before this step would land on negative frames. Its reverse is the first
    // in the group.
    if (r0 < 0) {
        KeyframeAdopt(group.get(), DC_UpdatePegCommand::fixPegStartNDuration(peg, r0, set));
        r1 -= r0;
        r0 = 0;
    }
    if (rotation) {
        std::unique_ptr<CFunctionBase> copy = peg->GetPegRotationAngle()->Duplicate(true);
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(copy.get(), r, left, right, constant);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eRotation, std::move(copy), keepLast);
    }
    if (scale) {
        // The two scale axes are separate functions and go out as two commands, so both must
        // receive the same keys to stay aligned.
        std::unique_ptr<CFunctionBase> ew = peg->GetPegScaleEW()->Duplicate(true);
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(ew.get(), r, left, right, constant);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eScaleEW, std::move(ew), keepLast);
        std::unique_ptr<CFunctionBase> ns = peg->GetPegScaleNS()->Duplicate(true);
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(ns.get(), r, left, right, constant);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eScaleNS, std::move(ns), keepLast);
    }
    if (motion && peg->GetPegMotionPath()) {
        std::unique_ptr<C3DFunction> copy = peg->GetPegMotionPath()->Duplicate(true);
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(copy.get(), r, left, right, constant);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eMotionPath, std::move(copy), keepLast);
    }
    if (skew) {
        std::unique_ptr<CFunctionBase> copy = peg->GetPegSkewingAngle()->Duplicate(true);
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(copy.get(), r, left, right, constant);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eSkew, std::move(copy), keepLast);
    }
    // Velocity differs from the other channels: it gets a key only at the last frame of the range.
    // It is also handled without being asked for when the range reaches an end of the peg, because
    // its curve may need reshaping there.
    if ((velocity || end) && peg->GetPegVelocity()) {
        std::unique_ptr<CFunctionBase> copy = peg->GetPegVelocity()->Duplicate(true);
        if (velocity)
            AddKeyframeToFunction(copy.get(), r1, left, right, constant);
        if (end && !KeyframeLinearKeys()) {
            // Asked for after the key was added, so that the number is current; a negative one
            // means no key on that frame. The segment before the key is the one reshaped, for
            // example segment 2 for key 3, and segment 0 when the key is the first.
            const short k = copy->GetKeyPointNumber(r1);
            if (k >= 0)
                copy->ReshapeOneSegment(short(k > 0 ? k - 1 : 0), 1);
        }
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eVelocity, std::move(copy), keepLast);
    }
    if (pivot && peg->GetPegPivotPoint()) {
        std::unique_ptr<C3DFunction> copy = peg->GetPegPivotPoint()->Duplicate(true);
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(copy.get(), r, left, right, constant);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::ePivot, std::move(copy), keepLast);
    }
    KeyframeAdopt(group.get(), DC_UpdatePegCommand::fixPegStartNDuration(peg, r0, set));
    // A single frame was already covered by the call above. For a range, the first key frame is
    // read again, since the steps before may have moved it and the old offset would then point to
    // the wrong frame.
    if (firstFrame != lastFrame)
        KeyframeAdopt(group.get(),
                      DC_UpdatePegCommand::fixPegStartNDuration(peg, lastFrame - peg->GetFirstKeyframe(), set));
    KeyframeAnnounce(level, AS_DopeSheetUpdateData::ePegChanged);
    return group.release();
}

UT_ComplexCommand* SP_Keyframe::AddKeyFrame(int frame, int levelIndex, bool add, bool left, bool right, bool motion,
                                            bool rotation, bool scale, bool skew, bool velocity, bool pivot,
                                            bool constant)
{
    return AddKeyFrame(frame, frame, levelIndex, add, left, right, motion, rotation, scale, skew, velocity, pivot,
                       constant);
}

// The bone version edits the functions in the map directly: they are the caller's working copies
// and keep the new keys after the call. ExecuteBone installs a duplicate of each, and entries
// without a function are skipped.
UT_ComplexCommand* SP_Keyframe::AddKeyFrame(int firstFrame, int lastFrame, int levelIndex, bool add, bool left,
                                            bool right, FunctionMap const& functions, bool constant)
{
    auto group = std::make_unique<UT_ComplexCommand>();
    AS_BoneLevelObj* bone = dynamic_cast<AS_BoneLevelObj*>(KeyframeLevelAt(levelIndex));
    if (!bone)
        return nullptr;
    const int first = bone->GetFirstKeyframe();
    // A side is held only if the bone has keys beyond the range there. When that leaves nothing to
    // do, the return below comes before the first edit, so the working functions are untouched.
    left = left && first < firstFrame;
    right = right && bone->GetLastKeyframe() > lastFrame;
    if (!add && !left && !right)
        return nullptr;
    const int r0 = firstFrame - first;
    const int r1 = lastFrame - first;
    for (auto const& [type, function] : functions) {
        if (!function)
            continue;
        for (int r = r0; r <= r1; ++r)
            AddKeyframeToFunction(function, r, left, right, constant);
        ExecuteBone(group.get(), bone, ConvertBoneFunctionTypeToComandType(type), function);
    }
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    KeyframeAdopt(group.get(), DC_UpdateBoneCommand::fixBoneStartNDuration(bone, r0, set));
    // The offset is computed from the bone's current first key frame, because the previous
    // adjustment may have changed it.
    if (firstFrame != lastFrame)
        KeyframeAdopt(group.get(),
                      DC_UpdateBoneCommand::fixBoneStartNDuration(bone, lastFrame - bone->GetFirstKeyframe(), set));
    KeyframeAnnounce(bone, AS_DopeSheetUpdateData::eKeyframesChanged);
    return group.release();
}

UT_ComplexCommand* SP_Keyframe::AddKeyFrame(int frame, int levelIndex, bool add, bool left, bool right,
                                            FunctionMap const& functions, bool constant)
{
    return AddKeyFrame(frame, frame, levelIndex, add, left, right, functions, constant);
}

namespace {

// A template because the peg and bone records are separate types that share these member names;
// renaming a member in one of them breaks the build here.
template <class Data>
void FillSetRange(Data& data, int start, int duration)
{
    data.m_start = start;
    data.m_duration = duration;
}

// Fills the record for a change of timing: the new start and duration, plus the shift that moves
// the keys so that they keep their scene frames. A loop value has to be supplied as well; callers
// pass the layer's own if it loops and the new duration otherwise.
template <class Data>
void FillRebase(Data& data, int start, int duration, int shift, int loopValue)
{
    data.m_loopType = Keyframe::eLoopFixedLength;
    data.m_value = loopValue;
    data.m_start = start;
    data.m_duration = duration;
    data.m_value2 = shift;
    data.m_flag1 = false;
    data.m_flag2 = true;
}

// Which range change a deletion needs: none, a set-range (start,
// duration) or a re-base (start, duration, shift).
struct RangeChange
{
    enum Kind { eNone, eSetRange, eRebase } kind = eNone;
    int start = 0;
    int duration = 0;
    int shift = 0;
};

// Works out how the layer's range shrinks once keys are gone. remainingFirst and remainingLast are
// relative to the old first frame, and -1 means that no key is left, which yields a range of start
// 0 and duration 0. The front is tested before the back, so a deletion that covers both ends is
// handled as one at the front; one strictly inside changes nothing.
RangeChange RangeAfterDeletion(int first, int last, int firstFrame, int lastFrame, int remainingFirst,
                               int remainingLast)
{
    RangeChange change;
    if (InRange(first, firstFrame, lastFrame)) {
        if (remainingFirst == -1) {
            change.kind = RangeChange::eSetRange;
        } else if (remainingFirst > 0) {
            // The layer now starts later, so its keys must be renumbered too. With first 10, last
            // 29 and the first remaining key at 5, the start becomes 15, the duration 29 - 10 - 5
            // + 1 = 15 and the shift -5. A remaining key at 0 means that another channel still
            // holds the old start, and nothing changes.
            change.kind = RangeChange::eRebase;
            change.start = first + remainingFirst;
            change.duration = last - first - remainingFirst + 1;
            change.shift = -remainingFirst;
        }
    } else if (InRange(last, firstFrame, lastFrame)) {
        if (remainingLast == -1) {
            change.kind = RangeChange::eSetRange;
        } else if (first + remainingLast < last) {
            // Only the tail is cut, so the start and the relative frames of the keys stay valid.
            // With first 10, last 29 and the last remaining key at 12, the duration becomes 13,
            // that is frames 10 to 22.
            change.kind = RangeChange::eSetRange;
            change.start = first;
            change.duration = remainingLast + 1;
        }
    }
    return change;
}

// Visits each frame of the range, whether or not it has a key. Both bounds are included and
// relative to the layer's first key, so r0 is negative when the deletion starts before it.
void ClearScalarKeys(CFunctionBase* function, int r0, int r1)
{
    for (int r = r0; r <= r1; ++r)
        function->ClearKeyPoint(r);
}

void ClearPathKeys(C3DFunction* path, int r0, int r1)
{
    for (int r = r0; r <= r1; ++r)
        path->ClearKeyPoint(r);
}

} // namespace

// Deletes the keys of the chosen peg channels in a range of scene frames, then shrinks the peg's
// range to the keys that remain. Null if the range and the peg do not overlap.
UT_ComplexCommand* SP_Keyframe::DeleteKeyframe(int firstFrame, int lastFrame, int levelIndex, bool motion,
                                               bool rotation, bool scale, bool skew, bool velocity, bool pivot)
{
    AS_DopeSheetLevelObj* level = KeyframeLevelAt(levelIndex);
    AS_PegLevelBase* peg = dynamic_cast<AS_PegLevelBase*>(level);
    CDopeSheetObj* scene = KeyframeScene();
    if (!peg || !scene)
        return nullptr;
    const int first = peg->GetFirstKeyframe();
    const int last = peg->GetLastKeyframe();
    if (first > lastFrame || last < firstFrame)
        return nullptr;
    auto group = std::make_unique<UT_ComplexCommand>();
    const int r0 = firstFrame - first;
    const int r1 = lastFrame - first;
    if (motion && peg->GetPegMotionPath()) {
        std::unique_ptr<C3DFunction> copy = peg->GetPegMotionPath()->Duplicate(true);
        ClearPathKeys(copy.get(), r0, r1);
        int lastKey = first;
        // Done on the copy before it is installed, so clearing the keys and this correction are
        // undone as one step.
        copy->fixMotionPathLooseKeys(lastKey, 0);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eMotionPath, std::move(copy), false);
    }
    // Channels that are not wanted or that the peg does not have are skipped; for the others a
    // copy is edited, so the live function changes only through the command.
    auto scalar = [&](bool wanted, CFunctionBase* function, DC_UpdatePegCommand::enPegDataType kind) {
        if (!wanted || !function)
            return;
        std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
        ClearScalarKeys(copy.get(), r0, r1);
        ExecutePeg(group.get(), peg, kind, std::move(copy), false);
    };
    scalar(rotation, peg->GetPegRotationAngle(), DC_UpdatePegCommand::eRotation);
    scalar(scale, peg->GetPegScaleEW(), DC_UpdatePegCommand::eScaleEW);
    scalar(scale, peg->GetPegScaleNS(), DC_UpdatePegCommand::eScaleNS);
    scalar(skew, peg->GetPegSkewingAngle(), DC_UpdatePegCommand::eSkew);
    scalar(velocity, peg->GetPegVelocity(), DC_UpdatePegCommand::eVelocity);
    if (pivot && peg->GetPegPivotPoint()) {
        std::unique_ptr<C3DFunction> copy = peg->GetPegPivotPoint()->Duplicate(true);
        ClearPathKeys(copy.get(), r0, r1);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::ePivot, std::move(copy), false);
    }
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    // Has to run after the commands above, because it asks the peg which keys are left. Without a
    // common level the fallbacks 0 and last - first stand for keys at both old ends, which leads
    // to no range change.
    const RangeChange change = RangeAfterDeletion(
        first, last, firstFrame, lastFrame, common ? common->getRelativeFirstFrameWithKeyFrame(false) : 0,
        common ? common->getRelativeLastFrameWithKeyFrame(false) : last - first);
    if (change.kind != RangeChange::eNone) {
        DC_UpdatePegCommand::stPegData_t data;
        DC_UpdatePegCommand::enPegDataType kind = DC_UpdatePegCommand::eStartAndDuration;
        if (change.kind == RangeChange::eRebase) {
            kind = DC_UpdatePegCommand::eChangeTiming;
            FillRebase(data, change.start, change.duration, change.shift,
                       peg->GetLoopFlag() ? peg->GetLoopValue() : change.duration);
        } else {
            FillSetRange(data, change.start, change.duration);
        }
        DC_UpdatePegCommand command(CAnimationSetObj::s_pAS, peg->GetLevelId(), kind, data, scene->GetId());
        KeyframeAdopt(group.get(), command.Execute());
    }
    KeyframeAnnounce(level, AS_DopeSheetUpdateData::ePegChanged);
    return group.release();
}

UT_ComplexCommand* SP_Keyframe::DeleteKeyframe(int frame, int levelIndex, bool motion, bool rotation, bool scale,
                                               bool skew, bool velocity, bool pivot)
{
    return DeleteKeyframe(frame, frame, levelIndex, motion, rotation, scale, skew, velocity, pivot);
}

// Clears the keys directly in the caller's working functions and installs duplicates of them. The
// checks for a missing bone and for a range outside it come first, so a null result also means
// that the working functions are unchanged.
UT_ComplexCommand* SP_Keyframe::DeleteKeyframe(int firstFrame, int lastFrame, int levelIndex,
                                               FunctionMap const& functions)
{
    AS_BoneLevelObj* bone = dynamic_cast<AS_BoneLevelObj*>(KeyframeLevelAt(levelIndex));
    CDopeSheetObj* scene = KeyframeScene();
    if (!bone || !scene)
        return nullptr;
    const int first = bone->GetFirstKeyframe();
    const int last = bone->GetLastKeyframe();
    if (first > lastFrame || last < firstFrame)
        return nullptr;
    auto group = std::make_unique<UT_ComplexCommand>();
    const int r0 = firstFrame - first;
    const int r1 = lastFrame - first;
    for (auto const& [type, function] : functions) {
        if (!function)
            continue;
        ClearScalarKeys(function, r0, r1);
        ExecuteBone(group.get(), bone, ConvertBoneFunctionTypeToComandType(type), function);
    }
    AS_CommonBoneLevel* common = bone->GetCommon();
    // Read after the functions were installed, so channels that are not in the map count as well:
    // a key they still hold at the start or end keeps the range from shrinking there.
    const RangeChange change =
        RangeAfterDeletion(first, last, firstFrame, lastFrame, common ? common->getRelativeFirstFrameWithKeyFrame() : 0,
                           common ? common->getRelativeLastFrameWithKeyFrame() : last - first);
    if (change.kind != RangeChange::eNone) {
        DC_UpdateBoneCommand::stBoneData_t data;
        DC_UpdateBoneCommand::enBoneDataType kind = DC_UpdateBoneCommand::eStartAndDuration;
        if (change.kind == RangeChange::eRebase) {
            kind = DC_UpdateBoneCommand::eChangeTiming;
            FillRebase(data, change.start, change.duration, change.shift,
                       bone->GetLoopFlag() ? bone->GetLoopValue() : change.duration);
        } else {
            FillSetRange(data, change.start, change.duration);
        }
        DC_UpdateBoneCommand command(CAnimationSetObj::s_pAS, bone->GetLevelId(), kind, data, scene->GetId());
        KeyframeAdopt(group.get(), command.Execute());
    }
    KeyframeAnnounce(bone, AS_DopeSheetUpdateData::eKeyframesChanged);
    return group.release();
}

UT_ComplexCommand* SP_Keyframe::DeleteKeyframe(int frame, int levelIndex, FunctionMap const& functions)
{
    return DeleteKeyframe(frame, frame, levelIndex, functions);
}

// Switches the segment at a frame between constant and interpolated. Nothing is run or announced
// here: the commands are added to the caller's group, which must be executed for the change to
// take effect. Do not mix this group with those returned by the other methods, which hold
// reverses.
void SP_Keyframe::SetConstantInterval(AS_PegLevelBase* peg, int relativeFrame, bool constant, bool motion,
                                      bool rotation, bool scale, bool skew, UT_ComplexCommand* group)
{
    CDopeSheetObj* scene = KeyframeScene();
    if (!peg || !group || !scene || relativeFrame < 0)
        return;
    auto forward = [&](DC_UpdatePegCommand::enPegDataType kind, CFunctionBase* function, C3DFunction* path) {
        DC_UpdatePegCommand::stPegData_t data;
        data.m_function = function;
        data.m_function3d = path;
        data.m_noSnap = false;
        group->AddCommand(
            new DC_UpdatePegCommand(CAnimationSetObj::s_pAS, peg->GetLevelId(), kind, data, scene->GetId()));
    };
    if (motion && peg->GetPegMotionPath()) {
        C3DFunctionPoint* key = peg->GetPegMotionPath()->GetSegmentKeyPoint(relativeFrame);
        // No key governs the segment, or it has no valid number; the channel is then left out of
        // the group.
        if (key && key->GetPointNumber() != -1) {
            const short number = key->GetPointNumber();
            std::unique_ptr<C3DFunction> copy = peg->GetPegMotionPath()->Duplicate(true);
            // key belongs to the live path and must not be changed, so its counterpart in the copy
            // is found through the point number. MakeDirty follows because the flag was set on the
            // point itself, without the path being involved.
            for (auto& point : copy->GetPointList())
                if (point->GetPointNumber() == number)
                    point->SetConstant(constant);
            copy->MakeDirty();
            forward(DC_UpdatePegCommand::eMotionPath, nullptr, copy.release());
        }
    }
    auto scalar = [&](bool wanted, CFunctionBase* function, DC_UpdatePegCommand::enPegDataType kind) {
        if (!wanted || !function)
            return;
        CFunctionPoint* key = function->GetSegmentKeyPoint(relativeFrame);
        if (!key || key->GetPointNumber() == -1)
            return;
        const short number = key->GetPointNumber();
        std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
        copy->SetConstantKeyFrame(number, constant);
        forward(kind, copy.release(), nullptr);
    };
    scalar(rotation, peg->GetPegRotationAngle(), DC_UpdatePegCommand::eRotation);
    scalar(scale, peg->GetPegScaleNS(), DC_UpdatePegCommand::eScaleNS);
    scalar(scale, peg->GetPegScaleEW(), DC_UpdatePegCommand::eScaleEW);
    scalar(skew, peg->GetPegSkewingAngle(), DC_UpdatePegCommand::eSkew);
}

// Bone version with the same contract: relativeFrame counts from the bone's first key, and the
// commands wait in the caller's group. The update kind serves twice, to find the bone's live
// function and to choose the record slot for the changed copy.
void SP_Keyframe::SetConstantInterval(AS_BoneLevelObj* bone, int relativeFrame, bool constant, bool horizontalPosition,
                                      bool verticalPosition, bool rotation, bool length, UT_ComplexCommand* group)
{
    CDopeSheetObj* scene = KeyframeScene();
    if (!bone || !group || !scene || relativeFrame < 0)
        return;
    auto scalar = [&](bool wanted, int kind) {
        CFunctionBase* function = BoneFunctionOfKind(bone, kind);
        if (!wanted || !function)
            return;
        CFunctionPoint* key = function->GetSegmentKeyPoint(relativeFrame);
        if (!key || key->GetPointNumber() == -1)
            return;
        const short number = key->GetPointNumber();
        DC_UpdateBoneCommand::stBoneData_t data;
        std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
        copy->SetConstantKeyFrame(number, constant);
        BoneSlot(data, kind) = copy.release();
        group->AddCommand(new DC_UpdateBoneCommand(CAnimationSetObj::s_pAS, bone->GetLevelId(),
                                                   DC_UpdateBoneCommand::enBoneDataType(kind), data, scene->GetId()));
    };
    scalar(horizontalPosition, DC_UpdateBoneCommand::ePositionXFunction);
    scalar(verticalPosition, DC_UpdateBoneCommand::ePositionYFunction);
    scalar(rotation, DC_UpdateBoneCommand::eRotationFunction);
    scalar(length, DC_UpdateBoneCommand::eLengthFunction);
}

// Flattens the chosen peg channels around one scene frame, which must lie between the first and
// the last key. Sides without a neighbour are dropped, so a peg whose first and last key fall on
// the same frame always gives null.
UT_ComplexCommand* SP_Keyframe::UniformKeyframe(int frame, int levelIndex, bool left, bool right, bool motion,
                                                bool rotation, bool scale)
{
    AS_DopeSheetLevelObj* level = KeyframeLevelAt(levelIndex);
    AS_PegLevelBase* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return nullptr;
    const int first = peg->GetFirstKeyframe();
    const int last = peg->GetLastKeyframe();
    if (frame < first || frame > last)
        return nullptr;
    if (first >= frame)
        left = false;
    if (last <= frame)
        right = false;
    if (!left && !right)
        return nullptr;
    const bool keepLast = frame == last;
    auto group = std::make_unique<UT_ComplexCommand>();
    const int t = frame - first;
    auto scalar = [&](bool wanted, CFunctionBase* function, DC_UpdatePegCommand::enPegDataType kind) {
        if (!wanted || !function)
            return;
        std::unique_ptr<CFunctionBase> copy = function->Duplicate(true);
        UniformKeyframeToFunction(copy.get(), t, left, right);
        ExecutePeg(group.get(), peg, kind, std::move(copy), keepLast);
    };
    scalar(rotation, peg->GetPegRotationAngle(), DC_UpdatePegCommand::eRotation);
    scalar(scale, peg->GetPegScaleEW(), DC_UpdatePegCommand::eScaleEW);
    scalar(scale, peg->GetPegScaleNS(), DC_UpdatePegCommand::eScaleNS);
    if (motion && peg->GetPegMotionPath()) {
        std::unique_ptr<C3DFunction> copy = peg->GetPegMotionPath()->Duplicate(true);
        UniformKeyframeTo3DFunction(copy.get(), t, left, right);
        ExecutePeg(group.get(), peg, DC_UpdatePegCommand::eMotionPath, std::move(copy), keepLast);
        // Skew has no flag of its own: it is flattened only when motion, scale and rotation are
        // all requested, that is, when the whole transformation is made uniform.
        scalar(scale && rotation, peg->GetPegSkewingAngle(), DC_UpdatePegCommand::eSkew);
    }
    KeyframeAnnounce(level, AS_DopeSheetUpdateData::ePegChanged);
    return group.release();
}
