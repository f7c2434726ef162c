/*
 * Holds the animation curves and static transform values of a peg, shared by the clones of its
 * level. Curves are made flat by InitializePegCommon, duplicated from another peg, read by
 * PropertyLoad or swapped in by the setters. The motion path and velocity-based scales refer to
 * the velocity box of the same Attributes, so each of these routes ends in
 * InitFunctionConnections. Pasted properties take two steps: DropLevelProperties reads them into
 * m_dropped, and CopyDroppedPeg moves them into m_current. Whatever may change the current motion
 * path also clears m_boundingCubeValid.
 */
#include "Service/Scene/AS_CommonPegLevel.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CDiscretized3DCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/ScenePreferences.h"

#include <algorithm>

CVN_REGISTER_STORED_CLASS(AS_CommonPegLevel, "AS_CommonPegLevel", AS_CommonPegLevel::kTypeId)

namespace {

// Reads the next stored object and hands it over when it is a T. An object of another kind is
// destroyed on return and gives null, but it has been consumed, so the reads that follow stay in
// step.
template <class T>
std::unique_ptr<T> LoadTyped(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* typed = dynamic_cast<T*>(object.get());
    // Ownership passes to the returned pointer; without the release both pointers would delete the
    // same object.
    if (typed)
        object.release();
    return std::unique_ptr<T>(typed);
}

void SetConstantKeys(CFunctionBase& function, bool constant)
{
    for (auto& key : function.GetPointList())
        key->SetConstant(constant);
}

void SetConstantKeys(C3DFunction& path, bool constant)
{
    for (auto& point : path.GetPointList())
        point->SetConstant(constant);
}

// A flat spline over the duration: two keys, one, or none.
std::unique_ptr<CSpline> FlatSpline(int duration, double value, bool linear, bool constant)
{
    // Key positions are shorts counted from 0, so the second key sits at duration - 1, at most
    // 32767: a duration of 24 puts keys at 0 and 23, and 40000 puts them at 0 and 32767. A
    // duration of 0 or less returns early, as there are no keys to mark constant.
    std::unique_ptr<CSpline> spline;
    if (duration > 1)
        spline = std::make_unique<CSpline>(static_cast<float>(value), 0, value,
                                           static_cast<short>(std::min(duration - 1, 32767)), value, linear);
    else if (duration == 1)
        spline = std::make_unique<CSpline>(static_cast<float>(value), 0, value);
    else
        return std::make_unique<CSpline>(static_cast<float>(value));
    SetConstantKeys(*spline, constant);
    return spline;
}

// Gives a copy that the caller owns, or null for an empty box.
std::unique_ptr<CFunctionBase> Duplicated(const CFunctionBox& box)
{
    return box.Get() ? box.Get()->Duplicate(true) : nullptr;
}

std::unique_ptr<C3DFunction> Duplicated(const C3DFunctionBox& box)
{
    return box.Get() ? box.Get()->Duplicate(true) : nullptr;
}

} // namespace

// Takes the curves out of the source's boxes, which gives up its ownership of them; the plain
// values are copied. The source needs new curves before it can be used as a full set again.
AS_CommonPegLevel::Attributes& AS_CommonPegLevel::Attributes::operator=(Attributes&& source) noexcept
{
    if (this == &source)
        return *this;
    duration = source.duration;
    empty = source.empty;
    rotationAngle.Set(source.rotationAngle.Release());
    scaleNS.Set(source.scaleNS.Release());
    scaleEW.Set(source.scaleEW.Release());
    skewingAngle.Set(source.skewingAngle.Release());
    velocity.Set(source.velocity.Release());
    motionPath.Set(source.motionPath.Release());
    pivotPoint.Set(source.pivotPoint.Release());
    velocityScalingLinked = source.velocityScalingLinked;
    staticScale = source.staticScale;
    staticSkewing = source.staticSkewing;
    staticRotation = source.staticRotation;
    proportionalScaling = source.proportionalScaling;
    pivotAppliesToScaling = source.pivotAppliesToScaling;
    loaded = source.loaded;
    rotationOrientedToPath = source.rotationOrientedToPath;
    // The moved path and scales still refer to the source's velocity box, so they have to be
    // pointed at the one in this object.
    InitFunctionConnections();
    return *this;
}

// Points the curves that depend on velocity at this object's own box. They get the address of the
// box, not of the curve inside it, so an Attributes that moves in memory or receives curves from
// elsewhere must run this again. Curves of other kinds fail the casts and are left alone, and
// calling it twice does no harm.
void AS_CommonPegLevel::Attributes::InitFunctionConnections()
{
    if (auto* path = dynamic_cast<CCatmullCurve*>(motionPath.Get()))
        path->SetVelocity(&velocity);
    if (auto* scale = dynamic_cast<CVelocityBased*>(scaleNS.Get()))
        scale->SetReferenceFunction(&velocity);
    if (auto* scale = dynamic_cast<CVelocityBased*>(scaleEW.Get()))
        scale->SetReferenceFunction(&velocity);
}

AS_CommonPegLevel::AS_CommonPegLevel()
{
    // Even a peg of no duration gets its curves, so a later Load that meets a curve of the wrong
    // kind still has one to keep.
    InitializePegCommon(0, true, true);
}

AS_CommonPegLevel::AS_CommonPegLevel(const UT_String& name, const AS_CommonLevelId& id, int duration)
    : AS_CommonLevel(name, id)
{
    InitializePegCommon(duration, true, true);
}

// Makes a peg with its own duplicates of the source's curves, so editing one peg leaves the other
// unchanged. Without a source it becomes an empty peg with default curves.
AS_CommonPegLevel::AS_CommonPegLevel(const UT_String& name, const AS_CommonLevelId& id, AS_CommonPegLevel* source)
    : AS_CommonLevel(name, id)
{
    if (!source) {
        InitializePegCommon(0, true, true);
        return;
    }
    const Attributes& from = source->m_current;
    // Sets the duration and the static defaults but makes no curves, since the duplicates fill the
    // boxes next.
    InitializePegCommon(from.duration, false, true);
    m_current.rotationAngle.Set(Duplicated(from.rotationAngle));
    m_current.scaleNS.Set(Duplicated(from.scaleNS));
    m_current.scaleEW.Set(Duplicated(from.scaleEW));
    m_current.skewingAngle.Set(Duplicated(from.skewingAngle));
    m_current.velocity.Set(Duplicated(from.velocity));
    m_current.motionPath.Set(Duplicated(from.motionPath));
    m_current.pivotPoint.Set(Duplicated(from.pivotPoint));
    m_current.velocityScalingLinked = from.velocityScalingLinked;
    m_current.staticRotation = from.staticRotation;
    m_current.staticScale = from.staticScale;
    m_current.staticSkewing = from.staticSkewing;
    m_current.pivotAppliesToScaling = from.pivotAppliesToScaling;
    m_current.rotationOrientedToPath = from.rotationOrientedToPath;
    // The duplicates must follow this peg's velocity, not the source's.
    m_current.InitFunctionConnections();
}

AS_CommonPegLevel::~AS_CommonPegLevel() = default;

// Keeps the duration at 0 or more and the empty flag in step with it: -5 gives duration 0 and
// empty true. The curves are not resized; their keys stay where they were.
void AS_CommonPegLevel::SetPegDuration(int duration)
{
    m_current.duration = std::max(0, duration);
    m_current.empty = duration <= 0;
}

// Sets the duration, then makes default curves and resets the static values as the two flags ask.
// The defaults leave the peg without effect: angles of 0, scales of 1, path and pivot at the
// origin.
void AS_CommonPegLevel::InitializePegCommon(int duration, bool createFunctions, bool resetStatics)
{
    Attributes& a = m_current;
    SetPegDuration(duration);
    if (createFunctions) {
        const bool constant = ScenePreferences::CreateConstantKeyFrame();
        const bool linear = ScenePreferences::UseLinearSpline();
        const C3DPoint origin;
        a.rotationAngle.Set(FlatSpline(duration, 0.0, linear, constant));
        a.skewingAngle.Set(FlatSpline(duration, 0.0, linear, constant));
        a.scaleNS.Set(FlatSpline(duration, 1.0, linear, constant));
        a.scaleEW.Set(FlatSpline(duration, 1.0, linear, constant));
        std::unique_ptr<C3DFunction> path;
        std::unique_ptr<C3DFunction> pivot;
        if (duration > 1) {
            const auto last = static_cast<short>(std::min(duration - 1, 32767));
            // Velocity is the one default curve that is not flat: for a duration of 24 it runs
            // from 0 at position 0 to 100 at position 23. Its keys are not marked constant,
            // whatever the preference says.
            a.velocity.Set(std::make_unique<CSpline>(0.0f, 0, 0.0, last, 100.0, linear));
            path = std::make_unique<CCatmullCurve>(origin, 0, origin, last, origin, &a.velocity, false);
            pivot = std::make_unique<C3DInterpolation>(origin, 0, origin, last, origin, false);
        } else {
            a.velocity.Set(FlatSpline(duration, 0.0, linear, false));
            // With a duration of 1 or less, path and pivot still get a single point at position 0.
            path = std::make_unique<CCatmullCurve>(origin, 0, origin, &a.velocity);
            pivot = std::make_unique<C3DInterpolation>(origin, 0, origin);
        }
        if (duration > 0) {
            SetConstantKeys(*path, constant);
            SetConstantKeys(*pivot, constant);
        }
        a.motionPath.Set(std::move(path));
        a.pivotPoint.Set(std::move(pivot));
        a.InitFunctionConnections();
    }
    if (resetStatics) {
        a.velocityScalingLinked = false;
        a.staticRotation = 0.0;
        a.staticScale = C2DPoint(1.0, 1.0);
        a.staticSkewing = 0.0;
        a.proportionalScaling = false;
        a.pivotAppliesToScaling = false;
        a.rotationOrientedToPath = false;
    }
    m_boundingCubeValid = false;
}

namespace {

// A setter keeps the held curve when given none: a box is never empty.
template <class Box, class Function>
std::unique_ptr<Function> Exchange(Box& box, std::unique_ptr<Function> function)
{
    // A null argument leaves the box untouched and returns null, so a caller cannot tell it from a
    // box that held nothing before.
    if (!function)
        return nullptr;
    std::unique_ptr<Function> previous = box.Release();
    box.Set(std::move(function));
    return previous;
}

} // namespace

// Common body of the setters: swaps the curve in and hands the previous one to the caller, who
// then owns it and can put it back through the same setter.
template <class Box, class Function>
std::unique_ptr<Function> AS_CommonPegLevel::Replace(Box& box, std::unique_ptr<Function> function)
{
    auto previous = Exchange(box, std::move(function));
    // A path or scale that has just come in may still refer to another velocity, or to none.
    m_current.InitFunctionConnections();
    m_boundingCubeValid = false;
    return previous;
}

std::unique_ptr<CFunctionBase> AS_CommonPegLevel::SetPegRotationAngle(std::unique_ptr<CFunctionBase> function)
{
    return Replace(m_current.rotationAngle, std::move(function));
}

std::unique_ptr<CFunctionBase> AS_CommonPegLevel::SetPegScaleNS(std::unique_ptr<CFunctionBase> function)
{
    return Replace(m_current.scaleNS, std::move(function));
}

std::unique_ptr<CFunctionBase> AS_CommonPegLevel::SetPegScaleEW(std::unique_ptr<CFunctionBase> function)
{
    return Replace(m_current.scaleEW, std::move(function));
}

std::unique_ptr<CFunctionBase> AS_CommonPegLevel::SetPegSkewingAngle(std::unique_ptr<CFunctionBase> function)
{
    return Replace(m_current.skewingAngle, std::move(function));
}

std::unique_ptr<CFunctionBase> AS_CommonPegLevel::SetPegVelocity(std::unique_ptr<CFunctionBase> function)
{
    return Replace(m_current.velocity, std::move(function));
}

std::unique_ptr<C3DFunction> AS_CommonPegLevel::SetPegPivotPoint(std::unique_ptr<C3DFunction> path)
{
    return Replace(m_current.pivotPoint, std::move(path));
}

std::unique_ptr<C3DFunction> AS_CommonPegLevel::SetPegMotionPath(std::unique_ptr<C3DFunction> path)
{
    return Replace(m_current.motionPath, std::move(path));
}

// Moves every point of the pivot path to one place, keeping the number of points. The bounding
// cube stays valid because it is built from the motion path alone.
void AS_CommonPegLevel::SetConstantPivot(const C3DPoint& pivot)
{
    C3DFunction* path = m_current.pivotPoint.Get();
    if (!path)
        return;
    for (auto& point : path->GetPointList())
        point->SetPoint(pivot);
    // The points were changed directly, so the curve is marked dirty before its discretized form
    // is rebuilt.
    path->MakeDirty();
    path->DiscretizeCurve(true);
}

void AS_CommonPegLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonPegLevel::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    PropertyLoad(store, false);
}

// The order written here is the record format. PropertyLoad reads the same sequence, so a field
// added or moved here needs the matching change there, under a version check.
void AS_CommonPegLevel::PropertyStore(CPersistentStore& store) const
{
    const Attributes& a = m_current;
    store << a.duration;
    store.StoreObject(a.rotationAngle.Get());
    store.StoreObject(a.scaleNS.Get());
    store.StoreObject(a.scaleEW.Get());
    store.StoreObject(a.skewingAngle.Get());
    store.StoreObject(a.velocity.Get());
    store.StoreObject(a.motionPath.Get());
    store.StoreObject(a.pivotPoint.Get());
    store << a.velocityScalingLinked;
    a.staticScale.Store(store);
    store << a.staticRotation << a.staticSkewing << a.proportionalScaling << a.pivotAppliesToScaling
          << a.rotationOrientedToPath;
}

// Reads a record into m_dropped or m_current. Fields that came or went with a file version are
// read conditionally at their exact place, because one read too many or too few would shift
// everything after it.
void AS_CommonPegLevel::PropertyLoad(CPersistentStore& store, bool dropped)
{
    const int version = store.GetFileVersion();
    // Everything is read before anything changes, so a damaged record
    // leaves the attributes as they were.
    int duration = 0;
    store >> duration;
    auto rotation = LoadTyped<CFunctionBase>(store);
    auto scaleNS = LoadTyped<CFunctionBase>(store);
    auto scaleEW = LoadTyped<CFunctionBase>(store);
    std::unique_ptr<CFunctionBase> skew;
    // In older records the velocity curve comes next; skew stays null and is replaced by a flat
    // curve further down.
    if (version >= kVersionSkew)
        skew = LoadTyped<CFunctionBase>(store);
    auto velocity = LoadTyped<CFunctionBase>(store);
    auto motionPath = LoadTyped<C3DFunction>(store);
    auto pivot = LoadTyped<C3DFunction>(store);
    bool linked = false;
    store >> linked;
    C2DPoint staticScale;
    staticScale.Load(store);
    double staticRotation = 0.0;
    store >> staticRotation;
    double staticSkewing = 0.0;
    if (version >= kVersionSkew)
        store >> staticSkewing;
    bool proportional = false;
    store >> proportional;
    // Records up to this version hold a level id here; it is read only to reach the fields behind
    // it.
    if (version <= kVersionLastLegacyLevelId) {
        DopeSheetLevelId legacyId = AS_NoLevelId;
        store >> legacyId;
    }
    bool pivotApplies = false;
    store >> pivotApplies;
    bool oriented = false;
    if (version >= kVersionOrientToPath)
        store >> oriented;

    Attributes& a = dropped ? m_dropped : m_current;
    a.duration = std::max(0, duration);
    a.empty = duration <= 0;
    // A curve of another kind is ignored: the one held stays.
    if (rotation)
        a.rotationAngle.Set(std::move(rotation));
    if (scaleNS)
        a.scaleNS.Set(std::move(scaleNS));
    if (scaleEW)
        a.scaleEW.Set(std::move(scaleEW));
    if (skew)
        a.skewingAngle.Set(std::move(skew));
    if (velocity)
        a.velocity.Set(std::move(velocity));
    if (motionPath)
        a.motionPath.Set(std::move(motionPath));
    if (pivot)
        a.pivotPoint.Set(std::move(pivot));
    // Older skew curves need not span the animation: a flat one replaces them.
    const bool skewSuspect = version < kVersionSkew
                             || (version <= kVersionLastUncheckedSkew
                                 && (!a.skewingAngle.Get() || a.skewingAngle.Get()->GetDuration() != a.duration));
    // The test looks at the curve now held, which may be an earlier one that was kept. For
    // example, in a version that is checked, a skew curve lasting 25 in a peg of 40 is replaced by
    // one that is 0 from position 0 to 39.
    if (skewSuspect)
        a.skewingAngle.Set(FlatSpline(a.duration, 0.0, ScenePreferences::UseLinearSpline(),
                                      ScenePreferences::CreateConstantKeyFrame()));
    a.velocityScalingLinked = linked;
    a.staticScale = staticScale;
    a.staticRotation = staticRotation;
    a.staticSkewing = staticSkewing;
    a.proportionalScaling = proportional;
    a.pivotAppliesToScaling = pivotApplies;
    a.rotationOrientedToPath = oriented;
    a.InitFunctionConnections();
    a.loaded = true;
    // A dropped record leaves the current motion path alone, so the cube still holds.
    if (!dropped)
        m_boundingCubeValid = false;
}

// Writes the common body and then the attributes, the order in which DropLevelProperties reads
// them back.
void AS_CommonPegLevel::CreateLevelProperties(CPersistentStore& record) const
{
    StoreLevelProperties(record);
    PropertyStore(record);
}

// Name, counter and id in the record are passed over, so the peg keeps its own identity. The
// current attributes do not change until CopyDroppedPeg.
void AS_CommonPegLevel::DropLevelProperties(CPersistentStore& record, bool)
{
    LoadLevelProperties(record);
    PropertyLoad(record, true);
}

// The move empties the curve boxes of m_dropped, so each call needs a fresh DropLevelProperties
// before it.
void AS_CommonPegLevel::CopyDroppedPeg()
{
    m_current = std::move(m_dropped);
    m_boundingCubeValid = false;
}

// Encloses the sampled points of the motion path, each transformed by the matrix before it is
// added. Without a path the cube stays as Reset leaves it, yet is marked valid.
void AS_CommonPegLevel::RecalcBoundingCube(const VS_Matrix& matrix)
{
    m_boundingCube.Reset();
    if (C3DFunction* path = m_current.motionPath.Get()) {
        path->DiscretizeCurve(false);
        const CDiscretized3DCurve& curve = path->GetDiscretizedCurve();
        for (int i = 0; i < curve.GetCurvePointCount(); ++i) {
            C3DCurvePoint sample;
            curve.GetCurvePoint(i, sample);
            const C3DPoint& p = sample.position;
            m_boundingCube.ExtendToInclude(matrix.TransformVector(VS_Vector(p.x, p.y, p.z)));
        }
    }
    m_boundingCubeValid = true;
}

// The result depends on the matrix given, so the cube is computed anew on each call.
void AS_CommonPegLevel::GetBoundingCube(SP_Cube& cube, const VS_Matrix& matrix)
{
    RecalcBoundingCube(matrix);
    cube = m_boundingCube;
}
