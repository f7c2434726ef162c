/*
 * Edits the clips of one sound element on behalf of the editor's views, keeping the selection,
 * zoom and play range itself and working in place on the list given to SetPars. A typical setter
 * copies a clip's description, limits the request, stores the copy and sends flags that tell
 * observers what changed. Clips are kept in frame order without overlaps, and the neighbour limits
 * and the first and last frame rest on that. Clip frames count from 0 with the stop frame outside
 * the clip, while range markers count from 1. SetPars has to come first, since GetSoundBuffer
 * throws without a list.
 */
#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"

#include "GUI/SoundEditor/SE_WavePolyline.h"

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Whether a frame edge moving from old to now passes the range marker m, or
// sat on it, so that the marker must follow the edge.
bool EdgeCarriesMarker(long old, long now, float m)
{
    const float o = float(old);
    const float n = float(now);
    // Passing is strict, but starting on the marker counts: an edge moved from 10 to 15 carries
    // markers at 10 and 12, not one at 15.
    return (o < m && n > m) || (o > m && n < m) || o == m;
}

// Entry 80 present and false: the full editor's linear zoom.
bool LinearZoom()
{
    return UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eBool80)
        && !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool80, false);
}

} // namespace

SE_SoundLevelDlgData::~SE_SoundLevelDlgData() = default;

// Keeps the pointers and copies no clips, so the list and the flag must outlive their use here,
// and edits reach the caller's clips at once. streamed may be null; SetStreamed then does nothing.
void SE_SoundLevelDlgData::SetPars(std::vector<AS_DopeSheetSoundCell>* clips, bool* streamed, long frameRate,
                                   unsigned long soundColour)
{
    m_clips = clips;
    m_streamed = streamed;
    m_frameRate = frameRate;
    m_colour = soundColour;
}

void SE_SoundLevelDlgData::Send(unsigned flags)
{
    SE_UpdateData data;
    data.m_flags = flags;
    UpdateAllObserver(nullptr, data);
}

void SE_SoundLevelDlgData::SetSelection(int index)
{
    if (index == m_selection)
        return;
    m_selection = index;
    Send(SE_UpdateData::eSelection);
}

void SE_SoundLevelDlgData::SetStreamed(bool on)
{
    if (m_streamed)
        *m_streamed = on;
}

void SE_SoundLevelDlgData::GetRange(float& start, float& end) const
{
    start = m_rangeStart;
    end = m_rangeEnd;
}

// Fractions are cut off, so a marker at 12.7 is reported as 12.
void SE_SoundLevelDlgData::GetPlaybackRangeSelection(long& start, long& end) const
{
    start = long(m_rangeStart);
    end = long(m_rangeEnd);
}

void SE_SoundLevelDlgData::SetRange(float start, float end)
{
    StoreNormalisedRange(start, end);
}

void SE_SoundLevelDlgData::StoreNormalisedRange(float s, float e)
{
    // The start is at least 1 and the end at least one past the requested start, so 5 to 3 becomes
    // 5 to 6.
    const float start = std::max(1.0f, s);
    const float end = std::max(s + 1.0f, e);
    if (start == m_rangeStart && end == m_rangeEnd)
        return;
    m_rangeStart = start;
    m_rangeEnd = end;
    Send(SE_UpdateData::eRange);
}

void SE_SoundLevelDlgData::SetZoomFactor(float zoom)
{
    zoom = std::clamp(zoom, 0.0f, 1.0f);
    // Outside linear mode GetPixelPerSecond divides by 1 - zoom, so a zoom of exactly 1 must not
    // be stored.
    if (!LinearZoom() && zoom == 1.0f)
        zoom = 0.99f;
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    Send(SE_UpdateData::eZoom);
}

float SE_SoundLevelDlgData::GetPixelPerSecond() const
{
    // Linear zoom runs from 12 pixels per second at 0 to 960 at 1.
    if (LinearZoom())
        return m_zoom * 948.0f + 12.0f;
    // The initial zoom of 1 has not been through SetZoomFactor.
    const float z = std::min(m_zoom, 0.99f);
    // The scale grows as 1 / (1 - z). With a visible span of 10 it is 76 pixels per second at zoom
    // 0, 152 at 0.5 and 7600 at the cap of 0.99.
    return 760.0f / m_visibleSpan / (1.0f - z);
}

float SE_SoundLevelDlgData::GetPixelPerFrame() const
{
    // A frame rate of zero or below counts as 1, which keeps the division defined.
    return GetPixelPerSecond() / float(m_frameRate > 0 ? m_frameRate : 1);
}

// Serves as the index check for the other methods: a missing list, a negative index and, through
// at(), an index past the end all throw std::out_of_range. The result itself may be null, which
// Desc and the format readers test for.
SE_SoundBufferIntrf* SE_SoundLevelDlgData::GetSoundBuffer(int i) const
{
    if (!m_clips || i < 0)
        throw std::out_of_range("sound clip index");
    return m_clips->at(std::size_t(i)).GetSoundBuffer();
}

// Hands out a copy, so a change takes effect only through Store. A clip without a buffer reads as
// a default description.
SE_SoundBufferDesc SE_SoundLevelDlgData::Desc(int i) const
{
    SE_SoundBufferIntrf* buffer = GetSoundBuffer(i);
    return buffer ? buffer->GetProperties() : SE_SoundBufferDesc();
}

void SE_SoundLevelDlgData::Store(int i, SE_SoundBufferDesc const& desc)
{
    // Called only for its index check, because operator[] makes none.
    GetSoundBuffer(i);
    (*m_clips)[std::size_t(i)].SetProperties(&desc);
}

bool SE_SoundLevelDlgData::GetSoundFormat(int i, SE_SoundData::SoundFormat& format) const
{
    SE_SoundBufferIntrf* buffer = GetSoundBuffer(i);
    if (!buffer)
        return false;
    return buffer->GetSoundFormat(format) != 0 && format.valid;
}

float SE_SoundLevelDlgData::GetDuration(int i) const
{
    SE_SoundData::SoundFormat format;
    SE_SoundBufferIntrf* buffer = GetSoundBuffer(i);
    if (buffer)
        buffer->GetSoundFormat(format);
    return format.duration;
}

// The envelope is overwritten even when the answer is false, which means that it has no points.
bool SE_SoundLevelDlgData::GetEnvelope(int i, SE_EnvelopeDesc& envelope) const
{
    envelope = Desc(i).m_envelope;
    return !envelope.m_points.empty();
}

void SE_SoundLevelDlgData::GetFileName(int i, UT_String& name) const
{
    SE_SoundBufferIntrf* buffer = GetSoundBuffer(i);
    name = buffer ? buffer->GetSoundName() : UT_String();
}

long SE_SoundLevelDlgData::GetFirstStartFrame() const
{
    return GetNbOfBuffer() == 0 ? 0 : GetStartFrame(0);
}

long SE_SoundLevelDlgData::GetLastStopFrame() const
{
    return GetNbOfBuffer() == 0 ? 0 : GetStopFrame(GetNbOfBuffer() - 1);
}

// The stop frame counts as free: with a clip at 10 to 20, frame 19 is refused and frame 20
// accepted.
bool SE_SoundLevelDlgData::InsertIsOK(long frame) const
{
    if (frame < 0)
        return false;
    for (int i = 0; i < GetNbOfBuffer(); ++i)
        if (GetStartFrame(i) <= frame && frame < GetStopFrame(i))
            return false;
    return true;
}

// A start at or past the stop is answered with the stored start, not with the nearest allowed
// time.
float SE_SoundLevelDlgData::ClipStartTime(int i, float t) const
{
    const SE_SoundBufferDesc d = Desc(i);
    t = std::max(0.0f, t);
    return t >= d.m_stopTime ? d.m_startTime : t;
}

// A stop before the start falls back to the stored one. The duration limit comes after that, so it
// covers the stored value too.
float SE_SoundLevelDlgData::ClipStopTime(int i, float t) const
{
    const SE_SoundBufferDesc d = Desc(i);
    if (t < d.m_startTime)
        t = d.m_stopTime;
    return std::min(GetDuration(i), t);
}

// Holds the start between the previous clip's stop and one frame before its own stop. After a clip
// ending at 10, a clip at 12 to 20 turns a request of 5 into 10 and one of 25 into 19.
long SE_SoundLevelDlgData::ClipStartFrame(int i, long f) const
{
    const SE_SoundBufferDesc d = Desc(i);
    f = std::max(0L, f);
    if (i > 0)
        f = std::max(f, GetStopFrame(i - 1));
    const long stop = long(d.m_stopFrame);
    // The test against 0 keeps a clip whose stop is 0 from being given a start of -1.
    return f >= stop && f != 0 ? stop - 1 : f;
}

long SE_SoundLevelDlgData::ClipStopFrame(int i, long f) const
{
    const SE_SoundBufferDesc d = Desc(i);
    if (i + 1 < GetNbOfBuffer()) {
        // Unsigned, so a negative request reads as past the next clip.
        const unsigned long next = (unsigned long)GetStartFrame(i + 1);
        if (next < (unsigned long)f)
            f = long(next);
    }
    const long start = long(d.m_startFrame);
    // One frame is the shortest clip: with a start of 10, a request of 10 or of 4 gives 11.
    return start < f ? f : start + 1;
}

void SE_SoundLevelDlgData::SetStartTime(int i, float t)
{
    SE_SoundBufferDesc d = Desc(i);
    const float v = ClipStartTime(i, t);
    // Leaves early only when the request itself equals the stored value. A request that was
    // limited back to it is still stored and sent, so observers hear of it.
    if (d.m_startTime == v && t == v)
        return;
    d.m_startTime = v;
    Store(i, d);
    Send(SE_UpdateData::eTimes);
}

void SE_SoundLevelDlgData::SetStopTime(int i, float t)
{
    SE_SoundBufferDesc d = Desc(i);
    const float v = ClipStopTime(i, t);
    if (d.m_stopTime == v && t == v)
        return;
    d.m_stopTime = v;
    Store(i, d);
    Send(SE_UpdateData::eTimes);
}

// Slides a stretch that sticks out instead of cutting it, so its length survives: in a sound of 10
// seconds, -1 to 3 becomes 0 to 4, and 8 to 12 becomes 6 to 10.
void SE_SoundLevelDlgData::SetStartTimeStopTime(int i, float start, float stop)
{
    SE_SoundBufferDesc d = Desc(i);
    const float duration = GetDuration(i);
    if (start < 0.0f) {
        stop -= start;
        start = 0.0f;
    }
    if (stop > duration) {
        start = duration - (stop - start);
        stop = duration;
    }
    if (start == d.m_startTime && stop == d.m_stopTime)
        return;
    // An empty or reversed stretch leaves the clip as it was. Written this way round, the test
    // also refuses NaN.
    if (!(stop > start))
        return;
    d.m_startTime = start;
    d.m_stopTime = stop;
    Store(i, d);
    Send(SE_UpdateData::eTimes);
}

void SE_SoundLevelDlgData::SetStopFrame(int i, long f)
{
    SE_SoundBufferDesc d = Desc(i);
    const long v = ClipStopFrame(i, f);
    const long old = long(d.m_stopFrame);
    if (old == v && f == v)
        return;
    float s = m_rangeStart;
    float e = m_rangeEnd;
    // Markers count from 1, so each is lowered by 1 to compare it with a clip edge and raised
    // again when set. Moving a stop from 20 to 25 takes a range end of 21 along to 26.
    if (EdgeCarriesMarker(old, v, s - 1.0f))
        s = float(v + 1);
    if (EdgeCarriesMarker(old, v, e - 1.0f))
        e = float(v + 1);
    d.m_stopFrame = std::uint32_t(v);
    Store(i, d);
    Send(SE_UpdateData::eFrames);
    // Comes last so that the clip already has its new frames when observers hear of the range.
    StoreNormalisedRange(s, e);
}

// The stop frame stays, so moving this edge changes the clip's length; MoveSounds is the way to
// shift a whole clip.
void SE_SoundLevelDlgData::SetStartFrame(int i, long f)
{
    SE_SoundBufferDesc d = Desc(i);
    const long v = ClipStartFrame(i, f);
    const long old = long(d.m_startFrame);
    if (old == v && f == v && float(v) == m_rangeStart)
        return;
    float s = m_rangeStart;
    float e = m_rangeEnd;
    if (EdgeCarriesMarker(old, v, s - 1.0f) || float(v) != s)
        s = float(v + 1);
    if (EdgeCarriesMarker(old, v, e - 1.0f))
        e = float(v + 1);
    d.m_startFrame = std::uint32_t(v);
    Store(i, d);
    Send(SE_UpdateData::eFrames);
    StoreNormalisedRange(s, e);
}

void SE_SoundLevelDlgData::SetLooping(int i, long count)
{
    SE_SoundBufferDesc d = Desc(i);
    const float length = d.m_stopTime - d.m_startTime;
    long n = count;
    // Limits the summed length of the repeats to 24000 minus the sound's duration. A stretch
    // without length skips this, as it would divide by zero.
    if (length > 0.0f)
        n = std::min(count, long((24000.0f - GetDuration(i)) / length));
    // Applied after the limit, which can come out as 0 for a long stretch.
    n = std::max(1L, n);
    if (n == long(d.m_loopCount))
        return;
    d.m_loopCount = std::uint32_t(n);
    // The clip grows to hold its repeats but is never shortened, and it does not grow over the
    // next clip. At 24 frames per second, 3 repeats of 2 seconds from frame 10 need a stop at 154;
    // with the next clip at 100 the stop becomes 100.
    const long needed = long(d.m_startFrame) + long(float(m_frameRate) * length * float(n));
    if (long(d.m_stopFrame) < needed) {
        long stop = needed;
        if (i + 1 < GetNbOfBuffer())
            stop = std::min(stop, GetStartFrame(i + 1));
        d.m_stopFrame = std::uint32_t(std::max(stop, long(d.m_stopFrame)));
    }
    Store(i, d);
    Send(SE_UpdateData::eLooping);
}

// Holds the volume between 0 and 10 and sends no update. Only a negative index gives false; one
// past the end throws from Desc.
bool SE_SoundLevelDlgData::SetVolume(int i, float volume)
{
    if (i < 0)
        return false;
    SE_SoundBufferDesc d = Desc(i);
    volume = std::clamp(volume, 0.0f, 10.0f);
    if (d.m_volume != volume) {
        d.m_volume = volume;
        Store(i, d);
    }
    return true;
}

void SE_SoundLevelDlgData::SetEnvelope(int i, SE_EnvelopeDesc const& envelope)
{
    SE_SoundBufferDesc d = Desc(i);
    if (d.m_envelope.SamePoints(envelope))
        return;
    d.m_envelope = envelope;
    Store(i, d);
    Send(SE_UpdateData::eEnvelope);
}

// All or nothing: the checking loop returns before any clip is changed if a start would be
// negative or two clips would overlap. Clips missing from the map keep their start, and lengths do
// not change. A clip must be selected, since GetSoundBuffer throws for a selection of -1.
void SE_SoundLevelDlgData::MoveSounds(std::map<int, long> const& newStartFrames)
{
    SE_SoundBufferIntrf* selected = GetSoundBuffer(m_selection);
    const int count = GetNbOfBuffer();
    // A multimap: two clips asked to one start frame are both kept, and the
    // overlap test below then refuses the move.
    std::multimap<long, int> order;
    for (int i = 0; i < count; ++i) {
        auto it = newStartFrames.find(i);
        order.emplace(it == newStartFrames.end() ? GetStartFrame(i) : it->second, i);
    }
    float s = m_rangeStart;
    float e = m_rangeEnd;
    bool moved = false;
    long previousStop = 0;
    int position = 0;
    std::vector<std::pair<long, long>> frames(std::size_t(count), {0, 0});
    for (auto const& [newStart, i] : order) {
        const long a = GetStartFrame(i);
        const long b = GetStopFrame(i);
        const long newStop = b + (newStart - a);
        // Clips arrive in order of their new start, so comparing with the stop just before finds
        // any overlap. Clips may touch.
        if (newStart < 0 || (position > 0 && newStart < previousStop))
            return;
        if (newStart != a)
            moved = true;
        // Markers follow only a clip that keeps its place in the order; one that jumps over
        // another leaves them where they are.
        if (i == position) {
            if (EdgeCarriesMarker(b, newStop, s - 1.0f))
                s = float(newStop + 1);
            if (EdgeCarriesMarker(a, newStart, s - 1.0f))
                s = float(newStart + 1);
            if (EdgeCarriesMarker(a, newStart, e - 1.0f))
                e = float(newStart + 1);
            if (EdgeCarriesMarker(b, newStop, e - 1.0f))
                e = float(newStop + 1);
        }
        frames[std::size_t(i)] = {newStart, newStop};
        previousStop = newStop;
        ++position;
    }
    if (!moved)
        return;
    // Collecting the cells by new start keeps the list in frame order. With clips at 0-10 and
    // 10-20 and the first moved to 20, the second becomes index 0 and the first index 1.
    std::vector<AS_DopeSheetSoundCell> rebuilt;
    rebuilt.reserve(std::size_t(count));
    for (auto const& [newStart, i] : order) {
        SE_SoundBufferDesc d = Desc(i);
        d.m_startFrame = std::uint32_t(frames[std::size_t(i)].first);
        d.m_stopFrame = std::uint32_t(frames[std::size_t(i)].second);
        (*m_clips)[std::size_t(i)].SetProperties(&d);
        rebuilt.push_back((*m_clips)[std::size_t(i)]);
    }
    *m_clips = std::move(rebuilt);
    // Indices may have changed, so the selected clip is found again by its buffer pointer. This
    // needs copied cells to return the same buffer.
    int selection = -1;
    for (int i = 0; i < count; ++i)
        if ((*m_clips)[std::size_t(i)].GetSoundBuffer() == selected)
            selection = i;
    if (selection != m_selection) {
        m_selection = selection;
        Send(SE_UpdateData::eSelection);
    }
    Send(SE_UpdateData::eFrames);
    StoreNormalisedRange(s, e);
}

void SE_SoundLevelDlgData::EraseSoundBuffer(int i)
{
    // Deleted while i still names this clip; after the erase it would name the next one. The index
    // check inside GetSoundBuffer covers the erase as well.
    delete GetSoundBuffer(i);
    m_clips->erase(m_clips->begin() + i);
    if (m_selection == i)
        m_selection = -1;
    else if (m_selection > i)
        --m_selection; // keeps the same clip selected
    // The playback list was built from the clips' buffer pointers, so it is dropped here and
    // InitLevelPlayBack has to build a new one.
    m_playback.reset();
    Send(SE_UpdateData::eSelection | SE_UpdateData::eClipList);
}

// The list stays owned by this object. The returned pointer is good until the next call, or until
// a clip is erased or imported.
AS_SoundCol* SE_SoundLevelDlgData::InitLevelPlayBack()
{
    m_playback = std::make_unique<AS_SoundCol>();
    for (int i = 0; i < GetNbOfBuffer(); ++i)
        m_playback->emplace_back(GetSoundBuffer(i));
    return m_playback.get();
}

// Null means that no clip covers the frame. The pointer leads into the clip list, so it must not
// be kept across a change to that list.
AS_DopeSheetSoundCell const* SE_SoundLevelDlgData::ClipAtFrame(long frame) const
{
    for (int i = 0; i < GetNbOfBuffer(); ++i)
        if (GetStartFrame(i) <= frame && frame < GetStopFrame(i))
            return &(*m_clips)[std::size_t(i)];
    return nullptr;
}

bool SE_SoundLevelDlgData::LipSyncExistAtFrame(long frame) const
{
    AS_DopeSheetSoundCell const* clip = ClipAtFrame(frame);
    return clip && clip->LipSyncInfoExist();
}

bool SE_SoundLevelDlgData::GetLipSyncInfo(long frame, UT_String& name, int& code) const
{
    AS_DopeSheetSoundCell const* clip = ClipAtFrame(frame);
    return clip && clip->GetLipSyncInfo(frame, code, name);
}

void SE_SoundLevelDlgData::SetLipSyncInfo(long frame, int code)
{
    // ClipAtFrame is const for the sake of the readers; the clip itself lies in a non-const list,
    // so casting const away is allowed. A frame in a gap is ignored.
    if (AS_DopeSheetSoundCell const* clip = ClipAtFrame(frame))
        const_cast<AS_DopeSheetSoundCell*>(clip)->SetLipSyncInfo(frame, code, true);
}

void SE_SoundLevelDlgData::DrawWave(PL_DeviceContext& dc,
                                    std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> points,
                                    long endX, double x, double pixelsPerPoint, double scale, long baseY, bool first)
{
    // One polyline for the lane: long waveforms are drawn in one call.
    QPainter* painter = dc.GetPainter();
    // The polyline goes straight to the painter, past the device context, so the context's origin
    // has to be added by hand.
    const UT_Point o = dc.GetOrigin();
    QPolygon line;
    auto to = [&](long px, double py) {
        line << QPoint(PL_DeviceContextSimple::ClipCoord(int(px) + o.x),
                       PL_DeviceContextSimple::ClipCoord(int(py) + o.y));
    };
    to(long(x), double(baseY));
    long column = long(x);
    int lo = 0, hi = 0, count = 0;
    for (auto it = points.first; it != points.second && x < double(endX); ++it) {
        // first picks which half of the pair this lane shows; either is read as a signed value
        // from -128 to 127.
        const int v = first ? int(static_cast<signed char>(it->first)) : int(static_cast<signed char>(it->second));
        if (count == 0) {
            lo = hi = v;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        ++count;
        x += pixelsPerPoint;
        if (long(x) != column) {
            // Points that fall on one pixel column are gathered until x leaves it. Values of -10,
            // 40, 5 and 20 in one column give vertices at -10, 40 and 20, so the full height stays
            // visible and the line goes on from the last value.
            to(column, lo * scale + double(baseY));
            if (count > 1) {
                to(column, hi * scale + double(baseY));
                to(column, v * scale + double(baseY));
            }
            column = long(x);
            count = 0;
        }
    }
    // The painter's own drawPolyline takes over when SE_DrawWavePolyline returns false.
    if (painter && line.size() > 1 && !SE_DrawWavePolyline(*painter, line))
        painter->drawPolyline(line);
    dc.MoveTo(UT_Point(int(column), int(baseY)));
}

void SE_SoundLevelDlgData::DrawWave(int i, PL_DeviceContext& dc, float pixelsPerSecond, UT_Point const& origin,
                                    UT_Point const& size, float from, float to, unsigned long colour,
                                    bool twoLanes) const
{
    SE_SoundBufferIntrf* buffer = GetSoundBuffer(i);
    dc.SetAntiAliasing(false);
    dc.ChangePen(colour, 1);
    const long h = size.y;
    const long centre = origin.y + h / 2;
    const long upper = origin.y + h / 4;
    const long lower = origin.y + 3 * (h / 4);
    const long endX = origin.x + size.x;
    SE_SoundData::SoundFormat format;
    const bool known = buffer && buffer->GetSoundFormat(format) && format.valid;
    const bool stereo = known && format.channels == 2;
    std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> range;
    float pairsPerSecond = 0;
    bool clipped = false;
    bool drawn = false;
    if (buffer && buffer->IsDisplayable()) {
        const float duration = known ? format.duration : GetDuration(i);
        const float a = std::min(std::max(0.0f, from), duration);
        // A negative end, or one past the sound, means up to the end of the sound.
        float b = (to > duration || to < 0) ? duration : to;
        // Only what the rectangle shows is sliced (and scanned for clipping).
        if (pixelsPerSecond > 0)
            b = std::min(b, a + (float(size.x) + 2.0f) / pixelsPerSecond);
        if (b > a && buffer->GetWaveFormAmplitude(range, a, b, pairsPerSecond, clipped) &&
            range.first != range.second) {
            const double points = double(range.second - range.first);
            // Spacing follows from the slice's width on screen, however many points it holds: 4
            // seconds at 100 pixels per second with 800 points puts them half a pixel apart.
            const double ppp = double(pixelsPerSecond) * double(b - a) / points;
            if (stereo || twoLanes) {
                // Values cover 256 steps, so h / 512 fits a lane into half the height, while h /
                // 256 lets a single lane use all of it.
                DrawWave(dc, range, endX, origin.x, ppp, double(h) / 512.0, upper, true);
                DrawWave(dc, range, endX, origin.x, ppp, double(h) / 512.0, lower, false);
            } else {
                DrawWave(dc, range, endX, origin.x, ppp, double(h) / 256.0, centre, true);
            }
            drawn = true;
        }
    }
    // A flat line stands for a clip without a displayable waveform. A displayable one whose
    // requested stretch is empty draws nothing.
    if (!drawn && !(buffer && buffer->IsDisplayable())) {
        auto flat = [&](long y) {
            dc.MoveTo(UT_Point(origin.x, int(y)));
            dc.LineTo(UT_Point(int(endX), int(y)));
        };
        if (stereo || twoLanes) {
            flat(upper);
            flat(lower);
        } else {
            flat(centre);
        }
    }
    // Restores what was switched off at the top; an early return added in between would leave
    // smoothing off for later drawing.
    dc.SetAntiAliasing(true);
}

void SE_SoundLevelDlgData::ImportSoundBuffer(long frame, QWidget* parent, QString const& path)
{
    if (!m_clips || !InsertIsOK(frame) || !MMX_Util::Initialize())
        return;
    // m_files, when set, takes precedence over the project's sound file manager.
    AS_SoundFileManager* files = m_files;
    if (!files && CAnimationSetObj::s_pAS)
        files = CAnimationSetObj::s_pAS->GetSoundFileManager();
    std::vector<PL_FileSpec> list;
    if (!path.isEmpty()) {
        list.push_back(PL_FileSpec(UT_String(path)));
    } else {
        PL_FileSpec music;
        music.IFileSpec(PL_FileSpec::MusicFolder);
        list = GUT_FileDialog::GetOpenFileName(
            true, music,
            UT_String(QCoreApplication::translate("SE_SoundLevelDlgData",
                                                  "Sound files (*.wav *.aif *.aiff *.mp3 *.ogg *.flac);;All files (*)")),
            parent, "SoundImport", UT_String());
    }
    for (std::size_t n = 0; n < list.size(); ++n) {
        PL_FileSpec const& file = list[n];
        // An unreadable file is skipped and the next one takes its frame, whereas a failure
        // further down ends the import. Clips added before that stay.
        if (!file.IsFile() || file.TestAccess() != 0) {
            Send(SE_UpdateData::eClipList);
            continue;
        }
        if (!files || !SE_SoundBufferFactoryAbstract::m_impl)
            return;
        UT_SharedPtr<SE_SoundData> sound = files->CreateImportedFile(file);
        if (!sound)
            return;
        SE_SoundBufferIntrf* buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(sound, int(m_frameRate));
        if (!buffer)
            return;
        {
            // The window lives only inside this block, so it is gone before the list changes or a
            // warning appears.
            GUT_ProgressWnd progress(parent, nullptr, true, Qt::WindowFlags());
            progress.setCaption(UT_String(QCoreApplication::translate("SE_SoundLevelDlgData", "Progress")));
            progress.Show();
            buffer->ComputeWaveForm(&progress);
            progress.Hide();
        }
        // Only the length comes from the new buffer; the clip is moved to frame and cut at the
        // next clip. With clips at 0-10 and 50-60, a sound of 100 frames put at 10 becomes 10 to
        // 50. A second file would then start at 50, which is taken, so the import ends with the
        // warning.
        SE_SoundBufferDesc desc = buffer->GetProperties();
        const std::uint32_t length = desc.m_stopFrame - desc.m_startFrame;
        desc.m_startFrame = std::uint32_t(frame);
        desc.m_stopFrame = std::uint32_t(frame) + length;
        auto at = m_clips->begin();
        // Inserting before the first clip that starts later keeps the list in frame order.
        while (at != m_clips->end() && at->GetStartFrame() <= frame)
            ++at;
        if (at != m_clips->end() && long(desc.m_stopFrame) > long(at->GetStartFrame()))
            desc.m_stopFrame = std::uint32_t(at->GetStartFrame());
        buffer->SetProperties(desc);
        m_clips->insert(at, AS_DopeSheetSoundCell(buffer));
        m_playback.reset();
        Send(SE_UpdateData::eClipList);
        // Files chosen together follow one another; the next starts where
        // this one ends, and none goes over a clip already there.
        frame = long(desc.m_stopFrame);
        if (n + 1 < list.size() && !InsertIsOK(frame)) {
            // The message counts frames from 1, hence frame + 1.
            UT_WarningMessage(UT_String(
                QCoreApplication::translate("SE_SoundLevelDlgData",
                                            "A clip starts at frame %1, right after %2: the sounds chosen after it "
                                            "were not added.")
                    .arg(frame + 1)
                    .arg(file.GetName(true).ToQString())));
            break;
        }
    }
}

void SE_SoundLevelDlgData::ComputeLipSync(int i, QWidget* parent)
{
    // Called for its index check, so a bad index throws before the converter is looked up. Without
    // a converter the clip stays as it is; otherwise the converter receives the clip itself, not a
    // copy.
    GetSoundBuffer(i);
    if (!SE_SoundConverterFactory::_instance)
        return;
    UT_SharedPtr<SE_SoundConverter> converter = SE_SoundConverterFactory::_instance->Converter();
    if (!converter)
        return;
    CLipSyncProgress progress(1, parent);
    converter->CoreLipSyncCompute(&(*m_clips)[std::size_t(i)], double(m_frameRate), &progress);
}
