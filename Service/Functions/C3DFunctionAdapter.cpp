/*
 * Presents one coordinate of a 3D path as a scalar function. Reads go to the path and pick out the
 * chosen axis; edits start from a full position, replace that one coordinate and hand the result
 * back to the path. The point list held here is only a mirror of the path's points, refreshed
 * after edits or when it is asked for. For drawing, the path's samples are copied into a separate
 * curve reduced to the same axis. Without a box or a path, edits do nothing.
 */
#include "Service/Functions/C3DFunctionAdapter.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionBox.h"
#include "Service/Functions/FunctionPreferences.h"

#include <algorithm>

namespace {

// The point of a path with that number, by a linear search, and its index.
C3DFunctionPoint* FindNumber(C3DFunction& path, short number, std::size_t* index = nullptr)
{
    C3DFunctionPointList& points = path.GetPointList();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i]->GetPointNumber() == number) {
            if (index)
                *index = i;
            return points[i].get();
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<CFunctionPoint> CAdapted3DPoint::Clone() const
{
    return std::make_unique<CAdapted3DPoint>(*this);
}

float C3DFunctionAdapter::Coordinate(const C3DPoint& p, eAxis axis)
{
    switch (axis) {
    case eX: return p.x;
    case eY: return p.y;
    case eZ: return p.z;
    }
    // Reached only by a value outside the three axes, which the enum type itself does not rule
    // out.
    return 0.0f;
}

void C3DFunctionAdapter::SetCoordinate(C3DPoint& p, eAxis axis, float value)
{
    switch (axis) {
    case eX: p.x = value; break;
    case eY: p.y = value; break;
    case eZ: p.z = value; break;
    }
}

C3DFunctionAdapter::C3DFunctionAdapter(C3DFunctionBox* box, bool flag, eAxis axis)
    : m_axis(axis)
    , m_box(box)
    , m_flag(flag)
{
    RebuildPointList();
}

C3DFunctionAdapter::~C3DFunctionAdapter() = default;

// Asked of the box on each call and not kept, so callers test for null every time.
C3DFunction* C3DFunctionAdapter::Path() const
{
    return m_box ? m_box->Get() : nullptr;
}

// Builds the mirrors anew in the path's order, so an index is good for both lists. Pointers to
// earlier mirrors must not be kept across this call. The time lock is not mirrored, which is why
// GetLockedInTime asks the path.
void C3DFunctionAdapter::RebuildPointList()
{
    m_points.clear();
    C3DFunction* path = Path();
    if (!path)
        return;
    for (const auto& point : path->GetPointList()) {
        auto mirror = std::make_unique<CAdapted3DPoint>();
        mirror->SetPoint(point->GetFrame(), Coordinate(*point, m_axis));
        mirror->SetPointNumber(point->GetPointNumber());
        mirror->SetConstant(point->IsConstant());
        m_points.push_back(std::move(mirror));
    }
}

double C3DFunctionAdapter::ValueAt(double frame) const
{
    C3DFunction* path = Path();
    return path ? Coordinate(path->ValueAt(frame), m_axis) : getDefaultValue();
}

double C3DFunctionAdapter::CurveValue(int, int, double frame) const
{
    return ValueAt(frame);
}

short C3DFunctionAdapter::GetKeyPointNumber(double frame) const
{
    const C3DFunction* path = Path();
    return path ? path->GetKeyPointNumber(frame) : -1;
}

bool C3DFunctionAdapter::IsKeyPoint(double frame) const
{
    const C3DFunction* path = Path();
    return path && path->IsKeyPoint(frame);
}

CFunctionPointList& C3DFunctionAdapter::GetPointList()
{
    // Rebuilt on each request, so edits made directly on the path show up. The mirrors get no link
    // back to the path: changing one does not change the path.
    RebuildPointList();
    return m_points;
}

void C3DFunctionAdapter::AddPoint(bool, bool constant, double frame, double value, bool test)
{
    short index = -1;
    DelegateAddPoint(constant, frame, value, index, test);
}

void C3DFunctionAdapter::DelegateAddPoint(bool constant, double frame, double value, short& index, bool test)
{
    C3DFunction* path = Path();
    if (!path)
        return;
    // The path's own position supplies the other two coordinates, so the new point departs from
    // the path on this axis only. If the path is at (1, 2, 3) and the y axis gets 5, the point is
    // added at (1, 5, 3).
    C3DPoint position = path->ValueAt(frame);
    SetCoordinate(position, m_axis, static_cast<float>(value));
    path->AddPoint(constant, position, frame, index, true, test, 0.0);
    RebuildPointList();
}

void C3DFunctionAdapter::RemovePoint(short number)
{
    if (C3DFunction* path = Path()) {
        path->RemovePoint(number);
        RebuildPointList();
    }
}

void C3DFunctionAdapter::MovePoint(short number, double& value, double& frameOut)
{
    C3DFunction* path = Path();
    C3DFunctionPoint* point = path ? FindNumber(*path, number) : nullptr;
    if (!point)
        return;
    C3DPoint position = point->Position();
    SetCoordinate(position, m_axis, static_cast<float>(value));
    path->MovePoint(number, position, frameOut);
    std::size_t index = 0;
    // Looked up again because the move is the path's business and may have altered its list. The
    // mirror then takes the coordinate the path actually holds, not the one requested.
    point = FindNumber(*path, number, &index);
    if (point && index < m_points.size())
        m_points[index]->SetPoint(frameOut, Coordinate(*point, m_axis));
}

void C3DFunctionAdapter::SetConstantKeyFrame(short number, bool constant)
{
    C3DFunction* path = Path();
    std::size_t index = 0;
    C3DFunctionPoint* point = path ? FindNumber(*path, number, &index) : nullptr;
    if (!point)
        return;
    point->SetConstant(constant);
    if (index < m_points.size())
        m_points[index]->SetConstant(constant);
    // Setting the flag on the point itself does not tell the path, so the samples have to be
    // marked stale here.
    path->MakeDirty();
}

void C3DFunctionAdapter::OffsetFunction(double delta)
{
    C3DFunction* path = Path();
    if (!path)
        return;
    C3DPoint offset;
    SetCoordinate(offset, m_axis, static_cast<float>(delta));
    // The mirrors still hold the old values after this; GetPointList renews them on the next
    // request.
    path->OffsetFunction(offset);
}

// Fills only a curve that is a CDiscretized3DCurveAdapter; another kind is left untouched.
void C3DFunctionAdapter::DiscretizeCurve(CDiscretizedCurve& curve, double) const
{
    C3DFunction* path = Path();
    auto* adapted = dynamic_cast<CDiscretized3DCurveAdapter*>(&curve);
    if (!path || !adapted)
        return;
    path->DiscretizeCurve(false);
    // The axis must be set first, since SetAdaptedCurve reduces the samples to it at once.
    adapted->SetSelectedAxis(m_axis);
    adapted->SetAdaptedCurve(path);
}

bool C3DFunctionAdapter::GetLockedInTime(short number)
{
    C3DFunction* path = Path();
    const C3DFunctionPoint* point = path ? FindNumber(*path, number) : nullptr;
    return point && point->GetLockedInTime();
}

void C3DFunctionAdapter::SetLockedInTime(short number, double frame, bool lock)
{
    if (C3DFunction* path = Path()) {
        path->SetLockedInTime(number, frame, lock);
        // The lock has just marked the path dirty, so it is sampled again now, before the mirrors
        // are rebuilt.
        path->DiscretizeCurve(false);
        RebuildPointList();
    }
}

void C3DFunctionAdapter::SetLockedInSpace(short number, double frame, bool lock)
{
    if (C3DFunction* path = Path()) {
        path->SetLockedInSpace(number, frame, lock);
        path->DiscretizeCurve(false);
        RebuildPointList();
    }
}

// Copies this axis's value from one frame to another, leaving the target's other two coordinates
// to the path. The target's number comes back both as the result and in index, or −1 when no point
// could be made; without a path, index is not written.
short C3DFunctionAdapter::DuplicatePoint(int fromFrame, int toFrame, bool makeSourceKey, int& index)
{
    C3DFunction* path = Path();
    if (!path)
        return -1;
    // Read before any key is added, so the inserts below cannot change the value being copied.
    const double v = ValueAt(fromFrame);
    bool constant = FunctionPreferences::CreateConstantKeyFrame();
    // Locks a point only if it is still free, so a key already locked is not given its frame
    // again.
    auto lock = [&](short number, double frame) {
        const C3DFunctionPoint* point = FindNumber(*path, number);
        if (point && !point->GetLockedInTime())
            path->SetLockedInTime(number, frame, true);
    };
    short source = path->GetKeyPointNumber(fromFrame);
    if (makeSourceKey) {
        if (source < 0) {
            DelegateAddPoint(constant, fromFrame, v, source, true);
            if (source >= 0)
                path->SetLockedInTime(source, fromFrame, true);
        } else {
            lock(source, fromFrame);
        }
    }
    // An existing source point passes on its own constant flag, even when no source key was asked
    // for; the preference counts only when there is none.
    if (const C3DFunctionPoint* point = source >= 0 ? FindNumber(*path, source) : nullptr)
        constant = point->IsConstant();
    short target = path->GetKeyPointNumber(toFrame);
    if (target < 0) {
        // The new target first lies on the path as it runs; the move below then changes this axis
        // alone.
        DelegateAddPoint(constant, toFrame, ValueAt(toFrame), target, true);
        if (target >= 0)
            path->SetLockedInTime(target, toFrame, true);
    } else {
        lock(target, toFrame);
        if (C3DFunctionPoint* point = FindNumber(*path, target))
            point->SetConstant(constant);
    }
    if (target >= 0) {
        double value = v;
        double frameOut = 0.0;
        MovePoint(target, value, frameOut);
    }
    // Covers the constant flag set directly on the target point, which does not mark the path by
    // itself.
    path->MakeDirty();
    index = target;
    return target;
}

// ---- CDiscretized3DCurveAdapter --------------------------------------------

void CDiscretized3DCurveAdapter::ClearAll()
{
    m_own.clear();
    // The path's samples are dropped as well, so the effect reaches beyond this curve to other
    // users of the same path.
    if (m_path)
        m_path->ClearDiscretization();
}

int CDiscretized3DCurveAdapter::GetCurveLength() const
{
    return static_cast<int>(m_own.size());
}

// The index is not checked: it must be at least 0 and below GetCurveLength().
void CDiscretized3DCurveAdapter::GetCurvePoint(int i, CCurvePoint& out) const
{
    out = m_own[static_cast<std::size_t>(i)];
}

double CDiscretized3DCurveAdapter::GetMin() const
{
    return Extreme(m_own, false);
}

double CDiscretized3DCurveAdapter::GetMax() const
{
    return Extreme(m_own, true);
}

void CDiscretized3DCurveAdapter::GetBounds(double& minFrame, double& maxFrame, double& minValue, double& maxValue) const
{
    Bounds(m_own, minFrame, maxFrame, minValue, maxValue);
}

// Takes a copy of the path's samples on the selected axis. Later edits of the path, or another
// axis, show only after this is called again. A null path leaves the curve empty.
void CDiscretized3DCurveAdapter::SetAdaptedCurve(C3DFunction* path)
{
    m_path = path;
    m_own.clear();
    if (!path)
        return;
    path->DiscretizeCurve(false);
    const CDiscretized3DCurve& samples = path->GetDiscretizedCurve();
    C3DCurvePoint previous;
    C3DCurvePoint current;
    for (int i = 0; i < samples.GetCurvePointCount(); ++i) {
        samples.GetCurvePoint(i, current);
        // A constant sample holds its value up to the next one, so a step needs two points at the
        // same time. A constant 5 at frame 1 followed by 8 at frame 10 gives (1, 5), (10, 5), (10,
        // 8); without the extra point the curve would slope from 5 to 8.
        if (i > 0 && previous.constant)
            m_own.emplace_back(current.time, C3DFunctionAdapter::Coordinate(previous.position, m_axis), false);
        m_own.emplace_back(current.time, C3DFunctionAdapter::Coordinate(current.position, m_axis), false);
        previous = current;
    }
}
