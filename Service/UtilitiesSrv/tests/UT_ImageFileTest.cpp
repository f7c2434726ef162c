/*
 * Checks that picture files are read by what they hold, that other files read as null images, and
 * that a changed file is not answered from the cache. Each test writes its files into a temporary
 * folder and reads them back through UT_ReadImageFile, UT_ReadPixmapFile or UT_IsImageFile. The
 * pictures have a single colour, so the size and one pixel are enough to recognise them.
 */
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QImage Picture(QColor color)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(color);
    return picture;
}

} // namespace

// The plug-ins loaded on a worker thread ahead of time are the ones Qt
// reads and writes with afterwards, on this thread.
TEST(UT_ImageFileTest, image_plugins_loaded_ahead_still_read_their_formats)
{
    // Called twice because a repeated call must do no harm.
    UT_LoadImagePluginsAhead();
    UT_LoadImagePluginsAhead();
    // The loading runs on the global pool, so this makes sure it is over before the first picture
    // is read.
    QThreadPool::globalInstance()->waitForDone();
    CvnTestTemp temp;
    for (const char* format : {"jpg", "tiff", "webp"}) {
        SCOPED_TRACE(format);
        // The formats at hand depend on the installed Qt plug-ins, so one that cannot be both read
        // and written is passed over.
        if (!QImageReader::supportedImageFormats().contains(format)
            || !QImageWriter::supportedImageFormats().contains(format))
            continue;
        const QString path = temp.file(QStringLiteral("picture.") + QLatin1String(format));
        ASSERT_TRUE(Picture(Qt::blue).save(path, format));
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(4, 3));
        EXPECT_EQ(UT_ReadImageFile(path).size(), QSize(4, 3));
    }
}

// A file is read whatever its name says: its name only picks the first try.
TEST(UT_ImageFileTest, reads_a_file_by_its_content_when_its_name_misleads)
{
    CvnTestTemp temp;
    struct Case {
        const char* name;
        const char* format;
    };
    for (const Case& c : {Case{"plain.png", "PNG"}, Case{"jpeg_named.png", "JPG"}, Case{"photo.jpg", "JPG"},
                          Case{"bitmap.bmp", "BMP"}, Case{"png_named.bmp", "PNG"}}) {
        SCOPED_TRACE(c.name);
        const QString path = temp.file(c.name);
        // The format is given explicitly, because save() would otherwise go by the suffix and no
        // name would mislead.
        ASSERT_TRUE(Picture(Qt::blue).save(path, c.format));
        const QImage image = UT_ReadImageFile(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(4, 3));
        // JPEG loses some detail, so the blue may come back up to 8 levels off.
        EXPECT_LE(qAbs(image.pixelColor(1, 1).blue() - 255), 8);
        EXPECT_TRUE(UT_IsImageFile(path));
        EXPECT_EQ(UT_ReadPixmapFile(path).size(), QSize(4, 3));
    }
}

TEST(UT_ImageFileTest, a_file_that_is_no_image_reads_as_none)
{
    CvnTestTemp temp;
    const QString path = temp.file("text.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes out what QFile still buffers; otherwise the readers might find an empty file.
    file.close();
    EXPECT_TRUE(UT_ReadImageFile(path).isNull());
    EXPECT_TRUE(UT_ReadPixmapFile(path).isNull());
    EXPECT_FALSE(UT_IsImageFile(path));
    EXPECT_TRUE(UT_ReadImageFile(temp.file("missing.png")).isNull());
    EXPECT_TRUE(UT_ReadImageFile(QString()).isNull());
}

// A rewritten file (another size on disk) is read again, not served from
// the pixmap cache.
TEST(UT_ImageFileTest, a_rewritten_file_is_read_again)
{
    CvnTestTemp temp;
    const QString path = temp.file("changing.png");
    ASSERT_TRUE(Picture(Qt::red).save(path, "PNG"));
    EXPECT_EQ(UT_ReadPixmapFile(path).toImage().pixelColor(0, 0), QColor(Qt::red));
    // 40 by 30 pixels in place of 4 by 3 change the length of the file, and the green tells which
    // of the two pictures was read.
    QImage larger(40, 30, QImage::Format_ARGB32);
    larger.fill(Qt::green);
    ASSERT_TRUE(larger.save(path, "PNG"));
    EXPECT_EQ(UT_ReadPixmapFile(path).toImage().pixelColor(0, 0), QColor(Qt::green));
}
