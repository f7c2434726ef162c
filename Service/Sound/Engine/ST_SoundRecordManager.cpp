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
#include <cstring>
#include <mutex>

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
void* frameworkDLL = nullptr;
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
        DllClose(frameworkDLL);
        frameworkDLL = nullptr;
        return false;
    }
    return true;
}
} // namespace libsndfile

namespace {
constexpr unsigned long kFramesPerBuffer = 1024;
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
    closeStream();
}

void ST_SoundRecordManager::Init()
{
    m_count = 0;
    m_sampleRate = kRate;
    m_channels = 1;
}

ST_SoundRecordManager::ST_Recording ST_SoundRecordManager::getRecording() const
{
    ST_Recording recording;
    recording.sampleRate = m_sampleRate;
    recording.channels = m_channels;
    const std::size_t n = m_count.load(std::memory_order_acquire);
    if (m_block && n > 0)
        recording.samples.assign(m_block.get(), m_block.get() + n);
    return recording;
}

bool ST_SoundRecordManager::initSoundSystem()
{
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
    closeStream();
    Init();
    if (!m_block)
        m_block.reset(new std::int16_t[kMaxSamples]);
    auto stream = std::make_unique<PLA_AudioStream>();
    if (stream->Open(PLA_AudioStream::eInput, double(kRate), int(m_channels), kFramesPerBuffer,
                     [this](const short* input, short*, unsigned long frames) {
                         return PLA_AudioStream::Result(recordCallback(input, frames));
                     })
        != PLA_Audio::kNoError)
        return false;
    m_stream = std::move(stream);
    if (m_stream->Start() != PLA_Audio::kNoError) {
        closeStream();
        return false;
    }
    return true;
}

int ST_SoundRecordManager::recordCallback(const short* input, unsigned long frames)
{
    const std::size_t at = m_count.load(std::memory_order_relaxed);
    const std::size_t n = std::min<std::size_t>(std::size_t(frames) * m_channels, kMaxSamples - at);
    if (input)
        std::memcpy(m_block.get() + at, input, n * sizeof(std::int16_t));
    else
        std::memset(m_block.get() + at, 0, n * sizeof(std::int16_t));
    m_count.store(at + n, std::memory_order_release);
    return at + n >= kMaxSamples ? PLA_AudioStream::eComplete : PLA_AudioStream::eContinue;
}

bool ST_SoundRecordManager::startPlaying(QObject* listener)
{
    m_listener = nullptr;
    if (!initSoundSystem())
        return false;
    closeStream();
    m_playPosition = 0;
    auto stream = std::make_unique<PLA_AudioStream>();
    if (stream->Open(PLA_AudioStream::eOutput, double(kRate), int(m_channels), kFramesPerBuffer,
                     [this](const short*, short* output, unsigned long frames) {
                         return PLA_AudioStream::Result(playCallback(output, frames));
                     })
        != PLA_Audio::kNoError)
        return false;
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
    const std::size_t count = std::min(total - std::min(total, m_playPosition), n);
    if (count == 0) {
        std::memset(output, 0, n * sizeof(std::int16_t));
        if (QObject* listener = m_listener.data())
            QCoreApplication::postEvent(listener, new QEvent(QEvent::Type(kEndOfPlayback)));
        return PLA_AudioStream::eComplete;
    }
    std::memcpy(output, m_block.get() + m_playPosition, count * sizeof(std::int16_t));
    std::memset(output + count, 0, (n - count) * sizeof(std::int16_t));
    m_playPosition += count;
    return PLA_AudioStream::eContinue;
}

bool ST_SoundRecordManager::closeStream()
{
    if (!m_stream)
        return true;
    const int error = m_stream->Close();
    m_stream.reset();
    return error == PLA_Audio::kNoError;
}

QString ST_SoundRecordManager::formBasename(int id, int index) const
{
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
    if (m_folder.isEmpty() || !folder.exists())
        return true;
    static const QRegularExpression live(QStringLiteral("^r-([0-9]+)-([0-9]+)\\.wav$"));
    static const QRegularExpression deleted(QStringLiteral("^_deleted_r-([0-9]+)-([0-9]+)\\.wav$"));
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
        if (!idOk || !indexOk || found != id)
            continue;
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
        QFile::remove(path);
        return {};
    }
    const std::size_t n = m_count.load(std::memory_order_acquire);
    const sf_count_t frames = sf_count_t(n / std::max<std::uint32_t>(1, m_channels));
    bool ok = frames == 0 || libsndfile::sf_writef_short(file, m_block.get(), frames) == frames;
    if (libsndfile::sf_close(file) != 0)
        ok = false;
    if (!ok) {
        QFile::remove(path);
        return {};
    }
    return path;
}
