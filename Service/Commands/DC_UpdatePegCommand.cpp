/*
 * Changes one aspect of a peg level, such as its offsets, loop, span or functions, and gives back
 * a new command that undoes the change. Execute finds the peg in the current scene and passes it
 * with a fresh record to Apply, where the kind selects a case; the case saves the old state in
 * that record and writes the new. Executing the reverse gives the redo in the same way. Functions
 * travel as raw pointers owned by the record that holds them and are handed over once, so a
 * command runs only once. Timing, exposure and stretch changes have helpers, called after the old
 * state is saved.
 */
#include "Service/Commands/DC_UpdatePegCommand.h"

#include "Service/Commands/DC_KeyframeTiming_p.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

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

// Empties the slot as it hands the function over. ReleaseFunctions later deletes whatever the
// record still holds, so a slot left filled would delete a function the peg already owns.
template <class F>
std::unique_ptr<F> PegTake(F*& held)
{
    return std::unique_ptr<F>(std::exchange(held, nullptr));
}

// The caller owns the raw copy and must put it in a record slot or a unique_ptr. A null function
// gives null.
template <class F>
F* PegCopy(F* function)
{
    return function ? function->Duplicate(true).release() : nullptr;
}

// Functions are given their durations as a short. Clamping turns 40000 into 32767, where a plain
// cast would wrap it to -25536 and ask for a negative length.
short PegShort(int value)
{
    return static_cast<short>(std::clamp(value, int(SHRT_MIN), int(SHRT_MAX)));
}

void PegClearDiscretization(C3DFunction* path)
{
    if (path)
        path->ClearDiscretization();
}

// Marks only a CCatmullCurve; a peg with no path, or with another kind of path, is left alone.
void PegMakeDirty(AS_PegLevelBase& peg)
{
    if (auto* path = dynamic_cast<CCatmullCurve*>(peg.GetPegMotionPath()))
        path->MakeDirty();
}

void PegAdjustVelocity(AS_PegLevelBase& peg)
{
    if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
        common->adjustVelocity(true);
}

// The function the peg holds of a snapping kind is asked before a new one
// goes in; the new one snaps afterwards.
struct PegSnap
{
    // Must be built before the setter runs, because the question concerns the function about to be
    // replaced. With installing false the peg is not asked and After does nothing.
    PegSnap(AS_PegLevelBase& peg, enSPFunctionType type, bool installing)
        : type(type)
        , should(installing && peg.ShouldSnapLastFrame(type))
    {}
    void After(AS_PegLevelBase& peg, bool noSnap) const
    {
        if (should && !noSnap)
            peg.SnapLastFrame(type);
    }
    enSPFunctionType type;
    bool should;
};

// Each slot is nulled as it is deleted, so a second call on the same record finds nothing. That
// second call is normal: Execute releases the record, and the destructor does so again.
void PegDeleteAll(DC_UpdatePegCommand::stPegData_t& d)
{
    delete std::exchange(d.m_function, nullptr);
    delete std::exchange(d.m_function3d, nullptr);
    delete std::exchange(d.m_motionPath, nullptr);
    delete std::exchange(d.m_pivot, nullptr);
    delete std::exchange(d.m_rotation, nullptr);
    delete std::exchange(d.m_skew, nullptr);
    delete std::exchange(d.m_scaleEW, nullptr);
    delete std::exchange(d.m_scaleNS, nullptr);
    delete std::exchange(d.m_velocity, nullptr);
}

} // namespace

// The command takes over the functions in the record. The caller must not delete them or give them
// to a second command.
DC_UpdatePegCommand::DC_UpdatePegCommand(CAnimationSetObj* set, DopeSheetLevelId level, enPegDataType kind,
                                         stPegData_t data, const AS_DopeSheetId& scene)
    : m_kind(kind)
    , m_data(std::move(data))
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

// Has functions to free only when the command was never executed, since Execute leaves the record
// without them.
DC_UpdatePegCommand::~DC_UpdatePegCommand()
{
    ReleaseFunctions();
}

void DC_UpdatePegCommand::ReleaseFunctions()
{
    PegDeleteAll(m_data);
}

void DC_UpdatePegCommand::RestoreContext()
{
    m_context.Restore();
}

// Counts the object itself, the functions still in its record and the recorded key times. Once the
// command has run, the functions add nothing, because their slots are empty.
int DC_UpdatePegCommand::GetSize()
{
    int size = static_cast<int>(sizeof(*this));
    for (CFunctionBase* f :
         {m_data.m_function, m_data.m_rotation, m_data.m_skew, m_data.m_scaleEW, m_data.m_scaleNS, m_data.m_velocity})
        if (f)
            size += f->GetSize();
    for (C3DFunction* f : {m_data.m_function3d, m_data.m_motionPath, m_data.m_pivot})
        if (f)
            size += f->GetSize();
    size += static_cast<int>(m_data.m_keyTimes.size() * sizeof(double));
    return size;
}

UT_String DC_UpdatePegCommand::GetLabel() const
{
    return LabelOf(m_kind);
}

// Where a change has a label, its restoring kind shares it, so undo and redo read the same. Kinds
// without a case here, such as eChangeTiming or eResetPeg, give an empty string.
UT_String DC_UpdatePegCommand::LabelOf(enPegDataType kind)
{
    const char* label = nullptr;
    switch (kind) {
    case eOffsets: label = "Move Peg"; break;
    case eLoopFlag: label = "Loop Peg"; break;
    case eLoopType: label = "Change Loop Type"; break;
    case eLoopValue: label = "Change Loop"; break;
    case eExtendDuration:
    case eRestoreDuration: label = "Extend Peg"; break;
    case eRotation:
    case eRestoreRotation:
    case eStaticRotation: label = "Rotate Peg"; break;
    case eSkew:
    case eRestoreSkew:
    case eStaticSkew: label = "Shear Peg"; break;
    case eScaleNS:
    case eScaleEW:
    case eRestoreScaleNS:
    case eRestoreScaleEW:
    case eStaticScaleEW:
    case eStaticScaleNS: label = "Scale Peg"; break;
    case eVelocity: label = "Change Velocity"; break;
    case ePivot:
    case eRestorePivot: label = "Move Pivot Point"; break;
    case eMotionPath:
    case eRestoreMotionPath: label = "Change Motion"; break;
    case eTransform:
    case eRestoreTransform: label = "Transform"; break;
    case eProportionalScaling: label = "Keep Proportions"; break;
    case ePivotAppliesToScaling: label = "Change Pivot Type"; break;
    case eGroupOnExport: label = "Group on export"; break;
    case eAddCompositeForGroup: label = "Add composite for export group"; break;
    case eAddRemoveExposure:
    case eRestoreExposure: label = "Add/Remove Exposure"; break;
    case eConstantZ: label = "Peg Constant Z"; break;
    case eRotationOrientedToPath: label = "Rotation oriented to path"; break;
    default: break;
    }
    return label ? UT_String(QCoreApplication::translate("QObject", label)) : UT_String();
}

// Fills the seven named function slots with copies that the record then owns; m_function and
// m_function3d are not touched. Slots are overwritten without being freed, so they must be empty
// on entry. The copies of the path and the pivot are only stored, so their discretization is
// cleared.
void DC_UpdatePegCommand::BackupAllFunctions(stPegData_t& data, AS_PegLevelBase* peg)
{
    if (!peg)
        return;
    data.m_motionPath = PegCopy(peg->GetPegMotionPath());
    data.m_pivot = PegCopy(peg->GetPegPivotPoint());
    data.m_rotation = PegCopy(peg->GetPegRotationAngle());
    data.m_skew = PegCopy(peg->GetPegSkewingAngle());
    data.m_scaleEW = PegCopy(peg->GetPegScaleEW());
    data.m_scaleNS = PegCopy(peg->GetPegScaleNS());
    data.m_velocity = PegCopy(peg->GetPegVelocity());
    PegClearDiscretization(data.m_motionPath);
    PegClearDiscretization(data.m_pivot);
}

// Moves the stored functions onto the peg and empties the slots, so it works once per record. The
// setters give back the function they replaced; here that result is dropped and thereby freed. A
// case that needs the old functions for its reverse must copy them before calling this.
void DC_UpdatePegCommand::RestoreAllFunctions(AS_PegLevelBase* peg)
{
    // A function the record has none for stays.
    if (m_data.m_rotation)
        peg->SetPegRotationAngle(PegTake(m_data.m_rotation));
    if (m_data.m_skew)
        peg->SetPegSkewingAngle(PegTake(m_data.m_skew));
    if (m_data.m_scaleEW)
        peg->SetPegScaleEW(PegTake(m_data.m_scaleEW));
    if (m_data.m_scaleNS)
        peg->SetPegScaleNS(PegTake(m_data.m_scaleNS));
    if (m_data.m_velocity)
        peg->SetPegVelocity(PegTake(m_data.m_velocity));
    if (m_data.m_motionPath)
        peg->SetPegMotionPath(PegTake(m_data.m_motionPath));
    if (m_data.m_pivot)
        peg->SetPegPivotPoint(PegTake(m_data.m_pivot));
}

// Returns a new command owned by the caller, never null: the reverse, or an eNoChange command when
// the peg cannot be found or this command has already run. The peg is looked up by id at each run,
// so no level pointer is kept between undo and redo.
UT_Command* DC_UpdatePegCommand::Execute()
{
    // Debug builds stop here on a second run; with NDEBUG the next test answers it with a command
    // that changes nothing.
    assert(!m_executed && "a peg command hands its functions out once");
    if (m_executed)
        return new DC_UpdatePegCommand(m_animationSet, m_levelId, eNoChange, stPegData_t{}, m_context.GetSceneId());
    m_executed = true;

    stPegData_t reverse;
    reverse.m_noSnap = m_data.m_noSnap;
    // Many kinds undo themselves, as the same kind carrying the old value. Apply writes another
    // kind here only where undoing takes different steps.
    enPegDataType reverseKind = m_kind;
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_DopeSheetLevelObj* level = scene ? scene->GetLevelPtr(m_levelId) : nullptr;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg) {
        // The level has gone: nothing changes, the functions stay ours and go.
        ReleaseFunctions();
        return new DC_UpdatePegCommand(m_animationSet, m_levelId, eNoChange, reverse, m_context.GetSceneId());
    }
    Apply(*peg, reverseKind, reverse);
    // What the change did not hand out is ours to free.
    ReleaseFunctions();

    // Observers are told last, when the peg has its final state. Set, scene and level are known to
    // be non-null at this point, since the peg was reached through them.
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = (m_kind == ePivot || m_kind == ePivotAppliesToScaling) ? AS_DopeSheetUpdateData::ePegUpdated
                : m_kind == eMotionPath                                ? AS_DopeSheetUpdateData::eSplineChanged
                                                                       : AS_DopeSheetUpdateData::ePegChanged;
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
    return new DC_UpdatePegCommand(m_animationSet, m_levelId, reverseKind, std::move(reverse), m_context.GetSceneId());
}

// Here d is this command's record and r the one for the reverse. The old state has to reach r
// before the peg is written. A function that a setter takes out can move to r as it is, but one
// that will be altered in place must be copied beforehand. rk stays as it came when the same kind
// undoes the change.
void DC_UpdatePegCommand::Apply(AS_PegLevelBase& peg, enPegDataType& rk, stPegData_t& r)
{
    stPegData_t& d = m_data;
    const bool noSnap = d.m_noSnap;
    auto backups = [&]() { BackupAllFunctions(r, &peg); };
    // What a timing change needs to put the keys and the loop back.
    auto recordTiming = [&]() {
        // The two flags and m_value2 are passed through from this record, not read from the peg.
        // They steer the forward change and must survive the undo: a shift of 5 in m_value2 goes
        // into the eRestoreTiming record, which does not use it, and from there into the redo.
        r.m_start = peg.GetFirstKeyframe();
        r.m_duration = peg.GetKeyframeDuration();
        r.m_loopType = peg.GetLoopType();
        r.m_value = peg.GetLoopValue();
        r.m_flag1 = d.m_flag1;
        r.m_flag2 = d.m_flag2;
        r.m_value2 = d.m_value2;
    };
    switch (m_kind) {
    case eOffsets:
        r.m_offsetEW = peg.GetOffsetEW();
        r.m_offsetNS = peg.GetOffsetNS();
        r.m_offsetFB = peg.GetOffsetFB();
        peg.SetOffsetEW(d.m_offsetEW);
        peg.SetOffsetNS(d.m_offsetNS);
        peg.SetOffsetFB(d.m_offsetFB);
        break;
    case eLoopFlag:
        r.m_flag1 = peg.GetLoopFlag();
        peg.SetLoopFlag(d.m_flag1);
        break;
    case eLoopType:
        r.m_loopType = peg.GetLoopType();
        peg.SetLoopType(d.m_loopType);
        break;
    case eLoopValue: {
        r.m_value = peg.GetLoopValue();
        int value = 0;
        // A value that FrameToInt refuses leaves the loop value alone, and the reverse then sets
        // the value the peg already has.
        if (FrameToInt(d.m_value, value))
            peg.SetLoopValue(value);
        break;
    }
    case eExtendDuration: {
        rk = eRestoreDuration;
        backups();
        r.m_duration = peg.GetKeyframeDuration();
        if (peg.GetLoopFlag()) {
            peg.ChangeLoopTypeToFixedLength();
            peg.SetLoopValue(d.m_duration);
            break;
        }
        // Without a loop the key span itself grows and the functions are extended in place, which
        // is why copies were taken above. Velocity goes through ExtendDurationAndScale, the others
        // through ExtendDuration.
        peg.SetKeyframeDuration(d.m_duration);
        const short n = PegShort(d.m_duration);
        for (CFunctionBase* f :
             {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(), peg.GetPegScaleEW(), peg.GetPegScaleNS()})
            if (f)
                f->ExtendDuration(n, false);
        if (CFunctionBase* v = peg.GetPegVelocity())
            v->ExtendDurationAndScale(n, false);
        for (C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
            if (f)
                f->ExtendDuration(n, false);
        break;
    }
    // No copies are needed for the redo: extending starts again from the functions put back here,
    // so the longer duration is enough.
    case eRestoreDuration:
        rk = eExtendDuration;
        r.m_duration = peg.GetKeyframeDuration();
        peg.SetKeyframeDuration(d.m_duration);
        RestoreAllFunctions(&peg);
        break;
    // The setter gives back the replaced function, which moves straight into the reverse, so the
    // old and new functions change places without copying. Only eRotation may snap the last frame;
    // undo and redo both run as eRestoreRotation and put functions back as they were. Skew works
    // the same way.
    case eRotation:
    case eRestoreRotation: {
        rk = eRestoreRotation;
        const PegSnap snap(peg, eSPFunctionRotation, m_kind == eRotation && d.m_function);
        r.m_function = peg.SetPegRotationAngle(PegTake(d.m_function)).release();
        snap.After(peg, noSnap);
        break;
    }
    case eSkew:
    case eRestoreSkew: {
        rk = eRestoreSkew;
        const PegSnap snap(peg, eSPFunctionSkew, m_kind == eSkew && d.m_function);
        r.m_function = peg.SetPegSkewingAngle(PegTake(d.m_function)).release();
        snap.After(peg, noSnap);
        break;
    }
    // The velocity is copied before anything changes, because PegAdjustVelocity may alter it once
    // the new scale is in. A restore puts back the velocity that was stored with the scale, so it
    // must not adjust it again. The EW scale and the motion path follow the same pattern.
    case eScaleNS:
    case eRestoreScaleNS: {
        rk = eRestoreScaleNS;
        r.m_velocity = PegCopy(peg.GetPegVelocity());
        const PegSnap snap(peg, eSPFunctionScaleNS, m_kind == eScaleNS && d.m_function);
        if (m_kind == eRestoreScaleNS)
            peg.SetPegVelocity(PegTake(d.m_velocity));
        r.m_function = peg.SetPegScaleNS(PegTake(d.m_function)).release();
        if (m_kind == eScaleNS) {
            snap.After(peg, noSnap);
            PegAdjustVelocity(peg);
        }
        break;
    }
    case eScaleEW:
    case eRestoreScaleEW: {
        rk = eRestoreScaleEW;
        r.m_velocity = PegCopy(peg.GetPegVelocity());
        r.m_flag1 = peg.GetProportionalScaling();
        const PegSnap snap(peg, eSPFunctionScaleEW, m_kind == eScaleEW && d.m_function);
        if (m_kind == eRestoreScaleEW)
            peg.SetPegVelocity(PegTake(d.m_velocity));
        r.m_function = peg.SetPegScaleEW(PegTake(d.m_function)).release();
        if (m_kind == eScaleEW) {
            snap.After(peg, noSnap);
            PegAdjustVelocity(peg);
        }
        // Copied after the snap, so that NS gets the same last frame as the EW function just
        // installed.
        if (d.m_flag1)
            peg.SetPegScaleNS(std::unique_ptr<CFunctionBase>(PegCopy(peg.GetPegScaleEW())));
        break;
    }
    // Velocity is swapped under a single kind, so undo and redo adjust it just as the first run
    // does. The motion path is marked dirty too, although it is not replaced itself.
    case eVelocity:
        r.m_function = peg.SetPegVelocity(PegTake(d.m_function)).release();
        PegAdjustVelocity(peg);
        if (C3DFunction* path = peg.GetPegMotionPath())
            path->MakeDirty();
        break;
    case ePivot:
    case eRestorePivot: {
        rk = eRestorePivot;
        const PegSnap snap(peg, eSPFunctionPivotPoint, m_kind == ePivot && d.m_function3d);
        r.m_function3d = peg.SetPegPivotPoint(PegTake(d.m_function3d)).release();
        // The replaced pivot is now only stored, so its discretization is cleared before it goes
        // into the reverse. Replaced motion paths are treated alike.
        PegClearDiscretization(r.m_function3d);
        snap.After(peg, noSnap);
        break;
    }
    case eMotionPath:
    case eRestoreMotionPath: {
        rk = eRestoreMotionPath;
        r.m_velocity = PegCopy(peg.GetPegVelocity());
        const PegSnap snap(peg, eSPFunctionMotionPath, m_kind == eMotionPath && d.m_function3d);
        if (m_kind == eRestoreMotionPath)
            peg.SetPegVelocity(PegTake(d.m_velocity));
        r.m_function3d = peg.SetPegMotionPath(PegTake(d.m_function3d)).release();
        PegClearDiscretization(r.m_function3d);
        if (m_kind == eMotionPath) {
            snap.After(peg, noSnap);
            PegAdjustVelocity(peg);
        }
        break;
    }
    // Swaps the motion path, rotation, skew and both scales in one step; the pivot is not part of
    // it. An empty slot is handed to its setter as null here, whereas RestoreAllFunctions skips
    // it.
    case eTransform:
    case eRestoreTransform: {
        rk = eRestoreTransform;
        const bool snapping = m_kind == eTransform;
        r.m_flag1 = peg.GetProportionalScaling();
        r.m_velocity = PegCopy(peg.GetPegVelocity());
        peg.SetProportionalScaling(d.m_flag1);
        // The questions are all asked before the first setter runs, so each answer concerns the
        // function the peg held on entry. The snaps follow the last setter, and the velocity is
        // adjusted once, to the finished set.
        const PegSnap snaps[] = {PegSnap(peg, eSPFunctionMotionPath, snapping && d.m_motionPath),
                                 PegSnap(peg, eSPFunctionRotation, snapping && d.m_rotation),
                                 PegSnap(peg, eSPFunctionSkew, snapping && d.m_skew),
                                 PegSnap(peg, eSPFunctionScaleNS, snapping && d.m_scaleNS),
                                 PegSnap(peg, eSPFunctionScaleEW, snapping && d.m_scaleEW)};
        r.m_motionPath = peg.SetPegMotionPath(PegTake(d.m_motionPath)).release();
        PegClearDiscretization(r.m_motionPath);
        r.m_rotation = peg.SetPegRotationAngle(PegTake(d.m_rotation)).release();
        r.m_skew = peg.SetPegSkewingAngle(PegTake(d.m_skew)).release();
        r.m_scaleEW = peg.SetPegScaleEW(PegTake(d.m_scaleEW)).release();
        r.m_scaleNS = peg.SetPegScaleNS(PegTake(d.m_scaleNS)).release();
        if (snapping) {
            for (const PegSnap& snap : snaps)
                snap.After(peg, noSnap);
            PegAdjustVelocity(peg);
        } else {
            // The reverse holds a copy of the velocity; the replaced one goes.
            peg.SetPegVelocity(PegTake(d.m_velocity));
        }
        break;
    }
    case eStaticScaleEW:
        r.m_value = peg.GetPegStaticScaleEW();
        peg.SetPegStaticScaleEW(d.m_value);
        // Proportional scaling keeps the two static scales equal: setting EW to 2.0 sets NS to 2.0
        // as well. The reverse stores one old value and, through this same branch, writes it to
        // both.
        if (peg.GetProportionalScaling())
            peg.SetPegStaticScaleNS(d.m_value);
        break;
    case eStaticScaleNS:
        r.m_value = peg.GetPegStaticScaleNS();
        peg.SetPegStaticScaleNS(d.m_value);
        if (peg.GetProportionalScaling())
            peg.SetPegStaticScaleEW(d.m_value);
        break;
    case eStaticRotation:
        r.m_value = peg.GetPegStaticRotation();
        peg.SetPegStaticRotation(d.m_value);
        break;
    case eStaticSkew:
        r.m_value = peg.GetPegStaticSkewing();
        peg.SetPegStaticSkewing(d.m_value);
        break;
    // Turning this on gives EW the static scale of NS, but gives NS a copy of the EW function.
    // With static scales of 1.5 for EW and 2.0 for NS, EW becomes 2.0, and the reverse keeps 1.5
    // and the old NS function; running it turns the mode off and puts both back. When the mode was
    // already on, the stored 1.0 is only a filler, because turning it on again does not read
    // m_value.
    case eProportionalScaling: {
        const bool was = peg.GetProportionalScaling();
        r.m_flag1 = was;
        r.m_value = was ? 1.0 : peg.GetPegStaticScaleEW();
        peg.SetProportionalScaling(d.m_flag1);
        std::unique_ptr<CFunctionBase> replaced;
        if (d.m_flag1) {
            peg.SetPegStaticScaleEW(peg.GetPegStaticScaleNS());
            replaced = peg.SetPegScaleNS(std::unique_ptr<CFunctionBase>(PegCopy(peg.GetPegScaleEW())));
        } else {
            peg.SetPegStaticScaleEW(d.m_value);
            replaced = peg.SetPegScaleNS(PegTake(d.m_scaleNS));
        }
        // Only a function that left the peg can pass to the reverse.
        if (!was)
            r.m_scaleNS = replaced.release();
        break;
    }
    // ChangeTiming edits the functions in place, so the copies, the old span and the loop settings
    // have to be taken before it runs.
    case eChangeTiming:
        rk = eRestoreTiming;
        backups();
        r.m_flag3 = peg.GetLoopFlag();
        recordTiming();
        ChangeTiming(peg);
        break;
    // The reverse of eRestoreTiming is eChangeTiming, which works again on the functions restored
    // here, so no copies are taken. A stretch record without m_redoesStretch cannot be recomputed
    // that way; it is its own reverse and has to copy the functions as they are now.
    case eRestoreTiming:
    case eRestoreStretchedTiming:
        rk = m_kind == eRestoreTiming ? eChangeTiming : eRestoreStretchedTiming;
        if (m_kind == eRestoreStretchedTiming && !d.m_redoesStretch) {
            backups();
            r.m_flag3 = peg.GetLoopFlag();
        }
        recordTiming();
        if (m_kind == eRestoreStretchedTiming && d.m_redoesStretch) {
            // As a timing change's undo does: redo stretches the restored
            // functions again, so no copy of the stretched ones is kept.
            rk = eStretchTiming;
            // These lines must follow recordTiming, whose values they replace. A restore keeps the
            // first key frame in m_start, but a stretch expects its pivot there and its factor in
            // m_value.
            r.m_value = d.m_stretchFactor;
            r.m_start = d.m_stretchPivot;
            r.m_loopType = d.m_stretchLoopType;
        }
        RestoreTiming(peg);
        break;
    case eStartAndDuration:
        r.m_start = peg.GetFirstKeyframe();
        r.m_duration = peg.GetKeyframeDuration();
        peg.SetFirstkeyframe(d.m_start);
        peg.SetKeyframeDuration(d.m_duration);
        break;
    // Sets span and loop without touching the functions, so the old plain values are the whole
    // reverse. The loop flag travels in m_flag3 here, where eLoopFlag uses m_flag1.
    case eStartDurationAndLoop:
        r.m_start = peg.GetFirstKeyframe();
        r.m_duration = peg.GetKeyframeDuration();
        r.m_flag3 = peg.GetLoopFlag();
        r.m_loopType = peg.GetLoopType();
        r.m_value = peg.GetLoopValue();
        peg.SetFirstkeyframe(d.m_start);
        peg.SetKeyframeDuration(d.m_duration);
        peg.SetLoopFlag(d.m_flag3);
        peg.SetLoopType(d.m_loopType);
        if (int value = 0; FrameToInt(d.m_value, value))
            peg.SetLoopValue(value);
        break;
    case ePivotAppliesToScaling:
        r.m_flag1 = peg.GetPivotAppliesToScaling();
        peg.SetPivotAppliesToScaling(d.m_flag1);
        break;
    // The reverse borrows slots whose names do not fit: m_value holds the static rotation,
    // m_value2 the static skew, m_duration the proportional flag as 1 or 0, m_start the key span
    // and m_frame the first key frame. eRestoreResetPeg reads them back by the same plan, so a
    // change to one case must be made in the other.
    case eResetPeg: {
        rk = eRestoreResetPeg;
        backups();
        r.m_value = peg.GetPegStaticRotation();
        r.m_value2 = peg.GetPegStaticSkewing();
        r.m_staticScaleEW = peg.GetPegStaticScaleEW();
        r.m_staticScaleNS = peg.GetPegStaticScaleNS();
        r.m_offsetEW = peg.GetOffsetEW();
        r.m_offsetNS = peg.GetOffsetNS();
        r.m_offsetFB = peg.GetOffsetFB();
        r.m_flag1 = peg.IsVelocityScalingLinked();
        r.m_flag2 = peg.GetPivotAppliesToScaling();
        r.m_duration = peg.GetProportionalScaling() ? 1 : 0;
        r.m_start = peg.GetKeyframeDuration();
        r.m_frame = peg.GetFirstKeyframe();
        if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
            common->InitializePegCommon(0, true, true);
        peg.SetFirstkeyframe(0);
        peg.SetPegStaticRotation(0.0);
        peg.SetPegStaticSkewing(0.0);
        peg.SetPegStaticScaleEW(1.0);
        peg.SetPegStaticScaleNS(1.0);
        peg.SetOffsetEW(0.0);
        peg.SetOffsetNS(0.0);
        peg.SetOffsetFB(0.0);
        peg.SetVelocityScalingLink(false);
        peg.SetPivotAppliesToScaling(false);
        peg.SetProportionalScaling(false);
        break;
    }
    // InitializePegCommon goes first, so that the saved functions and static values are written
    // last and stay. The reverse needs no data, as a reset always writes the same values.
    case eRestoreResetPeg:
        rk = eResetPeg;
        if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
            common->InitializePegCommon(d.m_start, false, true);
        peg.SetFirstkeyframe(d.m_frame);
        RestoreAllFunctions(&peg);
        peg.SetPegStaticRotation(d.m_value);
        peg.SetPegStaticSkewing(d.m_value2);
        peg.SetPegStaticScaleEW(d.m_staticScaleEW);
        peg.SetPegStaticScaleNS(d.m_staticScaleNS);
        peg.SetOffsetEW(d.m_offsetEW);
        peg.SetOffsetNS(d.m_offsetNS);
        peg.SetOffsetFB(d.m_offsetFB);
        peg.SetVelocityScalingLink(d.m_flag1);
        peg.SetPivotAppliesToScaling(d.m_flag2);
        peg.SetProportionalScaling(d.m_duration != 0);
        break;
    // Unlike eResetPeg, this case sets no static value, offset or flag itself, so the reverse
    // stores just the functions, the span in m_start and the first key frame in m_frame.
    case eRemoveAllKeyframes:
        rk = eRestoreAllKeyframes;
        backups();
        r.m_start = peg.GetKeyframeDuration();
        r.m_frame = peg.GetFirstKeyframe();
        if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
            common->InitializePegCommon(0, true, false);
        peg.SetFirstkeyframe(0);
        break;
    case eRestoreAllKeyframes:
        rk = eRemoveAllKeyframes;
        if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
            common->InitializePegCommon(d.m_start, false, false);
        peg.SetFirstkeyframe(d.m_frame);
        RestoreAllFunctions(&peg);
        break;
    case eDeleteKeyframe: {
        rk = eRestoreDeletedKeyframe;
        backups();
        r.m_frame = d.m_frame;
        r.m_flag1 = d.m_flag1;
        r.m_flag2 = d.m_flag2;
        r.m_flag3 = d.m_flag3;
        // Functions count frames from the first key frame, so scene frame 12 on a peg that starts
        // at 10 is their frame 2. m_flag1 selects the motion path, m_flag2 rotation and skew,
        // m_flag3 both scales; no key is cleared in the pivot or the velocity.
        const double f = double(d.m_frame) - peg.GetFirstKeyframe();
        if (d.m_flag1)
            if (C3DFunction* path = peg.GetPegMotionPath())
                path->ClearKeyPoint(f);
        for (auto [on, function] :
             {std::pair{d.m_flag2, peg.GetPegRotationAngle()}, std::pair{d.m_flag2, peg.GetPegSkewingAngle()},
              std::pair{d.m_flag3, peg.GetPegScaleEW()}, std::pair{d.m_flag3, peg.GetPegScaleNS()}})
            if (on && function)
                function->ClearKeyPoint(f);
        break;
    }
    // The undo restores the stored functions whole and does not use the frame or the flags. It
    // passes them on so that the redo can clear the same keys.
    case eRestoreDeletedKeyframe:
        rk = eDeleteKeyframe;
        r.m_frame = d.m_frame;
        r.m_flag1 = d.m_flag1;
        r.m_flag2 = d.m_flag2;
        r.m_flag3 = d.m_flag3;
        RestoreAllFunctions(&peg);
        break;
    case eGroupOnExport:
        r.m_flag1 = peg.GetGroupOnExport();
        peg.SetGroupOnExport(d.m_flag1);
        break;
    case eAddCompositeForGroup:
        r.m_flag1 = peg.GetAddCompositeForGroup();
        peg.SetAddCompositeForGroup(d.m_flag1);
        break;
    // Undo and redo both run as eRestoreExposure: a redo puts back saved functions instead of
    // calling AddRemoveExposure again, so the frame and the count are not passed on.
    case eAddRemoveExposure:
    case eRestoreExposure:
        rk = eRestoreExposure;
        backups();
        // In this record m_duration holds the first key frame and m_start the span, the other way
        // round from the timing records. The restore branch below relies on it.
        r.m_duration = peg.GetFirstKeyframe();
        r.m_start = peg.GetKeyframeDuration();
        // The exposure may turn the loop to a fixed length; the value as
        // kept, not as an until-frame loop reads it.
        r.m_loopType = peg.GetLoopType();
        r.m_value = peg.GetProperties().loopValue;
        if (m_kind == eAddRemoveExposure) {
            AddRemoveExposure(peg);
        } else {
            RestoreAllFunctions(&peg);
            // An empty span clears the first key frame: the span goes first.
            peg.SetKeyframeDuration(d.m_start);
            peg.SetFirstkeyframe(d.m_duration);
            peg.SetLoopType(d.m_loopType);
            peg.GetProperties().loopValue = int(d.m_value);
        }
        break;
    case eConstantZ: {
        auto* path = dynamic_cast<CCatmullCurve*>(peg.GetPegMotionPath());
        // A path that is not a CCatmullCurve is recorded as false and left unchanged.
        r.m_flag1 = path && path->IsConstantZ();
        if (path)
            path->SetConstantZ(d.m_flag1);
        break;
    }
    case eStretchTiming:
        rk = eRestoreStretchedTiming;
        // Has to run before StretchTiming, because the times are worked out from the unstretched
        // functions and the old first key frame.
        RecordStretch(peg, r);
        r.m_flag3 = peg.GetLoopFlag();
        recordTiming();
        // These fields let the undo build its own redo. They need slots of their own because
        // m_value, m_start and m_loopType already hold the old loop value, first key frame and
        // loop type that the undo writes back.
        r.m_redoesStretch = true;
        r.m_stretchFactor = d.m_value;
        r.m_stretchPivot = d.m_start;
        r.m_stretchLoopType = d.m_loopType;
        StretchTiming(peg);
        break;
    case eRotationOrientedToPath:
        r.m_flag1 = peg.IsRotationOrientedToPath();
        peg.SetRotationOrientedToPath(d.m_flag1);
        break;
    // The peg is neither read nor written, and since rk stays as it came, the reverse changes
    // nothing either.
    case eNoChange:
    default: break;
    }
}

// Sets a new first key frame, duration and loop, and either fits the functions to the duration or
// shifts their keys. The numbers are converted before the peg is touched, so a refused value
// leaves it entirely as it was.
void DC_UpdatePegCommand::ChangeTiming(AS_PegLevelBase& peg)
{
    const stPegData_t& d = m_data;
    int shift = 0;
    int loopValue = 0;
    int rounded = 0;
    if (!FrameToInt(d.m_value2, shift) || !FrameToInt(d.m_value, loopValue) || !FrameRound(d.m_value, rounded))
        return;
    // The loop is off while the span changes. It comes back at the end only if LoopOutlastsKeys
    // finds that it lasts longer than the keys.
    peg.SetLoopFlag(false);
    peg.SetFirstkeyframe(d.m_start);
    const bool changed = d.m_duration != peg.GetKeyframeDuration();
    if (changed)
        peg.SetKeyframeDuration(d.m_duration);
    // A shift and a fit exclude each other. With a shift in m_value2 the keys are moved as a whole
    // and ChangeDuration is not called, even if the duration changed; without one, the functions
    // are fitted only when the duration differs.
    if (shift == 0) {
        if (changed) {
            const short n = PegShort(d.m_duration);
            for (CFunctionBase* f :
                 {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(), peg.GetPegScaleEW(), peg.GetPegScaleNS()})
                if (f)
                    f->ChangeDuration(n, false, d.m_flag1, d.m_flag2);
            if (CFunctionBase* v = peg.GetPegVelocity())
                v->ChangeDuration(n, true, d.m_flag1, d.m_flag2);
            for (C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
                if (f)
                    f->ChangeDuration(n, d.m_flag1, d.m_flag2);
        }
    } else if (AS_CommonPegLevel* common = peg.GetCommonPegLevel()) {
        common->shiftAllKeyFrames(shift);
    }
    peg.SetLoopType(d.m_loopType);
    peg.SetLoopValue(loopValue);
    if (DC_KeyframeTiming::LoopOutlastsKeys(d.m_loopType, rounded, d.m_start, d.m_duration))
        peg.SetLoopFlag(true);
    PegMakeDirty(peg);
}

// Serves both the undo of a timing change and that of a stretch. A stretch record holds either a
// copy of a function or its key times, so RestoreAllFunctions and RestoreKeyTimes complete each
// other. The loop flag is set last, when the span, loop type and value are back.
void DC_UpdatePegCommand::RestoreTiming(AS_PegLevelBase& peg)
{
    const stPegData_t& d = m_data;
    peg.SetLoopFlag(false);
    peg.SetFirstkeyframe(d.m_start);
    peg.SetKeyframeDuration(d.m_duration);
    RestoreAllFunctions(&peg);
    RestoreKeyTimes(peg);
    peg.SetLoopType(d.m_loopType);
    if (int value = 0; FrameToInt(d.m_value, value))
        peg.SetLoopValue(value);
    peg.SetLoopFlag(d.m_flag3);
}

// Inserts frames at m_frame when m_duration is positive and removes them when it is negative.
// Before the span this moves the start, inside it the keys move and the span changes, and in the
// looped part after the keys only the loop length changes. Beyond that, or with a count of zero,
// nothing happens.
void DC_UpdatePegCommand::AddRemoveExposure(AS_PegLevelBase& peg)
{
    const int frame = m_data.m_frame;
    int n = m_data.m_duration;
    const int first = peg.GetFirstKeyframe();
    const int duration = peg.GetKeyframeDuration();
    const int last = peg.GetLastKeyframe();
    int rel = frame - first;
    // Before the span, the blank frames are used up first. With the span starting at 10 and frame
    // 4, adding 3 moves the start to 13 and ends there. Removing 3 moves it to 7, and the
    // remaining count becomes 0. Removing 8 moves it to 4, which uses 6 frames; n becomes -2 and
    // rel 0, so two more frames are cut from the start of the span below.
    if (rel < 0) {
        peg.SetFirstkeyframe(std::max(frame, first + n));
        if (n < 0) {
            const int n0 = n;
            const int rel0 = rel;
            n = std::min(n0 - rel0, 0);
            rel = std::min(rel0 - n0, 0);
        }
    }
    if (rel < 0 || n == 0)
        return;
    if (rel < duration) {
        auto from = [&](auto* function) {
            // Insertion offsets the points after the frame, removal those from the frame on. A
            // removal that begins on a key with no key right after it also starts one later, so
            // that key stays: with keys at 4 and 9 and rel at 4, the offset starts at 5. Each
            // function is asked separately, since their keys may differ.
            int at = n > 0 ? rel + 1 : rel;
            if (frame != last && function->IsKeyPoint(rel) && !function->IsKeyPoint(rel + 1))
                at = rel + 1;
            return at;
        };
        for (C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
            if (f)
                f->OffsetPoints(from(f), n);
        for (CFunctionBase* f : {peg.GetPegScaleEW(), peg.GetPegScaleNS(), peg.GetPegSkewingAngle(),
                                 peg.GetPegRotationAngle(), peg.GetPegVelocity()})
            if (f)
                f->OffsetPoints(from(f), n);
        // A removal can take no more than the frames from rel to the end. With a duration of 10,
        // rel 6 and n -8, the sum gives 2, but the span stops at 6.
        const int newDuration = std::max(rel, duration + n);
        if (peg.GetLoopFlag()) {
            // The type changes first, so that the value read next belongs to a fixed-length loop.
            // The loop then grows or shrinks by as much as the keys: 30 frames become 32 when the
            // span goes from 10 to 12.
            peg.ChangeLoopTypeToFixedLength();
            peg.SetLoopValue(peg.GetLoopValue() + newDuration - duration);
        }
        peg.SetKeyframeDuration(newDuration);
        if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
            common->ResequenceFunctions(newDuration, true);
        return;
    }
    // The frame lies in the repeated part, so the keys stay and the loop alone changes. It cannot
    // become shorter than the keys: with a loop of 30, a duration of 10 and n -25, the result is
    // 10, not 5.
    if (peg.GetLoopFlag() && rel < peg.GetKeyframeRange()) {
        peg.ChangeLoopTypeToFixedLength();
        peg.SetLoopValue(std::max(peg.GetLoopValue() + n, duration));
    }
}

// Scales the peg's frames about the pivot p by the factor f, then adds the shift s if m_flag2 is
// set. Positions are scaled, not lengths: a span from 10 to 14 with pivot 10 and factor 2 ends at
// 10 + 4 * 2 = 18 and so lasts 9 frames, not 10. A range of 11 ends at 20, which goes to 30 and
// gives a loop value of 21; as that differs from 9, a fixed-length loop is switched on.
void DC_UpdatePegCommand::StretchTiming(AS_PegLevelBase& peg)
{
    const stPegData_t& d = m_data;
    const int F = peg.GetFirstKeyframe();
    const int D = peg.GetKeyframeDuration();
    const int R = peg.GetKeyframeRange();
    const double f = d.m_value;
    const int p = d.m_start;
    int s = 0;
    int first = 0;
    int lastStretched = 0;
    int loopStretched = 0;
    const bool valid = (!d.m_flag2 || FrameToInt(d.m_value2, s)) && FrameRound((F - p) * f, first)
                       && FrameRound(double(F + D - 1 - p) * f, lastStretched)
                       && FrameRound(double(F + R - 1 - p) * f, loopStretched);
    if (D > 0 && valid) {
        // The sums are made in 64 bits, so a result too large for an int is noticed before the peg
        // is changed and not after it has wrapped.
        const long long newFirst = static_cast<long long>(first) + p + s;
        const long long newLast = static_cast<long long>(lastStretched) + p + s;
        const long long loopEnd = static_cast<long long>(loopStretched) + p + s;
        if (newFirst >= INT_MIN && newFirst <= INT_MAX && newLast <= INT_MAX && loopEnd <= INT_MAX) {
            peg.SetLoopFlag(false);
            peg.SetFirstkeyframe(static_cast<int>(newFirst));
            // Read back from the peg, so that both lengths are counted from the start it really
            // holds.
            const int at = peg.GetFirstKeyframe();
            const int newDuration = static_cast<int>(newLast - at + 1);
            peg.SetKeyframeDuration(newDuration);
            // The origin is the old first key frame relative to the pivot, because the points
            // still count from the old start. Functions without points are skipped, as
            // RecordStretch skips them.
            for (CFunctionBase* fn : {peg.GetPegRotationAngle(), peg.GetPegSkewingAngle(), peg.GetPegScaleEW(),
                                      peg.GetPegScaleNS(), peg.GetPegVelocity()})
                if (fn && !fn->GetPointList().empty())
                    fn->StretchDuration(f, F - p);
            for (C3DFunction* fn : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
                if (fn && !fn->GetPointList().empty())
                    fn->StretchDuration(f, F - p);
            peg.SetLoopType(d.m_loopType);
            const int loopValue = static_cast<int>(loopEnd - at + 1);
            peg.SetLoopValue(loopValue);
            if (d.m_loopType == Keyframe::eLoopFixedLength && newDuration != loopValue)
                peg.SetLoopFlag(true);
        }
    }
    PegMakeDirty(peg);
}

namespace {

// The seven functions in the order of a stretch record, each with the slot
// of the record that holds its copy when it has one.
template <class Visit>
void ForEachStretched(AS_PegLevelBase& peg, DC_UpdatePegCommand::stPegData_t& data, Visit&& visit)
{
    // This order is a format: RecordStretch writes its list by it and RestoreKeyTimes reads by it,
    // and nothing in the list names a function. Swapping two lines, or visiting in one method
    // only, would give key times to the wrong function.
    visit(peg.GetPegRotationAngle(), data.m_rotation);
    visit(peg.GetPegSkewingAngle(), data.m_skew);
    visit(peg.GetPegScaleEW(), data.m_scaleEW);
    visit(peg.GetPegScaleNS(), data.m_scaleNS);
    visit(peg.GetPegVelocity(), data.m_velocity);
    visit(peg.GetPegMotionPath(), data.m_motionPath);
    visit(peg.GetPegPivotPoint(), data.m_pivot);
}

} // namespace

// Writes, for each function in turn, a count followed by that many times. If rotation yields 3
// values and skew has no keys, the list starts with 3, the three values, then 0. A zero also
// stands for a function that could not give its times and was copied into its slot instead, so a
// full copy is kept only where it is needed.
void DC_UpdatePegCommand::RecordStretch(AS_PegLevelBase& peg, stPegData_t& r) const
{
    // The factor and origin StretchTiming gives every keyed function.
    const double factor = m_data.m_value;
    const int origin = peg.GetFirstKeyframe() - m_data.m_start;
    // Adds up an upper bound, one count for each function and up to three times for each point, so
    // that the list is allocated once.
    std::size_t room = 0;
    ForEachStretched(peg, r, [&](auto* function, auto*&) {
        // A key and its two handles at most.
        room += 1 + (function ? 3 * function->GetPointList().size() : 0);
    });
    r.m_keyTimes.clear();
    r.m_keyTimes.reserve(room);
    ForEachStretched(peg, r, [&](auto* function, auto*& copy) {
        // The place of the count is kept as an index, because appending may move the vector's
        // storage. The zero written here is replaced only after AppendStretchTimes succeeds. On
        // failure that call must leave the list as it was, or the reader would take its leftovers
        // for the next count.
        const std::size_t at = r.m_keyTimes.size();
        r.m_keyTimes.push_back(0.0);
        if (!function || function->GetPointList().empty())
            return;
        if (!function->AppendStretchTimes(factor, origin, r.m_keyTimes)) {
            copy = PegCopy(function);
            return;
        }
        r.m_keyTimes[at] = double(r.m_keyTimes.size() - at - 1);
    });
    PegClearDiscretization(r.m_motionPath);
    PegClearDiscretization(r.m_pivot);
}

// Reads the list that RecordStretch wrote and puts the old times back into the functions the peg
// holds. Records of an ordinary timing change have an empty list and return at once. The empty
// record only satisfies ForEachStretched; its slots are not used.
void DC_UpdatePegCommand::RestoreKeyTimes(AS_PegLevelBase& peg) const
{
    const std::vector<double>& times = m_data.m_keyTimes;
    if (times.empty())
        return;
    std::size_t at = 0;
    stPegData_t none;
    ForEachStretched(peg, none, [&](auto* function, auto*&) {
        if (at >= times.size())
            return;
        const auto count = static_cast<std::size_t>(times[at]);
        const double* first = times.data() + at + 1;
        // The position moves on before the test, so a function that is absent still has its values
        // skipped and the next one starts at its own count. A count reaching past the end of the
        // list is not used.
        at += 1 + count;
        if (function && count != 0 && at <= times.size())
            function->RestoreKeyTimes(first, count);
    });
    // The keys were changed inside the functions and not through the peg's setters, so the
    // bounding cube and the motion path have to be invalidated here.
    if (AS_CommonPegLevel* common = peg.GetCommonPegLevel())
        common->InvalidateBoundingCube();
    PegMakeDirty(peg);
}

// Makes the peg's span reach the frame by running a command at once. The caller gets the reverse
// and owns it; null means that nothing had to change or that the peg, set or scene was missing.
UT_Command* DC_UpdatePegCommand::fixPegStartNDuration(AS_PegLevelBase* peg, int frame, CAnimationSetObj* set)
{
    if (!peg || !set || !set->GetCurrentDopeSheet())
        return nullptr;
    const int F = peg->GetFirstKeyframe();
    const int D = peg->GetKeyframeDuration();
    const std::optional<DC_KeyframeTiming::SpanReachingFrame> grown = DC_KeyframeTiming::GrowSpanToFrame(F, D, frame);
    if (!grown)
        return nullptr;
    const int newFirst = grown->first;
    const int newDuration = grown->duration;
    const bool extendOnly = grown->extendOnly;
    const AS_DopeSheetId scene = set->GetCurrentDopeSheet()->GetId();
    stPegData_t data;
    enPegDataType kind = eChangeTiming;
    // The start has to move back. The keys are then shifted by as much as the frame lies before
    // the old start, so a frame of -3 gives a shift of 3. The loop value equals the new duration.
    if (!extendOnly && newFirst != F) {
        data.m_loopType = Keyframe::eLoopFixedLength;
        data.m_value = newDuration;
        data.m_duration = newDuration;
        data.m_start = newFirst;
        data.m_flag1 = false;
        data.m_flag2 = true;
        // A peg without a span has no key to keep in its place: its lone
        // resting point stays at the new first key frame. Shifted, it would
        // lie before the span, where the path reads nothing sound.
        data.m_value2 = D == 0 ? 0.0 : -frame;
    } else {
        if (newDuration <= D)
            return nullptr;
        data.m_start = F;
        data.m_duration = newDuration;
        // The span grows at its end, and neither kind touches the functions. A looping peg has its
        // loop switched off as well and its loop value set to the old duration; otherwise the loop
        // settings are not written.
        if (peg->GetLoopFlag()) {
            kind = eStartDurationAndLoop;
            data.m_flag3 = false;
            data.m_loopType = Keyframe::eLoopFixedLength;
            data.m_value = D;
        } else {
            kind = eStartAndDuration;
        }
    }
    // The local command holds no functions, so nothing is freed with it when it goes out of scope;
    // the reverse is a separate object and outlives it.
    DC_UpdatePegCommand command(set, peg->GetLevelId(), kind, data, scene);
    return command.Execute();
}
