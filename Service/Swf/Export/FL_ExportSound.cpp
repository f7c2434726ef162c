/*
 * Exports sound in two ways. Streamed sounds are gathered scene by scene, then ExportAllStreams
 * mixes them all into one stereo track and cuts it into an ADPCM block for each movie frame, so
 * every scene must be collected before it runs. Event sounds go through ExportLevel, which places
 * start and stop records that refer to a sound character; SoundFor makes that character once for
 * each sound data and shares it. Both ways compress through MakeADPCMBuffer.
 */
#include "Service/Swf/Export/FL_ExportSound.h"

#include "Service/Media/MMX_Util.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kStreamRate = 22050;
// In and out points and envelope positions are counted at this rate whatever rate the sound itself
// has: 0.5 seconds is 22050.
constexpr unsigned kEventTimeBase = 44100;
// Counted for each channel, so a stereo read fills twice as many shorts.
constexpr unsigned long kReadChunk = 8192;

} // namespace

FL_ExportSound::FL_ExportSound(FL_FlashExport& owner, flaMovie& movie, FL_SizeReporter& sizes)
    : m_owner(owner)
    , m_movie(movie)
    , m_sizes(sizes)
{
}

// Picks a rate that SWF can store, roughly the nearest one: 32000 becomes 22050 and 48000 becomes
// 44100.
unsigned FL_ExportSound::TargetRate(unsigned sourceRate)
{
    if (sourceRate < 8251)
        return 5500;
    if (sourceRate < 16538)
        return 11025;
    if (sourceRate < 33076)
        return 22050;
    return 44100;
}

// The fraction is dropped: at 24 frames a second 918.75 becomes 918 samples for each channel. A
// frame rate of 0 counts as 1.
unsigned FL_ExportSound::SamplesPerBlock(unsigned frameRate)
{
    return unsigned(double(kStreamRate) / double(std::max(frameRate, 1u)));
}

void FL_ExportSound::CollectStreamedSounds(const AS_CellIterator& scene, unsigned frameOffset, bool withMediaLinks)
{
    // Only the first scene sets the start of the stream; later scenes are positioned by their
    // frameOffset.
    if (!m_collected) {
        m_collected = true;
        m_streamStart = unsigned(std::max(scene.GetTopFrame(), 0));
    }
    // The iteration moves the iterator, so it runs on a copy and the caller's position stays put.
    AS_CellIterator copy(scene);
    copy.BeginVisibleFullIteration(true);
    if (AS_SPCompositionOrder* order = copy.GetCompositionOrder())
        AS_SoundUtil::AS_CollectSound(*order, true, withMediaLinks, m_streamed, int(frameOffset));
}

bool FL_ExportSound::AlreadyExportAsStream(const SE_SoundBufferIntrf* buffer) const
{
    // Compares buffer pointers, not contents, and is false for null or before anything has been
    // collected.
    return buffer && std::any_of(m_streamed.begin(), m_streamed.end(),
                                 [buffer](const AS_SoundColElem& e) { return e.m_buffer == buffer; });
}

void FL_ExportSound::ExportAllStreams(int totalFrames)
{
    if (m_streamed.empty() || totalFrames <= 0)
        return;
    const int rate = int(std::max(m_movie.GetFrameRate(), 1u));
    MMX_SoundTrackDataIterator mixer(false, kStreamRate, 16, 2, rate, true);
    mixer.AddBuffers(m_streamed);
    const unsigned s = SamplesPerBlock(unsigned(rate));
    try {
        // The mixer's frames count from the first scene's first frame on.
        mixer.SetStopFrame(m_streamStart + unsigned(totalFrames));
        // The mixer is prepared before the movie is told of a stream, so a failure here leaves the
        // movie without one and the export goes on.
        mixer.Begin(kStreamRate, 16, 2);
        mixer.SeekToFrame(m_streamStart);
    } catch (const std::exception& error) {
        qCDebug(cvnDiagnostics) << "streamed sound left out:" << error.what();
        return;
    }
    m_movie.ActivateStreamedSoundExport(int(s));
    // The movie is only ever lengthened, so that the blocks have frames to go into.
    if (m_movie.GetFrameCount() < totalFrames)
        m_movie.CreateFrames(totalFrames - m_movie.GetFrameCount());
    std::vector<short> buffer(std::size_t(s) * 2);
    int b = 0;
    while (b < totalFrames) {
        // Goes in as the number wanted and comes back as the number delivered, so it is set anew
        // for each block.
        unsigned long n = s;
        if (mixer.FillNextBuffer(buffer.data(), n)) {
            auto block = std::make_unique<flaBuffer>();
            // A short delivery is padded with silence to s samples, which keeps all blocks the
            // same length.
            MakeADPCMBuffer(buffer.data(), unsigned(n), s, 2, *block);
            block->m_sampleCount = s;
            if (flaFrame* frame = m_movie.GetFrame(b))
                frame->PlaceStreamedSoundInFrame(block.release());
            ++b;
            continue;
        }
        // A gap: the frames up to the next clip carry no block.
        unsigned long next = 0;
        if (!mixer.GetNextInterrestingFrame(next))
            break;
        // Turns the mixer's frame into the movie's: with the stream starting at 10, a clip at 25
        // resumes at movie frame 15.
        const int at = int(next) - int(m_streamStart);
        // Moves on by at least one frame even when the next clip is not ahead, so the loop must
        // end.
        if (at <= b)
            ++b;
        else
            b = at;
        // Brings the mixer back in step with b after the jump.
        mixer.SeekToFrame(m_streamStart + unsigned(b));
    }
}

// Acts only on the first and last frame of the sound's range: the first gets the start record, the
// last a stop record if loops would outlast the range. The frames between get nothing.
void FL_ExportSound::ExportLevel(flaFrame& frame, unsigned frameNumber, AS_SoundLevel* level, unsigned cost)
{
    if (!level)
        return;
    long first = 0;
    long last = 0;
    if (!level->GetSoundRangeAt(long(frameNumber), first, last))
        return;
    if (long(frameNumber) != first && long(frameNumber) != last)
        return;
    const UT_SharedPtr<SE_SoundData> data = level->GetSoundData(int(frameNumber));
    if (!data)
        return;
    flaSound* sound = SoundFor(data, cost);
    if (!sound)
        return;
    SE_SoundBufferDesc desc;
    if (!level->GetSoundDesc(long(frameNumber), &desc))
        return;
    const double frameRate = double(std::max(AS_SoundLevel::GetFrameRate(), 1));
    const double in = desc.m_startTime;
    // The end is a position in the source, in seconds. Starting 1 second in, a clip from frame 10
    // to 34 at 24 frames a second ends at 2. A stop time can shorten an unlooped sound, while for
    // a looped one it replaces this end, as it bounds each pass and not the whole clip.
    double end = in + double(int(desc.m_stopFrame) - int(desc.m_startFrame)) / frameRate;
    if (desc.m_stopTime > 0.0f)
        end = desc.m_loopCount == 1 ? std::min(end, double(desc.m_stopTime)) : double(desc.m_stopTime);
    if (long(frameNumber) == first) {
        flaSoundInfo start(sound->GetId());
        if (desc.m_startTime != 0.0f)
            start.SetInPoint(std::uint32_t(in * kEventTimeBase));
        start.SetOutPoint(std::uint32_t(std::max(end, 0.0) * kEventTimeBase));
        if (desc.m_loopCount != 1)
            start.SetLoopCount(desc.m_loopCount);
        std::vector<flaSoundInfo::EnvelopePoint> points;
        std::vector<SE_EnvelopeDesc::TimeAndLevels> envelope = desc.m_envelope.m_points;
        // Without an envelope the volume would be lost, so a single full-level point at time 0 is
        // added to carry it.
        if (envelope.empty() && desc.m_volume != 1.0f)
            envelope.push_back(SE_EnvelopeDesc::TimeAndLevels{0.0f, 1.0f, 1.0f});
        for (const SE_EnvelopeDesc::TimeAndLevels& p : envelope) {
            // Points beyond the limit of the record are dropped.
            if (points.size() == std::size_t(flaSoundInfo::kMaxEnvelopePoints))
                break;
            flaSoundInfo::EnvelopePoint point;
            point.m_position = std::uint32_t(std::max(0.0, double(p.time) * kEventTimeBase));
            // Level and volume multiply onto a scale of 32767: level 1 at volume 0.5 gives 16383.
            point.m_left = static_cast<unsigned short>(int(p.level0 * desc.m_volume * 32767.0f));
            point.m_right = static_cast<unsigned short>(int(p.level1 * desc.m_volume * 32767.0f));
            points.push_back(point);
        }
        if (!points.empty())
            start.SetEnvelope(points.data(), points.data() + points.size());
        frame.PlaceSoundInFrame(start);
    }
    if (long(frameNumber) == last && desc.m_loopCount != 1) {
        // The loops play on past the clip: stop them with it.
        const long played = first + long((end - in) * double(desc.m_loopCount) * frameRate);
        // With one-second passes, 3 loops and 24 frames a second, a sound starting at frame 10
        // plays until 82; if its range ends at 33, it has to be stopped there.
        if (played > last) {
            flaSoundInfo stop(sound->GetId());
            stop.SetSyncBits(2);
            frame.PlaceSoundInFrame(stop);
        }
    }
}

// MP3 data is kept as it is when its header information can be read and is supported; all else,
// including an MP3 that fails this, is converted to ADPCM. A failure is not remembered, so the
// next call for the same data tries again.
flaSound* FL_ExportSound::SoundFor(const UT_SharedPtr<SE_SoundData>& data, unsigned cost)
{
    if (auto found = m_sounds.find(data.get()); found != m_sounds.end())
        return found->second;
    std::unique_ptr<flaSound> sound;
    if (data->GetType() == int(0x4D504733) /* MPG3 */ || data->GetExtension().ToQString().toLower() == QLatin1String("mp3")) {
        sound = std::make_unique<flaSound>(data);
        if (!sound->RipInfo() || !sound->IsSupported())
            sound.reset();
    }
    if (!sound)
        sound.reset(ConvertSoundADPCM(data));
    if (!sound)
        return nullptr;
    sound->SetCostCode(m_sizes.AddItem(data->GetName(), cost));
    // The map holds a plain pointer to the sound handed to the movie.
    flaSound* kept = sound.release();
    m_movie.AddSound(kept);
    m_sounds.emplace(data.get(), kept);
    return kept;
}

// Compresses exactly `wanted` samples for each channel: with 500 available and 918 wanted, 418
// silent ones follow, and any surplus is ignored. The input is interleaved.
void MakeADPCMBuffer(const short* samples, unsigned available, unsigned wanted, int channels, flaBuffer& out)
{
    const std::size_t width = std::size_t(std::max(channels, 1));
    std::vector<short> padded(std::size_t(wanted) * width, 0);
    std::copy(samples, samples + std::size_t(std::min(available, wanted)) * width, padded.begin());
    std::vector<unsigned char> bytes;
    bytes.reserve(std::size_t(wanted) * width + 6);
    FL_Adpcm coder(channels == 2, 5);
    coder.Compress(padded.data(), bytes, wanted);
    out.Assign(bytes.data(), unsigned(bytes.size()));
}

// Fills in the format fields only, with no samples; the caller owns the result.
flaSound* SoundFilePartialConvert(unsigned rate, int channels, unsigned sampleCount, int sampleSize)
{
    auto* sound = new flaSound;
    sound->SetSampleRate(rate);
    sound->SetChannels(static_cast<unsigned short>(channels));
    sound->SetSampleCount(sampleCount);
    sound->SetSampleSize(static_cast<unsigned short>(sampleSize));
    return sound;
}

// Decodes the whole source into memory at the target rate, then compresses it in one piece. No
// exception leaves it: a failure ends in null, and the kinds caught by type are reported under the
// sound's name. The caller owns the result.
flaSound* ConvertSoundADPCM(UT_SharedPtr<SE_SoundData> data)
{
    if (!data)
        return nullptr;
    const UT_String name = data->GetName();
    try {
        std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(data, false));
        if (!it)
            throw QT_Exception(0);
        const unsigned rate = FL_ExportSound::TargetRate(it->m_sampleRate);
        // A source with more than two channels is read as stereo.
        const int channels = std::clamp(int(it->m_channels), 1, 2);
        it->Begin(rate, 16, channels);
        std::vector<short> samples;
        std::vector<short> chunk(std::size_t(kReadChunk) * std::size_t(channels));
        for (;;) {
            unsigned long n = kReadChunk;
            if (!it->FillNextBuffer(chunk.data(), n) || n == 0)
                break;
            // n counts samples for each channel, so the length copied is n times the channels; the
            // last chunk may be partly filled.
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n * unsigned(channels)));
        }
        const unsigned frames = unsigned(samples.size() / std::size_t(channels));
        // A source that yields no samples gives null without a report.
        if (frames == 0)
            return nullptr;
        std::unique_ptr<flaSound> sound(SoundFilePartialConvert(rate, channels, frames, 16));
        sound->SetCompressFormat(flaSound::eADPCM);
        flaBuffer compressed;
        MakeADPCMBuffer(samples.data(), frames, frames, channels, compressed);
        sound->SetSamples(compressed.GetData(), compressed.GetLength());
        return sound.release();
    } catch (const QT_Exception& error) {
        MMX_Util::InvalidFormatError(name, int(error.GetCode()));
    } catch (const MMX_SoundError& error) {
        MMX_Util::InvalidFormatError(name, error.Code());
    } catch (const std::exception&) {
        MMX_Util::InvalidFormatError(name, 0);
    } catch (...) {
    }
    return nullptr;
}
