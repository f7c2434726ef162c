#pragma once

// MMX_SoundPlayerManager: the installed player manager. Its players, one a
// clip keyed by the clip's address, stay until stopped, also after their
// sound has ended. All callers are on the GUI thread; the lock still
// guards the map, and is never taken by the output's thread.

#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"

class MMX_SoundPlayerManager final : public SE_SoundPlayerManagerAbstract
{
public:
    void PlayerStart(SE_SoundBufferIntrf* clip, float startSeconds) override;
    void PlayerStart(SE_SoundBufferIntrf* clip, int stopOffset, int frameRate, float startSeconds) override;
    void PlayerStop(SE_SoundBufferIntrf* clip) override;
    float PlayerGetCurrentTime(SE_SoundBufferIntrf* clip) override;
    bool PlayerIsPlaying(SE_SoundBufferIntrf* clip) override;
    void PlayerStopAll() override;
    void NotifSoundStopped(SE_SoundPlayerIntrf* player) override;
    bool IsFormatSupported(const UT_String& extension) override;

    // Clips with a player.
    static unsigned long PlayerCount();
};
