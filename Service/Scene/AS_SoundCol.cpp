/*
 * Gathers the sounds of a scene's levels into one flat list and works out their frames. The
 * collector walks the composition order and lets each suitable level append its own elements. An
 * element keeps its offset apart from its start and stop frames, and the two are added only when
 * the last frame is sought.
 */
#include "Service/Scene/AS_SoundCol.h"

#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <algorithm>

AS_SoundColElem::AS_SoundColElem(SE_SoundBufferIntrf* buffer, int from, int to, int limit)
{
    Init(buffer);
    const int s = m_startFrame;
    const int e = m_stopFrame;
    // The clip is already running at the entry point, so its head is skipped. A clip from 1 to 50
    // entered at 11 and placed at 101 skips 10 and plays from 101 to 140.
    if (s <= from) {
        m_skip = from - s;
        m_startFrame = to;
        m_stopFrame = to + (e - from);
    } else {
        m_skip = 0;
        // The clip begins after the entry point and keeps that delay: a start of 20 becomes 110
        // with the same numbers.
        m_startFrame = s + (to - from);
        m_stopFrame = e + (to - from);
    }
    m_stopFrame = std::min(m_stopFrame, limit);
}

void AS_SoundColElem::Init(SE_SoundBufferIntrf* buffer)
{
    m_offset = 0;
    m_skip = 0;
    m_buffer = buffer;
    // A null buffer takes its frames from a default descriptor.
    const SE_SoundBufferDesc d = buffer ? buffer->GetProperties() : SE_SoundBufferDesc();
    m_startFrame = static_cast<int>(d.m_startFrame);
    m_stopFrame = static_cast<int>(d.m_stopFrame);
}

void AS_SoundCol::AddOffset(int n)
{
    for (AS_SoundColElem& e : *this)
        e.m_offset += n;
}

int AS_SoundCol::GetLastFrame() const
{
    int last = 0;
    for (const AS_SoundColElem& e : *this)
        last = std::max(last, e.m_offset + e.m_stopFrame);
    return last;
}

void AS_SoundCol::Merge(const AS_SoundCol& other)
{
    insert(end(), other.begin(), other.end());
}

void AS_SoundUtil::AS_CollectSound(AS_CompositionOrder& order, bool streamedOnly, bool withMediaLinks,
                                   AS_SoundCol& col, int offset)
{
    for (int i = 0; i < static_cast<int>(order.GetNodes().size()); ++i) {
        if (!order.IsSceneVisible(i))
            continue;
        AS_DopeSheetLevelObj* level = order.GetLevelPtr(static_cast<unsigned>(i));
        if (!level || (level->GetLevelType() == eMediaLinkLevel && !withMediaLinks))
            continue;
        if (auto* sound = dynamic_cast<AS_SoundLevelBase*>(level))
            sound->CollectSound(col, streamedOnly, offset);
    }
}
