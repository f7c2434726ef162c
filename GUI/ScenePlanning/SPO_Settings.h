#pragma once

// SPO_Settings: the playback range of the scene views. With the free range
// off the range is the current scene's whole frame range, read at each
// call; with it on, the stored frames.

#include "Service/Persistence/AS_DopeSheetId.h"

class CAnimationSetObj;

class SPO_Settings
{
public:
    SPO_Settings(CAnimationSetObj* set, AS_DopeSheetId sceneId)
        : m_set(set)
        , m_sceneId(sceneId)
    {}
    virtual ~SPO_Settings() = default;

    void SetPlaybackStartFrame(int frame) { m_playbackStart = frame; }
    void SetPlaybackEndFrame(int frame) { m_playbackEnd = frame; }
    bool IsPlaybackFreeRange() const { return m_freeRange; }
    // Either way the stored frames become the current scene's range.
    void SetPlaybackFreeRange(bool on);
    int GetPlaybackStartFrame() const;
    int GetPlaybackEndFrame() const;

private:
    // The current scene's frame range; (0, 0) without one.
    void SceneRange(int& first, int& last) const;

    CAnimationSetObj* m_set;
    AS_DopeSheetId m_sceneId;
    int m_playbackStart = 0;
    int m_playbackEnd = 0;
    bool m_freeRange = false;
};
