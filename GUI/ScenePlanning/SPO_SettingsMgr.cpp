/*
 * Works out the playback range of the scene views, from the stored frames or from the current
 * scene's composition order.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"

#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

SPO_SettingsMgr::~SPO_SettingsMgr() = default;

void SPO_Settings::SceneRange(int& first, int& last) const
{
    // Zeroed first because the getters pass uninitialised variables.
    first = 0;
    last = 0;
    if (CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr)
        scene->GetSPCompositionOrder()->GetFrameRange(first, last);
}

int SPO_Settings::GetPlaybackStartFrame() const
{
    if (m_freeRange)
        return m_playbackStart;
    int first, last;
    SceneRange(first, last);
    return first;
}

int SPO_Settings::GetPlaybackEndFrame() const
{
    if (m_freeRange)
        return m_playbackEnd;
    int first, last;
    SceneRange(first, last);
    return last;
}

void SPO_Settings::SetPlaybackFreeRange(bool on)
{
    m_freeRange = on;
    // Overwrites the stored frames: with a scene of 1 to 60, a stored 10 to 20 becomes 1 to 60.
    SceneRange(m_playbackStart, m_playbackEnd);
}
