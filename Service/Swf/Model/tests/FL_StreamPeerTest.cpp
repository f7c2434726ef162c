// A movie with a streamed ADPCM sound, read back by ffmpeg's SWF demuxer.

#include "Service/Swf/Model/FL_Adpcm.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// The same ADPCM blocks go two ways: straight through Decompress into ours, and through a written
// movie and ffmpeg into theirs. ADPCM is lossy, so the reference is the decoded block and not the
// sine waves that went in; the two decoders must agree sample for sample.
TEST(SwfStreamPeer, ffmpeg_reads_the_streamed_sound_as_our_decoder_does)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        // Under CI a missing ffmpeg fails the test, since a skip there would hide that the
        // comparison did not run.
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "ffmpeg is needed under CI";
        GTEST_SKIP() << "no ffmpeg";
    }
    // 12 frames a second: 1837 sample frames of 22050 Hz stereo in each block.
    constexpr int kFrames = 24;
    // Integer division drops the half of 1837.5. The 24 blocks hold 44088 sample frames, which is
    // 88176 interleaved shorts in ours.
    constexpr unsigned kPerBlock = 22050 / 12;
    flaMovie movie;
    movie.SetFrameSize(640, 480);
    movie.SetFrameRate(12);
    movie.ActivateStreamedSoundExport(int(kPerBlock));
    movie.CreateFrames(kFrames);
    std::vector<short> ours;
    for (int f = 0; f < kFrames; ++f) {
        movie.GetFrame(f)->SetBackGroundColor(255, 255, 255, 255);
        std::vector<short> pcm(std::size_t(kPerBlock) * 2);
        for (unsigned i = 0; i < kPerBlock; ++i) {
            // Time counts on across the blocks (frame 1 starts at sample 1837), so the tones have
            // no jump at a block's start. Left and right differ in pitch and loudness, so swapped
            // channels would show.
            const double t = double(unsigned(f) * kPerBlock + i) / 22050.0;
            pcm[2 * i] = short(8000.0 * std::sin(2 * M_PI * 440.0 * t));
            pcm[2 * i + 1] = short(5000.0 * std::sin(2 * M_PI * 660.0 * t));
        }
        std::vector<unsigned char> block;
        FL_Adpcm(true, 5).Compress(pcm.data(), block, kPerBlock);
        std::vector<short> decoded(pcm.size());
        FL_Adpcm(true, 0).Decompress(block.data(), unsigned(block.size()), decoded.data(), kPerBlock);
        ours.insert(ours.end(), decoded.begin(), decoded.end());
        auto* buffer = new flaBuffer;
        buffer->Assign(block.data(), unsigned(block.size()));
        movie.GetFrame(f)->PlaceStreamedSoundInFrame(buffer);
    }
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("stream.swf"));
    flaDump writer(640);
    bool compress = false;
    ASSERT_TRUE(movie.DumpMovieToFile(PL_FileSpec(UT_String(path)), writer, compress));

    QProcess process;
    process.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-acodec"),
                           QStringLiteral("pcm_s16le"), QStringLiteral("-")});
    // False after 60 seconds or when ffmpeg did not start; the exit code below means something
    // only once the process has finished.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray raw = process.readAllStandardOutput();
    std::vector<short> theirs(std::size_t(raw.size()) / sizeof(short));
    std::memcpy(theirs.data(), raw.constData(), theirs.size() * sizeof(short));
    // This must be an ASSERT: the range below would run past the end of a shorter result. Samples
    // that ffmpeg gives beyond ours are left out of the comparison.
    ASSERT_GE(theirs.size(), ours.size());
    EXPECT_EQ(std::vector<short>(theirs.begin(), theirs.begin() + long(ours.size())), ours);
}
