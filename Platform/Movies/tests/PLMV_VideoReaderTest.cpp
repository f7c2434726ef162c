/*
 * Opens small generated movies and checks the pictures, times, depth, sound flag and failure
 * reasons that the reader gives. A reader is opened from a file or from memory, then read forward
 * until a null picture or a false return marks the end; Rewind and PictureAt move the position
 * that the next read goes on from. Pixels are compared with pictures from
 * MovieFixtures::Reference, and tests whose fixture cannot be made are skipped.
 */
#include "Platform/Movies/PLMV_VideoReader.h"

#include "TestSupport/MovieFiles/MovieFixtures.h"
#include "TestSupport/Sound/CvnTestSoundFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The file is closed as the function returns, so its bytes are written out before a reader opens
// the path. A failed open is recorded as a test failure, but the path is returned all the same.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray Bytes(const std::vector<unsigned char>& v)
{
    // This constructor copies the bytes, so the result may outlive the vector.
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

// The grey of a picture's centre, on the 0–255 scale of full-range RGB.
int CentreGrey(const QImage& image)
{
    // In a grey picture the three channels are equal, so green alone will do.
    return qGreen(image.pixel(image.width() / 2, image.height() / 2));
}

} // namespace

TEST(PLMV_VideoReaderTest, reads_every_picture_in_order_at_the_movies_rate_and_rewinds)
{
    const std::vector<unsigned char> movie = CvnEncodeGreyMovie(12, 12, 64, 48);
    if (movie.empty())
        GTEST_SKIP() << "FFmpeg has no MPEG-4 encoder here";
    QTemporaryDir dir;
    PLMV_VideoReader reader;
    ASSERT_TRUE(reader.Open(WriteFile(dir, "grey.avi", Bytes(movie))));
    EXPECT_DOUBLE_EQ(reader.FrameRate(), 12.0);
    EXPECT_EQ(reader.Width(), 64);
    EXPECT_EQ(reader.Height(), 48);
    std::vector<int> greys;
    // A null picture is the end of the movie, and it is not counted.
    for (QImage picture = reader.ReadFrame(); !picture.isNull(); picture = reader.ReadFrame()) {
        EXPECT_EQ(picture.size(), QSize(64, 48));
        greys.push_back(CentreGrey(picture));
    }
    // Stops the test on a wrong count. The values checked next run from 0 for the first picture to
    // 12 x 11 x 255 / 219 = 153 for the last.
    ASSERT_EQ(greys.size(), 12u) << "the decoder's last pictures are drained too";
    // Luma 16 + 12 i in limited range: (12 i) × 255 / 219 in RGB.
    for (std::size_t i = 0; i < greys.size(); ++i)
        EXPECT_NEAR(greys[i], int(12 * i * 255 / 219), 4) << "picture " << i;
    // The loop has read to the end, so the rewind starts from a drained decoder. The last grey was
    // about 153, which a value near 0 cannot be mistaken for.
    ASSERT_TRUE(reader.Rewind());
    const QImage first = reader.ReadFrame();
    ASSERT_FALSE(first.isNull());
    EXPECT_NEAR(CentreGrey(first), 0, 4) << "back at the first picture";
}

TEST(PLMV_VideoReaderTest, a_file_without_pictures_is_refused)
{
    QTemporaryDir dir;
    const std::vector<unsigned char> sound = CvnEncodeSine("mp3", "mp3", 22050, 1, 0.5);
    const QByteArray emptyMovie = Bytes(CvnMovieWithoutPictures());
    // The name is used both as the file's name, extension included, and as the label in failure
    // messages.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.mov", emptyMovie},
        {"noise.avi", QByteArray(4096, '\x5a')},
        {"nothing.avi", QByteArray()},
        {"sound.mp3", Bytes(sound)},
    };
    for (const Case& c : cases) {
        PLMV_VideoReader reader;
        EXPECT_FALSE(reader.Open(WriteFile(dir, c.name, c.bytes))) << c.name;
        // A refused file must leave the reader closed, and reading from it then gives a null
        // picture.
        EXPECT_FALSE(reader.IsOpen()) << c.name;
        EXPECT_TRUE(reader.ReadFrame().isNull()) << c.name;
    }
    PLMV_VideoReader reader;
    EXPECT_FALSE(reader.Open(dir.filePath(QStringLiteral("missing.avi"))));
    EXPECT_FALSE(reader.Open(QString()));
}

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Equal pictures, compared as ARGB.
bool SamePixels(const QImage& a, const QImage& b)
{
    // QImage's own comparison treats different formats as unequal, so both sides are converted
    // first. The sizes are compared ahead of that to spare the conversion.
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(PLMV_VideoReaderTest, pictures_have_their_times_and_equal_ffmpegs_own_decode_from_a_file_or_from_memory)
{
    QTemporaryDir dir;
    const QString movie = MovieFixtures::TestSource(dir.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    // The reference for a time is the first picture at or after it. At ten pictures a second 0.45
    // gives picture 5 (0.5 s) and 1.85 gives picture 19 (1.9 s), which are the indexes compared
    // below.
    const std::vector<QImage> reference = MovieFixtures::Reference(movie, {0.0, 0.45, 1.85});
    PLMV_VideoReader fromFile;
    PLMV_VideoReader fromMemory;
    ASSERT_TRUE(fromFile.Open(movie));
    ASSERT_TRUE(fromMemory.OpenMemory(ReadAll(movie)));
    // Both ways of opening have to pass the same checks, so a difference between file and memory
    // shows up here.
    for (PLMV_VideoReader* reader : {&fromFile, &fromMemory}) {
        EXPECT_DOUBLE_EQ(reader->Duration(), 2.0);
        EXPECT_EQ(reader->Depth(), 24);
        EXPECT_FALSE(reader->HasSound());
        std::vector<QImage> pictures;
        std::vector<double> times;
        // No picture has a negative time, so the first read must have set it.
        double t = -1;
        for (QImage picture = reader->ReadFrame(&t); !picture.isNull(); picture = reader->ReadFrame(&t)) {
            pictures.push_back(picture);
            times.push_back(t);
        }
        // 2.0 seconds at ten pictures a second.
        ASSERT_EQ(pictures.size(), 20u);
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], 0.1 * double(i), 1e-9) << i;
        EXPECT_TRUE(SamePixels(pictures[0], reference[0]));
        EXPECT_TRUE(SamePixels(pictures[5], reference[1]));
        EXPECT_TRUE(SamePixels(pictures[19], reference[2]));

        // Seeking shows the picture of that time; reading goes on after it.
        const QImage at = reader->PictureAt(0.55, &t);
        // Picture 5 is on show from 0.5 to 0.6. The loop above has read to the end, so the reader
        // has to go back for it.
        EXPECT_NEAR(t, 0.5, 1e-9);
        EXPECT_TRUE(SamePixels(at, reference[1]));
        // The picture PictureAt returned is not given again: the next read is 0.6, not 0.5.
        reader->ReadFrame(&t);
        EXPECT_NEAR(t, 0.6, 1e-9);
        reader->PictureAt(0.0, &t);
        EXPECT_NEAR(t, 0.0, 1e-9);
        reader->PictureAt(5.0, &t);
        EXPECT_NEAR(t, 1.9, 1e-9) << "beyond the end: the last picture";
    }
}

// Rows placed wider than the picture: the padding is left alone, and the
// picture PictureAt read ahead comes first.
TEST(PLMV_VideoReaderTest, pictures_read_into_the_callers_rows_equal_ffmpegs_decode)
{
    QTemporaryDir dir;
    const QString movie = MovieFixtures::TestSource(dir.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    const std::vector<QImage> reference = MovieFixtures::Reference(movie, {0.0, 0.45});
    PLMV_VideoReader reader;
    reader.SetByteOrderedPictures(true);
    ASSERT_TRUE(reader.Open(movie));
    // Filled in before each picture, so that a byte written past a row's pixels can be noticed.
    constexpr unsigned char kPadding = 0xAB;
    std::vector<unsigned char> rows;
    int width = 0, height = 0;
    std::size_t stride = 0;
    // The reader calls this with the picture's size and writes to the rows it returns. They are
    // filled afresh each time, so the padding check speaks for the latest picture only. For a
    // width w a row takes 3w + 13 bytes, and the 13 spare ones must stay as they are.
    const auto place = [&](int w, int h, bool alpha) {
        EXPECT_FALSE(alpha);
        width = w;
        height = h;
        stride = std::size_t(w) * 3 + 13;
        rows.assign(stride * std::size_t(h), kPadding);
        return PLMV_VideoReader::Place{rows.data(), stride};
    };
    const auto picture = [&] {
        // The QImage only borrows the rows, and the next picture refills them, so a copy is
        // returned. The stride is passed because QImage would otherwise assume rows aligned to
        // four bytes.
        return QImage(rows.data(), width, height, int(stride), QImage::Format_RGB888).copy();
    };
    // Looks at the 13 bytes behind the pixels of each row and stops at the first one changed.
    const auto paddingKept = [&] {
        for (int y = 0; y < height; ++y)
            for (std::size_t x = std::size_t(width) * 3; x < stride; ++x)
                if (rows[std::size_t(y) * stride + x] != kPadding)
                    return false;
        return true;
    };
    double t = -1;
    ASSERT_TRUE(reader.ReadFrameInto(place, &t));
    EXPECT_NEAR(t, 0.0, 1e-9);
    EXPECT_TRUE(SamePixels(picture(), reference[0]));
    EXPECT_TRUE(paddingKept());
    // PictureAt gives the picture on show at 0.45, which is the one from 0.4. The reference for
    // 0.45 is the picture at 0.5, so it matches the read that follows and not this one.
    reader.PictureAt(0.45, &t);
    EXPECT_NEAR(t, 0.4, 1e-9);
    ASSERT_TRUE(reader.ReadFrameInto(place, &t));
    EXPECT_NEAR(t, 0.5, 1e-9);
    EXPECT_TRUE(SamePixels(picture(), reference[1]));
    EXPECT_TRUE(paddingKept());
    // No rows: nothing is read into them, and it is no failure of the movie.
    EXPECT_FALSE(reader.ReadFrameInto([](int, int, bool) { return PLMV_VideoReader::Place{}; }, &t));
    // The reason stays eNone, so a false return alone does not tell a caller that the movie is
    // damaged.
    EXPECT_EQ(reader.LastFailure(), PLMV_VideoReader::Failure::eNone);
    int left = 0;
    // The refused picture is used up and not offered again: picture 5 was the last one read and 6
    // was refused, which leaves 7 to 19, 13 pictures.
    while (reader.ReadFrameInto(place, &t))
        ++left;
    EXPECT_EQ(left, 13) << "20 pictures: two read, one refused";
    // Reaching the end is no failure either.
    EXPECT_EQ(reader.LastFailure(), PLMV_VideoReader::Failure::eNone);
}

TEST(PLMV_VideoReaderTest, depth_alpha_and_sound_are_reported)
{
    QTemporaryDir dir;
    const QString alpha = MovieFixtures::Alpha(dir.path());
    const QString tone = MovieFixtures::WithTone(dir.path());
    if (alpha.isEmpty() || tone.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    PLMV_VideoReader reader;
    ASSERT_TRUE(reader.Open(alpha));
    EXPECT_EQ(reader.Depth(), 32);
    const QImage picture = reader.ReadFrame();
    ASSERT_EQ(picture.format(), QImage::Format_ARGB32);
    // The value is alpha 0x80 with colour 33 66 cc. Premultiplied, the red 0x33 would have been
    // halved to about 0x1a.
    EXPECT_EQ(picture.pixel(3, 3), 0x803366ccu) << "the movie's own alpha, not premultiplied";
    EXPECT_FALSE(reader.HasSound());
    // The same reader is opened again without closing it, so depth and sound must be those of the
    // new movie and not of the first.
    ASSERT_TRUE(reader.Open(tone));
    EXPECT_TRUE(reader.HasSound());
    EXPECT_EQ(reader.Depth(), 24);
}

TEST(PLMV_VideoReaderTest, damaged_and_oversized_movies_are_refused_with_the_reason)
{
    QTemporaryDir dir;
    const QString movie = MovieFixtures::TestSource(dir.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    struct Case {
        const char* name;
        QString path;
        PLMV_VideoReader::Failure failure;
    } cases[] = {
        {"truncated", MovieFixtures::Truncated(movie), PLMV_VideoReader::Failure::eInvalid},
        {"zero bytes", WriteFile(dir, "zero.mov", QByteArray()), PLMV_VideoReader::Failure::eInvalid},
        {"text", WriteFile(dir, "text.mp4", "just some words, not a movie\n"), PLMV_VideoReader::Failure::eInvalid},
        {"60000 x 60000", MovieFixtures::Oversized(movie), PLMV_VideoReader::Failure::eTooBig},
    };
    for (const Case& c : cases) {
        // An empty path means the fixture could not be made. The reader would refuse that too, and
        // the case would prove nothing about the damage.
        ASSERT_FALSE(c.path.isEmpty()) << c.name;
        // A new reader for each case, so that a reason cannot be left over from the one before.
        PLMV_VideoReader reader;
        EXPECT_FALSE(reader.Open(c.path)) << c.name;
        EXPECT_EQ(reader.LastFailure(), c.failure) << c.name;
        // The same bytes from memory have to give the same reason as the file.
        EXPECT_FALSE(reader.OpenMemory(ReadAll(c.path))) << c.name;
        EXPECT_EQ(reader.LastFailure(), c.failure) << c.name;
    }
    // A limit below the picture refuses it too.
    PLMV_VideoReader reader;
    // The limit is one byte short of the picture at four bytes a pixel, the size it is measured by
    // although the movie's depth is 24. The movie is intact and opens without this limit in the
    // tests above.
    reader.SetMaxPictureBytes(MovieFixtures::kWidth * MovieFixtures::kHeight * 4 - 1);
    EXPECT_FALSE(reader.Open(movie));
    EXPECT_EQ(reader.LastFailure(), PLMV_VideoReader::Failure::eTooBig);
}
