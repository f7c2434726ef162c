#pragma once

// FL_ExportSound: the scenes' sound in the movie. The streamed sound levels
// of every scene are mixed into one 22,050 Hz stereo stream, cut into one
// 5-bit ADPCM block per movie frame; the clips of the other sound levels
// become event sounds (an MP3 file passed through when the player reads it,
// ADPCM otherwise), one character per sound file, started where the clip
// starts and stopped where a looping clip's range ends.

#include "Service/Scene/AS_SoundCol.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>

class AS_CellIterator;
class AS_SoundLevel;
class FL_FlashExport;
class FL_SizeReporter;
class SE_SoundBufferIntrf;
class SE_SoundData;
class flaBuffer;
class flaFrame;
class flaMovie;
class flaSound;

class FL_ExportSound
{
public:
    FL_ExportSound(FL_FlashExport& owner, flaMovie& movie, FL_SizeReporter& sizes);

    // The scene's streamed clips join the stream, `frameOffset` movie frames
    // on; media-link levels' sound too when asked.
    void CollectStreamedSounds(const AS_CellIterator& scene, unsigned frameOffset, bool withMediaLinks);
    // The stream's blocks into the movie's frames; nothing without clips.
    void ExportAllStreams(int totalFrames);
    bool AlreadyExportAsStream(const SE_SoundBufferIntrf* buffer) const;
    // The level's clip at the frame as an event sound: its start record at
    // the clip's first frame, a stop record at its last when its loops
    // outlast it.
    void ExportLevel(flaFrame& frame, unsigned frameNumber, AS_SoundLevel* level, unsigned cost);

    const AS_SoundCol& GetStreamedSounds() const { return m_streamed; }
    unsigned GetStreamStartFrame() const { return m_streamStart; }

    // The SWF rates an event sound is converted to: 5500, 11025, 22050 or
    // 44100 Hz from the source's rate.
    static unsigned TargetRate(unsigned sourceRate);
    // Samples of one stream block at the movie's frame rate.
    static unsigned SamplesPerBlock(unsigned frameRate);

private:
    flaSound* SoundFor(const UT_SharedPtr<SE_SoundData>& data, unsigned cost);

    std::map<const SE_SoundData*, flaSound*> m_sounds;
    [[maybe_unused]] FL_FlashExport& m_owner;
    flaMovie& m_movie;
    FL_SizeReporter& m_sizes;
    AS_SoundCol m_streamed;
    unsigned m_streamStart = 0;
    bool m_collected = false;
};

// `wanted` sample frames of 5-bit ADPCM from `available` interleaved 16-bit
// frames, silence after them.
void MakeADPCMBuffer(const short* samples, unsigned available, unsigned wanted, int channels, flaBuffer& out);
// A new sound with the four values set, owned by the caller.
flaSound* SoundFilePartialConvert(unsigned rate, int channels, unsigned sampleCount, int sampleSize);
// The sound file decoded whole into a new ADPCM sound owned by the caller;
// null, the user told, when it cannot be decoded.
flaSound* ConvertSoundADPCM(UT_SharedPtr<SE_SoundData> data);
