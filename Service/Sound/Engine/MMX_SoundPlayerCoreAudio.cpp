/*
 * Feeds the device from a queue of buffer indices: the callback empties the front buffer, refills
 * it and puts it behind the other. Play and frame mode each abort the stream, set the flags and
 * prime two buffers under the lock, and start the device once the lock is free. m_stopping blocks
 * refills, so the queue runs dry and the callback ends the stream after some silence. m_running,
 * set just before the start, is cleared by a stop, a failed start or the stream's end, and while
 * it is false the play position reads 0.
 */
#include "Service/Sound/Engine/MMX_SoundPlayerCoreAudio.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {
constexpr unsigned kDeviceBlockFrames = 256;
// The session of the audio layer whose missing output was told: once a run
// in the program.
std::atomic<unsigned> s_reportedSession{0};

// A message of the output, shown on the GUI thread (messages raised on the
// device's thread are posted there) as a notice: the animation plays on
// without sound, not behind a box that waits for an answer.
void Tell(UT_MessageHandler::MessageType type, const UT_String& message)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Type and message are captured by value, because the queued call runs after this function
        // has returned.
        QMetaObject::invokeMethod(
            app, [type, message] { UT_NoticeMessage(type, message); }, Qt::QueuedConnection);
        return;
    }
    UT_NoticeMessage(type, message);
}

QString OutputName()
{
    return QString::fromStdString(PLA_Audio::DefaultOutputName());
}
} // namespace

MMX_SoundPlayer* MMX_SoundPlayer::CreateSoundPlayer(SE_SoundDataIteratorInterface* stream)
{
    // A stream that cannot begin goes with the player.
    std::unique_ptr<MMX_SoundPlayer> player(new MMX_SoundPlayerCoreAudio(stream));
    // 16 bits in two channels make the 4 bytes a frame on which kBufferFrames and OnOutput count.
    stream->Begin(kRate, 16, 2);
    player->Init_impl();
    return player.release();
}

MMX_SoundPlayerCoreAudio::MMX_SoundPlayerCoreAudio(SE_SoundDataIteratorInterface* stream)
    : MMX_SoundPlayer(stream)
{
    CreateAudioQueue();
}

MMX_SoundPlayerCoreAudio::~MMX_SoundPlayerCoreAudio()
{
    Stop_impl();
    // Members are destroyed in reverse order, the queue and buffers before m_output, so the stream
    // must be closed here, while what its callback reads still exists.
    DestroyAudioQueue();
}

void MMX_SoundPlayerCoreAudio::CreateAudioQueue()
{
    const int error = m_output.Open(
        PLA_AudioStream::eOutput, double(kRate), 2, kDeviceBlockFrames,
        [this](const short*, short* output, unsigned long frames) { return OnOutput(output, frames); },
        [this] {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_running = false;
        });
    // A machine without sound output is an ordinary one: playback says so.
    m_openError = error;
}

void MMX_SoundPlayerCoreAudio::DestroyAudioQueue()
{
    if (!m_output.IsOpen())
        return;
    // Nothing a user could do about a stream that will not close.
    if (const int error = m_output.Close())
        qWarning("The sound output did not close: %s", PLA_Audio::ErrorText(error));
}

void MMX_SoundPlayerCoreAudio::Init_impl()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_stopping = false;
    m_frameMode = false;
    m_work.assign(kBufferBytes, 0);
    m_tracker.Reset();
    // m_allocated keeps its value between calls, so a second Init_impl allocates nothing. Prime
    // queues only allocated buffers.
    for (; m_allocated < kBufferCount; ++m_allocated)
        m_buffers[m_allocated].data.assign(kBufferBytes, 0);
}

void MMX_SoundPlayerCoreAudio::Prime()
{
    m_queue.clear();
    m_playedBytes = 0;
    m_tailFrames = 0;
    // m_stopping is tested on each turn because filling buffer 0 may already reach the end of a
    // short stream; then buffer 0 alone is queued. Two full buffers hold 4096 frames, about 186
    // ms.
    for (unsigned index = 0; index < 2 && index < m_allocated && !m_stopping; ++index)
        BufferPlayed(index);
}

void MMX_SoundPlayerCoreAudio::StartOutput()
{
    // The scrubbing test comes before the exchange, so a silent scrub does not use up the
    // session's one message. The exchange marks and tests in one step, so of two callers only one
    // tells.
    if (!m_output.IsOpen()) {
        // Scrubbing while editing is no playback the user asked for.
        if (m_openError != PLA_Audio::kNoError && !IsScrubbing()
            && s_reportedSession.exchange(PLA_Audio::Session()) != PLA_Audio::Session())
            Tell(UT_MessageHandler::eInformation,
                 UT_String(QCoreApplication::translate("MMX_SoundPlayer",
                                                       "No sound output is available: %1 could not be opened.\n"
                                                       "The animation plays without sound.")
                               .arg(OutputName())));
        return;
    }
    {
        // The device reports running once started; a stream that ran out
        // while priming never does.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Set before Start, not after: once the device runs, the end callback may clear the flag
        // at any moment, and a later store would undo that.
        m_running = !m_stopping;
    }
    if (const int error = m_output.Start()) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_running = false;
        }
        Tell(UT_MessageHandler::eWarning,
             UT_String(QCoreApplication::translate("MMX_SoundPlayer", "The sound output %1 did not start (%2).\n"
                                                                      "The animation plays without sound.")
                           .arg(OutputName(), QString::fromUtf8(PLA_Audio::ErrorText(error)))));
    }
}

void MMX_SoundPlayerCoreAudio::Play_impl()
{
    // A stream that ran out must be stopped before it starts again.
    if (m_output.IsOpen())
        m_output.Abort();
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_stopping = false;
        m_frameMode = false;
        // Frame mode sizes m_work to one frame's bytes, while FillSoundBuffer copies kBufferBytes
        // out of it, so the full size must be restored before priming.
        m_work.assign(kBufferBytes, 0);
        m_tracker.Reset();
        Prime();
    }
    StartOutput();
}

void MMX_SoundPlayerCoreAudio::Stop_impl()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Set before the abort, so that a callback still under way queues nothing more.
        m_stopping = true;
        m_running = false;
    }
    if (!m_output.IsOpen())
        return;
    if (const int error = m_output.Abort())
        qWarning("The sound output did not stop: %s", PLA_Audio::ErrorText(error));
}

bool MMX_SoundPlayerCoreAudio::IsPlaying_impl() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_running;
}

void MMX_SoundPlayerCoreAudio::BufferPlayed(unsigned index)
{
    // Prime and OnOutput call this with the lock already held, which is why the mutex must be
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_stopping)
        return;
    QueueBuffer& buffer = m_buffers[index];
    if (m_frameMode) {
        FillFrameModeSoundBuffer(buffer);
    } else {
        FillSoundBuffer(buffer);
        m_tracker.AddBuffer(static_cast<unsigned long>(kBufferFrames * m_streamRate / kRate), float(m_streamRate));
        // The factor is 1/2048, one over kBufferFrames, and turns frames played into the number of
        // the buffer now playing: 5000 frames give 2.
        m_tracker.Flush(static_cast<unsigned long>(GetCurrentSampleTime() * 0.00048828125));
    }
    // Also reached when the fill has just set m_stopping: the last buffer, partly silence, must
    // still be played.
    m_queue.push_back(index);
}

void MMX_SoundPlayerCoreAudio::FillSoundBuffer(QueueBuffer& buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::fill(m_work.begin(), m_work.end(), 0);
    unsigned long frames = kBufferFrames;
    // The count goes in as the room and comes back as the frames pulled. Up to 100 missing frames
    // are let pass: 1948 of 2048 plays on, 1947 ends the stream.
    FillNextPlayerBuffer(m_work.data(), frames);
    // A short pull is the end of the stream; what came is still played.
    if (frames + 100 < kBufferFrames)
        m_stopping = true;
    std::memcpy(buffer.data.data(), m_work.data(), kBufferBytes);
    // A short pull is queued at full size too, its rest being the zeros set above, so each buffer
    // stands for the same 2048 frames in the position arithmetic.
    buffer.size = kBufferBytes;
}

void MMX_SoundPlayerCoreAudio::FillFrameModeSoundBuffer(QueueBuffer& buffer)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // m_framePending counts the bytes at the end of m_work not yet queued. With 12000 bytes, the
    // first call takes 8192 from offset 0, the second 3808 from offset 8192.
    if (m_framePending > 0) {
        const unsigned n = std::min(m_framePending, kBufferBytes);
        std::memcpy(buffer.data.data(), m_work.data() + (m_work.size() - m_framePending), n);
        buffer.size = n;
        m_framePending -= n;
    } else {
        // 1000 bytes are 250 frames, about 11 ms, so samples that arrive meanwhile wait only
        // briefly behind silence.
        std::memset(buffer.data.data(), 0, kSilenceBytes);
        buffer.size = kSilenceBytes;
    }
}

PLA_AudioStream::Result MMX_SoundPlayerCoreAudio::OnOutput(short* output, unsigned long frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* out = reinterpret_cast<unsigned char*>(output);
    std::size_t wanted = std::size_t(frames) * 4;
    // One block may span buffers: 256 frames want 1024 bytes, so a 1000-byte silence gives all it
    // has and the next buffer the other 24. Each fill leaves a size above zero, so each turn makes
    // progress.
    while (wanted > 0 && !m_queue.empty()) {
        const unsigned index = m_queue.front();
        const QueueBuffer& buffer = m_buffers[index];
        const std::size_t n = std::min<std::size_t>(wanted, buffer.size - m_playedBytes);
        std::memcpy(out, buffer.data.data() + m_playedBytes, n);
        out += n;
        wanted -= n;
        m_playedBytes += unsigned(n);
        if (m_playedBytes >= buffer.size) {
            // The index leaves the front before BufferPlayed puts it at the back; when stopping it
            // is not put back, and the queue shrinks.
            m_queue.pop_front();
            m_playedBytes = 0;
            BufferPlayed(index);
        }
    }
    std::memset(out, 0, wanted);
    // The stream has run out: the device plays what it holds, with some
    // silence behind so that no device drops the end, and stops; then it
    // reports that it no longer runs.
    if (m_queue.empty() && m_stopping) {
        // The block in which the sound ran out counts whole. At 256 frames a block, the limit of
        // 4096 is reached with the 16th.
        m_tailFrames += frames;
        if (m_tailFrames >= 2 * kBufferFrames)
            return PLA_AudioStream::eComplete;
    }
    return PLA_AudioStream::eContinue;
}

double MMX_SoundPlayerCoreAudio::GetCurrentSampleTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_running)
        return 0.0;
    return m_output.TimeSinceStart() * double(kRate);
}

unsigned long MMX_SoundPlayerCoreAudio::GetCurrentSample_impl() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_running)
        return 0;
    const double t = GetCurrentSampleTime();
    const float q = float(t * 0.00048828125);
    const unsigned long i = static_cast<unsigned long>(q);
    unsigned long samples = 0;
    float rate = 0.0f;
    if (!m_tracker.GetBufferInfo(i, samples, rate))
        return 0;
    // The fraction of the current buffer, scaled to the stream's rate. With t = 5000, q is about
    // 2.44 and i is 2, so about 904 frames are added to the tracker's count for buffer 2 when both
    // rates are equal.
    const float part = (q - float(i)) * float(kBufferFrames) * rate;
    return static_cast<std::uint32_t>(double(samples) + double(part / float(kRate)));
}

void MMX_SoundPlayerCoreAudio::StartFrameMode_impl()
{
    Stop_impl();
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // With nothing pending, Prime queues two short silences, which circulate until
        // DoFrameMode_impl brings samples. m_stopping, set by the stop above, must be cleared
        // first or Prime would queue nothing.
        m_framePending = 0;
        m_frameMode = true;
        m_stopping = false;
        Prime();
    }
    StartOutput();
}

void MMX_SoundPlayerCoreAudio::StopFrameMode_impl()
{
    Stop_impl();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_frameMode = false;
}

void MMX_SoundPlayerCoreAudio::DoFrameMode_impl(int, void* samples, unsigned long frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Outside frame mode m_work belongs to normal playback and must keep its size.
    if (!m_frameMode)
        return;
    const std::size_t bytes = std::size_t(frames) * 4;
    if (m_work.size() != bytes)
        m_work.assign(bytes, 0);
    std::memcpy(m_work.data(), samples, bytes);
    // Replaces what was left of the frame before, which is then not played. m_work has exactly
    // this size, since the fill finds its place by counting back from the end.
    m_framePending = unsigned(bytes);
    m_stopping = false;
}
