#pragma once

// SPO_SettingsMgr: the scene-planning settings of one project: display
// switches (all off at first), one settings record shared by all scenes and
// the playback range. Owned by the project document; nothing of it is
// stored with the project. Its observers hear of changes only when the
// one who made them calls UpdateAllObserver; the setters tell nobody.

#include "GUI/ScenePlanning/SPO_SettingsObserverInterface.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

class CAnimationSetObj;

class SPO_SettingsMgr
    : public OB_Observable<SPO_SettingsObserverInterface, const SPO_SettingsUpdateData,
                           &SPO_SettingsObserverInterface::OnUpdateSPSettings>
{
public:
    explicit SPO_SettingsMgr(CAnimationSetObj* set)
        : m_set(set)
    {}

    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    bool IsDisplayOn() const { return m_displayOn; }
    void SetDisplayOn(bool on) { m_displayOn = on; }

    // With the free range on, the stored frames; otherwise the first and
    // last frame of the current scene, read at each call.
    int GetPlaybackStartFrame() const;
    int GetPlaybackEndFrame() const;
    void SetPlaybackStartFrame(int frame) { m_playbackStart = frame; }
    void SetPlaybackEndFrame(int frame) { m_playbackEnd = frame; }
    bool IsPlaybackFreeRange() const { return m_freeRange; }
    // Either way the stored frames become the current scene's range.
    void SetPlaybackFreeRange(bool on);

private:
    // The current scene's frame range; (0, 0) without one.
    void SceneRange(int& first, int& last) const;

    CAnimationSetObj* m_set;
    bool m_displayOn = false;
    bool m_freeRange = false;
    int m_playbackStart = 0;
    int m_playbackEnd = 0;
};
