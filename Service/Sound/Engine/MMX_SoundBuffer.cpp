/*
 * Connects a clip to its shared sound data: format and waveform are decoded on demand, stored in
 * the sound and reused by every clip of it. Decoding steps run through Reported, which turns
 * exceptions into a false result. The factory creates clips either with given properties or with a
 * span measured from the sound, and the caller owns what it returns.
 */
#include "Service/Sound/Engine/MMX_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"

#include "Service/Media/MMX_Util.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundDataIterator.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <exception>
#include <memory>
#include <vector>

namespace {
constexpr unsigned long kWaveRate = SE_SoundData::kWavePairsPerSecond;
// Equal to 2 to the power 15, which the shift by 15 in the progress range relies on.
constexpr unsigned long kWaveBlock = 32768;

// The format as a decoder sees its source before any Begin.
void StoreFormat(SE_SoundData& sound, const SE_SoundDataIteratorInterface& it)
{
    SE_SoundData::SoundFormat format;
    format.sampleRate = it.m_sampleRate;
    format.bitsPerSample = static_cast<std::int16_t>(it.m_bitsPerSample);
    format.channels = static_cast<std::int16_t>(it.m_channels);
    format.frameCount = static_cast<std::uint32_t>(it.GetSampleCount());
    // 66150 samples at a rate of 44100 give 1.5 seconds; a rate of zero gives 0 instead of a
    // division by zero.
    format.duration = it.m_sampleRate ? float(it.GetSampleCount()) / float(it.m_sampleRate) : 0.0f;
    // For this decoder the sample width comes from the source file and replaces the iterator's own
    // value.
    if (const auto* decoder = dynamic_cast<const MMX_SndFileSoundDataIterator*>(&it))
        format.bitsPerSample = static_cast<std::int16_t>(decoder->SourceInfo().bitsPerSample);
    sound.SetSoundFormat(format);
}

// Runs a decoding step; a decoder's failure gives false and is reported
// once a sound: its clips, their formats and their waveforms fail on the
// same file.
template <class F>
bool Reported(SE_SoundData& sound, F&& step)
{
    // Stays 0 for failures that carry no code of their own. A step that returns false without
    // throwing, such as a cancelled one, is not reported at all.
    int code = 0;
    try {
        return step();
    } catch (const MMX_SoundError& e) {
        code = e.Code();
    } catch (const std::exception&) {
    } catch (...) {
        return false;
    }
    if (!sound.NoteUnreadableReported())
        MMX_Util::InvalidFormatError(sound.GetName(), code);
    return false;
}
} // namespace

MMX_SoundBuffer::MMX_SoundBuffer(UT_SharedPtr<SE_SoundData> sound)
    : m_sound(std::move(sound))
{
    SE_SoundBufferFactoryAbstract::Register(this);
}

MMX_SoundBuffer::~MMX_SoundBuffer()
{
    // A clip made later at this address must be able to play.
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStop(this);
    // Comes after the stop, so the clip is still registered while the player lets go of it.
    SE_SoundBufferFactoryAbstract::Unregister(this);
}

int MMX_SoundBuffer::GetSoundFormat(SE_SoundData::SoundFormat& format) const
{
    return m_sound ? m_sound->GetSoundFormat(format) : 0;
}

void MMX_SoundBuffer::SetProperties(const SE_SoundBufferDesc& desc)
{
    m_desc = desc;
    m_desc.Normalise();
}

// Opens a decoder only if the sound has no format yet, so repeated calls are cheap. The result
// goes into the sound, not into this clip.
bool MMX_SoundBuffer::ComputeFormat()
{
    SE_SoundData::SoundFormat format;
    if (!m_sound)
        return false;
    if (m_sound->GetSoundFormat(format))
        return true;
    return Reported(*m_sound, [&] {
        std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(m_sound));
        if (!it)
            return false;
        StoreFormat(*m_sound, *it);
        return true;
    });
}

bool MMX_SoundBuffer::ComputeWaveForm(UT_Progress* progress)
{
    if (!m_sound)
        return false;
    SE_SoundData::SoundFormat format;
    // Waveform and format are cached separately. If only the waveform is there, a decoder is still
    // opened to measure the format, and the sampling below is skipped.
    const bool cached = m_sound->LoadWFFData() != nullptr;
    if (cached && m_sound->GetSoundFormat(format))
        return true;
    return Reported(*m_sound, [&] {
        std::unique_ptr<SE_SoundDataIteratorInterface> it(MMX_SoundDataIterator::CreateSoundIterator(m_sound));
        if (!it)
            return false;
        // Has to come before Begin, which sets the output format that StoreFormat would otherwise
        // record as the source's.
        if (!m_sound->GetSoundFormat(format))
            StoreFormat(*m_sound, *it);
        if (cached)
            return true;
        it->Begin(kWaveRate, 16, 2);
        it->Seek(0);
        if (progress) {
            progress->SetMsg(UT_LoadString(UT_String("Waveform sampling")));
            // The range is the number of full blocks: 100000 frames >> 15 gives 3.
            progress->SetRange(0, static_cast<unsigned>(it->GetSampleCount() >> 15), 1);
            progress->SetPos(0);
        }
        std::vector<std::int16_t> block(kWaveBlock * 2);
        auto wave = std::make_unique<SE_SoundData::WaveForm>();
        unsigned long n = kWaveBlock;
        // FillNextBuffer overwrites n with the frames it delivered, so the full block size is set
        // again before each call.
        while (it->FillNextBuffer(block.data(), n = kWaveBlock)) {
            // Keeps the high byte of each 16-bit sample, left and right as a pair: 12800 is 0x3200
            // and gives 0x32, -256 is 0xFF00 and gives 0xFF. The unsigned cast keeps sign bits out
            // of the shift.
            for (unsigned long f = 0; f < n; ++f)
                wave->emplace_back(static_cast<char>(static_cast<std::uint16_t>(block[2 * f]) >> 8),
                                   static_cast<char>(static_cast<std::uint16_t>(block[2 * f + 1]) >> 8));
            if (progress) {
                progress->NextStep();
                // Cancelling drops the partial waveform, so the sound never holds half of one; a
                // format stored above remains.
                if (progress->Cancelled())
                    return false;
            }
        }
        it->End();
        m_sound->SetWFFData(std::move(wave));
        return true;
    });
}

bool MMX_SoundBuffer::IsDisplayable() const
{
    SE_SoundData::SoundFormat format;
    return m_sound && m_sound->GetWaveForm() && m_sound->GetSoundFormat(format);
}

bool MMX_SoundBuffer::GetWaveFormAmplitude(std::pair<WaveIter, WaveIter>& range, float fromSeconds, float toSeconds,
                                           float& pairsPerSecond, bool& clipped) const
{
    SE_SoundData::SoundFormat format;
    if (!m_sound || !m_sound->GetSoundFormat(format)) {
        // On this path only clipped is set; the range and the rate keep the caller's values.
        clipped = false;
        return false;
    }
    return SliceWaveForm(m_sound->GetWaveForm(), range, fromSeconds, toSeconds, pairsPerSecond, clipped);
}

SE_SoundBufferIntrf* MMX_SoundBufferFactory::Create(UT_SharedPtr<SE_SoundData> sound, const SE_SoundBufferDesc& desc)
{
    if (!sound)
        return nullptr;
    auto* buffer = new MMX_SoundBuffer(std::move(sound));
    buffer->SetProperties(desc);
    return buffer;
}

// Makes a clip over the whole sound, from 0 to its measured duration. Unlike the other Create it
// may have to decode, and the unique_ptr destroys and so unregisters the clip if that fails.
SE_SoundBufferIntrf* MMX_SoundBufferFactory::Create(UT_SharedPtr<SE_SoundData> sound, int frameRate)
{
    if (!sound)
        return nullptr;
    auto buffer = std::make_unique<MMX_SoundBuffer>(std::move(sound));
    SE_SoundData::SoundFormat format;
    if (!buffer->ComputeFormat() || !buffer->GetSoundFormat(format))
        return nullptr;
    SE_SoundBufferDesc desc;
    desc.m_stopTime = format.duration;
    desc.m_stopFrame = SE_SoundBufferDesc::FramesSpanned(format.duration, frameRate);
    buffer->SetProperties(desc);
    return buffer.release();
}

// The copy shares the sound data but has its own properties.
SE_SoundBufferIntrf* MMX_SoundBufferFactory::Clone(SE_SoundBufferIntrf* buffer)
{
    return buffer ? Create(buffer->GetSoundData(), buffer->GetProperties()) : nullptr;
}

SE_SoundDataIteratorInterface* MMX_SoundBufferFactory::GetIterator(SE_SoundBufferIntrf* buffer)
{
    // The iterator's constructor throws when there is no decoder; the caller gets null instead.
    // The frame rate -1 switches off the limit by frames.
    try {
        return buffer ? new MMX_SoundBufferDataIterator(buffer, -1) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}
