#include "Service/Swf/Import/FL_FrameDepth.h"

#include "Service/Swf/Model/FL_Movie.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

// A walk lists its objects in rising positions: sorted only when not.
void SortByPosition(std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags)
{
    const auto before = [](const FL_FrameDepthObjects::ObjectDepthTag& a,
                           const FL_FrameDepthObjects::ObjectDepthTag& b) { return a.m_position < b.m_position; };
    if (!std::is_sorted(tags.begin(), tags.end(), before))
        std::stable_sort(tags.begin(), tags.end(), before);
}

// Frames' stacks are found again by hash: comparing them in a tree costs
// a dozen comparisons of whole stacks a frame.
struct IdsHash
{
    std::size_t operator()(const std::vector<unsigned>& ids) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned id : ids)
            h = (h ^ id) * 1099511628211ull;
        return std::size_t(h ^ (h >> 32));
    }
};

// Character ids below this are counted in a table (a file's ids are 16 bits).
constexpr unsigned kMostCountedId = 1u << 20;

} // namespace

void BuildFrameDepth(std::vector<unsigned>& ids, const flaFrame&,
                     std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags)
{
    SortByPosition(tags);
    ids.clear();
    ids.reserve(tags.size());
    for (const auto& tag : tags)
        ids.push_back(tag.m_id);
}

void FL_FrameDepth::BuildMasterDepth(const flaMovie& movie, const FL_FrameDepthObjects* objects)
{
    if (!objects)
        return;
    const std::size_t n = m_levels.size();
    // Equal candidates are counted once: scoring all pairs of frames would
    // cost frames squared on long movies that repeat their stacks. Each
    // stack is kept once, found again by its hash.
    std::vector<std::pair<std::vector<unsigned>, long long>> candidates;
    std::unordered_multimap<std::size_t, std::size_t> seen;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> tags;
    std::vector<unsigned> ids;
    unsigned largest = 0;
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        const flaFrame& frame = *movie.GetFrame(f);
        if (objects->ObjectCount(frame) != n)
            continue;
        tags.clear();
        objects->ListObjects(tags, frame);
        BuildFrameDepth(ids, frame, tags);
        const std::size_t hash = IdsHash{}(ids);
        bool found = false;
        for (auto [at, end] = seen.equal_range(hash); at != end && !found; ++at)
            if (candidates[at->second].first == ids) {
                ++candidates[at->second].second;
                found = true;
            }
        if (found)
            continue;
        for (unsigned id : ids)
            largest = std::max(largest, id);
        seen.emplace(hash, candidates.size());
        candidates.emplace_back(ids, 1);
    }
    // A candidate's score is, over its places, how many frames show the
    // same character at that place: place by place, the frames of every
    // candidate are counted by the character it shows there, and each
    // candidate adds the count of its own.
    std::vector<long long> scores(candidates.size(), 0);
    std::size_t places = 0;
    for (const auto& candidate : candidates)
        places = std::max(places, candidate.first.size());
    if (largest < kMostCountedId) {
        std::vector<long long> frames(std::size_t(largest) + 1, 0);
        for (std::size_t k = 0; k < places; ++k) {
            for (const auto& [stack, count] : candidates)
                if (k < stack.size())
                    frames[stack[k]] += count;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (k < candidates[c].first.size())
                    scores[c] += frames[candidates[c].first[k]];
            for (const auto& [stack, count] : candidates)
                if (k < stack.size())
                    frames[stack[k]] = 0;
        }
    } else {
        // Ids too large for a table: the candidates sorted by their
        // character at the place, each run of equals adding its frames.
        struct Entry
        {
            unsigned id;
            std::size_t candidate;
        };
        std::vector<Entry> place;
        for (std::size_t k = 0; k < places; ++k) {
            place.clear();
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (k < candidates[c].first.size())
                    place.push_back({candidates[c].first[k], c});
            std::sort(place.begin(), place.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
            for (std::size_t run = 0; run < place.size();) {
                std::size_t end = run;
                long long frames = 0;
                for (; end < place.size() && place[end].id == place[run].id; ++end)
                    frames += candidates[place[end].candidate].second;
                for (std::size_t i = run; i < end; ++i)
                    scores[place[i].candidate] += frames;
                run = end;
            }
        }
    }
    long long best = -1;
    const std::vector<unsigned>* chosen = nullptr;
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (scores[c] > best) {
            best = scores[c];
            chosen = &candidates[c].first;
        }
    if (chosen)
        m_master = *chosen;
    m_masterPlace.clear();
    for (std::size_t p = 0; p < m_master.size(); ++p)
        m_masterPlace.emplace(m_master[p], p);
}

void FL_FrameDepth::ClearFrame()
{
    for (const auto& [position, index] : m_frameMap)
        m_levelAt[position] = -1;
    m_frameMap.clear();
}

void FL_FrameDepth::PrepareFrameDepth(const flaFrame& frame, const FL_FrameDepthObjects* objects)
{
    ClearFrame();
    if (!objects)
        return;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> tags;
    objects->ListObjects(tags, frame);
    PrepareFrameDepth(tags);
}

void FL_FrameDepth::PrepareFrameDepth(std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags)
{
    ClearFrame();
    SortByPosition(tags);
    const std::size_t levels = m_levels.size();
    std::size_t spare = levels > tags.size() ? levels - tags.size() : 0;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (spare) {
            const auto at = m_masterPlace.find(tags[i].m_id);
            if (at != m_masterPlace.end()) {
                const std::size_t p = at->second;
                if (p > i) {
                    const std::size_t shift = std::min(p - i, spare);
                    offset += shift;
                    spare -= shift;
                }
            }
        }
        // More objects than levels (a clone could not be made): the last
        // ones have no level.
        if (i + offset >= levels)
            break;
        // The tags are sorted: a position listed twice keeps its last level.
        const auto position = unsigned(tags[i].m_position);
        if (!m_frameMap.empty() && m_frameMap.back().first == position)
            m_frameMap.back().second = i + offset;
        else
            m_frameMap.emplace_back(position, i + offset);
    }
    if (!m_frameMap.empty() && m_levelAt.size() <= m_frameMap.back().first)
        m_levelAt.resize(std::size_t(m_frameMap.back().first) + 1, -1);
    for (const auto& [position, index] : m_frameMap)
        m_levelAt[position] = int(index);
}

DopeSheetLevelId FL_FrameDepth::FindDepthLevel(unsigned position) const
{
    const int index = FindLevelIndex(position);
    return index < 0 ? AS_NoLevelId : m_levels[std::size_t(index)];
}

int FL_FrameDepth::FindLevelIndex(unsigned position) const
{
    return position < m_levelAt.size() ? m_levelAt[position] : -1;
}
