/*
 * Edits a peg's motion path, velocity, pivot, rotation and scale functions through undoable
 * commands. Execute finds the peg by level id in the current scene, makes the edit, notifies the
 * observers and returns a reverse, which it does even when the level is no peg. Value edits
 * reverse through a command of the same class that holds the old values. Adding or removing a
 * point is reversed by putting back a whole saved path, which the reverse copies in its
 * constructor, so there the reverse has to be built before the edit.
 */
#include "Service/Commands/DC_SplineCommands.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/ScenePreferences.h"

#include <QCoreApplication>

#include <cassert>
#include <memory>
#include <utility>

namespace {

UT_String SplineLabel(const char* text)
{
    // Qt returns the source text when no translation is loaded for it, so a label falls back to
    // the words given here. "QObject" is the context the translations are looked up under.
    return UT_String(QCoreApplication::translate("QObject", text));
}

// Null without a set or a current scene, and for a level that is no peg, which the cast finds out.
// The lookup uses the current scene and not the command's scene id, so the command's scene has to
// be current when Execute runs.
AS_PegLevelBase* SplinePeg(CAnimationSetObj* set, DopeSheetLevelId level)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    return scene ? dynamic_cast<AS_PegLevelBase*>(scene->GetLevelPtr(level)) : nullptr;
}

void SplineNotify(CAnimationSetObj* set, DopeSheetLevelId level, AS_DopeSheetUpdateData::enNotifKind kind)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = scene->GetLevelPtr(level);
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = kind;
    set->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

// The pointers are borrowed, in path order, and good only while the path keeps its points. Callers
// build the list anew for each use. A null path gives an empty list.
std::vector<C3DFunctionPoint*> SplinePoints(C3DFunction* path)
{
    std::vector<C3DFunctionPoint*> points;
    if (path)
        for (const auto& point : path->GetPointList())
            points.push_back(point.get());
    return points;
}

// Searches by the number the point carries, not by its place in the list. Null for an unknown
// number and for a null path, so a point found here also proves that there is a path.
C3DFunctionPoint* SplinePoint(C3DFunction* path, short number)
{
    if (path)
        for (const auto& point : path->GetPointList())
            if (point->GetPointNumber() == number)
                return point.get();
    return nullptr;
}

// The command passes m_kind straight in, so 3 and 2 have to stay the values of eContinuity and
// eTension; any other kind reads the bias.
float SplineParam(const CCatmullPoint& point, int kind)
{
    return kind == 3 ? point.GetContinuity() : kind == 2 ? point.GetTension() : point.GetBias();
}

// Has to map the kinds exactly as SplineParam does, or an undo would write the old value into a
// different parameter.
void SetSplineParam(CCatmullPoint& point, int kind, float value)
{
    if (kind == 3)
        point.SetContinuity(value);
    else if (kind == 2)
        point.SetTension(value);
    else
        point.SetBias(value);
}

} // namespace

// One point, or all points' parameters.

DC_UpdateSplinePointCommand::DC_UpdateSplinePointCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                         enSplinePointDataType kind, bool allPoints,
                                                         const splinePointData_t& data, const AS_DopeSheetId& scene)
    : m_kind(kind)
    , m_allPoints(allPoints)
    , m_data(data)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

void DC_UpdateSplinePointCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_UpdateSplinePointCommand::GetLabel() const
{
    switch (m_kind) {
    case eMovePoint: return SplineLabel("Move Point");
    case eBias: return SplineLabel("Change Bias");
    case eTension: return SplineLabel("Change Tension");
    case eContinuity: return SplineLabel("Change Continuity");
    case eLockInTime: return SplineLabel("Lock in Time");
    case eLockInSpace: return SplineLabel("Lock in Space");
    case eConstantInterval: return SplineLabel("Constant Interval");
    }
    return UT_String();
}

// Gives each point an entry, even one that is no CCatmullPoint and so keeps the entry's default
// value. ApplyAllPointParams pairs by index: if the second of three points were left out, the
// third point's value would land at index 1 and be lost to it.
void DC_UpdateSplinePointCommand::CopyAllPointParams(const std::vector<C3DFunctionPoint*>& points,
                                                     std::vector<singleSplinePointData_t>& values, int kind)
{
    values.clear();
    for (C3DFunctionPoint* point : points) {
        singleSplinePointData_t entry;
        entry.m_pointNumber = point->GetPointNumber();
        if (auto* catmull = dynamic_cast<CCatmullPoint*>(point))
            entry.m_value = SplineParam(*catmull, kind);
        values.push_back(entry);
    }
}

// Pairs points and values by index and ignores m_pointNumber, so the values have to be in path
// order. Points of another type are passed over but still use up their index.
void DC_UpdateSplinePointCommand::ApplyAllPointParams(const std::vector<C3DFunctionPoint*>& points,
                                                      const std::vector<singleSplinePointData_t>& values, int kind)
{
    // A shorter list leaves the points past it alone.
    for (std::size_t i = 0; i < points.size() && i < values.size(); ++i)
        if (auto* catmull = dynamic_cast<CCatmullPoint*>(points[i]))
            SetSplineParam(*catmull, kind, values[i].m_value);
}

// Uses one list for two jobs. Its values first go into the points, then it is refilled with the
// new value for each point, which the points themselves do not get here. With 0.2 and 0.5 in the
// list and a value of 1, the points get 0.2 and 0.5 and the list ends as 1 and 1.
void DC_UpdateSplinePointCommand::RestoreAndSetAllPointParams(const std::vector<C3DFunctionPoint*>& points,
                                                              std::vector<singleSplinePointData_t>& values, int kind,
                                                              float value)
{
    ApplyAllPointParams(points, values, kind);
    values.clear();
    for (C3DFunctionPoint* point : points) {
        singleSplinePointData_t entry;
        entry.m_pointNumber = point->GetPointNumber();
        entry.m_value = value;
        values.push_back(entry);
    }
}

UT_Command* DC_UpdateSplinePointCommand::Execute()
{
    AS_PegLevelBase* peg = SplinePeg(m_animationSet, m_levelId);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    // The copy carries over what the kind does not touch, such as the point number and frame. The
    // list is emptied so that only an edit of all points brings one along.
    splinePointData_t r = m_data;
    r.m_points.clear();
    C3DFunctionPoint* point = SplinePoint(path, m_data.m_pointNumber);
    // The path counts frames from the peg's first keyframe: frame 15 on a peg whose first key is
    // at 5 becomes 10.
    const double frame = peg ? m_data.m_frame - peg->GetFirstKeyframe() : 0.0;
    switch (m_kind) {
    case eMovePoint:
        if (point)
            r.m_position = point->Position();
        if (path && point) {
            const bool last = point == path->GetPointList().back().get();
            // The peg is asked before the move whether to snap, and snapped after it. A move of
            // the last point itself skips the snap.
            const bool snap = !last && peg->ShouldSnapLastFrame(eSPFunctionMotionPath);
            double at = 0.0;
            path->MovePoint(m_data.m_pointNumber, m_data.m_position, at);
            if (snap)
                peg->SnapLastFrame(eSPFunctionMotionPath);
        }
        break;
    case eBias:
    case eTension:
    case eContinuity:
        if (m_allPoints) {
            // Reads the old values before the next step overwrites them. Without a path both lists
            // are empty.
            CopyAllPointParams(SplinePoints(path), r.m_points, m_kind);
            if (path) {
                ApplyAllPointParams(SplinePoints(path), m_data.m_points, m_kind);
                path->MakeDirty();
            }
        } else if (auto* catmull = dynamic_cast<CCatmullPoint*>(point)) {
            r.m_value = SplineParam(*catmull, m_kind);
            SetSplineParam(*catmull, m_kind, m_data.m_value);
            // The path cannot be null here, since the point came from it.
            path->MakeDirty();
        } else {
            r.m_value = 0.0f;
        }
        break;
    case eLockInTime:
    case eLockInSpace:
        r.m_locked = !m_data.m_locked;
        if (path) {
            const short number = m_data.m_pointNumber;
            if (m_kind == eLockInTime)
                path->SetLockedInTime(number, frame, m_data.m_locked);
            else
                path->SetLockedInSpace(number, frame, m_data.m_locked);
            path->DiscretizeCurve(true);
        }
        break;
    case eConstantInterval:
        r.m_constantInterval = !m_data.m_constantInterval;
        // Only a CCatmullCurve has constant intervals. For another curve, or none, the cast gives
        // null and the path stays as it is.
        if (auto* catmull = dynamic_cast<CCatmullCurve*>(path)) {
            catmull->SetConstantInterval(m_data.m_pointNumber, frame, m_data.m_constantInterval);
            catmull->DiscretizeCurve(true);
        }
        break;
    }
    if (peg)
        SplineNotify(m_animationSet, m_levelId, AS_DopeSheetUpdateData::eSplineChanged);
    return new DC_UpdateSplinePointCommand(m_animationSet, m_levelId, m_kind, m_allPoints, r, m_context.GetSceneId());
}

// Adding a point.

DC_AddSplinePointCommand::DC_AddSplinePointCommand(CAnimationSetObj* set, DopeSheetLevelId level, C3DPoint& position,
                                                   double frame, bool lockInTime, const AS_DopeSheetId& scene,
                                                   bool constantInterval, bool thirdFlag, bool restoring)
    : m_restoring(restoring)
    , m_position(new C3DPoint(position))
    , m_frame(frame)
    , m_lockInTime(lockInTime)
    , m_constantInterval(constantInterval)
    , m_thirdFlag(thirdFlag)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{
    // The restoring form is built just before the peg changes and so takes its copies now. The
    // adding form needs none: it makes the point again from the position and frame.
    if (!restoring)
        return;
    if (AS_PegLevelBase* peg = SplinePeg(set, level)) {
        if (C3DFunction* path = peg->GetPegMotionPath())
            m_savedPath = path->Duplicate(true).release();
        if (CFunctionBase* velocity = peg->GetPegVelocity())
            m_savedVelocity = velocity->Duplicate(true).release();
    }
}

DC_AddSplinePointCommand::~DC_AddSplinePointCommand()
{
    // Execute of the restoring form leaves both saved pointers null, and deleting null does
    // nothing. If it was dropped from the history without running, the copies are still owned
    // here.
    delete m_savedPath;
    delete m_savedVelocity;
    delete m_position;
}

void DC_AddSplinePointCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_AddSplinePointCommand::GetLabel() const
{
    return SplineLabel("Add Point");
}

UT_Command* DC_AddSplinePointCommand::Execute()
{
    // Restoring gives the saved functions away, so a second run would set null ones on the peg. To
    // go on, run the command that was returned.
    assert(!m_executed && "a point command hands its saved path out once");
    m_executed = true;
    // Built before any change, because a restoring reverse copies the path and velocity as they
    // are now. The flag flips each time: adding returns a restoring command, and running that
    // returns an adding one.
    auto* reverse = new DC_AddSplinePointCommand(m_animationSet, m_levelId, *m_position, m_frame, m_lockInTime,
                                                 m_context.GetSceneId(), m_constantInterval, m_thirdFlag,
                                                 !m_restoring);
    AS_PegLevelBase* peg = SplinePeg(m_animationSet, m_levelId);
    if (peg && !m_restoring) {
        if (C3DFunction* path = peg->GetPegMotionPath()) {
            const bool snap = peg->ShouldSnapLastFrame(eSPFunctionMotionPath);
            path->AddPoint(m_constantInterval, *m_position, m_frame - peg->GetFirstKeyframe(), m_newPointNumber,
                           m_lockInTime, false, 0.0);
            // The velocity is adjusted to the new point, which is why the restoring form saves the
            // velocity as well as the path. The snap comes after this.
            if (AS_CommonPegLevel* common = peg->GetCommonPegLevel())
                common->adjustVelocity(true);
            if (snap)
                peg->SnapLastFrame(eSPFunctionMotionPath);
        }
    } else if (peg) {
        // The exchange leaves the member null as the peg takes over the function, so the
        // destructor cannot delete it a second time.
        peg->SetPegMotionPath(std::unique_ptr<C3DFunction>(std::exchange(m_savedPath, nullptr)));
        peg->SetPegVelocity(std::unique_ptr<CFunctionBase>(std::exchange(m_savedVelocity, nullptr)));
    }
    if (peg)
        SplineNotify(m_animationSet, m_levelId, AS_DopeSheetUpdateData::eSplineChanged);
    return reverse;
}

// Removing a point.

DC_DeleteSplinePointCommand::DC_DeleteSplinePointCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                         short pointNumber, const AS_DopeSheetId& scene,
                                                         bool restoring)
    : m_restoring(restoring)
    , m_pointNumber(pointNumber)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{
    // The removal edits the motion path alone, so unlike adding a point it saves no velocity.
    if (!restoring)
        return;
    if (AS_PegLevelBase* peg = SplinePeg(set, level))
        if (C3DFunction* path = peg->GetPegMotionPath())
            m_savedPath = path->Duplicate(true).release();
}

DC_DeleteSplinePointCommand::~DC_DeleteSplinePointCommand()
{
    delete m_savedPath;
}

void DC_DeleteSplinePointCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_DeleteSplinePointCommand::GetLabel() const
{
    return SplineLabel("Remove Point");
}

UT_Command* DC_DeleteSplinePointCommand::Execute()
{
    assert(!m_executed && "a point command hands its saved path out once");
    m_executed = true;
    // Has to precede RemovePoint, as a restoring reverse copies the path while the point is still
    // in it.
    auto* reverse =
        new DC_DeleteSplinePointCommand(m_animationSet, m_levelId, m_pointNumber, m_context.GetSceneId(), !m_restoring);
    AS_PegLevelBase* peg = SplinePeg(m_animationSet, m_levelId);
    if (!peg)
        return reverse;
    if (!m_restoring) {
        if (C3DFunction* path = peg->GetPegMotionPath())
            path->RemovePoint(m_pointNumber);
    } else {
        peg->SetPegMotionPath(std::unique_ptr<C3DFunction>(std::exchange(m_savedPath, nullptr)));
    }
    // The path is fetched again because the restoring branch has just replaced it, and a pointer
    // taken earlier could be stale.
    if (C3DFunction* path = peg->GetPegMotionPath())
        path->DiscretizeCurve(false);
    SplineNotify(m_animationSet, m_levelId, AS_DopeSheetUpdateData::eSplinePointDeleted);
    return reverse;
}

// Keys at a point's frame.

DC_UpdateSplineCommand::DC_UpdateSplineCommand(CAnimationSetObj* set, DopeSheetLevelId level, enSplineDataType kind,
                                               const unSplineData_t& data, const AS_DopeSheetId& scene)
    : m_kind(kind)
    , m_data(data)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

void DC_UpdateSplineCommand::RestoreContext()
{
    m_context.Restore();
}

UT_String DC_UpdateSplineCommand::GetLabel() const
{
    switch (m_kind) {
    case eRotation: return SplineLabel("Rotate Peg");
    case ePivot: return SplineLabel("Move Pivot Point");
    case eScale:
    case eScaleEW:
    case eScaleNS: return SplineLabel("Scale Peg");
    }
    return UT_String();
}

namespace {

// One scalar function's part of a key edit: the key number, the remove
// flag and the value, in the command's record and its reverse's.
struct ScalarKey
{
    // Null when the peg lacks this function; both helpers then leave the value alone.
    CFunctionBase* function;
    // Takes the scene frame, while the function's own calls take r, the frame counted from the
    // first keyframe. Mixing them up would read or key the wrong place.
    double (AS_PegLevelBase::*valueAt)(double);
    // These pointers lead into the records of the running Execute, so a ScalarKey must not outlive
    // it. A number of -1 means that the key is chosen by frame.
    short* number;
    bool* remove;
    double* value;
    short* reverseNumber;
    bool* reverseRemove;
    double* reverseValue;
};

// Records how to undo the edit, before it is made. A numbered key gives its present value. By
// frame, a missing key sets the remove flag, since the edit would add one, and an existing key
// gives the present value. Turning to 30 where a key holds 20 thus reverses to 20; where there was
// no key, the new one is removed again.
void ReverseScalar(AS_PegLevelBase& peg, const ScalarKey& k, double r, int frame)
{
    *k.reverseNumber = *k.number;
    if (!k.function)
        return;
    if (*k.number != -1) {
        if (CFunctionPoint* key = k.function->GetKeyPoint(*k.number))
            *k.reverseValue = key->GetValue();
    } else if (!k.function->IsKeyPoint(r)) {
        *k.reverseRemove = true;
    } else {
        *k.reverseValue = (peg.*k.valueAt)(frame);
    }
}

// The key number takes precedence over the remove flag, and both over setting by frame. Removing
// where there is no key does nothing.
void ApplyScalar(AS_PegLevelBase& peg, const ScalarKey& k, double r, int frame)
{
    if (!k.function)
        return;
    double value = *k.value;
    double at = 0.0;
    if (*k.number != -1) {
        k.function->MovePoint(*k.number, value, at);
        return;
    }
    if (*k.remove) {
        const short n = k.function->GetKeyPointNumber(r);
        if (n >= 0)
            k.function->RemovePoint(n);
        return;
    }
    // A new key starts with the value the function already has at that frame, and the move below
    // then gives it the wanted value. New and existing keys so end in the same step.
    if (!k.function->IsKeyPoint(r))
        k.function->AddPoint(ScenePreferences::UseLinearSpline(), ScenePreferences::CreateConstantKeyFrame(), r,
                             (peg.*k.valueAt)(frame), false);
    const short n = k.function->GetKeyPointNumber(r);
    if (n >= 0)
        k.function->MovePoint(n, value, at);
}

} // namespace

UT_Command* DC_UpdateSplineCommand::Execute()
{
    AS_PegLevelBase* peg = SplinePeg(m_animationSet, m_levelId);
    unSplineData_t r = m_data;
    if (!peg)
        return new DC_UpdateSplineCommand(m_animationSet, m_levelId, m_kind, r, m_context.GetSceneId());
    const int frame = m_data.m_frame;
    // Functions are keyed by this relative frame, while the peg's value getters get the plain
    // frame.
    const double rel = double(frame) - peg->GetFirstKeyframe();
    unSplineData_t& d = m_data;
    const ScalarKey rotation{peg->GetPegRotationAngle(), &AS_PegLevelBase::GetPegRotationAngleValueAt, &d.m_keyNumber,
                             &d.m_removeKey, &d.m_rotation, &r.m_keyNumber, &r.m_removeKey, &r.m_rotation};
    const ScalarKey scaleNS{peg->GetPegScaleNS(),
                            &AS_PegLevelBase::GetPegScaleNSValueAt,
                            &d.m_scaleNSKeyNumber,
                            &d.m_removeScaleNSKey,
                            &d.m_scaleNS,
                            &r.m_scaleNSKeyNumber,
                            &r.m_removeScaleNSKey,
                            &r.m_scaleNS};
    const ScalarKey scaleEW{peg->GetPegScaleEW(),
                            &AS_PegLevelBase::GetPegScaleEWValueAt,
                            &d.m_scaleEWKeyNumber,
                            &d.m_removeScaleEWKey,
                            &d.m_scaleEW,
                            &r.m_scaleEWKeyNumber,
                            &r.m_removeScaleEWKey,
                            &r.m_scaleEW};
    // The flags came over with the copy, and ReverseScalar only ever sets them. Without this
    // reset, the reverse of a removal would remove once more instead of putting the value back.
    r.m_removeKey = r.m_removeScaleNSKey = r.m_removeScaleEWKey = false;
    std::vector<const ScalarKey*> scalars;
    switch (m_kind) {
    case eRotation: scalars = {&rotation}; break;
    case eScale: scalars = {&scaleNS, &scaleEW}; break;
    case eScaleEW: scalars = {&scaleEW}; break;
    case eScaleNS: scalars = {&scaleNS}; break;
    default: break;
    }
    // All old values are read before any function is changed, so the reverse of eScale has both
    // axes from before the edit. For ePivot the list is empty and both loops do nothing.
    for (const ScalarKey* k : scalars)
        ReverseScalar(*peg, *k, rel, frame);
    for (const ScalarKey* k : scalars)
        ApplyScalar(*peg, *k, rel, frame);

    if (m_kind == ePivot) {
        if (C3DFunction* pivot = peg->GetPegPivotPoint()) {
            // Follows the scalar order of number, remove flag, then frame, with a 3D point as the
            // value.
            if (d.m_keyNumber != -1) {
                if (C3DFunctionPoint* point = SplinePoint(pivot, d.m_keyNumber))
                    r.m_pivot = point->Position();
                double at = 0.0;
                pivot->MovePoint(d.m_keyNumber, d.m_pivot, at);
            } else if (d.m_removeKey) {
                // Read while the key still exists; after the removal the curve there would depend
                // on the other keys.
                r.m_pivot = peg->GetPegPivotPointValueAt(frame, false);
                const short n = pivot->GetKeyPointNumber(rel);
                if (n >= 0)
                    pivot->RemovePoint(n);
            } else {
                if (!pivot->IsKeyPoint(rel)) {
                    // The key is about to be added, so undoing means removing it and the pivot in
                    // the reverse is not used.
                    r.m_removeKey = true;
                    short added = -1;
                    pivot->AddPoint(ScenePreferences::CreateConstantKeyFrame(),
                                    peg->GetPegPivotPointValueAt(frame, false), rel, added, true, false, 0.0);
                } else {
                    r.m_pivot = peg->GetPegPivotPointValueAt(frame, false);
                }
                // The key is looked up by frame, which serves one just added and one that was
                // there before alike.
                const short n = pivot->GetKeyPointNumber(rel);
                double at = 0.0;
                if (n >= 0)
                    pivot->MovePoint(n, d.m_pivot, at);
            }
        }
    }
    SplineNotify(m_animationSet, m_levelId, AS_DopeSheetUpdateData::ePegChanged);
    return new DC_UpdateSplineCommand(m_animationSet, m_levelId, m_kind, r, m_context.GetSceneId());
}
