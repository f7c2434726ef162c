/*
 * Builds, edits and stores a motion path whose points are kept in frame order, and answers where
 * the path is at a given frame. Adding or moving a point marks the path dirty; ValueAt samples it
 * again when it finds that mark, then reads positions from m_curve, the sampled form. Points and
 * path read their fields in the order in which they write them, and the file version decides which
 * of the path's extra fields are present. The velocity box is held by pointer and consulted
 * through GetVelocity.
 */
#include "Service/Functions/CCatmullCurve.h"

#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/FunctionPreferences.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <algorithm>
#include <cmath>

CVN_REGISTER_STORED_CLASS(CCatmullCurve, "CatmullCurve", CCatmullCurve::kTypeId)

// ---- CCatmullPoint ---------------------------------------------------------

CCatmullPoint::CCatmullPoint()
    : CCatmullPoint(false, false)
{}

CCatmullPoint::CCatmullPoint(bool lockedInSpace, bool lockedInTime)
    : CCatmullPoint(lockedInSpace, lockedInTime, FunctionPreferences::Tension(), FunctionPreferences::Continuity(),
                    FunctionPreferences::Bias())
{}

CCatmullPoint::CCatmullPoint(bool lockedInSpace, bool lockedInTime, float tension, float continuity, float bias)
    : C3DFunctionPoint(lockedInSpace, lockedInTime)
    , m_tension(tension)
    , m_continuity(continuity)
    , m_bias(bias)
{}

std::unique_ptr<C3DFunctionPoint> CCatmullPoint::Clone() const
{
    return std::make_unique<CCatmullPoint>(*this);
}

void CCatmullPoint::Load(CPersistentStore& store)
{
    C3DFunctionPoint::Load(store);
    store >> m_tension >> m_continuity >> m_bias;
}

void CCatmullPoint::Store(CPersistentStore& store) const
{
    C3DFunctionPoint::Store(store);
    store << m_tension << m_continuity << m_bias;
}

// The 12 bytes are the three floats that Store writes after the base fields. A further stored
// field has to be counted here and read at the same place in Load.
int CCatmullPoint::GetStoredSize(int fileVersion) const
{
    return C3DFunctionPoint::GetStoredSize(fileVersion) + 12;
}

// ---- CCatmullCurve ---------------------------------------------------------

CCatmullCurve::CCatmullCurve()
    : C3DFunction(false, C3DPoint())
{}

// The path keeps the plain pointer and does not delete the box, so the box must live as long as
// the path uses it.
CCatmullCurve::CCatmullCurve(const C3DPoint& defaultValue, CFunctionBox* velocity)
    : C3DFunction(false, defaultValue)
    , m_velocity(velocity)
{}

CCatmullCurve::CCatmullCurve(const C3DPoint& defaultValue, short frame, const C3DPoint& p, CFunctionBox* velocity)
    : C3DFunction(false, defaultValue)
    , m_velocity(velocity)
{
    auto point = std::make_unique<CCatmullPoint>(true, true);
    point->SetPoint(p);
    point->SetFrame(frame);
    m_points.push_back(std::move(point));
}

// Points are stored in argument order without sorting, so frame1 has to be the earlier frame: the
// look-ups compare against the front and back points.
CCatmullCurve::CCatmullCurve(const C3DPoint& defaultValue, short frame1, const C3DPoint& p1, short frame2,
                             const C3DPoint& p2, CFunctionBox* velocity, bool depthLocked)
    : C3DFunction(depthLocked, defaultValue)
    , m_velocity(velocity)
{
    const short frames[2] = {frame1, frame2};
    const C3DPoint positions[2] = {p1, p2};
    for (int i = 0; i < 2; ++i) {
        auto point = std::make_unique<CCatmullPoint>(true, true);
        point->SetPoint(positions[i]);
        point->SetFrame(frames[i]);
        point->SetPointNumber(static_cast<short>(i));
        m_points.push_back(std::move(point));
    }
}

void CCatmullCurve::Load(CPersistentStore& store)
{
    // Files older than kVersionConstantZ carry no flag, so without this reset an object that is
    // loaded again would keep its former value.
    m_constantZ = false;
    C3DFunction::Load(store);
    try {
        if (store.GetFileVersion() <= kVersionTrailingDouble) {
            // The value is not used, but it must be consumed to leave the store at the right
            // position for whatever follows.
            double ignored = 0.0;
            store >> ignored;
        }
        if (store.GetFileVersion() >= kVersionConstantZ)
            store >> m_constantZ;
    } catch (...) {
        // A failed read in this tail empties the path before the exception travels on, so no
        // points stay behind without the fields that belong to them.
        clearAllPoints();
        throw;
    }
}

void CCatmullCurve::Store(CPersistentStore& store) const
{
    C3DFunction::Store(store);
    // The version tests mirror those in Load. Version 31 gets the double, version 40 neither
    // field, and version 52 the flag.
    if (store.GetFileVersion() <= kVersionTrailingDouble)
        store << 0.0;
    if (store.GetFileVersion() >= kVersionConstantZ)
        store << m_constantZ;
}

std::unique_ptr<C3DFunctionPoint> CCatmullCurve::MakeNewPointObject()
{
    return std::make_unique<CCatmullPoint>();
}

// Without copyPoints the result has neither points nor velocity box, but still takes the
// resolution and the constant z flag. With it, both paths share one velocity box.
std::unique_ptr<C3DFunction> CCatmullCurve::Duplicate(bool copyPoints)
{
    auto copy = std::make_unique<CCatmullCurve>();
    if (copyPoints) {
        copy->SetVelocity(m_velocity);
        copy->MakeCopy(this);
    }
    copy->SetFunctionResolution(GetFunctionResolution());
    copy->m_constantZ = m_constantZ;
    copy->MakeDirty();
    return copy;
}

void CCatmullCurve::MakeCopy(C3DFunction* source)
{
    if (!source || source == this)
        return;
    // The new list is built aside and moved in at the end, so an exception during copying leaves
    // the present points as they were. Velocity box and constant z are not taken from the source
    // here; Duplicate sets them itself.
    C3DFunctionPointList points;
    for (const auto& from : source->GetPointList()) {
        // Points of a linear path get the preferences' tension, continuity and bias.
        std::unique_ptr<CCatmullPoint> point;
        if (const auto* catmull = dynamic_cast<const CCatmullPoint*>(from.get()))
            point = std::make_unique<CCatmullPoint>(*catmull);
        else
            point = std::make_unique<CCatmullPoint>();
        point->CopyPointFields(*from);
        points.push_back(std::move(point));
    }
    m_points = std::move(points);
    CopyCommonFields(*source);
}

// Frames outside the points, and the last point's frame itself, are answered from the end points
// without sampling. The out points are written only there and for an empty path, whose return
// value is the default value.
C3DPoint CCatmullCurve::ValueAt(double frame, bool, C3DPoint* first, C3DPoint* second)
{
    auto give = [&](const C3DPoint& p) {
        if (first)
            *first = p;
        if (second)
            *second = p;
        return p;
    };
    if (m_points.empty()) {
        give(C3DPoint());
        return getDefaultValue();
    }
    if (frame < m_points.front()->GetFrame())
        return give(m_points.front()->Position());
    if (frame >= m_points.back()->GetFrame())
        return give(m_points.back()->Position());
    if (IsDirty()) {
        // A key frame answers from its own position without sampling.
        const std::size_t at = LowerBoundIndex(frame);
        // Only points locked in time qualify: the frame of a motion point is not settled until
        // sampling has timed the path.
        if (at < m_points.size() && m_points[at]->GetFrame() == frame && m_points[at]->GetLockedInTime())
            return m_points[at]->Position();
        DiscretizeCurve(false);
    }
    C3DPoint result;
    const double whole = std::floor(frame);
    if (frame == whole) {
        m_curve.GetFramePoint(SaturateFrame(whole), result);
        return result;
    }
    const short f = SaturateFrame(whole);
    const long lo = m_curve.GetFramePointBefore(f);
    // The next frame is worked out as an int and capped, because 32767 + 1 does not fit a short.
    const long hi = m_curve.GetFramePointAfter(static_cast<short>(std::min<int>(f + 1, 32767)));
    // With at most one curve segment around the two frames, a straight blend of their frame points
    // is enough. The indices are signed because a frame outside the table answers 0, which may
    // make the difference negative and also leads here.
    if (hi - lo < 2) {
        C3DPoint a;
        C3DPoint b;
        m_curve.GetFramePoint(f, a);
        m_curve.GetFramePoint(static_cast<short>(std::min<int>(f + 1, 32767)), b);
        result.Interpolate(&a, &b, static_cast<float>(frame - whole));
        return result;
    }
    const int count = m_curve.GetCurvePointCount();
    C3DCurvePoint before;
    C3DCurvePoint after;
    for (long i = lo + 1; i <= hi && i < count; ++i) {
        m_curve.GetCurvePoint(static_cast<int>(i), after);
        // The first sample later than the frame closes the segment. Samples at 10.25 and 10.75
        // give frame 10.5 the ratio 0.25 / 0.5 = 0.5.
        if (after.time > frame) {
            m_curve.GetCurvePoint(static_cast<int>(i - 1), before);
            result.Interpolate(&before.position, &after.position,
                               static_cast<float>((frame - before.time) / (after.time - before.time)));
            return result;
        }
    }
    m_curve.GetFramePoint(SaturateFrame(frame), result);
    return result;
}

// The early returns leave number and the dirty mark untouched, so a caller cannot take number as a
// sign that a point was added unless it sets it beforehand.
void CCatmullCurve::AddPoint(bool constant, const C3DPoint& position, double frame, short& number, bool lockedInTime,
                             bool test, double tolerance)
{
    // As on the linear path: no point before the first frame (NaN included).
    if (!(frame >= 0.0))
        return;
    // The same index serves the test for an occupied frame and the insertion, which keeps the list
    // in frame order.
    const std::size_t at = LowerBoundIndex(frame);
    if (at < m_points.size() && m_points[at]->GetFrame() == frame)
        return;
    if (test && PassesWithin(frame, position, tolerance))
        return;
    auto point = std::make_unique<CCatmullPoint>();
    point->SetPoint(position);
    point->SetLockInTime(lockedInTime);
    point->SetFrame(frame);
    point->SetConstant(constant);
    number = InsertNumbered(at, std::move(point));
    MakeDirty();
}

// The point keeps its frame; frame is purely an output and stays as it was when the index is out
// of range.
void CCatmullCurve::MovePoint(short index, const C3DPoint& position, double& frame)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_points.size())
        return;
    C3DFunctionPoint& point = *m_points[static_cast<std::size_t>(index)];
    point.SetPoint(position);
    frame = point.GetFrame();
    MakeDirty();
}

void CCatmullCurve::MakeCopyFromPoints(const std::vector<C3DPoint>& positions, int firstFrame, int count,
                                       CFunctionBox* velocity)
{
    m_points.clear();
    m_velocity = velocity;
    // No more points than positions.
    const int n = std::clamp(count, 0, static_cast<int>(positions.size()));
    m_points.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        auto point = std::make_unique<CCatmullPoint>(true, true, 0.0f, 0.0f, 0.0f);
        point->SetPointNumber(static_cast<short>(k));
        point->SetPoint(positions[static_cast<std::size_t>(k)]);
        // Frames run on without gaps: firstFrame 5 with three positions gives key frames 5, 6 and
        // 7.
        point->SetFrame(static_cast<double>(firstFrame) + k);
        m_points.push_back(std::move(point));
    }
    if (n >= 1) {
        for (auto* end : {m_points.front().get(), m_points.back().get()}) {
            // The cast holds because the loop above created every point in the list as a
            // CCatmullPoint. With a single point, front and back are the same and it is simply set
            // twice.
            auto* point = static_cast<CCatmullPoint*>(end);
            point->SetTension(FunctionPreferences::Tension());
            point->SetContinuity(FunctionPreferences::Continuity());
            point->SetBias(FunctionPreferences::Bias());
        }
    }
    MakeDirty();
    Resequence();
}

void CCatmullCurve::SetConstantZ(bool constantZ)
{
    m_constantZ = constantZ;
    MakeDirty();
}

CFunctionBase* CCatmullCurve::GetVelocity() const
{
    return m_velocity ? m_velocity->Get() : nullptr;
}

// The number is matched against the point's own number, not its list index, and the first match
// wins. The path becomes dirty even when no point matches.
void CCatmullCurve::SetConstantInterval(short number, double, bool constant)
{
    for (auto& point : m_points) {
        if (point->GetPointNumber() == number) {
            point->SetConstant(constant);
            break;
        }
    }
    MakeDirty();
}
