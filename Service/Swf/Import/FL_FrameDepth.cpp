#include "Service/Swf/Import/FL_FrameDepth.h"

#include "Service/Swf/Model/FL_Movie.h"

#include <algorithm>
#include <unordered_map>

void BuildFrameDepth(std::vector<unsigned>& ids, const flaFrame&,
                     std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags)
{
    std::stable_sort(tags.begin(), tags.end(),
                     [](const FL_FrameDepthObjects::ObjectDepthTag& a, const FL_FrameDepthObjects::ObjectDepthTag& b) {
                         return a.m_position < b.m_position;
                     });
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
    // cost frames squared on long movies that repeat their stacks.
    std::vector<std::pair<std::vector<unsigned>, long long>> candidates;
    std::map<std::vector<unsigned>, std::size_t> seen;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> tags;
    std::vector<unsigned> ids;
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        const flaFrame& frame = *movie.GetFrame(f);
        if (objects->ObjectCount(frame) != n)
            continue;
        tags.clear();
        objects->ListObjects(tags, frame);
        BuildFrameDepth(ids, frame, tags);
        auto [it, fresh] = seen.emplace(ids, candidates.size());
        if (fresh)
            candidates.emplace_back(ids, 1);
        else
            ++candidates[it->second].second;
    }
    // A candidate's score is, over its places, how many frames show the
    // same character at that place: summed once per place and character,
    // it costs the candidates' length, not its square.
    std::vector<std::unordered_map<unsigned, long long>> shown;
    for (const auto& [q, times] : candidates) {
        if (shown.size() < q.size())
            shown.resize(q.size());
        for (std::size_t k = 0; k < q.size(); ++k)
            shown[k][q[k]] += times;
    }
    long long best = -1;
    const std::vector<unsigned>* chosen = nullptr;
    for (const auto& [c, count] : candidates) {
        long long score = 0;
        for (std::size_t k = 0; k < c.size(); ++k)
            score += shown[k][c[k]];
        if (score > best) {
            best = score;
            chosen = &c;
        }
    }
    if (chosen)
        m_master = *chosen;
    m_masterPlace.clear();
    for (std::size_t p = 0; p < m_master.size(); ++p)
        m_masterPlace.emplace(m_master[p], p);
}

void FL_FrameDepth::PrepareFrameDepth(const flaFrame& frame, const FL_FrameDepthObjects* objects)
{
    m_frameMap.clear();
    if (!objects)
        return;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> tags;
    objects->ListObjects(tags, frame);
    std::vector<unsigned> ids;
    BuildFrameDepth(ids, frame, tags);
    const std::size_t levels = m_levels.size();
    std::size_t spare = levels > ids.size() ? levels - ids.size() : 0;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (spare) {
            const auto at = m_masterPlace.find(ids[i]);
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
        m_frameMap[unsigned(tags[i].m_position)] = m_levels[i + offset];
    }
}

DopeSheetLevelId FL_FrameDepth::FindDepthLevel(unsigned position) const
{
    const auto it = m_frameMap.find(position);
    return it == m_frameMap.end() ? AS_NoLevelId : it->second;
}

int FL_FrameDepth::FindLevelIndex(unsigned position) const
{
    const DopeSheetLevelId level = FindDepthLevel(position);
    if (level == AS_NoLevelId)
        return -1;
    const auto it = std::find(m_levels.begin(), m_levels.end(), level);
    return it == m_levels.end() ? -1 : int(it - m_levels.begin());
}
