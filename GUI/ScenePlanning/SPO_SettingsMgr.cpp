#include "GUI/ScenePlanning/SPO_SettingsMgr.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

void SPO_SettingsMgr::SceneRange(int& first, int& last) const
{
    first = 0;
    last = 0;
    if (CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr)
        scene->GetSPCompositionOrder()->GetFrameRange(first, last);
}

int SPO_SettingsMgr::GetPlaybackStartFrame() const
{
    if (m_freeRange)
        return m_playbackStart;
    int first, last;
    SceneRange(first, last);
    return first;
}

int SPO_SettingsMgr::GetPlaybackEndFrame() const
{
    if (m_freeRange)
        return m_playbackEnd;
    int first, last;
    SceneRange(first, last);
    return last;
}

void SPO_SettingsMgr::SetPlaybackFreeRange(bool on)
{
    m_freeRange = on;
    SceneRange(m_playbackStart, m_playbackEnd);
}
