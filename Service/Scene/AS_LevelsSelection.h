#pragma once

// A selection of exposure-sheet cells: levels, each with one range of
// frames. Levels are positions within the selection group of the cell
// iterator that holds the selection; this class does not interpret them.

#include "Service/Persistence/CPersistentStore.h"

#include <cstdint>
#include <vector>

class AS_FramesSelection
{
public:
    AS_FramesSelection() = default;
    AS_FramesSelection(int first, int duration)
        : m_first(first)
        , m_duration(duration)
    {}

    // The first frame, or -1 for an empty range.
    int GetFirstRange() const { return m_duration != 0 ? m_first : -1; }
    // One range per level: there is never a next one.
    int GetNextRange() const { return -1; }
    int GetRangeDuration() const { return m_duration; }
    int GetMinFrame() const { return m_first; }
    int GetRangePos() const { return m_first; }
    int GetMaxFrame() const { return m_first + m_duration - 1; }
    // The first frame when the range holds f, else -1.
    int GotoRangeIncludingFrame(int f) const { return f >= m_first && f < m_first + m_duration ? m_first : -1; }

    bool operator!=(const AS_FramesSelection& o) const { return m_first != o.m_first || m_duration != o.m_duration; }
    bool operator==(const AS_FramesSelection& o) const { return !(*this != o); }

private:
    friend CPersistentStore& operator<<(CPersistentStore&, const AS_FramesSelection&);
    friend CPersistentStore& operator>>(CPersistentStore&, AS_FramesSelection&);
    std::int32_t m_first = 0;
    std::int32_t m_duration = 0;
};

class AS_LevelsSelection
{
public:
    AS_LevelsSelection() = default;

    void Clear();
    // Keeps the range of a level already present.
    void AddLevel(int level, const AS_FramesSelection& frames);
    void AddLevel(int level) { AddLevel(level, AS_FramesSelection()); }
    // The current index stays, naming the entry that moved into its place.
    void RemoveLevel(int level);

    int GetNumberOfLevels() const { return static_cast<int>(m_levels.size()); }
    bool IsLevelIncluded(int level) const;
    // -1 when empty.
    int GetMinLevel() const;
    int GetMaxLevel() const;
    // The smallest position above level; -1 when none.
    int GetNextLevel(int level) const;
    // Over every range; -1 when empty. GetRange sums the durations.
    int GetMinFrame() const;
    int GetMaxFrame() const;
    int GetRange() const;

    // Walking in the order the levels were added.
    int GotoFirstLevel();
    int GotoNextLevel();
    // False, with the cursor past the end, when the level is not present.
    bool GotoLevel(int level);
    // The level at the cursor (the first before any move); -1 past the end.
    int GetCurrentLevel() const;
    // The range at the cursor; null past the end or when empty.
    const AS_FramesSelection* GetFrames() const;
    AS_FramesSelection* GetFrames();
    // The range of a level; null when it is not present.
    const AS_FramesSelection* GetFramesOf(int level) const;
    int GetCurrentIndex() const { return m_current; }

    const std::vector<std::int32_t>& GetLevels() const { return m_levels; }

    // Order matters; the cursor is not compared.
    bool operator!=(const AS_LevelsSelection& o) const;
    bool operator==(const AS_LevelsSelection& o) const { return !(*this != o); }

private:
    friend CPersistentStore& operator<<(CPersistentStore&, const AS_LevelsSelection&);
    friend CPersistentStore& operator>>(CPersistentStore&, AS_LevelsSelection&);
    int IndexOf(int level) const;

    std::vector<std::int32_t> m_levels;
    std::vector<AS_FramesSelection> m_frames;
    std::int32_t m_current = -1;
};

// First frame, duration.
CPersistentStore& operator<<(CPersistentStore& store, const AS_FramesSelection& frames);
CPersistentStore& operator>>(CPersistentStore& store, AS_FramesSelection& frames);
// Level count and levels, range count and ranges, current. A stored form
// whose two counts differ is refused.
CPersistentStore& operator<<(CPersistentStore& store, const AS_LevelsSelection& selection);
CPersistentStore& operator>>(CPersistentStore& store, AS_LevelsSelection& selection);

// Stored vectors: a count, then the elements with their own form. Reading
// resizes the vector to the count (new elements take T's default) after
// checking that at least `minBytes` per element are left.
template <class T>
void AS_StoreVector(CPersistentStore& store, const std::vector<T>& v)
{
    store << static_cast<std::uint32_t>(v.size());
    for (const T& e : v)
        store << e;
}

void AS_CheckStoredCount(CPersistentStore& store, std::int32_t count, unsigned minBytes);

template <class T>
void AS_LoadVector(CPersistentStore& store, std::vector<T>& v, unsigned minBytes)
{
    std::int32_t n = 0;
    store >> n;
    AS_CheckStoredCount(store, n, minBytes);
    v.resize(static_cast<std::size_t>(n));
    for (T& e : v)
        store >> e;
}
