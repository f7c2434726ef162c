/*
 * Plays or records one stream on the default device through PortAudio, with library start and stop
 * shared by the whole process. The shared state under s_initLock says whether the library is up,
 * and a session number tells one start from the next. Open starts the library if needed and
 * records the session; every later stream call first asks Live, which gives the handle only while
 * that session lasts. After Start, PortAudio calls back into OnBlock for each block and OnFinished
 * at the end, and both reach the object through the pointer given to Open.
 */
#include "Platform/Audio/PLA_AudioStream.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <atomic>
#include <mutex>

namespace {
// ALSA reports every device it cannot open while the library looks for
// them; a missing device is answered through the error codes instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::mutex s_initLock;
bool s_initialized = false;
int s_initError = paNoError;
std::atomic<unsigned> s_session{0};
} // namespace

// The outcome is kept, failure included: after a failed start, later calls return the same error
// without another try until Terminate resets the state.
int PLA_Audio::Initialize()
{
    std::lock_guard<std::mutex> lock(s_initLock);
    if (!s_initialized) {
        // Set before Pa_Initialize, because that call is the one that probes the devices and sets
        // off the messages.
        snd_lib_error_set_handler(&QuietAlsa);
        s_initError = Pa_Initialize();
        s_initialized = true;
        ++s_session;
    }
    return s_initError;
}

void PLA_Audio::Terminate()
{
    std::lock_guard<std::mutex> lock(s_initLock);
    // PortAudio wants Pa_Terminate only after a successful Pa_Initialize, so a failed start just
    // has its flags reset.
    if (s_initialized && s_initError == paNoError)
        Pa_Terminate();
    s_initialized = false;
    s_initError = paNoError;
}

unsigned PLA_Audio::Session()
{
    return s_session.load();
}

const char* PLA_Audio::ErrorText(int code)
{
    return Pa_GetErrorText(code);
}

std::string PLA_Audio::DefaultOutputName()
{
    if (Initialize() != paNoError)
        return "the default sound output";
    // Pa_GetDefaultHostApi may return a negative error code, for which the info is null; the name
    // then falls back to a general phrase.
    const PaHostApiInfo* system = Pa_GetHostApiInfo(Pa_GetDefaultHostApi());
    const std::string systemName = system && system->name ? system->name : "the sound system";
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info || !info->name)
        return "the default output of " + systemName;
    return std::string(info->name) + " (" + systemName + ")";
}

// The header repeats the number so that its users need no PortAudio header; this stops the build
// if the two ever differ.
static_assert(PLA_Audio::kInvalidDevice == paInvalidDevice);

PLA_AudioStream::~PLA_AudioStream()
{
    Close();
}

int PLA_AudioStream::Open(Direction direction, double rate, int channels, unsigned long framesPerBlock,
                          Callback callback, Finished finished)
{
    // A stream that is open is refused even when it is stopped; Close has to come first.
    if (IsOpen())
        return paStreamIsNotStopped;
    // A handle left from an ended session is already gone with the library, so it is dropped
    // without being closed.
    m_stream = nullptr;
    if (int error = PLA_Audio::Initialize())
        return error;
    const PaDeviceIndex device = direction == eOutput ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
    if (device == paNoDevice)
        return paInvalidDevice;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency = info ? (direction == eOutput ? info->defaultLowOutputLatency
                                                               : info->defaultLowInputLatency)
                                       : 0.05;
    // Stored before the stream exists, since the stream is given this object and calls both
    // functions through it.
    m_callback = std::move(callback);
    m_finished = std::move(finished);
    PaStream* stream = nullptr;
    // Exactly one of the two parameter pointers is set, which makes the stream one-way. The cast
    // is needed because OnBlock is declared with plain types in place of PortAudio's own.
    PaError error = Pa_OpenStream(&stream, direction == eInput ? &parameters : nullptr,
                                  direction == eOutput ? &parameters : nullptr, rate, framesPerBlock, paClipOff,
                                  reinterpret_cast<PaStreamCallback*>(&PLA_AudioStream::OnBlock), this);
    if (error != paNoError)
        return error;
    // Handle and session are both set before the next call, because Close on the failure path
    // finds the stream through Live, which checks the two together.
    m_stream = stream;
    m_session = PLA_Audio::Session();
    error = Pa_SetStreamFinishedCallback(stream, &PLA_AudioStream::OnFinished);
    if (error != paNoError) {
        Close();
        return error;
    }
    return paNoError;
}

// A stream opened in session 1 gives null after Terminate, and still does after a new Initialize,
// as the session is then 2. The lock is not recursive, so this must not be called with s_initLock
// held.
void* PLA_AudioStream::Live() const
{
    std::lock_guard<std::mutex> lock(s_initLock);
    return m_stream && s_initialized && m_session == s_session.load() ? m_stream : nullptr;
}

bool PLA_AudioStream::IsOpen() const
{
    return Live() != nullptr;
}

int PLA_AudioStream::Start()
{
    void* stream = Live();
    if (!stream)
        return paBadStreamPtr;
    // Taken before the start, so the time counted includes the device's start-up; each Start sets
    // it anew.
    m_startTime = Pa_GetStreamTime(stream);
    return Pa_StartStream(stream);
}

int PLA_AudioStream::Stop()
{
    void* stream = Live();
    if (!stream)
        return paBadStreamPtr;
    // PortAudio reports an error for stopping a stopped stream; this test makes a repeated Stop
    // succeed. Its own failures are negative, hence the comparison with 1.
    if (Pa_IsStreamStopped(stream) == 1)
        return paNoError;
    return Pa_StopStream(stream);
}

int PLA_AudioStream::Abort()
{
    void* stream = Live();
    if (!stream)
        return paBadStreamPtr;
    if (Pa_IsStreamStopped(stream) == 1)
        return paNoError;
    return Pa_AbortStream(stream);
}

int PLA_AudioStream::Close()
{
    void* stream = Live();
    // Cleared whatever follows, so a second Close finds nothing and returns paNoError.
    m_stream = nullptr;
    if (!stream)
        return paNoError;
    // Blocks still queued are dropped, not played out; call Stop first to hear them.
    if (Pa_IsStreamStopped(stream) != 1)
        Pa_AbortStream(stream);
    return Pa_CloseStream(stream);
}

bool PLA_AudioStream::IsActive() const
{
    void* stream = Live();
    return stream && Pa_IsStreamActive(stream) == 1;
}

bool PLA_AudioStream::IsStopped() const
{
    // A stream that is not open counts as stopped.
    void* stream = Live();
    return !stream || Pa_IsStreamStopped(stream) == 1;
}

double PLA_AudioStream::TimeSinceStart() const
{
    void* stream = Live();
    if (!stream)
        return 0.0;
    const double t = Pa_GetStreamTime(stream) - m_startTime;
    return t > 0.0 ? t : 0.0;
}

int PLA_AudioStream::OnBlock(const void* input, void* output, unsigned long frames, const void*, unsigned long,
                             void* self)
{
    auto* stream = static_cast<PLA_AudioStream*>(self);
    switch (stream->m_callback(static_cast<const short*>(input), static_cast<short*>(output), frames)) {
    case eContinue: return paContinue;
    case eComplete: return paComplete;
    case eAbort: return paAbort;
    }
    // Reached only by a value outside the enum, which ends the stream at once.
    return paAbort;
}

void PLA_AudioStream::OnFinished(void* self)
{
    auto* stream = static_cast<PLA_AudioStream*>(self);
    // The finished function is optional, and calling an empty std::function throws.
    if (stream->m_finished)
        stream->m_finished();
}
