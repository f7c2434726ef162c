#pragma once

// SE_SoundPlayerManagerAbstract: plays single sound clips for code that
// keeps no player of its own (the exposure sheet, the template library, the
// recording dialogs), at most one player a clip, and stops them before
// sound data changes. The sound engine installs the one manager in m_impl
// at start-up; callers reach it only there.

#include "Service/UtilitiesSrv/UT_String.h"

class SE_SoundBufferIntrf;
class SE_SoundPlayerIntrf;

class SE_SoundPlayerManagerAbstract
{
public:
    virtual ~SE_SoundPlayerManagerAbstract() = default;

    // The whole clip, with its loops, from the time. A clip that has a
    // player (playing or ended) is left alone until PlayerStop.
    virtual void PlayerStart(SE_SoundBufferIntrf* clip, float startSeconds) = 0;
    // From the time up to the clip's start frame + stopOffset (-1: its own
    // stop frame), frames counted at frameRate.
    virtual void PlayerStart(SE_SoundBufferIntrf* clip, int stopOffset, int frameRate, float startSeconds) = 0;
    virtual void PlayerStop(SE_SoundBufferIntrf* clip) = 0;
    // Seconds; -1 when the clip has no player or it has stopped.
    virtual float PlayerGetCurrentTime(SE_SoundBufferIntrf* clip) = 0;
    virtual bool PlayerIsPlaying(SE_SoundBufferIntrf* clip) = 0;
    virtual void PlayerStopAll() = 0;
    virtual void NotifSoundStopped(SE_SoundPlayerIntrf* player) = 0;
    // A file extension (no dot; letter case ignored) of a sound or movie
    // the program plays.
    virtual bool IsFormatSupported(const UT_String& extension) = 0;

    static SE_SoundPlayerManagerAbstract* m_impl;
};
