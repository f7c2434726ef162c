/*
 * Turns pointer movement into previewed clip edits and hands the result to the model on release.
 * Every movement is worked out afresh from the press data and the model's unchanged values, so
 * rounding does not add up and a limit met on the way is forgotten when the pointer returns; only
 * the edge picked by an undecided time drag sticks. The base getters answer with the model's
 * values and a drag overrides those it edits, so a view can ask one object for everything. Limits
 * for single frame edges come from the model's Clip functions, while a whole clip is placed by
 * SpanLayout, which tries the slots among its neighbours.
 */
#include "GUI/SoundEditor/SE_SoundDragOperations.h"

#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

// ---- SpanLayout ----

void SpanLayout::ArrangeSpan(std::vector<Span>& others, Span& dragged)
{
    const Span requested = dragged;
    // The overlapped spans form one run, first to last, because others is sorted and free of
    // overlaps. With no overlap both arguments stay as they came.
    int first = -1;
    int last = -1;
    for (int i = 0; i < int(others.size()); ++i) {
        if (others[std::size_t(i)].m_start >= requested.End())
            break;
        if (others[std::size_t(i)].End() > requested.m_start) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;

    int bestWeight = INT_MAX;
    std::vector<Span> best = others;
    Span bestDragged = requested;
    bool found = false;
    // p is the number of others left of the dragged span. Take others at 0-10 and 10-20 and a
    // request of 5-15: p = 0 keeps 5 and pushes the others to 15 and 25, weight 15 + 15 = 30; p =
    // 1 ends with the dragged span at 10 and costs 5000 + 10; p = 2 puts it at 20 for 15000. The
    // first wins.
    for (int p = first; p <= last + 1; ++p) {
        std::vector<Span> t = others;
        Span placed = requested;
        int edge = requested.m_start;
        // Left neighbours are pushed no further than needed, nearest first, and the chain ends at
        // the first one that already clears the edge.
        for (int j = p - 1; j >= 0 && t[std::size_t(j)].End() > edge; --j) {
            t[std::size_t(j)].m_start = edge - t[std::size_t(j)].m_length;
            edge = t[std::size_t(j)].m_start;
        }
        // With starts of 0 or more, the first span drops below zero only if the push ran through
        // the whole left side, which then stands edge to edge. Raising that block by one shift
        // keeps it together, and the dragged span has to give way to its end.
        if (p > 0 && t[0].m_start < 0) {
            const int shift = -t[0].m_start;
            t[0].m_start = 0;
            for (int j = 1; j < p; ++j)
                t[std::size_t(j)].m_start += shift;
            placed.m_start = t[std::size_t(p - 1)].End();
        }
        // Taken from placed and not from the request, since the step above may have moved the span
        // to the right.
        edge = placed.End();
        for (int j = p; j < int(t.size()) && t[std::size_t(j)].m_start < edge; ++j) {
            t[std::size_t(j)].m_start = edge;
            edge = t[std::size_t(j)].End();
        }
        const int weight = CalcWeight(t, placed, others, requested);
        // Strictly less, so among equal weights the leftmost slot is kept.
        if (!found || weight < bestWeight) {
            found = true;
            bestWeight = weight;
            best = std::move(t);
            bestDragged = placed;
        }
    }
    others = std::move(best);
    dragged.m_start = bestDragged.m_start;
}

// Both lists must hold the same spans in the same order, as the distances are summed index by
// index. INT_MAX marks a candidate in which the placed span overlaps another; real sums stop at
// INT_MAX - 1, so they never equal that mark.
int SpanLayout::CalcWeight(std::vector<Span> const& candidate, Span const& placed, std::vector<Span> const& unmoved,
                           Span const& requested)
{
    for (Span const& s : candidate) {
        if (s.m_start >= placed.End())
            break;
        if (s.End() > placed.m_start)
            return INT_MAX;
    }
    // Summed in long long because the factor soon leaves the range of int: a shift of 3,000,000
    // frames already weighs 3,000,000,000.
    long long weight = 1000LL * std::llabs((long long)placed.m_start - requested.m_start);
    for (std::size_t i = 0; i < candidate.size() && i < unmoved.size(); ++i)
        weight += std::llabs((long long)candidate[i].m_start - unmoved[i].m_start);
    return int(std::min<long long>(weight, INT_MAX - 1));
}

// ---- buffer drags ----

float SE_SoundBufferDragOperation::GetCurrentStopTime() const
{
    return m_model->GetStopTime(Clip());
}

float SE_SoundBufferDragOperation::GetCurrentStartTime() const
{
    return m_model->GetStartTime(Clip());
}

long SE_SoundBufferDragOperation::GetCurrentStopFrame() const
{
    return m_model->GetStopFrame(Clip());
}

bool SE_SoundBufferDragOperation::GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const
{
    return m_model->GetEnvelope(Clip(), envelope);
}

// The press is kept as a time so that movements become differences in seconds; an edge grabbed a
// few pixels off does not jump to the pointer.
SE_SoundBufferDragStartStopTime::SE_SoundBufferDragStartStopTime(SE_SoundLevelDlgData* model, long clip,
                                                                 UT_Point const& press, Drag_Type type)
    : SE_SoundBufferDragOperation(model, clip)
    , m_type(type)
    , m_pressTime(float(press.x) / model->GetPixelPerSecond())
    , m_start(model->GetStartTime(int(clip)))
    , m_stop(model->GetStopTime(int(clip)))
{}

void SE_SoundBufferDragStartStopTime::MouseDragged(UT_Point const& point)
{
    const float delta = float(point.x) / m_model->GetPixelPerSecond() - m_pressTime;
    // A movement of exactly zero decides nothing. Once an edge is picked it stays picked, even if
    // the pointer turns back past the press.
    if (m_type == eUndecided) {
        if (delta < 0.0f)
            m_type = eStartTime;
        else if (delta > 0.0f)
            m_type = eStopTime;
    }
    const float start = m_model->GetStartTime(Clip());
    const float stop = m_model->GetStopTime(Clip());
    m_start = start;
    m_stop = stop;
    switch (m_type) {
    case eStartTime:
        m_start = m_model->ClipStartTime(Clip(), start + delta);
        break;
    case eStopTime:
        m_stop = m_model->ClipStopTime(Clip(), stop + delta);
        break;
    case eBoth: {
        const float length = stop - start;
        const float duration = m_model->GetDuration(Clip());
        m_start = start + delta;
        m_stop = stop + delta;
        // The stretch keeps its length at either end of the sound. With 2 to 5 in a sound of 6
        // seconds, a delta of +3 gives 3 to 6 and a delta of -3 gives 0 to 3.
        if (m_start < 0.0f) {
            m_start = 0.0f;
            m_stop = length;
        } else if (m_stop > duration) {
            m_stop = duration;
            m_start = std::max(0.0f, duration - length);
        }
        break;
    }
    case eUndecided:
        break;
    }
}

void SE_SoundBufferDragStartStopTime::MouseUp()
{
    m_model->SetStartTimeStopTime(Clip(), m_start, m_stop);
}

SE_SoundBufferDragStopFrame::SE_SoundBufferDragStopFrame(SE_SoundLevelDlgData* model, long clip)
    : SE_SoundBufferDragOperation(model, clip)
    , m_stopFrame(model->GetStopFrame(int(clip)))
{}

void SE_SoundBufferDragStopFrame::MouseDragged(UT_Point const& point)
{
    // The half frame of pixels rounds the pointer to the nearest frame boundary.
    const float seconds = (m_model->GetPixelPerFrame() * 0.5f + float(point.x)) / m_model->GetPixelPerSecond()
        - m_model->GetStartTime(Clip());
    // The pointer's time counts from the clip's start time, so the frames are added to its start
    // frame. At 24 frames and 240 pixels per second with a start time of 0, x = 96 gives 101 / 240
    // s or 10.1 frames, cut to 10; x = 94 gives 9.9, cut to 9.
    const long f = m_model->GetStartFrame(Clip()) + long(float(m_model->GetFrameRate()) * seconds);
    m_stopFrame = m_model->ClipStopFrame(Clip(), f);
}

void SE_SoundBufferDragStopFrame::MouseUp()
{
    m_model->SetStopFrame(Clip(), m_stopFrame);
}

SE_SoundBufferDragEnvelopePoint::SE_SoundBufferDragEnvelopePoint(SE_SoundLevelDlgData* model, long clip,
                                                                 UT_Point const& press, int pointIndex, bool left,
                                                                 UT_Rect const& lane)
    : SE_SoundBufferDragOperation(model, clip)
    , m_left(left)
    , m_pressTime(float(press.x) / model->GetPixelPerSecond() - model->GetStartTime(int(clip)))
    , m_index(pointIndex)
    , m_lane(lane)
{
    model->GetEnvelope(int(clip), m_startEnvelope);
    // The new point is found again by its exact time, which relies on AddPoint storing m_pressTime
    // unaltered. Without a match m_index stays -1, and MouseDragged and MouseUp then do nothing.
    if (m_index == -1 && m_startEnvelope.AddPoint(m_pressTime)) {
        auto const& points = m_startEnvelope.m_points;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].time == m_pressTime) {
                m_index = int(i);
                break;
            }
    }
    // Already holds an added point, so a click without movement still writes it on release.
    m_envelope = m_startEnvelope;
}

void SE_SoundBufferDragEnvelopePoint::MouseDragged(UT_Point const& point)
{
    if (m_index == -1)
        return;
    // Every movement starts again from the pressed envelope, so a point
    // dragged out of the lane comes back when dragged in again.
    m_envelope = m_startEnvelope;
    // Up to 40 pixels outside the lane the point still moves; further away it leaves the preview,
    // and the model too if the button is released there.
    if (point.y >= m_lane.top - 40 && point.y <= m_lane.bottom + 40) {
        const int c = (m_lane.top + m_lane.bottom) / 2;
        // Left uses the upper half and right the lower, each 4 pixels clear of the middle. In a
        // lane from 0 to 200 the left band is 0 to 96, so y = 48 gives level 0.5. A lane too low
        // for a band gives level 1, which avoids dividing by zero.
        const float bandTop = float(m_left ? m_lane.top : c + 4);
        const float bandBottom = float(m_left ? c - 4 : m_lane.bottom);
        const float level = bandBottom > bandTop ? 1.0f - (float(point.y) - bandTop) / (bandBottom - bandTop) : 1.0f;
        const float time = float(point.x) / m_model->GetPixelPerSecond() - m_model->GetStartTime(Clip());
        m_envelope.MovePoint((unsigned long)m_index, time, level, m_left);
    } else {
        m_envelope.RemovePoint((unsigned long)m_index);
    }
}

void SE_SoundBufferDragEnvelopePoint::MouseUp()
{
    if (m_index != -1)
        m_model->SetEnvelope(Clip(), m_envelope);
}

bool SE_SoundBufferDragEnvelopePoint::GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const
{
    envelope = m_envelope;
    return !envelope.m_points.empty();
}

// ---- level drags ----

SE_SoundLevelDragStartFrame::SE_SoundLevelDragStartFrame(SE_SoundLevelDlgData* model, long clip, long frame)
    : SE_SoundLevelDragOperation(model, clip)
    , m_startFrame(frame)
{}

void SE_SoundLevelDragStartFrame::MouseDragged(long frame)
{
    m_startFrame = m_model->ClipStartFrame(Clip(), frame);
}

void SE_SoundLevelDragStartFrame::MouseUp()
{
    m_model->SetStartFrame(Clip(), m_startFrame);
}

void SE_SoundLevelDragStartFrame::GetStartAndStopFrame(long index, long& start, long& stop) const
{
    start = index == m_clip ? m_startFrame : m_model->GetStartFrame(int(index));
    stop = m_model->GetStopFrame(int(index));
}

SE_SoundLevelDragStopFrame::SE_SoundLevelDragStopFrame(SE_SoundLevelDlgData* model, long clip, long frame)
    : SE_SoundLevelDragOperation(model, clip)
    , m_stopFrame(frame)
{}

void SE_SoundLevelDragStopFrame::MouseDragged(long frame)
{
    m_stopFrame = m_model->ClipStopFrame(Clip(), frame);
}

void SE_SoundLevelDragStopFrame::MouseUp()
{
    m_model->SetStopFrame(Clip(), m_stopFrame);
}

void SE_SoundLevelDragStopFrame::GetStartAndStopFrame(long index, long& start, long& stop) const
{
    start = m_model->GetStartFrame(int(index));
    stop = index == m_clip ? m_stopFrame : m_model->GetStopFrame(int(index));
}

// The distance from the clip's start to the press is kept so the clip stays under the pointer
// where it was grabbed: pressed at 25 on a clip starting at 20, a pointer at 40 puts the start at
// 35.
SE_SoundLevelDragClip::SE_SoundLevelDragClip(SE_SoundLevelDlgData* model, long clip, long pressFrame)
    : SE_SoundLevelDragOperation(model, clip)
    , m_grabOffset(pressFrame - model->GetStartFrame(int(clip)))
{
    InitSpanList(model->GetStartFrame(int(clip)));
}

// Rebuilding from the model puts neighbours pushed aside by an earlier movement back in place
// before the next arrangement. The model's clips must be in frame order, as ArrangeSpan expects.
void SE_SoundLevelDragClip::InitSpanList(long start)
{
    m_others.clear();
    for (int i = 0; i < m_model->GetNbOfBuffer(); ++i) {
        if (i == Clip())
            continue;
        const long s = m_model->GetStartFrame(i);
        m_others.push_back({int(s), int(m_model->GetStopFrame(i) - s)});
    }
    const long s = m_model->GetStartFrame(Clip());
    m_dragged = {int(start), int(m_model->GetStopFrame(Clip()) - s)};
}

void SE_SoundLevelDragClip::MouseDragged(long frame)
{
    InitSpanList(std::max(0L, frame - m_grabOffset));
    SpanLayout::ArrangeSpan(m_others, m_dragged);
}

void SE_SoundLevelDragClip::GetStartAndStopFrame(long index, long& start, long& stop) const
{
    if (index == m_clip) {
        start = m_dragged.m_start;
        stop = m_dragged.End();
        return;
    }
    // The dragged clip has no entry in m_others, so later clips sit one lower: with clip 2
    // dragged, clip 1 is entry 1 and clip 3 is entry 2.
    SpanLayout::Span const& s = m_others.at(std::size_t(index > m_clip ? index - 1 : index));
    start = s.m_start;
    stop = s.End();
}

void SE_SoundLevelDragClip::MouseUp()
{
    // All moves are gathered before the model is touched, because MoveSounds can reorder the clips
    // and these indices belong to the old order. Stops are not passed, since MoveSounds shifts a
    // clip's stop along with its start.
    std::map<int, long> moves;
    for (int i = 0; i < m_model->GetNbOfBuffer(); ++i) {
        long start = 0;
        long stop = 0;
        GetStartAndStopFrame(i, start, stop);
        if (start != m_model->GetStartFrame(i))
            moves[i] = start;
    }
    if (!moves.empty())
        m_model->MoveSounds(moves);
}
