/*
 * Plays a movie by reading pictures one after another and showing those whose time the clock has
 * reached. Start notes the position and starts the clock, and the owner must then call Task
 * repeatedly, as nothing here advances the picture by itself. SetTime, StepPicture and Task share
 * one reader, so a picture read ahead into m_next is dropped or used up whenever the position
 * moves. The sound is prepared on the first Start and handed as a stream to a player, which pulls
 * samples from it while the movie runs.
 */
#include "GUI/MediaDialogs/MMX_Movie.h"

#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/SE_SoundDataIterator.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

// A movie's sound above this is not read into memory: the movie plays silent.
constexpr qint64 kMaxSoundFileBytes = qint64(512) << 20;

// A local static, so it is built on first use. It stays empty until SetSoundPlayerMaker fills it,
// and StartSound then falls back to the sound engine's own player.
MMX_Movie::SoundPlayerMaker& Maker()
{
    static MMX_Movie::SoundPlayerMaker maker;
    return maker;
}

} // namespace

// The movie's whole sound track, decoded once, pulled by the player at its
// rate with the movie's volume applied (the gain is read on the device's
// thread, hence atomic).
class MMX_Movie::Sound final : public SE_SoundDataIteratorInterface
{
public:
    bool Open(const QByteArray& bytes)
    {
        return m_decoder.Open(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
    }
    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override
    {
        m_sampleRate = std::uint32_t(sampleRate);
        m_bitsPerSample = bitsPerSample;
        m_channels = channels;
        // Only 16-bit output is served, since FillNextBuffer writes std::int16_t samples. With any
        // other depth the stream reports no samples and fills nothing.
        m_ready = bitsPerSample == 16 && m_decoder.SetOutput(int(sampleRate), channels);
        m_position = 0;
    }
    void End() override {}
    void Seek(unsigned long position) override
    {
        if (m_ready)
            m_decoder.Seek(std::int64_t(position));
        m_position = std::uint32_t(position);
    }
    bool FillNextBuffer(void* buffer, unsigned long& frames) override
    {
        if (!m_ready) {
            frames = 0;
            return false;
        }
        auto* samples = static_cast<std::int16_t*>(buffer);
        const std::int64_t read = m_decoder.Read(samples, std::int64_t(frames));
        // A negative volume means muted and becomes a gain of 0.
        const int gain = std::max(0, m_gain.load());
        if (gain != 256) {
            // A frame holds one sample per channel, hence the product. A gain of 128 halves a
            // sample; at 512 a sample of 20000 would be 40000 and is clamped to 32767 instead of
            // wrapping round.
            for (std::int64_t i = 0; i < read * m_channels; ++i)
                samples[i] = std::int16_t(std::clamp(samples[i] * gain / 256, -32768, 32767));
        }
        // Tells the caller how many frames were really written, which can be fewer than it asked
        // for near the end.
        frames = static_cast<unsigned long>(read);
        m_position += std::uint32_t(read);
        return read > 0;
    }
    unsigned long GetSampleCount() const override
    {
        return m_ready ? static_cast<unsigned long>(m_decoder.OutputFrames()) : 0;
    }
    void SetGain(int gain) { m_gain = gain; }

private:
    PLMV_SoundDecoder m_decoder;
    std::atomic<int> m_gain{256};
    bool m_ready = false;
};

void MMX_Movie::SetSoundPlayerMaker(SoundPlayerMaker maker)
{
    Maker() = std::move(maker);
}

std::unique_ptr<MMX_Movie> MMX_Movie::Open(const QString& path)
{
    std::unique_ptr<MMX_Movie> movie(new MMX_Movie);
    if (!movie->m_reader.Open(path))
        return nullptr;
    movie->m_path = path;
    double at = 0;
    // Reading one picture at once proves that the file can be shown, and gives Picture() something
    // to return before any playing.
    const QImage first = movie->m_reader.ReadFrame(&at);
    if (first.isNull())
        return nullptr;
    movie->Show(first, 0);
    return movie;
}

std::unique_ptr<MMX_Movie> MMX_Movie::OpenMemory(const QByteArray& bytes)
{
    std::unique_ptr<MMX_Movie> movie(new MMX_Movie);
    if (bytes.isEmpty() || !movie->m_reader.OpenMemory(bytes))
        return nullptr;
    // Kept for StartSound, which decodes the sound from these bytes instead of opening a file.
    movie->m_bytes = bytes;
    const QImage first = movie->m_reader.ReadFrame();
    if (first.isNull())
        return nullptr;
    movie->Show(first, 0);
    return movie;
}

MMX_Movie::~MMX_Movie()
{
    if (m_player) {
        m_player->Stop();
        m_player->Destroy();
    }
}

void MMX_Movie::Show(const QImage& picture, double time)
{
    m_picture = picture;
    m_pictureTime = time;
}

void MMX_Movie::ForgetNext()
{
    m_next = QImage();
}

// The time is clamped to the movie. If no picture can be read there, the old one stays but the
// position still moves.
void MMX_Movie::SetTime(double seconds)
{
    const double t = std::clamp(seconds, 0.0, Duration());
    ForgetNext();
    double at = 0;
    const QImage picture = m_reader.PictureAt(t, &at);
    if (!picture.isNull())
        Show(picture, at);
    m_time = t;
    // While running, the clock is counted afresh from the new position; otherwise the next Task
    // would add the time elapsed since the old start. The player is moved along with it.
    if (m_running) {
        m_clockStart = t;
        m_clock.restart();
        if (m_player) {
            m_player->Stop();
            m_player->Seek(float(t));
            m_player->Play();
        }
    }
}

bool MMX_Movie::StepPicture(int direction)
{
    if (direction > 0) {
        double at = 0;
        // Task may already have read the following picture from the reader; reading again would
        // skip it, so the one held in m_next is used first.
        QImage next = m_next;
        at = m_nextTime;
        ForgetNext();
        if (next.isNull())
            next = m_reader.ReadFrame(&at);
        if (next.isNull() || at <= m_pictureTime)
            return false;
        Show(next, at);
        m_time = at;
        return true;
    }
    if (m_pictureTime <= 0)
        return false;
    ForgetNext();
    double at = 0;
    // Asks for a moment one millisecond before the shown picture began: for a picture starting at
    // 0.5 s that is 0.499 s, which falls in the one before.
    const QImage previous = m_reader.PictureAt(m_pictureTime - 1e-3, &at);
    if (previous.isNull() || at >= m_pictureTime)
        return false;
    Show(previous, at);
    m_time = at;
    // The reader stands after the previous picture again.
    return true;
}

void MMX_Movie::Start()
{
    if (m_running)
        return;
    m_running = true;
    m_clockStart = m_time;
    m_clock.start();
    // Has to come before the test of m_player, because the first call is what creates the player.
    StartSound();
    if (m_player) {
        m_player->Seek(float(m_time));
        m_player->Play();
    }
}

void MMX_Movie::Stop()
{
    if (!m_running)
        return;
    // Brings the position up to the present while the clock still counts; after m_running is
    // cleared, Task would return at once.
    Task();
    m_running = false;
    if (m_player)
        m_player->Stop();
}

// Started at 2.0 s with 0.5 s elapsed, the target is 2.5 s. Pictures starting by then are shown in
// turn and the last one remains; the first later one waits in m_next for a coming call. When the
// pictures run out, the position still follows the clock up to the duration.
void MMX_Movie::Task()
{
    if (!m_running)
        return;
    const double target = std::min(m_clockStart + double(m_clock.nsecsElapsed()) / 1e9, Duration());
    for (;;) {
        if (m_next.isNull()) {
            m_next = m_reader.ReadFrame(&m_nextTime);
            if (m_next.isNull())
                break;
        }
        if (m_nextTime > target)
            break;
        Show(m_next, m_nextTime);
        ForgetNext();
    }
    m_time = target;
    if (target >= Duration()) {
        m_running = false;
        if (m_player)
            m_player->Stop();
    }
}

void MMX_Movie::SetVolume(short volume)
{
    m_volume = volume;
    if (m_sound)
        m_sound->SetGain(volume);
}

void MMX_Movie::StartSound()
{
    if (m_soundTried || !HasSound())
        return;
    // Set before the work, so a movie whose sound cannot be opened is not read and decoded again
    // on each Start.
    m_soundTried = true;
    QByteArray bytes = m_bytes;
    if (bytes.isEmpty()) {
        QFile file(m_path);
        // The size limit applies to files only; a movie held in memory is already loaded.
        if (QFileInfo(m_path).size() > kMaxSoundFileBytes || !file.open(QIODevice::ReadOnly))
            return;
        bytes = file.readAll();
    }
    auto sound = std::make_unique<Sound>();
    if (!sound->Open(bytes))
        return;
    // The gain is set while the stream is still owned here. release() then passes it to the
    // player, and m_sound is only a borrowed pointer for later volume changes.
    sound->SetGain(m_volume);
    m_sound = sound.get();
    m_player = Maker() ? Maker()(sound.release()) : MMX_SoundPlayer::CreateSoundPlayer(sound.release());
    if (!m_player)
        m_sound = nullptr;
}
