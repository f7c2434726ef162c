/*
 * Places the sounds of a movie on sound levels of the scene. For each frame, ImportFrame starts
 * the streamed sound where a run of its blocks begins and then places the frame's event sounds,
 * each on a level that is free from that frame on. ImportSound turns the movie's data into sound
 * data through the sound file manager, and event sounds then get their loops, in and out points
 * and envelope from the event. Frames are expected in ascending order, since a level counts as
 * free only after its last used frame.
 */
#include "Service/Swf/Import/FL_ImportLevelSound.h"

#include "Service/Commands/DC_Level.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Sound/Track/MMX_SoundWriter.h"
#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <cmath>
#include <exception>

FL_ImportLevelSound::FL_ImportLevelSound(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie)
    : m_scene(scene)
    , m_movie(movie)
    , m_name(name)
{
}

void FL_ImportLevelSound::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_levels.begin(), m_levels.end());
}

void FL_ImportLevelSound::ImportFrame(const flaFrame& frame, const flaFrame*, unsigned index)
{
    const flaSound* stream = m_movie.GetReadStream();
    if (stream && frame.GetStreamedSound()) {
        const flaFrame* before = index > 0 ? m_movie.GetFrame(int(index) - 1) : nullptr;
        // Only the first frame of a run places the stream. With blocks on frames 3 to 9 and again
        // from 11, one sound starts at 3 and another at 11.
        if (index == 0 || !before || !before->GetStreamedSound())
            PlaceSound(FindLevelForSound(index), stream, index);
    }
    std::vector<const flaSoundInfo*> events;
    frame.GetAllSoundEvent(events);
    // A level is looked for anew for each event, so that two sounds starting on the same frame do
    // not land on one level.
    for (const flaSoundInfo* event : events)
        PlaceEventSound(FindLevelForSound(index), *event, index);
}

AS_SoundLevel* FL_ImportLevelSound::CreateMainLevel(const UT_String& name, unsigned frameCount)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    if (!DC_Level::DC_CreateLevel(&m_scene, 1, m_scene.UniqLevelName(name), eSoundLevel, int(frameCount), ids,
                                  commons) ||
        ids.empty())
        return nullptr;
    // The id is recorded before the cast, so the level is reported as created even if the cast
    // gives null.
    m_levels.push_back(ids.front());
    return dynamic_cast<AS_SoundLevel*>(m_scene.GetLevelPtr(ids.front()));
}

// A level is taken if its last frame lies before the index: one that ends at 9 is free for 10 but
// not for 9. When none is free a new level is made, which may fail and give null.
AS_SoundLevel* FL_ImportLevelSound::FindLevelForSound(unsigned index)
{
    for (DopeSheetLevelId id : m_levels)
        if (auto* level = dynamic_cast<AS_SoundLevel*>(m_scene.GetLevelPtr(id)))
            if (level->LastFrame() < int(index))
                return level;
    return CreateMainLevel(m_name, unsigned(m_movie.GetFrameCount()));
}

// Works out how many sample frames a block of streamed ADPCM holds; an empty block gives 0. The
// top two bits of the first byte give 2 to 5 bits per code, and a packet is 22 header bits and
// 4095 codes per channel. Mono with 3 bits makes a packet of 12307 bits: 1601 bytes are 12808
// bits, so one packet and 501 bits over, which hold (501 - 22) / 3 = 159 more, 4254 in all.
unsigned long FL_ImportLevelSound::StreamBlockFrames(const unsigned char* block, unsigned size, unsigned channels)
{
    if (!block || size == 0 || channels == 0)
        return 0;
    const unsigned long long nb = (block[0] >> 6) + 2u;
    const unsigned long long bits = (unsigned long long)size * 8u;
    const unsigned long long packet = (nb * 4095u + 22u) * channels;
    const unsigned long long rest = bits % packet;
    unsigned long long frames = bits / packet * 4095u;
    // A tail shorter than a packet header holds no frame.
    if (rest >= 22u * channels)
        frames += ((rest - 22u * channels) / nb) / channels;
    return (unsigned long)frames;
}

// Gives an empty pointer for a null sound, an unknown format or a failed conversion, so the caller
// has to test the result.
UT_SharedPtr<SE_SoundData> FL_ImportLevelSound::ImportSound(const flaSound* sound, unsigned index)
{
    if (!sound)
        return {};
    const bool streamed = sound == m_movie.GetReadStream();
    // A stream is neither looked up nor stored in the cache, because its data depends on the frame
    // it starts at.
    if (!streamed)
        if (auto it = m_cache.find(sound); it != m_cache.end())
            return it->second;
    AS_SoundFileManager* files = AS_SoundFileManager::GetInstance();
    if (!files)
        return {};
    std::vector<const flaBuffer*> blocks;
    if (streamed) {
        // Gathers the blocks up to the first frame without one, the same gap after which
        // ImportFrame starts the stream again.
        for (int f = int(index); f < m_movie.GetFrameCount(); ++f) {
            const flaBuffer* block = m_movie.GetFrame(f)->GetStreamedSound();
            if (!block)
                break;
            blocks.push_back(block);
        }
    } else {
        blocks.push_back(&sound->GetSamples());
    }
    // The counter keeps the names apart: Walk with a counter of 3 gives Walk-3, and the extension
    // is added below.
    UT_String name = UT_FormatMessage(UT_String(QCoreApplication::translate("QObject", "%1$S-%2$d")), m_name,
                                      m_counter++);
    UT_SharedPtr<SE_SoundData> made;
    try {
        const unsigned channels = sound->GetChannels() == 2 ? 2 : 1;
        switch (sound->GetCompressFormat()) {
        case flaSound::eMP3: {
            std::vector<unsigned char> bytes;
            // MP3 data is not decoded: the blocks are joined in frame order and handed on as one
            // file.
            for (const flaBuffer* block : blocks)
                bytes.insert(bytes.end(), block->GetData(), block->GetData() + block->GetLength());
            name += UT_String(".mp3");
            made = files->CreateWithPtr(name, bytes.data(), (unsigned long)bytes.size(), false);
            break;
        }
        case flaSound::eUncompressed:
        case flaSound::eADPCM: {
            MMX_SoundWriter writer(true, sound->GetSampleRate(), sound->GetSampleSize(), int(channels));
            if (sound->GetCompressFormat() == flaSound::eUncompressed) {
                // For 16-bit stereo this is 4 bytes. A sample size below 8 gives 0, which the test
                // in the loop keeps from being a divisor.
                const unsigned frameBytes = (sound->GetSampleSize() / 8u) * channels;
                for (const flaBuffer* block : blocks)
                    if (frameBytes)
                        writer.AddSamples(block->GetData(), block->GetLength() / frameBytes);
            } else {
                std::vector<short> pcm;
                if (streamed) {
                    for (const flaBuffer* block : blocks) {
                        const unsigned long n = StreamBlockFrames(block->GetData(), block->GetLength(), channels);
                        if (!n)
                            continue;
                        const std::size_t at = pcm.size();
                        pcm.resize(at + std::size_t(n) * channels);
                        // Each block is decoded by a decompressor of its own and written after the
                        // samples so far. The place is kept as an offset, since resize may move
                        // the buffer.
                        FL_Adpcm(channels == 2, 0).Decompress(block->GetData(), block->GetLength(), pcm.data() + at,
                                                            unsigned(n));
                    }
                } else {
                    // No more frames than the data's own bits can hold.
                    const flaBuffer& data = sound->GetSamples();
                    // The smallest code has 2 bits, so 100 bytes of stereo hold at most 800 / 4 =
                    // 200 frames. A larger sample count is cut to that before memory is taken for
                    // it.
                    const unsigned long long held = (unsigned long long)data.GetLength() * 8u / (2u * channels);
                    const unsigned long n = (unsigned long)std::min<unsigned long long>(sound->GetSampleCount(), held);
                    pcm.assign(std::size_t(n) * channels, 0);
                    if (n)
                        FL_Adpcm(channels == 2, 0).Decompress(data.GetData(), data.GetLength(), pcm.data(),
                                                            unsigned(n));
                }
                if (!pcm.empty())
                    writer.AddSamples(reinterpret_cast<const unsigned char*>(pcm.data()), pcm.size() / channels);
            }
            unsigned long size = 0;
            const unsigned char* bytes = writer.GetData(size);
            name += UT_String(".aiff");
            if (bytes && size)
                made = files->CreateWithPtr(name, bytes, size, false);
            break;
        }
        default:
            return {};
        }
    } catch (const std::exception&) {
        made = {};
    }
    // Failures are not stored, so the sound is tried again at its next event.
    if (made && !streamed)
        m_cache[sound] = made;
    return made;
}

void FL_ImportLevelSound::PlaceSound(AS_SoundLevel* level, const flaSound* sound, unsigned index)
{
    UT_SharedPtr<SE_SoundData> data = ImportSound(sound, index);
    if (data && level)
        level->Import(data, long(index));
}

void FL_ImportLevelSound::PlaceEventSound(AS_SoundLevel* level, const flaSoundInfo& event, unsigned index)
{
    const flaSound* sound = m_movie.GetSound(event.GetSoundId());
    if (!sound)
        return;
    PlaceSound(level, sound, index);
    if (!level)
        return;
    SE_SoundBufferDesc desc;
    // Without a sound at this frame, as when the import failed, there is nothing to adjust.
    if (!level->GetSoundDesc(long(index), &desc))
        return;
    if (event.HasLoops())
        desc.m_loopCount = event.GetLoopCount();
    // Event positions count 44100 to the second whatever the sound's own rate, so 22050 is half a
    // second.
    if (event.HasInPoint())
        desc.m_startTime = float(event.GetInPoint() / 44100.0);
    if (event.HasOutPoint())
        desc.m_stopTime = float(event.GetOutPoint() / 44100.0);
    // At 24 frames a second, 1.3 seconds make 31.2 frames, rounded up to 32 per loop. Three loops
    // from frame 10 then end at 10 + 96 = 106.
    const float length = float(AS_SoundLevel::GetFrameRate()) * (desc.m_stopTime - desc.m_startTime);
    const float end = float(index) + float(desc.m_loopCount) * std::ceil(length);
    // The stop frame is only ever brought forward, and an out point at or before the in point
    // leaves it alone.
    if (length > 0 && end < float(desc.m_stopFrame))
        desc.m_stopFrame = std::uint32_t(end);
    for (int i = 0; i < event.GetEnvelopePointCount(); ++i) {
        const flaSoundInfo::EnvelopePoint& p = event.GetEnvelopePoint(i);
        SE_EnvelopeDesc::TimeAndLevels point;
        point.time = float(p.m_position / 44100.0);
        // A level of 32767 becomes 1.0.
        point.level0 = float(p.m_left / 32767.0);
        point.level1 = float(p.m_right / 32767.0);
        desc.m_envelope.AddPoint(point);
    }
    // The changes were made to a local description and take effect only when it is written back.
    level->SetSoundDesc(long(index), &desc);
}
