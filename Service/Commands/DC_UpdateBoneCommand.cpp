/*
 * Edits one bone level of the current scene (resting pose, animated functions, key span and loop,
 * influence region, name) and builds the command that undoes the edit. Execute looks the bone up,
 * and Apply saves the old state in a second record while writing the new one; that record,
 * sometimes under a partner kind, becomes the reverse. The functions are raw pointers owned by the
 * record that holds them until they are installed in the bone, so a command runs once. The static
 * helpers at the end use such commands to lengthen the key span and to set keys to their resting
 * values, filing the undo steps in a complex command.
 */
#include "Service/Commands/DC_UpdateBoneCommand.h"

#include "Service/Commands/DC_KeyframeTiming_p.h"
#include "Service/Commands/DC_LevelNames_p.h"

#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace {

using DC_KeyframeTiming::FrameRound;
using DC_KeyframeTiming::FrameToInt;

using BoneGetter = CFunctionBase* (AS_CommonBoneLevel::*)() const;
using BoneSetter = void (AS_CommonBoneLevel::*)(CFunctionBase*);

// Pairs the reader and writer of one animated function, so that loops can treat the four alike.
// Apply and RestoreAllFunctions pick table entries by index (0 rotation, 1 position X, 2 position
// Y, 3 length), so the order of the table must not change alone.
struct BoneFunction
{
    BoneGetter get;
    BoneSetter set;
};

// Rotation, position X, position Y and length: the order the restores go in.
const BoneFunction kBoneFunctions[] = {
    {&AS_CommonBoneLevel::GetRotationAngle, &AS_CommonBoneLevel::SetRotationAngle},
    {&AS_CommonBoneLevel::GetPositionX, &AS_CommonBoneLevel::SetPositionX},
    {&AS_CommonBoneLevel::GetPositionY, &AS_CommonBoneLevel::SetPositionY},
    {&AS_CommonBoneLevel::GetLength, &AS_CommonBoneLevel::SetLength},
};

CFunctionBase* BoneCopy(const CFunctionBase* f)
{
    // The caller owns the copy; a null function gives null. The cast is there because Duplicate is
    // called on a non-const object.
    return f ? const_cast<CFunctionBase*>(f)->Duplicate(true).release() : nullptr;
}

// Installs f when given one; the function replaced, which the caller owns.
CFunctionBase* BoneInstall(AS_CommonBoneLevel* common, const BoneFunction& which, CFunctionBase*& f)
{
    if (!common || !f)
        return nullptr;
    // The old pointer has to be read before the setter replaces it. The exchange then clears the
    // caller's pointer, so that ReleaseFunctions does not delete a function the bone now uses.
    CFunctionBase* old = (common->*which.get)();
    (common->*which.set)(std::exchange(f, nullptr));
    return old;
}

} // namespace

DC_UpdateBoneCommand::DC_UpdateBoneCommand(CAnimationSetObj* set, DopeSheetLevelId level, enBoneDataType kind,
                                           stBoneData_t data, const AS_DopeSheetId& scene)
    : DC_UpdateBoneCommand(set, level, kind, std::move(data), GUT_CommandContext(scene))
{}

DC_UpdateBoneCommand::DC_UpdateBoneCommand(CAnimationSetObj* set, DopeSheetLevelId level, enBoneDataType kind,
                                           stBoneData_t data, const GUT_CommandContext& context)
    : m_kind(kind)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(context)
{
    // A rename keeps just the name. For other kinds the command takes over the functions the
    // record points to, and its destructor deletes those it still holds.
    if (kind == eRename)
        m_newName = data.m_name;
    else
        m_data = std::move(data);
}

DC_UpdateBoneCommand::~DC_UpdateBoneCommand()
{
    ReleaseFunctions();
}

void DC_UpdateBoneCommand::ReleaseFunctions()
{
    // Each pointer is cleared as it is deleted, so the destructor can call this again after
    // Execute has done so.
    for (CFunctionBase** f : {&m_data.m_rotation, &m_data.m_positionX, &m_data.m_positionY, &m_data.m_length})
        delete std::exchange(*f, nullptr);
}

void DC_UpdateBoneCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_UpdateBoneCommand::GetLabel() const
{
    // Kinds without a case here, such as renaming, timing changes and resets, give an empty label.
    const char* label = nullptr;
    switch (m_kind) {
    case eRestingPosition:
    case ePositionXFunction:
    case ePositionYFunction: label = "Move Bone"; break;
    case eRestingRotation:
    case eRotationFunction: label = "Rotate Bone"; break;
    case eRestingLength:
    case eLengthFunction: label = "Bone Length"; break;
    case eLoopFlag: label = "Loop Bone"; break;
    case eLoopType: label = "Change Loop Type"; break;
    case eLoopValue: label = "Change Loop"; break;
    case eInfluenceType: label = "Bone Influence Type"; break;
    case eRadiusTip0:
    case eRadiusHeight00:
    case eRadiusHeight01:
    case eRadiusHeight02:
    case eRadiusTip1:
    case eRadiusHeight10:
    case eRadiusHeight11:
    case eRadiusHeight12: label = "Bone Influence"; break;
    case eRegionPath: label = "Bone Influence Region Path"; break;
    case eInfluenceRegion: label = "Bone Influence Region"; break;
    default: break;
    }
    return label ? UT_String(QCoreApplication::translate("QObject", label)) : UT_String();
}

bool DC_UpdateBoneCommand::ValidName(const UT_String& name) const
{
    return DC_LevelNames::FreeInCurrentScene(m_animationSet, name);
}

void DC_UpdateBoneCommand::RestoreAllFunctions(AS_BoneLevelObj* bone)
{
    AS_CommonBoneLevel* common = bone->GetCommon();
    // Must list the functions in the order of kBoneFunctions, as both are walked with one index.
    // The functions replaced are deleted, so a reverse that needs them must have copied them
    // first; a null entry leaves the bone's function in place.
    CFunctionBase** saved[] = {&m_data.m_rotation, &m_data.m_positionX, &m_data.m_positionY, &m_data.m_length};
    for (int i = 0; i < 4; ++i)
        delete BoneInstall(common, kBoneFunctions[i], *saved[i]);
}

void DC_UpdateBoneCommand::StretchFunctionsDuration(AS_BoneLevelObj* bone, double factor, int offset)
{
    AS_CommonBoneLevel* common = bone ? bone->GetCommon() : nullptr;
    if (!common)
        return;
    // Functions without points are passed over, as they have nothing to stretch.
    for (const BoneFunction& which : kBoneFunctions)
        if (CFunctionBase* f = (common->*which.get)(); f && !f->GetPointList().empty())
            f->StretchDuration(factor, offset);
}

UT_Command* DC_UpdateBoneCommand::Execute()
{
    // Installing the functions empties the record, so a second run would have nothing to install.
    // Debug builds stop here; with asserts off, the call returns null.
    assert(!m_executed && "a bone command hands its functions out once");
    if (m_executed)
        return nullptr;
    // Set before the name is checked, so a refused rename uses the command up as well.
    m_executed = true;
    if (m_kind == eRename && !ValidName(m_newName))
        return nullptr;

    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    auto* bone = scene ? dynamic_cast<AS_BoneLevelObj*>(scene->GetLevelPtr(m_levelId)) : nullptr;
    // Relies on the order of the enum: a new kind must lie between these two and have a case in
    // Apply, or it is neither applied nor given a reverse.
    const bool known = m_kind >= eRestingPosition && m_kind <= ePositionYFunction;
    stBoneData_t reverse;
    enBoneDataType reverseKind = m_kind;
    // When the bone cannot be found nothing is changed, yet a known kind still gets a reverse,
    // with an empty record.
    if (!bone) {
        ReleaseFunctions();
        return known ? new DC_UpdateBoneCommand(m_animationSet, m_levelId, m_kind, reverse, m_context) : nullptr;
    }
    if (known)
        Apply(*bone, reverseKind, reverse);
    // Apply has cleared the pointers it installed; what is left in the record is deleted here.
    ReleaseFunctions();

    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = bone;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::eKeyframesChanged;
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
    if (!known)
        return nullptr;
    return new DC_UpdateBoneCommand(m_animationSet, m_levelId, reverseKind, std::move(reverse), m_context);
}

// Writes the same fields that the influence lambda in Apply reads. A field added to one has to be
// added to the other, or undo would lose it.
void DC_UpdateBoneCommand::SetInfluence(AS_BoneLevelObj& b) const
{
    const stBoneData_t& d = m_data;
    b.SetRestingInfluenceType(d.m_influenceType);
    b.SetRestingInfluenceRadiusTip0(d.m_radiusTip0);
    b.SetRestingInfluenceRadiusHeight00(d.m_radiusHeight00);
    b.SetRestingInfluenceRadiusHeight01(d.m_radiusHeight01);
    b.SetRestingInfluenceRadiusHeight02(d.m_radiusHeight02);
    b.SetRestingInfluenceRadiusTip1(d.m_radiusTip1);
    b.SetRestingInfluenceRadiusHeight10(d.m_radiusHeight10);
    b.SetRestingInfluenceRadiusHeight11(d.m_radiusHeight11);
    b.SetRestingInfluenceRadiusHeight12(d.m_radiusHeight12);
    b.SetRestingInfluenceRegionPath(d.m_regionPath);
}

// Each case stores the old value in r before writing the new one from m_data. The reverse keeps
// the same kind unless rk is set, which happens where going back takes other steps than going
// forward.
void DC_UpdateBoneCommand::Apply(AS_BoneLevelObj& b, enBoneDataType& rk, stBoneData_t& r)
{
    stBoneData_t& d = m_data;
    AS_CommonBoneLevel* common = b.GetCommon();
    // A copy taken before anything is written, so the cases below still see the old pose after the
    // setters have run.
    const AS_CommonBoneLevel::AttributeData resting = b.GetRestingData();
    // Duplicates are needed because the timing changes edit the bone's functions in place; keeping
    // the pointers would save the edited state.
    auto copies = [&]() {
        if (!common)
            return;
        r.m_rotation = BoneCopy(common->GetRotationAngle());
        r.m_positionX = BoneCopy(common->GetPositionX());
        r.m_positionY = BoneCopy(common->GetPositionY());
        r.m_length = BoneCopy(common->GetLength());
    };
    auto spanAndLoop = [&]() {
        r.m_start = b.GetFirstKeyframe();
        r.m_duration = b.GetKeyframeDuration();
        r.m_loopFlag = b.GetLoopFlag();
        r.m_loopType = b.GetLoopType();
        r.m_value = b.GetLoopValue();
    };
    // Everything that clearing the keys loses, for the reverse to put back.
    auto keepAllKeys = [&]() {
        copies();
        spanAndLoop();
        r.m_restingX = resting.positionX;
        r.m_restingY = resting.positionY;
        r.m_restingLength = resting.length;
        r.m_restingRotation = resting.rotation;
    };
    auto clearAllKeys = [&](bool resetResting) {
        if (common)
            common->initializeBone(0, true, resetResting);
        b.SetFirstkeyframe(0);
        b.SetKeyframeDuration(0);
    };
    // Carries the options of the change through the undo, so that the change can be repeated with
    // the same flags and shift.
    auto sameFlags = [&]() {
        r.m_flag1 = d.m_flag1;
        r.m_flag2 = d.m_flag2;
        r.m_value2 = d.m_value2;
    };
    auto influence = [&]() {
        r.m_influenceType = b.GetRestingInfluenceType();
        r.m_radiusTip0 = b.GetRestingInfluenceRadiusTip0();
        r.m_radiusHeight00 = b.GetRestingInfluenceRadiusHeight00();
        r.m_radiusHeight01 = b.GetRestingInfluenceRadiusHeight01();
        r.m_radiusHeight02 = b.GetRestingInfluenceRadiusHeight02();
        r.m_radiusTip1 = b.GetRestingInfluenceRadiusTip1();
        r.m_radiusHeight10 = b.GetRestingInfluenceRadiusHeight10();
        r.m_radiusHeight11 = b.GetRestingInfluenceRadiusHeight11();
        r.m_radiusHeight12 = b.GetRestingInfluenceRadiusHeight12();
        r.m_regionPath = b.GetRestingInfluenceRegionPath();
    };
    // Puts the loop and the key span back from the record; the loop value is left alone when
    // FrameToInt does not accept it.
    auto restoreRecord = [&]() {
        b.SetLoopType(d.m_loopType);
        b.SetLoopFlag(d.m_loopFlag);
        if (int value = 0; FrameToInt(d.m_value, value))
            b.SetLoopValue(value);
        b.SetFirstkeyframe(d.m_start);
        b.SetKeyframeDuration(d.m_duration);
    };
    switch (m_kind) {
    case eRestingPosition:
        r.m_restingX = resting.positionX;
        r.m_restingY = resting.positionY;
        b.SetRestingPosX(d.m_restingX);
        b.SetRestingPosY(d.m_restingY);
        break;
    // Rotation and length share m_restingValue; the kind alone tells which of them it holds.
    case eRestingRotation:
        r.m_restingValue = resting.rotation;
        b.SetRestingRotation(d.m_restingValue);
        break;
    case eRestingLength:
        r.m_restingValue = resting.length;
        b.SetRestingLenght(d.m_restingValue);
        break;
    case eRename:
        r.m_name = b.GetLevelName();
        b.SetLevelName(m_newName);
        break;
    case eLoopFlag:
        r.m_loopFlag = b.GetLoopFlag();
        b.SetLoopFlag(d.m_loopFlag);
        break;
    case eLoopType:
        r.m_loopType = b.GetLoopType();
        b.SetLoopType(d.m_loopType);
        break;
    case eLoopValue:
        r.m_value = b.GetLoopValue();
        if (int value = 0; FrameToInt(d.m_value, value))
            b.SetLoopValue(value);
        break;
    // Undo goes through eRestoreTiming, which installs the copies made here instead of working the
    // change out backwards.
    case eChangeTiming:
        rk = eRestoreTiming;
        copies();
        spanAndLoop();
        sameFlags();
        ChangeTiming(b);
        break;
    // No copies are taken: the redo runs ChangeTiming again on the functions put back here, with
    // the span and loop read now, which are those the change had left.
    case eRestoreTiming:
        rk = eChangeTiming;
        spanAndLoop();
        sameFlags();
        RestoreTiming(b);
        break;
    // Both directions reverse to eRestoreStretchedTiming with full copies. A redo therefore
    // installs the stretched functions rather than stretching and rounding again.
    case eStretchTiming:
    case eRestoreStretchedTiming:
        rk = eRestoreStretchedTiming;
        copies();
        spanAndLoop();
        sameFlags();
        if (m_kind == eStretchTiming)
            StretchTiming(b);
        else
            RestoreTiming(b);
        break;
    case eStartAndDuration:
        r.m_start = b.GetFirstKeyframe();
        r.m_duration = b.GetKeyframeDuration();
        b.SetFirstkeyframe(d.m_start);
        b.SetKeyframeDuration(d.m_duration);
        break;
    case eStartDurationAndLoop:
        spanAndLoop();
        b.SetFirstkeyframe(d.m_start);
        b.SetKeyframeDuration(d.m_duration);
        b.SetLoopFlag(d.m_loopFlag);
        b.SetLoopType(d.m_loopType);
        if (int value = 0; FrameToInt(d.m_value, value))
            b.SetLoopValue(value);
        break;
    case eRemoveAllKeyframes:
        rk = eRestoreAllKeyframes;
        // Must come before clearAllKeys, which empties what this saves.
        keepAllKeys();
        clearAllKeys(false);
        break;
    case eRestoreAllKeyframes:
        rk = eRemoveAllKeyframes;
        if (common)
            common->initializeBone(d.m_duration, false, false);
        restoreRecord();
        RestoreAllFunctions(&b);
        break;
    case eResetBone:
        rk = eRestoreResetBone;
        keepAllKeys();
        influence();
        clearAllKeys(true);
        break;
    // The counterpart of eResetBone: besides keys, span and loop it puts back the resting pose and
    // the influence region. Its own reverse needs no saved values, as a reset reads them afresh
    // from the bone.
    case eRestoreResetBone:
        rk = eResetBone;
        if (common)
            common->initializeBone(d.m_duration, false, true);
        restoreRecord();
        b.SetRestingPosX(d.m_restingX);
        b.SetRestingPosY(d.m_restingY);
        RestoreAllFunctions(&b);
        b.SetRestingLenght(d.m_restingLength);
        b.SetRestingRotation(d.m_restingRotation);
        SetInfluence(b);
        break;
    case eInfluenceType:
        r.m_influenceType = b.GetRestingInfluenceType();
        b.SetRestingInfluenceType(d.m_influenceType);
        break;
    case eRadiusTip0:
        r.m_radiusTip0 = b.GetRestingInfluenceRadiusTip0();
        b.SetRestingInfluenceRadiusTip0(d.m_radiusTip0);
        break;
    case eRadiusHeight00:
        r.m_radiusHeight00 = b.GetRestingInfluenceRadiusHeight00();
        b.SetRestingInfluenceRadiusHeight00(d.m_radiusHeight00);
        break;
    case eRadiusHeight01:
        r.m_radiusHeight01 = b.GetRestingInfluenceRadiusHeight01();
        b.SetRestingInfluenceRadiusHeight01(d.m_radiusHeight01);
        break;
    case eRadiusHeight02:
        r.m_radiusHeight02 = b.GetRestingInfluenceRadiusHeight02();
        b.SetRestingInfluenceRadiusHeight02(d.m_radiusHeight02);
        break;
    case eRadiusTip1:
        r.m_radiusTip1 = b.GetRestingInfluenceRadiusTip1();
        b.SetRestingInfluenceRadiusTip1(d.m_radiusTip1);
        break;
    case eRadiusHeight10:
        r.m_radiusHeight10 = b.GetRestingInfluenceRadiusHeight10();
        b.SetRestingInfluenceRadiusHeight10(d.m_radiusHeight10);
        break;
    case eRadiusHeight11:
        r.m_radiusHeight11 = b.GetRestingInfluenceRadiusHeight11();
        b.SetRestingInfluenceRadiusHeight11(d.m_radiusHeight11);
        break;
    case eRadiusHeight12:
        r.m_radiusHeight12 = b.GetRestingInfluenceRadiusHeight12();
        b.SetRestingInfluenceRadiusHeight12(d.m_radiusHeight12);
        break;
    case eRegionPath:
        r.m_regionPath = b.GetRestingInfluenceRegionPath();
        b.SetRestingInfluenceRegionPath(d.m_regionPath);
        break;
    case eInfluenceRegion:
        influence();
        SetInfluence(b);
        break;
    // Here the old function itself moves into the reverse without being copied. Without a new
    // function to install, the bone keeps its own and the reverse holds null.
    case eRotationFunction: r.m_rotation = BoneInstall(common, kBoneFunctions[0], d.m_rotation); break;
    case ePositionXFunction: r.m_positionX = BoneInstall(common, kBoneFunctions[1], d.m_positionX); break;
    case ePositionYFunction: r.m_positionY = BoneInstall(common, kBoneFunctions[2], d.m_positionY); break;
    case eLengthFunction: r.m_length = BoneInstall(common, kBoneFunctions[3], d.m_length); break;
    }
}

void DC_UpdateBoneCommand::ChangeTiming(AS_BoneLevelObj& b)
{
    const stBoneData_t& d = m_data;
    int shift = 0;
    int loopValue = 0;
    int rounded = 0;
    // All conversions are made before the first setter, so a value that is refused leaves the bone
    // untouched.
    if (!FrameToInt(d.m_value2, shift) || !FrameToInt(d.m_value, loopValue) || !FrameRound(d.m_value, rounded))
        return;
    AS_CommonBoneLevel* common = b.GetCommon();
    // The loop is off while the span and keys change, and comes back at the end only if
    // LoopOutlastsKeys finds that it reaches beyond them.
    b.SetLoopFlag(false);
    b.SetFirstkeyframe(d.m_start);
    // Compared before the setter below overwrites the old duration.
    const bool changed = d.m_duration != b.GetKeyframeDuration();
    if (changed)
        b.SetKeyframeDuration(d.m_duration);
    // Without a shift the functions are brought to the new duration, if it differs. With one, the
    // keys are moved instead and ChangeDuration is not called.
    if (shift == 0) {
        // ChangeDuration takes a short, so the duration is clamped first: 40000 goes in as 32767
        // instead of wrapping to a negative number.
        if (changed && common)
            for (const BoneFunction& which : kBoneFunctions)
                if (CFunctionBase* f = (common->*which.get)())
                    f->ChangeDuration(static_cast<short>(std::clamp(d.m_duration, int(SHRT_MIN), int(SHRT_MAX))), false,
                                      d.m_flag1, d.m_flag2);
    } else if (common) {
        common->shiftAllKeyFrames(shift);
    }
    b.SetLoopType(d.m_loopType);
    b.SetLoopValue(loopValue);
    if (DC_KeyframeTiming::LoopOutlastsKeys(d.m_loopType, rounded, d.m_start, d.m_duration))
        b.SetLoopFlag(true);
}

// Writes the span before the functions and the loop flag last, so looping stays off until
// everything it depends on is back.
void DC_UpdateBoneCommand::RestoreTiming(AS_BoneLevelObj& b)
{
    const stBoneData_t& d = m_data;
    b.SetLoopFlag(false);
    b.SetFirstkeyframe(d.m_start);
    b.SetKeyframeDuration(d.m_duration);
    RestoreAllFunctions(&b);
    b.SetLoopType(d.m_loopType);
    if (int value = 0; FrameToInt(d.m_value, value))
        b.SetLoopValue(value);
    b.SetLoopFlag(d.m_loopFlag);
}

// Maps a frame x to round((x - p) * f) + p + s, where p is the pivot, f the factor and s the
// shift. For first key 10, duration 5, pivot 10, factor 2 and no shift, the last key goes from 14
// to 18, so the new duration is 18 - 10 + 1 = 9. With a key range of 10 the loop end goes from 19
// to 28 and the loop value becomes 19.
void DC_UpdateBoneCommand::StretchTiming(AS_BoneLevelObj& b)
{
    const stBoneData_t& d = m_data;
    const int F = b.GetFirstKeyframe();
    const int D = b.GetKeyframeDuration();
    // With no keys there is nothing to scale. In this case m_start and m_duration are the new span
    // itself, whereas below m_start is the pivot.
    if (D <= 0) {
        b.SetFirstkeyframe(d.m_start);
        b.SetKeyframeDuration(d.m_duration);
        return;
    }
    const int R = b.GetKeyframeRange();
    const double f = d.m_value;
    const int p = d.m_start;
    int s = 0;
    int first = 0;
    int lastStretched = 0;
    int loopStretched = 0;
    // The shift counts only when m_flag2 is set. A number that cannot be converted ends the method
    // before the bone is touched.
    if ((d.m_flag2 && !FrameToInt(d.m_value2, s)) || !FrameRound((F - p) * f, first)
        || !FrameRound(double(F + D - 1 - p) * f, lastStretched)
        || !FrameRound(double(F + R - 1 - p) * f, loopStretched))
        return;
    // Added up as long long, because a rounded frame plus pivot and shift can exceed int. The test
    // below then refuses a negative start or an end beyond INT_MAX, still before any change.
    const long long newFirst = static_cast<long long>(first) + p + s;
    const long long newLast = static_cast<long long>(lastStretched) + p + s;
    const long long loopEnd = static_cast<long long>(loopStretched) + p + s;
    if (newFirst < 0 || newFirst > INT_MAX || newLast > INT_MAX || loopEnd > INT_MAX)
        return;
    b.SetLoopFlag(false);
    b.SetFirstkeyframe(static_cast<int>(newFirst));
    const int newDuration = static_cast<int>(newLast - newFirst + 1);
    b.SetKeyframeDuration(newDuration);
    // The offset is the distance of the old first key from the pivot, so it needs the F read
    // before the start was moved.
    StretchFunctionsDuration(&b, f, F - p);
    b.SetLoopType(d.m_loopType);
    const int loopValue = static_cast<int>(loopEnd - newFirst + 1);
    b.SetLoopValue(loopValue);
    // A fixed-length loop is switched on only if its length differs from the keys' duration; in
    // the example above, 9 against 19.
    if (d.m_loopType == Keyframe::eLoopFixedLength && newDuration != loopValue)
        b.SetLoopFlag(true);
}

// Widens the bone's key span to take in a frame counted from the first key, so a negative frame
// lies before it. The change is applied at once; the result is its undo, owned by the caller, or
// null when the span needed no change.
UT_Command* DC_UpdateBoneCommand::fixBoneStartNDuration(AS_BoneLevelObj* bone, int frame, CAnimationSetObj* set)
{
    if (!bone || !set || !set->GetCurrentDopeSheet())
        return nullptr;
    const int F = bone->GetFirstKeyframe();
    const int D = bone->GetKeyframeDuration();
    const std::optional<DC_KeyframeTiming::SpanReachingFrame> grown = DC_KeyframeTiming::GrowSpanToFrame(F, D, frame);
    if (!grown)
        return nullptr;
    const int newFirst = grown->first;
    const int newDuration = grown->duration;
    const bool extendOnly = grown->extendOnly;
    stBoneData_t data;
    enBoneDataType kind = eChangeTiming;
    // The start moves, so the keys must move against it to keep their place in the scene: for
    // frame -3, m_value2 is 3 and ChangeTiming shifts the keys by that amount.
    if (!extendOnly && newFirst != F) {
        data.m_loopType = Keyframe::eLoopFixedLength;
        data.m_value = newDuration;
        data.m_duration = newDuration;
        data.m_start = newFirst;
        data.m_flag2 = true;
        data.m_value2 = -frame;
    } else {
        if (newDuration <= D)
            return nullptr;
        data.m_start = F;
        data.m_duration = newDuration;
        // A looping bone stops looping when its span grows, with the old duration kept as loop
        // value. The kind that covers the loop is used so that undo brings the loop back as well.
        if (bone->GetLoopFlag()) {
            kind = eStartDurationAndLoop;
            data.m_loopFlag = false;
            data.m_loopType = Keyframe::eLoopFixedLength;
            data.m_value = D;
        } else {
            kind = eStartAndDuration;
        }
    }
    DC_UpdateBoneCommand command(set, bone->GetLevelId(), kind, data, set->GetCurrentDopeSheet()->GetId());
    return command.Execute();
}

namespace {

// Ties a function to the command kind that installs it. The field must be the one Apply reads for
// that kind, or the undo would find a null function and change nothing.
struct RestingKey
{
    DC_UpdateBoneCommand::enBoneDataType kind;
    BoneGetter get;
    CFunctionBase* DC_UpdateBoneCommand::stBoneData_t::*field;
    double value;
};

// Position X, position Y, rotation and length, with the value that leaves
// the bone at rest.
const RestingKey kRestingKeys[] = {
    {DC_UpdateBoneCommand::ePositionXFunction, &AS_CommonBoneLevel::GetPositionX,
     &DC_UpdateBoneCommand::stBoneData_t::m_positionX, 0.0},
    {DC_UpdateBoneCommand::ePositionYFunction, &AS_CommonBoneLevel::GetPositionY,
     &DC_UpdateBoneCommand::stBoneData_t::m_positionY, 0.0},
    {DC_UpdateBoneCommand::eRotationFunction, &AS_CommonBoneLevel::GetRotationAngle,
     &DC_UpdateBoneCommand::stBoneData_t::m_rotation, 0.0},
    {DC_UpdateBoneCommand::eLengthFunction, &AS_CommonBoneLevel::GetLength,
     &DC_UpdateBoneCommand::stBoneData_t::m_length, 1.0},
};

// Files a command that puts back a copy of the function as it is now.
void FileRestingUndo(UT_ComplexCommand* undo, CAnimationSetObj* set, AS_BoneLevelObj& bone, const RestingKey& key,
                     CFunctionBase* function)
{
    // Has to run before the function is edited, as the copy is the state that undo returns to. The
    // command is filed without being executed; once added, it belongs to the complex command. The
    // set must have a current scene.
    DC_UpdateBoneCommand::stBoneData_t data;
    data.*key.field = BoneCopy(function);
    undo->AddCommand(new DC_UpdateBoneCommand(set, bone.GetLevelId(), key.kind, std::move(data),
                                              set->GetCurrentDopeSheet()->GetId()));
}

} // namespace

// Sets the keys the bone already has to their resting values and adds no new ones. Each function
// is handled on its own, with its undo filed first; a missing function is skipped.
void DC_UpdateBoneCommand::copyRestingBonePositionAllFramesAndAddUndoCommandToComplexCommand(UT_ComplexCommand* undo,
                                                                                             CAnimationSetObj* set,
                                                                                             AS_BoneLevelObj* bone)
{
    AS_CommonBoneLevel* common = bone ? bone->GetCommon() : nullptr;
    if (!undo || !set || !set->GetCurrentDopeSheet() || !common)
        return;
    const int n = bone->GetKeyframeDuration();
    for (const RestingKey& key : kRestingKeys) {
        CFunctionBase* f = (common->*key.get)();
        if (!f)
            continue;
        FileRestingUndo(undo, set, *bone, key, f);
        // Key frames in a function count from the bone's first key: a duration of 12 means frames
        // 0 to 11.
        for (int frame = 0; frame < n; ++frame)
            if (f->IsKeyPoint(frame))
                f->MakeKeyPoint(frame, key.value, false, 0.0, true);
    }
}

// Makes a resting key at one scene frame in each function the bone has, even where there was no
// key before.
void DC_UpdateBoneCommand::copyRestingBonePositionCurrentFrameAndAddUndoCommandToComplexCommand(UT_ComplexCommand* undo,
                                                                                                CAnimationSetObj* set,
                                                                                                AS_BoneLevelObj* bone,
                                                                                                int frame)
{
    AS_CommonBoneLevel* common = bone ? bone->GetCommon() : nullptr;
    if (!undo || !set || !set->GetCurrentDopeSheet() || !common)
        return;
    // The span has to reach the frame before a key is made there. The function copies filed below
    // are thus taken after this change, whose own undo is filed ahead of them.
    undo->AddCommand(fixBoneStartNDuration(bone, frame - bone->GetFirstKeyframe(), set));
    // Worked out again because the call above may have moved the first key: for scene frame 7 and
    // a first key at 10 it was -3, and once the bone starts at 7 it is 0.
    const int r = frame - bone->GetFirstKeyframe();
    for (const RestingKey& key : kRestingKeys) {
        CFunctionBase* f = (common->*key.get)();
        if (!f)
            continue;
        FileRestingUndo(undo, set, *bone, key, f);
        f->MakeKeyPoint(r, key.value, false, 0.0, true);
    }
}
