/*
 * Shows frames of media objects in the cells of a level. The runs in m_sequences are half-open
 * spans of frames, sorted by start and not overlapping; each plays its media one frame per cell
 * from its link offset. m_index gives, for a frame below the last stop, the run that covers it or,
 * in a gap, the next run, and the frame queries go through it. Cell edits therefore change the
 * runs first and then rebuild the index, through BuildCellCol or through MergeAdjacentSequences,
 * which ends with it. Drops read and check their payload before they change a run.
 */
#include "Service/Scene/AS_MediaLinkLevelObj.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SoundLevel.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <memory>
#include <limits>
#include <string>

// Registered without a registry name, unlike the other level kinds.
CVN_REGISTER_STORED_CLASS(AS_MediaLinkLevelObj, nullptr, AS_MediaLinkLevelObj::kTypeId)

namespace {

// A stored sequence: three numbers, a shared-object marker and a number.
constexpr unsigned long long kSmallestSequenceBytes = 18;
// A payload entry: guid, empty name and the three offsets.
constexpr unsigned long long kSmallestPayloadEntryBytes = 24;

// One run of a dragged media-link sequence, as read.
struct DroppedRun
{
    // Holds the media only as read. DropSequence passes it to the manager and builds the level's
    // runs on the object the manager returns, so this one goes away with the run.
    std::unique_ptr<AS_MediaObj> media;
    // Start and stop count from the frame of the drop, not from the start of the scene; link is
    // the media frame shown in the run's first cell.
    unsigned int start = 0;
    unsigned int stop = 0;
    unsigned int link = 0;
};

// The runs of a dragged sequence; false when bytes are left after them.
bool ReadDroppedRuns(CPersistentStore& store, std::vector<DroppedRun>& runs)
{
    int n = 0;
    store >> n;
    if (n < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // Checked before the reserve, so a damaged count is refused and does not ask for a huge
    // allocation.
    store.CheckBytesLeft(static_cast<unsigned long long>(n) * kSmallestPayloadEntryBytes);
    runs.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        DroppedRun run;
        run.media = std::make_unique<AS_MediaObj>();
        run.media->Load(store);
        store >> run.start >> run.stop >> run.link;
        runs.push_back(std::move(run));
    }
    // Left-over bytes tell the caller that the payload may have the other layout. A store without
    // a stream has nothing to measure and counts as read whole.
    return !store.GetStream() || store.GetStream()->BytesLeft() == 0;
}

UT_String TrMedia(const char* text)
{
    return UT_String(QCoreApplication::translate("AS_MediaLinkLevelObj", text));
}

UT_String Number(long long n)
{
    return UT_String(std::to_string(n));
}

// Cells cleared or removed by the level's own edits leave pegs and bones alone.
DD_DropMode CellsOnly(int deleteKind)
{
    DD_DropMode mode;
    mode.SetDeleteKind(deleteKind);
    mode.SetAllPegFunctions(false);
    mode.SetAllBoneFunctions(false);
    return mode;
}

// Compares the objects' addresses, so two media objects with equal names are still different
// media.
bool SameMedia(const AS_MediaSequence& a, const AS_MediaSequence& b)
{
    return a.GetMediaObj() == b.GetMediaObj();
}

} // namespace

AS_MediaLinkLevelObj::AS_MediaLinkLevelObj()
    : AS_BaseLevelElement(nullptr, eMediaLinkLevel)
{}

AS_MediaLinkLevelObj::AS_MediaLinkLevelObj(const DopeSheetLevelId& id, AS_CommonSoundLevel* shared)
    : AS_BaseLevelElement(shared, id, eMediaLinkLevel)
{}

AS_MediaLinkLevelObj::AS_MediaLinkLevelObj(const DopeSheetLevelId& id, AS_CommonSoundLevel* shared,
                                           AS_CommonPegLevel* peg)
    : AS_BaseLevelElement(shared, id, eMediaLinkLevel, peg)
{}

AS_MediaLinkLevelObj::~AS_MediaLinkLevelObj() = default;

AS_MediaLinkLevelObj* AS_MediaLinkLevelObj::BuildLevel(const UT_String& name, const DopeSheetLevelId& id)
{
    return new AS_MediaLinkLevelObj(id, new AS_CommonSoundLevel(name, id));
}

// Stored form

void AS_MediaLinkLevelObj::StoreSequences(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_sequences.size());
    for (const AS_MediaSequence& s : m_sequences)
        store << s;
}

// Reads into a local vector, so a refused form leaves the runs and the index as they were. Runs
// may touch but not overlap: [0,5) followed by [5,9) is accepted, [0,5) followed by [4,9) is
// refused.
void AS_MediaLinkLevelObj::LoadSequences(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    if (count < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestSequenceBytes);
    std::vector<AS_MediaSequence> sequences(static_cast<std::size_t>(count));
    for (AS_MediaSequence& s : sequences)
        store >> s;
    // Runs that overlap or go backwards would break the frame index.
    for (std::size_t i = 1; i < sequences.size(); ++i)
        if (sequences[i].GetStartFrame() < sequences[i - 1].GetStopFrame())
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    m_sequences = std::move(sequences);
    // The index is not part of the stored form and has to be derived from the new runs.
    BuildCellCol();
}

// Load reads these three parts in the same order; a change to one has to be made in the other, and
// likewise in the pair without common data.
void AS_MediaLinkLevelObj::Store(CPersistentStore& store) const
{
    AS_BaseLevelElement::Store(store);
    StoreSequences(store);
    PropertyStore(store);
}

void AS_MediaLinkLevelObj::Load(CPersistentStore& store)
{
    AS_BaseLevelElement::Load(store);
    // Clone casts the shared data to AS_CommonSoundLevel without a test, so any other class has to
    // be refused here.
    if (!dynamic_cast<AS_CommonSoundLevel*>(GetCommon()))
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    LoadSequences(store);
    PropertyLoad(store, false, true);
}

void AS_MediaLinkLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_BaseLevelElement::StoreWithoutCommon(store);
    StoreSequences(store);
    PropertyStore(store);
}

void AS_MediaLinkLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_BaseLevelElement::LoadWithoutCommon(store);
    LoadSequences(store);
    PropertyLoad(store, false, true);
}

void AS_MediaLinkLevelObj::Accept(BaseVisitor& visitor)
{
    // The call has to be made in this class: the static type of *this selects
    // Visitor<AS_MediaLinkLevelObj>.
    AcceptAs(*this, visitor);
}

// Copies

AS_ClonableLevel* AS_MediaLinkLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData)
{
    // A duplicate gets shared data of its own under the new name and id, while Clone hands on the
    // existing shared data. Both pass on the same peg level.
    auto* copy = new AS_MediaLinkLevelObj(id, new AS_CommonSoundLevel(name, id), GetCommonPegLevel());
    AS_BaseLevelElement::CloneCore(copy);
    if (withData)
        CloneData(copy);
    return copy;
}

AS_ClonableLevel* AS_MediaLinkLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    auto* clone =
        new AS_MediaLinkLevelObj(id, static_cast<AS_CommonSoundLevel*>(GetCommon()), GetCommonPegLevel());
    AS_BaseLevelElement::CloneCore(clone);
    if (withData)
        CloneData(clone);
    return clone;
}

// The index is copied along with the runs it describes, so no rebuild is needed. The manager
// travels with the data too, and drops are refused on a level that has none.
void AS_MediaLinkLevelObj::CloneData(AS_MediaLinkLevelObj* target) const
{
    AS_BaseLevelElement::CloneData(target);
    target->m_sequences = m_sequences;
    target->m_index = m_index;
    target->m_manager = m_manager;
}

// Frames

bool AS_MediaLinkLevelObj::Covered(int frame) const
{
    // An index entry alone does not prove cover, since in a gap it names the next run. With runs
    // [2,5) and [8,10), frames 5 to 9 map to the second run; frame 6 lies before its start, so it
    // is not covered.
    return frame >= 0 && frame < static_cast<int>(m_index.size())
           && m_sequences[std::size_t(m_index[std::size_t(frame)])].GetStartFrame() <= frame;
}

int AS_MediaLinkLevelObj::FirstFrame() const
{
    return m_sequences.empty() ? 0 : m_sequences.front().GetStartFrame();
}

int AS_MediaLinkLevelObj::LastFrame() const
{
    // The index is as long as the last run's stop, which is exclusive, so its last position is the
    // last covered frame.
    return m_index.empty() ? 0 : static_cast<int>(m_index.size()) - 1;
}

int AS_MediaLinkLevelObj::Range() const
{
    return m_sequences.empty() ? 0 : LastFrame() - FirstFrame() + 1;
}

bool AS_MediaLinkLevelObj::IsEmpty(long first, long last) const
{
    // The index yields the first run that stops after first, so one comparison settles the whole
    // range. With runs [2,5) and [8,10), frames 5 to 7 are empty and frames 5 to 8 are not.
    if (first < 0 || first >= static_cast<long>(m_index.size()))
        return true;
    return m_sequences[std::size_t(m_index[std::size_t(first)])].GetStartFrame() > last;
}

// Returns the first run that meets the frames from frame up to, but not including, frame + count,
// even when it starts later than frame; null when there is none.
const AS_MediaSequence* AS_MediaLinkLevelObj::GetMediaSequenceUnderSeq(int frame, int count) const
{
    if (frame < 0 || frame >= static_cast<int>(m_index.size()))
        return nullptr;
    const AS_MediaSequence& s = m_sequences[std::size_t(m_index[std::size_t(frame)])];
    return s.GetStartFrame() < frame + count ? &s : nullptr;
}

bool AS_MediaLinkLevelObj::GetCellFrameSequence(int frame, int& mediaFrame) const
{
    if (!Covered(frame))
        return false;
    // Media frames count from 0 inside a run and from 1 in what the caller gets.
    mediaFrame = m_sequences[std::size_t(m_index[std::size_t(frame)])].GetFrameInMediaObj(frame) + 1;
    return true;
}

bool AS_MediaLinkLevelObj::GetCellName(int frame, UT_String& text) const
{
    text.clear();
    if (!Covered(frame))
        return false;
    const AS_MediaSequence& s = m_sequences[std::size_t(m_index[std::size_t(frame)])];
    // A cell that follows one of the same media shows a bar and its media frame, any other covered
    // cell the name. A run [2,5) with link offset 0 after a gap reads as the name, "| 2", "| 3".
    if (frame > 0 && Covered(frame - 1)
        && SameMedia(m_sequences[std::size_t(m_index[std::size_t(frame - 1)])], s))
        text = UT_String("| ") + Number(s.GetFrameInMediaObj(frame) + 1);
    else
        text = s.GetName();
    return true;
}

UT_String AS_MediaLinkLevelObj::GetMediaAnnotation(int frame) const
{
    if (!Covered(frame))
        return UT_String();
    const AS_MediaSequence& s = m_sequences[std::size_t(m_index[std::size_t(frame)])];
    const AS_MediaObj* media = s.GetMediaObj();
    UT_String location;
    media->GetFullPath(location);
    if (location.empty())
        location = TrMedia("unknown");
    const UT_String length = media->IsLoaded() ? Number(media->GetLength()) : TrMedia("0 (not loaded)");
    // A stop that is exclusive and counts from 0 equals the last frame counted from 1, so only the
    // start gets + 1: the run [2,5) is shown as frames 3 to 5 with length 3.
    return TrMedia("Name : ") + media->GetName() + " \n" + TrMedia("Location : ") + location + " \n" + TrMedia("Frames : ")
           + Number(s.GetStartFrame() + 1) + " -  " + Number(s.GetStopFrame()) + TrMedia(" Length: ")
           + Number(s.GetStopFrame() - s.GetStartFrame()) + " \n" + TrMedia("Media Start Frame : ")
           + Number(s.GetLinkOffset() + 1) + TrMedia("  Length : ") + length;
}

// Sequences

void AS_MediaLinkLevelObj::BuildCellCol()
{
    m_index.clear();
    if (m_sequences.empty())
        return;
    // Takes the length from the last run, which relies on the runs being sorted.
    m_index.assign(std::size_t(std::max(0, m_sequences.back().GetStopFrame())), 0);
    int f = 0;
    // The frame counter carries on from one run to the next, which is how the frames of a gap
    // receive the run after it.
    for (std::size_t pos = 0; pos < m_sequences.size(); ++pos) {
        const int stop = std::min(m_sequences[pos].GetStopFrame(), static_cast<int>(m_index.size()));
        for (; f < stop; ++f)
            m_index[std::size_t(f)] = static_cast<int>(pos);
    }
}

void AS_MediaLinkLevelObj::MergeAdjacentSequences()
{
    std::size_t i = 0;
    while (i + 1 < m_sequences.size()) {
        if (m_sequences[i].IsAdjacentCompatible(m_sequences[i + 1])) {
            m_sequences[i].MergeAdjacent(m_sequences[i + 1]);
            // The position stays after a merge, so the grown run is tested against its new
            // neighbour as well.
            m_sequences.erase(m_sequences.begin() + std::ptrdiff_t(i + 1));
        } else {
            ++i;
        }
    }
    // Rebuilds even when nothing was merged; callers that have just edited the runs depend on it.
    BuildCellCol();
}

// Places the run ahead of the first one that starts at the same frame or later. It neither trims
// overlaps nor rebuilds the index: the caller makes room beforehand and merges afterwards.
std::size_t AS_MediaLinkLevelObj::InsertSorted(const AS_MediaSequence& s)
{
    const auto at = std::find_if(m_sequences.begin(), m_sequences.end(),
                                 [&](const AS_MediaSequence& o) { return o.GetStartFrame() >= s.GetStartFrame(); });
    const auto pos = std::size_t(at - m_sequences.begin());
    m_sequences.insert(at, s);
    return pos;
}

void AS_MediaLinkLevelObj::InsertSequence(const AS_MediaSequence& s)
{
    InsertSorted(s);
    MergeAdjacentSequences();
}

void AS_MediaLinkLevelObj::SetElementStartFrame(int frame)
{
    // Taken once before the loop, because moving the first run changes FirstFrame. All runs shift
    // by the same amount, so the gaps between them keep their length.
    const int n = frame - FirstFrame();
    for (AS_MediaSequence& s : m_sequences)
        s.Move(n);
    BuildCellCol();
}

void AS_MediaLinkLevelObj::MoveAllMediaSequenceAfterFrame(int frame, int n)
{
    std::vector<AS_MediaSequence> out;
    out.reserve(m_sequences.size() + 1);
    for (AS_MediaSequence s : m_sequences) {
        if (s.GetStartFrame() >= frame) {
            s.Move(n);
        } else if (s.GetStopFrame() > frame) {
            // A run across the frame is split, and the second half must go on with the media frame
            // at the cut. For frame 5 and n 3, a run [2,8) with link offset 0 becomes [2,5) and
            // [8,11) with offset 3. The half is built before the stop of s is shortened, since it
            // needs the old stop.
            AS_MediaSequence second(s.GetMediaObj(), frame, s.GetStopFrame(), s.GetFrameInMediaObj(frame));
            second.Move(n);
            s.SetStopFrame(frame);
            out.push_back(s);
            s = second;
        }
        out.push_back(s);
    }
    m_sequences = std::move(out);
    BuildCellCol();
}

bool AS_MediaLinkLevelObj::ExtendSequenceUnderSeq(int frame, int count)
{
    bool changed = false;
    for (std::size_t i = 0; i < m_sequences.size(); ++i) {
        AS_MediaSequence& s = m_sequences[i];
        if (!(frame < s.GetStopFrame() && frame + count >= s.GetStartFrame()) || !s.GetMediaObj())
            continue;
        // The run is to show its media from the first frame to the last, but may not reach into
        // the next run. A run starting at 4 with media of length 10 would stop at 14; a next run
        // at 9 limits it to [4,9).
        int stop = s.GetStartFrame() + s.GetMediaObj()->GetLength();
        if (i + 1 < m_sequences.size())
            stop = std::min(stop, m_sequences[i + 1].GetStartFrame());
        // Keeps one cell when the media reports a length of 0.
        stop = std::max(stop, s.GetStartFrame() + 1);
        if (s.GetLinkOffset() != 0 || s.GetStopFrame() != stop) {
            s.SetLinkOffset(0);
            s.SetStopFrame(stop);
            changed = true;
        }
    }
    BuildCellCol();
    return changed;
}

void AS_MediaLinkLevelObj::CleanupMedia()
{
    if (m_manager)
        m_manager->Cleanup();
}

// Cells

void AS_MediaLinkLevelObj::CreateCells(int frame, bool insert, int count)
{
    if (insert)
        MoveAllMediaSequenceAfterFrame(frame, count);
}

void AS_MediaLinkLevelObj::DeleteCells(int frame, int count, const DD_DropMode& mode)
{
    if (count <= 0)
        return;
    // Removing closes the gap by moving later runs back by count; any other kind leaves the frames
    // blank and the later runs in place.
    const bool shift = mode.GetDeleteKind() == DD_DropMode::eDeleteRemoves;
    const int e = frame + count;
    bool removed = false;
    std::vector<AS_MediaSequence> out;
    out.reserve(m_sequences.size() + 1);
    for (AS_MediaSequence s : m_sequences) {
        const int start = s.GetStartFrame();
        const int stop = s.GetStopFrame();
        if (frame <= start && stop <= e) {
            removed = true;
            continue;
        }
        if (frame <= start && start < e && e < stop) {
            // The head of the run is cut, so its link offset advances by the cells lost. Deleting
            // [3,8) from a run [5,12) adds 3 to the offset and leaves [8,12), or [3,7) when the
            // gap is closed.
            s.SetLinkOffset(s.GetLinkOffset() + e - start);
            if (shift) {
                s.SetStartFrame(frame);
                s.SetStopFrame(stop - count);
            } else {
                s.SetStartFrame(e);
            }
        } else if (start >= e) {
            if (shift)
                s.Move(-count);
        } else if (start < frame && e < stop) {
            // The deleted frames lie inside the run, which becomes two. Deleting [4,6) from [2,10)
            // leaves [2,4) and a second run whose offset is 4 higher, at [6,10) or, with the gap
            // closed, at [4,8).
            const AS_MediaSequence second(s.GetMediaObj(), shift ? frame : e, shift ? stop - count : stop,
                                          s.GetLinkOffset() + e - start);
            s.SetStopFrame(frame);
            out.push_back(s);
            s = second;
        } else if (start < frame && frame < stop) {
            s.SetStopFrame(frame);
        }
        out.push_back(s);
    }
    m_sequences = std::move(out);
    if (removed)
        CleanupMedia();
    // Also rebuilds the index, which still describes the runs as they were before the deletion.
    MergeAdjacentSequences();
    if (mode.IsAnyPegFunction())
        DeletePegCells(frame, count, mode);
}

// Counts the cells that hold one media frame and moves frame back to the first of them. Since a
// run advances its media in each cell, a held frame is a chain of touching one-cell runs with
// equal link offsets. With [3,4), [4,5) and [5,6) all at offset 7, a call with frame 5 returns 3
// and sets frame to 3. In a gap the result is the distance to the next run and frame stays;
// outside the index it is 1.
int AS_MediaLinkLevelObj::GetCurrentExposure(int& frame)
{
    if (frame < 0 || frame >= static_cast<int>(m_index.size()))
        return 1;
    std::size_t pos = std::size_t(m_index[std::size_t(frame)]);
    const AS_MediaSequence& s = m_sequences[pos];
    if (frame < s.GetStartFrame())
        return s.GetStartFrame() - frame;
    const int m = s.GetFrameInMediaObj(frame);
    int runStart = frame;
    // Only the first cell of a run can continue a hold from the left; inside a run the cell before
    // shows another media frame.
    if (frame == s.GetStartFrame())
        for (std::size_t cur = pos; cur > 0; --cur) {
            // The run before belongs to the hold when it ends right here and its last cell shows
            // m; asking for the frame at its exclusive stop gives one more, hence m + 1.
            const AS_MediaSequence& prev = m_sequences[cur - 1];
            if (prev.GetStopFrame() != runStart || !SameMedia(prev, m_sequences[cur])
                || prev.GetFrameInMediaObj(prev.GetStopFrame()) != m + 1)
                break;
            --runStart;
        }
    pos = std::size_t(m_index[std::size_t(runStart)]);
    int end = runStart + 1;
    while (end == m_sequences[pos].GetStopFrame() && pos + 1 < m_sequences.size()) {
        const AS_MediaSequence& next = m_sequences[pos + 1];
        if (next.GetStartFrame() != end || !SameMedia(next, m_sequences[pos]) || next.GetLinkOffset() != m)
            break;
        ++end;
        ++pos;
    }
    frame = runStart;
    return end - runStart;
}

int AS_MediaLinkLevelObj::GetRangeTiming(const int& first, const int& last, std::vector<int>& timings)
{
    int f = first;
    while (f >= 0 && f < static_cast<int>(m_index.size()) && f <= last) {
        // Moves f back to the start of the exposure, so the first timing is that of the whole hold
        // even when first lies in its middle. The result is at least 1, so the loop advances, and
        // the frame returned can lie beyond last + 1.
        const int n = GetCurrentExposure(f);
        timings.push_back(n);
        f += n;
    }
    return f;
}

void AS_MediaLinkLevelObj::SetTiming(unsigned frame, int count, int timing, int& first, int& end)
{
    first = end = -1;
    if (frame >= m_index.size() || timing < 1)
        return;
    // Counts cells as they were before the edit, not the new ones. With a run [0,4), count 4 and
    // timing 2, four rounds each use up one old cell and write two, so end becomes 8.
    int remaining = count;
    int a = static_cast<int>(frame);
    while (remaining > 0) {
        int r = a;
        const int n = GetCurrentExposure(r);
        // When a lies inside an exposure, only the cells from a onwards count against the request.
        const int span = r + n - a;
        if (r >= static_cast<int>(m_index.size()))
            break;
        if (first == -1)
            first = r;
        // A copy, because DeleteCells below replaces the vector that a reference would point into.
        const AS_MediaSequence s = m_sequences[std::size_t(m_index[std::size_t(r)])];
        if (a < s.GetStartFrame()) {
            // Gaps keep their length, but their cells are still taken off the remaining count.
            a = s.GetStartFrame();
        } else {
            const int m = s.GetFrameInMediaObj(r);
            DeleteCells(r, n, CellsOnly(DD_DropMode::eDeleteRemoves));
            CreateCells(r, true, timing);
            // After the insertion frame r lies in the new gap, so its index entry names the next
            // run, the one to insert before. Beyond the index the new cells go at the end.
            std::size_t at = r < static_cast<int>(m_index.size()) ? std::size_t(m_index[std::size_t(r)])
                                                                  : m_sequences.size();
            for (int i = 0; i < timing; ++i)
                m_sequences.insert(m_sequences.begin() + std::ptrdiff_t(at++),
                                   AS_MediaSequence(s.GetMediaObj(), r + i, r + i + 1, m));
            MergeAdjacentSequences();
            a = r + timing;
        }
        remaining -= span;
    }
    end = a;
}

void AS_MediaLinkLevelObj::GetNameCol(std::vector<AS_MediaName>& names)
{
    for (const AS_MediaSequence& s : m_sequences) {
        AS_MediaObj* media = s.GetMediaObj();
        if (!media)
            continue;
        // The caller's list may already hold entries, so media are looked up by address and listed
        // once, however many runs use them. Media with no length are left out.
        const bool listed = std::any_of(names.begin(), names.end(),
                                        [&](const AS_MediaName& n) { return n.GetMedia() == media; });
        const int length = media->GetLength();
        if (listed || length <= 0)
            continue;
        AS_MediaName name;
        name.SetName(media->GetName());
        name.SetMedia(media);
        for (int i = 1; i <= length; ++i)
            name.AddName(Number(i));
        names.push_back(name);
    }
}

void AS_MediaLinkLevelObj::GetCellName(unsigned frame, AS_MediaName& name)
{
    name.Reset();
    // A frame above the int range would turn negative in the cast, so it is rejected before
    // Covered sees it.
    if (frame > static_cast<unsigned>(std::numeric_limits<int>::max()) || !Covered(static_cast<int>(frame)))
        return;
    const AS_MediaSequence& s = m_sequences[std::size_t(m_index[frame])];
    name.SetName(s.GetName());
    name.AddName(Number(s.GetFrameInMediaObj(static_cast<int>(frame)) + 1));
}

void AS_MediaLinkLevelObj::SetCellName(AS_MediaObj* media, int mediaFrame, int frame, int count)
{
    if (!media || count <= 0)
        return;
    DeleteCells(frame, count, CellsOnly(DD_DropMode::eDeleteBlanks));
    // Holds one media frame over count cells, so each cell needs a run of its own; a single longer
    // run would play on. With mediaFrame 6, frame 10 and count 3, the runs are [10,11), [11,12)
    // and [12,13), all at offset 6.
    for (int i = 0; i < count; ++i)
        InsertSorted(AS_MediaSequence(media, frame + i, frame + i + 1, mediaFrame));
    MergeAdjacentSequences();
}

void AS_MediaLinkLevelObj::SetCellName(const AS_MediaName& name, int mediaFrame, unsigned frame, unsigned count)
{
    // The media of a name is always a media object (see GetNameCol).
    auto* media = const_cast<AS_MediaObj*>(dynamic_cast<const AS_MediaObj*>(name.GetMedia()));
    if (media)
        SetCellName(media, mediaFrame, static_cast<int>(frame), static_cast<int>(count));
}

// Drops

bool AS_MediaLinkLevelObj::DropMedia(const QV_TemplateNode& node, int frame, const DD_DropMode& mode,
                                     unsigned int& length)
{
    if (mode.GetWriteMode() == DD_DropMode::eDrawingsOnly || !m_manager || frame < 0)
        return false;
    AS_MediaObj* media = m_manager->FindOrAddTemplate(node);
    // The media has to be loaded first, because its length sets the extent of the run.
    if (!media->Load() || media->GetLength() <= 0)
        return false;
    AS_MediaSequence s(media, frame, frame + media->GetLength(), 0);
    // Insert mode opens a gap for the full length. The other modes fill free frames only: a
    // covered start frame is accepted with length 0 and nothing changes.
    if (mode.GetWriteMode() == DD_DropMode::eInsert) {
        MoveAllMediaSequenceAfterFrame(frame, media->GetLength());
    } else if (Covered(frame)) {
        length = 0;
        return true;
    }
    const std::size_t at = InsertSorted(s);
    // Without an insertion the next run may be closer than the media is long. Media of length 10
    // dropped at 4 before a run at 9 becomes [4,9), and length reports 5.
    if (at + 1 < m_sequences.size() && m_sequences[at + 1].GetStartFrame() < s.GetStopFrame())
        m_sequences[at].SetStopFrame(m_sequences[at + 1].GetStartFrame());
    // Read before the merge, which may join the run to a neighbour and make the position stale.
    length = static_cast<unsigned int>(m_sequences[at].GetStopFrame() - m_sequences[at].GetStartFrame());
    MergeAdjacentSequences();
    return true;
}

DD_DragDataStore* AS_MediaLinkLevelObj::CreateSequence(long frame, long count, const DD_DragMode& mode) const
{
    auto* data = new DD_DragDataStore;
    CPersistentStore& store = data->GetStore();
    const int f = static_cast<int>(frame);
    const int n = static_cast<int>(count);
    // The count precedes the runs in the payload, so they are counted in a pass of their own; both
    // passes must use the same overlap test.
    const auto overlapping =
        std::count_if(m_sequences.begin(), m_sequences.end(), [&](const auto& s) { return s.Overlapping(f, n); });
    store << static_cast<int>(overlapping);
    for (const AS_MediaSequence& s : m_sequences)
        if (s.Overlapping(f, n))
            s.CreateSequence(store, f, n);
    // The offset places the peg keys relative to the start of the drag: a first key at 12 and a
    // start at 10 give 2. GetFirst set without GetThird stores the undo marker in its place.
    const int offset = !mode.GetFirst() || mode.GetThird() ? GetFirstKeyframe() - f : UNDO_COMMAND_OFFSET;
    data->SetOffset(new DD_DragOffset(offset));
    return data;
}

bool AS_MediaLinkLevelObj::DropSequence(long frame, long count, CPersistentObjBase& payload, const DD_DropMode& mode,
                                        DB_RegisterObjList& registered, const AS_DopeSheetId& sceneId)
{
    // Refused drops change nothing: check what the drop needs first.
    auto* data = dynamic_cast<DD_DragDataStore*>(&payload);
    if (mode.GetWriteMode() == DD_DropMode::eDrawingsOnly || !data || !m_manager || frame < 0 || count < 0)
        return false;
    CPersistentStore& store = data->GetStore();
    const auto* memory = dynamic_cast<const DB_MemFile*>(store.GetStream());
    // Noted before the first reading moves the stream, so a second reading can begin at the same
    // bytes.
    const std::uint32_t at = memory ? memory->GetPos() : 0;
    std::vector<DroppedRun> runs;
    std::exception_ptr failure;
    bool whole = false;
    try {
        whole = ReadDroppedRuns(store, runs);
    } catch (const DB_Exception&) {
        // Held back for now: the second reading may still succeed, and then the failure is
        // cleared.
        failure = std::current_exception();
    }
    // Templates saved before drag data carried its objects whole hold each
    // media object without its scene: such bytes read whole only that way.
    if (!whole && memory) {
        DB_MemFile older;
        older.Assign(data->GetBuffer() + at, std::uint32_t(data->GetStoreSize() - at));
        CPersistentStore plain(&older, false);
        plain.SetFileVersion(store.GetFileVersion());
        std::vector<DroppedRun> again;
        try {
            if (ReadDroppedRuns(plain, again)) {
                // Replaces the first result only when the second reading used up all the bytes;
                // otherwise the first result, or its failure, stands.
                runs = std::move(again);
                failure = nullptr;
            }
        } catch (const DB_Exception&) {
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    std::vector<AS_MediaSequence> dropped;
    for (const DroppedRun& run : runs) {
        AS_MediaObj* media = m_manager->FindOrAddMedia(*run.media);
        // Offsets past the dropped range would overlap the level's runs.
        const int start = std::clamp(static_cast<int>(run.start), 0, static_cast<int>(count));
        // With count 5 and a drop at frame 20, a run stored as 3 to 9 is cut to 3 to 5 and lands
        // on [23,25). A run wholly beyond the count becomes empty and is skipped.
        const int stop = std::clamp(static_cast<int>(run.stop), 0, static_cast<int>(count));
        if (start < stop)
            dropped.emplace_back(media, static_cast<int>(frame) + start, static_cast<int>(frame) + stop,
                                 static_cast<int>(run.link));
    }
    // Either branch leaves the count frames from frame on free of runs, which InsertSorted relies
    // on.
    if (mode.GetWriteMode() == DD_DropMode::eOverwrite)
        DeleteCells(static_cast<int>(frame), static_cast<int>(count), CellsOnly(DD_DropMode::eDeleteBlanks));
    else
        MoveAllMediaSequenceAfterFrame(static_cast<int>(frame), static_cast<int>(count));
    for (const AS_MediaSequence& s : dropped)
        InsertSorted(s);
    MergeAdjacentSequences();

    if (mode.IsAnyPegFunction())
        DropPegSequence(GetCommonPegLevel(), frame, count, data->GetOffset(), false, mode, registered, sceneId);
    return true;
}

DD_DragDataStore* AS_MediaLinkLevelObj::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    AS_DopeSheetLevelObj::CreateDragProperties(record);
    AS_BaseLevelElement::CreateDragProperties(record);
    return record;
}

void AS_MediaLinkLevelObj::DropProperties(DD_DragDataStore* record, bool whole)
{
    // Runs through the two classes in the same order in which CreateLevelProperties filled the
    // record.
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    AS_BaseLevelElement::DropProperties(record, whole);
}

void AS_MediaLinkLevelObj::PurgeForDelete()
{
    // The runs go before the manager is asked to clean up, the same order as in DeleteCells.
    m_sequences.clear();
    CleanupMedia();
}

void AS_MediaLinkLevelObj::CollectSound(AS_SoundCol& col, bool streamedOnly, int offset)
{
    // Gathered apart from col so that the offset shifts this level's sounds only, not those
    // already collected from elsewhere.
    AS_SoundCol gathered;
    for (const AS_MediaSequence& s : m_sequences)
        s.GetSoundBufferIds(gathered, streamedOnly);
    gathered.AddOffset(offset);
    col.Merge(gathered);
}
