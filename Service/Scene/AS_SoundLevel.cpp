/*
 * Manages a timeline level of sound clips, each running from a start frame up to, but not
 * including, a stop frame. The cells point to sound buffers that the level deletes itself, so a
 * plain cell copy shares a buffer and Clone is used where two owners are needed. Many methods rely
 * on m_cells being in start order, which loading and Insert establish. Edits split clips at the
 * boundaries, remove or shift whole clips, then merge and expand them where needed. CreateSequence
 * and DropSequence carry clips between levels through one record layout and must change together.
 */
#include "Service/Scene/AS_SoundLevel.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <cmath>
#include <memory>

CVN_REGISTER_STORED_CLASS(AS_CommonSoundLevel, "AS_CommonSoundLevel", 15)
CVN_REGISTER_STORED_CLASS(AS_SoundLevel, "AS_SoundLevel", 11)

namespace {
// Below this version the streamed flag is absent from the data, so reading it would consume the
// bytes of something else.
constexpr int kFirstVersionWithStreamed = 37;
constexpr int kFirstVersionWithMapping = 75;
// Drag records below this version hold the description in the form that LoadOldFormat reads.
constexpr int kFirstVersionWithDescription = 32;
// Drag records below this version carry a second name, which has to be read past.
constexpr int kFirstVersionWithoutSecondName = 41;
// The least a stored clip record takes: name count, description without
// envelope points, flag count, code count, name count.
constexpr unsigned long long kMinClipBytes = 4 + 28 + 4 + 4 + 4;

// When on, clip ends follow the length of the sound: ExpandSoundCells does its work, and
// DropSequence clears a single frame and lets clips overlap until they are expanded.
bool AdjustSoundLength()
{
    return UT_CoreConfig::GetBool(UT_ConfigCore::eAdjustSoundLength, true);
}

// A float, so that frame counts divide into fractions of a second: 12 frames at 24 a second give
// 0.5, where integer division would give 0.
float Rate()
{
    return static_cast<float>(AS_SoundLevel::GetFrameRate());
}

// Dropping a cell does not free its buffer, so the buffers go first and the cells, whose pointers
// are then dangling, are cleared at once.
void DeleteBuffers(std::vector<AS_DopeSheetSoundCell>& cells)
{
    for (AS_DopeSheetSoundCell& c : cells)
        delete c.GetSoundBuffer();
    cells.clear();
}

// Owns the buffers of clips read so far until they are handed over.
struct ReadClips
{
    std::vector<AS_DopeSheetSoundCell> cells;
    ~ReadClips() { DeleteBuffers(cells); }
};
} // namespace

void AS_CommonSoundLevel::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
}

void AS_CommonSoundLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
}

AS_SoundLevel::AS_SoundLevel()
    : AS_ClonableLevel(nullptr, eSoundLevel)
{}

AS_SoundLevel::AS_SoundLevel(AS_CommonSoundLevel* shared, const DopeSheetLevelId& id)
    : AS_ClonableLevel(shared, id, eSoundLevel)
{}

AS_SoundLevel::~AS_SoundLevel()
{
    // The cells would otherwise vanish with the vector and leave their buffers allocated.
    PurgeForDelete();
}

AS_SoundLevel* AS_SoundLevel::BuildLevel(const UT_String& name, const DopeSheetLevelId& id)
{
    // The new level gets a shared part of its own with the same id; Clone instead attaches a level
    // to an existing shared part.
    return new AS_SoundLevel(new AS_CommonSoundLevel(name, id), id);
}

int AS_SoundLevel::GetFrameRate()
{
    return AS_DopeSheetSoundCell::FrameRate();
}

void AS_SoundLevel::PurgeForDelete()
{
    DeleteAll();
}

void AS_SoundLevel::DeleteAll()
{
    DeleteBuffers(m_cells);
}

void AS_SoundLevel::ClearModifiedFlag(bool all)
{
    if (AS_CommonLevel* common = GetCommon())
        common->ClearModifiedFlag(all);
}

// ---- storing ------------------------------------------------------------

void AS_SoundLevel::Store(CPersistentStore& store) const
{
    // The base part comes first and the clip data after it; Load reads in the same order, and the
    // two forms without the common part end in the same clip data.
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_SoundLevel::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    PropertyLoad(store);
}

void AS_SoundLevel::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_SoundLevel::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store);
}

void AS_SoundLevel::PropertyStore(CPersistentStore& store) const
{
    // Counts precede their items so that PropertyLoad can check sizes before it allocates. The
    // order is clips, streamed flag, mapping, and the reader depends on it.
    store << static_cast<std::uint32_t>(m_cells.size());
    for (const AS_DopeSheetSoundCell& c : m_cells)
        store << c;
    store << m_streamed;
    store << static_cast<std::uint32_t>(m_lipSyncMapping.size());
    for (const auto& [id, names] : m_lipSyncMapping) {
        store << id << static_cast<std::uint32_t>(names.size());
        for (const UT_String& n : names)
            store << n;
    }
}

// Everything is read into locals and moved into the level at the end, so an exception on the way
// leaves the present clips, flag and mapping as they were.
void AS_SoundLevel::PropertyLoad(CPersistentStore& store)
{
    std::uint32_t count = 0;
    store >> count;
    // At 44 bytes a clip, a count of 1000 needs at least 44000 bytes. The product is computed in
    // 64 bits, so a large count cannot wrap, and the check comes before the reserve.
    store.CheckBytesLeft(count * kMinClipBytes);
    ReadClips read;
    read.cells.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        AS_DopeSheetSoundCell c;
        store >> c;
        read.cells.push_back(c);
    }
    // Lookups and inserts expect ordered clips whatever the order in the data; a stable sort keeps
    // equal clips in stored order.
    std::stable_sort(read.cells.begin(), read.cells.end());
    bool streamed = false;
    if (store.GetFileVersion() >= kFirstVersionWithStreamed)
        store >> streamed;
    std::map<DopeSheetLevelId, std::vector<UT_String>> mapping;
    if (store.GetFileVersion() >= kFirstVersionWithMapping) {
        std::uint32_t entries = 0;
        store >> entries;
        // An entry takes at least 8 bytes, its id and its name count, even when it has no names.
        store.CheckBytesLeft(static_cast<unsigned long long>(entries) * 8);
        for (std::uint32_t e = 0; e < entries; ++e) {
            DopeSheetLevelId id = AS_NoLevelId;
            std::uint32_t names = 0;
            store >> id >> names;
            // Even an empty name takes 4 bytes, so the name count is checked before the list is
            // sized.
            store.CheckBytesLeft(static_cast<unsigned long long>(names) * 4);
            std::vector<UT_String> list(names);
            for (UT_String& n : list)
                store >> n;
            // If an id occurs twice, the later list replaces the earlier one.
            mapping[id] = std::move(list);
        }
    }
    // The old buffers must be freed before the swap. The swap then leaves read.cells empty, so its
    // destructor does not delete the buffers the level has just taken over.
    DeleteAll();
    m_cells.swap(read.cells);
    m_streamed = streamed;
    m_lipSyncMapping = std::move(mapping);
}

// ---- copies -------------------------------------------------------------

AS_ClonableLevel* AS_SoundLevel::Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData)
{
    // A duplicate gets a shared part of its own with the new name and id, unlike Clone.
    auto* copy = new AS_SoundLevel(new AS_CommonSoundLevel(name, id), id);
    CloneCore(copy);
    if (withData)
        CloneData(copy);
    return copy;
}

AS_ClonableLevel* AS_SoundLevel::Clone(const DopeSheetLevelId& id, bool withData)
{
    // The clone refers to the same shared part as this level; its clips are still copied below,
    // since clips belong to the single level.
    auto* clone = new AS_SoundLevel(dynamic_cast<AS_CommonSoundLevel*>(GetCommon()), id);
    CloneCore(clone);
    if (withData)
        CloneData(clone);
    return clone;
}

void AS_SoundLevel::CloneData(AS_SoundLevel* target) const
{
    for (const AS_DopeSheetSoundCell& c : m_cells) {
        AS_DopeSheetSoundCell copy;
        // Both levels delete their buffers, so the target needs one of its own; a plain cell copy
        // would have the same buffer deleted twice.
        c.Clone(copy);
        target->m_cells.push_back(copy);
    }
}

// ---- frames and clips ---------------------------------------------------

int AS_SoundLevel::FirstFrame() const
{
    // The first cell has the lowest start because of the start order. Zero also stands for an
    // empty level, which Range tells apart by returning 0.
    return m_cells.empty() ? 0 : static_cast<int>(m_cells.front().GetStartFrame());
}

int AS_SoundLevel::LastFrame() const
{
    // The stop frame is exclusive: a last clip of 10 to 20 ends on frame 19.
    return m_cells.empty() ? 0 : static_cast<int>(m_cells.back().GetStopFrame()) - 1;
}

int AS_SoundLevel::Range() const
{
    // Both ends count, so frames 5 to 14 make a range of 10.
    return m_cells.empty() ? 0 : LastFrame() - FirstFrame() + 1;
}

int AS_SoundLevel::ComputeMaxRange() const
{
    return m_cells.empty() ? 0 : static_cast<int>(m_cells.back().GetStopFrame() - m_cells.front().GetStartFrame());
}

int AS_SoundLevel::IndexAt(long frame) const
{
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].GetStartFrame() <= frame && frame < m_cells[i].GetStopFrame())
            return static_cast<int>(i);
    return -1;
}

bool AS_SoundLevel::Covered(long frame) const
{
    return IndexAt(frame) >= 0;
}

bool AS_SoundLevel::IsEmpty(long a, long b) const
{
    // Here a and b are both inclusive. Against a clip of 10 to 20, the range 0 to 9 is empty and
    // so is 20 to 25, while 19 to 25 is not. The last test ignores clips of no length.
    for (const AS_DopeSheetSoundCell& c : m_cells)
        if (c.GetStartFrame() <= b && a < c.GetStopFrame() && c.GetStartFrame() < c.GetStopFrame())
            return false;
    return true;
}

AS_DopeSheetSoundCell* AS_SoundLevel::GetSoundCellAt(int frame)
{
    const int i = IndexAt(frame);
    // The pointer refers into m_cells, so inserting or erasing a clip can invalidate it; look it
    // up again after an edit.
    return i < 0 ? nullptr : &m_cells[std::size_t(i)];
}

bool AS_SoundLevel::GetSoundRangeAt(long frame, long& first, long& last)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(static_cast<int>(frame));
    if (!c)
        return false;
    first = c->GetStartFrame();
    // The range handed out is inclusive at both ends, unlike the clip's own stop frame.
    last = c->GetStopFrame() - 1;
    return true;
}

long AS_SoundLevel::FindSoundStartFrame(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    return c ? c->GetStartFrame() : -1;
}

bool AS_SoundLevel::GetSoundDesc(long frame, SE_SoundBufferDesc* desc)
{
    AS_DopeSheetSoundCell* c = GetSoundCellAt(static_cast<int>(frame));
    return c && c->GetProperties(desc);
}

bool AS_SoundLevel::SetSoundDesc(long frame, SE_SoundBufferDesc* desc)
{
    AS_DopeSheetSoundCell* c = GetSoundCellAt(static_cast<int>(frame));
    return c && c->SetProperties(desc);
}

SE_SoundBufferIntrf* AS_SoundLevel::GetBufferAt(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    return c ? c->GetSoundBuffer() : nullptr;
}

UT_SharedPtr<SE_SoundData> AS_SoundLevel::GetSoundData(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    return c ? c->GetSoundData() : nullptr;
}

void AS_SoundLevel::GetBuffers(std::vector<SE_SoundBufferIntrf*>& out) const
{
    for (const AS_DopeSheetSoundCell& c : m_cells)
        out.push_back(c.GetSoundBuffer());
}

bool AS_SoundLevel::GetCellName(int frame, UT_String& name)
{
    // Cleared first, so that a failed lookup does not leave an old name behind.
    name.clear();
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    if (!c || !c->GetSoundBuffer())
        return false;
    name = c->GetSoundBuffer()->GetSoundName();
    return true;
}

void AS_SoundLevel::GetSoundCellList(std::vector<AS_DopeSheetSoundCell>& out) const
{
    out.clear();
    for (const AS_DopeSheetSoundCell& c : m_cells) {
        AS_DopeSheetSoundCell copy;
        // The caller receives clones, whose buffers this level will not delete.
        c.Clone(copy);
        out.push_back(copy);
    }
}

void AS_SoundLevel::SetSoundCellList(const std::vector<AS_DopeSheetSoundCell>& cells)
{
    // The present buffers are freed before the new cells are taken, so the argument must not share
    // buffers with this level. The level then owns the buffers passed in, and the cells are not
    // sorted, so they must arrive in start order.
    DeleteAll();
    m_cells = cells;
    ExpandSoundCells();
}

bool AS_SoundLevel::Remove(int frame)
{
    const int i = IndexAt(frame);
    if (i >= 0) {
        // The whole clip covering the frame goes, not just that frame; callers that want less
        // split it first. A frame without a clip also returns true.
        delete m_cells[std::size_t(i)].GetSoundBuffer();
        m_cells.erase(m_cells.begin() + i);
    }
    return true;
}

void AS_SoundLevel::ShiftSoundCell(AS_DopeSheetSoundCell* clip, int n)
{
    SE_SoundBufferDesc d;
    if (!clip || !clip->GetProperties(&d))
        return;
    // A negative shift works through unsigned wrap-around: -3 becomes 2^32 - 3, and adding that to
    // 10 gives 7. The times within the sound stay as they are, since the clip plays the same part
    // at another place.
    d.m_startFrame += static_cast<std::uint32_t>(n);
    d.m_stopFrame += static_cast<std::uint32_t>(n);
    clip->GetSoundBuffer()->SetProperties(d);
}

int AS_SoundLevel::MoveAllSoundCellAfterFrame(int from, int to, int n)
{
    auto visit = [&](AS_DopeSheetSoundCell& c) {
        const long s = c.GetStartFrame();
        // The start frame decides, so a clip that begins before `from` and runs past it stays put.
        // Callers split at `from` beforehand to move its rear part.
        if (s >= from && s <= to)
            ShiftSoundCell(&c, n);
    };
    // Moving right starts at the last clip and moving left at the first, so a clip does not pass
    // over a neighbour that has yet to move.
    if (n > 0)
        std::for_each(m_cells.rbegin(), m_cells.rend(), visit);
    else
        std::for_each(m_cells.begin(), m_cells.end(), visit);
    return n;
}

void AS_SoundLevel::Insert(const AS_DopeSheetSoundCell& clip)
{
    const long start = clip.GetStartFrame();
    // The clip goes before the first one that starts later, hence behind clips with an equal
    // start. The inserted cell brings its buffer, which the level owns from then on.
    auto at = std::find_if(m_cells.begin(), m_cells.end(),
                           [&](const AS_DopeSheetSoundCell& c) { return c.GetStartFrame() > start; });
    m_cells.insert(at, clip);
}

void AS_SoundLevel::SplitSoundCell(AS_DopeSheetSoundCell* clip, long frame)
{
    // Null is accepted, so a lookup result can be passed straight in. A frame on either edge is
    // already a boundary, and splitting there would leave a clip of no length.
    if (!clip || !(clip->GetStartFrame() < frame && frame < clip->GetStopFrame()))
        return;
    AS_DopeSheetSoundCell second;
    clip->Clone(second);
    if (!second.GetSoundBuffer())
        return;
    // A clip of 10 to 30 split at 18 loses 30 - 18 = 12 frames at its end, and its clone loses 18
    // - 10 = 8 at its start, which gives 10 to 18 and 18 to 30.
    clip->TrimFrameAtEnd(clip->GetStopFrame() - frame);
    second.TrimFrameAtStart(frame - second.GetStartFrame());
    // Insert comes last because it can move the cells in memory, after which `clip` no longer
    // points to a valid cell.
    Insert(second);
}

void AS_SoundLevel::MergeSoundCells()
{
    if (m_cells.size() < 2)
        return;
    const float rate = Rate();
    // One pass with the cursor at `w`: a merge changes only the cursor's end,
    // so no earlier pair can have become joinable and starting over from the
    // first clip would find the same merges in quadratic time. Kept clips
    // move down over the merged ones.
    std::size_t w = 0;
    for (std::size_t r = 1; r < m_cells.size(); ++r) {
        AS_DopeSheetSoundCell& a = m_cells[w];
        AS_DopeSheetSoundCell& b = m_cells[r];
        // Two clips join when they touch, have equal envelopes, and the second goes on in the
        // sound where the first stops. At 24 frames a second, a clip of frames 0 to 48 from time 0
        // needs a successor starting at 2.0 seconds; one starting again at 0 is a repeat and stays
        // separate.
        SE_SoundBufferDesc da, db;
        // Clips of different sounds never become one: the second would be lost.
        const bool joinable = a.GetProperties(&da) && b.GetProperties(&db) && a.GetSoundData() == b.GetSoundData() &&
                              da.m_stopFrame == db.m_startFrame && da.m_envelope.SamePoints(db.m_envelope) &&
                              std::fabs(double(float(da.m_stopFrame - da.m_startFrame) / rate + da.m_startTime -
                                               db.m_startTime)) <= kMergeTolerance;
        // The clip at r becomes the new cursor. It is copied down only when merges have left a gap
        // between w and r.
        if (!joinable) {
            ++w;
            if (w != r)
                m_cells[w] = m_cells[r];
            continue;
        }
        // The end of `a` is extended before the lip-sync data is copied, so that the frames of `b`
        // lie inside it.
        da.m_stopFrame = db.m_stopFrame;
        da.m_stopTime = db.m_stopTime;
        a.SetProperties(&da);
        if (b.LipSyncInfoExist()) {
            // Codes that were not valid in `b` make the merged clip's codes invalid as well.
            const bool invalidate = !b.LipSyncIsValid();
            for (long f = b.GetStartFrame(); f < b.GetStopFrame(); ++f) {
                int code = 0;
                UT_String name;
                if (b.GetLipSyncInfo(f, code, name)) {
                    a.SetLipSyncInfo(f, code, invalidate);
                    a.SetLipSyncInfo(f, name);
                }
            }
        }
        // Deleted after the last read from `b`. Its cell keeps a stale pointer until it is
        // overwritten by a kept clip or cut off by the resize.
        delete b.GetSoundBuffer();
    }
    // With five clips where the second and third merge into the first, w ends at 2 and three cells
    // remain. The cells cut off own nothing: their buffers were deleted or now belong to a lower
    // index.
    m_cells.resize(w + 1);
}

// Gives clips that play from the beginning of their sound its full length, limited by the next
// such clip, and removes those that begin partway in. After a split with nothing put between, the
// first half therefore grows back over the second.
void AS_SoundLevel::ExpandSoundCells()
{
    if (!AdjustSoundLength())
        return;
    if (GetLevelName() == UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackImport))
        return;
    const float rate = Rate();
    // Buffers are remembered instead of indexes, because each erase below shifts the positions of
    // the clips behind it.
    std::vector<SE_SoundBufferIntrf*> partial;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        AS_DopeSheetSoundCell& c = m_cells[i];
        SE_SoundBufferDesc d;
        if (!c.GetProperties(&d))
            continue;
        if (d.m_startTime != 0.0f) {
            partial.push_back(c.GetSoundBuffer());
            continue;
        }
        SE_SoundData::SoundFormat format;
        // A result of 0 means that the format is not known yet, so it is computed and then fetched
        // again.
        if (c.GetSoundBuffer()->GetSoundFormat(format) == 0) {
            c.GetSoundBuffer()->ComputeFormat();
            c.GetSoundBuffer()->GetSoundFormat(format);
        }
        const float whole = format.duration;
        // Rounded up so that a last, partly filled frame is kept: 2.1 seconds at 24 frames are
        // 50.4, hence 51, and a clip starting at 10 ends at 61.
        const long end = static_cast<long>(d.m_startFrame) + static_cast<long>(std::ceil(whole * rate));
        const AS_DopeSheetSoundCell* next = nullptr;
        // Clips that begin partway into their sound are passed over, since they are removed below
        // and must not limit this one.
        for (std::size_t j = i + 1; j < m_cells.size() && !next; ++j) {
            SE_SoundBufferDesc dn;
            if (m_cells[j].GetProperties(&dn) && dn.m_startTime == 0.0f)
                next = &m_cells[j];
        }
        if (!next || next->GetStartFrame() >= end) {
            d.m_stopFrame = static_cast<std::uint32_t>(end);
            d.m_stopTime = whole;
        } else {
            // A clip starting at 10 with the next one at 34 stops at 34, and at 24 frames a second
            // its stop time becomes 24 / 24 = 1.0 second.
            d.m_stopFrame = static_cast<std::uint32_t>(next->GetStartFrame());
            d.m_stopTime = d.m_startTime + static_cast<float>(next->GetStartFrame() - static_cast<long>(d.m_startFrame)) / rate;
        }
        c.SetProperties(&d);
    }
    // Removal waits until the lengths are set, so the index loop above runs over an unchanged
    // list.
    for (SE_SoundBufferIntrf* b : partial) {
        auto at = std::find_if(m_cells.begin(), m_cells.end(),
                               [&](const AS_DopeSheetSoundCell& c) { return c.GetSoundBuffer() == b; });
        if (at != m_cells.end()) {
            delete b;
            m_cells.erase(at);
        }
    }
}

void AS_SoundLevel::UpdateSoundDescription(bool notify)
{
    ExpandSoundCells();
    // The clips are expanded in either case; without the flag or a project object, just the
    // notification is left out.
    if (!notify || !CAnimationSetObj::s_pAS)
        return;
    if (AS_DopeSheetNotifProxy* proxy = CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy()) {
        const AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, cells);
    }
}

bool AS_SoundLevel::IsEditable(long a, long b) const
{
    for (const AS_DopeSheetSoundCell& c : m_cells) {
        if (c.IsEditable())
            continue;
        const long s = c.GetStartFrame(), e = c.GetStopFrame();
        // Only the two ends of the range are tested, so a locked clip lying strictly between them
        // does not block the edit.
        const bool aIn = s <= a && a < e;
        const bool bIn = s <= b && b < e;
        if (!aIn && !bIn)
            continue;
        // A locked clip may be edited as a whole: for a clip of 10 to 20 that is exactly a = 10
        // and b = 19. The first locked clip that holds an end of the range settles the answer.
        return a == s && b == e - 1;
    }
    return true;
}

bool AS_SoundLevel::GetInfoForWaveCell(int frame, double& t0, double& t1, double& t1clamped)
{
    SE_SoundBufferDesc d;
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    if (!c || !c->GetProperties(&d))
        return false;
    const double rate = GetFrameRate();
    // A clip starting at frame 10 with start time 0.5 has frame 22 at 0.5 + 12 / 24 = 1.0 second
    // when the rate is 24.
    t0 = d.m_startTime + (frame - static_cast<long>(d.m_startFrame)) / rate;
    t1 = t0 + 1.0 / rate;
    // The last frame can reach past the end of the sound, so callers also get an end that stops
    // there.
    t1clamped = std::min<double>(t1, d.m_stopTime);
    return true;
}

void AS_SoundLevel::GetWaveFormAmplitude(long from, long to, WavePairs& out, bool& clipped) const
{
    out.clear();
    clipped = false;
    const long rate = GetFrameRate();
    const float frate = static_cast<float>(rate);
    // Output positions follow the timeline at 1500 pairs a second: at 24 frames a second, 12
    // frames make 750 pairs. Multiplying before dividing keeps the fraction until the end.
    auto countAt = [&](long x) { return static_cast<std::size_t>(std::max(0L, (x - from) * 1500 / rate)); };
    auto pad = [&](long x) {
        const std::size_t n = countAt(x);
        // Grows the output with silent pairs and never shortens it, so a clip that gave more pairs
        // than expected keeps them.
        if (out.size() < n)
            out.resize(n, {0, 0});
    };
    long x = from;
    while (x <= to) {
        const int i = IndexAt(x);
        SE_SoundBufferDesc d;
        if (i < 0 || !m_cells[std::size_t(i)].GetProperties(&d)) {
            // Frames in a gap add nothing here; the gap is filled in one go when the next clip or
            // the end is reached.
            ++x;
            continue;
        }
        const SE_SoundBufferIntrf* buffer = m_cells[std::size_t(i)].GetSoundBuffer();
        // Silence before the clip is filled in first, so that its pairs begin at its place on the
        // timeline.
        pad(x);
        const long stop = static_cast<long>(d.m_stopFrame);
        const long start = static_cast<long>(d.m_startFrame);
        const float pass = d.m_stopTime - d.m_startTime;
        // A clip of no length is a single pass without pairs.
        if (pass > 0.0f) {
            // Time since the clip's start is divided into whole passes and a rest. With passes of
            // 2 seconds, a start 120 frames in at 24 a second gives t = 5, so first = 2 and the
            // rest is 1 second.
            float t = static_cast<float>(x - start) / frate;
            const long first = static_cast<long>(t / pass);
            t -= static_cast<float>(first) * pass;
            // Seconds from the clip's start up to where drawing ends: the loops, the clip's stop
            // frame or the range, whichever comes first.
            const float covered = std::min(static_cast<float>(d.m_loopCount) * pass,
                                           static_cast<float>(std::min(to + 1, stop) - start) / frate);
            for (long k = first; k < static_cast<long>(d.m_loopCount); ++k) {
                // With start time 0, passes of 2 seconds and 5 seconds covered, passes 0 and 1 end
                // at 2 and pass 2 ends at 5 - 4 = 1. For pass 3 the end would be -1, which lies
                // before its start and ends the loop.
                const float e = std::min(d.m_startTime + covered - static_cast<float>(k) * pass, d.m_startTime + pass);
                if (e < d.m_startTime + t)
                    break;
                std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> range;
                float perSecond = 0.0f;
                bool c = false;
                if (buffer->GetWaveFormAmplitude(range, d.m_startTime + t, e, perSecond, c))
                    out.insert(out.end(), range.first, range.second);
                clipped = clipped || c;
                // The first pass alone can begin partway in; later ones start from the beginning.
                t = 0.0f;
            }
        }
        // Goes on behind the clip or the range, and by at least one frame, so the loop cannot
        // stand still.
        x = std::max(x + 1, std::min(to + 1, stop));
    }
    // Fills up to the end of the inclusive range, so the output covers it even when the last
    // frames are silent.
    pad(to + 1);
}

void AS_SoundLevel::CollectSound(AS_SoundCol& col, bool streamedOnly, int offset)
{
    // The streamed setting belongs to the level, so this accepts or skips its clips together.
    if (streamedOnly && !m_streamed)
        return;
    for (const AS_DopeSheetSoundCell& c : m_cells) {
        // A clip whose sound failed to load plays nothing.
        if (!c.GetSoundBuffer())
            continue;
        AS_SoundColElem e(c.GetSoundBuffer());
        e.m_offset = offset;
        col.push_back(e);
    }
}

// ---- cells --------------------------------------------------------------

void AS_SoundLevel::CreateCells(int frame, bool, int n)
{
    // The split makes the part from `frame` on a clip of its own, which the shift then takes
    // along. Inserting 5 frames at 8 into a clip of 0 to 20 leaves 0 to 8 and 13 to 25.
    SplitSoundCell(GetSoundCellAt(frame), frame);
    MoveAllSoundCellAfterFrame(frame, LastFrame(), n);
}

void AS_SoundLevel::EmptyCells(int frame, int n)
{
    // Splitting at both edges lets the whole-clip Remove take just the frames asked for: clearing
    // 5 frames at 5 from a clip of 0 to 20 leaves 0 to 5 and 10 to 20. The second lookup must
    // follow the first split, which may have moved the cells.
    SplitSoundCell(GetSoundCellAt(frame), frame);
    SplitSoundCell(GetSoundCellAt(frame + n), frame + n);
    // The first frame of a piece removes that piece, and its remaining frames then find nothing.
    for (int f = frame; f < frame + n; ++f)
        Remove(f);
}

void AS_SoundLevel::DeleteCells(int frame, int n, const DD_DropMode& mode)
{
    EmptyCells(frame, n);
    // Delete kind 0 closes the gap; other kinds leave the frames empty.
    if (mode.GetDeleteKind() != 0)
        return;
    MoveAllSoundCellAfterFrame(frame, LastFrame(), -n);
    // Merging precedes expanding, because a piece that continues its neighbour must join it before
    // ExpandSoundCells removes clips that begin partway into their sound.
    MergeSoundCells();
    ExpandSoundCells();
}

// ---- lip-sync -----------------------------------------------------------

bool AS_SoundLevel::ContainLipSync() const
{
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [](const AS_DopeSheetSoundCell& c) { return c.LipSyncInfoExist(); });
}

bool AS_SoundLevel::IsLipSyncValid(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    return c && c->LipSyncIsValid();
}

bool AS_SoundLevel::InLipSyncMode(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    return c && c->InLipSyncMode();
}

int AS_SoundLevel::GetSoundCellType(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    // Three answers: 2 for no clip, 0 for a clip in lip-sync mode and 1 for a clip shown as sound.
    if (!c)
        return 2;
    return c->InLipSyncMode() ? 0 : 1;
}

int AS_SoundLevel::GetLipSyncInfo(int frame)
{
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    int code = 0;
    UT_String name;
    // Zero is returned for a missing clip and a missing entry as well as for a stored code of 0.
    return c && c->GetLipSyncInfo(frame, code, name) ? code : 0;
}

bool AS_SoundLevel::GetLipSyncName(int frame, UT_String& name)
{
    name.clear();
    const AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    int code = 0;
    return c && c->GetLipSyncInfo(frame, code, name);
}

void AS_SoundLevel::SetLipSyncInfo(int frame, int code)
{
    // The last argument marks the clip's lip-sync data as no longer valid, since a code was
    // changed by hand; DropSequence passes false when it restores stored codes.
    if (AS_DopeSheetSoundCell* c = GetSoundCellAt(frame))
        c->SetLipSyncInfo(frame, code, true);
}

void AS_SoundLevel::SetLipSyncName(int frame, const UT_String& name)
{
    if (AS_DopeSheetSoundCell* c = GetSoundCellAt(frame))
        c->SetLipSyncInfo(frame, name);
}

long AS_SoundLevel::ValidateLipSync(int frame)
{
    AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    return c ? c->ValidateLipSync() : 0;
}

int AS_SoundLevel::ComputeLipSync(int frame, SE_SoundConverterProgressIntrf* progress)
{
    AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    if (!c)
        return 0;
    UT_SharedPtr<SE_SoundConverter> converter =
        SE_SoundConverterFactory::_instance ? SE_SoundConverterFactory::_instance->Converter() : nullptr;
    // A caller without a progress object gets the same result as a missing converter: the clip's
    // data is cleared and 0 is returned.
    if (!converter || !progress) {
        // No recogniser installed: the computation fails.
        c->ClearLipSync(false);
        return 0;
    }
    converter->CoreLipSyncCompute(c, GetFrameRate(), progress);
    // The result is the number of codes, with 0 standing for failure because the converter itself
    // reports through the clip's validity.
    return c->LipSyncIsValid() ? int(c->GetLipSyncCodes().size()) : 0;
}

void AS_SoundLevel::SetActiveLipSync(int frame, SE_SoundConverterProgressIntrf* progress)
{
    AS_DopeSheetSoundCell* c = GetSoundCellAt(frame);
    if (!c)
        return;
    // A null progress object switches the mode off and computes nothing.
    c->SetLipSyncMode(progress != nullptr);
    // Existing data is kept, so switching the mode off and on again does not overwrite edited
    // codes.
    if (progress && !c->LipSyncInfoExist())
        ComputeLipSync(frame, progress);
}

// ---- import and drop ----------------------------------------------------

long AS_SoundLevel::Import(const PL_FileSpec& file, long frame)
{
    AS_SoundFileManager* sounds = AS_SoundFileManager::GetInstance();
    // A file that cannot be imported gives a null sound, which the overload below turns into 0
    // placed frames.
    return sounds ? Import(sounds->CreateImportedFile(file), frame) : 0;
}

long AS_SoundLevel::Import(UT_SharedPtr<SE_SoundData> sound, long frame)
{
    // The result is the number of frames placed, so 0 reports a missing sound or a start frame
    // that is already taken.
    if (!sound || Covered(frame))
        return 0;
    SE_SoundBufferIntrf* buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(sound, GetFrameRate());
    if (!buffer)
        return 0;
    buffer->ComputeWaveForm(nullptr);
    SE_SoundBufferDesc d = buffer->GetProperties();
    // A fresh buffer's stop frame is its length, so adding the start places it: 40 frames at 100
    // become 100 to 140.
    d.m_startFrame = static_cast<std::uint32_t>(frame);
    d.m_stopFrame += static_cast<std::uint32_t>(frame);
    // The clip is cut where the next one begins: with a neighbour at 120, the 100 to 140 above
    // becomes 100 to 120. The cells are in start order, so the first match is the nearest.
    for (const AS_DopeSheetSoundCell& c : m_cells)
        if (c.GetStartFrame() > frame && c.GetStartFrame() <= static_cast<long>(d.m_stopFrame)) {
            d.m_stopFrame = static_cast<std::uint32_t>(c.GetStartFrame());
            break;
        }
    buffer->SetProperties(d);
    // From here on the level owns the buffer.
    Insert(AS_DopeSheetSoundCell(buffer));
    return static_cast<long>(d.m_stopFrame) - static_cast<long>(d.m_startFrame);
}

long AS_SoundLevel::Import(UT_SharedPtr<SE_SoundData> sound, SE_SoundBufferDesc& desc, bool force)
{
    // With force the clip may overlap others, which DropSequence uses when ExpandSoundCells is
    // going to set the lengths. The description is taken as given and is not cut at the next clip.
    if (!force && Covered(static_cast<long>(desc.m_startFrame)))
        return 0;
    if (!sound)
        return 0;
    SE_SoundBufferIntrf* buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(sound, GetFrameRate());
    if (!buffer)
        return 0;
    buffer->SetProperties(desc);
    Insert(AS_DopeSheetSoundCell(buffer));
    return static_cast<long>(desc.m_stopFrame) - static_cast<long>(desc.m_startFrame);
}

bool AS_SoundLevel::DropSound(const unsigned char* bytes, unsigned length, const UT_String& name, unsigned frame,
                              const DD_DropMode& mode, unsigned& placed)
{
    AS_SoundFileManager* sounds = AS_SoundFileManager::GetInstance();
    // Dropping a sound the project already holds reuses the listed object.
    UT_SharedPtr<SE_SoundData> sound = sounds ? sounds->CreateWithPtr(name, bytes, length, false) : nullptr;
    if (!sound) {
        placed = 0;
        return false;
    }
    const long f = static_cast<long>(frame);
    switch (mode.GetWriteMode()) {
    case DD_DropMode::eInsert: {
        // This buffer serves to learn the length before room is made; Import creates the one that
        // stays.
        std::unique_ptr<SE_SoundBufferIntrf> probe(SE_SoundBufferFactoryAbstract::m_impl->Create(sound, GetFrameRate()));
        if (!probe)
            return false;
        const long k = static_cast<long>(probe->GetProperties().m_stopFrame);
        // The split and the shift must come before Import, which refuses a covered frame. A
        // 40-frame sound dropped at 8 into a clip of 0 to 20 gives 0 to 8, 8 to 48 and 48 to 60.
        SplitSoundCell(GetSoundCellAt(static_cast<int>(f)), f);
        MoveAllSoundCellAfterFrame(static_cast<int>(f), LastFrame(), static_cast<int>(k));
        Import(sound, f);
        placed = static_cast<unsigned>(k);
        return true;
    }
    case DD_DropMode::eDrawingsOnly:
        // The sound has been found or added in the project's list, but the timeline stays
        // unchanged.
        placed = 0;
        return true;
    default:
        // A start frame that is already covered places nothing: the call still returns true, with
        // placed at 0.
        placed = static_cast<unsigned>(Import(sound, f));
        return true;
    }
}

DD_DragDataStore* AS_SoundLevel::CreateSequence(long a, long n, DB_RegisterObjList& registered, const DD_DragMode&)
{
    // Held by a unique pointer until the end, so an exception while writing frees it; the caller
    // owns the released result.
    auto data = std::make_unique<DD_DragDataStore>();
    CPersistentStore& store = data->GetStore();
    const float rate = Rate();
    // The clips are gathered first because the count is written ahead of them and must leave out
    // clips without a buffer.
    std::vector<const AS_DopeSheetSoundCell*> copied;
    for (const AS_DopeSheetSoundCell& c : m_cells)
        if (c.GetSoundBuffer() && c.GetStartFrame() < a + n && a < c.GetStopFrame())
            copied.push_back(&c);
    store << static_cast<std::uint32_t>(copied.size());
    for (const AS_DopeSheetSoundCell* c : copied) {
        SE_SoundBufferDesc d;
        c->GetProperties(&d);
        const long start = static_cast<long>(d.m_startFrame);
        const long stop = static_cast<long>(d.m_stopFrame);
        // Kept as a frame of this level, since the description below is made relative to the
        // copied range while lip-sync lookups need the original frame.
        long firstCopied = start;
        if (start < a) {
            // Copying from frame 10 out of a clip of 4 to 30 skips 6 frames: at 24 a second the
            // start time grows by 0.25 and the relative start is 0.
            d.m_startTime += static_cast<float>(a - start) / rate;
            d.m_startFrame = 0;
            firstCopied = a;
        } else {
            d.m_startFrame = static_cast<std::uint32_t>(start - a);
        }
        if (stop > a + n) {
            d.m_stopFrame = static_cast<std::uint32_t>(n);
            // Uses the start adjusted above: with 12 frames copied in that example, the stop is 12
            // and the stop time is 0.25 + 12 / 24 = 0.75.
            d.m_stopTime = d.m_startTime + static_cast<float>(n - static_cast<long>(d.m_startFrame)) / rate;
        } else {
            d.m_stopFrame = static_cast<std::uint32_t>(stop - a);
        }
        UT_SharedPtr<SE_SoundData> sound = c->GetSoundData();
        store << sound->GetName() << d;
        const bool lipSync = c->LipSyncInfoExist();
        store << lipSync;
        if (lipSync) {
            store << c->LipSyncIsValid() << c->InLipSyncMode();
            const long frames = static_cast<long>(d.m_stopFrame) - static_cast<long>(d.m_startFrame);
            // One entry is written for each frame of the shortened clip, and DropSequence derives
            // the same number from the description, so no count is stored.
            for (long i = 0; i < frames; ++i) {
                int code = 0;
                UT_String name;
                // Frames past the stored codes travel as "none recorded".
                if (!c->GetLipSyncInfo(firstCopied + i, code, name))
                    code = 0;
                store << code << name;
            }
        }
        // The bytes of a sound travel once; a size of 0 tells the reader to look the sound up by
        // name.
        if (registered.IsRegistered(sound.get())) {
            store << std::uint32_t(0);
        } else {
            unsigned long size = 0;
            const unsigned char* bytes = sound->GetSoundDataPtr(size);
            store << static_cast<std::uint32_t>(bytes ? size : 0);
            if (bytes) {
                store.StoreBuffer(bytes, static_cast<unsigned>(size));
                // Registered only after its bytes were written, because later records will refer
                // to them.
                registered.RegisterStore(sound.get());
            }
        }
    }
    return data.release();
}

int AS_SoundLevel::DropSequence(long a, long n, DD_DragDataStore& payload, const DD_DropMode& mode,
                                DD_SharedCellsBankList& banks, DB_RegisterObjList& registered,
                                const DD_DragObject::TemplateImageBufferStruct* image)
{
    // The bank maps the name in the drag data to the name the sound got in this project. The two
    // can differ, because CreateWithPtr may rename the sound or return one with the same content.
    DD_SharedCellsBank* bank = banks.FindBank(UT_String(kSharedBankName));
    if (!bank) {
        bank = new DD_SharedCellsBank(GetLevelId(), UT_String(kSharedBankName), GetCommonLevelId());
        banks.AddBank(bank, true);
    }
    // In drawings-only mode the records are still read and their sounds taken in, but the timeline
    // is left alone.
    const bool place = mode.GetWriteMode() != DD_DropMode::eDrawingsOnly;
    if (place) {
        SplitSoundCell(GetSoundCellAt(static_cast<int>(a)), a);
        // When lengths are adjusted, clearing one frame is enough, since ExpandSoundCells sets the
        // ends afterwards; otherwise the full n frames are cleared.
        if (mode.GetWriteMode() == DD_DropMode::eOverwrite)
            DeleteCells(static_cast<int>(a), AdjustSoundLength() ? 1 : static_cast<int>(n),
                        DD_DropMode::DrawingTimingOnly());
        else if (mode.GetWriteMode() == DD_DropMode::eInsert)
            MoveAllSoundCellAfterFrame(static_cast<int>(a), LastFrame(), static_cast<int>(n));
    }
    AS_SoundFileManager* sounds = AS_SoundFileManager::GetInstance();
    payload.Rewind();
    CPersistentStore& store = payload.GetStore();
    const int version = store.GetFileVersion();
    std::int32_t count = 0;
    store >> count;
    if (count < 0)
        count = 0;
    // A record takes at least 37 bytes: name count, description, lip-sync flag and sound size.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * (4 + 28 + 1 + 4));
    for (std::int32_t i = 0; i < count; ++i) {
        UT_String name;
        store >> name;
        if (version < kFirstVersionWithoutSecondName) {
            // Read and dropped, so that the description after it starts at the right byte.
            UT_String ignored;
            store >> ignored;
        }
        SE_SoundBufferDesc d;
        long fadeIn = -1, fadeOut = -1;
        const bool old = version < kFirstVersionWithDescription;
        if (old)
            d.LoadOldFormat(store, fadeIn, fadeOut);
        else
            store >> d;
        bool lipSync = false, valid = false, lipMode = false;
        store >> lipSync;
        std::vector<std::pair<int, UT_String>> entries;
        if (lipSync) {
            store >> valid >> lipMode;
            // Matches the one entry a frame of CreateSequence; a stop before the start counts as
            // no entries.
            const long frames = static_cast<long>(d.m_stopFrame) - static_cast<long>(d.m_startFrame);
            store.CheckBytesLeft(static_cast<unsigned long long>(std::max(0L, frames)) * 8);
            for (long f = 0; f < frames; ++f) {
                std::int32_t code = 0;
                UT_String entry;
                store >> code >> entry;
                // The code is narrowed to one byte, so a stored 300 would become 44.
                entries.emplace_back(static_cast<std::uint8_t>(code), entry);
            }
        }
        std::uint32_t size = 0;
        store >> size;
        UT_SharedPtr<SE_SoundData> sound;
        if (size == 0) {
            // The bytes came with an earlier record, so the bank gives the name under which that
            // sound is listed here.
            if (sounds)
                sound = sounds->Find(bank->FindCell(name));
        } else {
            store.CheckBytesLeft(size);
            std::vector<unsigned char> bytes(size);
            // The bytes are read even if the name is refused or there is no project, because the
            // next record begins right behind them.
            store.LoadBuffer(bytes.data(), size);
            if (sounds && SE_SoundData::IsSafeFileName(name))
                sound = sounds->CreateWithPtr(name, bytes.data(), size, false);
            if (sound) {
                if (image)
                    sound->SetTemplateImageBuffer(image);
                bank->AddCell(name, sound->GetName());
                registered.RegisterLoad(sound.get());
            }
        }
        // Stored frames count from the start of the copied range: a clip of 0 to 12 dropped at 100
        // becomes 100 to 112.
        d.m_startFrame += static_cast<std::uint32_t>(a);
        d.m_stopFrame += static_cast<std::uint32_t>(a);
        // The record has been read completely by now, so skipping it does not disturb the next
        // one.
        if (!place || !sound)
            continue;
        if (Import(sound, d, AdjustSoundLength()) == 0)
            continue;
        // Looked up after the import, which may have moved the cells in memory.
        AS_DopeSheetSoundCell* c = GetSoundCellAt(static_cast<int>(d.m_startFrame));
        if (!c)
            continue;
        if (lipSync) {
            c->ClearLipSync(valid);
            c->SetLipSyncMode(lipMode);
            long f = static_cast<long>(d.m_startFrame);
            for (const auto& [code, entry] : entries) {
                // False keeps the validity that came with the record, which was passed on just
                // before.
                c->SetLipSyncInfo(f, code, false);
                c->SetLipSyncInfo(f, entry);
                ++f;
            }
        }
        // The old fade values can be converted only with the sample rate, which is known once the
        // sound has a buffer and its format is computed.
        if (old) {
            SE_SoundData::SoundFormat format;
            c->GetSoundBuffer()->ComputeFormat();
            if (c->GetSoundBuffer()->GetSoundFormat(format) != 0) {
                d.FixForOldFormat(fadeIn, fadeOut, format.sampleRate);
                c->GetSoundBuffer()->SetProperties(d);
            }
        }
    }
    // Done once after the last record, since either call may remove clips. Merging goes first, so
    // that continuing pieces join before partial ones are dropped.
    if (place) {
        MergeSoundCells();
        ExpandSoundCells();
    }
    return 0;
}

DD_DragDataStore* AS_SoundLevel::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    // The base properties are written first and the streamed flag last, the order in which
    // DropProperties reads them.
    CreateDragProperties(record);
    record->GetStore() << m_streamed;
    return record;
}

void AS_SoundLevel::DropProperties(DD_DragDataStore* record, bool whole)
{
    // Clips dropped into an existing sound level leave its settings alone.
    if (!whole)
        return;
    // The base class has to read its part first, which leaves the store at the streamed flag.
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    CPersistentStore& store = record->GetStore();
    // With an older record the level keeps its present setting.
    if (store.GetFileVersion() >= kFirstVersionWithStreamed)
        store >> m_streamed;
}
