/*
 * Evaluates shared animation curves at exposure-sheet frames for one level, turns the results into
 * transform matrices, and keeps that level's start, loop and offset record. A sheet frame becomes
 * curve time by subtracting the first key frame and clipping to the loop; the curve is then read
 * inside one cycle and the travel of completed cycles is added, so loops accumulate instead of
 * jumping back. Curves and static values live in the common peg level, which may be absent, so the
 * accessors have fallbacks. Loading fills a live or a held record, and a drop later combines the
 * held one with the live one.
 */
#include "Service/Scene/AS_PegLevelBase.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/Scene/ScenePreferences.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Lies outside 0 to 999999, the start frames the loader accepts for the live record, so it cannot
// be mistaken for one of those.
const int AS_PegLevelBase::UNDO_COMMAND_OFFSET = -1000000;

namespace {

// A stored first key frame outside this range is taken as 0.
constexpr int kLargestFirstKeyframe = 999999;
// Keys closer than this count as one value when snapping.
constexpr double kSnapTolerance = 0.0001;

// Gives a minus b, so callers pass the later point first to get travel in the direction of the
// animation.
C3DPoint Difference(const C3DPoint& a, const C3DPoint& b)
{
    return C3DPoint(a.x - b.x, a.y - b.y, a.z - b.z);
}

} // namespace

AS_PegLevelBase::AS_PegLevelBase() = default;
AS_PegLevelBase::~AS_PegLevelBase() = default;

// Const members such as the range computation and the store use this form, since they must not
// change the record. A duration of 1 reads false even with the flag set.
bool AS_PegLevelBase::Looping() const
{
    return m_properties.loopFlag && GetKeyframeDuration() > 1;
}

// Reading has a side effect: once a short animation has been asked, lengthening it later does not
// bring the loop back. A true result also guarantees at least two frames, and the evaluation code
// relies on that when it divides by the duration minus one.
bool AS_PegLevelBase::GetLoopFlag()
{
    if (m_properties.loopFlag && GetKeyframeDuration() <= 1)
        m_properties.loopFlag = false;
    return m_properties.loopFlag;
}

// The loop type must be set before the value, because only an until-frame loop raises the value to
// the last key frame. With the first key at 5 and 10 frames, a value of 8 is kept as 14.
void AS_PegLevelBase::SetLoopValue(int value)
{
    if (m_properties.loopType == Keyframe::eLoopUntilFrame)
        value = std::max(value, GetLastKeyframe());
    m_properties.loopValue = value;
}

// The limit is applied again on reading because the start or the duration may have changed since
// the value was set. The stored number itself is left alone.
int AS_PegLevelBase::GetLoopValue() const
{
    if (m_properties.loopType == Keyframe::eLoopUntilFrame)
        return std::max(m_properties.loopValue, GetLastKeyframe());
    return m_properties.loopValue;
}

// Counted in frames, not keys, and owned by the shared data, so levels using the same data have
// the same duration. Without shared data it is 0, which also turns looping off.
int AS_PegLevelBase::GetKeyframeDuration() const
{
    const AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegDuration() : 0;
}

// An emptied animation has no meaningful start, so the level's first key frame returns to 0, even
// when there is no shared data to take the duration.
void AS_PegLevelBase::SetKeyframeDuration(int duration)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetPegDuration(duration);
    if (duration <= 0)
        m_properties.firstKeyframe = 0;
}

void AS_PegLevelBase::SetFirstkeyframe(int frame)
{
    m_properties.firstKeyframe = std::max(0, frame);
}

// Adjacent cycles share a frame, the end of one being the start of the next, so 3 cycles of 10
// frames span 3 * 9 + 1 = 28 frames. An until-frame loop to 24 that starts at 5 spans 20, and a
// fixed length is its own range. Without looping the loop value is ignored.
int AS_PegLevelBase::GetKeyframeRange() const
{
    // Wide integers keep the cycle product from overflowing before the result is clamped back to
    // int.
    const long long n = GetKeyframeDuration();
    if (!Looping())
        return static_cast<int>(n);
    const long long v = GetLoopValue();
    long long range = v;
    switch (m_properties.loopType) {
    case Keyframe::eLoopCycles:
        range = v * (n - 1) + 1;
        break;
    case Keyframe::eLoopUntilFrame:
        range = v - m_properties.firstKeyframe + 1;
        break;
    case Keyframe::eLoopFixedLength:
        break;
    }
    return static_cast<int>(std::clamp<long long>(range, INT32_MIN, INT32_MAX));
}

// Inclusive, hence the minus one: a start of 5 with 10 frames ends at 14. An empty animation gives
// the frame before its start.
int AS_PegLevelBase::GetLastKeyframe() const
{
    return m_properties.firstKeyframe + GetKeyframeDuration() - 1;
}

int AS_PegLevelBase::GetLastKeyframeWithLoops() const
{
    return m_properties.firstKeyframe + GetKeyframeRange() - 1;
}

// The range has to be computed while the old type is still set, since that type decides how the
// loop value is read. An until-frame loop to 24 starting at 5 becomes a fixed length of 20. If the
// level is not looping, the plain duration is stored instead.
void AS_PegLevelBase::ChangeLoopTypeToFixedLength()
{
    if (m_properties.loopType == Keyframe::eLoopFixedLength)
        return;
    m_properties.loopValue = GetKeyframeRange();
    m_properties.loopType = Keyframe::eLoopFixedLength;
}

// The type comes from the caller, but the loop value and duration come from this level. With a
// first key at 5, frame 3 gives 0 and frame 12 gives 7. Without looping there is no upper limit
// here, so the curve itself receives times past its end.
double AS_PegLevelBase::GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type)
{
    const double rel = std::max(0.0, frame - m_properties.firstKeyframe);
    if (!loop)
        return rel;
    const double n = GetKeyframeDuration();
    const double v = GetLoopValue();
    switch (type) {
    case Keyframe::eLoopCycles:
        return std::min(v * (n - 1) + 1, rel);
    // Both this limit and the fixed-length one are the last frame of the range counted from 0, so
    // a fixed length of 20 holds at 19.
    case Keyframe::eLoopUntilFrame:
        return std::min(v - m_properties.firstKeyframe, rel);
    case Keyframe::eLoopFixedLength:
        return std::min(v - 1, rel);
    }
    return rel;
}

// Used by the scalar curves. A missing curve reads as 0. The loop flag is fetched first because
// that call also rules out animations too short to divide by.
double AS_PegLevelBase::GetPegFunctionValue(CFunctionBase* function, double frame)
{
    if (!function)
        return 0.0;
    const bool loop = GetLoopFlag();
    const double t = GetClippedFrameNumber(frame, loop, GetLoopType());
    if (!loop)
        return function->ValueAt(t);
    const int n = GetKeyframeDuration();
    const int cycle = n - 1;
    // With 5 frames a cycle is 4 long, so curve time 10 is read at 2 with 2 cycles completed. If
    // the curve goes from 0 to 10 between the two times compared below, 20 is added to the value
    // found at 2.
    const double e = function->ValueAt(std::fmod(t, cycle));
    const long long k = static_cast<long long>(t) / cycle;
    return e + static_cast<double>(k) * (function->ValueAt(n) - function->ValueAt(0));
}

// The point counterpart of the scalar evaluation: wrap the time into one cycle, read the path,
// then shift by the completed cycles. The two optional outputs are filled by the path itself and
// shifted only when flag is set.
C3DPoint AS_PegLevelBase::GetPegFunctionPoint(C3DFunction* path, double frame, bool flag, C3DPoint* first,
                                              C3DPoint* second)
{
    if (!path)
        return C3DPoint();
    const bool loop = GetLoopFlag();
    const double t = GetClippedFrameNumber(frame, loop, GetLoopType());
    if (!loop)
        return path->ValueAt(t, flag, first, second);
    C3DPoint point = path->ValueAt(std::fmod(t, GetKeyframeDuration() - 1), flag, first, second);
    AdjustPointForLoops(path, point, t, flag, first, second);
    return point;
}

// Takes the unwrapped curve time, since the number of completed cycles is lost once the time has
// been wrapped. It checks the duration itself because it can be called directly and divides by the
// duration minus one.
void AS_PegLevelBase::AdjustPointForLoops(C3DFunction* path, C3DPoint& point, double t, bool flag, C3DPoint* first,
                                          C3DPoint* second)
{
    const int n = GetKeyframeDuration();
    if (!path || n < 2)
        return;
    // Whole cycles only: with 5 frames, curve time 7 gives 1 and curve time 10 gives 2.
    const float k = static_cast<float>(static_cast<long long>(t) / (n - 1));
    const C3DPoint travel = Difference(path->ValueAt(n), path->ValueAt(0));
    const C3DPoint offset(travel.x * k, travel.y * k, travel.z * k);
    point.Offset(offset);
    if (flag) {
        if (first)
            first->Offset(offset);
        if (second)
            second->Offset(offset);
    }
}

C3DPoint AS_PegLevelBase::GetPegMotionPathValueAt(double frame)
{
    return GetPegFunctionPoint(GetPegMotionPath(), frame, false, nullptr, nullptr);
}

// Without a motion path the three outputs keep what the caller put in them. With a first key at 5
// and 5 looping frames, sheet frame 12 is curve time 7, read at 7 % 4 = 3 and then shifted by one
// cycle.
void AS_PegLevelBase::GetPegMotionPathBracketedFramePoint(int frame, C3DPoint& point, C3DPoint& before,
                                                          C3DPoint& after)
{
    C3DFunction* path = GetPegMotionPath();
    if (!path)
        return;
    const bool loop = GetLoopFlag();
    const int rel = static_cast<int>(GetClippedFrameNumber(frame, loop, GetLoopType()));
    if (!loop) {
        path->GetBracketedFramePoint(rel, point, before, after);
        return;
    }
    path->GetBracketedFramePoint(rel % (GetKeyframeDuration() - 1), point, before, after);
    // All three points get the same shift, so the direction between the neighbours is unchanged by
    // looping.
    AdjustPointForLoops(path, point, rel, false, nullptr, nullptr);
    AdjustPointForLoops(path, before, rel, false, nullptr, nullptr);
    AdjustPointForLoops(path, after, rel, false, nullptr, nullptr);
}

double AS_PegLevelBase::GetPegScaleNSValueAt(double frame)
{
    return GetPegFunctionValue(GetPegScaleNS(), frame);
}

double AS_PegLevelBase::GetPegScaleEWValueAt(double frame)
{
    return GetPegFunctionValue(GetPegScaleEW(), frame);
}

double AS_PegLevelBase::GetPegVelocityValueAt(double frame)
{
    return GetPegFunctionValue(GetPegVelocity(), frame);
}

double AS_PegLevelBase::GetPegRotationAngleValueAt(double frame)
{
    return GetPegFunctionValue(GetPegRotationAngle(), frame);
}

double AS_PegLevelBase::GetPegSkewingAngleValueAt(double frame)
{
    return GetPegFunctionValue(GetPegSkewingAngle(), frame);
}

// The child pivot is looked up at the sheet frame cut to a whole number, not at curve time. If the
// lookup fails, the level's own pivot stands unchanged.
C3DPoint AS_PegLevelBase::GetPegPivotPointValueAt(double frame, bool withoutChild)
{
    C3DPoint pivot = GetPegFunctionPoint(GetPegPivotPoint(), frame, false, nullptr, nullptr);
    C3DPoint child;
    if (!withoutChild && GetUseDrawingPivot()
        && SP_Utils::GetChildPivot(m_compositionOrder, GetLevelId(), static_cast<int>(frame), child))
        pivot.Offset(child);
    return pivot;
}

// The direction runs from the point before to the point after the frame, and its angle is negated:
// a step of (1, 1) gives -45 degrees. Fractional frames are cut to whole ones, so the angle stays
// the same between two frames.
double AS_PegLevelBase::GetPegOrientPathRotation(double frame)
{
    if (!IsRotationOrientedToPath())
        return 0.0;
    C3DPoint point;
    C3DPoint before;
    C3DPoint after;
    GetPegMotionPathBracketedFramePoint(static_cast<int>(frame), point, before, after);
    const C3DPoint d = Difference(after, before);
    return std::atan2(d.y, d.x) * -180.0 / std::numbers::pi;
}

// Static and animated rotation and skew are added, while static and animated scale are multiplied;
// that is why the static fallbacks are 0 and 1. The inverse path takes the same values as the
// forward one and leaves the inversion to the composing helper.
void AS_PegLevelBase::ComposeMatrix(VS_Matrix& matrix, double frame, bool orient, bool scaleAndSkew, bool inverse,
                                    const VS_Vector& scalePivot, const VS_Vector& rotationPivot)
{
    const C3DPoint p = GetPegMotionPathValueAt(frame);
    const VS_Vector translation(static_cast<float>(p.x + GetOffsetEW()), static_cast<float>(p.y + GetOffsetNS()),
                                static_cast<float>(p.z + GetOffsetFB()));
    double rotation = GetPegStaticRotation() + GetPegRotationAngleValueAt(frame);
    if (orient)
        rotation += GetPegOrientPathRotation(frame);
    double skew = 0.0;
    VS_Vector scale(1.0f, 1.0f, 0.0f);
    if (scaleAndSkew) {
        skew = static_cast<float>(GetPegStaticSkewing() + GetPegSkewingAngleValueAt(frame));
        scale = VS_Vector(static_cast<float>(GetPegStaticScaleEW() * GetPegScaleEWValueAt(frame)),
                          static_cast<float>(GetPegStaticScaleNS() * GetPegScaleNSValueAt(frame)), 0.0f);
    }
    rotation = static_cast<float>(rotation);
    if (inverse)
        SP_Utils::ComposeStandardMatrixInverse(matrix, translation, rotation, skew, scale, scalePivot, rotationPivot);
    else
        SP_Utils::ComposeStandardMatrix(matrix, translation, rotation, skew, scale, scalePivot, rotationPivot);
}

// Exactly one of the two pivots receives the point and the other stays at the origin, so the pivot
// setting decides which operation turns about it. Depth is dropped from the pivot.
void AS_PegLevelBase::ComposePegMatrix(VS_Matrix& matrix, double frame, bool orient, bool scaleAndSkew, bool inverse)
{
    const C3DPoint p = GetPegPivotPointValueAt(frame, false);
    const VS_Vector pivot(p.x, p.y, 0.0f);
    const VS_Vector origin;
    if (GetPivotAppliesToScaling())
        ComposeMatrix(matrix, frame, orient, scaleAndSkew, inverse, pivot, origin);
    else
        ComposeMatrix(matrix, frame, orient, scaleAndSkew, inverse, origin, pivot);
}

// The matrix is reset first, so whatever the caller had in it is lost rather than combined.
void AS_PegLevelBase::GetTranslationMatrix(VS_Matrix& matrix, double frame)
{
    const C3DPoint p = GetPegMotionPathValueAt(frame);
    matrix.IdentityMatrix();
    matrix.TranslateMatrix(static_cast<float>(p.x + GetOffsetEW()), static_cast<float>(p.y + GetOffsetNS()),
                           static_cast<float>(p.z + GetOffsetFB()));
}

void AS_PegLevelBase::GetStaticTranslationMatrix(VS_Matrix& matrix, double)
{
    matrix.IdentityMatrix();
    matrix.TranslateMatrix(static_cast<float>(GetOffsetEW()), static_cast<float>(GetOffsetNS()),
                           static_cast<float>(GetOffsetFB()));
}

// Null means either that the type is not a scalar one or that the curve is missing. The snapping
// methods then try the path lookup, which answers null in the same two cases.
CFunctionBase* AS_PegLevelBase::ScalarOfType(enSPFunctionType type)
{
    switch (type) {
    case eSPFunctionScaleNS:
        return GetPegScaleNS();
    case eSPFunctionScaleEW:
        return GetPegScaleEW();
    case eSPFunctionRotation:
        return GetPegRotationAngle();
    case eSPFunctionSkew:
        return GetPegSkewingAngle();
    case eSPFunctionVelocity:
        return GetPegVelocity();
    default:
        return nullptr;
    }
}

C3DFunction* AS_PegLevelBase::PathOfType(enSPFunctionType type)
{
    switch (type) {
    case eSPFunctionMotionPath:
        return GetPegMotionPath();
    case eSPFunctionPivotPoint:
        return GetPegPivotPoint();
    default:
        return nullptr;
    }
}

// The user preference is tested first, so curves are not examined when snapping is off. Fewer than
// two keys never snap. For paths all three coordinates must agree within the tolerance: a
// difference of 0.00005 counts as equal, 0.001 does not.
bool AS_PegLevelBase::ShouldSnapLastFrame(enSPFunctionType type)
{
    if (!ScenePreferences::ShouldSnapLastFrame())
        return false;
    if (CFunctionBase* function = ScalarOfType(type)) {
        const auto& keys = function->GetPointList();
        const std::size_t count = keys.size();
        return count >= 2 && std::fabs(keys[count - 1]->GetValue() - keys[count - 2]->GetValue()) < kSnapTolerance;
    }
    if (C3DFunction* path = PathOfType(type)) {
        const auto& points = path->GetPointList();
        const std::size_t count = points.size();
        if (count < 2)
            return false;
        const C3DPoint& a = *points[count - 1];
        const C3DPoint& b = *points[count - 2];
        return std::fabs(a.x - b.x) < kSnapTolerance && std::fabs(a.y - b.y) < kSnapTolerance
               && std::fabs(a.z - b.z) < kSnapTolerance;
    }
    return false;
}

// Neither the preference nor the tolerance is checked here, so a caller wanting those conditions
// has to ask ShouldSnapLastFrame first. The key is addressed by its own point number, not by its
// index in the list.
void AS_PegLevelBase::SnapLastFrame(enSPFunctionType type)
{
    if (CFunctionBase* function = ScalarOfType(type)) {
        const auto& keys = function->GetPointList();
        const std::size_t count = keys.size();
        if (count < 2)
            return;
        double value = keys[count - 2]->GetValue();
        double frame = 0.0;
        function->MovePoint(keys[count - 1]->GetPointNumber(), value, frame);
        return;
    }
    if (C3DFunction* path = PathOfType(type)) {
        const auto& points = path->GetPointList();
        const std::size_t count = points.size();
        if (count < 2)
            return;
        const C3DPoint position = points[count - 2]->Position();
        double frame = 0.0;
        path->MovePoint(points[count - 1]->GetPointNumber(), position, frame);
    }
}

// Starts from the shared data's box for a single pass and widens it only for a real loop. An empty
// box is returned as it is, because extending it would turn nothing into something.
void AS_PegLevelBase::GetBoundingCube(SP_Cube& cube, const VS_Matrix& matrix)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    if (!common) {
        cube.Reset();
        return;
    }
    common->GetBoundingCube(cube, matrix);
    if (!GetLoopFlag() || cube.IsEmpty())
        return;
    // The duration is at least 2 here because the loop flag has just been read as true, so the
    // divisions below cannot meet zero. A fixed length of 28 over 10 frames counts as 2 shifts,
    // and a count of 0 leaves the box alone.
    const long long n = GetKeyframeDuration();
    const long long v = GetLoopValue();
    long long cycles = v;
    if (m_properties.loopType == Keyframe::eLoopUntilFrame)
        cycles = (v - m_properties.firstKeyframe) / n;
    else if (m_properties.loopType == Keyframe::eLoopFixedLength)
        cycles = v / n;
    C3DFunction* path = GetPegMotionPath();
    if (cycles <= 0 || !path || path->GetPointList().size() < 2)
        return;
    const auto& points = path->GetPointList();
    const C3DPoint d = Difference(points.back()->Position(), points.front()->Position());
    // The shifted boxes lie between the first and the last one, so the
    // last shift alone gives the union.
    const auto c = static_cast<float>(cycles);
    // The travel is last key minus first key, times the count: a path moving 100 along x with 3
    // cycles shifts the box by 300. Extending by both shifted corners takes in the whole shifted
    // box.
    const VS_Vector shift(d.x * c, d.y * c, d.z * c);
    const VS_Vector min = cube.GetMinCorner();
    const VS_Vector max = cube.GetMaxCorner();
    cube.ExtendToInclude(min + shift);
    cube.ExtendToInclude(max + shift);
}

void AS_PegLevelBase::RecalcBoundingCube(const VS_Matrix& matrix)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->RecalcBoundingCube(matrix);
}

// Only the two per-level records are replaced; the curves in the shared data and the composition
// order stay.
void AS_PegLevelBase::InitializePeg()
{
    m_properties = PegProperties();
    m_droppedProperties = PegProperties();
}

// Frames arrive on the sheet and the curves count from the first key frame, so with a start of 5,
// copying 8 to 12 becomes 3 to 7. Nothing happens if the source lies before the start or the
// target beyond the last key frame.
void AS_PegLevelBase::DuplicateFrameProperties(int from, int to, bool makeSourceKey, bool withPath)
{
    const int f = m_properties.firstKeyframe;
    if (from < f || to >= f + GetKeyframeDuration())
        return;
    const int relFrom = from - f;
    const int relTo = to - f;
    for (CFunctionBase* function : {GetPegRotationAngle(), GetPegScaleNS(), GetPegScaleEW(), GetPegSkewingAngle(),
                                    GetPegVelocity()})
        if (function)
            function->DuplicatePoint(relFrom, relTo, makeSourceKey);
    if (C3DFunction* pivot = GetPegPivotPoint())
        pivot->DuplicatePoint(relFrom, relTo, makeSourceKey);
    if (withPath)
        if (C3DFunction* path = GetPegMotionPath())
            path->DuplicatePoint(relFrom, relTo, makeSourceKey);
}

// Leaves the held dropped record, the dropped first key frame and the reserved field of this level
// as they are. Type, start, offsets and export flags go through the source's virtual getters, so
// an override there decides what is copied.
void AS_PegLevelBase::ClonePegCore(AS_PegLevelBase* source)
{
    if (!source)
        return;
    m_properties.loopType = source->GetLoopType();
    // Value and flag are taken raw: the value getter would limit it to the source's last frame,
    // and the flag getter could clear the source's flag.
    m_properties.loopValue = source->m_properties.loopValue;
    m_properties.loopFlag = source->m_properties.loopFlag;
    m_properties.firstKeyframe = source->GetFirstKeyframe();
    m_properties.offsetNS = source->GetOffsetNS();
    m_properties.offsetEW = source->GetOffsetEW();
    m_properties.offsetFB = source->GetOffsetFB();
    m_properties.splineOffsetNS = source->GetSplineOffsetNS();
    m_properties.splineOffsetEW = source->GetSplineOffsetEW();
    m_properties.splineOffsetFB = source->GetSplineOffsetFB();
    m_properties.groupOnExport = source->GetGroupOnExport();
    m_properties.addCompositeForGroup = source->GetAddCompositeForGroup();
    m_properties.useDrawingPivot = source->GetUseDrawingPivot();
}

// Unlike ClonePegCore this takes the entire live record, reserved and dropped start included, and
// bypasses any overridden getters.
void AS_PegLevelBase::PegPropertyCopy(AS_PegLevelBase* source)
{
    if (source)
        m_properties = source->m_properties;
}

// The order of the fields is the stored format and has to match the loader. The dropped first key
// frame is not written.
void AS_PegLevelBase::PegPropertyStore(CPersistentStore& store) const
{
    const PegProperties& p = m_properties;
    // The flag as it reads: one a short animation holds until it is next
    // read would make the stored bytes depend on who read it.
    store << p.firstKeyframe << p.offsetNS << p.offsetEW << p.offsetFB << p.splineOffsetNS << p.splineOffsetEW
          << p.splineOffsetFB << Looping() << static_cast<int>(p.loopType) << p.loopValue << p.reserved;
    const int version = store.GetFileVersion();
    // The newer fields are appended behind version tests that the loader repeats; a field written
    // without its test would shift everything read after it.
    if (version >= kVersionGroupOnExport)
        store << p.groupOnExport << p.addCompositeForGroup;
    if (version >= kVersionUseDrawingPivot)
        store << p.useDrawingPivot;
}

// With whole, every field goes to the live record; with drop alone, to the held one; with neither,
// only the live first key frame is taken and the other fields are read past. The shared data
// should be attached beforehand, since the duration is needed to convert the loop to a fixed
// length; without it the stored loop type stays.
void AS_PegLevelBase::PegPropertyLoad(CPersistentStore& store, bool drop, bool whole)
{
    const int version = store.GetFileVersion();
    // Read whole before anything changes.
    PegProperties read;
    store >> read.firstKeyframe >> read.offsetNS >> read.offsetEW >> read.offsetFB >> read.splineOffsetNS
        >> read.splineOffsetEW >> read.splineOffsetFB >> read.loopFlag;
    int loopType = 0;
    store >> loopType;
    read.loopType = static_cast<Keyframe::LoopTypes_t>(loopType);
    if (version >= kFirstVersionDoubleLoopValue && version <= kLastVersionDoubleLoopValue) {
        double value = 0.0;
        store >> value;
        // Clamping comes before the cast because converting an out-of-range double to int is
        // undefined.
        read.loopValue = static_cast<int>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
    } else {
        store >> read.loopValue;
    }
    store >> read.reserved;
    // These defaults stand in for fields that older stores do not contain.
    bool group = false;
    bool composite = true;
    if (version >= kVersionGroupOnExport)
        store >> group >> composite;
    bool drawingPivot = false;
    if (version >= kVersionUseDrawingPivot)
        store >> drawingPivot;

    PegProperties& target = (!drop || whole) ? m_properties : m_droppedProperties;
    // A dropped start is kept apart from the live one and unchecked, leaving the level where it is
    // until the drop is carried out. A live start is range checked: 1000000 becomes 0.
    if (drop)
        target.droppedFirstKeyframe = read.firstKeyframe;
    else
        target.firstKeyframe =
            (read.firstKeyframe < 0 || read.firstKeyframe > kLargestFirstKeyframe) ? 0 : read.firstKeyframe;
    // Null when only the first key frame is wanted, and the assignments below are skipped in that
    // case.
    PegProperties* fields = whole ? &target : (drop ? &m_droppedProperties : nullptr);
    if (fields) {
        fields->offsetNS = read.offsetNS;
        fields->offsetEW = read.offsetEW;
        fields->offsetFB = read.offsetFB;
        fields->splineOffsetNS = read.splineOffsetNS;
        fields->splineOffsetEW = read.splineOffsetEW;
        fields->splineOffsetFB = read.splineOffsetFB;
        fields->loopFlag = read.loopFlag;
        fields->loopType = read.loopType;
        fields->loopValue = read.loopValue;
    }
    // Stored cycle and until-frame loops are read as the fixed length they
    // span. Properties held for a drop into the level leave its own loop as
    // it is: undoing the drop gives back every field.
    if (GetCommonPegLevel() && fields != &m_droppedProperties)
        ChangeLoopTypeToFixedLength();
    if (fields)
        fields->reserved = read.reserved;
    if (version >= kVersionGroupOnExport) {
        if (fields) {
            fields->groupOnExport = group;
            fields->addCompositeForGroup = composite;
        }
    } else if (whole) {
        target.groupOnExport = false;
        target.addCompositeForGroup = true;
    }
    if (fields)
        fields->useDrawingPivot = drawingPivot;
}

// The curves, statics and flags live in the shared peg data.

void AS_PegLevelBase::SetConstantPivot(const C3DPoint& pivot)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetConstantPivot(pivot);
}

// Without shared data the boolean queries answer false and the setters do nothing.
bool AS_PegLevelBase::IsVelocityScalingLinked()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common && common->IsVelocityScalingLinked();
}

void AS_PegLevelBase::SetVelocityScalingLink(bool linked)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetVelocityScalingLink(linked);
}

// The box getters return null without shared data, so callers have to test the result.
CFunctionBox* AS_PegLevelBase::GetPegVelocityBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegVelocityBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegRotationAngleBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegRotationAngleBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegScaleNSBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegScaleNSBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegScaleEWBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegScaleEWBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegSkewingAngleBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegSkewingAngleBox() : nullptr;
}

C3DFunctionBox* AS_PegLevelBase::GetPegPivotPointBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegPivotPointBox() : nullptr;
}

C3DFunctionBox* AS_PegLevelBase::GetPegMotionPathBox()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegMotionPathBox() : nullptr;
}

// Evaluation, snapping and key duplication fetch curves through these virtual getters, so an
// override changes what all of them work on.
CFunctionBase* AS_PegLevelBase::GetPegVelocity()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegVelocity() : nullptr;
}

CFunctionBase* AS_PegLevelBase::GetPegRotationAngle()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegRotationAngle() : nullptr;
}

CFunctionBase* AS_PegLevelBase::GetPegScaleNS()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegScaleNS() : nullptr;
}

CFunctionBase* AS_PegLevelBase::GetPegScaleEW()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegScaleEW() : nullptr;
}

CFunctionBase* AS_PegLevelBase::GetPegSkewingAngle()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegSkewingAngle() : nullptr;
}

// Ownership passes to the shared data and the returned pointer owns the replaced curve. Without
// shared data the curve handed in is destroyed on return and the caller gets null. The same holds
// for the other curve setters.
std::unique_ptr<CFunctionBase> AS_PegLevelBase::SetPegVelocity(std::unique_ptr<CFunctionBase> function)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegVelocity(std::move(function)) : nullptr;
}

std::unique_ptr<CFunctionBase> AS_PegLevelBase::SetPegRotationAngle(std::unique_ptr<CFunctionBase> function)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegRotationAngle(std::move(function)) : nullptr;
}

std::unique_ptr<CFunctionBase> AS_PegLevelBase::SetPegScaleNS(std::unique_ptr<CFunctionBase> function)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegScaleNS(std::move(function)) : nullptr;
}

std::unique_ptr<CFunctionBase> AS_PegLevelBase::SetPegScaleEW(std::unique_ptr<CFunctionBase> function)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegScaleEW(std::move(function)) : nullptr;
}

std::unique_ptr<CFunctionBase> AS_PegLevelBase::SetPegSkewingAngle(std::unique_ptr<CFunctionBase> function)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegSkewingAngle(std::move(function)) : nullptr;
}

// Const for this level only: the curve returned can be modified, and a change reaches every level
// using the same shared data.
C3DFunction* AS_PegLevelBase::GetPegPivotPoint() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegPivotPoint() : nullptr;
}

C3DFunction* AS_PegLevelBase::GetPegMotionPath() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegMotionPath() : nullptr;
}

std::unique_ptr<C3DFunction> AS_PegLevelBase::SetPegPivotPoint(std::unique_ptr<C3DFunction> path)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegPivotPoint(std::move(path)) : nullptr;
}

std::unique_ptr<C3DFunction> AS_PegLevelBase::SetPegMotionPath(std::unique_ptr<C3DFunction> path)
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->SetPegMotionPath(std::move(path)) : nullptr;
}

bool AS_PegLevelBase::GetProportionalScaling() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common && common->GetProportionalScaling();
}

// The fallback 0 is neutral because this is added to the animated angle.
double AS_PegLevelBase::GetPegStaticRotation() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegStaticRotation() : 0.0;
}

// The fallback is 1, not 0, because this multiplies the animated scale.
double AS_PegLevelBase::GetPegStaticScaleNS() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegStaticScaleNS() : 1.0;
}

double AS_PegLevelBase::GetPegStaticScaleEW() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegStaticScaleEW() : 1.0;
}

double AS_PegLevelBase::GetPegStaticSkewing() const
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common ? common->GetPegStaticSkewing() : 0.0;
}

void AS_PegLevelBase::SetProportionalScaling(bool proportional)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetProportionalScaling(proportional);
}

void AS_PegLevelBase::SetPegStaticRotation(double degrees)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetPegStaticRotation(degrees);
}

void AS_PegLevelBase::SetPegStaticScaleNS(double factor)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetPegStaticScaleNS(factor);
}

void AS_PegLevelBase::SetPegStaticScaleEW(double factor)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetPegStaticScaleEW(factor);
}

void AS_PegLevelBase::SetPegStaticSkewing(double degrees)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetPegStaticSkewing(degrees);
}

// False makes ComposePegMatrix use the pivot for rotation, and that is also the outcome without
// shared data.
bool AS_PegLevelBase::GetPivotAppliesToScaling()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common && common->GetPivotAppliesToScaling();
}

void AS_PegLevelBase::SetPivotAppliesToScaling(bool applies)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetPivotAppliesToScaling(applies);
}

void AS_PegLevelBase::SetRotationOrientedToPath(bool oriented)
{
    if (AS_CommonPegLevel* common = GetCommonPegLevel())
        common->SetRotationOrientedToPath(oriented);
}

// GetPegOrientPathRotation depends on this, so without shared data no path orientation is added to
// the rotation.
bool AS_PegLevelBase::IsRotationOrientedToPath()
{
    AS_CommonPegLevel* common = GetCommonPegLevel();
    return common && common->IsRotationOrientedToPath();
}

// Handles three cases in order: undo, a repeat over shared data this drop has already changed, and
// the first visit. Undo must be tested first, because its offset is a marker and would otherwise
// be used as a frame.
void AS_PegLevelBase::DropPegSequence(AS_CommonPegLevel* shared, long first, long count,
                                      const CPersistentObjBase* dropped, bool fromSequence, const DD_DropMode& mode,
                                      DB_RegisterObjList& registered, const AS_DopeSheetId& sceneId)
{
    if (!shared)
        return;
    int offset = 0;
    if (!DD_GetStartOffset(dropped, fromSequence, offset))
        offset = m_properties.droppedFirstKeyframe;
    PegProperties& live = m_properties;
    PegProperties& saved = m_droppedProperties;
    if (offset == UNDO_COMMAND_OFFSET) {
        // The held start has to be moved into place before the record is copied, as the copy
        // replaces the whole live record. The shared data then restores its own dropped part.
        saved.firstKeyframe = saved.droppedFirstKeyframe;
        live = saved;
        shared->CopyDroppedPeg();
        return;
    }
    // Another level using the same data has already applied the drop, and applying it again would
    // change the curves twice. Only this level's start moves, held at 0 or later.
    if (registered.IsRegistered(shared)) {
        live.firstKeyframe = std::max(0, offset);
        return;
    }
    // Registering marks the shared data as done, so later levels in the same drop take the branch
    // above.
    registered.RegisterStore(shared);
    // The delta is held minus live offset: a held offset of 5 over a live one of 2 passes 3 along
    // with the sequence. The live offsets themselves stay, and the shared data returns the start
    // this level is to use.
    AS_CommonPegLevel::Delta delta;
    delta.offsetEW = saved.offsetEW - live.offsetEW;
    delta.offsetNS = saved.offsetNS - live.offsetNS;
    delta.offsetFB = saved.offsetFB - live.offsetFB;
    live.firstKeyframe = shared->DropSequence(first, count, live.firstKeyframe, offset, mode, delta, sceneId);
}
