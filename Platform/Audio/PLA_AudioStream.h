#pragma once

// PLA_AudioStream: one stream to or from the default sound device, over
// PortAudio. The device's thread calls the stream's callback for every
// block. With no device the calls fail with the library's error code; the
// caller reports it.

#include <functional>
#include <string>

namespace PLA_Audio {
// Opens the audio library once a run (later calls answer at once); 0 or
// its error code.
int Initialize();
// Closes it with every stream still open (their objects then act as
// closed); the devices are looked for again at the next Initialize.
void Terminate();
// Counts the Initialize calls that looked for devices; what a caller
// reported about the devices holds until this changes.
unsigned Session();
// The library's text for an error code.
const char* ErrorText(int code);
// What a stream to the default output would try, as a user would know it:
// the device's name and its sound system ("pulse (ALSA)"), or the sound
// system's default output when it lists no device ("the default output of
// ALSA"); "the default sound output" when the library cannot start.
std::string DefaultOutputName();
// The codes callers compare with.
constexpr int kNoError = 0;
constexpr int kInvalidDevice = -9996;
} // namespace PLA_Audio

class PLA_AudioStream
{
public:
    enum Direction { eOutput, eInput };
    enum Result { eContinue = 0, eComplete = 1, eAbort = 2 };
    // Interleaved 16-bit frames; `input` for capture, `output` for playback.
    using Callback = std::function<Result(const short* input, short* output, unsigned long frames)>;
    // After the last block once the stream has run out or was stopped.
    using Finished = std::function<void()>;

    PLA_AudioStream() = default;
    ~PLA_AudioStream();
    PLA_AudioStream(const PLA_AudioStream&) = delete;
    PLA_AudioStream& operator=(const PLA_AudioStream&) = delete;

    // On the default device; 0 or the error code (kInvalidDevice when there
    // is none).
    int Open(Direction direction, double rate, int channels, unsigned long framesPerBlock, Callback callback,
             Finished finished = {});
    bool IsOpen() const;
    int Start();
    // Waits for the blocks already handed to the device.
    int Stop();
    // Drops them.
    int Abort();
    int Close();
    // False once stopped, aborted or run out; true while the device pulls.
    bool IsActive() const;
    // Stopped by Stop or Abort (a stream that ran out is not stopped yet).
    bool IsStopped() const;
    // Seconds since Start on the device's clock; 0 when not open.
    double TimeSinceStart() const;

private:
    static int OnBlock(const void* input, void* output, unsigned long frames, const void* timeInfo,
                       unsigned long flags, void* self);
    static void OnFinished(void* self);

    // The stream, if the library has not been closed since it was opened.
    void* Live() const;

    void* m_stream = nullptr;
    unsigned m_session = 0;
    Callback m_callback;
    Finished m_finished;
    double m_startTime = 0.0;
};
