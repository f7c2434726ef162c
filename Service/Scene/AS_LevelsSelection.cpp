/*
 * Keeps the levels of a selection and their frame ranges in two parallel vectors, where entry i of
 * one belongs to entry i of the other, so additions and removals touch both. A cursor walks the
 * entries in the order they were added: -1 means that no move was made and reads as the first
 * entry, while an index at or beyond the size reads as past the end. The stored form carries both
 * vectors and the cursor, and reading checks the counts before it allocates.
 */
#include "Service/Scene/AS_LevelsSelection.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <limits>

void AS_LevelsSelection::Clear()
{
    m_levels.clear();
    m_frames.clear();
    m_current = -1;
}

int AS_LevelsSelection::IndexOf(int level) const
{
    const auto it = std::find(m_levels.begin(), m_levels.end(), level);
    return it == m_levels.end() ? -1 : int(it - m_levels.begin());
}

void AS_LevelsSelection::AddLevel(int level, const AS_FramesSelection& frames)
{
    if (IndexOf(level) >= 0)
        return;
    m_levels.push_back(level);
    m_frames.push_back(frames);
}

void AS_LevelsSelection::RemoveLevel(int level)
{
    const int i = IndexOf(level);
    if (i < 0)
        return;
    m_levels.erase(m_levels.begin() + i);
    m_frames.erase(m_frames.begin() + i);
}

bool AS_LevelsSelection::IsLevelIncluded(int level) const
{
    return IndexOf(level) >= 0;
}

int AS_LevelsSelection::GetMinLevel() const
{
    return m_levels.empty() ? -1 : *std::min_element(m_levels.begin(), m_levels.end());
}

int AS_LevelsSelection::GetMaxLevel() const
{
    return m_levels.empty() ? -1 : *std::max_element(m_levels.begin(), m_levels.end());
}

// Compares every entry because the vector is in order of addition, not sorted. With levels 7, 2, 5
// and an argument of 2, 7 is taken first and 5 then replaces it.
int AS_LevelsSelection::GetNextLevel(int level) const
{
    int best = -1;
    for (int l : m_levels)
        if (l > level && (best == -1 || l < best))
            best = l;
    return best;
}

int AS_LevelsSelection::GetMinFrame() const
{
    if (m_frames.empty())
        return -1;
    int low = std::numeric_limits<int>::max();
    // A range of duration 0 still takes part with its first frame, so a level added without frames
    // brings the minimum down to 0 or lower.
    for (const AS_FramesSelection& f : m_frames)
        low = std::min(low, f.GetMinFrame());
    return low;
}

int AS_LevelsSelection::GetMaxFrame() const
{
    if (m_frames.empty())
        return -1;
    int high = std::numeric_limits<int>::min();
    for (const AS_FramesSelection& f : m_frames)
        high = std::max(high, f.GetMaxFrame());
    return high;
}

int AS_LevelsSelection::GetRange() const
{
    // Frames are counted once per level: two levels that both select frames 3 to 7 give 10, not 5.
    int sum = 0;
    for (const AS_FramesSelection& f : m_frames)
        sum += f.GetRangeDuration();
    return sum;
}

int AS_LevelsSelection::GotoFirstLevel()
{
    if (m_levels.empty()) {
        m_current = -1;
        return -1;
    }
    m_current = 0;
    return m_levels[0];
}

int AS_LevelsSelection::GotoNextLevel()
{
    // From the initial -1 this lands on entry 0, so a walk can begin here without GotoFirstLevel.
    ++m_current;
    return m_current >= 0 && std::size_t(m_current) < m_levels.size() ? m_levels[std::size_t(m_current)] : -1;
}

bool AS_LevelsSelection::GotoLevel(int level)
{
    const int i = IndexOf(level);
    // A miss parks the cursor at the size and not at -1, which would read as the first entry.
    m_current = i < 0 ? int(m_levels.size()) : i;
    return i >= 0;
}

int AS_LevelsSelection::GetCurrentLevel() const
{
    if (m_levels.empty())
        return -1;
    if (m_current == -1)
        return m_levels[0];
    return m_current >= 0 && std::size_t(m_current) < m_levels.size() ? m_levels[std::size_t(m_current)] : -1;
}

const AS_FramesSelection* AS_LevelsSelection::GetFrames() const
{
    if (m_frames.empty())
        return nullptr;
    if (m_current == -1)
        return &m_frames[0];
    return m_current >= 0 && std::size_t(m_current) < m_frames.size() ? &m_frames[std::size_t(m_current)] : nullptr;
}

AS_FramesSelection* AS_LevelsSelection::GetFrames()
{
    return const_cast<AS_FramesSelection*>(static_cast<const AS_LevelsSelection*>(this)->GetFrames());
}

const AS_FramesSelection* AS_LevelsSelection::GetFramesOf(int level) const
{
    // Looks the level up without moving the cursor. The pointer goes into the vector, so adding or
    // removing a level can invalidate it.
    const int i = IndexOf(level);
    return i < 0 ? nullptr : &m_frames[std::size_t(i)];
}

bool AS_LevelsSelection::operator!=(const AS_LevelsSelection& o) const
{
    return m_levels != o.m_levels || m_frames != o.m_frames;
}

CPersistentStore& operator<<(CPersistentStore& store, const AS_FramesSelection& frames)
{
    return store << frames.m_first << frames.m_duration;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_FramesSelection& frames)
{
    return store >> frames.m_first >> frames.m_duration;
}

void AS_CheckStoredCount(CPersistentStore& store, std::int32_t count, unsigned minBytes)
{
    if (count < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // The count is widened before the product, so 2^30 elements of 8 bytes give 2^33 and do not
    // wrap in 32 bits.
    if (count > 0)
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * minBytes);
}

CPersistentStore& operator<<(CPersistentStore& store, const AS_LevelsSelection& selection)
{
    AS_StoreVector(store, selection.m_levels);
    AS_StoreVector(store, selection.m_frames);
    return store << selection.m_current;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_LevelsSelection& selection)
{
    // Read into a copy so that a refused form leaves the selection as it was.
    std::vector<std::int32_t> levels;
    std::vector<AS_FramesSelection> frames;
    std::int32_t current = -1;
    // The minimums are the sizes of one element: 4 bytes for a level, 8 for a first frame with its
    // duration.
    AS_LoadVector(store, levels, 4);
    AS_LoadVector(store, frames, 8);
    store >> current;
    if (levels.size() != frames.size())
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    selection.m_levels = std::move(levels);
    selection.m_frames = std::move(frames);
    selection.m_current = current;
    return store;
}
