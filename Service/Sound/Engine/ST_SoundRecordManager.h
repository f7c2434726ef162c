#pragma once

// ST_SoundRecordManager: records the user's voice from the default input
// (22,050 Hz mono 16-bit), plays the recording back on the default output
// and saves it as an IMA ADPCM WAV file "r-NNNN-MM.wav" in the recording
// folder. Saving goes through libsndfile, loaded at run time from the
// program's private library folder.
//
// The device's callbacks take no lock and never allocate: recording goes
// into blocks of about 48 seconds that a helper thread makes ahead of the
// input and hands over by an atomic count, so a recording grows for hours
// (up to kMaxSamples, or until memory runs out; the input then ends and
// inputEnded says so). The owner reads or changes the recording only after
// closeStream, and closes a stream before starting the next. The end of a
// playback reaches the GUI thread as a posted event of type kEndOfPlayback.
//
// Failures are reported only through the results.

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class PLA_AudioStream;

namespace libsndfile {
// Loads the library (the path without its ending) and resolves its entry
// points once a run; a failed load is tried again the next time.
bool initFramework(const char* path);
} // namespace libsndfile

class ST_SoundRecordManager
{
public:
    static constexpr int kEndOfPlayback = 1000;
    static constexpr std::uint32_t kRate = 22050;
    // Samples a block; blocks a recording may take, about three hours and
    // a half.
    static constexpr std::size_t kBlockSamples = std::size_t(1) << 20;
    static constexpr std::size_t kMaxBlocks = 256;
    static constexpr std::size_t kMaxSamples = kBlockSamples * kMaxBlocks;

    struct ST_Recording
    {
        std::vector<std::int16_t> samples;
        std::uint32_t sampleRate = kRate;
        std::uint32_t channels = 1;
    };

    // Recordings go to "TempSoundRecording" in the program's temporary folder.
    ST_SoundRecordManager();
    explicit ST_SoundRecordManager(const QString& recordingFolder);
    ~ST_SoundRecordManager();
    ST_SoundRecordManager(const ST_SoundRecordManager&) = delete;
    ST_SoundRecordManager& operator=(const ST_SoundRecordManager&) = delete;

    void Init();
    ST_Recording getRecording() const;
    const QString& recordingFolder() const { return m_folder; }

    bool initSoundSystem();
    bool startRecording();
    // From the start; the listener gets the end event.
    bool startPlaying(QObject* listener);
    // True when there was none or it closed cleanly.
    bool closeStream();
    // Whether the last recording's input ended before closeStream because
    // no more room could be had.
    bool inputEnded() const { return m_inputEnded.load(std::memory_order_acquire); }
    // Tests whose sound device delivers as fast as it is read keep their
    // recordings short (0: kMaxBlocks again).
    static void SetBlockLimitForTesting(std::size_t blocks);

    // The new file's full path; empty on any failure (nothing is left).
    QString saveRecordingToFile(int id) const;

    // "r-0007-03.wav"; index -1: "r-0007-*.wav".
    QString formBasename(int id, int index) const;
    // The next index of the id, past deleted recordings; both outputs: the
    // live recordings of the id + 1.
    int createID(int id, int& liveNext, int& liveNext2) const;
    bool createSoundAnnotationDir() const;
    bool getSoundAnnotation(int id, std::set<int>& indices, std::list<QString>& paths, bool includeDeleted) const;

private:
    int recordCallback(const short* input, unsigned long frames);
    int playCallback(short* output, unsigned long frames);
    // Makes blocks until `blocks` are ready; false when memory ran out.
    bool MakeBlocks(std::size_t blocks);
    void StartFiller();
    void StopFiller();
    // Copies `count` samples from sample `at` on.
    void CopyOut(std::size_t at, std::size_t count, std::int16_t* to) const;

    QString m_folder;
    bool m_ready = false;
    std::unique_ptr<PLA_AudioStream> m_stream;
    // Entries below m_blocksReady are made and never change while a stream
    // runs; the filler makes the next one.
    std::array<std::unique_ptr<std::int16_t[]>, kMaxBlocks> m_blocks;
    std::atomic<std::size_t> m_blocksReady{0};
    std::atomic<std::size_t> m_count{0};
    std::atomic<bool> m_inputEnded{false};
    std::thread m_filler;
    std::mutex m_fillerMutex;
    std::condition_variable m_fillerWake;
    bool m_stopFiller = false;
    std::uint32_t m_sampleRate = kRate;
    std::uint32_t m_channels = 1;
    std::size_t m_playPosition = 0;
    QPointer<QObject> m_listener;
};
