/*
 * Counts how often each media object is separately exposed, then uses the counts to decide what
 * goes out as a sprite. The counts must be complete before CanBeExportedAsSprite is asked, since a
 * media seen once so far is refused.
 */
#include "Service/Swf/Export/FL_ExportMedia.h"

#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaSequence.h"

FL_ExportMedia::FL_ExportMedia(FL_FlashExport& owner, FL_SizeReporter& sizes)
    : m_owner(owner)
    , m_sizes(sizes)
{
}

// A sequence over frames 0 to 4 counts once; a second sequence of the same media from frame 5 on
// makes it 2.
void FL_ExportMedia::AddToSeenMediaLinkLevels(const AS_MediaLinkLevelObj* level, unsigned frame)
{
    const AS_MediaSequence* sequence = level ? level->GetMediaSequenceUnderSeq(int(frame), 1) : nullptr;
    const AS_MediaObj* media = sequence ? sequence->GetMediaObj() : nullptr;
    if (!media)
        return;
    auto found = m_counts.find(media);
    if (found == m_counts.end()) {
        m_counts.emplace(media, 1u);
        return;
    }
    // Consecutive frames of one sequence are one exposure.
    const AS_MediaSequence* before = frame > 0 ? level->GetMediaSequenceUnderSeq(int(frame) - 1, 1) : nullptr;
    if (frame == 0 || before != sequence)
        ++found->second;
}

bool FL_ExportMedia::CanBeExportedAsSprite(const AS_MediaLinkLevelObj* level, unsigned frame) const
{
    const AS_MediaSequence* sequence = level ? level->GetMediaSequenceUnderSeq(int(frame), 1) : nullptr;
    return sequence && GetExposureCount(sequence->GetMediaObj()) > 1;
}

// A null media is never counted, so it gives 0.
unsigned FL_ExportMedia::GetExposureCount(const AS_MediaObj* media) const
{
    const auto found = m_counts.find(media);
    return found == m_counts.end() ? 0u : found->second;
}

// Null means either not built or not loadable; HasSprite tells the two apart.
flaSprite* FL_ExportMedia::GetSprite(const AS_MediaObj* media) const
{
    const auto found = m_sprites.find(media);
    return found == m_sprites.end() ? nullptr : found->second;
}

void FL_ExportMedia::SetBuilding(const AS_MediaObj* media, bool building)
{
    if (building)
        m_building.insert(media);
    else
        m_building.erase(media);
}
