/*
 * Tests recording, playback, saving and file naming of sound notes, with a test device that
 * supplies a synthetic voice as input and collects the output. Recorded samples have to come back
 * unchanged, both from the manager and through playback, while saved files are compressed and so
 * are compared within a margin of noise. The end of a playback reaches its listener as a Qt event,
 * so the tests keep the event loop running while they wait. The library folder and the block limit
 * are settings shared by the whole program; a test that changes one puts it back.
 */
#include "Service/Sound/Engine/ST_SoundRecordManager.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/UtilitiesSrv/oswUtil.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A second of a voice-like sound: a few partials under a slow swell.
std::vector<std::int16_t> Voice()
{
    std::vector<std::int16_t> s(22050);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / 22050.0;
        // The partials add up to at most 1.75 and the swell lies between 0.2 and 1, so the samples
        // stay below 15752 and do not overflow. The added 1 or -1 has the sign of v, which keeps
        // every sample from zero: the first is 1. Otherwise dropping the leading silence would
        // also drop the start of the voice.
        const double v = std::sin(6.2832 * 180 * t) + 0.5 * std::sin(6.2832 * 360 * t) + 0.25 * std::sin(6.2832 * 900 * t);
        s[i] = std::int16_t(9000.0 * v * (0.6 + 0.4 * std::sin(6.2832 * 3 * t)) + (v >= 0 ? 1 : -1));
    }
    return s;
}

// Waits up to five seconds while running the event loop, without which posted events would not be
// delivered. The condition is asked once more at the end, so one that came true in the last round
// still counts.
bool Until(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct EndListener : QObject
{
    bool event(QEvent* e) override
    {
        // Counts deliveries instead of setting a flag, so that a second end event would be
        // noticed; the event then goes on to QObject as usual.
        if (e->type() == QEvent::Type(ST_SoundRecordManager::kEndOfPlayback))
            ++ends;
        return QObject::event(e);
    }
    int ends = 0;
};

// A private library folder holding the system's libsndfile.
struct LibraryFolder
{
    LibraryFolder()
    {
        // The link gives the library the plain name libsndfile.so, whatever the system's own file
        // is called.
        QFile::link(QStringLiteral(CVN_SNDFILE_LIBRARY), temp.file("libsndfile.so"));
        oswUtil::setLibraryFolderForTesting(temp.path());
    }
    // The setting is cleared before temp is destroyed, so it does not point to a removed folder.
    ~LibraryFolder() { oswUtil::setLibraryFolderForTesting(QString()); }
    CvnTestTemp temp;
};

std::uint16_t Word(const QByteArray& b, int at)
{
    // Low byte first, as in WAV files: 0x22, 0x56 is 0x5622, or 22050. The casts stop a byte above
    // 0x7f from being extended with its sign and spoiling the upper half.
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

} // namespace

// First: once loaded, the library stays for the run.
TEST(ST_SoundRecordManager, without_libsndfile_nothing_is_saved)
{
    CvnTestTemp empty;
    oswUtil::setLibraryFolderForTesting(empty.path());
    CvnTestTemp folder;
    ST_SoundRecordManager manager(folder.file("TempSoundRecording"));
    EXPECT_EQ(manager.saveRecordingToFile(5), QString());
    EXPECT_EQ(manager.saveRecordingToFile(5), QString()) << "every time";
    oswUtil::setLibraryFolderForTesting(QString());
}

TEST(ST_SoundRecordManager, without_an_input_device_nothing_records)
{
    CvnTestSoundDevice::RemoveAll();
    // Braces are needed: with round brackets this line would declare a function.
    ST_SoundRecordManager manager{QString()};
    EXPECT_FALSE(manager.startRecording());
    EXPECT_TRUE(manager.getRecording().samples.empty());
    // Closing succeeds even though no stream was opened.
    EXPECT_TRUE(manager.closeStream());
    EndListener listener;
    EXPECT_FALSE(manager.startPlaying(&listener));
}

TEST(ST_SoundRecordManager, records_plays_back_and_saves_ima_adpcm_files_by_id)
{
    const std::vector<std::int16_t> voice = Voice();
    CvnTestSoundDevice device(voice);
    CvnTestTemp folder;
    // A folder name beyond ASCII reaches libsndfile as the file system's bytes.
    ST_SoundRecordManager manager(folder.file(QString::fromUtf8("Aufnahmen \xc3\xa9t\xc3\xa9")));
    ASSERT_TRUE(manager.startRecording());
    ASSERT_TRUE(Until([&] { return manager.getRecording().samples.size() >= voice.size(); }));
    EXPECT_TRUE(manager.closeStream());
    ST_SoundRecordManager::ST_Recording recording = manager.getRecording();
    EXPECT_EQ(recording.sampleRate, 22050u);
    EXPECT_EQ(recording.channels, 1u);
    ASSERT_GE(recording.samples.size(), voice.size());
    // The device may have delivered more after the voice before the stream was closed. This trims
    // the copy; the manager keeps its full recording.
    recording.samples.resize(voice.size());
    EXPECT_EQ(recording.samples, voice) << "the device's samples, as recorded";

    // Saved from the recording as it stands, the first two of id 12.
    LibraryFolder library;
    // Closing once more must leave the recording in place, since both files below are made from
    // it.
    manager.closeStream();
    const QString first = manager.saveRecordingToFile(12);
    const QString second = manager.saveRecordingToFile(12);
    // The id is filled to four digits and the index to two; the second save takes the next index
    // instead of overwriting.
    EXPECT_EQ(first, manager.recordingFolder() + "/r-0012-01.wav");
    EXPECT_EQ(second, manager.recordingFolder() + "/r-0012-02.wav");
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 60);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 4), "WAVE");
    EXPECT_EQ(Word(bytes, 20), 0x11) << "IMA ADPCM";
    EXPECT_EQ(Word(bytes, 22), 1) << "mono";
    // The rate field is 32 bits wide, but 22050 fits in its lower half, which is the part read
    // here.
    EXPECT_EQ(Word(bytes, 24), 22050);
    // Read back within the codec's error.
    PLA_SoundInfo info;
    std::vector<float> decoded;
    ASSERT_TRUE(PLA_ReadSoundFile(first.toUtf8().toStdString(), info, &decoded));
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channels, 1);
    ASSERT_GE(decoded.size(), voice.size() - 1024);
    double signal = 0;
    double noise = 0;
    for (std::size_t i = 0; i < std::min(decoded.size(), voice.size()); ++i) {
        // Brings the 16-bit samples to the scale of the decoded floats, -1 to 1.
        const double want = voice[i] / 32768.0;
        signal += want * want;
        noise += (decoded[i] - want) * (decoded[i] - want);
    }
    // 20 dB means that the signal has more than 100 times the power of the error.
    EXPECT_GT(10 * std::log10(signal / noise), 20.0) << "signal to noise in dB";

    // Played back through the output, then the end arrives as an event.
    device.ClearPlayed();
    EndListener listener;
    ASSERT_TRUE(manager.startPlaying(&listener));
    ASSERT_TRUE(Until([&] { return listener.ends == 1; }));
    EXPECT_TRUE(manager.closeStream());
    std::vector<std::int16_t> played = CvnWithoutLeadingSilence(device.Played());
    ASSERT_GE(played.size(), voice.size());
    // The recording is mono, so there is one value per frame; the rest of what was played is cut
    // off.
    played.resize(voice.size());
    EXPECT_EQ(played, voice);
}

// The test device delivers samples as fast as they are read: a quarter of
// an hour takes a moment.
TEST(ST_SoundRecordManager, a_recording_past_ten_minutes_keeps_every_sample_and_says_where_the_room_ended)
{
    const std::vector<std::int16_t> voice = Voice();
    CvnTestSoundDevice device(voice);
    CvnTestTemp folder;
    const std::size_t blocks = 16;
    // The limit makes the recording end by itself after 16 blocks, which inputEnded() then
    // reports.
    ST_SoundRecordManager::SetBlockLimitForTesting(blocks);
    ST_SoundRecordManager manager(folder.file("TempSoundRecording"));
    ASSERT_TRUE(manager.startRecording());
    ASSERT_TRUE(Until([&] { return manager.inputEnded(); }));
    EXPECT_TRUE(manager.closeStream());
    // The limit is static and would also cut the recordings of later tests; 0 takes it away.
    ST_SoundRecordManager::SetBlockLimitForTesting(0);
    const ST_SoundRecordManager::ST_Recording recording = manager.getRecording();
    ASSERT_EQ(recording.samples.size(), blocks * ST_SoundRecordManager::kBlockSamples);
    EXPECT_GT(recording.samples.size(), std::size_t(22050) * 600) << "longer than ten minutes";
    EXPECT_TRUE(std::equal(voice.begin(), voice.end(), recording.samples.begin())) << "it starts with the voice";

    // Saved whole: sox counts every sample of the file.
    LibraryFolder library;
    const QString saved = manager.saveRecordingToFile(3);
    ASSERT_FALSE(saved.isEmpty());
    QProcess sox;
    sox.start(QStringLiteral("soxi"), {QStringLiteral("-s"), saved});
    // Skipping returns from the test, so without sox the second recording below is not checked
    // either.
    if (!sox.waitForStarted(5000))
        GTEST_SKIP() << "sox is missing (tools/setup.sh installs it)";
    ASSERT_TRUE(sox.waitForFinished(20000));
    // IMA ADPCM fills its last block of 505 samples.
    const unsigned long long counted = sox.readAllStandardOutput().trimmed().toULongLong();
    EXPECT_GE(counted, recording.samples.size());
    // Filling up the last block adds at most 504 samples.
    EXPECT_LT(counted, recording.samples.size() + 505);

    // A second recording starts empty and gives the memory back.
    ST_SoundRecordManager::SetBlockLimitForTesting(3);
    ASSERT_TRUE(manager.startRecording());
    ASSERT_TRUE(Until([&] { return manager.inputEnded(); }));
    EXPECT_TRUE(manager.closeStream());
    ST_SoundRecordManager::SetBlockLimitForTesting(0);
    // Three blocks and not nineteen: nothing of the first recording is left.
    EXPECT_EQ(manager.getRecording().samples.size(), 3 * ST_SoundRecordManager::kBlockSamples);
}

TEST(ST_SoundRecordManager, a_recording_over_several_blocks_plays_back_whole)
{
    const std::vector<std::int16_t> voice = Voice();
    CvnTestSoundDevice device(voice);
    ST_SoundRecordManager::SetBlockLimitForTesting(3);
    ST_SoundRecordManager manager{QString()};
    ASSERT_TRUE(manager.startRecording());
    ASSERT_TRUE(Until([&] { return manager.inputEnded(); }));
    EXPECT_TRUE(manager.closeStream());
    ST_SoundRecordManager::SetBlockLimitForTesting(0);
    const std::vector<std::int16_t> recorded = manager.getRecording().samples;
    ASSERT_EQ(recorded.size(), 3 * ST_SoundRecordManager::kBlockSamples);
    device.ClearPlayed();
    EndListener listener;
    ASSERT_TRUE(manager.startPlaying(&listener));
    ASSERT_TRUE(Until([&] { return listener.ends == 1; }));
    EXPECT_TRUE(manager.closeStream());
    const std::vector<std::int16_t> played = device.Played();
    ASSERT_GE(played.size(), recorded.size());
    // The output may begin with the device's silence: the recording is
    // found whole at one place.
    const auto at = std::search(played.begin(), played.end(), recorded.begin(), recorded.begin() + 4096);
    ASSERT_NE(at, played.end());
    // The comparison below reads as many samples from this place as were recorded, so they have to
    // be there.
    ASSERT_GE(std::size_t(played.end() - at), recorded.size());
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), at));
}

// With a device present, starting succeeds even with nothing recorded, and the listener still gets
// its one event; a caller waiting for the end would otherwise wait forever.
TEST(ST_SoundRecordManager, an_empty_recording_ends_its_playback_at_once)
{
    CvnTestSoundDevice device;
    ST_SoundRecordManager manager{QString()};
    EndListener listener;
    ASSERT_TRUE(manager.startPlaying(&listener));
    EXPECT_TRUE(Until([&] { return listener.ends == 1; }));
    EXPECT_TRUE(manager.closeStream());
}

TEST(ST_SoundRecordManager, names_recordings_by_id_and_index_past_deleted_ones)
{
    CvnTestTemp folder;
    ST_SoundRecordManager manager(folder.path());
    EXPECT_EQ(manager.formBasename(7, 3), "r-0007-03.wav");
    // An index of -1 gives a star, a pattern for every recording of that id. The digits are a
    // least width, so 12345 and 123 are written in full.
    EXPECT_EQ(manager.formBasename(7, -1), "r-0007-*.wav");
    EXPECT_EQ(manager.formBasename(12345, 123), "r-12345-123.wav");
    for (const char* name : {"_deleted_r-0042-03.wav", "r-0042-01.wav", "r-0043-07.wav", "r-0042-01.wav.txt"}) {
        QFile f(folder.file(name));
        // Opening for writing creates the empty file; its name is what matters here.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int a = 0;
    int b = 0;
    // The deleted recording 03 still counts, so the next index is 3 + 1 = 4 and its number is not
    // used again. Index 07 belongs to id 43 and has no effect.
    EXPECT_EQ(manager.createID(42, a, b), 4);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(manager.createID(44, a, b), 1);
    EXPECT_EQ(a, 1);
    std::set<int> indices;
    std::list<QString> paths;
    EXPECT_TRUE(manager.getSoundAnnotation(42, indices, paths, false));
    // Neither the deleted recording nor the name ending in .txt is listed.
    EXPECT_EQ(indices, std::set<int>{1});
    EXPECT_EQ(paths, std::list<QString>{folder.file("r-0042-01.wav")});
}
