/*
 * Walks the key points of functions and motion paths one frame at a time and answers for each
 * frame whether it holds a key, interpolates or does nothing. A single-function cursor keeps the
 * last key passed and the next point to reach, and both move forward through the sorted list. The
 * child cursors build a set of these from the levels below a parent and merge their answers into
 * key or nothing. A caller may jump ahead with Skip(), but by no more than FramesToNextKey()
 * returned, because NextSymbol() takes in at most one key a call.
 */
#include "GUI/TimelineControls/TL_FrameTypeCursors.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using FrameType = TL_PegSymbol::FrameType;

// `last` is passed by reference because the final key ends the walk: setting it to -1 while `next`
// is at `end` makes IsDone() true. With keys at 0 and 10 walked from frame 0, frame 0 is a key, 1
// to 9 depend on the key at 0, 10 is a key and clears `last`, and 11 shows nothing.
template <class Points>
FrameType Classify(Points const& points, long& last, std::size_t next, std::size_t end, int frame)
{
    if (last < 0)
        return TL_PegSymbol::eNothing;
    auto const& point = *points[std::size_t(last)];
    if (point.GetFrame() == double(frame)) {
        // Frames after the final key show nothing.
        if (next >= end)
            last = -1;
        return TL_PegSymbol::eKeyFrame;
    }
    // Between two keys the left one decides: a constant key holds its value, so there is nothing
    // to show.
    return point.IsConstant() ? TL_PegSymbol::eNothing : TL_PegSymbol::eInterpolating;
}

// The frames from `frame` to the point's, at least 0.
template <class Point>
int FramesUntil(Point const& point, int frame)
{
    // Rounded up because a key is taken at the first whole frame not before it: from frame 5 a key
    // at 7.5 is ceil(7.5) - 5 = 3 frames away. The limits are tested before the cast, since
    // converting a double outside int's range is undefined.
    const double until = std::ceil(point.GetFrame()) - double(frame);
    return until <= 0.0 ? 0 : until >= double(INT_MAX) ? INT_MAX : int(until);
}

} // namespace

// m_frame is the frame the next NextSymbol() will answer. The constructor may already have passed
// a key standing exactly there, so m_last is tested before m_next; otherwise a caller would skip
// that key. With m_frame 4 and the next key at 10 the result is 6, and after Skip(6) NextSymbol()
// answers frame 10.
int TL_FrameTypeCursor2D::FramesToNextKey() const
{
    if (IsDone())
        return INT_MAX;
    auto const& points = m_function->GetPointList();
    // A key already passed that stands on the next frame.
    if (m_last >= 0 && points[std::size_t(m_last)]->GetFrame() == double(m_frame))
        return 0;
    return m_next < m_end ? FramesUntil(*points[m_next], m_frame) : INT_MAX;
}

int TL_FrameTypeCursor3D::FramesToNextKey() const
{
    if (IsDone())
        return INT_MAX;
    auto const& points = m_path->GetPointList();
    if (m_last >= 0 && points[std::size_t(m_last)]->GetFrame() == double(m_frame))
        return 0;
    return m_next < m_end ? FramesUntil(*points[m_next], m_frame) : INT_MAX;
}

int TL_FrameTypeChildPegCursor::FramesToNextKey() const
{
    int frames = INT_MAX;
    // The nearest key of any cursor limits the jump, as it alone can change the merged answer.
    // With no cursors the result stays INT_MAX.
    for (auto const& cursor : m_paths)
        frames = std::min(frames, cursor.FramesToNextKey());
    for (auto const& cursor : m_functions)
        frames = std::min(frames, cursor.FramesToNextKey());
    return frames;
}

// All cursors move by the same count to stay on one common parent frame. Those already done ignore
// it and go on answering nothing.
void TL_FrameTypeChildPegCursor::Skip(int frames)
{
    for (auto& cursor : m_paths)
        cursor.Skip(frames);
    for (auto& cursor : m_functions)
        cursor.Skip(frames);
}

TL_FrameTypeCursor2D::TL_FrameTypeCursor2D(CFunctionBase* function, int startFrame)
    : m_function(function)
    , m_frame(startFrame)
{
    // A null function leaves m_end at 0 and m_last at -1, so IsDone() holds at once and the other
    // methods return before they touch the pointer.
    if (!m_function)
        return;
    auto const& points = m_function->GetPointList();
    m_end = points.size();
    // Passes the keys at or before the start, so the first answer knows which segment it lies in.
    // Keys 0, 5 and 10 with start 7 give m_last 1 and m_next 2.
    while (m_next < m_end && points[m_next]->GetFrame() <= double(startFrame))
        m_last = long(m_next++);
}

FrameType TL_FrameTypeCursor2D::NextSymbol()
{
    if (m_last < 0 && m_next >= m_end)
        return TL_PegSymbol::eNothing;
    auto const& points = m_function->GetPointList();
    // One key a call is enough while frames are walked in turn and keys stand at least a frame
    // apart.
    if (m_next < m_end && points[m_next]->GetFrame() <= double(m_frame))
        m_last = long(m_next++);
    FrameType const type = Classify(points, m_last, m_next, m_end, m_frame);
    ++m_frame;
    return type;
}

TL_FrameTypeCursor3D::TL_FrameTypeCursor3D(C3DFunction* path, int startFrame)
    : m_path(path)
    , m_frame(startFrame)
{
    if (!m_path)
        return;
    auto const& points = m_path->GetPointList();
    m_end = points.size();
    while (m_next < m_end && points[m_next]->GetFrame() <= double(startFrame))
        Pass();
}

// Takes the point at m_next as the last key, then moves m_next to the next point locked in time,
// or to m_end. If points 1 and 2 are unlocked and 3 is locked, passing 0 leaves m_next at 3. Point
// 0 is taken without a test of its lock.
void TL_FrameTypeCursor3D::Pass()
{
    auto const& points = m_path->GetPointList();
    m_last = long(m_next++);
    while (m_next < m_end && !points[m_next]->GetLockedInTime())
        ++m_next;
}

FrameType TL_FrameTypeCursor3D::NextSymbol()
{
    if (m_last < 0 && m_next >= m_end)
        return TL_PegSymbol::eNothing;
    auto const& points = m_path->GetPointList();
    if (m_next < m_end && points[m_next]->GetFrame() <= double(m_frame))
        Pass();
    FrameType const type = Classify(points, m_last, m_next, m_end, m_frame);
    ++m_frame;
    return type;
}

TL_FrameTypeChildPegCursor::TL_FrameTypeChildPegCursor(AS_CompositionOrder* order, AS_PegLevelBase* parent)
{
    auto* parentLevel = dynamic_cast<AS_DopeSheetLevelObj*>(parent);
    if (!order || !parentLevel)
        return;
    int const node = order->GetIdxFromLevelId(parentLevel->GetLevelId());
    // A level outside the order has no children (-1 would scan the root).
    if (node < 0)
        return;
    AS_CompositionOrder::AllChildScanner scanner(order, node);
    for (int i = order->GetNextChild(scanner); i >= 0; i = order->GetNextChild(scanner)) {
        auto* child = dynamic_cast<AS_PegLevelBase*>(order->GetLevelPtr(unsigned(i)));
        if (!child)
            continue;
        // Converts the parent's frame 0 into the child's own frames. A parent starting at 10 and a
        // child at 4 give 6; a child starting at 15 gives -5, so its frame 0 comes up after five
        // calls.
        int const start = parent->GetFirstKeyframe() - child->GetFirstKeyframe();
        m_paths.emplace_back(child->GetPegMotionPath(), start);
        m_functions.emplace_back(child->GetPegRotationAngle(), start);
        m_functions.emplace_back(child->GetPegSkewingAngle(), start);
        m_functions.emplace_back(child->GetPegScaleEW(), start);
        m_functions.emplace_back(child->GetPegScaleNS(), start);
    }
}

// Interpolation in a child is dropped; a key in any one cursor is enough for the whole answer.
FrameType TL_FrameTypeChildPegCursor::NextSymbol()
{
    FrameType result = TL_PegSymbol::eNothing;
    // Every cursor moves on each frame, whatever the others answered.
    for (auto& cursor : m_paths)
        if (cursor.NextSymbol() == TL_PegSymbol::eKeyFrame)
            result = TL_PegSymbol::eKeyFrame;
    for (auto& cursor : m_functions)
        if (cursor.NextSymbol() == TL_PegSymbol::eKeyFrame)
            result = TL_PegSymbol::eKeyFrame;
    return result;
}

// Also true without any cursor, as after an early return in the constructor.
bool TL_FrameTypeChildPegCursor::IsDone() const
{
    for (auto const& cursor : m_paths)
        if (!cursor.IsDone())
            return false;
    for (auto const& cursor : m_functions)
        if (!cursor.IsDone())
            return false;
    return true;
}

TL_FrameTypeChildBoneCursor::TL_FrameTypeChildBoneCursor(AS_CompositionOrder* order, AS_DopeSheetLevelObj* parent)
{
    if (!order || !parent)
        return;
    // Stays -1 for a parent that is neither bone nor skeleton; the cursor is then empty and done
    // from the start.
    int base = -1;
    if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(parent))
        base = bone->GetFirstKeyframe();
    else if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(parent))
        base = skeleton->GetFirstKeyframe();
    if (base == -1)
        return;
    int const node = order->GetIdxFromLevelId(parent->GetLevelId());
    if (node < 0)
        return;
    AS_CompositionOrder::AllChildScanner scanner(order, node);
    for (int i = order->GetNextChild(scanner); i >= 0; i = order->GetNextChild(scanner)) {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(unsigned(i)));
        if (!bone || !bone->GetCommon())
            continue;
        // The same shift as for pegs: a base of 12 and a bone starting at 8 begin the walk at the
        // bone's frame 4.
        int const start = base - bone->GetFirstKeyframe();
        AS_CommonBoneLevel* common = bone->GetCommon();
        m_functions.emplace_back(common->GetPositionX(), start);
        m_functions.emplace_back(common->GetPositionY(), start);
        m_functions.emplace_back(common->GetLength(), start);
        m_functions.emplace_back(common->GetRotationAngle(), start);
    }
}

FrameType TL_FrameTypeChildBoneCursor::NextSymbol()
{
    FrameType result = TL_PegSymbol::eNothing;
    for (auto& cursor : m_functions)
        if (cursor.NextSymbol() == TL_PegSymbol::eKeyFrame)
            result = TL_PegSymbol::eKeyFrame;
    return result;
}

bool TL_FrameTypeChildBoneCursor::IsDone() const
{
    for (auto const& cursor : m_functions)
        if (!cursor.IsDone())
            return false;
    return true;
}

int TL_FrameTypeChildBoneCursor::FramesToNextKey() const
{
    int frames = INT_MAX;
    for (auto const& cursor : m_functions)
        frames = std::min(frames, cursor.FramesToNextKey());
    return frames;
}

void TL_FrameTypeChildBoneCursor::Skip(int frames)
{
    for (auto& cursor : m_functions)
        cursor.Skip(frames);
}
