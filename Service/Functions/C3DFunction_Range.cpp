// Frame-range edits of paths: what inserting, deleting, stretching and
// pasting frames does to a peg's motion and pivot paths.
#include "Service/Functions/C3DFunction.h"

#include "Service/Functions/FunctionPreferences.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// Key frames and motion points move alike, so their spacing and any fractions of a frame are kept.
void C3DFunction::shiftAllKeyFrames(int delta)
{
    if (delta == 0)
        return;
    for (auto& point : m_points)
        point->SetFrame(point->GetFrame() + delta);
}

// Moves the points at or after `from` by delta, and drops those that a negative delta would carry
// before `from`. With from 10 and delta −3, points at 10 and 12 go, while one at 13 lands on 10. A
// positive delta drops nothing.
void C3DFunction::OffsetPoints(int from, int delta)
{
    const std::size_t first = LowerBoundIndex(from);
    std::size_t i = first;
    while (i < m_points.size() && m_points[i]->GetFrame() + delta < from)
        ++i;
    for (std::size_t j = i; j < m_points.size(); ++j)
        m_points[j]->SetFrame(m_points[j]->GetFrame() + delta);
    // Erased last, because the indices of the loop above refer to the list before the removal.
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(first),
                   m_points.begin() + static_cast<std::ptrdiff_t>(i));
    SetDirty(true);
}

// Empties the frames from `from` up to, but not including, from + count. Later points keep their
// frames, so a gap remains; the returned duration is read after the removal. A count of 0 or less
// removes nothing.
int C3DFunction::ClearPoints(int from, int count)
{
    if (count > 0) {
        const double end = static_cast<double>(from) + count;
        std::erase_if(m_points, [&](const std::unique_ptr<C3DFunctionPoint>& p) {
            return p->GetFrame() >= from && p->GetFrame() < end;
        });
    }
    SetDirty(true);
    return GetDuration();
}

// Makes the path end at frame duration − 1 by opening or closing frames at one end. With the last
// key at 9, duration 15 gives delta 5: the key moves to 14 and a copy of its position is put back
// at 9. Duration 6 gives delta −4 and pivot 5: points from 5 up to 9 are dropped and the key at 9
// moves to 5.
void C3DFunction::ExtendDuration(short duration, bool fromStart)
{
    if (m_points.empty())
        return;
    const int lastFrame = static_cast<int>(m_points.back()->GetFrame());
    const int delta = duration - (lastFrame + 1);
    // From the start, the pivot lies one frame past the first point, so that point stays where it
    // is. At the end, a shorter duration moves the pivot back to the new last frame, duration − 1.
    const int pivot = fromStart ? static_cast<int>(m_points.front()->GetFrame() + 1.0) : lastFrame + std::min(delta, 0);
    // Reached with a duration of 0 or less, which leaves no frame for the end point.
    if (!fromStart && pivot < 0)
        return;
    // Positions and the last frame are saved by value, since OffsetPoints moves or erases the
    // points they come from.
    const C3DPoint firstPosition = m_points.front()->Position();
    const C3DPoint lastPosition = m_points.back()->Position();
    const double formerLastFrame = m_points.back()->GetFrame();
    OffsetPoints(pivot, delta);
    if (delta > 0) {
        // The end position is held over the new frames.
        short number = -1;
        if (fromStart)
            MakeKeyPoint(firstPosition, delta, number, true, true, 0.01);
        else
            MakeKeyPoint(lastPosition, formerLastFrame, number, true, true, 0.01);
    }
    Resequence();
    SetDirty(true);
}

// Scales frames by the factor, counted from `origin` frames before frame 0. Key frames land on
// whole frames, while motion points may land between them. With factor 1.5 and origin 1, baseKey
// is 2, so a key at 3 goes to 6 − 2 = 4; with origin 0 it would go to 5. A factor of 1, 0 or less
// changes nothing.
void C3DFunction::StretchDuration(double factor, int origin)
{
    if (factor == 1.0 || factor <= 0.0)
        return;
    const double base = origin * factor;
    const int baseKey = static_cast<int>(base + 0.5);
    // Index of the last key frame kept so far, or −1 before the first. Motion points do not change
    // it, so keys are compared even when motion points lie between them.
    std::ptrdiff_t latestKey = -1;
    std::size_t i = 0;
    while (i < m_points.size()) {
        C3DFunctionPoint& point = *m_points[i];
        const double scaled = (static_cast<int>(point.GetFrame()) + origin) * factor;
        if (!point.GetLockedInTime()) {
            point.SetFrame(scaled - base);
            ++i;
            continue;
        }
        point.SetFrame(static_cast<int>(scaled + 0.5) - baseKey);
        // Rounding can bring two keys together when shrinking: with factor 0.5 and origin 0, keys
        // at 3 and 4 both land on 2.
        if (i > 0 && latestKey >= 0 && m_points[static_cast<std::size_t>(latestKey)]->GetFrame() == point.GetFrame()) {
            if (latestKey != 0) {
                // The earlier key frame gives way to the one that landed on it.
                RemoveAt(static_cast<std::size_t>(latestKey));
                // The removal moved the current point down one place, so i already indexes the
                // next point and must not advance.
                latestKey = static_cast<std::ptrdiff_t>(i - 1);
            } else {
                // The path's first point is kept, so here the later key goes instead.
                RemoveAt(i);
            }
            continue;
        }
        latestKey = static_cast<std::ptrdiff_t>(i);
        ++i;
    }
}

// Tries out StretchDuration without moving anything, and appends the present frames for a later
// RestoreKeyTimes. It answers false when two keys would meet, because the stretch would then
// remove a point and the frames could no longer be matched to the list. Its arithmetic must stay
// in step with StretchDuration.
bool C3DFunction::AppendStretchTimes(double factor, int origin, std::vector<double>& times) const
{
    const std::size_t start = times.size();
    const bool moves = !(factor == 1.0 || factor <= 0.0);
    // Only keys locked in time can land on the key before them. The frames
    // of StretchDuration, truncated as its int casts do but in doubles, so
    // that a factor no stretch would take cannot overflow here.
    const double baseKey = moves ? std::trunc(origin * factor + 0.5) : 0.0;
    bool anyKey = false;
    double latest = 0.0;
    for (const auto& point : m_points) {
        times.push_back(point->GetFrame());
        if (!moves || !point->GetLockedInTime())
            continue;
        const double scaled = (std::trunc(point->GetFrame()) + origin) * factor;
        const double frame = std::trunc(scaled + 0.5) - baseKey;
        if (anyKey && latest == frame) {
            // Takes back only what this call appended; frames already in the vector stay.
            times.resize(start);
            return false;
        }
        anyKey = true;
        latest = frame;
    }
    return true;
}

// Gives the points their saved frames back in list order. A count that differs from the number of
// points changes nothing and answers false.
bool C3DFunction::RestoreKeyTimes(const double* times, std::size_t count)
{
    if (count != m_points.size())
        return false;
    for (const auto& point : m_points)
        point->SetFrame(*times++);
    // The samples were taken at the frames just replaced.
    ClearDiscretization();
    return true;
}

void C3DFunction::RemoveAt(std::size_t index)
{
    // The list size tells whether RemovePoint found the number and took a point out.
    const std::size_t before = m_points.size();
    RemovePoint(m_points[index]->GetPointNumber());
    if (m_points.size() != before)
        return;
    // Numbers out of step with the list: take the point out by place.
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t j = index; j < m_points.size(); ++j)
        m_points[j]->SetPointNumber(static_cast<short>(m_points[j]->GetPointNumber() - 1));
    SetDirty(true);
}

// Copies the source's points from `count` frames to destinationFrom, either pushing later points
// back by count or replacing those in the target range. With sourceFrom 10, count 5 and
// destinationFrom 20, a point at 12 arrives at 22, and addEnds makes sure of points at 20 and 24.
// The offset dx, dy, dz applies to the copied points only when replacing.
void C3DFunction::InsertFunctionRange(C3DFunction* source, int sourceFrom, int count, int destinationFrom, bool addEnds,
                                      bool insert, float dx, float dy, float dz)
{
    if (count <= 0 || !source)
        return;
    const double sourceEnd = static_cast<double>(sourceFrom) + count;
    const int lastDestination = destinationFrom + count - 1;
    const C3DPoint move(dx, dy, dz);

    // The copies are made first: the source may be this path.
    C3DFunctionPointList copies;
    for (const auto& point : source->GetPointList()) {
        if (point->GetFrame() < sourceFrom || point->GetFrame() >= sourceEnd)
            continue;
        std::unique_ptr<C3DFunctionPoint> copy = point->Clone();
        if (!insert)
            copy->Offset(move);
        copy->SetFrame(copy->GetFrame() + (destinationFrom - sourceFrom));
        copies.push_back(AdoptPoint(std::move(copy)));
    }
    // An end point at `to` with the source's position at `at`, unmoved.
    auto endPoint = [&](bool first, int at, int to) {
        std::unique_ptr<C3DFunctionPoint> point;
        if (source->GetPointList().empty()) {
            point = source->MakeNewPointObject();
            point->SetLockInTime(true);
        } else {
            point = (first ? source->GetPointList().front() : source->GetPointList().back())->Clone();
        }
        point->SetPoint(source->ValueAt(at));
        point->SetFrame(to);
        return AdoptPoint(std::move(point));
    };
    if (addEnds) {
        // Sampled before the list below changes, since ValueAt may read this same path. After this
        // step the copies are not empty, so back() is valid; with a count of 1 both ends are the
        // same frame and one point serves.
        if (copies.empty() || copies.front()->GetFrame() != destinationFrom)
            copies.insert(copies.begin(), endPoint(true, sourceFrom, destinationFrom));
        if (copies.back()->GetFrame() != lastDestination)
            copies.push_back(endPoint(false, sourceFrom + count - 1, lastDestination));
    }

    const std::size_t at = LowerBoundIndex(destinationFrom);
    std::size_t removedEnd = at;
    if (insert) {
        for (std::size_t j = at; j < m_points.size(); ++j)
            m_points[j]->SetFrame(m_points[j]->GetFrame() + count);
    } else {
        const double end = static_cast<double>(destinationFrom) + count;
        while (removedEnd < m_points.size() && m_points[removedEnd]->GetFrame() < end)
            ++removedEnd;
    }
    // When inserting, the range is empty: nothing is erased and the call just yields the place for
    // the copies.
    const auto place = m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(at),
                                      m_points.begin() + static_cast<std::ptrdiff_t>(removedEnd));
    m_points.insert(place, std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    SetDirty(true);
}

// Turns a loose first or last point into a key frame and answers whether it changed anything. An
// empty path leaves lastKeyFrame as it was.
bool C3DFunction::fixMotionPathLooseKeys(int& lastKeyFrame, int)
{
    if (m_points.empty())
        return false;
    bool changed = false;
    C3DFunctionPoint& first = *m_points.front();
    if (!first.GetLockedInTime()) {
        SetLockedInTime(first.GetPointNumber(), first.GetFrame(), true);
        changed = true;
    }
    C3DFunctionPoint& last = *m_points.back();
    if (last.GetLockedInTime()) {
        lastKeyFrame = static_cast<int>(last.GetFrame());
        if (!changed)
            return false;
    } else {
        // Rounded up to a whole frame, so that the path does not end earlier: a last point at 12.3
        // becomes a key at 13.
        const double up = std::ceil(last.GetFrame());
        SetLockedInTime(last.GetPointNumber(), up, true);
        lastKeyFrame = static_cast<int>(up);
    }
    UT_WarningMessage(UT_String(QCoreApplication::translate(
        "QObject", "Motion points were found between the last two key frames.\nTo preserve the peg's motion path, "
                   "the last motion point was converted to a key frame.")));
    return true;
}

// Cuts the path at the last frame of the length and closes loose ends with key frames. The motion
// points stay, and the keys are copies beside them: a first point at 3.4 gets a key at 3, a last
// one at 7.2 a key at 8.
void C3DFunction::FixFunctionEnds(int length)
{
    // Length 10 gives limit 9; a length of 2 or less gives 1.
    const int limit = std::max(1, length - 1);
    // Points past the end would be left behind the new last key frame.
    std::erase_if(m_points, [&](const std::unique_ptr<C3DFunctionPoint>& p) { return p->GetFrame() > limit; });
    if (m_points.empty())
        return;
    if (!m_points.front()->GetLockedInTime()) {
        const double f = std::floor(m_points.front()->GetFrame());
        if (GetKeyPointNumber(f) < 0) {
            std::unique_ptr<C3DFunctionPoint> key = m_points.front()->Clone();
            key->SetLockInTime(true);
            key->SetFrame(f);
            m_points.insert(m_points.begin(), std::move(key));
        }
        SetDirty(true);
    }
    if (!m_points.back()->GetLockedInTime()) {
        const double m = std::min(std::ceil(m_points.back()->GetFrame()), static_cast<double>(limit));
        if (GetKeyPointNumber(m) < 0) {
            std::unique_ptr<C3DFunctionPoint> key = m_points.back()->Clone();
            key->SetLockInTime(true);
            key->SetFrame(m);
            m_points.push_back(std::move(key));
        }
        SetDirty(true);
    }
}
