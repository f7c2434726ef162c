#include "Platform/Movies/PLMV_VideoReader.h"

#include "TestSupport/Sound/CvnTestSoundFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

// The grey of a picture's centre, on the 0–255 scale of full-range RGB.
int CentreGrey(const QImage& image)
{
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
    for (QImage picture = reader.ReadFrame(); !picture.isNull(); picture = reader.ReadFrame()) {
        EXPECT_EQ(picture.size(), QSize(64, 48));
        greys.push_back(CentreGrey(picture));
    }
    ASSERT_EQ(greys.size(), 12u) << "the decoder's last pictures are drained too";
    // Luma 16 + 12 i in limited range: (12 i) × 255 / 219 in RGB.
    for (std::size_t i = 0; i < greys.size(); ++i)
        EXPECT_NEAR(greys[i], int(12 * i * 255 / 219), 4) << "picture " << i;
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
        EXPECT_FALSE(reader.IsOpen()) << c.name;
        EXPECT_TRUE(reader.ReadFrame().isNull()) << c.name;
    }
    PLMV_VideoReader reader;
    EXPECT_FALSE(reader.Open(dir.filePath(QStringLiteral("missing.avi"))));
    EXPECT_FALSE(reader.Open(QString()));
}
