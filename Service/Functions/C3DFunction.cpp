/*
 * Keeps a path's points in a list ordered by frame, and loads, stores, searches and edits them.
 * Binary searches run over both the frames and the point numbers, so both must ascend along the
 * list; inserting or removing a point therefore shifts the numbers after it. Sampling, evaluation,
 * insertion and moving are left to the derived kinds. MakeKeyPoint and DuplicatePoint drive those
 * in a fixed order: insert a point, look up its number, then move it to the wanted position.
 */
#include "Service/Functions/C3DFunction.h"

#include "Service/Functions/FunctionPreferences.h"
#include "Service/Functions/FunctionStream_p.h"
#include "Service/Persistence/CPersistentStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

short SaturateFrame(double frame)
{
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // ends here and never reaches the cast. A frame of 40000 gives 32767, and 12.9 truncates to
    // 12.
    if (!(frame > std::numeric_limits<short>::min()))
        return std::numeric_limits<short>::min();
    if (frame >= std::numeric_limits<short>::max())
        return std::numeric_limits<short>::max();
    return static_cast<short>(frame);
}

C3DFunction::C3DFunction(bool depthLocked, const C3DPoint& defaultValue)
    : m_depthLocked(depthLocked)
    , m_default(defaultValue)
{}

C3DFunction::~C3DFunction() = default;

void C3DFunction::Load(CPersistentStore& store)
{
    clearAllPoints();
    // clearAllPoints leaves the dirty flag alone, so it is set here; otherwise samples of the old
    // points could pass as current.
    m_dirty = true;
    try {
        LoadPointList(store);
        store >> m_depthLocked;
        if (store.GetFileVersion() > kVersionWideResolution) {
            store >> m_resolution;
        } else {
            // The two old values are read only to keep the stream in step; m_resolution keeps the
            // value it had before the load.
            unsigned int ignored[2] = {0, 0};
            store >> ignored[0] >> ignored[1];
        }
        if (store.GetFileVersion() >= kVersionDefaultValue)
            m_default.Load(store);
    } catch (...) {
        // A failure part way through leaves an empty path rather than half a list, and the caller
        // still gets the exception.
        clearAllPoints();
        throw;
    }
}

// Mirrors Load field by field, with the same version tests. For version 31 the resolution goes
// into the first 32-bit slot and zero into the second; for version 32 it is a single short.
void C3DFunction::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_points.size());
    for (const auto& point : m_points)
        point->Store(store);
    store << m_depthLocked;
    if (store.GetFileVersion() > kVersionWideResolution)
        store << m_resolution;
    else
        store << static_cast<unsigned int>(m_resolution) << 0u;
    if (store.GetFileVersion() >= kVersionDefaultValue)
        m_default.Store(store);
}

void C3DFunction::LoadPointList(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    // The count is written unsigned: a negative one is a damaged count, not
    // an empty path, or the rest of the body would be read out of step.
    if (count == 0)
        return;
    // The first point is made ahead of the loop because its stored size is needed to check the
    // count. The loop then loads into that same object when i is 0.
    std::unique_ptr<C3DFunctionPoint> point = MakeNewPointObject();
    // Must come before the reserve, where a count of −1 would be cast to an enormous size.
    FunctionStream::CheckCount(store, count, point->GetStoredSize(store.GetFileVersion()));
    m_points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            point = MakeNewPointObject();
        point->Load(store);
        m_points.push_back(std::move(point));
    }
}

int C3DFunction::GetSize() const
{
    return 60 + 32 * static_cast<int>(m_points.size()) + m_curve.GetSize();
}

bool C3DFunction::IsKeyPoint(double frame) const
{
    return GetKeyPointNumber(frame) >= 0;
}

void C3DFunction::ReInterpolateFrames(std::vector<C3DFunctionPoint*>&)
{}

// A lock puts the point at the given frame, not its own, so 12.7 becomes 12; freeing it leaves the
// frame as it is. The list is not sorted again, so the new frame has to stay between those of the
// neighbours.
void C3DFunction::SetLockedInTime(short number, double frame, bool lock)
{
    if (C3DFunctionPoint* point = FindByNumber(number)) {
        point->SetLockInTime(lock);
        if (lock)
            point->SetFrame(std::floor(frame));
    }
    m_dirty = true;
}

void C3DFunction::SetLockedInSpace(short number, double frame, bool lock)
{
    if (C3DFunctionPoint* point = FindByNumber(number)) {
        point->SetLockInSpace(lock);
        // Unlike a lock in time, this keeps the fraction of the given frame.
        if (lock)
            point->SetFrame(frame);
    }
    m_dirty = true;
}

short C3DFunction::GetKeyPointNumber(double frame) const
{
    const std::size_t i = LowerBoundIndex(frame);
    // The match is exact: with a point at frame 10, asking for 10.5 gives −1.
    if (i < m_points.size() && m_points[i]->GetFrame() == frame)
        return m_points[i]->GetPointNumber();
    return -1;
}

void C3DFunction::ChangeDuration(short duration, bool stretch, bool fromStart)
{
    if (stretch) {
        // Stretching needs two points and at least two frames. With the last point at frame 20, a
        // duration of 41 gives the factor 40 / 20 = 2, which carries that point to frame 40, the
        // last of 41 frames counted from 0.
        if (m_points.size() >= 2 && duration >= 2) {
            // A last frame that truncates to 0 leaves nothing to scale by.
            const int last = static_cast<int>(m_points.back()->GetFrame());
            if (last != 0)
                StretchDuration(static_cast<double>(duration - 1) / last, 0);
        }
    } else {
        ExtendDuration(duration, fromStart);
    }
    m_dirty = true;
}

// Makes a key at the frame, or reuses the point already there, and puts it at the position. The
// number is looked up again after AddPoint, since that call may decline to insert; −1 is then
// returned and nothing is moved.
short C3DFunction::MakeKeyPoint(const C3DPoint& position, double frame, short& number, bool lockedInTime, bool test,
                                double tolerance)
{
    AddPoint(FunctionPreferences::CreateConstantKeyFrame(), position, frame, number, lockedInTime, test, tolerance);
    number = GetKeyPointNumber(frame);
    if (number < 0)
        return number;
    // A key asked for where a motion point already lies makes that point
    // the key: left free in time, the key the user set would show nowhere.
    if (lockedInTime)
        if (C3DFunctionPoint* point = GetFunctionPoint(number); point && !point->GetLockedInTime())
            point->SetLockInTime(true);
    double frameOut = 0.0;
    // Needed for a point that already lay at the frame, whose position may differ from the one
    // asked for.
    MovePoint(number, position, frameOut);
    return number;
}

void C3DFunction::MakeCopyFromPoints(const std::vector<C3DPoint>&, int, int, CFunctionBox*)
{}

C3DFunctionPoint* C3DFunction::GetFunctionPoint(short index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_points.size())
        return nullptr;
    return m_points[static_cast<std::size_t>(index)].get();
}

int C3DFunction::GetDuration() const
{
    if (m_points.empty())
        return 0;
    // Frames count from 0, so a last point at frame 19 means a duration of 20. Only the last point
    // is read, which relies on the order by frame.
    return static_cast<int>(m_points.back()->GetFrame()) + 1;
}

void C3DFunction::ClearDiscretization()
{
    m_curve.ClearAll();
    m_dirty = true;
}

void C3DFunction::clearAllPoints()
{
    m_points.clear();
}

void C3DFunction::Resequence()
{
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_points[i]->SetPointNumber(static_cast<short>(i));
}

int C3DFunction::GetNextPoint(double frame) const
{
    for (const auto& point : m_points) {
        if (point->GetFrame() > frame)
            return point->GetPointNumber();
    }
    return -1;
}

// The result is one less than the number of the first point past the frame, so a point exactly on
// the frame counts as the previous one. With points 0, 1 and 2 at frames 0, 10 and 20, frame 10
// gives 1.
int C3DFunction::GetPreviousPoint(double frame) const
{
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (m_points[i]->GetFrame() > frame)
            return i == 0 ? -1 : m_points[i]->GetPointNumber() - 1;
    }
    return -1;
}

// Points that are free in time are skipped, so they never open a segment. With keys at 1, 10 and
// 20, frame 15 gives the key at 10 and frame 0 gives null.
C3DFunctionPoint* C3DFunction::GetSegmentKeyPoint(int frame)
{
    if (frame < 0)
        return nullptr;
    C3DFunctionPoint* passed = nullptr;
    for (const auto& point : m_points) {
        if (!point->GetLockedInTime())
            continue;
        if (point->GetFrame() > frame)
            break;
        if (point->GetFrame() == frame)
            return point.get();
        passed = point.get();
    }
    return passed;
}

bool C3DFunction::ClearKeyPoint(double frame)
{
    const short number = GetKeyPointNumber(frame);
    if (number < 0)
        return false;
    RemovePoint(number);
    return true;
}

void C3DFunction::RemovePoint(short number)
{
    if (m_points.empty() || number < m_points.front()->GetPointNumber() || number > m_points.back()->GetPointNumber())
        return;
    const auto it =
        std::lower_bound(m_points.begin(), m_points.end(), number,
                         [](const std::unique_ptr<C3DFunctionPoint>& p, short n) { return p->GetPointNumber() < n; });
    if (it == m_points.end() || (*it)->GetPointNumber() != number)
        return;
    // Closes the gap in the numbers: removing 1 from 0, 1, 2, 3 turns 2 and 3 into 1 and 2.
    // Erasing also destroys the point, so pointers to it must not be kept.
    for (auto later = m_points.erase(it); later != m_points.end(); ++later)
        (*later)->SetPointNumber(static_cast<short>((*later)->GetPointNumber() - 1));
    m_dirty = true;
}

void C3DFunction::OffsetFunction(C3DPoint& offset)
{
    for (auto& point : m_points)
        point->Offset(offset);
    m_dirty = true;
}

void C3DFunction::DuplicatePoint(int fromFrame, int toFrame, bool makeSourceKey)
{
    // Taken before any point is added, so that the edits below cannot alter the position being
    // copied.
    const C3DPoint v = ValueAt(fromFrame);
    const bool constant = FunctionPreferences::CreateConstantKeyFrame();
    short number = -1;
    auto keyAt = [&](int frame, const C3DPoint& position) {
        const short existing = GetKeyPointNumber(frame);
        if (existing < 0) {
            // A new point is put where the path already runs. An existing point keeps its position
            // and is only locked in time if it was free.
            AddPoint(constant, position, frame, number, true, false, 0.0);
        } else if (C3DFunctionPoint* point = FindByNumber(existing); point && !point->GetLockedInTime()) {
            point->SetLockInTime(true);
        }
    };
    if (makeSourceKey)
        keyAt(fromFrame, v);
    // The target is first keyed at its own present position and only then moved to the source's.
    keyAt(toFrame, ValueAt(toFrame));
    const short target = GetKeyPointNumber(toFrame);
    if (target >= 0) {
        double frameOut = 0.0;
        MovePoint(target, v, frameOut);
    }
    m_dirty = true;
}

void C3DFunction::GetBracketedFramePoint(int frame, C3DPoint& at, C3DPoint& before, C3DPoint& after)
{
    // Brings the samples up to date first, as both reads below come from m_curve and not from the
    // points.
    DiscretizeCurve(false);
    const short f = SaturateFrame(frame);
    m_curve.GetFramePoint(f, at);
    m_curve.GetFramePointBrackets(f, before, after);
}

std::unique_ptr<C3DFunctionPoint> C3DFunction::AdoptPoint(std::unique_ptr<C3DFunctionPoint> point)
{
    std::unique_ptr<C3DFunctionPoint> own = MakeNewPointObject();
    if (!point)
        return point;
    const C3DFunctionPoint& wanted = *own;
    const C3DFunctionPoint& given = *point;
    // Compares the exact dynamic types, so even a point of a derived kind is converted. In that
    // case its fields are copied and the given object is destroyed on return.
    if (typeid(wanted) == typeid(given))
        return point;
    own->CopyPointFields(*point);
    return own;
}

C3DFunctionPoint* C3DFunction::FindByNumber(short number)
{
    const auto it =
        std::lower_bound(m_points.begin(), m_points.end(), number,
                         [](const std::unique_ptr<C3DFunctionPoint>& p, short n) { return p->GetPointNumber() < n; });
    if (it == m_points.end() || (*it)->GetPointNumber() != number)
        return nullptr;
    return it->get();
}

// The index of the first point at or after the frame, or the list size when there is none. With
// points at 0, 10 and 20, frame 10 gives 1 and frame 11 gives 2.
std::size_t C3DFunction::LowerBoundIndex(double frame) const
{
    const auto it =
        std::lower_bound(m_points.begin(), m_points.end(), frame,
                         [](const std::unique_ptr<C3DFunctionPoint>& p, double f) { return p->GetFrame() < f; });
    return static_cast<std::size_t>(it - m_points.begin());
}

short C3DFunction::InsertNumbered(std::size_t at, std::unique_ptr<C3DFunctionPoint> point)
{
    // The new point takes over the number of the one it is put before; at the end it gets the last
    // number plus one, and in an empty list 0. Inserting at index 1 of 0, 1, 2 gives it number 1,
    // and the old 1 and 2 become 2 and 3.
    short number = 0;
    if (at < m_points.size())
        number = m_points[at]->GetPointNumber();
    else if (!m_points.empty())
        number = static_cast<short>(m_points.back()->GetPointNumber() + 1);
    point->SetPointNumber(number);
    auto it = m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at), std::move(point));
    for (++it; it != m_points.end(); ++it)
        (*it)->SetPointNumber(static_cast<short>((*it)->GetPointNumber() + 1));
    return number;
}

bool C3DFunction::PassesWithin(double frame, const C3DPoint& position, double tolerance)
{
    const C3DPoint v = ValueAt(frame);
    // The comparisons are strict, so a tolerance of 0 is never met, not even by an exact hit.
    return std::fabs(v.x - position.x) < tolerance && std::fabs(v.y - position.y) < tolerance
           && std::fabs(v.z - position.z) < tolerance;
}

// The points and the dirty flag are not copied; a caller has to deal with both itself.
void C3DFunction::CopyCommonFields(const C3DFunction& source)
{
    m_depthLocked = source.m_depthLocked;
    m_resolution = source.GetFunctionResolution();
    m_curve.MakeCopy(&source.m_curve);
    m_default = source.m_default;
}
