#pragma once

// MMX_SoundTrackDataIterator: every clip of a sound collection mixed into one
// stream on the scene's frame grid. Each clip plays through its own clip
// iterator limited to its frames; the clips sounding at a moment are summed
// with saturation. Positions count output frames from scene frame 0.

#include "Service/Scene/AS_SoundCol.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/SE_SoundDataIterator.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class MMX_SoundTrackDataIterator : public SE_SoundDataIteratorInterface
{
public:
    // keepGoing: silence between clips counts as delivered sound.
    MMX_SoundTrackDataIterator(bool keepGoing, unsigned long sampleRate, int bitsPerSample, int channels,
                               int frameRate, bool unused = false);
    ~MMX_SoundTrackDataIterator() override;

    // The clips must outlive the mixer.
    void AddBuffers(const AS_SoundCol& clips);
    void SetStopFrame(unsigned long frame) { m_stopFrame = static_cast<int>(frame); }

    // Raises std::runtime_error("nil pointer") for a clip whose sound gives
    // no decoder, unless unreadable clips are skipped.
    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    // Playback: a clip that cannot be decoded stays silent and the others
    // play, rather than the whole track failing.
    void SetSkipUnreadableClips(bool skip) { m_skipUnreadable = skip; }
    // The sounds the last Begin skipped, once each.
    const std::vector<UT_String>& GetUnreadableClips() const { return m_unreadable; }
    void End() override {}
    void SeekToFrame(unsigned long frame) override;
    void Seek(unsigned long position) override;
    bool FillNextBuffer(void* buffer, unsigned long& frames) override;
    unsigned long GetSampleCount() const override;

    // Without keep going: the first clip start at or after the current frame.
    bool GetNextInterrestingFrame(unsigned long& frame) const;

    int GetCurrentFrame() const { return m_currentFrame; }
    int GetStopFrame() const { return m_stopFrame; }

    // Adds in to out with saturation, frames x channels samples.
    static void MixSoundBuffer(void* out, const void* in, unsigned long samples, int bitsPerSample);

private:
    struct Clip
    {
        std::unique_ptr<MMX_SoundBufferDataIterator> it;
        int start = 0;  // on the track
        int frames = 0; // covered
        unsigned long skip = 0; // output frames skipped into the clip
    };

    unsigned long FrameStart(int frame) const;
    unsigned long FrameEnd(int frame) const;
    void Activate(int frame);

    bool m_keepGoing;
    bool m_skipUnreadable = false;
    std::vector<UT_String> m_unreadable;
    int m_frameRate;
    AS_SoundCol m_clips;
    std::multimap<int, Clip> m_byStart;
    std::set<MMX_SoundBufferDataIterator*> m_active;
    int m_currentFrame = 0;
    int m_activatedFrame = -1;
    int m_lastFrame = 0;
    int m_stopFrame = 0;
    std::vector<unsigned char> m_mix;
    unsigned long m_mixed = 0;
};
