/*
 * Records the input device into blocks of memory, plays the recording back and saves it as a
 * numbered WAV file. A filler thread allocates blocks ahead of the record callback, which copies
 * samples in and then publishes the new m_count; playback, copying and saving read only below that
 * count. Recording and playback share m_stream, so each start first closes the stream before it.
 * Closing leaves the samples in place, and they last until the next recording begins. Saving loads
 * libsndfile at run time and picks a number above those of the files found, deleted ones included.
 */
#include "Service/Sound/Engine/ST_SoundRecordManager.h"

#include "Platform/Audio/PLA_AudioStream.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/oswUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace libsndfile {
namespace {
using OpenFn = SNDFILE* (*)(const char*, int, SF_INFO*);
using ReadFn = sf_count_t (*)(SNDFILE*, short*, sf_count_t);
using WriteFn = sf_count_t (*)(SNDFILE*, const short*, sf_count_t);
using CloseFn = int (*)(SNDFILE*);
using ErrorFn = const char* (*)(SNDFILE*);

std::mutex s_loadLock;
// Outside s_loadLock's protection a non-null handle is never seen half done: it stays set only if
// all five functions were found, and the library is then kept loaded.
void* frameworkDLL = nullptr;
// These pointers bear the names of functions declared in sndfile.h, so callers must write
// libsndfile:: before them; a plain call would mean the library's own function and need it at link
// time.
OpenFn sf_open = nullptr;
ReadFn sf_readf_short = nullptr;
WriteFn sf_writef_short = nullptr;
CloseFn sf_close = nullptr;
ErrorFn sf_strerror = nullptr;

template <typename Fn>
bool Resolve(Fn& fn, const char* name)
{
    fn = reinterpret_cast<Fn>(DllSymbol(frameworkDLL, name));
    return fn != nullptr;
}
} // namespace

bool initFramework(const char* path)
{
    std::lock_guard<std::mutex> lock(s_loadLock);
    if (frameworkDLL)
        return true;
    frameworkDLL = DllOpen(QString::fromUtf8(path));
    if (!frameworkDLL)
        return false;
    if (!Resolve(sf_open, "sf_open") || !Resolve(sf_readf_short, "sf_readf_short")
        || !Resolve(sf_writef_short, "sf_writef_short") || !Resolve(sf_close, "sf_close")
        || !Resolve(sf_strerror, "sf_strerror")) {
        // One missing function rejects the whole library. With the handle null again a later call
        // retries, and after a false answer the pointers must not be used.
        DllClose(frameworkDLL);
        frameworkDLL = nullptr;
        return false;
    }
    return true;
}
} // namespace libsndfile

namespace {
constexpr unsigned long kFramesPerBuffer = 1024;
// Blocks made ahead of the input: two minutes and a half of room, while the
// filler looks every few milliseconds.
constexpr std::size_t kSpareBlocks = 3;
constexpr auto kFillerPeriod = std::chrono::milliseconds(5);
std::atomic<std::size_t> s_blockLimit{ST_SoundRecordManager::kMaxBlocks};
// libsndfile's WAV container with IMA ADPCM samples.
constexpr int kWavImaAdpcm = 0x10012;

QString DefaultFolder()
{
    const UT_String temporary = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemporaryFolder);
    return temporary.ToQString() + QStringLiteral("TempSoundRecording");
}
} // namespace

ST_SoundRecordManager::ST_SoundRecordManager()
    : ST_SoundRecordManager(DefaultFolder())
{}

ST_SoundRecordManager::ST_SoundRecordManager(const QString& recordingFolder)
    : m_folder(recordingFolder)
{}

ST_SoundRecordManager::~ST_SoundRecordManager()
{
    // The callbacks and the filler use this object, and destroying a std::thread that is still
    // joinable ends the program, so both must be finished before the members go.
    closeStream();
}

void ST_SoundRecordManager::Init()
{
    // Call this only with the stream closed and the filler joined: blocks are freed and counters
    // reset with no guard against either.
    m_count = 0;
    m_inputEnded = false;
    m_sampleRate = kRate;
    m_channels = 1;
    // A long recording before gives its memory back; the first blocks stay.
    for (std::size_t i = kSpareBlocks; i < m_blocks.size(); ++i)
        m_blocks[i].reset();
    m_blocksReady = std::min(m_blocksReady.load(), kSpareBlocks);
}

void ST_SoundRecordManager::CopyOut(std::size_t at, std::size_t count, std::int16_t* to) const
{
    while (count > 0) {
        const std::size_t block = at / kBlockSamples, offset = at % kBlockSamples;
        // Copies up to the end of the block at most. From 100 samples before a block's end, a
        // count of 300 takes 100 here and 200 from the start of the next. The range must lie below
        // a published m_count.
        const std::size_t n = std::min(count, kBlockSamples - offset);
        std::memcpy(to, m_blocks[block].get() + offset, n * sizeof(std::int16_t));
        to += n, at += n, count -= n;
    }
}

ST_SoundRecordManager::ST_Recording ST_SoundRecordManager::getRecording() const
{
    ST_Recording recording;
    recording.sampleRate = m_sampleRate;
    recording.channels = m_channels;
    // Read once, so a copy taken during a recording is a consistent piece of it: the samples below
    // n are complete, later ones are left out.
    const std::size_t n = m_count.load(std::memory_order_acquire);
    recording.samples.resize(n);
    CopyOut(0, n, recording.samples.data());
    return recording;
}

void ST_SoundRecordManager::SetBlockLimitForTesting(std::size_t blocks)
{
    // 0 brings back the normal limit, and larger numbers are cut to it.
    s_blockLimit = blocks == 0 ? kMaxBlocks : std::min(blocks, kMaxBlocks);
}

bool ST_SoundRecordManager::MakeBlocks(std::size_t blocks)
{
    // Reaching the limit is no failure: the call still answers true, and only an allocation that
    // fails gives false.
    const std::size_t limit = std::min(blocks, s_blockLimit.load());
    // Relaxed is enough, as one thread at a time makes blocks: startRecording before the filler
    // starts, the filler after that.
    for (std::size_t ready = m_blocksReady.load(std::memory_order_relaxed); ready < limit; ++ready) {
        // The nothrow form matters on the filler thread, where an escaping exception would end the
        // program.
        m_blocks[ready].reset(new (std::nothrow) std::int16_t[kBlockSamples]);
        if (!m_blocks[ready])
            return false;
        // Published only after the pointer is set; the acquire load in recordCallback then finds
        // the block behind each number it reads.
        m_blocksReady.store(ready + 1, std::memory_order_release);
    }
    return true;
}

void ST_SoundRecordManager::StartFiller()
{
    m_stopFiller = false;
    m_filler = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_fillerMutex);
        while (!m_stopFiller) {
            lock.unlock();
            // Counts the block being written as used: at two and a half blocks recorded this is 3,
            // and 6 blocks are asked for.
            const std::size_t used = m_count.load(std::memory_order_acquire) / kBlockSamples + 1;
            const bool made = MakeBlocks(used + kSpareBlocks);
            lock.lock();
            // Out of memory, the filler ends, but the recording goes on until the blocks already
            // made are full.
            if (!made)
                break;
            m_fillerWake.wait_for(lock, kFillerPeriod, [this] { return m_stopFiller; });
        }
    });
}

void ST_SoundRecordManager::StopFiller()
{
    // closeStream calls this whether or not a filler was started, and after the join the thread is
    // no longer joinable, so repeated calls do nothing.
    if (!m_filler.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_fillerMutex);
        // Set under the mutex, so the change cannot fall between the filler's test of the flag and
        // its going to sleep, where the wake-up would be lost.
        m_stopFiller = true;
    }
    m_fillerWake.notify_all();
    m_filler.join();
}

bool ST_SoundRecordManager::initSoundSystem()
{
    // Only success is remembered; after a failure the next call tries again.
    if (!m_ready)
        m_ready = PLA_Audio::Initialize() == PLA_Audio::kNoError;
    return m_ready;
}

bool ST_SoundRecordManager::hasInputDevice()
{
    return PLA_Audio::HasInputDevice();
}

bool ST_SoundRecordManager::startRecording()
{
    if (!initSoundSystem())
        return false;
    // Must come before Init, which frees blocks the old callback and filler could still be using.
    closeStream();
    Init();
    // A limit set for testing is made whole at once: the test device
    // delivers faster than real time, faster than any filler keeps up with.
    const std::size_t limit = s_blockLimit.load();
    if (!MakeBlocks(limit < kMaxBlocks ? limit : kSpareBlocks))
        return false;
    StartFiller();
    auto stream = std::make_unique<PLA_AudioStream>();
    if (stream->Open(PLA_AudioStream::eInput, double(kRate), int(m_channels), kFramesPerBuffer,
                     [this](const short* input, short*, unsigned long frames) {
                         return PLA_AudioStream::Result(recordCallback(input, frames));
                     })
        != PLA_Audio::kNoError) {
        // The new stream is not in m_stream yet and goes with its local pointer, but the filler is
        // already running and has to be joined.
        StopFiller();
        return false;
    }
    // Handed over before Start, so that closeStream can undo a failed start, filler included.
    m_stream = std::move(stream);
    if (m_stream->Start() != PLA_Audio::kNoError) {
        closeStream();
        return false;
    }
    return true;
}

int ST_SoundRecordManager::recordCallback(const short* input, unsigned long frames)
{
    // Relaxed is enough here, since this callback is the only writer of the count while a
    // recording runs.
    const std::size_t at = m_count.load(std::memory_order_relaxed);
    // The subtraction cannot wrap: n is cut to the room, so the count never passes the end of the
    // blocks made.
    const std::size_t room = m_blocksReady.load(std::memory_order_acquire) * kBlockSamples - at;
    const std::size_t wanted = std::size_t(frames) * m_channels;
    const std::size_t n = std::min(wanted, room);
    for (std::size_t done = 0; done < n;) {
        const std::size_t block = (at + done) / kBlockSamples, offset = (at + done) % kBlockSamples;
        const std::size_t part = std::min(n - done, kBlockSamples - offset);
        std::int16_t* to = m_blocks[block].get() + offset;
        // Without input data the time is filled with silence, so the recording keeps its length.
        if (input)
            std::memcpy(to, input + done, part * sizeof(std::int16_t));
        else
            std::memset(to, 0, part * sizeof(std::int16_t));
        done += part;
    }
    // Stored after the copying, with release order, so whoever loads the new count also sees the
    // samples below it.
    m_count.store(at + n, std::memory_order_release);
    // Into a new block: the filler makes the next at once (a wake-up, no
    // lock taken here).
    if ((at + n) / kBlockSamples != at / kBlockSamples)
        m_fillerWake.notify_one();
    if (n < wanted) {
        // No room was made in time, or none is left: the input ends here,
        // and the owner can tell.
        m_inputEnded.store(true, std::memory_order_release);
        return PLA_AudioStream::eComplete;
    }
    return PLA_AudioStream::eContinue;
}

bool ST_SoundRecordManager::startPlaying(QObject* listener)
{
    m_listener = nullptr;
    if (!initSoundSystem())
        return false;
    // Ends a running recording as well. The position is reset only after this, when no old
    // callback can still move it.
    closeStream();
    m_playPosition = 0;
    auto stream = std::make_unique<PLA_AudioStream>();
    if (stream->Open(PLA_AudioStream::eOutput, double(kRate), int(m_channels), kFramesPerBuffer,
                     [this](const short*, short* output, unsigned long frames) {
                         return PLA_AudioStream::Result(playCallback(output, frames));
                     })
        != PLA_Audio::kNoError)
        return false;
    // Set before Start, because the callback reads it and a short recording may end very soon.
    m_listener = listener;
    m_stream = std::move(stream);
    if (m_stream->Start() != PLA_Audio::kNoError) {
        closeStream();
        m_listener = nullptr;
        return false;
    }
    return true;
}

int ST_SoundRecordManager::playCallback(short* output, unsigned long frames)
{
    const std::size_t n = std::size_t(frames) * m_channels;
    const std::size_t total = m_count.load(std::memory_order_acquire);
    // The inner min keeps the unsigned difference from wrapping if the position lies beyond the
    // total. With 1500 samples, position 1024 and 1024 wanted, 476 are copied and 548 silent ones
    // follow.
    const std::size_t count = std::min(total - std::min(total, m_playPosition), n);
    // The end is told one call after the last samples were handed over, not together with them. An
    // empty recording gets here on the first call.
    if (count == 0) {
        std::memset(output, 0, n * sizeof(std::int16_t));
        if (QObject* listener = m_listener.data())
            QCoreApplication::postEvent(listener, new QEvent(QEvent::Type(kEndOfPlayback)));
        return PLA_AudioStream::eComplete;
    }
    CopyOut(m_playPosition, count, output);
    std::memset(output + count, 0, (n - count) * sizeof(std::int16_t));
    m_playPosition += count;
    return PLA_AudioStream::eContinue;
}

bool ST_SoundRecordManager::closeStream()
{
    if (!m_stream) {
        StopFiller();
        return true;
    }
    const int error = m_stream->Close();
    m_stream.reset();
    // The filler goes last, so a callback still running during Close keeps getting room.
    StopFiller();
    return error == PLA_Audio::kNoError;
}

QString ST_SoundRecordManager::formBasename(int id, int index) const
{
    // A negative index gives a wildcard for all recordings of the id: 7 gives r-0007-*.wav, while
    // 7 with index 3 gives r-0007-03.wav. The widths are minimums, so larger numbers are written
    // in full.
    if (index < 0)
        return QString::asprintf("r-%04d-*.wav", id);
    return QString::asprintf("r-%04d-%02d.wav", id, index);
}

bool ST_SoundRecordManager::createSoundAnnotationDir() const
{
    if (m_folder.isEmpty())
        return false;
    if (QFileInfo(m_folder).isDir())
        return true;
    return QDir().mkpath(m_folder);
}

bool ST_SoundRecordManager::getSoundAnnotation(int id, std::set<int>& indices, std::list<QString>& paths,
                                               bool includeDeleted) const
{
    indices.clear();
    paths.clear();
    QDir folder(m_folder);
    // No folder yet means no recordings, which is a valid, empty answer and not a failure.
    if (m_folder.isEmpty() || !folder.exists())
        return true;
    static const QRegularExpression live(QStringLiteral("^r-([0-9]+)-([0-9]+)\\.wav$"));
    static const QRegularExpression deleted(QStringLiteral("^_deleted_r-([0-9]+)-([0-9]+)\\.wav$"));
    // The leading star lets names with the _deleted_ prefix through, but also others, so the
    // expressions below decide.
    const QStringList entries =
        folder.entryList(QStringList{QStringLiteral("*") + formBasename(id, -1)}, QDir::Files | QDir::Hidden);
    for (const QString& name : entries) {
        QRegularExpressionMatch match = live.match(name);
        if (!match.hasMatch() && includeDeleted)
            match = deleted.match(name);
        if (!match.hasMatch())
            continue;
        bool idOk = false;
        bool indexOk = false;
        const int found = match.captured(1).toInt(&idOk);
        const int index = match.captured(2).toInt(&indexOk);
        // toInt fails on a number too large for an int, and such a file is passed over.
        if (!idOk || !indexOk || found != id)
            continue;
        // The set holds an index once, though a live and a deleted file may share it; the list
        // keeps both paths. So the two sizes can differ.
        indices.insert(index);
        paths.push_back(folder.absoluteFilePath(name));
    }
    return true;
}

int ST_SoundRecordManager::createID(int id, int& liveNext, int& liveNext2) const
{
    std::set<int> liveIndices;
    std::list<QString> livePaths;
    getSoundAnnotation(id, liveIndices, livePaths, false);
    liveNext = liveNext2 = int(livePaths.size()) + 1;
    std::set<int> allIndices;
    std::list<QString> allPaths;
    getSoundAnnotation(id, allIndices, allPaths, true);
    // Deleted files count here, so their numbers are not given out again: with 1 and 2 live and 3
    // deleted the answer is 4, while liveNext is 3.
    return allIndices.empty() ? 1 : *allIndices.rbegin() + 1;
}

QString ST_SoundRecordManager::saveRecordingToFile(int id) const
{
    const QString library = oswUtil::getDynamicLibPath(QStringLiteral("libsndfile"));
    if (library.isEmpty() || !libsndfile::initFramework(library.toUtf8().constData()))
        return {};
    if (!createSoundAnnotationDir())
        return {};
    int a = 0;
    int b = 0;
    const QString path = m_folder + QLatin1Char('/') + formBasename(id, createID(id, a, b));
    const QByteArray local = QFile::encodeName(path);
    // The name is claimed first, so two saves never write one file.
    const int claim = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (claim < 0)
        return {};
    ::close(claim);

    SF_INFO info{};
    info.samplerate = int(m_sampleRate);
    info.channels = int(m_channels);
    info.format = kWavImaAdpcm;
    SNDFILE* file = libsndfile::sf_open(local.constData(), SFM_WRITE, &info);
    if (!file) {
        // Takes the claimed empty file away, which would otherwise count as a recording in
        // getSoundAnnotation.
        QFile::remove(path);
        return {};
    }
    const std::size_t channels = std::max<std::uint32_t>(1, m_channels);
    // Rounds down to whole frames: 1001 samples in two channels give 1000. The max above keeps a
    // channel count of 0 from dividing by zero.
    const std::size_t n = m_count.load(std::memory_order_acquire) / channels * channels;
    bool ok = true;
    // Block by block: a block holds whole frames of one or two channels.
    for (std::size_t at = 0; ok && at < n; at += kBlockSamples) {
        const std::size_t part = std::min(kBlockSamples, n - at);
        const sf_count_t frames = sf_count_t(part / channels);
        // Fewer frames written than asked for, as on a full disk, counts as failure and ends the
        // loop.
        ok = libsndfile::sf_writef_short(file, m_blocks[at / kBlockSamples].get(), frames) == frames;
    }
    // Closed even after a failed write, to release the handle. Closing also writes out what the
    // library still holds, so an error here spoils the file too.
    if (libsndfile::sf_close(file) != 0)
        ok = false;
    if (!ok) {
        QFile::remove(path);
        return {};
    }
    return path;
}
